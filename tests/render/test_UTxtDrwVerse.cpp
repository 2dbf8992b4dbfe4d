// The headless verse pass: one verse's cells, split verses as one, the
// position after it, and plane 0 and the view options as they were.
#include "render/UTxtDrw.h"

#include "render/cShared.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"
#include "tests/support/GsFixture.h"

#include <gtest/gtest.h>

using namespace vlk;
using namespace vlk::test;

namespace {

// Each test gets the small Tiny text in a temporary program folder, loaded into the store that the
// verse pass reads. Shared and the layout cells are globals that outlive a test, so they are
// cleared both before and after it.
class VersePass : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShared();
        ClearLayoutCells();
        TintLin& t = *store;
        t.DataDir = TintLin::DataDirFor(dir.Path());
        t.PendingTextName = t.TextName = "Tiny";
        t.PendingTextDir = t.TextDir = t.DataDir + "Tiny/";
        // The file has to be on disk before LoadGs runs, and the Choices row below is sized from
        // the Stream that this load fills.
        WriteGs(dir.File("interlinear/Tiny/Tiny.gs"), TinyGs());
        ASSERT_EQ(t.LoadGs(), 0);
        t.Lines.SetLineCount(2);
        for (int L = 0; L < 2; ++L) {
            t.Lines.Line(L).Visible = true;
            t.Entries[L].assign(119, Twlistrec{});
            for (int k = 0; k < 119; ++k) t.Entries[L][static_cast<std::size_t>(k)] = {0, k, "w" + std::to_string(k)};
        }
        t.Choices[1].assign(t.Stream.size(), 0);
        // The one nonzero choice byte; position 10 is the second word of the verse whose marker is
        // at 6, where the first test looks for it.
        t.Choices[1][10] = 7;
        TViewOptions& o = t.Options;
        o.variantsigns = true;
        o.toggles = true;
        o.TxtCmsShow = true;
        for (int v = 1; v <= 5; ++v) o.VariantShown(v) = true;
    }
    void TearDown() override {
        ResetShared(false);
        ClearLayoutCells();
    }
    // Keeps only the word cells, in cell order, so verse starts and signs do not count in the
    // comparison.
    std::vector<std::int32_t> WordPositions(const std::vector<TVerseCell>& cells) {
        std::vector<std::int32_t> p;
        for (const TVerseCell& c : cells)
            if (c.Kind == ckWord) p.push_back(c.WordPos);
        return p;
    }
    // Declared first and so destroyed last: the folder outlives the store and the drawing scope.
    TempProgramDir dir;
    TIntLinScope store;
    TTxtDrwScope drw;
};

TEST_F(VersePass, OneVerseEachWithTheFollowingMarker) {
    std::vector<TVerseCell> cells;
    struct Case {
        std::int32_t marker;
        int book, chapter, verse;
        std::vector<std::int32_t> words;
        std::int32_t next;
    } cases[] = {
        {1, 1, 1, 1, {3, 4, 5}, 6},
        {6, 1, 1, 2, {8, 10, 11}, 12},
        {20, 1, 2, 2, {22, 23, 27, 28}, 29},  // 2a and 2b are one verse
        {29, 1, 2, 3, {31}, 32},
        {36, 2, 1, 2, {38, 40}, kTinyStreamLast + 1},
    };
    // The same vector serves every case, so words left over from the verse before would fail the
    // exact comparison.
    for (const Case& c : cases) {
        const TVerseLayout v = drw->LayOutVerse(c.marker, cells);
        ASSERT_TRUE(v.Found) << c.marker;
        EXPECT_EQ(v.Ref.BookNo, c.book) << c.marker;
        EXPECT_EQ(v.Ref.Chapter, c.chapter) << c.marker;
        EXPECT_EQ(v.Ref.Verse, c.verse) << c.marker;
        EXPECT_EQ(WordPositions(cells), c.words) << c.marker;
        EXPECT_EQ(v.NextPos, c.next) << c.marker;
        EXPECT_EQ(cells.front().Kind, ckVerseStart);
    }
    // The mark of MRK 1:2 is a sign cell between its words; the word cells
    // carry their codes and choice bytes.
    drw->LayOutVerse(36, cells);
    // Verse start, word 38, sign, word 40; the size is asserted first because the next lines index
    // into the cells.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[2].Kind, ckSign);
    EXPECT_EQ(cells[1].Code, 117);
    drw->LayOutVerse(6, cells);
    // Cell 0 is the verse start and cell 1 word 8, so cell 2 is word 10 with the 7 from SetUp.
    EXPECT_EQ(cells[2].Choice[1], 7);
    // 2b's category word is marked for the import's split test.
    drw->LayOutVerse(20, cells);
    bool marked = false;
    for (const TVerseCell& c : cells) marked |= c.WordPos == 27 && c.SignKind != 0;
    EXPECT_TRUE(marked);
    // No verse marker: nothing.
    EXPECT_FALSE(drw->LayOutVerse(3, cells).Found);
    // One past the end is also the NextPos of the last verse, so a walk from verse to verse ends
    // here with Found false.
    EXPECT_FALSE(drw->LayOutVerse(kTinyStreamLast + 1, cells).Found);
}

TEST_F(VersePass, LeavesTheWindowsStateAsItWas) {
    TintLin& t = *store;
    t.Options.nvnl = false;
    t.Options.LayoutSwitch4 = true;
    // A copy taken after the two switches are set, so the comparison after the pass covers them
    // too.
    const TViewOptions before = t.Options;
    Shared.Plane = 1;
    Shared.Area.Target = 2;
    RenderStartPos = 16;
    LastCell[0] = 7;
    std::vector<TVerseCell> cells;
    drw->LayOutVerse(1, cells);
    EXPECT_EQ(t.Options, before);
    EXPECT_EQ(Shared.Plane, 1);
    EXPECT_EQ(Shared.Area.Target, 2);
    EXPECT_EQ(RenderStartPos, 16);
    EXPECT_EQ(LastCell[0], 7);
    EXPECT_EQ(CellTextRebuild, 1);
}

} // namespace
