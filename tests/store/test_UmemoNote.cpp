#include "store/UmemoNote.h"

#include "tests/support/Fixture.h"
#include "tests/support/NotesFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace vlk;
using namespace vlk::test;

namespace {

constexpr std::uint32_t kFont = 0x112233;
constexpr std::uint32_t kGreen = TmemoNote::StrongColour;

struct MemoFixture : ::testing::Test {
    TempProgramDir dir;
    MemoryRichSink sink;
    TmemoNote memo;
    std::string block; // G03/G03100.txt

    void SetUp() override {
        sink.Font = kFont;
        memo.DBDir = dir.Path() + "snotes";
        memo.FolderPrefix = "G";
        memo.FilePrefix = "G";
        memo.Ext = "txt";
        memo.RichEdit = &sink;
        block = dir.Path() + "snotes/G03/G03100.txt";
    }
    void WriteBlock(const std::vector<NoteEntry>& e) { WriteNoteFile(dir.File("snotes/G03/G03100.txt"), e); }
};

} // namespace

TEST_F(MemoFixture, NamesOfANumber) {
    ASSERT_TRUE(memo.BuildNames(3123));
    EXPECT_EQ(memo.FolderPart, "G03/");
    EXPECT_EQ(memo.FileBase, "G03100");
    EXPECT_EQ(memo.Key, "0003123");
    EXPECT_EQ(memo.FilePath(), block);

    memo.ShortKeys = true;
    memo.FolderPrefix = "Lex";
    memo.FilePrefix = "H";
    memo.Ext = "";
    ASSERT_TRUE(memo.BuildNames(49));
    EXPECT_EQ(memo.Key, "00049");
    // An empty extension gives no trailing ".".
    EXPECT_EQ(memo.FilePath(), dir.Path() + "snotes/Lex00/H00000");

    // Prefixes that would leave the notes folder and negative numbers are refused.
    memo.FolderPrefix = "..";
    EXPECT_FALSE(memo.BuildNames(1));
    memo.FolderPrefix = "a/b";
    EXPECT_FALSE(memo.BuildNames(1));
    memo.FolderPrefix = "G";
    EXPECT_FALSE(memo.BuildNames(-1));
    EXPECT_EQ(memo.Error, 1);
}

TEST_F(MemoFixture, LoadGivesGreenNumberRuns) {
    WriteBlock({{"0003122", {"other"}}, {"0003123", {"word G1234 word H5"}}, {"0003124", {"next"}}});
    memo.LoadNote(3123);
    EXPECT_TRUE(memo.Found);
    EXPECT_FALSE(memo.IsOpen);
    std::vector<TRichLine> expected = {{{"word ", kFont, false, false}, {"G1234", kGreen, false, false},
                                        {" word ", kFont, false, false}, {"H5", kGreen, false, false}}};
    EXPECT_EQ(sink.Lines(), expected);
}

TEST_F(MemoFixture, LoadDecodesCodes) {
    WriteBlock({{"0003123", {"a \\@bold\\@ (\\it\\) \\\\green 12 x\\\\", "", "H12b"}}});
    memo.LoadNote(3123);
    std::vector<TRichLine> expected = {
        {{"a ", kFont, false, false}, {"bold", kFont, true, false}, {" ", kFont, false, false},
         {"it", kFont, false, true}, {" ", kFont, false, false},
         // A number inside a toggled green run ends the run, as on the old system.
         {"green 12", kGreen, false, false}, {" x", kFont, false, false}},
        {},
        {{"H12", kGreen, false, false}, {"b", kFont, false, false}}};
    EXPECT_EQ(sink.Lines(), expected);
}

TEST_F(MemoFixture, MissingEntryOrFileAddsNothing) {
    memo.LoadNote(3123);
    EXPECT_FALSE(memo.Found);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "snotes/G03")); // long keys create the folder
    WriteBlock({{"0003122", {"x"}}, {"0003125", {"y"}}});
    memo.LoadNote(3123);
    EXPECT_FALSE(memo.Found);
    EXPECT_EQ(sink.PlainText(), "");
    // A key line with trailing text is note text.
    WriteBlock({{"0003123", {"a"}}, {"0003124 b", {"c"}}});
    memo.LoadNote(3123);
    EXPECT_EQ(sink.PlainText(), "a\n0003124 b\nc\n");
}

TEST_F(MemoFixture, SaveInsertsReplacesAndCreates) {
    // Creates the file (and folder) with the single entry.
    sink.SetPlainLines({"first"});
    ASSERT_TRUE(memo.SaveNote(3110));
    EXPECT_EQ(ReadFile(block), "0003110\r\nfirst\r\n");

    WriteBlock({{"0003100", {"a"}}, {"0003130", {"c1", "c2"}}});
    sink.SetPlainLines({"b"});
    ASSERT_TRUE(memo.SaveNote(3123)); // between two entries
    EXPECT_EQ(ReadFile(block), NoteFileText({{"0003100", {"a"}}, {"0003123", {"b"}}, {"0003130", {"c1", "c2"}}}));

    sink.SetPlainLines({"B1", "B2"});
    ASSERT_TRUE(memo.SaveNote(3123)); // replaces its lines only
    EXPECT_EQ(ReadFile(block),
              NoteFileText({{"0003100", {"a"}}, {"0003123", {"B1", "B2"}}, {"0003130", {"c1", "c2"}}}));

    sink.SetPlainLines({"z"});
    ASSERT_TRUE(memo.SaveNote(3140)); // after the last entry
    EXPECT_EQ(ReadFile(block), NoteFileText({{"0003100", {"a"}}, {"0003123", {"B1", "B2"}},
                                             {"0003130", {"c1", "c2"}}, {"0003140", {"z"}}}));
    sink.SetPlainLines({"0"});
    ASSERT_TRUE(memo.SaveNote(3100)); // the first entry
    EXPECT_EQ(ReadFile(block).substr(0, 14), "0003100\r\n0\r\n00");
}

TEST_F(MemoFixture, SaveWithShortKeysNeedsTheFolder) {
    memo.ShortKeys = true;
    sink.SetPlainLines({"x"});
    EXPECT_FALSE(memo.SaveNote(3123));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "snotes/G03"));
}

TEST_F(MemoFixture, LoadSaveRoundTripKeepsCodes) {
    const std::string note = "see \\\\Strong's\\\\ and G1234, \\@bold H12\\@ (\\it\\) end";
    WriteBlock({{"0003120", {"x"}}, {"0003123", {note, "", "second G5"}}, {"0003124", {"y"}}});
    const std::string before = ReadFile(block);
    memo.LoadNote(3123);
    ASSERT_TRUE(memo.Found);
    ASSERT_TRUE(memo.SaveNote(3123));
    EXPECT_EQ(ReadFile(block), before);
}

TEST_F(MemoFixture, NoteLineLikeAKeyIsSavedWithALeadingBlank) {
    sink.SetPlainLines({"0003124", "text"});
    ASSERT_TRUE(memo.SaveNote(3123));
    EXPECT_EQ(ReadFile(block), "0003123\r\n 0003124\r\ntext\r\n");
    sink.SetPlainLines({});
    memo.LoadNote(3123);
    EXPECT_EQ(sink.PlainText(), " 0003124\ntext\n");
}

namespace {

// The runs a line's codes load back as.
TRichLine RoundTrip(const TRichLine& line, std::string& code) {
    code = TmemoNote::EncodeLine(line);
    MemoryRichSink got;
    for (const TRichRun& r : TmemoNote::DecodeLine(code, kFont)) got.Insert(r.Text, r.Colour, r.Bold, r.Italic);
    return got.Doc.back();
}

// Random lines of up to maxRuns runs drawn from alphabet, in every format, survive a round trip.
void RandomRoundTrips(unsigned seed, const std::string& alphabet, int maxRuns) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 3000; ++round) {
        MemoryRichSink want;
        const int n = static_cast<int>(rng() % static_cast<unsigned>(maxRuns + 1));
        for (int k = 0; k < n; ++k) {
            std::string t(1 + rng() % 3, ' ');
            for (char& c : t) c = alphabet[rng() % alphabet.size()];
            want.Insert(t, (rng() & 1) ? kGreen : kFont, rng() & 2, rng() & 4);
        }
        const TRichLine line = want.Doc.back();
        std::string code;
        ASSERT_EQ(RoundTrip(line, code), line) << "code: " << code;
    }
}

} // namespace

// Whatever formats a line has in the editor, its codes load back to the same formats.
TEST(MemoNoteCodes, EncodeThenDecodeGivesTheRunsBack) {
    RandomRoundTrips(7, "aGH12 x9", 8);
}

// A "(" typed in the note stays text when a format change or a backslash follows it.
TEST(MemoNoteCodes, ParenthesisBeforeCodesStaysText) {
    const std::vector<TRichLine> cases = {
        {{"(", kFont, false, false}, {"word", kFont, true, false}, {")", kFont, false, false}},
        {{"see (", kFont, false, true}, {"it", kFont, false, false}},
        {{"(", kFont, false, false}, {"Strong's", kGreen, false, false}},
        {{"a (", kFont, true, false}},
        {{"a (", kFont, false, true}},
        {{"(", kGreen, false, false}},
        {{"(\\", kFont, false, false}},
    };
    for (const TRichLine& line : cases) {
        std::string code;
        EXPECT_EQ(RoundTrip(line, code), line) << "code: " << code;
    }
    RandomRoundTrips(5, "a(G1 ", 6);
}

// A backslash typed in the note stays text before "\\", "@" and ")", and
// before the codes that start with a backslash.
TEST(MemoNoteCodes, BackslashBeforeCodesStaysText) {
    const std::vector<TRichLine> cases = {
        {{"a\\", kFont, true, false}},
        {{"a\\@b", kFont, false, false}},
        {{"a\\)", kFont, false, true}},
        {{"\\\\", kFont, false, false}},
        {{"x\\", kFont, false, false}, {"y", kGreen, false, false}},
        {{"(\\@", kFont, false, false}},
    };
    for (const TRichLine& line : cases) {
        std::string code;
        EXPECT_EQ(RoundTrip(line, code), line) << "code: " << code;
    }
    // Lines without a literal backslash are written as before.
    EXPECT_EQ(TmemoNote::EncodeLine({{"a(", kFont, false, false}, {"b", kFont, true, false}}), "a((\\\\)\\@b\\@");
    RandomRoundTrips(9, "\\@)(G1", 6);
}
