// The word-list tools' text conversions, the key file, and the entry tools
// on word-list files: all or nothing, entry 0 kept, rings whole.
#include "tools/ufExtraFunctions.h"

#include "platform/core/Notifier.h"
#include "store/UConvert.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/WordListFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vlk {
namespace {

using test::WlEntry;
using test::WordListSpec;
using test::WordListStore;

// One input and the text its conversion must give; the loops print the input, so a failing row can
// be told from the others.
struct TextCase {
    std::string in, out;
};

// StrongPlusG puts a G before each run of digits and does not look at what stands there already:
// "12a3" has two runs and becomes "G12aG3", while "G12" becomes "GG12". Running it twice over a
// list would therefore double the prefixes.
TEST(WordListConversions, StrongPrefixes) {
    const TextCase plusG[] = {{"12a3", "G12aG3"}, {"1234 5678", "G1234 G5678"}, {"G12", "GG12"}, {"", ""}, {"abc", "abc"}};
    for (const TextCase& c : plusG) EXPECT_EQ(StrongPlusG(c.in), c.out) << c.in;
    // A zero turns into H when no digit stands before it and it is not the last character. In
    // "0123 0" the first zero qualifies and the second ends the text; in "10" a digit comes first;
    // in "007" only the first zero changes.
    const TextCase toH[] = {{"0123 0", "H123 0"}, {"0", "0"}, {"10", "10"}, {"a0b", "aHb"}, {"007", "H07"}, {"x 0", "x 0"}};
    for (const TextCase& c : toH) EXPECT_EQ(StrongFirst0ToH(c.in), c.out) << c.in;
}

TEST(WordListConversions, ItalicBecomesLight) {
    const TextCase cases[] = {
        {"<i>ab</i>c", "<l>ab</l>c"},
        {"<i>a</i><l>b</l>", "<l>ab</l>"},  // runs that are now alike join
        {"<b>x</b>", "<b>x</b>"},
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(ItalicToLight(c.in), c.out) << c.in;
}

TEST(WordListConversions, RemoveEndPointTakesTheLeftmostQualifyingDot) {
    // Literals are split after \xB7 wherever a to f follows, because a hex escape takes in every
    // hex digit after it: an unsplit "\xB7c" would be one escape too large for a char. Positions
    // count from 1, so in the first row the dots stand at 3 and 5, and the one at 3 goes.
    const TextCase cases[] = {
        {"ab\xB7" "c\xB7" "d", "abc\xB7" "d"},  // only one dot goes, the leftmost at position 3 or later
        {"\xB7" "ab\xB7", "\xB7" "ab"},           // position 1 is never examined
        {"a\xB7" "b\xB7", "a\xB7" "b\xB7"},       // a dot two places before disqualifies
        {"a\xB7\xB7" "b", "a\xB7\xB7" "b"},
        {"ab\xB7", "ab\xB7"},                     // 3 characters or fewer stay
    };
    for (const TextCase& c : cases) EXPECT_EQ(RemoveEndPoint(c.in), c.out) << c.in;
}

TEST(WordListConversions, EtymologicalPrefixesAndSuffixes) {
    // The three texts are optional so that a row can tell an absent text, passed as null, from an
    // empty one.
    struct Case {
        std::optional<std::string> l1, l2, l3;
        std::string out;
    };
    // The first text gives a word for a letter with a dot after it, the second gives the ending
    // after its "/". In the last row "b·" yields "IN·" and "/u" yields "·of-HIM"; both halves
    // bring their own dot, hence the two dots in the middle.
    const Case cases[] = {
        {std::nullopt, "/km", std::nullopt, "\xB7of-YE"},
        {std::nullopt, "ab/u", std::nullopt, "\xB7of-HIM"},
        {std::nullopt, "x/kn", std::nullopt, "\xB7of-YE <i>f</i>"},
        {std::nullopt, "x/n", std::nullopt, "\xB7of-THEM <i>f</i>"},
        {std::nullopt, "/", std::nullopt, ""},
        {"b\xB7l\xB7" "dbr", std::nullopt, std::nullopt, "IN\xB7TO\xB7"},
        {"<i>u</i>\xB7" "k\xB7" "x", "y/i", std::nullopt, "AND\xB7" "AS\xB7\xB7of-ME"},  // markup stripped first
        {"\xB7" "a", std::nullopt, std::nullopt, ""},  // a dot at the start has no letter before it
        {"b\xB7", "/u", "\xBB", "\xBB"},           // a short "»" entry wins over the rest
        {"b\xB7", "/u", "x\xBB", "AND\xB7\xBB"},
        {"b\xB7", "/u", "plain", "IN\xB7\xB7of-HIM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EtymologicalText(c.l1 ? &*c.l1 : nullptr, c.l2 ? &*c.l2 : nullptr, c.l3 ? &*c.l3 : nullptr), c.out)
            << c.out;
    }
}

// Builds a cell with just the given flags set. Categories are used as indexes from 0, but variants
// are numbered from 1 and stored one lower: Cell({3}, {2}) sets CellSwitches[3] and InVariant[1].
// A signKind other than 0 makes the cell a sign instead of a word.
TLayoutCell Cell(std::initializer_list<int> categories, std::initializer_list<int> variants, std::uint8_t signKind = 0) {
    TLayoutCell c;
    c.Kind = signKind ? ckSign : ckWord;
    c.SignKind = signKind;
    for (int k : categories) c.CellSwitches[static_cast<std::size_t>(k)] = 1;
    for (int v : variants) c.InVariant[static_cast<std::size_t>(v - 1)] = 1;
    return c;
}

TEST(WordListConversions, SignsWhna) {
    // Three variants, so flags 1 to 3 have a siglum to show and flag 4 has none.
    const std::vector<std::string> sigla = {"A", "B", "C"};
    EXPECT_EQ(SignsWhna(Cell({}, {}), sigla), ".");
    EXPECT_EQ(SignsWhna(Cell({0, 4, 5}, {}), sigla), "h1 R");
    EXPECT_EQ(SignsWhna(Cell({1, 2, 3}, {}), sigla), "cv [] [[");
    // Each flagged variant goes in front: the later one ends up first.
    EXPECT_EQ(SignsWhna(Cell({2}, {1, 2}), sigla), "VB VA []");
    // A flag past the text's variants is not looked at.
    EXPECT_EQ(SignsWhna(Cell({}, {4}), sigla), ".");
}

TEST(WordListConversions, SignsGntVCarriesBracketsAcrossCells) {
    const std::vector<std::string> sigla = {"A", "B"};
    // One object serves the whole test because Sign leaves texts pending that later Word calls
    // show. The calls depend on each other: moving or removing one changes what the following
    // lines must expect.
    TSignsGntV s;
    EXPECT_EQ(s.Word(Cell({}, {}), sigla), " ");
    EXPECT_EQ(s.Word(Cell({3, 5, 6}, {2}), sigla), "VB TC TR TS");
    // Sign kind 6 flagged for variant 1 leaves "VA[]" pending for that variant only. The next word
    // in variant 1 shows it after its own "VA"; the word in variant 2 does not, and showing it
    // once does not use it up.
    s.Sign(Cell({}, {1}, 6), sigla);
    EXPECT_EQ(s.Word(Cell({}, {1}), sigla), "VA VA[]");
    EXPECT_EQ(s.Word(Cell({}, {2}), sigla), "VB");  // only the flagged variants' pending texts
    // Without a variant flag the same sign goes to Outside, next to the "VA[]" that is still
    // pending from before.
    s.Sign(Cell({}, {}, 6), sigla);
    EXPECT_EQ(s.Word(Cell({3}, {}), sigla), "TC VA[] []");  // outside variants: all pending, then the outside one
    s.Sign(Cell({}, {}, 8), sigla);                          // other signs change nothing
    EXPECT_EQ(s.Outside, "[] ");
    // After kind 7 an outside word shows nothing pending any more, neither "VA[]" nor "[]",
    // although the cell is flagged for variant 1 alone.
    s.Sign(Cell({}, {1}, 7), sigla);
    EXPECT_EQ(s.Word(Cell({}, {}), sigla), " ");
}

TEST(WordListConversions, TextChange1InsertsDotsWalkingBackwards) {
    struct Case {
        std::string t1, t2, out;
    };
    // The "/" in t2 marks where the dot goes, counted from the end. In "x/y" one character follows
    // the "/", so "abc" gets its dot with one character after it: "ab·c". In "xy/" none follows,
    // so the dot comes after the c.
    const Case cases[] = {
        {"abc", "xy/", "abc\xB7"},
        {"abc", "a/bc", "abc"},                             // the walk stops before it reaches the "/"
        {"abc", "x/y", "ab\xB7" "c"},
        {"ab<l>c</l>", "xy/", "ab\xB7<l>c</l>"},            // a light run is stepped over
        {"a<l>b</l>", "xy/", "a\xB7<l>b</l>"},
        {"ab\xB7", "xx/", "ab\xB7"},                         // a dot is there already
        {"<b>abc</b>", "xy/", "<b>abc</b>\xB7"},            // the new dot has no style
        {"a", "xx/", "a"},                                  // one run: nothing to walk
        {"<i></i>a", "xx/", "a"},                           // written back as tagged text
        {"<i></i>a", "x/", "<i></i>a"},                     // t2 too short: as read
        {"<i></i>a", "xx/|", "<i></i>a"},                   // t2 ends with "|"
        {"", "xx/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextChange1(c.t1, c.t2), c.out) << c.t1 << " / " << c.t2;
}

TEST(WordListConversions, TextChange3AndCheckDots) {
    // The first argument has to contain "Dat", alone or between other parts. An empty optional
    // means there is no new text, which a caller can tell from a new text that is empty.
    EXPECT_EQ(TextChange3("Dat", "ab"), "to-ab");
    EXPECT_EQ(TextChange3("N-Dat-S", "to"), "to-to");  // two characters or fewer: always prefixed
    EXPECT_EQ(TextChange3("Dat", "to-x"), std::nullopt);
    EXPECT_EQ(TextChange3("Dat", ""), std::nullopt);
    EXPECT_EQ(TextChange3("Acc", "ab"), std::nullopt);

    // Only the number of dots matters here, not their place: "a·b" and "·ab" have one each and
    // agree, while two against one gives the "%%%" mark.
    EXPECT_EQ(CheckDotsText("a\xB7" "b", "\xB7" "ab"), "");
    EXPECT_EQ(CheckDotsText("a\xB7\xB7", "a\xB7"), "%%%");
    EXPECT_EQ(CheckDotsText("", ""), "");
}

TEST(WordListConversions, TextChange2DropsLeadingH) {
    TViewOptions o;
    o.Hebrew = true;
    // The expected text is worked out instead of spelled in font letters: "hbar" without its h is
    // "bar", which TranslitToFontLetters then changes in place. The option copy has translit on
    // and Hebrew off, although the call under test gets Hebrew on.
    std::string expected = "bar";
    TViewOptions translit = o;
    translit.translit = true;
    translit.Hebrew = false;
    TranslitToFontLetters(expected, translit);
    EXPECT_EQ(TextChange2("hbar", o), expected);
    EXPECT_EQ(TextChange2("", o), "");
}

TEST(WordListConversions, LemmaFromTheEntryViewLine) {
    // The lemma is the second word, and it counts only when a blank ends it. "G3056 logos" stops
    // right after the word and so gives nothing, while blanks before the number do no harm.
    EXPECT_EQ(LemmaFromEntryLine("  G3056 logos word  "), "logos");
    EXPECT_EQ(LemmaFromEntryLine("G3056 logos"), "");
    EXPECT_EQ(LemmaFromEntryLine("G3056"), "");
}

TEST(KeyFile, ParsesRecordsAndLogsWhatItCannotTake) {
    const std::string file = "G1\tA\tB\tC\tD\r\n"
                             "H2\t\t\x85\tthird\t\r\n"
                             "nokey\tx\r\n"
                             "G9001\tx\r\n"
                             "\r\n"
                             "G5\ta\tb\tc\td\te\n"
                             "G3\tp\tq\tr\ts\n";
    std::vector<std::string> log;
    const TKeyTable t = ParseKeyFile(file, log);
    // Limit is the highest number stored, not the count of records: 1, 2, 5 and 3 are four
    // records, yet the limit is 5.
    EXPECT_EQ(t.Limit, 5);
    ASSERT_TRUE(t.Records[1]);
    EXPECT_EQ(*t.Records[1], (std::array<std::string, 4>{"A", "B", "C", "D"}));
    ASSERT_TRUE(t.Records[2]);
    // An empty field is stored as "_", and so is one holding just \x85. H2 lands in slot 2 of the
    // same table as the G keys, so the letter does not separate them.
    EXPECT_EQ(*t.Records[2], (std::array<std::string, 4>{"_", "_", "third", "_"}));
    ASSERT_TRUE(t.Records[5]);
    // The fifth field "e" is dropped and the line logged, but its first four fields are kept.
    EXPECT_EQ((*t.Records[5])[3], "d");
    ASSERT_TRUE(t.Records[3]);  // out of order: kept and logged
    EXPECT_FALSE(t.Records[4]);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NE(log[0].find("line 3"), std::string::npos);
    EXPECT_NE(log[1].find("line 4"), std::string::npos);
    EXPECT_NE(log[2].find("line 6"), std::string::npos);
    EXPECT_NE(log[3].find("line 7"), std::string::npos);

    struct Case {
        std::string t;
        TViaStrong::Kind what;
        std::string text;
    };
    // The text written is the third field of the record, so G1 gives "C". G4 lies within the limit
    // of 5 without a record and still asks for a write, of an empty text; G6 is past the limit and
    // is refused.
    const Case cases[] = {
        {"", TViaStrong::Skip, ""},      {"_", TViaStrong::Skip, ""},
        {"abc", TViaStrong::NoNumber, ""}, {"G0", TViaStrong::OutOfRange, ""},
        {"G6", TViaStrong::OutOfRange, ""}, {"H2", TViaStrong::Write, "third"},
        {"x G1", TViaStrong::Write, "C"},  {"G4", TViaStrong::Write, ""},  // no record: empty
    };
    for (const Case& c : cases) {
        const TViaStrong v = ViaStrong(c.t, t);
        EXPECT_EQ(v.What, c.what) << c.t;
        EXPECT_EQ(v.Text, c.text) << c.t;
    }
}

// A text "NT" whose line 1 is named as the tool wants; the lists on disk.
class EntryTools : public ::testing::Test {
protected:
    // List 0 is the main list and is written as "NT.WL0"; list L above that goes to names[L - 1],
    // so names holds one item less than lists. Each call starts a new store, and Apply runs after
    // the last list is loaded. A failed ASSERT here leaves only this helper, not the test that
    // called it.
    void Load(const std::vector<std::string>& names, const std::vector<std::vector<WlEntry>>& lists) {
        store = std::make_unique<WordListStore>(names);
        for (std::size_t L = 0; L < lists.size(); ++L) {
            WordListSpec spec;
            spec.entries = lists[L];
            test::WriteWordList(store->Path(L == 0 ? "NT.WL0" : names[L - 1]), spec);
            ASSERT_EQ(store->t().LoadWordList(static_cast<int>(L)), 0);
        }
        store->Apply();
    }
    // Reads the saved file and not the store's entries, so a tool that changed memory without
    // saving is caught. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    std::vector<WlEntry> OnDisk(const std::string& name) {
        const test::ParsedWordList p = test::ParseWordList(test::ReadFile(store->Path(name)));
        EXPECT_TRUE(p.ok);
        return p.entries;
    }
    static std::vector<WlEntry> Texts(std::initializer_list<std::string> texts) {
        std::vector<WlEntry> e;
        // Each entry links to its own index, a ring of one: the size before the push is the index
        // the entry will get.
        for (const std::string& t : texts) e.push_back({t, static_cast<std::int32_t>(e.size()), 0});
        return e;
    }
    void SetUp() override { SetNotifier(&notes); }
    // The notifier points into this fixture, so it has to be taken back before notes is destroyed.
    void TearDown() override { SetNotifier(nullptr); }

    RecordingNotifier notes;
    std::unique_ptr<WordListStore> store;
    std::vector<std::string> log;
};

TEST_F(EntryTools, RewriteEntriesOneToCountAndSave) {
    std::vector<WlEntry> strong = Texts({"0", "12a3", "1234 5678", ""});
    // The ring member becomes entry 4, past the four entries of the main list. The tool must
    // convert it as well, which is why "7" is expected back as "G7".
    test::AddRing(strong, 1, {"7"});
    Load({"strong.wl"}, {Texts({"", "a", "b", "c"}), strong});
    ASSERT_TRUE(RunEntryTool(store->t(), 1, StrongPlusG, log));
    const std::vector<WlEntry> e = OnDisk("strong.wl");
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].text, "0");  // entry 0 never
    EXPECT_EQ(e[1].text, "G12aG3");
    EXPECT_EQ(e[2].text, "G1234 G5678");
    EXPECT_EQ(e[3].text, "");
    EXPECT_EQ(e[4].text, "G7");
    EXPECT_EQ(e[1].next, 4);  // rings as they were
    EXPECT_EQ(e[1].flags, 32);
    EXPECT_TRUE(log.empty());
}

TEST_F(EntryTools, ARefusedTextChangesNothing) {
    // Entry 1 would convert without trouble, but 255 digits plus the G make 256 bytes, one too
    // many. That entry 1 still reads "12" afterwards shows that no entry is stored before the
    // whole list has passed.
    Load({"strong.wl"}, {Texts({"", "a", "b"}), Texts({"", "12", std::string(255, '1')})});
    const std::string before = test::ReadFile(store->Path("strong.wl"));
    EXPECT_FALSE(RunEntryTool(store->t(), 1, StrongPlusG, log));
    EXPECT_EQ(test::ReadFile(store->Path("strong.wl")), before);
    EXPECT_EQ(store->t().Entries[1][1].text, "12");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "entry 2: longer than 255 bytes");

    // Emptied first because the check below reads log[0], which would otherwise still be the
    // message of the run before.
    log.clear();
    EXPECT_FALSE(RunEntryTool(store->t(), 1, [](const std::string& t) { return t + "\t"; }, log));
    EXPECT_EQ(log[0], "entry 1: holds TAB, CR or LF");
    EXPECT_EQ(test::ReadFile(store->Path("strong.wl")), before);
}

TEST_F(EntryTools, AFailedSavePutsTheOldEntriesBack) {
    Load({"strong.wl"}, {Texts({"", "a"}), Texts({"", "12"})});
    // A directory under the file's name makes the save fail after the texts were converted. The
    // file has to go first, or the directory could not be created.
    std::filesystem::remove(store->Path("strong.wl"));
    std::filesystem::create_directory(store->Path("strong.wl"));
    EXPECT_FALSE(RunEntryTool(store->t(), 1, StrongPlusG, log));
    // Without the way back, memory would hold "G12" while no file does.
    EXPECT_EQ(store->t().Entries[1][1].text, "12");
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].caption, "Error");
    EXPECT_NE(notes.messages[0].text.find("strong.wl"), std::string::npos);
}

TEST_F(EntryTools, TransliterationLeavesNoDanglingRings) {
    std::vector<WlEntry> line1 = Texts({"zero", "x", "y", "z"});
    // Entry 1 now links to entry 4. The result has just the main list's four entries, so a link
    // left as it was would point past the end.
    test::AddRing(line1, 1, {"x2", "x3"});  // entries 4 and 5, cut off
    Load({"Transliteration.wl"}, {Texts({"", "abg", "dez", "hq"}), line1});
    const TViewOptions before = store->t().Options;
    ASSERT_TRUE(MakeTransliteration(store->t(), log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
    // The expected words are shaped with translit and Hebrew both on; the store's own options must
    // come out of the run as they went in.
    EXPECT_EQ(store->t().Options, before);

    const std::vector<WlEntry> e = OnDisk("Transliteration.wl");
    ASSERT_EQ(e.size(), 4u);
    TViewOptions shaping = before;
    shaping.translit = shaping.Hebrew = true;
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e[static_cast<std::size_t>(i)].next, i);
        EXPECT_EQ(e[static_cast<std::size_t>(i)].flags, 0);
    }
    EXPECT_EQ(e[0].text, "zero");
    // "dez" is entry 2 of the main list; the tool takes its words from there and not from the old
    // texts of its own list. Entry 0 alone keeps its old text.
    std::string word = "dez";
    ShapeOriginalWord(word, shaping);
    EXPECT_EQ(e[2].text, word);
    // The list reloads whole: no link had to be cut.
    EXPECT_EQ(store->t().LoadWordList(1), 0);
}

TEST_F(EntryTools, EtymologicalNeedsASizedTarget) {
    const std::vector<std::string> names = {"R_lit.wl", "WTTM_lit.wl", "CHES.wl", "R_etym1.wl"};
    // The target has two entries against three in the main list, so the tool refuses, logs one
    // line and leaves the file as it was.
    Load(names, {Texts({"", "a", "b"}), Texts({"", "b\xB7x", ""}), Texts({"", "/km", "ab/u"}),
                 Texts({"", "", "q\xBB"}), Texts({"", ""})});
    const std::string before = test::ReadFile(store->Path("R_etym1.wl"));
    EXPECT_FALSE(MakeEtymological(store->t(), log));
    EXPECT_EQ(test::ReadFile(store->Path("R_etym1.wl")), before);
    ASSERT_EQ(log.size(), 1u);

    Load(names, {Texts({"", "a", "b"}), Texts({"", "b\xB7x", ""}), Texts({"", "/km", "ab/u"}),
                 Texts({"", "", "q\xBB"}), Texts({"keep", "", "", "extra"})});
    log.clear();
    ASSERT_TRUE(MakeEtymological(store->t(), log));
    const std::vector<WlEntry> e = OnDisk("R_etym1.wl");
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].text, "keep");
    // Entry 1 joins "IN·" from "b·x" with "·of-YE" from "/km". Entry 2 has "ab/u" too, but the
    // "q»" of the third list decides and the ending is not used.
    EXPECT_EQ(e[1].text, "IN\xB7\xB7of-YE");
    EXPECT_EQ(e[2].text, "AND\xB7\xBB");
    EXPECT_EQ(e[3].text, "extra");  // past the main list: untouched
}

// Another running copy saved an entry of a list after this copy loaded it:
// the tool works on the list as that copy left it instead of saving over it.
TEST_F(EntryTools, AToolWorksOnTheEntriesAnotherCopySaved) {
    const std::vector<std::string> etym = {"R_lit.wl", "WTTM_lit.wl", "CHES.wl", "R_etym1.wl"};
    // Named because the expected text is computed from the same strings. List 2 is loaded with
    // "/km" and the other copy puts "ab/u" there, so a tool working on its old entries would end
    // in "of-YE" and fail.
    const std::string lit = "b\xB7x", wttm = "ab/u", ches = "";
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::vector<WlEntry>> lists;
        int line;  // the other copy's edit: entry 1 of this line becomes text
        std::string text;
        std::function<bool()> tool;
        std::string out;  // entry 1 of this list afterwards
        std::string expected;
    };
    // The lambdas reach store through the fixture when they are called, so they work on the store
    // of the latest Load, although none exists yet when this table is built.
    const Case cases[] = {
        {"entry tool", {"strong.wl"}, {Texts({"", "a", "b"}), Texts({"", "12", "34"})}, 1, "78",
         [&] { return RunEntryTool(store->t(), 1, StrongPlusG, log); }, "strong.wl", "G78"},
        {"etymological", etym,
         {Texts({"", "a", "b"}), Texts({"", lit, ""}), Texts({"", "/km", "ab/u"}), Texts({"", ches, "q\xBB"}),
          Texts({"keep", "", "", "extra"})},
         2, wttm, [&] { return MakeEtymological(store->t(), log); }, "R_etym1.wl",
         EtymologicalText(&lit, &wttm, &ches)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.names, c.lists);
        for (const std::string& name : c.names) test::WriteChoiceFile(store->Path(name + "x"), {});
        std::vector<std::string> report;
        ASSERT_TRUE(store->t().LoadPendingLines(true, report));
        store->Apply();
        // The edit is made and saved through a different TintLin, so this store's entries still
        // hold the old text when the tool starts.
        ASSERT_TRUE(test::InAnotherCopy(store->t(), [&](TintLin& t) {
            t.Entries[c.line][1].text = c.text;
            return t.SaveWordList(c.line);
        }));
        log.clear();
        ASSERT_TRUE(c.tool());
        // For the first case "G12" here would mean the other copy's "78" was overwritten.
        EXPECT_EQ(OnDisk(c.out).at(1).text, c.expected);
    }
}

} // namespace
} // namespace vlk
