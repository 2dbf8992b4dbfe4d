// The interlinear window's redraw on the synthetic New and Old Testament: a
// 1920 x 1080 window, all nineteen sublinear lines shown, three translation
// columns in the right margin, Refresh(3) (lay out, paint, copy) from a verse
// in the middle of the text. Offscreen, one core; each run checks its page.
#include "bench/BenchText.h"
#include "bench/QtBenchMain.h"
#include "bench/gen/SynthLoad.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

using namespace vlk;
using synth::Testament;
using vlk::bench::DataRoot;
using vlk::bench::ProgramDirOf;

namespace {

// Also sizes the arrays below, which have one element more so that translation n sits at index n.
constexpr int kColumns = 3;

struct Resident {
    TintLin store;
    // Element 0 stays unused: the original's positions come from store.Calcpos.
    std::array<TCalcpos, kColumns + 1> calcpos;
    std::array<TWordGP, kColumns + 1> text;
};

// Loads a testament once and also fixes its view settings, so later calls return it ready to draw.
// The slot is filled last; after a failed load it is still empty and the next call tries again.
Resident& ResidentOf(Testament t) {
    static std::map<Testament, std::unique_ptr<Resident>> loaded;
    auto& slot = loaded[t];
    if (slot) return *slot;
    auto r = std::make_unique<Resident>();
    std::string why;
    if (!synth::LoadOriginal(r->store, ProgramDirOf(t), t, why)) throw std::runtime_error(why);
    for (int n = 1; n <= kColumns; ++n)
        if (!synth::LoadTranslation(r->calcpos[static_cast<std::size_t>(n)], r->text[static_cast<std::size_t>(n)],
                                    ProgramDirOf(t), n))
            throw std::runtime_error("translation " + std::to_string(n) + " would not load");
    TintLin& s = r->store;
    for (int L = 0; L < s.Lines.Count(); ++L) {
        Tsubl& line = s.Lines.Line(L);
        line.Visible = true;
        line.Fonts[0].Name = "DejaVu Sans";
        line.Fonts[0].Height = L == 0 ? -16 : -11;
    }
    TLineLayout& lay = s.Lines.Layout;
    lay.dyFirst[0] = 4;
    lay.dyLast[0] = 2;
    lay.dyLine[0] = 3;
    lay.spcWdth[0] = 10;
    TViewOptions& o = s.Options;
    synth::ShowEverything(o);
    // Set after ShowEverything, so these values stand whatever it does to the same options.
    o.Justify = true;
    o.ShowNonEntries = true;
    o.colorfill = true;
    // Only the Old Testament is laid out from right to left, so the two captures time both
    // directions.
    o.right2left = t == Testament::Old;
    slot = std::move(r);
    return *slot;
}

void BM_RefreshWindow(benchmark::State& state, Testament t) {
    Resident* r = nullptr;
    try {
        // Loading happens before the timed loop and before any global is changed, so a failure can
        // return without restoring anything.
        r = &ResidentOf(t);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    TintLin* const oldStore = IntLin;
    const std::int32_t oldMaxWl = max_wl, oldLast = MaxStreamLast, oldPos = CurrentPos;
    synth::TranslationSlots translationSlots;
    IntLin = &r->store;
    CalcPos[0] = r->store.Calcpos.get();
    // The highest index of the word list, hence one less than its size.
    max_wl = static_cast<std::int32_t>(r->store.Entries[0].size()) - 1;
    MaxStreamLast = r->store.StreamLast;
    for (int n = 1; n <= kColumns; ++n) {
        CalcPos[n] = &r->calcpos[static_cast<std::size_t>(n)];
        WordGP[n] = &r->text[static_cast<std::size_t>(n)];
    }
    {
        // The inner block makes the window and then the drawing scopes go away while IntLin still
        // points at this text; the old globals come back only after that.
        ResetShared(false);
        TShared::SetZoomStep(0);
        TRenderTxtScope render;
        TTxtDrwScope drw;
        TWtextScope wtext;
        ResetTrnNotes();
        ResetFontGlobals();
        TranslationFonts[0].Name = "DejaVu Sans";
        RenderTxt->SetupViewFonts(0, 0, 1.0);
        MarginFraction = DefaultMarginFraction();
        ClearTrnNoteTable();
        // Margin column n shows translation n: table entry n names it, and the note record refers
        // to that entry and to the translation by the same number.
        for (int n = 1; n <= kColumns; ++n) {
            TrnNoteTable[n] = {"T" + std::to_string(n), 'T', 0};
            TrnNotes[1][n].EntryNo = static_cast<std::uint8_t>(n);
            TrnNotes[1][n].TrnNo = static_cast<std::uint8_t>(n);
        }
        TrnNoteTableCount = kColumns;

        // A verse in the middle of the text.
        TCalcpos& cp = *r->store.Calcpos;
        // Integer division picks the chapter: a LastChapter of 259 would start the page at chapter
        // index 129.
        CurrentPos = cp.Chapters[cp.LastChapter / 2].Start;

        TIntLinWin w;
        w.BuildUI();
        w.resize(1920, 1080);
        w.TrnLineCount = kColumns;
        w.LayoutMode = 4;
        w.SetLayout(false);
        w.show();
        // Handles the events raised by show before timing begins, so they do not fall into the
        // first measured run.
        QCoreApplication::processEvents();

        std::int64_t cells = 0, rows = 0;
        for (auto _ : state) {
            // CurrentPos stays the same between runs, so each one draws the same page. Refresh
            // leaves its results in the globals LastCell and RowCount, which are added up here.
            w.Refresh(3);
            cells += LastCell[0];
            rows += RowCount;
        }
        // Judges the page the last run left behind: at least three rows, some cells, and no
        // rendering still in progress.
        bool ok = RowCount >= 3 && LastCell[0] > 0 && !w.Rendering;
        // Positions must rise strictly, and the first must already lie past CurrentPos. From 500,
        // the values 520, 541, 560 pass, while 520, 520 fails because a row took in no text.
        for (int k = 1; ok && k <= RowCount; ++k) ok = RowStarts[k] > (k == 1 ? CurrentPos : RowStarts[k - 1]);
        // Each margin column must have received at least one cell, or its translation was not
        // drawn.
        for (int n = 1; ok && n <= kColumns; ++n) ok = TrnNotes[1][n].Cells.Count >= 1;
        if (!ok) {
            const std::string why = "the page was not laid out: rows " + std::to_string(RowCount) + ", cells " +
                                    std::to_string(LastCell[0]) + ", margin verses " +
                                    std::to_string(TrnNotes[1][1].Cells.Count);
            state.SkipWithError(why.c_str());
        }
        state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
        state.counters["cells"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
    }
    IntLin = oldStore;
    // The old positions are fetched from the restored text, since no separate pointer was saved;
    // with no text installed before, the slot becomes null.
    CalcPos[0] = oldStore ? oldStore->Calcpos.get() : nullptr;
    max_wl = oldMaxWl;
    MaxStreamLast = oldLast;
    CurrentPos = oldPos;
}

// One function registered under two names, so each testament gets its own time and counters.
BENCHMARK_CAPTURE(BM_RefreshWindow, nt, Testament::New)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefreshWindow, ot, Testament::Old)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return vlk::bench::RunQtBenchmarks<QApplication>(argc, argv, "vlk_intlinwin_bench", DataRoot(),
                                                     {Testament::New, Testament::Old}, ProgramDirOf);
}
