// The word-list tools from the form's menus on the tools fixture, read back
// from disk: the lines they write, the reports, and the lines and files they
// only read left as they were.
#include "render/CIntLinWin.h"
#include "shell/UApplySettings.h"
#include "shell/Ufmain.h"
#include "shell/ufSettings.h"
#include "store/cIntLin.h"
#include "render/UViewTables.h"
#include "store/UWordGP.h"
#include "store/Unotes.h"
#include "editing/UfSnote.h"
#include "platform/core/IniStore.h"
#include "sample/writers/Notes.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/ToolsFixture.h"
#include "tools/correctionEdit.h"
#include "tools/ufExtraFunctions.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace vlk {
namespace {

using test::StartedProgram;
using test::TempProgramDir;
using test::ToolsStream;
namespace fs = std::filesystem;

// The log memo comes back as one string per line. Splitting an empty text still gives one empty
// string, so the tests may call back() on the result even when nothing was logged.
std::vector<std::string> LogLines() {
    std::vector<std::string> out;
    for (const QString& l : frmExtraFunctions->Memo1->toPlainText().split('\n')) out.push_back(l.toStdString());
    return out;
}

// Runs the menu entry as the user does: "Extra" -> "test", then the entry.
void RunEntry(const char* menu, const char* caption) {
    // The form and its menu entries are looked up by object name at the moment of use. A failed
    // ASSERT_ leaves just this helper, not the test that called it, so the caller goes on to read
    // whatever the log then holds.
    QAction* test = FrmVLKMain->findChild<QAction*>("actTest");
    ASSERT_NE(test, nullptr);
    test->trigger();
    QMenu* m = frmExtraFunctions->Menu(menu);
    ASSERT_NE(m, nullptr) << menu;
    QAction* a = m->findChild<QAction*>(caption);
    ASSERT_NE(a, nullptr) << caption;
    a->trigger();
}

// A taller interlinear window, the other panels folded away: a page must
// hold a verse of four lines and the book heading after it.
void TallPage(const TempProgramDir& dir) {
    // Call this after WriteToolsProgram, since Load needs the VLK.ini that it wrote, and before
    // StartedProgram runs on the folder. Loading first and saving to the same path keeps the other
    // settings of the file.
    const std::string path = dir.Path() + "Default.ini/VLK.ini";
    IniStore ini;
    ASSERT_TRUE(ini.Load(path));
    ini.WriteInteger("PanelInt1", "SplitHeight", 700);
    for (const char* panel : {"PanelCV1", "PanelSR1"}) ini.WriteBool(panel, "Minimized", true);
    ini.WriteBool("PanelTrn1", "visible", false);
    ASSERT_TRUE(ini.SaveAs(path));
}

// Every file of the text folder but the ones named, as bytes.
std::map<std::string, std::string> FilesBut(const TempProgramDir& dir, std::initializer_list<std::string> written) {
    // Tests take this map before the run and again after it, and compare the two whole. A changed
    // byte, a new file or a lost file outside the named ones therefore makes the maps differ.
    // Subfolders are not entered.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(test::ToolsTextDir(dir))) {
        const std::string name = e.path().filename().string();
        // The running copies' lock file stays (empty) once a batch has made it.
        bool skip = name == ".edit.lock";
        // A name in the list is a prefix, matched at position 0 with its case. "Signs." covers
        // Signs.wl as well as Signs.wlx, while "Lemma." does not cover Lemma_t.wl because the dot
        // has to follow.
        for (const std::string& w : written) skip = skip || name.rfind(w, 0) == 0;
        if (!skip && e.is_regular_file()) out[name] = test::ReadFile(e.path().string());
    }
    return out;
}

// Turns a word's position in the stream into its word code. Rendering needs both, since one code
// can occur at several positions with a different rendering chosen at each.
std::uint16_t CodeAt(const ToolsStream& s, std::int32_t pos) { return s.codes[static_cast<std::size_t>(pos)]; }

TEST(WordListTools, MakeSignsWhnaWritesEveryWordOfTheNewTestament) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.presetLines = {"Signs.wl", "gloss.wl"};
    test::WriteToolsProgram(dir, o);
    // The snapshot is taken once the fixture is written and before the program starts, so files
    // touched at startup or at closing count as changes too.
    const auto before = FilesBut(dir, {"Signs.", "GNT.", "edit"});
    const ToolsStream s = test::ToolsFixtureStream();
    StartedProgram p(dir);
    p.Run([&] { RunEntry("Make", "Make Signs WHNA"); EXPECT_EQ(LogLines().back(), "end"); });
    EXPECT_EQ(FilesBut(dir, {"Signs.", "GNT.", "edit"}), before);
    // Read after Run has returned, so the check sees what was saved to disk and not what the
    // program held in memory.
    const test::ToolsLineOnDisk line = test::ReadToolsLine(dir, "Signs.wl");
    ASSERT_EQ(line.listFaults, 0);
    std::vector<std::string> got;
    for (const ToolsStream::Verse& v : s.verses)
        for (std::int32_t pos : v.words) got.push_back(line.Rendering(pos, CodeAt(s, pos)));
    // One string for each word in stream order: eight for Genesis, then 3 + 4 + 4 + 3 + 2 for the
    // Matthew verses. The Genesis words keep the renderings the fixture gave them, which are their
    // own word codes; the seventh is "1" again because code 1 occurs twice.
    const std::vector<std::string> expect = {
        "1", "2", "3", "4", "5", "6", "1", "7",  // Genesis is not walked
        ".", ".", ".",                           // MAT 1:1
        ".", "VTR", "VNA28", ".",                // MAT 1:2
        "VTR", ".", "h1", "cv",                  // MAT 1:3
        ".", "[]", "[[",                         // MAT 2:1
        "R", ".",                                // MAT 2:2
    };
    EXPECT_EQ(got, expect);
}


// The rendering of every word of the stream on the list as saved.
std::vector<std::string> Renderings(const TempProgramDir& dir, const std::string& list, const ToolsStream& s,
                                    bool newTestamentOnly = false) {
    // EXPECT_ is used here because ASSERT_ cannot stand in a function that returns a value. A
    // faulty list is reported under its name and the renderings are still collected.
    const test::ToolsLineOnDisk line = test::ReadToolsLine(dir, list);
    EXPECT_EQ(line.listFaults, 0) << list;
    EXPECT_EQ(line.choiceFaults, 0) << list;
    std::vector<std::string> got;
    // MAT stands for the New Testament in the fixture. Without the flag the eight Genesis words
    // come first, so index 8 of the result is the first word of MAT 1:1; with the flag that word
    // is at index 0.
    for (const ToolsStream::Verse& v : s.verses)
        if (!newTestamentOnly || v.book == "MAT")
            for (std::int32_t pos : v.words) got.push_back(line.Rendering(pos, CodeAt(s, pos)));
    return got;
}

TEST(WordListTools, MakeSignsGntVCarriesBracketsAndWantsItsList) {
    const ToolsStream s = test::ToolsFixtureStream();
    {
        TempProgramDir dir;
        test::ToolsProgramOptions o;
        // Signs.wl is left out of the preset on purpose. The tool has to stop with its message and
        // leave every file as it was, apart from those whose names begin with "edit". The inner
        // braces end this program and its folder before the second run begins.
        o.presetLines = {"gloss.wl"};
        test::WriteToolsProgram(dir, o);
        const auto before = FilesBut(dir, {"edit"});
        StartedProgram p(dir);
        p.Run([&] { RunEntry("Make", "Make Signs GNT_V"); EXPECT_EQ(LogLines().back(), "Wrong file name"); });
        EXPECT_EQ(FilesBut(dir, {"edit"}), before);
    }
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.presetLines = {"Signs.wl"};
    test::WriteToolsProgram(dir, o);
    StartedProgram p(dir);
    p.Run([&] { RunEntry("Make", "Make Signs GNT_V"); EXPECT_EQ(LogLines().back(), "end"); });
    // Plain words get a blank here, where the WHNA tool writes a dot. The second and third words
    // of MAT 1:2 carry the same variant signs in both tools.
    const std::vector<std::string> expect = {
        " ", " ", " ",               // MAT 1:1
        " ", "VTR", "VNA28", " ",    // MAT 1:2
        "VTR", " ", " ", " ",        // MAT 1:3: an opening bracket outside variants, closed before w17
        " ", " ", "TC",              // MAT 2:1
        " ", " ",                    // MAT 2:2
    };
    EXPECT_EQ(Renderings(dir, "Signs.wl", s, true), expect);
}

TEST(WordListTools, CompareSublinearsReportsEachDifferingWord) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.lists = test::DefaultToolsLists();
    o.lists.push_back(test::DefaultToolsList("Lemma2.wl", "lem"));
    // Lists are addressed by their place in DefaultToolsLists, so the indexes in these tests
    // depend on its order. Both lists are built with the prefix "lem" and agree in every word
    // until this line changes one.
    o.lists[2].rings[11] = {"other"};  // Lemma.wl differs from Lemma2.wl in word 11
    o.presetLines = {"Lemma.wl", "Lemma2.wl"};
    test::WriteToolsProgram(dir, o);
    const auto before = FilesBut(dir, {"edit"});
    const std::string report = dir.Path() + "compare.txt";
    StartedProgram p(dir);
    p.Run([&] {
        RunEntry("Main", "Compare Sublinears 1-2");
        const std::vector<std::string> log = LogLines();
        // The last four lines are compared below, and end() - 4 would point before the start of a
        // shorter log.
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
                  (std::vector<std::string>{"begin", "1 differences found see:", report, "end"}));
    });
    // Code 11 is the second word of Mat 1:1, which gives the word number 2. The rendering of the
    // first preset line comes before that of the second, and every field, the last included, ends
    // with a TAB.
    EXPECT_EQ(test::ReadFile(report), "no match @ Mat   1:  1.  2\tother\tlem11\t\r\n");
    EXPECT_EQ(FilesBut(dir, {"edit"}), before);
}

TEST(WordListTools, CompareSublinearsOnIdenticalLinesWritesAnEmptyFile) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.lists = test::DefaultToolsLists();
    o.lists.push_back(test::DefaultToolsList("Lemma2.wl", "lem"));
    o.presetLines = {"Lemma.wl", "Lemma2.wl"};
    test::WriteToolsProgram(dir, o);
    // With an old report in place, the empty result shows that the tool replaces the file even
    // when it has no difference to write.
    test::WriteFile(dir.Path() + "compare.txt", "old");
    StartedProgram p(dir);
    p.Run([&] {
        RunEntry("Main", "Compare Sublinears 1-2");
        const std::vector<std::string> log = LogLines();
        // The log ends with the count, the report's path and "end", so the count is the third line
        // from the back.
        EXPECT_EQ(log[log.size() - 3], "0 differences found see:");
    });
    EXPECT_EQ(test::ReadFile(dir.Path() + "compare.txt"), "");
}

TEST(WordListTools, EntryToolRewritesTheListAndLeavesTheChoices) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.presetLines = {"STRONG.WL"};  // any case
    test::WriteToolsProgram(dir, o);
    // The files are renamed after the fixture has written them and before the program starts. Both
    // list and choices take the new case, so that they still belong together.
    fs::rename(test::ToolsTextDir(dir) + "strong.wl", test::ToolsTextDir(dir) + "STRONG.WL");
    fs::rename(test::ToolsTextDir(dir) + "strong.wlx", test::ToolsTextDir(dir) + "STRONG.WLX");
    // The prefix "STRONG.WL" in the snapshot below also leaves out STRONG.WLX, so the choices file
    // is kept here and compared on its own.
    const std::string choices = test::ReadFile(test::ToolsTextDir(dir) + "STRONG.WLX");
    const auto before = FilesBut(dir, {"STRONG.WL", "edit"});
    StartedProgram p(dir);
    p.Run([&] { RunEntry("Strong", "Strong+G (NT)"); EXPECT_EQ(LogLines().back(), "end"); });
    EXPECT_EQ(test::ReadFile(test::ToolsTextDir(dir) + "STRONG.WLX"), choices);
    EXPECT_EQ(FilesBut(dir, {"STRONG.WL", "edit"}), before);
    const test::ToolsLineOnDisk line = test::ReadToolsLine(dir, "STRONG.WL");
    ASSERT_EQ(line.listFaults, 0);
    // Entry 0 stays empty: the tool puts no "G" before an empty text. Word 1 occurs in Genesis and
    // is changed all the same, because the tool goes through the entries of the list and not
    // through the text. The last entry shows that it reaches the end.
    EXPECT_EQ(line.entries[0].text, "");
    EXPECT_EQ(line.entries[1].text, "GG1");   // run twice, "G" doubles
    EXPECT_EQ(line.entries[10].text, "GG10");
    EXPECT_EQ(line.entries.back().text, "GG10b");
}

TEST(WordListTools, ViaStrongFillsLineTwoFromTheKeyFile) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.presetLines = {"strong.wl", "gloss.wl"};
    test::WriteToolsProgram(dir, o);
    const ToolsStream s = test::ToolsFixtureStream();
    const auto before = FilesBut(dir, {"gloss.", "edit"});
    StartedProgram p(dir);
    p.Run([&] {
        RunEntry("FillSubL", "via Strong");
        const std::vector<std::string> log = LogLines();
        // The message about the number out of range stands somewhere inside the log, since the
        // tool goes on after it. The whole log is searched for it, and "end" must still come last.
        EXPECT_NE(std::find(log.begin(), log.end(), "MAT 1:1  G10  o.o.range"), log.end());
        EXPECT_EQ(log.back(), "end");
    });
    EXPECT_EQ(FilesBut(dir, {"gloss.", "edit"}), before);
    const std::vector<std::string> got = Renderings(dir, "gloss.wl", s);
    // GEN: H1 "ab", H2 "_" (a lone ellipsis), 3-6 without a record, H7 "_".
    const std::vector<std::string> genesis = {"ab", "_", "", "", "", "", "ab", "_"};
    // A word without a record in the key file loses its old rendering and becomes empty, unlike
    // the word out of range below, which keeps its own. The seventh word has code 1 again and so
    // gets "ab" like the first.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 8), genesis);
    EXPECT_EQ(got[8], "g10");  // out of range: not written
}

TEST(WordListTools, ViaStrongWithoutTheKeyFileWritesNothing) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.presetLines = {"strong.wl", "gloss.wl"};
    test::WriteToolsProgram(dir, o);
    // The key file lies in the program folder, outside the folder FilesBut reads, so removing it
    // does not disturb the comparison.
    fs::remove(dir.Path() + "key2.txt");
    const auto before = FilesBut(dir, {"edit"});
    StartedProgram p(dir);
    p.Run([&] {
        RunEntry("FillSubL", "via Strong");
        EXPECT_EQ(LogLines().back(), "file not found: " + dir.Path() + "key2.txt");
    });
    EXPECT_EQ(FilesBut(dir, {"edit"}), before);
}

TEST(WordListTools, ExportLemmaWritesEachWordOnce) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.presetLines = {"Lemma.wl"};
    test::WriteToolsProgram(dir, o);
    StartedProgram p(dir);
    p.Run([&] { RunEntry("Misc", "Export Lemma"); EXPECT_EQ(LogLines().back(), "end"); });
    std::string expect;
    // The export has one row for each word of the text, not for each entry of the list: codes 10
    // and 14 come twice because they stand twice in the verses. Genesis codes 1 to 7 are absent.
    for (int w : {10, 11, 12, 13, 14, 14, 15, 16, 17, 18, 19, 20, 21, 22, 10, 23})
        expect += "w" + std::to_string(w) + "\tlem" + std::to_string(w) + "\r\n";
    EXPECT_EQ(test::ReadFile(dir.Path() + "LemmaExport.txt"), expect);
}

TEST(WordListTools, CheckDotsMarksWordsWhoseDotsDiffer) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.lists = test::DefaultToolsLists();
    // The literal is split because "b" is a hex digit: written in one piece, the escape would read
    // on and take it as part of the character code. The byte B7 is the dot this test is about.
    o.lists[6].rings[10] = {"a\xB7" "b"};  // R_etym1.wl
    o.lists.push_back(test::DefaultToolsList("Check_CHES.wl", "chk"));
    o.presetLines = {"r_etym1.WL", "ches.wl", "check_ches.wl"};  // names any case
    test::WriteToolsProgram(dir, o);
    for (const char* ext : {".wl", ".wlx"}) {
        // The fixture writes the lists under their usual names, and the disk names are then put in
        // lower case. The preset spells "r_etym1.WL" in yet another way, so a lookup that minds
        // the case would miss it.
        fs::rename(test::ToolsTextDir(dir) + "R_etym1" + ext, test::ToolsTextDir(dir) + "r_etym1" + ext);
        fs::rename(test::ToolsTextDir(dir) + "CHES" + ext, test::ToolsTextDir(dir) + "ches" + ext);
        fs::rename(test::ToolsTextDir(dir) + "Check_CHES" + ext, test::ToolsTextDir(dir) + "check_ches" + ext);
    }
    const ToolsStream s = test::ToolsFixtureStream();
    const auto before = FilesBut(dir, {"check_ches.", "edit"});
    StartedProgram p(dir);
    p.Run([&] {
        RunEntry("Misc", "Check Dots CHES");
        EXPECT_EQ(LogLines().back(), "end");
        // The flag must be down again when the entry returns; a tool that left it set would carry
        // that state into the rest of the session.
        EXPECT_FALSE(IntLin->NoAutoSave);
    });
    EXPECT_EQ(FilesBut(dir, {"check_ches.", "edit"}), before);
    const std::vector<std::string> got = Renderings(dir, "check_ches.wl", s);
    std::vector<std::string> expect;
    // Code 10 has a dot in R_etym1 and none in CHES, so it gets the mark at both places where it
    // stands, MAT 1:1 and MAT 2:2. The other words end up empty, which means their old "chk"
    // renderings are cleared and not kept.
    for (const ToolsStream::Verse& v : s.verses)
        for (std::int32_t pos : v.words) expect.push_back(CodeAt(s, pos) == 10 ? "%%%" : "");
    EXPECT_EQ(got, expect);
}

TEST(WordListTools, WithTheSettingsDialogShownSignsChangeNoRenderingButTheLineIsSaved) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.presetLines = {"Signs.wl"};
    test::WriteToolsProgram(dir, o);
    const ToolsStream s = test::ToolsFixtureStream();
    const std::string list = test::ToolsTextDir(dir) + "Signs.wl";
    // The list's file time is set back by an hour because the renderings stay the same, so their
    // text alone could not show a save. Any later write gives a time after this one.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(list, old);
    StartedProgram p(dir);
    p.Run([&] {
        // The dialog has to be visible while the tool runs, since that is the state under test. It
        // is hidden again before the log is checked.
        frmSettings->show();
        RunEntry("Make", "Make Signs WHNA");
        frmSettings->hide();
        EXPECT_EQ(LogLines().back(), "end");
    });
    EXPECT_GT(fs::last_write_time(list), old);
    const std::vector<std::string> got = Renderings(dir, "Signs.wl", s, true);
    // The fixture's renderings in Signs.wl are plain word codes, so each holds a digit. A dot
    // written over one of them would hold none and be found here with its index.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NE(got[i].find_first_of("0123456789"), std::string::npos) << i;
}

TEST(WordListTools, TextChangesWriteTheirLine) {
    const ToolsStream s = test::ToolsFixtureStream();
    {
        // Text Change 1: a "/" in line 2 puts a dot into line 1's text, stored on line 3.
        TempProgramDir dir;
        test::ToolsProgramOptions o;
        o.lists = test::DefaultToolsLists();
        o.lists.push_back(test::DefaultToolsList("R_lit_old.wl", "old"));
        o.lists[5].rings[1] = {"ab/"};  // WTTM_lit.wl, word 1
        o.presetLines = {"R_lit_old.wl", "WTTM_lit.wl", "R_lit.wl"};
        test::WriteToolsProgram(dir, o);
        TallPage(dir);
        const auto before = FilesBut(dir, {"R_lit.", "edit"});
        StartedProgram p(dir);
        p.Run([&] { RunEntry("ChangeSubL", "Text Change 1"); EXPECT_EQ(LogLines().back(), "end"); });
        EXPECT_EQ(FilesBut(dir, {"R_lit.", "edit"}), before);
        const std::vector<std::string> got = Renderings(dir, "R_lit.wl", s);
        EXPECT_EQ(got[0], "old1\xB7");  // GEN 1:1 w1
        EXPECT_EQ(got[1], "old2");
        EXPECT_EQ(got[8], "old10");     // MAT too: the walk starts at GEN
    }
    {
        // Text Change 3: "to-" before line 3 where line 1 holds "Dat".
        TempProgramDir dir;
        test::ToolsProgramOptions o;
        o.lists = test::DefaultToolsLists();
        o.lists.push_back(test::DefaultToolsList("Parsing.wl", "N-Nom-"));
        o.lists.push_back(test::DefaultToolsList("CGTS.wl", "c"));
        o.lists.push_back(test::DefaultToolsList("CGTS2.wl", "x"));
        // size() - 3 is Parsing.wl, the first of the three lists just added, so this must come
        // after all three push_back calls. Words 11 and 12 get "Dat" there; word 10 keeps
        // "N-Nom-10".
        o.lists[o.lists.size() - 3].rings[11] = {"N-Dat-S"};
        o.lists[o.lists.size() - 3].rings[12] = {"N-Dat-P"};
        // Word 12 already begins with "to-", and the expected "to-x12" shows that the tool does
        // not put a second one before it.
        o.lists.back().rings[12] = {"to-x12"};
        o.presetLines = {"Parsing.wl", "CGTS.wl", "CGTS2.wl"};
        test::WriteToolsProgram(dir, o);
        TallPage(dir);
        StartedProgram p(dir);
        p.Run([&] { RunEntry("ChangeSubL", "Text Change 3"); EXPECT_EQ(LogLines().back(), "end"); });
        const std::vector<std::string> got = Renderings(dir, "CGTS2.wl", s, true);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3),
                  (std::vector<std::string>{"x10", "to-x11", "to-x12"}));
    }
}

TEST(WordListTools, TakeLemmaFromTheStrongsEntry) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.lists = test::DefaultToolsLists();
    o.lists.push_back(test::DefaultToolsList("LemmaStrong.wl", "ls"));
    o.presetLines = {"strong.wl", "LemmaStrong.wl"};
    test::WriteToolsProgram(dir, o);
    // An entry whose first line names the lemma after the number.
    writers::SaveStrongNotes(dir.Path() + "Notes.S", {{'G', 11, {"G11 logos word", "a word"}}});
    const ToolsStream s = test::ToolsFixtureStream();
    StartedProgram p(dir);
    p.Run([&] {
        ASSERT_NE(FrmSNote, nullptr);
        // The notes entries are switched on through their actions, so whatever is connected to
        // them runs as it does for a user. Entries already checked are passed over, because a
        // trigger would switch them off.
        for (QAction* a : FrmSNote->NotesMenu->actions())
            if (a->isCheckable() && !a->isChecked()) a->trigger();
        RunEntry("Misc", "Take Lemma from StrongLex");
        EXPECT_EQ(LogLines().back(), "end");
    });
    const std::vector<std::string> got = Renderings(dir, "LemmaStrong.wl", s, true);
    EXPECT_EQ(got[0], "ls10");   // G10's first line holds no lemma: nothing written
    // Word 11 has the number G11, whose record begins "G11 logos word". The number and the text
    // after the lemma are dropped, and the middle word is what gets stored.
    EXPECT_EQ(got[1], "logos");  // no trailing blank
}

TEST(WordListTools, EntryToolsFromTheMenus) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.lists = test::DefaultToolsLists();
    // Words 1 and 2 are given texts in the three lists the tool reads; the result goes to
    // R_etym1.wl, the fourth line of the preset. That is the one list left out of the comparison.
    o.lists[4].rings[1] = {"b\xB7x"};   // R_lit.wl
    o.lists[5].rings[1] = {"y/km"};     // WTTM_lit.wl
    o.lists[3].rings[2] = {"<i>ab</i>"};  // CHES.wl
    o.presetLines = {"R_lit.wl", "WTTM_lit.wl", "CHES.wl", "R_etym1.wl"};
    test::WriteToolsProgram(dir, o);
    const auto before = FilesBut(dir, {"R_etym1.", "edit"});
    StartedProgram p(dir);
    p.Run([&] { RunEntry("Make", "Make Etymological Subl"); EXPECT_EQ(LogLines().back(), "end"); });
    EXPECT_EQ(FilesBut(dir, {"R_etym1.", "edit"}), before);
    const test::ToolsLineOnDisk line = test::ReadToolsLine(dir, "R_etym1.wl");
    EXPECT_EQ(line.entries[1].text, "IN\xB7\xB7of-YE");
    // Word 2 ends up with an empty text, so the tool also stores an empty result over the
    // rendering that was there.
    EXPECT_EQ(line.entries[2].text, "");
}

TEST(WordListTools, TransferTrnToNoteCopiesTranslationThreeIntoTheNotes) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    const std::string notesDir = dir.Path() + "Notes.N";
    StartedProgram p(dir);
    p.Run([&] {
        // The settings dialog lists the fixture's notes folder after the translations.
        ASSERT_GT(TranslationTableNotesCount, 0);
        // The table is counted from 1: its last entry stands at index TrnNoteTableCount itself.
        // The notes come after the translations, which is why lowering the count below hides just
        // them.
        EXPECT_EQ(TrnNoteTable[TrnNoteTableCount], (TTrnNoteEntry{"Notes", 'N', 0}));

        // Without a notes text nothing is written.
        const int listed = TrnNoteTableCount;
        // Taking the notes off the count makes the tool find no notes text while the entries stay
        // in the table. The count is put back from "listed" before the second run, which needs
        // them.
        TrnNoteTableCount -= TranslationTableNotesCount;
        const auto before = FilesBut(dir, {});
        RunEntry("Misc", "Transfer Trn to Note");
        EXPECT_EQ(LogLines().back(), "notes text 1 is not loaded");
        EXPECT_EQ(FilesBut(dir, {}), before);

        TrnNoteTableCount = listed;
        RunEntry("Misc", "Transfer Trn to Note");
        EXPECT_EQ(LogLines().back(), "end");

        // The verses of translation 3 are notes now, read back from disk; the
        // note of MAT 1:2 that was there is replaced.
        Tnotes n;
        // A separate Tnotes reads the folder while the program is still running, so the notes must
        // be on disk by the time the menu entry returns. Folder, kind and passage are set before
        // it is opened.
        n.DBDir = notesDir;
        n.Kind = 'N';
        n.Ref = CurrentRef;
        n.Ref.BookCode = "MAT";
        n.Ref.Chapter = 1;
        n.Ref.Verse = 2;
        n.SetOpen(true);
        ASSERT_TRUE(n.Open());
        n.ReadNote();
        EXPECT_TRUE(n.Found);
        EXPECT_EQ(n.NoteText, "Abraham begat Isaac begat Jacob");  // both parts of the split verse
        // Closed and opened again around the change of verse, so that the second note is read from
        // the files like the first.
        n.SetOpen(false);
        n.Ref.Verse = 3;
        n.SetOpen(true);
        n.ReadNote();
        EXPECT_EQ(n.NoteText, "Judas\"and\"Zara");
    });
}

// The tools not run above, each once from its menu on the fixture: the line
// it writes read back from disk.
TEST(WordListTools, EveryOtherToolFromItsMenu) {
    // One row per tool. "prepare" changes a list before the fixture is written and may be null;
    // "check" gets the written list as read from disk together with its renderings in stream
    // order.
    struct Case {
        const char* menu;
        const char* caption;
        std::vector<std::string> lines;       // the preset's lines
        std::string list;                     // the list written
        std::function<void(test::ToolsList&)> prepare;
        std::function<void(const test::ToolsLineOnDisk&, const std::vector<std::string>&)> check;
    };
    const ToolsStream s = test::ToolsFixtureStream();
    const std::vector<Case> cases = {
        {"Strong", "Strong first 0->H (OT)", {"strong.wl"}, "strong.wl",
         [](test::ToolsList& l) { l.rings[1] = {"0123 0"}; },
         [](const test::ToolsLineOnDisk& d, const std::vector<std::string>&) { EXPECT_EQ(d.entries[1].text, "H123 0"); }},
        {"ChangeSubL", "WL change 1", {"CHES.wl"}, "CHES.wl", [](test::ToolsList& l) { l.rings[2] = {"<i>ab</i>c"}; },
         [](const test::ToolsLineOnDisk& d, const std::vector<std::string>&) {
             // Just the letter inside the two tags changes; the text between them and the "c"
             // after them stay.
             EXPECT_EQ(d.entries[2].text, "<l>ab</l>c");
         }},
        {"ChangeSubL", "Remove end points TrnLit", {"TRLT_1.wl"}, "TRLT_1.wl",
         [](test::ToolsList& l) { l.rings[3] = {"ab\xB7" "c\xB7" "d"}; },
         [](const test::ToolsLineOnDisk& d, const std::vector<std::string>&) {
             // Of the two dots in the text the first goes and the second, before the last part,
             // stays. The literals are split because "c" and "d" are hex digits and would be taken
             // into the escape.
             EXPECT_EQ(d.entries[3].text, "abc\xB7" "d");
         }},
        {"Make", "Make Transliteration", {"Transliteration.wl"}, "Transliteration.wl",
         [](test::ToolsList& l) { l.rings[5].push_back("added"); },
         [](const test::ToolsLineOnDisk& d, const std::vector<std::string>&) {
             ASSERT_EQ(d.entries.size(), static_cast<std::size_t>(test::kToolsWords));  // the added rendering cut off
             // Each entry's "next" must be its own index, a ring of one. Word 5 had a second
             // rendering beyond the word entries; once that is cut off, a link still leading to it
             // would point past the end of the list.
             for (std::size_t i = 0; i < d.entries.size(); ++i) EXPECT_EQ(d.entries[i].next, static_cast<std::int32_t>(i));
         }},
        {"Make", "Make Signs WLC", {"Signs.wl"}, "Signs.wl", nullptr,
         [](const test::ToolsLineOnDisk&, const std::vector<std::string>& r) {
             EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 8), std::vector<std::string>(8, "."));
             // Index 12 is the eight words of Genesis, the three of MAT 1:1 and then the second
             // word of MAT 1:2.
             EXPECT_EQ(r[12], "VTR");  // the walk from GEN goes on into MAT
         }},
        {"ChangeSubL", "Text Change 2", {"Lemma_t.wl", "Lemma.wl"}, "Lemma.wl",
         [](test::ToolsList& l) { l.rings[10] = {"hlogos"}; },
         [](const test::ToolsLineOnDisk&, const std::vector<std::string>& r) {
             TViewOptions o;
             // The expected text comes from TextChange2 itself, so this checks that the tool reads
             // Lemma_t.wl and stores the result at the right word of Lemma.wl, not what the change
             // does to a text.
             EXPECT_EQ(r[8], TextChange2("hlogos", o));
             EXPECT_EQ(r[9], TextChange2("lt11", o));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TempProgramDir dir;
        test::ToolsProgramOptions o;
        o.lists = test::DefaultToolsLists();
        if (c.caption == std::string("Text Change 2")) o.lists.push_back(test::DefaultToolsList("Lemma_t.wl", "lt"));
        bool found = false;
        for (test::ToolsList& l : o.lists)
            if (l.name == c.list) found = true;
        // A list the default set does not have is added, since the preset can name only lists that
        // the fixture writes.
        if (!found) o.lists.push_back(test::DefaultToolsList(c.list, "x"));
        // "prepare" works on the list the tool reads. That is the written list itself, but for
        // Text Change 2 it is Lemma_t.wl, whose text goes into Lemma.wl.
        for (test::ToolsList& l : o.lists)
            if (l.name == (c.caption == std::string("Text Change 2") ? "Lemma_t.wl" : c.list) && c.prepare) c.prepare(l);
        o.presetLines = c.lines;
        test::WriteToolsProgram(dir, o);
        const std::string written = c.list.substr(0, c.list.find('.') + 1);  // list, choices, edit log
        const auto before = FilesBut(dir, {written});
        StartedProgram p(dir);
        p.Run([&] { RunEntry(c.menu, c.caption); EXPECT_EQ(LogLines().back(), "end"); });
        const auto after = FilesBut(dir, {written});
        // Looser than the whole-map comparison of the other tests: each file from before must
        // still be there with the same bytes, but a new file is allowed.
        for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
        const test::ToolsLineOnDisk line = test::ReadToolsLine(dir, c.list);
        EXPECT_EQ(line.listFaults, 0);
        c.check(line, Renderings(dir, c.list, s));
    }
}

#ifdef VLK_SAMPLE_DATA_DIR
TEST(CorrectionViewer, ARowOfACorrectionFileMovesTheMainWindowThere) {
    StartedProgram p(VLK_SAMPLE_DATA_DIR);
    test::ScriptedDialogs dialogs;
    p.Run([&] {
        RunEntry("Main", "Correction Edit");
        ASSERT_NE(FrmCorrectionEdit, nullptr);
        TFrmCorrectionEdit& v = *FrmCorrectionEdit;
        EXPECT_TRUE(v.isVisible());
        const std::string file = p.dir.Path() + "correction_John.exp.txt";
        test::WriteFile(file, "JHN\t1\t14\t3\t[leeg]\r\nJHN\t1\t3\t1\t[Skip 2]\r\n");
        // The path is queued before the click, because the click runs the button's handler to its
        // end, and the scripted dialog has to have its answer by then.
        dialogs.openPaths.push_back(file);
        QTest::mouseClick(v.Button1, Qt::LeftButton);
        ASSERT_EQ(dialogs.openAsks.size(), 1u);
        EXPECT_EQ(dialogs.openAsks[0].folder, p.dir.Path());
        QTableWidget* g = v.AdvStringGrid1;
        // The click goes to the viewport, since visualRect gives its coordinates there. Model row
        // 0 is the first line of the file, JHN 1:14, and the label counts it as 1.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
        EXPECT_EQ(v.Label1->text(), "1");
        EXPECT_EQ(CurrentRef.BookCode.str(), "JHN");
        EXPECT_EQ(CurrentRef.Chapter, 1);
        EXPECT_EQ(CurrentRef.Verse, 14);
        // Both the shared CurrentRef and the passage of the interlinear window must have moved, so
        // the click is followed right through to what the user sees.
        EXPECT_EQ(FrmVLKMain->IntLinWin->PassageRef.Verse, 14);
        v.hide();
    });
    EXPECT_TRUE(p.startedUp);
}
#endif

} // namespace
} // namespace vlk
