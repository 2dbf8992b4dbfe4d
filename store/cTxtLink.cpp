/*
 * Keeps links between spans of a translation's text and numbered words, verse by verse, and loads,
 * edits and saves them. A link is an id that occurs both among a verse's A entries (spans) and its
 * B entries (words). Both lists are flat vectors, and AStarts and BStarts give each verse, counted
 * from MAT 1:1, its range in them, so inserting or deleting an entry also shifts the offsets of
 * all later verses. TTxtLinkSet owns the text data and link objects slot by slot; text data is
 * opened first, because the links take their verse numbering from its index.
 */
#include "cTxtLink.h"

#include "UChunks.h"
#include "UConvert.h"
#include "platform/core/Cp1252.h"
#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vlk {

TTxtLinkSet* TextLinkSet = nullptr;

namespace {

// Load treats a link file with another version as damaged.
constexpr std::uint16_t kTlkFileVersion = 100;

// Ids, positions, lengths and word numbers are stored in 16 bits, so values are tested here in 64
// bits before they are narrowed.
bool Fits16(std::int64_t v) {
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

std::size_t Sz(std::int32_t v) { return static_cast<std::size_t>(v); }

// Non-decreasing from >= 0 and ending at the entry count; empty only without entries.
bool StartsOk(const std::vector<std::int32_t>& starts, std::int32_t count) {
    // With 5 entries, 0, 2, 2, 5 is valid: the first verse has entries 0 and 1, the second none,
    // the third 2 to 4.
    if (starts.empty()) return count == 0;
    if (starts.front() < 0) return false;
    for (std::size_t k = 1; k < starts.size(); ++k)
        if (starts[k] < starts[k - 1]) return false;
    return starts.back() == count;
}

// Repeating the last offset makes the added verses empty: 0, 2, 5 padded to five offsets becomes
// 0, 2, 5, 5, 5. A table that is already long enough is left as it is.
void PadStarts(std::vector<std::int32_t>& starts, std::int32_t size) {
    const std::int32_t last = starts.empty() ? 0 : starts.back();
    while (static_cast<std::int32_t>(starts.size()) < size) starts.push_back(last);
}

// Writes the double's bit pattern as two 32-bit halves, the low half first.
void WriteF64(TByteWriter& w, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    w.U32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    w.U32(static_cast<std::uint32_t>(bits >> 32));
}

bool IsMarkup(char c, bool open) { return c == (open ? '<' : '>'); }

// Characters that bound a word on its left. The parameter is unsigned so that 0xB7, the middle dot
// in Windows-1252, matches even where char is signed.
bool InStartSet(unsigned char c) {
    switch (c) {
    case 0x0A: case 0x0D: case 0x14: case ' ': case '"': case '\'': case '(': case ')': case '+': case ',':
    case '-': case '.': case '/': case ':': case ';': case '=': case '[': case ']': case '_': case '{':
    case '|': case '}': case '~': case 0xB7:
        return true;
    default:
        return false;
    }
}

// NUL, '!' and '?' bound a word on its right only; the backward walk in WordSpan passes over them.
bool InEndSet(unsigned char c) { return c == 0 || c == '!' || c == '?' || InStartSet(c); }

} // namespace

// ---------------------------------------------------------------- keys

tbcvs RefToTxtKey(const Tindexpos& index, const TVerseRef& ref) {
    // Chapter and verse become decimal text because the index compares its keys as strings.
    tbcvs key{ref.BookCode.str(), std::to_string(ref.Chapter), std::to_string(ref.Verse)};
    if (EqualsNoCase(key.Book, "LUK")) {
        const T2IDX& books = index.Books();
        // Luke may be filed under either code, so LUC is used only when no book in this index is
        // named LUK.
        bool hasLuk = false;
        for (std::int32_t b = 0; b < books.Count() && !hasLuk; ++b) hasLuk = EqualsNoCase(books.ItemName(b), "LUK");
        if (!hasLuk) key.Book = "LUC";
    }
    return key;
}

std::int32_t LocateTxtKey(Tindexpos& index, const tbcvs& key) {
    // Moves the index's own position as a side effect, which is why the index is not const. The
    // result is an absolute verse index, or -1.
    index.Locate(key);
    if (index.Located < 0) return -1;
    // Locate runs on into later chapters and books and falls back to a
    // chapter's first verse; only the very verse asked for counts.
    index.RefreshCurrent();
    if (!EqualsNoCase(index.WorkKey.Book, key.Book) || index.WorkKey.Chapter != key.Chapter ||
        index.WorkKey.Verse != key.Verse)
        return -1;
    return index.WorkVerseIdx;
}

tbcvs TxtKeyAt(Tindexpos& index, std::int32_t v) {
    // The reverse of LocateTxtKey: it moves the index to absolute verse v and reads back the key
    // found there.
    index.SetAbsolute(v);
    index.RefreshCurrent();
    return index.WorkKey;
}

// ---------------------------------------------------------------- load and save

std::int32_t TTxtLink::VersesFromFirst() const {
    // With 100 verses in the index and MAT 1:1 at 30 this gives 70, and the start tables then need
    // 71 offsets.
    if (!Data || FirstVerse < 0) return 0;
    return Data->Index.Verses().Count() - FirstVerse;
}

// Sets up a table without links for text that has no link file yet. On false the link members are
// unchanged, as the first verse is looked up before anything is cleared.
bool TTxtLink::InitEmpty() {
    if (!Data) return false;
    const std::int32_t first = LocateTxtKey(Data->Index, {"MAT", "1", "1"});
    if (first < 0) return false;
    FirstVerse = first;
    AEntries.clear();
    BEntries.clear();
    ALast = BLast = -1;
    // One offset more than there are verses, so that the last verse has an end as well as a start.
    AStarts.assign(Sz(VersesFromFirst() + 1), 0);
    BStarts = AStarts;
    CurVerse = TLinkInfo{};
    Modified = false;
    return true;
}

// Everything is parsed into locals and moved into the members only after the last check, so any
// result but Ok leaves the current links as they were. Missing is tested first, which lets
// OpenTextLinks tell an absent file from one it cannot use.
TLinkLoad TTxtLink::Load() {
    std::string bytes;
    if (!ReadWholeFile(JoinPath(Dir, FileName), bytes)) return TLinkLoad::Missing;
    if (!Data) return TLinkLoad::NoFirstVerse;
    const std::int32_t first = LocateTxtKey(Data->Index, {"MAT", "1", "1"});
    if (first < 0) return TLinkLoad::NoFirstVerse;

    TByteReader in(bytes);
    TFileHeader fh;
    if (!in.ReadFileHeader(fh) || fh.Kind != kKindTextLink || fh.Version != kTlkFileVersion || fh.ChunkCount < 1)
        return TLinkLoad::Damaged;

    std::string header = std::string(HeaderRecSize, '\0'), xml;
    std::vector<std::int32_t> aStarts, bStarts;
    std::vector<TLinkSpan> aEntries;
    std::vector<TLinkWord> bEntries;

    for (std::int32_t k = 0; k < fh.ChunkCount; ++k) {
        TChunkHeader ch;
        if (!in.ReadChunkHeader(ch)) return TLinkLoad::Damaged;
        const auto tag = static_cast<std::int16_t>(ch.Tag);
        // No data is skipped here; chunks that follow are read by this same loop, and the group
        // header itself uses up one of ChunkCount.
        if (tag < 0) continue; // a group header stands alone
        const std::int64_t n = ch.DataBytes();
        // Together with the element size checks below, this bounds Count by the bytes left, so a
        // wild count cannot cause a huge resize.
        if (n < 0 || n > static_cast<std::int64_t>(in.Remaining())) return TLinkLoad::Damaged;
        const std::size_t end = in.Position() + static_cast<std::size_t>(n);
        auto sizeIs = [&](std::int32_t s) { return ch.Size == s; };
        if (tag == TagHeaderRec && ch.Version == kChunkScrambled) {
            if (!sizeIs(HeaderRecSize) || ch.Count != 1) return TLinkLoad::Damaged;
            if (!ReadBlock(in, header.data(), HeaderRecSize, true)) return TLinkLoad::Damaged;
        } else if (tag == TagXml && ch.Version == kChunkScrambled) {
            if (!sizeIs(1)) return TLinkLoad::Damaged;
            if (!ReadBlock(in, xml, ch.Count, true)) return TLinkLoad::Damaged;
        } else if ((tag == TagAStarts || tag == TagBStarts) && ch.Version == kChunkPlain) {
            if (!sizeIs(4)) return TLinkLoad::Damaged;
            auto& starts = tag == TagAStarts ? aStarts : bStarts;
            starts.resize(Sz(ch.Count));
            for (auto& s : starts) s = in.I32();
        } else if (tag == TagAEntries && ch.Version == kChunkPlain) {
            if (!sizeIs(6)) return TLinkLoad::Damaged;
            aEntries.resize(Sz(ch.Count));
            // Three 16-bit fields make the 6 bytes checked above; their order must match the one
            // in Save.
            for (auto& e : aEntries) {
                e.Id = in.I16();
                e.Start = in.I16();
                e.Len = in.I16();
            }
        } else if (tag == TagBEntries && ch.Version == kChunkPlain) {
            if (!sizeIs(4)) return TLinkLoad::Damaged;
            bEntries.resize(Sz(ch.Count));
            for (auto& e : bEntries) {
                e.Id = in.I16();
                e.Word = in.I16();
            }
        }
        // Seeking to the declared end also steps over chunks whose tag or version is not handled
        // above.
        if (in.Failed() || !in.Seek(static_cast<std::int64_t>(end))) return TLinkLoad::Damaged;
    }

    const auto aCount = static_cast<std::int32_t>(aEntries.size());
    const auto bCount = static_cast<std::int32_t>(bEntries.size());
    // The lookups use these offsets to index the entries without a bounds check, so a bad table
    // has to be turned away here.
    if (!StartsOk(aStarts, aCount) || !StartsOk(bStarts, bCount)) return TLinkLoad::Damaged;

    // Must be set before VersesFromFirst, which counts from it.
    FirstVerse = first;
    const std::int32_t need = VersesFromFirst() + 1;
    PadStarts(aStarts, need);
    PadStarts(bStarts, need);
    AStarts = std::move(aStarts);
    BStarts = std::move(bStarts);
    AEntries = std::move(aEntries);
    BEntries = std::move(bEntries);
    ALast = aCount - 1;
    BLast = bCount - 1;
    HeaderRec = std::move(header);
    XmlText = std::move(xml);
    // Save writes the XML from this UTF-16 copy, not from XmlText.
    XmlSource = Utf8ToUtf16(XmlText);
    CurVerse = TLinkInfo{};
    Modified = false;
    return TLinkLoad::Ok;
}

// Writes header record, XML, A starts, A entries, B starts and B entries, each starts table ahead
// of the entries it divides. HeaderRec and Modified change only once the file is written, so after
// a failed save the links still count as modified.
bool TTxtLink::Save() {
    TChunkWriter w(kKindTextLink);
    const double now = DateTimeNow();
    TByteWriter rec;
    // The record adds up to 40 bytes: 8 zeros, a 4-byte 1, 12 zeros and the current time twice at
    // 8 bytes each.
    for (int i = 0; i < 8; ++i) rec.U8(0);
    rec.I32(1);
    for (int i = 0; i < 12; ++i) rec.U8(0);
    WriteF64(rec, now);
    WriteF64(rec, now);
    w.BeginChunk(TagHeaderRec, kChunkScrambled, 1, HeaderRecSize);
    w.WriteData(rec.Data().data(), HeaderRecSize);

    const std::string xml = Utf16ToUtf8(StripIndentAfterTags(XmlSource));
    w.BeginChunk(TagXml, kChunkScrambled, static_cast<std::int32_t>(xml.size()), 1);
    w.WriteData(xml.data(), static_cast<std::int32_t>(xml.size()));

    auto starts = [&](std::int16_t tag, const std::vector<std::int32_t>& s) {
        w.BeginChunk(static_cast<std::uint16_t>(tag), kChunkPlain, static_cast<std::int32_t>(s.size()), 4);
        for (std::int32_t v : s) w.Out().I32(v);
    };
    starts(TagAStarts, AStarts);
    // ALast is the index of the last entry, so an empty list with ALast at -1 is written with a
    // count of 0.
    w.BeginChunk(TagAEntries, kChunkPlain, ALast + 1, 6);
    for (std::int32_t i = 0; i <= ALast; ++i) {
        const TLinkSpan& e = AEntries[Sz(i)];
        w.Out().I16(e.Id);
        w.Out().I16(e.Start);
        w.Out().I16(e.Len);
    }
    starts(TagBStarts, BStarts);
    w.BeginChunk(TagBEntries, kChunkPlain, BLast + 1, 4);
    for (std::int32_t i = 0; i <= BLast; ++i) {
        const TLinkWord& e = BEntries[Sz(i)];
        w.Out().I16(e.Id);
        w.Out().I16(e.Word);
    }
    if (!w.SaveToFile(JoinPath(Dir, FileName))) return false;
    HeaderRec = rec.Data();
    Modified = false;
    return true;
}

// ---------------------------------------------------------------- lookups

bool TTxtLink::ValidRel(std::int32_t rel, const std::vector<std::int32_t>& starts) const {
    // A verse needs its own offset and the next one: with 71 offsets, rel may run from 0 to 69.
    return rel >= 0 && Sz(rel) + 1 < starts.size();
}

// Turns an absolute verse index into a position in the start tables: verse 42 with FirstVerse 30
// gives 12. The result is -1 for a verse before MAT 1:1 or outside either table, and callers must
// test for that before indexing.
std::int32_t TTxtLink::RelVerse(const TLinkInfo& info) const {
    if (info.Verse < 0 || FirstVerse < 0) return -1;
    const std::int32_t rel = info.Verse - FirstVerse;
    return ValidRel(rel, AStarts) && ValidRel(rel, BStarts) ? rel : -1;
}

// Returns the first span in the verse that holds pos. Both ends are inclusive, so a span with
// Start 5 and Len 3 answers for 5 to 8, the position just behind it included. A result with
// kNoLinkId means none.
TLinkSpan TTxtLink::FindTransSpan(const TLinkInfo& info, std::int32_t pos) const {
    const std::int32_t v = RelVerse(info);
    if (v >= 0)
        for (std::int32_t i = AStarts[Sz(v)]; i < AStarts[Sz(v) + 1]; ++i) {
            const TLinkSpan& e = AEntries[Sz(i)];
            if ((IsLinkId(e.Id) || IsMarkerId(e.Id)) && e.Start <= pos && pos <= e.Start + e.Len) return e;
        }
    return TLinkSpan{kNoLinkId, 0, 0};
}

// Words are stored relative to the verse's first word, so relWord must be too; FindIntWordRel
// converts a position in the whole text.
std::int16_t TTxtLink::FindIntWord(const TLinkInfo& info, std::int32_t relWord) const {
    const std::int32_t v = RelVerse(info);
    if (v >= 0)
        for (std::int32_t i = BStarts[Sz(v)]; i < BStarts[Sz(v) + 1]; ++i) {
            const TLinkWord& e = BEntries[Sz(i)];
            if ((IsLinkId(e.Id) || IsMarkerId(e.Id)) && e.Word == relWord) return e.Id;
        }
    return kNoLinkId;
}

std::int16_t TTxtLink::FindIntWordRel(const TLinkInfo& info, std::int32_t wordPos) const {
    // Position 120 in a verse whose FirstWord is 100 becomes relative word 20.
    return FindIntWord(info, wordPos - info.FirstWord);
}

// Looks on the span side only; PurgeUnpaired uses it to test the ids of words, and HasIdB to test
// those of spans.
bool TTxtLink::HasIdA(const TLinkInfo& info, std::int16_t id) const {
    const std::int32_t v = RelVerse(info);
    if (v < 0) return false;
    for (std::int32_t i = AStarts[Sz(v)]; i < AStarts[Sz(v) + 1]; ++i)
        if (AEntries[Sz(i)].Id == id) return true;
    return false;
}

bool TTxtLink::HasIdB(const TLinkInfo& info, std::int16_t id) const {
    const std::int32_t v = RelVerse(info);
    if (v < 0) return false;
    for (std::int32_t i = BStarts[Sz(v)]; i < BStarts[Sz(v) + 1]; ++i)
        if (BEntries[Sz(i)].Id == id) return true;
    return false;
}

// Returns the id of the first entry that holds the whole span, whatever kind of id it has, and 0
// for none, unlike FindTransSpan. An entry with Start 5 and Len 8 covers a span with Start 7 and
// Len 3, since 10 does not exceed 13.
std::int16_t TTxtLink::FindSpanCover(const TLinkInfo& info, const TLinkSpan& span) const {
    const std::int32_t v = RelVerse(info);
    if (v < 0) return 0;
    for (std::int32_t i = AStarts[Sz(v)]; i < AStarts[Sz(v) + 1]; ++i) {
        const TLinkSpan& e = AEntries[Sz(i)];
        if (e.Start <= span.Start && span.Start + span.Len <= e.Start + e.Len) return e.Id;
    }
    return 0;
}

// Unlike FindIntWord, this does not filter by kind of id and reports no match as 0.
std::int16_t TTxtLink::FindWord(const TLinkInfo& info, const TLinkWord& word) const {
    const std::int32_t v = RelVerse(info);
    if (v < 0) return 0;
    for (std::int32_t i = BStarts[Sz(v)]; i < BStarts[Sz(v) + 1]; ++i)
        if (BEntries[Sz(i)].Word == word.Word) return BEntries[Sz(i)].Id;
    return 0;
}

// ---------------------------------------------------------------- edits

void TTxtLink::Message(const std::string& line) const {
    if (EditorMessage) EditorMessage(line);
}

// Keeps the verse's spans sorted by Start, with a new one placed behind those of equal Start.
// MergeSpansIn depends on this order, as it compares neighbours only.
bool TTxtLink::InsertA(const TLinkInfo& info, const TLinkSpan& entry) {
    const std::int32_t v = RelVerse(info);
    if (v < 0) return false;
    std::int32_t at = AStarts[Sz(v)];
    while (at < AStarts[Sz(v) + 1] && AEntries[Sz(at)].Start <= entry.Start) ++at;
    // Brings the vector's size in line with ALast, so nothing lies beyond the last counted entry.
    AEntries.resize(Sz(ALast + 1));
    AEntries.insert(AEntries.begin() + at, entry);
    ++ALast;
    // The verse's own start stays and all later ones move up: inserting into the first verse turns
    // 0, 2, 5 into 0, 3, 6.
    for (std::size_t k = Sz(v) + 1; k < AStarts.size(); ++k) ++AStarts[k];
    Modified = true;
    return true;
}

// Works as InsertA does, with the words sorted by their number in the verse.
bool TTxtLink::InsertB(const TLinkInfo& info, const TLinkWord& entry) {
    const std::int32_t v = RelVerse(info);
    if (v < 0) return false;
    std::int32_t at = BStarts[Sz(v)];
    while (at < BStarts[Sz(v) + 1] && BEntries[Sz(at)].Word <= entry.Word) ++at;
    BEntries.resize(Sz(BLast + 1));
    BEntries.insert(BEntries.begin() + at, entry);
    ++BLast;
    for (std::size_t k = Sz(v) + 1; k < BStarts.size(); ++k) ++BStarts[k];
    Modified = true;
    return true;
}

// rel must be the verse that holds entry i. This is not checked, and a wrong rel would shift the
// wrong offsets and so move entries into other verses.
void TTxtLink::DeleteAIn(std::int32_t rel, std::int32_t i) {
    if (rel < 0 || i < 0 || i > ALast) return;
    AEntries.erase(AEntries.begin() + i);
    --ALast;
    for (std::size_t k = Sz(rel) + 1; k < AStarts.size(); ++k) --AStarts[k];
    Modified = true;
}

void TTxtLink::DeleteBIn(std::int32_t rel, std::int32_t i) {
    if (rel < 0 || i < 0 || i > BLast) return;
    BEntries.erase(BEntries.begin() + i);
    --BLast;
    for (std::size_t k = Sz(rel) + 1; k < BStarts.size(); ++k) --BStarts[k];
    Modified = true;
}

// Takes an index into the whole list, but deletes only if it lies within CurVerse's range.
void TTxtLink::DeleteA(std::int32_t i) {
    const std::int32_t v = RelVerse(CurVerse);
    if (v >= 0 && i >= AStarts[Sz(v)] && i < AStarts[Sz(v) + 1]) DeleteAIn(v, i);
}

void TTxtLink::DeleteB(std::int32_t i) {
    const std::int32_t v = RelVerse(CurVerse);
    if (v >= 0 && i >= BStarts[Sz(v)] && i < BStarts[Sz(v) + 1]) DeleteBIn(v, i);
}

// Picks the lowest id that neither side of the verse uses: with 1, 2 and 4 taken it gives 3. If
// all are taken, NewLink.Id stays kNoLinkId, and the add methods then refuse to work with it.
void TTxtLink::NewLinkId(const TLinkInfo& info) {
    UsedIds.fill(0);
    NewLink.Id = kNoLinkId;
    const std::int32_t v = RelVerse(info);
    if (v < 0) return;
    // Only link ids may index UsedIds, so entries with other ids are passed over.
    for (std::int32_t i = BStarts[Sz(v)]; i < BStarts[Sz(v) + 1]; ++i)
        if (IsLinkId(BEntries[Sz(i)].Id)) UsedIds[Sz(BEntries[Sz(i)].Id)] = 1;
    for (std::int32_t i = AStarts[Sz(v)]; i < AStarts[Sz(v) + 1]; ++i)
        if (IsLinkId(AEntries[Sz(i)].Id)) UsedIds[Sz(AEntries[Sz(i)].Id)] = 1;
    for (std::int16_t id = 1; id <= kMaxLinkId; ++id)
        if (!UsedIds[Sz(id)]) {
            NewLink.Id = id;
            NewLink.Verse = info.Verse;
            return;
        }
}

// Removes ids found on one side only: with spans 1, 2 and words 2, 3, word 3 and span 1 go. Ids of
// zero or below stay. It also makes info the current verse.
void TTxtLink::PurgeUnpaired(const TLinkInfo& info) {
    CurVerse = info;
    const std::int32_t v = RelVerse(info);
    if (v < 0) return;
    // Runs backwards because each deletion moves the later entries down by one; going forwards
    // would skip the entry after a deleted one.
    for (std::int32_t i = BStarts[Sz(v) + 1] - 1; i >= BStarts[Sz(v)]; --i) {
        const std::int16_t id = BEntries[Sz(i)].Id;
        if (id > 0 && !HasIdA(info, id)) DeleteBIn(v, i);
    }
    for (std::int32_t i = AStarts[Sz(v) + 1] - 1; i >= AStarts[Sz(v)]; --i) {
        const std::int16_t id = AEntries[Sz(i)].Id;
        if (id > 0 && !HasIdB(info, id)) DeleteAIn(v, i);
    }
}

// Finds the word around a 1-based position and returns its first and last position, both
// inclusive. Tags are stepped over, so in "<i>word</i> x" position 5 gives 4 and 7, while in
// "wo<b>rd" position 1 gives 1 and 7 with the inner tag included. When there is no word, last is
// less than first.
std::pair<std::int32_t, std::int32_t> TTxtLink::WordSpan(std::string_view text, std::int32_t pos) {
    const auto n = static_cast<std::int32_t>(text.size());
    if (pos < 1 || pos > n) return {pos, pos - 1};
    auto at = [&](std::int32_t k) { return static_cast<unsigned char>(text[Sz(k - 1)]); };
    // Back from pos: the first text character after the nearest start delimiter.
    std::int32_t first = pos + 1;
    for (std::int32_t k = pos; k >= 1; --k) {
        if (IsMarkup(static_cast<char>(at(k)), false)) {
            while (k > 1 && !IsMarkup(static_cast<char>(at(k)), true)) --k;
            // k now stands on the tag's '<', and the loop's own step takes it past that.
            continue;
        }
        if (InStartSet(at(k))) break;
        first = k;
    }
    // On from pos: the last text character before the nearest end delimiter.
    std::int32_t last = pos - 1;
    for (std::int32_t k = pos; k <= n; ++k) {
        if (IsMarkup(static_cast<char>(at(k)), true)) {
            while (k < n && !IsMarkup(static_cast<char>(at(k)), false)) ++k;
            continue;
        }
        if (InEndSet(at(k))) break;
        last = k;
    }
    // On a space both walks stop at once and leave no word. On the '?' of "abc?" the backward walk
    // still reaches 1 and the forward one leaves 3, so the word before it is returned.
    if (first > last) return {pos, pos - 1};
    return {first, last};
}

// Joins neighbouring spans with the same id that are parted by exactly one space. Start 1, Len 3
// and Start 5, Len 4 have their gap at 4 and become Start 1, Len 8.
void TTxtLink::MergeSpansIn(std::int32_t rel, std::string_view text) {
    if (rel < 0) return;
    std::int32_t i = AStarts[Sz(rel)];
    while (i + 1 < AStarts[Sz(rel) + 1]) {
        TLinkSpan& a = AEntries[Sz(i)];
        const TLinkSpan& b = AEntries[Sz(i) + 1];
        const std::int32_t gap = a.Start + a.Len; // 1-based position of the character after a
        if (a.Id == b.Id && b.Start == gap + 1 && gap >= 1 && gap <= static_cast<std::int32_t>(text.size()) &&
            text[Sz(gap - 1)] == ' ' && Fits16(b.Start + b.Len - a.Start)) {
            // The new length is taken before the deletion, because b refers to the entry being
            // deleted.
            a.Len = static_cast<std::int16_t>(b.Start + b.Len - a.Start);
            DeleteAIn(rel, i + 1);
            Modified = true;
            continue; // compare the widened span with its new neighbour
        }
        ++i;
    }
}

void TTxtLink::MergeSpans(std::string_view text) { MergeSpansIn(RelVerse(CurVerse), text); }

// Links the word at pos with NewLink's id. NewLinkId has to supply the id first; without one, only
// a message is sent.
void TTxtLink::AddTransSpan(std::string_view text, std::int32_t pos) {
    if (NewLink.Id == kNoLinkId || NewLink.Id == 0) {
        Message("(idInfoNew.nId=" + std::to_string(NewLink.Id));
        return;
    }
    const auto [first, last] = WordSpan(text, pos);
    // Covers a position without a word as well as values too large for the entry's 16-bit fields.
    if (last < first || !Fits16(first) || !Fits16(last - first + 1)) return;
    const TLinkSpan span{NewLink.Id, static_cast<std::int16_t>(first), static_cast<std::int16_t>(last - first + 1)};
    // Text already inside another span of the verse is not linked again, even under a different
    // id.
    if (FindSpanCover(NewLink, span) != 0) return;
    if (InsertA(NewLink, span)) MergeSpansIn(RelVerse(NewLink), text);
}

// Relies on the caller to have filled in link.FirstWord. False means nothing was added: the word
// is out of range, the verse is unknown or an equal entry exists.
bool TTxtLink::AddWord(const TLinkInfo& link, std::int32_t wordPos) {
    // Subtracting in 64 bits keeps extreme positions from overflowing before the range test.
    const std::int64_t rel = static_cast<std::int64_t>(wordPos) - link.FirstWord;
    if (!Fits16(rel)) return false;
    const TLinkWord w{link.Id, static_cast<std::int16_t>(rel)};
    const std::int32_t v = RelVerse(link);
    if (v < 0) return false;
    for (std::int32_t i = BStarts[Sz(v)]; i < BStarts[Sz(v) + 1]; ++i)
        if (BEntries[Sz(i)] == w) return false;
    return InsertB(link, w);
}

void TTxtLink::AddIntWordNew(std::int32_t wordPos) {
    if (NewLink.Id == kNoLinkId || NewLink.Id == 0) {
        Message("(idInfoNew.nId=" + std::to_string(NewLink.Id));
        return;
    }
    AddWord(NewLink, wordPos);
}

// Extends the active link instead of the new one, and without an id does nothing, silently.
void TTxtLink::AddIntWordAct(std::int32_t wordPos) {
    if (ActiveLink.Id == kNoLinkId || ActiveLink.Id == 0) return;
    AddWord(ActiveLink, wordPos);
}

void TTxtLink::RemoveTransSpan() {
    const std::int32_t v = RelVerse(CurVerse);
    if (v < 0) return;
    // Matches by id and start only, so a length that differs from SelSpan's does not matter. It
    // stops at the first hit.
    for (std::int32_t i = AStarts[Sz(v)]; i < AStarts[Sz(v) + 1]; ++i)
        if (AEntries[Sz(i)].Id == SelSpan.Id && AEntries[Sz(i)].Start == SelSpan.Start) {
            DeleteAIn(v, i);
            return;
        }
}

void TTxtLink::RemoveIntWord() {
    const std::int32_t v = RelVerse(CurVerse);
    if (v < 0) return;
    // Removes every equal entry, not just the first, and therefore runs backwards.
    for (std::int32_t i = BStarts[Sz(v) + 1] - 1; i >= BStarts[Sz(v)]; --i)
        if (BEntries[Sz(i)].Id == SelWord.Id && BEntries[Sz(i)].Word == SelWord.Word) DeleteBIn(v, i);
}

// The verse's words stay, so their link ids have no span until new ones are added or PurgeUnpaired
// removes them.
void TTxtLink::ClearVerseSpans() {
    const std::int32_t v = RelVerse(CurVerse);
    if (v < 0) return;
    for (std::int32_t i = AStarts[Sz(v) + 1] - 1; i >= AStarts[Sz(v)]; --i) DeleteAIn(v, i);
}

// ---------------------------------------------------------------- holder

void TTxtLinkSet::SetFiles(const std::string& dir, const std::string& setName, std::vector<std::string> names) {
    // The handler is called only for a real change and before any member is touched, so it still
    // finds the old names and the objects loaded for them.
    if (BeforeNamesChange && (WithTrailingSlash(dir) != Dir || setName != SetName || names != FileNames))
        BeforeNamesChange();
    Dir = WithTrailingSlash(dir);
    SetName = setName;
    FileNames = std::move(names);
    FileCount = static_cast<std::int32_t>(FileNames.size());
    TxtData.resize(FileNames.size());
    TxtLinks.resize(FileNames.size());
    for (std::size_t i = 0; i < FileNames.size(); ++i) {
        // Data is dealt with before links, because a link object points into its slot's data and
        // must go when that goes. Slots whose names did not change keep what they have loaded.
        if (TxtData[i] && (TxtData[i]->FileName != FileNames[i] || TxtData[i]->Dir != Dir)) TxtData[i].reset();
        if (TxtLinks[i] && (TxtLinks[i]->FileName != LinkFileName(static_cast<std::int32_t>(i)) ||
                            TxtLinks[i]->Dir != Dir || !TxtData[i]))
            TxtLinks[i].reset();
    }
}

// "abc.x" in a set named "s" gives "abc_s.tlk". An unused slot gives an empty name.
std::string TTxtLinkSet::LinkFileName(std::int32_t i) const {
    if (i < 0 || i >= FileCount || FileNames[Sz(i)].empty()) return {};
    return StripExtension(FileNames[Sz(i)]) + "_" + SetName + ".tlk";
}

// Returns only what is already open, and null otherwise; OpenTextData does the loading.
TtxtData* TTxtLinkSet::DataAt(std::int32_t i) const {
    return i >= 0 && i < FileCount ? TxtData[Sz(i)].get() : nullptr;
}

TTxtLink* TTxtLinkSet::LinksAt(std::int32_t i) const {
    return i >= 0 && i < FileCount ? TxtLinks[Sz(i)].get() : nullptr;
}

bool TTxtLinkSet::WasRefused(const std::string& fileName) const {
    return std::find(RefusedFiles.begin(), RefusedFiles.end(), fileName) != RefusedFiles.end();
}

// The name is remembered so that the error is shown once per file, however often opening it is
// tried.
void TTxtLinkSet::Refuse(const std::string& fileName, TLinkLoad why) {
    if (WasRefused(fileName)) return;
    RefusedFiles.push_back(fileName);
    ShowError("The text-link file \"" + fileName + "\" was not loaded: " +
              (why == TLinkLoad::NoFirstVerse ? "its text data has no MAT 1:1." : "it is damaged."));
}

// Opens the slot's text data on first use and returns the held object on later calls. The pointer
// stays owned by the slot and is valid until the slot is reset.
TtxtData* TTxtLinkSet::OpenTextData(std::int32_t i) {
    if (i < 0 || i >= FileCount || FileNames[Sz(i)].empty()) return nullptr;
    auto& data = TxtData[Sz(i)];
    if (!data || data->FileName != FileNames[Sz(i)] || data->Dir != Dir) {
        TxtLinks[Sz(i)].reset(); // its verse indexes belong to the old text data
        auto fresh = std::make_unique<TtxtData>();
        fresh->Dir = Dir;
        fresh->FileName = FileNames[Sz(i)];
        if (!fresh->Open()) {
            // Old data must not remain under the new name; with the slot empty, the next call
            // tries again.
            data.reset();
            return nullptr;
        }
        fresh->Load();
        data = std::move(fresh);
    }
    return data.get();
}

void TTxtLinkSet::OpenTextLinks(std::int32_t i) {
    if (i < 0 || i >= FileCount || FileNames[Sz(i)].empty()) return;
    auto& data = TxtData[Sz(i)];
    auto& links = TxtLinks[Sz(i)];
    // This may empty both slots, yet the references above stay valid, since the vectors themselves
    // are not resized.
    if (!OpenTextData(i)) return;
    const std::string name = LinkFileName(i);
    if (links && (links->FileName != name || links->Dir != Dir)) links.reset();
    if (links) return;

    auto fresh = std::make_unique<TTxtLink>();
    fresh->Index = i;
    fresh->Dir = Dir;
    fresh->FileName = name;
    fresh->Data = data.get();
    // Looks up the set's handler at each message, so one assigned later is used too. It captures
    // this, so the set must outlive the link object and keep its address.
    fresh->EditorMessage = [this](const std::string& line) {
        if (EditorMessage) EditorMessage(line);
    };
    const TLinkLoad r = fresh->Load();
    // A missing link file is normal and starts an empty table. If the text has no MAT 1:1 either,
    // the slot stays empty without an error.
    if (r == TLinkLoad::Ok || (r == TLinkLoad::Missing && fresh->InitEmpty())) {
        links = std::move(fresh);
        return;
    }
    if (r == TLinkLoad::Damaged || (r == TLinkLoad::NoFirstVerse && FileExistsNoCase(Dir + name))) Refuse(name, r);
}

} // namespace vlk
