#pragma once
// Versification of one text: where every chapter starts in the text, and the
// book table (names, abbreviations, codes) that also orders verse references.
// The current book and chapter form a cursor that every lookup moves; callers
// position it before they read it.
#include "platform/core/Checked.h"
#include "store/UTypes.h"

#include <cstdint>
#include <string>

namespace vlk {

class TByteReader;
class TByteWriter;

// One chapter-table record; 7 bytes on disk: book, chapter, verses, start (i32 LE).
struct TChapterRec {
    std::uint8_t Book = 0;
    std::uint8_t Chapter = 0;
    std::uint8_t Verses = 0;
    std::int32_t Start = 0;
    static constexpr std::size_t PackedSize = 7;
    bool operator==(const TChapterRec&) const = default;
};

bool ReadChapterRec(TByteReader& r, TChapterRec& rec);
void WriteChapterRec(TByteWriter& w, const TChapterRec& rec);

struct Tbk_rec {
    std::string BookName;
    FixedString<5> Abbrev;
    FixedString<3> Code;
    std::uint8_t ChapterTotal = 0; // entry 0: the number of books
    char Testament = ' ';          // 'A' Old, 'B' New Testament
    bool operator==(const Tbk_rec&) const = default;
};

constexpr int kMaxChapters = 1500;
constexpr int kMaxBooks = 70;
constexpr int kMaxHeaderLines = 5;
constexpr int kMaxVariants = 5;
constexpr std::int32_t kChapterSentinel = 10000000;

class TCalcpos {
public:
    TCalcpos();

    std::string Dir;  // folder of the ".gdi" and ".bk" files
    std::string Name; // their base name

    // Loads Dir + Name + ".gdi", then ".bk"; returns the number of errors
    // (0 and nothing loaded when Name is empty).
    std::uint8_t Init();

    // Cursor. Writing a book code, number, chapter, chapter index or position
    // makes one book and chapter current and fills the others from the tables.
    const std::string& Bks() const { return bks_; }
    void SetBks(const std::string& code); // unknown code: book 1, Found false
    const std::string& Bka() const { return bka_; }
    const std::string& Bkn() const { return bkn_; }
    std::int32_t Bnr() const { return bnr_; }
    void SetBnr(std::int32_t n);
    std::uint8_t Chapter() const { return chapter_; }
    void SetChapter(std::uint8_t c); // of the current book; unknown: BkCr -1
    std::uint8_t VerseChapter() const { return verseChapter_; }
    // Start of the current chapter.
    std::int32_t Position() const { return position_; }
    // Makes the chapter that holds position p current.
    void SetPosition(std::int32_t p);
    std::int32_t BkCr() const { return bkCr_; }
    void SetBkCr(std::int32_t i); // outside 0..1500: nothing changes

    std::int32_t BkCrbuf = 0; // kept for callers, unused here
    std::uint8_t Error = 0;

    // Tables.
    BoundedArray<TChapterRec, 0, kMaxChapters> Chapters; // record LastChapter+1 holds the sentinel
    std::uint16_t LastChapter = 0;
    std::uint16_t SearchStep = 0;
    BoundedArray<Tbk_rec, 0, kMaxBooks> Books; // 0: header entry of the book file
    std::int32_t BookCount = 0;
    BoundedArray<std::string, 1, kMaxHeaderLines> HeaderLines;
    std::uint8_t HeaderLineCount = 0;
    BoundedArray<std::string, 1, kMaxVariants> VariantNames;
    std::int32_t VariantCount = 0;
    bool Found = false;
    bool InNewTestament = false;

    // Chapter table from count packed records (the ".gs" chapter chunk uses the
    // same records). 1..1500 records: sets the sentinel, LastChapter and
    // SearchStep and returns true. Otherwise, or on a short read, the table is
    // left empty (one zero record) and false is returned.
    bool ReadChapterTable(TByteReader& r, std::int64_t count);
    void ClearChapterTable();
    // Half the smallest power of two not below lastChapter (0 when lastChapter <= 1).
    static std::uint16_t SearchStepFor(std::uint16_t lastChapter);
    // Adds a variant name; false when all slots are taken.
    bool AddVariantName(const std::string& name);

    // Loaders behind Init, each returning its error count.
    int LoadChapterFile(const std::string& path);
    int LoadBookFile(const std::string& path);
    int LoadBookText(const std::string& text);

    // Makes the reference's book current; returns Found.
    bool SetRef(const TVerseRef& ref);
    // Order by this table's books, then chapter, then verse; the verse part,
    // book number and abbreviation are ignored. They move the current book.
    bool RefGreater(const TVerseRef& a, const TVerseRef& b);
    bool RefGreaterOrEqual(const TVerseRef& a, const TVerseRef& b);
    bool RefEqual(const TVerseRef& a, const TVerseRef& b);

private:
    int CompareRefs(const TVerseRef& a, const TVerseRef& b);
    void TakeBook(std::int32_t n);
    void TakeRecord(std::int32_t i);

    std::string bks_ = "MAT";
    std::string bka_;
    std::string bkn_;
    std::int32_t bnr_ = 0;
    std::uint8_t chapter_ = 0;
    std::uint8_t verseChapter_ = 0;
    std::int32_t position_ = 0;
    std::int32_t bkCr_ = 0;
};

// CalcPos[0] is the original text's versification (owned by the text store),
// CalcPos[1..10] those of the translations. The application owns the objects
// and installs them here; an empty slot is nullptr.
extern BoundedArray<TCalcpos*, 0, 10> CalcPos;

} // namespace vlk
