// The edit-log viewer: splitting the three shapes of log lines, loading a
// line's log into the table, and the list of line names.
#include "tests/editing/EditFixture.h"

#include "editing/ufLogView.h"

#include <QComboBox>
#include <QTableView>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace vlk::test {
namespace {

// The row's order is fixed as date, time, position, passage, kind, old text, new text, whatever
// the order in the line. In the gray-tag case "=" stands where the other shapes have the passage,
// so it goes to field 4, and JHN 1:3.2 from the line's end goes to field 3. Fields the line lacks
// come out empty.
TEST(LogView, SplitLogLine) {
    struct Case {
        const char* name;
        std::string line;
        TLogRow row;
    } cases[] = {
        {"the editor's line", "17-12-2026 10:11:12\t000042\tMAT 1:1.3\tAE\t\tLogos",
         {"17-12-2026", "10:11:12", "000042", "MAT 1:1.3", "AE", "", "Logos"}},
        {"the store's line with an empty passage and blanks in the renderings",
         "17-12-2026 10:11:12\t000007\t\tSC\tthe word\tthe Word of God",
         {"17-12-2026", "10:11:12", "000007", "", "SC", "the word", "the Word of God"}},
        {"a line cut short", "17-12-2026 10:11:12\t000007", {"17-12-2026", "10:11:12", "000007", "", "", "", ""}},
        {"only a date", "17-12-2026", {"17-12-2026", "", "", "", "", "", ""}},
        {"the gray-tag step", "17-12-2026 10:11:12\t000009\t=\tword\t\tJHN 1:3.2",
         {"17-12-2026", "10:11:12", "000009", "JHN 1:3.2", "=", "word", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLogLine(c.line), c.row) << c.name;
}

TEST(LogView, LoadsOneRowPerLineAndKeepsTheTableWhenALogIsMissing) {
    EditFixture f;
    TfrmLogView view;
    std::string log;
    // The numbers run from 100000 to 100999, so row 999 must show 100999. The two tabs after the
    // number leave the passage empty.
    for (int i = 0; i < 1000; ++i) log += "17-12-2026 10:11:12\t" + std::to_string(100000 + i) + "\t\tSC\ta\tb\r\n";
    WriteFile(f.w.Path("gloss.log"), log);
    WriteFile(f.w.Path("second.log"), "");
    view.LoadLogNames({"gloss", "second"});
    view.LoadLogNames({"gloss", "missing", "second"});
    ASSERT_EQ(view.ComboBox1->count(), 3) << "an earlier call's names go";
    EXPECT_EQ(view.ComboBox1->currentText(), QStringLiteral("gloss"));
    // No popup is opened here, so its close handler is called directly; it loads the log of the
    // name the box shows at that moment.
    view.ComboBox1CloseUp();
    EXPECT_EQ(view.Model->rowCount(), 1000);
    EXPECT_EQ(view.Model->Row(999)[2], "100999");
    // The position stays in the model, where Row(999)[2] finds it, although the view hides its
    // column.
    EXPECT_TRUE(view.AdvStringGrid1->isColumnHidden(2));
    // No file was written for "missing", so the rows of gloss must survive. second.log does exist
    // but holds no bytes, and that must clear them.
    view.ComboBox1->setCurrentIndex(1);
    view.ComboBox1CloseUp();
    EXPECT_EQ(view.Model->rowCount(), 1000) << "a missing log leaves the table";
    view.ComboBox1->setCurrentIndex(2);
    view.ComboBox1CloseUp();
    EXPECT_EQ(view.Model->rowCount(), 0) << "an empty log has no rows";
    EXPECT_EQ(view.Model->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Passage"));
    EXPECT_EQ(view.AdvStringGrid1->columnWidth(5), 250);
    // Every shown caption fits its column ("EditType" was cut to "ditTyp").
    const QFontMetrics header = view.AdvStringGrid1->horizontalHeader()->fontMetrics();
    for (int c = 0; c < view.Model->columnCount(); ++c) {
        if (view.AdvStringGrid1->isColumnHidden(c)) continue;
        const QString caption = view.Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_GT(view.AdvStringGrid1->columnWidth(c), header.horizontalAdvance(caption) + 8) << caption.toStdString();
    }
}

// At first the window shows a row whole: every shown column without scrolling.
TEST(LogView, FirstSizeShowsEveryColumn) {
    TfrmLogView view;
    view.show();
    // The widths are compared after the window is exposed, because the viewport may not have its
    // laid-out size before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    int columns = 0;
    for (int c = 0; c < view.Model->columnCount(); ++c)
        if (!view.AdvStringGrid1->isColumnHidden(c)) columns += view.AdvStringGrid1->columnWidth(c);
    EXPECT_LE(columns, view.AdvStringGrid1->viewport()->width());
    EXPECT_FALSE(view.AdvStringGrid1->horizontalScrollBar()->isVisible());
}

TEST(LogView, RenderingsShowThroughTheLinesCharacterMap) {
    EditFixture f;
    // Line 1 maps byte 'a' to alpha.
    TCharMapList map(256);
    // Each byte first maps to itself, so 'a' is the one byte whose display differs and 'b' must
    // still read as b.
    for (int i = 0; i < 256; ++i) map[static_cast<std::size_t>(i)].to = static_cast<std::uint16_t>(i);
    map['a'].to = 0x03B1;
    f.t().CharMaps[1] = map;
    f.t().Lines.Line(1).Remap = 1;
    WriteFile(f.w.Path("gloss.log"), "17-12-2026 10:11:12\t000001\tMAT 1:1.1\tEE\ta\tba\xE9\r\n");
    TfrmLogView view;
    view.LoadLogNames({"gloss"});
    view.ComboBox1CloseUp();
    ASSERT_EQ(view.Model->rowCount(), 1);
    EXPECT_EQ(view.Model->data(view.Model->index(0, 5), Qt::DisplayRole).toString(), QString::fromUtf8("α"));
    // Only the first two characters are compared. The byte E9 after them is not valid UTF-8 here,
    // and the line must load as a row all the same.
    EXPECT_EQ(view.Model->data(view.Model->index(0, 6), Qt::DisplayRole).toString().left(2), QString::fromUtf8("bα"));
    EXPECT_EQ(view.Model->data(view.Model->index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("MAT 1:1.1"));
}

} // namespace
} // namespace vlk::test
