// The concordant view of the most frequent word of the synthetic Old
// Testament: ShowWord on the main text (list build, concordance collection,
// rows, sort, separators, fill with automatic column widths), then the grid's
// first paint. Offscreen, one core; every run checks its figures against a
// count made here from the loaded data without engine or view code.
#include "bench/BenchText.h"
#include "bench/QtBenchMain.h"
#include "bench/gen/SynthLoad.h"
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "search/CCView.h"
#include "search/engine/cSearch.h"
#include "store/UEditServices.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

using namespace vlk;
using synth::Testament;
using vlk::bench::DataRoot;
using vlk::bench::ProgramDirOf;

namespace {

// Folds ASCII letters only; the bytes of any other character pass through unchanged, so accented
// capitals stay distinct from their small forms.
std::string Folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// hits counts occurrences, items the distinct combinations of word and choices among them, and
// groups the distinct glosses among the items.
struct Expected {
    std::string text;
    std::int32_t hits = 0, items = 0, groups = 0;
};

// The figures the view must show, from the stream, the lists and the choices.
Expected Count(TintLin& s) {
    std::vector<std::int32_t> uses(64000, 0);
    for (std::int32_t p = 1; p <= s.StreamLast; ++p) {
        const std::uint16_t c = s.Stream[static_cast<std::size_t>(p)];
        if (c >= 65000) ++p;
        else if (c < 64000) ++uses[c];
    }
    std::uint16_t top = 1;
    // On a tie the lowest word number stays, because only a strictly larger count replaces it.
    for (std::uint16_t w = 1; w < 64000; ++w)
        if (uses[w] > uses[top]) top = w;
    Expected e;
    e.text = s.Entries[0].at(top).text;
    const std::string key = Folded(e.text);
    std::vector<bool> same(64000, false);
    // The word list can hold several entries that differ only in ASCII case, and all of them
    // belong to the searched word. If "The" occurs 5 times and "the" 9 times, hits becomes 14
    // although top alone has 9.
    for (std::size_t w = 1; w < 64000 && w < s.Entries[0].size(); ++w) same[w] = Folded(s.Entries[0][w].text) == key;
    std::set<std::tuple<int, int, int, int, int>> tuples;
    for (std::int32_t p = 1; p <= s.StreamLast; ++p) {
        const std::uint16_t c = s.Stream[static_cast<std::size_t>(p)];
        // The marker and its companion are both passed over here, since continue still runs the
        // loop's own ++p.
        if (c >= 65000) {
            ++p;
            continue;
        }
        if (c >= 64000 || !same[c]) continue;
        ++e.hits;
        auto at = [&](int L) { return static_cast<int>(s.Choices[L][static_cast<std::size_t>(p)]); };
        tuples.insert({c, at(1), at(2), at(3), at(4)});
    }
    e.items = static_cast<std::int32_t>(tuples.size());
    std::set<std::string> glosses;
    for (const auto& t : tuples) {
        const std::string g = s.GetSublinearText(1, std::get<0>(t), std::get<1>(t));
        if (!g.empty()) glosses.insert(g);
    }
    // Empty glosses add no group of their own, but the count is held at 1 or more even when no
    // item has a gloss.
    e.groups = std::max<std::int32_t>(1, static_cast<std::int32_t>(glosses.size()));
    return e;
}

// Text that is not a number gives 0, so a blank label fails the comparison whenever the expected
// figure is above 0.
std::int32_t Figure(const QLabel* l) { return l->text().trimmed().toInt(); }

void BM_ShowMostFrequentWord(benchmark::State& state) {
    const Testament t = Testament::Old;
    auto store = std::make_unique<TintLin>();
    std::string why;
    if (!synth::LoadOriginal(*store, ProgramDirOf(t), t, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    TintLin& s = *store;
    synth::ShowEverything(s.Options);
    for (int L = 0; L < s.Lines.Count(); ++L) {
        Tsubl& line = s.Lines.Line(L);
        line.Visible = true;
        line.Fonts[0].Name = "DejaVu Sans";
        line.Fonts[0].Height = L == 0 ? -16 : -11;
    }
    IntLin = &s;
    CalcPos[0] = s.Calcpos.get();
    max_wl = static_cast<std::int32_t>(s.Entries[0].size()) - 1;
    MaxStreamLast = s.StreamLast;
    StrongLine = 2;
    // Counted before the view exists and outside the timed loop.
    const Expected want = Count(s);

    TSearch engine;
    RegisterSearchEngine(&engine);
    ResetShared(false);
    TShared::SetZoomStep(0);
    TRenderTxtScope render;
    ResetFontGlobals();
    RenderTxt->SetupViewFonts(0, 0, 1.0);
    TConcViewSettings& cv = Settings.ConcView;
    cv = TConcViewSettings{};
    const char* names[] = {"", "TR", "gloss", "strong", "Lemma", "P_WHM"};
    cv.CVcolWL[1] = TCView::LineName(0);
    for (int i = 2; i <= 5; ++i) cv.CVcolWL[i] = names[i];
    cv.SortColumn = 2;

    TCView view;
    view.BuildUI();
    view.resize(1200, 700);
    view.show();
    QCoreApplication::processEvents();
    if (view.ColumnRecord.Count != 5) {
        state.SkipWithError(("columns: " + std::to_string(view.ColumnRecord.Count)).c_str());
        RegisterSearchEngine(nullptr);
        return;
    }
    QImage image(view.size(), QImage::Format_RGB32);
    std::int64_t groups = 0, displayGroups = 0;
    // The timer is not paused in this loop: the search, the paint and the checks below all count
    // towards the time.
    for (auto _ : state) {
        view.ShowWord(0, want.text);
        image.fill(Qt::white);
        view.render(&image);
        // The model holds one row per item plus one per group, so 120 items in 30 groups must give
        // 150 rows.
        const bool figures = Figure(view.SpTBXL_HitCount) == want.hits && Figure(view.SpTBXL_Items) == want.items &&
                             Figure(view.SpTBXL_Groups) == want.groups &&
                             view.Model->rowCount() == want.items + want.groups;
        bool ink = false;
        // visualRect answers in viewport coordinates, while the image covers the whole view, so
        // the rectangle is moved by the viewport's offset before pixels are read.
        const QRect cell = view.Grid->visualRect(view.Model->index(0, 0))
                               .translated(view.Grid->viewport()->mapTo(&view, QPoint(0, 0)));
        // A pixel just inside the corner serves as the cell's background; one pixel of another
        // colour within the borders is enough to show that something was drawn.
        const QRgb bg = image.pixel(cell.topLeft() + QPoint(2, 2));
        for (int y = cell.top() + 1; y < cell.bottom() && !ink; ++y)
            for (int x = cell.left() + 1; x < cell.right() && !ink; ++x) ink = image.pixel(x, y) != bg;
        if (!figures || !ink) {
            const std::string msg = "hits " + view.SpTBXL_HitCount->text().toStdString() + "/" +
                                    std::to_string(want.hits) + ", items " + view.SpTBXL_Items->text().toStdString() +
                                    "/" + std::to_string(want.items) + ", groups " +
                                    view.SpTBXL_Groups->text().toStdString() + "/" + std::to_string(want.groups) +
                                    ", rows " + std::to_string(view.Model->rowCount()) + (ink ? "" : ", no ink");
            state.SkipWithError(msg.c_str());
            break;
        }
        // Summed over the runs; kAvgIterations divides the sums again, so the counters report the
        // figures of a single run.
        groups += view.Rows.Items;
        displayGroups += view.Rows.Groups;
    }
    state.counters["occurrences"] = want.hits;
    state.counters["groups"] = benchmark::Counter(static_cast<double>(groups), benchmark::Counter::kAvgIterations);
    state.counters["display groups"] =
        benchmark::Counter(static_cast<double>(displayGroups), benchmark::Counter::kAvgIterations);
    // The engine and the text belong to this function, so the globals that point at them are
    // cleared before they are destroyed.
    RegisterSearchEngine(nullptr);
    IntLin = nullptr;
    CalcPos[0] = nullptr;
}

BENCHMARK(BM_ShowMostFrequentWord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return vlk::bench::RunQtBenchmarks<QApplication>(argc, argv, "vlk_cview_bench", DataRoot(),
                                                     {Testament::Old}, ProgramDirOf);
}
