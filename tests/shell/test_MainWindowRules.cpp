// What the main window decides apart from its widgets.
#include "shell/Ufmain.h"

#include <gtest/gtest.h>

namespace vlk {
namespace {

TVerseRef R(const char* code, int c, int v, char part = ' ', int book = 0) {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(c);
    r.Verse = static_cast<std::int16_t>(v);
    r.VersePart = part;
    r.BookNo = static_cast<std::uint8_t>(book);
    return r;
}

TEST(MainWindowRules, CaptionOfTheCopies) {
    EXPECT_EQ(MainCaption("Velkor", 1), "Velkor");
    EXPECT_EQ(MainCaption("Velkor", 2), "  [2]  Velkor");
    EXPECT_EQ(MainCaption("Velkor", 3), "  [3]  Velkor");
}

TEST(MainWindowRules, VariantTable) {
    using A = std::array<bool, 5>;
    struct Case { A before; int n, sender; A after; };
    const Case cases[] = {
        {{true, false, false, false, false}, 1, 0, {true, false, false, false, false}},  // the only one stays
        {{true, true, false, false, false}, 2, 0, {false, true, false, false, false}},
        {{true, false, false, false, false}, 2, 0, {false, true, false, false, false}},  // the other one
        {{false, true, false, false, false}, 2, 1, {true, false, false, false, false}},
        {{false, false, true, false, false}, 3, 2, {true, false, false, false, false}},  // the first
        {{true, false, true, false, false}, 3, 2, {true, false, false, false, false}},
        {{false, false, false, false, false}, 3, 1, {false, true, false, false, false}},
        {{false, false, false, false, false}, 0, 3, {false, false, false, true, false}},  // no rule without names
    };
    for (const Case& c : cases) EXPECT_EQ(VariantChecks(c.before, c.n, c.sender), c.after) << c.n << " " << c.sender;
}

TEST(MainWindowRules, SelectorFitsOnTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const QSize sel(300, 400);
    EXPECT_EQ(PlaceSelectorBelowMenu({30, 24}, sel, screen), QPoint(30, 24));
    EXPECT_EQ(PlaceSelectorBelowMenu({1200, 24}, sel, screen), QPoint(980, 24));   // right edge
    EXPECT_EQ(PlaceSelectorBelowMenu({30, 900}, sel, screen), QPoint(30, 624));    // bottom edge
    EXPECT_EQ(PlaceSelectorBelowMenu({1279, 1023}, sel, screen), QPoint(980, 624));
    // A second screen to the right.
    EXPECT_EQ(PlaceSelectorBelowMenu({2500, 100}, sel, QRect(1280, 0, 1920, 1080)), QPoint(2500, 100));
    EXPECT_EQ(PlaceSelectorBelowMenu({3100, 100}, sel, QRect(1280, 0, 1920, 1080)), QPoint(2900, 100));
}

TEST(MainWindowRules, TestamentPreset) {
    EXPECT_EQ(TestamentPresetTarget(false, "NT", "OT", "NT"), "OT");
    EXPECT_EQ(TestamentPresetTarget(true, "NT", "OT", "NT"), "");
    EXPECT_EQ(TestamentPresetTarget(true, "nt", "OT", "NT"), "nt");  // compared exactly
    EXPECT_EQ(TestamentPresetTarget(false, "NT", "", "NT"), "");     // an empty name loads nothing
    EXPECT_EQ(TestamentPresetTarget(true, "Greek", "OT", "OT"), "Greek");
}

TEST(MainWindowRules, HistoryInsertsAtTheCurrentEntry) {
    TPassageHistory h;
    EXPECT_FALSE(h.CanBack());
    EXPECT_FALSE(h.CanForward());
    EXPECT_TRUE(h.Add(R("JHN", 1, 1)));
    EXPECT_FALSE(h.CanBack());  // one entry: neither
    // The same verse again adds nothing; part and book number do not count.
    EXPECT_FALSE(h.Add(R("JHN", 1, 1, 'a', 43)));
    EXPECT_TRUE(h.Add(R("JHN", 1, 14)));
    EXPECT_TRUE(h.Add(R("MAT", 5, 3)));
    ASSERT_EQ(h.Count(), 3);
    EXPECT_EQ(h.Index(), 0);
    EXPECT_TRUE(h.CanBack());
    EXPECT_FALSE(h.CanForward());
    EXPECT_EQ(h.Back().BookCode.str(), "JHN");  // index 1: JHN 1:14
    EXPECT_EQ(h.Back().Verse, 1);               // index 2: the oldest
    EXPECT_FALSE(h.CanBack());
    EXPECT_TRUE(h.CanForward());
    EXPECT_EQ(h.Forward().Verse, 14);
    // A new passage lands at the current index and pushes the rest down.
    EXPECT_TRUE(h.Add(R("ROM", 8, 28)));
    EXPECT_EQ(h.Index(), 1);
    EXPECT_EQ(h.At(1).BookCode.str(), "ROM");
    EXPECT_EQ(h.At(2).Verse, 14);
    EXPECT_EQ(h.At(0).BookCode.str(), "MAT");
    EXPECT_TRUE(h.CanBack());
    EXPECT_TRUE(h.CanForward());
}

} // namespace
} // namespace vlk
