/*
 * Exercises the global Shared object: scaling for screen and print, row layout, cell lookups,
 * click context, and what happens under the pointer. The state it works on is global (Shared,
 * ZoomFactor, PrintScale, LayoutCells, LastCell), so the fixtures form a chain in which a derived
 * SetUp runs the base reset first and then fills in its own data. Hooks are replaced by lambdas
 * that return fixed metrics, hits and cursor positions or record calls, which lets the expected
 * numbers be worked out by hand. Call order matters most in the hover tests, where one step must
 * remember the pointer position before a later one can find it at rest.
 */
#include "render/cShared.h"

#include "render/UTxtDrw.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <tuple>
#include <vector>

using namespace vlk;

namespace {

class SharedTest : public ::testing::Test {
protected:
    // Reset both before and after a test, because these globals outlive the fixture. A zoom step
    // of 8 left behind would turn an expected factor of 1.0 into 1.5 elsewhere.
    void SetUp() override {
        ResetShared(false);
        TShared::SetZoomStep(0);
        PrintScale = 1.0;
        ClearLayoutCells();
    }
    void TearDown() override {
        ResetShared(false);
        ClearLayoutCells();
        TShared::SetZoomStep(0);
        PrintScale = 1.0;
    }
};

// The step is held to 0..32 and the factor is 1 + step / 16, so 8 gives 1.5, and 40 is cut to 32
// and gives 3.0. Sixteenths are exact in binary, which is why the doubles can be compared with
// EXPECT_EQ.
TEST_F(SharedTest, ZoomStepIsClampedAndGivesTheFactor) {
    const std::tuple<int, int, double> cases[] = {
        {-3, 0, 1.0}, {0, 0, 1.0}, {1, 1, 1.0625}, {8, 8, 1.5}, {32, 32, 3.0}, {40, 32, 3.0}};
    for (const auto& [step, wantStep, wantFactor] : cases) {
        TShared::SetZoomStep(step);
        EXPECT_EQ(ZoomStep, wantStep) << step;
        EXPECT_EQ(ZoomFactor, wantFactor) << step;
    }
}

TEST_F(SharedTest, ScalesDependOnTheTarget) {
    TShared::SetZoomStep(8);
    PrintScale = 0.5;
    TViewArea screen;
    Shared.SetScales(screen);
    EXPECT_EQ(screen.Zoom, 1.5);
    EXPECT_EQ(screen.PrintFactor, 1.0);
    // Target 2 ignores the zoom step and takes PrintScale; the default target above does the
    // reverse.
    TViewArea print;
    print.Target = 2;
    Shared.SetScales(print);
    EXPECT_EQ(print.Zoom, 1.0);
    EXPECT_EQ(print.PrintFactor, 0.5);

    // ScaleForPrint multiplies by this scale and rounds ties to the even neighbour. Rounding
    // halves upward would give 3 for 5 and -1 for -3.
    Shared.Area.LengthScale = 0.5;
    EXPECT_EQ(Shared.ScaleForPrint(5), 2);  // 2.5 → 2
    EXPECT_EQ(Shared.ScaleForPrint(7), 4);  // 3.5 → 4
    EXPECT_EQ(Shared.ScaleForPrint(-3), -2);
}

// A text store with n lines, each with spacing dyH/dyL for every target, and
// fixed metrics: row t has ascent 10 + t and height 14 + t.
class LineLayoutTest : public SharedTest {
protected:
    void SetUp() override {
        SharedTest::SetUp();
        // Must come after the base SetUp, which resets Shared. The metrics ignore zoom and target,
        // so only the spacing values are scaled in these tests.
        Shared.Hooks.LineFontMetrics = [](int row) { return TLineFontMetrics{10 + row, 14 + row}; };
    }
    void MakeLines(int n, int dyH, int dyL) {
        lines().SetLineCount(n);
        for (int t = 0; t < n; ++t) {
            lines().Line(t).Visible = true;
            for (int target = 0; target <= 2; ++target) {
                lines().Line(t).Fonts[target].dyH = dyH;
                lines().Line(t).Fonts[target].dyL = dyL;
            }
        }
    }
    // Spacing around the whole row for one target: first lies above the first line, while last and
    // line are both added below the last one.
    void Spacing(int target, int first, int last, int line) {
        lines().Layout.dyFirst[target] = first;
        lines().Layout.dyLast[target] = last;
        lines().Layout.dyLine[target] = line;
    }
    TWl& lines() { return store->Lines; }

    // A member, so the store already exists when SetUp runs and is still there during TearDown.
    TIntLinScope store;
};

// Two running positions are kept: one over the visible lines, one over all lines. A line's
// baseline is top + dyH + ascent, and the next top is top + dyH + height + dyL.
TEST_F(LineLayoutTest, HiddenLineAdvancesOnlyTheRowOfAllLines) {
    MakeLines(3, 1, 1);
    lines().Line(1).Visible = false;
    Spacing(0, 2, 3, 4);
    TViewArea area;
    Shared.ComputeLineLayout(2, area);

    const TLineLayout& lay = lines().Layout;
    ASSERT_EQ(lay.VisibleCount, 2);
    EXPECT_EQ(lay.VisibleLines[0], (TVisibleLine{0, 2, 13}));
    EXPECT_EQ(lay.VisibleLines[1], (TVisibleLine{2, 18, 31}));
    EXPECT_EQ(lay.VisibleLines[2].Top, 36);  // end of the last visible line
    EXPECT_EQ(lines().Line(0).LayoutTop, 2);
    EXPECT_EQ(lines().Line(0).LayoutBaseline, 13);
    EXPECT_EQ(lines().Line(1).LayoutTop, 18);
    EXPECT_EQ(lines().Line(1).LayoutBaseline, 30);
    EXPECT_EQ(lines().Line(2).LayoutTop, 35);
    EXPECT_EQ(lines().Line(2).LayoutBaseline, 48);
    // The entry after the last line holds the end position, 35 + 1 + 16 + 1 = 53.
    EXPECT_EQ(lines().Line(3).LayoutTop, 53);
    // End position plus last and line spacing: 36 + 3 + 4 = 43 for the visible lines, 53 + 3 + 4 =
    // 60 for all.
    EXPECT_EQ(Shared.CellHeight, 43);
    EXPECT_EQ(Shared.CellHeightAll, 60);
    EXPECT_EQ(lay.RowHeight[0], 43);
    EXPECT_EQ(lay.RowHeightAll[0], 60);
    // Only the slot of the area's own target is written.
    EXPECT_EQ(lay.RowHeight[1], 0);
}

TEST_F(LineLayoutTest, VariantModeGivesLineZeroOneRowPerShownVariant) {
    MakeLines(1, 0, 0);
    for (const char* v : {"A", "B", "C"}) ASSERT_TRUE(store->Calcpos->AddVariantName(v));
    store->Options.ShowVarMode = 1;
    store->Options.VariantShown(1) = true;
    store->Options.VariantShown(3) = true;
    TViewArea area;
    Shared.ComputeLineLayout(0, area);
    EXPECT_EQ(Shared.VariantRows, 2);
    EXPECT_EQ(Shared.LastVariantRow, 3);
    EXPECT_EQ(Shared.VariantRowHeight, 14);
    EXPECT_EQ(Shared.CellHeight, 28);
    EXPECT_EQ(Shared.CellHeightAll, 14);

    store->Options.ShowVarMode = 0;
    Shared.ComputeLineLayout(0, area);
    EXPECT_EQ(Shared.CellHeight, 14);
}

TEST_F(LineLayoutTest, ScaledSpacingRoundsTiesToEven) {
    MakeLines(1, 1, 2);
    Spacing(0, 3, 1, 2);
    Spacing(1, 5, 1, 2);
    TShared::SetZoomStep(8);  // the screen at 1.5
    PrintScale = 0.5;         // print at 0.5, whatever the zoom

    TViewArea print;
    print.Target = 1;
    Shared.ComputeLineLayout(0, print);
    // first 2.5 → 2; above 0.5 → 0; spacing 1.5 → 2; tail 1.5 → 2
    EXPECT_EQ(lines().Layout.VisibleLines[0].Baseline, 12);
    // 2 above, height 14, spacing 2 and tail 2 make 20.
    EXPECT_EQ(lines().Layout.RowHeight[1], 20);
    EXPECT_EQ(print.Zoom, 1.0);
    EXPECT_EQ(print.PrintFactor, 0.5);

    TViewArea screen;
    Shared.ComputeLineLayout(0, screen);
    // first 4.5 → 4; above 1.5 → 2; spacing 4.5 → 4; tail 4.5 → 4
    EXPECT_EQ(lines().Layout.VisibleLines[0].Baseline, 16);
    // 4 + 14 + 4 + 4 = 26. The print height checked next must survive this screen pass.
    EXPECT_EQ(lines().Layout.RowHeight[0], 26);
    EXPECT_EQ(lines().Layout.RowHeight[1], 20);
}

// Plane 1: cell 1 a word, cell 2 the verse start of verse 7, then word, sign, word.
class CellTest : public SharedTest {
protected:
    void SetUp() override {
        SharedTest::SetUp();
        auto& p = LayoutCells[1];
        p[1].Kind = ckWord;
        p[1].Code = 11;
        p[2].Kind = ckVerseStart;
        p[2].Verse = 7;
        p[2].WordPos = 5150;
        p[3].Kind = ckWord;
        p[3].Code = 33;
        p[4].Kind = ckSign;
        p[5].Kind = ckWord;
        p[5].Code = 55;
        // Each line gets a different choice, line + 1, so a value read from the wrong line shows
        // up.
        for (int l = 0; l < 20; ++l) p[5].Choice[static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(l + 1);
        p[6].Code = 66;  // beyond the cells laid out
        LastCell[1] = 5;
    }
};

// Valid indexes run from 1 to LastCell of the plane. An invalid index yields code 0 or leaves the
// output buffer alone, but plane 2 throws instead.
TEST_F(CellTest, IndexValidityAndAccessors) {
    for (int i : {-1, 0, 6, 4096}) EXPECT_FALSE(Shared.IsCellIndexValid(1, i)) << i;
    for (int i : {1, 5}) EXPECT_TRUE(Shared.IsCellIndexValid(1, i)) << i;
    EXPECT_FALSE(Shared.IsCellIndexValid(0, 1));
    EXPECT_THROW(Shared.IsCellIndexValid(2, 1), RangeError);

    EXPECT_EQ(Shared.GetCellWordCode(1, 5), 55);
    EXPECT_EQ(Shared.GetCellWordCode(1, 6), 0);
    // A real code is stored in cell 0, so the 0 returned below comes from the index check and not
    // from an empty cell.
    LayoutCells[1][0].Code = 99;
    EXPECT_EQ(Shared.GetCellWordCode(1, 0), 0);

    std::uint8_t out[20];
    // The filler differs from every choice value, so an untouched buffer can be recognised.
    std::fill(std::begin(out), std::end(out), 0xEE);
    Shared.GetCellLineVariants(1, 0, out);
    EXPECT_EQ(out[0], 0xEE);
    Shared.GetCellLineVariants(1, 5, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[19], 20);
}

// The index is passed by reference and moves back to the verse start. From cell 5 the words in 5
// and 3 count and the sign in 4 does not, giving 2; with no verse start to be found, both result
// and index become -1.
TEST_F(CellTest, CountWordsBeforeStopsAtTheVerseStart) {
    int index = 5;
    EXPECT_EQ(Shared.CountWordsBefore(1, index), 2);
    EXPECT_EQ(index, 2);
    index = 2;
    EXPECT_EQ(Shared.CountWordsBefore(1, index), 0);
    index = 1;
    EXPECT_EQ(Shared.CountWordsBefore(1, index), -1);
    EXPECT_EQ(index, -1);
}

TEST_F(CellTest, CellRefTextNamesBookChapterVerseAndWord) {
    vlk::test::TempProgramDir dir;
    const std::string folder = dir.MakeDir("Test.t");
    vlk::test::WriteGdi(folder + "Test.gdi", vlk::test::MakeChapters(55, 50, 1));
    vlk::test::WriteBk(folder + "Test.bk", vlk::test::SampleBooks());
    TCalcpos cp;
    cp.Dir = folder;
    cp.Name = "Test";
    ASSERT_EQ(cp.Init(), 0);
    // Swapped only after Init has succeeded, since a failing ASSERT leaves the test at once. The
    // old pointer must go back at the end because cp is a local object.
    TCalcpos* saved = CalcPos[0];
    CalcPos[0] = &cp;

    EXPECT_EQ(Shared.CellRefText(1, 5), "Exod 2:7 .2");  // position 5150: Exodus 2
    EXPECT_EQ(Shared.CellRefText(1, 3), "Exod 2:7 .1");
    // The verse start itself has a word count of 0, so there is no word to name.
    EXPECT_EQ(Shared.CellRefText(1, 2), "-");
    EXPECT_EQ(Shared.CellRefText(1, 1), "-");  // before the first verse start
    CalcPos[0] = saved;
}

TEST_F(CellTest, InputContextSetsClickModeSlotsAndCursor) {
    std::vector<std::tuple<int, int, int>> helpSlots;
    int clickMode = -1;
    Shared.Hooks.SetClickMode = [&](int m) { clickMode = m; };
    Shared.Hooks.SetHelpSlot = [&](int s, int a, int b) { helpSlots.emplace_back(s, a, b); };
    // Cursor and help value depend on the mode, so the results tell which mode was asked for: mode
    // 0 gives 100 and 9, mode 1 would give 101 and 10.
    Shared.Hooks.ClickAction = [](int m) { return TClickActionInfo{100 + m, static_cast<std::uint8_t>(9 + m)}; };
    Shared.Plane = 1;

    Shared.SetInputContext(-1);
    EXPECT_EQ(clickMode, -1);
    EXPECT_TRUE(helpSlots.empty());

    Shared.CurCell = 5;
    Shared.SetInputContext(0);
    EXPECT_EQ(clickMode, 0);
    EXPECT_EQ(Shared.PointerCursor, 100);
    EXPECT_EQ(helpSlots, (std::vector<std::tuple<int, int, int>>{{3, 4, 19}, {1, 1, 9}}));

    helpSlots.clear();
    LayoutCells[1][5].Code = 65003;  // a verse marker keeps the cursor
    // Context 2 maps to click mode 1, yet the cursor stays at 100 and slot 1 is not set, because
    // the cell holds a marker code.
    Shared.SetInputContext(2);
    EXPECT_EQ(clickMode, 1);
    EXPECT_EQ(Shared.PointerCursor, 100);
    EXPECT_EQ(helpSlots, (std::vector<std::tuple<int, int, int>>{{3, 4, 20}}));
}

TEST_F(SharedTest, TranslationHitTestTakesTheFirstLineWithACell) {
    // Stand-ins for the columns of group 2; only their addresses matter here.
    int columns[4] = {};
    auto col = [&](int line) { return reinterpret_cast<TtrnNote*>(&columns[line]); };
    const TtrnNote* checked = nullptr;
    std::vector<std::tuple<int, int, int>> helpSlots;
    Shared.Hooks.Column = [&](int group, int line) { return group == 2 && line <= 3 ? col(line) : nullptr; };
    Shared.Hooks.CellAt = [&](TtrnNote* c, TPoint p) { return c == col(2) && p.X == 40 ? 4 : -1; };
    Shared.Hooks.ColumnKind = [&](const TtrnNote* c) { return c == col(2) ? 'N' : 'T'; };
    Shared.Hooks.CheckTranslationMenu = [&](const TtrnNote* c) { checked = c; };
    Shared.Hooks.SetHelpSlot = [&](int s, int a, int b) { helpSlots.emplace_back(s, a, b); };
    Shared.PointerWindow = 2;
    TViewArea area;
    area.ViewPoint = {40, 10};

    Shared.TranslationHitTest(area, 3);
    EXPECT_EQ(Shared.TrnLine, 2);
    EXPECT_EQ(Shared.TrnCell, 4);
    EXPECT_EQ(Shared.OverTrnCell, 1);
    EXPECT_EQ(Shared.LastTrnLine, 2);
    EXPECT_EQ(checked, col(2));
    EXPECT_EQ(helpSlots, (std::vector<std::tuple<int, int, int>>{{1, 5, 7}, {2, 2, 5}, {3, 4, 6}}));
    EXPECT_TRUE(Shared.IsTranslationColumn(col(1)));
    // The ColumnKind stub would answer 'T' for null too, so this false requires a null check of
    // its own.
    EXPECT_FALSE(Shared.IsTranslationColumn(nullptr));
    EXPECT_TRUE(Shared.IsNoteColumn(col(2)));

    // The second argument is the last line searched. A miss clears TrnLine and OverTrnCell but
    // keeps LastTrnLine from the earlier hit.
    Shared.TranslationHitTest(area, 1);  // line 2 not searched
    EXPECT_EQ(Shared.TrnLine, 0);
    EXPECT_EQ(Shared.OverTrnCell, 0);
    EXPECT_EQ(Shared.LastTrnLine, 2);
}

class HoverTest : public CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        Shared.InfoWindows[0] = &paintBox;
        Shared.InfoWindows[2] = &grid;
        Shared.Plane = 1;
        Shared.Area.ViewPoint = {30, 40};
        Shared.Area.ScreenPoint = {500, 600};
        LayoutCells[1][5].X = 100;
        LayoutCells[1][5].Y = 20;
        LayoutCells[1][5].Width = 50;
        // The cell has no height of its own; the rectangle takes its bottom from here, 20 + 70 =
        // 90.
        store->Lines.Layout.RowHeight[0] = 70;
        Shared.Hooks.CursorPos = [this] { return cursor; };
        Shared.Hooks.WindowAt = [this](TPoint) { return under; };
        Shared.Hooks.PointerInsideView = [] { return true; };
        Shared.Hooks.HitTest = [this](TPoint p, int plane) {
            EXPECT_EQ(p, (TPoint{30, 40}));
            EXPECT_EQ(plane, 1);
            return hit;
        };
        Shared.Hooks.WordInfoLine = [] { return 2; };
        Shared.Hooks.ShowWordInfo = [this](int line, std::uint16_t code, std::uint8_t choice, TRect r, TPoint o) {
            shows.push_back({line, code, choice, r, o});
            return true;
        };
        Shared.Hooks.ShowGridWordInfo = [this](TPoint) { ++gridShows; return true; };
        Shared.Hooks.RestartHideTimer = [this] { ++hideRestarts; };
    }
    struct Show {
        int line;
        std::uint16_t code;
        std::uint8_t choice;
        TRect rect;
        TPoint origin;
    };

    // Qt needs a QApplication before any QWidget is constructed, so one must exist before this
    // fixture is created.
    QWidget paintBox;
    QWidget grid;
    // Never entered in InfoWindows, so a pointer over it gets no information.
    QWidget other;
    QWidget* under = &paintBox;
    TPoint cursor{200, 200};
    TCellHit hit{5, 1};
    std::vector<Show> shows;
    int gridShows = 0;
    int hideRestarts = 0;
    TIntLinScope store;
};

TEST_F(HoverTest, RestingPointerShowsWordInformationOverTheCell) {
    // This step only remembers the position; the next one finds the pointer unmoved and shows the
    // information.
    EXPECT_FALSE(Shared.HoverInfoStep());  // moved from (0,0)
    EXPECT_TRUE(shows.empty());
    EXPECT_EQ(hideRestarts, 0);

    EXPECT_TRUE(Shared.HoverInfoStep());
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].line, 2);
    EXPECT_EQ(shows[0].code, 55);
    // WordInfoLine returns 2, and Choice[2] of cell 5 is 3.
    EXPECT_EQ(shows[0].choice, 3);
    EXPECT_EQ(shows[0].rect, (TRect{100, 20, 150, 90}));
    EXPECT_EQ(shows[0].origin, (TPoint{500, 600}));
    EXPECT_EQ(Shared.InfoHidden, 0);

    // The limit applies to each axis separately: 4 px both ways is about 5.7 px in a straight
    // line, yet still counts as resting.
    cursor = {204, 196};  // under 5 px still counts as resting
    EXPECT_TRUE(Shared.HoverInfoStep());
    EXPECT_EQ(shows.size(), 2u);
}

TEST_F(HoverTest, MoveOfFivePixelsShowsAndHidesNothing) {
    Shared.HoverInfoStep();
    Shared.HoverInfoStep();
    ASSERT_EQ(shows.size(), 1u);
    // Exactly 5 px on one axis, in either direction, already counts as a move. Such a step leaves
    // shown information alone and does not start the hide timer.
    for (TPoint step : {TPoint{5, 0}, TPoint{0, -5}}) {
        cursor = {cursor.X + step.X, cursor.Y + step.Y};
        EXPECT_FALSE(Shared.HoverInfoStep());
        EXPECT_EQ(shows.size(), 1u);
        EXPECT_EQ(hideRestarts, 0);
        EXPECT_EQ(Shared.InfoHidden, 0);
    }
}

TEST_F(HoverTest, HideTimerRestartsOnceWhenInformationGoes) {
    Shared.HoverInfoStep();
    Shared.HoverInfoStep();
    // No cell, no plane, and a cell past LastCell. The first miss sets InfoHidden and restarts the
    // timer; the other two find it already set, so the count stays at 1.
    for (TCellHit h : {TCellHit{-1, 1}, TCellHit{5, -1}, TCellHit{6, 1}}) {
        hit = h;
        EXPECT_FALSE(Shared.HoverInfoStep());
    }
    EXPECT_EQ(shows.size(), 1u);
    EXPECT_EQ(hideRestarts, 1);
    EXPECT_EQ(Shared.InfoHidden, 1);

    under = &other;
    EXPECT_FALSE(Shared.HoverInfoStep());
    // The grid has its own hook and does not depend on the cell hit, which is still the invalid
    // {6, 1}.
    under = &grid;
    EXPECT_TRUE(Shared.HoverInfoStep());
    EXPECT_EQ(gridShows, 1);
    EXPECT_EQ(shows.size(), 1u);
}

// A render that starts inside a verse puts a word in cell 0: the pointer takes
// it, although the accessors keep refusing cell 0.
TEST_F(HoverTest, WordInCellZeroShowsItsInformation) {
    hit = {0, 1};
    // With a verse start in cell 0 even a resting pointer shows nothing: the cell must hold a
    // word.
    LayoutCells[1][0].Kind = ckVerseStart;
    Shared.HoverInfoStep();
    EXPECT_FALSE(Shared.HoverInfoStep());
    LayoutCells[1][0] = LayoutCells[1][5];
    EXPECT_TRUE(Shared.IsPointerCell(1, 0));
    EXPECT_FALSE(Shared.IsCellIndexValid(1, 0));
    EXPECT_TRUE(Shared.HoverInfoStep());
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].code, 55);
    // With no cells laid out on the plane, the word in cell 0 no longer counts either.
    LastCell[1] = 0;
    EXPECT_FALSE(Shared.IsPointerCell(1, 0));
}

} // namespace
