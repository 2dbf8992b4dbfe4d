// The alignment tool's rules apart from the window: key letters, the
// matcher, the marking decision, the tags, the export of crafted cell
// sequences and the ".cgt" round trip.
#include "tools/ufCGTadd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vlk;

TEST(CgtRules, KTag) {
    const std::pair<const char*, const char*> cases[] = {
        {"AB", "AKB"}, {"AA", "AAK"}, {"S", "KS"}, {"", ""}, {"A", "AK"}, {"BA", "KBA"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(CgtKTag(in), out) << in;
}

TEST(CgtRules, PlainTagInVariantOrder) {
    std::array<std::uint8_t, 10> flags{};
    const std::vector<std::string> sigla = {"A", "B", "S"};
    EXPECT_EQ(CgtPlainTag(flags, sigla), "");
    flags[2] = flags[0] = 1;
    flags[4] = 1;  // a variant the text does not list
    EXPECT_EQ(CgtPlainTag(flags, sigla), "AS");
}

TEST(CgtRules, KeyLettersAndAbsentSigns) {
    EXPECT_EQ(CgtKeyLetters("_^=a bBcAdSeTf"), "abcdef");
    EXPECT_EQ(CgtKeyLetters("ABST"), "");
    EXPECT_TRUE(CgtSignsAbsent("x TS"));
    EXPECT_TRUE(CgtSignsAbsent("VA VA[]"));
    EXPECT_TRUE(CgtSignsAbsent("VT []VT[] VT "));
    EXPECT_FALSE(CgtSignsAbsent("VA VB[]"));
    EXPECT_FALSE(CgtSignsAbsent("VA[]"));
    EXPECT_FALSE(CgtSignsAbsent("T S"));
}

TEST(CgtRules, Matcher) {
    struct Case {
        const char* text;
        const char* letters;
        bool match;
        std::size_t endIndex;
        bool inParens;
    } cases[] = {
        {"ab cd", "abc", true, 4, false},          // the blank is passed over
        {"1:2 ab", "ab", true, 6, false},          // digits and ":" outside parentheses
        {"a\nb", "ab", true, 3, false},            // line ends too
        {"ax", "ab", false, 2, false},             // the whole key is read
        {"(a b)", "(a", true, 2, true},            // "(" is compared and opens the mode
        {"(a b)", "(ab", false, 3, true},          // inside, the blank is compared
        {"(1:) x", "(1:)x", true, 6, false},       // digits compared inside only
        {"ab", "abc", false, 2, false},            // the text ends first
        {"abc", "", true, 0, false},               // nothing to compare
    };
    for (const Case& c : cases) {
        TCgtReader r;
        EXPECT_EQ(CgtMatchKey(c.text, r, c.letters), c.match) << c.text << " / " << c.letters;
        EXPECT_EQ(r.Index, c.endIndex) << c.text << " / " << c.letters;
        EXPECT_EQ(r.InParens, c.inParens) << c.text << " / " << c.letters;
    }
    // The mode carries over to the next word.
    TCgtReader r;
    EXPECT_TRUE(CgtMatchKey("(a b) c", r, "(a"));
    EXPECT_TRUE(CgtMatchKey("(a b) c", r, " b)c"));
}

TEST(CgtRules, Decision) {
    using A = TCgtAction;
    struct Case {
        bool absent, variant, match, blank;
        A action;
    } cases[] = {
        {true, false, false, false, A::MarkAbsentNoMatch}, {true, true, false, true, A::MarkAbsentNoMatch},
        {true, false, true, false, A::MarkAbsentMatch},    {true, false, true, true, A::Keep},
        {false, true, false, false, A::MarkSkipVariant},   {false, true, true, false, A::Keep},
        {false, false, false, false, A::Stop},             {false, false, true, false, A::Keep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CgtDecide(c.absent, c.variant, c.match, c.blank), c.action)
            << c.absent << c.variant << c.match << c.blank;
    EXPECT_STREQ(CgtActionMessage(A::MarkAbsentMatch), "Signs + match ");
}

namespace {

TCgtCell Word(const std::string& t0, const std::string& t1, const std::string& tag = "") {
    TCgtCell c;
    c.Kind = 1;
    c.T0 = t0;
    c.T1 = t1;
    c.PlainTag = tag;
    return c;
}
TCgtCell Sign(std::uint8_t kind, const std::string& tag = "") {
    TCgtCell c;
    c.Kind = 3;
    c.SignKind = kind;
    c.PlainTag = tag;
    return c;
}

struct Exported {
    std::string line;
    std::vector<std::string> log;
};
Exported Export(const std::vector<TCgtCell>& cells, TCgtExportState& st) {
    Exported e;
    for (std::size_t i = 0; i < cells.size(); ++i)
        CgtExportCell(cells[i], i + 1 < cells.size() ? &cells[i + 1] : nullptr, st, e.line, e.log);
    return e;
}

} // namespace

TEST(CgtExport, WordRules) {
    TCgtCell cat = Word("w", "w");
    cat.Cat3 = cat.Cat5 = cat.Cat6 = true;
    struct Case {
        TCgtCell cell;
        const char* line;
        std::vector<std::string> log;
    } cases[] = {
        {Word("logos", " logos "), "logos ", {}},
        {Word("logos", "logos", "AB"), "_vAKB logos ", {}},
        {cat, "_t( _tR _t< w ", {}},
        {Word("w", "a_b"), "", {"_ pos error"}},                              // 6.1
        {Word("w", "_"), "_vABST w ", {}},                                   // 6.2
        {Word("w", "_x", "S"), "_vS w ", {"Error length<3"}},
        {Word("w", "_ one two", "A"), "_vA w _vK one _vK two ", {}},
        {Word("w", "the w of", "A"), "_vK the _vAK w _vK of ", {}},          // 6.4
        {Word("w", "other"), "w ", {"extra words error", ""}},
        {Word("w", "wx y"), "w _vK x _vK y ", {"Error", ""}},
        {Word("w", "a w"), "_vK a w ", {}},
    };
    for (const Case& c : cases) {
        TCgtExportState st;
        const Exported e = Export({c.cell}, st);
        EXPECT_EQ(e.line, c.line) << c.cell.T1;
        EXPECT_EQ(e.log, c.log) << c.cell.T1;
    }
}

TEST(CgtExport, LogGivesTheLineSoFar) {
    TCgtExportState st;
    const Exported e = Export({Word("a", "a"), Word("w", "other")}, st);
    EXPECT_EQ(e.log, (std::vector<std::string>{"extra words error", "a "}));
}

TEST(CgtExport, BracketsAndSigns) {
    TCgtExportState st;
    Exported e = Export({Sign(6, "A"), Word("w", "w", "A"), Sign(7, "A"), Sign(8), Sign(9, "B"), Sign(11, "A")}, st);
    EXPECT_EQ(e.line, "_vA {[} _vAK w _vA {]} {[[} _vB {]]} ");
    EXPECT_FALSE(st.BracketOpen);

    // A word's "_..." rendering closes the open bracket: "{]}" is written once.
    st = {};
    e = Export({Sign(6, "A"), Word("w", "_ x", "A"), Sign(7, "A"), Word("v", "v")}, st);
    EXPECT_EQ(e.line, "_vA {[} _vA w _vA {]} _vK x v ");
    EXPECT_FALSE(st.BracketOpen);

    // Without a tag the sign cell itself closes it.
    st = {};
    e = Export({Sign(6), Word("w", "_ x"), Sign(7)}, st);
    EXPECT_EQ(e.line, "{[} _vABST w _vK x {]} ");

    // The state lives across lines: a bracket opened on one line closes on the next.
    st = {};
    e = Export({Sign(6, "A")}, st);
    EXPECT_TRUE(st.BracketOpen);
    e = Export({Word("w", "_ x", "A"), Sign(7, "A")}, st);
    EXPECT_EQ(e.line, "_vA w _vA {]} _vK x ");
}

TEST(CgtFile, RoundTripAndSeparator) {
    const std::string file = "Biblos geneseos\r\n\r\nIesou Christou\r\n";
    std::vector<std::string> lines = CgtFileLines(file);
    EXPECT_EQ(lines, (std::vector<std::string>{"Biblos geneseos", "", "Iesou Christou"}));
    lines.push_back(CgtSeparator);
    EXPECT_EQ(CgtFileBytes(lines), file);
    EXPECT_EQ(CgtFileLines(CgtFileBytes(lines)), CgtFileLines(file));
    // LF files come back with CR LF; a separator that is no longer last stays text.
    EXPECT_EQ(CgtFileBytes(CgtFileLines("a\nb")), "a\r\nb\r\n");
    EXPECT_EQ(CgtFileBytes({CgtSeparator, "x"}), CgtSeparator + "\r\nx\r\n");
    EXPECT_EQ(CgtSeparator.size(), 57u);
}
