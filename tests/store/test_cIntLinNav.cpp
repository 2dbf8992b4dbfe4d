#include "store/cIntLin.h"

#include "tests/support/GsFixture.h"

#include <gtest/gtest.h>

using namespace vlk;
using namespace vlk::test;

namespace {

TVerseRef Verse(std::int16_t v) {
    TVerseRef r;
    r.Verse = v;
    return r;
}

class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTextStoreGlobals();
        s->DataDir = TintLin::DataDirFor(dir.Path());
        s->PendingTextName = "Tiny";
        s->PendingTextDir = s->DataDir + "Tiny/";
        WriteGs(dir.File("interlinear/Tiny/Tiny.gs"), TinyGs());
        ASSERT_EQ(s->LoadGs(), 0);
    }
    TempProgramDir dir;
    TIntLinScope s;
};

} // namespace

TEST_F(NavTest, FindVerseMarkerComparesTheVerseOnly) {
    EXPECT_EQ(s->FindVerseMarker(16, Verse(2)), 20); // 2:2a
    EXPECT_EQ(s->FindVerseMarker(20, Verse(2)), 20); // on the marker sought
    EXPECT_EQ(s->FindVerseMarker(21, Verse(2)), 24); // 2:2b
    EXPECT_EQ(s->FindVerseMarker(1, Verse(3)), 12);
    EXPECT_EQ(s->FindVerseMarker(33, Verse(3)), kTinyStreamLast); // Mark 1 has no verse 3
    EXPECT_EQ(s->FindVerseMarker(1, Verse(-1)), kTinyStreamLast); // words are no markers
    EXPECT_EQ(s->FindVerseMarker(39, Verse(1)), kTinyStreamLast); // the end sentinel is not found
    EXPECT_EQ(s->FindVerseMarker(-5, Verse(1)), 1);
    EXPECT_EQ(s->FindVerseMarker(500, Verse(1)), kTinyStreamLast);
}

TEST_F(NavTest, VerseStartBefore) {
    struct Case {
        std::int32_t pos, expectPos;
        std::int16_t verse;
        char part;
    } cases[] = {
        {27, 24, 2, 'b'}, {24, 24, 2, 'b'}, {23, 20, 2, 'a'}, {5, 1, 1, ' '}, {1, 1, 1, ' '}, {500, 36, 2, ' '},
    };
    for (const Case& c : cases) {
        std::int32_t p = c.pos;
        TVerseRef r = Verse(77);
        s->VerseStartBefore(p, r);
        EXPECT_EQ(p, c.expectPos) << c.pos;
        EXPECT_EQ(r.Verse, c.verse) << c.pos;
        EXPECT_EQ(r.VersePart, c.part) << c.pos;
    }
    // No marker before the position near the text start: position 0, verse -1.
    s->Stream = {0, 10, 11, 12, 65001, 97, 13};
    s->StreamLast = 6;
    std::int32_t p = 3;
    TVerseRef r = Verse(5);
    s->VerseStartBefore(p, r);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(r.Verse, -1);
    EXPECT_EQ(r.VersePart, ' ');
}

TEST_F(NavTest, StepVerses) {
    struct Case {
        std::int32_t pos, count;
        bool clamp;
        std::int32_t result;
        std::int16_t verse;
        char part;
    } cases[] = {
        {20, 0, false, 20, 2, 'a'},   // count 0 on a marker
        {22, 0, false, 22, -1, ' '},  // count 0 on a word
        {22, 1, false, 24, 2, 'b'},   // into the next part of a split verse
        {22, -1, false, 20, 2, 'a'},  // back to the verse's own marker
        {20, -1, false, 16, 1, ' '},  // from a marker: the verse before
        {3, 2, false, 12, 3, ' '},
        {14, 1, false, 16, 1, ' '},   // across a chapter
        {38, 1, true, kTinyStreamLast, -1, ' '},
        {38, 1, false, 38, -1, ' '},
        {34, 5, false, 36, 2, ' '},   // past the last marker: the last one met
        {34, 5, true, kTinyStreamLast, 2, ' '},
        {5, -5, false, 1, 1, ' '},    // stops at position 1
        {0, -1, false, 0, -1, ' '},
        {900, -1, false, 36, 2, ' '}, // a position past the text starts at its end
    };
    for (const Case& c : cases) {
        char part = '?';
        std::int16_t verse = 99;
        EXPECT_EQ(s->StepVerses(c.pos, c.count, c.clamp, part, verse), c.result) << c.pos << " " << c.count;
        EXPECT_EQ(verse, c.verse) << c.pos << " " << c.count;
        EXPECT_EQ(part, c.part) << c.pos << " " << c.count;
    }
}

TEST_F(NavTest, StepVersesLooksAtMost9999Positions) {
    // A verse every 3 positions: marker, companion, word.
    TgsData st = {0};
    for (int k = 0; k < 5000; ++k) {
        st.push_back(static_cast<std::uint16_t>(65000 + k % 500 + 1));
        st.push_back(0);
        st.push_back(7);
    }
    s->StreamLast = static_cast<std::int32_t>(st.size()) - 1;
    st.push_back(65001);
    st.push_back(16384);
    s->Stream = st;
    char part = '?';
    std::int16_t verse = 0;
    // Positions 1..9999 are examined; the last marker among them is at 9997.
    EXPECT_EQ(s->StepVerses(1, 10000, true, part, verse), 9997);
    EXPECT_EQ(verse, 3332 % 500 + 1);
    // Back from 15000: 15000..5002 are examined, and 5002 holds a marker.
    EXPECT_EQ(s->StepVerses(s->StreamLast, -10000, false, part, verse), s->StreamLast - 9998);
}

TEST_F(NavTest, PosToRefTextCountsDeliveredWordsWithinTheVerse) {
    struct Case {
        std::int32_t pos;
        const char* text;
    } hidden[] = {
        {3, "MAT 1:1.1"}, {5, "MAT 1:1.3"}, {1, "MAT 1:1.1"},
        {10, "MAT 1:2.2"}, {11, "MAT 1:2.2"}, // variant 1 off: word 104 is not counted
        {22, "MAT 2:2.1"}, {27, "MAT 2:2.1"}, {28, "MAT 2:2.1"}, // category 3 hidden
        {31, "MAT 2:3.1"}, {34, "MRK 1:1.1"}, {40, "MRK 1:2.2"}, // the mark code is no word
    };
    for (const Case& c : hidden) EXPECT_EQ(s->PosToRefText(c.pos), c.text) << c.pos;

    s->Options.VariantShown(1) = true;
    s->Options.TxtCmsShow = true;
    EXPECT_EQ(s->PosToRefText(11), "MAT 1:2.3");
    EXPECT_EQ(s->PosToRefText(28), "MAT 2:2.2");

    std::uint8_t verse = 0;
    std::uint16_t word = 0;
    s->PosToVerseWord(27, verse, word);
    EXPECT_EQ(verse, 2);
    EXPECT_EQ(word, 1);
}

TEST_F(NavTest, PosToRefTextNeedsNoDisplayAndMovesNoChapter) {
    CurrentPos = 30; // the passage on display lies after the position
    s->Calcpos->SetBkCr(2);
    EXPECT_EQ(s->PosToRefText(5), "MAT 1:1.3");
    EXPECT_EQ(s->Calcpos->BkCr(), 2);
    EXPECT_EQ(s->Calcpos->Bks(), "MRK");
}

TEST_F(NavTest, EmptyStream) {
    s->Stream.clear();
    s->StreamLast = -1;
    EXPECT_EQ(s->FindVerseMarker(1, Verse(1)), -1);
    std::int32_t p = 5;
    TVerseRef r;
    s->VerseStartBefore(p, r);
    EXPECT_EQ(r.Verse, -1);
    char part = '?';
    std::int16_t verse = 0;
    EXPECT_EQ(s->StepVerses(5, 1, true, part, verse), 5);
    EXPECT_EQ(verse, -1);
    EXPECT_EQ(s->PosToRefText(3), "MAT 1:0.0");
    s->Stream = {0, 10, 11};
    s->StreamLast = 2;
    EXPECT_EQ(s->PosToRefText(2), "MAT 1:0.2"); // no marker: counted from the start
}
