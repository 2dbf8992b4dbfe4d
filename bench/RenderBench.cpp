// The interlinear layout engine on the synthetic testaments, driven as the
// interlinear window and printing will drive it: a measure-only pass over the
// longest chapter in printed pages, and one full view painted into an image;
// the translation columns of the right margin, laid out verse by verse for the
// longest chapter and painted beside the rows of the full view.
#include "bench/BenchText.h"
#include "bench/QtBenchMain.h"
#include "platform/core/Numeric.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UWtext.h"
#include "render/cTrnNote.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::bench;

namespace {

// The image size of the painted views, and also the page size of the measuring pass.
constexpr int kViewW = 1920, kViewH = 1080;

// The view set-up both benchmarks share.
void Configure(TintLin& s, Testament t) {
    // Only index 0 of the per-target arrays is written, the same number as the `Target` that
    // PrepareArea sets.
    TWl& w = s.Lines;
    for (int L = 0; L < w.Count(); ++L) {
        w.Line(L).Visible = true;
        w.Line(L).Fonts[0] = TslFont{};
        if (L == 0) w.Line(L).Fonts[0].Height = -16;
    }
    w.Layout.dyFirst[0] = 4;
    w.Layout.dyLast[0] = 4;
    w.Layout.dyLine[0] = 3;
    w.Layout.spcWdth[0] = 14;
    TViewOptions& o = s.Options;
    ShowEverything(o);
    o.LayoutSwitch4 = true;
    o.LayoutSwitch37 = true;
    o.LayoutSwitch5 = false;
    o.Justify = true;
    o.ShowNonEntries = true;
    o.colorfill = true;
    // Only the Old Testament runs right to left. The flag decides on which side ViewTextRect and
    // MarginTextRect leave room for the wide margin.
    o.right2left = t == Testament::Old;
}

// Takes the sum of three widths off the side where the text begins, and one width off the other.
// If the three made 100 and Wxa[3][0] were 20, left-to-right text would span 100 to 1900, and
// right-to-left text would end at 1820.
TRect ViewTextRect(const TintLin& s) {
    const int margin = Wxa[0][0] + Wxa[1][0] + Wxa[2][0];
    return s.Options.right2left ? TRect{Wxa[6][0], 0, kViewW - margin, kViewH}
                                : TRect{margin, 0, kViewW - Wxa[3][0], kViewH};
}

// Builds the area from scratch and publishes it in `Shared.Area`, which Row and StartColumns read,
// so it must run before them. A null canvas is passed by the benchmarks that only measure. The
// text rectangle takes its sides from ViewTextRect but its top and bottom from the page.
void PrepareArea(TintLin& s, gfx::Canvas* canvas, TRect page) {
    TViewArea a;
    a.Target = 0;
    a.Canvas = canvas;
    a.LengthScale = 1.0;
    a.PageRect = page;
    a.TextRect = ViewTextRect(s);
    a.TextRect.Top = page.Top;
    a.TextRect.Bottom = page.Bottom;
    Shared.ComputeLineLayout(s.Lines.Count() - 1, a);
    Shared.Area = a;
}

// The renderer, engine and settings of one benchmark run.
struct Engine {
    // Both scopes are members, so they exist before the constructor body calls into `render`, and
    // they last as long as the Engine. The body resets global settings, cells and zoom, which is
    // why each benchmark creates its Engine before it changes options of its own.
    TRenderTxtScope render;
    TTxtDrwScope engine;
    explicit Engine(TintLin& s, Testament t) {
        ResetSettings();
        SetFactoryItemHeights(ItemHeight);
        ResetShared();
        TShared::SetZoomStep(0);
        ClearLayoutCells();
        Configure(s, t);
        render->SetupViewFonts(0, 0, 1.0);
        Shared.Plane = 0;
    }
};

// Row adds up `cells` and `rows`. `texts` is worked out once at the end as cells times visible
// lines: 1000 cells on 8 lines make 8000.
struct PassResult {
    std::int64_t cells = 0, rows = 0, texts = 0;
};

// One row; a reported book end is answered as the window answers it.
void Row(TintLin& s, std::int32_t y, PassResult& out) {
    // The engine appends its cells and moves `LastCell[0]` on, so the difference is what this row
    // added: from 40 to 52 is 12 cells. Callers set the counter to 0 before their first row.
    const std::int32_t first = LastCell[0];
    TxtDrw->DrawText(Shared.Area.TextRect.Left, Shared.Area.TextRect.Right, y);
    out.cells += LastCell[0] - first;
    out.rows += 1;
    if (s.LayoutState[RptBookEnd]) {
        s.LayoutState[RptBookEnd] = 0;
        s.LayoutState[RptNewRow] = 0;
        s.LayoutState[RptHold] = 1;
    }
}

struct Chapter {
    std::int32_t from = 0, to = 0;  // [from, to): its first verse marker to the next chapter's
};
// For the last chapter the end is one past the last stream position, so every position below `to`
// can be read from the stream.
Chapter LongestChapter(const Resident& r) {
    const TCalcpos& cp = *r.store.Calcpos;
    Chapter c;
    c.from = cp.Chapters[r.longestChapter].Start;
    c.to = r.longestChapter < cp.LastChapter ? cp.Chapters[r.longestChapter + 1].Start : r.store.StreamLast + 1;
    return c;
}

// The chapter measured page by page; seen counts each word position of the
// chapter found in a fitting word cell.
PassResult MeasureChapter(TintLin& s, const Chapter& ch, std::vector<int>* seen) {
    PassResult out;
    std::int32_t pos = ch.from;
    const int visible = s.Lines.Layout.VisibleCount;
    // Each turn lays out one page and starts its cells again at 0, overwriting those of the page
    // before. That is why `seen` is filled row by row and not at the end.
    while (pos < ch.to) {
        LastCell[0] = 0;
        RenderStartPos = pos;
        LayoutEndPos = ch.to;
        TxtDrw->ResetLayout();
        // Only rows that fit whole are measured. With a cell height of 100 the last row starts at
        // 900, which makes ten rows, because one at 1000 would end below 1080.
        for (std::int32_t y = 0; y + Shared.CellHeight <= kViewH; y += Shared.CellHeight) {
            const std::int32_t first = LastCell[0];
            Row(s, y, out);
            if (seen)
                for (std::int32_t c = first; c < LastCell[0]; ++c) {
                    const TLayoutCell& cell = LayoutCells[0][c];
                    if (cell.Kind == ckWord && cell.WordPos >= ch.from && cell.WordPos < ch.to)
                        ++(*seen)[static_cast<std::size_t>(cell.WordPos - ch.from)];
                }
            if (TxtDrw->EndReached) break;
        }
        if (LayoutPos <= pos) break;  // no progress: the check below reports it
        // The next page begins where the engine stopped, so the pages join without a gap or an
        // overlap. The loop ends only because `pos` grows on every turn.
        pos = LayoutPos;
    }
    out.texts = out.cells * visible;
    return out;
}

void BM_MeasureChapter(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        TintLin& s = r.store;
        Engine e(s, t);
        // On for the measuring pass, which has no canvas, and turned off again after the check.
        // The painting benchmarks set it to false themselves.
        s.Options.LayoutSwitch12 = true;
        PrepareArea(s, nullptr, TRect{0, 0, kViewW, kViewH});
        CellTextRebuild = 1;
        const Chapter ch = LongestChapter(r);
        PassResult res;
        for (auto _ : state) {
            res = MeasureChapter(s, ch, nullptr);
            benchmark::DoNotOptimize(res.cells);
        }
        // Every word of the chapter lies in exactly one fitting word cell, and the
        // last row reached the chapter's end.
        std::vector<int> seen(static_cast<std::size_t>(ch.to - ch.from), 0);
        // A separate pass outside the timed loop, so that counting does not add to the measured
        // time.
        MeasureChapter(s, ch, &seen);
        bool once = true;
        for (std::int32_t p = ch.from; p < ch.to; ++p) {
            const std::uint16_t code = s.Stream[static_cast<std::size_t>(p)];
            if (code >= 65000) {
                ++p;
                continue;
            }
            const int n = seen[static_cast<std::size_t>(p - ch.from)];
            // A word must have been seen once, and the position of a control code from 64000 to
            // 64999 not at all. Codes from 65000 up were skipped above together with the position
            // after them.
            if (code < 64000 ? n != 1 : n != 0) once = false;
        }
        s.Options.LayoutSwitch12 = false;
        if (!once) state.SkipWithError("a word of the chapter was not laid out exactly once");
        else if (LayoutPos < ch.to) state.SkipWithError("the rows did not reach the chapter's end");
        state.counters["cells"] = static_cast<double>(res.cells);
        state.counters["rows"] = static_cast<double>(res.rows);
        state.counters["texts"] = static_cast<double>(res.texts);
    });
}

// Each iteration paints the complete view again, from background to last row, so the time covers a
// full repaint. The checks afterwards read the cells and pixels that the last iteration left.
void BM_PaintView(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        TintLin& s = r.store;
        Engine e(s, t);
        s.Options.LayoutSwitch12 = false;
        QImage image(kViewW, kViewH, QImage::Format_RGB32);
        image.setDevicePixelRatio(1.0);
        const Chapter ch = LongestChapter(r);
        PassResult res;
        std::int32_t lastY = 0;
        // Read after the Engine has reset the settings, so the colour is the one that the reset
        // leaves.
        const gfx::TColor bg = static_cast<gfx::TColor>(Settings.Color(clBgInt));
        for (auto _ : state) {
            QPainter painter(&image);
            gfx::Canvas canvas(&painter);
            PrepareArea(s, &canvas, TRect{0, 0, kViewW, kViewH});
            canvas.FillRect(gfx::Rect{0, 0, kViewW, kViewH}, bg);
            CellTextRebuild = 1;
            LastCell[0] = 0;
            RenderStartPos = ch.from;
            LayoutEndPos = ch.to;
            TxtDrw->ResetLayout();
            res = PassResult{};
            std::int32_t y = 0;
            // Unlike the measuring pass, this one also draws a row that is cut off by the bottom
            // edge, as long as at least five pixels of it show. With a cell height of 100 it draws
            // an eleventh row at 1000.
            for (; y <= kViewH - 5; y += Shared.CellHeight) {
                Row(s, y, res);
                lastY = y;
                if (TxtDrw->EndReached) break;
            }
            res.texts = res.cells * s.Lines.Layout.VisibleCount;
            // Painter and canvas end with this iteration, so the globals that point to the canvas
            // are cleared first. Otherwise they would point to a destroyed object.
            RenderTxt->canvas = nullptr;
            Shared.Area.Canvas = nullptr;
        }
        const TLayoutCell& verse = LayoutCells[0][0];
        const TLayoutCell& word = LayoutCells[0][1];
        const TLineLayout& lay = s.Lines.Layout;
        bool ink = false;
        // Searches the first word's cell from the top of the first visible line to the top of the
        // second. A pixel that differs from the bottom left corner of the image counts as ink, and
        // the first one found ends the search.
        for (int y = word.Y + lay.dyLine[0] + lay.VisibleLines[0].Top; y < word.Y + lay.dyLine[0] + lay.VisibleLines[1].Top && !ink; ++y)
            for (int x = word.X; x < word.X + word.Width && !ink; ++x) ink = image.pixel(x, y) != image.pixel(0, kViewH - 1);
        // True if one more whole row would have fitted below the last. With a height of 100, a
        // last row at 800 fails (1000 <= 1080) and one at 900 passes (1100).
        if (lastY + 2 * Shared.CellHeight <= kViewH) state.SkipWithError("the rows did not fill the view");
        else if (verse.Kind != ckVerseStart || verse.WordPos != ch.from)
            state.SkipWithError("cell 0 is not the verse start at the start position");
        else if (!ink) state.SkipWithError("no ink in the first word's main line");
        state.counters["cells"] = static_cast<double>(res.cells);
        state.counters["rows"] = static_cast<double>(res.rows);
        state.counters["texts"] = static_cast<double>(res.texts);
    });
}

// ---- the right margin: translation columns beside the rows

constexpr double kMarginShare = 0.25;
// Columns are numbered from 1 up to this value. Some sums below name columns 1 and 2 directly, so
// they must change along with it.
constexpr int kMarginColumns = 2;

struct MarginGeometry {
    std::int32_t colWidth = 0, marginX = 0;
};

// Shares out a quarter of the view, 480 pixels, after the outer spaces and the gaps between
// columns are taken off. With 10 for Wxa[4][0] and Wxa[6][0] and 20 for Wxa[5][0], each column is
// (480 - 10 - 10 - 20) / 2 = 220 wide.
MarginGeometry Margin() {
    const int n = kMarginColumns;
    MarginGeometry g;
    g.colWidth = static_cast<std::int32_t>(
        RoundHalfEven((kViewW * kMarginShare - Wxa[6][0] - Wxa[4][0] - Wxa[5][0] * (n - 1)) / n));
    // Counted back from the right edge with the rounded width, so rounding shifts the margin's
    // left edge and not its right one. In the example above this gives 1920 - 480 = 1440.
    g.marginX = static_cast<std::int32_t>(
        RoundHalfEven(kViewW - (Wxa[4][0] + n * g.colWidth + Wxa[5][0] * (n - 1) + Wxa[6][0])));
    return g;
}

// The text rectangle of the view narrowed by the margin.
TRect MarginTextRect(const TintLin& s, const MarginGeometry& g) {
    // The translation margin stays on the right for both directions, so `marginX` takes the place
    // of the view's right edge. In right-to-left text the number space lies between the text and
    // the margin.
    const int numbers = Wxa[0][0] + Wxa[1][0] + Wxa[2][0];
    return s.Options.right2left ? TRect{Wxa[6][0], 0, g.marginX - numbers, kViewH}
                                : TRect{numbers, 0, g.marginX - Wxa[3][0], kViewH};
}

// The chapter record holds an index into the book table, and the code comes from there. CheckCells
// counts its expected verses up from the verse 1 set here.
TVerseRef ChapterStart(const Resident& r) {
    const TCalcpos& cp = *r.store.Calcpos;
    const TChapterRec& c = cp.Chapters[r.longestChapter];
    TVerseRef ref;
    ref.BookCode = cp.Books[c.Book].Code;
    ref.Chapter = c.Chapter;
    ref.Verse = 1;
    return ref;
}

// The two columns of group 1 on translations 1 and 2, as the full render sets them up.
void StartColumns(const MarginGeometry& g, const TVerseRef& first, std::int32_t top, std::int32_t bottom) {
    // The page rectangle is read from the shared area, so PrepareArea must have run for this view.
    const TViewArea& a = Shared.Area;
    for (int v = 1; v <= kMarginColumns; ++v) {
        TtrnNote& c = TrnNotes[1][v];
        c.Kind = 'T';
        c.TrnNo = static_cast<std::uint8_t>(v);
        c.ColFont = TranslationFonts[0];
        c.RowGap = static_cast<std::int32_t>(RoundHalfEven(c.ColFont.LineSpace * ZoomFactor));
        c.NumberColor = 0x888888;
        c.ColTop = top;
        c.ColFillTop = a.PageRect.Top;
        c.ColIndent = 0;
        c.ShowNumbers = 1;
        c.Ref = first;
        c.ColBottom = bottom;
        // With the widths from the example at Margin, column 1 starts at 1450 and ends at 1670,
        // and column 2 runs from 1690 to 1910.
        c.ColLeft = static_cast<std::int32_t>(RoundHalfEven(g.marginX + Wxa[4][0] + (v - 1) * (Wxa[5][0] + g.colWidth)));
        c.ColRight = c.ColLeft + g.colWidth;
        // Each fill also takes in the space to the left of its column, and the last one reaches
        // the page's right edge. In the same example the fills are 1440 to 1670 and 1670 to 1920,
        // so together they cover the margin without a gap.
        c.ColFillLeft = c.ColLeft - (v == 1 ? Wxa[4][0] : Wxa[5][0]);
        c.ColFillRight = v < kMarginColumns ? c.ColRight : a.PageRect.Right;
        c.StartColumn(0);
        c.FirstOfText = 1;
        c.ColBackColor = Settings.Color(clBgInt);
    }
}

// The columns' cells: consecutive verses from `first`, inside their columns.
// Returns an empty string when they are, else what is wrong.
std::string CheckCells(const TVerseRef& first, int atLeast, bool whole) {
    // Cells are numbered from 1, and the first fault found is the one returned.
    for (int v = 1; v <= kMarginColumns; ++v) {
        const TtrnNote& c = TrnNotes[1][v];
        if (c.Cells.Count < atLeast) return "a column holds fewer cells than verses";
        for (int i = 1; i <= c.Cells.Count; ++i) {
            const TCellVsItem& cell = c.Cells.Item(i);
            // The cell number gives the verse: counting from verse 1, cell 3 must hold verse 3 of
            // the same book and chapter.
            if (cell.CellRef.BookCode != first.BookCode || cell.CellRef.Chapter != first.Chapter ||
                cell.CellRef.Verse != first.Verse + i - 1)
                return "a column's cells are not consecutive verses from the first";
            if (cell.CellLeft < c.ColLeft || cell.CellRight > c.ColRight || cell.CellTop < c.ColTop)
                return "a cell lies outside its column";
            if (cell.CellBottom <= cell.CellTop) return "a cell's bottom is not below its top";
        }
        // Only asked for where the column has room for the whole chapter. In a painted view the
        // bottom edge may cut the last text.
        if (whole && c.NextRun != 0) return "a text was cut";
    }
    return {};
}

void BM_LayoutTranslationChapter(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        TintLin& s = r.store;
        Engine e(s, t);
        TWtextScope formatter;
        ResetTrnNotes();
        PrepareArea(s, nullptr, TRect{0, 0, kViewW, kViewH});
        const MarginGeometry g = Margin();
        const TVerseRef first = ChapterStart(r);
        const int verses = s.Calcpos->Chapters[r.longestChapter].Verses;
        std::int64_t runs = 0;
        for (auto _ : state) {
            // The bottom is set far below any real column height, so the chapter is not cut off
            // and the check can demand complete texts.
            StartColumns(g, first, 0, 1 << 30);
            // One call lays out one verse in one column. Nothing here moves the column's verse
            // reference on, so Paint has to do it, and CheckCells confirms that the verses follow
            // each other.
            for (int k = 0; k < verses; ++k)
                for (int v = 1; v <= kMarginColumns; ++v) {
                    TtrnNote& c = TrnNotes[1][v];
                    c.DrawEnabled = 0;
                    c.Paint();
                }
            for (int v = 1; v <= kMarginColumns; ++v) TrnNotes[1][v].FinishColumn();
            runs = static_cast<std::int64_t>(TrnNotes[1][1].Placed.size() + TrnNotes[1][2].Placed.size());
            benchmark::DoNotOptimize(runs);
        }
        // CheckCells sets only a lower limit for the number of cells, so the exact number is
        // tested separately.
        if (const std::string why = CheckCells(first, verses, true); !why.empty()) state.SkipWithError(why.c_str());
        else if (TrnNotes[1][1].Cells.Count != verses) state.SkipWithError("not one cell per verse");
        state.counters["verses"] = verses;
        state.counters["cells"] = TrnNotes[1][1].Cells.Count + TrnNotes[1][2].Cells.Count;
        state.counters["runs"] = static_cast<double>(runs);
    });
}

void BM_PaintViewWithMargin(benchmark::State& state, Testament t) {
    WithResident(state, t, [&](Resident& r) {
        TintLin& s = r.store;
        Engine e(s, t);
        TWtextScope formatter;
        ResetTrnNotes();
        s.Options.LayoutSwitch12 = false;
        QImage image(kViewW, kViewH, QImage::Format_RGB32);
        image.setDevicePixelRatio(1.0);
        const Chapter ch = LongestChapter(r);
        const TVerseRef first = ChapterStart(r);
        const MarginGeometry g = Margin();
        const gfx::TColor bg = static_cast<gfx::TColor>(Settings.Color(clBgInt));
        int firstRowVerses = 0;
        std::int64_t runs = 0;
        for (auto _ : state) {
            QPainter painter(&image);
            gfx::Canvas canvas(&painter);
            PrepareArea(s, &canvas, TRect{0, 0, kViewW, kViewH});
            // PrepareArea has just set the full width, so the narrowing must come after it and
            // before the first row.
            Shared.Area.TextRect = MarginTextRect(s, g);
            canvas.FillRect(gfx::Rect{0, 0, kViewW, kViewH}, bg);
            const TViewArea& a = Shared.Area;
            // The columns start at the same offset below the page top that is added to each row's
            // `y` in the sync call, so the first verse and the first row line up.
            const std::int32_t top = s.Lines.Layout.dyFirst[0] + a.PageRect.Top;
            Wtext->TextCanvas = &canvas;
            Wtext->BandColor = Settings.Color(clBgTN);
            Wtext->GapColor = Settings.Color(clBgTN);
            TxtDrw->MarginTop = top;
            // The whole rows that fit, plus one. A cell height of 100 gives 1100, and one of 90,
            // which divides 1080 exactly, gives 1170.
            TxtDrw->PageBottom = (a.PageRect.Bottom / Shared.CellHeight + 1) * Shared.CellHeight;
            StartColumns(g, first, top, kViewH);
            CellTextRebuild = 1;
            LastCell[0] = 0;
            RenderStartPos = ch.from;
            LayoutEndPos = ch.to;
            TxtDrw->ResetLayout();
            PassResult res;
            // The -1 means that no row has been drawn yet. The first row then stores its number of
            // verse labels, which is later the least number of cells each column must hold.
            firstRowVerses = -1;
            for (std::int32_t y = 0; y <= kViewH - 5; y += Shared.CellHeight) {
                Row(s, y, res);
                if (firstRowVerses < 0) firstRowVerses = VerseLabels.Count;
                // A row without verse labels has no verse to line up, so the columns are left
                // alone.
                if (VerseLabels.Count > 0)
                    TxtDrw->SyncTranslationLines(y + s.Lines.Layout.dyFirst[0], 1, kMarginColumns);
                if (TxtDrw->EndReached) break;
            }
            for (int v = 1; v <= kMarginColumns; ++v) {
                // The columns are closed after the last row, while the canvas is still set,
                // because the background is filled here too.
                TrnNotes[1][v].FinishColumn();
                TrnNotes[1][v].FillBackground();
            }
            runs = static_cast<std::int64_t>(TrnNotes[1][1].Placed.size() + TrnNotes[1][2].Placed.size());
            // Three globals point to the canvas here, and all are cleared before it is destroyed
            // at the end of the iteration.
            RenderTxt->canvas = nullptr;
            Wtext->TextCanvas = nullptr;
            Shared.Area.Canvas = nullptr;
        }
        const TtrnNote& c1 = TrnNotes[1][1];
        bool ink = false;
        const TCellVsItem& cell = c1.Cells.Item(1);
        // The cell may reach below the image, so the search stops at the view's height to keep the
        // pixel reads inside it.
        for (int y = cell.CellTop; y < std::min(cell.CellBottom, kViewH) && !ink; ++y)
            for (int x = cell.CellLeft; x < cell.CellRight && !ink; ++x) ink = image.pixel(x, y) != image.pixel(c1.ColLeft, kViewH - 1);
        if (const std::string why = CheckCells(first, std::max(firstRowVerses, 1), false); !why.empty())
            state.SkipWithError(why.c_str());
        else if (!ink) state.SkipWithError("no ink in the margin's first cell");
        state.counters["verses"] = c1.Cells.Count;
        state.counters["cells"] = c1.Cells.Count + TrnNotes[1][2].Cells.Count;
        state.counters["runs"] = static_cast<double>(runs);
    });
}

// Registers a function once for each testament. The last semicolon is left to the line that uses
// the macro.
#define VLK_BENCH(fn, unit)                                          \
    BENCHMARK_CAPTURE(fn, nt, Testament::New)->Unit(benchmark::unit); \
    BENCHMARK_CAPTURE(fn, ot, Testament::Old)->Unit(benchmark::unit)

VLK_BENCH(BM_MeasureChapter, kMillisecond);
VLK_BENCH(BM_PaintView, kMillisecond);
VLK_BENCH(BM_LayoutTranslationChapter, kMillisecond);
VLK_BENCH(BM_PaintViewWithMargin, kMillisecond);

} // namespace

// Both testaments must be on disk before the first benchmark runs, or the program ends with 1.
int main(int argc, char** argv) {
    return vlk::bench::RunQtBenchmarks<QGuiApplication>(argc, argv, "vlk_render_bench", DataRoot(),
                                                        {Testament::New, Testament::Old}, ProgramDirOf);
}
