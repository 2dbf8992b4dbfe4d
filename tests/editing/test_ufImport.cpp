// The import into line 1: round trips change nothing, edits change exactly
// what they say, the correction file, the conversions and the split words,
// damaged inputs refused whole, and undone imports.
#include "editing/ufExport.h"

#include "platform/core/Notifier.h"
#include "tests/editing/ExportFixture.h"
#include "tests/support/PlainUser.h"

#include <algorithm>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

namespace {

class ImportTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        SetNotifier(&notes);
        folder = dir.MakeDir("in");
    }
    void TearDown() override {
        SetNotifier(nullptr);
        ExportFixture::TearDown();
    }
    std::string Folder() const { return folder; }
    void Input(const std::string& bytes, const std::string& name = "gloss.exp") { WriteFile(folder + name, bytes); }
    void Corrections(const std::string& bytes) { WriteFile(folder + "correction_in.txt", bytes); }
    // A whole run as "Import" makes it.
    bool Import(TImportOptions o = {}) {
        o.Folder = folder;
        if (o.FileName.empty()) o.FileName = "gloss.exp";
        imp = std::make_unique<TImport>(screen);
        if (!imp->Init(o)) return false;
        imp->SetFirstRecord();
        while (imp->Step()) {
        }
        return imp->Finish();
    }
    std::string Files() { return ReadFile(TextDir() + "gloss.wl") + "|" + ReadFile(TextDir() + "gloss.wlx"); }
    std::string Log() { return fs::exists(TextDir() + "gloss.log") ? ReadFile(TextDir() + "gloss.log") : ""; }
    std::string Report(const std::string& name = "gloss.exp") { return ReadFile(folder + "correction_" + name + ".txt"); }
    std::string Shown(std::int32_t pos) {
        const std::uint8_t c = store->Choices[1][static_cast<std::size_t>(pos)];
        return c == NoChoice ? "" : store->GetSublinearText(1, store->Stream[static_cast<std::size_t>(pos)], c);
    }
    // The records of the whole text for line 1, as the export writes them.
    std::string Exported() {
        TInterlinearExportOptions o;
        o.ProgramDir = dir.Path();
        o.From = Ref("MAT", 1, 1, 1);
        o.To = Ref("MRK", 2, 1, 2);
        TReportLines r;
        EXPECT_TRUE(ExportInterlinear(o, r));
        return ReadFile(dir.Path() + "export/Tiny/gloss.exp");
    }

    RecordingNotifier notes;
    TReportLines screen;
    std::unique_ptr<TImport> imp;
    std::string folder;
};

TEST_F(ImportTest, RoundTripChangesNothing) {
    Input(Exported());
    const std::string files = Files();
    const auto entries = store->Entries[1];
    const auto choices = store->Choices[1];
    ASSERT_TRUE(Import());
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(store->Entries[1], entries);
    EXPECT_EQ(store->Choices[1], choices);
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(fs::exists(TextDir() + "import-backup"));
    EXPECT_EQ(screen.Lines.back(), "Nothing was changed.");
    EXPECT_EQ(screen.Lines[screen.Lines.size() - 2],
              "Summary: 19 records, 0 stored (0 new renderings), 19 unchanged, 0 not matching, 0 empty, "
              "0 without word cell, 0 skipped.");
    EXPECT_TRUE(notes.messages.empty());
}

TEST_F(ImportTest, EditedRecordsChangeExactlyThose) {
    std::string exp = Exported();
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = exp.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        exp.replace(at, from.size(), to);
    };
    replace("o103\tg103", "o103\talt103");  // another member of the ring
    replace("o110\tg110", "o110\tnew110 "); // a new text (trailing blank goes)
    replace("o115\tg115", "o115\t");        // emptied: nothing stored
    Input(exp);
    const std::string before = Files();
    ASSERT_TRUE(Import());
    EXPECT_EQ(Shown(8), "alt103");
    EXPECT_EQ(Shown(22), "new110");
    EXPECT_EQ(Shown(34), "g115");
    const std::string log = Log();
    EXPECT_NE(log.find("SI\tg103\talt103"), std::string::npos) << log;
    EXPECT_NE(log.find("AI\tg110\tnew110"), std::string::npos) << log;
    // The backup pair holds the files as they were.
    EXPECT_EQ(ReadFile(TextDir() + "import-backup/gloss.wl") + "|" + ReadFile(TextDir() + "import-backup/gloss.wlx"),
              before);
    EXPECT_NE(Files(), before);
    EXPECT_EQ(screen.Lines[screen.Lines.size() - 2],
              "Summary: 19 records, 2 stored (1 new renderings), 16 unchanged, 0 not matching, 1 empty, "
              "0 without word cell, 0 skipped.");
    EXPECT_EQ(screen.Lines.back(),
              "Saved gloss.wl and gloss.wlx; the files as they were before are in import-backup/.");
    // The report file ends the same way; "[leeg]" for the empty rendering.
    const std::string report = Report();
    EXPECT_NE(report.find("2\t1\t1\t1\t[leeg]\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Summary: 19 records, 2 stored"), std::string::npos);
}

TEST_F(ImportTest, EditLinesAreHeldUntilTheFinish) {
    Input("1\t1\t1\t1\to100\tfresh\r\n");
    TImportOptions o;
    o.Folder = folder;
    o.FileName = "gloss.exp";
    TImport run(screen);
    ASSERT_TRUE(run.Init(o));
    run.Step();
    EXPECT_EQ(Shown(3), "fresh");
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(run.Step());
    ASSERT_TRUE(run.Finish());
    EXPECT_NE(Log().find("AI\tg100\tfresh"), std::string::npos);
}

TEST_F(ImportTest, ReportEmptyBothWaysAndTheFirstSkip) {
    Input("1\t1\t1\t2\to101\t\r\n");
    ASSERT_TRUE(Import());
    // The first stored word reports its own position.
    EXPECT_EQ(Report().rfind("1\t1\t1\t2\t[Skip 4]\r\n1\t1\t1\t2\t[leeg]\r\n", 0), 0u) << Report();
    EXPECT_EQ(screen.Lines[0], "1        1   1   2  [Skip 4]");
    EXPECT_EQ(screen.Lines[1], "1        1   1   2  [leeg]");
    screen.Lines.clear();
    TImportOptions o;
    o.ReportEmpty = false;
    ASSERT_TRUE(Import(o));
    EXPECT_EQ(Report().find("[leeg]"), std::string::npos);
}

TEST_F(ImportTest, CorrectionFile) {
    // 1:1.1 forced despite its wrong original, 1:1.2 skipped, 1:1.3 skipped
    // with a shift for the next verse, 1:3.1 redirected to 1:3.2.
    Input("1\t1\t1\t1\tWRONG\tf100\r\n1\t1\t1\t2\to101\ts101\r\n1\t1\t1\t3\to102\ts102\r\n"
          "1\t1\t2\t1\to104\tsh104\r\n1\t1\t2\t2\to105\tsh105\r\n"
          "1\t1\t3\t1\to107\tr107\r\n");
    Corrections("1\t1\t1\t1\tF\r\n\r\n1\t1\t1\t2\t-\r\n1\t1\t1\t3\tS\r\n1\t1\t3\t1\t1\t1\t3\t2\r\n");
    ASSERT_TRUE(Import());
    EXPECT_EQ(Shown(3), "f100");
    EXPECT_EQ(Shown(4), "g101");
    EXPECT_EQ(Shown(5), "g102");
    EXPECT_EQ(Shown(10), "sh104"); // every word of 1:2 one cell further
    EXPECT_EQ(Shown(11), "sh105");
    EXPECT_EQ(Shown(15), "r107");
    const std::string report = Report();
    EXPECT_NE(report.find("1\t1\t2\t1\t[Correction Skip=1]\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("1\t1\t2\t2\t[Correction Skip=1]\r\n"), std::string::npos) << report;
    EXPECT_EQ(imp->LastRead().Verse, 3);
    EXPECT_EQ(imp->Summary().Skipped, 2);

    // A correction line whose record never comes: lost track.
    Corrections("1\t1\t1\t2\t-\r\n");
    Input("1\t1\t1\t1\to100\tx\r\n1\t1\t1\t3\to102\ty\r\n1\t1\t2\t1\to103\tz\r\n");
    screen.Lines.clear();
    ASSERT_TRUE(Import());
    EXPECT_NE(Report().find("1\t1\t1\t3   lost track of correction file.\r\n"), std::string::npos) << Report();
    EXPECT_NE(std::find(screen.Lines.begin(), screen.Lines.end(), "1 1 1 3   lost track of correction file."),
              screen.Lines.end());
    EXPECT_EQ(Shown(8), "g103");
}

TEST_F(ImportTest, ConversionsSplitWordsAndMismatches) {
    struct Case {
        std::string m;
        bool qy, xc, vs;
        std::string expect;
    } cases[] = {{"qyxc", true, false, false, "yqxc"}, {"qyxc", false, true, false, "qycx"},
                 {"lov", false, false, true, "los"},   {"vv", true, true, true, "vs"}};
    for (const Case& c : cases) EXPECT_EQ(ConvertLetters(c.m, c.qy, c.xc, c.vs), c.expect) << c.m;
    EXPECT_EQ(TrimTrailingBlanks("a  "), "a");
    EXPECT_EQ(TrimTrailingBlanks(" "), " ");

    // One hyphen: R- on the record's cell, -R on the next; an ASCII case difference matches.
    store->Entries[0][100].text = "ab";
    store->Entries[0][101].text = "cd";
    Input("1\t1\t1\t1\tAB-cd\tr\r\n");
    TImportOptions o;
    o.SkipSplit1 = true;
    ASSERT_TRUE(Import(o));
    EXPECT_EQ(Shown(3), "r-");
    EXPECT_EQ(Shown(4), "-r");
    EXPECT_NE(Report().find("1\t1\t1\t1\t[--]  AB  ab\r\n"), std::string::npos) << Report();

    // Three mismatches report 1, 2, 3; the next record lands three cells earlier.
    Input("1\t1\t1\t1\tx\ta\r\n1\t1\t1\t2\tx\tb\r\n1\t1\t1\t3\tx\tc\r\n1\t1\t1\t4\tab\td\r\n");
    o = {};
    o.NextIfNotExist = true;
    ASSERT_TRUE(Import(o));
    const std::string report = Report();
    EXPECT_NE(report.find("1\t1\t1\t1\t[1]  x  ab\r\n1\t1\t1\t2\t[2]  x  ab\r\n1\t1\t1\t3\t[3]  x  ab\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(Shown(3), "d");
}

TEST_F(ImportTest, WordBeyondTheVerseOrAVerseTheTextLacks) {
    Input("1\t1\t1\t4\to103\tno\r\n1\t1\t9\t1\to100\tno\r\n");
    const auto choices = store->Choices[1];
    ASSERT_TRUE(Import());
    EXPECT_EQ(store->Choices[1], choices);
    const std::string report = Report();
    EXPECT_NE(report.find("1\t1\t1\t4\t???\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("1\t1\t9\t1\t???\r\n"), std::string::npos) << report;
    EXPECT_EQ(screen.Lines[0], "1\t1\t1\t4  ???  wlindex=0  posBegScrn=1  twd=4  maxGCI=40");
    EXPECT_EQ(imp->Summary().NoWordCell, 2);
}

TEST_F(ImportTest, DamagedInputsAreRefusedWhole) {
    struct Case {
        std::string input, corrections, offset, message;
    } cases[] = {
        {"1\t1\t1\t1\r\n", "", "0", "gloss.exp, line 1: fewer than five fields. Nothing was imported."},
        {"1\t1\t1\t1\to100\tx\r\n1\tx\t1\t1\to\tr\r\n", "", "0",
         "gloss.exp, line 2: the chapter is not a whole number. Nothing was imported."},
        {"1\t300\t1\t1\to\tr\r\n", "", "0", "gloss.exp, line 1: chapter 300 is out of range. Nothing was imported."},
        {"1\t1\t70000\t1\to\tr\r\n", "", "0", "gloss.exp, line 1: verse 70000 is out of range. Nothing was imported."},
        {"1\t1\t1\t0\to\tr\r\n", "", "0", "gloss.exp, line 1: word 0 is out of range. Nothing was imported."},
        {std::string("1\t1\t1\t1\to\tr") + '\0' + "s\r\n", "", "0",
         "gloss.exp, line 1: the rendering holds a control character. Nothing was imported."},
        {"1\t1\t1\t1\to\t" + std::string(300, 'r') + "\r\n", "", "0",
         "gloss.exp, line 1: the rendering is longer than 255 bytes. Nothing was imported."},
        {std::string("\x01\xff\x80\x00\x13", 5), "", "0",
         "gloss.exp, line 1: fewer than five fields. Nothing was imported."},
        {"1\t1\t1\t1\to\tr\r\n", "1\t1\t2\t1\t-\r\n1\t1\t1\t1\t-\r\n", "0",
         "correction_in.txt, line 2: the references are not in ascending order. Nothing was imported."},
        {"1\t1\t1\t1\to\tr\r\n", "1\t1\t1\t1\t1\t1\t2\r\n", "0",
         "correction_in.txt, line 1: the new reference has fewer than four fields. Nothing was imported."},
        {"1\t1\t1\t1\to\tr\r\n", "", "+x", "'+x' is not a valid integer value"},
        {"1\t1\t1\t1\to\tr\r\n", "", "5", "gloss.exp, line 1: book 6 is not a book of the text. Nothing was imported."},
    };
    const std::string files = Files();
    for (const Case& c : cases) {
        Input(c.input);
        fs::remove(folder + "correction_in.txt");
        if (!c.corrections.empty()) Corrections(c.corrections);
        notes.Clear();
        TImportOptions o;
        o.BookOffset = c.offset;
        EXPECT_FALSE(Import(o)) << c.message;
        ASSERT_EQ(notes.messages.size(), 1u) << c.message;
        EXPECT_EQ(notes.messages[0].text, c.message);
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(Log(), "");
        EXPECT_FALSE(fs::exists(folder + "correction_gloss.exp.txt")) << c.message;
    }
    // An empty input is no fault.
    Input("");
    EXPECT_TRUE(Import());
}

TEST_F(ImportTest, UndoneImportsLeaveEverythingAsItWas) {
    const std::string files = Files();
    const auto entries = store->Entries[1];
    const auto choices = store->Choices[1];
    // A ring already at its limit: the store refuses a new text.
    {
        auto& e = store->Entries[1];
        std::int32_t prev = 100;
        for (int k = 1; k < MaxRenderings; ++k) {
            e.push_back({EntryFlagLinked, 100, "r" + std::to_string(k)});
            e[static_cast<std::size_t>(prev)].next = static_cast<std::int32_t>(e.size()) - 1;
            e[static_cast<std::size_t>(prev)].flags = EntryFlagLinked;
            prev = static_cast<std::int32_t>(e.size()) - 1;
        }
        store->Lines.Line(1).EntryCount = static_cast<std::int32_t>(e.size());
    }
    const auto fullEntries = store->Entries[1];
    Input("1\t1\t1\t2\to101\tchanged\r\n1\t1\t1\t1\to100\tonemore\r\n");
    EXPECT_FALSE(Import());
    EXPECT_EQ(store->Entries[1], fullEntries);
    EXPECT_EQ(store->Choices[1], choices);
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Log(), "");
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text.substr(0, 32), "The import of gloss.exp was undo");
    EXPECT_NE(notes.messages[0].text.find("Nothing was changed."), std::string::npos);
    EXPECT_NE(Report().find("The import was undone"), std::string::npos);

    // A save that fails: a folder where the choice file goes.
    store->Entries[1] = entries;
    store->Lines.Line(1).EntryCount = static_cast<std::int32_t>(entries.size());
    fs::remove(TextDir() + "gloss.wlx");
    fs::create_directories(TextDir() + "gloss.wlx");
    const std::string wl = ReadFile(TextDir() + "gloss.wl");
    Input("1\t1\t1\t2\to101\tchanged\r\n");
    notes.Clear();
    EXPECT_FALSE(Import());
    EXPECT_EQ(store->Entries[1], entries);
    EXPECT_EQ(store->Choices[1], choices);
    EXPECT_EQ(ReadFile(TextDir() + "gloss.wl"), wl);
    EXPECT_EQ(Log(), "");
}

// A kill between the import's two saves leaves gloss.wl new beside the old
// gloss.wlx, with the import's marker standing: the next open puts the pair
// from import-backup/ back and says so.
TEST_F(ImportTest, AnImportKilledBetweenItsSavesIsPutBackAtTheNextOpen) {
    const std::string before = Files();
    const std::string wl = ReadFile(TextDir() + "gloss.wl"), wlx = ReadFile(TextDir() + "gloss.wlx");
    fs::create_directories(TextDir() + "import-backup");
    WriteFile(TextDir() + "import-backup/gloss.wl", wl);
    WriteFile(TextDir() + "import-backup/gloss.wlx", wlx);
    WriteFile(TextDir() + ".import.pending", "gloss.wl\r\n");
    WriteFile(TextDir() + "gloss.wl", "the new list");
    RecoverInterruptedImport(TextDir());
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(fs::exists(TextDir() + ".import.pending"));
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "An import into " + TextDir() +
                                          "gloss.wl was interrupted; gloss.wl and gloss.wlx were put back as they "
                                          "were before it (from import-backup/).");
    // Nothing stands any more: the next open finds nothing to do.
    notes.Clear();
    RecoverInterruptedImport(TextDir());
    EXPECT_TRUE(notes.messages.empty());
    EXPECT_EQ(Files(), before);
}

// Another running copy holds the text folder's lock with its import's marker
// standing (its pair is being saved): a copy opening the text waits for it and
// then finds the marker gone, or, when that copy stopped with the marker still
// standing, puts the pair back.
TEST_F(ImportTest, TheOpenWaitsForAnImportSavingItsPairAndRecoversOnlyAStaleMarker) {
    const std::string wl = ReadFile(TextDir() + "gloss.wl"), wlx = ReadFile(TextDir() + "gloss.wlx");
    fs::create_directories(TextDir() + "import-backup");
    WriteFile(TextDir() + "import-backup/gloss.wl", wl);
    WriteFile(TextDir() + "import-backup/gloss.wlx", wlx);
    for (const bool finishes : {true, false}) {
        SCOPED_TRACE(finishes ? "the import finishes its saves" : "the import stops half way");
        notes.Clear();
        WriteFile(TextDir() + ".import.pending", "gloss.wl\r\n");
        WriteFile(TextDir() + "gloss.wl", "the new list");
        WriteFile(TextDir() + "gloss.wlx", wlx);
        int locked[2];
        ASSERT_EQ(::pipe(locked), 0);
        const pid_t copy = ::fork();
        ASSERT_GE(copy, 0);
        if (copy == 0) {
            TTextFolderLock lock(TextDir());
            if (::write(locked[1], "l", 1) != 1) ::_exit(3);
            ::usleep(300 * 1000);
            if (finishes) {
                WriteFile(TextDir() + "gloss.wlx", "the new choices");
                ::unlink((TextDir() + ".import.pending").c_str());
            }
            ::_exit(0);
        }
        char l = 0;
        ASSERT_EQ(::read(locked[0], &l, 1), 1);
        RecoverInterruptedImport(TextDir());
        int status = 0;
        ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        ::close(locked[0]);
        ::close(locked[1]);
        EXPECT_FALSE(fs::exists(TextDir() + ".import.pending"));
        if (finishes) {
            EXPECT_EQ(Files(), "the new list|the new choices");
            EXPECT_TRUE(notes.messages.empty());
        } else {
            EXPECT_EQ(Files(), wl + "|" + wlx);
            ASSERT_EQ(notes.messages.size(), 1u);
            EXPECT_NE(notes.messages[0].text.find("were put back"), std::string::npos) << notes.messages[0].text;
        }
    }
}

// Another running copy (a second process with the text as it was) stores a
// rendering into gloss.wl while this copy's import runs: before the import's
// finish, or holding the text folder's lock when the finish begins, so that
// the finish must wait for it. Both edits are in the files and in the log.
TEST_F(ImportTest, AnotherCopysEditDuringTheImportStandsBesideIt) {
    struct Case {
        bool finishWhileLocked;
        std::int32_t importPos, otherPos;
        const char *record, *imported, *other;
    };
    const Case cases[] = {
        {false, 4, 22, "1\t1\t1\t2\to101\tchanged\r\n", "changed", "other110"},
        {true, 3, 34, "1\t1\t1\t1\to100\tagain\r\n", "again", "other115"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        screen.Lines.clear();
        int go[2], locked[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(locked), 0);
        const pid_t copy = ::fork();
        ASSERT_GE(copy, 0);
        if (copy == 0) {
            char signal = 0;
            if (::read(go[0], &signal, 1) != 1) ::_exit(3);
            TintLin& t = *store;
            TTextFolderLock lock(t);
            if (c.finishWhileLocked) {
                if (::write(locked[1], "l", 1) != 1) ::_exit(4);
                ::usleep(300 * 1000);
            }
            const auto at = static_cast<std::size_t>(c.otherPos);
            EditTarget = {c.otherPos, 1, t.Stream[at], t.Choices[1][at]};
            EditMode = 0;
            if (!t.SetCurrentRendering(c.other) || !t.SaveWordList(1) || !t.SaveChoiceFile(1)) ::_exit(5);
            ::_exit(0);
        }
        Input(c.record);
        TImportOptions o;
        o.Folder = folder;
        o.FileName = "gloss.exp";
        TImport run(screen);
        ASSERT_TRUE(run.Init(o));
        while (run.Step()) {
        }
        ASSERT_EQ(::write(go[1], "g", 1), 1);
        int status = 0;
        if (c.finishWhileLocked) {
            char l = 0;
            ASSERT_EQ(::read(locked[0], &l, 1), 1);
        } else {
            ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        }
        ASSERT_TRUE(run.Finish());
        if (c.finishWhileLocked) {
            ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (int* p : {go, locked}) {
            ::close(p[0]);
            ::close(p[1]);
        }
        EXPECT_EQ(Shown(c.importPos), c.imported);
        EXPECT_EQ(Shown(c.otherPos), c.other);
        EXPECT_EQ(screen.Lines.back(), "Another running copy had saved gloss.wl during the import: its edits were "
                                       "loaded and this import's renderings stored with them.");
        // The files hold both, and so does the log.
        store->Entries[1].clear();
        store->Choices[1].clear();
        ASSERT_EQ(store->LoadLine(1), 0);
        EXPECT_EQ(Shown(c.importPos), c.imported);
        EXPECT_EQ(Shown(c.otherPos), c.other);
        const std::string log = Log();
        for (const char* text : {c.imported, c.other}) {
            const std::string line = std::string("\t") + text + "\r\n";
            const std::size_t at = log.find(line);
            EXPECT_NE(at, std::string::npos) << text << "\n" << log;
            if (at != std::string::npos) {
                EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "twice: " << text;
            }
        }
    }
}

// The backup pair is written whole or left as it was: a gloss.wlx of it that
// cannot be replaced keeps the earlier import's gloss.wl beside it.
TEST_F(ImportTest, TheBackupPairIsWrittenWholeOrNotAtAll) {
    fs::create_directories(TextDir() + "import-backup/gloss.wlx");
    WriteFile(TextDir() + "import-backup/gloss.wl", "an earlier import's list");
    const std::string files = Files();
    Input("1\t1\t1\t2\to101\tchanged\r\n");
    EXPECT_FALSE(Import());
    EXPECT_EQ(ReadFile(TextDir() + "import-backup/gloss.wl"), "an earlier import's list");
    EXPECT_EQ(Files(), files);
    for (const auto& e : fs::directory_iterator(TextDir() + "import-backup"))
        EXPECT_EQ(e.path().filename().string().find(".backup."), std::string::npos) << e.path();
}

// A file the import would replace that is read-only (the folder writable),
// or the text folder read-only (its files writable): the import is refused
// before its run, or undone at its finish when the file or folder became
// read-only during the run, with a message naming that file or folder. Both
// files stay byte for byte as they were, and no marker or copy is left.
TEST_F(ImportTest, AFileThatMayNotBeReplacedRefusesTheImportAndChangesNothing) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto anyone = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto openFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    struct Case {
        const char* file;  // made read-only; "" the text folder
        bool duringRun;    // at the finish rather than before the run
    } cases[] = {{"gloss.wlx", false}, {"gloss.wl", false}, {"import-backup/gloss.wlx", false}, {"gloss.wlx", true},
                 {"", false},          {"", true}};
    Input("1\t1\t1\t2\to101\tchanged\r\n");
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);  // the report goes there
    for (const Case& c : cases) {
        const bool textFolder = !*c.file;
        SCOPED_TRACE(std::string(textFolder ? "the text folder" : c.file) + (c.duringRun ? " during the run" : ""));
        fs::remove_all(TextDir() + "import-backup");
        fs::remove(folder + "correction_gloss.exp.txt");
        const bool backup = std::string(c.file).rfind("import-backup/", 0) == 0;
        if (backup) {
            fs::create_directories(TextDir() + "import-backup");
            fs::permissions(TextDir() + "import-backup", fs::perms::all, fs::perm_options::add);
            WriteFile(TextDir() + c.file, "an earlier import's choices");
        }
        for (const char* each : {"gloss.wl", "gloss.wlx"}) fs::permissions(TextDir() + each, anyone);
        const std::string path = TextDir() + c.file;
        const auto mode = textFolder ? openFolder : readOnly;
        // Read-only now, or made so by its owner (the plain user) once the run has begun.
        const bool root = ::geteuid() == 0;
        if (c.duringRun) {
            if (root) {
                ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
            }
        } else {
            fs::permissions(path, mode);
        }
        const std::string files = Files(), earlier = backup ? ReadFile(path) : "";
        const auto entries = store->Entries[1];
        const auto choices = store->Choices[1];
        notes.Clear();
        const std::string refused = std::string(textFolder ? "the folder " : "the file ") + path + " may not be written";
        const std::string message = c.duringRun
                                        ? "The import of gloss.exp was undone: " + refused + ". Nothing was changed."
                                        : "The import of gloss.exp was refused: " + refused + ". Nothing was imported.";
        // A read-only text folder keeps its mode: the plain user is let in above it.
        const fs::path open = textFolder ? fs::path(TextDir()).parent_path().parent_path() : fs::path(TextDir());
        const int shown = AsPlainUser(open.string(), [&] {
            TImportOptions o;
            o.Folder = folder;
            o.FileName = "gloss.exp";
            imp = std::make_unique<TImport>(screen);
            int bits = 0;
            if (imp->Init(o)) {
                imp->SetFirstRecord();
                while (imp->Step()) {
                }
                if (c.duringRun) fs::permissions(path, mode);
                if (imp->Finish()) bits |= 1;
            } else if (c.duringRun) {
                bits |= 1;
            }
            if (notes.messages.size() != 1 || notes.messages[0].text != message) bits |= 2;
            if (store->Entries[1] != entries || store->Choices[1] != choices) bits |= 4;
            return bits;
        });
        EXPECT_EQ(shown, 0) << "1: not refused where it should be, 2: not the message expected, 4: line 1 changed in memory";
        EXPECT_EQ(Files(), files);
        if (backup) {
            EXPECT_EQ(ReadFile(path), earlier);
        }
        EXPECT_FALSE(fs::exists(TextDir() + ".import.pending"));
        EXPECT_FALSE(fs::exists(TextDir() + "import-backup/gloss.wl"));
        EXPECT_EQ(Log(), "");
        EXPECT_EQ(fs::exists(folder + "correction_gloss.exp.txt"), c.duringRun);
        if (c.duringRun) {
            EXPECT_NE(Report().find("Nothing was changed."), std::string::npos);
        }
        fs::permissions(path, textFolder ? fs::perms::all : anyone);
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
        }
    }
}

// The next open puts back what an interrupted import changed even where the
// other file of the pair is read-only: a choice file that was never replaced
// holds its old bytes already and is passed over. One that differs from its
// copy cannot be put back, nor can anything in a read-only text folder: the
// marker stays, and the open says so, naming the file or folder that refused.
TEST_F(ImportTest, TheNextOpenPutsBackTheListBesideAReadOnlyChoiceFile) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto anyone = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto openFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const std::string wl = ReadFile(TextDir() + "gloss.wl"), wlx = ReadFile(TextDir() + "gloss.wlx");
    fs::create_directories(TextDir() + "import-backup");
    WriteFile(TextDir() + "import-backup/gloss.wl", wl);
    WriteFile(TextDir() + "import-backup/gloss.wlx", wlx);
    const struct {
        const char* name;
        bool choicesChanged;
        bool folderReadOnly;  // else gloss.wlx is read-only
        std::string refused;  // "" put back
    } cases[] = {
        {"the choice file as it was", false, false, ""},
        {"the choice file changed", true, false, "the file " + TextDir() + "gloss.wlx may not be written"},
        {"the text folder read-only", false, true, "the folder " + TextDir() + " may not be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(TextDir() + ".import.pending", "gloss.wl\r\n");
        WriteFile(TextDir() + "gloss.wl", "the new list");
        WriteFile(TextDir() + "gloss.wlx", c.choicesChanged ? "the new choices" : wlx);
        fs::permissions(TextDir() + "gloss.wl", anyone);
        fs::permissions(TextDir() + "gloss.wlx", c.folderReadOnly ? anyone : readOnly);
        fs::permissions(TextDir() + ".import.pending", anyone);
        if (c.folderReadOnly) fs::permissions(TextDir(), openFolder);
        notes.Clear();
        const std::string putBack = "An import into " + TextDir() +
                                    "gloss.wl was interrupted; gloss.wl and gloss.wlx were put back as they were "
                                    "before it (from import-backup/).";
        const std::string notPutBack = "An import into " + TextDir() +
                                       "gloss.wl was interrupted and its files could not be put back (" + c.refused +
                                       "); the files as they were before it are in import-backup/.";
        // A read-only text folder keeps its mode: the plain user is let in above it.
        const fs::path open = c.folderReadOnly ? fs::path(TextDir()).parent_path().parent_path() : fs::path(TextDir());
        const int shown = AsPlainUser(open.string(), [&] {
            RecoverInterruptedImport(TextDir());
            return notes.messages.size() == 1 && notes.messages[0].text == (c.refused.empty() ? putBack : notPutBack) ? 0 : 1;
        });
        fs::permissions(TextDir(), fs::perms::all);
        EXPECT_EQ(shown, 0) << "not the message expected";
        EXPECT_EQ(fs::exists(TextDir() + ".import.pending"), !c.refused.empty());
        EXPECT_EQ(Files(), c.refused.empty() ? wl + "|" + wlx
                                             : "the new list|" + (c.choicesChanged ? std::string("the new choices") : wlx));
        if (!c.folderReadOnly) {
            EXPECT_EQ(fs::status(TextDir() + "gloss.wlx").permissions() & fs::perms::all, readOnly);
        }
        fs::permissions(TextDir() + "gloss.wlx", anyone);
    }
}

// The import's log lines follow its saves; an append that fails is reported,
// not passed over with "Saved".
TEST_F(ImportTest, AFailedLogAppendIsReported) {
    fs::create_directories(TextDir() + "gloss.log");  // no file can be appended there
    Input("1\t1\t1\t2\to101\tchanged\r\n");
    ASSERT_TRUE(Import());
    EXPECT_EQ(Shown(4), "changed");
    EXPECT_FALSE(fs::exists(TextDir() + ".import.pending"));
    const std::string text = "The edit log gloss.log could not be written: the import is saved, but its log lines are missing.";
    EXPECT_EQ(screen.Lines.back(), text);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, text);
    EXPECT_NE(Report().find(text), std::string::npos);
}

TEST_F(ImportTest, StopEndsAfterTheCurrentStep) {
    Input("1\t1\t1\t1\to100\ta\r\n1\t1\t1\t2\to101\tb\r\n");
    TImportOptions o;
    o.Folder = folder;
    o.FileName = "gloss.exp";
    TImport run(screen);
    ASSERT_TRUE(run.Init(o));
    EXPECT_TRUE(run.Step());
    run.Stop();
    EXPECT_FALSE(run.Step());
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(Shown(3), "a");
    EXPECT_EQ(Shown(4), "g101");
    EXPECT_NE(Log().find("AI\tg100\ta"), std::string::npos);
}

} // namespace
