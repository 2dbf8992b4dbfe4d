// One chapter written as one PDF file, the way the PDF chapter batch writes
// it: the longest chapter of the synthetic New Testament, preset A, A4
// portrait at 600 dpi, all twenty lines shown, two translation columns beside
// the rows. The batch writes one such file per chapter.
#include "bench/BenchText.h"
#include "bench/QtBenchMain.h"
#include "editing/Uprint.h"
#include "platform/qt/PageDevice.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::bench;

namespace {

// Stream positions as a half-open range: `from` is the chapter's first position and `to` is the
// next chapter's, so `to - from` sizes the counter vector below.
struct Chapter {
    std::int32_t from = 0, to = 0;
};

// Writes only index 1 of the font and layout arrays, the same number as `print.Area.Target` below.
// The values at index 0 stay as they were.
void Configure(TintLin& s) {
    TWl& w = s.Lines;
    for (int L = 0; L < w.Count(); ++L) {
        w.Line(L).Visible = true;
        // The print preset's fonts at their factory size.
        w.Line(L).Fonts[1] = TslFont{"Arial", L == 0 ? -65 : -55, 0, 1, 1};
    }
    w.Layout.dyFirst[1] = 20;
    w.Layout.dyLast[1] = 10;
    w.Layout.dyLine[1] = 10;
    w.Layout.spcWdth[1] = 40;
    ShowEverything(s.Options);
    s.Options.ShowNonEntries = true;
    s.Options.right2left = false;
}

void BM_PdfChapterNT(benchmark::State& state) {
    WithResident(state, Testament::New, [&](Resident& r) {
        TintLin& s = r.store;
        // The library may call this function several times while it looks for an iteration count,
        // so every run first resets the global state that the last one left.
        ResetSettings();
        SetFactoryItemHeights(ItemHeight);
        ResetShared();
        TShared::SetZoomStep(0);
        ClearLayoutCells();
        ResetTrnNotes();
        MarginFraction = DefaultMarginFraction();
        TRenderTxtScope render;
        TTxtDrwScope engineScope;
        TWtextScope formatter;
        Configure(s);
        render->SetupViewFonts(0, 0, 1.0);
        // Groups and columns are counted from 1 here. The two columns set up must match `TrnLines
        // = 2` below.
        for (int v = 1; v <= 2; ++v) {
            TtrnNote& c = TrnNotes[1][v];
            c.Kind = 'T';
            c.TrnNo = static_cast<std::uint8_t>(v);
            c.ColName = v == 1 ? "T01" : "T02";
        }
        const TCalcpos& cp = *s.Calcpos;
        Chapter ch;
        ch.from = cp.Chapters[r.longestChapter].Start;
        // The last chapter has no successor to end it, so its end is set two past the last stream
        // position. With StreamLast = 1000, `to` is 1002, and position 1001 lies in the range but
        // not in the stream.
        ch.to = r.longestChapter < cp.LastChapter ? cp.Chapters[r.longestChapter + 1].Start : s.StreamLast + 2;
        const std::string file = DataRoot() + "/print-bench.pdf";
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());

        TPrint1 print;
        // A global pointer to a local object: it is cleared again below, before `print` goes out
        // of scope.
        Print1 = &print;
        PdfBatchMode = 1;
        print.Area.Target = 1;
        print.TrnLines = 2;
        // Sets the range and a fresh device on each call, so every job starts from the same state
        // and writes the same file.
        auto job = [&] {
            print.FirstPos = ch.from;
            print.LastPos = ch.to;
            print.Device = std::make_unique<gfx::PdfDevice>(QString::fromStdString(file), a4, 600);
            PreviewMode = 0;
            print.BeginJob();
            return print.PrintPages();
        };
        TJobResult result = TJobResult::Failed;
        for (auto _ : state) {
            result = job();
            benchmark::DoNotOptimize(result);
        }
        // Once more, counting where each word position was laid out: on each
        // page as the next begins, and the last after the job (a batch job
        // leaves its last page's cells in place).
        std::vector<int> seen(static_cast<std::size_t>(ch.to - ch.from), 0);
        auto take = [&] {
            for (int c = 0; c < LastCell[0]; ++c) {
                const TLayoutCell& cell = LayoutCells[0][c];
                if (cell.Kind == ckWord && cell.WordPos >= ch.from && cell.WordPos < ch.to)
                    ++seen[static_cast<std::size_t>(cell.WordPos - ch.from)];
            }
        };
        // At page 1 there is no earlier page to count. In a job of three pages the calls for 2 and
        // 3 count pages 1 and 2, and the `take()` after the job counts page 3. Setting the hook
        // after the timed loop keeps the counting out of the measured time.
        print.Client.PageShown = [&](int n) {
            if (n > 1) take();
        };
        result = job();
        take();
        const int pages = print.PrintedPages;
        PdfBatchMode = 0;
        Print1 = nullptr;

        std::ifstream in(file, std::ios::binary);
        char head[5] = {};
        in.read(head, 5);
        bool once = true;
        std::int64_t words = 0;
        // The second test keeps `p` inside the stream, as `to` may lie beyond it.
        for (std::int32_t p = ch.from; p < ch.to && p <= s.StreamLast; ++p) {
            const std::uint16_t code = s.Stream[static_cast<std::size_t>(p)];
            // Such a code takes two positions, and the second must not be read as a word: a code
            // at 100 makes 102 the next one looked at.
            if (code >= 65000) {
                ++p;
                continue;
            }
            const int n = seen[static_cast<std::size_t>(p - ch.from)];
            if (code < 64000) {
                ++words;
                if (n != 1) once = false;
            }
        }
        if (result != TJobResult::Printed) state.SkipWithError("the job printed nothing");
        else if (std::string(head, 5) != "%PDF-") state.SkipWithError("the file is no PDF");
        else if (!once) state.SkipWithError("a word of the chapter was not laid out on exactly one page");
        else if (LayoutPos < ch.to) state.SkipWithError("the last page did not reach the chapter's end");
        state.counters["pages"] = pages;
        state.counters["words"] = static_cast<double>(words);
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
        ResetTrnNotes();
    });
}

BENCHMARK(BM_PdfChapterNT)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return vlk::bench::RunQtBenchmarks<QGuiApplication>(argc, argv, "vlk_print_bench", DataRoot(),
                                                        {Testament::New}, ProgramDirOf);
}
