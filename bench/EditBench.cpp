// The word editor's batch paths on the synthetic New Testament: the
// count-range tool's "Sort SubList" over the gloss line, through the real tool
// and editor, and the walk over every occurrence of the most frequent word
// with both saves. The runs save, so each works on a fresh copy of the text's
// folder, loaded anew while the timer is paused, and checks its result.
#include "bench/gen/SynthLoad.h"
#include "bench/gen/SyntheticText.h"
#include "editing/ufCountRange.h"
#include "editing/ufedit.h"
#include "render/Csettings.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using namespace vlk;
using synth::Testament;

namespace {

namespace fs = std::filesystem;

std::string DataRoot() {
    const char* env = std::getenv("VLK_SYNTH_DIR");
    return env && *env ? env : VLK_SYNTH_DIR;
}

std::string ProgramDir() { return DataRoot() + "/nt/"; }
std::string WorkDir() { return DataRoot() + "/edit-bench/"; }

// A fresh copy of the synthetic text, loaded and installed as IntLin; the
// one installed before comes back when it goes.
struct FreshText {
    std::unique_ptr<TintLin> store = std::make_unique<TintLin>();
    TintLin* oldStore = IntLin;
    TCalcpos* oldCalcpos = CalcPos[0];
    int gloss = 0;
    bool ok = false;
    std::string why;

    FreshText() {
        std::error_code ec;
        fs::remove_all(WorkDir(), ec);
        fs::create_directories(WorkDir() + "interlinear", ec);
        const std::string name = synth::TextName(Testament::New);
        fs::copy(ProgramDir() + "interlinear/" + name, WorkDir() + "interlinear/" + name,
                 fs::copy_options::recursive, ec);
        if (ec) {
            why = "copy: " + ec.message();
            return;
        }
        if (!synth::LoadOriginal(*store, WorkDir(), Testament::New, why)) return;
        // Every occurrence is one the walks deliver.
        synth::ShowEverything(store->Options);
        IntLin = store.get();
        CalcPos[0] = store->Calcpos.get();
        for (int L = 1; L < store->Lines.Count(); ++L)
            if (store->Lines.Line(L).FileName == "gloss.wl") gloss = L;
        ok = gloss > 0;
        if (!ok) why = "no gloss line";
    }
    ~FreshText() {
        IntLin = oldStore;
        CalcPos[0] = oldCalcpos;
    }
};

std::string TextAt(TintLin& t, int L, std::int32_t p) {
    return t.GetSublinearText(L, t.Stream[static_cast<std::size_t>(p)], t.Choices[L][static_cast<std::size_t>(p)]);
}

void BM_SortSubListGloss(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<FreshText>();
        if (!text->ok) {
            std::cerr << text->why << "\n";
            state.SkipWithError(text->why.c_str());
            break;
        }
        TintLin& t = *text->store;
        const int L = text->gloss;
        std::map<std::int32_t, std::string> before;
        for (std::int32_t p = 1; p <= t.StreamLast; ++p)
            if (t.Stream[static_cast<std::size_t>(p)] < 64000 && t.Choices[L][static_cast<std::size_t>(p)] != NoChoice)
                before[p] = TextAt(t, L, p);
        TfrmEdit editor;
        TFrmCountRange tool;
        tool.SetWord(L, 0, 0);
        state.ResumeTiming();

        const bool sorted = tool.SortSubList(editor, L, TFrmCountRange::SortIntroLines("gloss.wl"));

        state.PauseTiming();
        std::string error;
        if (!sorted) error = "the sort failed";
        for (const auto& [p, s] : before)
            if (error.empty() && TextAt(t, L, p) != s) error = "a chosen rendering changed at " + t.PosToRefText(p);
        // Every visited ring in use order; words whose rows hold an empty or a
        // doubled rendering are left as they were by design.
        TOccurrenceIndex index;
        index.Build(t);
        for (std::int32_t w = 2; w < max_wl && w < t.Lines.Line(L).EntryCount; ++w) {
            if ((t.Entries[L][static_cast<std::size_t>(w)].flags & EntryFlagLinked) == 0) continue;
            TSubList S;
            S.line = L;
            S.start = w;
            t.GetRenderings(S);
            std::int32_t n = 0;
            index.Count(t, S, n);
            bool leftAlone = S.count > 0 && S.renderings[S.count - 1].text.empty();
            for (int i = 0; i < S.count && !leftAlone; ++i)
                for (int j = i + 1; j < S.count; ++j)
                    if (!S.renderings[i].text.empty() && S.renderings[i].text == S.renderings[j].text) leftAlone = true;
            if (leftAlone) continue;
            for (int i = 0; i + 1 < S.count && error.empty(); ++i)
                if (S.renderings[i].count < S.renderings[i + 1].count)
                    error = "ring " + std::to_string(w) + " is not in use order";
        }
        text.reset();
        if (!error.empty()) {
            std::cerr << error << "\n";
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
    }
}

void BM_ApplyToAllMostFrequent(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<FreshText>();
        if (!text->ok) {
            std::cerr << text->why << "\n";
            state.SkipWithError(text->why.c_str());
            break;
        }
        TintLin& t = *text->store;
        const int L = text->gloss;
        std::map<std::uint16_t, std::int32_t> uses;
        std::uint16_t word = 0;
        for (std::int32_t p = 1; p <= t.StreamLast; ++p) {
            const std::uint16_t w = t.Stream[static_cast<std::size_t>(p)];
            if (w < 64000 && ++uses[w] > uses[word]) word = w;
        }
        TfrmEdit editor;
        state.ResumeTiming();

        const TApplyAllResult r = editor.ApplyToAllOccurrences(word, {0}, {}, L, "Bench", 0);

        state.PauseTiming();
        std::string error;
        if (!r.Saved || r.Refused != 0 || r.Processed == 0) error = "the walk did not store";
        for (std::int32_t p = 1; p <= t.StreamLast && error.empty(); ++p)
            if (t.Stream[static_cast<std::size_t>(p)] == word && TextAt(t, L, p) != "Bench")
                error = "an occurrence does not show the text";
        state.counters["occurrences"] = r.Processed;
        text.reset();
        if (!error.empty()) {
            std::cerr << error << "\n";
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SortSubListGloss)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ApplyToAllMostFrequent)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Loading a text reads the edit information from the settings folder:
    // point it at the build tree, never at the user's own.
    const std::string config = DataRoot() + "/config";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    if (!std::filesystem::exists(ProgramDir() + "interlinear/" + synth::TextName(Testament::New))) {
        std::cerr << "vlk_edit_bench: no synthetic text in " << ProgramDir() << " (run vlk_synth_gen, or `make bench`)\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(WorkDir(), ec);
    return 0;
}
