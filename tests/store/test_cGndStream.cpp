#include "store/cGndStream.h"

#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vlk;

namespace {

struct Delivered {
    std::uint16_t word;
    bool result;
    bool operator==(const Delivered&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Delivered& d) { return o << d.word << (d.result ? "+" : "-"); }

// A whole pass from 1 to the last code, collecting every NextWord call.
std::vector<Delivered> Pass(TGndStream& g, const TgsData& s, const TViewOptions& o) {
    g.StartPos = 1;
    g.EndPos = static_cast<std::int32_t>(s.size()) - 1;
    g.Reset(s, o);
    std::vector<Delivered> out;
    while (!g.AtEnd) {
        bool r = g.NextWord();
        out.push_back({g.Word, r});
    }
    return out;
}

TViewOptions Opts(std::initializer_list<int> variants, bool toggles = false, bool cms = false) {
    TViewOptions o;
    for (int v : variants) o.VariantShown(v) = true;
    o.toggles = toggles;
    o.TxtCmsShow = cms;
    return o;
}

} // namespace

TEST(GndStream, DeliversWordsAsTheViewOptionsShowThem) {
    struct Case {
        const char* what;
        TgsData stream; // position 0 is no word
        TViewOptions options;
        std::vector<Delivered> expected;
    };
    const std::vector<Case> cases = {
        {"variant off drops the next word only", {0, 64402, 10, 11}, Opts({}), {{11, true}}},
        {"variant on delivers it", {0, 64402, 10, 11}, Opts({2}), {{10, true}, {11, true}}},
        {"one enabled marker among several is enough", {0, 64401, 64402, 10}, Opts({2}), {{10, true}}},
        {"end of scope clears the marker", {0, 64402, 64015, 10}, Opts({}), {{10, true}}},
        {"hidden text comment", {0, 64113, 10, 11}, Opts({}), {{11, true}}},
        {"text comment shown", {0, 64113, 10, 11}, Opts({}, false, true), {{10, true}, {11, true}}},
        {"toggle category hidden", {0, 64111, 10, 11}, Opts({}), {{11, true}}},
        {"category 5 always shown", {0, 64115, 10}, Opts({}), {{10, true}}},
        {"other control codes pass", {0, 64000, 64001, 64005, 64200, 64600, 10}, Opts({}), {{10, true}}},
        // Variants past 5 read as unmarked words, whatever the switches say.
        {"variant 6 is no marker", {0, 64406, 10, 64499, 11}, Opts({}), {{10, true}, {11, true}}},
        {"pass ending on a control code", {0, 10, 64001}, Opts({}), {{10, true}, {0, false}}},
        {"hidden last word comes with AtEnd", {0, 10, 64402, 11}, Opts({}), {{10, true}, {11, false}}},
        {"only control codes", {0, 64001, 64002}, Opts({}), {{0, false}}},
    };
    for (const Case& c : cases) {
        TGndStream g;
        EXPECT_EQ(Pass(g, c.stream, c.options), c.expected) << c.what;
    }
}

TEST(GndStream, VariantOfTheDeliveredWord) {
    TgsData s = {0, 64402, 10, 11};
    TGndStream g;
    g.StartPos = 1;
    g.EndPos = 3;
    g.Reset(s, Opts({2}));
    ASSERT_TRUE(g.NextWord());
    EXPECT_EQ(g.Word, 10);
    EXPECT_EQ(g.WordPos, 2);
    EXPECT_EQ(g.Variant, 2);
    ASSERT_TRUE(g.NextWord());
    EXPECT_EQ(g.Variant, -1);
    EXPECT_TRUE(g.AtEnd);
}

TEST(GndStream, VerseMarkersSetTheVerseState) {
    TgsData s = {0, 65003, 98, 10, 65004, 0, 11};
    TGndStream g;
    g.StartPos = 1;
    g.EndPos = 6;
    g.Reset(s, Opts({}));
    EXPECT_EQ(g.MarkerPos, 1);
    ASSERT_TRUE(g.NextWord());
    EXPECT_EQ(g.Word, 10);
    EXPECT_EQ(g.Verse, 3);
    EXPECT_EQ(g.VersePart, 'b');
    EXPECT_EQ(g.MarkerPos, 1);
    EXPECT_TRUE(g.VerseSeen);
    g.VerseSeen = false;
    ASSERT_TRUE(g.NextWord());
    EXPECT_EQ(g.Verse, 4);
    EXPECT_EQ(g.VersePart, ' ');
    EXPECT_EQ(g.MarkerPos, 4);
    EXPECT_TRUE(g.VerseSeen);

    // Back to the marker: the verse's words come again.
    g.BackToVerseMarker();
    ASSERT_TRUE(g.NextWord());
    EXPECT_EQ(g.Word, 11);
    EXPECT_EQ(g.WordPos, 6);
}

TEST(GndStream, VerseModeLooksAheadAndReturns) {
    TgsData s = {0, 65001, 0, 10, 65002, 97, 11, 12};
    TGndStream g;
    g.StartPos = 1;
    g.EndPos = 7;
    g.Reset(s, Opts({}));
    ASSERT_TRUE(g.NextWord()); // 10 in verse 1
    g.VerseSeen = false;
    g.SetVsMode(true);
    EXPECT_TRUE(g.VsMode());
    ASSERT_TRUE(g.NextWord()); // 11, past the marker of verse 2
    EXPECT_EQ(g.Word, 11);
    EXPECT_TRUE(g.VerseSeen);
    EXPECT_EQ(g.Verse, 1);
    EXPECT_EQ(g.VersePart, ' ');
    EXPECT_EQ(g.MarkerPos, 1);
    ASSERT_TRUE(g.NextWord()); // 12, the end
    EXPECT_TRUE(g.AtEnd);
    g.SetVsMode(false);
    EXPECT_EQ(g.Pos, 4);
    EXPECT_TRUE(g.AtEnd); // the end flag is not brought back
    EXPECT_EQ(g.Verse, 1);

    // Without verse mode the same walk moves the verse.
    g.Reset(s, Opts({}));
    g.NextWord();
    g.NextWord();
    EXPECT_EQ(g.Verse, 2);
    EXPECT_EQ(g.VersePart, 'a');
    EXPECT_EQ(g.MarkerPos, 4);
}

TEST(GndStream, ExclusionList) {
    TgsData s = {0, 10, 11, 12};
    TGndStream g;
    g.ExclusionOn = true;
    g.ExclusionLast = -1;
    EXPECT_EQ(Pass(g, s, Opts({})), (std::vector<Delivered>{{10, true}, {11, true}, {12, true}}));
    g.Exclusions[0] = 11;
    g.ExclusionLast = 0;
    EXPECT_EQ(Pass(g, s, Opts({})), (std::vector<Delivered>{{10, true}, {12, true}}));
    g.ExclusionOn = false;
    EXPECT_EQ(Pass(g, s, Opts({})).size(), 3u);
    // A last index past the table is held to it.
    g.ExclusionOn = true;
    g.ExclusionLast = 1000;
    EXPECT_EQ(Pass(g, s, Opts({})), (std::vector<Delivered>{{10, true}, {12, true}}));
}

TEST(GndStream, RangesAndEmptyStreams) {
    TgsData s = {0, 10, 11, 12};
    TGndStream g;
    // Start = end on a word: ended at once, and still delivers the word.
    g.StartPos = g.EndPos = 2;
    g.Reset(s, Opts({}));
    EXPECT_TRUE(g.AtEnd);
    EXPECT_TRUE(g.NextWord());
    EXPECT_EQ(g.Word, 11);

    // A range past the stream is cut to it.
    g.StartPos = 2;
    g.EndPos = 1000;
    g.Reset(s, Opts({}));
    g.NextWord();
    EXPECT_TRUE(g.NextWord());
    EXPECT_EQ(g.Word, 12);
    EXPECT_TRUE(g.AtEnd);

    // A start past the end gives one step and the end.
    g.StartPos = 3;
    g.EndPos = 1;
    g.Reset(s, Opts({}));
    g.NextWord();
    EXPECT_TRUE(g.AtEnd);

    TgsData empty;
    g.StartPos = 0;
    g.EndPos = 5;
    g.Reset(empty, Opts({}));
    EXPECT_TRUE(g.AtEnd);
    EXPECT_FALSE(g.NextWord());
    EXPECT_EQ(g.Word, 0);

    // A position moved outside the stream by a caller ends the pass.
    g.Reset(s, Opts({}));
    g.Pos = 99;
    EXPECT_FALSE(g.NextWord());
    EXPECT_TRUE(g.AtEnd);
}

TEST(GndStream, ResetTakesTheLoadedTextAndItsActiveOptions) {
    TIntLinScope scope;
    scope->Stream = {0, 64402, 10, 64113, 11, 12, 65001, 16384};
    scope->StreamLast = 5;
    scope->Options.VariantShown(2) = true;
    scope->PendingOptions.TxtCmsShow = true; // pending options do not count
    TGndStream g;
    g.StartPos = 1;
    g.EndPos = 5;
    g.Reset();
    std::vector<std::uint16_t> words;
    while (!g.AtEnd)
        if (g.NextWord()) words.push_back(g.Word);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{10, 12}));
}

TEST(GndStream, OwnFileIsReadWholeAndOnlyWhenItsNameChanges) {
    test::TempProgramDir dir;
    const std::string a = dir.File("A.t/A.gd");
    const std::string b = dir.File("B.t/B.gd");
    // records 0, marker 65001 + companion, words 7 and 8; then a stray odd byte
    test::WriteFile(a, std::string("\0\0\xE9\xFD\0\0\x07\0\x08\0\x01", 11));
    test::WriteFile(b, std::string("\0\0\x09\0", 4));
    TGndStream g;
    g.OwnFile = a;
    g.StartPos = 1;
    g.EndPos = 100;
    g.Reset();
    EXPECT_FALSE(g.OwnFileFailed);
    ASSERT_EQ(g.OwnData().size(), 5u);
    ASSERT_TRUE(g.NextWord());
    EXPECT_EQ(g.Word, 7);
    EXPECT_EQ(g.Verse, 1);

    // Same name: the file is not read again, even when it changed on disk.
    test::WriteFile(a, std::string("\0\0\x05\0", 4));
    g.Reset();
    EXPECT_EQ(g.OwnData().size(), 5u);

    g.OwnFile = b;
    g.Reset();
    ASSERT_EQ(g.OwnData().size(), 2u);
    g.NextWord();
    EXPECT_EQ(g.Word, 9);

    g.OwnFile = dir.File("missing.gd");
    g.Reset();
    EXPECT_TRUE(g.OwnFileFailed);
    EXPECT_TRUE(g.AtEnd);
    EXPECT_FALSE(g.NextWord());
}
