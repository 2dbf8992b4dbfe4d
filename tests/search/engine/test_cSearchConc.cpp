/*
 * Tests the concordance in its two stages: the engine collects hits from the stream into groups,
 * and BuildConcordanceRows turns groups into sorted, labelled rows. The first half drives a
 * TSearch over a stream of twelve positions and compares the groups it returns. The second half
 * skips the engine, writes groups by hand and checks row order, separators, blanking and the tick.
 * The last test covers the rule that tidies a column selection.
 */
#include "search/engine/CConcRows.h"
#include "search/engine/cSearch.h"

#include "store/cIntLin.h"

#include <gtest/gtest.h>

using namespace vlk;

namespace {

// Word 1 five times in verse 1 (line 1 choices 2, 4, 2, 4, 2), word 2 once in verse 2.
struct ConcFixture : ::testing::Test {
    void SetUp() override {
        ResetTextStoreGlobals();
        store->Lines.SetLineCount(3);
        // Positions count from 0: 65001 and 65002 open verses 1 and 2, word 1 stands at 3 to 7 and
        // again at 11, and word 2 at 10. The first positions expected in the groups are indexes
        // into this list.
        store->Stream = {0, 65001, 0, 1, 1, 1, 1, 1, 65002, 0, 2, 1};
        store->StreamLast = static_cast<std::int32_t>(store->Stream.size()) - 1;
        for (int L = 1; L <= 2; ++L) store->Choices[L].assign(store->Stream.size(), 255);
        const std::uint8_t line1[] = {2, 4, 2, 4, 2};
        for (int i = 0; i < 5; ++i) store->Choices[1][static_cast<std::size_t>(3 + i)] = line1[i];
        query.QueryOptionBlock.Mode = 1;
        query.StartPos = 1;
        query.EndPos = store->StreamLast;
        query.LineUsed[0] = true;
        lists.SetRecordCapacity(0, kListSlots);
        lists.SetIndexCapacity(0, kIndexSlots);
        TSrchList& l = lists.At(0);
        l.Count = 1;
        // Records count from 1. This one must be stored before BuildIndex, which is given only the
        // list number and so depends on what the list holds by then.
        l.Rec(1) = TSrchResultRec{1, {}, {}};
        lists.ClearIndex(0);
        lists.BuildIndex(0);
        columns.Count = 2;
        columns.Lines[0] = 0; // the main line never splits a group
        columns.Lines[1] = 1;
    }
    // Builds an expected group for the fixture's two columns. Column 0 is the main line, so only
    // column 1 gets a rendering, while both carry the full count.
    TCViewGroup Group(std::int32_t entry, std::uint8_t r1, std::int32_t count, std::int32_t firstPos) {
        TCViewGroup g;
        g.Entry = entry;
        g.ColRendering[1] = r1;
        g.ColCount[0] = g.ColCount[1] = count;
        g.FirstPos = firstPos;
        return g;
    }

    TIntLinScope store;
    TSearch engine;
    tSrchQuery query;
    tWLresults lists;
    TColumnRecord columns;
    TConcordanceResult result;
};

} // namespace

TEST_F(ConcFixture, GroupsByTheChosenRenderings) {
    store->Choices[1][11] = 7; // word 1 in verse 2
    engine.CollectConcordance(query, columns, 0, lists, result);
    // Rendering 2 is chosen at 3, 5 and 7, rendering 4 at 4 and 6, and rendering 7 at 11 alone.
    EXPECT_EQ(result.Groups, (std::vector<TCViewGroup>{Group(1, 2, 3, 3), Group(1, 4, 2, 4), Group(1, 7, 1, 11)}));
    EXPECT_TRUE(lists.LineFlags[1]);
    EXPECT_TRUE(result.TestViewHitBit(5));
    EXPECT_FALSE(result.TestViewHitBit(10)); // word 2
    EXPECT_FALSE(result.Aborted);

    // Regrouping the same hits by line 2 alone: one group of unchosen renderings.
    columns.Count = 1;
    columns.Lines[0] = 2;
    engine.CollectConcordanceFromHits(query, columns, lists, result);
    TCViewGroup g;
    g.Entry = 1;
    g.ColRendering[0] = 255;
    g.ColCount[0] = 6;
    g.FirstPos = 3;
    EXPECT_EQ(result.Groups, std::vector<TCViewGroup>{g});
    EXPECT_FALSE(lists.LineFlags[1]); // the flags are the columns' only
}

TEST_F(ConcFixture, UnchosenRenderingsAndTheRenderingTest) {
    store->Choices[1][4] = 255;
    store->Choices[1][5] = 0;
    // 255 is compared as 0 but stays a group of its own.
    query.LineUsed[1] = true;
    engine.CollectConcordance(query, columns, 0, lists, result);
    EXPECT_EQ(result.Groups, (std::vector<TCViewGroup>{Group(1, 255, 2, 4), Group(1, 0, 1, 5)}));
    // Only occurrences with an unchosen rendering on a flagged line.
    query.LineUsed[1] = false;
    engine.ShowNonEdited = true;
    engine.CollectConcordance(query, columns, 0, lists, result);
    EXPECT_EQ(result.Groups, (std::vector<TCViewGroup>{Group(1, 255, 2, 4)}));
}

TEST_F(ConcFixture, AStopKeepsThePartialGroups) {
    TConcordanceResult previous;
    engine.CollectConcordance(query, columns, 0, lists, previous);
    const TConcordanceResult kept = previous;
    TSearchHooks hooks;
    hooks.pollEveryWords = 1;
    // With no minimum gap and a poll after every word, the number of polls depends on the words
    // alone and not on the speed of the machine.
    hooks.pollGap = std::chrono::milliseconds(0);
    int asked = 0;
    hooks.shouldAbort = [&] { return ++asked == 3; }; // after the third word
    engine.CollectConcordance(query, columns, 0, lists, result, hooks);
    EXPECT_TRUE(result.Aborted);
    EXPECT_TRUE(engine.Aborted);
    EXPECT_EQ(result.Polls, 3);
    // The words at 3, 4 and 5 were counted, with renderings 2, 4 and 2.
    EXPECT_EQ(result.Groups, (std::vector<TCViewGroup>{Group(1, 2, 2, 3), Group(1, 4, 1, 4)}));
    EXPECT_EQ(previous.Groups, kept.Groups);
}

namespace {

// Unlike Group, this fills the columns from 0 with no main line in front. Group column 0 shows up
// as cell 1 of a row, because cell 0 holds the count.
TCViewGroup G(std::int32_t entry, std::vector<std::uint8_t> r, std::int32_t count, std::int32_t firstPos) {
    TCViewGroup g;
    g.Entry = entry;
    for (std::size_t i = 0; i < r.size(); ++i) {
        g.ColRendering[i] = r[i];
        g.ColCount[i] = count;
    }
    g.FirstPos = firstPos;
    return g;
}

// Texts "L<line>:<entry>.<rendering>", and fixed letters for line 1.
std::string Text(int line, std::int32_t entry, std::int32_t rendering) {
    // Rendering 0 gives a, 1 gives b and 2 gives c.
    if (line == 1) return std::string(1, static_cast<char>('a' + rendering));
    return "<b>L" + std::to_string(line) + ":" + std::to_string(entry) + "." + std::to_string(rendering) + "</b>";
}

std::vector<std::string> Column(const TCViewRows& rows, int c, bool shown = true) {
    std::vector<std::string> out;
    for (const TCViewRow& r : shown ? rows.Shown : rows.Hidden) out.push_back(r[static_cast<std::size_t>(c)].Text);
    return out;
}

TCViewRowInput Input(const std::vector<TCViewGroup>& groups, std::vector<std::uint8_t> lines, int sortColumn) {
    TCViewRowInput in;
    // Only the address is kept, so the caller's vector must outlive the input; that is why the
    // tests hold their groups in named variables.
    in.Groups = &groups;
    for (std::size_t i = 0; i < lines.size(); ++i) in.Columns.Lines[i] = lines[i];
    in.Columns.Count = static_cast<std::uint8_t>(lines.size());
    in.SortColumn = sortColumn;
    in.Text = Text;
    return in;
}

} // namespace

TEST(ConcordanceRows, GroupsSeparatorsAndLabels) {
    const std::vector<TCViewGroup> groups = {G(7, {1}, 2, 10), G(7, {0}, 1, 12)};
    const TCViewRows rows = BuildConcordanceRows(Input(groups, {1}, 1));
    // Sorting puts the second group, a, first, and an empty separator follows each group, so the
    // row for b is at index 2.
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(rows.Shown[0][0].Text, "<c1><ms>   1</ms></c1>");
    EXPECT_EQ(rows.HitTotal, 3);
    EXPECT_EQ(rows.Items, 2);
    EXPECT_EQ(rows.Groups, 2);
    const Twlinf& count = rows.Infos[static_cast<std::size_t>(rows.Shown[2][0].Info)];
    EXPECT_EQ(count.FirstPos, 10);
    EXPECT_EQ(count.Count, 2);
    EXPECT_EQ(count.Line, 1);
    const Twlinf& cell = rows.Infos[static_cast<std::size_t>(rows.Shown[2][1].Info)];
    EXPECT_EQ(cell, (Twlinf{1, 7, 1, 2, 0, 0, 0}));
    EXPECT_EQ(rows.Shown[1][1].Info, -1); // separators have no objects

    // No group: one empty data row, the closing row, labels 0/1/1.
    const std::vector<TCViewGroup> none;
    const TCViewRows empty = BuildConcordanceRows(Input(none, {1}, 1));
    EXPECT_EQ(empty.Shown.size(), 2u);
    EXPECT_EQ(empty.HitTotal, 0);
    EXPECT_EQ(empty.Items, 1);
    EXPECT_EQ(empty.Groups, 1);
}

TEST(ConcordanceRows, CountSortAndAutoBlanking) {
    // Column 1 line 1 (letters), column 2 line 2 (tagged texts).
    const std::vector<TCViewGroup> groups = {G(1, {1, 5}, 1, 1), G(1, {0, 3}, 4, 2), G(1, {0, 2}, 1, 3),
                                             G(1, {1, 4}, 4, 4)};
    TCViewRowInput in = Input(groups, {1, 2}, 0);
    TCViewRows rows = BuildConcordanceRows(in);
    // Larger counts first; equal counts by column 1, then column 2 (markup ignored).
    EXPECT_EQ(Column(rows, 1, false), (std::vector<std::string>{"a", "b", "a", "b"}));
    // The hidden rows carry the sorted data without separators: count 4 with renderings 3 and 4,
    // then count 1 with 2 and 5.
    EXPECT_EQ(Column(rows, 2, false),
              (std::vector<std::string>{"<b>L2:1.3</b>", "<b>L2:1.4</b>", "<b>L2:1.2</b>", "<b>L2:1.5</b>"}));
    EXPECT_EQ(rows.Groups, 2);

    in.SortColumn = 1;
    const TCViewRows plain = BuildConcordanceRows(in);
    in.AutoBlank = true;
    rows = BuildConcordanceRows(in);
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"a", "", "", "b", "", ""}));
    EXPECT_EQ(Column(plain, 1), (std::vector<std::string>{"a", "a", "", "b", "b", ""}));
    // A negative Info marks a separator, which tells it apart from a data row whose repeated text
    // was blanked.
    for (std::size_t r = 0; r < rows.Shown.size(); ++r) // the same separators
        EXPECT_EQ(rows.Shown[r][0].Info < 0, plain.Shown[r][0].Info < 0);
}

TEST(ConcordanceRows, ChosenWordIsTickedWithItsStrongText) {
    const std::vector<TCViewGroup> groups = {G(3, {1, 1}, 1, 1), G(3, {2, 4}, 1, 2)};
    TCViewRowInput in = Input(groups, {1, 2}, 1);
    in.ViewMode = 2;
    in.ChosenEntry = 3;
    // Both groups hold entry 3, so the marked renderings decide: 2 and 4 fit only the second
    // group, which lands on row 2 after b and its separator.
    in.MarkedRenderings[1] = 2;
    in.MarkedRenderings[2] = 4;
    in.StrongLineNo = 2;
    const TCViewRows rows = BuildConcordanceRows(in);
    ASSERT_EQ(rows.TickRow, 2);
    EXPECT_EQ(rows.Shown[2][1].Text, "c");
    EXPECT_EQ(rows.StrongText, "<b>L2:3.4</b>");
    EXPECT_EQ(rows.Infos[static_cast<std::size_t>(rows.Shown[0][0].Info)].Tick, 0);
}

TEST(ConcordanceRows, ColumnRule) {
    std::array<std::int32_t, kViewColumns> cols;
    cols.fill(-1);
    TColumnRecord r = NormalizeColumns(cols, 4, 7, 5); // "P_WHM.wl" on 4, "CHES2.wl" on 7
    EXPECT_EQ(r.Count, 3);
    EXPECT_EQ((std::vector<int>{cols[1], cols[2], cols[3], cols[4]}), (std::vector<int>{4, 0, 7, -1}));
    EXPECT_EQ((std::vector<int>{r.Lines[0], r.Lines[1], r.Lines[2]}), (std::vector<int>{4, 0, 7}));
    // Gaps close up; removing the last column brings the defaults back.
    cols.fill(-1);
    cols[5] = 9;
    cols[2] = 1;
    r = NormalizeColumns(cols, 4, 7, 5);
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(cols[1], 1);
    EXPECT_EQ(cols[2], 9);
    cols.fill(-1);
    // With 0 for both lines, the default is the main line followed by the last argument, 5.
    r = NormalizeColumns(cols, 0, 0, 5);
    EXPECT_EQ((std::vector<int>{cols[1], cols[2], cols[3]}), (std::vector<int>{0, 5, -1}));
    EXPECT_EQ(cols[0], -1);
}
