#pragma once
// The synthetic testaments as the benchmarks keep them: where the generator
// wrote them, and a resident copy of each testament loaded once per program.
#include "bench/gen/SynthLoad.h"
#include "bench/gen/SyntheticText.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace vlk::bench {

using synth::ShowEverything;
using synth::Testament;
using synth::TranslationSlots;

// The folder the synthetic program folders were written into (VLK_SYNTH_DIR
// in the environment overrides the build's).
std::string DataRoot();
std::string ProgramDirOf(Testament t);
bool LoadOriginal(TintLin& s, Testament t, std::string& why);
bool LoadTranslation(TCalcpos& cp, TWordGP& wg, Testament t, int n);

// A testament loaded once and kept for the benchmarks that read it.
struct Resident {
    TintLin store;
    TCalcpos cp;
    TWordGP text;
    TCalcpos cp2;  // translation 2, for views with two translation columns
    TWordGP text2;
    std::vector<TVerseRef> refs;         // random verses
    std::vector<std::int32_t> textPos;   // random positions of text 0
    std::vector<std::int32_t> transPos;  // random positions of translation 1
    std::uint16_t mostFrequent = 0;
    std::int32_t mostFrequentCount = 0;
    std::int32_t longestChapter = 0;     // chapter-table index
    std::int64_t words = 0;

    void Install() {
        IntLin = &store;
        CalcPos[0] = store.Calcpos.get();
        CalcPos[1] = &cp;
        WordGP[1] = &text;
        CalcPos[2] = &cp2;
        WordGP[2] = &text2;
    }
};

// Loaded on first use; throws std::runtime_error when it will not load.
Resident& ResidentOf(Testament t);

// Runs fn with the resident testament installed; reports a load failure as the benchmark's error.
template <typename Fn>
void WithResident(benchmark::State& state, Testament t, Fn fn) {
    Resident* r = nullptr;
    try {
        r = &ResidentOf(t);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    TintLin* const oldStore = IntLin;
    TCalcpos* const oldCalcpos = CalcPos[0];
    {
        const TranslationSlots slots;
        r->Install();
        fn(*r);
    }
    IntLin = oldStore;
    CalcPos[0] = oldCalcpos;
}

} // namespace vlk::bench
