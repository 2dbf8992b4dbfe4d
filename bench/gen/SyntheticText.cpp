/*
 * Builds a synthetic interlinear text and its translations from one seeded random sequence and
 * writes them as files. Control enters at WriteSyntheticFolder, which checks the options, seeds
 * the generator and hands over to WriteOriginalText. There the verse layout comes first, then the
 * words per verse, the word numbers and the code stream; word lists, choice files and translations
 * are derived from these. The steps draw from the same SynthRandom, so the order of the draws is
 * part of the result: a draw added, dropped or moved changes what is generated after it.
 */
#include "bench/gen/SyntheticText.h"

#include "platform/core/DateTime.h"
#include "sample/writers/DataFiles.h"
#include "sample/writers/TextStream.h"
#include "sample/writers/Translation.h"
#include "sample/writers/WordLists.h"
#include "store/cIntLin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unordered_set>

namespace fs = std::filesystem;

namespace vlk::synth {

namespace {

// Chapter and verse counts of the usual English versification.
const std::vector<SynthBook> kNewTestament = {
    {"MAT", "Matthew", "Matt", 28, 1071},       {"MRK", "Mark", "Mark", 16, 678},
    {"LUK", "Luke", "Luke", 24, 1151},          {"JHN", "John", "John", 21, 879},
    {"ACT", "Acts", "Acts", 28, 1007},          {"ROM", "Romans", "Rom", 16, 433},
    {"1CO", "1 Corinthians", "1Cor", 16, 437},  {"2CO", "2 Corinthians", "2Cor", 13, 257},
    {"GAL", "Galatians", "Gal", 6, 149},        {"EPH", "Ephesians", "Eph", 6, 155},
    {"PHP", "Philippians", "Phil", 4, 104},     {"COL", "Colossians", "Col", 4, 95},
    {"1TH", "1 Thessalonians", "1Thes", 5, 89}, {"2TH", "2 Thessalonians", "2Thes", 3, 47},
    {"1TI", "1 Timothy", "1Tim", 6, 113},       {"2TI", "2 Timothy", "2Tim", 4, 83},
    {"TIT", "Titus", "Titus", 3, 46},           {"PHM", "Philemon", "Phlm", 1, 25},
    {"HEB", "Hebrews", "Heb", 13, 303},         {"JAS", "James", "Jas", 5, 108},
    {"1PE", "1 Peter", "1Pet", 5, 105},         {"2PE", "2 Peter", "2Pet", 3, 61},
    {"1JN", "1 John", "1John", 5, 105},         {"2JN", "2 John", "2John", 1, 13},
    {"3JN", "3 John", "3John", 1, 14},          {"JUD", "Jude", "Jude", 1, 25},
    {"REV", "Revelation", "Rev", 22, 404},
};

const std::vector<SynthBook> kOldTestament = {
    {"GEN", "Genesis", "Gen", 50, 1533},        {"EXO", "Exodus", "Exod", 40, 1213},
    {"LEV", "Leviticus", "Lev", 27, 859},       {"NUM", "Numbers", "Num", 36, 1288},
    {"DEU", "Deuteronomy", "Deut", 34, 959},    {"JOS", "Joshua", "Josh", 24, 658},
    {"JDG", "Judges", "Judg", 21, 618},         {"RUT", "Ruth", "Ruth", 4, 85},
    {"1SA", "1 Samuel", "1Sam", 31, 810},       {"2SA", "2 Samuel", "2Sam", 24, 695},
    {"1KI", "1 Kings", "1Kgs", 22, 816},        {"2KI", "2 Kings", "2Kgs", 25, 719},
    {"1CH", "1 Chronicles", "1Chr", 29, 942},   {"2CH", "2 Chronicles", "2Chr", 36, 822},
    {"EZR", "Ezra", "Ezra", 10, 280},           {"NEH", "Nehemiah", "Neh", 13, 406},
    {"EST", "Esther", "Esth", 10, 167},         {"JOB", "Job", "Job", 42, 1070},
    {"PSA", "Psalms", "Ps", 150, 2461},         {"PRO", "Proverbs", "Prov", 31, 915},
    {"ECC", "Ecclesiastes", "Eccl", 12, 222},   {"SNG", "Song of Solomon", "Song", 8, 117},
    {"ISA", "Isaiah", "Isa", 66, 1292},         {"JER", "Jeremiah", "Jer", 52, 1364},
    {"LAM", "Lamentations", "Lam", 5, 154},     {"EZK", "Ezekiel", "Ezek", 48, 1273},
    {"DAN", "Daniel", "Dan", 12, 357},          {"HOS", "Hosea", "Hos", 14, 197},
    {"JOL", "Joel", "Joel", 3, 73},             {"AMO", "Amos", "Amos", 9, 146},
    {"OBA", "Obadiah", "Obad", 1, 21},          {"JON", "Jonah", "Jonah", 4, 48},
    {"MIC", "Micah", "Mic", 7, 105},            {"NAM", "Nahum", "Nah", 3, 47},
    {"HAB", "Habakkuk", "Hab", 3, 56},          {"ZEP", "Zephaniah", "Zeph", 3, 53},
    {"HAG", "Haggai", "Hag", 2, 38},            {"ZEC", "Zechariah", "Zech", 14, 211},
    {"MAL", "Malachi", "Mal", 4, 55},
};

// Stream codes besides words and verse markers.
constexpr std::uint16_t kMarkCode = 64001;
// The codes from here down, like kMarkCode, lie above the highest word number that
// WriteSyntheticFolder admits, 63999, so a code in the stream cannot be mistaken for a word.
constexpr std::uint16_t kScopeEnd = 64010;
// Category codes run from 64110 to 64120, as Below(kCategories) adds 0..10; kVariantBase has to
// stay above that range.
constexpr std::uint16_t kCategoryBase = 64110;
constexpr std::uint16_t kVariantBase = 64400;
constexpr int kCategories = 11;

// With exponent 1 the word of rank 2 weighs half as much as that of rank 1, and rank 10 a tenth.
constexpr double kZipfExponent = 1.0;
constexpr double kChoiceShare = 0.35;    // positions of a line whose choice is set
constexpr double kVariantShare = 0.004;  // words that open a pair of variant readings
constexpr double kCategoryShare = 0.01;  // words with a category code before them
constexpr double kMarkShare = 0.002;

// Ring sizes 1..8, most words with one or two renderings.
constexpr std::array<double, 8> kRingShares = {0.40, 0.20, 0.12, 0.10, 0.07, 0.05, 0.03, 0.03};

// The letters of the font encodings: byte 'a' + i stands for letter i.
constexpr std::array<char32_t, 24> kGreekLetters = {
    U'\u03B1', U'\u03B2', U'\u03B3', U'\u03B4', U'\u03B5', U'\u03B6', U'\u03B7', U'\u03B8',
    U'\u03B9', U'\u03BA', U'\u03BB', U'\u03BC', U'\u03BD', U'\u03BE', U'\u03BF', U'\u03C0',
    U'\u03C1', U'\u03C3', U'\u03C4', U'\u03C5', U'\u03C6', U'\u03C7', U'\u03C8', U'\u03C9'};
// The five final forms, such as U+05DA, are left out, so 22 letters fill the bytes 'a' to 'v'
// without a gap. The Greek table leaves out final sigma in the same way and ends at 'x'.
constexpr std::array<char32_t, 22> kHebrewLetters = {
    U'\u05D0', U'\u05D1', U'\u05D2', U'\u05D3', U'\u05D4', U'\u05D5', U'\u05D6', U'\u05D7',
    U'\u05D8', U'\u05D9', U'\u05DB', U'\u05DC', U'\u05DE', U'\u05E0', U'\u05E1', U'\u05E2',
    U'\u05E4', U'\u05E6', U'\u05E7', U'\u05E8', U'\u05E9', U'\u05EA'};

// Covers the bytes that RandomWord can produce when it is given the size of the same alphabet.
// WriteOriginalText has to take table and letter count from one testament, or words would hold
// bytes without a letter.
writers::TCharTable CharTableFor(Testament t) {
    writers::TCharTable table;
    if (t == Testament::New)
        for (std::size_t i = 0; i < kGreekLetters.size(); ++i)
            table.Add(static_cast<std::uint8_t>('a' + i), kGreekLetters[i]);
    else
        for (std::size_t i = 0; i < kHebrewLetters.size(); ++i)
            table.Add(static_cast<std::uint8_t>('a' + i), kHebrewLetters[i]);
    return table;
}

// A word of `letters` letters starting at 'a'; lengths 2..12, short ones more often.
std::string RandomWord(SynthRandom& r, int letters, int minLen = 2) {
    // Three draws of 0..3 add 0..9 to minLen, so the default gives 2..11 letters, with the middle
    // lengths the likeliest. The operands may be evaluated in any order, but the sum stays the
    // same.
    const int len = minLen + static_cast<int>(r.Below(4)) + static_cast<int>(r.Below(4)) + static_cast<int>(r.Below(4));
    std::string w;
    w.reserve(static_cast<std::size_t>(len));
    for (int i = 0; i < len; ++i) w += static_cast<char>('a' + r.Below(static_cast<std::uint32_t>(letters)));
    return w;
}

// n distinct words.
std::vector<std::string> Vocabulary(SynthRandom& r, std::int32_t n, int letters) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    std::unordered_set<std::string> seen;
    seen.reserve(static_cast<std::size_t>(n) * 2);
    // Duplicates are drawn again, so n must stay well below the number of possible words; the
    // limits in WriteSyntheticFolder see to that. The set takes a copy of w, which leaves w intact
    // for the move into out. The word at index 0 later gets word number 1.
    while (static_cast<std::int32_t>(out.size()) < n) {
        std::string w = RandomWord(r, letters);
        if (seen.insert(w).second) out.push_back(std::move(w));
    }
    return out;
}

// Splits total into parts.size() parts in proportion to random weights within
// [lo, hi), every part at least one; the parts add up to total exactly.
void SplitRandomly(SynthRandom& r, std::int64_t total, double lo, double hi, std::vector<std::int32_t>& parts) {
    const std::size_t n = parts.size();
    if (n == 0) return;
    // Each part is owed one unit, so a total below the number of parts cannot be split. This also
    // stops a word count smaller than the number of verses.
    if (total < static_cast<std::int64_t>(n)) throw std::runtime_error("too few units to split");
    std::vector<double> w(n);
    double sum = 0;
    // The callers pass a positive lo, which keeps sum above zero for the division below.
    for (double& x : w) sum += x = lo + (hi - lo) * r.Unit();
    // One unit each, the rest by weight.
    const auto rest = static_cast<double>(total - static_cast<std::int64_t>(n));
    // Rounding the running total instead of each share keeps the error from piling up. With total
    // 10 and three equal weights, rest is 7 and upTo runs 2, 4, 7, so the parts are 3, 3 and 4.
    double cum = 0;
    std::int64_t given = 0;
    for (std::size_t i = 0; i < n; ++i) {
        cum += w[i];
        // The last part takes the exact integer remainder, so floating-point rounding cannot lose
        // or add a unit.
        const auto upTo = i + 1 == n ? total - static_cast<std::int64_t>(n)
                                     : static_cast<std::int64_t>(std::floor(rest * cum / sum));
        parts[i] = static_cast<std::int32_t>(1 + upTo - given);
        given = upTo;
    }
}

// The words field serves twice: first for the verse's share of the original text, later, once the
// stream is built, for its share of the translation.
struct Verse {
    int book = 0;    // 1-based in the testament's table
    int chapter = 0;
    int verse = 0;
    std::int32_t words = 0;
};

// Every verse of the testament, with chapters of random length that add up
// to each book's real verse count.
std::vector<Verse> LayOutVerses(SynthRandom& r, const std::vector<SynthBook>& books) {
    std::vector<Verse> out;
    for (std::size_t b = 0; b < books.size(); ++b) {
        // One slot per chapter; a book of a single chapter, such as Jude, gets all its 25 verses
        // in it.
        std::vector<std::int32_t> perChapter(static_cast<std::size_t>(books[b].chapters));
        SplitRandomly(r, books[b].verses, 0.6, 1.4, perChapter);
        for (std::size_t c = 0; c < perChapter.size(); ++c) {
            // The weights are random, so a chapter's length is known only after the split. The
            // check keeps each verse number within one byte.
            if (perChapter[c] > 255) throw std::runtime_error("a chapter of more than 255 verses");
            for (int v = 1; v <= perChapter[c]; ++v)
                out.push_back({static_cast<int>(b) + 1, static_cast<int>(c) + 1, v, 0});
        }
    }
    return out;
}

// Gives each verse at least one word, because SplitRandomly does, and throws when there are fewer
// words than verses.
void SplitWords(SynthRandom& r, std::vector<Verse>& verses, std::int64_t words) {
    std::vector<std::int32_t> counts(verses.size());
    SplitRandomly(r, words, 0.4, 1.6, counts);
    for (std::size_t i = 0; i < verses.size(); ++i) verses[i].words = counts[i];
}

// Word numbers 1..forms in text order, Zipf-distributed; every form occurs at
// least once, as every word of a main list comes from its text.
std::vector<std::uint16_t> DrawTokens(SynthRandom& r, std::int64_t n, std::int32_t forms) {
    // This also guarantees that the repair loop below ends: while a form is unused, n words share
    // fewer than n forms, so some form occurs at least twice and can give up a place.
    if (forms > n) throw std::runtime_error("more forms than words");
    const ZipfSampler zipf(forms, kZipfExponent);
    std::vector<std::uint16_t> tokens(static_cast<std::size_t>(n));
    // Indexed by word number, so slot 0 stays unused.
    std::vector<std::int32_t> uses(static_cast<std::size_t>(forms) + 1, 0);
    for (auto& t : tokens) {
        t = static_cast<std::uint16_t>(zipf.Draw(r));
        ++uses[t];
    }
    // The draw can miss rare forms, so each unused one takes over a random place. In the text 1 1
    // 1 2 with three forms, form 3 is missing; the place of the 2 is refused because it is the
    // only one, while the first place gives 3 1 1 2.
    for (std::int32_t f = 1; f <= forms; ++f) {
        if (uses[static_cast<std::size_t>(f)] > 0) continue;
        for (;;) {
            std::uint16_t& t = tokens[r.Below(static_cast<std::uint32_t>(n))];
            // Only a form with a use to spare gives up a place. Without this test, filling in one
            // form could remove another that the loop has already passed.
            if (uses[t] < 2) continue;
            --uses[t];
            t = static_cast<std::uint16_t>(f);
            ++uses[static_cast<std::size_t>(f)];
            break;
        }
    }
    return tokens;
}

int RingSize(SynthRandom& r) {
    double u = r.Unit();
    for (std::size_t k = 0; k < kRingShares.size(); ++k) {
        if (u < kRingShares[k]) return static_cast<int>(k) + 1;
        u -= kRingShares[k];
    }
    // The shares add up to 1, but rounding in the subtractions may leave a tiny rest; the largest
    // size then answers.
    return static_cast<int>(kRingShares.size());
}

// A rendering text of line k: Strong's numbers in the Strong's line, words elsewhere.
std::string RenderingText(SynthRandom& r, int k, bool hebrew) {
    if (k == 1) return (hebrew ? "H" : "G") + std::to_string(1 + r.Below(hebrew ? 8674 : 5624));
    return RandomWord(r, 26, 1);
}

// The flags run parallel to builder.codes. They tell which codes are word numbers and may
// therefore be used as an index into the rings.
struct Stream {
    writers::TStreamBuilder builder;
    std::vector<bool> isWord; // per position
};

Stream BuildStream(SynthRandom& r, const std::vector<Verse>& verses, const std::vector<std::uint16_t>& tokens) {
    Stream s;
    // The resize first marks as non-words any codes the builder has gained by other calls since
    // the last time; then the code just added gets its own flag.
    auto code = [&](std::uint16_t c, bool word) {
        s.builder.Code(c);
        s.isWord.resize(s.builder.codes.size(), false);
        s.isWord.back() = word;
    };
    std::size_t t = 0;
    int book = 0, chapter = 0;
    for (const Verse& v : verses) {
        // The book must be compared as well: 2 John, 3 John and Jude have one chapter each, so the
        // chapter number stays 1 from one to the next.
        if (v.book != book || v.chapter != chapter) {
            book = v.book;
            chapter = v.chapter;
            s.builder.Chapter(book, chapter);
        }
        s.builder.Verse(v.verse);
        for (std::int32_t i = 0; i < v.words; ++i) {
            // Mark and category are drawn separately, so a word can have both before it, the mark
            // first.
            if (r.Chance(kMarkShare)) code(kMarkCode, false);
            if (r.Chance(kCategoryShare)) code(static_cast<std::uint16_t>(kCategoryBase + r.Below(kCategories)), false);
            // Two readings of one place; the second takes the next word of the text.
            if (i + 1 < v.words && r.Chance(kVariantShare)) {
                // A pair puts five codes into the stream for two words: 64401, word, 64402, word,
                // 64010. Both words count towards the verse, so i moves on by two in all. In a
                // verse of five words, a pair opened at i = 3 takes the last two, and t stays in
                // step with the tokens.
                code(kVariantBase + 1, false);
                code(tokens[t++], true);
                code(kVariantBase + 2, false);
                code(tokens[t++], true);
                code(kScopeEnd, false);
                ++i;
                continue;
            }
            code(tokens[t++], true);
        }
    }
    // Codes added after the last word still lack a flag; afterwards both lists have the same
    // length, which the loop over positions in WriteOriginalText relies on.
    s.isWord.resize(s.builder.codes.size(), false);
    return s;
}

// Created comes from DateTimeNow and not from the seed, so two runs with equal seeds can differ in
// this field.
TLineHeader NewLineHeader() {
    TLineHeader h;
    h.Version = {1, 0, 0, 0};
    h.Created = DateTimeNow();
    return h;
}

void WriteOriginalText(SynthRandom& r, const std::string& programDir, Testament t, const SynthOptions& o,
                       SynthSummary& sum) {
    const bool hebrew = t == Testament::Old;
    const std::vector<SynthBook>& books = BooksOf(t);
    const std::string name = TextName(t);
    const std::string dir = (fs::path(programDir) / "interlinear" / name).string() + "/";
    // Clears what an earlier run left in this text's own folder, so no old line or choice file
    // survives beside the new ones.
    fs::remove_all(dir);
    fs::create_directories(dir);

    std::vector<Verse> verses = LayOutVerses(r, books);
    const std::int64_t words = o.words > 0 ? o.words : (hebrew ? 305000 : 138000);
    SplitWords(r, verses, words);
    // Throws when o.forms exceeds words, which a small words option can bring about.
    const std::vector<std::uint16_t> tokens = DrawTokens(r, words, o.forms);
    const Stream stream = BuildStream(r, verses, tokens);

    std::vector<writers::GsBook> gsBooks;
    for (const SynthBook& b : books)
        gsBooks.push_back({b.code, b.name, b.abbrev, std::to_string(b.chapters), hebrew ? "OT" : "NT"});
    const std::vector<writers::GsVariant> variants = {{"A", "First reading"}, {"B", "Second reading"}};
    writers::GsSpec gs;
    gs.xml = writers::GsXml(gsBooks, variants, hebrew ? "OT" : "NT");
    gs.stream = stream.builder.codes;
    gs.chapters = stream.builder.chapters;
    writers::WriteGs(dir + name + ".gs", gs);

    const writers::TCharTable table = CharTableFor(t);
    const int letters = static_cast<int>(hebrew ? kHebrewLetters.size() : kGreekLetters.size());
    const std::vector<std::string> forms = Vocabulary(r, o.forms, letters);
    const TLineHeader header = NewLineHeader();

    writers::WordListHeader main;
    main.lng = hebrew ? "hebrew" : "greek";
    main.id = name;
    main.desS = hebrew ? "Synthetic Old Testament" : "Synthetic New Testament";
    main.rights = "Generated";
    main.remap = 1;
    main.rtl = hebrew;
    main.charTable = &table;
    main.charTableSample = "abgd";
    main.charTableName = hebrew ? "Hebrew 8-bit" : "Greek 8-bit";
    // Ring 0 stays empty so that a word number from the stream is directly the index of its ring.
    // The lines below are built in the same way and share this numbering.
    std::vector<std::vector<std::string>> mainRings(forms.size() + 1);
    for (std::size_t f = 0; f < forms.size(); ++f) mainRings[f + 1] = {forms[f]};
    writers::SaveWordList(dir, name + ".WL0", writers::WordListHeaderXml(main), writers::RingEntries(mainRings),
                          header);

    const auto lineNames = SublinearFileNames(t);
    const std::size_t positions = stream.builder.codes.size();
    for (int k = 0; k < kSublinearLines; ++k) {
        std::vector<std::vector<std::string>> rings(forms.size() + 1);
        std::vector<std::uint8_t> ringSize(forms.size() + 1, 1);
        for (std::size_t w = 1; w < rings.size(); ++w) {
            const int n = RingSize(r);
            // Kept beside the rings because the choices drawn next must stay below the size of the
            // word's ring.
            ringSize[w] = static_cast<std::uint8_t>(n);
            for (int i = 0; i < n; ++i) rings[w].push_back(RenderingText(r, k, hebrew));
        }
        std::vector<std::uint8_t> choices(positions, static_cast<std::uint8_t>(NoChoice));
        // Position 0 keeps NoChoice. The code at a word position is its word number, so ringSize
        // gives the number of renderings: a ring of 3 gets a choice of 0, 1 or 2. The word test
        // comes first, so other codes use up no random number.
        for (std::size_t p = 1; p < positions; ++p)
            if (stream.isWord[p] && r.Chance(kChoiceShare))
                choices[p] = static_cast<std::uint8_t>(r.Below(ringSize[stream.builder.codes[p]]));

        writers::WordListHeader h;
        h.lng = "english";
        h.id = lineNames[static_cast<std::size_t>(k)];
        h.id.resize(h.id.size() - 3); // without ".wl"
        h.desS = "Synthetic line " + std::to_string(k + 1);
        h.rights = "Generated";
        std::vector<Twlistrec> entries = writers::RingEntries(rings);
        // Counted here because entries is moved away in the next call.
        sum.entries[static_cast<std::size_t>(k)] = static_cast<std::int64_t>(entries.size());
        writers::SaveWordList(dir, lineNames[static_cast<std::size_t>(k)], writers::WordListHeaderXml(h),
                              std::move(entries), header);
        writers::SaveChoiceFile(dir, lineNames[static_cast<std::size_t>(k)], std::move(choices));
    }

    sum.books = static_cast<int>(books.size());
    sum.chapters = static_cast<int>(stream.builder.chapters.size());
    sum.verses = static_cast<int>(verses.size());
    sum.words = words;
    sum.streamCodes = static_cast<std::int64_t>(positions);
    sum.forms = o.forms;
    // DrawTokens makes each form occur, so this count comes out equal to forms.
    std::unordered_set<std::uint16_t> used(tokens.begin(), tokens.end());
    sum.formsUsed = static_cast<std::int64_t>(used.size());

    // The translations follow the same verses.
    std::vector<std::int32_t> perVerse(verses.size());
    // Overwrites the original's word counts, which is possible only now that the stream has been
    // built. It throws when there are fewer translation words than verses.
    SplitRandomly(r, o.translationWords, 0.4, 1.6, perVerse);
    for (std::size_t i = 0; i < verses.size(); ++i) verses[i].words = perVerse[i];
    const std::vector<std::string> vocabulary = Vocabulary(r, o.translationForms, 26);
    const ZipfSampler zipf(o.translationForms, kZipfExponent);

    writers::TranslationBuilder tb;
    tb.books.entry0 = {"Synthetic translation", "SYN", "SYN", "", 'A'};
    for (const SynthBook& b : books)
        tb.books.books.push_back({b.name, b.abbrev, b.code, std::to_string(b.chapters), hebrew ? 'A' : 'B'});
    int book = 0, chapter = 0;
    std::vector<std::string> verseWords;
    for (const Verse& v : verses) {
        if (v.book != book || v.chapter != chapter) {
            book = v.book;
            chapter = v.chapter;
            tb.Chapter(book, chapter);
        }
        // Punctuation is a word of its own: a comma now and then, a full stop at the end.
        verseWords.clear();
        // One unit of v.words is kept for the full stop, and a comma uses one up, so the verse
        // gets exactly v.words entries. With 5, this may be word, comma, word, word, full stop;
        // with 1, it is the full stop alone.
        for (std::int32_t i = 0; i + 1 < v.words; ++i) {
            // Draw gives ranks from 1, the vocabulary starts at 0.
            verseWords.push_back(vocabulary[static_cast<std::size_t>(zipf.Draw(r) - 1)]);
            if (i + 2 < v.words && r.Chance(0.08)) {
                verseWords.push_back(",");
                ++i;
            }
        }
        verseWords.push_back(".");
        tb.Verse(v.verse, verseWords);
    }
    sum.translationWords = o.translationWords;
    sum.translationForms = static_cast<std::int64_t>(tb.words.size()) - 1;

    for (int n = 1; n <= o.translations; ++n) fs::remove_all(TranslationDir(programDir, n));
    const std::string first = TranslationDir(programDir, 1);
    fs::create_directories(first);
    tb.Write(first, TranslationName(1));
    for (int n = 2; n <= o.translations; ++n) {
        const std::string to = TranslationDir(programDir, n);
        fs::create_directories(to);
        // The file names carry the translation's name, so T01.WI1 becomes T02.WI1 in the second
        // folder. The list has to match what the builder writes, as copy_file throws when a source
        // is absent.
        for (const char* ext : {".WI1", ".WI2", ".wgp", ".GD", ".gdi", ".bk"})
            fs::copy_file(first + TranslationName(1) + ext, to + TranslationName(n) + ext,
                          fs::copy_options::overwrite_existing);
    }

    std::vector<writers::BookInfo> infos;
    for (const SynthBook& b : books)
        infos.push_back({b.code, b.name, b.name, b.abbrev, b.chapters, hebrew, {b.name}, {b.abbrev}});
    writers::WriteBooksIni(programDir, writers::BooksIniSections(infos));
}

} // namespace

// The state moves on by a fixed odd step, and only the returned value is mixed. Unsigned
// arithmetic wraps, so any seed works, zero included.
std::uint64_t SynthRandom::Next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Scales the upper 32 bits to the range without a division. For n = 11, an upper half of
// 0x80000000 gives 5.5, cut to 5. The product of two 32-bit values fits into 64 bits.
std::uint32_t SynthRandom::Below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
}

// Keeps 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53 and
// Chance(1.0) is certain.
double SynthRandom::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

// Holds running sums that are not scaled to 1; Draw scales its random number instead. For n = 3
// and exponent 1 they are 1, 1.5 and about 1.83. An n below 1 still gets one entry, so that back()
// in Draw is valid.
ZipfSampler::ZipfSampler(std::int32_t n, double exponent) {
    cdf_.resize(static_cast<std::size_t>(std::max(n, 1)));
    double sum = 0;
    for (std::size_t k = 0; k < cdf_.size(); ++k) cdf_[k] = sum += 1.0 / std::pow(static_cast<double>(k + 1), exponent);
}

std::int32_t ZipfSampler::Draw(SynthRandom& r) const {
    const double u = r.Unit() * cdf_.back();
    // Finds the first sum above u. With the sums 1, 1.5 and 1.83, u = 1.2 stops at index 1, which
    // is rank 2.
    const auto it = std::upper_bound(cdf_.begin(), cdf_.end(), u);
    const auto k = std::min<std::ptrdiff_t>(it - cdf_.begin(), static_cast<std::ptrdiff_t>(cdf_.size()) - 1);
    return static_cast<std::int32_t>(k) + 1;
}

const std::vector<SynthBook>& BooksOf(Testament t) { return t == Testament::New ? kNewTestament : kOldTestament; }

std::string TextName(Testament t) { return t == Testament::New ? "SYNNT" : "SYNOT"; }

// The index in this list is the line number k of WriteOriginalText. The numbered names begin with
// "line06.wl" for k = 5 and end with "line19.wl". Each name must end in ".wl", because the id is
// made by cutting three characters.
std::array<std::string, kSublinearLines> SublinearFileNames(Testament t) {
    // The program finds its Strong's line and the morphology line by these names.
    std::array<std::string, kSublinearLines> names = {"gloss.wl", "strong.wl", "Lemma.wl",
                                                      t == Testament::Old ? "P_WHM.wl" : "Parsing.wl",
                                                      "translit.wl"};
    for (int k = 5; k < kSublinearLines; ++k) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "line%02d.wl", k + 1);
        names[static_cast<std::size_t>(k)] = buf;
    }
    return names;
}

std::string TranslationName(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d", n);
    return buf;
}

std::string TranslationDir(const std::string& programDir, int n) {
    return (fs::path(programDir) / (TranslationName(n) + ".t")).string() + "/";
}

// Checks the options before anything on disk is touched, so a refused call leaves an existing
// folder as it was.
SynthSummary WriteSyntheticFolder(const std::string& programDir, const SynthOptions& options) {
    // Word numbers are stored in 16 bits and must stay below kMarkCode, 64001.
    if (options.forms < 1 || options.forms > 63999) throw std::runtime_error("forms must lie in 1..63999");
    if (options.translationForms < 1 || options.translationForms > 60000)
        throw std::runtime_error("translation forms must lie in 1..60000");
    if (options.translations < 1 || options.translations > kTranslations)
        throw std::runtime_error("translations must lie in 1..10");
    fs::create_directories(programDir);
    // Doubling the seed leaves the lowest bit for the testament, so one seed gives each its own
    // sequence: seed 1 starts the New Testament from 2 and the Old from 3.
    SynthRandom r(options.seed * 2 + (options.testament == Testament::Old ? 1 : 0));
    SynthSummary sum;
    WriteOriginalText(r, programDir, options.testament, options, sum);
    return sum;
}

} // namespace vlk::synth
