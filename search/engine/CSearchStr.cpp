/*
 * Compiles a search pattern into terms for the current line and tests byte strings against them.
 * Prepare must have run for a line before anything can match on it; it leaves an upper and a lower
 * copy of each term with its flags. Match and MatchText point subject_ at the text, and MatchView
 * then takes either the short path for one plain term or calls MatchTerm for each term. MatchTerm
 * picks the start positions, TryAt compares from one of them, and a hit goes into Matches with
 * positions in the raw subject.
 */
#include "search/engine/CSearchStr.h"

#include <algorithm>

namespace vlk {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

unsigned char Folded(const TCompiledLine& cl, unsigned char c) {
    return cl.Fold && c == cl.FoldVariant ? cl.FoldBase : c;
}

struct RawTerm {
    std::string text;
    TTermInfo info;
};

} // namespace

bool TSearchStr::IsBlankLike(unsigned char c) { return c == ' ' || c == '-' || c == '~' || c == 0xB7; }

bool TSearchStr::IsDelimAfter(unsigned char c) {
    switch (c) {
    case 0x00: case 0x0A: case 0x0D: case 0x14: case ' ': case '!': case '"': case '\'': case '(':
    case ')': case '+': case ',': case '-': case '.': case '/': case ':': case ';': case '=': case '?':
    case '[': case ']': case '_': case '{': case '|': case '}': case '~': case 0xB7:
        return true;
    default:
        return false;
    }
}

// A word may end before "!" or "?" but may not begin right after one: in "a!b" the term "a" is
// found and "b" is not.
bool TSearchStr::IsDelimBefore(unsigned char c) { return c != 0x00 && c != '!' && c != '?' && IsDelimAfter(c); }

// Equal bytes switch the pair off. Prepare copies the pair into the compiled line, so a change
// reaches matching only after the next Prepare, while FoldLetter sees it at once.
void TSearchStr::SetLetterPair(int L, unsigned char variant, unsigned char base) {
    LetterPair& p = pairs_.at(static_cast<std::size_t>(L));
    p.Set = variant != base;
    p.Variant = variant;
    p.Base = base;
}

void TSearchStr::ClearLetterPairs() { pairs_.fill(LetterPair{}); }

unsigned char TSearchStr::FoldLetter(int L, unsigned char c) const {
    if (L < 0 || L >= static_cast<int>(pairs_.size())) return c;
    const LetterPair& p = pairs_[static_cast<std::size_t>(L)];
    return p.Set && c == p.Variant ? p.Base : c;
}

bool TSearchStr::Prepare() {
    TCompiledLine& cl = lines_.at(static_cast<std::size_t>(CurLine));
    cl.TermCount = 0;
    // Cleared first, so that a refused pattern leaves a record that matches nothing and not the
    // terms of the previous one.
    cl.Valid = false;
    const LetterPair& pair = pairs_[static_cast<std::size_t>(CurLine)];
    cl.Fold = pair.Set;
    cl.FoldVariant = pair.Variant;
    cl.FoldBase = pair.Base;

    if (LiteralLine[static_cast<std::size_t>(CurLine)]) {
        LiteralLine[static_cast<std::size_t>(CurLine)] = false;
        return PrepareLiteral(cl);
    }
    // Runs of "*" shrink to one, so "a***b" is compiled as "a*b".
    std::string p;
    p.reserve(Pattern.size());
    for (char c : Pattern)
        if (c != '*' || p.empty() || p.back() != '*') p += c;

    std::vector<RawTerm> terms;
    RawTerm cur;
    bool quoting = false;
    bool afterEndingBlank = false;
    auto finish = [&] {
        if (!cur.text.empty() || cur.info.StartAnchor || cur.info.EndAnchor) terms.push_back(cur);
        cur = RawTerm{};
    };
    // The first blank outside quotes ends a term and a second one directly after it opens the next
    // term as text: "a", two blanks and "b" give the terms "a" and " b".
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        // A backslash takes the next byte with it, and neither becomes text. \" toggles quoting,
        // which keeps blanks inside a term. \= anchors the start when it opens the pattern or
        // follows a blank, and the end when it closes the pattern or precedes a blank, so
        // "\=abc\=" sets both anchors on "abc".
        if (c == '\\') {
            if (i + 1 < p.size()) {
                const char n = p[i + 1];
                if (n == '"') {
                    quoting = !quoting;
                } else if (n == '=') {
                    if (i == 0 || p[i - 1] == ' ') cur.info.StartAnchor = true;
                    if (i + 2 >= p.size() || p[i + 2] == ' ') cur.info.EndAnchor = true;
                }
                ++i;
            }
            afterEndingBlank = false;
            continue;
        }
        if (c == ' ' && !quoting) {
            if (afterEndingBlank) {
                cur.text += ' ';
                afterEndingBlank = false;
            } else {
                finish();
                afterEndingBlank = true;
            }
            continue;
        }
        cur.text += c;
        afterEndingBlank = false;
    }
    finish();

    if (terms.size() > static_cast<std::size_t>(kMaxTerms)) return false;

    for (std::size_t t = 0; t < terms.size(); ++t) {
        const std::string& in = terms[t].text;
        TTermInfo info = terms[t].info;
        std::string out;
        for (std::size_t j = 0; j < in.size(); ++j) {
            const char c = in[j];
            // Outer stars become flags and leave the text; inner ones stay for TryAt. "*ab*c*" is
            // stored as "ab*c" with both wild flags set, and a lone "*" as an empty text with
            // both.
            if (c == '*') {
                const bool nothingBefore = j == 0 || in[j - 1] == ' ';
                const bool nothingAfter = j + 1 == in.size() || in[j + 1] == ' ';
                if (nothingBefore || nothingAfter) {
                    info.LeadingWild = info.LeadingWild || nothingBefore;
                    info.TrailingWild = info.TrailingWild || nothingAfter;
                    continue;
                }
            } else if (c == '<' || c == '>') {
                info.Angle = true;
            }
            out += c;
        }
        if (out.size() > static_cast<std::size_t>(kMaxTermLength)) out.resize(static_cast<std::size_t>(kMaxTermLength));
        // Folding comes before the case copies, because the variant may be an ASCII letter that a
        // case change would turn into another byte. The subject's bytes are folded the same way
        // when compared.
        for (char& c : out) c = static_cast<char>(Folded(cl, static_cast<unsigned char>(c)));
        // With two copies the subject never needs its own case change: a byte fits if it equals
        // either one. When case-sensitive, both copies are the same.
        std::string up = out, lo = out;
        if (!CaseSensitive) {
            std::transform(up.begin(), up.end(), up.begin(), Upper);
            std::transform(lo.begin(), lo.end(), lo.begin(), Lower);
        }
        // A lower bound on the bytes a match needs, since an inner "*" may stand for nothing:
        // "ab*c" has length 4 but plain length 3. MatchView uses it to reject short subjects and
        // limit the starts.
        std::int32_t plain = 0;
        for (char c : out)
            if (c != '*' && c != '<' && c != '>') ++plain;
        cl.UpperTerms[t] = std::move(up);
        cl.LowerTerms[t] = std::move(lo);
        cl.TermInfo[t] = info;
        cl.TermLength[t] = static_cast<std::int32_t>(out.size());
        cl.PlainLength[t] = plain;
    }
    cl.TermCount = static_cast<std::int32_t>(terms.size());
    cl.Valid = true;
    cl.Plain = false;
    if (cl.TermCount == 1) {
        const TTermInfo& i = cl.TermInfo[0];
        const std::string& t = cl.UpperTerms[0];
        // These conditions are what MatchPlainTerm relies on: a non-empty text compared byte by
        // byte, with the ordinary word limits at both ends.
        cl.Plain = !t.empty() && !i.LeadingWild && !i.TrailingWild && !i.Angle && !i.StartAnchor && !i.EndAnchor &&
                   t.find_first_of("*#") == std::string::npos;
    }
    return true;
}

bool TSearchStr::PrepareLiteral(TCompiledLine& cl) {
    std::string out = Pattern;
    if (out.size() > static_cast<std::size_t>(kMaxTermLength)) out.resize(static_cast<std::size_t>(kMaxTermLength));
    cl.Plain = false;
    cl.Valid = true;
    // An empty literal is valid but has no terms, and MatchView answers false for it.
    if (out.empty()) return true;
    TTermInfo info;
    info.Literal = true;
    info.Angle = out.find_first_of("<>") != std::string::npos;
    for (char& c : out) c = static_cast<char>(Folded(cl, static_cast<unsigned char>(c)));
    std::string up = out, lo = out;
    if (!CaseSensitive) {
        std::transform(up.begin(), up.end(), up.begin(), Upper);
        std::transform(lo.begin(), lo.end(), lo.begin(), Lower);
    }
    cl.UpperTerms[0] = std::move(up);
    cl.LowerTerms[0] = std::move(lo);
    cl.TermInfo[0] = info;
    cl.TermLength[0] = static_cast<std::int32_t>(out.size());
    std::int32_t plain = 0;
    for (char c : out)
        if (c != '<' && c != '>') ++plain;
    cl.PlainLength[0] = plain;
    cl.TermCount = 1;
    cl.Plain = !info.Angle && out.find_first_of("*#") == std::string::npos;
    return true;
}

// Points subject_ back at Subject, which matters after MatchText, whose text may be gone by now.
// Both views are dropped because they may refer to the old text.
void TSearchStr::ClearMatchCounts() {
    subject_ = Subject;
    filtered_.built = false;
    raw_.built = false;
}

void TSearchStr::BuildView(View& v, bool filtered) {
    v.built = true;
    const std::string_view s = subject_;
    bool plain = true;
    if (filtered)
        for (char c : s)
            if (c == '<' || c == '&') {
                plain = false;
                break;
            }
    if (plain) {
        // The view borrows the subject's own bytes here, so it holds only as long as that text
        // stays alive and unchanged.
        v.chars = reinterpret_cast<const unsigned char*>(s.data());
        v.n = static_cast<std::int32_t>(s.size());
        v.rawPos = nullptr;
        v.boundary = nullptr;
        return;
    }
    v.charStore.clear();
    v.posStore.clear();
    v.boundaryStore.clear();
    bool pending = false;
    // Copies the visible bytes with their raw positions. "a<s>1</s>b" becomes "a1b" with positions
    // 1, 5, 10 and boundaries 0, 1, 1. A "<" with no ">" after it stays an ordinary byte.
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t at = i;
        if (c == '<') {
            const std::size_t close = s.find('>', i + 1);
            if (close != std::string_view::npos) {
                // Three bytes are enough to tell "s" and "/s" from longer names such as "sup",
                // which set no boundary.
                const std::string_view name(s.data() + i + 1, std::min<std::size_t>(close - i - 1, 3));
                if (name == "s" || name == "/s") pending = true;
                i = close;
                continue;
            }
        }
        if (c == '&' && s.substr(i, 6) == "&nbsp;") {
            c = ' ';
            i += 5;
        }
        v.charStore.push_back(c);
        v.posStore.push_back(static_cast<std::int32_t>(at) + 1);
        v.boundaryStore.push_back(pending ? 1 : 0);
        pending = false;
    }
    // The pointers are taken only after the last push_back, since a growing vector moves its
    // storage.
    v.chars = v.charStore.data();
    v.n = static_cast<std::int32_t>(v.charStore.size());
    v.rawPos = v.posStore.data();
    v.boundary = v.boundaryStore.data();
}

// Views are built on first use and shared by later terms of the same kind, until a new test clears
// the built flags.
const TSearchStr::View& TSearchStr::ViewFor(bool angle) {
    View& v = angle ? raw_ : filtered_;
    if (!v.built) BuildView(v, !angle);
    return v;
}

bool TSearchStr::EndOk(const View& v, std::int32_t next) const {
    if (next >= v.n) return true;
    return v.Boundary(next) || IsDelimAfter(v.chars[next]);
}

// One attempt from view index start; an inner "*" takes one more byte each
// time the rest fails, never a blank-like one.
bool TSearchStr::TryAt(const TCompiledLine& cl, int term, const View& v, std::int32_t start,
                       std::int32_t& end) const {
    const std::string& up = cl.UpperTerms[static_cast<std::size_t>(term)];
    const std::string& lo = cl.LowerTerms[static_cast<std::size_t>(term)];
    const TTermInfo& info = cl.TermInfo[static_cast<std::size_t>(term)];
    const auto tlen = static_cast<std::int32_t>(up.size());
    const std::int32_t n = v.n;
    std::int32_t ti = 0, si = start, starTi = -1, starSi = -1;
    // Only the latest "*" is retried. It also grows when the text fits but the word does not end
    // there: "a*c" on "acdc" first reaches the "c" at index 1, fails EndOk on "d", and then
    // matches up to the last "c".
    for (;;) {
        if (ti == tlen) {
            if (info.TrailingWild || EndOk(v, si)) {
                end = si;
                return true;
            }
        } else if (up[static_cast<std::size_t>(ti)] == '*' && !info.Literal) {
            starTi = ti++;
            starSi = si;
            continue;
        } else if (si < n) {
            const unsigned char sc = Folded(cl, v.chars[si]);
            const char tc = up[static_cast<std::size_t>(ti)];
            // "#" stands for exactly one byte that is neither blank-like nor a delimiter.
            const bool ok = tc == '#' && !info.Literal ? !IsBlankLike(sc) && !IsDelimAfter(sc)
                                      : sc == static_cast<unsigned char>(tc) ||
                                            sc == static_cast<unsigned char>(lo[static_cast<std::size_t>(ti)]);
            if (ok) {
                ++ti;
                ++si;
                continue;
            }
        }
        // The star may take in punctuation but no blank-like byte, and it does not cross a
        // superscript boundary, so a match with "*" cannot spread over several words by that
        // route.
        if (starTi >= 0 && starSi < n && !IsBlankLike(v.chars[starSi]) &&
            !v.Boundary(starSi)) {
            ++starSi;
            ti = starTi + 1;
            si = starSi;
            continue;
        }
        return false;
    }
}

bool TSearchStr::MatchTerm(std::int32_t term, std::int32_t firstStart, bool collectWordBounds,
                           std::int32_t lastStart) {
    const TCompiledLine& cl = lines_.at(static_cast<std::size_t>(CurLine));
    if (!cl.Valid || term < 0 || term >= cl.TermCount || MatchCount >= kMaxMatches) return false;
    const TTermInfo& info = cl.TermInfo[static_cast<std::size_t>(term)];
    const View& v = ViewFor(info.Angle);
    const std::int32_t n = v.n;
    // The 1-based limits become view indexes, and the last one is cut to the view's length so that
    // s always names a byte.
    const std::int32_t first = std::max(firstStart, 1) - 1;
    const std::int32_t last = std::min(lastStart, n) - 1;
    for (std::int32_t s = first; s <= last; ++s) {
        // Without a leading wildcard a match has to begin at the subject's start, at a boundary or
        // after a delimiter that may precede a word.
        if (!info.LeadingWild && s > 0 && !v.Boundary(s) &&
            !IsDelimBefore(v.chars[s - 1]))
            continue;
        std::int32_t end = 0;
        if (!TryAt(cl, term, v, s, end)) continue;
        // The start anchor allows no blank-like byte or boundary from the first start to the end
        // of the match, so the match lies in the first word. Leading punctuation such as "(" does
        // no harm. If the check fails, later starts are still tried.
        if (info.StartAnchor) {
            bool clear = true;
            for (std::int32_t k = first; k < end && clear; ++k)
                if (IsBlankLike(v.chars[k]) || (k > first && v.Boundary(k)))
                    clear = false;
            if (!clear) continue;
        }
        // The end anchor asks the same of everything after the match.
        if (info.EndAnchor) {
            bool clear = true;
            for (std::int32_t k = end; k < n && clear; ++k)
                if (IsBlankLike(v.chars[k]) || v.Boundary(k)) clear = false;
            if (!clear) continue;
        }
        TMatchEntry& m = Matches[static_cast<std::size_t>(MatchCount++)];
        // A lone "*" matches with end equal to s; the maximum keeps the last byte from falling
        // before the start.
        const std::int32_t lastByte = std::max(end - 1, s);
        m.Start = v.Pos(s);
        m.End = lastByte < n ? v.Pos(lastByte) : m.Start;
        m.EndBlank = end >= n || IsBlankLike(v.chars[end]) || v.Boundary(end);
        m.Term = term;
        m.WordStart = m.Start;
        m.WordEnd = m.End;
        if (collectWordBounds) {
            // Widens to the whole word: "*ing" on "singing" has Start 5 and End 7, and WordStart
            // becomes 1.
            if (info.LeadingWild) {
                std::int32_t k = s;
                while (k > 0 && !v.Boundary(k) && !IsDelimAfter(v.chars[static_cast<std::size_t>(k - 1)])) --k;
                m.WordStart = v.Pos(k);
            }
            if (info.TrailingWild) {
                std::int32_t k = end;
                while (k < n && !v.Boundary(k) && !IsDelimAfter(v.chars[k])) ++k;
                // k stays 0 when a lone "*" meets a delimiter at the very start; there is no byte
                // before it, so WordEnd keeps the match's end.
                if (k > 0) m.WordEnd = v.Pos(k - 1);
            }
        }
        return true;
    }
    return false;
}

bool TSearchStr::Match(bool collectWordBounds) {
    subject_ = Subject;
    return MatchView(collectWordBounds);
}

bool TSearchStr::MatchText(std::string_view text, bool collectWordBounds) {
    subject_ = text;
    return MatchView(collectWordBounds);
}

// The common case of the list builders, without building a view.
bool TSearchStr::MatchPlainTerm(const TCompiledLine& cl) {
    const std::string& up = cl.UpperTerms[0];
    const std::string& lo = cl.LowerTerms[0];
    const auto* s = reinterpret_cast<const unsigned char*>(subject_.data());
    const auto n = static_cast<std::int32_t>(subject_.size());
    const auto t = static_cast<std::int32_t>(up.size());
    const auto u0 = static_cast<unsigned char>(up[0]), l0 = static_cast<unsigned char>(lo[0]);
    for (std::int32_t start = 0; start + t <= n; ++start) {
        const unsigned char s0 = Folded(cl, s[start]);
        // Boundaries need no test here, because MatchView comes this way only for subjects without
        // "<" or "&".
        if ((s0 != u0 && s0 != l0) || (start > 0 && !IsDelimBefore(s[start - 1]))) continue;
        std::int32_t k = 1;
        while (k < t && (Folded(cl, s[start + k]) == static_cast<unsigned char>(up[static_cast<std::size_t>(k)]) ||
                         Folded(cl, s[start + k]) == static_cast<unsigned char>(lo[static_cast<std::size_t>(k)])))
            ++k;
        if (k < t || (start + t < n && !IsDelimAfter(s[start + t]))) continue;
        TMatchEntry& m = Matches[0];
        // With no wildcard the word limits are the match's own, so they are filled in whether or
        // not the caller asked for them.
        m.Start = m.WordStart = start + 1;
        m.End = m.WordEnd = start + t;
        m.EndBlank = start + t >= n || IsBlankLike(s[start + t]);
        m.Term = 0;
        MatchCount = 1;
        return true;
    }
    return false;
}

bool TSearchStr::MatchView(bool collectWordBounds) {
    MatchCount = 0;
    filtered_.built = false;
    raw_.built = false;
    const TCompiledLine& cl = lines_.at(static_cast<std::size_t>(CurLine));
    if (!cl.Valid || cl.TermCount == 0 || subject_.empty()) return false;
    if (Mode == 2 && cl.TermCount != 1) return false;
    // Resolving tags and entities never lengthens a text, so a raw subject shorter than the first
    // term's plain length cannot match.
    if (static_cast<std::int32_t>(subject_.size()) < cl.PlainLength[0]) return false;
    if (cl.Plain) {
        bool tags = false;
        for (char c : subject_)
            if (c == '<' || c == '&') {
                tags = true;
                break;
            }
        if (!tags) return MatchPlainTerm(cl);
    }
    for (std::int32_t t = 0; t < cl.TermCount; ++t) {
        const View& v = ViewFor(cl.TermInfo[static_cast<std::size_t>(t)].Angle);
        // The last start that leaves room for the term: 7 bytes and a plain length of 3 give 5.
        // The minimum of 1 keeps the value a valid position when the term is longer than the view.
        const std::int32_t last = std::max<std::int32_t>(
            v.n - cl.PlainLength[static_cast<std::size_t>(t)] + 1, 1);
        // When a later term fails, the entries of the earlier ones stay in Matches and MatchCount,
        // so the return value decides, not the count.
        if (!MatchTerm(t, 1, collectWordBounds, last)) return false;
        // Each term is searched from position 1, and its first occurrence alone is compared: the
        // pattern "a b" is refused on "b a b", since "b" is found at 1 and "a" at 3.
        if (Mode == 1 && t > 0 &&
            Matches[static_cast<std::size_t>(MatchCount - 1)].Start <= Matches[static_cast<std::size_t>(MatchCount - 2)].Start)
            return false;
    }
    return true;
}

} // namespace vlk
