// The Export/Import form as a widget: its pages, the page logic, the import
// run on its timer, the text lists, and "Save As" of the format just exported.
#include "editing/ufExport.h"

#include "platform/core/Notifier.h"
#include "render/Csettings.h"
#include "render/CRangePanel.h"
#include "render/UViewTables.h"
#include "store/UEditServices.h"
#include "tests/editing/ExportFixture.h"
#include "tests/render/GrabImage.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <filesystem>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

namespace {

// Drives the Export/Import form through its own buttons and lists and checks the files, report
// text and store contents that result. FormTest builds the form over the loaded tiny text,
// ShowPage selects a page, and mouse clicks or direct handler calls start the work. Dialogs are
// replaced by scripted ones: this class keeps each caption and proposed name and hands back a
// preset answer. Notices go to a recording notifier, and the import needs a running event loop
// because it advances on a timer.
class RecordingSaveNames : public ScriptedDialogs {
public:
    // Keeps what the form asked for, so a test can check the caption and default name, and returns
    // "answer" without showing anything. Set "answer" before the click that leads here.
    std::string AskSaveFileName(const std::string& caption, const std::string& proposed, const std::string&,
                                QWidget*) override {
        asked.emplace_back(caption, proposed);
        return answer;
    }
    std::vector<std::pair<std::string, std::string>> asked;
    std::string answer;
};

// Gives each test a fresh form, a note table of four entries and a notifier that records messages.
// The table and the notifier are global, so both are reset after each test.
class FormTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        SetNotifier(&notes);
        ClearTrnNoteTable();
        // Table entries count from 1 while list rows count from 0, so entry 1 appears as row 0.
        // TrnNoteTableCount has to be kept in step by hand.
        TrnNoteTable[1] = {"KJV", 'T', 0};
        TrnNoteTable[2] = {"", '-', 0};
        TrnNoteTable[3] = {"Mine", 'N', 0};
        TrnNoteTable[4] = {"Olb", 'V', 50};
        TrnNoteTableCount = 4;
        form = std::make_unique<TFrmExImport>();
        // Rows follow the store's line numbers: row 0 is the main text, row 1 gloss and row 2
        // lemma, all ticked at the start.
        form->CopyCheckedLines({{"Tiny.WL0", true}, {"gloss.wl", true}, {"lemma.wl", true}});
    }
    void TearDown() override {
        // The form goes first, while the table and notifier it may use still exist. The notifier
        // is unregistered before "notes" is destroyed with the fixture.
        form.reset();
        ClearTrnNoteTable();
        SetNotifier(nullptr);
        ExportFixture::TearDown();
    }
    RecordingNotifier notes;
    std::unique_ptr<TFrmExImport> form;
};

TEST_F(FormTest, PagesListsAndGrabs) {
    form->ShowPage(0);
    QTabWidget& tabs = *form->PageControl1;
    ASSERT_EQ(tabs.count(), 4);
    EXPECT_EQ(tabs.tabText(0), "Export Interlinear");
    EXPECT_EQ(tabs.tabText(1), "Export Translation/Note");
    EXPECT_EQ(tabs.tabText(2), "Export Search Results");
    EXPECT_EQ(tabs.tabText(3), "Import Interlinear");
    EXPECT_EQ(form->windowTitle(), "Export/Import");
    ASSERT_EQ(form->LBTrnNote1->count(), 4);
    EXPECT_EQ(form->LBTrnNote1->item(0)->text(), "T  KJV");
    EXPECT_EQ(form->LBTrnNote1->item(1)->text(), "---------");
    EXPECT_EQ(form->LBTrnNote1->item(2)->text(), "N  Mine");
    // The letter in the list is not always the type character: the entry of type 'V' is shown with
    // an O.
    EXPECT_EQ(form->LBTrnNote1->item(3)->text(), "O  Olb");
    EXPECT_EQ(form->LBtrnNote2->count(), 4);
    // A text added later is listed when the form is shown again.
    form->hide();
    TrnNoteTable[5] = {"More", 'N', 0};
    TrnNoteTableCount = 5;
    // Showing the form again is what rebuilds the list; changing the table alone is not expected
    // to.
    form->ShowPage(1);
    EXPECT_EQ(form->LBTrnNote1->count(), 5);
    EXPECT_EQ(tabs.currentIndex(), 1);
    for (int p = 0; p < 4; ++p) {
        tabs.setCurrentIndex(p);
        SaveGrab(*form, ("export_form_page" + std::to_string(p)).c_str());
    }
}

TEST_F(FormTest, InterlinearPageLogicAndExport) {
    form->ShowPage(0);
    // No line chosen: no export.
    form->LBInterlinear->setCurrentRow(-1);
    // Called directly so that the buttons and the label are worked out again for the present
    // selection and range.
    form->RangePanel1TestValid();
    EXPECT_FALSE(form->BitBtn1->isEnabled());
    EXPECT_EQ(form->Label11->text(), "No export allowed.");
    form->LBInterlinear->setCurrentRow(1);
    // The word-list export needs only a selected line, while the interlinear export also needs a
    // valid range.
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_FALSE(form->BitBtn1->isEnabled()); // no range yet
    form->RangePanel1->SetStartRef(Ref("MAT", 1, 1, 1));
    form->RangePanel1->SetEndRef(Ref("MAT", 1, 1, 2));
    form->RangePanel1TestValid();
    ASSERT_TRUE(form->BitBtn1->isEnabled());
    EXPECT_EQ(form->Label11->text(), "");
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(fs::exists(dir.Path() + "export/Tiny/gloss.exp"));
    EXPECT_TRUE(form->RichEdit1->toPlainText().endsWith("Ready."));
    // An end before the start is no range.
    form->RangePanel1->SetEndRef(Ref("MAT", 1, 1, 1));
    // The last three numbers of a reference are book, chapter and verse, so the range now runs
    // from MAT 2:1 back to MAT 1:1.
    form->RangePanel1->SetStartRef(Ref("MAT", 1, 2, 1));
    form->RangePanel1TestValid();
    EXPECT_FALSE(form->BitBtn1->isEnabled());
    // The word-list export writes the selected line.
    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    // Thirteen characters cover the whole first record and the start of the second: 6 for "o0",
    // TAB, "g0", TAB, then 2 for the line end, then 5 for "o1", TAB, "g1". Each rendering is
    // followed by a TAB, the last one too.
    EXPECT_EQ(ReadFile(dir.Path() + "exportWL.txt").substr(0, 13), "o0\tg0\t\r\no1\tg1");
}

// The export writes the lines ticked in the list, whatever the lines' visibility.
TEST_F(FormTest, ExportWritesExactlyTheTickedLines) {
    form->ShowPage(0);
    form->RangePanel1->SetStartRef(Ref("MAT", 1, 1, 1));
    form->RangePanel1->SetEndRef(Ref("MAT", 1, 1, 2));
    // A current row is needed for the button to be enabled, but it does not choose what is
    // exported. Row 0 stays current through all three cases.
    form->LBInterlinear->setCurrentRow(0);
    const std::string gloss = dir.Path() + "export/Tiny/gloss.exp";
    const std::string lemma = dir.Path() + "export/Tiny/lemma.exp";
    struct Case {
        bool glossTicked, lemmaTicked, lemmaVisible;
        std::string written;  // the line before "Ready.": where the files went
    };
    const std::string folder = dir.Path() + "export/Tiny/";
    // Visibility is set against the tick where it matters: lemma is ticked but hidden in the
    // second case, and visible but unticked in the third. Only the ticks may decide.
    for (const Case& c : {Case{true, false, true, "1 file written to " + folder + ": gloss.exp."},
                          Case{false, true, false, "1 file written to " + folder + ": lemma.exp."},
                          Case{false, false, true, "No file written: no sublinear line was chosen."}}) {
        // Removed in each round, so that a file from the case before cannot pass for a new one.
        fs::remove_all(dir.Path() + "export");
        store->Lines.Line(2).Visible = c.lemmaVisible;
        form->LBInterlinear->item(1)->setCheckState(c.glossTicked ? Qt::Checked : Qt::Unchecked);
        form->LBInterlinear->item(2)->setCheckState(c.lemmaTicked ? Qt::Checked : Qt::Unchecked);
        ASSERT_TRUE(form->BitBtn1->isEnabled());
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(fs::exists(gloss), c.glossTicked);
        EXPECT_EQ(fs::exists(lemma), c.lemmaTicked);
        // Row 0 is still ticked from SetUp, yet the main text gets no file of its own.
        EXPECT_FALSE(fs::exists(dir.Path() + "export/Tiny/Tiny.exp"));
        EXPECT_TRUE(form->RichEdit1->toPlainText().endsWith(QString::fromStdString(c.written + "\nReady.")))
            << form->RichEdit1->toPlainText().toStdString();
    }
}

TEST_F(FormTest, ImportRunsOnItsTimerAndBreaks) {
    const std::string folder = dir.MakeDir("export/Tiny");
    // A record holds book, chapter, verse, word number within the verse, original and rendering.
    // The first one changes word 100 to "new"; the second repeats what word 101 already has.
    WriteFile(folder + "gloss.EXP", "1\t1\t1\t1\to100\tnew\r\n1\t1\t1\t2\to101\tg101\r\n");
    ScriptedDialogs dialogs;
    form->ShowPage(3);
    // The folder dialog starts at "<program>/export/"; cancelled, the list shows that folder.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // No folder had been queued in the script yet, so this first request counts as cancelled.
    ASSERT_EQ(dialogs.folderAsks.size(), 1u);
    EXPECT_EQ(dialogs.folderAsks[0].start, dir.Path() + "export/");
    EXPECT_EQ(dialogs.parents, std::vector<QWidget*>{form.get()});
    EXPECT_EQ(form->ImportFolder(), dir.Path() + "export/");
    dialogs.folders.push_back(folder);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_EQ(form->FileListBox1->count(), 1); // the mask matches without regard to case
    form->FileListBox1->setCurrentRow(0);
    // A book offset that is no integer starts nothing.
    form->Edit1->setText("x");
    QTest::mouseClick(form->btn_Import, Qt::LeftButton);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "'x' is not a valid integer value");
    // The offset is checked before anything is prepared, so a bad value leaves no half-started
    // import behind.
    EXPECT_FALSE(form->ImportPrepared());
    form->Edit1->setText("0");
    QTest::mouseClick(form->btn_Import, Qt::LeftButton);
    EXPECT_TRUE(form->ImportPrepared());
    EXPECT_FALSE(form->btn_Import_Init->isEnabled());
    // The click only prepares the import and starts the timer. This macro keeps the event loop
    // running, without which no step would happen, and fails after five seconds if the import has
    // not finished.
    QTRY_VERIFY_WITH_TIMEOUT(!form->ImportPrepared(), 5000);
    const QString out = form->RichEdit1->toPlainText();
    EXPECT_TRUE(out.startsWith("Input file : gloss.EXP\nimporting...")) << out.toStdString();
    EXPECT_TRUE(out.endsWith("Ready.")) << out.toStdString();
    EXPECT_EQ(form->Label3->text(), "1");
    EXPECT_TRUE(form->btn_Import->isEnabled());
    EXPECT_EQ(store->GetSublinearText(1, 100, store->Choices[1][3]), "new");

    // "init", one "&use" step, then closing the form finishes it as "stop" does.
    WriteFile(folder + "gloss.EXP", "1\t1\t1\t1\to100\tg100\r\n1\t1\t1\t2\to101\tnext\r\n");
    // This button prepares without running, so the records can be taken one at a time by hand.
    QTest::mouseClick(form->btn_Import_Init, Qt::LeftButton);
    ASSERT_TRUE(form->ImportPrepared());
    QTest::mouseClick(form->btn_Import_use, Qt::LeftButton);
    EXPECT_EQ(store->GetSublinearText(1, 100, store->Choices[1][3]), "g100");
    form->close();
    EXPECT_FALSE(form->ImportPrepared());
    // Only the first record was used before the form closed, so "next" for word 101 was never
    // stored.
    EXPECT_EQ(store->GetSublinearText(1, 101, store->Choices[1][4]), "g101");
    // The finished import also wrote its log line, with the old text before the new one.
    EXPECT_NE(ReadFile(TextDir() + "gloss.log").find("SI\tnew\tg100"), std::string::npos);
}

// "Sort sublists" is the count-range tool's sort run on line 1 with the
// page's own log lines: rings in use order, chosen texts kept, both files
// saved, the recovery copies gone, the Sort option left on.
TEST_F(FormTest, SortSublistsSortsLineOneThroughTheCountRangeRun) {
    TintLin& t = *store;
    std::vector<std::int32_t> at103;
    // Collects the positions of word 103 and gives each choice 1. "alt103" is then the rendering
    // in use although it stands second in the ring, which gives the sort something to move.
    for (std::int32_t p = 1; p <= t.StreamLast; ++p)
        if (t.Stream[static_cast<std::size_t>(p)] == 103) {
            t.Choices[1][static_cast<std::size_t>(p)] = 1; // "alt103", the rendering in use
            at103.push_back(p);
        }
    ASSERT_FALSE(at103.empty());
    const std::string list = ReadFile(TextDir() + "gloss.wl");
    Settings.cntwrdOn = false;
    auto logLines = [&] {
        std::vector<std::string> v;
        for (const QString& l : form->RichEdit1->toPlainText().split(QLatin1Char('\n'))) v.push_back(l.toStdString());
        return v;
    };
    form->ShowPage(3);
    QTest::mouseClick(form->btn_SortSubLists, Qt::LeftButton);

    // The whole log is compared, so the page's own wording must appear and none of the file names
    // that the count-range tool prints.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Do not interrupt Sort sublist.", "If you do, you have to",
                                                    "import all over again.", "", "Begin", "End.", "OK."}));
    TSubList S;
    S.line = 1;
    S.start = 103;
    t.GetRenderings(S);
    ASSERT_EQ(S.count, 2);
    EXPECT_EQ(S.renderings[0].text, "alt103");
    // The ring has been reordered, so the stored numbers must have changed with it: "alt103" moved
    // from index 1 to 0, and each position still has to read it.
    for (std::int32_t p : at103) EXPECT_EQ(t.GetSublinearText(1, 103, t.Choices[1][static_cast<std::size_t>(p)]), "alt103");
    EXPECT_NE(ReadFile(TextDir() + "gloss.wl"), list) << "the sorted list is saved";
    for (const char* copy : {"gloss.wlxTmp", "gloss.wlTmp"}) EXPECT_FALSE(fs::exists(TextDir() + copy)) << copy;
    EXPECT_TRUE(Settings.cntwrdOn);
    // Both switches are in force during the run and must be back at rest afterwards, or later
    // edits would behave as part of a batch.
    EXPECT_EQ(BatchMode, 0);
    EXPECT_FALSE(t.NoAutoSave);
    EXPECT_FALSE(form->Label14->isVisible());
    EXPECT_TRUE(notes.messages.empty());

    // Nothing to sort in the shortest list: still saved and reported.
    max_wl = 2;
    // The sort passes over word 1 and the last word, so with max_wl at 2 no word is left to visit.
    // The log is cleared so that the lines read next come from this second run.
    form->RichEdit1->clear();
    QTest::mouseClick(form->btn_SortSubLists, Qt::LeftButton);
    const std::vector<std::string> shortest = logLines();
    ASSERT_GE(shortest.size(), 2u);
    EXPECT_EQ(shortest[shortest.size() - 2], "End.");
    EXPECT_EQ(shortest.back(), "OK.");
}

TEST_F(FormTest, SaveAsFollowsTheFormatJustExported) {
    // Creating this object is all it takes to answer the form's dialogs; it must live until the
    // last click on "Save As".
    RecordingSaveNames names;
    form->ShowPage(1);
    form->RichEdit1->setPlainText("caf\xc3\xa9 \xe2\x82\xac \xce\xb1");
    form->RadioGroup1[1]->setChecked(true);
    form->RangePanel2->SetStartRef(Ref("MAT", 1, 1, 1));
    form->RangePanel2->SetEndRef(Ref("MAT", 1, 1, 1));
    // No translation loaded: the export writes its frame only.
    form->LBTrnNote1->setCurrentRow(0);
    form->BBGo1Click();
    // The text is replaced after the export, which has already fixed the format, so that the saved
    // bytes can be predicted exactly.
    form->RichEdit1->setPlainText(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xce\xb1\n<br>"));
    names.answer = dir.Path() + "out.htm";
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    ASSERT_EQ(names.asked.size(), 1u);
    EXPECT_EQ(names.asked[0].first, "Save As HTML file");
    EXPECT_EQ(names.asked[0].second, dir.Path() + "noname.htm");
    // The HTML file is written in single bytes: é becomes E9 and the euro sign 80, as in
    // Windows-1252. Alpha has no place there and becomes the numeric entity 945, its code point.
    // The line end grows to CR LF, and the tag passes through unchanged.
    EXPECT_EQ(ReadFile(dir.Path() + "out.htm"), "caf\xe9 \x80 &#945;\r\n<br>");
    form->RadioGroup1[0]->setChecked(true);
    // Another export is run after the radio button changes, because "Save As" follows the last
    // export.
    form->BBGo1Click();
    form->RichEdit1->setPlainText("In the beginning");
    names.answer = dir.Path() + "out.rtf";
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    EXPECT_EQ(names.asked[1].first, "Save As RichText");
    EXPECT_EQ(names.asked[1].second, dir.Path() + "noname.rtf");
    const std::string rtf = ReadFile(dir.Path() + "out.rtf");
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("In the beginning"), std::string::npos);
}

} // namespace
