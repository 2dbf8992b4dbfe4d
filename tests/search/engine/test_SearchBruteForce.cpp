// The engine against a brute-force count over a generated testament. The
// oracle shares nothing with the engine, the matcher or the list builder: it
// reads plain copies of the stream, the rings, the choices and the dictionary,
// decides each word's visibility from the codes before it, matches terms by
// plain comparisons (valid for the generated one-word texts) and forms the
// verse's match set M and completing words C itself.
#include "search/engine/cSearch.h"

#include "bench/gen/SynthLoad.h"
#include "platform/core/Notifier.h"
#include "store/UVerseRef.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

using namespace vlk;

namespace {

// ---------------------------------------------------------------------------
// Terms as plain comparisons, ignoring ASCII case.

std::string Lower(std::string s) {
    // Folds A to Z alone and leaves bytes above ASCII as they are, so two such bytes match only
    // when they are equal.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// One search term in two forms: Pattern gives the wildcard text the engine parses, and Matches
// decides the same question with plain string calls. A new kind needs a branch in both, or engine
// and oracle would be asked different things.
struct Term {
    enum Kind { Eq, Prefix, Suffix, Contains, PreSuf } kind = Eq;
    std::string a, b;
    std::string Pattern() const {
        switch (kind) {
        case Eq: return a;
        case Prefix: return a + "*";
        case Suffix: return "*" + a;
        case Contains: return "*" + a + "*";
        case PreSuf: return a + "*" + b;
        }
        return a;
    }
    bool Matches(const std::string& text) const {
        const std::string s = Lower(text), x = Lower(a), y = Lower(b);
        switch (kind) {
        case Eq: return s == x;
        case Prefix: return s.starts_with(x);
        case Suffix: return s.ends_with(x);
        case Contains: return s.find(x) != std::string::npos;
        // The length test keeps the two parts from overlapping: "a*a" must not match "a", which
        // both starts and ends with "a" but has size 1, less than 1 + 1. The star may stand for
        // nothing, so "aa" matches.
        case PreSuf: return s.size() >= x.size() + y.size() && s.starts_with(x) && s.ends_with(y);
        }
        return false;
    }
};

// A cell: alternatives (the rows of a selection), each a term per line.
using Alternative = std::vector<std::pair<int, Term>>;
using CellSpec = std::vector<Alternative>;

// The case table fills this struct by position, so the order of the fields matters: name, text,
// cells, logic, combine, allRenderings, skipPunct. Fields left out at the end keep their defaults,
// and the later ones are set by name after construction.
struct Case {
    std::string name;
    int text = 0; // 0 the original, 1 the translation
    std::vector<CellSpec> cells;
    // 0 wants a match for the other cells anywhere in the verse, 1 wants them in order with other
    // words allowed between, 2 wants them on consecutive words.
    int logic = 0;
    // 0 starts from an empty map and marks the matches, 1 flips the mark at each matched position,
    // 2 clears it. Modes 1 and 2 build on an earlier search, so such a case sets previous as well.
    int combine = 0;
    // When false, a term on a line above 0 must match the rendering chosen at that very position;
    // when true, any rendering in the word's ring will do.
    bool allRenderings = false;
    bool skipPunct = false;
    // Repeats the search on the same lists and map. It matters for combine 1, where a second run
    // undoes the flips of the first.
    int runs = 1;
    std::optional<std::vector<CellSpec>> previous = std::nullopt; // a normal search before
    std::optional<std::pair<TVerseRef, TVerseRef>> range = std::nullopt;
    int options = 0; // 0 everything shown, 1 variant 1 only, 2 variant 2 and categories hidden
};

TVerseRef Ref(const char* book, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = book;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

// ---------------------------------------------------------------------------
// The testament, generated once.

struct Data {
    // Declared first and therefore destroyed last, after the stores that were loaded from this
    // folder.
    test::TempProgramDir dir;
    TintLin store;
    TCalcpos cp;
    TWordGP text;
    std::int32_t maxWl = 0;
    // Plain copies for the oracle.
    std::vector<std::uint16_t> codes;
    // The last valid position, inclusive, as gdLast is for the translation; WordsOf runs up to and
    // including it.
    std::int32_t last = 0;
    std::vector<std::string> mainText;
    std::vector<std::vector<std::vector<std::string>>> rings; // [line][word][step]
    std::vector<std::vector<std::uint8_t>> choices;           // [line][pos]
    std::vector<std::uint16_t> gd;
    std::int32_t gdLast = 0;
    std::vector<std::string> dict;
    std::set<std::int32_t> punct;
    int variants = 0;
};

// Made once for the suite because generating and loading the texts is shared work. The tests read
// it; the view options in its store are the part that Check rewrites for each case.
Data* gData = nullptr;

// ---------------------------------------------------------------------------
// The oracle.

struct Settings {
    // Indexed by variant number directly, so element 0 is never switched on by SettingsOf.
    std::array<bool, 6> enabled{}; // variants 1..5
    std::array<bool, 5> visible{}; // categories 0..4
};

// Categories 0 to 2 follow one switch and categories 3 and 4 the other, so the view options can
// hide them only in these two groups. Phrase goes further and switches single categories.
Settings SettingsOf(const TViewOptions& o) {
    Settings s;
    for (int v = 1; v <= 5; ++v) s.enabled[static_cast<std::size_t>(v)] = o.VariantShown(v);
    for (int c = 0; c < 5; ++c) s.visible[static_cast<std::size_t>(c)] = c <= 2 ? o.toggles : o.TxtCmsShow;
    return s;
}

// A word together with what is needed to judge its visibility later under different settings.
// Keeping the raw gap, not a verdict, lets Phrase test the same word again in each trial.
struct OWord {
    std::int32_t pos;
    std::uint16_t word;
    std::vector<std::uint16_t> gap; // control codes since the word before (inside the range)
    std::int32_t versePos;
    int verse;
};

// Decides from the gap alone, so a marker governs the word right after it and not the words that
// follow. A word is hidden when a variant marker is in force and none of the gap's markers is
// enabled, or when a hidden category stands before it. With variant 2 alone enabled, {64401} hides
// the word, {64401, 64402} shows it, and {64401, 64010} shows it because the marker was closed.
bool Delivered(const OWord& w, const Settings& s) {
    bool marker = false, enabledMarker = false, hidden = false;
    for (std::uint16_t c : w.gap) {
        if (c >= 64401 && c <= 64405) {
            marker = true;
            if (s.enabled[c - 64400u]) enabledMarker = true;
        }
        if (c >= 64010 && c <= 64020) marker = false;
        // Codes 64115 to 64120 pass the range test but have no switch, so the test below 5 keeps
        // them from hiding anything and from indexing past visible.
        if (c >= 64110 && c <= 64120 && c - 64110 < 5 && !s.visible[c - 64110u]) hidden = true;
    }
    return !(marker && !enabledMarker) && !hidden;
}

// The last enabled marker in the gap wins, and a closing code resets the answer. With variants 1
// and 2 enabled, {64401, 64402} gives 2 and {64401, 64010} gives -1, meaning the word belongs to
// no variant.
int VariantOf(const OWord& w, const Settings& s) {
    int v = -1;
    for (std::uint16_t c : w.gap) {
        if (c >= 64401 && c <= 64405 && s.enabled[c - 64400u]) v = c - 64400;
        if (c >= 64010 && c <= 64020) v = -1;
    }
    return v;
}

// Every word of start..end with its gap and verse, as a pass from start sees it.
std::vector<OWord> WordsOf(const std::vector<std::uint16_t>& codes, std::int32_t start, std::int32_t end) {
    // Splits the stream by value: from 65000 a verse start, from 64000 a control code, below that
    // a word. The codes 65003, companion, 64401, 17 give word 17 in verse 3 with the gap {64401}.
    // The gap is not cleared at a verse start, so codes standing before it still count for the
    // next word.
    std::vector<OWord> out;
    std::vector<std::uint16_t> gap;
    // A range that begins inside a verse has no verse code before its first words, so they are
    // grouped under the start position with verse number 0.
    std::int32_t versePos = start;
    int verse = 0;
    for (std::int32_t p = start; p <= end; ++p) {
        const std::uint16_t c = codes[static_cast<std::size_t>(p)];
        if (c >= 65000) {
            versePos = p;
            verse = c - 65000;
            // The value after a verse code is not text. Without this step it would be read as a
            // word or a control code.
            ++p; // the companion
            continue;
        }
        if (c >= 64000) {
            gap.push_back(c);
            continue;
        }
        out.push_back({p, c, gap, versePos, verse});
        gap.clear();
    }
    return out;
}

// Computes the expected result of one search. The map is a reference owned by Check, so marks
// survive from one Oracle to the next as the combine modes need, while hits and counters start
// afresh in each.
struct Oracle {
    const Case& k;
    const tSrchQuery& q;
    std::vector<bool>& map;
    std::vector<TSrchHit> hits;
    std::int32_t verseCount = 0, wordHitCount = 0;

    // The terms of one alternative are joined by "and": the first line that fails ends the test.
    // Word numbers past the end of a table fail instead of reading beyond it.
    bool AltMatches(const Alternative& alt, std::uint16_t w, std::int32_t pos, bool anyRendering) const {
        const Data& d = *gData;
        for (const auto& [L, term] : alt) {
            if (k.text == 1) {
                if (w >= d.dict.size() || !term.Matches(d.dict[w])) return false;
                continue;
            }
            if (w >= d.mainText.size()) return false;
            if (L == 0) {
                if (!term.Matches(d.mainText[w])) return false;
                continue;
            }
            const auto& ring = d.rings[static_cast<std::size_t>(L)][w];
            // Several steps of a ring can match one term, so they are all collected before the
            // chosen step is looked up. If steps 0 and 2 match and the position has choice 1, the
            // word fails unless any rendering is allowed.
            std::set<int> steps;
            for (std::size_t s = 0; s < ring.size(); ++s)
                if (term.Matches(ring[s])) steps.insert(static_cast<int>(s));
            if (steps.empty()) return false;
            if (!anyRendering && !steps.count(d.choices[static_cast<std::size_t>(L)][static_cast<std::size_t>(pos)]))
                return false;
        }
        return true;
    }
    // The alternatives of a cell are joined by "or"; one is enough.
    bool CellMatches(int cell, const OWord& w) const {
        for (const Alternative& a : k.cells[static_cast<std::size_t>(cell)])
            if (AltMatches(a, w.word, w.pos, k.allRenderings)) return true;
        return false;
    }
    // Punctuation is passed over when looking for the second and later cells. The first cell is
    // matched without this test, so a search may still start on a comma.
    bool Punct(const OWord& w) const { return k.text == 1 && k.skipPunct && gData->punct.count(w.word); }

    // The phrase trials from range word i, all of them.
    std::optional<std::vector<std::int32_t>> Phrase(const std::vector<OWord>& words, std::size_t i,
                                                    const TViewOptions& o) const {
        // Looks for cells 1 and up on the words after i, under a series of trial settings, and
        // returns their positions from the first trial that succeeds, or nothing. Each trial fixes
        // one reading of the text: a single variant and a subset of the visible categories. The
        // first cell is the caller's business and is not in the result.
        const int cells = static_cast<int>(k.cells.size());
        const Settings as = SettingsOf(o);
        std::vector<Settings> rounds;
        const int v0 = VariantOf(words[i], as);
        // A round has exactly one variant enabled, so a phrase cannot mix the readings of two
        // variants. Variants switched off in the view options get no round.
        auto add = [&](int v) {
            if (!as.enabled[static_cast<std::size_t>(v)]) return;
            Settings s = as;
            s.enabled.fill(false);
            s.enabled[static_cast<std::size_t>(v)] = true;
            rounds.push_back(s);
        };
        // A phrase that starts inside an enabled variant stays in it; one that starts in common
        // text tries each variant in turn.
        if (v0 >= 1) add(v0);
        else
            for (int v = 1; v <= gData->variants; ++v) add(v);
        // With no variant to try, the view options themselves serve as the single round.
        if (rounds.empty()) rounds.push_back(as);
        for (Settings s : rounds) {
            int previous = -1;
            // Runs through the subsets of the visible categories in rising order. Masking makes
            // values repeat, and those not above the previous one are skipped. With categories 0
            // and 2 visible, the counters 0, 1, 4 and 5 give the values 0, 1, 4 and 5, while 2, 3,
            // 6 and 7 repeat earlier ones.
            for (int counter = 0; counter < 32; ++counter) {
                int value = 0;
                for (int c = 0; c < 5; ++c)
                    if (as.visible[static_cast<std::size_t>(c)] && (counter >> c & 1)) value |= 1 << c;
                if (value <= previous) continue;
                previous = value;
                for (int c = 0; c < 5; ++c) s.visible[static_cast<std::size_t>(c)] = value >> c & 1;
                std::vector<std::int32_t> chain;
                std::size_t j = i + 1;
                // Words hidden in this trial are stepped over, but the first one shown must match
                // the cell, which is what makes it a phrase. Leaving the verse ends the trial, so
                // a phrase never crosses a verse border.
                for (int cell = 1; cell < cells; ++cell) {
                    while (j < words.size() && words[j].versePos == words[i].versePos && !Delivered(words[j], s)) ++j;
                    if (j >= words.size() || words[j].versePos != words[i].versePos || !CellMatches(cell, words[j])) break;
                    chain.push_back(words[j++].pos);
                }
                if (static_cast<int>(chain.size()) == cells - 1) return chain;
            }
        }
        return std::nullopt;
    }

    // Expects calls verse by verse, because a new verse is recognised by comparing with the last
    // hit stored. Three completing words in one verse give three hits for the original, but a
    // single hit for a translation search of several cells; wordHitCount rises by 3 in both.
    void Hit(std::int32_t pos, const OWord& w) {
        const bool multi = k.text == 1 && k.cells.size() > 1;
        const bool newVerse = hits.empty() || hits.back().VersePos != static_cast<std::uint32_t>(w.versePos);
        if (newVerse) ++verseCount;
        if (newVerse || !multi)
            hits.push_back({static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(w.versePos),
                            static_cast<std::uint16_t>(w.verse)});
        ++wordHitCount;
    }

    // Works on the words from..to-1 of one verse. It tries each delivered word as the first cell
    // and gathers M and C over all the starts before touching the map. As sets they drop
    // duplicates and keep positions in order: in "A A B" both starts end on the same B, which
    // counts once.
    void Verse(const std::vector<OWord>& all, std::size_t from, std::size_t to, const Settings& main,
               const TViewOptions& o) {
        std::vector<std::size_t> verse; // delivered words
        for (std::size_t i = from; i < to; ++i)
            if (Delivered(all[i], main)) verse.push_back(i);
        const int cells = static_cast<int>(k.cells.size());
        std::set<std::int32_t> M, C;
        for (std::size_t a = 0; a < verse.size(); ++a) {
            const OWord& first = all[verse[a]];
            if (!CellMatches(0, first)) continue;
            std::vector<std::int32_t> words{first.pos};
            std::vector<std::int32_t> completing;
            bool ok = true;
            if (cells == 1) {
                completing.push_back(first.pos);
            } else if (k.logic == 0) {
                // Order plays no part, so words before the first cell's word count too. In "B A
                // B", searched for A and B, the one A brings in both Bs, and both are completing
                // words.
                for (int c = 1; c < cells && ok; ++c) {
                    bool any = false;
                    for (std::size_t b : verse)
                        if (!Punct(all[b]) && CellMatches(c, all[b])) {
                            any = true;
                            words.push_back(all[b].pos);
                            if (c == cells - 1) completing.push_back(all[b].pos);
                        }
                    ok = any;
                }
            } else if (k.logic == 1) {
                // Takes the nearest later match for each cell in turn. In "A B A B" the starts at
                // 0 and 2 end at 1 and 3, giving two completing words.
                std::size_t b = a;
                for (int c = 1; c < cells && ok; ++c) {
                    ++b;
                    while (b < verse.size() && (Punct(all[verse[b]]) || !CellMatches(c, all[verse[b]]))) ++b;
                    ok = b < verse.size();
                    if (ok) words.push_back(all[verse[b]].pos);
                }
                if (ok) completing.push_back(words.back());
            } else if (k.text == 1) {
                // Like the ordered search, except that the next word that is not skipped
                // punctuation must match at once. The translation has no variants or categories to
                // try, so Phrase is not used.
                std::size_t b = a;
                for (int c = 1; c < cells && ok; ++c) {
                    ++b;
                    while (b < verse.size() && Punct(all[verse[b]])) ++b;
                    ok = b < verse.size() && CellMatches(c, all[verse[b]]);
                    if (ok) words.push_back(all[verse[b]].pos);
                }
                if (ok) completing.push_back(words.back());
            } else {
                // Trials walk the range's words from the first one, whatever the main settings show.
                const auto chain = Phrase(all, verse[a], o);
                ok = chain.has_value();
                if (ok) {
                    words.insert(words.end(), chain->begin(), chain->end());
                    completing.push_back(words.back());
                }
            }
            if (!ok) continue;
            M.insert(words.begin(), words.end());
            C.insert(completing.begin(), completing.end());
        }
        // Run has emptied the map, so the marks are exactly M, while the hits come from C. A
        // two-cell search therefore marks both words of a match but reports the last cell's word.
        if (k.combine == 0) {
            for (std::int32_t p : M) map[static_cast<std::size_t>(p)] = true;
            for (std::int32_t p : C) Hit(p, all[from]);
            return;
        }
        // Here the hits are read back from the map, not from C, so marks left by the earlier
        // search count as well, even in a verse without a new match. With 10 and 14 marked and M =
        // {14, 20}, mode 1 leaves 10 and 20, and mode 2 leaves 10. Hidden words keep their marks
        // but give no hit.
        for (std::int32_t p : M) map[static_cast<std::size_t>(p)] = k.combine == 1 ? !map[static_cast<std::size_t>(p)] : false;
        for (std::size_t b : verse)
            if (map[static_cast<std::size_t>(all[b].pos)]) Hit(all[b].pos, all[b]);
    }

    void Run(std::int32_t start, std::int32_t end, const TViewOptions& o) {
        const Data& d = *gData;
        const std::vector<std::uint16_t>& codes = k.text == 1 ? d.gd : d.codes;
        // Empties the whole map, not just the range, so marks outside the range do not survive a
        // normal search.
        if (k.combine == 0) std::fill(map.begin(), map.end(), false);
        const std::vector<OWord> words = WordsOf(codes, start, end);
        const Settings main = k.text == 1 ? Settings{} : SettingsOf(o);
        std::size_t from = 0;
        // The loop goes one past the end to close the last verse; the size test comes first so
        // that words[i] is not read there. With no words at all nothing is handled.
        for (std::size_t i = 0; i <= words.size(); ++i)
            if (i == words.size() || words[i].versePos != words[from].versePos) {
                if (i > from) Verse(words, from, i, main, o);
                from = i;
            }
    }
};

// ---------------------------------------------------------------------------

class SearchBruteForce : public ::testing::Test {
public:
    // Loads both texts through the normal loaders and then copies what the oracle needs into plain
    // containers. The seed and sizes are fixed so that runs are comparable and the phrases the
    // tests look for can be relied on.
    static void SetUpTestSuite() {
        ResetTextStoreGlobals();
        gData = new Data;
        Data& d = *gData;
        synth::SynthOptions opt;
        opt.testament = synth::Testament::New;
        opt.seed = 11;
        opt.words = 40000;
        opt.forms = 300;
        opt.translationWords = 40000;
        opt.translationForms = 400;
        opt.translations = 2;
        synth::WriteSyntheticFolder(d.dir.Path(), opt);
        std::string why;
        ASSERT_TRUE(synth::LoadOriginal(d.store, d.dir.Path(), synth::Testament::New, why)) << why;
        ASSERT_TRUE(synth::LoadTranslation(d.cp, d.text, d.dir.Path(), 1));
        // Kept because max_wl is a global; SetUp writes it back before each test.
        d.maxWl = max_wl;
        d.codes = d.store.Stream;
        d.last = d.store.StreamLast;
        d.variants = static_cast<int>(d.store.Variants.size());
        for (const Twlistrec& e : d.store.Entries[0]) d.mainText.push_back(e.text);
        d.rings.resize(20);
        d.choices.resize(20);
        for (int L = 1; L < synth::kLines; ++L) {
            const auto& entries = d.store.Entries[L];
            d.rings[static_cast<std::size_t>(L)].resize(static_cast<std::size_t>(d.maxWl) + 1);
            for (std::int32_t w = 1; w <= d.maxWl; ++w) {
                // Walks the ring once, starting with the word itself, and stops on returning to
                // it. A ring that did not close on its word would make this loop endless.
                std::int32_t e = w;
                do {
                    d.rings[static_cast<std::size_t>(L)][static_cast<std::size_t>(w)].push_back(entries[static_cast<std::size_t>(e)].text);
                    e = entries[static_cast<std::size_t>(e)].next;
                } while (e != w);
            }
            d.choices[static_cast<std::size_t>(L)] = d.store.Choices[L];
        }
        d.gd = d.text.GD;
        d.gdLast = d.text.GDLast;
        for (std::int32_t w = 0; w < d.text.WordCount; ++w) {
            // These two bytes are dropped from the dictionary words so that the oracle compares
            // the rest of the text alone.
            std::string s;
            for (char c : d.text.GetWord(w))
                if (c != 0x02 && c != 0x19) s += c;
            d.dict.push_back(s);
        }
        // PunctLast is the last index in use, not a count, hence the inclusive test.
        for (std::int32_t i = 0; i <= d.text.PunctLast; ++i) d.punct.insert(d.text.PunctWords[i]);
    }
    static void TearDownTestSuite() {
        delete gData;
        gData = nullptr;
    }

protected:
    // The engine reaches its texts through globals, so they are pointed at the shared data before
    // each test. The store pointer is saved first because TearDown puts it back.
    void SetUp() override {
        ASSERT_NE(gData, nullptr);
        Data& d = *gData;
        oldStore_ = IntLin;
        IntLin = &d.store;
        CalcPos[0] = d.store.Calcpos.get();
        CalcPos[1] = &d.cp;
        WordGP[1] = &d.text;
        max_wl = d.maxWl;
        // One engine searches both texts here, so the limit is the longer of the two. It is set
        // before the hit map is sized.
        MaxStreamLast = std::max(d.last, d.gdLast);
        engine.ResizeHitMap(true);
        SetNotifier(&notes);
    }
    void TearDown() override {
        SetNotifier(nullptr);
        IntLin = oldStore_;
    }

    // Builds, sorts and indexes the lists of cells into SelectedLists.
    void BuildLists(tSrchQuery& q, const Case& k, const std::vector<CellSpec>& cells) {
        // Fills one list per cell the way a selection of several rows would: every alternative is
        // searched separately and the records are joined. The order of the last steps matters,
        // since the index describes the sorted list.
        tWLresults& set = engine.SelectedLists;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const int n = static_cast<int>(c);
            set.SetRecordCapacity(n, kListSlots);
            set.SetIndexCapacity(n, kIndexSlots);
            TSrchList& list = set.At(n);
            list.ClearLineFlags();
            list.AllRenderings = k.allRenderings;
            std::vector<TSrchResultRec> recs;
            for (const Alternative& alt : cells[c]) {
                // Terms of the alternative before must go, or the next search would demand both at
                // once and turn "or" into "and".
                TSearch::ClearQueryTerms(q);
                for (const auto& [L, term] : alt) {
                    q.Words.Terms[n][L].Text = term.Pattern();
                    // The flags are the union over the alternatives, since they belong to the list
                    // and not to a single record.
                    if (L > 0) list.LineFlags[L] = true;
                }
                if (k.text == 1) ASSERT_TRUE(engine.DictionarySearch(q, n, set));
                else ASSERT_TRUE(engine.BuildSearchWordList(q, n, set));
                // Records are copied out after each alternative because the next search uses the
                // same list.
                for (std::int32_t r = 1; r <= list.Count; ++r) recs.push_back(list.Rec(r));
            }
            // The joined records may name one word twice, when two alternatives match it.
            // Duplicates are kept; sorting puts them side by side, and the index slot points at
            // the last of the run.
            list.Count = 0;
            for (const TSrchResultRec& r : recs) list.Append() = r;
            set.SortList(n);
            // Building the index does not erase slots of words that are gone, so slots from an
            // earlier case would still answer.
            set.ClearIndex(n);
            set.BuildIndex(n);
        }
        set.ListCount = static_cast<std::uint8_t>(cells.size());
    }

    // Runs one case through engine and oracle with the same range and options, then compares
    // counts, hits and the whole map. Both sides go through the same sequence of searches,
    // including the previous one, because the combine modes depend on the marks it leaves.
    void Check(const Case& k) {
        SCOPED_TRACE(k.name);
        Data& d = *gData;
        // The options live in the shared store, so they are reset here; otherwise a case with
        // hidden variants would change the ones after it.
        d.store.Options = TViewOptions{};
        synth::ShowEverything(d.store.Options);
        if (k.options == 1) {
            d.store.Options.VariantShown(2) = false;
        } else if (k.options == 2) {
            d.store.Options.VariantShown(1) = false;
            d.store.Options.toggles = false;
            d.store.Options.TxtCmsShow = false;
        }
        tSrchQuery q;
        q.QueryOptionBlock.Mode = k.text == 0 ? 1 : 0;
        q.QueryOptionBlock.TextNo = static_cast<std::uint8_t>(k.text);
        q.QueryOptionBlock.FirstLine = static_cast<std::uint8_t>(k.text);
        q.QueryOptionBlock.LogicMode = static_cast<std::uint8_t>(k.logic);
        q.QueryOptionBlock.AllRenderings = k.allRenderings;
        q.QueryOptionBlock.SkipPunctuation = k.skipPunct;
        const std::int32_t textLast = k.text == 1 ? d.gdLast : d.last;
        if (k.range) {
            q.StartRef = k.range->first;
            q.EndRef = k.range->second;
            TSearch::SetWordRange(q);
            // Makes sure the references resolved to a real stretch of text before anything is
            // searched.
            ASSERT_LT(q.StartPos, q.EndPos);
        } else {
            q.StartPos = 1;
            q.EndPos = textLast;
        }
        // The expected marks, one per position of the engine's map. Created once per case, outside
        // the loop over runs, so that the previous search and repeated runs build on each other.
        std::vector<bool> map(static_cast<std::size_t>(engine.HitMapPositions()), false);
        // Lays down the first marks on both sides with a normal search, which also clears what the
        // last case left in the engine. Its own results are not compared; an error there would
        // show in the map checks below.
        if (k.previous) {
            Case before = k;
            before.cells = *k.previous;
            before.combine = 0;
            q.QueryOptionBlock.CombineMode = 0;
            BuildLists(q, before, before.cells);
            engine.RunSearch(q, engine.SelectedLists, true);
            Oracle o{before, q, map, {}, 0, 0};
            o.Run(q.StartPos, q.EndPos, d.store.Options);
        }
        // Built after the previous search, since both use SelectedLists and the earlier lists
        // would be overwritten.
        BuildLists(q, k, k.cells);
        q.QueryOptionBlock.CombineMode = k.combine;
        for (int run = 0; run < k.runs; ++run) {
            engine.RunSearch(q, engine.SelectedLists, true);
            Oracle o{k, q, map, {}, 0, 0};
            o.Run(q.StartPos, q.EndPos, d.store.Options);
            SCOPED_TRACE(run);
            EXPECT_EQ(engine.HitCount, static_cast<std::int32_t>(o.hits.size()));
            EXPECT_EQ(engine.VerseCount, o.verseCount);
            EXPECT_EQ(engine.WordHitCount, o.wordHitCount);
            EXPECT_TRUE(engine.Hits == o.hits);
            std::int32_t differing = 0, set = 0;
            // Covers positions outside the range too, so a mark set or lost there is noticed.
            // Differences are counted so that a failure gives one message and not one per
            // position.
            for (std::size_t p = 0; p < map.size(); ++p) {
                if (engine.TestHitBit(static_cast<std::int32_t>(p)) != map[p]) ++differing;
                set += map[p];
            }
            EXPECT_EQ(differing, 0);
            RecordProperty(k.name + "#" + std::to_string(run), std::to_string(o.wordHitCount) + " hits");
            // Cases with an earlier search or several runs are exempt, as their marks may rightly
            // cancel out to nothing.
            if (k.runs == 1 && !k.previous) {
                EXPECT_GT(o.wordHitCount, 0) << "a case that finds nothing proves little";
            }
        }
    }

    RecordingNotifier notes;
    // Shared by the cases of one test, so its hit map carries over from case to case.
    TSearch engine;
    TintLin* oldStore_ = nullptr;
};

// Word numbers by frequency on the main text, most frequent first.
std::vector<std::uint16_t> ByFrequency() {
    // Words of equal frequency stay in number order, since the map yields them ascending and the
    // sort is stable. The choice of test words is thus repeatable.
    std::map<std::uint16_t, int> uses;
    for (const OWord& w : WordsOf(gData->codes, 1, gData->last)) ++uses[w.word];
    std::vector<std::uint16_t> words;
    for (auto [w, n] : uses) words.push_back(w);
    std::stable_sort(words.begin(), words.end(), [&](auto a, auto b) { return uses[a] > uses[b]; });
    return words;
}

// The term is compared by text, not by number, so another word with the same main text would match
// as well.
Alternative Main(std::uint16_t w) { return {{0, Term{Term::Eq, gData->mainText[w], ""}}}; }
CellSpec One(Alternative a) { return {std::move(a)}; }

} // namespace

TEST_F(SearchBruteForce, OriginalText) {
    const Data& d = *gData;
    const std::vector<std::uint16_t> freq = ByFrequency();
    // Counting back 20 from the end gives a rare word and needs at least 20 different words in the
    // text.
    const std::uint16_t top = freq[0], second = freq[1], third = freq[2], rare = freq[freq.size() - 20];
    const std::string& topText = d.mainText[top];
    const Term strong{Term::Eq, d.rings[2][top][0], ""};

    // A phrase from the text: three words in a row with nothing between them.
    const std::vector<OWord> all = WordsOf(d.codes, 1, d.last);
    std::vector<std::uint16_t> phrase;
    std::vector<std::uint16_t> aroundCategory; // A, (category) B, C
    // Stepping with i + 2 < size keeps all three reads inside the list. Verse starts only move
    // forward, so when words i and i + 2 share one, the word between them does too.
    for (std::size_t i = 0; i + 2 < all.size(); ++i) {
        const bool sameVerse = all[i].versePos == all[i + 2].versePos;
        if (phrase.empty() && sameVerse && all[i].word == top && all[i + 1].gap.empty() && all[i + 2].gap.empty())
            phrase = {all[i].word, all[i + 1].word, all[i + 2].word};
        // Exactly one category code stands before the middle word and none before the others. The
        // phrase A C can match here only in a trial that hides that category, which steps over B.
        if (aroundCategory.empty() && sameVerse && all[i].gap.empty() && all[i + 2].gap.empty() &&
            all[i + 1].gap.size() == 1 && all[i + 1].gap[0] >= 64110 && all[i + 1].gap[0] <= 64112)
            aroundCategory = {all[i].word, all[i + 2].word};
    }
    ASSERT_EQ(phrase.size(), 3u);
    ASSERT_EQ(aroundCategory.size(), 2u);
    // A pair of words in variants: the reading of variant 2 after one of variant 1.
    std::vector<std::uint16_t> variantPair;
    // Takes the word after marker 1 and the word two places on. A phrase starting in variant 1 is
    // tried with that variant alone, so the word after marker 2 is passed over and the third word
    // comes next.
    for (std::size_t i = 0; i + 1 < all.size() && variantPair.empty(); ++i)
        if (!all[i].gap.empty() && all[i].gap.back() == 64401 && !all[i + 1].gap.empty() &&
            all[i + 1].gap.back() == 64402 && i + 2 < all.size() && all[i + 2].versePos == all[i].versePos)
            variantPair = {all[i].word, all[i + 2].word};
    ASSERT_EQ(variantPair.size(), 2u);

    const Term gloss{Term::Contains, "e", ""};
    std::vector<Case> cases = {
        {"rare word", 0, {One(Main(rare))}},
        {"frequent word", 0, {One(Main(top))}},
        {"prefix", 0, {One({{0, Term{Term::Prefix, topText.substr(0, 1), ""}}})}},
        {"suffix", 0, {One({{0, Term{Term::Suffix, topText.substr(topText.size() - 1), ""}}})}},
        {"contains", 0, {One({{0, Term{Term::Contains, "a", ""}}})}},
        {"prefix and suffix", 0, {One({{0, Term{Term::PreSuf, topText.substr(0, 1), topText.substr(topText.size() - 1)}}})}},
        {"gloss wildcards", 0, {One({{1, gloss}})}},
        {"gloss prefix, all renderings", 0, {One({{1, Term{Term::Prefix, "b", ""}}})}, 0, 0, true},
        {"strong's number", 0, {One({{2, strong}})}},
        {"strong's number, all renderings", 0, {One({{2, strong}})}, 0, 0, true},
        {"two lines of one cell", 0, {One({{0, Term{Term::Prefix, "a", ""}}, {1, gloss}})}},
        {"and, no order", 0, {One(Main(top)), One(Main(second))}, 0},
        {"and of three, no order", 0, {One(Main(top)), One(Main(second)), One(Main(third))}, 0},
        {"and, in order", 0, {One(Main(top)), One(Main(second))}, 1},
        {"and of three, in order", 0, {One(Main(second)), One(Main(top)), One(Main(top))}, 1},
        {"or", 0, {CellSpec{Main(second), Main(rare)}}},
        {"phrase of two", 0, {One(Main(phrase[0])), One(Main(phrase[1]))}, 2},
        {"phrase of three", 0, {One(Main(phrase[0])), One(Main(phrase[1])), One(Main(phrase[2]))}, 2},
        {"phrase over a category", 0, {One(Main(aroundCategory[0])), One(Main(aroundCategory[1]))}, 2},
        {"phrase over a variant", 0, {One(Main(variantPair[0])), One(Main(variantPair[1]))}, 2},
        {"frequent phrase start", 0, {One(Main(top)), One({{0, Term{Term::Contains, "a", ""}}})}, 2},
    };
    // The earlier search marks both words in verses that have both. Clearing the second word then
    // leaves the marks of the most frequent one.
    Case subtract{"not: subtract after a normal search", 0, {One(Main(second))}, 0, 2};
    subtract.previous = std::vector<CellSpec>{One(Main(top)), One(Main(second))};
    cases.push_back(subtract);
    // Run once, this flips the second and third words in verses that hold both, on top of the
    // first word's marks. Run twice, the flips cancel and the first word's marks alone remain.
    Case difference{"difference once", 0, {One(Main(second)), One(Main(third))}, 0, 1};
    difference.previous = std::vector<CellSpec>{One(Main(top))};
    cases.push_back(difference);
    difference.name = "difference twice";
    difference.runs = 2;
    cases.push_back(difference);
    Case verses{"verse range", 0, {One(Main(top))}};
    verses.range = {Ref("MAT", 5, 3), Ref("MAT", 5, 20)};
    cases.push_back(verses);
    // Both searches use the same word and range, so each mark set by the first is flipped off by
    // the second and no hit is expected.
    Case chapters{"chapter range, difference", 0, {One(Main(second))}, 0, 1};
    chapters.range = {Ref("MRK", 2, 1), Ref("MRK", 4, 1)};
    chapters.previous = std::vector<CellSpec>{One(Main(second))};
    cases.push_back(chapters);
    // Repeats the cases that depend on visibility with part of the text hidden. The phrase trials
    // start from the view options, so a hidden variant or category must never be switched on by a
    // trial.
    for (int options : {1, 2}) {
        const std::string tag = options == 1 ? " (variant 1)" : " (variant 2, categories hidden)";
        Case a{"frequent word" + tag, 0, {One(Main(top))}};
        a.options = options;
        cases.push_back(a);
        Case b{"phrase over a category" + tag, 0, {One(Main(aroundCategory[0])), One(Main(aroundCategory[1]))}, 2};
        b.options = options;
        cases.push_back(b);
        Case c{"phrase over a variant" + tag, 0, {One(Main(variantPair[0])), One(Main(variantPair[1]))}, 2};
        c.options = options;
        cases.push_back(c);
    }
    for (const Case& k : cases) Check(k);
}

TEST_F(SearchBruteForce, Translation) {
    const Data& d = *gData;
    std::map<std::uint16_t, int> uses;
    for (const OWord& w : WordsOf(d.gd, 1, d.gdLast)) ++uses[w.word];
    std::vector<std::uint16_t> freq;
    // Punctuation is left out so that the most frequent entries are real words; a comma would
    // otherwise be a likely first.
    for (auto [w, n] : uses)
        if (!d.punct.count(w)) freq.push_back(w);
    std::stable_sort(freq.begin(), freq.end(), [&](auto a, auto b) { return uses[a] > uses[b]; });
    auto word = [&](std::uint16_t w) { return One({{0, Term{Term::Eq, d.dict[w], ""}}}); };
    // A word, a comma and a word in one verse.
    const std::vector<OWord> all = WordsOf(d.gd, 1, d.gdLast);
    // Finds a place where skipping punctuation changes the answer: with it the two words are
    // neighbours, without it the comma stands between them and can itself be the second cell.
    std::vector<std::uint16_t> overComma;
    for (std::size_t i = 0; i + 2 < all.size() && overComma.empty(); ++i)
        if (d.dict[all[i + 1].word] == "," && all[i].versePos == all[i + 2].versePos && !d.punct.count(all[i].word) &&
            !d.punct.count(all[i + 2].word))
            overComma = {all[i].word, all[i + 2].word};
    ASSERT_EQ(overComma.size(), 2u);
    const std::string start = d.dict[freq[0]].substr(0, 2);

    std::vector<Case> cases = {
        {"translation word", 1, {word(freq[0])}},
        {"translation wildcard", 1, {One({{0, Term{Term::Prefix, start, ""}}})}},
        {"translation two cells", 1, {word(freq[0]), word(freq[1])}, 0},
        {"translation two cells in order", 1, {word(freq[1]), word(freq[0])}, 1},
        {"translation phrase", 1, {word(freq[0]), One({{0, Term{Term::Contains, "e", ""}}})}, 2},
        {"translation phrase over a comma", 1, {word(overComma[0]), word(overComma[1])}, 2, 0, false, true},
        {"translation phrase, punctuation kept", 1, {word(overComma[0]), One({{0, Term{Term::Eq, ",", ""}}})}, 2},
        {"translation and, punctuation skipped", 1, {word(freq[0]), word(freq[2])}, 1, 0, false, true},
    };
    // The second run undoes the first, so the marks of the earlier search must come back
    // unchanged.
    Case diff{"translation difference twice", 1, {word(freq[1])}, 0, 1};
    diff.runs = 2;
    diff.previous = std::vector<CellSpec>{word(freq[0])};
    cases.push_back(diff);
    Case range{"translation verse range", 1, {word(freq[0])}};
    range.range = {Ref("MAT", 3, 1), Ref("MAT", 6, 4)};
    cases.push_back(range);
    for (const Case& k : cases) Check(k);

    // The group form of a query splits into the same cells.
    tSrchQuery q;
    // The wildcard inside the brackets must reach the first cell's term as typed, without the
    // brackets, so that it equals the pattern the prefix case above sends to the engine.
    q.Words.QueryText = u"(" + std::u16string(start.begin(), start.end()) + u"*) x";
    ASSERT_TRUE(TSearch::SplitTranslationQuery(q.Words));
    EXPECT_EQ(q.Words.Terms[0][0].Text, start + "*");
}
