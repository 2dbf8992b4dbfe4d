/*
 * Checks how the splash window fades and logs, and when the abort dialog appears, without waiting
 * in real time. The tests set a FakeClock by hand and then call FadeTick or Check themselves, so
 * the outcome hangs on the tick values and not on when a timer fires. StartTiming and StartFade
 * come before the ticks, as Start comes before Check.
 */
#include "shell/UfDialogAbort.h"
#include "shell/ufSplash.h"
#include "tests/render/GrabImage.h"
#include "tests/shell/FakeClock.h"

#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace vlk {
namespace {

using test::FakeClock;

TEST(Splash, HoldsTwoSecondsThenFadesAndHides) {
    FakeClock clock(5000);
    TFrmVLKsplash s;
    s.StartTiming();
    s.show();
    s.StartFade();
    // A start-up that ended after half a second: the window stays.
    for (std::uint32_t t : {5500u, 6000u, 6999u}) {
        clock.now = t;
        s.FadeTick();
        EXPECT_TRUE(s.isVisible()) << t;
        EXPECT_EQ(s.Alpha, 255);
    }
    clock.now = 7000;  // the fade begins here
    s.FadeTick();
    EXPECT_TRUE(s.isVisible());
    // Alpha falls by one per millisecond from 7000: 7010 gives 255 - 10 = 245, and 7240 gives 15.
    // At 7241 it would be 14; the window hides instead, and Alpha is back at 255 for the next
    // show.
    struct Step { std::uint32_t t; int alpha; bool visible; };
    for (const Step& st : {Step{7010, 245, true}, Step{7200, 55, true}, Step{7240, 15, true},
                           Step{7241, 255, false}}) {
        clock.now = st.t;
        s.FadeTick();
        EXPECT_EQ(s.Alpha, st.alpha) << st.t;
        EXPECT_EQ(s.isVisible(), st.visible) << st.t;
    }
    EXPECT_FALSE(s.FadeTimer->isActive());
    EXPECT_DOUBLE_EQ(s.windowOpacity(), 1.0);
}

TEST(Splash, EscapeDuringTheFadeClosesAtOnceAndPictureHides) {
    FakeClock clock;
    TFrmVLKsplash s;
    s.StartTiming();
    s.show();
    s.StartFade();
    // 2100 ms is past the two-second hold, so this tick starts the fade and the one 50 ms later
    // falls inside it.
    clock.now += 2100;
    s.FadeTick();
    clock.now += 50;
    s.FadeTick();
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.FadeTimer->isActive());

    s.show();
    QTest::mouseClick(s.Picture, Qt::LeftButton);
    EXPECT_FALSE(s.isVisible());
}

TEST(Splash, LogRunsAndTheAboutBoxHasNoProgressBar) {
    FakeClock clock;
    TFrmVLKsplash s;
    s.StartTiming();
    s.show();
    s.SetProgress(37);
    EXPECT_TRUE(s.ProgressBar->isVisible());
    EXPECT_EQ(s.ProgressBar->value(), 37);
    s.Clear();
    s.Add("Interlinear", 11, 0xCCCCCC);
    s.NewLine();
    s.Add("TR", 11, 0x808080);
    s.Add("\t\u25CF ", 11, 0xAAAAAA);
    s.Repaint();
    EXPECT_EQ(s.LogBox->toPlainText().toStdString(), "Interlinear\nTR\t\u25CF ");
    test::SaveGrab(s, "splash");

    s.hide();
    s.ShowAbout();
    EXPECT_TRUE(s.isVisible());
    EXPECT_FALSE(s.ProgressBar->isVisible());
    EXPECT_TRUE(s.windowFlags() & Qt::Tool);
    EXPECT_EQ(s.size(), QSize(TFrmVLKsplash::DesignWidth, TFrmVLKsplash::DesignHeight));
    EXPECT_EQ(s.LogBox->toPlainText().toStdString(), "Interlinear\nTR\t\u25CF ");
}

TEST(DialogAbort, ShownAfterTheTimeoutAndAClickAborts) {
    FakeClock clock(0xFFFFF000u);  // the tick count wraps during the build
    TFrmDialogAbort d;
    d.Start(3000);
    clock.now += 2999;
    EXPECT_FALSE(d.Check());
    EXPECT_FALSE(d.isVisible());
    // From 2999 to 3001 ms the limit of 3000 is passed. Check shows the dialog but returns false
    // until the button is clicked.
    clock.now += 2;
    EXPECT_FALSE(d.Check());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), "VLK");
    EXPECT_EQ(d.Button1->text(), "Abort CView");

    QTest::mouseClick(d.Button1, Qt::LeftButton);
    EXPECT_TRUE(d.Check());
    d.hide();
    // A new Start drops the earlier abort and counts from the present tick.
    d.Start(3000);
    EXPECT_FALSE(d.Check());
    EXPECT_FALSE(d.isVisible());
}

} // namespace
} // namespace vlk
