// The lexicon tools run from the "Extra Functions" menus in the started
// program on the tools fixture: the import through the real Strong's note
// window, the "+++" listing, the line-2 fill from "KKW.txt" and the
// character-map test; results read back from disk.
#include "editing/UfSnote.h"
#include "render/cRenderTxt.h"
#include "shell/Ufmain.h"
#include "store/UEditServices.h"
#include "store/UmemoNote.h"
#include "store/cIntLin.h"
#include "tests/support/NotesFixture.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/ToolsFixture.h"
#include "tools/ufExtraFunctions.h"
#include "tools/ufExtraFunctionsLex.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace vlk {
namespace {

using test::StartedProgram;
using test::TempProgramDir;
using test::ToolsStream;

std::vector<std::string> LogLines() {
    std::vector<std::string> out;
    for (const QString& l : frmExtraFunctions->Memo1->toPlainText().split('\n')) out.push_back(l.toStdString());
    return out;
}

bool Logged(const std::string& line) {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Shows the form and runs the entry of menu with that caption as a click would.
void RunEntry(const char* menu, const char* caption) {
    frmExtraFunctions->show();
    QMenu* m = frmExtraFunctions->Menu(menu);
    ASSERT_NE(m, nullptr) << menu;
    QAction* a = nullptr;
    for (QAction* x : m->actions())
        if (x->objectName() == caption) a = x;
    ASSERT_NE(a, nullptr) << caption;
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
}

// The view options as the preset gave them, noted before a tool runs.
TViewOptions OptionsBefore;

void NoteOptions() { OptionsBefore = IntLin->Options; }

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

// A note of the own "Strongs" folder as the note reader gives it.
std::string StrongsNote(const TempProgramDir& dir, std::int32_t n) {
    TmemoNote notes;
    notes.DBDir = dir.Path() + "Strongs.S/";
    notes.FolderPrefix = "H";
    notes.FilePrefix = "H";
    notes.Ext = "txt";
    writers::MemoryRichSink sink;
    notes.RichEdit = &sink;
    notes.LoadNote(n);
    return notes.Found ? sink.PlainText() : std::string("(none)");
}

// Entries 1, 2, 4 and 5: 2 has no "$$T", 4 a line with both "see" phrases.
const char* const kDictionary =
    " \\00001/\r\n"
    " 1 'ab\r\n"
    " a father\r\n"
    "\r\n"
    " father, 2 times; chief (of a house).\r\n"
    " $$T0000001\r\n"
    " \\00002/\r\n"
    " 2 'ab\r\n"
    "\r\n"
    " father (Aramaic)\r\n"
    " \\00004/\r\n"
    " 4 'eb\r\n"
    "\r\n"
    " a green plant, 3 or 1 and 3 more\r\n"
    " see GREEK and see HEBREW for 03\r\n"
    " $$T0000004\r\n"
    " \\00005/\r\n"
    " 5 'abagtha\r\n"
    "\r\n"
    " Abagtha, a eunuch\r\n"
    " $$T0000005\r\n";

TEST(LexTools, ImportWritesTheNotesThroughTheStrongNoteWindow) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    test::WriteFile(dir.File("strongshebrew.dat"), kDictionary);
    StartedProgram p(dir);
    p.Run([&] {
        NoteOptions();
        ASSERT_NE(FrmSNote, nullptr);
        RunEntry("Misc", "Make Strongs Lex via Import");
        EXPECT_TRUE(Logged("3 <>2 4"));
        EXPECT_TRUE(Logged("2 <> 4"));
        EXPECT_TRUE(Logged("no $$T: H2"));
        EXPECT_TRUE(Logged("notes saved: 3"));
        EXPECT_FALSE(FrmSNote->Editing());
        EXPECT_TRUE(FrmSNote->isVisible());
        EXPECT_TRUE(p.notes.messages.empty());
        ExpectSwitchesOff();
        Grab(frmExtraFunctions, "lex-import-tools.png");
        Grab(FrmSNote, "lex-import-snote.png");
    });
    EXPECT_TRUE(p.startedUp);
    EXPECT_EQ(test::ReadFile(dir.File("strongshebrew.dat")), kDictionary);
    EXPECT_EQ(StrongsNote(dir, 1), "H1 'ab\na father\n\nfather, 2 times;\n\nchief (of a house).\n\n");
    EXPECT_EQ(StrongsNote(dir, 2), "(none)");
    // "03" gives the pair 3 twice, G first; the 3 that ends the body stays.
    EXPECT_EQ(StrongsNote(dir, 4), "H4 'eb\n\n\n\na green plant, G3 or 1 and G3 more\n\n");
    EXPECT_EQ(StrongsNote(dir, 5), "H5 'abagtha\n\n\n\nAbagtha, a eunuch\n\n");
}

TEST(LexTools, ImportStopsAtAHeaderWithoutNumberAndAMissingFileChangesNothing) {
    TempProgramDir dir;
    test::WriteToolsProgram(dir);
    StartedProgram p(dir);
    p.Run([&] {
        NoteOptions();
        RunEntry("Misc", "Make Strongs Lex via Import");
        EXPECT_TRUE(Logged("file not found: " + dir.Path() + "strongshebrew.dat"));
        EXPECT_FALSE(FrmSNote->isVisible());

        test::WriteFile(dir.File("StrongsHebrew.DAT"), "\\00001/\n1 x\n\nbody\n$$T\n\\0ab12x\n\\00003/\n3 y\n\nz\n$$T\n");
        RunEntry("Misc", "Make Strongs Lex via Import");
        ASSERT_EQ(p.notes.messages.size(), 1u);
        EXPECT_EQ(p.notes.messages[0].caption, "Error");
        EXPECT_NE(p.notes.messages[0].text.find("line 6"), std::string::npos);
        EXPECT_TRUE(Logged(p.notes.messages[0].text));
        EXPECT_FALSE(FrmSNote->Editing());
        ExpectSwitchesOff();
    });
    EXPECT_EQ(StrongsNote(dir, 1), "H1 x\n\n\n\nbody\n\n");
    EXPECT_EQ(StrongsNote(dir, 3), "(none)");
}

TEST(LexTools, PlusListingTestMapAndViaWigram) {
    TempProgramDir dir;
    test::ToolsProgramOptions o;
    o.lists = test::DefaultToolsLists();
    // Line 1 holds Wigram keys for the Genesis words: word w gets "Gen.<w>",
    // word 2 a bad key, word 3 "_", word 4 "name"; line 2 a gloss.
    test::ToolsList keys = test::DefaultToolsList("keys.wl", "Gen.");
    keys.rings[2] = {"Gen.x"};
    keys.rings[3] = {"_"};
    keys.rings[4] = {"name"};
    keys.rings[5] = {"gen.007"};
    o.lists.push_back(keys);
    o.presetLines = {"keys.wl", "gloss.wl"};
    test::WriteToolsProgram(dir, o);
    // The first record of a key wins, whatever its case; a record past the fourth field is logged.
    const std::string kkw =
        "GEN.01\tx\tin-the-beginning\r\n"
        "gen.01\tx\tsecond\r\n"
        "Gen.06\t\tlight\textra\tfifth\r\n"
        "GEN.07\tx\tevening\r\n";
    test::WriteFile(dir.File("KKW.txt"), kkw);
    // The Greek dictionary: entries 5 and 3001 carry "+++".
    test::WriteNoteFile(dir.File("olb/GREEK00/G00000"),
                        {{"00001", {"a: first"}}, {"00005", {"b: +++ remove"}}, {"00006", {"c: ++ keep"}}});
    test::WriteNoteFile(dir.File("olb/GREEK03/G03000"), {{"03001", {"d +++"}}});
    // The folder scan lists a dictionary by a block file with an extension.
    test::WriteFile(dir.File("olb/GREEK00/G00000.idx"), "");
    const std::string glossBefore = test::ReadFile(test::ToolsTextDir(dir) + "gloss.wl");
    const std::string keysBefore = test::ReadFile(test::ToolsTextDir(dir) + "keys.wl");
    const std::string greekBefore = test::ReadFile(dir.File("olb/GREEK00/G00000"));
    const ToolsStream s = test::ToolsFixtureStream();
    StartedProgram p(dir);
    p.Run([&] {
        NoteOptions();
        RunEntry("Misc", "strong lex remove++++");
        const auto lines = LogLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (std::vector<std::string>{"G5", "G3001"}));

        RunEntry("FillSubL", "via Wigram");
        EXPECT_TRUE(Logged("error Gen.x"));
        EXPECT_TRUE(Logged("KKW.txt line 3: fields past the fourth ignored"));
        EXPECT_TRUE(Logged("end"));
        ExpectSwitchesOff();

        // Line 0's map as the text's main list has it; codes past it give "#".
        TCharMapList& map = IntLin->CharMaps[0];
        map.assign(0xC5, TCharMapElem{});
        map[0x62].to = 0x03B2;
        map[0xC0].to = 0x0391;
        const TCharMapList* before = RenderTxt->charMap;
        RunEntry("Misc", "Test Map");
        EXPECT_EQ(LogLines(), (std::vector<std::string>{"946", "35", "913", "114", "35", "97", "119", "35", "196", "105",
                                                        "104"}));
        EXPECT_EQ(RenderTxt->charMap, before);
    });
    EXPECT_TRUE(p.startedUp);
    const test::ToolsLineOnDisk line2 = test::ReadToolsLine(dir, "gloss.wl");
    EXPECT_EQ(line2.listFaults, 0);
    EXPECT_EQ(line2.choiceFaults, 0);
    auto at = [&](const char* book, int chapter, int verse, std::size_t i) {
        for (const ToolsStream::Verse& v : s.verses)
            if (v.book == book && v.chapter == chapter && v.verse == verse) {
                const std::int32_t pos = v.words.at(i);
                return line2.Rendering(pos, s.codes[static_cast<std::size_t>(pos)]);
            }
        return std::string("?");
    };
    EXPECT_EQ(at("GEN", 1, 1, 0), "in-the-beginning");  // "Gen.1" normalised to "Gen.01"
    EXPECT_EQ(at("GEN", 1, 1, 1), "g2");                // a bad key writes nothing
    EXPECT_EQ(at("GEN", 1, 1, 2), "g3");                // "_" is passed over
    EXPECT_EQ(at("GEN", 1, 2, 0), "g4");                // and so is "name"
    EXPECT_EQ(at("GEN", 1, 2, 1), "evening");           // "gen.007" normalised to "gen.07"
    EXPECT_EQ(at("GEN", 1, 3, 0), "light");
    EXPECT_EQ(at("GEN", 2, 1, 1), "evening");           // word 7
    EXPECT_EQ(at("MAT", 1, 1, 0), "g10");               // no record for "Gen.10"
    EXPECT_EQ(test::ReadFile(test::ToolsTextDir(dir) + "keys.wl"), keysBefore);
    EXPECT_NE(test::ReadFile(test::ToolsTextDir(dir) + "gloss.wl"), glossBefore);
    EXPECT_EQ(test::ReadFile(dir.File("olb/GREEK00/G00000")), greekBefore);
    EXPECT_EQ(test::ReadFile(dir.File("KKW.txt")), kkw);
}

} // namespace
} // namespace vlk
