/*
 * Runs LookupScan over small hand-made snapshots and checks its return value and what it hands to
 * the sink. A Collected gathers items and messages through the callbacks of its Sink, and the
 * tests compare those strings. They cover numbering by ring, the sigma pair, the item cap and a
 * stop raised from inside a callback.
 */
#include "search/engine/CLookupScan.h"

#include <gtest/gtest.h>

using namespace vlk;

namespace {

struct Collected {
    std::vector<std::string> items, messages;
    // The callbacks hold this, so the Collected must outlive the sink and must not move.
    TLookupSink Sink() {
        return {[this](const std::string& s) { items.push_back(s); },
                [this](const std::string& s) { messages.push_back(s); }};
    }
};

// Line 1 of words 1..3: word 3's ring 3 -> 4 -> 3 holds the added rendering 4;
// entry 5 is an added rendering whose ring has no word.
TLookupSnapshot Snapshot() {
    TLookupSnapshot s;
    s.Texts = {"", "Go", "went", "go", "GO", "go"};
    s.Next = {0, 1, 2, 4, 3, 5};
    s.MainTexts = {"", "alpha", "beta", "gamma"};
    s.MaxWl = 3;
    return s;
}

} // namespace

TEST(LookupScan, EqualEntriesWithTheirWords) {
    Collected c;
    const std::atomic<bool> stop{false};
    // An item is "I", the word in five digits, the main text's length in three, then both texts.
    // Entry 4 goes out under word 3, giving 00003, 005, "gamma", "GO". Entry 5 has no word, so its
    // length is 000 and a message follows.
    EXPECT_TRUE(LookupScan(Snapshot(), 1, "gO", stop, c.Sink()));
    EXPECT_EQ(c.items, (std::vector<std::string>{"I00001005alphaGo", "I00003005gammago", "I00003005gammaGO",
                                                 "I00005000go"}));
    EXPECT_EQ(c.messages, (std::vector<std::string>{"ERROR  Li1>max_wl"}));

    Collected main;
    TLookupSnapshot s = Snapshot();
    s.Texts = s.MainTexts;
    EXPECT_TRUE(LookupScan(s, 0, "BETA", stop, main.Sink()));
    EXPECT_EQ(main.items, (std::vector<std::string>{"I00002004betabeta"}));
}

// A line that stores both sigmas: either byte at a word's end finds the word.
TEST(LookupScan, TheSigmaPairComparesAlike) {
    TLookupSnapshot s;
    s.Texts = {"", "logos", "logoV", "logo"};
    s.Next = {0, 1, 2, 3};
    s.MainTexts = s.Texts;
    s.MaxWl = 3;
    const std::atomic<bool> stop{false};
    for (const char* typed : {"logos", "logoV"}) {
        SCOPED_TRACE(typed);
        Collected plain, paired;
        EXPECT_TRUE(LookupScan(s, 0, typed, stop, plain.Sink()));
        EXPECT_EQ(plain.items.size(), 1u) << "no pair: the bytes differ";
        TLookupSnapshot p = s;
        p.FinalSigma = 'V';
        p.Sigma = 's';
        EXPECT_TRUE(LookupScan(p, 0, typed, stop, paired.Sink()));
        EXPECT_EQ(paired.items, (std::vector<std::string>{"I00001005logoslogos", "I00002005logoVlogoV"}));
    }
}

TEST(LookupScan, CapAndStop) {
    TLookupSnapshot s;
    s.Texts.assign(1500, "x");
    s.Next.resize(1500);
    // An entry that points to itself is a ring of one, so it counts as a word.
    for (std::size_t i = 0; i < s.Next.size(); ++i) s.Next[i] = static_cast<std::int32_t>(i);
    s.MainTexts = s.Texts;
    s.MaxWl = 1499;
    Collected c;
    std::atomic<bool> stop{false};
    // Reaching the cap still returns true; false is kept for a stop.
    EXPECT_TRUE(LookupScan(s, 1, "x", stop, c.Sink()));
    EXPECT_EQ(c.items.size(), static_cast<std::size_t>(kMaxLookupItems));

    // A stop raised while an entry is handled ends the scan after that entry.
    Collected d;
    TLookupSink sink = d.Sink();
    sink.item = [&](const std::string& item) {
        d.items.push_back(item);
        stop = true;
    };
    EXPECT_FALSE(LookupScan(s, 1, "x", stop, sink));
    EXPECT_EQ(d.items.size(), 1u);
}
