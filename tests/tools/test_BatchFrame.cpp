// The batch frame and the stream pass on the tools fixture, with probe tools
// given to the walk, in the started program; the form's frame: "Extra" ->
// "test", its entries and the guard against a second tool.
#include "render/CIntLinWin.h"
#include "shell/Ufmain.h"
#include "shell/ufSettings.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/ToolsFixture.h"
#include "tools/ufExtraFunctions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>

namespace vlk {
namespace {

using test::StartedProgram;
using test::TempProgramDir;
using test::ToolsStream;
namespace fs = std::filesystem;

// Gives the same form as ToolRefText, for example "MAT 1:2", so verse lists built from the fixture
// can be compared with the references a walk reports.
std::string VerseName(const ToolsStream::Verse& v) {
    return v.book + " " + std::to_string(v.chapter) + ":" + std::to_string(v.verse);
}

// An empty memo still gives one empty line, because QString::split keeps empty parts; the size of
// the result does not tell whether anything was logged.
std::vector<std::string> LogLines() {
    std::vector<std::string> out;
    for (const QString& l : frmExtraFunctions->Memo1->toPlainText().split('\n')) out.push_back(l.toStdString());
    return out;
}

// Compares whole lines, so a message that is just part of a longer line does not count.
bool Logged(const std::string& line) {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The width is a minimum: 7 gets two blanks, 1234 keeps its four digits, and the minus sign
// counts, so -5 gets one blank.
TEST(Format3, AtLeastThreePlacesAndAlwaysADigit) {
    const std::pair<int, const char*> cases[] = {{0, "  0"}, {7, "  7"}, {42, " 42"}, {1234, "1234"}, {-5, " -5"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Fmt3(n), text) << n;
}

// Walks from MAT and from GEN are compared with the fixture's own verses and words. A walk starts
// at the first verse of its book and runs to the end of the text, not to the end of the book.
TEST(BatchFrame, EveryVerseOnceInOrderEveryWordAndTheOptionsBack) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    StartedProgram p(dir);
    const ToolsStream s = test::ToolsFixtureStream();
    p.Run([&] {
        const TViewOptions before = IntLin->Options;
        // Precondition for the word comparison below: if variant 2 were visible already, meeting
        // its words would prove nothing about hidden ones. A failed ASSERT leaves this lambda, not
        // the test function, so checks after Run still execute.
        ASSERT_FALSE(IntLin->Options.VariantShown(2));  // the preset hides variant 2 and the categories
        std::vector<std::string> log;
        for (const char* book : {"MAT", "GEN"}) {
            std::vector<std::string> verses;
            std::vector<std::vector<std::int32_t>> words;
            TBatchFrame f([&](const std::string& l) { log.push_back(l); });
            const bool done = f.Walk(book, [&](TBatchFrame& b) {
                EXPECT_EQ(BatchMode, 1);
                EXPECT_TRUE(IntLin->NoAutoSave);
                EXPECT_EQ(b.Cell(0).Kind, ckVerseStart);
                verses.push_back(ToolRefText(b.Ref()));
                words.emplace_back();
                // Cell 0 is the verse start checked above, so words are looked for from cell 1.
                // WordPos is a stream position, the same number the fixture keeps in Verse::words.
                for (int i = 1; i < b.CellCount(); ++i)
                    if (b.Cell(i).Kind == ckWord) words.back().push_back(b.Cell(i).WordPos);
            });
            EXPECT_TRUE(done) << book;
            std::vector<std::string> expectVerses;
            std::vector<std::vector<std::int32_t>> expectWords;
            // The flag turns on at the first verse of the book and stays on. For MAT the four GEN
            // verses are skipped and five remain; for GEN it is on from the outset and nine are
            // expected.
            bool on = std::string(book) == "GEN";
            for (const ToolsStream::Verse& v : s.verses) {
                on = on || v.book == book;
                if (!on) continue;
                expectVerses.push_back(VerseName(v));
                expectWords.push_back(v.words);
            }
            EXPECT_EQ(verses, expectVerses) << book;
            EXPECT_EQ(words, expectWords) << book;  // hidden variant and category words included
            EXPECT_EQ(f.Pages(), static_cast<int>(expectVerses.size()));
        }
        // Both walks share this log; a walk without errors or refusals adds no line to it, not
        // even a count.
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(BatchMode, 0);
        EXPECT_FALSE(IntLin->NoAutoSave);
        EXPECT_EQ(IntLin->Options, before);
    });
    EXPECT_TRUE(p.startedUp);
}

// The callback ends the walk by throwing. Walk catches the exception, logs it with the verse it
// was at and returns false, but still saves the lines written so far.
TEST(BatchFrame, AThrowSavesWhatWasWrittenAndRestoresTheSwitches) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    const std::string strong = test::ToolsTextDir(dir) + "strong.wl";
    const std::string gloss = test::ToolsTextDir(dir) + "gloss.wl";
    const std::string glossBefore = test::ReadFile(gloss);
    StartedProgram p(dir);
    const ToolsStream s = test::ToolsFixtureStream();
    p.Run([&] {
        std::vector<std::string> log;
        TBatchFrame f([&](const std::string& l) { log.push_back(l); });
        const bool done = f.Walk("MAT", [&](TBatchFrame& b) {
            // The throw comes before the loop, so nothing of MAT 1:3 is written and its old
            // rendering can be checked below.
            if (b.Ref().Verse == 3) throw std::runtime_error("probe failed");
            for (int i = 1; i < b.CellCount(); ++i) {
                if (b.Cell(i).Kind == ckWord) {
                    EXPECT_TRUE(b.Write(2, b.Cell(i), "new" + std::to_string(b.Cell(i).Code)));
                }
            }
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(log, std::vector<std::string>{"error at MAT 1:3: probe failed"});
        EXPECT_EQ(BatchMode, 0);
        EXPECT_FALSE(IntLin->NoAutoSave);
        EXPECT_EQ(f.WrittenLines(), std::set<int>{2});
    });
    // MAT 1:1 and 1:2 were written to line 2 and saved, the word of the
    // variant the preset hides included; MAT 1:3 and line 1 untouched.
    const test::ToolsLineOnDisk line = test::ReadToolsLine(dir, "strong.wl");
    EXPECT_EQ(line.listFaults, 0);
    EXPECT_EQ(line.choiceFaults, 0);
    ASSERT_EQ(VerseName(s.verses[4]), "MAT 1:1");
    for (const ToolsStream::Verse* v : {&s.verses[4], &s.verses[5]}) {
        for (std::int32_t pos : v->words) {
            // The text carries the word's code, so a rendering stored with the wrong word would
            // show: word 13 must read "new13".
            const std::uint16_t w = s.codes[static_cast<std::size_t>(pos)];
            EXPECT_EQ(line.Rendering(pos, w), "new" + std::to_string(w)) << pos;
        }
    }
    const std::int32_t mat13 = s.verses[6].words[0];
    EXPECT_EQ(line.Rendering(mat13, s.codes[static_cast<std::size_t>(mat13)]), "G16");
    EXPECT_EQ(test::ReadFile(gloss), glossBefore);
}

// While the settings dialog is shown, Write returns false and stores nothing, yet the walk runs to
// its end and reports success. That the line is saved all the same is seen by deleting its file on
// the way.
TEST(BatchFrame, WithTheSettingsDialogShownNothingIsStoredButTheLineIsSaved) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    const std::string gloss = test::ToolsTextDir(dir) + "gloss.wl";
    StartedProgram p(dir);
    p.Run([&] {
        frmSettings->show();
        ASSERT_TRUE(ViewHost->SettingsDialogShown());
        TBatchFrame f(nullptr);
        const bool done = f.Walk("MAT", [&](TBatchFrame& b) {
            // The list is in memory by now, so its file can be deleted and written anew. Testing
            // the chapter as well keeps this to MAT 1:1; the verse number alone would match MAT
            // 2:1 too.
            if (b.Ref().Chapter == 1 && b.Ref().Verse == 1) fs::remove(gloss);  // the save must write it again
            for (int i = 1; i < b.CellCount(); ++i) {
                if (b.Cell(i).Kind == ckWord) {
                    EXPECT_FALSE(b.Write(1, b.Cell(i), "changed"));
                }
            }
        });
        frmSettings->hide();
        EXPECT_TRUE(done);
        // Refused counts renderings turned down for their text, such as one with a tab, and not
        // writes that had no effect because of the dialog.
        EXPECT_EQ(f.Refused(), 0);
    });
    const test::ToolsLineOnDisk line = test::ReadToolsLine(dir, "gloss.wl");
    EXPECT_EQ(line.listFaults, 0);
    EXPECT_EQ(line.entries.size(), static_cast<std::size_t>(test::kToolsWords + 1));
    for (const Twlistrec& e : line.entries) EXPECT_NE(e.text, "changed");
}

// A choice picks one of the renderings in a word's ring, so list and choice file must fit each
// other. Choices saved after the list failed could point at "new", which the list on disk lacks.
TEST(BatchFrame, AListThatCannotBeSavedKeepsItsChoiceFileAndIsReported) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    const std::string gloss = test::ToolsTextDir(dir) + "gloss.wl";
    const std::string choicesBefore = test::ReadFile(gloss + "x");
    StartedProgram p(dir);
    p.Run([&] {
        // A folder where the list should go: the save fails.
        fs::remove(gloss);
        // The file has to go first, since a folder cannot be created where a file of that name
        // stands. The notes are cleared next so that just the walk's own message is counted.
        fs::create_directory(gloss);
        p.notes.Clear();
        TBatchFrame f(nullptr);
        const bool done = f.Walk("MAT", [&](TBatchFrame& b) {
            for (int i = 1; i < b.CellCount(); ++i) {
                if (b.Cell(i).Kind == ckWord) {
                    EXPECT_TRUE(b.Write(1, b.Cell(i), "new"));
                }
            }
        });
        EXPECT_FALSE(done);
        ASSERT_EQ(p.notes.messages.size(), 1u);
        EXPECT_EQ(p.notes.messages[0].caption, "Error");
        EXPECT_NE(p.notes.messages[0].text.find("gloss.wl"), std::string::npos);
        EXPECT_EQ(test::ReadFile(gloss + "x"), choicesBefore);
        EXPECT_EQ(BatchMode, 0);
        EXPECT_FALSE(IntLin->NoAutoSave);
    });
}

// A walk that wrote two lines, one of whose choice files may not be replaced
// (here a folder stands there, which refuses as a read-only file does): no
// file of either line is saved, and the refused one is named.
TEST(BatchFrame, AFileThatMayNotBeReplacedKeepsEveryLineOfTheWalkAsItWas) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    const std::string text = test::ToolsTextDir(dir);
    std::map<std::string, std::string> before;
    // strong.wlx is left out because a folder takes its place below. The other three files cover
    // both lines, so a partial save would be noticed.
    for (const char* name : {"gloss.wl", "gloss.wlx", "strong.wl"}) before[name] = test::ReadFile(text + name);
    StartedProgram p(dir);
    p.Run([&] {
        fs::remove(text + "strong.wlx");
        fs::create_directory(text + "strong.wlx");
        p.notes.Clear();
        TBatchFrame f(nullptr);
        const bool done = f.Walk("MAT", [&](TBatchFrame& b) {
            for (int i = 1; i < b.CellCount(); ++i) {
                if (b.Cell(i).Kind != ckWord) continue;
                // The folder does not make Write fail: the rendering goes into the list in memory,
                // and the refusal shows in the result of Walk.
                EXPECT_TRUE(b.Write(1, b.Cell(i), "new"));
                EXPECT_TRUE(b.Write(2, b.Cell(i), "new"));
            }
        });
        EXPECT_FALSE(done);
        ASSERT_EQ(p.notes.messages.size(), 1u);
        EXPECT_EQ(p.notes.messages[0].caption, "Error");
        EXPECT_EQ(p.notes.messages[0].text, "The file " + text + "strong.wlx may not be written; nothing was saved.");
        for (const auto& [name, bytes] : before) EXPECT_EQ(test::ReadFile(text + name), bytes) << name;
    });
}

// The callback gets a verse as one page. If the verse does not fit, the walk stops with a log line
// and returns false instead of handing over a part of it.
TEST(BatchFrame, AVerseLongerThanThePageStopsTheWalkBeforeItIsTouched) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.longVerse = 600;
    test::WriteToolsProgram(dir, o);
    // The same length must go to the program, to this stream and to ReadToolsLine below, or the
    // positions would not agree. The long verse is the last one, MAT 2:3.
    const ToolsStream s = test::ToolsFixtureStream(o.longVerse);
    StartedProgram p(dir);
    p.Run([&] {
        std::vector<std::string> log;
        std::vector<std::string> visited;
        TBatchFrame f([&](const std::string& l) { log.push_back(l); });
        const bool done = f.Walk("MAT", [&](TBatchFrame& b) {
            visited.push_back(ToolRefText(b.Ref()));
            for (int i = 1; i < b.CellCount(); ++i) {
                if (b.Cell(i).Kind == ckWord) b.Write(1, b.Cell(i), "new");
            }
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(log, std::vector<std::string>{"verse does not fit the page: MAT 2:3"});
        EXPECT_EQ(visited, (std::vector<std::string>{"MAT 1:1", "MAT 1:2", "MAT 1:3", "MAT 2:1", "MAT 2:2"}));
        EXPECT_EQ(BatchMode, 0);
        EXPECT_FALSE(IntLin->NoAutoSave);
    });
    // The verses before it are saved; nothing of it is written.
    const test::ToolsLineOnDisk line = test::ReadToolsLine(dir, "gloss.wl", o.longVerse);
    ASSERT_EQ(line.choiceFaults, 0);
    const ToolsStream::Verse& longVerse = s.verses.back();
    const std::int32_t first = s.verses[4].words[0];
    EXPECT_EQ(line.Rendering(first, s.codes[static_cast<std::size_t>(first)]), "new");
    // Renderings are looked up by position, so this holds even for a word that also occurs in a
    // verse already written, where "new" joined its ring. ASSERT stops at the first mismatch
    // instead of reporting hundreds.
    for (std::int32_t pos : longVerse.words) {
        const std::uint16_t w = s.codes[static_cast<std::size_t>(pos)];
        ASSERT_EQ(line.Rendering(pos, w), "g" + std::to_string(w)) << pos;
    }
}

TEST(BatchFrame, ARefusedRenderingIsCountedAndTheWalkGoesOn) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    StartedProgram p(dir);
    p.Run([&] {
        std::vector<std::string> log;
        TBatchFrame f([&](const std::string& l) { log.push_back(l); });
        // Code 11 is the second word of MAT 1:1 and occurs once in MAT, hence the ".2" in the
        // logged place and a count of 1. The total is logged after the walk as a line of its own.
        const bool done = f.Walk("MAT", [&](TBatchFrame& b) {
            for (int i = 1; i < b.CellCount(); ++i)
                if (b.Cell(i).Kind == ckWord && b.Cell(i).Code == 11) b.Write(1, b.Cell(i), "tab\there");
        });
        EXPECT_TRUE(done);
        EXPECT_EQ(f.Pages(), 5);
        EXPECT_EQ(f.Refused(), 1);
        EXPECT_EQ(log, (std::vector<std::string>{"refused at MAT 1:1.2: tab\there", "refused: 1"}));
    });
}

// Each word becomes one line of reference, index, code and, for a variant word, its variant.
// Comparing the whole list also shows words that are missing, doubled or out of order.
TEST(StreamPass, EveryWordWithItsVerseVariantAndIndex) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    StartedProgram p(dir);
    const ToolsStream s = test::ToolsFixtureStream();
    p.Run([&] {
        std::vector<std::string> seen;
        StreamPass([&](const TStreamWord& w) {
            seen.push_back(ToolRefText(w.Ref) + "." + std::to_string(w.Index) + " " + std::to_string(w.Code) +
                           (w.Variant > 0 ? " v" + std::to_string(w.Variant) : ""));
        });
        std::vector<std::string> expect;
        // The index is counted from the verse marker: a word two positions after it gets index 1.
        for (const ToolsStream::Verse& v : s.verses)
            for (std::int32_t pos : v.words)
                expect.push_back(VerseName(v) + "." + std::to_string(pos - v.marker - 1) + " " +
                                 std::to_string(s.codes[static_cast<std::size_t>(pos)]));
        // The variant words of MAT 1:2 and 1:3.
        expect[12] += " v1";
        // GEN holds 8 words and MAT 1:1 another 3, so MAT 1:2 starts at entry 11. Entries 12 and
        // 13 are its two occurrences of word 14, one per variant; entry 15 is word 16, the first
        // of MAT 1:3.
        expect[13] += " v2";
        expect[15] += " v1";
        EXPECT_EQ(seen, expect);
    });
}

TEST(ExtraFunctions, TheTestCommandShowsTheFormAndASecondToolWaits) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    StartedProgram p(dir);
    p.Run([&] {
        ASSERT_NE(frmExtraFunctions, nullptr);
        EXPECT_FALSE(frmExtraFunctions->isVisible());
        QAction* test = FrmVLKMain->findChild<QAction*>("actTest");
        ASSERT_NE(test, nullptr);
        EXPECT_TRUE(FrmVLKMain->SpTBXSubmenuItem_Extra->actions().contains(test));
        test->trigger();
        TfrmExtraFunctions& f = *frmExtraFunctions;
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.windowTitle(), "Extra Functions");
        EXPECT_EQ(f.Memo1->toPlainText(), "Memo1");
        EXPECT_TRUE(f.Memo1->isReadOnly());
        EXPECT_EQ(f.Edit4->text(), "");
        EXPECT_EQ(f.Edit5->text(), "13734");
        for (const char* m : {"Main", "ChangeSubL", "Make", "FillSubL", "Strong", "Misc"})
            EXPECT_NE(f.Menu(m), nullptr) << m;

        // While one tool runs, the entries are off and a second one does not start.
        int inner = 0;
        // An added tool runs under the same guard as RunTool: the menu is off meanwhile, a RunTool
        // call from inside returns false without calling its function, and the exception ends as a
        // line in the memo.
        QAction* probe = f.AddTool("Misc", "probe", [&] {
            EXPECT_FALSE(f.MainMenu->isEnabled());
            EXPECT_FALSE(f.RunTool([&] { ++inner; }));
            throw RangeError("index 9");
        });
        ASSERT_NE(probe, nullptr);
        probe->trigger();
        EXPECT_EQ(inner, 0);
        EXPECT_TRUE(f.MainMenu->isEnabled());
        EXPECT_TRUE(Logged("error at MAT 1:1: index 9"));
        // If the throw had left the guard set, this call would return false as well and inner
        // would stay 0.
        EXPECT_TRUE(f.RunTool([&] { ++inner; }));
        EXPECT_EQ(inner, 1);

        // The picture is for looking at; neither making the folder nor saving the file is checked.
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/../../test-output");
        f.grab().save(QCoreApplication::applicationDirPath() + "/../../test-output/extra-functions.png");
        f.hide();
    });
    EXPECT_TRUE(p.startedUp);
}

} // namespace
} // namespace vlk
