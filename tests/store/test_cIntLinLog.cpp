/*
 * Checks the two records kept of edits: the text log that AppendEditLog extends line by line, and
 * the per-list counters in an ini file. WriteEditInfo takes its values from Lines, while
 * ReadEditInfo puts them into PendingLines, so a round trip passes from one table through the file
 * to the other.
 */
#include "store/cIntLin.h"

#include "platform/core/IniStore.h"
#include "tests/support/WordListFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vlk;
using namespace vlk::test;

TEST(EditLog, FirstChangeCreatesLaterOnesAppend) {
    WordListStore w({"gloss.wl"});
    TintLin& t = w.t();
    const std::string log = w.Path("gloss.log");
    ASSERT_FALSE(std::filesystem::exists(log));
    ASSERT_TRUE(t.AppendEditLog(1, 1234, "MAT 1:1.3", "XX\told\tnew"));
    ASSERT_TRUE(t.AppendEditLog(1, 1234567, "", "SC\ta\tb"));
    const std::string all = ReadFile(log);
    const std::size_t first = all.find("\r\n");
    ASSERT_NE(first, std::string::npos);
    // The first 19 characters are the time stamp, so just its separators are checked. The position
    // is padded to six digits: 1234 becomes 001234, and 1234567 keeps its seven.
    EXPECT_EQ(all.substr(19, first - 19), "\t001234\tMAT 1:1.3\tXX\told\tnew");
    EXPECT_EQ(all.substr(first + 2 + 19), "\t1234567\t\tSC\ta\tb\r\n");
    EXPECT_EQ(all[2], '-');
    EXPECT_EQ(all[5], '-');
    EXPECT_EQ(all[10], ' ');
    EXPECT_EQ(all[13], ':');
}

TEST(EditLog, RefusesTextsThatWouldBreakTheColumns) {
    WordListStore w({"gloss.wl"});
    TintLin& t = w.t();
    EXPECT_FALSE(t.AppendEditLog(1, 1, "a\tb", "SC\ta\tb"));
    EXPECT_FALSE(t.AppendEditLog(1, 1, "", "SC\ta\nb\tc"));
    EXPECT_FALSE(t.AppendEditLog(1, 1, "", "SC\ta\rb\tc"));
    // The log's name comes from the word list's name, so a name that leads out of the folder is
    // refused too.
    t.Lines.Line(1).FileName = "../gloss.wl";
    EXPECT_FALSE(t.AppendEditLog(1, 1, "", "SC\ta\tb"));
    EXPECT_FALSE(std::filesystem::exists(w.Path("gloss.log")));
}

TEST(EditInfo, RoundTripAndSharedSections) {
    WordListStore w({"gloss.wl", "strong.wl", "gloss.old"});
    TintLin& t = w.t();
    t.Lines.Line(1).EditCnt = 12;
    // Compared exactly after the round trip, so the file must hold enough digits to restore the
    // same double.
    t.Lines.Line(1).lastLB = 45123.456789012345;
    t.Lines.Line(1).lastUB = 45000.25;
    t.Lines.Line(2).EditCnt = 3;
    t.Lines.Line(3).EditCnt = 99; // same section as line 1: written last, wins
    t.Lines.Line(3).lastLB = 45123.456789012345;
    t.Lines.Line(3).lastUB = 45000.25;
    ASSERT_TRUE(t.WriteEditInfo());

    IniStore file(SettingsKeyPath("EditInfo/WL/NT.ini"));
    EXPECT_EQ(file.Sections(), (std::vector<std::string>{"gloss", "strong"}));

    // With -1 in place beforehand, a matching count must have come from the file.
    for (int L = 1; L <= 3; ++L) t.PendingLines.Line(L).EditCnt = -1;
    t.ReadEditInfo();
    EXPECT_EQ(t.PendingLines.Line(1).EditCnt, 99);
    EXPECT_EQ(t.PendingLines.Line(3).EditCnt, 99);
    EXPECT_EQ(t.PendingLines.Line(1).lastLB, 45123.456789012345);
    EXPECT_EQ(t.PendingLines.Line(1).lastUB, 45000.25);
    EXPECT_EQ(t.PendingLines.Line(2).EditCnt, 3);
    EXPECT_EQ(t.PendingLines.Line(2).lastLB, 0.0);
}

TEST(EditInfo, MissingValuesReadAsZeroAndMainOnlyWritesNothing) {
    WordListStore w({"gloss.wl"});
    TintLin& t = w.t();
    t.PendingLines.Line(1).EditCnt = 5;
    t.PendingLines.Line(1).lastUB = 7.0;
    t.ReadEditInfo();
    EXPECT_EQ(t.PendingLines.Line(1).EditCnt, 0);
    EXPECT_EQ(t.PendingLines.Line(1).lastUB, 0.0);

    t.Lines.SetLineCount(1);
    t.Lines.Line(1).EditCnt = 5;
    EXPECT_TRUE(t.WriteEditInfo());
    EXPECT_FALSE(std::filesystem::exists(SettingsKeyPath("EditInfo/WL/NT.ini")));
}
