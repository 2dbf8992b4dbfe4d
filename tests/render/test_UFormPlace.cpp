#include "render/UFormPlace.h"

#include <QRect>

#include <gtest/gtest.h>

using namespace vlk;

namespace {

// A frame goes onto the work area: moved in, and shrunk where it is larger.
TEST(FormPlace, FrameIsFittedOntoTheWorkArea) {
    const QRect work(0, 0, 1920, 1080);
    struct Case {
        QRect frame, expected;
        const char* what;
    } cases[] = {
        {QRect(10, 20, 600, 400), QRect(10, 20, 600, 400), "inside stays"},
        {QRect(-1, -20, 552, 325), QRect(0, 0, 552, 325), "title bar above the screen"},
        {QRect(0, 0, 1026, 1105), QRect(0, 0, 1026, 1080), "taller than the screen"},
        {QRect(1800, 1000, 300, 200), QRect(1620, 880, 300, 200), "past the right and bottom edges"},
        {QRect(-3000, 5000, 400, 300), QRect(0, 780, 400, 300), "off every screen"},
        {QRect(-10, -10, 4000, 3000), QRect(0, 0, 1920, 1080), "larger than the screen"},
    };
    for (const Case& c : cases) EXPECT_EQ(FitFrame(c.frame, work), c.expected) << c.what;
    EXPECT_EQ(FitFrame(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10)) << "no work area known";
}

// A tool form's first place is below the main window's bars, never over them.
TEST(FormPlace, FirstPlaceKeepsToolFormsOffTheMainBars) {
    const QRect mainFrame(0, 0, 1026, 1080), mainClient(1, 68, 1024, 1011);
    EXPECT_EQ(FirstPlace(QRect(0, 0, 552, 325), mainFrame, mainClient), QPoint(0, 68)) << "over the menu bar";
    EXPECT_EQ(FirstPlace(QRect(200, 40, 552, 325), mainFrame, mainClient), QPoint(200, 68)) << "over the tool bar";
    EXPECT_EQ(FirstPlace(QRect(300, 200, 552, 325), mainFrame, mainClient), QPoint(300, 200)) << "over the panels";
    EXPECT_EQ(FirstPlace(QRect(1300, 0, 400, 300), mainFrame, mainClient), QPoint(1300, 0)) << "beside the window";
}

// A window that opens by itself keeps off the views whose text it would hide.
TEST(FormPlace, PlaceClearOfTheViews) {
    const QRect work(0, 0, 1920, 1050);
    // A main window over the whole screen: the interlinear window at the top
    // left, the translations window down the right edge, the other panels below.
    const std::vector<QRect> wide{QRect(0, 90, 1660, 510), QRect(1665, 90, 255, 960)};
    // A main window 1024 pixels wide at the left of the screen.
    const std::vector<QRect> narrow{QRect(0, 90, 585, 300), QRect(590, 90, 434, 960)};
    const QRect corner(1685, 858, 235, 192);  // the bottom right corner of the screen
    struct Case {
        QRect frame;
        std::vector<QRect> clear;
        QPoint expected;
        const char* what;
    } cases[] = {
        {corner, wide, QPoint(1430, 858), "over the translations window: left of it, at the same height"},
        {corner, narrow, corner.topLeft(), "beside the main window stays"},
        {QRect(500, 858, 235, 192), narrow, QPoint(355, 858), "over the translations window's left edge"},
        {QRect(100, 100, 235, 192), wide, QPoint(100, 600), "over the interlinear window: below it"},
        {corner, {QRect(0, 0, 1920, 1050)}, corner.topLeft(), "no place is clear: stays"},
        {corner, {QRect(), QRect(1700, 900, 0, 10)}, corner.topLeft(), "empty rectangles hide nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceClearOf(c.frame, work, c.clear), c.expected) << c.what;
}

} // namespace
