#include "search/engine/CWLresults.h"

#include <gtest/gtest.h>

using namespace vlk;

namespace {

void Fill(TSrchList& l, std::initializer_list<std::uint16_t> entries) {
    l.Count = 0;
    std::uint8_t tag = 0;
    for (std::uint16_t e : entries) {
        TSrchResultRec& r = l.Append();
        r.Entry = e;
        r.Rendering[3] = ++tag; // tells the records apart
    }
}

} // namespace

TEST(MatchLists, DuplicateEntriesEndAdjacentAndTheSlotHoldsTheLast) {
    tWLresults set;
    set.SetRecordCapacity(0, kListSlots);
    set.SetIndexCapacity(0, kIndexSlots);
    TSrchList& l = set.At(0);
    Fill(l, {9, 4, 9, 7, 4, 9});
    set.SortList(0);
    set.ClearIndex(0);
    set.BuildIndex(0);
    for (std::int32_t r = 2; r <= l.Count; ++r) EXPECT_LE(l.Rec(r - 1).Entry, l.Rec(r).Entry);
    // Stepping down from the slot reaches every record of the word.
    std::vector<std::uint8_t> tags;
    for (std::uint16_t r = l.Slot(9); r > 0 && l.Rec(r).Entry == 9; --r) tags.push_back(l.Rec(r).Rendering[3]);
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::uint8_t>{1, 3, 6}));
    EXPECT_EQ(l.Slot(9), 6);
    EXPECT_EQ(l.Slot(4), 2);
    EXPECT_EQ(l.Slot(5), 0);
    EXPECT_EQ(l.Slot(70000), 0);

    // Without ClearIndex a word no longer in the list keeps its stale slot.
    Fill(l, {7});
    set.BuildIndex(0);
    EXPECT_EQ(l.Slot(9), 6);
    set.ClearIndex(0);
    set.BuildIndex(0);
    EXPECT_EQ(l.Slot(9), 0);
    EXPECT_EQ(l.Slot(7), 1);
}

TEST(MatchLists, EmptyListLooksUpNothing) {
    tWLresults set;
    set.SetRecordCapacity(2, 10);
    set.SetIndexCapacity(2, kIndexSlots);
    set.SortList(2);
    set.ClearIndex(2);
    set.BuildIndex(2);
    for (std::int32_t w : {0, 1, 64000}) EXPECT_EQ(set.At(2).Slot(w), 0);
}

TEST(MatchLists, CapacitiesAndSlots) {
    tWLresults set;
    set.SetCounterCapacity(1, 100); // an empty slot: nothing
    set.SetIndexCapacity(1, 100);
    EXPECT_EQ(set.List(1), nullptr);
    EXPECT_THROW(set.At(1), RangeError);
    EXPECT_THROW(set.List(10), RangeError);

    set.SetRecordCapacity(1, 3);
    ASSERT_NE(set.List(1), nullptr);
    TSrchList& l = set.At(1);
    l.Append();
    l.Append();
    EXPECT_THROW(l.Append(), RangeError); // record 3 of 0..2
    EXPECT_THROW(l.Counter(0), RangeError);
    set.SetCounterCapacity(1, 3);
    EXPECT_NO_THROW(l.Counter(2));
    // An entry past the index map is refused, not written beyond it.
    set.SetIndexCapacity(1, 5);
    l.Count = 1;
    l.Rec(1).Entry = 5;
    EXPECT_THROW(set.BuildIndex(1), RangeError);
}
