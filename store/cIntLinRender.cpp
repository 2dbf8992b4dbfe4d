// Renderings of a word in a sublinear line: rings of word-list entries, the
// choice byte per stream position and line, and the choice files (".wlx").
#include "store/cIntLin.h"

#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "store/UEditServices.h"
#include "store/cIntLinFiles.h"

#include <algorithm>
#include <cctype>

namespace vlk {

namespace {

constexpr std::uint16_t kTagChoices = 5100;
constexpr std::size_t kMaxEntryText = 255;

bool InList(const std::vector<Twlistrec>& e, std::int32_t n) {
    return n >= 0 && static_cast<std::size_t>(n) < e.size();
}

// ASCII letters without regard to case; other bytes by value.
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lx = static_cast<unsigned char>(x >= 'A' && x <= 'Z' ? x + 32 : x);
        const auto ly = static_cast<unsigned char>(y >= 'A' && y <= 'Z' ? y + 32 : y);
        return lx < ly;
    });
}

// A text a rendering may hold: one length byte, one field of the edit log.
bool StorableRendering(const std::string& t) {
    return t.size() <= kMaxEntryText && !intlin::HasTabOrLineBreak(t);
}

} // namespace

// ---------------------------------------------------------------------------
// Entries

void TintLin::GetEntry(int L, std::int32_t n, Twlistrec& rec) const {
    const std::vector<Twlistrec>& e = Entries[L];
    CheckIndex(n, 0, static_cast<long long>(e.size()) - 1, "entry");
    rec = e[static_cast<std::size_t>(n)];
}

void TintLin::SetEntryText(int L, std::int32_t n, const std::string& text) {
    std::vector<Twlistrec>& e = Entries[L];
    CheckIndex(n, 0, static_cast<long long>(e.size()) - 1, "entry");
    e[static_cast<std::size_t>(n)].text = text;
}

void TintLin::ClearEntries() {
    for (auto& e : Entries) e.clear();
}

std::int32_t TintLin::SublinearEntry(int L, std::int32_t w, std::int32_t k) {
    if (k == NoChoice) k = 0;
    PrimaryEntryPlain[0] = true;
    if (L < 0 || L > 19) return -1;
    const std::vector<Twlistrec>& e = Entries[L];
    if (!InList(e, w)) return -1;
    std::int32_t cur = w;
    std::int32_t last = w;
    // Links are checked at load; the step limit also guards entries changed since.
    for (std::int32_t i = 0; i <= k && i < MaxRenderings; ++i) {
        last = cur;
        const Twlistrec& r = e[static_cast<std::size_t>(cur)];
        if (i == 0) PrimaryEntryPlain[L] = (r.flags & EntryFlagLinked) == 0;
        cur = r.next;
        if (cur == w || cur == 0 || !InList(e, cur)) break;
    }
    return last;
}

std::string TintLin::GetSublinearText(int L, std::int32_t w, std::int32_t k) {
    const std::int32_t n = SublinearEntry(L, w, k);
    return n < 0 ? std::string() : Entries[L][static_cast<std::size_t>(n)].text;
}

void TintLin::GetRenderings(TSubList& S) const {
    std::int32_t i = 0;
    if (S.line >= 0 && S.line <= 19 && InList(Entries[S.line], S.start)) {
        const std::vector<Twlistrec>& e = Entries[S.line];
        std::int32_t cur = S.start;
        do {
            const Twlistrec& r = e[static_cast<std::size_t>(cur)];
            S.renderings[i] = {r.text, 0, static_cast<std::uint8_t>(i)};
            S.links[i] = {r.next, r.flags};
            cur = r.next;
            ++i;
        } while (cur != S.start && cur != 0 && InList(e, cur) && i < MaxRenderings);
    }
    S.renderings[i] = {};
    S.links[i] = {};
    S.count = static_cast<std::uint8_t>(i);
}

void TintLin::SortRenderings(TSubList& S) const {
    for (int i = 0; i < MaxRenderings; ++i) {
        S.renderings[i].index = static_cast<std::uint8_t>(i);
        S.order[i] = static_cast<std::uint8_t>(i);
    }
    if (S.count < 2) return;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < S.count; ++i) {
            Twcs& a = S.renderings[i];
            Twcs& b = S.renderings[i + 1];
            if (!(a.count < b.count || (a.count == b.count && LessNoCase(b.text, a.text)))) continue;
            ++S.order[a.index];
            --S.order[b.index];
            std::swap(a, b);
            if (S.chosen == i + 1)
                S.chosen = i;
            else if (S.chosen == i)
                S.chosen = i + 1;
            swapped = true;
        }
    }
}

// The ring store: S holds the new texts and, in its links, the links the ring
// had when it was read. Only links that are still the entries' own are
// followed, so a list that does not match the ring can never write into
// another word's entries.
static void StoreRing(TintLin& t, TSubList& S) {
    std::vector<Twlistrec>& e = t.Entries[S.line];
    Tsubl& line = t.Lines.Line(S.line);
    std::int32_t c = line.EntryCount;
    std::int32_t cur = S.start;
    auto grow = [&] {
        if (c > line.Capacity) line.Capacity += 100;
        if (e.size() < static_cast<std::size_t>(std::max(c, line.Capacity + 1)))
            e.resize(static_cast<std::size_t>(std::max(c, line.Capacity + 1)));
    };
    // A list shorter than the main list has no entry yet for the last words,
    // but their slots are theirs: new renderings go above every word's own
    // entry, and the missing words get empty entries of their own, as a new
    // list has them. Otherwise the next word would show this word's rendering
    // and the next load would cut the ring.
    const std::int32_t words = t.Lines.Line(0).EntryCount;
    if (S.line > 0 && c < words && S.count > 0) {
        const std::int32_t from = c;
        c = words;
        grow();
        for (std::int32_t i = from; i < words; ++i) e[static_cast<std::size_t>(i)] = {0, i, {}};
    }
    for (int i = 0; i < S.count; ++i) {
        Twlistrec& r = e[static_cast<std::size_t>(cur)];
        const std::int32_t old = S.links[i].next;
        const std::string& text = S.renderings[i].text;
        if (old > S.start && old < line.EntryCount && InList(e, old) && r.next == old) {
            r = {EntryFlagLinked, old, text};
            cur = old;
        } else if (i == S.count - 1) {
            r = {0, S.start, text};
        } else {
            r = {EntryFlagLinked, c, text};
            cur = c;
            ++c;
            grow();
        }
    }
    line.EntryCount = c;
    line.Header.Changed = DateTimeNow();
    ++line.EditCnt;
}

std::int32_t TintLin::StoreRenderingChoice(const TRenderingList& list, bool remap, TSubList& S) {
    std::size_t n = list.Items.size();
    if (n > 0 && list.Items.back().empty()) --n;
    if (n > static_cast<std::size_t>(MaxRenderings)) return -1;
    if (S.line < 1 || S.line > 19 || !InList(Entries[S.line], S.start) ||
        S.start >= Lines.Line(S.line).EntryCount)
        return -1;
    for (std::size_t i = 0; i < n; ++i)
        if (!StorableRendering(list.Items[i])) return -1;
    S.count = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) S.renderings[static_cast<long long>(i)].text = list.Items[i];
    StoreRing(*this, S);
    if (remap) {
        std::int32_t unused = 0;
        CountOrRemapRenderings(false, true, S, unused);
    }
    if (list.Selected >= 0) S.chosen = std::min<std::int32_t>(list.Selected, MaxRenderings);
    if (EditMode == 0 && EditTarget.EditLine >= 1 && EditTarget.EditLine <= 19) {
        std::vector<std::uint8_t>& ch = Choices[EditTarget.EditLine];
        if (EditTarget.EditWordPos >= 0 && static_cast<std::size_t>(EditTarget.EditWordPos) < ch.size())
            ch[static_cast<std::size_t>(EditTarget.EditWordPos)] = static_cast<std::uint8_t>(S.chosen & 0xFF);
    }
    const bool saved = NoAutoSave || SaveLineFiles(S.line).empty();
    return saved ? S.chosen : -1;
}

bool TintLin::SetCurrentRendering(const std::string& text) {
    const TEditTarget& t = EditTarget;
    if (!StorableRendering(text) || t.EditLine < 1 || t.EditLine > 19) return false;
    std::vector<std::uint8_t>& ch = Choices[t.EditLine];
    if (t.EditWordPos < 0 || static_cast<std::size_t>(t.EditWordPos) >= ch.size()) return false;
    const std::vector<Twlistrec>& e = Entries[t.EditLine];
    if (!InList(e, t.EditWordCode) || t.EditWordCode >= Lines.Line(t.EditLine).EntryCount) return false;
    // The ring walked as GetRenderings reads it, without copying it: a batch
    // calls this once per occurrence, and only an added text needs the copy.
    std::int32_t count = 0;
    std::int32_t found = -1;
    std::string previous;
    for (std::int32_t cur = t.EditWordCode;;) {
        const Twlistrec& r = e[static_cast<std::size_t>(cur)];
        if (count == t.EditChoice) previous = r.text;
        if (found < 0 && r.text == text) found = count;
        cur = r.next;
        ++count;
        if (cur == t.EditWordCode || cur == 0 || !InList(e, cur) || count >= MaxRenderings) break;
    }
    // A single empty rendering is no rendering yet: the text takes its place.
    if (count == 1 && e[static_cast<std::size_t>(t.EditWordCode)].text.empty()) {
        count = 0;
        found = -1;
    }
    const bool add = found < 0;
    if (add && count >= MaxRenderings) return false; // no room in the ring
    const std::int32_t i = add ? count : found;
    ch[static_cast<std::size_t>(t.EditWordPos)] = static_cast<std::uint8_t>(i);
    std::string kind;
    if (!add) {
        kind = BatchMode ? "SI" : "SC";
    } else {
        TSubList S;
        S.line = t.EditLine;
        S.start = t.EditWordCode;
        S.chosen = t.EditChoice;
        GetRenderings(S);
        S.renderings[i] = {text, 0, static_cast<std::uint8_t>(i)};
        S.links[i] = {0, 0};
        S.count = static_cast<std::uint8_t>(i + 1);
        StoreRing(*this, S);
        kind = BatchMode ? "AI" : "AC";
    }
    return AppendEditLog(t.EditLine, t.EditWordPos, "", kind + "\t" + previous + "\t" + text);
}

// ---------------------------------------------------------------------------
// Choices

void TintLin::SetChoiceRange(std::int32_t from, std::int32_t to, int L, bool none) {
    if (to < from || L < 1 || L > 19) return;
    std::vector<std::uint8_t>& ch = Choices[L];
    if (ch.empty()) return;
    const std::int64_t last = static_cast<std::int64_t>(ch.size()) - 1;
    const std::int64_t a = std::max<std::int64_t>(from, 0);
    const std::int64_t b = std::min<std::int64_t>(to, last);
    const std::uint8_t v = none ? static_cast<std::uint8_t>(NoChoice) : 0;
    for (std::int64_t p = a; p <= b; ++p) ch[static_cast<std::size_t>(p)] = v;
}

namespace {

bool WriteChoiceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    TChunkWriter w(kKindChoices);
    w.AddChunk(kTagChoices, kChunkPlain, static_cast<std::int32_t>(bytes.size()), 1,
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return w.SaveToFile(path);
}

} // namespace

bool TintLin::CreateChoiceFile(const std::string& name, std::uint8_t value) {
    if (!intlin::PlainFileName(name)) return false;
    const std::size_t n = StreamLast >= 0 ? static_cast<std::size_t>(StreamLast) + 1 : 0;
    return WriteChoiceFile(PendingTextFolder() + name + ".wlx", std::vector<std::uint8_t>(n, value));
}

bool TintLin::SaveChoiceFile(int L) {
    if (L < 1 || L > 19) return false;
    const std::string& name = Lines.Line(L).FileName;
    if (!intlin::PlainFileName(name) || TextDir.empty()) return false;
    const std::string path = WithTrailingSlash(TextDir) + name + "x";
    if (!WriteChoiceFile(path, Choices[L])) return false;
    ChoiceStamps[static_cast<std::size_t>(L)] = FileStampOf(path);
    return true;
}

std::int32_t TintLin::ReadChoiceFile(int L) {
    if (L < 1 || L > 19) return 2;
    TChunkReader r;
    if (!r.LoadFile(PendingTextFolder() + PendingLines.Line(L).FileName + "x") || !r.Open(kKindChoices))
        return 2;
    while (r.NextChunk()) {
        const TChunkHeader& c = r.Chunk();
        // Elements of another size would not be choice bytes.
        if (c.Tag != kTagChoices || c.Version != kChunkPlain || c.Size != 1 || c.Count < 0) continue;
        std::string_view all = r.Data().Data();
        const std::size_t start = std::min(r.ChunkDataStart(), all.size());
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(c.Count), all.size() - start);
        std::vector<std::uint8_t>& ch = Choices[L];
        ch.assign(all.begin() + static_cast<std::ptrdiff_t>(start),
                  all.begin() + static_cast<std::ptrdiff_t>(start + n));
        // Views read a choice at every position of the stream.
        const std::size_t want = StreamLast >= 0 ? static_cast<std::size_t>(StreamLast) + 1 : 0;
        if (ch.size() < want) ch.resize(want, static_cast<std::uint8_t>(NoChoice));
        return r.ChunkTruncated() ? 1 : 0;
    }
    return 1;
}

} // namespace vlk
