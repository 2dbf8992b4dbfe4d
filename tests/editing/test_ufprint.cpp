// The print dialog driven through its widgets, and the PDF chapter batch on
// the small text: one PDF file per chapter, cancel, and a folder that cannot
// be written.
#include "editing/ufprint.h"

#include "render/CRangePanel.h"
#include "tests/editing/PrintFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace vlk;
using namespace vlk::test;

namespace {

// Clicks through the print dialog with scripted answers to its setup and folder dialogs, then
// reads back the PDF files, the host's calls and the messages. The fixture builds and shows a new
// dialog for each test. Answers must be queued before the click that asks for them. A single print
// is finished when the click returns, whereas the chapter batch advances through the event loop,
// so batch tests pump events before looking at the folder. Comparing the host's calls checks that
// its windows are hidden and brought back in the right order.
class PrintDialog : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        dlg.emplace();
        FrmPrint = &*dlg;
        dlg->show();
    }
    void TearDown() override {
        dlg.reset();
        PrintFixture::TearDown();
    }
    void RunBatch() {
        // The cap turns a batch that never ends into a failed assertion instead of a hung test
        // run.
        for (int i = 0; i < 10000 && dlg->BatchRunning(); ++i) QCoreApplication::processEvents();
        ASSERT_FALSE(dlg->BatchRunning());
    }
    std::vector<std::string> Files(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before being compared
        // with a list.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared before the dialog and so destroyed after it: the scripted answers outlive the form
    // that uses them.
    ScriptedDialogs dialogs;
    std::optional<TFrmPrint> dlg;
};

TEST_F(PrintDialog, RangeValidityEnablesPrintAndPreview) {
    struct Case {
        const char* name;
        std::optional<TVerseRef> start, end;
        bool valid;
    };
    // Equal ends count as a valid range of one verse, and a range may cross books. MAT 2:1 to MAT
    // 1:3 fails although its verse number rises, because the chapter is compared first.
    const Case cases[] = {
        {"empty", std::nullopt, std::nullopt, false},
        {"end before start", Ref("MAT", 2, 1), Ref("MAT", 1, 3), false},
        {"equal", Ref("MAT", 1, 3), Ref("MAT", 1, 3), true},
        {"after", Ref("MAT", 1, 3), Ref("MRK", 1, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new dialog so that the start field is active again and no earlier pick
        // remains. The optional rebuilds it in the same storage, so FrmPrint still points to the
        // live dialog.
        dlg.reset();
        dlg.emplace();
        dlg->show();
        if (c.start) {
            // The start field is active when the dialog shows: two picks fill both ends.
            dlg->RangePanel1->SetRef(*c.start);
            dlg->RangePanel1->SetRef(*c.end);
        }
        EXPECT_EQ(dlg->BBprint->isEnabled(), c.valid);
        EXPECT_EQ(dlg->BBpreview->isEnabled(), c.valid);
    }
}

TEST_F(PrintDialog, StopEndVerseGoesIntoBothOptionCopies) {
    // Both copies start as false, so the first click must set each of them and the second must
    // clear each of them.
    store->Options.lineBreak = false;
    store->PendingOptions.lineBreak = false;
    // A check box reacts only over its indicator and label, and the middle of a wide one may miss
    // both; x = 5 lands on the indicator.
    QTest::mouseClick(dlg->CheckBox1, Qt::LeftButton, {}, QPoint(5, dlg->CheckBox1->height() / 2));
    EXPECT_TRUE(store->Options.lineBreak);
    EXPECT_TRUE(store->PendingOptions.lineBreak);
    QTest::mouseClick(dlg->CheckBox1, Qt::LeftButton, {}, QPoint(5, dlg->CheckBox1->height() / 2));
    EXPECT_FALSE(store->Options.lineBreak);
    EXPECT_FALSE(store->PendingOptions.lineBreak);
}

TEST_F(PrintDialog, SetupAnsweredWithAPdfFileNamesTheCaptionAndPrintWritesIt) {
    const std::string file = dir.File("out.pdf");
    dialogs.PrintToPdf(file, 600);
    QTest::mouseClick(dlg->SpeedButton2, Qt::LeftButton);
    // The caption takes the file name alone, without its folder.
    EXPECT_EQ(dlg->windowTitle(), QString("out.pdf"));
    dlg->RangePanel1->SetRef(Ref("MAT", 2, 1));
    dlg->RangePanel1->SetRef(Ref("MAT", 2, 4));
    QTest::mouseClick(dlg->BBprint, Qt::LeftButton);
    // An ASSERT, because the first page is read next and must exist.
    ASSERT_GE(PdfPages(file), 1);
    EXPECT_EQ(PdfPages(file), engine.PrintedPages);
    const QString words = PdfWords(file, 1).join(' ');
    EXPECT_TRUE(words.contains("Matthew 2")) << words.toStdString();
    // The passage road goes to the range start; the windows are hidden, then back.
    ASSERT_GE(host.calls.size(), 4u);
    // The passage is set before the windows are hidden, and as the first call of all.
    EXPECT_EQ(host.calls[0], "goto MAT 2:1 0");
    EXPECT_EQ(host.calls[1], "hide");
    EXPECT_EQ(host.Count("restore"), 1);
    EXPECT_FALSE(dlg->isVisible());
}

// MAT 1 holds ten verses: a range typed to MAT 1:12 prints the chapter to its
// end, not to MAT 1:2.
TEST_F(PrintDialog, RangeEndPastTheChapterPrintsToTheChaptersLastVerse) {
    const std::string file = dir.File("end.pdf");
    // Stands in for the user's setup dialog: it changes the printer and returns true for OK. The
    // path is captured by value, since the callback runs later, within the click.
    dialogs.printSetups.push_back([file](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(file));
        return true;
    });
    QTest::mouseClick(dlg->SpeedButton2, Qt::LeftButton);
    dlg->RangePanel1->SetRef(Ref("MAT", 1, 9));
    dlg->RangePanel1->SetRef(Ref("MAT", 1, 12));
    QTest::mouseClick(dlg->BBprint, Qt::LeftButton);
    // LastPos is exclusive: it is the start of the next chapter, so the last word printed sits at
    // LastPos - 1, the index used for the stream below.
    EXPECT_EQ(engine.LastPos, store->Calcpos->Chapters[1].Start);  // MAT 2:1 ends it
    const QString words = PdfWords(file, PdfPages(file)).join(' ');
    // The fixture's PDF shows a word as "w" and its stream number, which lets the test look for
    // one exact word.
    EXPECT_TRUE(words.contains("w" + QString::number(store->Stream[static_cast<std::size_t>(engine.LastPos) - 1])))
        << words.toStdString();
}

TEST_F(PrintDialog, PdfBatchWritesEveryChapter) {
    const std::string folder = dir.MakeDir("pdfs");
    dialogs.folders.push_back(folder);
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
    // The first batch asks from the program folder and makes no folder there itself.
    ASSERT_EQ(dialogs.folderAsks.size(), 1u);
    EXPECT_EQ(dialogs.folderAsks[0].start, dir.Path());
    EXPECT_FALSE(dialogs.folderAsks[0].noNewFolder);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "pdf"));
    // Checked before any events are pumped, while the batch is still waiting for its first turn.
    EXPECT_FALSE(dlg->BBprint->isEnabled());
    RunBatch();
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"mat1.pdf", "mat2.pdf", "mrk1.pdf"}));
    struct Expect {
        const char* file;
        const char* header;
    };
    for (const Expect e : {Expect{"mat1.pdf", "Matthew 1"}, Expect{"mat2.pdf", "Matthew 2"}, Expect{"mrk1.pdf", "Mark 1"}}) {
        SCOPED_TRACE(e.file);
        // Joined without a slash, so the path from MakeDir already ends with one.
        const std::string f = folder + e.file;
        const int pages = PdfPages(f);
        ASSERT_GE(pages, 1);
        // Every page must carry its chapter's name and not a range such as "Matthew 1 - ...",
        // which would mean that a file's range ran past its chapter.
        for (int k = 1; k <= pages; ++k) {
            const QString words = PdfWords(f, k).join(' ');
            EXPECT_TRUE(words.contains(e.header)) << words.toStdString();
            EXPECT_FALSE(words.contains(QString(e.header) + " -")) << words.toStdString();
        }
    }
    // The last chapter ends with the text's last word.
    const QStringList last = PdfWords(folder + "mrk1.pdf", PdfPages(folder + "mrk1.pdf"));
    // StreamLast is the index of the last word itself, unlike LastPos, so nothing is subtracted.
    EXPECT_TRUE(last.contains(QString("w%1").arg(store->Stream[store->StreamLast])));
    // The whole list is compared: the windows are hidden once for the batch, not for each chapter,
    // and the passage is not moved.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide batch", "restore"}));
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "3 PDF files written to " + folder + ".");
    EXPECT_EQ(PdfBatchMode, 0);
    // The next batch starts in the folder chosen last.
    dialogs.folders.push_back(std::nullopt);
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
    EXPECT_FALSE(dlg->BatchRunning());
    ASSERT_FALSE(dialogs.folderAsks.empty());
    EXPECT_EQ(dialogs.folderAsks.back().start, folder);
    // The folder dialog belongs to the print form, which stays on top: it comes up in front of it.
    EXPECT_EQ(dialogs.parents.back(), &*dlg);
}

TEST_F(PrintDialog, CancelStopsTheBatchAfterTheChapterInProgress) {
    const std::string folder = dir.MakeDir("pdfs");
    dialogs.folders.push_back(folder);
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
    // Waits for the first finished file so that the cancel falls between chapters; pressed
    // earlier, it could test a different moment.
    for (int i = 0; i < 10000 && dlg->PdfFilesWritten < 1; ++i) QCoreApplication::processEvents();
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    RunBatch();
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"mat1.pdf"}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide batch", "restore"}));
    // Afterwards Print follows the validity of the range instead of simply coming back on; no
    // range was picked here.
    EXPECT_TRUE(dlg->BBprint->isEnabled() == dlg->RangePanel1->RangeValid);
    EXPECT_TRUE(dlg->Button1->isEnabled());
}

TEST_F(PrintDialog, FolderThatCannotBeWrittenStopsTheBatch) {
    // A plain file in place of the folder makes creating mat1.pdf fail for any user, which
    // permission bits would not do for an administrator. The temporary stream closes at the end of
    // the statement, so the file exists before the click.
    std::ofstream(dir.File("blocked")) << "x";
    dialogs.folders.push_back(dir.File("blocked"));
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
    RunBatch();
    // One message for three chapters: the batch stops at the first failure instead of reporting
    // each one.
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "Cannot write " + dir.File("blocked") + "/mat1.pdf.");
    // The windows must come back after a failure too, or the user would be left with a hidden
    // program.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide batch", "restore"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("blocked")));
    // No partial file anywhere in the program folder.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
        EXPECT_NE(e.path().extension(), ".pdf") << e.path();
}

// A name is the code in lower case followed by the chapter, so "1Co" and 13 give "1co13". A code
// that is empty or would act as a path gives an empty name: "M/T" would otherwise point into a
// folder "m".
TEST(PdfNames, BookCodeAndChapterInLowerCase) {
    EXPECT_EQ(PdfFileName("MAT", 5), "mat5");
    EXPECT_EQ(PdfFileName("1Co", 13), "1co13");
    EXPECT_EQ(PdfFileName("M/T", 1), "");
    EXPECT_EQ(PdfFileName("..", 1), "");
    EXPECT_EQ(PdfFileName("", 1), "");
}

} // namespace
