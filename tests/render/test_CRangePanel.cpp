/*
 * Checks a panel that holds the start and the end of a verse range. SetRef writes a picked
 * reference into the active end and then makes the other end active, so successive picks alternate
 * between the two. A change raises OnTestValid, and in the last test the handler of that signal,
 * not the panel, decides RangeValid. The remaining tests pin the field text and the pixel geometry
 * of both layouts.
 */
#include "render/CRangePanel.h"
#include "store/cCalcPos.h"
#include "tests/render/GrabImage.h"
#include "tests/support/Fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vlk;

namespace {

// Chapter and verse are narrowed by the casts, so a chapter above 255 would wrap. The blank
// default part makes references built without a part compare equal.
TVerseRef Ref(const char* abbrev, const char* code, int chapter, int verse, char part = ' ') {
    TVerseRef r;
    r.BookAbbrev = abbrev;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    r.VersePart = part;
    return r;
}

} // namespace

TEST(RangePanel, ClickOnStartThenThreePicksFillStartEndStart) {
    TRangePanel panel;
    panel.resize(200, 70);
    panel.show();
    int tests = 0, clicks = 0;
    QObject::connect(&panel, &TRangePanel::OnTestValid, [&] { ++tests; });
    QObject::connect(&panel, &TRangePanel::OnStaticTextMouseDown,
                     [&](QLabel* f, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
                         EXPECT_EQ(f, panel.StartField());
                         EXPECT_EQ(f->property("Tag").toInt(), 1);
                         EXPECT_EQ(b, Qt::LeftButton);
                         ++clicks;
                     });
    QTest::mouseClick(panel.StartField(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(panel.IsActive(panel.StartField()));
    EXPECT_FALSE(panel.IsActive(panel.EndField()));

    // The click made the start active, so the picks go to start, end and start again. The third,
    // Jhn 1:1, replaces Mat 5:3 while the end keeps Mat 7:1, which leaves the range reversed:
    // SetRef does not sort or reject the ends.
    panel.SetRef(Ref("Mat", "MAT", 5, 3));
    panel.SetRef(Ref("Mat", "MAT", 7, 1));
    panel.SetRef(Ref("Jhn", "JHN", 1, 1));
    EXPECT_EQ(tests, 3);
    EXPECT_EQ(panel.StartRef, Ref("Jhn", "JHN", 1, 1));
    EXPECT_EQ(panel.EndRef, Ref("Mat", "MAT", 7, 1));
    EXPECT_EQ(panel.StartField()->text(), " Jhn 1 : 1");
    EXPECT_EQ(panel.EndField()->text(), " Mat 7 : 1");
    EXPECT_TRUE(panel.IsActive(panel.EndField()));
    vlk::test::SaveGrab(panel, "controls-rangepanel");
}

// With no click before it, the first pick lands in the end field, and the start becomes active for
// the next one.
TEST(RangePanel, FirstPickWithNoActiveEndFillsTheEnd) {
    TRangePanel panel;
    panel.SetRef(Ref("Gen", "GEN", 1, 1));
    EXPECT_EQ(panel.EndField()->text(), " Gen 1 : 1");
    EXPECT_TRUE(panel.StartField()->text().isEmpty());
    EXPECT_TRUE(panel.IsActive(panel.StartField()));
}

// References that differ only in the part, here 'b' and blank, must give the same field text.
TEST(RangePanel, VersePartIsNotShown) {
    EXPECT_EQ(TRangePanel::FieldText(Ref("Mat", "MAT", 5, 3, 'b')), TRangePanel::FieldText(Ref("Mat", "MAT", 5, 3)));
}

TEST(RangePanel, VerticalLayoutFollowsTheWidthWhenWrittenAgain) {
    TRangePanel panel;
    panel.resize(200, 70);
    panel.SetHorizontal(false);
    const int x = panel.StartField()->x();
    // The fields start 5 px after the start label, which itself begins at 10, and stop 4 px short
    // of the panel's right edge.
    EXPECT_EQ(x, 10 + panel.StartLabel()->width() + 5);
    EXPECT_EQ(panel.StartField()->geometry(), QRect(x, 20, 200 - x - 4, 17));
    EXPECT_EQ(panel.EndField()->geometry(), QRect(x, 40, 200 - x - 4, 17));
    // QRect::right() is the last pixel inside, so the + 1 gives the true edge: the end label
    // finishes 5 px before the field column, whatever its own width.
    EXPECT_EQ(panel.EndLabel()->geometry().right() + 1, x - 5);
    panel.resize(300, 70);
    EXPECT_EQ(panel.StartField()->width(), 200 - x - 4);  // a resize alone keeps the layout
    panel.SetHorizontal(false);
    EXPECT_EQ(panel.StartField()->width(), 300 - x - 4);
    panel.SetHorizontal(true);
    EXPECT_EQ(panel.EndField()->y(), 20);
    EXPECT_LT(panel.StartField()->geometry().right(), panel.EndLabel()->x());
}

// In a dialog's layout the panel gets room for both rows, and its fields follow
// the width the layout gives it.
TEST(RangePanel, InALayoutBothFieldsShowAtTheGivenWidth) {
    QWidget dialog;
    auto* lay = new QVBoxLayout(&dialog);
    auto* panel = new TRangePanel(&dialog);
    lay->addWidget(panel);
    lay->addStretch();
    dialog.resize(400, 300);
    dialog.show();
    // The layout sets the panel's size while events are processed, so the geometry is read only
    // after this call, here and after the second resize.
    QCoreApplication::processEvents();
    EXPECT_GE(panel->height(), 40 + 17 + 4);
    EXPECT_EQ(panel->StartField()->geometry().right() + 1, panel->width() - 4);
    // The second row starts at 40 and is 17 high, hence 57.
    EXPECT_EQ(panel->EndField()->geometry().bottom() + 1, 57);
    dialog.resize(600, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->EndField()->geometry().right() + 1, panel->width() - 4);
    EXPECT_GT(panel->width(), 500);
}

TEST(RangePanel, OwnerValidityOrdersTheEndsByItsVersification) {
    TCalcpos books;
    ASSERT_EQ(books.LoadBookText(test::BkText(test::SampleBooks())), 0);
    TRangePanel panel;
    // The owners' rule: both fields filled and the end at or after the start.
    QObject::connect(&panel, &TRangePanel::OnTestValid, [&] {
        panel.RangeValid = !panel.StartField()->text().isEmpty() && !panel.EndField()->text().isEmpty() &&
                           books.RefGreaterOrEqual(panel.EndRef, panel.StartRef);
    });
    panel.SetStartRef(Ref("Mat", "MAT", 5, 3));
    EXPECT_FALSE(panel.RangeValid);  // empty end
    // Chapter 50 is greater than 5, yet this end is too early because the book order decides
    // first. The handler must have run before SetEndRef returns, since RangeValid is read straight
    // after.
    panel.SetEndRef(Ref("Gen", "GEN", 50, 1));
    EXPECT_FALSE(panel.RangeValid);  // end before start
    panel.SetEndRef(Ref("Mat", "MAT", 5, 3));
    EXPECT_TRUE(panel.RangeValid);
    panel.SetEndRef(Ref("Jhn", "JHN", 1, 1));
    EXPECT_TRUE(panel.RangeValid);
}
