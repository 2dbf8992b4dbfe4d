// The stacking arithmetic of one dock, without widgets.
#include "shell/UDockLayouts.h"

#include <gtest/gtest.h>

#include <vector>

namespace vlk {
namespace {

using Table = std::vector<TDockWorkEntry>;

// Three panels (slots 1, 2, 3) at tops 0, 300 and 500 of an 800 px dock.
Table ThreePanels() {
    return {{0, 0, 1}, {300, 300, 2}, {500, 500, 3}, {800, 0, -1}};
}

std::vector<std::int32_t> Tops(const Table& t) {
    std::vector<std::int32_t> out;
    for (const auto& e : t) out.push_back(e.Top);
    return out;
}

std::vector<bool> Minimised(const Table& t) {
    std::vector<bool> out;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) out.push_back(t[i].Minimized);
    return out;
}

struct Step {
    int Slot;
    int Mode;
    int Height;
};

struct Case {
    const char* Name;
    std::vector<Step> Steps;
    std::vector<std::int32_t> Heights;
    std::vector<bool> Minimised;
};

TEST(DockTable, MinimiseRestoreMaximiseAndRefit) {
    const Case cases[] = {
        // A minimised panel keeps its caption bar; its room goes to a neighbour.
        {"minimise the top panel", {{1, dsMinimize, 0}}, {21, 479, 300}, {true, false, false}},
        {"minimise a middle panel", {{2, dsMinimize, 0}}, {300, 21, 479}, {false, true, false}},
        {"minimise the bottom panel", {{3, dsMinimize, 0}}, {300, 479, 21}, {false, false, true}},
        {"two at the bottom", {{3, dsMinimize, 0}, {2, dsMinimize, 0}}, {758, 21, 21}, {false, true, true}},
        // Restores put back what the minimise took.
        {"middle minimised and restored", {{2, dsMinimize, 0}, {2, dsRestoreMin, 0}}, {300, 200, 300}, {false, false, false}},
        {"top minimised and restored", {{1, dsMinimize, 0}, {1, dsRestoreMin, 0}}, {300, 200, 300}, {false, false, false}},
        {"bottom pair, upper restored", {{3, dsMinimize, 0}, {2, dsMinimize, 0}, {2, dsRestoreMin, 0}},
         {300, 479, 21}, {false, false, true}},
        // Maximise leaves the others their caption bars; restore brings every top back.
        {"maximise the middle", {{2, dsMaximize, 0}}, {21, 758, 21}, {false, false, false}},
        {"maximise and restore", {{2, dsMaximize, 0}, {2, dsRestoreMax, 0}}, {300, 200, 300}, {false, false, false}},
        {"maximise over a minimised one and restore", {{3, dsMinimize, 0}, {1, dsMaximize, 0}, {1, dsRestoreMax, 0}},
         {300, 479, 21}, {false, false, true}},
        // Re-fit of the first panel moves the second one's top.
        {"re-fit the first panel", {{1, dsRefit, 250}}, {250, 250, 300}, {false, false, false}},
        {"re-fit keeps minimised panels collapsed", {{3, dsMinimize, 0}, {1, dsRefit, 250}}, {250, 529, 21},
         {false, false, true}},
        // The final pass lifts a panel to its caption bar, and past the end it pulls back.
        {"re-fit below the caption bar", {{1, dsRefit, 10}}, {21, 479, 300}, {false, false, false}},
        {"re-fit past the dock", {{1, dsRefit, 5000}}, {479, 21, 300}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Table t = ThreePanels();
        for (const Step& s : c.Steps) ASSERT_TRUE(SizeDockTable(t, s.Slot, s.Mode, s.Height));
        EXPECT_EQ(DockTableHeights(t), c.Heights);
        EXPECT_EQ(Minimised(t), c.Minimised);
        EXPECT_EQ(t.back().Top, 800);
    }
}

TEST(DockTable, RestoreTopsFromTheSettingsStayInsideTheDock) {
    // A minimised middle panel whose stored restore top is far past the dock (or before it) restores into it.
    for (const std::int32_t stored : {INT32_MAX, INT32_MAX - 10, -5, INT32_MIN}) {
        SCOPED_TRACE(stored);
        Table t = ThreePanels();
        ASSERT_TRUE(SizeDockTable(t, 2, dsMinimize, 0));
        t[1].RestoreTop = stored;
        t[2].RestoreTop = stored;
        ASSERT_TRUE(SizeDockTable(t, 2, dsRestoreMin, 0));
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            EXPECT_GE(t[i].RestoreTop, 0);
            EXPECT_LE(t[i].RestoreTop, 800);
            EXPECT_GE(t[i + 1].Top, t[i].Top + MinPanelHeight);
        }
        EXPECT_EQ(t.back().Top, 800);
    }
}

TEST(DockTable, LastOpenPanelRefusesToMinimise) {
    Table t = ThreePanels();
    ASSERT_TRUE(SizeDockTable(t, 1, dsMinimize, 0));
    ASSERT_TRUE(SizeDockTable(t, 2, dsMinimize, 0));
    const Table before = t;
    // The end entry counts as one open entry: the third panel must stay open.
    EXPECT_FALSE(SizeDockTable(t, 3, dsMinimize, 0));
    EXPECT_EQ(t, before);

    Table alone = {{0, 0, 1}, {600, 0, -1}};
    EXPECT_FALSE(SizeDockTable(alone, 1, dsMinimize, 0));
}

TEST(DockTable, UnknownSlotOrModeChangesNothing) {
    Table t = ThreePanels();
    EXPECT_FALSE(SizeDockTable(t, 4, dsMinimize, 0));
    EXPECT_FALSE(SizeDockTable(t, 1, 9, 0));
    EXPECT_EQ(Tops(t), Tops(ThreePanels()));
}

TEST(DockTable, FlagsAfterTheSteps) {
    Table t = ThreePanels();
    ASSERT_TRUE(SizeDockTable(t, 3, dsMinimize, 0));
    ASSERT_TRUE(SizeDockTable(t, 1, dsMaximize, 0));
    // A maximise keeps the minimised-before-maximise marks.
    EXPECT_TRUE(t[0].Maximized);
    EXPECT_TRUE(t[2].MaximizedMin);
    EXPECT_FALSE(t[1].MaximizedMin);
    ASSERT_TRUE(SizeDockTable(t, 1, dsRestoreMax, 0));
    EXPECT_FALSE(t[0].Maximized);
    EXPECT_TRUE(t[2].Minimized);
    EXPECT_TRUE(t[2].MaximizedMin);
}

TEST(DockTable, RowsHeightKeepsHalfTheDock) {
    struct {
        int Rows, RowHeight, Dock, Expected;
    } const cases[] = {
        {5, 20, 400, 100},   // fits
        {10, 20, 400, 200},  // exactly half
        {11, 20, 400, 200},  // one row fewer
        {13, 20, 400, 220},  // two fewer is as far as it goes
        {3, 20, 41, 20},     // half of 41 is 20
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rows);
        EXPECT_EQ(RowsHeightFor(c.Rows, c.RowHeight, c.Dock), c.Expected);
    }
}

} // namespace
} // namespace vlk
