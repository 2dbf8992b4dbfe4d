/*
 * Turns a stream of 16-bit records into readable verses and keeps a cursor on that stream. init
 * loads the dictionary and the stream, and the seeks and reads depend on both. A verse is a marker
 * record of 65000 plus its number, a companion record, then word numbers up to the next marker.
 * The seek methods use the chapter table in CalcPos to put Position on a marker; ReadVerseText
 * then looks up and joins the words and moves Position and Ref on to the next verse. CalcPos is
 * shared, so SeekVerse and ReadVerseText can also change its current chapter.
 */
#include "store/UWordGP.h"

#include "platform/core/Files.h"
#include "store/UConvert.h"
#include "store/USearchHits.h"
#include "store/UVerseRef.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

BoundedArray<TWordGP*, 1, 10> WordGP;

namespace {

enum : unsigned { SetP = 1, SetA = 2, SetB = 4 };

// One table serves the three Is functions. The straight quotes and the hyphen are in all three
// sets and so join on both sides, an opening bracket joins only the word after it, and the tilde
// does the same without counting as punctuation.
unsigned CharSets(unsigned char c) {
    switch (c) {
    case 0x21: return SetP | SetA;
    case 0x22: return SetP | SetA | SetB;
    case 0x27: return SetP | SetA | SetB;
    case 0x28: return SetP | SetB;
    case 0x29: return SetP | SetA;
    case 0x2C: return SetP | SetA;
    case 0x2D: return SetP | SetA | SetB;
    case 0x2E: return SetP | SetA;
    case 0x3A: return SetP | SetA;
    case 0x3B: return SetP | SetA;
    case 0x3C: return SetP | SetB;
    case 0x3E: return SetP | SetA;
    case 0x3F: return SetP | SetA;
    case 0x5B: return SetP | SetB;
    case 0x5D: return SetP | SetA;
    case 0x60: return SetP | SetB;
    case 0x7E: return SetB;
    case 0xB4: return SetP | SetA;
    default: return 0;
    }
}

bool IsMarker(std::uint16_t code) { return code >= 65000; }

// Companion bits 13 and 14 both mean "a new chapter" in a translation.
constexpr std::uint16_t kChapterBits = 0x6000;

} // namespace

bool IsPunctChar(unsigned char c) { return (CharSets(c) & SetP) != 0; }
bool IsNoBlankBefore(unsigned char c) { return (CharSets(c) & SetA) != 0; }
bool IsNoBlankAfter(unsigned char c) { return (CharSets(c) & SetB) != 0; }

TWordGP::TWordGP() {
    WordLens.Fill(0);
    PunctWords.Fill(0);
    Hits.Fill(0);
}

bool TWordGP::init() {
    const std::string base = JoinPath(Dir, Name);
    if (!FileExistsNoCase(base + ".WI1") || !FileExistsNoCase(base + ".WI2") ||
        !FileExistsNoCase(base + ".wgp"))
        return false;

    LoadErrors = 0;
    std::string wi1, wi2;
    if (!ReadWholeFile(base + ".WI1", wi1) || !ReadWholeFile(base + ".WI2", wi2) ||
        !ReadWholeFile(base + ".wgp", WgpText))
        return false;

    // Word numbers stop at 64000, so a longer length table is cut to 64001 entries and counted as
    // damage instead of failing the load.
    if (wi1.size() > static_cast<std::size_t>(kMaxDictionaryWords)) {
        ++LoadErrors;
        wi1.resize(static_cast<std::size_t>(kMaxDictionaryWords));
    }
    WI1.assign(wi1.begin(), wi1.end());
    WordCount = static_cast<std::int32_t>(WI1.size());

    if (wi2.size() % 4 != 0) ++LoadErrors; // a torn last entry is dropped
    std::size_t n2 = wi2.size() / 4;
    if (n2 > static_cast<std::size_t>(kMaxWI2Entries)) {
        ++LoadErrors;
        n2 = static_cast<std::size_t>(kMaxWI2Entries);
    }
    WI2.resize(n2);
    for (std::size_t k = 0; k < n2; ++k) {
        const auto* b = reinterpret_cast<const unsigned char*>(wi2.data() + 4 * k);
        WI2[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                           (static_cast<std::uint32_t>(b[2]) << 16) |
                                           (static_cast<std::uint32_t>(b[3]) << 24));
    }
    // Entry k covers words 100k to 100k+99, so 201 words need (201 - 1) / 100 + 1 = 3 entries.
    // With fewer, WordOffset gives 0 for the words left uncovered.
    WI2Count = static_cast<std::int32_t>(n2);
    // Every hundred words need their offset entry.
    if (WordCount > 0 && WI2Count < (WordCount - 1) / 100 + 1) ++LoadErrors;

    // OpenCloseGD is a toggle: without this reset, a second init on an open text would close the
    // stream and return false.
    GDOpen = false;
    if (!OpenCloseGD()) return false;

    PunctWords.Fill(0);
    PunctLast = -1;
    // Collects up to 51 punctuation word numbers in rising order, starting at word 1. A
    // two-character word counts by its first character, or by its second when the first is a
    // blank.
    for (std::int32_t n = 1; n < WordCount && PunctLast < kMaxPunctWords - 1; ++n) {
        const std::string w = GetWord(n);
        unsigned char c = 0;
        if (w.size() == 1)
            c = static_cast<unsigned char>(w[0]);
        else if (w.size() == 2)
            c = static_cast<unsigned char>(w[0] == ' ' ? w[1] : w[0]);
        else
            continue;
        if (IsPunctChar(c)) PunctWords[++PunctLast] = n;
    }
    return true;
}

bool TWordGP::ReadGD() {
    std::string bytes;
    if (!ReadWholeFile(JoinPath(Dir, Name) + ".GD", bytes)) return false;
    if (bytes.size() % 2 != 0) ++LoadErrors; // a torn last record is dropped
    const std::size_t n = bytes.size() / 2;
    if (n > static_cast<std::size_t>(INT32_MAX)) return false;
    GD.resize(n);
    // Low byte first: the bytes E9 FD give 0xFDE9, which is 65001, the marker of verse 1.
    for (std::size_t i = 0; i < n; ++i)
        GD[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    GDLast = static_cast<std::int32_t>(n) - 1;
    return true;
}

bool TWordGP::OpenCloseGD() {
    // Closing frees the records but leaves GDLast as it was, so GDLast alone does not show whether
    // there is text; GDOpen does.
    if (GDOpen) {
        GD.clear();
        GD.shrink_to_fit();
        GDOpen = false;
        return false;
    }
    if (!ReadGD()) {
        GD.clear();
        GDLast = -1;
        return false;
    }
    GDOpen = true;
    if (MaxStreamLast < GDLast) MaxStreamLast = GDLast;
    return true;
}

std::int32_t TWordGP::WordOffset(std::int32_t n) const {
    if (!IsWord(n)) return 0;
    // Starts from the stored offset of the hundredth word at or below n and adds the lengths in
    // between: word 250 takes WI2[2] plus WI1[200] to WI1[249]. The sum is 64-bit because a
    // damaged offset could overflow 32 bits.
    const std::int32_t k = n / 100;
    if (k >= WI2Count) return 0;
    std::int64_t off = WI2[static_cast<std::size_t>(k)];
    for (std::int32_t i = 100 * k; i < n; ++i) off += WI1[static_cast<std::size_t>(i)];
    // Offsets count from 1, which leaves 0 free to mean failure. The whole word must lie inside
    // WgpText, since substr throws when its start is past the end.
    if (off < 1 || off - 1 + WI1[static_cast<std::size_t>(n)] > static_cast<std::int64_t>(WgpText.size())) return 0;
    return static_cast<std::int32_t>(off);
}

std::string TWordGP::GetWord(std::int32_t n) const {
    const std::int32_t off = WordOffset(n);
    if (off == 0) return {};
    return WgpText.substr(static_cast<std::size_t>(off - 1), WI1[static_cast<std::size_t>(n)]);
}

// A code the dictionary cannot give reads as its number, so that the damage
// shows where it is.
std::string TWordGP::WordOrDamage(std::uint16_t code) {
    // An Error set here outlasts later reads, because ReadVerseText does not clear it;
    // SetNextVerse does.
    const std::int32_t off = WordOffset(code);
    if (off == 0) {
        Error = 1;
        return std::to_string(code);
    }
    return WgpText.substr(static_cast<std::size_t>(off - 1), WI1[code]);
}

void TWordGP::SetNextVerse(std::uint16_t v) {
    Error = 0;
    nextVerse_ = v;
    // Kept in 32 bits so that it cannot wrap: a verse of -1 arrives as 65535 and gives 130535,
    // which no record can equal.
    const std::int32_t target = 65000 + v;
    std::int32_t p = std::max<std::int32_t>(Position, 0);
    if (!GDOpen) {
        Error = 1;
        return;
    }
    for (; p <= GDLast; ++p) {
        if (GD[static_cast<std::size_t>(p)] == target) {
            Position = p;
            return;
        }
    }
    // A miss leaves Error at 0, so a caller must check the record at Position to know whether the
    // verse was found.
    Position = std::max(GDLast, 0);
}

bool TWordGP::SeekVerseInChapter(std::int16_t verse) {
    TCalcpos* cp = CalcPos.InRange(TextNo) ? CalcPos[TextNo] : nullptr;
    if (!cp) return false;
    const std::int32_t start = cp->Position();
    // The next chapter in table order; the sentinel after the last.
    std::int32_t limit = kChapterSentinel;
    const std::int32_t cr = cp->BkCr();
    if (cr >= 0 && cr < cp->LastChapter) limit = cp->Chapters[cr + 1].Start;
    Position = start;
    const auto v = static_cast<std::uint16_t>(verse);
    // SetNextVerse searches from Position, so the chapter start must be set first. It can also run
    // into later chapters: if chapter 3 has 17 verses, a search for verse 20 may stop in chapter
    // 4, and the limit test below rejects that.
    SetNextVerse(v);
    if (GDOpen && Position >= start && Position < limit && Record(Position) == 65000 + v) return true;
    // Not in this chapter: the chapter's first verse rather than a later chapter's.
    Position = start;
    for (std::int32_t p = std::max(start, 0); p <= GDLast && p < limit; ++p)
        if (IsMarker(Record(p))) {
            Position = p;
            break;
        }
    Error = 1;
    return false;
}

bool TWordGP::SeekVerse() {
    RefRead = Ref;
    VerseExist = false;
    TCalcpos* cp = CalcPos.InRange(TextNo) ? CalcPos[TextNo] : nullptr;
    if (!cp) return false;
    cp->SetBks(Ref.BookCode.str());
    if (!cp->Found) return false;
    VerseExist = true;
    cp->SetChapter(Ref.Chapter);
    // The result is not passed on: true from SeekVerse means that the book was found, and Error
    // tells whether the verse was.
    SeekVerseInChapter(Ref.Verse);
    return true;
}

namespace {

// One past the last record of chapter record i: the next chapter's start,
// the end of the stream after the last chapter.
std::int32_t ChapterEnd(const TCalcpos& cp, std::int32_t i, std::int32_t gdLast) {
    const std::int32_t next = i < cp.LastChapter ? cp.Chapters[i + 1].Start : gdLast + 1;
    return std::min(next, gdLast + 1);
}

} // namespace

// Uses BookIndex and ChapterIndex instead of SetBks and SetChapter, so neither this cursor nor the
// current chapter in CalcPos moves. A negative verse is refused, whereas HeldVersePosFrom takes it
// as the start of the chapter.
std::int32_t TWordGP::HeldVersePos(const TVerseRef& ref) const {
    const TCalcpos* cp = CalcPos.InRange(TextNo) ? CalcPos[TextNo] : nullptr;
    if (!cp || !GDOpen || GDLast < 0 || ref.Verse < 0) return -1;
    const std::int32_t book = BookIndex(*cp, ref.BookCode.str());
    if (book == 0) return -1;
    const std::int32_t i = ChapterIndex(*cp, book, ref.Chapter);
    if (i < 0) return -1;
    for (std::int32_t p = std::max(cp->Chapters[i].Start, 0), end = ChapterEnd(*cp, i, GDLast); p < end; ++p)
        if (VerseMarkerNumber(Record(p)) == ref.Verse) return p;
    return -1;
}

std::int32_t TWordGP::HeldVersePosFrom(const TVerseRef& ref) const {
    const TCalcpos* cp = CalcPos.InRange(TextNo) ? CalcPos[TextNo] : nullptr;
    if (!cp || !GDOpen || GDLast < 0) return -1;
    const std::int32_t book = BookIndex(*cp, ref.BookCode.str());
    if (book == 0) return -1;
    for (std::int32_t i = 0; i <= cp->LastChapter; ++i) {
        const TChapterRec& c = cp->Chapters[i];
        // In ref's own chapter the marker must be ref's verse or later; in a chapter after it the
        // first marker will do. For chapter 3 verse 20, when chapter 3 ends at verse 17, that is
        // the first marker of the following chapter.
        const bool same = c.Book == book && c.Chapter == ref.Chapter;
        if (!same && (c.Book < book || (c.Book == book && c.Chapter < ref.Chapter))) continue;
        for (std::int32_t p = std::max(c.Start, 0), end = ChapterEnd(*cp, i, GDLast); p < end; ++p) {
            const std::int32_t v = VerseMarkerNumber(Record(p));
            if (v >= 0 && (!same || v >= ref.Verse)) return p;
        }
    }
    return -1;
}

bool TWordGP::SeekHeldVerse() {
    RefRead = Ref;
    const std::int32_t p = HeldVersePos(Ref);
    if (p < 0) return false;
    Position = p;
    SetNextVerse(static_cast<std::uint16_t>(Ref.Verse));
    VerseExist = true;
    return true;
}

bool TWordGP::ReadVerseText() {
    HitCount = 0;
    TextLen = 0;
    VerseText.clear();
    VerseExist = false;
    // The last record cannot begin a verse, because a marker needs its companion after it.
    if (!GDOpen || Position < 0 || Position >= GDLast) return false;

    VerseExist = true;
    RawLen = 0;
    RawText.clear();
    WordLens.Fill(0);
    const std::int32_t windowEnd = std::min<std::int64_t>(GDLast, static_cast<std::int64_t>(Position) + kGDVerseWindow - 1);
    RefRead = Ref;
    const std::uint16_t first = Record(Position);
    Lastverse = static_cast<std::int16_t>(IsMarker(first) ? VerseMarkerNumber(first) : -1);
    RefRead.Verse = Lastverse;

    const bool markHits = IntLin && IntLin->Options.MarkSearchHits;
    std::int32_t words = 0;
    std::int32_t p = Position + 2;
    std::int32_t v = 0;
    bool endedOnMarker = false;
    for (; p <= windowEnd; ++p) {
        const std::uint16_t code = Record(p);
        CurWord = code;
        if (IsMarker(code)) {
            v = VerseMarkerNumber(code);
            endedOnMarker = true;
            break;
        }
        if (code >= 64000) continue; // not a word in a translation
        std::string s = WordOrDamage(code);
        if (markHits && IsSearchHit(TextNo, p)) {
            s = "@" + s + "@";
            // Hits past the first 101 are still wrapped in the text but no longer recorded.
            if (HitCount < kMaxVerseHits) Hits[HitCount++] = p;
        }
        if (words >= kMaxVerseWords) continue; // cannot occur within one window; kept safe
        WordLens[++words] = static_cast<std::uint16_t>(s.size());
        RawText += s;
    }
    RawLen = static_cast<std::uint16_t>(std::min<std::size_t>(RawText.size(), UINT16_MAX));
    if (RawLen == 0) {
        RawText = "error empty string";
        RawLen = static_cast<std::uint16_t>(RawText.size());
        WordLens[1] = RawLen;
        words = 1;
    }

    // Without a verse number of at least 1 the method stops here: RawText and WordLens are filled,
    // but Position, Ref.Verse and NextVerse are unchanged, so the caller must move the cursor
    // itself.
    if (Lastverse < 1) return true;

    // If the window ends before a marker turns up, v is still 0: NextVerse and Ref.Verse become 0,
    // and Position is one past the last record read.
    nextVerse_ = static_cast<std::uint16_t>(v);
    Ref.Verse = static_cast<std::int16_t>(v);
    Position = p;
    // Ref's book and chapter are looked up again only when the next verse opens a chapter.
    // Position must already be on the new marker, because the lookup starts from it.
    if (endedOnMarker && (Record(p + 1) & kChapterBits) != 0) {
        TCalcpos* cp = CalcPos.InRange(TextNo) ? CalcPos[TextNo] : nullptr;
        if (cp) {
            cp->SetPosition(Position);
            Ref.BookCode = cp->Bks();
            Ref.Chapter = cp->Chapter();
        }
    }

    // Blanks between words, except next to the punctuation that joins.
    std::size_t at = 0;
    for (std::int32_t k = 1; k <= words; ++k) {
        const std::size_t len = WordLens[k];
        const std::string w = RawText.substr(at, len);
        at += len;
        VerseText += w;
        if (at >= RawText.size() || k == words) break;
        const auto nextFirst = static_cast<unsigned char>(RawText[at]);
        // A blank goes in only when neither neighbour refuses it. The words well, hyphen and known
        // give "well-known"; Hello, comma and world give "Hello, world".
        const bool joinAfter = !w.empty() && IsNoBlankAfter(static_cast<unsigned char>(w.back()));
        if (!IsNoBlankBefore(nextFirst) && !joinAfter) VerseText += ' ';
    }
    TextLen = static_cast<std::uint16_t>(std::min<std::size_t>(VerseText.size(), UINT16_MAX));
    return false;
}

void TWordGP::StepBackToVerse() {
    if (!GDOpen || GDLast < 0) {
        nextVerse_ = 65535;
        return;
    }
    std::int32_t p = std::clamp(Position, 0, GDLast);
    // The window holds 100 records, p included. From 500 the search goes down to 401, and if no
    // marker turns up Position stays at 401 instead of returning to 500.
    const std::int32_t low = std::max(p - (kGDBackWindow - 1), 0);
    while (p > low && !IsMarker(Record(p))) --p;
    Position = p;
    const std::uint16_t c = Record(p);
    nextVerse_ = IsMarker(c) ? static_cast<std::uint16_t>(VerseMarkerNumber(c)) : 65535;
}

std::int32_t TWordGP::FindVerseMarker(std::int32_t p, std::int32_t count, bool clampAtEnd, char& part,
                                      std::int16_t& verse) const {
    part = ' ';
    verse = -1;
    if (!GDOpen || GDLast < 0) return p;
    p = std::clamp(p, 0, GDLast);
    std::int32_t found = p;
    const bool forward = count > 0;
    std::int32_t lo, hi;
    if (forward) {
        // Near the end the window reaches back behind p to span 2048 records: GDLast 5000 and p
        // 4000 give lo 2953 and hi 5000. The search for the last marker can therefore find one
        // before p.
        lo = std::max(std::min(p, GDLast - (kGDSeekWindow - 1)), 0);
    } else {
        lo = std::max(p - (kGDSeekWindow - 2), 1);
    }
    hi = std::min(lo + kGDSeekWindow - 1, GDLast);
    if (p < lo) return found; // only at record 0 going back: nothing before it
    auto note = [&](std::int32_t at) {
        found = at;
        verse = static_cast<std::int16_t>(VerseMarkerNumber(Record(at)));
        bool f14 = false, f13 = false;
        part = DecodeVersePart(Record(at + 1), f14, f13);
    };
    std::int32_t i = p;
    bool firstStep = true;
    while (true) {
        // A marker at p is noted but not counted; each later one moves count towards zero. With
        // markers at 10, 40 and 75, p 10 and count 2 give 75. A count of 0 looks at p alone.
        if (IsMarker(Record(i))) {
            note(i);
            if (!firstStep) count += forward ? -1 : 1;
        }
        firstStep = false;
        if (count == 0) break;
        if (forward) {
            if (i >= GDLast) {
                if (clampAtEnd) {
                    found = GDLast;
                    break;
                }
                // Back to the last marker before the end.
                for (std::int32_t j = GDLast; j >= lo; --j)
                    if (IsMarker(Record(j))) {
                        note(j);
                        break;
                    }
                break;
            }
            // The window is used up, so the result may lie fewer markers away than was asked.
            if (i >= hi) break;
            ++i;
        } else {
            if (i <= lo) break;
            --i;
        }
    }
    return found;
}

} // namespace vlk
