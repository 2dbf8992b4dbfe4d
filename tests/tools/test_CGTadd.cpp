// The alignment tool in the started program on the tools fixture: opened
// from the maintenance form, a ".cgt" file loaded, aligned with "Next" (a
// planted difference stops it, a correction in the view lets it go on),
// saved as itself, and the text exported as "GNT_M.txt"; lines read back
// from disk.
#include "platform/core/IniStore.h"
#include "shell/Ufmain.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"
#include "tests/support/GsFixture.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/ToolsFixture.h"
#include "tools/ufCGTadd.h"
#include "tools/ufExtraFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>

namespace vlk {
namespace {

using test::StartedProgram;
using test::TempProgramDir;
using test::ToolsStream;

// An empty memo gives an empty list here. Without the early return, split would yield one empty
// line and the checks for "nothing logged" would fail.
std::vector<std::string> Lines(const QPlainTextEdit* memo) {
    std::vector<std::string> out;
    const QString text = memo->toPlainText();
    if (text.isEmpty()) return out;
    for (const QString& l : text.split('\n')) out.push_back(l.toStdString());
    return out;
}

// The button is found by its object name, which is why both "Load text" and "Button5" work. A
// failed ASSERT here returns from this helper only; the calling test goes on.
void Click(const char* caption) {
    auto* b = FrmCGTadd->findChild<QPushButton*>(caption);
    ASSERT_NE(b, nullptr) << caption;
    QTest::mouseClick(b, Qt::LeftButton);
}

void SelectFile(const char* name) {
    QListWidget* list = FrmCGTadd->FileListBox1;
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    // Item views take mouse events on their viewport, and visualItemRect is given in its
    // coordinates. A real click is used so that the selection is made as a user makes it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    ASSERT_EQ(list->currentItem(), found[0]);
}

// Has to run before Click and SelectFile, which use FrmCGTadd without creating it.
void OpenTool() {
    frmExtraFunctions->show();
    auto* b = frmExtraFunctions->findChild<QPushButton*>("variant txt edit/export");
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_NE(FrmCGTadd, nullptr);
}

// The view options as the preset gave them, noted before a tool runs.
TViewOptions OptionsBefore;

// Call this inside Run before the tool is opened. The variable outlives a test, so without a fresh
// call ExpectSwitchesOff would compare with the options of an earlier one.
void NoteOptions() { OptionsBefore = IntLin->Options; }

// Holds after a finished run and also after one that stopped at a difference.
void ExpectSwitchesOff() {
    EXPECT_EQ(BatchMode, 0);
    EXPECT_FALSE(IntLin->NoAutoSave);
    EXPECT_EQ(IntLin->Options, OptionsBefore);
}

void Grab(QWidget* w, const std::string& name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/../../test-output";
    QDir().mkpath(folder);
    w->grab().save(folder + "/" + QString::fromStdString(name));
}

// The fixture's text under another name, so that its main list is name +
// ".WL0"; the factory preset follows. Returns the text folder.
std::string RenameText(const TempProgramDir& dir, const std::string& name) {
    namespace fs = std::filesystem;
    // The folder is renamed first, so the two files are then renamed inside the new one.
    // Afterwards the old path no longer exists, and callers must use the returned folder. This
    // belongs after WriteToolsProgram and before the program starts.
    const std::string from = test::ToolsTextDir(dir);
    const std::string to = dir.Path() + "interlinear/" + name + "/";
    fs::rename(from, to);
    fs::rename(to + test::kToolsText + ".gs", to + name + ".gs");
    fs::rename(to + test::kToolsText + ".WL0", to + name + ".WL0");
    IniStore preset;
    const std::string path = dir.Path() + "Default.ini/NT.pre";
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(preset.Load(path));
    // Both entries must follow the rename: one names the text, the other its main list.
    preset.WriteString("OrgTxt", "1", name);
    preset.WriteString("WL", "0Name", name + ".WL0");
    EXPECT_TRUE(preset.SaveAs(path));
    return to;
}

// Line 1 keys, line 2 signs: word 14 is doubled across two variants and its
// second occurrence is absent from the variant text ("VA " and "VA[]");
// word 16 is a variant word the text lacks; word 23 is absent by "TS" though
// the text has it.
test::ToolsProgramOptions AlignmentProgram(const ToolsStream& s) {
    test::ToolsProgramOptions o;
    test::ToolsList keys = test::DefaultToolsList("GNT_K.wl", "k");
    const char* words[] = {"biblos", "geneseos", "iesou",  "christou", "huiou",  "dauid", "abraam",
                           "isaak",  "iakob",    "ioudan", "phares",   "zara",   "esrom", "aram"};
    // Word codes start at 10 here, so word 10 is "biblos" and word 23 is "aram", the last of the
    // 14 texts.
    for (int w = 10; w <= 23; ++w) keys.rings[static_cast<std::size_t>(w)] = {words[w - 10]};
    test::ToolsList signs = test::DefaultToolsList("Signs.wl", "-");
    signs.rings[14] = {"-", "VA VA[]"};
    signs.rings[23] = {"TS"};
    // MAT 1:2 has the words 13, 14, 14, 15, so words[2] is the second 14. Rings are indexed by
    // word code but choices by stream position: choice 1 gives "VA VA[]" to this occurrence, while
    // the first keeps "-".
    const std::int32_t second14 = s.verses[5].words[2];
    signs.choices[static_cast<std::size_t>(second14)] = 1;
    o.lists = {keys, signs};
    o.presetLines = {"GNT_K.wl", "Signs.wl"};
    return o;
}

// The planted difference is "ioudas" in 1:3, where the key list has "ioudan". The text also has
// "huiou" once for the doubled word 14, lacks "abraam" for word 16, and does have "aram" for word
// 23.
const char* const kVariantText =
    "1:1 biblos geneseos iesou\r\n"
    "1:2 christou huiou dauid\r\n"
    "1:3 isaak iakob ioudas\r\n"
    "2:1 phares zara esrom\r\n"
    "2:2 biblos aram\r\n";

TEST(CGTadd, AlignsMarksStopsAtTheDifferenceAndGoesOnAfterTheCorrection) {
    TempProgramDir dir;
    const ToolsStream s = test::ToolsFixtureStream();
    test::WriteToolsProgram(dir, AlignmentProgram(s));
    test::WriteFile(dir.File("MAT.cgt"), kVariantText);
    // The extension in capitals must be listed too, while notes.txt must not.
    test::WriteFile(dir.File("mrk.CGT"), "x\r\n");
    test::WriteFile(dir.File("notes.txt"), "x\r\n");
    const std::string signsBefore = test::ReadFile(test::ToolsTextDir(dir) + "Signs.wl");
    StartedProgram p(dir);
    p.Run([&] {
        NoteOptions();
        OpenTool();
        TFrmCGTadd& f = *FrmCGTadd;
        EXPECT_FALSE(frmExtraFunctions->isVisible());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.windowTitle(), "FrmCGTadd");
        std::vector<std::string> files;
        for (int i = 0; i < f.FileListBox1->count(); ++i) files.push_back(f.FileListBox1->item(i)->text().toStdString());
        EXPECT_EQ(files, (std::vector<std::string>{"MAT.cgt", "mrk.CGT"}));

        Click("Load text");  // nothing selected: nothing happens
        EXPECT_TRUE(f.RichEdit1->toPlainText().isEmpty());

        // A book the text lacks is refused at "Init".
        SelectFile("mrk.CGT");
        Click("Load text");
        Click("Init");
        EXPECT_EQ(Lines(f.Memo1), (std::vector<std::string>{"no book mrk"}));

        SelectFile("MAT.cgt");
        Click("Load text");
        // The view shows line feeds alone and ends with CgtSeparator. Neither may reach the file,
        // which is compared with its CRLF form after saving.
        EXPECT_EQ(f.RichEdit1->toPlainText().toStdString(),
                  "1:1 biblos geneseos iesou\n1:2 christou huiou dauid\n1:3 isaak iakob ioudas\n"
                  "2:1 phares zara esrom\n2:2 biblos aram\n" +
                      CgtSeparator);
        Click("Init");
        EXPECT_TRUE(Lines(f.Memo1).empty());
        Click("Next");
        EXPECT_EQ(Lines(f.Memo1), (std::vector<std::string>{"MAT 1:2   Signs + NO match", "MAT 1:3   skip variant"}));
        EXPECT_EQ(f.RichEdit1->textCursor().selectedText().toStdString(), " ioudas");
        ExpectSwitchesOff();
        Grab(&f, "cgtadd-stopped.png");

        // Corrected in the view, the next "Next" goes on from the verse where it stopped.
        QTextCursor c = f.RichEdit1->document()->find(QStringLiteral("ioudas"));
        ASSERT_FALSE(c.isNull());
        f.RichEdit1->setTextCursor(c);
        QTest::keyClicks(f.RichEdit1, QStringLiteral("ioudan"));
        // Emptied so that the next check sees just what the second run logs.
        f.Memo1->clear();
        Click("Next");
        EXPECT_EQ(Lines(f.Memo1), (std::vector<std::string>{"MAT 2:2   Signs + match "}));
        EXPECT_FALSE(f.RichEdit1->textCursor().hasSelection());
        ExpectSwitchesOff();

        Click("Button5");
        Grab(&f, "cgtadd-done.png");
        Grab(frmExtraFunctions, "cgtadd-tools.png");
    });
    EXPECT_TRUE(p.startedUp);
    EXPECT_TRUE(p.notes.messages.empty());
    std::string saved = kVariantText;
    saved.replace(saved.find("ioudas"), 6, "ioudan");
    EXPECT_EQ(test::ReadFile(dir.File("MAT.cgt")), saved);
    EXPECT_EQ(test::ReadFile(test::ToolsTextDir(dir) + "Signs.wl"), signsBefore);

    const test::ToolsLineOnDisk keys = test::ReadToolsLine(dir, "GNT_K.wl");
    EXPECT_EQ(keys.listFaults, 0);
    EXPECT_EQ(keys.choiceFaults, 0);
    std::vector<std::string> got;
    // Verses 0 to 3 belong to GEN, so MAT starts at 4. The three "_" expected are the second 14,
    // word 16 and word 23.
    for (std::size_t v = 4; v < s.verses.size(); ++v)
        for (std::int32_t pos : s.verses[v].words) got.push_back(keys.Rendering(pos, s.codes[static_cast<std::size_t>(pos)]));
    EXPECT_EQ(got, (std::vector<std::string>{"biblos", "geneseos", "iesou", "christou", "huiou", "_", "dauid", "_",
                                             "isaak", "iakob", "ioudan", "phares", "zara", "esrom", "biblos", "_"}));
}

TEST(CGTadd, SavesUnderTheLoadedNameWithoutGrowing) {
    TempProgramDir dir;
    const ToolsStream s = test::ToolsFixtureStream();
    test::WriteToolsProgram(dir, AlignmentProgram(s));
    const std::string draft = "1:1 biblos\r\n\r\n\xE9 caf\x81\r\n";  // a byte Windows-1252 leaves undefined
    test::WriteFile(dir.File("MAT.cgt"), kVariantText);
    test::WriteFile(dir.File("MAT_draft.cgt"), draft);
    test::WriteFile(dir.File("LF.cgt"), "a\nb");
    StartedProgram p(dir);
    p.Run([&] {
        NoteOptions();
        OpenTool();
        // The second round would show a separator or line end added by the first save. The draft
        // also has a blank line and bytes outside ASCII, which must come back unchanged.
        for (int round = 0; round < 2; ++round) {
            SelectFile("MAT_draft.cgt");
            Click("Load text");
            Click("Button5");
            EXPECT_EQ(test::ReadFile(dir.File("MAT_draft.cgt")), draft) << round;
        }
        SelectFile("LF.cgt");
        Click("Load text");
        Click("Button5");
    });
    EXPECT_EQ(test::ReadFile(dir.File("MAT.cgt")), kVariantText);
    // Saving writes CRLF after each line, the last included, so a file with bare line feeds does
    // change. MAT.cgt stays as it was because the draft is saved under its own full name, not
    // under its book.
    EXPECT_EQ(test::ReadFile(dir.File("LF.cgt")), "a\r\nb\r\n");
}

TEST(CGTadd, StopsAtTheEndOfTheBook) {
    TempProgramDir dir;
    const ToolsStream s = test::ToolsFixtureStream();
    test::WriteToolsProgram(dir, AlignmentProgram(s));
    // MAT 2:1's marker carries the book-end mark.
    writers::GsSpec gs;
    gs.xml = writers::GsXml({{"GEN", "Genesis", "Gen", "2", "OT"}, {"MAT", "Matthew", "Mat", "2", "NT"}},
                            {{"TR", "Textus Receptus"}, {"NA28", "Nestle-Aland 28"}}, "ALL");
    gs.stream = s.codes;
    gs.chapters = s.chapters;
    // Verse 7 is MAT 2:1, and the mark sits in the code after the marker's first. The run ends
    // there, before the words of 2:1 are compared, so "pharez" causes no stop.
    gs.stream[static_cast<std::size_t>(s.verses[7].marker + 1)] |= 0x4000;
    writers::WriteGs(test::ToolsTextDir(dir) + test::kToolsText + ".gs", gs);
    std::string text = kVariantText;
    text.replace(text.find("ioudas"), 6, "ioudan");
    text.replace(text.find("phares"), 6, "pharez");  // never compared
    test::WriteFile(dir.File("MAT.cgt"), text);
    StartedProgram p(dir);
    p.Run([&] {
        NoteOptions();
        OpenTool();
        SelectFile("MAT.cgt");
        Click("Load text");
        Click("Init");
        Click("Next");
        EXPECT_EQ(Lines(FrmCGTadd->Memo1), (std::vector<std::string>{"MAT 1:2   Signs + NO match",
                                                                    "MAT 1:3   skip variant", "end book"}));
        ExpectSwitchesOff();
    });
    const test::ToolsLineOnDisk keys = test::ReadToolsLine(dir, "GNT_K.wl");
    const std::int32_t w16 = s.verses[6].words[0];
    // The work done before the end of the book is saved: word 16, which the text lacks, is marked
    // absent.
    EXPECT_EQ(keys.Rendering(w16, 16), "_");
}

// Line-1 renderings that take each export rule once.
TEST(CGTadd, ExportWritesOneLinePerVerseWithItsMarks) {
    TempProgramDir dir;
    const ToolsStream s = test::ToolsFixtureStream();
    test::ToolsProgramOptions o;
    test::ToolsList keys = test::DefaultToolsList("GNT_K.wl", "w");  // t1 equal to t0
    keys.rings[11] = {"the w11"};
    keys.rings[12] = {"w12 x"};
    // The first 14 keeps "w14" and the second takes "_" through choice 1. The export then marks
    // the first _vKTR and the second _vNA28, without the K.
    keys.rings[14] = {"w14", "_"};
    keys.choices[static_cast<std::size_t>(s.verses[5].words[2])] = 1;
    keys.rings[15] = {"a_b"};
    keys.rings[16] = {"_ y"};
    keys.rings[23] = {"zzz"};
    o.lists = {keys, test::DefaultToolsList("Signs.wl", "-")};
    o.presetLines = {"GNT_K.wl", "Signs.wl"};
    test::WriteToolsProgram(dir, o);
    // The export works on a text of this name; with the fixture's own name it does nothing, as the
    // last test shows.
    const std::string textDir = RenameText(dir, "GNT_V");
    const std::string keysBefore = test::ReadFile(textDir + "GNT_K.wl");
    StartedProgram p(dir);
    p.Run([&] {
        NoteOptions();
        OpenTool();
        Click("export");
        // The fourth line is the verse as built when word 23 failed: w10 is in it, w23 not yet.
        EXPECT_EQ(Lines(FrmCGTadd->Memo1),
                  (std::vector<std::string>{"Begin", "_ pos error", "extra words error", "MAT 2:2 w10 ", "End"}));
        ExpectSwitchesOff();
    });
    // "the w11" becomes the extra word "the" under _vK and then w11. "_ y" leaves w16 with _vTR
    // alone and adds y under _vK. For "a_b" word 15 is dropped from MAT 1:2, while w23 is still
    // written although "zzz" does not match it.
    EXPECT_EQ(test::ReadFile(dir.File("GNT_M.txt")),
              "MAT 1:1 w10 _vK the w11 w12 _vK x \r\n"
              "MAT 1:2 w13 _vKTR w14 _vNA28 w14 \r\n"
              "MAT 1:3 {[} _vTR w16 _vK y {]} w17 w18 w19 \r\n"
              "MAT 2:1 w20 {[[} w21 {]]} _t( w22 \r\n"
              "MAT 2:2 w10 w23 \r\n");
    EXPECT_EQ(test::ReadFile(textDir + "GNT_K.wl"), keysBefore);
}

// Without the lists they work on, "export" and "Next" return quietly: not even "Begin" is logged,
// and no file is made.
TEST(CGTadd, ExportNeedsItsLists) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);  // main list "GNT.WL0"
    StartedProgram p(dir);
    p.Run([&] {
        NoteOptions();
        OpenTool();
        Click("export");
        Click("Next");
        EXPECT_TRUE(Lines(FrmCGTadd->Memo1).empty());
    });
    EXPECT_FALSE(std::filesystem::exists(dir.File("GNT_M.txt")));
}

} // namespace
} // namespace vlk
