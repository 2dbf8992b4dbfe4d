/*
 * Drives the custom widgets with synthetic pointer events and direct calls, then checks what their
 * owner would see. The owner takes part through signals and callbacks: it can ask the grid for
 * whole-row selection, read the button's state during a signal, or paint the list's items itself.
 * The style bar instead works from a table of definitions that has to be filled in, along with
 * Count, before BuildButtons is called. Several tests also save a picture, which no assertion
 * reads.
 */
#include "render/CButtonX.h"
#include "render/CLabelX.h"
#include "render/CadvstringgridX.h"
#include "render/ClistboxX.h"
#include "render/CpaintboxX.h"
#include "render/CpanelX.h"
#include "render/cREstyleBar.h"
#include "tests/render/GrabImage.h"

#include <QAction>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace vlk;
using vlk::test::SaveGrab;
using vlk::test::SendEnter;
using vlk::test::SendLeave;

namespace {

// A shown grid of four rows and three columns, each cell holding its own "row,column" text. It is
// shown at once so that cells have a place on screen for CellCentre. The table takes ownership of
// the items.
struct Grid {
    Grid() {
        g.setRowCount(4);
        g.setColumnCount(3);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) g.setItem(r, c, new QTableWidgetItem(QString("%1,%2").arg(r).arg(c)));
        g.resize(320, 200);
        g.show();
    }
    std::vector<int> SelectedInRow(int row) const {
        std::vector<int> out;
        for (int c = 0; c < g.columnCount(); ++c)
            if (g.IsCellSelected(row, c)) out.push_back(c);
        return out;
    }
    // The result is in viewport coordinates, so mouse events using it must go to g.viewport() and
    // not to the grid itself.
    QPoint CellCentre(int row, int col) const { return g.visualRect(g.model()->index(row, col)).center(); }
    tadvstringgridX g;
};

} // namespace

TEST(ControlsGrid, PendingRowSelectWidensTheRowAfterTheGridsOwnHandling) {
    for (bool pending : {true, false}) {
        Grid grid;
        // The owner selects one cell on the press and asks for whole rows on every
        // event, as the concordant view does.
        QObject::connect(&grid.g, &tadvstringgridX::MouseDown, [&](QMouseEvent*) {
            // The handler leaves only cell (2,1) selected. With the request set, the grid must
            // widen that to columns 0, 1 and 2 once its own mouse handling is done; without it,
            // column 1 stays alone. The request does not last: it reads 0 after the release, which
            // is why the move and release handlers set it again.
            grid.g.SelClear();
            grid.g.SetCellSelected(2, 1, true);
            grid.g.RowSelectPending = pending ? 1 : 0;
        });
        auto keepRows = [&](QMouseEvent*) { grid.g.RowSelectPending = pending ? 1 : 0; };
        QObject::connect(&grid.g, &tadvstringgridX::MouseMove, keepRows);
        QObject::connect(&grid.g, &tadvstringgridX::MouseUp, keepRows);
        const QPoint p = grid.CellCentre(2, 1);
        QTest::mousePress(grid.g.viewport(), Qt::LeftButton, {}, p);
        QTest::mouseMove(grid.g.viewport(), p + QPoint(2, 0));
        QTest::mouseRelease(grid.g.viewport(), Qt::LeftButton, {}, p + QPoint(2, 0));
        EXPECT_EQ(grid.SelectedInRow(2), pending ? std::vector<int>({0, 1, 2}) : std::vector<int>({1})) << pending;
        EXPECT_TRUE(grid.SelectedInRow(1).empty());
        EXPECT_EQ(grid.g.RowSelectPending, 0);
    }
}

TEST(ControlsGrid, SetSelRowsAndSelClear) {
    Grid grid;
    // With nothing selected there is no row to widen, so the call must not select any. Later one
    // cell in row 0 and one in row 3 are enough to fill those two rows, while row 1 between them
    // stays empty.
    grid.g.SetSelRows();
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(grid.SelectedInRow(r).empty());
    grid.g.SetCellSelected(0, 2, true);
    grid.g.SetCellSelected(3, 0, true);
    grid.g.SetSelRows();
    EXPECT_EQ(grid.SelectedInRow(0), std::vector<int>({0, 1, 2}));
    EXPECT_TRUE(grid.SelectedInRow(1).empty());
    EXPECT_EQ(grid.SelectedInRow(3), std::vector<int>({0, 1, 2}));
    grid.g.SetSelRow(3, false);
    EXPECT_TRUE(grid.SelectedInRow(3).empty());
    grid.g.SelClear();
    EXPECT_TRUE(grid.SelectedInRow(0).empty());
    SaveGrab(grid.g, "controls-grid");
}

TEST(Controls, EnterAndLeaveReachTheOwner) {
    tadvstringgridX grid;
    tpaintboxX box;
    tLabelX label;
    tpanelX panel;
    tListboxX list;
    tButtonX button;
    int enters = 0, leaves = 0;
    // The signal is named through the widget's static type, so one generic lambda serves six
    // classes. Each call sends one enter and one leave, giving 6 of both; a signal raised twice or
    // not at all would break the totals.
    auto count = [&](auto* w) {
        QObject::connect(w, &std::remove_pointer_t<decltype(w)>::OnMouseEnter, [&] { ++enters; });
        QObject::connect(w, &std::remove_pointer_t<decltype(w)>::OnMouseLeave, [&] { ++leaves; });
        SendEnter(*w);
        SendLeave(*w);
    };
    count(&grid);
    count(&box);
    count(&label);
    count(&panel);
    count(&list);
    count(&button);
    EXPECT_EQ(enters, 6);
    EXPECT_EQ(leaves, 6);
}

TEST(Controls, ButtonStatesFollowThePointer) {
    tButtonX b;
    b.resize(17, 21);
    b.DrawButton(tButtonX::StateNormal);
    b.show();
    std::vector<int> states;
    QObject::connect(&b, &tButtonX::OnMouseEnter, [&] { states.push_back(b.State()); });
    QObject::connect(&b, &tButtonX::OnMouseLeave, [&] { states.push_back(b.State()); });
    QObject::connect(&b, &tButtonX::MouseDown, [&](QMouseEvent*) { states.push_back(b.State()); });
    QObject::connect(&b, &tButtonX::MouseUp, [&](QMouseEvent*) { states.push_back(b.State()); });
    SendEnter(b);
    SendLeave(b);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // Each slot reads State() while the signal is being delivered, so the button has to change
    // state before it emits. Enter gives 3, leave 2, press 4 and release 3: a release goes back to
    // the value seen on enter, not to the one seen on leave.
    EXPECT_EQ(states, std::vector<int>({3, 2, 4, 3}));
    EXPECT_FALSE(b.Picture().isNull());
    SaveGrab(b, "controls-arrowbutton");
}

TEST(Controls, ListDrawsOnlyThroughItsOwnerAndNeverAFocusFrame) {
    tListboxX list;
    list.addItems({"alpha", "beta", "gamma"});
    list.resize(120, 80);
    list.show();
    // This picture is taken before OnDrawItem is set. The loop below samples the first item's
    // middle line every 3 px, close enough to hit drawn text, and skips 2 px at both ends.
    QImage empty = list.grab().toImage();
    // Without OnDrawItem every item is as blank as the background under it.
    const QColor bg = empty.pixelColor(60, 70);
    const QRect item = list.visualItemRect(list.item(0));
    for (int x = item.left() + 2; x < item.right() - 2; x += 3)
        EXPECT_EQ(empty.pixelColor(x, item.center().y()), bg) << x;

    std::vector<QStyle::State> seen;
    list.OnDrawItem = [&](QPainter* p, int index, const QRect& r, QStyle::State s) {
        seen.push_back(s);
        p->drawText(r, list.item(index)->text());
    };
    // The current row is chosen before both pictures, so focus is the only thing that changes
    // between them. Equal images show that no frame was painted, and the recorded states show that
    // the owner is not told of the focus either.
    list.setCurrentRow(1);
    const QImage unfocused = list.grab().toImage();
    list.setFocus();
    const QImage focused = list.grab().toImage();
    EXPECT_EQ(unfocused, focused);
    ASSERT_FALSE(seen.empty());
    for (QStyle::State s : seen) EXPECT_FALSE(s & QStyle::State_HasFocus);
    SaveGrab(list, "controls-list");
}

TEST(Controls, StyleBarBuildsItsDefinitionsInOrder) {
    // The second value selects the kind: 2 gives a plain button, 0 a checkable one and 1 a
    // divider. The divider takes an index like the others, so Button(3) is still "c1".
    const std::vector<TREButtonDef> defs = {{"n", 2}, {"b", 0}, {"", 1}, {"c1", 0}};
    tREstyleBar bar;
    for (std::size_t i = 0; i < defs.size(); ++i) bar.Defs[i] = defs[i];
    bar.Count = static_cast<int>(defs.size());
    bar.BuildButtons();
    ASSERT_EQ(bar.actions().size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bar.actions()[i], bar.Button(i)) << i;
    EXPECT_EQ(bar.Button(0)->text(), "n");
    EXPECT_FALSE(bar.Button(0)->isCheckable());
    EXPECT_TRUE(bar.Button(1)->isCheckable());
    EXPECT_EQ(bar.widgetForAction(bar.Button(2))->width(), tREstyleBar::DividerWidth);
    EXPECT_EQ(bar.Button(3)->text(), "c1");
    bar.show();
    SaveGrab(bar, "controls-stylebar");

    // BuildButtons limits Count instead of trusting it: 25 builds 20 actions, and -1 builds none,
    // just as 0 does.
    for (const auto& [count, built] : {std::pair{0, 0}, std::pair{25, 20}, std::pair{-1, 0}}) {
        tREstyleBar b;
        b.Count = count;
        b.BuildButtons();
        EXPECT_EQ(b.actions().size(), built) << count;
        EXPECT_EQ(b.BuiltCount(), built);
    }
}
