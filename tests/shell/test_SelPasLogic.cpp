// The passage selector's list logic without its window.
#include "shell/ufSelPas.h"
#include "store/CBookRef.h"
#include "store/cCalcPos.h"

#include <gtest/gtest.h>

namespace vlk {
namespace {

TEST(SelPasLogic, ReferenceSplitsIntoBookChapterVerse) {
    const struct {
        const char* text;
        TRefParts parts;
    } cases[] = {
        {"mat 5:3", {"mat", "5", "3", ""}},
        {"MAT.5.3", {"MAT", "5", "3", ""}},
        {"mat 5", {"mat", "5", "", ""}},
        {"Mat5:3", {"Mat5:3", "", "", ""}},
        {"jn 1:14", {"jn", "1", "14", ""}},
        {"1 Jn 2:1", {"1", "", "", "Jn 2:1"}},
        {"gen ", {"gen", "", "", ""}},
        {"", {"", "", "", ""}},
        // What follows the verse, or the chapter or book when no digits come, is kept unread.
        {"jn 01:07", {"jn", "01", "07", ""}},
        {"jn 1:5x", {"jn", "1", "5", "x"}},
        {"jn 1:5-7  ", {"jn", "1", "5", "-7"}},
        {"jn 1:", {"jn", "1", "", ""}},
        {"jn 1:x", {"jn", "1", "", "x"}},
        {"jn x5", {"jn", "", "", "x5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitReference(c.text), c.parts) << c.text;
}

TEST(SelPasLogic, TypedBooksFromAbbreviationsThenNamesAnyCase) {
    TbookRef books;
    books.BKAList = {{"Mat", "MAT"}, {"Jn", "JHN"}, {"Gen", "GEN"}};
    books.BKNList = {{"Matthew", "MAT"}, {"John", "JHN"}, {"Jnx", "XXX"}};
    EXPECT_EQ(FindTypedBook(books, "mat"), "MAT");
    EXPECT_EQ(FindTypedBook(books, "JN"), "JHN");     // the abbreviation wins over a name
    EXPECT_EQ(FindTypedBook(books, "john"), "JHN");
    EXPECT_EQ(FindTypedBook(books, "Mat5:3"), "");
    EXPECT_EQ(FindTypedBook(books, ""), "");
}

TEST(SelPasLogic, WhyATypedReferenceNamesNoListedVerse) {
    const std::vector<std::string> chapters = {"1", "2"}, verses = {"1", "2", "3"}, one = {"1"};
    const struct {
        const char* text;
        const char* name;
        bool listed;
        const std::vector<std::string>& chapters;
        const char* why;
    } cases[] = {
        {"jn 1:3", "John", true, chapters, ""},
        {"jn 1", "John", true, chapters, ""},     // a chapter: its first verse
        {"jn", "John", true, chapters, ""},       // a book: its first chapter
        {"", "", false, chapters, ""},            // nothing typed: the lists' choice
        {"jn 1:4", "John", true, chapters, "John 1 has 3 verses."},
        {"jn 1:03", "John", true, chapters, ""},  // numbers read as they are written
        {"jn 01:3", "John", true, chapters, ""},
        {"jn 1:00", "John", true, chapters, "John 1 has 3 verses."},
        {"jn 03:1", "John", true, chapters, "John has 2 chapters."},
        {"jn 3:1", "John", true, chapters, "John has 2 chapters."},
        {"jn 2:1", "John", true, one, "John has 1 chapter."},
        {"mat 5:3", "Matthew", false, chapters, "Matthew is not in this text."},
        {"Mat5:3", "", false, chapters, "No book is called \"Mat5:3\"."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnlistedPassageText(SplitReference(c.text), c.name, c.listed, c.chapters, verses), c.why) << c.text;
    EXPECT_EQ(UnlistedPassageText(SplitReference("jn 1:2"), "John", true, chapters, {"1"}), "John 1 has 1 verse.");
    // A split verse stands in the list once for each part.
    EXPECT_EQ(UnlistedPassageText(SplitReference("jn 1:4"), "John", true, chapters, {"1", "2", "2", "3"}),
              "John 1 has 3 verses.");
}

// What follows the verse number: a letter is the verse's part where the
// chapter lists that part; anything else is named as not understood.
TEST(SelPasLogic, ALetterAfterTheVerseIsAPartTheChapterHasAnythingElseIsRefused) {
    const std::vector<std::string> chapters = {"1", "2"}, split = {"1", "2a", "2b", "3"};
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"jn 1:2", ""},  // the first part
        {"jn 1:2b", ""},
        {"jn 1:2B", ""},
        {"jn 1:02a", ""},
        {"jn 1:3 ", ""},  // blanks at the end are no text
        {"jn 1:2c", "John 1:2 has no part c."},
        {"jn 1:3a", "John 1:3 has no part a."},
        {"jn 1:4a", "John 1 has 3 verses."},  // the verse first, the split verse counted once
        {"jn 1:3-4", "\"-4\" after John 1:3 is not understood."},
        {"jn 1:3ab", "\"ab\" after John 1:3 is not understood."},
        {"jn 1:3 a", "\" a\" after John 1:3 is not understood."},
        {"jn 1:3:4", "\":4\" after John 1:3 is not understood."},
        {"jn 1:x", "\"x\" after John 1 is not understood."},
        {"jn x", "\"x\" after John is not understood."},
        {"jn 1:", ""},  // as the selector writes it
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnlistedPassageText(SplitReference(c.text), "John", true, chapters, split), c.why) << c.text;
    // A text without split verses has no part to take.
    EXPECT_EQ(UnlistedPassageText(SplitReference("jn 1:5x"), "John", true, chapters, {"4", "5", "6"}),
              "John 1:5 has no part x.");
}

TEST(SelPasLogic, FitTextEllipsisKeepsTheLongestPrefixThatFits) {
    // Every character 10 pixels wide: "..." takes 30.
    const auto measure = [](const QString& s) { return static_cast<int>(s.size()) * 10; };
    const QString long25 = QString(25, QLatin1Char('a'));
    const struct {
        QString text;
        int width;
        QString result;
    } cases[] = {
        {"short", 10, "short"},                        // at most 10 characters: whole, even when too wide
        {QString(10, 'b'), 5, QString(10, 'b')},
        {long25, 250, long25},                         // fits exactly
        {long25, 249, QString(21, 'a') + "..."},       // 21 * 10 + 30 = 240 <= 249; 22 would be 250
        {long25, 240, QString(21, 'a') + "..."},       // exact boundary
        {long25, 239, QString(20, 'a') + "..."},
        {long25, 20, "..."},                           // nothing fits beside the dots
    };
    for (const auto& c : cases) EXPECT_EQ(FitTextEllipsis(c.text, c.width, measure), c.result) << c.width;
}

TEST(SelPasLogic, VerseBoxStopsAtCountLimitOrEnd) {
    // Chapter 1 at 0 (verses 1, 2, 3), chapter 2 at 6 (verses 1, 2).
    const std::vector<std::uint16_t> gd = {65001, 10, 65002, 11, 65003, 12, 65001, 13, 65002, 14};
    const auto rec = [&](std::int32_t p) { return p >= 0 && p < 10 ? gd[static_cast<std::size_t>(p)] : std::uint16_t{0}; };
    using Items = std::vector<std::string>;
    EXPECT_EQ(VerseListItems(rec, 0, 9, 3, 6), (Items{"1", "2", "3"}));
    // A verse count larger than the chapter: the next chapter's start ends the scan.
    EXPECT_EQ(VerseListItems(rec, 0, 9, 10, 6), (Items{"1", "2", "3"}));
    EXPECT_EQ(VerseListItems(rec, 0, 9, 2, 6), (Items{"1", "2"}));
    // The stream's end.
    EXPECT_EQ(VerseListItems(rec, 6, 9, 10, 10000000), (Items{"1", "2"}));
    EXPECT_EQ(VerseListItems(rec, 20, 9, 10, 10000000), (Items{}));

    // A split verse: each part under its letter, the parts counted as one verse.
    const std::vector<std::uint16_t> parts = {65001, 0, 10, 65002, 'a', 11, 65002, 'b', 12, 65003, 0, 13};
    const auto prec = [&](std::int32_t p) {
        return p >= 0 && p < 12 ? parts[static_cast<std::size_t>(p)] : std::uint16_t{0};
    };
    EXPECT_EQ(VerseListItems(prec, 0, 11, 3, 100), (Items{"1", "2a", "2b", "3"}));
    EXPECT_EQ(VerseListItems(prec, 0, 11, 2, 100), (Items{"1", "2a", "2b"}));
}

TEST(SelPasLogic, VerseItemsGiveVerseAndPart) {
    const struct {
        const char* item;
        int verse;
        char part;
    } cases[] = {{"14", 14, ' '}, {"3a", 3, 'a'}, {"12b", 12, 'b'}, {"", 0, ' '}, {"123456789012", 32767, ' '}};
    for (const auto& c : cases) {
        std::int16_t v = -1;
        char part = '?';
        VerseFromItem(c.item, v, part);
        EXPECT_EQ(v, c.verse) << c.item;
        EXPECT_EQ(part, c.part) << c.item;
    }
}

TEST(SelPasLogic, BooksByTestamentAndChaptersByBook) {
    TCalcpos t;
    t.LoadBookText("");
    t.BookCount = 3;
    t.Books[1] = {"Genesis", "Gen", "GEN", 50, 'A'};
    t.Books[2] = {"Matthew", "Mat", "MAT", 28, 'B'};
    t.Books[3] = {"Jude", "Jud", "JUD", 1, 'B'};
    EXPECT_EQ(BookListItems(t, 'A'), (std::vector<TBookItem>{{" Genesis", 1}}));
    EXPECT_EQ(BookListItems(t, 'B'), (std::vector<TBookItem>{{" Matthew", 2}, {" Jude", 3}}));
    t.Chapters[0] = {1, 1, 31, 0};
    t.Chapters[1] = {1, 2, 25, 100};
    t.Chapters[2] = {3, 1, 25, 200};
    t.LastChapter = 2;
    EXPECT_EQ(ChapterListItems(t, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(ChapterListItems(t, 3), (std::vector<int>{1}));
    EXPECT_EQ(ChapterListItems(t, 2), (std::vector<int>{}));
}

} // namespace
} // namespace vlk
