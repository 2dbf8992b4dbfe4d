// The correction-file viewer: lines to rows, the grid's blocks of 100 rows,
// and the click that moves the main window.
#include "tools/correctionEdit.h"

#include "platform/core/Notifier.h"
#include "render/UViewHost.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace vlk {
namespace {

TEST(CorrectionFile, LinesAndFields) {
    // A line ends with CR LF or a lone LF. An empty line in the middle is kept, but the line end
    // at the close of the text adds none, and an empty text has no lines at all.
    EXPECT_EQ(SplitTextLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitTextLines("").empty());

    struct Case {
        const char* line;
        TCorrectionRow row;
    };
    // A row has six fixed fields, and those the line does not fill stay empty. A line without a
    // TAB goes whole into the first field, and bytes above 7F are passed on unchanged.
    const Case cases[] = {
        {"40\t5\t3\t2\t[leeg]", {"40", "5", "3", "2", "[leeg]", ""}},
        {"40\t5\t3\t", {"40", "5", "3", "", "", ""}},  // the text after the last TAB is a field too
        {"\t\tx", {"", "", "x", "", "", ""}},
        {"1\t2\t3\t4\t5\t6\t7\t8", {"1", "2", "3", "4", "5", "6"}},  // past the sixth: not shown
        {"40 5 3 2   lost track of correction file.", {"40 5 3 2   lost track of correction file.", "", "", "", "", ""}},
        {"\xB7\xBB\t\x85", {"\xB7\xBB", "\x85", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCorrectionLine(c.line), c.row);
    }
}

TEST(CorrectionFile, GridGrowsInBlocksOfHundred) {
    // The values follow lines / 100 + 1 blocks in whole numbers: 99 lines give one block, 100
    // already give two, and 250 give 2 + 1 = 3 blocks or 300 rows. At least one row is thus left
    // over.
    const std::pair<int, int> cases[] = {{0, 100}, {1, 100}, {99, 100}, {100, 200}, {199, 200}, {250, 300}};
    for (auto [lines, rows] : cases) EXPECT_EQ(CorrectionGridRows(lines), rows) << lines;
}

class GotoRecorder : public TViewHost {
public:
    // The object makes itself the view host while it lives and takes itself out when destroyed, so
    // the viewer's calls land in "calls" and no real window moves.
    GotoRecorder() { SetViewHost(this); }
    ~GotoRecorder() override { SetViewHost(nullptr); }
    struct Call {
        TVerseRef ref;
        int mode;
        bool show, translations;
    };
    void GotoPosition(const TVerseRef& ref, int mode, bool show, bool translations) override {
        calls.push_back({ref, mode, show, translations});
    }
    std::vector<Call> calls;
};

class CorrectionViewer : public ::testing::Test {
protected:
    void SetUp() override {
        // The book table must be loaded before rows are clicked, since codes and numbers are
        // looked up in it. The form has to be on screen as well, because the clicks are aimed at
        // real cell positions.
        ASSERT_EQ(store->Calcpos->LoadBookText(test::BkText(test::SampleBooks())), 0);
        SetNotifier(&notes);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Runs before the members are destroyed, so the notifier is taken out while "notes" still
    // exists.
    void TearDown() override { SetNotifier(nullptr); }

    // Loads text through the button, as the user does.
    void Load(const std::string& text) {
        const std::string path = dir.File("cor.txt");
        test::WriteFile(path, text);
        dialogs.openPaths.push_back(path);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    }
    void Click(int dataRow, int column = 0) {
        QTableWidget* g = form.AdvStringGrid1;
        // Data rows count from 1 and model rows from 0. The cell is scrolled into view before its
        // rectangle is taken, as scrolling changes where it lies in the viewport.
        g->scrollToItem(g->item(dataRow - 1, column) ? g->item(dataRow - 1, column) : nullptr);
        const QRect cell = g->visualRect(g->model()->index(dataRow - 1, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Members are destroyed in reverse order, so the form goes first, while the host, dialogs,
    // notifier and store it may use are still there. Keep it last.
    test::TempProgramDir dir;
    TIntLinScope store;
    RecordingNotifier notes;
    test::ScriptedDialogs dialogs;
    GotoRecorder host;
    TFrmCorrectionEdit form;
};

TEST_F(CorrectionViewer, LoadsLinesIntoBlocksOfRows) {
    std::string text;
    for (int i = 1; i <= 250; ++i) text += "GEN\t1\t" + std::to_string(i) + "\tline " + std::to_string(i) + "\r\n";
    Load(text);
    ASSERT_EQ(dialogs.openAsks.size(), 1u);
    EXPECT_EQ(dialogs.openAsks[0].folder, dir.Path());

    QTableWidget* g = form.AdvStringGrid1;
    EXPECT_EQ(g->columnCount(), 6);
    // 250 lines give 300 grid rows; one of them is the heading, which the table widget does not
    // count, so 299 remain.
    ASSERT_EQ(g->rowCount(), 299);
    EXPECT_EQ(g->verticalHeaderItem(0), nullptr);  // numbered by the header: 1 for the first data row
    EXPECT_EQ(g->model()->headerData(0, Qt::Vertical).toInt(), 1);
    EXPECT_EQ(g->model()->headerData(298, Qt::Vertical).toInt(), 299);
    ASSERT_NE(g->item(0, 3), nullptr);
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("line 1"));
    ASSERT_NE(g->item(249, 2), nullptr);
    EXPECT_EQ(g->item(249, 2)->text(), QStringLiteral("250"));
    // The rows that fill up the block hold no items at all, not items with empty text.
    for (int r = 250; r < 299; ++r)
        for (int c = 0; c < 6; ++c) ASSERT_EQ(g->item(r, c), nullptr) << r << " " << c;

    const QString out = QCoreApplication::applicationDirPath() + "/../../test-output/";
    QDir().mkpath(out);
    form.grab().save(out + "correction-viewer.png");

    // A second, shorter file replaces the first whole; a cancel changes nothing.
    Load("MAT\t5\t3\xB7\r\n");
    // One line gives a block of 100 less the heading. Row 2 of the earlier file must be gone too,
    // which the null item below shows.
    EXPECT_EQ(g->rowCount(), 99);
    EXPECT_EQ(g->item(0, 2)->text(), QString::fromUtf8("3\u00B7"));
    EXPECT_EQ(g->item(1, 0), nullptr);
    // No path is queued for this click, so the dialog returns as if cancelled.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(g->rowCount(), 99);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("MAT"));
}

TEST_F(CorrectionViewer, UnreadableFileIsReportedAndChangesNothing) {
    Load("GEN\t1\t1\r\n");
    dialogs.openPaths.push_back(dir.Path() + "missing.txt");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].caption, "Error");
    // The row loaded before is still shown, so a failed read must not clear the grid first.
    EXPECT_EQ(form.AdvStringGrid1->item(0, 0)->text(), QStringLiteral("GEN"));
}

TEST_F(CorrectionViewer, ClickMovesTheMainWindowToTheRowsPassage) {
    Load("MAT\t5\t3\r\n"          // 1 a book code
         "3\t5\t3\r\n"            // 2 book number 3 (MAT in this table)
         "JHNx\t1\t14\tmore\r\n"  // 3 the first three characters are the code
         "MAT\t\t3\r\n"           // 4 no chapter: the label only
         "99\t1\t1\r\n"           // 5 no such book number
         "0\t1\t1\r\n"            // 6
         "XYZ\t1\t1\r\n"          // 7 no such book code
         "MAT\t300\t1\r\n"        // 8 chapter out of range
         "MAT\t5\tx\r\n"          // 9 verse not a number
         "MAT\t5\t40000\r\n"      // 10 verse beyond 16 bits
         "MAT\t5\r\n"             // 11 no verse
         " 40 \t 5\t 3 \r\n");    // 12 blanks around numbers read; 40 is no book here
    struct Case {
        int row;
        const char* label;
        std::optional<std::tuple<const char*, int, int, int>> to;  // code, book number, chapter, verse
    };
    // A row without a chapter gets the bare number, and so does a row past the file. A row that
    // has a chapter but leads to no passage gets "(no passage)", even when just the verse is
    // missing, as in row 11.
    const Case cases[] = {
        {1, "1", std::tuple{"MAT", 3, 5, 3}},
        {2, "2", std::tuple{"MAT", 3, 5, 3}},
        {3, "3", std::tuple{"JHN", 6, 1, 14}},
        {4, "4", std::nullopt},
        {5, "5 (no passage)", std::nullopt},
        {6, "6 (no passage)", std::nullopt},
        {7, "7 (no passage)", std::nullopt},
        {8, "8 (no passage)", std::nullopt},
        {9, "9 (no passage)", std::nullopt},
        {10, "10 (no passage)", std::nullopt},
        {11, "11 (no passage)", std::nullopt},
        {12, "12 (no passage)", std::nullopt},
        {40, "40", std::nullopt},  // a row past the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The recorder is shared by all cases, so it is emptied before each click; the size check
        // below then counts the calls of this click alone.
        host.calls.clear();
        // Column 1 is clicked and not the book column, so the passage has to come from the whole
        // row and not from the cell hit.
        Click(c.row, 1);
        EXPECT_EQ(form.Label1->text().toStdString(), c.label);
        if (!c.to) {
            EXPECT_TRUE(host.calls.empty());
            continue;
        }
        ASSERT_EQ(host.calls.size(), 1u);
        const auto& [code, book, chapter, verse] = *c.to;
        const GotoRecorder::Call& call = host.calls[0];
        EXPECT_EQ(call.ref.BookCode.str(), code);
        EXPECT_EQ(call.ref.BookNo, book);
        EXPECT_EQ(call.ref.Chapter, chapter);
        EXPECT_EQ(call.ref.Verse, verse);
        EXPECT_EQ(call.mode, 2);
        EXPECT_TRUE(call.show);
        EXPECT_TRUE(call.translations);
        // The focus must stay in the grid after the move.
        EXPECT_TRUE(form.AdvStringGrid1->hasFocus());
    }
}

} // namespace
} // namespace vlk
