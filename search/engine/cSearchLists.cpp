// Word-list matching: the match list of a word cell from the word lists (every
// combination of matching renderings) or from a translation's dictionary.
#include "search/engine/cSearch.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Notifier.h"
#include "store/UWordGP.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

namespace {

// Keeps steps (0 to 254) and ring sizes (up to 255) within the bytes that store them.
constexpr int kMaxRingSteps = 255;

// Only a to z are folded, independent of locale; accented letters in different case stay
// different.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

} // namespace

// For each word, collects on every query line the ring steps whose text matches, then writes one
// record per combination of them. A word needs a match on all query lines. Words are visited in
// ascending order, so the records come out sorted by Entry.
bool TSearch::BuildSearchWordList(tSrchQuery& query, int cell, tWLresults& target) {
    CheckIndex(cell, 0, kMaxCells - 1, "cell");
    if (!IntLin) return true;
    const int lineCount = IntLin->Lines.Count();
    int queryLines[kQueryLines];
    int lineTotal = 0;
    for (int L = 0; L < lineCount; ++L)
        if (!query.Words.Terms[cell][L].Text.empty()) queryLines[lineTotal++] = L;
    if (lineTotal == 0) return true;
    // The query itself is changed here: FirstLine becomes the lowest line that has a term.
    query.QueryOptionBlock.FirstLine = static_cast<std::uint8_t>(queryLines[0]);

    bool patternsOk = true;
    for (int q = 0; q < lineTotal; ++q) {
        Matcher.CurLine = queryLines[q];
        Matcher.CaseSensitive = query.QueryOptionBlock.CaseSensitive;
        Matcher.Mode = 0;
        Matcher.Pattern = query.Words.Terms[cell][queryLines[q]].Text;
        // A refused pattern does not end the build; it only makes the return value false.
        if (!Matcher.Prepare()) patternsOk = false;
    }

    TSrchList& list = target.At(cell);
    list.FirstLine = static_cast<std::uint8_t>(queryLines[0]);
    RecordCount = 0;
    // Matching steps per query line (ascending) and the ring size walked.
    std::array<std::array<std::uint8_t, kMaxRingSteps>, kQueryLines> steps;
    std::array<int, kQueryLines> stepCount{};
    std::array<std::uint8_t, kQueryLines> ringSize{};
    std::array<int, kQueryLines> digit{};

    const std::int32_t last = std::min<std::int32_t>(max_wl, static_cast<std::int32_t>(IntLin->Entries[0].size()) - 1);
    for (std::int32_t e = 1; e <= last && RecordCount < MaxSearchRecords; ++e) {
        bool all = true;
        for (int q = 0; q < lineTotal && all; ++q) {
            const int L = queryLines[q];
            const std::vector<Twlistrec>& entries = IntLin->Entries[L];
            // Every line's pattern was prepared above, so setting CurLine is enough to switch
            // between them.
            Matcher.CurLine = L;
            stepCount[static_cast<std::size_t>(q)] = 0;
            int step = 0;
            std::int32_t cur = e;
            // A ring ends where it began, at 255 steps, or at a link outside the list.
            while (step < kMaxRingSteps && cur >= 0 && static_cast<std::size_t>(cur) < entries.size()) {
                // In a ring of four whose first and third texts match, the steps kept are 0 and 2
                // and the ring size is 4.
                if (Matcher.MatchText(entries[static_cast<std::size_t>(cur)].text))
                    steps[static_cast<std::size_t>(q)][static_cast<std::size_t>(stepCount[static_cast<std::size_t>(q)]++)] =
                        static_cast<std::uint8_t>(step);
                ++step;
                cur = entries[static_cast<std::size_t>(cur)].next;
                // Tested after advancing, so an entry linked to itself is still examined once and
                // gives ring size 1.
                if (cur == e) break;
            }
            ringSize[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>(step);
            all = stepCount[static_cast<std::size_t>(q)] > 0;
        }
        // Lines after the first failing one were not walked and still hold another word's data, so
        // nothing below may run for this word.
        if (!all) continue;
        // Every combination of one matching step per line, the last line fastest.
        digit.fill(0);
        // Two matching steps on the first line and three on the second give six records, with
        // digits 00, 01, 02, 10, 11, 12.
        for (;;) {
            // Reached only when another combination of this word is waiting. If the word's last
            // combination fills the list exactly, the outer loop ends without the warning.
            if (RecordCount >= MaxSearchRecords) {
                list.Count = RecordCount;
                GetNotifier().MessageBox("Search word list has reached the limit of " +
                                             std::to_string(MaxSearchRecords) + " items.",
                                         "", MsgKind::Warning);
                return patternsOk;
            }
            TSrchResultRec& rec = list.Rec(++RecordCount);
            rec.Entry = static_cast<std::uint16_t>(e);
            // Records are reused from earlier builds, so each one is overwritten completely. Lines
            // without a term get rendering 0 and ring size 255.
            rec.Rendering.fill(0);
            rec.RingSize.fill(255);
            for (int q = 0; q < lineTotal; ++q) {
                const auto L = static_cast<std::size_t>(queryLines[q]);
                rec.Rendering[L] = steps[static_cast<std::size_t>(q)][static_cast<std::size_t>(digit[static_cast<std::size_t>(q)])];
                rec.RingSize[L] = ringSize[static_cast<std::size_t>(q)];
            }
            int q = lineTotal - 1;
            // Advances like an odometer: with counts 2 and 3, digits 0, 2 become 1, 0. When the
            // carry runs past the first line, all combinations are done.
            while (q >= 0 && ++digit[static_cast<std::size_t>(q)] == stepCount[static_cast<std::size_t>(q)]) {
                digit[static_cast<std::size_t>(q)] = 0;
                --q;
            }
            if (q < 0) break;
        }
    }
    list.Count = RecordCount;
    return patternsOk;
}

bool TSearch::DictionarySearch(tSrchQuery& query, int cell, tWLresults& target) {
    CheckIndex(cell, 0, kMaxCells - 1, "cell");
    const int t = query.QueryOptionBlock.FirstLine;
    if (t < 1 || t > 10 || !WordGP[t] || WordGP[t]->WordCount <= 0) return false;
    const TWordGP& dict = *WordGP[t];
    TSrchList& list = target.At(cell);
    list.FirstLine = static_cast<std::uint8_t>(t);
    RecordCount = 0;
    // Emptied before Prepare, so a refused pattern leaves an empty list; the earlier return for an
    // unusable translation leaves the list as it was.
    list.Count = 0;
    Matcher.CurLine = 0;
    Matcher.CaseSensitive = query.QueryOptionBlock.CaseSensitive;
    Matcher.Mode = 0;
    Matcher.Pattern = query.Words.Terms[cell][0].Text;
    if (!Matcher.Prepare()) return false;
    // Word numbers beyond the index map are not searched. Unlike the word lists above, numbering
    // starts at 0.
    const std::int32_t words = std::min(dict.WordCount, kIndexSlots);
    for (std::int32_t w = 0; w < words && RecordCount < MaxSearchRecords; ++w) {
        Matcher.Subject = StripStyleBytes(dict.GetWord(w));
        if (!Matcher.Match()) continue;
        TSrchResultRec& rec = list.Rec(++RecordCount);
        // Clears what an earlier build left in the record; here ring sizes are 0, not 255.
        rec = TSrchResultRec{};
        rec.Entry = static_cast<std::uint16_t>(w);
    }
    list.Count = RecordCount;
    return true;
}

void TSearch::ClearQueryTerms(tSrchQuery& query) {
    // With a text loaded, terms on lines beyond its line count are kept.
    const int lines = IntLin ? std::min(IntLin->Lines.Count(), kQueryLines) : kQueryLines;
    for (int c = 0; c < kMaxCells; ++c)
        for (int L = 0; L < lines; ++L) query.Words.Terms[c][L].Text.clear();
}

// For example, a (b c) d gives the three terms a, b c and d. Parentheses do not nest: the first
// closing one ends the group, and an unclosed group runs to the end of the text.
bool TSearch::SplitTranslationQuery(TSrchWords& words, char16_t separator) {
    std::vector<std::u16string> terms;
    std::u16string cur;
    bool inGroup = false;
    for (char16_t ch : words.QueryText) {
        if (ch == u'(') {
            inGroup = true;
        } else if (ch == u')') {
            inGroup = false;
        } else if (ch == separator && !inGroup) {
            // Two separators in a row push an empty term, which takes a cell; one trailing
            // separator adds nothing.
            terms.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) terms.push_back(cur);
    // Checked before any cell is cleared, so a refused query keeps its old terms and CellCount.
    if (terms.size() > static_cast<std::size_t>(kMaxCells)) return false;
    for (int c = 0; c < kMaxCells; ++c) words.Terms[c][0].Text.clear();
    for (std::size_t i = 0; i < terms.size(); ++i)
        MakeTerm(Utf16ToCp1252(terms[i]), words.Terms[static_cast<long long>(i)][0]);
    words.CellCount = static_cast<std::uint8_t>(terms.size());
    return true;
}

std::string TSearch::StripStyleBytes(const std::string& text) {
    std::string out;
    out.reserve(std::min<std::size_t>(text.size(), 255));
    for (char c : text) {
        if (c == 0x02 || c == 0x19) continue;
        // Comes after the skip, so style bytes do not use up the 255.
        if (out.size() == 255) break;
        out += c;
    }
    return out;
}

// A match can lie at max_wl itself, so only found tells it from a failure.
std::int32_t TSearch::FindEntryByText(int line, const std::string& word, bool& found) const {
    found = false;
    if (!IntLin || line < 0 || line >= MaxLines) return max_wl;
    const std::vector<Twlistrec>& entries = IntLin->Entries[line];
    const std::int32_t last = std::min<std::int32_t>(max_wl, static_cast<std::int32_t>(entries.size()) - 1);
    // The line's two sigma forms are one letter here, as in the search.
    auto fold = [&](const std::string& s) {
        std::string out = s;
        // The unsigned cast keeps bytes from 0x80 up from reaching FoldLetter as negative numbers.
        for (char& c : out) c = static_cast<char>(Matcher.FoldLetter(line, static_cast<unsigned char>(c)));
        return out;
    };
    const std::string folded = fold(word);
    auto same = [&](const std::string& a) { return EqualsIgnoringAsciiCase(fold(a), folded); };
    for (std::int32_t e = 1; e <= last; ++e)
        if (same(entries[static_cast<std::size_t>(e)].text)) {
            found = true;
            return e;
        }
    return max_wl;
}

} // namespace vlk
