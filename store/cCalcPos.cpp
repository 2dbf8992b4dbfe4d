/*
 * Loads a binary chapter table and a text book list that share one base path, then answers lookups
 * by book code, book number, chapter, record index or text position. Init drives the loading, and
 * each loader returns its error count. The setters share one current selection of book, names,
 * chapter, verse count and start position. SetPosition and SetBkCr derive the whole selection from
 * one chapter record, while SetBks and SetBnr leave the chapter fields as they were until
 * SetChapter searches under the new book.
 */
#include "store/cCalcPos.h"

#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "store/UChunks.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace vlk {

// Slot 0 is the table Tnotes::BookFolderOf falls back on when its BookTable is null.
BoundedArray<TCalcpos*, 0, 10> CalcPos;

// The length is tested before the first field is read, so a truncated record fails the reader and
// leaves rec unchanged instead of half filled.
bool ReadChapterRec(TByteReader& r, TChapterRec& rec) {
    if (r.Remaining() < TChapterRec::PackedSize) {
        r.Fail();
        return false;
    }
    rec.Book = r.U8();
    rec.Chapter = r.U8();
    rec.Verses = r.U8();
    rec.Start = r.I32();
    return true;
}

// The field order and widths must match ReadChapterRec, or written tables read back scrambled.
void WriteChapterRec(TByteWriter& w, const TChapterRec& rec) {
    w.U8(rec.Book);
    w.U8(rec.Chapter);
    w.U8(rec.Verses);
    w.I32(rec.Start);
}

TCalcpos::TCalcpos() { ClearChapterTable(); }

void TCalcpos::ClearChapterTable() {
    Chapters.Fill(TChapterRec{});
    // An empty table still has record 0, so LastChapter = 0 stays a valid index for the searches,
    // and the sentinel follows it just as it follows the last record of a loaded table.
    Chapters[1].Start = kChapterSentinel;
    LastChapter = 0;
    SearchStep = 0;
}

// Half of the smallest power of two not below lastChapter: 1000 gives p = 1024 and a step of 512,
// while 0 and 1 give 0. The wider type of p lets it reach 65536 without wrapping.
std::uint16_t TCalcpos::SearchStepFor(std::uint16_t lastChapter) {
    unsigned p = 1;
    while (p < lastChapter) p *= 2;
    return static_cast<std::uint16_t>(p / 2);
}

bool TCalcpos::ReadChapterTable(TByteReader& r, std::int64_t count) {
    if (count < 1 || count > kMaxChapters) {
        ClearChapterTable();
        return false;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        if (!ReadChapterRec(r, Chapters[i])) {
            ClearChapterTable();
            return false;
        }
    }
    // The sentinel goes one past the last record, so a full table also uses index kMaxChapters.
    Chapters[count].Start = kChapterSentinel;
    LastChapter = static_cast<std::uint16_t>(count - 1);
    SearchStep = SearchStepFor(LastChapter);
    return true;
}

// Names are stored from index 1. A full list refuses the name, and LoadBookText ignores that
// result, so surplus variants are dropped without an error.
bool TCalcpos::AddVariantName(const std::string& name) {
    if (VariantCount < 0 || VariantCount >= kMaxVariants) return false;
    VariantNames[++VariantCount] = name;
    return true;
}

std::uint8_t TCalcpos::Init() {
    if (Name.empty()) return 0;
    Found = false;
    const std::string base = JoinPath(Dir, Name);
    int errors = LoadChapterFile(base + ".gdi");
    const std::string bk = base + ".bk";
    if (!FileExistsNoCase(bk)) {
        ShowError(bk + " - not found!");
        ++errors;
    } else {
        errors += LoadBookFile(bk);
    }
    return static_cast<std::uint8_t>(std::min(errors, 255));
}

int TCalcpos::LoadChapterFile(const std::string& path) {
    ClearChapterTable();
    if (!FileExistsNoCase(path)) {
        ShowError(path + " - not found!");
        return 1;
    }
    std::string bytes;
    const bool ok = ReadWholeFile(path, bytes) && !bytes.empty() &&
                    bytes.size() % TChapterRec::PackedSize == 0 &&
                    bytes.size() / TChapterRec::PackedSize <= static_cast<std::size_t>(kMaxChapters);
    if (ok) {
        TByteReader r(bytes);
        if (ReadChapterTable(r, static_cast<std::int64_t>(bytes.size() / TChapterRec::PackedSize)))
            return 0;
    }
    ClearChapterTable();
    Beep();
    return 1;
}

int TCalcpos::LoadBookFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        Beep();
        return 1;
    }
    return LoadBookText(text);
}

namespace {

// Blank lines are kept because book entries are counted in fives, but a final line break adds no
// empty line: "a\r\n\r\nb\n" gives "a", "" and "b". A UTF-8 byte order mark is skipped so that it
// cannot hide a leading "*".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

// A decimal number within 0..max, blanks around it allowed.
bool ParseCount(const std::string& line, int max, int& out) {
    const std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    const std::size_t e = line.find_last_not_of(" \t");
    const char* first = line.data() + b;
    const char* last = line.data() + e + 1;
    // from_chars accepts no plus sign, so it is stepped over here; " +12 " gives 12, while "12x"
    // fails because p stops before last.
    if (*first == '+') ++first;
    int v = 0;
    auto [p, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || p != last || v < 0 || v > max) return false;
    out = v;
    return true;
}

} // namespace

int TCalcpos::LoadBookText(const std::string& text) {
    HeaderLines.Fill(std::string());
    HeaderLineCount = 0;
    VariantNames.Fill(std::string());
    VariantCount = 0;
    Books.Fill(Tbk_rec{});
    BookCount = 0;

    const std::vector<std::string> lines = SplitLines(text);
    std::size_t at = 0;
    for (; at < lines.size() && !lines[at].empty() && lines[at][0] == '*'; ++at) {
        const std::string& l = lines[at];
        // Lines past the fifth are passed over rather than refused.
        if (HeaderLineCount < kMaxHeaderLines) HeaderLines[++HeaderLineCount] = l;
        if (l.size() >= 2 && l[1] == 'V') AddVariantName(l.substr(2));
    }

    // One entry: name, abbreviation, code, number, testament character.
    auto readEntry = [&](Tbk_rec& e, int maxNumber) {
        // Nothing is stored and at does not move unless all five lines exist and the number is in
        // range.
        if (lines.size() - at < 5) return false;
        int number = 0;
        if (!ParseCount(lines[at + 3], maxNumber, number)) return false;
        e.BookName = lines[at];
        e.Abbrev = lines[at + 1];
        e.Code = lines[at + 2];
        e.ChapterTotal = static_cast<std::uint8_t>(number);
        e.Testament = lines[at + 4].empty() ? ' ' : lines[at + 4][0];
        at += 5;
        return true;
    };

    Tbk_rec head;
    if (!readEntry(head, kMaxBooks)) {
        Beep();
        return 1;
    }
    Books[0] = head;
    // The leading entry's number is the count of books that follow; its kMaxBooks limit keeps
    // Books[i] within the table.
    const int n = head.ChapterTotal;
    for (int i = 1; i <= n; ++i) {
        Tbk_rec book;
        if (!readEntry(book, 255)) {
            Beep();
            return 1; // the books read so far stay usable
        }
        // BookFolderOf searches for LUK when asked for LUC, so the table must hold this one
        // spelling.
        if (book.Code.str() == "LUC") book.Code = "LUK";
        Books[i] = book;
        BookCount = i;
    }
    return 0;
}

void TCalcpos::TakeBook(std::int32_t n) {
    if (!Books.InRange(n)) return;
    const Tbk_rec& b = Books[n];
    bks_ = b.Code.str();
    bka_ = b.Abbrev.str();
    bkn_ = b.BookName;
}

void TCalcpos::SetBks(const std::string& code) {
    const std::string up = ToUpperAscii(code);
    InNewTestament = false;
    Found = false;
    const int last = std::clamp(BookCount, 1, kMaxBooks);
    int i = 1;
    for (;; ++i) {
        // The flag depends on table order: with GEN, MAT, MRK, a search for MRK passes MAT and
        // sets it, while GEN stops earlier and leaves it false.
        if (Books[i].Code.str() == "MAT") InNewTestament = true;
        if (Books[i].Code.str() == up) {
            Found = true;
            break;
        }
        if (i >= last) break;
    }
    // An unknown code selects book 1, so callers must check Found to tell it from a real match.
    bnr_ = Found ? i : 1;
    TakeBook(bnr_);
}

void TCalcpos::SetBnr(std::int32_t n) {
    Found = false;
    bnr_ = n;
    if (n >= 1 && n <= kMaxBooks) {
        TakeBook(n);
        Found = true;
    }
}

void TCalcpos::SetChapter(std::uint8_t c) {
    chapter_ = c;
    int i = 0;
    bool hit = false;
    for (; i <= LastChapter; ++i) {
        const TChapterRec& r = Chapters[i];
        if (r.Book == bnr_ && r.Chapter == c) {
            hit = true;
            break;
        }
    }
    // After a miss the verse count and start come from the last record, while chapter_ keeps c;
    // only bkCr_ = -1 shows the miss.
    if (!hit) i = LastChapter;
    bkCr_ = hit ? i : -1;
    verseChapter_ = Chapters[i].Verses;
    position_ = Chapters[i].Start;
}

void TCalcpos::TakeRecord(std::int32_t i) {
    const TChapterRec& r = Chapters[i];
    bkCr_ = i;
    bnr_ = r.Book;
    TakeBook(bnr_);
    chapter_ = r.Chapter;
    verseChapter_ = r.Verses;
    position_ = r.Start;
}

void TCalcpos::SetBkCr(std::int32_t i) {
    if (!Chapters.InRange(i)) return;
    TakeRecord(i);
}

void TCalcpos::SetPosition(std::int32_t p) {
    // The last record whose start is at or before p; record 0 for anything before it.
    int lo = 0;
    int hi = LastChapter;
    while (lo < hi) {
        // Starts must ascend. Rounding mid up makes lo advance when two records remain; rounding
        // down would loop forever. With starts 0, 100, 250 and p = 120, mid 1 raises lo to 1, then
        // mid 2 lowers hi to 1.
        const int mid = lo + (hi - lo + 1) / 2;
        if (Chapters[mid].Start <= p)
            lo = mid;
        else
            hi = mid - 1;
    }
    TakeRecord(lo);
    Found = true;
}

// Only the book code is used; the chapter and verse of ref are not applied.
bool TCalcpos::SetRef(const TVerseRef& ref) {
    SetBks(ref.BookCode.str());
    return Found;
}

// Books rank by their place in the table, not by code. The call leaves b's book selected and Found
// telling about b alone, and an unknown code ranks as book 1.
int TCalcpos::CompareRefs(const TVerseRef& a, const TVerseRef& b) {
    SetBks(a.BookCode.str());
    const int ba = bnr_;
    SetBks(b.BookCode.str());
    const int bb = bnr_;
    if (ba != bb) return ba < bb ? -1 : 1;
    if (a.Chapter != b.Chapter) return a.Chapter < b.Chapter ? -1 : 1;
    if (a.Verse != b.Verse) return a.Verse < b.Verse ? -1 : 1;
    return 0;
}

bool TCalcpos::RefGreater(const TVerseRef& a, const TVerseRef& b) { return CompareRefs(a, b) > 0; }
bool TCalcpos::RefGreaterOrEqual(const TVerseRef& a, const TVerseRef& b) { return CompareRefs(a, b) >= 0; }
bool TCalcpos::RefEqual(const TVerseRef& a, const TVerseRef& b) { return CompareRefs(a, b) == 0; }

} // namespace vlk
