#pragma once
// The term matcher: a pattern compiled once per line into terms, then any
// number of short 8-bit subjects (renderings, dictionary words, grid cells)
// tested against the terms of the current line.
//
// Easy to get wrong: positions are bytes, not characters; the case copies fold
// ASCII letters only; tags are passed over unless the term itself holds an
// angle bracket, and the end of a superscript tag ("s", "/s") is a word
// boundary; "&nbsp;" reads as one blank, every other "&" is an ordinary byte;
// only the first occurrence of each term is taken.
#include "platform/core/Checked.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlk {

inline constexpr int kMaxTerms = 50;       // per line; a 51st refuses the pattern
inline constexpr int kMaxTermLength = 639; // bytes a term keeps
inline constexpr int kMaxMatches = 100;
inline constexpr int kMatcherLines = 20;

struct TTermInfo {
    bool LeadingWild = false;
    bool TrailingWild = false;
    bool Angle = false; // the term holds "<" or ">": tags are matched as text
    bool StartAnchor = false;
    bool EndAnchor = false;
    bool Literal = false; // "*" and "#" are ordinary bytes
};

// One line's compiled pattern.
struct TCompiledLine {
    std::array<std::string, kMaxTerms> UpperTerms; // a..z raised (unchanged when case-sensitive)
    std::array<std::string, kMaxTerms> LowerTerms; // A..Z lowered
    std::array<TTermInfo, kMaxTerms> TermInfo;
    std::array<std::int32_t, kMaxTerms> TermLength{};
    bool Plain = false; // one term without wildcard, "#", anchor or angle bracket
    std::array<std::int32_t, kMaxTerms> PlainLength{}; // without inner "*", "<" and ">"
    std::int32_t TermCount = 0;
    bool Valid = false; // false: never compiled, or refused (more than 50 terms)
    // A letter stored in two forms read as one: every Variant byte of the
    // terms and of the subject compares as Base.
    bool Fold = false;
    unsigned char FoldVariant = 0;
    unsigned char FoldBase = 0;
};

// One found term. Positions are 1-based byte positions in Subject.
struct TMatchEntry {
    std::int32_t Start = 0;
    std::int32_t End = 0;
    std::int32_t WordStart = 0;
    std::int32_t WordEnd = 0;
    bool EndBlank = false; // the byte after the match is blank-like (or there is none)
    std::int32_t Term = 0;
};

class TSearchStr {
public:
    std::string Pattern; // set before Prepare
    std::string Subject; // set before Match

    std::int32_t CurLine = 0;    // 0..19
    bool CaseSensitive = false;  // read by Prepare
    std::uint8_t Mode = 0;       // 0 all terms anywhere, 1 in pattern order, 2 a single term only
    // Per line: the next Prepare compiles Pattern as one term, its bytes as they
    // are (no wildcard, escape, quote or anchor); Prepare clears it. For a
    // looked-up text such as a rendering "came into being" or "a*b".
    std::array<bool, kMatcherLines> LiteralLine{};

    std::array<TMatchEntry, kMaxMatches> Matches{};
    std::int32_t MatchCount = 0;

    // Compiles Pattern into CurLine's record. False, and a record that matches
    // nothing, when the pattern holds more than 50 terms.
    bool Prepare();
    // Tests Subject against CurLine's terms.
    bool Match(bool collectWordBounds = false);
    // The same for a text the caller keeps alive until the next test; Subject is not touched.
    bool MatchText(std::string_view text, bool collectWordBounds = false);
    // Looks for the first occurrence of term `term` starting at a 1-based
    // position from firstStart to lastStart and appends it to Matches. Call
    // ClearMatchCounts first when not called from Match.
    bool MatchTerm(std::int32_t term, std::int32_t firstStart, bool collectWordBounds, std::int32_t lastStart);
    // Forgets the scan state of the subject (not MatchCount).
    void ClearMatchCounts();

    const TCompiledLine& Line(int L) const { return lines_.at(static_cast<std::size_t>(L)); }

    // Line L's letter with two stored forms (the word-final and the plain
    // Greek sigma): Prepare compiles the line so that either byte matches
    // either. None by default, so matching stays byte-exact elsewhere.
    void SetLetterPair(int L, unsigned char variant, unsigned char base);
    void ClearLetterPairs();
    // c, or line L's base letter when c is that line's variant.
    unsigned char FoldLetter(int L, unsigned char c) const;

    // The character classes of the matcher.
    static bool IsBlankLike(unsigned char c);
    static bool IsDelimAfter(unsigned char c);
    static bool IsDelimBefore(unsigned char c);

private:
    // The subject as a term sees it: tags and entities resolved (filtered) or raw.
    // A subject without tags or entities is its own view and is not copied.
    struct View {
        const unsigned char* chars = nullptr;
        std::int32_t n = 0;
        const std::int32_t* rawPos = nullptr;  // 1-based position in Subject; null: index + 1
        const std::uint8_t* boundary = nullptr; // a superscript tag ended just before the byte; null: none
        bool built = false;
        std::vector<unsigned char> charStore;
        std::vector<std::int32_t> posStore;
        std::vector<std::uint8_t> boundaryStore;
        std::int32_t Pos(std::int32_t i) const { return rawPos ? rawPos[i] : i + 1; }
        bool Boundary(std::int32_t i) const { return boundary && boundary[i]; }
    };
    const View& ViewFor(bool angle);
    void BuildView(View& v, bool filtered);
    bool TryAt(const TCompiledLine& cl, int term, const View& v, std::int32_t start, std::int32_t& end) const;
    bool EndOk(const View& v, std::int32_t next) const;

    bool MatchView(bool collectWordBounds);
    bool PrepareLiteral(TCompiledLine& cl);
    // One plain term (no wildcard, "#", anchor or angle bracket) on a subject without tags.
    bool MatchPlainTerm(const TCompiledLine& cl);

    std::array<TCompiledLine, kMatcherLines> lines_;
    struct LetterPair {
        bool Set = false;
        unsigned char Variant = 0, Base = 0;
    };
    std::array<LetterPair, kMatcherLines> pairs_{};
    std::string_view subject_; // what the views are built from
    View filtered_, raw_;
};

} // namespace vlk
