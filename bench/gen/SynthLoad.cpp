/*
 * Loads generated texts into objects that the caller owns. The original text goes through the
 * store's pending fields: names first, then the stream, then the lines, and ApplyPending() only
 * when all of it loaded without complaint. A translation is filled but not entered in CalcPos or
 * WordGP; callers that do so can hold a TranslationSlots object to restore the old pointers.
 */
#include "bench/gen/SynthLoad.h"

#include <vector>

namespace vlk::synth {

bool LoadOriginal(TintLin& s, const std::string& programDir, Testament t, std::string& why) {
    const std::string name = TextName(t);
    s.DataDir = TintLin::DataDirFor(programDir);
    s.PendingTextName = name;
    s.PendingTextDir = s.DataDir + name + "/";
    s.PendingLines.SetLineCount(kLines);
    s.PendingLines.Line(0).FileName = name + ".WL0";
    const auto names = SublinearFileNames(t);
    for (int L = 1; L < kLines; ++L) s.PendingLines.Line(L).FileName = names[static_cast<std::size_t>(L - 1)];
    if (const int faults = s.LoadGs(); faults != 0) {
        why = name + ".gs: " + std::to_string(faults) + " faults";
        return false;
    }
    std::vector<std::string> report;
    const bool ok = s.LoadPendingLines(true, report);
    if (!ok || !report.empty()) {
        why = report.empty() ? "the lines did not load" : report.front();
        return false;
    }
    s.ApplyPending();
    return true;
}

bool LoadTranslation(TCalcpos& cp, TWordGP& wg, const std::string& programDir, int n) {
    cp.Dir = wg.Dir = TranslationDir(programDir, n);
    cp.Name = wg.Name = TranslationName(n);
    // The positions must load first, because the text's starting book is taken from cp.Books[1].
    if (cp.Init() != 0) return false;
    wg.TextNo = static_cast<std::uint8_t>(n);
    wg.Ref.BookCode = cp.Books[1].Code;
    return wg.init() && wg.LoadErrors == 0;
}

void ShowEverything(TViewOptions& o) {
    o.toggles = true;
    o.TxtCmsShow = true;
    for (int v = 1; v <= 5; ++v) o.VariantShown(v) = true;
}

// The arrays have 11 places so that the index equals the slot number; place 0 stays unused. Only
// pointers are kept, and nothing is owned or deleted.
TranslationSlots::TranslationSlots() {
    for (int n = 1; n <= 10; ++n) {
        oldCalcpos_[static_cast<std::size_t>(n)] = CalcPos[n];
        oldText_[static_cast<std::size_t>(n)] = WordGP[n];
    }
}

TranslationSlots::~TranslationSlots() {
    for (int n = 1; n <= 10; ++n) {
        CalcPos[n] = oldCalcpos_[static_cast<std::size_t>(n)];
        WordGP[n] = oldText_[static_cast<std::size_t>(n)];
    }
}

} // namespace vlk::synth
