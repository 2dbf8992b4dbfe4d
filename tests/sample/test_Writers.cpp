// The parts of the shared data-file writers that the generators lean on and
// no store test reaches: ring layout, stream layout, character tables and the
// splitting of translation verses into dictionary words.
#include "sample/gen/SampleFolder.h"
#include "sample/writers/TextStream.h"
#include "sample/writers/WordLists.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vlk;
using namespace vlk::writers;

TEST(Writers, RingEntriesLinkFurtherRenderingsBehindAllWords) {
    // Word 0 empty, word 1 one rendering, word 2 three, word 3 two.
    const std::vector<Twlistrec> e = RingEntries({{}, {"a"}, {"b", "c", "d"}, {"e", "f"}});
    // Four words take entries 0 to 3, and the three further renderings follow from 4 on.
    ASSERT_EQ(e.size(), 7u);
    // The second number is the next entry of the ring, and the last rendering points back to its
    // word. Word 2 goes 2 to 4 (c), 4 to 5 (d), then back to 2. The linked flag is missing on that
    // closing entry, and a word with one rendering points to itself.
    const std::vector<Twlistrec> want = {
        {0, 0, ""}, {0, 1, "a"}, {EntryFlagLinked, 4, "b"}, {EntryFlagLinked, 6, "e"},
        {EntryFlagLinked, 5, "c"}, {0, 2, "d"}, {0, 3, "f"},
    };
    EXPECT_EQ(e, want);
    EXPECT_THROW(RingEntries({std::vector<std::string>(255, "x")}), std::invalid_argument);
}

TEST(Writers, StreamBuilderMarksChapterAndBookStarts) {
    TStreamBuilder s;
    s.Chapter(1, 1);
    EXPECT_EQ(s.Verse(1), 1);
    s.Code(7);
    s.Verse(2, 'a');
    s.Code(8);
    s.Chapter(1, 2);
    s.Verse(1);
    s.Chapter(2, 1);
    s.Verse(3);
    // Entry 0 is filler, so positions start at 1. A verse start is 65000 plus the verse number,
    // followed by its companion. Chapter writes nothing by itself: the next Verse carries the
    // new-row flag, and also the book-end flag when the book has changed.
    const std::vector<std::uint16_t> want = {0,     65001, kCompanionNewRow, 7, 65002, 'a', 8,
                                             65001, kCompanionNewRow, 65003, kCompanionNewRow | kCompanionBookEnd};
    EXPECT_EQ(s.codes, want);
    // Each record holds book, chapter, highest verse number and start position. The last has 3
    // although only verse 3 was added.
    const std::vector<TChapterRec> chapters = {{1, 1, 2, 1}, {1, 2, 1, 7}, {2, 1, 3, 9}};
    EXPECT_EQ(s.chapters, chapters);
    TStreamBuilder none;
    EXPECT_THROW(none.Verse(1), std::logic_error);
}

TEST(Writers, CharTableEncodesByReverseLookup) {
    TCharTable t = TCharTable::Parse("# comment\n0x61\tU+03B1\tα\tGREEK SMALL LETTER ALPHA\n"
                                     "0x73\tU+03C3\tσ\tx\n0x56\tU+03C2\tς\tx\n0xE1\tU+1F00\tἀ\tx\n");
    // From here on final sigma is written as the byte of plain sigma. Decoding is unchanged, so
    // 0x56 still gives the final form, and a word that ends in one does not come back the same.
    t.EncodeAs(U'\u03C2', 's');
    std::string out;
    ASSERT_TRUE(t.Encode("ἀσας", out));
    EXPECT_EQ(out, "\xE1sas");
    EXPECT_EQ(t.Decode("\xE1sV!"), "ἀσς!"); // an unmapped byte shows as itself
    char32_t bad = 0;
    EXPECT_FALSE(t.Encode("αβ", out, &bad));
    EXPECT_EQ(bad, U'\u03B2');
    // The header's from string holds each byte as the character of that code.
    EXPECT_EQ(t.FromText(), "asV\u00E1");
    // Both strings keep the order of the table's lines, so the characters at the same index form a
    // pair.
    EXPECT_EQ(t.ToText(), "ασςἀ");
    // The first text has a space where a tab belongs; the second gives the byte 0x61 twice.
    EXPECT_THROW(TCharTable::Parse("0x61 U+03B1\n"), std::runtime_error);
    EXPECT_THROW(TCharTable::Parse("0x61\tU+03B1\n0x61\tU+03B2\n"), std::runtime_error);
}

TEST(Writers, TranslationVersesSplitIntoDictionaryWords) {
    using V = std::vector<std::string>;
    // Braces turn into the byte 0x19 on the outer edge of the first and the last word inside them,
    // so a single word gets it on both sides. Punctuation marks become words of their own, each
    // separately, and stay outside the toggle.
    struct Case { const char* text; V words; };
    const Case cases[] = {
        {"In the beginning.", {"In", "the", "beginning", "."}},
        {"that {it was} good:", {"that", "\x19it", "was\x19", "good", ":"}},
        {"declared {him}.", {"declared", "\x19him\x19", "."}},
        {"us, (and we the Father,) full", {"us", ",", "(", "and", "we", "the", "Father", ",", ")", "full"}},
        {"{That} was", {"\x19That\x19", "was"}},
    };
    for (const Case& c : cases) EXPECT_EQ(sample::SplitVerseWords(c.text), c.words) << c.text;
}

TEST(Writers, GeneratorRefusesWhatTheProgramCannotStore) {
    const TCharTable table = TCharTable::Parse("0x61\tU+03B1\n0x62\tU+03B2\n");
    const std::vector<BookInfo> books = {{"GEN", "Genesis", "Genesis", "Gen", 50, true, {}, {}},
                                         {"EXO", "Exodus", "Exodus", "Exod", 40, true, {}, {}}};
    // Builds a word that is valid by default, so each case below fails for one reason only. The
    // gloss and lemma are set after the loop, which would otherwise overwrite them with "x".
    auto word = [](const char* book, int verse, const char* w, std::string gloss = "g") {
        sample::SourceWord s;
        s.ref = {book, 1, verse};
        s.word = w;
        for (auto& f : s.fields) f.renderings = {"x"};
        s.fields[sample::kGloss].renderings = {std::move(gloss)};
        s.fields[sample::kLemma].renderings = {"α"};
        return s;
    };
    using Words = std::vector<sample::SourceWord>;
    struct Case { const char* what; Words words; };
    const Case cases[] = {
        {"a letter without a byte", {word("GEN", 1, "αγ")}},
        {"a rendering over 255 bytes", {word("GEN", 1, "α", std::string(256, 'x'))}},
        {"a gloss outside Windows-1252", {word("GEN", 1, "α", "\u0391")}},
        {"a book that comes back", {word("GEN", 1, "α"), word("EXO", 1, "β"), word("GEN", 2, "α")}},
        {"a book not in the table", {word("XYZ", 1, "α")}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(sample::BuildOriginalText("T", false, c.words, table, books), std::runtime_error) << c.what;
    const sample::OriginalText ok =
        sample::BuildOriginalText("T", false, {word("GEN", 1, "α"), word("GEN", 1, "β"), word("GEN", 2, "α")},
                                  table, books);
    // A repeated word shares its form: the α of verse 2 is stored as code 1 again. Form 0 stays
    // empty, so real words start at 1.
    EXPECT_EQ(ok.forms, (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(ok.stream.codes, (std::vector<std::uint16_t>{0, 65001, kCompanionNewRow, 1, 2, 65002, 0, 1}));
}
