#include "render/UTxtDrw.h"
#include "render/cTrnNote.h"

#include "platform/core/Numeric.h"
#include "store/Unotes.h"
#include "tests/render/TextFixture.h"
#include "tests/support/NotesFixture.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::test;

namespace {

// GEN 1 with six verses of growing length, GEN 2 with two.
TranslationBuilder SixVerses() {
    TranslationBuilder t;
    t.Chapter(1, 1);
    for (int v = 1; v <= 6; ++v) {
        std::vector<std::string> words;
        for (int k = 0; k < v; ++k) words.push_back("word" + std::to_string(v));
        t.Verse(v, words);
    }
    t.Chapter(1, 2);
    t.Verse(1, {"second", "chapter"});
    t.Verse(2, {"end"});
    return t;
}

TVerseRef Gen(int chapter, int verse) {
    TVerseRef r;
    r.BookCode = "GEN";
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

class Margin : public TextFixture {
protected:
    Margin() : tr(SixVerses()) {}

    void SetUp() override {
        TextFixture::SetUp();
        ASSERT_TRUE(tr.initialized);
        ResetTrnNotes();
        w->TextCanvas = &canvas;
        Shared.Area.Canvas = &canvas;
        Shared.Area.PageRect = TRect{0, 0, 1400, 5000};
        Notes[1] = Tnotes();
        Notes[1].BookTable = &tr.calcpos;
        d->MarginTop = 10;
        d->PageBottom = 5000;
    }
    void TearDown() override {
        for (int l = 1; l <= 10; ++l) TrnNotes[1][l].FinishColumn();
        Notes[1] = Tnotes();
    }
    TtrnNote& Column(int line, char kind, int left, int width, bool firstOfText = true, int group = 1) {
        TtrnNote& c = TrnNotes[group][line];
        c.Kind = kind;
        c.TrnNo = 1;
        c.ColName = "Notes";
        c.ColLeft = left;
        c.ColRight = left + width;
        c.ColFillLeft = left - 5;
        c.ColFillRight = left + width;
        c.ColTop = 10;
        c.ColFillTop = 0;
        c.ColBottom = 5000;
        c.RowGap = 2;
        c.ShowNumbers = 1;
        c.FirstOfText = firstOfText;
        c.Ref = Gen(1, 1);
        c.StartColumn(0);
        return c;
    }
    void Row(std::int32_t yTop, std::initializer_list<int> verses, int count, int group = 1) {
        VerseLabels.Clear();
        for (int v : verses) VerseLabels.Add(v);
        d->SyncTranslationLines(yTop, static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(count));
    }
    // A row of the original's chapter: the layout names its book and chapter.
    void RowIn(std::int32_t yTop, int chapter, std::initializer_list<int> verses, int count) {
        VerseLabels.Clear();
        for (int v : verses) VerseLabels.Add(v, "GEN", chapter);
        d->SyncTranslationLines(yTop, 1, static_cast<std::uint8_t>(count));
    }
    // "chapter:verse@top text" of every cell drawn.
    std::vector<std::string> Shown(const TtrnNote& c) {
        std::vector<std::string> out;
        for (int i = 1; i <= c.CellIndex; ++i) {
            const TCellVsItem& k = c.Cells.Item(i);
            out.push_back(std::to_string(k.CellRef.Chapter) + ":" + std::to_string(k.CellRef.Verse) + "@" +
                          std::to_string(k.CellTop) + " " + k.CellText);
        }
        return out;
    }
    std::vector<int> Verses(const TtrnNote& c) {
        std::vector<int> out;
        for (int i = 1; i <= c.CellIndex; ++i) out.push_back(c.Cells.Item(i).CellRef.Verse);
        return out;
    }
    const TCellVsItem& Cell(const TtrnNote& c, int i) { return c.Cells.Item(i); }

    LoadedTranslation tr;
    TWtextScope w;
    TTxtDrwScope d;
    const int gap = Settings.TrnLayout[4][0];
};

} // namespace

TEST_F(Margin, VersesOfARowStartLevelWithItAndBelowTheTallestTextBefore) {
    TtrnNote& wide = Column(1, 'T', 1000, 300);
    TtrnNote& narrow = Column(2, 'T', 1320, 60, false);
    Row(20, {1}, 2);
    ASSERT_EQ(Verses(wide), (std::vector<int>{1}));
    EXPECT_EQ(Cell(wide, 1).CellTop, 20);
    EXPECT_EQ(Cell(narrow, 1).CellTop, 20);
    const int belowRow1 = std::max(Cell(wide, 1).CellBottom, Cell(narrow, 1).CellBottom) + gap;
    EXPECT_EQ(d->MarginTop, belowRow1);

    // verses 2 and 3 begin in a row whose top lies above the margin texts
    Row(25, {2, 3}, 2);
    ASSERT_EQ(Verses(wide), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(Verses(narrow), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Cell(wide, 2).CellTop, belowRow1);
    EXPECT_EQ(Cell(narrow, 2).CellTop, belowRow1);
    // the narrow column's verse 2 is the taller text: verse 3 starts below it in both
    ASSERT_GT(Cell(narrow, 2).CellBottom, Cell(wide, 2).CellBottom);
    EXPECT_EQ(Cell(wide, 3).CellTop, Cell(narrow, 2).CellBottom + gap);
    EXPECT_EQ(Cell(narrow, 3).CellTop, Cell(narrow, 2).CellBottom + gap);

    // a row far below the margin texts: its verse starts level with it
    Row(3000, {4}, 2);
    EXPECT_EQ(Cell(wide, 4).CellTop, 3000);
    // room for the verse number: a quarter and half a digit of ItemHeight row 3 per digit
    const int h = ItemHeight[3][0];
    EXPECT_EQ(wide.ColIndent, static_cast<int>(RoundHalfEven(h / 4.0 + h * 0.5)));
    EXPECT_EQ(Cell(wide, 4).CellIndent, wide.ColIndent);
}

TEST_F(Margin, NoteColumnBehindJumpsAndColumnsAheadWait) {
    WriteChapterNotes(tr.program.Path() + "Notes.N", "GEN", 1,
                      {{"00001", {"first"}}, {"00003", {"third"}}, {"00005", {"fifth"}}});
    TtrnNote& notes = Column(1, 'N', 1000, 200);
    TtrnNote& text = Column(2, 'T', 1220, 200);
    Row(20, {1}, 2);
    ASSERT_EQ(Verses(notes), (std::vector<int>{1}));
    EXPECT_EQ(notes.Ref.Verse, 3);  // the next note

    // the notes column is ahead of a row of verse 2: it waits, the translation goes on
    Row(100, {2}, 2);
    EXPECT_EQ(Verses(notes), (std::vector<int>{1}));
    EXPECT_EQ(Verses(text), (std::vector<int>{1, 2}));

    // ... also when the row holds more than one verse
    notes.Ref.Verse = 5;
    notes.ShownRef.Verse = 3;
    Row(200, {3, 4}, 2);
    EXPECT_EQ(Verses(notes), (std::vector<int>{1}));
    EXPECT_EQ(Verses(text), (std::vector<int>{1, 2, 3, 4}));

    // a notes column behind the row jumps to its first verse
    notes.Ref.Verse = 2;
    notes.ShownRef.Verse = 2;
    Row(400, {5, 6}, 2);
    ASSERT_EQ(Verses(notes), (std::vector<int>{1, 5}));
    EXPECT_EQ(Cell(notes, 2).CellTop, std::max(400, Cell(text, 4).CellBottom + gap));
    EXPECT_EQ(Cell(notes, 2).CellText, "fifth");
    EXPECT_EQ(Verses(text), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Margin, PageBottomEndsThePassesAndChaptersStartANewRow) {
    TtrnNote& text = Column(1, 'T', 1000, 300);
    d->PageBottom = 40;
    Row(20, {1, 2}, 1);
    EXPECT_EQ(Verses(text), (std::vector<int>{1}));  // no room for a second line below 40

    // the next row begins with verse 2; the chapter's last verse, then a row of
    // the next chapter: compared by number, its verse 1 follows verse 6
    d->PageBottom = 5000;
    Row(100, {2, 3, 4, 5, 6}, 1);
    EXPECT_EQ(Verses(text), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(text.Ref, Gen(2, 1));
    Row(600, {1, 2}, 1);
    ASSERT_EQ(Verses(text), (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2}));
    EXPECT_EQ(Cell(text, 7).CellRef, Gen(2, 1));
    EXPECT_EQ(Cell(text, 7).CellTop, 600);
}

TEST_F(Margin, TranslationsWindowColumnsGetNoIndent) {
    TtrnNote& text = Column(1, 'T', 1000, 300, true, 2);
    Row(20, {1}, 1, 2);
    EXPECT_EQ(text.ColIndent, 0);
    EXPECT_EQ(Verses(text), (std::vector<int>{1}));
}

// Beside the original's GEN 1 (six verses) and GEN 3, a translation whose GEN 1
// skips verse 3 and ends at verse 4, whose GEN 2 follows and which has no GEN 3.
TEST_F(Margin, ATranslationShowsNothingBesideTheVersesItLacks) {
    TranslationBuilder b;
    b.Chapter(1, 1);
    for (int v : {1, 2, 4}) b.Verse(v, {"one", "v" + std::to_string(v)});
    b.Chapter(1, 2);
    for (int v : {1, 2}) b.Verse(v, {"two", "v" + std::to_string(v)});
    LoadedTranslation gaps(b, 2);
    ASSERT_TRUE(gaps.initialized);
    d->MarginTop = 10;

    TtrnNote& text = Column(1, 'T', 1000, 300);
    text.TrnNo = 2;
    text.StartColumn(0);
    RowIn(20, 1, {1}, 1);
    RowIn(100, 1, {2, 3}, 1);
    RowIn(200, 1, {4}, 1);
    RowIn(300, 1, {5}, 1);  // the translation's GEN 1 has ended:
    RowIn(400, 1, {6}, 1);  // its GEN 2 is not drawn beside these
    RowIn(500, 2, {1, 2}, 1);
    RowIn(600, 3, {1}, 1);  // a chapter it lacks: not its last chapter's verse
    const std::vector<std::string> shown = Shown(text);
    ASSERT_EQ(shown.size(), 5u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], "1:1@20 one v1");
    EXPECT_EQ(shown[1], "1:2@100 one v2");
    EXPECT_EQ(shown[2], "1:4@200 one v4");
    EXPECT_EQ(shown[3], "2:1@500 two v1");
    EXPECT_EQ(shown[4].substr(0, 3), "2:2");

    // A passage that starts at a verse the translation lacks: nothing beside
    // it, not the chapter's first verse; the next verse it holds in its own row.
    text.Ref = Gen(1, 3);
    d->MarginTop = 10;
    text.StartColumn(0);
    RowIn(20, 1, {3}, 1);
    RowIn(100, 1, {4}, 1);
    EXPECT_EQ(Shown(text), (std::vector<std::string>{"1:4@100 one v4"}));
}
