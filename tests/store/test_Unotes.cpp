#include "store/Unotes.h"

#include "store/cCalcPos.h"
#include "tests/support/Fixture.h"
#include "tests/support/NotesFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <sys/resource.h>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

namespace {

TVerseRef Ref(const char* code, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

struct NotesTest : ::testing::Test {
    TempProgramDir dir;
    TCalcpos books;
    Tnotes notes;
    std::string root;

    void SetUp() override {
        WriteBk(dir.File("t/t.bk"), SampleBooks());
        ASSERT_EQ(books.LoadBookFile(dir.Path() + "t/t.bk"), 0);
        root = dir.MakeDir("notes/mine");
        notes.BookTable = &books;
        notes.DBDir = root;
        notes.DBDirW = root;
    }
    std::string ReadNoteOf(const TVerseRef& r) {
        notes.Ref = r;
        notes.SetOpen(true);
        notes.ReadNote();
        return notes.NoteText;
    }
};

} // namespace

TEST_F(NotesTest, ReadsEntriesAndMovesTheVerse) {
    WriteChapterNotes(root, "MAT", 5, {{"00003", {"three", "lines"}}, {"00007", {"seven"}}, {"00009", {}}});
    EXPECT_EQ(ReadNoteOf(Ref("MAT", 5, 3)), "three\rlines");
    EXPECT_TRUE(notes.Found);
    EXPECT_EQ(notes.NoteLen, 11);
    EXPECT_EQ(notes.Ref.Verse, 7); // the next entry is shown next

    // Verse 5 of {3, 7}: nothing, and the verse moves on to 7.
    notes.SetOpen(false);
    EXPECT_EQ(ReadNoteOf(Ref("MAT", 5, 5)), "");
    EXPECT_FALSE(notes.Found);
    EXPECT_EQ(notes.Ref.Verse, 7);
    EXPECT_EQ(notes.SavedVerse, 5);
    // The file stays open for the same chapter and reading goes on from there.
    notes.ReadNote();
    EXPECT_EQ(notes.NoteText, "seven");
    notes.Ref.Verse = 9;
    notes.ReadNote();
    EXPECT_EQ(notes.NoteText, "\r"); // an entry without text
    EXPECT_EQ(notes.Ref.Verse, 9);   // the file ended there

    // Missing file, verse 0, and a kind-'N' line of five digits not starting with "00".
    EXPECT_EQ(ReadNoteOf(Ref("MAT", 6, 1)), "");
    EXPECT_FALSE(notes.Open());
    EXPECT_TRUE(fs::is_directory(root + "MAT"));
    WriteChapterNotes(root, "MRK", 1, {{"00001", {"12345 apples"}}, {"00002", {"b"}}});
    EXPECT_EQ(ReadNoteOf(Ref("MRK", 1, 0)), "");
    EXPECT_EQ(ReadNoteOf(Ref("MRK", 1, 1)), "12345 apples");
}

TEST_F(NotesTest, SaveInsertsReplacesAndCreates) {
    // A missing chapter file and book folder are created; Luke's folder is "LUC".
    notes.Ref = Ref("LUK", 2, 4);
    ASSERT_TRUE(notes.SaveNote("first\r\nsecond"));
    const std::string luc = root + "LUC/00002.vs";
    EXPECT_EQ(ReadFile(luc), "00004\r\nfirst\r\nsecond\r\n");

    const std::string mat = WriteChapterNotes(root, "MAT", 1, {{"00002", {"b"}}, {"00010", {"j1", "j2"}}});
    const std::string head = "intro line\r\n";
    WriteFile(mat, head + ReadFile(mat));
    notes.Ref = Ref("MAT", 1, 5);
    ASSERT_TRUE(notes.SaveNote("e"));
    EXPECT_EQ(ReadFile(mat), head + NoteFileText({{"00002", {"b"}}, {"00005", {"e"}}, {"00010", {"j1", "j2"}}}));
    notes.Ref = Ref("MAT", 1, 10);
    ASSERT_TRUE(notes.SaveNote("J\rK\nL\r\n")); // any line break; a final one ends the last line
    EXPECT_EQ(ReadFile(mat), head + NoteFileText({{"00002", {"b"}}, {"00005", {"e"}}, {"00010", {"J", "K", "L"}}}));
    notes.Ref = Ref("MAT", 1, 1);
    ASSERT_TRUE(notes.SaveNote("a"));
    notes.Ref = Ref("MAT", 1, 2);
    ASSERT_TRUE(notes.SaveNote("B"));
    EXPECT_EQ(ReadFile(mat), head + NoteFileText({{"00001", {"a"}}, {"00002", {"B"}}, {"00005", {"e"}},
                                                  {"00010", {"J", "K", "L"}}}));
    for (const auto& e : fs::directory_iterator(root + "MAT"))
        EXPECT_EQ(e.path().extension(), ".vs") << "stray file " << e.path();
}

TEST_F(NotesTest, LogLinesOfSaves) {
    notes.Ref = Ref("LUK", 3, 16);
    ASSERT_TRUE(notes.SaveNote("one\r\ntwo"));
    notes.Ref = Ref("MAT", 1, 1);
    ASSERT_TRUE(notes.SaveNote("x"));
    const std::string log = ReadFile(root + "log.txt");
    // code TAB chapter TAB verse TAB yyyy-mm-dd hh:nn:ss TAB text, line breaks included.
    const std::string stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";
    EXPECT_TRUE(std::regex_match(log, std::regex("LUK\\t3\\t16\\t" + stamp + "\\tone\\r\\ntwo\\r\\n"
                                                 "MAT\\t1\\t1\\t" + stamp + "\\tx\\r\\n")))
        << log;
}

// The note matters more than its log record: it stays saved, and the caller
// learns that the record is missing.
TEST_F(NotesTest, FailedLogRecordIsReportedApart) {
    fs::create_directories(root + "log.txt"); // no file can be appended there
    notes.Ref = Ref("MAT", 1, 1);
    EXPECT_TRUE(notes.SaveNote("kept"));
    EXPECT_EQ(notes.Error, 2);
    EXPECT_EQ(ReadNoteOf(Ref("MAT", 1, 1)), "kept");
}

TEST_F(NotesTest, UnchangedNoteKeepsTheFile) {
    const std::string path = WriteChapterNotes(root, "JHN", 3, {{"00015", {"a"}}, {"00016", {"God so", "", "loved"}},
                                                                {"00017", {"c"}}});
    const std::string before = ReadFile(path);
    const std::string text = ReadNoteOf(Ref("JHN", 3, 16));
    notes.SetOpen(false);
    notes.Ref = Ref("JHN", 3, 16);
    ASSERT_TRUE(notes.SaveNote(text));
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(NotesTest, NoteLineLikeAKeyLineStaysNoteText) {
    notes.Ref = Ref("MAT", 2, 3);
    ASSERT_TRUE(notes.SaveNote("see\r00012 x\r00004"));
    notes.Ref = Ref("MAT", 2, 5);
    ASSERT_TRUE(notes.SaveNote("five"));
    EXPECT_EQ(ReadFile(root + "MAT/00002.vs"), "00003\r\nsee\r\n 00012 x\r\n 00004\r\n00005\r\nfive\r\n");
    EXPECT_EQ(ReadNoteOf(Ref("MAT", 2, 3)), "see\r 00012 x\r 00004");
    EXPECT_EQ(notes.Ref.Verse, 5);
}

TEST_F(NotesTest, BookCodesOutsideTheTableAreRefused) {
    for (const char* code : {"..", "../", "a/b", "XYZ", "", "."}) {
        notes.Error = 0;
        notes.Ref = Ref(code, 1, 1);
        EXPECT_FALSE(notes.SaveNote("x")) << code;
        EXPECT_EQ(notes.Error, 1);
        notes.SetOpen(true);
        EXPECT_FALSE(notes.Open());
    }
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_FALSE(fs::exists(dir.Path() + "notes/x"));
    // Verses whose key would not be a chapter-layout key.
    notes.Ref = Ref("MAT", 1, 1000);
    EXPECT_FALSE(notes.SaveNote("x"));
    notes.Ref = Ref("MAT", 1, -1);
    EXPECT_FALSE(notes.SaveNote("x"));
    notes.Ref = Ref("MAT", 1, 0); // would be written and never shown
    EXPECT_FALSE(notes.SaveNote("x"));
    EXPECT_TRUE(fs::is_empty(root));
    // Lower-case codes are taken in the table's spelling.
    notes.Ref = Ref("mat", 1, 1);
    EXPECT_TRUE(notes.SaveNote("x"));
    EXPECT_TRUE(fs::exists(root + "MAT/00001.vs"));
}

TEST_F(NotesTest, FailedSaveLeavesTheOldFileWhole) {
    const std::string path = WriteChapterNotes(root, "MAT", 1, {{"00001", {"old"}}});
    const std::string before = ReadFile(path);
    // Writes beyond the file-size limit fail (also for root).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    notes.Ref = Ref("MAT", 1, 2);
    const bool ok = notes.SaveNote(std::string(500, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(ok);
    EXPECT_EQ(notes.Error, 1);
    EXPECT_EQ(ReadFile(path), before);
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(root + "MAT")) { (void)e; ++files; }
    EXPECT_EQ(files, 1u);
}

TEST_F(NotesTest, KindVBlocksAndMarkup) {
    notes.Kind = 'V';
    notes.BlockSize = 50;
    notes.DBDir = dir.Path() + "notes/Study"; // the notes name, blocks side by side
    notes.AbsVerse = [](const TVerseRef& r) { return r.Verse == 99 ? 3123 : 0; };
    WriteNoteFile(dir.File("notes/Study03/V03100"),
                  {{"03122", {"x"}}, {"03123", {"a\\#b\\#c{d}", "\\\\bold", "on"}}, {"03124", {"y"}}});
    notes.Ref = Ref("GEN", 1, 99);
    notes.SetOpen(true);
    ASSERT_TRUE(notes.Open());
    EXPECT_EQ(notes.FileName, "03/V03100");
    EXPECT_EQ(notes.Key, "03123");
    notes.ReadNote();
    EXPECT_TRUE(notes.Found);
    EXPECT_EQ(notes.NoteText, "a\x02" "b\x02" "c\x19" "d\x19\r\x02" "bold\r\x02on");
    EXPECT_EQ(notes.NoteLen, static_cast<std::int32_t>(notes.NoteText.size()));
    EXPECT_EQ(notes.Ref.Verse, 99); // kind 'V' keys are no verses

    // Absolute verse 0 (unknown) opens nothing; a missing conversion neither.
    notes.SetOpen(false);
    notes.Ref = Ref("GEN", 1, 1);
    notes.SetOpen(true);
    EXPECT_FALSE(notes.Open());
    notes.AbsVerse = nullptr;
    notes.Ref = Ref("GEN", 1, 99);
    notes.SetOpen(true);
    EXPECT_FALSE(notes.Open());
}
