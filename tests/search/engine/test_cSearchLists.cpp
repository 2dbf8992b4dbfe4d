/*
 * Tests how query terms become the numbered word lists of the engine. BuildSearchWordList matches
 * texts along a word's rendering ring and writes one record per combination of matching steps, a
 * step being the distance from the word's own entry. The other tests cover finding an entry by its
 * text, cutting a translation query into terms and searching a translation's dictionary. The
 * fixture supplies the store that is searched and a notifier that records the warnings.
 */
#include "search/engine/cSearch.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Notifier.h"
#include "store/cIntLin.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

using namespace vlk;

namespace {

// Words 1..4 on the main line; lines 1 and 2 with rings through added
// renderings above max_wl.
struct ListFixture : ::testing::Test {
    void SetUp() override {
        ResetTextStoreGlobals();
        SetNotifier(&notes);
        max_wl = 4;
        store->Lines.SetLineCount(3);
        // The second field links to the next entry of the ring; on the main line each entry links
        // to itself.
        store->Entries[0] = {{0, 0, ""}, {0, 1, "alpha"}, {0, 2, "beta"}, {0, 3, "gamma"}, {0, 4, "delta"}};
        // Line 1: word 1 -> 5 -> 6 -> 1 ("go", "went", "go away"); word 4 -> 99, a link outside the list.
        store->Entries[1] = {{0, 0, ""}, {0, 5, "go"}, {0, 2, "go"}, {0, 3, "x"}, {0, 99, "go"}, {0, 6, "went"}, {0, 1, "go away"}};
        // Line 2: word 1 -> 5 -> 6 -> 7 -> 1 ("G1", "G1", "G1", "G2").
        store->Entries[2] = {{0, 0, ""}, {0, 5, "G1"}, {0, 2, "G5"}, {0, 3, "x"}, {0, 4, "G1"}, {0, 6, "G1"}, {0, 7, "G1"}, {0, 1, "G2"}};
        engine.SetHitBit(0);
    }
    void TearDown() override { SetNotifier(nullptr); }

    // Puts each text on its line of cell 0 and fills list 0 of the engine. Each call returns that
    // same list, so a second Build changes what an earlier reference shows. FirstLine is copied
    // out because the query ends with the call.
    TSrchList& Build(std::initializer_list<std::pair<int, const char*>> terms) {
        tSrchQuery q;
        for (auto [L, t] : terms) q.Words.Terms[0][L].Text = t;
        engine.BuildSearchWordList(q, 0, engine.WordLists);
        firstLine = q.QueryOptionBlock.FirstLine;
        return engine.WordLists.At(0);
    }

    RecordingNotifier notes;
    TIntLinScope store;
    TSearch engine;
    int firstLine = -1;
};

} // namespace

TEST_F(ListFixture, EveryCombinationOfMatchingStepsTheLastLineFastest) {
    TSrchList& l = Build({{1, "go"}, {2, "G1"}});
    EXPECT_EQ(firstLine, 1);
    // Word 1: steps 0 and 2 on line 1, 0..2 on line 2; word 2 has no G1; word 4's ring is cut at the bad link.
    ASSERT_EQ(l.Count, 7);
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}};
    for (int r = 1; r <= 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(l.Rec(r).Entry, 1);
        EXPECT_EQ(l.Rec(r).Rendering[1], expected[static_cast<std::size_t>(r - 1)].first);
        EXPECT_EQ(l.Rec(r).Rendering[2], expected[static_cast<std::size_t>(r - 1)].second);
        EXPECT_EQ(l.Rec(r).RingSize[1], 3);
        EXPECT_EQ(l.Rec(r).RingSize[2], 4);
        EXPECT_EQ(l.Rec(r).RingSize[0], 255);
    }
    EXPECT_EQ(l.Rec(7).Entry, 4);
    // Only word 4's own entry counts, and cutting the ring there raises no message.
    EXPECT_EQ(l.Rec(7).RingSize[1], 1);
    EXPECT_TRUE(notes.messages.empty());
}

TEST_F(ListFixture, MainLineTermsAndMisses) {
    TSrchList& l = Build({{0, "alpha"}});
    ASSERT_EQ(l.Count, 1);
    EXPECT_EQ(l.Rec(1).Entry, 1);
    EXPECT_EQ(l.Rec(1).RingSize[0], 1);
    for (int L = 1; L < 20; ++L) EXPECT_EQ(l.Rec(1).RingSize[static_cast<std::size_t>(L)], 255);
    // An entry that matches one query line but not the other gives nothing.
    EXPECT_EQ(Build({{0, "beta"}, {2, "G1"}}).Count, 0);
    // A cell without a term leaves the list as it was.
    l.Count = 5;
    EXPECT_EQ(Build({}).Count, 5);
    // A refused pattern builds nothing and says so.
    tSrchQuery q;
    std::string many;
    for (int i = 0; i < 51; ++i) many += "a ";
    q.Words.Terms[0][0].Text = many;
    EXPECT_FALSE(engine.BuildSearchWordList(q, 0, engine.WordLists));
    // The count was 5 before, so a refused pattern empties the list, unlike a cell without a term.
    EXPECT_EQ(engine.WordLists.At(0).Count, 0);
}

TEST_F(ListFixture, TheCapStopsAtExactly32000WithOneWarning) {
    // Word 3 with 200 renderings "x" on each of lines 1 and 2: 40000 combinations.
    for (int L = 1; L <= 2; ++L) {
        auto& e = store->Entries[L];
        const auto first = static_cast<std::int32_t>(e.size());
        e[3].next = first;
        for (int i = 0; i < 199; ++i) e.push_back({0, first + i + 1, "x"});
        // The last link would point one past the list, so it is turned back to word 3 to close the
        // ring.
        e.back().next = 3;
    }
    TSrchList& l = Build({{1, "x"}, {2, "x"}});
    EXPECT_EQ(l.Count, MaxSearchRecords);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "Search word list has reached the limit of 32000 items.");
    EXPECT_EQ(l.Rec(MaxSearchRecords).Rendering[1], 159); // 160 x 200 = 32000: the 160th first-line step
    EXPECT_EQ(l.Rec(MaxSearchRecords).Rendering[2], 199);
}

TEST_F(ListFixture, FindEntryByText) {
    bool found = false;
    // Case is ignored. A miss returns max_wl = 4, which is also the number of a real word,
    // "delta", so a caller must go by found and not by the result.
    EXPECT_EQ(engine.FindEntryByText(0, "GAMMA", found), 3);
    EXPECT_TRUE(found);
    EXPECT_EQ(engine.FindEntryByText(1, "WENT", found), max_wl); // added renderings are not searched
    EXPECT_FALSE(found);
    EXPECT_EQ(engine.FindEntryByText(0, "zeta", found), max_wl);
    EXPECT_FALSE(found);
}

TEST(TranslationQuery, SplitTable) {
    struct Case {
        std::u16string text;
        bool ok;
        std::vector<std::string> terms;
    };
    // Brackets hold words together, a double space yields an empty term and a trailing space
    // yields none. Ten terms fit, and an eleventh makes the whole query fail.
    const std::vector<Case> cases = {
        {u"(in the) beginning", true, {"in the", "beginning"}},
        {u"a  b", true, {"a", "", "b"}},
        {u"a b ", true, {"a", "b"}},
        {u"\u00e9t\u00e9", true, {"\xe9t\xe9"}},
        {u"1 2 3 4 5 6 7 8 9 10", true, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {u"1 2 3 4 5 6 7 8 9 10 11", false, {}},
    };
    for (const Case& c : cases) {
        TSrchWords w;
        // Leftovers of an earlier query: success must clear this tenth term unless it refills it,
        // and a refusal must keep CellCount at 7.
        w.Terms[9][0].Text = "old";
        w.CellCount = 7;
        w.QueryText = c.text;
        EXPECT_EQ(TSearch::SplitTranslationQuery(w), c.ok);
        if (!c.ok) {
            EXPECT_EQ(w.CellCount, 7); // nothing filled
            continue;
        }
        ASSERT_EQ(w.CellCount, c.terms.size());
        for (std::size_t i = 0; i < c.terms.size(); ++i) EXPECT_EQ(w.Terms[static_cast<long long>(i)][0].Text, c.terms[i]);
        EXPECT_TRUE(w.Terms[9][0].Text.empty() || c.terms.size() == 10);
    }
}

TEST(TranslationQuery, DictionarySearch) {
    ResetTextStoreGlobals();
    test::LoadedTranslation t(test::TinyTranslation(), 2);
    ASSERT_TRUE(t.initialized);
    TSearch engine;
    tSrchQuery q;
    // Here FirstLine carries the translation number, which has to be the slot loaded above.
    q.QueryOptionBlock.FirstLine = 2;
    q.Words.Terms[0][0].Text = "b*";
    ASSERT_TRUE(engine.DictionarySearch(q, 0, engine.WordLists));
    TSrchList& l = engine.WordLists.At(0);
    std::vector<std::string> words;
    for (int r = 1; r <= l.Count; ++r) words.push_back(t.text.GetWord(l.Rec(r).Entry));
    // The words are not in alphabetical order, so this checks the order of the records too.
    EXPECT_EQ(words, (std::vector<std::string>{"beginning", "be", "blessed", "book", "begat", "born"}));
    EXPECT_EQ(l.FirstLine, 2);

    // A translation number outside 1..10 or an empty slot builds nothing.
    l.Count = 3;
    for (int n : {0, 1, 11}) {
        q.QueryOptionBlock.FirstLine = static_cast<std::uint8_t>(n);
        EXPECT_FALSE(engine.DictionarySearch(q, 0, engine.WordLists));
        EXPECT_EQ(l.Count, 3);
    }
    // The literal is split after \x02 because a hex escape takes in each hex digit that follows
    // and would swallow the b of "bold".
    EXPECT_EQ(TSearch::StripStyleBytes("\x02" "bold\x19 it"), "bold it");
    EXPECT_EQ(TSearch::StripStyleBytes(std::string(300, 'a')).size(), 255u);
}
