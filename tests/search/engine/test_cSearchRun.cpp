#include "search/engine/cSearch.h"

#include "store/UWordGP.h"
#include "store/cIntLin.h"
#include "store/UVerseRef.h"
#include "tests/support/Fixture.h"
#include "tests/support/GsFixture.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace vlk;

namespace {

// A hand-built stream: Verse() appends a marker, its companion and the codes.
struct ScanFixture : ::testing::Test {
    void SetUp() override {
        ResetTextStoreGlobals();
        store->Lines.SetLineCount(4);
        store->Stream = {0};
        query.QueryOptionBlock.Mode = 1;
    }
    void Verse(int v, std::initializer_list<std::uint16_t> codes) {
        store->Stream.push_back(static_cast<std::uint16_t>(65000 + v));
        store->Stream.push_back(0);
        store->Stream.insert(store->Stream.end(), codes);
    }
    // Closes the stream: choices 255 everywhere, the range over the whole text.
    void Done() {
        store->StreamLast = static_cast<std::int32_t>(store->Stream.size()) - 1;
        for (int L = 1; L <= 3; ++L) store->Choices[L].assign(store->Stream.size(), 255);
        MaxStreamLast = store->StreamLast;
        engine.ResizeHitMap(true);
        query.StartPos = 1;
        query.EndPos = store->StreamLast;
    }
    // The n-th (0-based) position of code w.
    std::int32_t At(std::uint16_t w, int n = 0) {
        for (std::size_t p = 1; p < store->Stream.size(); ++p)
            if (store->Stream[p] == w && store->Stream[p - 1] < 65000 && n-- == 0) return static_cast<std::int32_t>(p);
        return -1;
    }
    // Cell c matches the words given, whatever their renderings.
    void Cell(int c, std::initializer_list<std::uint16_t> words, bool allRenderings = true) {
        tWLresults& s = engine.SelectedLists;
        s.SetRecordCapacity(c, kListSlots);
        s.SetIndexCapacity(c, kIndexSlots);
        TSrchList& l = s.At(c);
        l.Count = 0;
        l.ClearLineFlags();
        l.AllRenderings = allRenderings;
        for (std::uint16_t w : words) l.Append() = TSrchResultRec{w, {}, {}};
        s.SortList(c);
        s.ClearIndex(c);
        s.BuildIndex(c);
        s.ListCount = static_cast<std::uint8_t>(std::max<int>(s.ListCount, c + 1));
    }
    std::vector<std::int32_t> HitPositions() const {
        std::vector<std::int32_t> out;
        for (const TSrchHit& h : engine.Hits) out.push_back(static_cast<std::int32_t>(h.WordPos));
        return out;
    }
    void Run(int logic = 0, int combine = 0) {
        query.QueryOptionBlock.LogicMode = static_cast<std::uint8_t>(logic);
        query.QueryOptionBlock.CombineMode = combine;
        engine.RunSearch(query, engine.SelectedLists, true, hooks);
    }

    TIntLinScope store;
    TSearch engine;
    tSrchQuery query;
    TSearchHooks hooks;
};

} // namespace

TEST_F(ScanFixture, ThreeHitsInOneVerse) {
    Verse(1, {1, 2, 1, 3, 1});
    Verse(2, {2});
    Done();
    Cell(0, {1});
    std::vector<std::string> captions;
    hooks.hitCount = [&](std::int32_t, std::int32_t, const std::string& c) { captions.push_back(c); };
    Run();
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(1, 0), At(1, 1), At(1, 2)}));
    EXPECT_EQ(engine.VerseCount, 1);
    EXPECT_EQ(engine.WordHitCount, 3);
    EXPECT_EQ(engine.Hits[0].VersePos, 1u);
    EXPECT_EQ(engine.Hits[0].Verse, 1);
    EXPECT_TRUE(engine.TestHitBit(At(1, 2)));
    EXPECT_FALSE(engine.TestHitBit(At(2)));
    EXPECT_EQ(captions, (std::vector<std::string>{"3 found in 1 verses"}));
    EXPECT_EQ(engine.Query, &query);
    EXPECT_EQ(engine.HitTextNo(), 0);
}

TEST_F(ScanFixture, LogicModes) {
    Verse(1, {2, 1});       // second cell before the first
    Verse(2, {1, 2});
    Verse(3, {1, 3, 2});
    Verse(4, {4});          // a word for both cells, once
    Verse(5, {4, 4});
    Done();
    struct Case {
        int logic;
        std::vector<std::int32_t> hits12; // cells {1} {2}
        std::vector<std::int32_t> hits44; // cells {4} {4}
    };
    const std::vector<Case> cases = {
        {0, {At(2, 0), At(2, 1), At(2, 2)}, {At(4, 0), At(4, 1), At(4, 2)}},
        {1, {At(2, 1), At(2, 2)}, {At(4, 2)}},
        {2, {At(2, 1)}, {At(4, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logic);
        Cell(0, {1});
        Cell(1, {2});
        Run(c.logic);
        EXPECT_EQ(HitPositions(), c.hits12);
        Cell(0, {4});
        Cell(1, {4});
        Run(c.logic);
        EXPECT_EQ(HitPositions(), c.hits44);
    }
    EXPECT_TRUE(engine.TestHitBit(At(4, 1)));
    // Several cells not a phrase: the caption counts verses only.
    EXPECT_EQ(HitCountCaption(7, 3, 2, 0), "3 verses");
    EXPECT_EQ(HitCountCaption(7, 3, 2, 2), "7 found in 3 verses");
}

TEST_F(ScanFixture, CombineModes) {
    Verse(1, {1, 2, 1});
    Verse(2, {3, 1});
    Verse(3, {1});
    Done();
    query.EndPos = At(1, 3) - 3; // verses 1 and 2
    const std::int32_t outside = At(1, 3);
    // Earlier hits: word 3 and the 1 outside the range.
    engine.SetHitBit(At(3));
    engine.SetHitBit(outside);
    const TSrchMap before = engine.HitMap;

    // Two first-cell words in one verse: every word of the matches is toggled once.
    Cell(0, {1});
    Cell(1, {2});
    Run(0, 1);
    for (std::int32_t p : {At(1, 0), At(2), At(1, 1), At(3), outside}) EXPECT_TRUE(engine.TestHitBit(p)) << p;
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(1, 0), At(2), At(1, 1), At(3)}));
    EXPECT_EQ(engine.WordHitCount, 4);
    EXPECT_EQ(engine.VerseCount, 2);
    Run(0, 1);
    EXPECT_EQ(engine.HitMap, before); // difference twice gives the map back
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(3)}));

    // Subtract: the matches leave, the earlier hit stays, outside the range too.
    Run(0, 2);
    EXPECT_FALSE(engine.TestHitBit(At(1, 0)));
    EXPECT_TRUE(engine.TestHitBit(At(3)));
    EXPECT_TRUE(engine.TestHitBit(outside));
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(3)}));

    // A normal search starts from an empty map.
    Cell(0, {3});
    engine.SelectedLists.ListCount = 1;
    Run();
    EXPECT_FALSE(engine.TestHitBit(outside));
}

TEST_F(ScanFixture, RenderingTest) {
    Verse(1, {1, 1, 1});
    Done();
    store->Choices[3][static_cast<std::size_t>(At(1, 0))] = 1;
    store->Choices[3][static_cast<std::size_t>(At(1, 1))] = 2;
    Cell(0, {1}, false);
    TSrchList& l = engine.SelectedLists.At(0);
    l.Rec(1).Rendering[3] = 2;
    l.LineFlags[3] = true;
    Run();
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(1, 1)})); // 1 no, 2 yes, 255 no
    l.Rec(1).Rendering[3] = 0;
    Run();
    EXPECT_TRUE(HitPositions().empty()); // an unchosen rendering is no rendering 0
    query.QueryOptionBlock.AllRenderings = true;
    Run();
    EXPECT_EQ(engine.HitCount, 3);

    // Without the index the first list may be unsorted.
    query.QueryOptionBlock.AllRenderings = false;
    l.Count = 2;
    l.Rec(1) = TSrchResultRec{1, {}, {}};
    l.Rec(1).Rendering[3] = 1;
    l.Rec(2) = TSrchResultRec{5, {}, {}};
    engine.SelectedLists.ClearIndex(0);
    engine.SelectedLists.BuildIndex(0);
    l.IndexMap[1] = 2; // the slot points past the word's record
    engine.RunSearch(query, engine.SelectedLists, false, hooks);
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(1, 0)}));

    // Counting: every occurrence, and those with the record's rendering.
    l.Count = 1;
    engine.SelectedLists.SetCounterCapacity(0, kListSlots);
    engine.SelectedLists.ClearIndex(0);
    engine.SelectedLists.BuildIndex(0);
    engine.CountListOccurrences(query, engine.SelectedLists, 0);
    EXPECT_EQ(l.Counters[1].TxtCount, 3);
    EXPECT_EQ(l.Counters[1].SubCount, 1);
}

TEST_F(ScanFixture, FindNonEditedAndRangeStartInsideAVerse) {
    Verse(1, {1, 2});
    Verse(2, {3, 4});
    Done();
    store->Choices[1][static_cast<std::size_t>(At(1))] = 0;
    engine.FindNonEdited = true;
    engine.SelectedLists.ListCount = 0;
    query.StartPos = At(2); // inside verse 1
    Run();
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(2), At(3), At(4)}));
    EXPECT_EQ(engine.Hits[0].VersePos, static_cast<std::uint32_t>(At(2)));
    EXPECT_EQ(engine.Hits[0].Verse, 0);
    EXPECT_EQ(engine.Hits[1].Verse, 2);
    EXPECT_EQ(engine.VerseCount, 2);
}

TEST_F(ScanFixture, NoOrderCompletesEveryMatchOfTheRangesLastVerse) {
    Verse(1, {9});
    Verse(2, {1, 3, 2, 1, 3});
    Done();
    Cell(0, {1});
    Cell(1, {2});
    Cell(2, {3});
    Run(0);
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(3, 0), At(3, 1)}));
    for (std::uint16_t w : {1, 2, 3}) EXPECT_TRUE(engine.TestHitBit(At(w)));
}

TEST_F(ScanFixture, PhraseTrialsOfVariantsAndCategories) {
    store->Variants.resize(2);
    store->Options.toggles = true;
    store->Options.VariantShown(2) = true;
    // Word 5 in variant 2, then word 6 in category 1, then 7.
    Verse(1, {64402, 5, 64402, 64111, 6, 7});
    Verse(2, {5, 6, 7});
    Done();
    Cell(0, {5});
    Cell(1, {7});
    Run(2);
    // Only hiding category 1 joins 5 and 7; verse 2 has no category code.
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(7, 0)}));
    EXPECT_FALSE(engine.TestHitBit(At(6, 0)));
    // With the categories hidden to begin with, no trial can show word 6.
    store->Options.toggles = false;
    Cell(1, {6});
    Run(2);
    EXPECT_EQ(HitPositions(), (std::vector<std::int32_t>{At(6, 1)}));
}

TEST(TranslationScan, CellsPhrasesAndPunctuation) {
    ResetTextStoreGlobals();
    test::LoadedTranslation t(test::TinyTranslation(), 2);
    ASSERT_TRUE(t.initialized);
    MaxStreamLast = t.text.GDLast;
    TSearch engine;
    engine.ResizeHitMap(true);
    tSrchQuery q;
    q.QueryOptionBlock.Mode = 0;
    q.QueryOptionBlock.TextNo = 2;
    q.QueryOptionBlock.FirstLine = 2;
    q.StartPos = 1;
    q.EndPos = t.text.GDLast;
    auto cells = [&](std::u16string text) {
        q.Words.QueryText = text;
        ASSERT_TRUE(TSearch::SplitTranslationQuery(q.Words));
        for (int c = 0; c < q.Words.CellCount; ++c) {
            engine.SelectedLists.SetRecordCapacity(c, kListSlots);
            engine.SelectedLists.SetIndexCapacity(c, kIndexSlots);
            ASSERT_TRUE(engine.DictionarySearch(q, c, engine.SelectedLists));
            engine.SelectedLists.SortList(c);
            engine.SelectedLists.ClearIndex(c);
            engine.SelectedLists.BuildIndex(c);
        }
        engine.SelectedLists.ListCount = q.Words.CellCount;
    };
    auto run = [&](int logic, bool skip) {
        q.QueryOptionBlock.LogicMode = static_cast<std::uint8_t>(logic);
        q.QueryOptionBlock.SkipPunctuation = skip;
        engine.RunSearch(q, engine.SelectedLists, true);
    };
    // Two cells: one entry per verse, every completing word counted.
    cells(u"In *e*");
    run(0, false);
    EXPECT_EQ(engine.HitCount, 1);
    EXPECT_EQ(engine.WordHitCount, 2);
    EXPECT_EQ(engine.VerseCount, 1);
    EXPECT_EQ(engine.HitTextNo(), 2);
    // A phrase over a comma only with punctuation passed over.
    cells(u"beginning God");
    run(2, false);
    EXPECT_EQ(engine.HitCount, 0);
    run(2, true);
    EXPECT_EQ(engine.HitCount, 1);
    // A translation not loaded gives nothing.
    q.QueryOptionBlock.TextNo = 3;
    run(0, false);
    EXPECT_EQ(engine.HitCount, 0);
}

// A range typed to a verse past the end of its chapter keeps the chapter's
// last verses: MAT 1:1 - MAT 2:9 over a MAT 2 that ends at verse 3 ends where
// MRK begins, not after MAT 2:1.
TEST(SearchRange, EndOnAVerseTheTextLacksKeepsTheRestOfTheChapter) {
    ResetTextStoreGlobals();
    test::TempProgramDir dir;
    TIntLinScope s;
    s->DataDir = TintLin::DataDirFor(dir.Path());
    s->PendingTextName = "Tiny";
    s->PendingTextDir = s->DataDir + "Tiny/";
    test::WriteGs(dir.File("interlinear/Tiny/Tiny.gs"), test::TinyGs());
    ASSERT_EQ(s->LoadGs(), 0);
    auto ref = [](const char* code, int c, int v) {
        TVerseRef r;
        r.BookCode = code;
        r.Chapter = static_cast<std::uint8_t>(c);
        r.Verse = static_cast<std::int16_t>(v);
        return r;
    };
    tSrchQuery q;
    q.QueryOptionBlock.TextNo = 0;
    q.StartRef = ref("MAT", 1, 4);  // a start keeps the chapter's first verse
    struct Case { TVerseRef end; std::int32_t endPos; };
    // MAT 2: 1@16 2a@20 2b@24 3@29; MRK 1: 1@32 2@36.
    for (const Case& c : {Case{ref("MAT", 2, 9), 32}, Case{ref("MAT", 5, 1), 32}, Case{ref("MAT", 2, 1), 20}}) {
        q.EndRef = c.end;
        TSearch::SetWordRange(q);
        EXPECT_EQ(q.StartPos, 1);
        EXPECT_EQ(q.EndPos, c.endPos) << int(c.end.Chapter) << ":" << c.end.Verse;
    }
    // A translation's range the same way.
    const test::TranslationBuilder b = test::TinyTranslation();
    test::LoadedTranslation t(b, 2);
    ASSERT_TRUE(t.initialized);
    q.QueryOptionBlock.TextNo = 2;
    q.StartRef = ref("GEN", 1, 1);
    q.EndRef = ref("GEN", 1, 7);
    TSearch::SetWordRange(q);
    EXPECT_EQ(q.EndPos, b.markers.at("1:2:1"));
}

// A range given in the original's numbering over a translation that skips
// GEN 1:3, ends GEN 1 at verse 4 and ends the text at GEN 2:2: the search
// starts at the first verse the translation holds from the range's start.
TEST(TranslationScan, ARangeFromAVerseTheTranslationLacksStartsAtTheNextVerseItHolds) {
    ResetTextStoreGlobals();
    test::TranslationBuilder b;
    b.Chapter(1, 1);
    for (int v : {1, 2, 4}) b.Verse(v, {"word"});
    b.Chapter(1, 2);
    for (int v : {1, 2}) b.Verse(v, {"word"});
    test::LoadedTranslation t(b, 2);
    ASSERT_TRUE(t.initialized);
    MaxStreamLast = t.text.GDLast;
    TSearch engine;
    engine.ResizeHitMap(true);
    tSrchQuery q;
    q.QueryOptionBlock.Mode = 0;
    q.QueryOptionBlock.TextNo = 2;
    q.QueryOptionBlock.FirstLine = 2;
    q.Words.QueryText = u"word";
    ASSERT_TRUE(TSearch::SplitTranslationQuery(q.Words));
    engine.SelectedLists.SetRecordCapacity(0, kListSlots);
    engine.SelectedLists.SetIndexCapacity(0, kIndexSlots);
    ASSERT_TRUE(engine.DictionarySearch(q, 0, engine.SelectedLists));
    engine.SelectedLists.SortList(0);
    engine.SelectedLists.ClearIndex(0);
    engine.SelectedLists.BuildIndex(0);
    engine.SelectedLists.ListCount = 1;
    auto ref = [](int c, int v) {
        TVerseRef r;
        r.BookCode = "GEN";
        r.Chapter = static_cast<std::uint8_t>(c);
        r.Verse = static_cast<std::int16_t>(v);
        return r;
    };
    struct Case {
        TVerseRef from, to;
        std::vector<const char*> verses; // marker keys of the verses hit
    };
    const Case cases[] = {
        {ref(1, 2), ref(1, 4), {"1:1:2", "1:1:4"}},
        {ref(1, 3), ref(1, 4), {"1:1:4"}},
        {ref(1, 3), ref(1, 3), {}},
        {ref(1, 5), ref(2, 2), {"1:2:1", "1:2:2"}},
        {ref(2, 3), ref(2, 9), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.Chapter) + ":" + std::to_string(c.from.Verse));
        q.StartRef = c.from;
        q.EndRef = c.to;
        TSearch::SetWordRange(q);
        engine.RunSearch(q, engine.SelectedLists, true);
        std::vector<std::int32_t> want, got;
        for (const char* k : c.verses) want.push_back(b.markers.at(k));
        for (const TSrchHit& h : engine.Hits) got.push_back(static_cast<std::int32_t>(h.VersePos));
        EXPECT_EQ(got, want);
    }
}
