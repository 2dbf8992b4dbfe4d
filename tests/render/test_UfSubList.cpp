/*
 * Drives the popup list of a word's renderings against a fake desktop and a host that records the
 * picks. The fixture supplies a Greek word with enough renderings, and each of its tests fills the
 * list before placing or working it. Mouse, key, strip and timer steps are then fed in by hand, so
 * no test waits for real time. The results are read back from the selected row, the window's
 * visibility and the host's recorded actions. A last test, outside the fixture, looks at the
 * pixels of a right-to-left line.
 */
#include "render/UfSubList.h"
#include "store/UEditServices.h"
#include "tests/render/FakeDesktop.h"
#include "tests/render/GrabImage.h"
#include "tests/render/PopupText.h"
#include "tests/render/ActiveWindow.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cctype>

using namespace vlk;
using test::PopupText;

namespace {

// The cast to unsigned char matters: tolower is undefined for a negative char, which a byte above
// 127 is where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class SubList : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the word
        // without checking it again.
        ASSERT_TRUE(greek.loaded);
        word = greek.WordWithRenderings(test::kGloss, 3);
        ASSERT_NE(word, 0);
    }
    // The rectangle is in the viewport's coordinates, so mouse events built from it must go to
    // Grid->viewport(), not to the form.
    QRect RowRect(TFrmSubList& f, int row, int col = 0) {
        return f.Grid->visualRect(f.Grid->model()->index(row, col));
    }
    PopupText greek{false};
    test::FakeDesktop desktop;
    test::RecordingHost host;
    std::uint16_t word = 0;
};

} // namespace

TEST_F(SubList, FillsTheRenderingsByUseCountWithoutTouchingTheEditor) {
    // Set before the call so that the check after Fill compares with a known value.
    EditMode = 0;
    TFrmSubList f;
    f.Fill({0, word, 1});  // line 0 is corrected to the first sublinear line
    EXPECT_EQ(EditMode, 0);
    EXPECT_EQ(f.Rec().Line, 1);
    EXPECT_EQ(f.windowTitle(), "SubList of gloss");
    const TSubList& l = f.List();
    ASSERT_GE(l.count, 3);
    ASSERT_EQ(f.Grid->rowCount(), l.count);
    int total = 0;
    for (int i = 0; i < l.count; ++i) {
        total += l.renderings[i].count;
        EXPECT_EQ(f.Grid->item(i, 1)->text().toInt(), l.renderings[i].count);
        if (i == 0) continue;
        const Twcs& a = l.renderings[i - 1];
        const Twcs& b = l.renderings[i];
        // Use counts fall from row to row, and equal counts are ordered by text without regard to
        // case. Counts of 5, 3, 3 therefore need the texts of the last two rows in order.
        EXPECT_TRUE(a.count > b.count || (a.count == b.count && Lower(a.text) <= Lower(b.text))) << i;
    }
    // Every use counted is one occurrence of the word with that choice.
    int uses = 0;
    for (std::int32_t p = 0; p <= greek.s->StreamLast; ++p)
        if (greek.Word(p) == word && greek.s->Choices[1][static_cast<std::size_t>(p)] < l.count) ++uses;
    EXPECT_EQ(total, uses);
}

TEST_F(SubList, PlacementKeepsToTheWorkAreaAtThePoint) {
    desktop.screens[1] = {{1920, 100, 1280, 900}, {1920, 100, 1280, 900}};
    TFrmSubList f;
    f.Fill({1, word, 0});
    f.Place(3100, 200);
    // The screen spans x 1920 to 3200. A list 300 wide opened at 3100 would end at 3400, so it is
    // moved left to 2900, while y keeps the requested 200.
    EXPECT_EQ(f.x(), 1920 + 1280 - 300);
    EXPECT_EQ(f.width(), 300);
    EXPECT_EQ(f.y(), 200);
    EXPECT_FALSE(f.TopStrip->isVisible());
    test::SaveGrab(f, "controls-sublist");

    // With a work area only 60 high the rows no longer fit: the list takes the whole height, moves
    // up from 150 to the area's top at 100, and shows both strips.
    desktop.screens[1].Work = {1920, 100, 1280, 60};
    f.Place(2000, 150);
    EXPECT_EQ(f.height(), 60);
    EXPECT_EQ(f.y(), 100);
    EXPECT_TRUE(f.TopStrip->isVisible());
    EXPECT_TRUE(f.BottomStrip->isVisible());
}

TEST_F(SubList, ReleaseOnARowPicksItsRendering) {
    TFrmSubList f;
    f.Fill({1, word, 0});
    f.Place(100, 100);
    f.resize(f.width(), f.height() + 100);  // room below the rows
    const int k = 1;
    // Three pixels above the grid's bottom lies in the blank space made by the resize. A release
    // there hits no row, so nothing is picked and the list stays open.
    QTest::mouseRelease(f.Grid->viewport(), Qt::LeftButton, {}, QPoint(f.Grid->width() / 2, f.Grid->height() - 3));
    EXPECT_TRUE(host.subListActions.empty());
    EXPECT_TRUE(f.isVisible());
    QTest::mouseRelease(f.Grid->viewport(), Qt::LeftButton, {}, RowRect(f, k).center());
    ASSERT_EQ(host.subListActions.size(), 1u);
    // The action carries the rendering's own index, not the row number; the two can differ because
    // the rows are sorted by use count.
    EXPECT_EQ(host.subListActions[0], (TWordActionRec{1, word, f.List().renderings[k].index}));
    EXPECT_FALSE(f.isVisible());
}

// Shown without taking the activation, the list must draw the keys typed in
// the active window to itself while it is open: Down and Up walk the rows,
// Enter picks the row walked to, Escape closes without a pick. Once it is
// closed the keys reach that window again.
TEST_F(SubList, KeysTypedInTheActiveWindowWalkAndPickItsRows) {
    test::TActiveWindow active;
    int& keysAtActive = active.KeysReceived;
    auto key = [&](Qt::Key k) { active.Key(k); };

    TFrmSubList f;
    f.Fill({1, word, 0});
    const int last = f.Grid->rowCount() - 1;
    // The longest walk that ends in a pick takes three Downs, from no row to row 2, so at least
    // three rows are needed.
    ASSERT_GE(last, 2);
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        int selected;  // after the keys; -2 when the list closed
        int picked;    // row handed to the action, or -1
    };
    const Case cases[] = {
        {"Down twice walks to the second row", {Qt::Key_Down, Qt::Key_Down}, 1, -1},
        {"Up from no row takes the first", {Qt::Key_Up}, 0, -1},
        {"Up stops at the first row", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, 0, -1},
        {"Down stops at the last row", std::vector<Qt::Key>(static_cast<std::size_t>(last + 3), Qt::Key_Down), last, -1},
        {"Enter with no row picks nothing", {Qt::Key_Return}, -1, -1},
        {"Enter picks the row walked to", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, -2, 2},
        {"Escape closes without a pick", {Qt::Key_Down, Qt::Key_Escape}, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.subListActions.clear();
        keysAtActive = 0;
        // Filling again clears the row selected by the case before; the cases that start from no
        // row depend on it.
        f.Fill({1, word, 0});
        f.Place(100, 100);
        ASSERT_TRUE(f.isVisible());
        for (Qt::Key k : c.keys) key(k);
        EXPECT_EQ(keysAtActive, 0);
        if (c.selected >= -1) {
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.SelectedRow(), c.selected);
            // A list still open would keep drawing the keys to itself, so it is closed by hand
            // before the checks below.
            f.hide();
        } else {
            EXPECT_FALSE(f.isVisible());
        }
        ASSERT_EQ(host.subListActions.size(), c.picked >= 0 ? 1u : 0u);
        if (c.picked >= 0) {
            EXPECT_EQ(host.subListActions[0], (TWordActionRec{1, word, f.List().renderings[c.picked].index}));
        }
        // Closed: the keys are the active window's again.
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        key(Qt::Key_Down);
        EXPECT_EQ(keysAtActive, 1);
    }
}

TEST_F(SubList, StripsScrollTheSelectionWithinTheRows) {
    TFrmSubList f;
    f.Fill({1, word, 0});
    f.Place(100, 100);
    const int last = f.Grid->rowCount() - 1;
    // Moving over a row is enough to select it, which gives the scrolling below a known start at
    // row 0.
    QTest::mouseMove(f.Grid->viewport(), RowRect(f, 0).center());
    EXPECT_EQ(f.SelectedRow(), 0);
    EXPECT_TRUE(f.Timer2.isActive());
    test::SendEnter(*f.BottomStrip);
    EXPECT_TRUE(f.Timer1.isActive());
    EXPECT_TRUE(f.BottomStrip->Lowered());
    // The ticks are called directly instead of waiting for Timer1. Three of them lead from row 0
    // to row 3, or to the last row if the list is shorter.
    for (int i = 0; i < 3; ++i) f.ScrollTick();
    EXPECT_EQ(f.SelectedRow(), std::min(3, last));
    // More ticks than there are rows left, to show that the selection stops at the end and does
    // not wrap; the upward loop below does the same for row 0.
    for (int i = 0; i < last + 2; ++i) f.ScrollTick();
    EXPECT_EQ(f.SelectedRow(), last);
    test::SendLeave(*f.BottomStrip);
    EXPECT_FALSE(f.Timer1.isActive());
    test::SendEnter(*f.TopStrip);
    for (int i = 0; i < last + 3; ++i) f.ScrollTick();
    EXPECT_EQ(f.SelectedRow(), 0);
}

TEST_F(SubList, LeavingHidesIt) {
    TFrmSubList f;
    f.Fill({1, word, 0});
    f.Place(100, 100);
    // LeaveTick judges by the desktop's pointer: inside the frame the list stays, and at (5, 5),
    // outside a list placed at (100, 100), it hides.
    desktop.pointer = f.frameGeometry().center();
    f.LeaveTick();
    EXPECT_TRUE(f.isVisible());
    desktop.pointer = QPoint(5, 5);
    f.LeaveTick();
    EXPECT_FALSE(f.isVisible());
}

TEST(SubListHebrew, RightToLeftLineIsDrawnFromTheCellsRightEdge) {
    PopupText hebrew(true);
    ASSERT_TRUE(hebrew.loaded);
    ASSERT_TRUE(hebrew.s->Lines.Line(test::kLemma).RightToLeft);
    const std::uint16_t word = hebrew.Word(hebrew.FirstVerseWords().at(0));
    // Without text there would be no ink anywhere, and the pixel check would fail for the wrong
    // reason.
    ASSERT_FALSE(hebrew.s->GetSublinearText(test::kLemma, word, 0).empty());
    test::FakeDesktop desktop;
    TFrmSubList f;
    f.Fill({test::kLemma, word, 0});
    f.Place(100, 100);
    const QImage img = f.grab().toImage();
    // visualRect counts from the grid, but the image is of the whole form, so the cell is shifted
    // by the grid's place in it.
    const QRect cell = f.Grid->visualRect(f.Grid->model()->index(0, 0)).translated(f.Grid->mapTo(&f, QPoint(0, 0)));
    // Counts dark pixels over the cell's full height in the columns from x0 up to, but not
    // including, x1.
    auto inked = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (qGray(img.pixel(x, y)) < 100) ++n;
        return n;
    };
    // Both bands keep a few pixels away from the cell's edges. Ink on the right with 55 blank
    // columns on the left shows where the text starts, provided it is short enough to leave the
    // left free.
    EXPECT_GT(inked(cell.right() - 25, cell.right() - 4), 0);
    EXPECT_EQ(inked(cell.left() + 5, cell.left() + 60), 0);
    test::SaveGrab(f, "controls-sublist-hebrew");
}
