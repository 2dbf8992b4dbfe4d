// The program window as a person sees it: every point of its panels' area has
// a painted background in each panel layout (a splitter's handle paints none of its
// own), and the interlinear header's layout menu has room for its label and
// its arrow. Pictures go to build/test-images for a person to look at.
#include "render/CIntLinWin.h"
#include "render/cTrnNoteWin.h"
#include "shell/UDockHost.h"
#include "shell/Ufmain.h"
#include "tests/render/GrabImage.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QSplitter>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlk {
namespace {

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Whether a background is painted at p of the window: by a widget there or
// above it that fills its background or paints every pixel itself, or by the
// window, unless the window claims to paint every pixel itself.
bool BackgroundPainted(QWidget& window, QPoint p) {
    for (QWidget* w = window.childAt(p); w && w != &window; w = w->parentWidget())
        if (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)) return true;
    return !window.testAttribute(Qt::WA_OpaquePaintEvent);
}

// The points of the window's client area (the panels and their docks)
// without a painted background, on a 2 px grid.
std::vector<QPoint> Unpainted(QWidget& window, const QWidget& client) {
    std::vector<QPoint> out;
    const QRect r(client.mapTo(&window, QPoint(0, 0)), client.size());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (!BackgroundPainted(window, {x, y})) out.emplace_back(x, y);
    return out;
}

std::string Where(const std::vector<QPoint>& points) {
    if (points.empty()) return "";
    const QPoint p = points.front();
    return std::to_string(points.size()) + " points, the first at " + std::to_string(p.x()) + "," +
           std::to_string(p.y());
}

TEST(WindowPaint, EveryLayoutPaintsItsWholeWindow) {
    test::StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        DockHost& d = *m.Docks;
        // The last of these is layout 1, which starts with the sample: what an
        // earlier layout showed must not stay beside the translations panel.
        for (const int n : {2, 3, 4, 5, 1}) {
            SCOPED_TRACE(n);
            m.Action(("actLayout" + std::to_string(n)).c_str())->trigger();
            QTest::qWait(20);
            EXPECT_EQ(Where(Unpainted(m, d)), "");
            test::SaveGrab(m, ("window-layout" + std::to_string(n)).c_str());
        }
        // Layout 1: the translations panel at its narrow width, right of the
        // interlinear panel beyond the one handle between them.
        ASSERT_TRUE(m.DPanel_TN->isVisible());
        EXPECT_EQ(m.DPanel_TN->width(), Settings.DockLayouts[1].Panels[SlotTrn].Width);
        const int intRight = m.DPanel_Int->mapTo(&m, QPoint(m.DPanel_Int->width(), 0)).x();
        const int trnLeft = m.DPanel_TN->mapTo(&m, QPoint(0, 0)).x();
        EXPECT_EQ(trnLeft - intRight, d.SideSplit->handleWidth());
        const int y = m.DPanel_TN->mapTo(&m, QPoint(0, m.DPanel_TN->height() / 2)).y();
        for (int x = intRight; x < trnLeft; ++x) EXPECT_TRUE(BackgroundPainted(m, {x, y})) << x;
        test::SaveGrab(*m.DPanel_TN, "window-layout1-translations");
    });
    EXPECT_EQ(code, 0);
}

// The "L" menu of the interlinear header: a tool button whose arrow the
// style draws over the right part of the button.
TEST(WindowPaint, InterlinearLayoutMenuHasRoomForLabelAndArrow) {
    test::StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        TIntLinWin& w = *m.IntLinWin;
        QToolButton& menu = *w.LayoutMenu;
        ASSERT_EQ(menu.text(), "L");
        ASSERT_TRUE(menu.menu());
        QToolButton plain;  // the same label without a menu
        plain.setText(menu.text());
        plain.setFont(menu.font());
        plain.setStyle(menu.style());
        const int arrow = menu.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &menu);
        // In every layout, so also at every width the interlinear panel gets.
        for (const int n : {1, 5, 2}) {
            SCOPED_TRACE(n);
            m.Action(("actLayout" + std::to_string(n)).c_str())->trigger();
            QTest::qWait(20);
            // The label is centred: half the arrow's room more parts them.
            EXPECT_GE(menu.width(), plain.sizeHint().width() + arrow / 2);
            const QRect inHeader(menu.mapTo(w.HeaderPanel, QPoint(0, 0)), menu.size());
            EXPECT_TRUE(w.HeaderPanel->rect().contains(inHeader))
                << inHeader.x() << "," << inHeader.y() << " " << inHeader.width() << "x" << inHeader.height();
            // Nothing of the toolbar hides in its extension menu.
            for (QAction* a : w.HeaderToolbar->actions()) {
                QWidget* b = w.HeaderToolbar->widgetForAction(a);
                EXPECT_TRUE(b && b->isVisible()) << a->text().toStdString();
            }
        }
        test::SaveGrab(*w.HeaderPanel, "interlinear-header");
        test::SaveGrab(menu, "interlinear-layout-menu");
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
