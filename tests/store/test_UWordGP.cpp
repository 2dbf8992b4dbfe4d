/*
 * Exercises the translation reader against small translations that a builder writes to files and
 * loads. The stream is a row of 16-bit records: a verse marker of 65000 plus the verse number, a
 * companion record, then one dictionary index per word. Seeks take the passage in Ref and set
 * Position to a marker; ReadVerseText reads from there, fills the verse text and moves Position
 * and Ref on to the next verse. Expected positions come from the builder's markers map, keyed
 * "book:chapter:verse" with a part letter for split verses. The later tests cut or overwrite the
 * files and expect error counts or empty results.
 */
#include "store/UWordGP.h"

#include "store/USearchHits.h"
#include "store/cIntLin.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace vlk;
using vlk::test::LoadedTranslation;
using vlk::test::TinyTranslation;
using vlk::test::TranslationBuilder;

namespace {

// Chapter and verse are narrowed to 8 and 16 bits, so a test value has to fit: chapter 256 would
// turn into 0. The verse part keeps its default.
TVerseRef Ref(const char* code, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

// Reads verse after verse from Ref's verse; each entry "CODE c:v text".
std::vector<std::string> ReadAll(TWordGP& t) {
    std::vector<std::string> out;
    // The loop ends when a read returns true, meaning Position is not on a marker, or when
    // VerseExist is false. The guard bounds it at 100 verses should a fault keep the position from
    // moving.
    for (int guard = 0; guard < 100; ++guard) {
        // Copied before the read, because the read may already move Ref to the next chapter or
        // book. The verse number comes from Lastverse instead, which belongs to the verse just
        // read.
        const TVerseRef before = t.Ref;
        if (t.ReadVerseText()) break;
        if (!t.VerseExist) break;
        out.push_back(before.BookCode.str() + " " + std::to_string(before.Chapter) + ":" +
                      std::to_string(t.Lastverse) + " " + t.VerseText);
    }
    return out;
}

// Stands in for the search results: the tests list the hit positions and choose the text number
// and whether a query is held. The remaining overrides do nothing.
class StubHits : public ISearchHits {
public:
    bool HasQuery() const override { return holds; }
    std::uint8_t HitTextNo() const override { return text; }
    // Larger than any position used in these tests, so a check against the map's size never hides
    // a hit.
    std::int64_t HitMapPositions() const override { return 100000; }
    bool TestHitBit(std::int32_t p) const override {
        for (std::int32_t h : hits)
            if (h == p) return true;
        return false;
    }
    void ResizeHitMap(bool) override {}
    TSearchLineFlags& FirstResults() override { return results; }
    bool WalkRenderingRing(int, std::int32_t&, std::uint8_t&, std::uint8_t&, std::int32_t&) override { return false; }
    bool holds = true;
    std::uint8_t text = 1;
    std::vector<std::int32_t> hits;
    TSearchLineFlags results;
};

} // namespace

TEST(WordGP, LoadsTheTinyTranslation) {
    // MaxStreamLast lives outside the text object. It is reset first so that the check below can
    // expect exactly this text's last record.
    ResetTextStoreGlobals();
    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b);
    ASSERT_TRUE(t.initialized);
    EXPECT_EQ(t.calcposErrors, 0);
    EXPECT_EQ(t.text.LoadErrors, 0);
    EXPECT_TRUE(t.text.GDOpen);
    EXPECT_EQ(t.text.WordCount, static_cast<std::int32_t>(b.words.size()));
    EXPECT_EQ(t.text.GDLast, static_cast<std::int32_t>(b.gd.size()) - 1);
    EXPECT_LT(t.text.GDLast, 2048); // the small-file case of every window
    EXPECT_EQ(MaxStreamLast, t.text.GDLast);
    EXPECT_EQ(t.text.GetWord(b.words.size() - 1), b.words.back());

    // Closing drops the text; opening reads it again.
    EXPECT_FALSE(t.text.OpenCloseGD());
    t.text.Position = 1;
    // With the text closed, the read returns false and clears VerseExist. Callers must test
    // VerseExist as well, since false alone doesn't mean that a verse was read.
    EXPECT_FALSE(t.text.ReadVerseText());
    EXPECT_FALSE(t.text.VerseExist);
    EXPECT_TRUE(t.text.OpenCloseGD());
    // Position isn't set again, so the reopened text has to be standing on the first verse's
    // marker.
    EXPECT_FALSE(t.text.ReadVerseText());
    EXPECT_EQ(t.text.VerseText, "In the beginning, God");
}

TEST(WordGP, InitFailsWithoutADictionaryFileOrTheStream) {
    for (const char* missing : {".WI1", ".WI2", ".wgp", ".GD"}) {
        SCOPED_TRACE(missing);
        // A new folder for each round, so that just one of the four files is missing at a time.
        vlk::test::TempProgramDir prog;
        const std::string dir = TinyTranslation().WriteFolder(prog, "Tiny");
        std::remove((dir + "Tiny" + missing).c_str());
        TWordGP t;
        t.Dir = dir;
        t.Name = "Tiny";
        EXPECT_FALSE(t.init());
        EXPECT_FALSE(t.GDOpen);
    }
}

TEST(WordGP, WordOffsetsAcrossHundredWordBoundaries) {
    TranslationBuilder b;
    // The lengths vary with i % 7, so adding up one length too many or too few lands inside
    // another word and shows. Index 0 is taken before the first AddWord, which makes 250 words in
    // all.
    for (int i = 1; i < 250; ++i) b.AddWord("w" + std::string(static_cast<std::size_t>(i % 7), 'x') + std::to_string(i));
    b.Chapter(1, 1);
    b.Verse(1, {b.words[1]});
    LoadedTranslation t(b);
    ASSERT_TRUE(t.initialized);
    // One .WI2 entry for each started hundred: words 0, 100 and 200.
    ASSERT_EQ(t.text.WI2Count, 3);
    for (int n : {0, 1, 99, 100, 101, 199, 200, 201, 249}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(t.text.GetWord(n), b.words[static_cast<std::size_t>(n)]);
    }
    EXPECT_EQ(t.text.WordOffset(100), t.text.WI2[1]);
    // A word's offset is the entry of its hundred plus the lengths of the words before it in that
    // hundred. Word 100 needs the entry alone, and word 101 adds the length of word 100.
    EXPECT_EQ(t.text.WordOffset(101), t.text.WI2[1] + t.text.WI1[100]);
    // Indexes run to 249. An index outside the dictionary gives offset 0 and, as the next check
    // shows, an empty word.
    EXPECT_EQ(t.text.WordOffset(250), 0); // one past the dictionary
    EXPECT_EQ(t.text.GetWord(-1), "");
}

TEST(WordGP, ReadsVerseByVerseWithSpacingAcrossChaptersAndBooks) {
    // Runs the same walk twice, the second time with bit 13 of the companions moved to bit 14.
    // Both runs must give the same list, so the reader has to move on to the next chapter for
    // either bit.
    for (int bit : {13, 14}) {
        SCOPED_TRACE(bit);
        TranslationBuilder b = TinyTranslation();
        if (bit == 14)
            for (auto& [key, pos] : b.markers) {
                // A reference, so the change goes straight into the stream before it is written to
                // disk. The companion is the record right after the marker.
                std::uint16_t& companion = b.gd[static_cast<std::size_t>(pos + 1)];
                if (companion & 0x2000) companion = static_cast<std::uint16_t>((companion & ~0x2000) | 0x4000);
            }
        LoadedTranslation t(b);
        ASSERT_TRUE(t.initialized);
        t.text.Ref = Ref("GEN", 1, 1);
        ASSERT_TRUE(t.text.SeekVerse());
        EXPECT_EQ(t.text.Position, b.markers.at("1:1:1"));
        // MAT 1:2 appears twice because it is split in two parts, each with its own marker and its
        // own read. The punctuation shows the spacing rules: none before a comma or inside
        // brackets, and none around the quotes.
        const std::vector<std::string> want = {
            "GEN 1:1 In the beginning, God",
            "GEN 1:2 the earth (void).",
            "GEN 1:3 Let there be light!",
            "GEN 2:1 Thus finished.",
            "GEN 2:2 He rested; blessed",
            "MAT 1:1 The book",
            "MAT 1:2 Abraham begat",
            "MAT 1:2 Isaac begat Jacob",
            "MAT 1:3 Judas\"and\"Zara",
            "MAT 2:1 Jesus was born",
            "MAT 2:2 Where is he?",
        };
        EXPECT_EQ(ReadAll(t.text), want);
        // Past the last verse there is nothing to read.
        EXPECT_GT(t.text.Position, t.text.GDLast);
        // At the end the read returns false with VerseExist cleared, unlike the true given for a
        // position on an ordinary word.
        EXPECT_FALSE(t.text.ReadVerseText());
        EXPECT_FALSE(t.text.VerseExist);
    }
}

TEST(WordGP, ReadingTheLastVerseOfAChapterMovesRefToTheNext) {
    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b);
    t.text.Ref = Ref("GEN", 2, 2);
    ASSERT_TRUE(t.text.SeekVerse());
    EXPECT_FALSE(t.text.ReadVerseText());
    // RefRead keeps the passage just read, while Ref already names the one that follows. Code that
    // labels the text after a read has to use RefRead.
    EXPECT_EQ(t.text.RefRead.BookCode.str(), "GEN");
    EXPECT_EQ(t.text.RefRead.Verse, 2);
    EXPECT_EQ(t.text.Ref.BookCode.str(), "MAT");
    EXPECT_EQ(t.text.Ref.Chapter, 1);
    EXPECT_EQ(t.text.Ref.Verse, 1);
    // NextVerse gives the number of the marker at Position, which must agree with Ref after the
    // move to the new book.
    EXPECT_EQ(t.text.NextVerse(), 1);
    EXPECT_EQ(t.text.Position, b.markers.at("3:1:1"));
    // Word lengths: the first word in slot 1.
    t.text.Ref = Ref("GEN", 1, 2);
    t.text.SeekVerse();
    t.text.ReadVerseText();
    // Slots count from 1 and punctuation has its own: the, earth, (, void, ) and the full stop
    // fill slots 1 to 6. RawText joins the same pieces without spaces.
    EXPECT_EQ(t.text.WordLens[0], 0);
    EXPECT_EQ(t.text.WordLens[1], 3); // "the"
    EXPECT_EQ(t.text.WordLens[6], 1); // "."
    EXPECT_EQ(t.text.RawText, "theearth(void).");
}

TEST(WordGP, ReadingOffAMarkerReportsTrueAndStays) {
    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b);
    // Marker and companion take two records, so plus 3 is the verse's second word.
    t.text.Position = b.markers.at("1:1:1") + 3; // a word
    // True tells a loop to stop. Position does not move here, so going on would read the same
    // record for ever.
    EXPECT_TRUE(t.text.ReadVerseText());
    EXPECT_EQ(t.text.Lastverse, -1);
    EXPECT_EQ(t.text.TextLen, 0);
    EXPECT_EQ(t.text.Position, b.markers.at("1:1:1") + 3);
}

TEST(WordGP, AnEmptyVerseReadsAsTheErrorText) {
    TranslationBuilder b;
    b.Chapter(1, 1);
    b.Verse(1, {});
    b.Verse(2, {"x"});
    LoadedTranslation t(b);
    t.text.Position = b.markers.at("1:1:1");
    // An empty verse is no failure: the call returns false, puts a fixed message of 18 characters
    // in as a single word and still moves on to the next marker, so a walk through the text isn't
    // held up.
    EXPECT_FALSE(t.text.ReadVerseText());
    EXPECT_EQ(t.text.VerseText, "error empty string");
    EXPECT_EQ(t.text.WordLens[1], 18);
    EXPECT_EQ(t.text.Position, b.markers.at("1:1:2"));
}

TEST(WordGP, SeekVerse) {
    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b);
    // A book the translation does not hold: nothing moves.
    t.text.Position = 17;
    t.text.Ref = Ref("XYZ", 1, 1);
    // An unknown book leaves Position alone but still puts the asked passage in RefRead.
    EXPECT_FALSE(t.text.SeekVerse());
    EXPECT_FALSE(t.text.VerseExist);
    EXPECT_EQ(t.text.Position, 17);
    EXPECT_EQ(t.text.RefRead.BookCode.str(), "XYZ");

    t.text.Ref = Ref("mat", 1, 3);
    EXPECT_TRUE(t.text.SeekVerse());
    EXPECT_TRUE(t.text.VerseExist);
    EXPECT_EQ(t.text.Position, b.markers.at("3:1:3"));
    EXPECT_EQ(t.text.Error, 0);

    // GEN 2 has two verses: verse 3 is not taken from MAT 1, the seek stays in
    // the chapter and reports it.
    t.text.Ref = Ref("GEN", 2, 3);
    EXPECT_TRUE(t.text.SeekVerse());
    EXPECT_EQ(t.text.Position, b.markers.at("1:2:1"));
    // The seek returned true although the verse is missing. Only Error tells this fall-back to the
    // chapter's first verse from an exact find.
    EXPECT_EQ(t.text.Error, 1);
}

// A translation numbered otherwise than the original: GEN 1 skips verse 3 and
// ends at 4, GEN 2 has a verse 5, EXO has no chapter, MAT 1 follows.
TranslationBuilder SkippingTranslation() {
    // Each verse's text names its own place, such as "gen1 4", so a wrong landing shows in the
    // text as well as in the position.
    TranslationBuilder b;
    b.Chapter(1, 1);
    for (int v : {1, 2, 4}) b.Verse(v, {"gen1", std::to_string(v)});
    b.Chapter(1, 2);
    for (int v : {1, 2, 3, 4, 5}) b.Verse(v, {"gen2", std::to_string(v)});
    b.Chapter(3, 1);
    b.Verse(1, {"mat1", "1"});
    b.Verse(2, {"mat1", "2a"}, 'a');
    b.Verse(2, {"mat1", "2b"}, 'b');
    return b;
}

TEST(WordGP, HeldVerseLookupsFindOnlyTheVerseAskedOrTheNextOneHeld) {
    const TranslationBuilder b = SkippingTranslation();
    LoadedTranslation t(b);
    // HeldVersePos gives the exact verse or -1. HeldVersePosFrom goes on to the next verse
    // present, across chapters and books if need be, and gives -1 when nothing follows or the book
    // is unknown.
    struct Case {
        TVerseRef ref;
        const char* held; // marker key of HeldVersePos, "" for -1
        const char* from; // marker key of HeldVersePosFrom, "" for -1
    };
    const Case cases[] = {
        {Ref("GEN", 1, 2), "1:1:2", "1:1:2"},
        {Ref("gen", 1, 4), "1:1:4", "1:1:4"},
        {Ref("GEN", 1, 3), "", "1:1:4"},   // skipped in the middle
        {Ref("GEN", 1, 5), "", "1:2:1"},   // past the chapter's end, not GEN 2:5
        {Ref("GEN", 1, 0), "", "1:1:1"},
        {Ref("GEN", 3, 1), "", "3:1:1"},   // a chapter the text lacks, not the table's last
        {Ref("EXO", 1, 1), "", "3:1:1"},   // a book without chapters
        {Ref("MAT", 1, 2), "3:1:2a", "3:1:2a"},
        {Ref("MAT", 1, 3), "", ""},        // nothing follows
        {Ref("XYZ", 1, 1), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref.BookCode.str() + " " + std::to_string(c.ref.Chapter) + ":" + std::to_string(c.ref.Verse));
        // An empty key stands for -1; it must not reach the map, where at() would throw.
        EXPECT_EQ(t.text.HeldVersePos(c.ref), *c.held ? b.markers.at(c.held) : -1);
        EXPECT_EQ(t.text.HeldVersePosFrom(c.ref), *c.from ? b.markers.at(c.from) : -1);
    }
    // A verse number no marker can hold is not taken for the word whose code
    // 65000 plus that number comes to in 16 bits.
    const std::int32_t word = b.markers.at("1:1:1") + 2; // marker, companion, first word
    // If the word's code were 7, the verse asked would be 543, and 65000 + 543 = 65543 leaves 7 in
    // 16 bits. The lookup has to reject the number before it is cut down, or it would find the
    // word.
    EXPECT_EQ(t.text.HeldVersePos(Ref("GEN", 1, 65536 - 65000 + t.text.Record(word))), -1);

    // The seek without fall-back: the verse read is the verse asked, or nothing moves.
    t.text.Ref = Ref("GEN", 1, 4);
    ASSERT_TRUE(t.text.SeekHeldVerse());
    EXPECT_EQ(t.text.Position, b.markers.at("1:1:4"));
    EXPECT_FALSE(t.text.ReadVerseText());
    EXPECT_EQ(t.text.VerseText, "gen1 4");
    // Position 5 is no seek target here, so any move by a failed seek shows.
    t.text.Position = 5;
    for (const TVerseRef& r : {Ref("GEN", 1, 3), Ref("GEN", 1, 5), Ref("GEN", 3, 1)}) {
        t.text.Ref = r;
        EXPECT_FALSE(t.text.SeekHeldVerse());
        EXPECT_EQ(t.text.Position, 5);
    }
    // The seek made for going to a passage still falls back to the chapter's first verse.
    t.text.Ref = Ref("GEN", 1, 3);
    EXPECT_TRUE(t.text.SeekVerse());
    EXPECT_EQ(t.text.Position, b.markers.at("1:1:1"));
}

TEST(WordGP, NextVerseScansOnWithoutRegardToChapters) {
    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b);
    t.text.Position = b.markers.at("1:2:1");
    // GEN 2 stops at verse 2, so the first marker with number 3 ahead is in MAT 1. Only the number
    // is compared, never the chapter.
    t.text.SetNextVerse(3);
    EXPECT_EQ(t.text.Position, b.markers.at("3:1:3"));
    EXPECT_EQ(t.text.NextVerse(), 3);
    t.text.SetNextVerse(9); // none: the last record
    EXPECT_EQ(t.text.Position, t.text.GDLast);
    // A split verse: the first part is found.
    t.text.Position = b.markers.at("3:1:1");
    t.text.SetNextVerse(2);
    EXPECT_EQ(t.text.Position, b.markers.at("3:1:2a"));
}

TEST(WordGP, StepBackToVerse) {
    TranslationBuilder b = TinyTranslation();
    b.Chapter(3, 3);
    // 150 words make the verse longer than the 99 records the step looks back, so its marker can
    // be out of reach.
    std::vector<std::string> many(150, "w");
    b.Verse(1, many);
    LoadedTranslation t(b);
    const std::int32_t m = b.markers.at("3:1:3");
    // A verse of 65535 is what NextVerse gives when the step ended on a record that is no marker.
    struct Case { std::int32_t from, to; std::uint16_t verse; };
    const std::int32_t long1 = b.markers.at("3:3:1");
    // From long1 + 99 the marker is just reached; from long1 + 100 the search ends one record
    // after it. A position past the end is first brought back to the last record, and 99 records
    // before that is still inside the long verse.
    for (const Case& c : {Case{m, m, 3}, Case{m + 1, m, 3}, Case{m + 6, m, 3}, Case{long1 + 99, long1, 1},
                          Case{long1 + 100, long1 + 1, 65535}, Case{0, 0, 65535}, Case{100000, t.text.GDLast - 99, 65535}}) {
        SCOPED_TRACE(c.from);
        t.text.Position = c.from;
        t.text.StepBackToVerse();
        EXPECT_EQ(t.text.Position, c.to);
        EXPECT_EQ(t.text.NextVerse(), c.verse);
    }
}

TEST(WordGP, FindVerseMarkerInAStreamShorterThanOneWindow) {
    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b);
    const auto at = [&](const char* k) { return b.markers.at(k); };
    struct Case {
        std::int32_t p;
        std::int32_t count;
        bool clamp;
        std::int32_t pos;
        std::int16_t verse;
        char part;
    };
    const std::int32_t last = t.text.GDLast;
    // A negative count walks back and a positive one forward, and count 0 only reports the record
    // at p. When markers run out going forward, clamp chooses between the last record, with the
    // number of the last marker passed, and that marker itself. With no marker found, the verse is
    // -1.
    const Case cases[] = {
        {at("1:1:2") + 3, -1, false, at("1:1:2"), 2, ' '},  // inside a verse: its own marker
        {at("1:1:2"), -1, false, at("1:1:1"), 1, ' '},      // on a marker: the one before
        {at("1:1:2"), 1, false, at("1:1:3"), 3, ' '},
        {at("1:1:2") + 2, 1, false, at("1:1:3"), 3, ' '},
        {at("3:1:1"), 1, false, at("3:1:2a"), 2, 'a'},
        {at("3:1:1"), 2, false, at("3:1:2b"), 2, 'b'},
        {at("3:1:3"), -1, false, at("3:1:2b"), 2, 'b'},
        {at("1:1:1"), 0, false, at("1:1:1"), 1, ' '},
        {at("1:1:1") + 2, 0, false, at("1:1:1") + 2, -1, ' '},
        {at("3:2:2"), 1, true, last, 2, ' '},               // clamped at the end
        {at("3:2:2"), 1, false, at("3:2:2"), 2, ' '},       // back to the last marker
        {at("3:2:1"), 5, false, at("3:2:2"), 2, ' '},
        {at("1:1:1"), -3, false, at("1:1:1"), 1, ' '},      // nothing before the first
        {0, -1, false, 0, -1, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p) + " " + std::to_string(c.count));
        // The start values '?' and 0 are in no row, so an output the call leaves unwritten fails
        // the check.
        char part = '?';
        std::int16_t verse = 0;
        EXPECT_EQ(t.text.FindVerseMarker(c.p, c.count, c.clamp, part, verse), c.pos);
        EXPECT_EQ(verse, c.verse);
        EXPECT_EQ(part, c.part);
    }
}

TEST(WordGP, FindVerseMarkerStaysInsideOneWindowOfALongStream) {
    TranslationBuilder b;
    b.Chapter(1, 1);
    // Ten words plus marker and companion make 12 records, so verse v starts at 1 + 12 * (v - 1).
    for (int v = 1; v <= 300; ++v) b.Verse(v, std::vector<std::string>(10, "w"));
    LoadedTranslation t(b);
    // The stream has to be longer than the window of 2048 records, or the limits below would not
    // come into play.
    ASSERT_GT(t.text.GDLast, 3000);
    char part;
    std::int16_t verse;
    // Forward from the start the window ends at record 2047: verse 171 starts at 1 + 170*12.
    EXPECT_EQ(t.text.FindVerseMarker(1, 1000, false, part, verse), b.markers.at("1:1:171"));
    EXPECT_EQ(verse, 171);
    // Near the end the window is the last 2048 records; the walk clamps there.
    EXPECT_EQ(t.text.FindVerseMarker(b.markers.at("1:1:299"), 5, true, part, verse), t.text.GDLast);
    // Back: at most 2046 records.
    const std::int32_t from = b.markers.at("1:1:300");
    // 3589 - 2046 is 1543. Verse 129 starts at 1537, before that, and verse 130 at 1549, so the
    // walk back ends on 130.
    t.text.FindVerseMarker(from, -1000, false, part, verse);
    EXPECT_EQ(verse, 130); // the first marker at or after 3589 - 2046
}

TEST(WordGP, PunctuationWordsStopAtFiftyOne) {
    TranslationBuilder b;
    // Seventeen characters, used in three forms, make exactly the 51 entries the list can hold.
    const std::string p = "!\"'(),-.:;<>?[]`\xB4";
    EXPECT_EQ(b.AddWord("~"), 1); // "~" joins but is no punctuation word
    b.AddWord("ab");
    // Collects the dictionary indexes that must be listed, in order. A word counts by its first
    // character, or by the second when the first is a space, so " ." and ".x" are in and "x." is
    // not.
    std::vector<std::int32_t> want;
    for (char c : p) want.push_back(b.AddWord(std::string(1, c)));
    for (char c : p) want.push_back(b.AddWord(std::string(" ") + c));
    for (char c : p) want.push_back(b.AddWord(std::string(1, c) + "x"));
    for (char c : p) b.AddWord(std::string(1, c) + "y"); // past the cap
    b.AddWord("x.");                                      // second character does not count
    b.Chapter(1, 1);
    b.Verse(1, {"ab"});
    LoadedTranslation t(b);
    ASSERT_EQ(want.size(), 51u);
    // PunctLast is the last index in use, not a count, so 51 entries give 50.
    ASSERT_EQ(t.text.PunctLast, 50);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(t.text.PunctWords[i], want[static_cast<std::size_t>(i)]);
}

TEST(WordGP, HitsAreWrappedOnlyForTheTextOfTheLastSearch) {
    TIntLinScope store;
    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b, 2);
    StubHits hits;
    const std::int32_t m = b.markers.at("1:1:1");
    // The verse starts with the marker and its companion, so "In" is at m + 2, "the" at m + 3 and
    // "beginning" at m + 4.
    hits.hits = {m + 4, m + 5}; // "beginning" and ","
    SearchHits = &hits;
    struct Case { bool option; bool holds; std::uint8_t text; const char* want; int count; };
    // Marking needs all three: the option on, a query held, and the hits belonging to this text,
    // number 2. A marked comma is set off by a space because its wrapped form no longer joins the
    // word before it.
    for (const Case& c : {Case{true, true, 2, "In the @beginning@ @,@ God", 2}, Case{true, true, 1, "In the beginning, God", 0},
                          Case{false, true, 2, "In the beginning, God", 0}, Case{true, false, 2, "In the beginning, God", 0}}) {
        SCOPED_TRACE(c.want);
        store->Options.MarkSearchHits = c.option;
        hits.holds = c.holds;
        hits.text = c.text;
        t.text.Position = m;
        t.text.ReadVerseText();
        EXPECT_EQ(t.text.VerseText, c.want);
        EXPECT_EQ(t.text.HitCount, c.count);
        if (c.count) {
            EXPECT_EQ(t.text.Hits[0], m + 4);
            EXPECT_EQ(t.text.Hits[1], m + 5);
        }
    }
    // The global points at a local object, so it has to be cleared before that object goes out of
    // scope.
    SearchHits = nullptr;
}

TEST(WordGP, HitsPastOneHundredAndOneAreWrappedButNotListed) {
    TIntLinScope store;
    store->Options.MarkSearchHits = true;
    TranslationBuilder b;
    b.Chapter(1, 1);
    b.Verse(1, std::vector<std::string>(120, "w"));
    LoadedTranslation t(b);
    StubHits hits;
    // Marker and companion are records 1 and 2, so the 120 words stand at 3 to 122, and each is a
    // hit.
    for (int i = 0; i < 120; ++i) hits.hits.push_back(3 + i);
    SearchHits = &hits;
    t.text.Position = 1;
    t.text.ReadVerseText();
    SearchHits = nullptr;
    // The list stops at index 100, which holds 3 + 100 = 103. Wrapping goes on: 120 words of three
    // characters each, "@w@", are in the raw text.
    EXPECT_EQ(t.text.HitCount, 101);
    EXPECT_EQ(t.text.Hits[100], 103);
    EXPECT_EQ(t.text.RawText.size(), 120u * 3);
}

TEST(WordGP, DamagedDictionaryOrStreamReadsAsDamageNotACrash) {
    {
        SCOPED_TRACE("code equal to the dictionary size, and above it");
        TranslationBuilder b = TinyTranslation();
        b.Chapter(3, 3);
        b.Verse(1, {"The"});
        // Valid codes run from 0 to n - 1, so n is the first one outside the dictionary.
        const auto n = static_cast<std::uint16_t>(b.words.size());
        // Appended right after verse 1's words, so they belong to that verse. The first two are
        // shown as plain numbers and 64500 adds no text.
        b.Codes({n, static_cast<std::uint16_t>(n + 500), 64500});
        b.Verse(2, {"book"});
        LoadedTranslation t(b);
        ASSERT_TRUE(t.initialized);
        t.text.Position = b.markers.at("3:3:1");
        EXPECT_FALSE(t.text.ReadVerseText());
        EXPECT_EQ(t.text.VerseText, "The " + std::to_string(n) + " " + std::to_string(n + 500));
        EXPECT_EQ(t.text.Error, 1);
        t.text.SetNextVerse(1); // a seek clears it
        EXPECT_EQ(t.text.Error, 0);
    }
    {
        SCOPED_TRACE("short .WI2");
        TranslationBuilder b;
        for (int i = 1; i < 150; ++i) b.AddWord("w" + std::to_string(i));
        b.Chapter(1, 1);
        b.Verse(1, {"w5", "w120"});
        vlk::test::TempProgramDir prog;
        const std::string dir = b.WriteFolder(prog, "Tiny");
        // Only the first four-byte entry is left. Word 5 is found through it, but word 120 needs
        // the second entry, so its code is shown instead of its text.
        vlk::test::WriteFile(dir + "Tiny.WI2", b.Wi2Bytes().substr(0, 4));
        TWordGP t;
        t.Dir = dir;
        t.Name = "Tiny";
        ASSERT_TRUE(t.init());
        EXPECT_EQ(t.LoadErrors, 1);
        EXPECT_EQ(t.WordOffset(120), 0);
        t.Position = 1;
        t.ReadVerseText();
        EXPECT_EQ(t.VerseText, "w5 120");
        EXPECT_EQ(t.Error, 1);
    }
    {
        SCOPED_TRACE("lengths past the word text, offsets out of it, torn files");
        TranslationBuilder b = TinyTranslation();
        vlk::test::TempProgramDir prog;
        const std::string dir = b.WriteFolder(prog, "Tiny");
        vlk::test::WriteFile(dir + "Tiny.wgp", b.WgpBytes().substr(0, 20));
        std::string wi2 = b.Wi2Bytes();
        // Changing bytes 0 and 3 makes the first offset point far outside the 20 bytes of word
        // text kept above, so a lookup must check the range before it copies.
        wi2[0] = '\xFF';
        wi2[3] = '\x7F';
        // Two stray bytes here and one on .GD leave each file with an incomplete last entry, and
        // init still succeeds.
        vlk::test::WriteFile(dir + "Tiny.WI2", wi2 + "xy");
        vlk::test::WriteFile(dir + "Tiny.GD", b.GdBytes() + "z");
        TWordGP t;
        t.Dir = dir;
        t.Name = "Tiny";
        ASSERT_TRUE(t.init());
        EXPECT_EQ(t.LoadErrors, 2);
        EXPECT_EQ(t.GetWord(1), "");
        t.Position = 1;
        // Error must still be set after the walk, since a read doesn't clear it.
        for (int i = 0; i < 20 && !t.ReadVerseText() && t.VerseExist; ++i) {}
        EXPECT_EQ(t.Error, 1);
    }
    {
        SCOPED_TRACE("oversized and empty files");
        vlk::test::TempProgramDir prog;
        const std::string dir = prog.MakeDir("Big.t");
        // Each byte is one word length, so 70000 words and 700 offsets go past what the tables
        // take. Both are cut to the limit and counted as load errors.
        vlk::test::WriteFile(dir + "Big.WI1", std::string(70000, '\1'));
        vlk::test::WriteFile(dir + "Big.WI2", std::string(4 * 700, '\0'));
        vlk::test::WriteFile(dir + "Big.wgp", "");
        vlk::test::WriteFile(dir + "Big.GD", "");
        TWordGP t;
        t.Dir = dir;
        t.Name = "Big";
        ASSERT_TRUE(t.init());
        EXPECT_EQ(t.WordCount, kMaxDictionaryWords);
        EXPECT_EQ(t.WI2Count, kMaxWI2Entries);
        EXPECT_EQ(t.LoadErrors, 2);
        // An empty stream has -1 as its last record, so every call below has to cope with there
        // being no valid position at all.
        EXPECT_EQ(t.GDLast, -1);
        EXPECT_EQ(t.PunctLast, -1);
        t.Position = 0;
        EXPECT_FALSE(t.ReadVerseText());
        t.StepBackToVerse();
        EXPECT_EQ(t.NextVerse(), 65535);
        char part;
        std::int16_t verse;
        // With no records the given position comes back unchanged, even with clamp on.
        EXPECT_EQ(t.FindVerseMarker(5, 1, true, part, verse), 5);
        t.SetNextVerse(1);
        // SetNextVerse must not end on the last record here, which would be -1.
        EXPECT_EQ(t.Position, 0);
    }
}

TEST(WordGP, RandomlyDamagedFilesNeverCrash) {
    const TranslationBuilder b = TinyTranslation();
    // A fixed seed makes each run the same, so a failing round can be repeated by its traced
    // number. The unsigned product simply wraps.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        vlk::test::TempProgramDir prog;
        const std::string dir = b.WriteFolder(prog, "Tiny");
        for (const char* ext : {".WI1", ".WI2", ".wgp", ".GD"}) {
            std::string bytes = vlk::test::ReadFile(dir + "Tiny" + ext);
            // Overwrites up to four bytes in each file, and the next line may also cut the file to
            // any length from empty to full.
            for (int k = 0; k < 4 && !bytes.empty(); ++k) bytes[next() % bytes.size()] = static_cast<char>(next() >> 8);
            if (next() % 4 == 0) bytes.resize(next() % (bytes.size() + 1));
            vlk::test::WriteFile(dir + "Tiny" + ext, bytes);
        }
        TCalcpos cp;
        cp.Dir = dir;
        cp.Name = "Tiny";
        cp.Init();
        TCalcpos* old = CalcPos[1];
        // The damaged chapter table is installed under number 1, the same as the text's TextNo, so
        // the reader works with both kinds of damage together. The old pointer goes back at the
        // end of the round, before cp is destroyed.
        CalcPos[1] = &cp;
        TWordGP t;
        t.Dir = dir;
        t.Name = "Tiny";
        t.TextNo = 1;
        // Damaged files may be refused, and then there is nothing more to try. The test has no
        // expectations of its own; it passes by running to the end.
        if (t.init()) {
            // Starts before the first record and ends two past the last, to cover the positions
            // just outside the stream.
            for (std::int32_t p = -1; p <= t.GDLast + 2; ++p) {
                t.Position = p;
                for (int i = 0; i < 3 && !t.ReadVerseText() && t.VerseExist; ++i) {}
                // The reads above may have moved the position, so it is set again for the step
                // back.
                t.Position = p;
                t.StepBackToVerse();
                char part;
                std::int16_t verse;
                t.FindVerseMarker(p, -2, false, part, verse);
                // Even positions clamp and odd ones don't, so both endings of the forward walk are
                // tried.
                t.FindVerseMarker(p, 3, p % 2 == 0, part, verse);
            }
            for (const char* code : {"GEN", "MAT", "XYZ"}) {
                t.Ref.BookCode = code;
                t.Ref.Chapter = 2;
                t.Ref.Verse = 2;
                t.SeekVerse();
            }
        }
        CalcPos[1] = old;
    }
}
