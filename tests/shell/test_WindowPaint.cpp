// The program window as a person sees it: every point of its panels' area has
// a painted background in each panel layout (a splitter's handle paints none of its
// own), and the interlinear header's layout menu has room for its label and
// its arrow. Pictures go to build/test-images for a person to look at.
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/UTxtDrw.h"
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

#include <fstream>
#include <string>
#include <utility>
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

// Genesis 1 in the Hebrew text with View > Right to left off and the original
// line alone: the cells follow each other left to right in the order of the
// text, as with the sublinear lines shown, each word drawn right to left
// inside its own cell, so every verse number stands before its own words.
TEST(WindowPaint, HebrewWithRightToLeftOffLaysTheOriginalLineLeftToRight) {
    test::StartedProgram p(kSample);
    const auto replace = [&](const std::string& file, const std::vector<std::pair<std::string, std::string>>& edits) {
        const std::string path = p.dir.Path() + "Default.ini/" + file;
        std::string text = test::StartedProgram::Read(path);
        for (const auto& [from, to] : edits) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    };
    replace("VLK.ini", {{"presetName=NT", "presetName=OT"}, {"bks0=JHN", "bks0=GEN"}, {"bks1=JHN", "bks1=GEN"}});
    replace("OT.pre", {{"right2left=1", "right2left=0"},
                       {"1visible=1", "1visible=0"},
                       {"2visible=1", "2visible=0"},
                       {"3visible=1", "3visible=0"},
                       {"4visible=1", "4visible=0"},
                       {"5visible=1", "5visible=0"}});
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        ASSERT_EQ(IntLin->TextName, "WLC");
        ASSERT_FALSE(IntLin->Options.right2left);
        const TLineLayout& lay = IntLin->Lines.Layout;
        ASSERT_EQ(lay.VisibleCount, 1);
        ASSERT_TRUE(IntLin->Lines.Line(0).RightToLeft);
        const QImage& image = m.IntLinWin->PaintBox->Image();
        // A column of the original line's band of a row without ink.
        const auto blank = [&](int x, std::int32_t cellY) {
            const int top = cellY + lay.dyLine[0] + lay.VisibleLines[0].Top, bottom = top + lay.VisibleLines[1].Top;
            const QRgb bg = image.pixel(x, top);
            for (int y = top; y < bottom && y < image.height(); ++y)
                if (image.pixel(x, y) != bg) return false;
            return true;
        };
        int rows = 0, gaps = 0;
        for (int i = 1; i < LastCell[0]; ++i) {
            const TLayoutCell& a = LayoutCells[0][i - 1];
            const TLayoutCell& b = LayoutCells[0][i];
            if (a.Kind == ckEmpty || b.Kind == ckEmpty) continue;
            if (b.Y != a.Y) {
                ++rows;
                continue;
            }
            SCOPED_TRACE(IntLin->PosToRefText(b.WordPos));
            EXPECT_GT(b.WordPos, a.WordPos);
            EXPECT_GT(b.X, a.X);
            // Each word lies inside its own cell: the room between two words holds no ink.
            if (a.Kind == ckWord && b.Kind == ckWord && b.X - (a.X + a.Width) >= 6) {
                EXPECT_TRUE(blank((a.X + a.Width + b.X) / 2, b.Y));
                ++gaps;
            }
        }
        EXPECT_GT(rows, 2);
        EXPECT_GT(gaps, 10);
        test::SaveGrab(*m.IntLinWin->PaintBox, "genesis-1-hebrew-rtl-off");
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
