/*
 * Exercises the chunked file format from single little-endian fields up to whole files.
 * TByteWriter and TByteReader carry the fields, WriteBlock and ReadBlock add the optional
 * scrambling, and TChunkWriter and TChunkReader build and walk files made of a header followed by
 * chunks. A reader must be opened with the expected kind before NextChunk hands out chunk headers,
 * and the data of a chunk may be read in part or not at all. Many cases feed in damaged or
 * inconsistent input, where the walk has to end and a save has to leave the old file as it was.
 */
#include "store/UChunks.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace vlk;
using vlk::test::Chunk;
using vlk::test::ChunkFileBytes;
using vlk::test::ChunkFileSpec;
using vlk::test::ChunkSpec;

namespace {

// What a typical reader would take from a word-list file: tags 1000 and 4030,
// read partly or wholly; everything else is passed over.
struct Walk {
    bool opened = false;
    std::map<std::uint16_t, std::string> got;
    std::vector<std::uint16_t> seen;
    bool broken = false;
};

// Opens the bytes as the given kind and records what the walk meets. The loop runs even if Open
// fails, since NextChunk then returns false at once. readAtMost cuts each read short, to show that
// finding the next header does not depend on how much was read.
Walk WalkFile(std::string bytes, std::uint16_t kind, std::int32_t readAtMost = 1 << 30) {
    Walk w;
    TChunkReader r(std::move(bytes));
    w.opened = r.Open(kind);
    while (r.NextChunk()) {
        w.seen.push_back(r.Chunk().Tag);
        if (r.Chunk().Tag == 1000 || r.Chunk().Tag == 4030) {
            // The minimum is taken in 64 bits because count x size can exceed 32; only the capped
            // result is narrowed.
            const std::int64_t n = std::min<std::int64_t>(r.Chunk().DataBytes(), readAtMost);
            std::string s;
            if (r.ReadChunkData(s, static_cast<std::int32_t>(n))) w.got[r.Chunk().Tag] = s;
        }
    }
    w.broken = r.Broken();
    return w;
}

} // namespace

TEST(ByteIo, FieldsAreLittleEndian) {
    TByteWriter w;
    w.U8(0x01);
    w.U16(0x0302);
    w.I16(-2);
    w.I32(0x07060504);
    w.I32(-1);
    w.FileHeader({kKindWordList, 100, 1, 3});
    // The length is given because the bytes contain zeros: 1 + 2 + 2 + 4 + 4 = 13 for the fields
    // and 2 + 2 + 4 + 4 = 12 for the file header, 25 in all. The kind 61536 is 0xF060, hence 60
    // F0.
    const std::string expect("\x01\x02\x03\xFE\xFF\x04\x05\x06\x07\xFF\xFF\xFF\xFF"
                             "\x60\xF0\x64\x00\x01\x00\x00\x00\x03\x00\x00\x00",
                             25);
    EXPECT_EQ(w.Data(), expect);

    TByteReader r(w.Data());
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U16(), 0x0302);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.I32(), 0x07060504);
    EXPECT_EQ(r.I32(), -1);
    TFileHeader h;
    ASSERT_TRUE(r.ReadFileHeader(h));
    EXPECT_EQ(h, (TFileHeader{61536, 100, 1, 3}));
    EXPECT_FALSE(r.Failed());
    // A read past the end yields 0, which could also be a real value, so only Failed() tells the
    // two apart.
    EXPECT_EQ(r.U16(), 0); // past the end
    EXPECT_TRUE(r.Failed());
}

TEST(ByteIo, KindTagsAreTheNegativeNumbers) {
    EXPECT_EQ(kKindTextStream, static_cast<std::uint16_t>(-3000));
    // Taken modulo 65536, -4000 becomes 61536.
    EXPECT_EQ(kKindWordList, static_cast<std::uint16_t>(-4000));
    EXPECT_EQ(kKindChoices, static_cast<std::uint16_t>(-5000));
    EXPECT_EQ(kKindTextData, static_cast<std::uint16_t>(-2000));
}

TEST(Blocks, ZeroLengthAndShortReads) {
    TByteWriter w;
    // The mark 'x' would show a zero-length read that touched its target.
    char none = 'x';
    EXPECT_TRUE(WriteBlock(w, &none, 0, true));
    EXPECT_TRUE(WriteBlock(w, &none, 0, false));
    EXPECT_EQ(w.Size(), 0u);
    EXPECT_FALSE(WriteBlock(w, &none, -1, false));

    const std::string three = "abc";
    TByteReader r(three);
    EXPECT_TRUE(ReadBlock(r, &none, 0, true));
    EXPECT_EQ(none, 'x');
    char buf[4] = {'1', '2', '3', '4'};
    EXPECT_FALSE(ReadBlock(r, buf, 4, false)); // fewer bytes than asked: nothing read
    EXPECT_EQ(std::string(buf, 4), "1234");
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_FALSE(ReadBlockB(r, buf, -1, false));
    r.ClearFailure();
    EXPECT_TRUE(ReadBlockB(r, buf, 3, false));
    EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST(Blocks, ScrambleRoundTripChangesEveryByteAndKeepsTheSource) {
    // Larger than the old 100001-byte staging buffer: must neither overflow nor be refused.
    std::string plain(150000, '\0');
    // 7 is odd, so i * 7 runs through all 256 byte values before it repeats.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7);
    const std::string source = plain;
    TByteWriter w;
    ASSERT_TRUE(WriteBlock(w, plain.data(), static_cast<std::int32_t>(plain.size()), true));
    EXPECT_EQ(plain, source);
    ASSERT_EQ(w.Size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_NE(w.Data()[i], plain[i]) << i;
        ASSERT_EQ(static_cast<std::uint8_t>(w.Data()[i] ^ plain[i]), kScrambleMask);
    }
    TByteReader r(w.Data());
    std::string back;
    ASSERT_TRUE(ReadBlock(r, back, static_cast<std::int32_t>(plain.size()), true));
    EXPECT_EQ(back, plain);
}

TEST(ChunkReader, UnknownChunksAndShortReadsDoNotDisturbTheWalk) {
    const ChunkSpec header = Chunk(1000, kChunkScrambled, 40, std::string(40, 'h'));
    const ChunkSpec texts = Chunk(4030, kChunkPlain, 1, "alpha beta gamma");
    const ChunkSpec unknown = Chunk(7777, kChunkPlain, 3, "zzzzzzzzz");
    const std::string plain = ChunkFileBytes({kKindWordList, 100, 1, {}, {header, texts}});
    const std::string padded = ChunkFileBytes({kKindWordList, 100, 1, {}, {header, unknown, texts, unknown}});

    const Walk a = WalkFile(plain, kKindWordList);
    const Walk b = WalkFile(padded, kKindWordList);
    ASSERT_TRUE(a.opened);
    EXPECT_EQ(a.got, b.got);
    EXPECT_EQ(b.got.at(1000), std::string(40, 'h')); // unscrambled
    EXPECT_EQ(b.got.at(4030), "alpha beta gamma");
    EXPECT_EQ(b.seen, (std::vector<std::uint16_t>{1000, 7777, 4030, 7777}));
    EXPECT_FALSE(b.broken);

    // Readers that take only the first bytes of each chunk still find every header.
    const Walk c = WalkFile(padded, kKindWordList, 2);
    EXPECT_EQ(c.seen, b.seen);
    EXPECT_EQ(c.got.at(4030), "al");
}

TEST(ChunkReader, RefusesOtherKindsAndVersions) {
    const std::vector<ChunkSpec> one{Chunk(5100, kChunkPlain, 1, "\x01\x02")};
    struct Case { const char* what; ChunkFileSpec spec; };
    const Case cases[] = {
        {"choice file read as word list", {kKindChoices, 100, 1, {}, one}},
        {"text stream read as word list", {kKindTextStream, 100, 1, {}, one}},
        {"file version 101", {kKindWordList, 101, 1, {}, one}},
    };
    for (const Case& c : cases) {
        TChunkReader r(ChunkFileBytes(c.spec));
        EXPECT_FALSE(r.Open(kKindWordList)) << c.what;
        // A refused Open also bars the walk, so a caller that ignores its result gets no chunks.
        EXPECT_FALSE(r.NextChunk()) << c.what;
    }
    TChunkReader ok(ChunkFileBytes({kKindChoices, 100, 77, {}, one})); // the unit is not tested
    EXPECT_TRUE(ok.Open(kKindChoices));
    EXPECT_TRUE(ok.NextChunk());
}

TEST(ChunkReader, DamagedFilesStopCleanly) {
    const ChunkSpec good = Chunk(4030, kChunkPlain, 1, "abcd");
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t chunks; // chunk headers handed out before it stops
        bool broken;
    };
    ChunkSpec longer = good;
    longer.count = 1000; // announces more than the file holds
    ChunkSpec negative = good;
    negative.count = -4;
    ChunkSpec huge = good;
    // The product is nearly 2^62: it fits 64 bits but would overflow 32.
    huge.count = 0x7FFFFFFF;
    huge.size = 0x7FFFFFFF;
    const std::string full = ChunkFileBytes({kKindWordList, 100, 1, {}, {good, good}});
    // The empty braces in the file header let the helper count the chunks itself. As an example of
    // a cut, the full file has 12 + 2 x (12 + 4) = 44 bytes; without the last 10, 34 remain, of
    // which 28 hold the header and first chunk. The 6 left are too few for a chunk header, so one
    // chunk is handed out and the file counts as broken. A count of zero or less merely ends the
    // walk.
    const Case cases[] = {
        {"empty file", "", 0, true},
        {"half a file header", full.substr(0, 7), 0, true},
        {"zero chunks", ChunkFileBytes({kKindWordList, 100, 1, 0, {good}}), 0, false},
        {"negative chunk count", ChunkFileBytes({kKindWordList, 100, 1, -5, {good}}), 0, false},
        {"count larger than the chunks present", ChunkFileBytes({kKindWordList, 100, 1, 9, {good, good}}), 2, true},
        {"cut in the second chunk header", full.substr(0, full.size() - 10), 1, true},
        {"data past the end", ChunkFileBytes({kKindWordList, 100, 1, {}, {longer, good}}), 1, true},
        {"negative count", ChunkFileBytes({kKindWordList, 100, 1, {}, {negative, good}}), 0, true},
        {"count x size beyond 32 bits", ChunkFileBytes({kKindWordList, 100, 1, {}, {huge, good}}), 1, true},
    };
    for (const Case& c : cases) {
        TChunkReader r(c.bytes);
        std::size_t n = 0;
        if (r.Open(kKindWordList)) {
            while (r.NextChunk()) {
                ++n;
                std::string s;
                // The result is ignored because the read may well fail here; the cap keeps the
                // length within 32 bits for the huge case.
                r.ReadChunkData(s, static_cast<std::int32_t>(std::min<std::int64_t>(r.Chunk().DataBytes(), 1 << 20)));
            }
        }
        EXPECT_EQ(n, c.chunks) << c.what;
        EXPECT_EQ(r.Broken(), c.broken) << c.what;
    }
}

TEST(ChunkReader, ChunkDataRunningPastTheEndFailsTheRead) {
    ChunkSpec longer = Chunk(4030, kChunkPlain, 1, "abcd");
    longer.count = 10;
    TChunkReader r(ChunkFileBytes({kKindWordList, 100, 1, {}, {longer}}));
    ASSERT_TRUE(r.Open(kKindWordList));
    ASSERT_TRUE(r.NextChunk());
    EXPECT_TRUE(r.ChunkTruncated());
    std::string s = "kept";
    // A failed read leaves both the string and the position alone, which is why the shorter read
    // below still starts at the chunk's first byte.
    EXPECT_FALSE(r.ReadChunkData(s, 10));
    EXPECT_EQ(s, "kept");
    EXPECT_TRUE(r.ReadChunkData(s, 4)); // what is there can still be read
    EXPECT_EQ(s, "abcd");
}

TEST(ChunkWriter, WritesTheLayoutAndReplacesTheFile) {
    vlk::test::TempProgramDir dir;
    const std::string path = dir.File("interlinear/t/list.wl");
    vlk::test::WriteFile(path, "old contents");

    TChunkWriter w(kKindWordList);
    ASSERT_TRUE(w.AddChunk(1000, kChunkScrambled, 2, 3, "abcdef"));
    // Announces 2 x 2 = 4 bytes, which the two calls on Out() must supply exactly before the next
    // chunk begins.
    ASSERT_TRUE(w.BeginChunk(4020, kChunkPlain, 2, 2));
    w.Out().U16(0x1234);
    w.Out().I16(-1);
    ASSERT_TRUE(w.AddChunk(4030, kChunkPlain, 0, 1, ""));
    ASSERT_TRUE(w.SaveToFile(path));

    // The helper takes the element size and works out the count from the data: 6 bytes of size 3
    // give the count 2 passed to AddChunk above.
    const std::string expect = ChunkFileBytes({kKindWordList, 100, 1, {}, {
        Chunk(1000, kChunkScrambled, 3, "abcdef"),
        Chunk(4020, kChunkPlain, 2, std::string("\x34\x12\xFF\xFF", 4)),
        Chunk(4030, kChunkPlain, 1, ""),
    }});
    EXPECT_EQ(vlk::test::ReadFile(path), expect);
    // The first chunk's data starts at 24, after 12 bytes of file header and 12 of chunk header.
    EXPECT_EQ(vlk::test::ReadFile(path).substr(24, 6).find("abc"), std::string::npos); // stored scrambled
}

TEST(ChunkWriter, InconsistentChunksAreNotSaved) {
    vlk::test::TempProgramDir dir;
    const std::string path = dir.File("x.wlx");
    vlk::test::WriteFile(path, "old");

    TChunkWriter w(kKindChoices);
    EXPECT_FALSE(w.AddChunk(5100, kChunkPlain, 5, 1, "abc")); // data shorter than count x size
    // The refused chunk is not counted, and the writer will not save afterwards.
    EXPECT_EQ(w.ChunkCount(), 0);
    EXPECT_FALSE(w.SaveToFile(path));

    TChunkWriter w2(kKindChoices);
    ASSERT_TRUE(w2.BeginChunk(5100, kChunkPlain, 4, 1));
    w2.Out().U8(1); // three bytes short
    // Fields written through Out() are not checked one by one; Ok() and SaveToFile compare the
    // total with the announced size.
    EXPECT_FALSE(w2.Ok());
    EXPECT_FALSE(w2.SaveToFile(path));
    EXPECT_EQ(vlk::test::ReadFile(path), "old");
}

TEST(ChunkReader, RandomlyDamagedFilesAreWalkedSafely) {
    const std::string good = ChunkFileBytes({kKindWordList, 100, 1, {}, {
        Chunk(1000, kChunkScrambled, 40, std::string(40, 'h')),
        Chunk(4020, kChunkPlain, 6, std::string(36, '\x01')),
        Chunk(4030, kChunkPlain, 1, "alpha beta gamma"),
    }});
    // A fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        const int flips = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < flips; ++i) bytes[next() % bytes.size()] = static_cast<char>(next() >> 24);
        // Every third round also cuts the file, possibly down to nothing.
        if (round % 3 == 0) bytes.resize(next() % bytes.size());
        const Walk w = WalkFile(bytes, kKindWordList, 1 << 16);
        // Even chunks without data take up a header, so the file's length limits how many can be
        // found, whatever a damaged count claims. Uncut, the file has 12 + 3 x 12 + 40 + 36 + 16 =
        // 140 bytes, which allows 3 + 11 = 14.
        EXPECT_LE(w.seen.size(), 3u + bytes.size() / kChunkHeaderSize);
    }
}
