// The text store on the synthetic New and Old Testament: the load that
// start-up does, a full cursor pass, position conversions, the counting
// passes of the renderings editor and the verse assembly of a translation.
#include "bench/BenchText.h"
#include "bench/gen/SynthLoad.h"
#include "bench/gen/SyntheticText.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cGndStream.h"
#include "store/cIntLin.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::bench;
using synth::Testament;

namespace {

using synth::kLines;
constexpr int kGlossLine = 1;
// ---------------------------------------------------------------------------
// Loading

void BM_WholeLoad(benchmark::State& state, Testament t) {
    // Declared outside the loop, so its destructor runs after the last round's objects are gone
    // and puts the earlier slot pointers back. This also holds for the early returns after a
    // failed load.
    const TranslationSlots slots;
    for (auto _ : state) {
        // A new store for each round makes every load start from nothing; building and destroying
        // it counts in the measured time.
        TIntLinScope s;
        std::string why;
        if (!LoadOriginal(*s, t, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        // These arrays own the objects, while CalcPos and WordGP only borrow raw pointers to them.
        // Translation n sits at index n - 1 but in slot n, so translation 1 is cps[0] and
        // CalcPos[1].
        std::array<std::unique_ptr<TCalcpos>, synth::kTranslations> cps;
        std::array<std::unique_ptr<TWordGP>, synth::kTranslations> texts;
        for (int n = 1; n <= synth::kTranslations; ++n) {
            auto& cp = cps[static_cast<std::size_t>(n - 1)] = std::make_unique<TCalcpos>();
            auto& wg = texts[static_cast<std::size_t>(n - 1)] = std::make_unique<TWordGP>();
            if (!LoadTranslation(*cp, *wg, t, n)) {
                state.SkipWithError("a translation did not load");
                return;
            }
            // The slots are filled only once translation n has loaded, so a failed load never
            // installs a half-filled object.
            CalcPos[n] = cp.get();
            WordGP[n] = wg.get();
        }
        benchmark::DoNotOptimize(s->Stream.data());
    }
}

// Measures LoadGs() alone: no line files are named and ApplyPending() is not called. LoadGs()
// returns a number of faults, so 0 means success.
void BM_LoadStream(benchmark::State& state, Testament t) {
    const std::string name = synth::TextName(t);
    for (auto _ : state) {
        TIntLinScope s;
        s->PendingTextDir = TintLin::DataDirFor(ProgramDirOf(t)) + name + "/";
        s->PendingTextName = name;
        if (s->LoadGs() != 0) {
            state.SkipWithError("the stream did not load");
            return;
        }
        benchmark::DoNotOptimize(s->Stream.data());
    }
}

// The stream is loaded once, outside the timed loop, and each round then reads the line files
// again into the same PendingLines. The time is therefore that of the lines without the stream.
void BM_LoadLines(benchmark::State& state, Testament t) {
    const std::string name = synth::TextName(t);
    TIntLinScope s;
    s->DataDir = TintLin::DataDirFor(ProgramDirOf(t));
    s->PendingTextName = name;
    s->PendingTextDir = s->DataDir + name + "/";
    if (s->LoadGs() != 0) {
        state.SkipWithError("the stream did not load");
        return;
    }
    s->PendingLines.SetLineCount(kLines);
    s->PendingLines.Line(0).FileName = name + ".WL0";
    const auto names = synth::SublinearFileNames(t);
    for (int L = 1; L < kLines; ++L) s->PendingLines.Line(L).FileName = names[static_cast<std::size_t>(L - 1)];
    std::int64_t entries = 0;
    for (auto _ : state) {
        std::vector<std::string> report;
        // A true result is not enough: any message in the report also fails the run, so a load
        // with complaints never passes as a good timing.
        if (!s->LoadPendingLines(true, report) || !report.empty()) {
            state.SkipWithError("the lines did not load");
            return;
        }
        // Starting again from 0 in each round keeps the counter at the entries of one load;
        // without it the figure would grow with the number of rounds.
        entries = 0;
        for (int L = 0; L < kLines; ++L) entries += s->PendingLines.Line(L).EntryCount;
    }
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_LoadTranslation(benchmark::State& state, Testament t) {
    const TranslationSlots slots;
    for (auto _ : state) {
        TCalcpos cp;
        TWordGP wg;
        // The slot points at a local of this round, which is why the slots are saved before the
        // loop and put back after it.
        CalcPos[1] = &cp;
        if (!LoadTranslation(cp, wg, t, 1)) {
            state.SkipWithError("the translation did not load");
            return;
        }
        benchmark::DoNotOptimize(wg.GD.data());
    }
}

// ---------------------------------------------------------------------------
// Passes and look-ups on the loaded text

void BM_CursorPass(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        // ShowEverything() changes this local copy, so the options held by the resident store stay
        // as they were.
        TViewOptions options = r.store.Options;
        ShowEverything(options);
        TGndStream c;
        std::int64_t delivered = 0;
        for (auto _ : state) {
            // The range is set again before every Reset(), so each round walks from position 1 to
            // StreamLast whatever the previous pass left in the cursor.
            c.StartPos = 1;
            c.EndPos = r.store.StreamLast;
            c.Reset(r.store.Stream, options);
            delivered = 0;
            while (!c.AtEnd)
                if (c.NextWord()) ++delivered;
            benchmark::DoNotOptimize(delivered);
        }
        // With everything shown, no word may be skipped, so the last pass must deliver exactly the
        // resident word count. A shorter pass would look fast for the wrong reason.
        if (delivered != r.words) state.SkipWithError("the pass did not deliver every word");
        state.counters["words"] = static_cast<double>(delivered);
        // The library wants the total over all rounds: 3 rounds of 1000 words are 3000 items, from
        // which it derives the words per second.
        state.SetItemsProcessed(state.iterations() * delivered);
    });
}

void BM_RefToPosText(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        std::size_t i = 0;
        for (auto _ : state) {
            // The index wraps round the prepared references: with 3 of them the rounds use 0, 1,
            // 2, 0 and so on. The look-ups vary without any random number being drawn inside the
            // timed loop.
            const TVerseRef& ref = r.refs[i++ % r.refs.size()];
            const std::int32_t p = RefToPos(0, ref);
            benchmark::DoNotOptimize(p);
        }
        // Each random verse must come back as its own marker.
        for (const TVerseRef& ref : r.refs) {
            const std::int32_t p = RefToPos(0, ref);
            const TVerseRef back = PosToRef(0, p);
            if (back.BookCode != ref.BookCode || back.Chapter != ref.Chapter || back.Verse != ref.Verse) {
                state.SkipWithError("RefToPos and PosToRef disagree on text 0");
                break;
            }
        }
    });
}

void BM_PosToRefText(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        std::size_t i = 0;
        for (auto _ : state) {
            const TVerseRef ref = PosToRef(0, r.textPos[i++ % r.textPos.size()]);
            benchmark::DoNotOptimize(ref.Verse);
        }
    });
}

void BM_RefToPosTranslation(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        std::size_t i = 0;
        for (auto _ : state) {
            const std::int32_t p = RefToPos(1, r.refs[i++ % r.refs.size()]);
            benchmark::DoNotOptimize(p);
        }
        // The same round trip as for text 0, now through translation 1. It runs after the timed
        // loop, so the check adds nothing to the measured time.
        for (const TVerseRef& ref : r.refs) {
            const std::int32_t p = RefToPos(1, ref);
            const TVerseRef back = PosToRef(1, p);
            if (back.BookCode != ref.BookCode || back.Chapter != ref.Chapter || back.Verse != ref.Verse) {
                state.SkipWithError("RefToPos and PosToRef disagree on the translation");
                break;
            }
        }
    });
}

void BM_PosToRefTranslation(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        std::size_t i = 0;
        for (auto _ : state) {
            const TVerseRef ref = PosToRef(1, r.transPos[i++ % r.transPos.size()]);
            benchmark::DoNotOptimize(ref.Verse);
        }
    });
}

void BM_CountEntryUse(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        for (auto _ : state) {
            r.store.CountEntryUse(kGlossLine);
            benchmark::DoNotOptimize(r.store.UseCounts.data());
        }
        // Each word must be counted under exactly one entry: counts of 3, 0 and 2 belong to 5
        // words. As the sum is taken after the last round, counts that piled up from round to
        // round would fail here too.
        std::int64_t total = 0;
        for (std::int32_t n : r.store.UseCounts) total += n;
        if (total != r.words) state.SkipWithError("the use counts do not add up to the words");
        state.counters["entries"] = static_cast<double>(r.store.UseCounts.size());
    });
}

void BM_CountRenderingsMostFrequent(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        auto S = std::make_unique<TSubList>();
        S->line = kGlossLine;
        S->start = r.mostFrequent;
        // The list needs its line and entry before GetRenderings() can fill it. This happens once,
        // before the timing, so only the counting is measured.
        r.store.GetRenderings(*S);
        std::int32_t occurrences = 0;
        for (auto _ : state) {
            r.store.CountOrRemapRenderings(false, false, *S, occurrences);
            benchmark::DoNotOptimize(occurrences);
        }
        // Compared after the last round, so the total must be that of a single call and not a sum
        // over the rounds.
        if (occurrences != r.mostFrequentCount) state.SkipWithError("not every occurrence was counted");
        state.counters["occurrences"] = occurrences;
        state.counters["renderings"] = S->count;
    });
}

void BM_ReadVerseTextChapter(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        const TChapterRec& c = r.store.Calcpos->Chapters[r.longestChapter];
        TVerseRef first;
        first.BookCode = r.store.Calcpos->Books[c.Book].Code;
        first.Chapter = c.Chapter;
        first.Verse = 1;
        std::size_t bytes = 0;
        bool inOrder = true;
        for (auto _ : state) {
            // Reading moves on from verse to verse, so reference and position are both set back to
            // verse 1 in every round; otherwise the second round would carry on behind the
            // chapter.
            r.text.Ref = first;
            r.text.Position = RefToPos(1, first);
            bytes = 0;
            for (int v = 1; v <= c.Verses; ++v) {
                r.text.ReadVerseText();
                bytes += r.text.VerseText.size();
                // Once false it stays false, so one wrong verse or read error in any round fails
                // the whole run after the loop.
                inOrder = inOrder && r.text.RefRead.Verse == v && r.text.Error == 0;
            }
            benchmark::DoNotOptimize(bytes);
        }
        if (!inOrder) state.SkipWithError("the chapter's verses were not read in order");
        state.counters["verses"] = c.Verses;
        state.counters["bytes"] = static_cast<double>(bytes);
    });
}

// Each use registers two benchmarks, such as BM_WholeLoad/nt and BM_WholeLoad/ot. The last
// statement has no semicolon because the line that uses the macro supplies it.
#define VLK_BENCH(fn, unit)                                                      \
    BENCHMARK_CAPTURE(fn, nt, Testament::New)->Unit(benchmark::unit);             \
    BENCHMARK_CAPTURE(fn, ot, Testament::Old)->Unit(benchmark::unit)

VLK_BENCH(BM_WholeLoad, kMillisecond);
VLK_BENCH(BM_LoadStream, kMillisecond);
VLK_BENCH(BM_LoadLines, kMillisecond);
VLK_BENCH(BM_LoadTranslation, kMillisecond);
VLK_BENCH(BM_CursorPass, kMillisecond);
VLK_BENCH(BM_RefToPosText, kMicrosecond);
VLK_BENCH(BM_PosToRefText, kMicrosecond);
VLK_BENCH(BM_RefToPosTranslation, kMicrosecond);
VLK_BENCH(BM_PosToRefTranslation, kMicrosecond);
VLK_BENCH(BM_CountEntryUse, kMillisecond);
VLK_BENCH(BM_CountRenderingsMostFrequent, kMillisecond);
VLK_BENCH(BM_ReadVerseTextChapter, kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Loading a text reads the edit information from the settings folder:
    // point it at the build tree, never at the user's own.
    const std::string config = DataRoot() + "/config";
    std::filesystem::create_directories(config);
    // The final 1 replaces a value already in the environment. This has to come before the first
    // load, which happens inside the benchmarks.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    for (Testament t : {Testament::New, Testament::Old})
        if (!std::filesystem::exists(ProgramDirOf(t) + "interlinear/" + synth::TextName(t))) {
            std::cerr << "vlk_store_bench: no synthetic text in " << ProgramDirOf(t)
                      << " (run vlk_synth_gen, or `make bench`)\n";
            return 1;
        }
    // Initialize() takes the library's own options out of argv, so whatever is left for the next
    // check is a mistyped or unknown argument and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::cout << "Synthetic texts in " << DataRoot() << "\n";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
