/*
 * Shows the info popup for one description and one help topic, then checks its place, size,
 * literal text and single link. A click on the label hands the topic to the recording host, and a
 * leave event hides the popup.
 */
#include "render/ufDBinfo.h"
#include "tests/render/FakeDesktop.h"
#include "tests/render/GrabImage.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

using namespace vlk;

TEST(DBinfo, DescriptionShowsLiterallyAndSizesThePopup) {
    test::RecordingHost host;
    TfrmDBinfo f;
    const std::string des = "Lemma <Strong's> & forms";
    f.ShowFor(des, "lemma.html", QPoint(300, 200));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.pos(), QPoint(300, 200));
    EXPECT_EQ(f.height(), 42);
    const QFontMetrics fm(f.HTMLabel1->font());
    // The width follows the description alone plus 10 pixels; the help line below adds nothing.
    EXPECT_EQ(f.width(), fm.horizontalAdvance(QString::fromStdString(des)) + 10);
    // Unescaped, "<" would swallow the text up to ">" and "&" would underline the next letter.
    EXPECT_EQ(f.HTMLabel1->LastLayout().PlainText, QString::fromStdString(des) + "\rClick for More Help.");
    EXPECT_EQ(f.HTMLabel1->LastLayout().AnchorCount, 1);
    test::SaveGrab(f, "controls-dbinfo");

    QTest::mouseClick(f.HTMLabel1, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(host.helpTopics, std::vector<std::string>({"lemma.html"}));
    test::SendLeave(*f.HTMLabel1);
    EXPECT_FALSE(f.isVisible());
}
