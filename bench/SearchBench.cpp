// The search engine on the synthetic New and Old Testament, one core, every
// variant and category shown. Each benchmark times what the search form's
// "&Search" asks of the engine (compile the terms, build the cell lists, sort
// and index them, copy the rows into the selected lists, set the whole-text
// range, scan) and checks its result against a count made here from the
// loaded data without engine code.
#include "bench/BenchText.h"
#include "bench/gen/SynthLoad.h"
#include "search/engine/cSearch.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vlk;
using synth::Testament;
using vlk::bench::DataRoot;
using vlk::bench::ProgramDirOf;

namespace {

// Used as index into the entries and the choices and as the line of the search term, so the count
// and the search look at the same line.
constexpr int kStrongLine = 2;

// One word of the stream and the control codes since the word before it.
struct Word {
    // `versePos` is the position of the last verse code before the word. Words of one verse share
    // it, so comparing two values shows whether a verse boundary lies between them.
    std::int32_t pos;
    std::uint16_t word;
    std::vector<std::uint16_t> gap;
    std::int32_t versePos;
};

// The loaded text, together with a plain word list taken from it. The expected counts are made
// from these two.
struct Resident {
    TintLin store;
    std::vector<Word> words;
    std::uint16_t mostFrequent = 0;
};

// Loads a testament on first use and keeps it until the program ends, so later benchmarks do not
// pay for loading. The slot is filled only at the end: if loading throws, it stays empty and the
// next call tries again.
Resident& ResidentOf(Testament t) {
    static std::map<Testament, std::unique_ptr<Resident>> loaded;
    auto& slot = loaded[t];
    if (slot) return *slot;
    auto r = std::make_unique<Resident>();
    std::string why;
    if (!synth::LoadOriginal(r->store, ProgramDirOf(t), t, why)) throw std::runtime_error(why);
    synth::ShowEverything(r->store.Options);
    const TgsData& s = r->store.Stream;
    std::vector<std::uint16_t> gap;
    std::int32_t versePos = 1;
    std::vector<std::int32_t> uses(64000, 0);
    for (std::int32_t p = 1; p <= r->store.StreamLast; ++p) {
        const std::uint16_t c = s[static_cast<std::size_t>(p)];
        // A code from 65000 up takes two positions, so `p` steps over the second. Codes already
        // gathered in `gap` are kept across it and go to the next word, even if that word is in
        // the new verse.
        if (c >= 65000) {
            versePos = p++;
        } else if (c >= 64000) {
            gap.push_back(c);
        } else {
            r->words.push_back({p, c, gap, versePos});
            gap.clear();
            ++uses[c];
        }
    }
    // The strict comparison means that among equally frequent words the lowest code wins, so the
    // choice is the same on every run.
    for (std::uint16_t w = 1; w < 64000; ++w)
        if (uses[w] > uses[r->mostFrequent]) r->mostFrequent = w;
    slot = std::move(r);
    return *slot;
}

// The engine with the resident text installed for one benchmark.
template <typename Fn>
void WithEngine(benchmark::State& state, Testament t, Fn fn) {
    // Points the globals at the resident text before the engine is built, and puts the old values
    // back when it is done. A text that fails to load is reported as an error of this benchmark,
    // and `fn` is not called.
    Resident* r = nullptr;
    try {
        r = &ResidentOf(t);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    TintLin* const oldStore = IntLin;
    const std::int32_t oldMaxWl = max_wl, oldLast = MaxStreamLast;
    IntLin = &r->store;
    // Entries are counted from 0, so the highest word number is one less than the size.
    max_wl = static_cast<std::int32_t>(r->store.Entries[0].size()) - 1;
    MaxStreamLast = r->store.StreamLast;
    {
        // The inner block ends the engine's life before the globals change back, so its destructor
        // still runs with the text it was built for.
        TSearch engine;
        engine.ResizeHitMap(true);
        fn(*r, engine);
    }
    IntLin = oldStore;
    max_wl = oldMaxWl;
    MaxStreamLast = oldLast;
}

// What "&Search" does for an interlinear query of `cells` cells, terms[c] on `line`.
std::int32_t SearchFor(TSearch& e, const std::vector<std::pair<int, std::string>>& terms, int logic) {
    // Each term fills the list with its own number in both sets, `WordLists` and `SelectedLists`.
    // The search itself reads only the selected lists, so the copy below is what decides the
    // result.
    tSrchQuery& q = e.OwnQuery;
    q.QueryOptionBlock.Mode = 1;
    q.QueryOptionBlock.TextNo = 0;
    q.QueryOptionBlock.LogicMode = static_cast<std::uint8_t>(logic);
    TSearch::ClearQueryTerms(q);
    std::int32_t records = 0;
    for (std::size_t c = 0; c < terms.size(); ++c) {
        const int n = static_cast<int>(c);
        const int line = terms[c].first;
        q.Words.Terms[n][line].Text = terms[c].second;
        e.WordLists.SetRecordCapacity(n, kListSlots);
        e.WordLists.SetIndexCapacity(n, kIndexSlots);
        e.BuildSearchWordList(q, n, e.WordLists);
        // The order matters: sorting moves the rows, so the index is emptied and built only once
        // they are in place. The selected list goes through the same three steps.
        e.WordLists.SortList(n);
        e.WordLists.ClearIndex(n);
        e.WordLists.BuildIndex(n);
        // Every row selected: the rows go into the selected lists.
        const TSrchList& from = e.WordLists.At(n);
        e.SelectedLists.SetRecordCapacity(n, kListSlots);
        e.SelectedLists.SetIndexCapacity(n, kIndexSlots);
        TSrchList& to = e.SelectedLists.At(n);
        // Drops the rows of the previous iteration, as Append would otherwise add to them. The
        // rows are numbered from 1 to Count.
        to.Count = 0;
        for (std::int32_t r = 1; r <= from.Count; ++r) to.Append() = from.Recs[static_cast<std::size_t>(r)];
        to.ClearLineFlags();
        if (line > 0) to.LineFlags[line] = true;
        to.AllRenderings = false;
        e.SelectedLists.SortList(n);
        e.SelectedLists.ClearIndex(n);
        e.SelectedLists.BuildIndex(n);
        // Summed over the cells: three terms with 5, 2 and 1 rows report 8 records.
        records += from.Count;
    }
    e.SelectedLists.ListCount = static_cast<std::uint8_t>(terms.size());
    // The whole text: position 1 is also where ResidentOf starts to read, so search and count
    // cover the same words.
    q.StartPos = 1;
    q.EndPos = IntLin->StreamLast;
    e.RunSearch(q, e.SelectedLists, true);
    return records;
}

void Report(benchmark::State& state, const TSearch& e, std::int32_t records) {
    state.counters["records"] = records;
    state.counters["hits"] = e.WordHitCount;
    state.counters["verses"] = e.VerseCount;
}

// Changes only the letters A to Z. Other bytes stay as they are, so UTF-8 text is not damaged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The k-th rendering along word w's ring on line L.
std::string RingText(const TintLin& s, int L, std::int32_t w, int k) {
    // The `next` links lead from entry to entry and back to `w`. With a ring 7, 20, 31, a start at
    // 7 gives the text of 7 for k = 0 and of 31 for k = 2. For k = 3 the walk is back at 7, and
    // the result is empty.
    const auto& e = s.Entries[L];
    std::int32_t cur = w;
    for (int i = 0; i < k; ++i) {
        cur = e[static_cast<std::size_t>(cur)].next;
        if (cur == w) return {};
    }
    return e[static_cast<std::size_t>(cur)].text;
}

void BM_Strong(benchmark::State& state, Testament t) {
    WithEngine(state, t, [&](Resident& r, TSearch& e) {
        // With k = 0 this is the entry of the most frequent word itself, so the term is sure to
        // come from the loaded text.
        const std::string term = RingText(r.store, kStrongLine, r.mostFrequent, 0);
        // Expected: a chosen rendering inside the ring that is the term.
        std::int32_t expected = 0;
        const auto& choices = r.store.Choices[kStrongLine];
        // Every word is looked at and not just the most frequent one, because other words may have
        // a chosen rendering with the same text. Positions without a choice do not count.
        for (const Word& w : r.words) {
            const std::uint8_t c = choices[static_cast<std::size_t>(w.pos)];
            if (c != NoChoice && Lower(RingText(r.store, kStrongLine, w.word, c)) == Lower(term)) ++expected;
        }
        std::int32_t records = 0;
        for (auto _ : state) records = SearchFor(e, {{kStrongLine, term}}, 0);
        if (e.WordHitCount != expected) state.SkipWithError("the Strong's search does not agree with the count");
        Report(state, e, records);
    });
}

void BM_Wildcards(benchmark::State& state, Testament t) {
    WithEngine(state, t, [&](Resident& r, TSearch& e) {
        // Counts occurrences in the text and not different entries, to match the engine's count of
        // word hits.
        std::int32_t expected = 0;
        for (const Word& w : r.words)
            if (Lower(r.store.Entries[0][w.word].text).find('a') != std::string::npos) ++expected;
        std::int32_t records = 0;
        for (auto _ : state) records = SearchFor(e, {{0, "*a*"}}, 0);
        if (e.WordHitCount != expected) state.SkipWithError("the wildcard search does not agree with the count");
        Report(state, e, records);
    });
}

// Everything shown: a word is read unless its trial hides it. The trial rule
// of a phrase: the first word's variant alone, or each variant in turn; then
// every subset of the categories 0..4, growing.
bool Shown(const Word& w, const std::array<bool, 6>& variants, int categories) {
    // A code from 64401 to 64405 names variant 1 to 5, and one enabled variant is enough to show
    // the word. A code from 64010 to 64020 ends the marking. Codes 64110 to 64114 stand for bits 0
    // to 4 of `categories`: with the value 5 (binary 101), 64112 leaves the word shown and 64111
    // hides it.
    bool marker = false, enabled = false, hidden = false;
    for (std::uint16_t c : w.gap) {
        if (c >= 64401 && c <= 64405) {
            marker = true;
            enabled = enabled || variants[c - 64400u];
        }
        if (c >= 64010 && c <= 64020) marker = false;
        if (c >= 64110 && c <= 64114 && !(categories >> (c - 64110) & 1)) hidden = true;
    }
    return !(marker && !enabled) && !hidden;
}

// Returns the last variant still in force before the word, or -1 if there is none: 64401 then
// 64403 gives 3, and 64403 then 64012 gives -1.
int VariantOf(const Word& w) {
    int v = -1;
    for (std::uint16_t c : w.gap) {
        if (c >= 64401 && c <= 64405) v = c - 64400;
        if (c >= 64010 && c <= 64020) v = -1;
    }
    return v;
}

std::int32_t CountPhrases(const Resident& r, const std::vector<std::uint16_t>& phrase) {
    const int variantCount = static_cast<int>(r.store.Variants.size());
    std::int32_t hits = 0;
    std::int32_t lastVersePos = -1;
    // Holds the positions of last words, so two matches that end on the same word count as one
    // hit.
    std::set<std::int32_t> completing; // of the current verse
    auto flush = [&] {
        hits += static_cast<std::int32_t>(completing.size());
        completing.clear();
    };
    for (std::size_t i = 0; i < r.words.size(); ++i) {
        if (r.words[i].versePos != lastVersePos) {
            flush();
            lastVersePos = r.words[i].versePos;
        }
        if (r.words[i].word != phrase[0]) continue;
        // A first word in variant 3 gives the single round 3. Outside the variants, a text with
        // two of them gives rounds 1 and 2, and a text with none gives round 0, which enables
        // everything.
        std::vector<int> rounds;
        if (const int v = VariantOf(r.words[i]); v >= 1) rounds.push_back(v);
        else
            for (int v = 1; v <= std::min(variantCount, 5); ++v) rounds.push_back(v);
        if (rounds.empty()) rounds.push_back(0);
        bool found = false;
        for (int v : rounds) {
            std::array<bool, 6> variants{};
            if (v == 0) variants.fill(true);
            else variants[static_cast<std::size_t>(v)] = true;
            // The five categories have 32 subsets, tried from 0 to 31 as bit patterns. The first
            // match ends both loops, so a starting word adds at most one hit.
            for (int categories = 0; categories < 32 && !found; ++categories) {
                std::size_t j = i + 1;
                std::size_t matched = 1;
                // Hidden words are skipped before each comparison and not after it. After a full
                // match `j` is therefore one past the last matched word, and `j - 1` is the word
                // to record. The verse test stops a phrase from running into the next verse.
                for (; matched < phrase.size(); ++matched, ++j) {
                    while (j < r.words.size() && r.words[j].versePos == lastVersePos && !Shown(r.words[j], variants, categories)) ++j;
                    if (j >= r.words.size() || r.words[j].versePos != lastVersePos || r.words[j].word != phrase[matched]) break;
                }
                if (matched == phrase.size()) {
                    found = true;
                    completing.insert(r.words[j - 1].pos);
                }
            }
            if (found) break;
        }
    }
    flush();
    return hits;
}

void BM_Phrase(benchmark::State& state, Testament t) {
    WithEngine(state, t, [&](Resident& r, TSearch& e) {
        std::vector<std::uint16_t> phrase;
        // Takes the first place where the most frequent word is followed by two words with no
        // control codes before them. Verse positions only grow, so if the first and third word
        // share one, the second does too.
        for (std::size_t i = 0; i + 2 < r.words.size() && phrase.empty(); ++i)
            if (r.words[i].word == r.mostFrequent && r.words[i + 1].gap.empty() && r.words[i + 2].gap.empty() &&
                r.words[i + 2].versePos == r.words[i].versePos)
                phrase = {r.words[i].word, r.words[i + 1].word, r.words[i + 2].word};
        if (phrase.empty()) {
            state.SkipWithError("no phrase in the text");
            return;
        }
        const std::int32_t expected = CountPhrases(r, phrase);
        std::vector<std::pair<int, std::string>> terms;
        for (std::uint16_t w : phrase) terms.push_back({0, r.store.Entries[0][w].text});
        std::int32_t records = 0;
        for (auto _ : state) records = SearchFor(e, terms, 2);
        if (e.WordHitCount != expected) state.SkipWithError("the phrase search does not agree with the count");
        Report(state, e, records);
    });
}

void BM_Concordance(benchmark::State& state, Testament t) {
    WithEngine(state, t, [&](Resident& r, TSearch& e) {
        constexpr int kColumns = 5; // line 0 and lines 1..4
        std::map<std::array<std::uint8_t, kColumns>, std::int32_t> expected;
        std::int32_t occurrences = 0;
        for (const Word& w : r.words) {
            if (w.word != r.mostFrequent) continue;
            std::array<std::uint8_t, kColumns> key{};
            for (int L = 1; L < kColumns; ++L) key[static_cast<std::size_t>(L)] = r.store.Choices[L][static_cast<std::size_t>(w.pos)];
            ++expected[key];
            ++occurrences;
        }
        TColumnRecord columns;
        columns.Count = kColumns;
        for (int i = 0; i < kColumns; ++i) columns.Lines[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        TConcordanceResult result;
        std::int32_t polls = 0;
        TSearchHooks hooks;
        // Counts how often the engine asks and returns false, as the raised counter is above zero.
        // It is set back before each search, so the reported number belongs to the last one alone.
        hooks.shouldAbort = [&] { return ++polls < 0; };
        std::int32_t records = 0;
        for (auto _ : state) {
            tSrchQuery& q = e.OwnQuery;
            q.QueryOptionBlock = {};
            q.QueryOptionBlock.Mode = 1;
            TSearch::ClearQueryTerms(q);
            q.ClearLineUsed();
            q.LineUsed[0] = true;
            q.Words.Terms[0][0].Text = r.store.Entries[0][r.mostFrequent].text;
            e.SelectedLists.ClearLineFlags();
            // Builds straight into the selected lists, without the copy from `WordLists` that
            // SearchFor makes. Sorting and indexing follow in the same order as there.
            e.BuildSearchWordList(q, 0, e.SelectedLists);
            e.SelectedLists.SortList(0);
            e.SelectedLists.ClearIndex(0);
            e.SelectedLists.BuildIndex(0);
            e.SelectedLists.ListCount = 1;
            records = e.SelectedLists.At(0).Count;
            q.StartPos = 1;
            q.EndPos = r.store.StreamLast;
            polls = 0;
            e.CollectConcordance(q, columns, 0, e.SelectedLists, result, hooks);
        }
        // The number of groups, the count under each key and the sum of all counts must agree with
        // the plain count.
        bool agrees = result.Groups.size() == expected.size();
        std::int32_t counted = 0;
        for (const TCViewGroup& g : result.Groups) {
            std::array<std::uint8_t, kColumns> key{};
            for (int i = 0; i < kColumns; ++i) key[static_cast<std::size_t>(i)] = g.ColRendering[static_cast<std::size_t>(i)];
            const auto it = expected.find(key);
            agrees = agrees && g.Entry == r.mostFrequent && it != expected.end() && it->second == g.ColCount[0];
            counted += g.ColCount[0];
        }
        if (!agrees || counted != occurrences) state.SkipWithError("the concordance does not agree with the count");
        state.counters["records"] = records;
        state.counters["hits"] = counted;
        state.counters["groups"] = static_cast<double>(result.Groups.size());
        state.counters["polls"] = polls;
    });
}

} // namespace

BENCHMARK_CAPTURE(BM_Strong, NT, Testament::New)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Strong, OT, Testament::Old)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Phrase, NT, Testament::New)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Wildcards, NT, Testament::New)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Concordance, OT, Testament::Old)->Unit(benchmark::kMillisecond);

// The standard main has no check for the texts, so a text that cannot be loaded shows up as an
// error of the benchmark that asks for it.
BENCHMARK_MAIN();
