#include "render/UFormPlace.h"

#include <QRect>
#include <QWidget>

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

// A tool form's first place: beside the word it was opened for, else beside
// the main window, never over the main window's bars.
TEST(FormPlace, FirstPlaceIsBesideTheWordOrTheMainWindow) {
    const QRect work(0, 0, 1920, 1050);
    // The factory main window: 1024 pixels wide at the left; and one over the whole screen.
    const QRect narrowFrame(0, 0, 1026, 1050), narrowClient(1, 68, 1024, 981);
    const QRect wideFrame(0, 0, 1920, 1050), wideClient(1, 68, 1918, 981);
    const QSize editor(330, 200);
    // The Assistant right of the factory main window, and a window below a word.
    const std::vector<QRect> assistant{QRect(1026, 68, 240, 220)}, belowWord{QRect(250, 300, 400, 300)};
    struct Case {
        QSize frame;
        QRect word, mainFrame, mainClient;
        QPoint expected;
        const char* what;
        std::vector<QRect> others = {};
    } cases[] = {
        {editor, QRect(300, 200, 60, 90), narrowFrame, narrowClient, QPoint(300, 294), "below the word"},
        {editor, QRect(1700, 200, 60, 90), wideFrame, wideClient, QPoint(1590, 294),
         "below the word, moved in from the screen's right edge"},
        {editor, QRect(300, 900, 60, 90), narrowFrame, narrowClient, QPoint(364, 850), "right of a word at the bottom"},
        {editor, QRect(1800, 900, 60, 90), wideFrame, wideClient, QPoint(1590, 696), "above a word in the corner"},
        {QSize(1920, 900), QRect(300, 200, 60, 90), narrowFrame, narrowClient, QPoint(0, 68),
         "no room beside the word or the main window: at the client area's top, clear of the bars"},
        {QSize(556, 450), QRect(), narrowFrame, narrowClient, QPoint(1026, 68), "no word: right of the main window"},
        {QSize(556, 450), QRect(), QRect(1000, 0, 920, 1050), QRect(1001, 68, 918, 981), QPoint(444, 68),
         "no room at the right: left of it"},
        {QSize(556, 450), QRect(), wideFrame, wideClient, QPoint(1363, 68),
         "a main window over the screen: its client area's top right corner"},
        {QSize(300, 200), QRect(400, 70, 60, 90), narrowFrame, narrowClient, QPoint(400, 164),
         "a word at the top: below it, not over the bars above it"},
        {QSize(556, 450), QRect(), narrowFrame, narrowClient, QPoint(1026, 288),
         "the Assistant right of the main window: below it", assistant},
        {editor, QRect(300, 200, 60, 90), narrowFrame, narrowClient, QPoint(300, 294),
         "another window everywhere beside the word: the word comes first", belowWord},
    };
    for (const Case& c : cases) {
        const QPoint at = FirstPlace(c.frame, c.word, c.mainFrame, c.mainClient, work, c.others);
        EXPECT_EQ(at, c.expected) << c.what;
        const QRect placed(at, c.frame);
        const QRect bars(c.mainFrame.left(), c.mainFrame.top(), c.mainFrame.width(), c.mainClient.top() - c.mainFrame.top());
        EXPECT_FALSE(placed.intersects(bars)) << c.what;
        EXPECT_TRUE(work.contains(placed)) << c.what;
        if (!c.word.isEmpty() && c.frame == editor) {
            EXPECT_FALSE(placed.intersects(c.word)) << c.what;
        }
    }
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

// Fault: the Log View, 897 pixels wide, opened over the main window's text
// with 893 pixels free beside it. Where the frame fits beside the main window
// only narrower, down to the narrowest the form allows, it is made so.
TEST(FormPlace, FirstBoundsNarrowToStandBesideTheMainWindow) {
    const QRect work(0, 0, 1920, 1050);
    const QRect narrowFrame(0, 0, 1026, 1050), narrowClient(1, 68, 1024, 981);
    const QRect wideFrame(0, 0, 1500, 1050), wideClient(1, 68, 1498, 981);
    struct Case {
        QSize frame;
        int narrowest;
        QRect word, mainFrame, mainClient, expected;
        const char* what;
    } cases[] = {
        {QSize(897, 402), 520, QRect(), narrowFrame, narrowClient, QRect(1026, 68, 894, 402),
         "four pixels too wide: that much narrower, right of the main window"},
        {QSize(600, 402), 520, QRect(), narrowFrame, narrowClient, QRect(1026, 68, 600, 402), "fits: as it is"},
        {QSize(897, 402), 520, QRect(), wideFrame, wideClient, QRect(602, 68, 897, 402),
         "no room for the narrowest: over the client area's corner, at its own width"},
        {QSize(897, 402), 0, QRect(), narrowFrame, narrowClient, QRect(128, 68, 897, 402),
         "a form that may not be narrowed keeps its width"},
        {QSize(897, 402), 520, QRect(300, 200, 60, 90), narrowFrame, narrowClient, QRect(300, 294, 897, 402),
         "opened for a word: beside the word, at its own width"},
    };
    for (const Case& c : cases) {
        const QRect at = FirstBounds(c.frame, c.narrowest, c.word, c.mainFrame, c.mainClient, work);
        EXPECT_EQ(at, c.expected) << c.what;
        EXPECT_TRUE(work.contains(at)) << c.what;
    }
}

// Fault: with the Assistant and the Strong's note window open (both stay on
// top), the help window opened under both, where it could not be raised, and
// Extra > test with its title bar under the Strong's note window. A window
// that does not stay on top goes where none that does hides its title bar or
// most of it.
TEST(FormPlace, WindowsGoWhereNoneThatStaysOnTopHidesThem) {
    const QRect work(0, 0, 1920, 1050);
    const int title = 24;
    const QRect assistant(1026, 68, 240, 220), strongs(1270, 68, 500, 420);
    const QRect help(1027, 88, 722, 672);
    EXPECT_TRUE(HidesFrame(help, title, assistant)) << "over its title bar";
    EXPECT_FALSE(HidesFrame(QRect(1026, 300, 700, 500), title, QRect(1600, 650, 240, 220)))
        << "a corner below the title bar, less than half";
    EXPECT_TRUE(HidesFrame(QRect(100, 100, 200, 200), title, QRect(90, 140, 220, 200))) << "most of it";
    EXPECT_FALSE(HidesFrame(help, title, QRect())) << "nothing";
    struct Case {
        QRect frame;
        std::vector<QRect> onTop;
        QPoint expected;
        const char* what;
    } cases[] = {
        {help, {assistant, strongs}, QPoint(548, 288), "under both: the nearest place clear of them"},
        {QRect(1026, 600, 700, 400), {assistant, strongs}, QPoint(1026, 600), "none hides it: stays"},
        {QRect(100, 100, 1800, 900), {QRect(900, 100, 200, 200)}, QPoint(100, 0),
         "no place clear of them: the nearest where none hides it"},
        {QRect(0, 0, 1920, 1050), {QRect(0, 0, 1920, 1050)}, QPoint(0, 0), "no such place at all: stays"},
    };
    for (const Case& c : cases) {
        const QPoint at = PlaceUnhidden(c.frame, title, work, c.onTop);
        EXPECT_EQ(at, c.expected) << c.what;
        for (const QRect& r : c.onTop) {
            if (at != c.frame.topLeft() || !HidesFrame(c.frame, title, r)) {
                EXPECT_FALSE(HidesFrame(QRect(at, c.frame.size()), title, r)) << c.what;
            }
        }
    }
}

// A place becomes the user's once the form has been shown.
TEST(FormPlace, ShowingsAreCounted) {
    FormShown = {};
    QWidget counted, placed;
    CountShowings(&counted, 5);
    PlaceForm(&placed, 6);
    EXPECT_FALSE(HoldsUsersPlace(5));
    EXPECT_FALSE(HoldsUsersPlace(6));
    counted.show();
    placed.show();
    placed.hide();
    EXPECT_TRUE(FormShown[5]);
    EXPECT_TRUE(HoldsUsersPlace(6)) << "shown and closed again";
    FormShown = {};
}

} // namespace
