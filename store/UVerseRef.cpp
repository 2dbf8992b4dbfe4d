/*
 * Turns passage text into verse references, and references into stream positions and back. The
 * text readers check every part first and write the caller's reference last. The position
 * conversions set the book and then the chapter on a shared versification table, and look for the
 * verse marker from that chapter's start, so they leave the table, and a translation's cursor, at
 * a new place. The table lookups and the verse numbering only read, which lets them run between
 * conversions without disturbing the current place.
 */
#include "store/UVerseRef.h"

#include "platform/core/Files.h"
#include "store/UConvert.h"
#include "store/UWordGP.h"
#include "store/cIntLin.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace vlk {

TCalcpos* AbsVerseVersification = nullptr;

namespace {

// Delphi's StrToInt as far as passages need it: blanks before, a sign, digits,
// nothing after.
bool ReadInt(std::string_view s, std::int64_t& out) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    // The index steps past either sign, but only a minus sets neg; a sign with nothing after it
    // fails the next test.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i == s.size()) return false;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Tested after each digit, so v stays near 1000000009 at most and a digit string of any
        // length cannot overflow.
        if (v > 100000000) return false; // far out of every range here
    }
    out = neg ? -v : v;
    return true;
}

bool ChapterValue(std::int64_t v) { return v >= 0 && v <= 255; }
bool VerseValue(std::int64_t v) {
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

std::string UpperCode(std::string_view text) { return ToUpperAscii(std::string(text.substr(0, 3))); }

// Text 0 uses the table owned by the loaded original text; without one it falls back to slot 0 of
// CalcPos. The result may be null, and callers test for that.
TCalcpos* VersificationOf(int n) {
    CheckIndex(n, 0, 10, "text number");
    if (n == 0 && IntLin) return IntLin->Calcpos.get();
    return CalcPos[n];
}

// Start of the chapter after the current one; the sentinel after the last
// chapter or when the chapter is not in the table.
std::int32_t NextChapterStart(const TCalcpos& cp) {
    const std::int32_t cr = cp.BkCr();
    return cr >= 0 && cr < cp.LastChapter ? cp.Chapters[cr + 1].Start : kChapterSentinel;
}

} // namespace

std::int32_t BookIndex(const TCalcpos& cp, std::string_view code) {
    const std::string up = ToUpperAscii(std::string(code));
    // Books count from 1, which leaves 0 free to mean "not found"; the cap keeps the scan inside
    // the array even when BookCount is larger.
    const std::int32_t last = std::min(cp.BookCount, kMaxBooks);
    for (std::int32_t i = 1; i <= last; ++i)
        if (cp.Books[i].Code.str() == up) return i;
    return 0;
}

// Chapter records count from 0 across all books, so a missing one is -1 and callers must test for
// a negative value, not for zero.
std::int32_t ChapterIndex(const TCalcpos& cp, std::int32_t book, std::int32_t chapter) {
    for (std::int32_t i = 0; i <= cp.LastChapter; ++i)
        if (cp.Chapters[i].Book == book && cp.Chapters[i].Chapter == chapter) return i;
    return -1;
}

std::int32_t LeadingNumber(std::string_view text) {
    std::int64_t v = 0;
    std::size_t i = 0;
    // Stops at the first character that is no digit: "16-18" gives 16, "0" gives 0 and "-5" gives
    // 1. Capping at each step keeps the next multiplication within 64 bits.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), std::numeric_limits<std::int32_t>::max());
    return i == 0 ? 1 : static_cast<std::int32_t>(v);
}

bool IsKnownBookCode(std::string_view code) {
    if (code.empty() || code.size() > 3) return false;
    // One loaded table that knows the code is enough, so a passage may name a book that the text
    // in use lacks.
    for (long long n = 0; n <= 10; ++n) {
        const TCalcpos* cp = n == 0 && IntLin ? IntLin->Calcpos.get() : CalcPos[n];
        if (cp && BookIndex(*cp, code) > 0) return true;
    }
    return false;
}

bool ParseRefFields(const tbcvs& key, TVerseRef& ref) {
    // Both start at 1 and are replaced only by a text that is present. A bad verse is found before
    // ref is touched, so a good chapter is not stored alone.
    std::int64_t c = 1, v = 1;
    if (!key.Chapter.empty() && (!ReadInt(key.Chapter, c) || !ChapterValue(c))) return false;
    if (!key.Verse.empty() && (!ReadInt(key.Verse, v) || !VerseValue(v))) return false;
    ref.BookCode = std::string_view(key.Book).substr(0, 3);
    ref.Chapter = static_cast<std::uint8_t>(c);
    ref.Verse = static_cast<std::int16_t>(v);
    return true;
}

bool ParseRef(std::string_view text, TVerseRef& ref) {
    // Working on a copy keeps ref intact on failure. The copy also carries over the abbreviation,
    // book number and verse part, which are not derived from the text and may belong to another
    // book.
    TVerseRef r = ref;
    r.BookCode = "MAT";
    r.Chapter = 1;
    r.Verse = 1;
    if (text.size() > 3) {
        r.BookCode = UpperCode(text);
        if (!IsKnownBookCode(r.BookCode.str())) return false;
        const std::size_t colon = text.find(':');
        // For "JHN 3:16" the colon is at index 5, so the chapter text is " 3" and the verse text
        // "16". With no colon, as in "JHN 3", or one directly after the code, as in "JHN:5", the
        // passage stays at 1:1 and still counts as read.
        if (colon != std::string_view::npos && colon >= 4) {
            std::int64_t c = 0;
            if (!ReadInt(text.substr(3, colon - 3), c) || !ChapterValue(c)) return false;
            // Reading only the leading digits lets "JHN 3:16-18" through as verse 16.
            const std::int64_t v = LeadingNumber(text.substr(colon + 1));
            if (!VerseValue(v)) return false;
            r.Chapter = static_cast<std::uint8_t>(c);
            r.Verse = static_cast<std::int16_t>(v);
        }
    }
    ref = r;
    return true;
}

bool ParseRefDots(std::string_view text, TVerseRef& ref) {
    TVerseRef r = ref;
    r.BookCode = "MAT";
    r.Chapter = 1;
    r.Verse = 1;
    // Text without its first dot at index 3 is not refused: it succeeds as MAT 1:1, so a true
    // result does not prove that a passage was named.
    if (text.find('.') == 3) {
        r.BookCode = UpperCode(text);
        if (!IsKnownBookCode(r.BookCode.str())) return false;
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos && colon >= 4) {
            std::int64_t c = 0, v = 0;
            if (!ReadInt(text.substr(4, colon - 4), c) || !ChapterValue(c)) return false;
            // The whole remainder must be a number, so "JHN.3:16-18" fails here although ParseRef
            // accepts the same ending.
            if (!ReadInt(text.substr(colon + 1), v) || !VerseValue(v)) return false;
            r.Chapter = static_cast<std::uint8_t>(c);
            r.Verse = static_cast<std::int16_t>(v);
        }
    }
    ref = r;
    return true;
}

TVerseRef CopyRef(const TVerseRef& src) {
    TVerseRef r = src;
    // Only the code changes; the abbreviation and book number stay as in the source.
    if (r.BookCode.str() == "LUC") r.BookCode = "LUK";
    return r;
}

std::int32_t RefToPosTrans(int n, const TVerseRef& ref) {
    CheckIndex(n, 1, 10, "translation");
    TCalcpos* cp = CalcPos[n];
    TWordGP* wg = WordGP[n];
    if (!cp || !wg) return 0;
    // The book goes before the chapter, because a chapter number has meaning only within a book.
    cp->SetBks(ref.BookCode.str());
    cp->SetChapter(ref.Chapter);
    // The chapter start, then the verse before the next chapter begins.
    wg->SeekVerseInChapter(ref.Verse);
    return wg->Position;
}

std::int32_t RefToPos(int n, const TVerseRef& ref) {
    if (n != 0) return RefToPosTrans(n, ref);
    if (!IntLin || !IntLin->Calcpos) return 0;
    TCalcpos& cp = *IntLin->Calcpos;
    cp.SetBks(ref.BookCode.str());
    cp.SetChapter(ref.Chapter);
    const std::int32_t start = cp.Position();
    const std::int32_t limit = NextChapterStart(cp);
    // The search may run past the chapter or stop at another verse, so its result counts only if
    // it lies before the next chapter and its marker carries the wanted number.
    const std::int32_t found = IntLin->FindVerseMarker(start, ref);
    const std::uint16_t code = found >= 0 && static_cast<std::size_t>(found) < IntLin->Stream.size()
                                   ? IntLin->Stream[static_cast<std::size_t>(found)]
                                   : 0;
    if (found < limit && VerseMarkerNumber(code) == ref.Verse) return found;
    // Not in this chapter: its first verse rather than a later chapter's.
    const std::int32_t last = std::min<std::int64_t>(IntLin->StreamLast, static_cast<std::int64_t>(IntLin->Stream.size()) - 1);
    // The first marker of any verse will do here. Words give a negative number and are skipped.
    for (std::int32_t p = std::max(start, 0); p <= last && p < limit; ++p)
        if (VerseMarkerNumber(IntLin->Stream[static_cast<std::size_t>(p)]) >= 0) return p;
    // A chapter without markers gives its start, held inside the stream; for an empty stream last
    // is -1 and the result is 0.
    return std::clamp(start, 0, std::max(last, 0));
}

bool TextHoldsVerse(const TintLin& text, const TVerseRef& ref) {
    // Words read as verse -1.
    if (!text.Calcpos || ref.Verse < 0) return false;
    const TCalcpos& cp = *text.Calcpos;
    const std::int32_t book = BookIndex(cp, ref.BookCode.str());
    if (book == 0) return false;
    const std::int32_t rec = ChapterIndex(cp, book, ref.Chapter);
    if (rec < 0) return false;
    // Taken from the record found above rather than from NextChapterStart, which reads the current
    // chapter and would require moving it.
    const std::int32_t limit = rec < cp.LastChapter ? cp.Chapters[rec + 1].Start : kChapterSentinel;
    const std::int64_t last =
        std::min<std::int64_t>(text.StreamLast, static_cast<std::int64_t>(text.Stream.size()) - 1);
    for (std::int64_t p = std::max(cp.Chapters[rec].Start, 0); p <= last && p < limit; ++p)
        if (VerseMarkerNumber(text.Stream[static_cast<std::size_t>(p)]) == ref.Verse) return true;
    return false;
}

void PosToRefNoVerse(int n, std::int32_t p, TVerseRef& ref) {
    TCalcpos* cp = VersificationOf(n);
    if (!cp) return;
    // The book and chapter read below belong to the place set here, so this call must come first.
    // With no table, ref keeps its old fields.
    cp->SetPosition(p);
    ref.BookCode = cp->Bks();
    ref.BookAbbrev = cp->Bka();
    ref.BookNo = static_cast<std::uint8_t>(std::clamp(cp->Bnr(), 0, 255));
    ref.Chapter = cp->Chapter();
}

TVerseRef PosToRef(int n, std::int32_t p) {
    TVerseRef ref;
    // Preset so that a text which is not loaded, or yields no marker, reports verse -1 instead of
    // the default 0.
    ref.Verse = -1;
    PosToRefNoVerse(n, p, ref);
    if (n == 0) {
        if (IntLin) IntLin->VerseStartBefore(p, ref);
        return ref;
    }
    TWordGP* wg = WordGP[n];
    if (!wg) return ref;
    // The cursor is put on p and moved back before the verse is read, so it does not return to its
    // earlier place.
    wg->Position = p;
    wg->StepBackToVerse();
    ref.Verse = static_cast<std::int16_t>(wg->NextVerse());
    ref.VersePart = ' ';
    return ref;
}

std::string RefTextLong(int n, const TVerseRef& ref) {
    TCalcpos* cp = VersificationOf(n);
    std::string name;
    if (cp) {
        cp->SetBks(ref.BookCode.str());
        name = cp->Bkn();
    }
    char buf[32];
    // The widths are minimums: larger values widen the text, and the longest, "255:-32768", still
    // fits the buffer.
    std::snprintf(buf, sizeof buf, "%3d:%3d", static_cast<int>(ref.Chapter), static_cast<int>(ref.Verse));
    return name + " " + buf;
}

std::int32_t AbsVerseNumber(const TVerseRef& ref, const TCalcpos& cp) {
    // Chapter MAT 1 is the origin of the count. Records from it onward are numbered from 1, and
    // those before it take the other branch.
    const std::int32_t m = ChapterIndex(cp, BookIndex(cp, "MAT"), 1);
    if (m < 0) return 0;
    const std::int32_t book = BookIndex(cp, ref.BookCode.str());
    if (book == 0) return 0;
    const std::int32_t c = ChapterIndex(cp, book, ref.Chapter);
    if (c < 0) return 0;
    // A verse the chapter lacks (another text's numbering) would take the
    // number, and so the note, of a verse of the next chapter.
    if (ref.Verse < 1 || ref.Verse > cp.Chapters[c].Verses) return 0;
    std::int32_t sum = 0;
    if (c < m) {
        for (std::int32_t i = 0; i < c; ++i) sum += cp.Chapters[i].Verses;
        // Verse 1 of the table's first chapter, when that lies before MAT 1, gives 7957 + 0 + 1 =
        // 7958.
        return 7957 + sum + ref.Verse;
    }
    // If MAT 1 has 25 verses, MAT 2:3 gives 25 + 3 = 28. Changing a verse count in the table
    // shifts the number of every later verse in the same branch.
    for (std::int32_t i = m; i < c; ++i) sum += cp.Chapters[i].Verses;
    return sum + ref.Verse;
}

std::int32_t AbsVerseNumber(const TVerseRef& ref) {
    const TCalcpos* cp = AbsVerseVersification ? AbsVerseVersification : CalcPos[1];
    return cp ? AbsVerseNumber(ref, *cp) : 0;
}

namespace {

// Verse number of the marker at p in text n; -1 when p holds none.
std::int32_t MarkerVerseAt(int n, std::int32_t p) {
    if (n == 0) {
        if (!IntLin || p < 0 || p > IntLin->StreamLast || static_cast<std::size_t>(p) >= IntLin->Stream.size())
            return -1;
        return VerseMarkerNumber(IntLin->Stream[static_cast<std::size_t>(p)]);
    }
    return WordGP[n] ? VerseMarkerNumber(WordGP[n]->Record(p)) : -1;
}

// The result is -1 when the text is not loaded, which leaves a scan up to it with nothing to
// visit.
std::int32_t LastRecordOf(int n) {
    if (n == 0) return IntLin ? std::min<std::int64_t>(IntLin->StreamLast, static_cast<std::int64_t>(IntLin->Stream.size()) - 1) : -1;
    return WordGP[n] ? WordGP[n]->GDLast : -1;
}

} // namespace

std::int32_t RangeEndToPos(int n, const TVerseRef& ref) {
    // Done first because it is the fallback for every case below, and because it moves the current
    // chapter; the rest reads the table without moving it.
    const std::int32_t present = RefToPos(n, ref);
    TCalcpos* cp = VersificationOf(n);
    if (!cp || (n == 0 ? !IntLin : !WordGP[n])) return present;
    const std::int32_t book = BookIndex(*cp, ref.BookCode.str());
    if (book == 0) return present;
    // The named chapter, else the book's last chapter before it.
    std::int32_t rec = -1;
    bool named = false;
    for (std::int32_t i = 0; i <= cp->LastChapter; ++i) {
        const TChapterRec& r = cp->Chapters[i];
        if (r.Book != book) continue;
        if (r.Chapter == ref.Chapter) {
            rec = i;
            named = true;
            break;
        }
        // Keeps the highest chapter below the wanted one, whatever order the records are in. Asked
        // for chapter 20 of a book with 16, it settles on 16.
        if (r.Chapter < ref.Chapter && (rec < 0 || r.Chapter > cp->Chapters[rec].Chapter)) rec = i;
    }
    if (rec < 0) return present;
    const std::int32_t start = std::max(cp->Chapters[rec].Start, 0);
    const std::int32_t limit = rec < cp->LastChapter ? cp->Chapters[rec + 1].Start : kChapterSentinel;
    // Bounded by both the next chapter and the text's last record, so the end cannot slip into a
    // later chapter.
    const std::int32_t last = std::min(limit - 1, LastRecordOf(n));
    std::int32_t end = -1;
    for (std::int32_t p = start; p <= last; ++p) {
        const std::int32_t v = MarkerVerseAt(n, p);
        if (v < 0) continue;
        if (named && v == ref.Verse) return present;
        // For verse 27 in a chapter ending at 24, each marker up to 24 moves end forward and the
        // last one stays. In a substituted chapter every marker counts, since its verse numbers
        // have no bearing on the one asked for.
        if (!named || v < ref.Verse) end = p;
    }
    return end >= 0 ? end : present;
}

} // namespace vlk
