#include "store/cTxtData.h"

#include "tests/support/TxtDataFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace vlk;
using namespace vlk::test;

namespace {

TxtDataSpec Sample() {
    TxtDataSpec s;
    s.verses = {{"MAT", "1", "1", "a1"},  {"MAT", "1", "2", "b22"}, {"MAT", "2", "1", "c333"},
                {"MAT", "2", "2", "d"},   {"MRK", "1", "1", "e55555"}, {"MRK", "1", "2", "f"},
                {"MRK", "1", "3", "g"}};
    return s;
}

struct TxtDataTest : ::testing::Test {
    TempProgramDir dir;
    TtxtData td;

    void LoadSpec(const TxtDataSpec& s) {
        WriteTxtData(dir.File("links/sample.dat"), s);
        td.Dir = dir.Path() + "links";
        td.FileName = "SAMPLE.DAT"; // names on disk may differ in case
        ASSERT_TRUE(td.Open());
    }
    void Seek(const tbcvs& k) {
        td.Key = k;
        ASSERT_TRUE(td.SeekRecord());
    }
};

} // namespace

TEST_F(TxtDataTest, LoadsAllParts) {
    LoadSpec(Sample());
    EXPECT_EQ(td.Load(), 0);
    EXPECT_FALSE(td.Broken);
    EXPECT_EQ(td.HeaderRec.Version[0], 1);
    EXPECT_EQ(td.XmlText, "<textdata name=\"Sample\"/>");
    EXPECT_STREQ(td.Xml.first_child().name(), "textdata");
    EXPECT_EQ(td.DataCount, 2 + 3 + 4 + 1 + 6 + 1 + 1);

    const T2IDX& verses = td.Index.Verses();
    EXPECT_EQ(verses.Names, "123");
    EXPECT_EQ(verses.Starts, (std::vector<std::int32_t>{1, 2, 3, 4})); // three names, four starts
    EXPECT_EQ(verses.Count(), 7);
    EXPECT_EQ(td.Index.Books().ItemName(1), "MRK");
    EXPECT_EQ(td.Index.Chapters().Value(2), 4);
}

TEST_F(TxtDataTest, LocateByKey) {
    LoadSpec(Sample());
    ASSERT_EQ(td.Load(), 0);
    Tindexpos& ix = td.Index;
    ix.Locate({"mat", "2", "1"}); // book text in lower case
    EXPECT_EQ(ix.Located, 5);
    EXPECT_EQ(ix.WorkBookIdx, 0);
    EXPECT_EQ(ix.WorkChapterIdx, 1);
    EXPECT_EQ(ix.WorkVerseIdx, 2);
    ix.Locate({"LUK", "1", "1"});
    EXPECT_EQ(ix.Located, -1);
    ix.Locate({"MRK", "9", "1"});
    EXPECT_EQ(ix.Located, -1);
    // A verse its chapter lacks is found further on (MRK 1:3), as the scans run to the end of the level.
    ix.Locate({"MAT", "1", "3"});
    EXPECT_EQ(ix.WorkVerseIdx, 6);
}

TEST_F(TxtDataTest, SeekThenNextRecords) {
    LoadSpec(Sample());
    ASSERT_EQ(td.Load(), 0);
    Seek({"MAT", "1", "2"});
    ASSERT_TRUE(td.NextRecord());
    EXPECT_EQ(td.RecordText, "b22");
    EXPECT_EQ(td.PrevKey, (tbcvs{"MAT", "1", "2"}));
    EXPECT_EQ(td.Key, (tbcvs{"MAT", "2", "1"}));
    ASSERT_TRUE(td.NextRecord());
    EXPECT_EQ(td.RecordText, "c333");
    ASSERT_TRUE(td.NextRecord());
    EXPECT_EQ(td.RecordText, "d");
    ASSERT_TRUE(td.NextRecord()); // across the book boundary
    EXPECT_EQ(td.RecordText, "e55555");
    EXPECT_EQ(td.Key, (tbcvs{"MRK", "1", "2"}));

    // The last record ends with the data area; after it there is nothing to read.
    Seek({"MRK", "1", "2"});
    ASSERT_TRUE(td.NextRecord());
    EXPECT_EQ(td.RecordText, "f");
    ASSERT_TRUE(td.NextRecord());
    EXPECT_EQ(td.RecordText, "g");
    EXPECT_FALSE(td.NextRecord());

    td.Key = {"XYZ", "1", "1"};
    EXPECT_FALSE(td.SeekRecord());
    EXPECT_FALSE(td.NextRecord());
}

// A verse its chapter lacks (and no later one has) reads from the chapter's
// first verse, whatever verse was read before.
TEST_F(TxtDataTest, MissingVerseReadsFromItsChaptersFirstVerse) {
    LoadSpec(Sample());
    ASSERT_EQ(td.Load(), 0);
    for (const tbcvs& before : {tbcvs{"MRK", "1", "2"}, tbcvs{"MAT", "1", "1"}}) {
        Seek(before);
        ASSERT_TRUE(td.NextRecord());
        Seek({"MAT", "2", "9"});
        EXPECT_EQ(td.Index.SavedVerseIdx, 2);
        ASSERT_TRUE(td.NextRecord());
        EXPECT_EQ(td.RecordText, "c333") << "after " << before.Book << " " << before.Chapter;
        EXPECT_EQ(td.Key, (tbcvs{"MAT", "2", "2"}));
    }
}

TEST_F(TxtDataTest, RecordsPastTheWindowAreCut) {
    TxtDataSpec s = Sample();
    s.verses[1].text = std::string(70000, 'x');
    LoadSpec(s);
    ASSERT_EQ(td.Load(), 0);
    Seek({"MAT", "1", "1"});
    ASSERT_TRUE(td.NextRecord());
    EXPECT_EQ(td.RecordText, "a1");
    ASSERT_TRUE(td.NextRecord());
    EXPECT_EQ(td.RecordText.size(), 64000u - 2u);
    ASSERT_TRUE(td.NextRecord());
    EXPECT_EQ(td.RecordText, "");
}

TEST_F(TxtDataTest, SteppingAcrossChapterAndBook) {
    LoadSpec(Sample());
    ASSERT_EQ(td.Load(), 0);
    Tindexpos& ix = td.Index;
    ix.SetAbsolute(3);
    ix.RefreshCurrent();
    EXPECT_EQ(ix.WorkKey, (tbcvs{"MAT", "2", "2"}));
    EXPECT_TRUE(ix.StepWork(1));
    ix.RefreshCurrent();
    EXPECT_EQ(ix.WorkKey, (tbcvs{"MRK", "1", "1"}));
    EXPECT_TRUE(ix.StepWork(-2));
    ix.RefreshCurrent();
    EXPECT_EQ(ix.WorkKey, (tbcvs{"MAT", "2", "1"}));
    EXPECT_TRUE(ix.StepWork(-1));
    ix.RefreshCurrent();
    EXPECT_EQ(ix.WorkKey, (tbcvs{"MAT", "1", "2"}));
    EXPECT_TRUE(ix.StepWork(-1));
    EXPECT_FALSE(ix.StepWork(-1)); // at the first verse item

    // The first verse item of a chapter belongs to that chapter and its book.
    for (auto [v, key] : {std::pair{2, tbcvs{"MAT", "2", "1"}}, std::pair{4, tbcvs{"MRK", "1", "1"}},
                          std::pair{0, tbcvs{"MAT", "1", "1"}}, std::pair{6, tbcvs{"MRK", "1", "3"}}}) {
        ix.SetAbsolute(v);
        ix.RefreshCurrent();
        EXPECT_EQ(ix.WorkKey, key) << "verse item " << v;
    }

    ix.SetAbsolute(5);
    EXPECT_TRUE(ix.StepWork(1));
    EXPECT_FALSE(ix.StepWork(1)); // ends one past the last item
    EXPECT_EQ(ix.WorkVerseIdx, 7);
    EXPECT_FALSE(ix.StepWork(1));
    ix.RefreshCurrent(); // names of indexes past a level give its last item
    EXPECT_EQ(ix.WorkKey, (tbcvs{"MRK", "1", "3"}));

    ix.Reset();
    EXPECT_EQ(ix.CurKey, (tbcvs{"MAT", "1", "1"}));
    ix.StepSaved(3);
    EXPECT_TRUE(ix.Next());
    EXPECT_EQ(ix.CurKey, (tbcvs{"MRK", "1", "1"}));
}

// Chapter and book starts are read from the file: the most negative value
// must stop nothing and wrap nothing when stepping back over it.
TEST(IndexPosTest, SteppingBackOverDamagedStartsStaysDefined) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    Tindexpos ix;
    ix.Books().Items = {{0, 0}, {0, kMin}};
    ix.Chapters().Items = {{0, 0}, {0, kMin}, {0, 2}};
    ix.Verses().Items = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    ix.WorkBookIdx = 1;
    ix.WorkChapterIdx = 1;
    ix.WorkVerseIdx = 3;
    EXPECT_TRUE(ix.StepWork(-3));
    EXPECT_EQ(ix.WorkVerseIdx, 0);
    EXPECT_EQ(ix.WorkChapterIdx, 1); // no chapter starts where the damaged one claims
    EXPECT_EQ(ix.WorkBookIdx, 1);
    EXPECT_FALSE(ix.StepWork(-1));
    EXPECT_EQ(ix.WorkVerseIdx, 0);
}

TEST_F(TxtDataTest, BadFilesLoadNothingOrFlagBroken) {
    // Wrong kind.
    ChunkFileSpec f;
    f.kind = kKindWordList;
    f.chunks = TxtDataChunks(Sample());
    WriteChunkFile(dir.File("bad/kind.dat"), f);
    td.Dir = dir.Path() + "bad";
    td.FileName = "kind.dat";
    ASSERT_TRUE(td.Open());
    EXPECT_EQ(td.Load(), 5);

    // An index group with item counts past the file.
    TxtDataSpec s = Sample();
    std::vector<ChunkSpec> chunks = TxtDataChunks(s);
    ChunkSpec& idx = chunks.back();
    idx.bytes = SubChunk(2110, 3, 1, "MAT") + SubChunk(2120, 1, 1, "\x03") + SubChunk(2130, 100000, 8, "");
    f.kind = kKindTextData;
    f.chunks = chunks;
    WriteChunkFile(dir.File("bad/count.dat"), f);
    td.FileName = "count.dat";
    ASSERT_TRUE(td.Open());
    EXPECT_GT(td.Load(), 0);
    EXPECT_TRUE(td.Broken);
    td.Key = {"MAT", "1", "1"};
    EXPECT_FALSE(td.SeekRecord());

    // Name lengths running past the names.
    chunks.back().bytes = SubChunk(2110, 3, 1, "MAT") + SubChunk(2120, 1, 1, "\x09") + SubChunk(2130, 0, 8, "");
    f.chunks = chunks;
    WriteChunkFile(dir.File("bad/names.dat"), f);
    td.FileName = "names.dat";
    ASSERT_TRUE(td.Open());
    td.Load();
    EXPECT_TRUE(td.Broken);

    td.FileName = "missing.dat";
    EXPECT_FALSE(td.Open());
    EXPECT_EQ(td.Load(), 5);
}

// Cut or damaged files must never read out of bounds (run under the sanitizers).
TEST_F(TxtDataTest, TruncatedAndScrambledFilesAreSafe) {
    const std::string good = TxtDataBytes(Sample());
    std::mt19937 rng(11);
    td.Dir = dir.Path();
    td.FileName = "t.dat";
    auto tryBytes = [&](const std::string& bytes) {
        WriteFile(dir.File("t.dat"), bytes);
        ASSERT_TRUE(td.Open());
        td.Load();
        td.Key = {"MAT", "1", "2"};
        if (td.SeekRecord())
            for (int i = 0; i < 10; ++i) td.NextRecord();
        td.Index.SetAbsolute(static_cast<std::int32_t>(rng() % 20) - 5);
        td.Index.RefreshCurrent();
        td.Index.StepWork(3);
        td.Index.StepWork(-5);
    };
    for (std::size_t n = 0; n < good.size(); n += 3) tryBytes(good.substr(0, n));
    for (int round = 0; round < 300; ++round) {
        std::string b = good;
        for (int k = 0; k < 4; ++k) b[rng() % b.size()] = static_cast<char>(rng());
        tryBytes(b);
    }
}
