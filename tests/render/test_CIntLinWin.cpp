// The interlinear window's renders on a small in-memory text of two books,
// drawn through recording text backends (10 px a character): book headings,
// the end of the text and rows of one over-wide word.
#include "render/CIntLinWin.h"

#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/Ufocus.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

using namespace vlk;

namespace {

constexpr std::uint16_t kRow = 0x2000, kBook = 0x4000;
constexpr int kLongWord = 99;  // 990 px on the recording backend

// Matthew 1:1 at 1 with words up to 99 (word code 3, three letters, but a
// 99-letter word at 96); Mark 1:1 at 100 with two words, 1:2 at 104 with one.
class WindowRender : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetFontGlobals();
        SetFactoryItemHeights(ItemHeight);
        ResetShared(false);
        TShared::SetZoomStep(0);
        ClearLayoutCells();
        ResetFocus();
        ResetIntLinWinGlobals();
        ResetTrnNotes();
        MarginFraction = DefaultMarginFraction();
        render.emplace();
        auto plain = std::make_unique<gfx::RecordingBackend>(10, 16);
        auto shaped = std::make_unique<gfx::RecordingBackend>(10, 16);
        log = plain.get();
        RenderTxt->SetBackends(std::move(plain), std::move(shaped));

        TCalcpos& cp = *store->Calcpos;
        cp.Books[1].Code = "MAT";
        cp.Books[2].Code = "MRK";
        cp.BookCount = 2;
        cp.Chapters[0] = {1, 1, 10, 1};
        cp.Chapters[1] = {2, 1, 10, 100};
        cp.Chapters[2] = {0, 0, 0, kChapterSentinel};
        cp.LastChapter = 1;
        TViewOptions& o = store->Options;
        o.ShowNonEntries = true;
        o.toggles = true;
        o.TxtCmsShow = true;
        for (int v = 1; v <= 5; ++v) o.VariantShown(v) = true;
        TWl& w = store->Lines;
        w.SetLineCount(3);
        for (int L = 0; L < 3; ++L) {
            w.Line(L).Visible = true;
            w.Line(L).Fonts[0] = TslFont{"DejaVu Sans", -16, 0x000000, 1, 1};
            auto& e = store->Entries[L];
            e.assign(100, Twlistrec{});
            for (int k = 0; k < 100; ++k) {
                e[static_cast<std::size_t>(k)].next = k;
                e[static_cast<std::size_t>(k)].text = L == 0 ? std::string(static_cast<std::size_t>(k), 'a') : "b";
            }
        }
        w.Layout.spcWdth[0] = 10;
        w.Layout.dyLine[0] = 2;
        w.Layout.dyFirst[0] = 3;
        w.Layout.dyLast[0] = 1;
        std::vector<std::uint16_t> s = {65001, 0};
        while (s.size() < 99) s.push_back(3);
        s[95] = kLongWord;  // position 96
        s.insert(s.end(), {65001, kRow | kBook, 5, 6, 65002, 0, 7});
        store->Stream = {0};
        store->Stream.insert(store->Stream.end(), s.begin(), s.end());
        store->StreamLast = static_cast<std::int32_t>(store->Stream.size()) - 1;
        store->Stream.push_back(65001);
        store->Stream.push_back(16384);
        for (int L = 1; L < 3; ++L) store->Choices[L].assign(store->Stream.size(), 0);
        RenderTxt->SetupViewFonts(0, 0, 1.0);
    }
    void TearDown() override {
        win.reset();
        ResetShared(false);
        ResetFocus();
        ClearLayoutCells();
        CurrentPos = 0;
    }
    TIntLinWin& Open(int mode) {
        win.emplace();
        win->BuildUI();
        win->resize(616, 500);
        win->LayoutMode = mode;
        win->SetLayout(false);
        win->show();
        QCoreApplication::processEvents();
        return *win;
    }
    // The y of the cell holding a position (its row's y), -1 when none does.
    int RowOf(std::int32_t pos) {
        for (int c = 0; c < LastCell[0]; ++c)
            if (LayoutCells[0][c].WordPos == pos) return LayoutCells[0][c].Y + store->Lines.Layout.dyLine[0];
        return -1;
    }
    const gfx::RecordingBackend::Run* RunOf(const QString& text) {
        for (const auto& run : log->Runs)
            if (run.Text == text) return &run;
        return nullptr;
    }

    TIntLinScope store;
    std::optional<TRenderTxtScope> render;
    TTxtDrwScope drw;
    TWtextScope wtext;
    gfx::RecordingBackend* log = nullptr;
    std::optional<TIntLinWin> win;
};

TEST_F(WindowRender, HeadingRowBetweenTheBooksAndTildeAtTheEnd) {
    struct Case {
        std::int32_t from;
        std::int32_t lastOfMatthew;  // -1: the page starts at the heading
    };
    for (const Case& c : {Case{97, 99}, Case{99, 99}, Case{100, -1}}) {
        SCOPED_TRACE(c.from);
        TIntLinWin& w = Open(4);
        CurrentPos = c.from;
        log->Runs.clear();
        w.Refresh(3);
        const int h = Shared.CellHeight;
        const int top = w.Area.PageRect.Top;
        const int matthew = c.lastOfMatthew < 0 ? top - h : RowOf(c.lastOfMatthew);
        if (c.lastOfMatthew >= 0) {
            EXPECT_EQ(matthew, top);
        }
        // The heading takes the row after Matthew's last word; Mark follows below it.
        EXPECT_EQ(RowOf(102), matthew + 2 * h);
        const auto* heading = RunOf("MRK");
        ASSERT_NE(heading, nullptr);
        const int textWidth = w.Area.TextRect.Right - w.Area.TextRect.Left;
        EXPECT_EQ(heading->X, w.Area.TextRect.Left + (textWidth - 30) / 2);
        EXPECT_GE(heading->Y, matthew + h);
        EXPECT_LT(heading->Y, matthew + 2 * h);
        // The end of the text: "~" and nothing after it.
        ASSERT_NE(RunOf("~"), nullptr);
        EXPECT_TRUE(w.StopLayout);
        EXPECT_TRUE(w.TextEndShown);
        for (int r = 1; r <= RowCount; ++r) EXPECT_GE(RowStarts[r], RowStarts[r - 1]) << r;
    }
}

TEST_F(WindowRender, RowOfOneOverWideWordIsKeptOnTop) {
    store->Options.ShowCompleteFields = true;  // the word keeps its 990 px
    TIntLinWin& w = Open(3);
    ASSERT_EQ(w.LayoutKind, 2);
    CurrentPos = 96;
    w.Refresh(3);
    const int top = w.Area.TextRect.Top;
    EXPECT_EQ(RowOf(96), top);
    EXPECT_EQ(RowOf(97), top + Shared.CellHeight);
    ASSERT_GE(RowCount, 2);
    EXPECT_EQ(RowStarts[1], 97);
    // The full page keeps it too.
    w.LayoutMode = 4;
    w.SetLayout(false);
    w.Refresh(3);
    EXPECT_EQ(RowOf(97) - RowOf(96), Shared.CellHeight);
}

} // namespace
