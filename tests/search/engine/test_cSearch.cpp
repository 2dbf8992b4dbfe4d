/*
 * Tests the hit map that a search leaves behind and the walk around a ring of linked renderings.
 * The fixture registers its engine globally, so the free function IsSearchHit reads the very map
 * that a test fills through SetHitBit. Sizes and limits come from globals such as MaxStreamLast
 * and max_wl, so each test sets those it depends on before it calls the engine.
 */
#include "search/engine/cSearch.h"

#include "platform/core/Notifier.h"
#include "store/cIntLin.h"

#include <gtest/gtest.h>

using namespace vlk;

namespace {

struct TSearchTest : ::testing::Test {
    void SetUp() override {
        ResetTextStoreGlobals();
        RegisterSearchEngine(&engine);
    }
    // The engine is a member of the fixture, so the global registration has to go before the
    // object is destroyed.
    void TearDown() override { RegisterSearchEngine(nullptr); }
    TSearch engine;
};

// Only the address matters: the engine takes a non-null Query as a query being held.
tSrchQuery heldQuery;
tSrchQuery* const query = &heldQuery;

} // namespace

TEST_F(TSearchTest, StoreSeesHitsOnlyOfTheTextLastSearched) {
    MaxStreamLast = 100;
    engine.ResizeHitMap(true);
    engine.SetHitBit(33);
    engine.LastTextNo = 2;

    EXPECT_FALSE(IsSearchHit(2, 33)); // no query held
    engine.Query = query;
    EXPECT_TRUE(IsSearchHit(2, 33));
    EXPECT_FALSE(IsSearchHit(1, 33));
    EXPECT_FALSE(IsSearchHit(2, 32));
    EXPECT_FALSE(IsSearchHit(2, -1));
    EXPECT_FALSE(IsSearchHit(2, 1 << 30)); // outside the map

    RegisterSearchEngine(nullptr);
    EXPECT_FALSE(IsSearchHit(2, 33));
}

TEST_F(TSearchTest, HitMapGrowsWithTheLongestTextAndClears) {
    MaxStreamLast = 100;
    engine.ResizeHitMap(false);
    // Positions run from 0 to 100, which is 101 of them, and integer division gives 101 / 4 + 1 =
    // 26.
    EXPECT_EQ(engine.HitMap.size(), 101u / 4 + 1);
    engine.SetHitBit(100);
    MaxStreamLast = 50; // a shorter text never shrinks it
    engine.ResizeHitMap(false);
    EXPECT_EQ(engine.HitMap.size(), 26u);
    EXPECT_TRUE(engine.TestHitBit(100));
    MaxStreamLast = 1000;
    engine.ResizeHitMap(false);
    EXPECT_EQ(engine.HitMap.size(), 1001u / 4 + 1);
    EXPECT_TRUE(engine.TestHitBit(100)); // growing keeps the hits
    engine.ResizeHitMap(true);
    EXPECT_FALSE(engine.TestHitBit(100));
}

TEST_F(TSearchTest, LineFlags) {
    TSearchLineFlags& r = SearchHits->FirstResults();
    r.LineFlags[0] = r.LineFlags[19] = true;
    r.ClearLineFlags();
    for (bool f : r.LineFlags) EXPECT_FALSE(f);
    EXPECT_THROW(r.LineFlags[20], RangeError);
}

TEST_F(TSearchTest, WalkRenderingRing) {
    TIntLinScope s;
    max_wl = 3;
    // Entries 0..3 are words' own entries; 4..6 added renderings.
    // Ring of word 2: 2 -> 5 -> 6 -> 2. Entry 4 points into a broken ring 4 -> 9.
    s->Entries[1] = std::vector<Twlistrec>(7);
    s->Entries[1][2].next = 5;
    s->Entries[1][5].next = 6;
    s->Entries[1][6].next = 2;
    s->Entries[1][4].next = 9;
    s->Entries[1][3].next = 3;
    std::int32_t entry = 5, mainEntry = 0;
    std::uint8_t size = 0, steps = 0;
    ASSERT_TRUE(engine.WalkRenderingRing(1, entry, size, steps, mainEntry));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(mainEntry, 2);
    EXPECT_EQ(steps, 0); // 5 -> 6 -> 2: nothing after the main entry
    entry = 2;
    ASSERT_TRUE(engine.WalkRenderingRing(1, entry, size, steps, mainEntry));
    // From the main entry the walk passes 5 and 6 before it closes at 2, hence two steps.
    EXPECT_EQ(steps, 2);
    entry = 3;
    ASSERT_TRUE(engine.WalkRenderingRing(1, entry, size, steps, mainEntry));
    EXPECT_EQ(size, 1);

    entry = 4;
    EXPECT_FALSE(engine.WalkRenderingRing(1, entry, size, steps, mainEntry)); // link past the list
    // A ring of added renderings only: no main entry, and the user is told.
    RecordingNotifier notes;
    SetNotifier(&notes);
    // Entry 4 now closes on itself, but 4 is above max_wl = 3, so the ring holds no word's own
    // entry.
    s->Entries[1][4].next = 4;
    EXPECT_FALSE(engine.WalkRenderingRing(1, entry, size, steps, mainEntry));
    // notes is local, so the global pointer is taken back before a failed ASSERT can leave the
    // test.
    SetNotifier(nullptr);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "ERROR  WLrecPtr>max_wl");
    entry = 99;
    EXPECT_FALSE(engine.WalkRenderingRing(1, entry, size, steps, mainEntry));
    EXPECT_FALSE(engine.WalkRenderingRing(25, entry, size, steps, mainEntry));
}
