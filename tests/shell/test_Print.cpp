// Printing in the started program on the sample: the "Print" command, the
// range through the passage menu's code 23, a job to a PDF file at 1200 dpi,
// the chapter batch at 600 dpi and a Hebrew passage.
#include "editing/Uprint.h"
#include "editing/ufpreview.h"
#include "editing/ufprint.h"
#include "render/Csettings.h"
#include "render/CRangePanel.h"
#include "render/UTxtDrw.h"
#include "shell/UActions.h"
#include "shell/UMainSeams.h"
#include "shell/Ufmain.h"
#include "store/cIntLin.h"
#include "tests/render/GrabImage.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

bool Greek(const QString& s) {
    for (QChar c : s)
        if ((c.unicode() >= 0x0370 && c.unicode() <= 0x03FF) || (c.unicode() >= 0x1F00 && c.unicode() <= 0x1FFF))
            return true;
    return false;
}

bool Hebrew(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x0590 && c.unicode() <= 0x05FF) return true;
    return false;
}

// Line 0's text of a word cell, widened through the line's character map as
// drawn: a sigma at the word's end in its final form.
QString LineZeroText(const TLayoutCell& cell) {
    const std::int32_t entry = IntLin->SublinearEntry(0, cell.Code, 0);
    if (entry < 0) return {};
    const std::string& bytes = IntLin->Entries[0][static_cast<std::size_t>(entry)].text;
    const TCharMapList& map = IntLin->CharMaps[0];
    QString out;
    for (unsigned char b : bytes) {
        const std::uint16_t to = IntLin->Lines.Line(0).Remap > 0 && b < map.size() ? map[b].to : 0;
        out += QChar(to != 0 ? to : b);
    }
    if (out.endsWith(QChar(0x03C3))) out.back() = QChar(0x03C2);
    return out.normalized(QString::NormalizationForm_C);
}

// The Greek words of a PDF, page after page.
QStringList GreekWords(const std::string& file) {
    QStringList out;
    for (int k = 1; k <= test::PdfPages(file); ++k)
        for (const QString& w : test::PdfWords(file, k))
            if (Greek(w)) out += w;
    return out;
}

// A drawn word matches its text, or its start when the field was cut with "...".
bool SameWord(const QString& drawn, const QString& text) {
    if (drawn == text) return true;
    if (drawn.endsWith(QStringLiteral("..."))) return text.startsWith(drawn.chopped(3));
    return false;
}

void Pick(TFrmVLKMain& main, const TVerseRef& ref) {
    MainSeams.SetChosenRef(ref);
    ActionCode = 23;
    main.ExecuteAction();
}

TEST(PrintProgram, PrintsJohnOneToPdfWritesTheChapterAndPrintsGenesis) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        QAction* print = main.Action("actPrint");
        ASSERT_NE(print, nullptr);
        print->trigger();
        ASSERT_TRUE(FrmPrint && FrmPrint->isVisible());
        Pick(main, VerseAt("JHN", 1, 1));
        Pick(main, VerseAt("JHN", 1, 18));
        EXPECT_TRUE(FrmPrint->RangePanel1->RangeValid);
        ASSERT_TRUE(FrmPrint->BBprint->isEnabled());

        // Lines 0 and 1 only.
        for (int L = 2; L < IntLin->Lines.Count(); ++L) IntLin->Lines.Line(L).Visible = false;
        const std::string file = p.dir.File("john.pdf");
        dialogs.PrintToPdf(file, 1200);
        QTest::mouseClick(FrmPrint->SpeedButton2, Qt::LeftButton);
        // The words each page laid out, gathered as the next page starts and as
        // the job ends (before the passage is shown again in the window).
        std::vector<QStringList> laidOut;
        bool mainShownDuringJob = false;
        auto takePage = [&laidOut] {
            QStringList words;
            for (int i = 0; i < LastCell[0]; ++i)
                if (LayoutCells[0][i].Kind == ckWord) words += LineZeroText(LayoutCells[0][i]);
            laidOut.push_back(words);
        };
        QStringList lastPage;
        auto progress = Print1->Client.Progress;
        Print1->Client.Progress = [&](int percent) {
            if (percent == 100) {
                takePage();
                lastPage = laidOut.back();
                laidOut.pop_back();
            }
            progress(percent);
        };
        auto pageShown = Print1->Client.PageShown;
        Print1->Client.PageShown = [&](int n) {
            mainShownDuringJob |= main.isVisible();
            if (n > 1) takePage();
            pageShown(n);
        };
        test::SaveGrab(*FrmPrint, "print-dialog-started");
        QTest::mouseClick(FrmPrint->BBprint, Qt::LeftButton);
        laidOut.push_back(lastPage);
        Print1->Client.PageShown = pageShown;
        Print1->Client.Progress = progress;
        EXPECT_FALSE(mainShownDuringJob);
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(CurrentRef.BookCode.str(), "JHN");
        EXPECT_EQ(CurrentRef.Chapter, 1);
        EXPECT_EQ(CurrentRef.Verse, 1);

        const int pages = test::PdfPages(file);
        ASSERT_GE(pages, 1);
        EXPECT_EQ(pages, Print1->PrintedPages);
        EXPECT_EQ(static_cast<int>(laidOut.size()), pages);
        for (int k = 1; k <= pages; ++k) {
            const QString words = test::PdfWords(file, k).join(' ');
            for (const char* token : {"John 1", "TR :", "Velkor"})
                EXPECT_TRUE(words.contains(token)) << "page " << k << ": " << token;
        }
        QStringList expected;
        for (const QStringList& page : laidOut) expected += page;
        const QStringList drawn = GreekWords(file);
        ASSERT_EQ(drawn.size(), expected.size());
        // The stored words end in the one sigma the text keeps; the page shows no medial one at an end.
        int finals = 0;
        for (const QString& w : drawn) {
            EXPECT_FALSE(w.endsWith(QChar(0x03C3))) << w.toStdString();
            finals += w.endsWith(QChar(0x03C2));
        }
        EXPECT_GT(finals, 10);
        for (int i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(SameWord(drawn[i], expected[i])) << i << ": " << drawn[i].toStdString() << " / "
                                                         << expected[i].toStdString();

        // The chapter batch at 600 dpi: the same words in the same order.
        const std::string folder = p.dir.MakeDir("pdf-out");
        dialogs.folders.push_back(folder);
        QTest::mouseClick(FrmPrint->Button1, Qt::LeftButton);
        for (int i = 0; i < 10000 && FrmPrint->BatchRunning(); ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(std::filesystem::exists(folder + "jhn1.pdf"));
        EXPECT_EQ(GreekWords(folder + "jhn1.pdf"), drawn);
        EXPECT_TRUE(main.isVisible());

        // Genesis: the passage road loads the testament's preset; the header and the words.
        for (int L = 0; L < IntLin->Lines.Count(); ++L) IntLin->Lines.Line(L).Visible = true;
        Pick(main, VerseAt("GEN", 1, 1));
        Pick(main, VerseAt("GEN", 1, 5));
        const std::string gen = p.dir.File("genesis.pdf");
        FrmPrint->Printer.setOutputFileName(QString::fromStdString(gen));
        FrmPrint->show();
        QTest::mouseClick(FrmPrint->BBprint, Qt::LeftButton);
        ASSERT_GE(test::PdfPages(gen), 1);
        const QStringList words = test::PdfWords(gen, 1);
        EXPECT_TRUE(words.join(' ').contains("Genesis 1")) << words.join(' ').toStdString();
        int hebrew = 0;
        for (const QString& w : words) hebrew += Hebrew(w);
        EXPECT_GT(hebrew, 10);

        // The preview: the main window stays hidden while it is open, also
        // when a changed size begins the job again, and comes back when it closes.
        QTest::mouseClick(FrmPrint->BBpreview, Qt::LeftButton);
        ASSERT_TRUE(frmPreview && frmPreview->isVisible());
        EXPECT_FALSE(main.isVisible());
        frmPreview->StringGrid1->item(0, 1)->setText(QString::number(Settings.Wxa[0][1] + 50));
        frmPreview->StringGrid1->setCurrentCell(0, 1);
        frmPreview->ShowLayoutSpan();
        EXPECT_TRUE(frmPreview->ShownSpan.Valid);
        EXPECT_FALSE(main.isVisible());
        test::SaveGrab(*frmPreview, "print-preview-genesis");
        frmPreview->close();
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(FrmPrint->isVisible());
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p.startedUp);
}

// Alt with a letter belongs to the window in front: in the print form it
// presses the form's button (Setup's "S", not the main Search menu) and opens
// no main menu; in the main window, and in a panel floated out of it, it opens
// the main menus.
TEST(PrintProgram, AltLettersActInTheWindowInFront) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        main.Action("actPrint")->trigger();
        ASSERT_TRUE(FrmPrint && FrmPrint->isVisible());
        ASSERT_FALSE(FrmPrint->BBpreview->isEnabled()); // no range yet
        main.DPanel_TN->OnCaptionDoubleClick(); // a double click on the caption floats the panel
        ASSERT_TRUE(main.DPanel_TN->isWindow());
        enum { Form, Main, Panel };
        struct Case {
            int in;
            Qt::Key key;
            bool setupPressed;
            int mainMenu; // index of the main menu that opens, -1 none
        };
        const Case cases[] = {
            {Form, Qt::Key_S, true, -1},   // the form's Setup, not the main Search menu
            {Form, Qt::Key_F, false, -1},  // no button of the form: nothing
            {Form, Qt::Key_V, false, -1},  // Preview disabled: still no View menu
            {Main, Qt::Key_F, false, 0},   // File
            {Main, Qt::Key_V, false, 7},   // View
            {Panel, Qt::Key_S, false, 4},  // Search
        };
        for (const Case& c : cases) {
            QWidget* const windows[] = {FrmPrint, &main, main.DPanel_TN};
            QWidget* window = windows[c.in];
            SCOPED_TRACE(window->metaObject()->className() + std::string(", Alt+") + char(c.key));
            window->activateWindow();
            // A tool window counts as active with its owner; wait for the form itself.
            ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
            QSignalSpy setup(FrmPrint->SpeedButton2, &QPushButton::clicked);
            dialogs.printSetups.push_back([](QPrinter&) { return false; });
            QWidget* target = window->focusWidget() ? window->focusWidget() : window;
            QTest::keyClick(target, c.key, Qt::AltModifier);
            QTest::qWait(300); // a button's shortcut clicks after a short press
            EXPECT_EQ(setup.count(), c.setupPressed ? 1 : 0);
            QWidget* popup = QApplication::activePopupWidget();
            EXPECT_EQ(popup, c.mainMenu < 0 ? nullptr : static_cast<QWidget*>(main.Menus[c.mainMenu]));
            if (popup) popup->close();
            dialogs.printSetups.clear();
            EXPECT_TRUE(main.MenuBar->isEnabled());
        }
        main.DPanel_TN->OnCaptionDoubleClick(); // docks it again
        FrmPrint->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p.startedUp);
}

} // namespace
} // namespace vlk
