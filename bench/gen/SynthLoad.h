#pragma once
// Loading a synthetic program folder the way start-up loads a text: shared by
// the benchmarks and the tests that run on generated testaments.
#include "bench/gen/SyntheticText.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <array>
#include <string>

namespace vlk::synth {

inline constexpr int kLines = kSublinearLines + 1;

// The original text of programDir with its main list and all sublinear
// lines, made active; false with a reason when something would not load.
bool LoadOriginal(TintLin& s, const std::string& programDir, Testament t, std::string& why);
// Translation n of programDir into cp and wg (not installed).
bool LoadTranslation(TCalcpos& cp, TWordGP& wg, const std::string& programDir, int n);
// Every category and variant reading shown.
void ShowEverything(TViewOptions& o);

// Keeps the translation slots (CalcPos[1..10], WordGP[1..10]) and puts them
// back when it ends.
class TranslationSlots {
public:
    TranslationSlots();
    ~TranslationSlots();
    TranslationSlots(const TranslationSlots&) = delete;
    TranslationSlots& operator=(const TranslationSlots&) = delete;

private:
    std::array<TCalcpos*, 11> oldCalcpos_{};
    std::array<TWordGP*, 11> oldText_{};
};

} // namespace vlk::synth
