/*
 * Writes small .gs files into a temporary program folder, loads them through LoadGs and checks the
 * stream, the book, chapter and variant tables and the running maxima. Load takes a description
 * and LoadBytes raw bytes, but both write to the same path and load into the same store, so a
 * second call shows what one load leaves behind for the next. LoadGs returns 0 when the text was
 * loaded and a value above 0 when it was refused. The damage tests load a good text first, because
 * a refused file has to leave that text in place.
 */
#include "store/cIntLin.h"

#include "tests/support/GsFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace vlk;
using namespace vlk::test;

namespace {

class GsTest : public ::testing::Test {
protected:
    // LoadGs takes no argument and finds its file through the pending name and folder, so these
    // must lead to the same file as GsPath. The globals are reset because maxima such as
    // MaxStreamLast outlive a single test.
    void SetUp() override {
        ResetTextStoreGlobals();
        s->DataDir = TintLin::DataDirFor(dir.Path());
        s->PendingTextName = "Tiny";
        s->PendingTextDir = s->DataDir + "Tiny/";
    }
    std::string GsPath() { return dir.File("interlinear/Tiny/Tiny.gs"); }
    int Load(const GsSpec& spec) {
        WriteGs(GsPath(), spec);
        return s->LoadGs();
    }
    int LoadBytes(const std::string& bytes) {
        WriteFile(GsPath(), bytes);
        return s->LoadGs();
    }

    TempProgramDir dir;
    // Declared after dir, so it is destroyed first, while the folder still exists.
    TIntLinScope s;
};

// Replaces the XML alone: stream and chapter index stay those of the Tiny text, so the book list
// need not match them.
GsSpec WithBooks(std::vector<GsBook> books, const std::string& between = "") {
    GsSpec g = TinyGs();
    g.xml = GsXml(books, {{"TR", "Textus Receptus"}}, "NT", between);
    return g;
}

} // namespace

TEST_F(GsTest, LoadsTheTinyText) {
    GsSpec g = TinyGs();
    g.extraChunks.push_back(Chunk(4711, kChunkPlain, 3, "abcdef")); // not ours: passed over
    ASSERT_EQ(Load(g), 0);
    EXPECT_EQ(s->StreamLast, kTinyStreamLast);
    // A last index L stands for L + 1 values from the file. The two extra ones are the end
    // sentinel, 65001 and 16384, which has the form of a verse marker but lies behind StreamLast.
    ASSERT_EQ(s->Stream.size(), static_cast<std::size_t>(kTinyStreamLast) + 3);
    EXPECT_EQ(s->Stream[40], 118);
    EXPECT_EQ(s->Stream[41], 65001);
    EXPECT_EQ(s->Stream[42], 16384);
    EXPECT_EQ(MaxStreamLast, kTinyStreamLast);
    EXPECT_EQ(MaxTextWords, kTinyStreamLast);

    TCalcpos& cp = *s->Calcpos;
    EXPECT_EQ(cp.BookCount, 2);
    EXPECT_EQ(cp.Books[0].Testament, '-');
    EXPECT_EQ(cp.Books[1].Code.str(), "MAT");
    EXPECT_EQ(cp.Books[1].BookName, "Matthew");
    EXPECT_EQ(cp.Books[1].Abbrev.str(), "Mat");
    EXPECT_EQ(cp.Books[1].ChapterTotal, 2);
    EXPECT_EQ(cp.Books[1].Testament, 'B');
    EXPECT_EQ(cp.Books[2].Code.str(), "MRK");
    EXPECT_EQ(cp.VariantCount, 1);
    // The display name joins siglum and description. VariantNames counts from 1 while Variants
    // counts from 0.
    EXPECT_EQ(cp.VariantNames[1], "TR : Textus Receptus");
    ASSERT_EQ(s->Variants.size(), 1u);
    EXPECT_EQ(s->Variants[0].Siglum, "TR");
    EXPECT_EQ(s->Variants[0].Description, "Textus Receptus");
    EXPECT_EQ(cp.LastChapter, 2);
    // The step is the largest power of two below the last chapter index: 1 for 2 here, 1024 for
    // 1499 in the capacity test.
    EXPECT_EQ(cp.SearchStep, 1);
    EXPECT_EQ(cp.Chapters[1].Start, 16);
    EXPECT_EQ(cp.Chapters[3].Start, kChapterSentinel);

    // A longer text raises the largest last index, a shorter one leaves it.
    GsSpec small = TinyGs();
    small.stream.resize(10);
    ASSERT_EQ(Load(small), 0);
    EXPECT_EQ(s->StreamLast, 9);
    EXPECT_EQ(MaxStreamLast, kTinyStreamLast);
}

// Attributes count by their place, not their name. The code is cut to three characters and the
// abbreviation to five, so MATT gives MAT and Matthe gives Matth. Exactly "OT" gives testament
// 'A'; "ot" and an empty value both give 'B'.
TEST_F(GsTest, BookAttributesByPosition) {
    ASSERT_EQ(Load(WithBooks({{"MATT", "Ma\xC3\xA9 \xE2\x82\xAC", "Matthe", "28", "OT"},
                              {"MRK", "Mark", "Mk", "16", "ot"},
                              {"LUK", "Luke", "Lk", "24", ""},
                              {"JHN", "John", "Jn", "21", "NT"}},
                             "  <!-- a comment takes a book number -->\n")),
              0);
    TCalcpos& cp = *s->Calcpos;
    // Four books plus the three comments between them make 7, so the books themselves sit at 1, 3,
    // 5 and 7.
    EXPECT_EQ(cp.BookCount, 7);
    EXPECT_EQ(cp.Books[1].Code.str(), "MAT");
    EXPECT_EQ(cp.Books[1].Abbrev.str(), "Matth");
    EXPECT_EQ(cp.Books[1].BookName, "Ma\xE9 \x80"); // cp1252
    EXPECT_EQ(cp.Books[1].ChapterTotal, 28);
    EXPECT_EQ(cp.Books[1].Testament, 'A');
    EXPECT_EQ(cp.Books[2], Tbk_rec{}); // the comment
    EXPECT_EQ(cp.Books[3].Code.str(), "MRK");
    EXPECT_EQ(cp.Books[3].Testament, 'B');
    EXPECT_EQ(cp.Books[5].Testament, 'B');
    EXPECT_EQ(cp.Books[7].Code.str(), "JHN");

    // Loading another text leaves nothing of the books before.
    ASSERT_EQ(Load(WithBooks({{"GEN", "Genesis", "Gen", "50", "OT"}})), 0);
    EXPECT_EQ(cp.BookCount, 1);
    EXPECT_EQ(cp.Books[3], Tbk_rec{});
}

TEST_F(GsTest, ChapterIndexCapacity) {
    GsSpec g = TinyGs();
    g.chapters = MakeChapters(1500);
    ASSERT_EQ(Load(g), 0);
    // 1500 records fill the indexes 0 to 1499 and the sentinel takes slot 1500. One record more is
    // refused.
    EXPECT_EQ(s->Calcpos->LastChapter, 1499);
    EXPECT_EQ(s->Calcpos->SearchStep, 1024);
    EXPECT_EQ(s->Calcpos->Chapters[1500].Start, kChapterSentinel);

    g.chapters = MakeChapters(1501);
    EXPECT_GT(Load(g), 0);
    EXPECT_EQ(s->Calcpos->LastChapter, 1499); // the text loaded before stays
}

TEST_F(GsTest, DamagedFilesAreRefusedAndChangeNothing) {
    ASSERT_EQ(Load(TinyGs()), 0);
    const TCalcpos before = *s->Calcpos;

    std::vector<GsBook> many;
    for (int i = 0; i < 71; ++i) many.push_back({"B" + std::to_string(i), "n", "a", "1", "NT"});
    std::vector<GsVariant> six(6, GsVariant{"S", "D"});

    // Apart from the short header, the cases start from the valid Tiny text and spoil one part of
    // it, so a refusal points at the rule named in the label.
    const std::vector<std::pair<const char*, std::function<std::string()>>> cases = {
        {"wrong kind", [] { auto f = GsFile(TinyGs()); f.kind = kKindWordList; return ChunkFileBytes(f); }},
        {"wrong version", [] { auto f = GsFile(TinyGs()); f.version = 101; return ChunkFileBytes(f); }},
        {"no chunks", [] { auto f = GsFile(TinyGs()); f.chunkCount = 0; return ChunkFileBytes(f); }},
        {"short header", [] { return std::string("\x48\xF4\x64", 3); }},
        {"XML does not parse", [] { auto g = TinyGs(); g.xml = "<VLK><BOOKS></VLK>"; return ChunkFileBytes(GsFile(g)); }},
        {"no BOOKS", [] { auto g = TinyGs(); g.xml = "<VLK><VARIANTS/></VLK>"; return ChunkFileBytes(GsFile(g)); }},
        {"no VARIANTS", [] { auto g = TinyGs(); g.xml = "<VLK><BOOKS/></VLK>"; return ChunkFileBytes(GsFile(g)); }},
        {"book with four attributes", [] {
             auto g = TinyGs();
             g.xml = "<VLK><BOOKS><B a=\"MAT\" b=\"M\" c=\"M\" d=\"1\"/></BOOKS><VARIANTS/></VLK>";
             return ChunkFileBytes(GsFile(g));
         }},
        {"chapter count not a number", [] { return ChunkFileBytes(GsFile(WithBooks({{"MAT", "M", "M", "x2", "NT"}}))); }},
        {"chapter count past a byte", [] { return ChunkFileBytes(GsFile(WithBooks({{"MAT", "M", "M", "256", "NT"}}))); }},
        {"71 books", [&] { auto g = TinyGs(); g.xml = GsXml(many, {}); return ChunkFileBytes(GsFile(g)); }},
        {"6 variants", [&] { auto g = TinyGs(); g.xml = GsXml({{"MAT", "M", "M", "1"}}, six); return ChunkFileBytes(GsFile(g)); }},
        {"variant with one attribute", [] {
             auto g = TinyGs();
             g.xml = "<VLK><BOOKS/><VARIANTS><V s=\"TR\"/></VARIANTS></VLK>";
             return ChunkFileBytes(GsFile(g));
         }},
        {"chapter records of 8 bytes", [] {
             auto f = GsFile(TinyGs());
             // 24 bytes are three whole records of 8, so the size of the record is what is wrong
             // here, not a remainder.
             f.chunks.back() = Chunk(3010, kChunkPlain, 8, std::string(24, '\0'));
             return ChunkFileBytes(f);
         }},
        {"no chapter index", [] { auto f = GsFile(TinyGs()); f.chunks.pop_back(); return ChunkFileBytes(f); }},
        {"empty chapter index", [] { auto f = GsFile(TinyGs()); f.chunks.back() = Chunk(3010, kChunkPlain, 7, ""); return ChunkFileBytes(f); }},
        {"no stream", [] { auto f = GsFile(TinyGs()); f.chunks.erase(f.chunks.begin() + 1); return ChunkFileBytes(f); }},
        {"stream count past the file", [] {
             auto f = GsFile(TinyGs());
             f.chunks[1].count = 1000000;
             // With the chapter index gone the stream is the last chunk, so its count of 1000000
             // runs past the end of the file and not into another chunk.
             f.chunks.pop_back();
             return ChunkFileBytes(f);
         }},
        {"file cut short", [] { auto b = ChunkFileBytes(GsFile(TinyGs())); return b.substr(0, b.size() - 10); }},
        {"XML chunk past the file", [] {
             auto f = GsFile(TinyGs());
             f.chunks.resize(1);
             f.chunks[0].count = 0x7FFFFFFF;
             return ChunkFileBytes(f);
         }},
    };
    // The store is not reloaded between cases. Whatever a refused file changed would therefore
    // still show in the cases after it.
    for (const auto& [what, make] : cases) {
        EXPECT_GT(LoadBytes(make()), 0) << what;
        EXPECT_EQ(s->StreamLast, kTinyStreamLast) << what;
        EXPECT_EQ(s->Stream.size(), static_cast<std::size_t>(kTinyStreamLast) + 3) << what;
        EXPECT_EQ(s->Calcpos->BookCount, before.BookCount) << what;
        EXPECT_EQ(s->Calcpos->Books[1], before.Books[1]) << what;
        EXPECT_EQ(s->Calcpos->LastChapter, before.LastChapter) << what;
        EXPECT_EQ(s->Calcpos->Chapters[1], before.Chapters[1]) << what;
        EXPECT_EQ(s->Calcpos->VariantCount, before.VariantCount) << what;
        EXPECT_EQ(s->Variants.size(), 1u) << what;
    }

    std::remove(GsPath().c_str());
    EXPECT_GT(s->LoadGs(), 0);
}

TEST_F(GsTest, ReadTextCoverage) {
    EXPECT_EQ(s->ReadTextCoverage("Tiny"), ""); // no file
    GsSpec g = TinyGs();
    g.xml = GsXml({{"GEN", "Genesis", "Gen", "50", "OT"}}, {}, "ALL");
    WriteGs(GsPath(), g);
    EXPECT_EQ(s->ReadTextCoverage("Tiny"), "ALL");
    EXPECT_EQ(s->ReadTextCoverage("Other"), "");
    // The XML still says "ALL"; the file kind alone makes the answer empty.
    auto f = GsFile(g);
    f.kind = kKindWordList;
    WriteChunkFile(GsPath(), f);
    EXPECT_EQ(s->ReadTextCoverage("Tiny"), "");
}

TEST_F(GsTest, RandomlyDamagedFilesNeverBreakTheStore) {
    const std::string good = ChunkFileBytes(GsFile(TinyGs()));
    std::uint32_t seed = 12345;
    // The fixed seed repeats the same damage on each run. The low bits of such a generator have
    // short periods, so they are shifted out.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        const int flips = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < flips; ++i) bytes[next() % bytes.size()] = static_cast<char>(next());
        // One round in five also cuts the file, by at least one byte and possibly down to nothing.
        if (round % 5 == 0) bytes.resize(next() % bytes.size());
        if (LoadBytes(bytes) != 0) continue;
        ++loaded;
        // Whatever loaded must be safe to walk.
        TVerseRef r;
        r.Verse = 2;
        // Starts before the text and ends behind the sentinel, so positions out of range are tried
        // at both ends. Results are not compared; the calls just have to return.
        for (std::int32_t p = -2; p <= s->StreamLast + 3; ++p) {
            // VerseStartBefore moves the position it is given, so it gets a copy and p keeps
            // counting. It also writes the verse it found into r, which FindVerseMarker then looks
            // for.
            std::int32_t q = p;
            s->VerseStartBefore(q, r);
            char part;
            std::int16_t verse;
            s->StepVerses(p, 1, true, part, verse);
            s->StepVerses(p, -2, false, part, verse);
            s->FindVerseMarker(p, r);
            s->PosToRefText(p);
        }
    }
    EXPECT_GT(loaded, 0); // some damage lands in words and loads
}
