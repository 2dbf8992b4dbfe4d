// The search history: its stored form, the order and limits of its entries,
// the drop-down, and the entries kept from one run of the program to the next.
#include "platform/core/IniStore.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/StartedProgram.h"

#include <gtest/gtest.h>

namespace vlk {
namespace {

using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Every item built here carries the code "trn", the same prefix the decoding cases below need to
// be accepted.
THistSrchItem Item(const std::string& name, const std::string& query) { return {0, "trn", name, query}; }

TEST(SearchHistory, StoredFormReadBack) {
    const std::string longQuery(256, 'q');
    // 51 characters make 102 bytes, one character over the limit; the expected name is the first
    // 100 bytes, so the cut falls between two characters.
    const std::string greek50 = [] {
        std::string s;
        for (int i = 0; i < 51; ++i) s += "\xCE\xBB";  // λ, two bytes each
        return s;
    }();
    struct Case {
        std::string value;
        bool ok;
        std::string name, query;
    };
    // The 256-letter query is one over its limit and comes back with 255. The last two values are
    // refused: one starts with another code, the other is shorter than a code.
    const Case cases[] = {
        {"trnKJV@in the beginning", true, "KJV", "in the beginning"},
        {"trnKJV", true, "", "trnKJV"},                          // no "@": the whole value is the query
        {"trnA@B@c", true, "A", "B@c"},                          // a name is cut at its first "@"
        {"trnKJV@" + longQuery, true, "KJV", std::string(255, 'q')},
        {"trn" + greek50 + "@x", true, greek50.substr(0, 100), "x"},  // 50 characters, never half of one
        {"abcKJV@word", false, "", ""},
        {"tr", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        THistSrchItem item;
        ASSERT_EQ(DecodeHistoryItem(c.value, item), c.ok);
        // For a refused value only the return value matters; what is left in the item is not
        // checked.
        if (!c.ok) continue;
        EXPECT_EQ(item.Code, "trn");
        EXPECT_EQ(item.TrnName, c.name);
        EXPECT_EQ(item.QueryText, c.query);
    }
    EXPECT_EQ(EncodeHistoryItem(Item("KJV", "word")), "trnKJV@word");
}

// New items go to the front, and an item is a duplicate only if both name and query match. After
// the four calls the order is WEB a, KJV b, KJV a.
TEST(SearchHistory, OrderDuplicatesAndLimit) {
    std::vector<THistSrchItem> items;
    EXPECT_TRUE(AddHistoryItem(items, Item("KJV", "a")));
    EXPECT_TRUE(AddHistoryItem(items, Item("KJV", "b")));
    EXPECT_FALSE(AddHistoryItem(items, Item("KJV", "a")));  // stays where it is
    EXPECT_TRUE(AddHistoryItem(items, Item("WEB", "a")));   // another translation
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], Item("WEB", "a"));
    EXPECT_EQ(items[2], Item("KJV", "a"));
    // Eight more make eleven items. The ten stored are q7 down to q0, then WEB a and KJV b.
    for (int i = 0; i < 8; ++i) AddHistoryItem(items, Item("KJV", "q" + std::to_string(i)));
    const std::vector<std::string> stored = StoredHistory(items);
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored.front(), "trnKJV@q7");
    EXPECT_EQ(stored.back(), "trnKJV@b");  // the oldest ("a") is not stored

    std::vector<std::string> damaged;
    // An empty value is skipped silently, while an unreadable one is reported by its key; the
    // others keep their order.
    const std::vector<THistSrchItem> read =
        DecodeHistory({{"0", "trnKJV@x"}, {"1", ""}, {"2", "trnKJV@y"}, {"3", "junk"}}, damaged);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].QueryText, "x");
    EXPECT_EQ(read[1].QueryText, "y");
    EXPECT_EQ(damaged, std::vector<std::string>{"3"});
    EXPECT_EQ(DamagedHistoryMessage({"3", "7"}), "Search history: entries 3, 7 could not be read and were left out.");
}

TEST(SearchHistory, KeptFromOneRunToTheNext) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
        test::OpenSearchForm(false);
        // Eleven different queries, one more than is stored: the running program still holds and
        // lists them all.
        for (int i = 0; i < 11; ++i) {
            FrmSearch->Edit1->setText(QStringLiteral("query %1").arg(i));
            FrmSearch->PrepareSearch();
        }
        EXPECT_EQ(FrmSearch->History->Items.size(), 11u);
        EXPECT_EQ(FrmSearch->History->LBtrnHistory->count(), 11);
    }), 0);
    // The file name is appended directly, so UserDir has to end with a separator.
    const std::string ini = p.UserDir() + "VLK.ini";
    {
        IniStore s(ini);
        // Key 0 is the newest entry, so key 9 holds query 1, and query 0 is the one dropped.
        EXPECT_EQ(s.ReadString("SearchHistory", "0", ""), "trnKJV@query 10");
        EXPECT_EQ(s.ReadString("SearchHistory", "9", ""), "trnKJV@query 1");
        EXPECT_FALSE(s.ValueExists("SearchHistory", "10"));
        // Key 4 held query 6 (10 - 4). The new value lacks the "trn" prefix, and it must be saved
        // before the second run reads the file.
        s.WriteString("SearchHistory", "4", "damaged");
        ASSERT_TRUE(s.Save());
    }
    // Without this, a message left from the first run could satisfy the check below.
    p.notes.Clear();
    ASSERT_EQ(p.Run([&] {
        const std::vector<THistSrchItem>& items = FrmSearch->History->Items;
        // Ten stored entries less the damaged one. The gap closes: query 7 at index 3 is followed
        // by query 5.
        ASSERT_EQ(items.size(), 9u);
        EXPECT_EQ(items[0].QueryText, "query 10");
        EXPECT_EQ(items[3].QueryText, "query 7");
        EXPECT_EQ(items[4].QueryText, "query 5");
        EXPECT_EQ(items[0].TrnIndex, 0);
        bool told = false;
        for (const auto& m : p.notes.messages)
            told = told || m.text == "Search history: entries 4 could not be read and were left out.";
        EXPECT_TRUE(told);

        // The drop-down: an arrow key chooses the entry it selects and closes it.
        test::OpenSearchForm(false);
        FrmSearch->ShowHistoryDropDown();
        test::Settle();
        TfrmHistory& h = *FrmSearch->History;
        ASSERT_TRUE(h.isVisible());
        // Starting from row 0 (query 10), Down lands on row 1, which is query 9.
        h.LBtrnHistory->setCurrentRow(0);
        QTest::keyClick(h.LBtrnHistory, Qt::Key_Down);
        test::Settle();
        EXPECT_FALSE(h.isVisible());
        EXPECT_EQ(FrmSearch->Edit1->text(), QStringLiteral("query 9"));
        EXPECT_EQ(FrmSearch->LBtranslations->currentRow(), 0);
    }), 0);
}

} // namespace
} // namespace vlk
