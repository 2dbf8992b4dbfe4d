#include "store/cIntLin.h"

#include "platform/core/Files.h"
#include "store/UEditServices.h"
#include "tests/support/WordListFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace vlk;
using namespace vlk::test;

namespace {

WordListSpec FiveWords() {
    WordListSpec s;
    s.entries = SelfLinked(5);
    WlXmlSpec x;
    x.lng = "greek";
    x.id = "gloss";
    x.desS = "Glosses";
    x.remap = "1";
    x.rtl = "1";
    s.xml = WordListXml(x);
    return s;
}

std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(WordListLoad, MissingPartsCount) {
    using SpecChange = std::function<void(WordListSpec&)>;
    using FileChange = std::function<void(ChunkFileSpec&)>;
    const SpecChange none = [](WordListSpec&) {};
    const FileChange same = [](ChunkFileSpec&) {};
    struct Case {
        const char* what;
        SpecChange spec;
        FileChange file;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {"complete", none, same, 0},
        {"no xml header", [](WordListSpec& s) { s.with1100 = false; }, same, 1},
        {"file header only", none, [](ChunkFileSpec& f) { f.chunks.clear(); }, 4},
        {"chunk count 0", none, [](ChunkFileSpec& f) { f.chunkCount = 0; }, 4},
        {"wrong kind", none, [](ChunkFileSpec& f) { f.kind = kKindChoices; }, 5},
        {"wrong file version", none, [](ChunkFileSpec& f) { f.version = 101; }, 5},
        {"short texts", [](WordListSpec& s) { s.textBytesCut = 3; }, same, 1},
        {"texts before the index", [](WordListSpec& s) { s.textsBeforeIndex = true; }, same, 1},
        {"index of 5-byte records", none, [](ChunkFileSpec& f) { f.chunks[2].size = 5; }, 2},
        {"index cut off by the file end",
         none,
         [](ChunkFileSpec& f) {
             f.chunks.pop_back();
             f.chunks[2].count = 1000;
         },
         2},
        {"header chunk version 102", none, [](ChunkFileSpec& f) { f.chunks[0].version = 102; }, 1},
        {"unknown chunk passed over",
         none,
         [](ChunkFileSpec& f) { f.chunks.insert(f.chunks.begin() + 1, Chunk(7777, 100, 1, "zzz")); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WordListStore w;
        WordListSpec spec = FiveWords();
        c.spec(spec);
        ChunkFileSpec f = WordListChunks(spec);
        c.file(f);
        WriteChunkFile(w.Path("gloss.wl"), f);
        EXPECT_EQ(w.t().LoadWordList(1), c.expected);
    }
}

TEST(WordListLoad, MissingFileCountsAsBadHeader) {
    WordListStore w;
    EXPECT_EQ(w.t().LoadWordList(1), 5);
}

TEST(WordListLoad, FillsLineRecordAndEntries) {
    WordListStore w;
    WordListSpec spec = FiveWords();
    AddRing(spec.entries, 2, {"two-b", "two-c"});
    WriteWordList(w.Path("gloss.wl"), spec);
    TintLin& t = w.t();
    ASSERT_EQ(t.LoadWordList(1), 0);
    const Tsubl& s = t.PendingLines.Line(1);
    EXPECT_EQ(s.Header, spec.header);
    EXPECT_EQ(s.EntryCount, 7);
    EXPECT_EQ(s.Capacity, 6);
    EXPECT_EQ(s.lng, "greek");
    EXPECT_EQ(s.Id, "gloss");
    EXPECT_EQ(s.desS, "Glosses");
    EXPECT_EQ(s.Remap, 1);
    EXPECT_TRUE(s.RightToLeft);
    EXPECT_EQ(s.XmlText, spec.xml);
    ASSERT_EQ(t.Entries[1].size(), 7u);
    EXPECT_EQ(t.Entries[1][2].text, "t2");
    EXPECT_EQ(t.Entries[1][2].next, 5);
    EXPECT_EQ(t.Entries[1][2].flags, EntryFlagLinked);
    EXPECT_EQ(t.Entries[1][6].text, "two-c");
    EXPECT_EQ(t.Entries[1][6].next, 2);
}

// The main list's last entry is the highest word's own entry; the longer
// rings of a sublinear list do not move it.
TEST(WordListLoad, MainListSetsTheHighestWordEntry) {
    WordListStore w;
    TintLin& t = w.t();
    max_wl = 0;
    WriteWordList(w.Path("NT.WL0"), FiveWords());
    WordListSpec gloss = FiveWords();
    AddRing(gloss.entries, 2, {"two-b", "two-c"});
    WriteWordList(w.Path("gloss.wl"), gloss);
    ASSERT_EQ(t.LoadWordList(0), 0);
    ASSERT_EQ(t.LoadWordList(1), 0);
    EXPECT_EQ(max_wl, 4);

    std::filesystem::remove(w.Path("NT.WL0"));
    EXPECT_GT(t.LoadWordList(0), 0);
    EXPECT_EQ(max_wl, 0);
}

TEST(WordListLoad, PlainAndScrambledHeadersLoadAlike) {
    WordListStore w;
    WordListSpec spec = FiveWords();
    WriteWordList(w.Path("gloss.wl"), spec);
    spec.scrambled = false;
    WriteWordList(w.Path("plain.wl"), spec);
    TintLin& t = w.t();
    t.PendingLines.SetLineCount(3);
    t.PendingLines.Line(2).FileName = "plain.wl";
    ASSERT_EQ(t.LoadWordList(1), 0);
    ASSERT_EQ(t.LoadWordList(2), 0);
    Tsubl a = t.PendingLines.Line(1), b = t.PendingLines.Line(2);
    b.FileName = a.FileName;
    EXPECT_EQ(a, b);
    EXPECT_EQ(t.Entries[1], t.Entries[2]);
}

TEST(WordListLoad, HeaderFieldRules) {
    WordListStore w;
    TintLin& t = w.t();
    struct Case {
        WlXmlSpec xml;
        bool rtl;
        std::int32_t special;
    };
    WlXmlSpec a;
    a.rtl = "true";
    a.id = "p_whm";
    WlXmlSpec b;
    b.rtl = "0";
    b.id = "P_WHMX";
    for (const auto& [xml, rtl, special] : std::vector<Case>{{a, false, 1}, {b, false, 0}}) {
        t.PendingLines.Line(1).lng = "hebrew"; // a header without "lng" keeps what was there
        WordListSpec spec = FiveWords();
        spec.xml = WordListXml(xml);
        WriteWordList(w.Path("gloss.wl"), spec);
        EXPECT_EQ(t.LoadWordList(1), 0);
        EXPECT_EQ(t.PendingLines.Line(1).RightToLeft, rtl);
        EXPECT_EQ(t.PendingLines.Line(1).SpecialId, special);
        EXPECT_EQ(t.PendingLines.Line(1).lng, "hebrew");
    }
    // Broken XML: fields stay cleared, the chunk still counts as read.
    WordListSpec spec = FiveWords();
    spec.xml = "<wordlist><id>x</wordlist";
    WriteWordList(w.Path("gloss.wl"), spec);
    EXPECT_EQ(t.LoadWordList(1), 0);
    EXPECT_EQ(t.PendingLines.Line(1).Id, "");
    EXPECT_EQ(t.PendingLines.Line(1).XmlText, spec.xml);
}

TEST(WordListLoad, CharacterMap) {
    WordListStore w;
    TintLin& t = w.t();
    WordListSpec spec = FiveWords();
    WlXmlSpec x;
    x.remap = "1";
    x.chartable = CharTableSpec{"4", "abc", "def", "ab c", "xy z"};
    spec.xml = WordListXml(x);
    WriteWordList(w.Path("gloss.wl"), spec);
    ASSERT_EQ(t.LoadWordList(1), 0);
    const TCharMapList& m = t.CharMaps[1];
    ASSERT_EQ(m.size(), 256u);
    EXPECT_EQ(m['a'].to, u'x');
    EXPECT_EQ(m['b'].to, u'y');
    EXPECT_EQ(m['c'].to, u'z');
    EXPECT_EQ(m[' '].to, 0);
    EXPECT_EQ(t.PendingLines.Line(1).CharTableCount, 4);
    EXPECT_EQ(t.PendingLines.Line(1).CharTableText1, "abc");
    EXPECT_EQ(t.PendingLines.Line(1).Remap, 1);

    // Unequal lengths: no map, Remap 0 even though the header asked for 1.
    x.chartable = CharTableSpec{"4", "abc", "def", "abc", "xy"};
    spec.xml = WordListXml(x);
    WriteWordList(w.Path("gloss.wl"), spec);
    ASSERT_EQ(t.LoadWordList(1), 0);
    EXPECT_EQ(t.PendingLines.Line(1).Remap, 0);
    EXPECT_TRUE(t.CharMaps[1].empty());

    // A "from" character beyond the 8-bit codes maps nothing and harms nothing.
    x.chartable = CharTableSpec{"2", "", "", "\xce\xb1" "a", "qr"};
    spec.xml = WordListXml(x);
    WriteWordList(w.Path("gloss.wl"), spec);
    ASSERT_EQ(t.LoadWordList(1), 0);
    ASSERT_EQ(t.CharMaps[1].size(), 256u);
    EXPECT_EQ(t.CharMaps[1]['a'].to, u'r');
}

// A list without a character table loaded where one with a table was must not
// keep the old map, nor have its Remap forced to 0 by the old table.
TEST(WordListLoad, NoStaleCharacterMap) {
    WordListStore w;
    TintLin& t = w.t();
    WordListSpec withTable = FiveWords();
    WlXmlSpec x;
    x.remap = "1";
    x.chartable = CharTableSpec{"3", "Greek 8-bit", "sample", "abc", "xyz"};
    withTable.xml = WordListXml(x);
    WriteWordList(w.Path("gloss.wl"), withTable);
    WordListSpec plain = FiveWords(); // remap 1, no table
    WriteWordList(w.Path("other.wl"), plain);

    ASSERT_EQ(t.LoadWordList(1), 0);
    ASSERT_FALSE(t.CharMaps[1].empty());
    ASSERT_EQ(t.PendingLines.Line(1).CharTableText2, "sample");
    t.PendingLines.Line(1).FileName = "other.wl";
    ASSERT_EQ(t.LoadWordList(1), 0);
    EXPECT_TRUE(t.CharMaps[1].empty());
    EXPECT_TRUE(t.PendingCharMaps[1].empty());
    EXPECT_TRUE(t.CharTo.empty());
    EXPECT_EQ(t.PendingLines.Line(1).Remap, 1);
    EXPECT_EQ(t.PendingLines.Line(1).CharTableCount, 0);
    EXPECT_EQ(t.PendingLines.Line(1).CharTableText1, "");
    EXPECT_EQ(t.PendingLines.Line(1).CharTableText2, "");
}

// Browsing a pending list's header (preset browsing, the description box)
// leaves the map on display alone until the pending copies are applied.
TEST(WordListLoad, BrowsingDoesNotTouchTheMapOnDisplay) {
    WordListStore w;
    TintLin& t = w.t();
    WriteWordList(w.Path("gloss.wl"), FiveWords());
    ASSERT_EQ(t.LoadWordList(1), 0);
    ASSERT_TRUE(t.CharMaps[1].empty());

    WordListSpec withTable = FiveWords();
    WlXmlSpec x;
    x.chartable = CharTableSpec{"3", "", "", "abc", "xyz"};
    withTable.xml = WordListXml(x);
    WriteWordList(w.Path("greek.wl"), withTable);
    t.PendingLines.Line(1).FileName = "greek.wl";
    t.LoadWordListInfo(1);
    t.PendingLines.Line(-1).FileName = "greek.wl";
    t.LoadWordListHeader(-1);
    EXPECT_TRUE(t.CharMaps[1].empty());
    EXPECT_TRUE(t.CharMaps[-1].empty());
    EXPECT_EQ(t.PendingCharMaps[1].size(), 256u);
    EXPECT_EQ(t.PendingLines.Line(1).Remap, 0);
    t.ApplyPendingCharMaps();
    EXPECT_EQ(t.CharMaps[1]['b'].to, u'y');
}

TEST(WordListLoad, HeaderLoadReadsOnlyTheHeaders) {
    WordListStore w;
    TintLin& t = w.t();
    WordListSpec spec = FiveWords();
    WriteWordList(w.Path("gloss.wl"), spec);
    t.PendingLines.Line(-1).FileName = "gloss.wl";
    t.LoadWordListHeader(-1);
    EXPECT_EQ(t.PendingLines.Line(-1).Header, spec.header);
    EXPECT_EQ(t.PendingLines.Line(-1).desS, "Glosses");
    EXPECT_EQ(t.PendingLines.Line(-1).EntryCount, 0);
    EXPECT_TRUE(t.Entries[0].empty());
}

TEST(WordListLoad, BrokenRingLinksAreCutBeforeAnyWalk) {
    WordListStore w;
    TintLin& t = w.t();
    t.PendingLines.Line(0).EntryCount = 5;
    WordListSpec spec = FiveWords();
    AddRing(spec.entries, 1, {"one-b"});      // 5: fine
    AddRing(spec.entries, 2, {"two-b", "x"}); // 6, 7
    spec.entries[7].next = 6;                 // cycle 6 -> 7 -> 6 missing word 2
    spec.entries[3].next = 99;                // outside the list
    spec.entries[4].next = -7;                // negative
    spec.entries[0].next = 5;                 // into word 1's ring
    WriteWordList(w.Path("gloss.wl"), spec);
    EXPECT_EQ(t.LoadWordList(1), 1); // damaged index reported
    const auto& e = t.Entries[1];
    EXPECT_EQ(e[1].next, 5);
    EXPECT_EQ(e[5].next, 1);
    EXPECT_EQ(e[7].next, 2);
    EXPECT_EQ(e[3].next, 3);
    EXPECT_EQ(e[4].next, 4);
    EXPECT_EQ(e[0].next, 0);
    w.Apply();
    TSubList S;
    S.line = 1;
    S.start = 2;
    t.GetRenderings(S);
    EXPECT_EQ(S.count, 3);
    EXPECT_EQ(t.GetSublinearText(1, 3, 200), "t3");
}

// Without a main list every entry may be a word's own: a broken ring must
// leave the sound rings it runs into as they are, or an edit of its word
// would later write into the other word's entries.
TEST(WordListLoad, BrokenRingWithoutMainListLeavesSoundRingsAlone) {
    struct Case {
        std::vector<std::int32_t> next;  // links as stored
        std::vector<std::int32_t> want;  // links after the load
    };
    const std::vector<Case> cases = {
        {{2, 1, 2}, {0, 1, 2}},                // word 0 runs into word 2's own ring
        {{3, 1, 4, 2, 2}, {3, 1, 4, 0, 2}},    // ... through an entry no one claims
        {{1, 0, 2}, {1, 0, 2}},                // sound rings stay exactly as stored
    };
    for (const Case& c : cases) {
        WordListStore w;
        TintLin& t = w.t();
        t.PendingLines.Line(0).EntryCount = 0; // a sublinear list loaded alone
        WordListSpec spec;
        spec.entries = SelfLinked(static_cast<int>(c.next.size()));
        for (std::size_t i = 0; i < c.next.size(); ++i) spec.entries[i].next = c.next[i];
        WriteWordList(w.Path("gloss.wl"), spec);
        t.LoadWordList(1);
        std::vector<std::int32_t> got;
        for (const Twlistrec& e : t.Entries[1]) got.push_back(e.next);
        EXPECT_EQ(got, c.want) << "first link " << c.next[0];
    }
}

TEST(WordListLoad, RingLongerThanTheLimitIsCut) {
    WordListStore w;
    TintLin& t = w.t();
    t.PendingLines.Line(0).EntryCount = 1;
    WordListSpec spec;
    spec.entries = SelfLinked(1);
    std::vector<std::string> more(300, "r");
    AddRing(spec.entries, 0, more);
    WriteWordList(w.Path("gloss.wl"), spec);
    EXPECT_EQ(t.LoadWordList(1), 1);
    w.Apply();
    TSubList S;
    S.line = 1;
    S.start = 0;
    t.GetRenderings(S);
    EXPECT_EQ(S.count, MaxRenderings);
}

TEST(WordListSave, RoundTripWritesEntryCountEntries) {
    WordListStore w;
    TintLin& t = w.t();
    WordListSpec spec = FiveWords();
    AddRing(spec.entries, 3, {"three-b"});
    WriteWordList(w.Path("gloss.wl"), spec);
    ASSERT_EQ(t.LoadWordList(1), 0);
    w.Apply();
    t.Entries[1].resize(40, Twlistrec{7, 7, "spare capacity"});
    t.Lines.Line(1).Capacity = 39;
    ASSERT_TRUE(t.SaveWordList(1));

    const ParsedWordList p = ParseWordList(ReadFile(w.Path("gloss.wl")));
    ASSERT_TRUE(p.ok);
    // The record carries the time the file was stamped with, as a reload would.
    EXPECT_EQ(t.Lines.Line(1).Header.Changed, p.header.Changed);
    ASSERT_EQ(p.chunks.size(), 4u);
    EXPECT_EQ(p.chunks[0].Tag, 1000);
    EXPECT_EQ(p.chunks[0].Version, kChunkScrambled);
    EXPECT_EQ(p.chunks[1].Tag, 1100);
    EXPECT_EQ(p.chunks[1].Version, kChunkScrambled);
    EXPECT_EQ(p.chunks[2].Tag, 4020);
    EXPECT_EQ(p.chunks[2].Count, 6);
    EXPECT_EQ(p.chunks[3].Tag, 4030);
    EXPECT_EQ(p.xml, spec.xml);
    EXPECT_EQ(p.header.Version, spec.header.Version);
    EXPECT_EQ(p.header.Created, spec.header.Created);
    EXPECT_GT(p.header.Changed, spec.header.Changed);
    ASSERT_EQ(p.entries.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(p.entries[i].text, spec.entries[i].text);
        EXPECT_EQ(p.entries[i].next, spec.entries[i].next);
        EXPECT_EQ(p.entries[i].flags, spec.entries[i].flags);
    }

    // The saved file loads back to the same list; a second save gives the same
    // bytes but for the last-change time.
    const std::vector<Twlistrec> saved(t.Entries[1].begin(), t.Entries[1].begin() + 6);
    ASSERT_EQ(t.LoadWordList(1), 0);
    EXPECT_EQ(t.Entries[1], saved);
    WordListSpec again = spec;
    again.header = p.header;
    EXPECT_EQ(ReadFile(w.Path("gloss.wl")), WordListBytes(again));
}

// After a Cancel in the settings dialog the pending table may name another text
// and other lists; a save must still go to the list that was edited.
// A list without a line header or an XML header saves the defaults, never
// the header and XML of the list that used the slot before.
TEST(WordListSave, ListWithoutHeadersCarriesNothingOfTheSlotBefore) {
    WordListStore w({"gloss.wl"});
    TintLin& t = w.t();
    WriteWordList(w.Path("gloss.wl"), FiveWords());
    ASSERT_EQ(t.LoadWordList(1), 0);
    WordListSpec bare;
    bare.entries = SelfLinked(3);
    bare.with1000 = bare.with1100 = false;
    WriteWordList(w.Path("bare.wl"), bare);
    t.PendingLines.Line(1).FileName = "bare.wl";
    EXPECT_EQ(t.LoadWordList(1), 2);
    EXPECT_EQ(t.PendingLines.Line(1).XmlText, "");
    EXPECT_EQ(t.PendingLines.Line(1).Header, TLineHeader{});
    w.Apply();
    ASSERT_TRUE(t.SaveWordList(1));
    const ParsedWordList p = ParseWordList(ReadFile(w.Path("bare.wl")));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.xml, "");
    EXPECT_EQ(p.header.Version, TLineHeader{}.Version);
    EXPECT_EQ(p.header.Created, 0.0);
}

TEST(WordListSave, WritesTheActiveListNeverThePendingOne) {
    WordListStore w({"gloss.wl", "strong.wl"});
    TintLin& t = w.t();
    WriteWordList(w.Path("gloss.wl"), FiveWords());
    WriteWordList(w.Path("strong.wl"), FiveWords());
    ASSERT_EQ(t.LoadLine(1) & 2, 0);
    w.Apply();
    const std::string strongBefore = ReadFile(w.Path("strong.wl"));
    // The dialog swapped the lines and chose another text, then was cancelled.
    t.PendingLines.Line(1).FileName = "strong.wl";
    t.PendingLines.Line(2).FileName = "gloss.wl";
    t.PendingTextName = "OT";
    t.PendingTextDir = t.DataDir + "OT/";
    t.Entries[1][0].text = "edited";
    ASSERT_TRUE(t.SaveWordList(1));
    EXPECT_EQ(ReadFile(w.Path("strong.wl")), strongBefore);
    EXPECT_FALSE(std::filesystem::exists(t.DataDir + "OT"));
    EXPECT_EQ(ParseWordList(ReadFile(w.Path("gloss.wl"))).entries[0].text, "edited");
}

TEST(WordListSave, RefusedSaveLeavesTheFileAsItWas) {
    WordListStore w;
    TintLin& t = w.t();
    WriteWordList(w.Path("gloss.wl"), FiveWords());
    ASSERT_EQ(t.LoadWordList(1), 0);
    w.Apply();
    const std::string before = ReadFile(w.Path("gloss.wl"));
    const double changed = t.Lines.Line(1).Header.Changed;
    t.Entries[1][1].text = std::string(256, 'x'); // its length byte would wrap
    EXPECT_FALSE(t.SaveWordList(1));
    t.Entries[1][1].text = "ok";
    t.Lines.Line(1).EntryCount = 6; // more than the list holds
    EXPECT_FALSE(t.SaveWordList(1));
    t.Lines.Line(1).EntryCount = 5;
    t.Lines.Line(1).FileName = "../gloss.wl";
    EXPECT_FALSE(t.SaveWordList(1));
    EXPECT_EQ(ReadFile(w.Path("gloss.wl")), before);
    EXPECT_EQ(FolderNames(w.TextDir()), (std::vector<std::string>{"gloss.wl"}));
    EXPECT_EQ(t.Lines.Line(1).Header.Changed, changed);
}

TEST(WordListSave, FailedWriteLeavesNoHalfFile) {
    WordListStore w;
    TintLin& t = w.t();
    WriteWordList(w.Path("gloss.wl"), FiveWords());
    ASSERT_EQ(t.LoadWordList(1), 0);
    w.Apply();
    // The target is taken by a folder: the rename cannot happen.
    t.Lines.Line(1).FileName = "busy.wl";
    std::filesystem::create_directories(w.Path("busy.wl/inside"));
    EXPECT_FALSE(t.SaveWordList(1));
    EXPECT_TRUE(std::filesystem::is_directory(w.Path("busy.wl/inside")));
    EXPECT_EQ(FolderNames(w.TextDir()), (std::vector<std::string>{"busy.wl", "gloss.wl"}));
}

TEST(WordListCreate, EmptySelfLinkedEntriesForTheMainList) {
    WordListStore w;
    TintLin& t = w.t();
    t.Lines.Line(0).EntryCount = 4;
    ASSERT_TRUE(t.CreateWordListFile("fresh", ""));
    const ParsedWordList p = ParseWordList(ReadFile(w.Path("fresh.wl")));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.chunks.size(), 4u);
    EXPECT_EQ(p.chunks[1].Count, 0);
    EXPECT_EQ(p.chunks[3].Count, 0);
    EXPECT_EQ(p.header.Version, (std::array<std::int32_t, 4>{1, 0, 0, 0}));
    EXPECT_GT(p.header.Created, 40000.0);
    EXPECT_EQ(p.header.Created, p.header.Changed);
    ASSERT_EQ(p.entries.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.entries[static_cast<std::size_t>(i)].next, i);
        EXPECT_EQ(p.entries[static_cast<std::size_t>(i)].text, "");
    }
    EXPECT_FALSE(t.CreateWordListFile("../escape", ""));
}

TEST(WordListLoadLine, ReportsChoiceFileAndListSeparately) {
    WordListStore w;
    TintLin& t = w.t();
    w.SetStream({0, 1, 2, 3});
    WordListSpec spec = FiveWords();
    spec.with4030 = false;
    WriteWordList(w.Path("gloss.wl"), spec);
    WriteChoiceFile(w.Path("gloss.wlx"), {255, 0, 0, 0});
    EXPECT_EQ(t.LoadLine(1), 2);
    std::filesystem::remove(w.Path("gloss.wlx"));
    EXPECT_EQ(t.LoadLine(1), 3);
    spec.with4030 = true;
    WriteWordList(w.Path("gloss.wl"), spec);
    EXPECT_EQ(t.LoadLine(1), 1);
}

// Choices of the list that was in the slot before must not survive a load
// whose choice file cannot be read: they would be shown and saved with this list.
TEST(WordListLoadLine, UnreadableChoiceFileMeansNothingChosen) {
    WordListStore w;
    TintLin& t = w.t();
    w.SetStream({0, 1, 2, 3, 4});
    t.Choices[1] = {1, 1, 1, 1, 1};
    WriteWordList(w.Path("gloss.wl"), FiveWords());
    EXPECT_EQ(t.LoadLine(1), 1);
    EXPECT_EQ(t.Choices[1], std::vector<std::uint8_t>(5, 255));
}

TEST(LoadPendingLines, MainListIsRequiredOthersAreReported) {
    WordListStore w({"missing.wl", "strong.wl", "P_WHM.wl"});
    TintLin& t = w.t();
    w.SetStream({0, 1, 2});
    std::vector<std::string> report;
    EXPECT_FALSE(t.LoadPendingLines(true, report));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("Could not load the Main text"), std::string::npos);

    WordListSpec main = FiveWords();
    main.with4030 = false;
    WriteWordList(w.Path("NT.WL0"), main);
    report.clear();
    EXPECT_FALSE(t.LoadPendingLines(true, report)); // incomplete main list: also fatal
    EXPECT_EQ(report, std::vector<std::string>{"NT.WL0  Could not load the Main text"});

    WriteWordList(w.Path("nt.wl0"), FiveWords()); // found without regard to case
    std::filesystem::remove(w.Path("NT.WL0"));
    WriteWordList(w.Path("strong.wl"), FiveWords());
    WriteChoiceFile(w.Path("strong.wlx"), {0, 0, 0});
    WordListSpec whm = FiveWords();
    WlXmlSpec x;
    x.id = "P_WHM";
    whm.xml = WordListXml(x);
    WriteWordList(w.Path("P_WHM.wl"), whm);
    report.clear();
    EXPECT_TRUE(t.LoadPendingLines(true, report));
    EXPECT_EQ(report, (std::vector<std::string>{"missing.wl - not found!", "P_WHM.wl  Could not load the Sublinear"}));
    EXPECT_EQ(t.PendingLines.Line(0).EntryCount, 5);
    EXPECT_EQ(t.Entries[2][4].text, "t4");
    EXPECT_EQ(StrongLine, 2);
    EXPECT_EQ(WordInfoLine, 3);
}

// A list that is missing at a full load leaves nothing of the list that used
// its slot before: the views read a choice at every position of the new text,
// and the old choices or map must not be shown or saved under the new name.
TEST(LoadPendingLines, MissingListLeavesNothingOfTheSlotBefore) {
    WordListStore w({"gloss.wl"});
    TintLin& t = w.t();
    w.SetStream({0, 1, 2});
    WriteWordList(w.Path("NT.WL0"), FiveWords());
    WordListSpec withTable = FiveWords();
    WlXmlSpec x;
    x.chartable = CharTableSpec{"3", "", "", "abc", "xyz"};
    withTable.xml = WordListXml(x);
    WriteWordList(w.Path("gloss.wl"), withTable);
    WriteChoiceFile(w.Path("gloss.wlx"), {1, 1, 1});
    std::vector<std::string> report;
    ASSERT_TRUE(t.LoadPendingLines(true, report));
    ASSERT_EQ(t.Choices[1].size(), 3u);
    ASSERT_FALSE(t.CharMaps[1].empty());

    w.SetStream({0, 1, 2, 3, 4, 1});
    t.PendingLines.Line(1).FileName = "gone.wl";
    report.clear();
    EXPECT_TRUE(t.LoadPendingLines(true, report));
    EXPECT_EQ(report, std::vector<std::string>{"gone.wl - not found!"});
    EXPECT_EQ(t.Choices[1], std::vector<std::uint8_t>(6, 255));
    EXPECT_TRUE(t.CharMaps[1].empty());
    EXPECT_TRUE(t.PendingCharMaps[1].empty());
    EXPECT_TRUE(t.Entries[1].empty());
    EXPECT_EQ(t.PendingLines.Line(1).EntryCount, 0);
}

// Randomly damaged lists and choice files load with an error count, and every
// walk over what was loaded stays inside the list.
TEST(WordListLoad, RandomlyDamagedFilesAreSafe) {
    WordListStore w;
    TintLin& t = w.t();
    w.SetStream({0, 1, 2, 3, 4, 2, 1});
    WordListSpec spec = FiveWords();
    AddRing(spec.entries, 1, {"a", "b"});
    AddRing(spec.entries, 4, {"c"});
    const std::string good = WordListBytes(spec);
    const std::string goodChoices = ChunkFileBytes(ChoiceFileChunks({255, 1, 2, 0, 1, 7, 3}));
    std::uint32_t seed = 12345;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        std::string choices = goodChoices;
        for (int k = 0; k < 1 + static_cast<int>(rnd() % 4); ++k) {
            bytes[rnd() % bytes.size()] = static_cast<char>(rnd());
            choices[rnd() % choices.size()] = static_cast<char>(rnd());
        }
        if (round % 3 == 0) bytes.resize(rnd() % bytes.size());
        if (round % 5 == 0) choices.resize(rnd() % choices.size());
        WriteFile(w.Path("gloss.wl"), bytes);
        WriteFile(w.Path("gloss.wlx"), choices);
        t.PendingLines.Line(0).EntryCount = round % 2 ? 5 : 0;
        const std::int32_t r = t.LoadLine(1);
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 3);
        w.Apply();
        ASSERT_GE(t.Choices[1].size(), 7u);
        const auto n = static_cast<std::int32_t>(t.Entries[1].size());
        for (std::int32_t word = 0; word < n; ++word) {
            TSubList S;
            S.line = 1;
            S.start = word;
            t.GetRenderings(S);
            EXPECT_LE(S.count, MaxRenderings);
            t.GetSublinearText(1, word, 254);
        }
        t.CountEntryUse(1);
    }
}
