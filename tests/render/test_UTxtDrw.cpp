#include "render/UTxtDrw.h"

#include "platform/core/Numeric.h"
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/USearchHits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace vlk;

namespace {

constexpr int kAdvance = 10;
constexpr std::uint16_t kRow = 0x2000, kBook = 0x4000;

// Search hits of text 0 at chosen positions.
class FakeHits : public ISearchHits {
public:
    std::set<std::int32_t> hits;
    bool HasQuery() const override { return true; }
    std::uint8_t HitTextNo() const override { return 0; }
    std::int64_t HitMapPositions() const override { return 1000; }
    bool TestHitBit(std::int32_t pos) const override { return hits.contains(pos); }
    void ResizeHitMap(bool) override {}
    TSearchLineFlags& FirstResults() override { return results; }
    bool WalkRenderingRing(int, std::int32_t&, std::uint8_t&, std::uint8_t&, std::int32_t&) override { return false; }
    TSearchLineFlags results;
};

struct CellView {
    int kind;
    std::int32_t pos;
    bool operator==(const CellView&) const = default;
};
struct RowView {
    std::vector<CellView> cells;
    std::int32_t first = 0;  // cell index of the row's first cell
    bool heading = false;    // the window's book heading (or "~") row
};

// The engine on an in-memory text: word n's main-line text is n letters (10 px
// each on the recording backend), every sublinear text one letter; books MAT
// (chapter 1) and MRK (chapter 1, starting at position 100).
class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetFontGlobals();
        SetFactoryItemHeights(ItemHeight);
        ResetShared();  // keeps the renderer's line-metrics hook
        TShared::SetZoomStep(0);
        ClearLayoutCells();
        ResetEditServices();
        ResetTargetStyles();
        auto plain = std::make_unique<gfx::RecordingBackend>(kAdvance, 16);
        auto shaped = std::make_unique<gfx::RecordingBackend>(kAdvance, 16);
        plainLog = plain.get();
        shapedLog = shaped.get();
        r->SetBackends(std::move(plain), std::move(shaped));
        TCalcpos& cp = *store->Calcpos;
        cp.Books[1].Code = "MAT";
        cp.Books[2].Code = "MRK";
        cp.BookCount = 2;
        cp.Chapters[0] = {1, 1, 10, 1};
        cp.Chapters[1] = {2, 1, 10, 100};
        cp.Chapters[2] = {0, 0, 0, kChapterSentinel};
        cp.LastChapter = 1;
        TViewOptions& o = store->Options;
        o.LayoutSwitch4 = true;
        o.LayoutSwitch37 = true;
        o.ShowNonEntries = true;
        o.toggles = true;
        o.TxtCmsShow = true;
        o.variantsigns = true;
        for (int v = 1; v <= 5; ++v) o.VariantShown(v) = true;
        SetLines(3);
    }
    void TearDown() override {
        SearchHits = nullptr;
        ResetShared(false);
        ClearLayoutCells();
    }

    void SetLines(int n) {
        TWl& w = store->Lines;
        w.SetLineCount(n);
        for (int L = 0; L < n; ++L) {
            w.Line(L).Visible = true;
            w.Line(L).Fonts[0] = TslFont{"DejaVu Sans", -16, 0x000000, 1, 1};
            auto& e = store->Entries[L];
            e.assign(100, Twlistrec{});
            for (int k = 0; k < 100; ++k) {
                e[static_cast<std::size_t>(k)].next = k;
                e[static_cast<std::size_t>(k)].text = L == 0 ? std::string(static_cast<std::size_t>(k), 'a')
                                                             : std::string(1, static_cast<char>('a' + L));
            }
        }
    }
    // Codes from position 1 on; the loader's sentinels after them; choice 0 everywhere.
    void SetStream(const std::vector<std::uint16_t>& codes, std::uint8_t choice = 0) {
        store->Stream = {0};
        store->Stream.insert(store->Stream.end(), codes.begin(), codes.end());
        store->StreamLast = static_cast<std::int32_t>(store->Stream.size()) - 1;
        store->Stream.push_back(65001);
        store->Stream.push_back(16384);
        for (int L = 1; L < store->Lines.Count(); ++L) store->Choices[L].assign(store->Stream.size(), choice);
    }
    void Prepare(int width = 1000, int rectWidth = 0) {
        if (rectWidth == 0) rectWidth = width;
        store->Lines.Layout.spcWdth[0] = 10;  // HalfSpace 5
        store->Lines.Layout.dyLine[0] = 2;
        store->Lines.Layout.dyFirst[0] = 3;
        store->Lines.Layout.dyLast[0] = 1;
        TViewArea a;
        a.Target = target;
        a.Canvas = &canvas;
        a.TextRect = {0, 0, rectWidth, 600};
        a.PageRect = {0, 0, rectWidth, 600};
        a.LengthScale = 1.0;
        r->SetupViewFonts(0, 0, 1.0);
        Shared.ComputeLineLayout(store->Lines.Count() - 1, a);
        Shared.Area = a;
    }
    // The output target Prepare lays out for: 0 the screen, 1 and 2 print.
    int target = 0;
    // Renders rows from `from` between 0 and width, answering book ends as the
    // window does, until the range or the text ends.
    std::vector<RowView> Rows(std::int32_t from, std::int32_t width, std::int32_t end = 1 << 30, int rectWidth = 0) {
        Prepare(width, rectWidth);
        const int maxRows = 40;
        std::vector<RowView> rows;
        LastCell[0] = 0;
        RenderStartPos = from;
        LayoutEndPos = end;
        e->ResetLayout();
        std::int32_t y = 10;
        for (int i = 0; i < maxRows; ++i) {
            const std::int32_t first = LastCell[0];
            e->DrawText(0, width, y);
            RowView row;
            row.first = first;
            for (std::int32_t c = first; c < LastCell[0]; ++c)
                row.cells.push_back({LayoutCells[0][c].Kind, LayoutCells[0][c].WordPos});
            const bool kept = !row.cells.empty();
            if (kept) rows.push_back(row);
            if (store->LayoutState[RptBookEnd]) {
                // The window draws the heading on the next row (or on this one when
                // it kept nothing) and lays out on after it, the verse's flags held.
                RowView heading;
                heading.heading = true;
                rows.push_back(heading);
                store->LayoutState[RptBookEnd] = 0;
                store->LayoutState[RptNewRow] = 0;
                store->LayoutState[RptHold] = 1;
            }
            if (e->EndReached || LayoutPos > store->StreamLast) break;
            y += Shared.CellHeight;
        }
        return rows;
    }
    static std::vector<std::int32_t> WordsOf(const std::vector<RowView>& rows) {
        std::vector<std::int32_t> out;
        for (const RowView& r : rows)
            for (const CellView& c : r.cells)
                if (c.kind == ckWord) out.push_back(c.pos);
        return out;
    }
    std::vector<std::int32_t> StreamWords(std::int32_t from, std::int32_t to) {
        std::vector<std::int32_t> out;
        for (std::int32_t p = from; p <= to; ++p) {
            const std::uint16_t c = store->Stream[static_cast<std::size_t>(p)];
            if (c >= 65000) ++p;
            else if (c < 64000) out.push_back(p);
        }
        return out;
    }
    const TLayoutCell& C(int i) const { return LayoutCells[0][i]; }
    std::vector<gfx::RecordingCanvas::Op> Ops(const std::string& kind) const {
        std::vector<gfx::RecordingCanvas::Op> out;
        for (const auto& op : canvas.Ops)
            if (op.Kind == kind) out.push_back(op);
        return out;
    }
    // Runs drawn into the row (measuring draws at baseline 0 on no canvas).
    std::vector<gfx::RecordingBackend::Run> DrawnRuns() const {
        std::vector<gfx::RecordingBackend::Run> out;
        for (const auto* log : {plainLog, shapedLog})
            for (const auto& run : log->Runs)
                if (run.Y != 0) out.push_back(run);
        return out;
    }
    // One row from the start, measured or painted.
    void OneRow(std::int32_t from, std::int32_t width, std::int32_t y = 10) {
        Prepare(width);
        LastCell[0] = 0;
        RenderStartPos = from;
        LayoutEndPos = 1 << 30;
        e->ResetLayout();
        canvas.Ops.clear();
        plainLog->Runs.clear();
        shapedLog->Runs.clear();
        e->DrawText(0, width, y);
    }

    TIntLinScope store;
    TRenderTxtScope r;
    TTxtDrwScope e;
    gfx::RecordingCanvas canvas;
    gfx::RecordingBackend* plainLog = nullptr;
    gfx::RecordingBackend* shapedLog = nullptr;
};

// ---------------------------------------------------------------------------
// Layout state

TEST_F(Engine, ResetLayoutAndClearedCells) {
    SetStream({65001, kRow, 3, 4, 65002, 0, 5});
    Prepare();
    LinkMarks[0][0].Position = 77;
    e->VerseMarkIndex = 5;
    store->LayoutState.fill(1);
    LastCell[0] = 0;
    e->ResetLayout();
    EXPECT_EQ(LinkMarks[0][0].Position, -1);
    EXPECT_EQ(e->VerseMarkIndex, -1);
    const std::array<std::uint8_t, 8> reported{0, 0, 0, 1, 1, 0, 1, 0};
    EXPECT_EQ(store->LayoutState, reported);

    e->HalfSpace = 7;
    FillCell = 3;
    LayoutCells[0][3].Visible = 0;
    LayoutCells[0][3].Clipped = 1;
    e->ClearCell();
    const TLayoutCell& c = C(3);
    EXPECT_EQ(c.Visible, 1);
    EXPECT_EQ(c.Clipped, 0);
    EXPECT_EQ(c.GapBefore, 1);
    EXPECT_EQ(c.GapAfter, 1);
    EXPECT_EQ(c.PadLeft, 7);
    EXPECT_EQ(c.PadRight, 7);

    // The first verse start painted is verse mark 0.
    OneRow(1, 1000);
    EXPECT_EQ(e->VerseMarkIndex, 1);
    EXPECT_EQ(LinkMarks[0][0].Position, 1);
    EXPECT_EQ(C(0).Kind, ckVerseStart);
    EXPECT_EQ(C(1).VerseIndex, 0);
    EXPECT_EQ(C(4).VerseIndex, 1);

    // A full plane: the reset clears no cell past the table.
    LastCell[0] = LayoutCellCount;
    EXPECT_NO_THROW(e->ResetLayout());
}

TEST_F(Engine, PlanesAreSeparateAndBoundsAreChecked) {
    SetStream({65001, kRow, 3, 4, 65002, 0, 5, 6});
    OneRow(1, 1000);
    const std::int32_t last0 = LastCell[0];
    const TLayoutCell word0 = C(1);
    Shared.Plane = 1;
    LastCell[1] = 0;
    RenderStartPos = 5;
    e->ResetLayout();
    e->DrawText(0, 300, 10);
    EXPECT_EQ(LayoutCells[1][0].WordPos, 5);
    EXPECT_EQ(LastCell[0], last0);
    EXPECT_EQ(C(1).WordPos, word0.WordPos);
    EXPECT_EQ(C(1).X, word0.X);
    EXPECT_EQ(LinkMarks[0][0].Position, 1);

    Shared.Plane = 2;
    EXPECT_THROW(e->DrawText(0, 300, 10), RangeError);
    EXPECT_THROW(e->ResetLayout(), RangeError);
    Shared.Plane = 0;
    FillCell = LayoutCellCount;
    EXPECT_THROW(e->ClearCell(), RangeError);
}

// ---------------------------------------------------------------------------
// The row pass

TEST_F(Engine, RowsTakeEveryWordOnceAndTheExtraCellStartsTheNextRow) {
    // Words of 20..70 px; rows of 200 px break inside verses.
    SetStream({65001, kRow, 2, 3, 4, 5, 6, 7, 65002, 0, 2, 3, 4, 5, 6, 7, 65003, 0, 7, 6, 5, 4, 3, 2});
    Prepare(200);
    std::vector<RowView> rows = Rows(1, 200);
    ASSERT_TRUE(rows.back().heading);  // "~" after the end of the text
    rows.pop_back();
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(WordsOf(rows), StreamWords(1, store->StreamLast));
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        ASSERT_FALSE(rows[i].cells.empty());
        // A verse start always keeps its first word with it.
        EXPECT_NE(rows[i].cells.back().kind, ckVerseStart) << i;
        // The next row begins right after this one's last cell.
        const CellView& last = rows[i].cells.back();
        const CellView& next = rows[i + 1].cells.front();
        EXPECT_GT(next.pos, last.pos);
        EXPECT_EQ(StreamWords(last.pos + 1, next.pos - 1).size(), 0u) << i;
    }
    // The last row ends the text: LayoutPos past StreamLast, the closing
    // sentinel's book flag reported.
    EXPECT_GT(LayoutPos, store->StreamLast);
    EXPECT_EQ(store->LayoutState[RptHold], 1);
}

TEST_F(Engine, RowBreaksByVerseFlagsAndNvnl) {
    struct Case {
        const char* name;
        bool nvnl, option37;
        std::vector<std::uint16_t> stream;
        std::vector<std::vector<std::int32_t>> rows;  // kept cell positions per row
    };
    const std::vector<Case> cases = {
        {"no flags: one row", false, true, {65001, 0, 2, 65002, 0, 3, 65003, 0, 4}, {{1, 3, 4, 6, 7, 9}}},
        {"nvnl: every verse a row", true, true, {65001, 0, 2, 65002, 0, 3, 65003, 0, 4}, {{1, 3}, {4, 6}, {7, 9}}},
        {"bit 13 always ends a row", false, false, {65001, 0, 2, 65002, kRow, 3, 65003, 0, 4}, {{1, 3}, {4, 6, 7, 9}}},
        {"bit 14 without option 37: no break", false, false, {65001, 0, 2, 65002, kBook, 3, 65003, 0, 4},
         {{1, 3, 4, 6, 7, 9}}},
        {"bit 14 with option 37: heading row between", false, true, {65001, 0, 2, 65002, kBook, 3, 65003, 0, 4},
         {{1, 3}, {4, 6, 7, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->Options.nvnl = c.nvnl;
        store->Options.LayoutSwitch37 = c.option37;
        SetStream(c.stream);
        std::vector<RowView> rows = Rows(1, 1000);
        std::vector<std::vector<std::int32_t>> got;
        for (const RowView& r : rows) {
            std::vector<std::int32_t> p;
            for (const CellView& cell : r.cells) p.push_back(cell.pos);
            if (!p.empty()) got.push_back(p);
        }
        EXPECT_EQ(got, c.rows);
    }
}

// "Stop end verse" ends a printed range with its end verse inside a row: the
// range ends at the marker of verse 3. The screen and an unticked option lay
// the row out to its end.
TEST_F(Engine, StopEndVerseEndsAPrintedRowAtTheRangeEnd) {
    struct Case {
        const char* name;
        bool stop;
        int target;
        std::vector<std::int32_t> cells;
    };
    const Case cases[] = {
        {"print, ticked", true, 1, {1, 3, 4, 6}},
        {"preset B, ticked", true, 2, {1, 3, 4, 6}},
        {"print, unticked", false, 1, {1, 3, 4, 6, 7, 9}},
        {"screen, ticked", true, 0, {1, 3, 4, 6, 7, 9}},
    };
    SetStream({65001, 0, 2, 65002, 0, 3, 65003, 0, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->Options.lineBreak = c.stop;
        target = c.target;
        const std::vector<RowView> rows = Rows(1, 1000, 7);
        ASSERT_FALSE(rows.empty());
        std::vector<std::int32_t> got;
        for (const CellView& cell : rows[0].cells) got.push_back(cell.pos);
        EXPECT_EQ(got, c.cells);
        EXPECT_EQ(e->EndReached, 1);
    }
}

TEST_F(Engine, HiddenWordsAndMarksMakeNoCell) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> stream;
        std::vector<CellView> cells;  // after the verse start at 1
        void (*options)(TViewOptions&);
    };
    const std::vector<Case> cases = {
        {"category off hides the word only", {65001, 0, 64110, 3, 4}, {{ckWord, 5}}, [](TViewOptions& o) { o.toggles = false; }},
        {"comment off", {65001, 0, 64113, 3, 4}, {{ckWord, 5}}, [](TViewOptions& o) { o.TxtCmsShow = false; }},
        {"variant not shown", {65001, 0, 64402, 3, 4}, {{ckWord, 5}}, [](TViewOptions& o) { o.VariantShown(2) = false; }},
        {"variant shown", {65001, 0, 64402, 3, 4}, {{ckWord, 4}, {ckWord, 5}}, [](TViewOptions&) {}},
        {"64002 with variant 1 off", {65001, 0, 64002, 3, 4}, {{ckWord, 4}, {ckWord, 5}},
         [](TViewOptions& o) { o.VariantShown(1) = false; }},
        {"64002 shown", {65001, 0, 64002, 3, 4}, {{ckSign, 3}, {ckWord, 4}, {ckWord, 5}}, [](TViewOptions&) {}},
        {"variant past the fifth passes over", {65001, 0, 64406, 3, 4}, {{ckWord, 4}, {ckWord, 5}},
         [](TViewOptions&) {}},
        {"sign hidden without toggles", {65001, 0, 3, 64010, 4}, {{ckWord, 3}, {ckWord, 5}},
         [](TViewOptions& o) { o.toggles = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        store->Calcpos->VariantCount = 5;
        c.options(store->Options);
        SetStream(c.stream);
        OneRow(1, 1000);
        std::vector<CellView> got;
        for (int i = 1; i < LastCell[0]; ++i) got.push_back({C(i).Kind, C(i).WordPos});
        EXPECT_EQ(got, c.cells);
        // The word after a hidden one carries no switch of it.
        const TLayoutCell& lastWord = C(LastCell[0] - 1);
        EXPECT_EQ(lastWord.SignKind, 0);
        EXPECT_EQ(lastWord.CellSwitches, (std::array<std::uint8_t, 13>{}));
    }
}

TEST_F(Engine, SwitchesShapeTheWordCell) {
    store->Calcpos->VariantCount = 2;
    // 64110 then 64113: SignKind 5 but 64110's paddings; 64116 widens by 2 HS each side.
    SetStream({65001, 0, 64110, 64113, 3, 64116, 4, 64402, 5, 6});
    OneRow(1, 1000);
    const TLayoutCell& hook = C(1);
    EXPECT_EQ(hook.SignKind, 5);
    EXPECT_EQ(hook.PadLeft, -2);  // -round(5 / 2), half to even
    EXPECT_EQ(hook.PadRight, -2);
    EXPECT_EQ(hook.NoBreakBefore, 1);
    EXPECT_EQ(hook.GapBefore + hook.GapAfter, 0);
    EXPECT_EQ(hook.CellSwitches[0] + hook.CellSwitches[3], 2);
    const TLayoutCell& boxed = C(2);
    EXPECT_EQ(boxed.ExtraLeft, 10);
    EXPECT_EQ(boxed.ExtraRight, 10);
    const TLayoutCell& variant = C(3);
    EXPECT_EQ(variant.SignKind, 5);
    EXPECT_EQ(variant.InVariant[1], 1);
    EXPECT_EQ(variant.InVariant[0], 0);
    EXPECT_EQ(variant.NoVariantShown, 0);
    EXPECT_EQ(C(4).InVariant[1], 0);
}

TEST_F(Engine, JustificationSpreadsTheFreeWidthOverTheGaps) {
    // Seven words of 30 px on rows of 200: rows are justified to the right edge.
    SetStream({65001, kRow, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    store->Options.Justify = true;
    const std::vector<RowView> rows = Rows(1, 200);
    ASSERT_GE(rows.size(), 2u);
    const int first = rows[0].first, last = rows[1].first - 1;
    const TLayoutCell& end = C(last);
    EXPECT_EQ(end.X + end.Width + end.ExtraRight, 200);
    // Gaps are real: each grows by the same share, rounded only at the cell.
    std::vector<int> steps;
    for (int i = first + 2; i <= last; ++i) steps.push_back(C(i).X - C(i - 1).X);
    EXPECT_LE(*std::max_element(steps.begin(), steps.end()) - *std::min_element(steps.begin(), steps.end()), 1);

    // Without "Justify" the row is left as it fits; never shrunk.
    store->Options.Justify = false;
    const std::vector<RowView> plain = Rows(1, 200);
    EXPECT_LT(C(plain[1].first - 1).X + 30, 200);
    for (int i = first; i <= last; ++i) EXPECT_LE(C(i).X, LayoutCells[0][i].X);

    // A row ended before a verse start under "nvnl" is not justified.
    store->Options.Justify = true;
    store->Options.nvnl = true;
    SetStream({65001, 0, 3, 3, 65002, 0, 3});
    const std::vector<RowView> byVerse = Rows(1, 200);
    EXPECT_EQ(byVerse[0].cells.size(), 3u);
    EXPECT_EQ(C(2).X - C(1).X, 30 + 10);  // width + both paddings
}

TEST_F(Engine, RightToLeftMirrorsEveryCell) {
    SetStream({3, 4, 5, 6, 7, 8, 9, 10});
    OneRow(1, 300);
    std::vector<TLayoutCell> ltr(&LayoutCells[0][0], &LayoutCells[0][0] + LastCell[0]);
    store->Options.right2left = true;
    OneRow(1, 300);
    ASSERT_EQ(static_cast<std::size_t>(LastCell[0]), ltr.size());
    // The first cell (no left padding) sits at the right edge.
    EXPECT_EQ(C(0).X, 300 - C(0).Width);
    for (int i = 0; i < LastCell[0]; ++i) {
        EXPECT_EQ(C(i).Width, ltr[static_cast<std::size_t>(i)].Width);
        EXPECT_EQ(C(i).X, 0 + 300 - ltr[static_cast<std::size_t>(i)].X - C(i).Width) << i;
        if (i > 0) {
            EXPECT_LT(C(i).X, C(i - 1).X);
        }
    }
}

TEST_F(Engine, StopModeStopsAtTheWordOrPastItsX) {
    SetStream({3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    Prepare(6000);
    LastCell[0] = 0;
    RenderStartPos = 1;
    e->ResetLayout();
    e->StopPos = 4;
    e->DrawText(0, 6000, 10, true, true, true, 0);
    // startFit keeps every cell that starts before the edge: the pass ended at word 4.
    EXPECT_EQ(C(LastCell[0] - 1).WordPos, 4);

    LastCell[0] = 0;
    e->ResetLayout();
    // Without stopAtWord: cells go on until their running width passes the stop
    // word's x (3 × 30 = 90) by more than 40.
    e->DrawText(0, 6000, 10, true, true, false, 40);
    EXPECT_EQ(C(LastCell[0] - 1).WordPos, 6);  // x 150 > 130 stopped the pass after word 6
}

TEST_F(Engine, TooWideFirstCellIsAloneAndTheNextRowFollowsIt) {
    SetStream({3, 60, 4, 5});  // word 60 is 600 px on a 200 px row of a wider text rectangle
    const std::vector<RowView> rows = Rows(1, 200, 1 << 30, 1000);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells, (std::vector<CellView>{{ckWord, 1}}));
    EXPECT_EQ(rows[1].cells, (std::vector<CellView>{{ckWord, 2}}));
    const TLayoutCell& wide = C(rows[1].first);
    EXPECT_EQ(wide.Clipped, 1);
    EXPECT_EQ(wide.Visible, 0);
    EXPECT_EQ(wide.Width, 250);  // cut at the renderer's maximum
    EXPECT_EQ(rows[2].cells.front(), (CellView{ckWord, 3}));
    EXPECT_EQ(WordsOf(rows), StreamWords(1, store->StreamLast));

    // Narrowed to a text rectangle as wide as the row, it fits there.
    const std::vector<RowView> narrowed = Rows(1, 200);
    EXPECT_EQ(C(narrowed[1].first).Width, 200);
    EXPECT_EQ(C(narrowed[1].first).Clipped, 0);
}

TEST_F(Engine, BookBoundaryPutsTheHeadingRowFirst) {
    // Matthew ends with words at 98 and 99; Mark's first marker at 100.
    std::vector<std::uint16_t> s(97, 64000);  // passed over
    s.insert(s.end(), {3, 4, 65001, kRow | kBook, 5, 6, 65002, 0, 7});
    SetStream(s);
    ASSERT_EQ(store->Stream[100], 65001);
    struct Case {
        std::int32_t from;
        std::vector<std::vector<CellView>> rows;
    };
    const Case cases[] = {
        // From the book's first marker: a row with no cell (the heading), then the verse.
        {100, {{{-1, 0}}, {{ckVerseStart, 100}, {ckWord, 102}, {ckWord, 103}, {ckVerseStart, 104}, {ckWord, 106}}}},
        // From the word before it: that word, the heading, then the verse.
        {99, {{{ckWord, 99}}, {{-1, 0}}, {{ckVerseStart, 100}, {ckWord, 102}, {ckWord, 103}, {ckVerseStart, 104}, {ckWord, 106}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<RowView> rows = Rows(c.from, 1000);
        std::vector<std::vector<CellView>> got;
        for (const RowView& r : rows) got.push_back(r.heading ? std::vector<CellView>{{-1, 0}} : r.cells);
        got.pop_back();  // "~" after the end of the text
        EXPECT_EQ(got, c.rows);
    }
}

// ---------------------------------------------------------------------------
// Cell texts and word painting

TEST_F(Engine, CellTextsOfCodeZeroCutFieldsAndTheCache) {
    store->Entries[1][4].text = std::string(40, 'x');  // 400 px: cut at 250
    SetStream({0, 4});
    OneRow(1, 1000);
    EXPECT_EQ(C(0).Width, 500);
    EXPECT_EQ(CellTextCache[0][0].Text, ".     .     ");
    const TCellText& cut = CellTextCache[0][1 * 3 + 1];
    EXPECT_LE(cut.Width, 250);
    EXPECT_EQ(cut.LongField, 0);
    bool ellipsis = false;
    for (const auto& run : DrawnRuns()) ellipsis |= run.Text.endsWith("...");
    EXPECT_TRUE(ellipsis);

    store->Options.ShowCompleteFields = true;
    OneRow(1, 1000);
    EXPECT_EQ(CellTextCache[0][1 * 3 + 1].Width, 400);

    // A repaint with CellTextRebuild 0 draws the cached texts, not the lists'.
    store->Entries[2][4].text = "NEW";
    CellTextRebuild = 0;
    OneRow(1, 1000);
    EXPECT_EQ(CellTextCache[0][1 * 3 + 2].Text, "c");
    CellTextRebuild = 1;
    OneRow(1, 1000);
    EXPECT_EQ(CellTextCache[0][1 * 3 + 2].Text, "NEW");
    bool drawn = false;
    for (const auto& run : DrawnRuns()) drawn |= run.Text == "NEW";
    EXPECT_TRUE(drawn);
}

// Widths are kept per line and entry but follow the entry's text: more
// entries than the table first holds keep their own widths, and an entry
// edited between two renders is measured again, short or long.
TEST_F(Engine, MeasuredWidthsFollowTheEntriesTexts) {
    constexpr int kWords = 1500;
    std::vector<std::uint16_t> codes;
    for (int L = 0; L < 3; ++L) {
        auto& list = store->Entries[L];
        list.assign(kWords + 1, Twlistrec{});
        for (int k = 0; k <= kWords; ++k) {
            list[static_cast<std::size_t>(k)].next = k;
            list[static_cast<std::size_t>(k)].text =
                std::string(static_cast<std::size_t>(1 + (k * (L + 3)) % 11), static_cast<char>('a' + L));
        }
    }
    for (int k = 1; k <= kWords; ++k) codes.push_back(static_cast<std::uint16_t>(k));
    SetStream(codes);
    const auto check = [&](const char* when) {
        const int visible = store->Lines.Layout.VisibleCount;
        ASSERT_EQ(visible, 3);
        std::int32_t words = 0;
        for (std::int32_t c = 0; c < LastCell[0]; ++c) {
            if (C(c).Kind != ckWord) continue;
            ++words;
            std::int32_t widest = 0;
            for (int k = 0; k < visible; ++k) {
                const TCellText& t = CellTextCache[0][c * visible + k];
                EXPECT_EQ(t.Width, kAdvance * static_cast<std::int32_t>(t.Text.size())) << when << " cell " << c;
                widest = std::max(widest, t.Width);
            }
            EXPECT_EQ(C(c).Width, widest) << when << " cell " << c;
        }
        EXPECT_EQ(words, kWords) << when;
    };
    Rows(1, 40000);
    check("first");
    store->Entries[1][7].text = "a longer rendering";        // kept by entry
    store->Entries[2][8].text = std::string(24, 'z');        // too long to keep by entry
    store->Entries[1][9].text = "";
    Rows(1, 40000);
    check("edited");
    EXPECT_EQ(CellTextCache[0][6 * 3 + 1].Text, "a longer rendering");
}

// A kept width is found by entry and confirmed by the entry's text, compared
// in pieces: an edit of one letter that keeps the length, at the start, in the
// middle or at the end of a text of any length that is kept by entry, is
// measured again. A narrow "i" makes such edits change the width.
TEST_F(Engine, SameLengthEditsAreMeasuredAgain) {
    class NarrowI : public gfx::RecordingBackend {
    public:
        gfx::TextSize Measure(const gfx::Canvas&, const QString& s) override {
            int w = 0;
            for (const QChar ch : s) w += ch == u'i' ? 4 : kAdvance;
            return {w, 16};
        }
    };
    r->SetBackends(std::make_unique<NarrowI>(), std::make_unique<NarrowI>());
    const auto width = [](const std::string& s) {
        return static_cast<std::int32_t>(4 * std::count(s.begin(), s.end(), 'i') +
                                         kAdvance * std::count_if(s.begin(), s.end(), [](char ch) { return ch != 'i'; }));
    };
    constexpr int kLongest = 24;  // one past what is kept by entry
    std::vector<std::uint16_t> codes;
    for (int n = 1; n <= kLongest; ++n) codes.push_back(static_cast<std::uint16_t>(n));
    SetStream(codes);
    auto& list = store->Entries[1];
    const auto render = [&](const char* when, int at) {
        for (int n = 1; n <= kLongest; ++n) {
            std::string text(static_cast<std::size_t>(n), 'a');
            if (at >= 0) text[static_cast<std::size_t>(at == 0 ? 0 : at == 1 ? n / 2 : n - 1)] = 'i';
            list[static_cast<std::size_t>(n)].text = text;
        }
        CellTextRebuild = 1;
        Rows(1, 40000);
        int words = 0;
        for (std::int32_t c = 0; c < LastCell[0]; ++c) {
            if (C(c).Kind != ckWord) continue;
            ++words;
            const TCellText& t = CellTextCache[0][c * 3 + 1];
            EXPECT_EQ(t.Text, list[C(c).Code].text) << when << " word " << C(c).Code;
            EXPECT_EQ(t.Width, width(t.Text)) << when << " word " << C(c).Code;
        }
        EXPECT_EQ(words, kLongest) << when;
    };
    for (const auto& [when, at] : {std::pair{"first letter", 0}, std::pair{"middle letter", 1},
                                   std::pair{"last letter", 2}}) {
        render("unedited", -1);
        render(when, at);
    }
}

TEST_F(Engine, ConnectedWordsFoldIntoTheNextCell) {
    store->Options.ShowWordsConnect = true;
    store->Entries[1][4].text = "to<=>";
    SetStream({4, 5, 6});
    OneRow(1, 1000);
    EXPECT_EQ(C(0).Width, 0);
    EXPECT_EQ(C(0).GapBefore + C(0).GapAfter + C(0).PadLeft + C(0).PadRight, 0);
    EXPECT_EQ(C(0).ConnectCount, 1);
    EXPECT_EQ(CellTextCache[0][3 + 0].Text, std::string(4, 'a') + std::string(5, 'a'));
    EXPECT_EQ(CellTextCache[0][3 + 1].Text, "to<=>");  // the first's text alone
    EXPECT_EQ(CellTextCache[0][3 + 2].Text, "c | c");
    EXPECT_EQ(CellTextCache[0][6 + 2].Text, "c");       // the third joins nothing
}

TEST_F(Engine, RepeatedRenderingsAreBlankedBetweenTheComparisonLines) {
    SetLines(4);
    CompareLineA = 2;
    CompareLineB = 3;
    store->Entries[2][4].text = "Same";
    store->Entries[3][4].text = "same";
    struct Case {
        bool up, dn;
        std::vector<int> blanked;  // visible lines whose text is left out
    };
    // With both on, line 2 compares downwards ("Up" wins) and line 3, which has
    // no line below, upwards.
    const Case cases[] = {{false, false, {}}, {true, false, {2}}, {false, true, {3}}, {true, true, {2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << c.dn);
        store->Options.BlankIfSameUp = c.up;
        store->Options.BlankIfSameDn = c.dn;
        SetStream({4});
        OneRow(1, 1000);
        int same = 0;
        for (const auto& run : DrawnRuns()) same += run.Text.compare(QString("same"), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(same, 2 - static_cast<int>(c.blanked.size()));
        const TColor faint = BlendColor(Settings.Color(clBgInt), 0, 0.1);
        std::vector<int> faintAt, want;
        for (const auto& op : Ops("polyline"))
            if (op.Color == static_cast<gfx::TColor>(faint)) faintAt.push_back(op.Points[0].y());
        for (int k : c.blanked) want.push_back(10 + store->Lines.Layout.VisibleLines[k].Baseline + 1);
        EXPECT_EQ(faintAt, want);
    }
}

TEST_F(Engine, HitStylesMarkOnlyTheFirstVisibleLine) {
    FakeHits hits;
    hits.hits = {2};
    SearchHits = &hits;
    TViewOptions& o = store->Options;
    o.MarkSearchHits = o.ST_YellowBG = o.ST_RedLine = o.ST_Bold = true;
    SetStream({3, 4, 5});
    OneRow(1, 1000, 20);
    EXPECT_EQ(C(1).SearchHit, 1);
    EXPECT_EQ(e->HitCellCount, 1);
    EXPECT_EQ(e->HitCells[0], 1);
    const TLineLayout& lay = store->Lines.Layout;
    const auto fills = Ops("fill");
    std::vector<gfx::RecordingCanvas::Op> yellow;
    for (const auto& f : fills)
        if (f.Color == static_cast<gfx::TColor>(Settings.Color(clSrchTag))) yellow.push_back(f);
    ASSERT_EQ(yellow.size(), 1u);
    EXPECT_EQ(yellow[0].R, (gfx::Rect{C(1).X, 20 + lay.VisibleLines[0].Top + 1, C(1).X + 40,
                                      20 + lay.VisibleLines[1].Top - 1}));
    int red = 0;
    for (const auto& p : Ops("polyline")) red += p.Color == 0x0000FF;
    EXPECT_EQ(red, 1);
    // Bold only in line 0 of the hit word (its width counted bold as measured).
    int bold = 0;
    for (const auto& run : DrawnRuns()) bold += run.Font.bold();
    EXPECT_EQ(bold, 1);

    // With one visible line the band ends at the row's end entry.
    SetLines(1);
    SetStream({3, 4, 5});
    OneRow(1, 1000, 20);
    yellow.clear();
    for (const auto& f : Ops("fill"))
        if (f.Color == static_cast<gfx::TColor>(Settings.Color(clSrchTag))) yellow.push_back(f);
    ASSERT_EQ(yellow.size(), 1u);
    EXPECT_EQ(yellow[0].R.Bottom, 20 + store->Lines.Layout.VisibleLines[1].Top - 1);
}

TEST_F(Engine, VariantRowsOfTheMainLine) {
    store->Calcpos->VariantCount = 2;
    store->Options.ShowVarMode = 2;
    SetStream({3, 64402, 4});
    Prepare();
    ASSERT_EQ(Shared.VariantRows, 2);
    ASSERT_EQ(Shared.LastVariantRow, 2);
    OneRow(1, 1000);
    const std::int32_t base = 10 + store->Lines.Layout.VisibleLines[0].Baseline;
    std::vector<std::pair<QString, int>> line0;
    for (const auto& run : DrawnRuns())
        if (run.Text.startsWith('a')) line0.push_back({run.Text, run.Y});
    // Word 3 is common to both variants: once, in the last variant row. Word 4 is
    // in variant 2 only: its text in row 2 and a silver stroke in row 1.
    EXPECT_EQ(line0, (std::vector<std::pair<QString, int>>{{"aaa", base + 16}, {"aaaa", base + 16}}));
    int silver = 0;
    for (const auto& p : Ops("polyline"))
        if (p.Color == 0xC0C0C0) {
            ++silver;
            EXPECT_EQ(p.Points[0].y(), base - 5);
        }
    EXPECT_EQ(silver, 1);
}

TEST_F(Engine, NeverEditedFieldsAndUniqueRenderings) {
    store->Options.colorfill = true;
    store->Options.cUnderline = true;
    SetStream({4}, static_cast<std::uint8_t>(NoChoice));
    OneRow(1, 1000);
    const TColor grey = BlendColor(Settings.Color(clBgInt), 0xC0C0C0, 0.5);
    int filled = 0;
    for (const auto& f : Ops("fill")) filled += f.Color == static_cast<gfx::TColor>(grey);
    EXPECT_EQ(filled, 2);  // both sublinear lines, not line 0
    int underlined = 0;
    for (const auto& p : Ops("polyline")) underlined += p.Color == 0x808080;
    EXPECT_EQ(underlined, 2);

    // Without "ShowNonEntries" a never-edited field is empty and not filled.
    store->Options.ShowNonEntries = false;
    OneRow(1, 1000);
    EXPECT_EQ(CellTextCache[0][1].Text, "");
    filled = 0;
    for (const auto& f : Ops("fill")) filled += f.Color == static_cast<gfx::TColor>(grey);
    EXPECT_EQ(filled, 0);
}

// ---------------------------------------------------------------------------
// Verse starts, marks and signs

TEST_F(Engine, VerseStartsRecordLinkMarksAndLabels) {
    SetStream({65001, 0, 3, 65002, 0, 4, 65003, 0, 5});
    OneRow(1, 1000);
    ASSERT_EQ(VerseLabels.Count, 3);
    EXPECT_EQ(VerseLabels.Verse[2], 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LinkMarks[0][i].BookCode, "MAT");
        EXPECT_EQ(LinkMarks[0][i].ChapterText, "1");
        EXPECT_EQ(LinkMarks[0][i].VerseText, std::to_string(i + 1));
        EXPECT_EQ(LinkMarks[0][i].Position, 1 + 3 * i);
    }
    // Label "1" + ":1" ends at the content x; grey; no triangle.
    const TLayoutCell& v1 = C(0);
    EXPECT_EQ(v1.ExtraLeft, 30);
    const auto texts = Ops("text");
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].Text, ":1");
    EXPECT_EQ(texts[0].R.Left, v1.X - 20);
    EXPECT_EQ(texts[1].Text, "1");
    EXPECT_EQ(texts[1].R.Left, v1.X - 30);
    EXPECT_EQ(texts[0].Color, 0x888888u);
    EXPECT_TRUE(Ops("polygon").empty());

    // Lines layout: a triangle in the marker colour and no label.
    store->Options.LayoutSwitch4 = false;
    store->Options.LayoutSwitch5 = true;
    OneRow(1, 1000);
    EXPECT_TRUE(Ops("text").empty());
    const auto tri = Ops("polygon");
    ASSERT_EQ(tri.size(), 3u);
    const int x0 = C(0).X;
    EXPECT_EQ(tri[0].Points, (std::vector<QPoint>{{x0 - 2, 11}, {x0 + 2, 11}, {x0, 13}}));
    EXPECT_EQ(tri[0].Color, 0xFF0000u);

    // Right to left: the chapter at the mapped x, ":" + verse after it.
    store->Options.LayoutSwitch4 = true;
    store->Options.LayoutSwitch5 = false;
    store->Options.right2left = true;
    OneRow(1, 1000);
    const auto rtl = Ops("text");
    EXPECT_EQ(rtl[0].Text, "1");
    EXPECT_EQ(rtl[0].R.Left, 1000 - 30);
    EXPECT_EQ(rtl[1].Text, ":1");
    EXPECT_EQ(rtl[1].R.Left, 1000 - 20);
}

TEST_F(Engine, SignShapes) {
    SetStream({3});
    Prepare();
    const TLineLayout& lay = store->Lines.Layout;
    const int y = 10;
    const int top = y + lay.VisibleLines[0].Top + 1, bottom = y + lay.VisibleLines[0].Baseline;
    const int mid = static_cast<int>(RoundHalfEven((top + bottom) / 2.0));
    const int x = 100;  // content x of the sign cell below (xLeft 0)
    using P = std::vector<QPoint>;
    struct Case {
        std::uint16_t code;
        std::uint8_t kind;
        std::vector<P> strokes;
        gfx::TColor colour;
    };
    const std::vector<Case> cases = {
        {64002, 1, {P{{x, top}, {x, bottom + 2}}}, 0xFF8888},
        {64003, 2, {P{{x, top}, {x, bottom + 2}}}, 0xFF8888},
        {64001, 3, {P{{x, top}, {x, bottom + 2}}, P{{x, top}, {x - 5, top}}}, 0xFF8888},
        {64010, 6, {P{{x + 4, top}, {x, top}, {x, bottom}, {x + 5, bottom}}}, 0x808080},
        {64011, 7, {P{{x - 4, top}, {x, top}, {x, bottom}, {x - 4, bottom}}}, 0x808080},
        {64012, 8, {P{{x + 4, top}, {x, top}, {x, bottom}, {x + 5, bottom}}, P{{x + 10, top}, {x + 6, top}, {x + 6, bottom}, {x + 11, bottom}}}, 0},
        {64013, 9, {P{{x - 4, top}, {x, top}, {x, bottom}, {x - 5, bottom}}, P{{x - 10, top}, {x - 6, top}, {x - 6, bottom}, {x - 11, bottom}}}, 0},
        {64014, 11, {P{{x + mid - top, top}, {x, mid}, {x + bottom - mid, bottom}}}, 0x808080},
        {64015, 12, {P{{x - (mid - top), top}, {x, mid}, {x - (bottom - mid), bottom}}}, 0x808080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LastCell[0] = 0;
        e->ResetLayout();
        FillCell = 0;
        e->ClearCell();
        LayoutCells[0][0].SignKind = c.kind;
        canvas.Ops.clear();
        e->DrawText(0, 1000, y);  // sets the row's x range (empty stream row)
        canvas.Ops.clear();
        FillCell = 0;
        LayoutCells[0][0].SignKind = c.kind;
        e->PaintSign(x, x, x, y);
        const auto lines = Ops("polyline");
        ASSERT_EQ(lines.size(), c.strokes.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Points, c.strokes[i]) << i;
            EXPECT_EQ(lines[i].Color, c.colour);
        }
    }
}

TEST_F(Engine, SignsInTheViewAndInVariantRows) {
    // A 64010 bracket opens to the right of its x; mirrored it opens to the left.
    store->Options.right2left = true;
    SetStream({3, 64010, 4});
    OneRow(1, 1000);
    ASSERT_EQ(C(1).SignKind, 6);
    auto lines = Ops("polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].Points[0].x(), lines[0].Points[1].x() + 1);
    EXPECT_EQ(lines[0].Points[1].x() - lines[0].Points[0].x(), 4);

    // Variant rows: a word in the second of two shown variants gets its sign once,
    // one line-0 height lower, and the sigla "B" above it in light blue.
    store->Options.right2left = false;
    store->Options.ShowVarMode = 1;
    store->Calcpos->VariantCount = 2;
    store->Variants = {{"A", "", ""}, {"B", "", ""}};
    SetStream({3, 64402, 64116, 4});
    OneRow(1, 1000);
    const TLayoutCell& w = C(1);
    ASSERT_EQ(w.SignKind, 5);
    lines = Ops("polyline");
    std::vector<gfx::RecordingCanvas::Op> brackets;
    for (const auto& l : lines)
        if (l.Color == 0x808080) brackets.push_back(l);
    ASSERT_EQ(brackets.size(), 2u);  // one pair of angle brackets
    const int top0 = 10 + store->Lines.Layout.VisibleLines[0].Top + 1;
    EXPECT_EQ(brackets[0].Points[0].y(), top0 + 16);
    bool sigla = false;
    for (const auto& run : DrawnRuns())
        if (run.Text == "B") {
            sigla = true;
            EXPECT_EQ(run.Color, 0xFF8888u);
            EXPECT_EQ(run.Y, top0);
        }
    EXPECT_TRUE(sigla);
}

} // namespace
