/*
 * Puts TCalcpos, a cursor over a chapter table and a book table, through loading, lookup and the
 * comparison of references. Most cases write a .gdi and a .bk file to a temporary folder, call
 * Init, move the cursor by position, code, number, chapter or record index, and read the other
 * values back. Others hand book text or record bytes straight to the loaders. Errors are counted
 * from return values and from the messages and beeps caught by a recording notifier.
 */
#include "store/cCalcPos.h"

#include "platform/core/Notifier.h"
#include "store/UChunks.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

using namespace vlk;
using vlk::test::BkBook;
using vlk::test::BkSpec;

namespace {

// SetUp installs the member notes as the global notifier, so TearDown must take it out again
// before the members are destroyed. GoogleTest builds a new object for each test, so the tables
// and the cursor start fresh.
class CalcPosTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetNotifier(&notes);
        folder = dir.MakeDir("Test.t");
        cp.Dir = folder;
        cp.Name = "Test";
    }
    void TearDown() override { SetNotifier(nullptr); }

    std::string Gdi() const { return folder + "Test.gdi"; }
    std::string Bk() const { return folder + "Test.bk"; }
    std::uint8_t Load(const std::vector<TChapterRec>& recs, const BkSpec& books = vlk::test::SampleBooks()) {
        vlk::test::WriteGdi(Gdi(), recs);
        vlk::test::WriteBk(Bk(), books);
        return cp.Init();
    }

    vlk::test::TempProgramDir dir;
    RecordingNotifier notes;
    std::string folder;
    TCalcpos cp;
};

TVerseRef Ref(const char* code, int chapter, int verse, char part = ' ') {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    r.VersePart = part;
    return r;
}

} // namespace

TEST_F(CalcPosTest, PositionFindsTheChapterForEveryTableSize) {
    // The sizes cover the smallest tables, the neighbourhood of powers of two, where a search by
    // halving steps is easiest to get wrong, and 1500, the largest table that loads.
    for (int n : {1, 2, 3, 256, 257, 512, 513, 1024, 1025, 1189, 1500}) {
        SCOPED_TRACE(n);
        const auto recs = vlk::test::MakeChapters(n, 50, 1000);
        ASSERT_EQ(Load(recs), 0);
        EXPECT_EQ(cp.LastChapter, n - 1);
        // The entry behind the last record holds the sentinel, so the array needs room for one
        // entry more than the 1500 records it accepts.
        EXPECT_EQ(cp.Chapters[n].Start, kChapterSentinel);
        for (int i = 0; i < n; ++i) {
            cp.SetPosition(recs[i].Start);
            ASSERT_EQ(cp.BkCr(), i);
            // Records lie 100 positions apart, so Start + 99 is the last position of chapter i and
            // Start - 1 already belongs to chapter i - 1. In front of the first record the cursor
            // stays on record 0.
            cp.SetPosition(recs[i].Start + 99);
            ASSERT_EQ(cp.BkCr(), i);
            cp.SetPosition(recs[i].Start - 1);
            ASSERT_EQ(cp.BkCr(), i == 0 ? 0 : i - 1);
        }
        cp.SetPosition(-5);
        EXPECT_EQ(cp.BkCr(), 0);
        cp.SetPosition(recs.back().Start + 1000000);
        EXPECT_EQ(cp.BkCr(), n - 1);

        // The rest of the cursor comes from the record and its book.
        const TChapterRec& r = recs[n / 2];
        cp.SetPosition(r.Start + 1);
        EXPECT_TRUE(cp.Found);
        EXPECT_EQ(cp.Position(), r.Start);
        EXPECT_EQ(cp.Bnr(), r.Book);
        EXPECT_EQ(cp.Chapter(), r.Chapter);
        EXPECT_EQ(cp.VerseChapter(), r.Verses);
    }
    EXPECT_TRUE(notes.messages.empty());
    EXPECT_EQ(notes.beeps, 0);
}

TEST(CalcPosSearchStep, HalfTheSmallestPowerOfTwoNotBelowTheLastIndex) {
    // For 5 the power is 8 and the step 4; for 4 the power is 4 and the step 2; for 1188 the power
    // is 2048 and the step 1024. A last index of 0 or 1 gives step 0.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {1188, 1024}, {1499, 1024}};
    for (auto [last, step] : cases) EXPECT_EQ(TCalcpos::SearchStepFor(static_cast<std::uint16_t>(last)), step) << last;
}

TEST_F(CalcPosTest, InitErrors) {
    struct Case {
        const char* what;
        std::optional<std::string> gdi; // nullopt: no file
        bool bk;
        int errors;
        std::size_t messages;
        int beeps;
        int lastChapter;
        int bookCount;
    };
    const std::string full = vlk::test::GdiBytes(vlk::test::MakeChapters(1500));
    const std::string over = vlk::test::GdiBytes(vlk::test::MakeChapters(1501));
    // The cases share one cp and run in order. A missing file gives a message, a bad one a beep. A
    // missing or refused chapter table leaves LastChapter at 0, even when ten whole 7-byte records
    // precede the 3 stray bytes.
    const Case cases[] = {
        {"complete", full, true, 0, 0, 0, 1499, 6},
        {"missing chapter table goes on", std::nullopt, true, 1, 1, 0, 0, 6},
        {"1501 records", over, true, 1, 0, 1, 0, 6},
        {"empty chapter table", std::string(), true, 1, 0, 1, 0, 6},
        {"part of a record at the end", full.substr(0, 7 * 10 + 3), true, 1, 0, 1, 0, 6},
        // Without a book file the book table of the previous load stays.
        {"missing book table ends", full, false, 1, 1, 0, 1499, 6},
        {"both missing", std::nullopt, false, 2, 2, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(Gdi().c_str());
        std::remove(Bk().c_str());
        if (c.gdi) vlk::test::WriteFile(Gdi(), *c.gdi);
        if (c.bk) vlk::test::WriteBk(Bk(), vlk::test::SampleBooks());
        notes.Clear();
        EXPECT_EQ(cp.Init(), c.errors);
        EXPECT_EQ(notes.messages.size(), c.messages);
        EXPECT_EQ(notes.beeps, c.beeps);
        EXPECT_EQ(cp.LastChapter, c.lastChapter);
        EXPECT_EQ(cp.BookCount, c.bookCount);
        cp.SetPosition(123456); // never reads past the table, whatever was loaded
    }
    // The message names the full path.
    std::remove(Gdi().c_str());
    vlk::test::WriteBk(Bk(), vlk::test::SampleBooks());
    notes.Clear();
    cp.Init();
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, Gdi() + " - not found!");
    EXPECT_EQ(notes.messages[0].kind, MsgKind::Error);
}

TEST_F(CalcPosTest, EmptyNameLoadsNothing) {
    // The folder holds neither file here, so an attempt to load would have sent messages; an empty
    // name returns 0 without trying.
    cp.Name.clear();
    EXPECT_EQ(cp.Init(), 0);
    EXPECT_TRUE(notes.messages.empty());
}

TEST_F(CalcPosTest, BookTableHeaderLinesVariantsAndLuke) {
    BkSpec s = vlk::test::SampleBooks();
    // Only the first five of the six header lines are kept, counted from 1, but *V lines give
    // variant names regardless: the sixth is not in HeaderLines and still becomes variant 4.
    s.headerLines = {"*VNestle", "*x comment", "*VMajority", "*", "*VThird", "*VSixth line"};
    ASSERT_EQ(Load(vlk::test::MakeChapters(3), s), 0);
    EXPECT_EQ(cp.HeaderLineCount, 5);
    EXPECT_EQ(cp.HeaderLines[1], "*VNestle");
    EXPECT_EQ(cp.HeaderLines[5], "*VThird");
    ASSERT_EQ(cp.VariantCount, 4);
    EXPECT_EQ(cp.VariantNames[1], "Nestle");
    EXPECT_EQ(cp.VariantNames[2], "Majority");
    EXPECT_EQ(cp.VariantNames[3], "Third");
    EXPECT_EQ(cp.VariantNames[4], "Sixth line");
    EXPECT_EQ(cp.Books[0].BookName, "Bible");
    EXPECT_EQ(cp.Books[0].ChapterTotal, 6);

    EXPECT_EQ(cp.Books[5].Code.str(), "LUK");
    cp.SetBks("luk");
    EXPECT_TRUE(cp.Found);
    EXPECT_EQ(cp.Bnr(), 5);
    EXPECT_EQ(cp.Bks(), "LUK");
    EXPECT_EQ(cp.Bkn(), "Luke");
    EXPECT_TRUE(cp.InNewTestament);
    cp.SetBks("LUC");
    EXPECT_FALSE(cp.Found);

    // A new lookup works InNewTestament out again: LUK, behind MAT in the table, had set it, and
    // finding EXO ahead of MAT clears it.
    cp.SetBks("Exo");
    EXPECT_TRUE(cp.Found);
    EXPECT_FALSE(cp.InNewTestament);
    EXPECT_EQ(cp.Bka(), "Exod");
}

TEST_F(CalcPosTest, LongFieldsAreCut) {
    BkSpec s;
    s.books = {{"Genesis", "Genesis", "GENESIS", "50", 'A'}};
    ASSERT_EQ(Load(vlk::test::MakeChapters(3), s), 0);
    EXPECT_EQ(cp.Books[1].Abbrev.str(), "Genes");
    EXPECT_EQ(cp.Books[1].Code.str(), "GEN");
}

TEST_F(CalcPosTest, BrokenBookTablesGiveAnErrorAndKeepWhatWasRead) {
    struct Case { const char* what; std::string text; int bookCount; };
    const BkSpec sample = vlk::test::SampleBooks();
    const std::string good = vlk::test::BkText(sample);
    BkSpec over = sample;
    // The chapter field of entry 0 announces the number of books. A bad number there stops the
    // load before the first book, while a fault further on keeps the books before it: 300 chapters
    // in books[2] leaves 2.
    over.entry0.chapters = "71";
    BkSpec word = sample;
    word.entry0.chapters = "six";
    BkSpec badChapters = sample;
    badChapters.books[2].chapters = "300";
    BkSpec bigger = sample;
    bigger.entry0.chapters = "9";
    const Case cases[] = {
        {"more than 70 books", vlk::test::BkText(over), 0},
        {"number of books not a number", vlk::test::BkText(word), 0},
        {"fewer lines than announced", vlk::test::BkText(bigger), 6},
        {"file cut inside a book", good.substr(0, good.size() - 8), 5},
        {"chapter count beyond a byte", vlk::test::BkText(badChapters), 2},
        {"empty file", "", 0},
        {"header lines only", "*VOne\r\n*VTwo\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notes.Clear();
        EXPECT_EQ(cp.LoadBookText(c.text), 1);
        EXPECT_EQ(notes.beeps, 1);
        EXPECT_EQ(cp.BookCount, c.bookCount);
        cp.SetBks("JHN"); // lookups stay inside the table
    }
    // Spaces around the number and LF-only lines are accepted.
    EXPECT_EQ(cp.LoadBookText("B\nB\nBIB\n 1 \nA\nJohn\nJohn\nJHN\n21\nB\n"), 0);
    EXPECT_EQ(cp.BookCount, 1);
}

TEST_F(CalcPosTest, CursorWrites) {
    // Books 1..3 of 2 chapters each.
    ASSERT_EQ(Load(vlk::test::MakeChapters(6, 2, 1)), 0);

    // A failed lookup still moves the cursor, to book 1, so a caller has to check Found.
    cp.SetBks("nothing");
    EXPECT_FALSE(cp.Found);
    EXPECT_EQ(cp.Bnr(), 1);
    EXPECT_EQ(cp.Bks(), "GEN");
    EXPECT_EQ(cp.Bka(), "Gen");
    EXPECT_EQ(cp.Bkn(), "Genesis");
    EXPECT_TRUE(cp.InNewTestament); // the scan went through MAT

    cp.SetBks("EXO");
    // Two chapters per book put EXO at records 2 and 3, so its chapter 2 is record 3, which starts
    // at 1 + 3 * 100 = 301.
    cp.SetChapter(2);
    EXPECT_EQ(cp.BkCr(), 3);
    EXPECT_EQ(cp.Position(), 301);
    // A chapter the book lacks gives record -1, while Position holds the start of the last record,
    // 1 + 5 * 100 = 501. The miss shows in BkCr, not in Position.
    cp.SetChapter(9);
    EXPECT_EQ(cp.BkCr(), -1);
    EXPECT_EQ(cp.Position(), 501); // from the last record

    cp.SetBkCr(4);
    EXPECT_EQ(cp.Bnr(), 3);
    EXPECT_EQ(cp.Bks(), "MAT");
    EXPECT_EQ(cp.Chapter(), 1);
    EXPECT_EQ(cp.Position(), 401);
    cp.SetBkCr(5000); // outside the table: nothing changes
    EXPECT_EQ(cp.BkCr(), 4);

    cp.SetBnr(6);
    EXPECT_TRUE(cp.Found);
    EXPECT_EQ(cp.Bks(), "JHN");
    // The number is stored even when no book has it, while the code stays that of the last book
    // found.
    cp.SetBnr(71);
    EXPECT_FALSE(cp.Found);
    EXPECT_EQ(cp.Bnr(), 71);
    EXPECT_EQ(cp.Bks(), "JHN");
    cp.SetBnr(0);
    EXPECT_FALSE(cp.Found);
}

TEST_F(CalcPosTest, ChapterRecordsWithBooksOutsideTheTableAreHarmless) {
    auto recs = vlk::test::MakeChapters(3);
    recs[1].Book = 250;
    ASSERT_EQ(Load(recs), 0);
    cp.SetPosition(recs[1].Start);
    EXPECT_EQ(cp.Bnr(), 250);
    cp.SetBnr(250);
    cp.SetChapter(1);
    EXPECT_EQ(cp.BkCr(), -1);
}

TEST_F(CalcPosTest, ReferencesCompareByTheBookTableThenChapterAndVerse) {
    ASSERT_EQ(Load(vlk::test::MakeChapters(3)), 0);
    struct Case { TVerseRef a, b; bool greater, greaterOrEqual, equal; };
    // The verse part is ignored and codes match in either letter case. MRK 3:1 is greater than MRK
    // 2:30 because the chapter decides before the verse. LUC falls to book 1, below LUK at 5.
    const Case cases[] = {
        {Ref("MRK", 2, 3), Ref("MRK", 2, 3), false, true, true},
        {Ref("MRK", 2, 3, 'a'), Ref("MRK", 2, 3, 'b'), false, true, true},
        {Ref("mrk", 2, 4), Ref("MRK", 2, 3), true, true, false},
        {Ref("MRK", 2, -1), Ref("MRK", 2, 3), false, false, false},
        {Ref("MRK", 3, 1), Ref("MRK", 2, 30), true, true, false},
        {Ref("EXO", 40, 1), Ref("MAT", 1, 1), false, false, false}, // table order, not alphabetical
        {Ref("JHN", 1, 1), Ref("GEN", 50, 26), true, true, false},
        {Ref("LUC", 1, 1), Ref("LUK", 1, 1), false, false, false}, // unknown code counts as book 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.BookCode.str() + " / " + c.b.BookCode.str());
        EXPECT_EQ(cp.RefGreater(c.a, c.b), c.greater);
        EXPECT_EQ(cp.RefGreaterOrEqual(c.a, c.b), c.greaterOrEqual);
        EXPECT_EQ(cp.RefEqual(c.a, c.b), c.equal);
    }
    EXPECT_TRUE(cp.SetRef(Ref("jhn", 1, 1)));
    EXPECT_EQ(cp.Bnr(), 6);
    EXPECT_FALSE(cp.SetRef(Ref("XYZ", 1, 1)));
}

TEST(CalcPosChunk, ReadsRecordsFromAStream) {
    const auto recs = vlk::test::MakeChapters(4);
    const std::string bytes = vlk::test::GdiBytes(recs);
    TCalcpos cp;
    TByteReader r(bytes);
    ASSERT_TRUE(cp.ReadChapterTable(r, 4));
    EXPECT_EQ(cp.Chapters[3], recs[3]);
    EXPECT_EQ(cp.LastChapter, 3);
    EXPECT_EQ(cp.SearchStep, 2);

    // 20 bytes hold two whole 7-byte records and 6 bytes of a third. The two are not offered as a
    // shorter table: LastChapter drops to 0 and the sentinel moves to index 1.
    const std::string cut = bytes.substr(0, 20);
    TByteReader shortReader(cut);
    EXPECT_FALSE(cp.ReadChapterTable(shortReader, 4));
    EXPECT_EQ(cp.LastChapter, 0);
    EXPECT_EQ(cp.Chapters[1].Start, kChapterSentinel);
    TByteReader r2(bytes);
    EXPECT_FALSE(cp.ReadChapterTable(r2, 1501));
    EXPECT_FALSE(cp.ReadChapterTable(r2, 0));
}
