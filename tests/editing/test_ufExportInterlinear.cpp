// The ".exp" files and "exportWL.txt" on the tiny text.
#include "editing/ufExport.h"

#include "platform/core/Notifier.h"

#include "tests/editing/ExportFixture.h"
#include "tests/support/PlainUser.h"

#include <algorithm>
#include <filesystem>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

namespace {

class ExportInterlinearTest : public ExportFixture {
protected:
    std::string Exp(const std::string& stem) { return ReadFile(dir.Path() + "export/Tiny/" + stem + ".exp"); }
    bool Run(const TVerseRef& from, const TVerseRef& to) {
        TInterlinearExportOptions o;
        o.ProgramDir = dir.Path();
        o.From = from;
        o.To = to;
        return ExportInterlinear(o, report);
    }
    TReportLines report;
};

TEST_F(ExportInterlinearTest, ExactBytesOfEachVisibleLine) {
    store->Lines.Line(0).Visible = true; // line 0 never gets a file
    ASSERT_TRUE(Run(Ref("MAT", 1, 1, 2), Ref("MAT", 1, 2, 2)));
    // The report says where the files went.
    EXPECT_EQ(report.Lines, (std::vector<std::string>{
                                "exporting...",
                                "2 files written to " + dir.Path() + "export/Tiny/: gloss.exp, lemma.exp.", "Ready."}));
    const std::string gloss = Exp("gloss");
    // MAT 1:2 with its variant word, 1:3, 2:1, and 2:2a and 2b as one verse 2 numbered on.
    EXPECT_EQ(gloss,
              "1\t1\t2\t1\to103\tg103\r\n1\t1\t2\t2\to104\tg104\r\n1\t1\t2\t3\to105\tg105\r\n"
              "1\t1\t3\t1\to106\tg106\r\n1\t1\t3\t2\to107\tg107\r\n"
              "1\t2\t1\t1\to108\tg108\r\n1\t2\t1\t2\to109\tg109\r\n"
              "1\t2\t2\t1\to110\tg110\r\n1\t2\t2\t2\to111\tg111\r\n1\t2\t2\t3\to112\tg112\r\n"
              "1\t2\t2\t4\to113\tg113\r\n");
    // Choice 255 ends the record with the TAB.
    EXPECT_NE(Exp("lemma").find("1\t1\t2\t3\to105\t\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() + "export/Tiny/Tiny.exp"));
    // A chosen rendering further along the ring.
    store->Choices[1][8] = 1;
    ASSERT_TRUE(Run(Ref("MAT", 1, 1, 2), Ref("MAT", 1, 1, 2)));
    EXPECT_EQ(Exp("gloss"), "1\t1\t2\t1\to103\talt103\r\n1\t1\t2\t2\to104\tg104\r\n1\t1\t2\t3\to105\tg105\r\n");
}

TEST_F(ExportInterlinearTest, WordsAreNumberedAcrossTheMark) {
    ASSERT_TRUE(Run(Ref("MRK", 2, 1, 2), Ref("MRK", 2, 1, 2)));
    EXPECT_EQ(Exp("gloss"), "2\t1\t2\t1\to117\tg117\r\n2\t1\t2\t2\to118\tg118\r\n");
}

TEST_F(ExportInterlinearTest, RangeEndsStopWhereTheTextStops) {
    // An end beyond the chapter stops at its last verse; beyond the text at its end.
    ASSERT_TRUE(Run(Ref("MAT", 1, 2, 3), Ref("MAT", 1, 2, 40)));
    EXPECT_EQ(Exp("gloss"), "1\t2\t3\t1\to114\tg114\r\n");
    ASSERT_TRUE(Run(Ref("MRK", 2, 1, 1), Ref("MRK", 2, 9, 9)));
    EXPECT_EQ(Exp("gloss").substr(0, 17), "2\t1\t1\t1\to115\tg115");
    EXPECT_NE(Exp("gloss").find("2\t1\t2\t2\to118\tg118\r\n"), std::string::npos);
    // Two exports give the same files.
    const std::string once = Exp("gloss");
    ASSERT_TRUE(Run(Ref("MRK", 2, 1, 1), Ref("MRK", 2, 9, 9)));
    EXPECT_EQ(Exp("gloss"), once);
}

TEST_F(ExportInterlinearTest, OnlyVisibleLinesAndUnknownBooks) {
    store->Lines.Line(2).Visible = false;
    ASSERT_TRUE(Run(Ref("MAT", 1, 1, 1), Ref("MAT", 1, 1, 1)));
    EXPECT_TRUE(fs::exists(dir.Path() + "export/Tiny/gloss.exp"));
    EXPECT_FALSE(fs::exists(dir.Path() + "export/Tiny/lemma.exp"));
    report.Lines.clear();
    EXPECT_FALSE(Run(Ref("XYZ", 9, 1, 1), Ref("MAT", 1, 1, 1)));
    EXPECT_EQ(report.Lines, (std::vector<std::string>{"Error: Book(s) not in range"}));
}

TEST_F(ExportInterlinearTest, AFileThatCannotBeWrittenKeepsTheOldFiles) {
    ASSERT_TRUE(Run(Ref("MAT", 1, 1, 1), Ref("MAT", 1, 1, 1)));
    const std::string gloss = Exp("gloss");
    // A folder where lemma.exp goes: neither file is replaced.
    fs::remove(dir.Path() + "export/Tiny/lemma.exp");
    fs::create_directories(dir.Path() + "export/Tiny/lemma.exp");
    report.Lines.clear();
    EXPECT_FALSE(Run(Ref("MAT", 1, 1, 2), Ref("MAT", 1, 1, 3)));
    EXPECT_EQ(report.Lines.back(), "Error: cannot write " + dir.Path() + "export/Tiny/lemma.exp");
    EXPECT_EQ(Exp("gloss"), gloss);
    for (const auto& e : fs::directory_iterator(dir.Path() + "export/Tiny/"))
        EXPECT_EQ(e.path().filename().string().find(".export"), std::string::npos) << e.path();
}

// The same with lemma.exp read-only (the folder writable, gloss.exp writable
// by anyone): refused before gloss.exp is touched, named in the report.
TEST_F(ExportInterlinearTest, AReadOnlyFileKeepsTheOldFiles) {
    ASSERT_TRUE(Run(Ref("MAT", 1, 1, 1), Ref("MAT", 1, 1, 1)));
    const std::string folder = dir.Path() + "export/Tiny/";
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(folder + "gloss.exp", readOnly | fs::perms::owner_write | fs::perms::group_write |
                                              fs::perms::others_write);
    fs::permissions(folder + "lemma.exp", readOnly);
    const std::string gloss = Exp("gloss"), lemma = Exp("lemma");
    report.Lines.clear();
    const int shown = AsPlainUser(folder, [&] {
        const bool exported = Run(Ref("MAT", 1, 1, 2), Ref("MAT", 1, 1, 3));
        return (exported ? 1 : 0) | (!report.Lines.empty() && report.Lines.back() == "Error: cannot write " + folder + "lemma.exp" ? 0 : 2);
    });
    EXPECT_EQ(shown, 0) << "1: reported as exported, 2: not the error expected";
    EXPECT_EQ(Exp("gloss"), gloss);
    EXPECT_EQ(Exp("lemma"), lemma);
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(".export"), std::string::npos) << e.path();
}

// A kill between the renames of an export leaves gloss.exp new and lemma.exp
// old: start-up (or the next export) puts the set back as it was and says so.
TEST_F(ExportInterlinearTest, AnExportKilledBetweenItsRenamesIsPutBack) {
    ASSERT_TRUE(Run(Ref("MAT", 1, 1, 1), Ref("MAT", 1, 1, 1)));
    const std::string folder = dir.Path() + "export/Tiny/";
    const std::string gloss = Exp("gloss"), lemma = Exp("lemma");
    ASSERT_FALSE(gloss.empty());
    // The state after the journal and the first rename: the old files kept
    // beside their targets, gloss.exp already new, lemma.exp's new file waiting.
    fs::create_hard_link(folder + "gloss.exp", folder + ".gloss.exp.export.old");
    fs::create_hard_link(folder + "lemma.exp", folder + ".lemma.exp.export.old");
    WriteFile(folder + ".lemma.exp.export.new", "new lemma");
    WriteFile(folder + ".export.journal", "VLKSET 1\r\n1 gloss.exp\r\n1 lemma.exp\r\n");
    fs::remove(folder + "gloss.exp");
    WriteFile(folder + "gloss.exp", "new gloss");
    RecordingNotifier notes;
    SetNotifier(&notes);
    RecoverInterruptedExports(dir.Path());
    SetNotifier(nullptr);
    EXPECT_EQ(Exp("gloss"), gloss);
    EXPECT_EQ(Exp("lemma"), lemma);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text,
              "An export into " + folder + " was interrupted; its files were put back as they were before it.");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"gloss.exp", "lemma.exp"}));

    // Left for the next export instead, that export finds it first and tells its report.
    fs::create_hard_link(folder + "lemma.exp", folder + ".lemma.exp.export.old");
    WriteFile(folder + ".export.journal", "VLKSET 1\r\n1 lemma.exp\r\n");
    fs::remove(folder + "lemma.exp");
    WriteFile(folder + "lemma.exp", "new lemma");
    report.Lines.clear();
    ASSERT_TRUE(Run(Ref("MAT", 1, 1, 1), Ref("MAT", 1, 1, 1)));
    EXPECT_EQ(report.Lines, (std::vector<std::string>{
                                "exporting...",
                                "An export into " + folder + " was interrupted; its files were put back as they were before it.",
                                "2 files written to " + folder + ": gloss.exp, lemma.exp.", "Ready."}));
    EXPECT_EQ(Exp("lemma"), lemma);
}

TEST_F(ExportInterlinearTest, TextNameThatIsNoPlainName) {
    store->TextName = "../up";
    EXPECT_FALSE(Run(Ref("MAT", 1, 1, 1), Ref("MAT", 1, 1, 1)));
    EXPECT_FALSE(fs::exists(dir.Path() + "up"));
}

TEST_F(ExportInterlinearTest, WordListExport) {
    ASSERT_TRUE(ExportWordList(dir.Path(), 1, report));
    EXPECT_EQ(report.Lines, (std::vector<std::string>{"Output file : \"exportWL.txt\"", "exporting...",
                                                      "1 file written to " + dir.Path() + ": exportWL.txt.", "Ready."}));
    const std::string wl = ReadFile(dir.Path() + "exportWL.txt");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < wl.size();) {
        const std::size_t e = wl.find("\r\n", at);
        ASSERT_NE(e, std::string::npos);
        lines.push_back(wl.substr(at, e - at));
        at = e + 2;
    }
    ASSERT_EQ(lines.size(), 119u); // max_wl + 1
    EXPECT_EQ(lines[0], "o0\tg0\t");
    EXPECT_EQ(lines[103], "o103\tg103\talt103\t");
    EXPECT_EQ(lines[118], "o118\tg118\t");
    // Item 0 (the main text) or nothing selected writes nothing.
    fs::remove(dir.Path() + "exportWL.txt");
    EXPECT_FALSE(ExportWordList(dir.Path(), 0, report));
    EXPECT_FALSE(ExportWordList(dir.Path(), -1, report));
    EXPECT_FALSE(fs::exists(dir.Path() + "exportWL.txt"));
}

} // namespace
