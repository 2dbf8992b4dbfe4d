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
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tests/render/GrabImage.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

// A file in build/test-images, where a person can look at it.
std::string KeptFile(const char* name) {
    QDir dir(QCoreApplication::applicationDirPath() + "/../../test-images");
    dir.mkpath(".");
    return dir.filePath(QString::fromLatin1(name)).toStdString();
}

// The words of every page of a PDF.
QStringList AllWords(const std::string& file) {
    QStringList out;
    for (int k = 1; k <= test::PdfPages(file); ++k) out += test::PdfWords(file, k);
    return out;
}

// One field (Width, WordPos) of each cell the last page laid out.
std::vector<std::int32_t> LaidOut(std::int32_t TLayoutCell::*field) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < LastCell[0]; ++i) out.push_back(LayoutCells[0][i].*field);
    return out;
}

// With "Show complete fields" off (as Make White and Make Gray leave it) a
// rendering is cut at the renderer's maximum width; on paper that maximum
// holds what it holds on the screen, where every word of the sample shows
// whole. A rendering longer than the screen's maximum is still cut.
TEST(PrintProgram, WithCompleteFieldsOffPrintedAndPreviewedWordsStayWhole) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        QAction* complete = main.Action("act_ShowCompleteFields");
        ASSERT_TRUE(complete && complete->isChecked());
        complete->trigger();
        ASSERT_FALSE(IntLin->Options.ShowCompleteFields);
        main.Action("actPrint")->trigger();
        Pick(main, VerseAt("JHN", 1, 1));
        Pick(main, VerseAt("JHN", 1, 18));
        struct Case {
            const char* file;
            bool presetB;
            int dpi;
        };
        for (const Case& c : {Case{"john1-cut-fields-A.pdf", false, 1200}, Case{"john1-cut-fields-B.pdf", true, 600}}) {
            SCOPED_TRACE(c.file);
            FrmPrint->show();
            (c.presetB ? FrmPrint->PresetB : FrmPrint->PresetA)->setChecked(true);
            const std::string file = KeptFile(c.file);
            dialogs.PrintToPdf(file, c.dpi);
            QTest::mouseClick(FrmPrint->SpeedButton2, Qt::LeftButton);
            QTest::mouseClick(FrmPrint->BBprint, Qt::LeftButton);
            const QStringList words = AllWords(file);
            ASSERT_GT(words.size(), 500);
            for (const QString& w : words) EXPECT_FALSE(w.contains("...")) << w.toStdString();
            for (const char* whole : {"beginning", "V-2ADI-3S", "comprehended", "γέγονεν", "Ἐγένετο"})
                EXPECT_TRUE(words.contains(QString::fromUtf8(whole).normalized(QString::NormalizationForm_C))) << whole;
        }

        // The preview lays its first page out as with complete fields shown.
        FrmPrint->show();
        FrmPrint->PresetA->setChecked(true);
        QTest::mouseClick(FrmPrint->BBpreview, Qt::LeftButton);
        ASSERT_TRUE(frmPreview && frmPreview->isVisible());
        test::SaveGrab(*frmPreview, "print-preview-cut-fields");
        const std::vector<std::int32_t> cut = LaidOut(&TLayoutCell::Width);
        frmPreview->close();
        IntLin->Options.ShowCompleteFields = true;
        FrmPrint->show();
        QTest::mouseClick(FrmPrint->BBpreview, Qt::LeftButton);
        EXPECT_EQ(LaidOut(&TLayoutCell::Width), cut);
        frmPreview->close();
        IntLin->Options.ShowCompleteFields = false;

        // A rendering far past the screen's maximum is cut on paper too.
        main.GotoPosition(VerseAt("JHN", 1, 1), 0, true, true);
        const int cell = test::WordCellOf("JHN 1:1.2");
        ASSERT_GE(cell, 0);
        const int gloss = 1;
        const std::int32_t entry =
            IntLin->SublinearEntry(gloss, LayoutCells[0][cell].Code, LayoutCells[0][cell].Choice[gloss]);
        ASSERT_GE(entry, 0);
        std::string longText;
        for (int i = 0; i < 20; ++i) longText += "beginning ";
        IntLin->SetEntryText(gloss, entry, longText);
        FrmPrint->show();
        const std::string file = KeptFile("john1-long-field.pdf");
        dialogs.PrintToPdf(file, 600);
        QTest::mouseClick(FrmPrint->SpeedButton2, Qt::LeftButton);
        QTest::mouseClick(FrmPrint->BBprint, Qt::LeftButton);
        // Both verses that hold the word show the same start of it, as the screen does.
        const QStringList cutWords = test::PdfWords(file, 1).filter("...");
        ASSERT_EQ(cutWords.size(), 2);
        for (const QString& w : cutWords) EXPECT_TRUE(QString("beginning").startsWith(w.chopped(3))) << w.toStdString();
        const QString words = test::PdfWords(file, 1).join(' ');
        EXPECT_TRUE(words.contains("beginning beginning beginn")) << words.toStdString();
        EXPECT_FALSE(words.contains(QString(longText.c_str()).trimmed())) << words.toStdString();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p.startedUp);
}

// "Stop end verse": print and preview end with the range's end verse, also
// where it ends inside a row, at the end of the text and on a right-to-left
// text; unticked, the last row runs on to its end.
TEST(PrintProgram, StopEndVerseEndsPrintAndPreviewWithTheEndVerse) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        main.Action("actPrint")->trigger();
        struct Case {
            const char* name;
            TVerseRef start, end;
            bool stop;
            const char* endVerseText;   // the end verse's translation: printed
            const char* nextVerseText;  // the next verse's: printed only when not stopped
        };
        const Case cases[] = {
            {"john1-2-3-stop", VerseAt("JHN", 1, 2), VerseAt("JHN", 1, 3), true, "All things were made by him",
             "In him was life"},
            {"john1-2-3-run-on", VerseAt("JHN", 1, 2), VerseAt("JHN", 1, 3), false, "All things were made by him",
             "In him was life"},
            {"john1-17-18-stop", VerseAt("JHN", 1, 17), VerseAt("JHN", 1, 18), true, "No man hath seen God", nullptr},
            {"genesis1-2-3-stop", VerseAt("GEN", 1, 2), VerseAt("GEN", 1, 3), true, "Let there be light",
             "And God saw the light"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FrmPrint->show();
            Pick(main, c.start);
            Pick(main, c.end);
            if (FrmPrint->CheckBox1->isChecked() != c.stop) FrmPrint->CheckBox1->click();
            ASSERT_EQ(IntLin->Options.lineBreak, c.stop);
            auto check = [&](const std::vector<std::int32_t>& cells) {
                ASSERT_FALSE(cells.empty());
                // The range ends at the next verse's marker, or past the text's last word.
                const std::int32_t lastWord = std::min(Print1->LastPos - 1, IntLin->StreamLast);
                const std::int32_t last = *std::max_element(cells.begin(), cells.end());
                if (c.stop) {
                    EXPECT_EQ(last, lastWord);
                } else {
                    EXPECT_GT(last, lastWord + 1);  // words of the next verse
                }
            };

            QTest::mouseClick(FrmPrint->BBpreview, Qt::LeftButton);
            ASSERT_TRUE(frmPreview && frmPreview->isVisible());
            check(LaidOut(&TLayoutCell::WordPos));
            test::SaveGrab(*frmPreview, (std::string("print-preview-") + c.name).c_str());
            frmPreview->close();

            FrmPrint->show();
            const std::string file = KeptFile((std::string(c.name) + ".pdf").c_str());
            dialogs.PrintToPdf(file, 600);
            QTest::mouseClick(FrmPrint->SpeedButton2, Qt::LeftButton);
            // The job's cells, taken as it ends, before the window shows the passage again.
            std::vector<std::int32_t> printed;
            auto progress = Print1->Client.Progress;
            Print1->Client.Progress = [&](int percent) {
                if (percent == 100) printed = LaidOut(&TLayoutCell::WordPos);
                progress(percent);
            };
            QTest::mouseClick(FrmPrint->BBprint, Qt::LeftButton);
            Print1->Client.Progress = progress;
            ASSERT_EQ(test::PdfPages(file), 1);
            check(printed);
            const QString words = test::PdfWords(file, 1).join(' ');
            EXPECT_TRUE(words.contains(c.endVerseText)) << words.toStdString();
            if (c.nextVerseText) {
                EXPECT_EQ(words.contains(c.nextVerseText), !c.stop) << words.toStdString();
            }
        }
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
