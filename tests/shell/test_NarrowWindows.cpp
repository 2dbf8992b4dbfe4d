// Narrow views: the headers of the interlinear window and the concordant view
// keep their labels and buttons apart and inside the header at every width;
// what does not fit moves, is shortened or left out.
#include "render/CIntLinWin.h"
#include "search/CCView.h"
#include "shell/UDockHost.h"
#include "shell/Ufmain.h"
#include "tests/render/GrabImage.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QToolBar>

#include <gtest/gtest.h>

#include <sstream>

namespace vlk {
namespace {

// The visible children of a header that overlap each other or leave it.
std::string Collisions(QWidget& header) {
    std::vector<QWidget*> shown;
    for (QObject* o : header.children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isVisibleTo(&header) && !w->geometry().isEmpty()) shown.push_back(w);
    }
    auto name = [](QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w)) return "\"" + l->text().toStdString() + "\"";
        return w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString();
    };
    std::ostringstream out;
    const QRect inside = header.rect();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QRect a = shown[i]->geometry();
        if (!inside.contains(a)) out << name(shown[i]) << " leaves the header; ";
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (a.intersects(shown[j]->geometry())) out << name(shown[i]) << " over " << name(shown[j]) << "; ";
    }
    return out.str();
}

// Places that overlap each other or reach beyond [0, right).
std::string Overlaps(std::vector<THeaderSlot> places, int right) {
    std::ostringstream out;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const THeaderSlot& a = places[i];
        if (a.Width <= 0) continue;
        if (a.Left < 0 || a.Left + a.Width > right) out << "slot " << i << " at " << a.Left << "+" << a.Width << "; ";
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const THeaderSlot& b = places[j];
            if (b.Width > 0 && a.Left < b.Left + b.Width && b.Left < a.Left + a.Width) out << i << " over " << j << "; ";
        }
    }
    return out.str();
}

// The interlinear header of a 900 pixel window, title "John 1:1" padded to 90
// pixels, six line names and two translation names over their columns; the
// toolbar's left edge goes from a wide window's to less than the title's text.
TEST(NarrowWindows, InterlinearHeaderPlan) {
    THeaderInput in;
    in.TitleLeft = 10;
    in.TitleWidth = 90;
    in.TitleTextWidth = 45;
    in.LineWidths = {20, 30, 40, 40, 45, 90};
    in.Translations = {{700, 30}, {790, 60}};
    in.Right = 880;
    // Wide: every label where a wide window has it.
    const THeaderPlan wide = PlanHeader(in);
    EXPECT_EQ(wide.Title.Left, 10);
    EXPECT_EQ(wide.Title.Width, 90);
    std::vector<int> lefts;
    for (const THeaderSlot& s : wide.Lines) lefts.push_back(s.Left);
    EXPECT_EQ(lefts, (std::vector<int>{240, 275, 320, 375, 430, 490}));
    EXPECT_EQ(wide.Translations[0].Left, 700);
    EXPECT_EQ(wide.Translations[1].Left, 790);
    EXPECT_EQ(wide.Translations[1].Width, 60);

    struct Case {
        int right;
        int linesShown;      // a prefix of the names
        int namesShown;      // translation names left, whole or shortened
        bool titleWhole;     // the title's text is not shortened
    };
    for (const Case& c : {Case{880, 6, 2, true}, Case{760, 6, 2, true}, Case{600, 6, 2, true},
                          Case{330, 3, 2, true}, Case{200, 0, 2, true}, Case{80, 0, 1, true},
                          Case{40, 0, 0, false}}) {
        SCOPED_TRACE(c.right);
        in.Right = c.right;
        const THeaderPlan p = PlanHeader(in);
        std::vector<THeaderSlot> all{p.Title};
        all.insert(all.end(), p.Lines.begin(), p.Lines.end());
        all.insert(all.end(), p.Translations.begin(), p.Translations.end());
        EXPECT_EQ(Overlaps(all, c.right), "");
        int lines = 0, names = 0;
        for (const THeaderSlot& s : p.Lines) lines += s.Width > 0;
        for (std::size_t i = 0; i < p.Lines.size(); ++i)
            EXPECT_EQ(p.Lines[i].Width > 0, static_cast<int>(i) < lines) << "line name " << i;
        for (const THeaderSlot& s : p.Translations) names += s.Width > 0;
        EXPECT_EQ(lines, c.linesShown);
        EXPECT_EQ(names, c.namesShown);
        EXPECT_EQ(p.Title.Width >= in.TitleTextWidth, c.titleWhole) << p.Title.Width;
    }
}

// The concordant view's header: the units keep their places while all fit left
// of the menu bar, else flow over rows; none covers another or the menu bar.
TEST(NarrowWindows, ConcordantHeaderPlan) {
    const std::vector<TCViewHeaderUnit> units{{0, 30}, {30, 120}, {164, 40}, {234, 45}, {304, 55}, {390, 65}, {455, 180}, {640, 50}};
    const int menu = 150;
    const TCViewHeaderPlan wide = PlanCViewHeader(900, menu, units);
    // 845 still holds them all in one row, closer together.
    EXPECT_EQ(wide.Rows, 1);
    EXPECT_EQ(wide.MenuLeft, 750);
    for (std::size_t i = 0; i < units.size(); ++i) EXPECT_EQ(wide.Units[i].Left, units[i].Left) << i;

    struct Case {
        int width;
        int rows;
    };
    for (const Case& c : {Case{846, 1}, Case{845, 1}, Case{600, 2}, Case{400, 3}, Case{250, 4}}) {
        SCOPED_TRACE(c.width);
        const TCViewHeaderPlan p = PlanCViewHeader(c.width, menu, units);
        EXPECT_EQ(p.Rows, c.rows);
        EXPECT_EQ(p.MenuLeft, c.width - menu);
        int before = -1;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const TCViewHeaderPlace& u = p.Units[i];
            const int end = u.Row == 0 ? p.MenuLeft : c.width;
            EXPECT_GE(u.Left, 0) << i;
            EXPECT_LE(u.Left + units[i].Width, end) << i;
            // In order, each right of the one before in its row.
            if (i > 0) {
                EXPECT_GE(u.Row, p.Units[i - 1].Row) << i;
                if (p.Units[i - 1].Row == u.Row) {
                    EXPECT_GE(u.Left, before) << i;
                }
            }
            before = u.Left + units[i].Width;
        }
    }
}

// The running program's headers at the widths of narrower main windows.
TEST(NarrowWindows, HeadersKeepTheirControlsApart) {
    test::StartedProgram p(VLK_SAMPLE_DATA_DIR);
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        TIntLinWin& win = *main.IntLinWin;
        TCView& cv = *ConcordantView;
        // Two translation lines in the right margin; the concordant view's stepper shown.
        win.LayoutMode = 4;
        win.SetLayout(true);
        while (win.TrnLineCount < 2) win.AddTrnClick();
        if (!cv.act_StrongStepper->isChecked()) cv.act_StrongStepper->trigger();
        for (int mode : {4, 2}) {
            win.LayoutMode = mode;
            win.SetLayout(true);
            for (int width : {1024, 800, 640, 480, 400}) {
                SCOPED_TRACE("arrangement " + std::to_string(mode) + ", main window " + std::to_string(width));
                main.resize(width, 900);
                QCoreApplication::processEvents();
                win.Refresh(2);
                QCoreApplication::processEvents();
                EXPECT_EQ(Collisions(*win.HeaderPanel), "") << "interlinear header " << win.HeaderPanel->width();
                EXPECT_EQ(Collisions(*cv.PnlHeader1), "") << "concordant view header " << cv.PnlHeader1->width();
                EXPECT_TRUE(win.TitleLabel->isVisible());
                const std::string name = "narrow-" + std::to_string(mode) + "-" + std::to_string(width);
                test::SaveGrab(*win.HeaderPanel, (name + "-interlinear").c_str());
                test::SaveGrab(*cv.PnlHeader1, (name + "-concordant").c_str());
                if (mode == 4) test::SaveGrab(main, (name + "-main").c_str());
            }
        }
        // The grid lies below a header of several rows.
        EXPECT_GE(cv.Grid->y(), cv.PnlHeader1->height());
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
