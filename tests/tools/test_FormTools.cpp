// The tests, timings, checks and exports of the maintenance form, clicked in
// the started program on the tools fixture; reports read back byte for byte.
#include "editing/ufLogView.h"
#include "platform/core/Files.h"
#include "render/CIntLinWin.h"
#include "search/CCView.h"
#include "search/engine/cSearch.h"
#include "shell/Ufmain.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/ToolsFixture.h"
#include "tests/support/TxtDataFixture.h"
#include "tools/ufExtraFunctions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace vlk {
namespace {

using test::StartedProgram;
using test::TempProgramDir;
using test::ToolsStream;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// The log from the mark on.
std::vector<std::string> LogSince(int mark) {
    // A mark at or past the number of lines gives an empty list, so a tool that logs nothing
    // compares equal to no lines.
    std::vector<std::string> out;
    const QStringList lines = frmExtraFunctions->Memo1->toPlainText().split('\n');
    for (int i = mark; i < lines.size(); ++i) out.push_back(lines[i].toStdString());
    return out;
}
// The number of lines now in the memo, which is the index the next appended line gets. Splitting
// an empty text still gives one empty line, so the mark is at least 1.
int LogMark() { return static_cast<int>(frmExtraFunctions->Memo1->toPlainText().split('\n').size()); }

// Looks the entry up by object name, which here equals the caption. A failed ASSERT leaves only
// this helper: the calling test goes on and fails again at its own checks. trigger() runs inside
// the call, so the log can be read right after it.
void Menu(const char* caption) {
    QAction* a = frmExtraFunctions->findChild<QAction*>(caption);
    ASSERT_NE(a, nullptr) << caption;
    a->trigger();
}
// Sends a real press and release to the button instead of calling its slot, so a disabled button
// would do nothing and the log lines expected after it would be absent.
void Button(const char* caption) {
    QPushButton* b = frmExtraFunctions->findChild<QPushButton*>(caption);
    ASSERT_NE(b, nullptr) << caption;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Keyed by file name, so two snapshots compare equal whatever order the directory is listed in.
// Subfolders are neither entered nor recorded.
std::map<std::string, std::string> FolderBytes(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        // The running copies' lock file stays (empty) once a batch has made it.
        if (e.is_regular_file() && e.path().filename() != ".edit.lock")
            out[e.path().filename().string()] = test::ReadFile(e.path().string());
    return out;
}

// A line's own letters are tried with the sample's Greek in the shell's tests.
TEST(CViewCellHtml, TagsAndCharacters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"x<s>2</s>", "x<sup>2</sup>"},
        {"<S>1</S>", "<sup>1</sup>"},
        {"<b>b</b><i>i</i><U>u</U>", "<b>b</b><i>i</i><u>u</u>"},
        {"<font color=red>y</font>", "y"},
        {"a&b<c", "a&amp;b&lt;c"},
        {"\"q\" >", "&quot;q&quot; &gt;"},
        {"\xB7\xBB", "\xC2\xB7\xC2\xBB"},
    };
    // Tags are matched in either case and written in lower case, "s" becomes "sup", and "font"
    // goes while its text stays. A "<" that opens no known tag is escaped. Bytes above 0x7F come
    // out as UTF-8, so 0xB7 becomes C2 B7.
    for (const auto& c : cases) EXPECT_EQ(CViewCellHtml(c.in, -1), c.out) << c.in;
}

TEST(FormTools, ReportsOfTheText) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    const std::string textDir = test::ToolsTextDir(dir);
    // Taken before the program starts and compared after the run, so a change to a text file by
    // any of the reports below shows up.
    const auto before = FolderBytes(textDir);
    StartedProgram p(dir);
    p.Run([&] {
        // A report that cannot be written ends the tool without "end".
        const std::string report = dir.Path() + "chk_double_words_gnt_m.txt";
        // A folder with the report's own name makes opening the file for writing fail. It has to
        // go again before the second run, which must be able to create the report.
        fs::create_directory(report);
        int mark = LogMark();
        Menu("Check double words GNT_M");
        std::vector<std::string> log = LogSince(mark);
        // The two entries are indexed next, so a wrong size has to end the lambda here. The ASSERT
        // leaves the lambda only; the checks after Run still execute.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], "begin");
        EXPECT_EQ(log[1].rfind("error at ", 0), 0u);
        EXPECT_NE(log[1].find("cannot write " + report), std::string::npos) << log[1];
        fs::remove(report);

        mark = LogMark();
        Menu("Check double words GNT_M");
        EXPECT_EQ(test::ReadFile(report), "double @ Mat   1:  2.  5\t\t\t\r\n");
        EXPECT_EQ(LogSince(mark), (std::vector<std::string>{"begin", dir.Path() + "chk_double_words_gnt_m.txt", "end"}));

        // Every verse after GEN 1:1 once, and the walk ends.
        mark = LogMark();
        Menu("Make Textfile BKCR");
        EXPECT_EQ(test::ReadFile(dir.Path() + "bkcr.txt"),
                  "Gen\t1\t2\r\nGen\t1\t3\r\nGen\t2\t1\r\nMat\t1\t1\r\nMat\t1\t2\r\nMat\t1\t3\r\nMat\t2\t1\r\nMat\t2\t2\r\n");
        EXPECT_EQ(LogSince(mark), (std::vector<std::string>{dir.Path() + "bkcr.txt", "end"}));

        // Without a text link nothing is written; with one, every verse.
        mark = LogMark();
        Menu("Export Verses");
        EXPECT_EQ(LogSince(mark), std::vector<std::string>{"no text link"});
        EXPECT_FALSE(fs::exists(dir.Path() + "verseexport.txt"));
        test::TxtDataSpec td;
        td.verses = {{"MAT", "1", "1", "one"}, {"MAT", "1", "2", "two"}, {"MAT", "2", "1", "three"}};
        test::WriteTxtData(dir.File("links/LINK.trn"), td);
        // The link file holds three Matthew verses, and the export lists just those three, under
        // the full book name instead of "MAT".
        TextLinkSet->SetFiles(dir.Path() + "links/", "set", {"LINK.trn"});
        Menu("Export Verses");
        EXPECT_EQ(test::ReadFile(dir.Path() + "verseexport.txt"), "Matthew_1:1\r\nMatthew_1:2\r\nMatthew_2:1\r\n");
        // TextLinkSet is global, so the links are taken out again and the set is back in the state
        // that gave "no text link".
        TextLinkSet->SetFiles(dir.Path() + "links/", "set", {});
    });
    EXPECT_TRUE(p.startedUp);
    EXPECT_EQ(FolderBytes(textDir), before);
}

TEST(FormTools, DoubleWordsOfATextWithoutVariantsIsAnEmptyReport) {
    StartedProgram p(kSample);
    p.Run([&] {
        Menu("Check double words GNT_M");
        const std::string report = p.dir.Path() + "chk_double_words_gnt_m.txt";
        // Checked apart from the content, so that the empty string below stands for a report that
        // was written with nothing in it.
        EXPECT_TRUE(fs::exists(report));
        EXPECT_EQ(test::ReadFile(report), "");
    });
    EXPECT_TRUE(p.startedUp);
}

TEST(FormTools, SmallTestsOfTheForm) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    const ToolsStream s = test::ToolsFixtureStream();
    StartedProgram p(dir);
    p.Run([&] {
        TfrmExtraFunctions& f = *frmExtraFunctions;
        int mark = LogMark();
        // Six clicks give five log lines, because "Next Verse" without a reader logs nothing.
        // "Test WLR" logs twice, first for the preset number and then for 3.
        Button("Next Verse");  // no reader yet
        Button("Test WLR");    // 13734 is past the list
        f.Edit5->setText("3");
        Button("Test WLR");
        Button("Show GSdata");
        // Verses count from 0 through Genesis, which has four here, so verses[5] is MAT 1:2. Its
        // third word must lead back to that verse.
        f.Edit4->setText(QString::number(s.verses[5].words[2]));
        Button("Get BCV from pos");
        f.Edit4->setText("x");
        Button("Get BCV from pos");
        EXPECT_EQ(LogSince(mark), (std::vector<std::string>{"beyond the text (last 23)", "w3",
                                                            "beyond the text (last " + std::to_string(s.codes.size() - 1) + ")",
                                                            "MAT 1:2", "error at MAT 1:1: 'x' is not a valid integer value"}));

        mark = LogMark();
        // This click provides the reader "Next Verse" lacked above. Each verse takes two log
        // lines, reference and text, and the second step crosses a chapter end, from 1:32 to 2:1.
        Button("test txtdata");
        Button("Next Verse");
        Button("Next Verse");
        EXPECT_EQ(LogSince(mark), (std::vector<std::string>{"ROM 1:32", "who knowing the judgment", "ROM 2:1",
                                                            "therefore thou art inexcusable"}));

        // Entries of line 1 no word chooses, within the used part of the list;
        // words the preset hides count as uses.
        mark = LogMark();
        Button("Button19");
        EXPECT_EQ(LogSince(mark), (std::vector<std::string>{"begin", "end", "0", "8g8", "9g9", "24g14b"}));

        mark = LogMark();
        // The fixture has no such file, so the tool stops after "begin" and logs no "end".
        Menu("Timing Search");
        EXPECT_EQ(LogSince(mark), (std::vector<std::string>{"begin", "file not found: " + dir.Path() + "TimingSearch.txt"}));

        Button("TxtBox_test");
        // Counts the pixels that are not white in columns 0 to 119 and rows 10 to 349. One is
        // enough: the test asks whether text was drawn, not how it looks. The image must be at
        // least 120 by 350 for the loops to stay inside it.
        int inked = 0;
        for (int y = 10; y < 350; ++y)
            for (int x = 0; x < 120; ++x) inked += f.Image.pixel(x, y) != QColor(Qt::white).rgb() ? 1 : 0;
        EXPECT_GT(inked, 0);
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/../../test-output");
        // The picture is kept for looking at; whether saving worked is not checked.
        f.Image.save(QCoreApplication::applicationDirPath() + "/../../test-output/extra-functions-txtbox.png");

        Menu("Restore Text with Log file");
        EXPECT_TRUE(frmLogView->isVisible());
        // Hidden again so that the log window does not stay open when the run ends.
        frmLogView->hide();
    });
    EXPECT_TRUE(p.startedUp);
}

TEST(FormTools, SearchesOfLineOne) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    const ToolsStream s = test::ToolsFixtureStream();
    o.lists = test::DefaultToolsLists();
    // A reference into o.lists, so adding a list while it is in use could leave it dangling.
    test::ToolsList& gloss = o.lists[0];
    gloss.rings[10] = {"a b"};
    gloss.rings[14] = {"b", "g14b"};
    // MAT 1:1 unedited.
    for (std::int32_t pos : s.verses[4].words) gloss.choices[static_cast<std::size_t>(pos)] = 255;
    test::WriteToolsProgram(dir, o);
    StartedProgram p(dir);
    p.Run([&] {
        TSearch& e = *SearchEngine;
        Menu("Search Non Edited Fields");
        // The three hits in one verse are the positions of MAT 1:1 set to 255 above.
        EXPECT_EQ(e.HitCount, 3);
        EXPECT_EQ(e.VerseCount, 1);
        // The engine is shared and the next search uses it too, so the switch must be off again
        // once the entry has run.
        EXPECT_FALSE(e.FindNonEdited);

        // "b" in the renderings of words 10 and 14 as each position chooses them.
        const int mark = LogMark();
        Menu("Timing GntTxt via WL search");
        const auto log = LogSince(mark);
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[1], "HitCount:4");
        std::vector<std::int32_t> hits;
        // Starts at 1 because position 0 is not a word of the text here; the last position is
        // codes.size() - 1. Walking upwards gives the hits in text order, the order the expected
        // list is written in.
        for (std::size_t pos = 1; pos < s.codes.size(); ++pos)
            if (e.TestHitBit(static_cast<std::int32_t>(pos))) hits.push_back(static_cast<std::int32_t>(pos));
        // The first hit lies in MAT 1:1, so a position whose choice is 255 is still searched. "b"
        // is found as a word inside "a b" as well as alone.
        const std::vector<std::int32_t> expect = {s.verses[4].words[0], s.verses[5].words[1], s.verses[5].words[2],
                                                  s.verses[8].words[0]};
        EXPECT_EQ(hits, expect);
    });
    EXPECT_TRUE(p.startedUp);
}

TEST(FormTools, GridExportFromACopy) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    StartedProgram p(dir);
    p.Run([&] {
        ASSERT_NE(ConcordantView, nullptr);
        TCView& v = *ConcordantView;
        v.ShowWord(0, "w10");
        // Row 1 is written next, so the grid needs at least two rows.
        ASSERT_GE(v.GridRowCount(), 2);
        v.SetCellText(1, 1, "x<S>2</S><font>y</font>");
        // Read back from the grid instead of repeating the literal, so the last check compares
        // with what the cell really held before the export.
        const std::string cell = v.Cell(1, 1)->Text;
        Button("CV export xls");
        // The export is HTML in "text.doc", although the button says xls.
        const std::string doc = test::ReadFile(dir.Path() + "text.doc");
        EXPECT_NE(doc.find("<td>x<sup>2</sup>y</td>"), std::string::npos) << doc;
        EXPECT_NE(doc.find("<tr><th></th><th>GNT</th>"), std::string::npos) << doc;
        // The tags are converted for the export only; the cell in the view must keep its own text.
        EXPECT_EQ(v.Cell(1, 1)->Text, cell);
    });
    EXPECT_TRUE(p.startedUp);
}

TEST(FormTools, SaveRegisterWritesTheFactoryFiles) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    StartedProgram p(dir);
    p.Run([&] {
        // Both files are removed first, so finding them afterwards proves that the tool wrote
        // them. "Default.ini" is a folder here.
        fs::remove(dir.Path() + "Default.ini/VLK.ini");
        fs::remove(dir.Path() + "Default.ini/NT.pre");
        const int mark = LogMark();
        Menu("Save Register to Default IniFile");
        EXPECT_EQ(LogSince(mark), std::vector<std::string>{"saved"});
        EXPECT_TRUE(fs::exists(dir.Path() + "Default.ini/VLK.ini"));
        EXPECT_TRUE(fs::exists(dir.Path() + "Default.ini/NT.pre"));
    });
    EXPECT_TRUE(p.startedUp);
}

} // namespace
} // namespace vlk
