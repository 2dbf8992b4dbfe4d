#include "search/engine/CSearchStr.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace vlk;

namespace {

bool Matches(TSearchStr& m, const std::string& pattern, const std::string& subject, int mode = 0,
             bool caseSensitive = false) {
    m.CurLine = 3;
    m.Mode = static_cast<std::uint8_t>(mode);
    m.CaseSensitive = caseSensitive;
    m.Pattern = pattern;
    m.Prepare();
    m.Subject = subject;
    return m.Match(true);
}

} // namespace

TEST(TermMatcher, PatternsAgainstSubjects) {
    struct Case {
        const char* pattern;
        std::string subject;
        int mode;
        bool expected;
        int start = 0, end = 0;           // of the first entry when given
        int wordStart = 0, wordEnd = 0;   // when given
    };
    const std::vector<Case> cases = {
        {"word", "a word here", 0, true, 3, 6},
        {"word", "swordfish", 0, false},
        {"word", "words", 0, false},
        {"*word", "a sword", 0, true, 4, 7, 3, 7},
        {"word*", "wordy x", 0, true, 1, 4, 1, 5},
        {"*or*", "x words", 0, true, 4, 5, 3, 7},
        {"a*b", "axyb", 0, true, 1, 4},
        {"a*b", "ab", 0, true},
        {"a*b", "ax b", 0, false},
        {"a**b", "a-b", 0, false},        // the run never takes a blank-like byte
        {"a#c", "abc", 0, true},
        {"a#c", "a c", 0, false},
        {"a#c", "ac", 0, false},
        {"one two", "two one", 0, true},
        {"one two", "two one", 1, false},
        {"one two", "one x two", 1, true},
        {"one two", "one two", 2, false},  // mode 2 takes a single term only
        {"one", "x one", 2, true},
        {"WORD", "word", 0, true},
        {"\xC1", "\xE1", 0, false},        // only ASCII letters fold
        {"\xC1", "\xC1", 0, true},
        {"word", "<b>word</b>", 0, true, 4, 7},
        {"word", "x<s>word</s>", 0, true, 5, 8},   // a superscript tag ends a word
        {"x", "x<s>1</s>", 0, true},
        {"word", "x<b>word</b>", 0, false},         // other tags are no boundary
        {"<b>word</b>", "<b>word</b>", 0, true, 1, 11},
        {"\\=word", "word x", 0, true},
        {"\\=word", "x word", 0, false},
        {"word\\=", "x word", 0, true},
        {"word\\=", "word x", 0, false},
        {"a\\=", "a b a", 0, true, 5, 5},           // the last word's occurrence
        {"\\\"a b\\\"", "x a b", 0, true, 3, 5},
        {"\\\"a b\\\"", "a x b", 0, false},
        {"a  b", "x  b a", 0, true},                // the second blank starts a term " b"
        {"a  b", "a b", 0, false},
        {"b", "a&nbsp;b", 0, true, 8, 8},
        {"nbsp", "a&nbsp;b", 0, false},
        {"a&b", "a&b", 0, true},
        {"word", "x!word", 0, false},               // "!" ends a term but starts none
        {"word", "word!", 0, true},
        {"\\xword", "word", 0, true},               // a backslash drops the next byte
        {"*", "anything", 0, true},
        {"word", "", 0, false},
    };
    TSearchStr m;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " | " + c.subject);
        EXPECT_EQ(Matches(m, c.pattern, c.subject, c.mode), c.expected);
        if (c.expected && c.start) {
            EXPECT_EQ(m.Matches[0].Start, c.start);
            EXPECT_EQ(m.Matches[0].End, c.end);
        }
        if (c.expected && c.wordStart) {
            EXPECT_EQ(m.Matches[0].WordStart, c.wordStart);
            EXPECT_EQ(m.Matches[0].WordEnd, c.wordEnd);
        }
    }
}

TEST(TermMatcher, CaseSensitiveAndLinesKeepTheirPatterns) {
    TSearchStr m;
    EXPECT_FALSE(Matches(m, "WORD", "word", 0, true));
    EXPECT_TRUE(Matches(m, "word", "word", 0, true));

    m.CaseSensitive = false;
    m.Mode = 0;
    m.CurLine = 1;
    m.Pattern = "alpha";
    ASSERT_TRUE(m.Prepare());
    m.CurLine = 2;
    m.Pattern = "beta";
    ASSERT_TRUE(m.Prepare());
    m.Subject = "alpha";
    m.CurLine = 1;
    EXPECT_TRUE(m.Match());
    m.CurLine = 2;
    EXPECT_FALSE(m.Match());
}

TEST(TermMatcher, FiftyTermsAtMost) {
    TSearchStr m;
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += "w ";
    m.Pattern = fifty;
    EXPECT_TRUE(m.Prepare());
    EXPECT_EQ(m.Line(0).TermCount, 50);
    m.Subject = "w";
    EXPECT_TRUE(m.Match());
    m.Pattern = fifty + "w";
    EXPECT_FALSE(m.Prepare());
    EXPECT_FALSE(m.Match()); // a refused pattern matches nothing
}

TEST(TermMatcher, TermFlagsAndLengths) {
    TSearchStr m;
    m.Pattern = "*a*b* <i>c";
    ASSERT_TRUE(m.Prepare());
    const TCompiledLine& l = m.Line(0);
    ASSERT_EQ(l.TermCount, 2);
    EXPECT_EQ(l.UpperTerms[0], "A*B");
    EXPECT_TRUE(l.TermInfo[0].LeadingWild);
    EXPECT_TRUE(l.TermInfo[0].TrailingWild);
    EXPECT_EQ(l.TermLength[0], 3);
    EXPECT_EQ(l.PlainLength[0], 2);
    EXPECT_TRUE(l.TermInfo[1].Angle);
    EXPECT_EQ(l.LowerTerms[1], "<i>c");
    EXPECT_EQ(l.PlainLength[1], 2);
}

// Random patterns and subjects: nothing may read outside the subject or the
// match table (run under the sanitizers by make asan-test).
TEST(TermMatcher, FuzzStaysInBounds) {
    const std::string alphabet = "ab *#\\\"=<>s/&;nbp!-~.\xB7\xC1";
    std::mt19937 rnd(7);
    auto randomText = [&](int maxLen) {
        std::string s;
        const int n = static_cast<int>(rnd() % static_cast<unsigned>(maxLen + 1));
        for (int i = 0; i < n; ++i) s += alphabet[rnd() % alphabet.size()];
        return s;
    };
    TSearchStr m;
    for (int i = 0; i < 20000; ++i) {
        m.CurLine = static_cast<std::int32_t>(rnd() % 20);
        m.Mode = static_cast<std::uint8_t>(rnd() % 3);
        m.CaseSensitive = rnd() % 2;
        m.Pattern = randomText(24);
        m.Prepare();
        for (int k = 0; k < 4; ++k) {
            m.Subject = randomText(40);
            const bool hit = m.Match(true);
            ASSERT_LE(m.MatchCount, kMaxMatches);
            if (hit) {
                ASSERT_GE(m.MatchCount, 1);
            }
            // A tag at the end is passed over: the same answer by the general path.
            bool angle = false;
            for (int t = 0; t < m.Line(m.CurLine).TermCount; ++t) angle = angle || m.Line(m.CurLine).TermInfo[static_cast<std::size_t>(t)].Angle;
            if (!angle && m.Subject.find_first_of("<&") == std::string::npos) {
                const std::vector<TMatchEntry> first(m.Matches.begin(), m.Matches.begin() + m.MatchCount);
                const std::string plain = m.Subject;
                m.Subject += "<i>";
                ASSERT_EQ(m.Match(true), hit) << m.Pattern << " | " << plain;
                for (int e = 0; e < m.MatchCount && hit; ++e) {
                    ASSERT_EQ(m.Matches[static_cast<std::size_t>(e)].Start, first[static_cast<std::size_t>(e)].Start);
                    ASSERT_EQ(m.Matches[static_cast<std::size_t>(e)].End, first[static_cast<std::size_t>(e)].End);
                }
                m.Subject = plain;
                m.Match(true);
            }
            for (int e = 0; e < m.MatchCount; ++e) {
                const TMatchEntry& x = m.Matches[static_cast<std::size_t>(e)];
                const auto len = static_cast<std::int32_t>(m.Subject.size());
                ASSERT_GE(x.Start, 1);
                ASSERT_LE(x.End, len);
                ASSERT_GE(x.WordStart, 1);
                ASSERT_LE(x.WordEnd, len);
            }
        }
    }
}

// A Greek line stores a word-final sigma either as the final form ('V' in the
// sample's encoding) or as the plain one ('s'); a typed final sigma must find
// both, and only on the line the pair is set for.
TEST(TermMatcher, LetterPairReadsBothSigmasAsOne) {
    struct Case {
        const char* pattern;
        const char* subject;
        bool withPair;
        bool caseSensitive;
        bool match;
    };
    const Case cases[] = {
        {"logoV", "logos", true, false, true},    // typed final, stored plain
        {"logos", "logoV", true, false, true},    // typed plain, stored final
        {"logoV", "logoV", true, true, true},
        {"logoV", "logos", true, true, true},
        {"logoV kai", "logos kai", true, false, true},  // general path, two terms
        {"*goV", "logos", true, false, true},     // wildcard path
        {"logoV", "logov", true, false, false},   // 'v' is another letter (pi symbol)
        {"logoV", "logos", false, false, false},  // byte-exact without the pair
    };
    for (const Case& c : cases) {
        TSearchStr m;
        if (c.withPair) m.SetLetterPair(1, 'V', 's');
        m.CurLine = 1;
        m.CaseSensitive = c.caseSensitive;
        m.Pattern = c.pattern;
        ASSERT_TRUE(m.Prepare());
        m.Subject = c.subject;
        EXPECT_EQ(m.Match(), c.match) << c.pattern << " / " << c.subject;
    }
    // Other lines stay byte-exact.
    TSearchStr m;
    m.SetLetterPair(1, 'V', 's');
    m.CurLine = 2;
    m.Pattern = "logoV";
    ASSERT_TRUE(m.Prepare());
    m.Subject = "logos";
    EXPECT_FALSE(m.Match());
    m.ClearLetterPairs();
    m.CurLine = 1;
    ASSERT_TRUE(m.Prepare());
    EXPECT_FALSE(m.Match());
}
