#include "render/UfCellView.h"
#include "render/UfSubList.h"
#include "store/UConvert.h"
#include "tests/render/FakeDesktop.h"
#include "tests/render/GrabImage.h"
#include "tests/render/RingHits.h"
#include "tests/render/PopupText.h"
#include "tests/render/ActiveWindow.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace vlk;
using test::PopupText;

namespace {

std::array<std::uint8_t, 20> Choices(std::uint8_t gloss, std::uint8_t others = 0) {
    std::array<std::uint8_t, 20> c{};
    c.fill(others);
    c[test::kGloss] = gloss;
    return c;
}

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

class CellView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(greek.loaded);
        FormBounds[TfrmCellView::Tag] = {};
        word = greek.WordWithRenderings(test::kGloss, 3);
        ASSERT_NE(word, 0);
        view.SubList = &sub;
    }
    // A point inside row L.
    QPoint InRow(int L, int x = 20) { return {x, (view.RowTop(L) + view.RowBottom(L)) / 2}; }

    PopupText greek{false};
    test::FakeDesktop desktop;
    test::RecordingHost host;
    test::RingHits rings;
    TFrmSubList sub;
    TfrmCellView view;
    std::uint16_t word = 0;
};

} // namespace

TEST(CellViewCounter, Texts) {
    EXPECT_EQ(TfrmCellView::CounterText(0, 1), "");
    EXPECT_EQ(TfrmCellView::CounterText(255, 1), "");
    EXPECT_EQ(TfrmCellView::CounterText(255, 3), "-/3");
    EXPECT_EQ(TfrmCellView::CounterText(1, 3), "2/3");
    EXPECT_EQ(TfrmCellView::CounterText(0, 0), "");
}

TEST_F(CellView, ShowsTheWordInEveryLineWithItsRingSizes) {
    view.resize(300, 200);
    view.ShowEntry(word, Choices(1));
    for (int L = 0; L < 6; ++L) {
        EXPECT_EQ(view.LineText(L), greek.s->GetSublinearText(L, word, L == 0 ? 0 : (L == test::kGloss ? 1 : 0))) << L;
        TSubList s;
        s.line = L;
        s.start = word;
        greek.s->GetRenderings(s);
        EXPECT_EQ(view.RingSize(L), s.count) << L;
    }
    EXPECT_GE(view.RingSize(test::kGloss), 3);
    EXPECT_GE(view.WidestText(), 70);
    view.show();
    test::SaveGrab(view, "controls-allcellview");

    // A broken ring gives no counter.
    rings.broken = true;
    view.ShowEntry(word, Choices(1));
    EXPECT_EQ(view.RingSize(test::kGloss), 0);
    // A word above the main list's last entry leaves the rows as they were.
    rings.broken = false;
    view.ShowEntry(word, Choices(1));
    const std::string before = view.LineText(test::kGloss);
    view.ShowEntry(max_wl + 1, Choices(0));
    EXPECT_EQ(view.LineText(test::kGloss), before);
}

TEST_F(CellView, RowWithoutAChoiceIsGreyer) {
    view.resize(300, 200);
    view.ShowEntry(word, Choices(255));
    view.show();
    const QImage img = view.grab().toImage();
    const TColor bg = static_cast<TColor>(gfx::ResolveColor(static_cast<gfx::TColor>(ResolveSysColor(Settings.Color(clListBg)))));
    const TColor grey = BlendColor(bg, BlendColor(bg, 0x808080, 0.4), 0.5);
    auto at = [&](int L) { return gfx::FromQColor(img.pixelColor(3, view.RowTop(L) + 2)); };
    EXPECT_EQ(at(test::kGloss), static_cast<gfx::TColor>(grey));
    EXPECT_EQ(at(test::kStrong), static_cast<gfx::TColor>(bg) & 0xFFFFFFu);
    EXPECT_EQ(TfrmCellView::CounterText(255, view.RingSize(test::kGloss)), QString("-/%1").arg(view.RingSize(test::kGloss)));
}

TEST_F(CellView, LineAtYTakesRowTopsAndLeavesTheNextTop) {
    view.ShowEntry(word, Choices(0));
    for (int L = 0; L < 5; ++L) {
        EXPECT_EQ(view.LineAtY(view.RowTop(L)), L);
        EXPECT_EQ(view.LineAtY(view.RowBottom(L) - 1), L);
        EXPECT_EQ(view.LineAtY(view.RowBottom(L)), L + 1);
    }
    EXPECT_EQ(view.LineAtY(view.RowTop(0) - 1), -1);
    EXPECT_EQ(view.LineAtY(view.RowBottom(5)), -1);
}

TEST_F(CellView, MovingWithinARowRepaintsNothing) {
    view.resize(300, 200);
    view.ShowEntry(word, Choices(0));
    view.show();
    view.PointerMove(InRow(2));
    QCoreApplication::processEvents();
    PaintCounter counter;
    view.installEventFilter(&counter);
    view.PointerMove(InRow(2, 40));
    view.PointerMove(InRow(2, 60) + QPoint(0, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    view.PointerMove(InRow(3));
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(view.HighlightedLine(), 3);
}

TEST_F(CellView, PopupFlowOpensTheSubListAndRunsTheWordAction) {
    const int cellHeight = view.RowBottom(5) - view.RowTop(0);
    view.OpenPopup(QPoint(400, 300), word, Choices(1), cellHeight, "Search");
    ASSERT_TRUE(view.isVisible());
    EXPECT_TRUE(view.PopupMode());
    EXPECT_EQ(view.pos(), QPoint(400 - view.TextInset(), 300 - 20 + 1));
    EXPECT_EQ(QWidget::mouseGrabber(), &view);
    const int w = view.ClientWidth();
    EXPECT_EQ(w, view.WidestText() + 60);

    view.PointerMove(InRow(2));
    EXPECT_EQ(view.HighlightedLine(), 2);
    EXPECT_EQ(view.CaptionText(), "strong");
    // The right end of the original-text row never opens the SubList.
    view.PointerMove(InRow(0));
    view.PointerMove(InRow(0, w - 10));
    EXPECT_FALSE(sub.isVisible());
    // The right end of the gloss row (several renderings) does, and lets the pointer go.
    view.PointerMove(InRow(test::kGloss, 20));
    view.PointerMove(InRow(test::kGloss, w - 10));
    ASSERT_TRUE(sub.isVisible());
    EXPECT_EQ(sub.Rec(), (TWordActionRec{test::kGloss, word, 1}));
    EXPECT_EQ(sub.x(), view.x() + view.width() - 1);
    EXPECT_NE(QWidget::mouseGrabber(), &view);

    // Back on a row: the arming release, then a click runs the action and hides.
    view.PointerMove(InRow(test::kStrong));
    QTest::mousePress(&view, Qt::RightButton, {}, InRow(test::kStrong));
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(host.menus[0], (TWordActionRec{test::kStrong, word, 0}));
    QTest::mouseRelease(&view, Qt::RightButton, {}, InRow(test::kStrong));
    EXPECT_TRUE(host.runs.empty());
    QTest::mouseClick(&view, Qt::LeftButton, {}, InRow(test::kStrong));
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0], (TWordActionRec{test::kStrong, word, 0}));
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(sub.isVisible());
    EXPECT_FALSE(view.PopupMode());
    EXPECT_GE(host.focusFramesHidden, 1);
}

// The first row the pointer reaches picks with one click or Enter; the release
// of the click that opened the pop-up picks nothing.
TEST_F(CellView, OneClickOrEnterOnTheFirstRowReachedPicksIt) {
    const int cellHeight = view.RowBottom(5) - view.RowTop(0);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Enter" : "click");
        host.runs.clear();
        view.OpenPopup(QPoint(400, 300), word, Choices(1), cellHeight, "CView");
        view.PointerMove(InRow(test::kStrong));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, InRow(test::kStrong));
        EXPECT_TRUE(host.runs.empty());
        ASSERT_TRUE(view.isVisible());
        if (byKey) QTest::keyClick(&view, Qt::Key_Return);
        else QTest::mouseClick(&view, Qt::LeftButton, {}, InRow(test::kStrong));
        ASSERT_EQ(host.runs.size(), 1u);
        EXPECT_EQ(host.runs[0], (TWordActionRec{test::kStrong, word, 0}));
        EXPECT_FALSE(view.isVisible());
    }
}

// The pop-up opens without taking the activation from the window clicked in,
// so it must draw the keys typed there to itself while it is open: Down and Up
// walk the rows, Enter picks, Escape closes without picking. Once it is closed,
// or once the SubList took over, the keys reach that window again.
TEST_F(CellView, KeysTypedInTheActiveWindowReachThePopupWhileItIsOpen) {
    test::TActiveWindow active;
    int& keysAtActive = active.KeysReceived;
    auto key = [&](Qt::Key k) { active.Key(k); };
    const int cellHeight = view.RowBottom(5) - view.RowTop(0);

    const int last = std::min(IntLin->Lines.Count(), 20) - 1;
    ASSERT_GE(last, test::kTranslit);
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        int highlighted;  // after the keys; -1 when the pop-up closed
        bool picks;
    };
    const Case cases[] = {
        {"Down twice walks to the second row", {Qt::Key_Down, Qt::Key_Down}, 1, false},
        {"Up stops at the first row", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, 0, false},
        {"Down stops at the last row", std::vector<Qt::Key>(last + 3, Qt::Key_Down), last, false},
        {"Enter picks the row walked to", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, -1, true},
        {"Escape closes without a pick", {Qt::Key_Down, Qt::Key_Escape}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.runs.clear();
        keysAtActive = 0;
        view.OpenPopup(QPoint(400, 300), word, Choices(1), cellHeight, "Search");
        ASSERT_TRUE(view.isVisible());
        for (Qt::Key k : c.keys) key(k);
        EXPECT_EQ(keysAtActive, 0);
        if (c.highlighted >= 0) {
            EXPECT_TRUE(view.isVisible());
            EXPECT_EQ(view.HighlightedLine(), c.highlighted);
            view.hide();
        } else {
            EXPECT_FALSE(view.isVisible());
        }
        ASSERT_EQ(host.runs.size(), c.picks ? 1u : 0u);
        if (c.picks) {
            EXPECT_EQ(host.runs[0], (TWordActionRec{test::kGloss, word, 1}));
        }
        // Closed: the keys are the active window's again.
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        key(Qt::Key_Down);
        EXPECT_EQ(keysAtActive, 1);
    }

    // A menu opened over it (the word-action menu) takes the keys while it is open.
    view.OpenPopup(QPoint(400, 300), word, Choices(1), cellHeight, "Search");
    key(Qt::Key_Down);
    {
        QMenu menu;
        menu.addAction("first");
        menu.popup(QPoint(10, 10));
        if (QApplication::activePopupWidget() == &menu) {
            key(Qt::Key_Down);
            EXPECT_EQ(view.HighlightedLine(), 0);
            ASSERT_NE(menu.activeAction(), nullptr);
            EXPECT_EQ(menu.activeAction()->text(), "first");
        }
        menu.close();
    }
    key(Qt::Key_Down);
    EXPECT_EQ(view.HighlightedLine(), 1);
    view.hide();

    // The SubList takes over the keys.
    view.OpenPopup(QPoint(400, 300), word, Choices(1), cellHeight, "Search");
    view.PointerMove(InRow(test::kGloss, 20));
    view.PointerMove(InRow(test::kGloss, view.ClientWidth() - 10));
    ASSERT_TRUE(sub.isVisible());
    EXPECT_NE(QWidget::keyboardGrabber(), &view);
    view.hide();
}

// The SubList takes the keys from the pop-up it opens from; when it closes
// first they come back to that pop-up, and to nobody once the pop-up ended.
TEST_F(CellView, TheKeysComeBackFromTheSubListWhileThePopupIsOpen) {
    QWidget active;
    active.resize(300, 200);
    active.show();
    active.activateWindow();
    auto key = [&](Qt::Key k) { QTest::keyClick(active.windowHandle(), k); };
    auto openSub = [&] {
        view.OpenPopup(QPoint(400, 300), word, Choices(1), 100, "Search");
        view.PointerMove(InRow(test::kGloss, 20));
        view.PointerMove(InRow(test::kGloss, view.ClientWidth() - 10));
        ASSERT_TRUE(sub.isVisible());
    };
    openSub();
    EXPECT_EQ(QWidget::keyboardGrabber(), &sub);
    key(Qt::Key_Down);
    EXPECT_EQ(sub.SelectedRow(), 0);
    EXPECT_EQ(view.HighlightedLine(), test::kGloss);
    key(Qt::Key_Escape);
    EXPECT_FALSE(sub.isVisible());
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(QWidget::keyboardGrabber(), &view);
    key(Qt::Key_Down);
    EXPECT_EQ(view.HighlightedLine(), test::kGloss + 1);
    // A pick in the SubList leaves the pop-up open with the keys.
    view.PointerMove(InRow(test::kGloss, 20));
    view.PointerMove(InRow(test::kGloss, view.ClientWidth() - 10));
    ASSERT_TRUE(sub.isVisible());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(host.subListActions.size(), 1u);
    EXPECT_FALSE(sub.isVisible());
    EXPECT_EQ(QWidget::keyboardGrabber(), &view);
    key(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    // The pop-up ending (back to its follow bounds, still shown) closes the SubList: no grab is left.
    host.allCellViewChecked = true;
    openSub();
    view.LeaveTick();  // the pointer is outside both
    EXPECT_FALSE(sub.isVisible());
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    view.hide();
    host.allCellViewChecked = false;
}

TEST_F(CellView, LeaveStepHidesOnlyWhenThePointerIsOutsideBothPopups) {
    view.OpenPopup(QPoint(400, 300), word, Choices(1), 100, "Search");
    view.PointerMove(InRow(test::kGloss, 20));
    view.PointerMove(InRow(test::kGloss, view.ClientWidth() - 10));
    ASSERT_TRUE(sub.isVisible());
    desktop.pointer = view.frameGeometry().center();
    view.LeaveTick();
    EXPECT_TRUE(view.isVisible());
    desktop.pointer = sub.frameGeometry().center();
    view.LeaveTick();
    EXPECT_TRUE(view.isVisible());
    desktop.pointer = QPoint(5, 900);
    {
        QMenu menu;
        menu.addAction("Search");
        menu.popup(QPoint(10, 10));
        if (QApplication::activePopupWidget() == &menu) {
            view.LeaveTick();
            EXPECT_TRUE(view.isVisible());
        }
        menu.close();
    }
    view.LeaveTick();
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(sub.isVisible());
}

TEST_F(CellView, FollowModeKeepsItsBoundsAndThePopupReturnsToThem) {
    view.SetFollowMode(true);
    EXPECT_TRUE(host.allCellViewChecked);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.windowTitle(), "All Cell View");
    EXPECT_FALSE(view.windowFlags() & Qt::FramelessWindowHint);
    view.setGeometry(100, 120, 260, 240);
    EXPECT_EQ(FormBounds[TfrmCellView::Tag], (TFormBounds{view.x(), view.y(), 260, 240}));
    const TFormBounds kept = FormBounds[TfrmCellView::Tag];
    const QRect followed = view.geometry();

    view.OpenPopup(QPoint(700, 500), word, Choices(1), 100, "Search");
    EXPECT_EQ(FormBounds[TfrmCellView::Tag], kept);  // the pop-up's own size is not kept
    view.PointerMove(InRow(1));
    view.PointerMove(InRow(2));  // a second row arms the click
    QTest::mouseClick(&view, Qt::LeftButton, {}, InRow(2));
    EXPECT_EQ(host.runs.size(), 1u);
    EXPECT_TRUE(view.isVisible());
    // Back where it was: kept as every form keeps its place, the frame's
    // corner and the client size (once as the client's corner, it crept
    // down by the frame at each pop-up).
    EXPECT_EQ(view.geometry(), followed);
    EXPECT_EQ(QRect(view.pos(), view.size()), QRect(kept.Left, kept.Top, kept.Width, kept.Height));

    view.SetFollowMode(false);
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(host.allCellViewChecked);
}
