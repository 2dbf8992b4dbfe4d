// Word lists with their choice files. The input holds the main list, a
// sublinear list and its choice file. They are loaded into a slot that held
// another list, and the line must come out exactly as a load into an empty
// store gives it; then texts, rings and counts are read, and a save followed
// by a load must give the same entries, headers and choices.
#include "fuzz/FuzzSupport.h"
#include "sample/writers/WordLists.h"
#include "store/cIntLin.h"

#include <cstring>
#include <filesystem>
#include <memory>

using namespace vlk;

namespace {

const std::vector<std::uint16_t> kStream = {0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 1};

struct Store {
    TIntLinScope s;
    std::string dir;
    Store() {
        s->DataDir = TintLin::DataDirFor(fuzz::WorkDir());
        s->PendingTextName = s->TextName = "NT";
        dir = s->DataDir + "NT/";
        s->PendingTextDir = s->TextDir = dir;
        std::filesystem::create_directories(dir);
        s->PendingLines.SetLineCount(2);
        s->PendingLines.Line(0).FileName = "NT.WL0";
        s->PendingLines.Line(1).FileName = "gloss.wl";
        s->Lines = s->PendingLines;
        s->Stream = kStream;
        s->StreamLast = static_cast<std::int32_t>(kStream.size()) - 1;
        s->Stream.push_back(65001);
        s->Stream.push_back(16384);
    }
    bool Load() {
        std::vector<std::string> report;
        const bool ok = s->LoadPendingLines(true, report);
        s->Lines = s->PendingLines;
        s->ApplyPendingCharMaps();
        return ok;
    }
};

// A list with every header field and a character table, and rings, that the
// slot holds before the input's list is loaded into it.
void WritePrevious(const std::string& dir) {
    writers::WordListHeader h;
    h.lng = "hebrew";
    h.id = "P_WHM";
    h.desS = "previous";
    const std::string xml = writers::WordListHeaderXml(h);
    writers::SaveWordList(dir, "NT.WL0", xml, writers::RingEntries({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}, {"h"}, {"i"}}));
    writers::SaveWordList(dir, "old.wl", xml, writers::RingEntries({{"x", "y"}, {"z"}, {"w", "v", "u"}}));
    writers::SaveChoiceFile(dir, "old.wl", std::vector<std::uint8_t>(kStream.size(), 1));
}

void Walk(TintLin& t) {
    const std::int32_t words = std::min<std::int32_t>(static_cast<std::int32_t>(t.Entries[1].size()), 300);
    for (std::int32_t w = 0; w < words; ++w) {
        for (std::int32_t k : {0, 1, 5, 255}) t.GetSublinearText(1, w, k);
        TSubList S;
        S.line = 1;
        S.start = w;
        t.GetRenderings(S);
        FUZZ_CHECK(S.count >= 1 && S.count <= MaxRenderings);
        std::int32_t occurrences = 0;
        t.CountOrRemapRenderings(false, false, S, occurrences);
        t.SortRenderings(S);
    }
    t.CountEntryUse(1);
}

// Header dates are kept as read, and a damaged file may hold NaN there, which
// never compares equal: headers are compared as the bytes they are stored as.
bool SameHeader(const TLineHeader& a, const TLineHeader& b) {
    std::uint8_t pa[TLineHeader::PackedSize], pb[TLineHeader::PackedSize];
    PackLineHeader(a, pa);
    PackLineHeader(b, pb);
    return std::memcmp(pa, pb, sizeof pa) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> in = fuzz::SplitInput(data, size, 3);
    fuzz::ClearWorkDir();
    ResetTextStoreGlobals();

    auto fresh = std::make_unique<Store>();
    WritePrevious(fresh->dir);
    fuzz::WriteBytes(fresh->dir + "NT.WL0", in[0]);
    fuzz::WriteBytes(fresh->dir + "gloss.wl", in[1]);
    fuzz::WriteBytes(fresh->dir + "gloss.wlx", in[2]);
    const bool ok = fresh->Load();
    const Tsubl line = fresh->s->PendingLines.Line(1);
    const std::vector<Twlistrec> entries = fresh->s->Entries[1];
    const std::vector<std::uint8_t> choices = fresh->s->Choices[1];
    const TCharMapList map = fresh->s->CharMaps[1];
    fresh.reset();

    // The same files into a slot that held another list.
    Store used;
    WritePrevious(used.dir);
    used.s->PendingLines.Line(1).FileName = "old.wl";
    used.Load();
    fuzz::WriteBytes(used.dir + "NT.WL0", in[0]);
    used.s->PendingLines.Line(1).FileName = "gloss.wl";
    FUZZ_CHECK(used.Load() == ok);
    if (!ok) return 0; // a main list that does not load ends the load before the lines
    TintLin& t = *used.s;
    Tsubl got = t.PendingLines.Line(1);
    got.lng = line.lng; // a list without "lng" keeps the one before by design
    FUZZ_CHECK(SameHeader(got.Header, line.Header));
    Tsubl want = line;
    got.Header = want.Header = TLineHeader{};
    FUZZ_CHECK(got == want);
    FUZZ_CHECK(t.Entries[1] == entries);
    FUZZ_CHECK(t.Choices[1] == choices);
    FUZZ_CHECK(t.CharMaps[1] == map);

    Walk(t);
    t.Lines = t.PendingLines;
    const std::vector<Twlistrec> saved = t.Entries[1];
    const std::vector<std::uint8_t> savedChoices = t.Choices[1];
    const Tsubl before = t.Lines.Line(1);
    if (!t.SaveWordList(1) || !t.SaveChoiceFile(1)) return 0;
    FUZZ_CHECK(used.Load());
    const Tsubl& after = t.PendingLines.Line(1);
    FUZZ_CHECK(after.EntryCount == before.EntryCount);
    FUZZ_CHECK(std::vector<Twlistrec>(t.Entries[1].begin(), t.Entries[1].end()) ==
               std::vector<Twlistrec>(saved.begin(), saved.begin() + before.EntryCount));
    FUZZ_CHECK(after.XmlText == before.XmlText);
    FUZZ_CHECK(after.Header.Version == before.Header.Version && after.Header.Reserved == before.Header.Reserved);
    FUZZ_CHECK(std::memcmp(&after.Header.Created, &before.Header.Created, sizeof(double)) == 0);
    FUZZ_CHECK(t.Choices[1] == savedChoices);
    return 0;
}
