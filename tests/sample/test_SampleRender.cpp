// The layout engine on the sample folder with real fonts, driven row by row the
// way the interlinear window's full render drives it (no translation margin).
// Each render is written as a PNG into the build tree for a person to look at.
#include "platform/core/Numeric.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UWtext.h"
#include "render/cTrnNote.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UEditServices.h"
#include "store/Unotes.h"
#include "store/UVerseRef.h"
#include "tests/support/SampleText.h"
#include "tests/support/TranslationFixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::test;

namespace {

// kProgram gets file names appended directly ("KJV.t/" for instance), so it has to end in a slash.
const std::string kProgram = VLK_SAMPLE_DATA_DIR;
const QString kRenders = QStringLiteral(VLK_SAMPLE_RENDERS_DIR);
constexpr int kW = 1200, kH = 800;

// One drawn row of a Render call. The cell numbers index LayoutCells[0] and both ends are
// inclusive, so a row that took the counter from 12 to 20 holds cells 12 to 19.
struct RenderedRow {
    std::int32_t y = 0;
    std::int32_t first = 0, last = 0;  // cells first..last
    bool byVerse = false;              // ended before a verse start: not justified
};

// Render draws a passage and leaves its results in globals: LayoutCells, LastCell, LinkMarks and
// CellTextCache. The tests call Configure, then Render, then read those globals before another
// Render overwrites them. CheckRows holds the position rules that both reading directions share.
class SampleRender : public ::testing::Test {
protected:
    // The scope members r and e are built with the fixture, before this runs, so the resets here
    // have to leave a live renderer usable.
    void SetUp() override {
        ResetSettings();
        ResetFontGlobals();
        SetFactoryItemHeights(ItemHeight);
        ResetShared();  // keeps the renderer's line-metrics hook
        TShared::SetZoomStep(0);
        ClearLayoutCells();
        ResetEditServices();
        ResetTargetStyles();
    }
    // Runs while r and e still exist: members are destroyed only after TearDown, e before r.
    void TearDown() override {
        ResetShared(false);
        ClearLayoutCells();
    }

    // Makes every line of the text visible, so a line's number is also its index among the visible
    // lines; the cache lookups in the tests depend on that. It can be called again on the same
    // text to turn the direction round, as the Genesis test does.
    void Configure(TintLin& s, bool rtl) {
        TWl& w = s.Lines;
        for (int L = 0; L < w.Count(); ++L) {
            w.Line(L).Visible = true;
            w.Line(L).Fonts[0] = TslFont{"DejaVu Sans", L == 0 ? -22 : -13, L == 0 ? 0x000000 : 0x553311, 1, 1};
        }
        w.Layout.dyFirst[0] = 4;
        w.Layout.dyLast[0] = 4;
        w.Layout.dyLine[0] = 3;
        w.Layout.spcWdth[0] = 14;
        TViewOptions& o = s.Options;
        o.LayoutSwitch4 = true;
        o.LayoutSwitch37 = true;
        o.LayoutSwitch5 = false;
        o.Justify = true;
        o.ShowNonEntries = true;
        o.colorfill = true;
        o.toggles = true;
        o.TxtCmsShow = true;
        for (int v = 1; v <= 5; ++v) o.VariantShown(v) = true;
        o.right2left = rtl;
    }

    // Rows from `from` until the range [from, end) is laid out or the page is full.
    // Steps of the view around the rows: before the first row (the canvas and
    // the area set), after each row at its y, after the last row.
    struct RowHooks {
        // Render calls all three without testing them, so a RowHooks that is passed in must have
        // each one filled; an empty std::function would throw.
        std::function<void()> before;
        std::function<void(std::int32_t y)> row;
        std::function<void()> after;
    };
    // Returns one entry for each DrawText call that added cells. A fixedRect replaces the text
    // rectangle that would follow from the reading direction, and without hooks no margin is
    // drawn.
    std::vector<RenderedRow> Render(TintLin& s, std::int32_t from, std::int32_t end, QImage& image,
                                    const TRect* fixedRect = nullptr, const RowHooks* hooks = nullptr) {
        image = QImage(kW, kH, QImage::Format_RGB32);
        image.setDevicePixelRatio(1.0);
        QPainter painter(&image);
        gfx::Canvas canvas(&painter);
        TViewArea a;
        a.Target = 0;
        a.Canvas = &canvas;
        a.LengthScale = 1.0;
        a.PageRect = {0, 2, kW, kH};
        // The first three Wxa widths lie on the side where reading starts: left for left to right,
        // right for right to left. The opposite side gets another width, so the two directions
        // have text rectangles that are not mirror images of each other.
        const int margin = Wxa[0][0] + Wxa[1][0] + Wxa[2][0];
        a.TextRect = s.Options.right2left ? TRect{Wxa[6][0], 2, kW - margin, kH} : TRect{margin, 2, kW - Wxa[3][0], kH};
        if (fixedRect) a.TextRect = *fixedRect;
        // Kept for CheckRows, which measures against the rectangle of the latest Render.
        rect = a.TextRect;
        r->SetupViewFonts(0, 0, 1.0);
        Shared.ComputeLineLayout(s.Lines.Count() - 1, a);
        Shared.Area = a;
        // A new QImage has undefined pixels. This fill gives the page one colour, which Ink later
        // compares with.
        canvas.FillRect(gfx::Rect{0, 0, kW, kH}, static_cast<gfx::TColor>(Settings.Color(clBgInt)));

        std::vector<RenderedRow> rows;
        Shared.Plane = 0;
        // Cell numbering starts again at 0, so a second Render in the same test fills LayoutCells
        // from the beginning and its cells can be compared by index with those of the first.
        LastCell[0] = 0;
        RenderStartPos = from;
        LayoutEndPos = end;
        CellTextRebuild = 1;
        e->ResetLayout();
        std::int32_t y = a.PageRect.Top;
        if (hooks) hooks->before();
        // A row may start as low as y 795 and then run off the image. With a CellHeight of 100 the
        // rows start at 2, 102 and so on to 702, and 802 ends the loop.
        while (y <= a.PageRect.Bottom - 5) {
            const std::int32_t first = LastCell[0];
            e->DrawText(a.TextRect.Left, a.TextRect.Right, y);
            if (hooks) hooks->row(y);
            // A call that adds no cell gives no entry, but y still moves on below. The next entry
            // would then lie two cell heights down and fail the spacing check in CheckRows.
            if (LastCell[0] > first)
                rows.push_back({y, first, LastCell[0] - 1, s.LayoutState[RptRowByVerse] != 0});
            // The book end is dealt with between rows: its flag and the new-row flag are cleared
            // and the hold flag is set before another DrawText. This comes ahead of the EndReached
            // test, so it also happens after the last row.
            if (s.LayoutState[RptBookEnd]) {
                s.LayoutState[RptBookEnd] = 0;
                s.LayoutState[RptNewRow] = 0;
                s.LayoutState[RptHold] = 1;
            }
            if (e->EndReached) break;
            y += Shared.CellHeight;
        }
        // The margin columns still draw in this step, so it has to come before the canvas pointers
        // are dropped and the painter ends.
        if (hooks) hooks->after();
        // The canvas dies with this call: nothing may keep drawing on it.
        r->canvas = nullptr;
        Shared.Area.Canvas = nullptr;
        // Painting is finished before the caller saves the image or reads its pixels.
        painter.end();
        return rows;
    }
    // Creates the folder if needed. A failed save is reported, but the layout checks after it
    // still run.
    void Save(const QImage& image, const QString& name) {
        QDir().mkpath(kRenders);
        EXPECT_TRUE(image.save(kRenders + "/" + name));
    }
    static const TLayoutCell& C(int i) { return LayoutCells[0][i]; }
    // Some pixel of the box differs from the background.
    static bool Ink(const QImage& image, int l, int t, int r, int b) {
        // The corner pixel stands for the background, so nothing may be drawn there. The box
        // excludes its right and bottom edges and is clipped to the image; an empty box gives
        // false.
        const QRgb bg = image.pixel(0, 0);
        for (int y = std::max(t, 0); y < std::min(b, image.height()); ++y)
            for (int x = std::max(l, 0); x < std::min(r, image.width()); ++x)
                if (image.pixel(x, y) != bg) return true;
        return false;
    }
    // Needs the rows of the latest Render, because the cells and rect are overwritten by the next
    // one.
    void CheckRows(const std::vector<RenderedRow>& rows, bool rtl) {
        const TLineLayout& lay = IntLin->Lines.Layout;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RenderedRow& row = rows[i];
            SCOPED_TRACE(i);
            if (i > 0) {
                // Rows follow each other at exactly one cell height, with no gap and no overlap.
                EXPECT_EQ(row.y - rows[i - 1].y, Shared.CellHeight);
            }
            for (int c = row.first; c <= row.last; ++c) {
                // A cell's Y lies above the row's y by the line gap: with dyLine at 3, the row at
                // y 2 has its cells at -1.
                EXPECT_EQ(C(c).Y, row.y - lay.dyLine[0]);
                // X must change strictly from cell to cell in reading direction, so two cells of a
                // row can't start at the same place.
                if (c > row.first) {
                    if (rtl) EXPECT_LT(C(c).X, C(c - 1).X);
                    else EXPECT_GT(C(c).X, C(c - 1).X);
                }
            }
            const TLayoutCell& head = C(row.first);
            // ExtraLeft is room on the side where reading starts, whichever side that is. With
            // rect from 40 to 1160 and ExtraLeft 18, a left-to-right head starts at 58; a
            // right-to-left head 60 wide starts at 1082, since 1082 + 60 + 18 = 1160.
            if (!rtl) EXPECT_EQ(head.X, rect.Left + head.ExtraLeft);
            else EXPECT_EQ(head.X + head.Width + head.ExtraLeft, rect.Right);
            // Only justified rows reach the far edge. The last row and rows cut before a verse
            // start may stop short; the others may miss the edge by one pixel.
            if (i + 1 < rows.size() && !row.byVerse) {
                const TLayoutCell& tail = C(row.last);
                const int end = rtl ? tail.X - tail.ExtraRight : tail.X + tail.Width + tail.ExtraRight;
                EXPECT_NEAR(end, rtl ? rect.Left : rect.Right, 1);
            }
        }
    }

    TRenderTxtScope r;
    TTxtDrwScope e;
    // Set by Render and read by CheckRows.
    TRect rect;
};

TEST_F(SampleRender, JohnOneOneToFive) {
    LoadedText t(kProgram, "TR", "Parsing.wl");
    ASSERT_EQ(t.gsFaults, 0);
    Configure(*t.s, false);
    const std::int32_t from = RefToPos(0, Ref("JHN", 1, 1));
    // The range stops before this position, the start of 1:6. The last row can still be filled
    // past it, so the loop over the cells below stops at the 1:6 verse start itself.
    const std::int32_t to = RefToPos(0, Ref("JHN", 1, 6));
    QImage image;
    const std::vector<RenderedRow> rows = Render(*t.s, from, to, image);
    Save(image, "john-1-1-5.png");
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(LayoutEndPos, to);
    // Shows that the range ended the render and not the bottom of the page, which would have left
    // words out.
    EXPECT_TRUE(e->EndReached);

    // Word order: the words of 1:1-5, each once, before the 1:6 verse start.
    std::vector<std::int32_t> want, got;
    for (int v = 1; v <= 5; ++v)
        for (std::int32_t p : t.VerseWords(Ref("JHN", 1, v))) want.push_back(p);
    std::vector<int> verseStarts;
    for (int c = 0; c < LastCell[0]; ++c) {
        if (C(c).Kind == ckVerseStart && C(c).Verse == 6) break;
        if (C(c).Kind == ckWord) got.push_back(C(c).WordPos);
        if (C(c).Kind == ckVerseStart) verseStarts.push_back(c);
    }
    // Comparing whole vectors catches a missing word, a repeated word and a wrong order alike.
    EXPECT_EQ(got, want);
    CheckRows(rows, false);

    // Verse starts: verses 1..5 of chapter 1, each with its first word after it,
    // never a row's last cell; their link marks; room for their labels.
    ASSERT_EQ(verseStarts.size(), 5u);
    for (int v = 1; v <= 5; ++v) {
        SCOPED_TRACE(v);
        const int c = verseStarts[static_cast<std::size_t>(v - 1)];
        EXPECT_EQ(C(c).Verse, v);
        EXPECT_EQ(C(c).Chapter, 1);
        // The verse start is a cell of its own, directly before the cell of the verse's first
        // word. Together with the next check this keeps the label on the same row as that word.
        EXPECT_EQ(C(c + 1).WordPos, t.VerseWords(Ref("JHN", 1, v)).front());
        for (const RenderedRow& row : rows) EXPECT_NE(row.last, c);
        // The marks are stored in the order of the verse starts, from 0. As the render begins at
        // 1:1, verse v has mark v - 1.
        const TLinkMark& m = LinkMarks[0][v - 1];
        EXPECT_EQ(m.BookCode, "JHN");
        EXPECT_EQ(m.ChapterText, "1");
        EXPECT_EQ(m.VerseText, std::to_string(v));
        EXPECT_EQ(m.Position, RefToPos(0, Ref("JHN", 1, v)));
        // The widths below depend on the font selected here. For verse 3 the room is the width of
        // "1" plus that of ":3", measured as two pieces.
        r->SelectScratchFont(0, 0);
        EXPECT_EQ(C(c).ExtraLeft, r->TextWidthA("1") + r->TextWidthA(":" + std::to_string(v)));
    }

    // Texts of the first word in their lines.
    const int visible = IntLin->Lines.Layout.VisibleCount;
    // The cache is flat: a cell's texts lie together, one for each visible line. With 6 visible
    // lines, cell 1 owns entries 6 to 11.
    const int word = verseStarts[0] + 1;
    EXPECT_EQ(CellTextCache[0][word * visible + kGloss].Text, "In");
    EXPECT_EQ(CellTextCache[0][word * visible + kStrong].Text, "G1722");
    EXPECT_EQ(CellTextCache[0][word * visible + kParsing].Text, "PREP");
    EXPECT_EQ(CellTextCache[0][word * visible + kTranslit].Text, "En");

    // Ink in every line's band of the first word and in the first label's room.
    const TLineLayout& lay = IntLin->Lines.Layout;
    const int y = rows[0].y;
    // Each band runs to the top of the next one, so VisibleLines has an entry after the last
    // visible line that closes the final band.
    for (int k = 0; k < visible; ++k)
        EXPECT_TRUE(Ink(image, C(word).X, y + lay.VisibleLines[k].Top, C(word).X + C(word).Width,
                        y + lay.VisibleLines[k + 1].Top))
            << k;
    const TLayoutCell& label = C(verseStarts[0]);
    EXPECT_TRUE(Ink(image, label.X - label.ExtraLeft, y, label.X, y + lay.VisibleLines[1].Top));
}

TEST_F(SampleRender, GenesisOneOneToFiveMirrored) {
    LoadedText t(kProgram, "WLC", "P_WHM.wl");
    ASSERT_EQ(t.gsFaults, 0);
    const std::int32_t from = RefToPos(0, Ref("GEN", 1, 1));
    // The sample holds Genesis 1:1-5 only: the range ends with the text.
    const std::int32_t to = t.s->StreamLast + 1;
    Configure(*t.s, true);
    QImage image;
    const std::vector<RenderedRow> rtlRows = Render(*t.s, from, to, image);
    Save(image, "genesis-1-1-5.png");
    ASSERT_GE(rtlRows.size(), 2u);
    // Copied because the left-to-right Render below writes over LayoutCells.
    const std::vector<TLayoutCell> rtl(&LayoutCells[0][0], &LayoutCells[0][0] + LastCell[0]);
    CheckRows(rtlRows, true);
    // The first word is the rightmost word of the first row.
    int firstWord = -1;
    for (int c = rtlRows[0].first; c <= rtlRows[0].last; ++c)
        if (C(c).Kind == ckWord) {
            if (firstWord < 0) firstWord = c;
            EXPECT_LE(C(c).X, C(firstWord).X);
        }
    ASSERT_GE(firstWord, 0);
    // The verse start takes two positions in the stream, its code and the companion word, so the
    // first word stands at from + 2.
    EXPECT_EQ(C(firstWord).WordPos, from + 2);
    EXPECT_EQ(t.Drawn(0, t.s->Entries[0][t.Word(from + 2)].text), "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA");

    // The same passage left to right on the same text rectangle: the same cells,
    // rows and widths, every X mirrored.
    Configure(*t.s, false);
    // Copied before Render sets rect again. Passing it on gives both directions the same edges,
    // without which the mirror formula below would not hold.
    const TRect rtlRect = rect;
    QImage ltrImage;
    const std::vector<RenderedRow> ltrRows = Render(*t.s, from, to, ltrImage, &rtlRect);
    ASSERT_EQ(ltrRows.size(), rtlRows.size());
    ASSERT_EQ(static_cast<std::size_t>(LastCell[0]), rtl.size());
    for (std::size_t i = 0; i < rtl.size(); ++i) {
        SCOPED_TRACE(i);
        const TLayoutCell& l = C(static_cast<int>(i));
        EXPECT_EQ(l.WordPos, rtl[i].WordPos);
        EXPECT_EQ(l.Width, rtl[i].Width);
        EXPECT_EQ(l.Y, rtl[i].Y);
        // Mirroring keeps the distance to the opposite edge. In a rectangle from 20 to 1160, a
        // cell at 40 that is 60 wide goes to 20 + 1160 - 40 - 60 = 1080 and ends at 1140, 20 short
        // of the right edge.
        EXPECT_EQ(rtl[i].X, rect.Left + rect.Right - l.X - l.Width);
    }
}

// The right margin as the full interlinear render lays it out: two columns of
// group 1, the sample's KJV and its verse notes, at a margin share of 0.4.
class SampleMarginRender : public SampleRender {
protected:
    static constexpr int kColumns = 2;

    void SetUp() override {
        SampleRender::SetUp();
        ResetTrnNotes();
        ResetTrnNoteGlobals();
        Notes[2] = Tnotes();
        TranslationFonts[0].Name = "DejaVu Sans";
        NoteFonts[0].Name = "DejaVu Sans";
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned. An empty optional means the variable was not set, and TearDown then
        // removes it.
        if (const char* h = std::getenv("VLK_HOME")) oldHome = h;
        setenv("VLK_HOME", kProgram.c_str(), 1);
    }
    void TearDown() override {
        // Runs for ten columns although the tests start two, and those two were finished by the
        // after hook already. FinishColumn must therefore bear both a repeated call and a column
        // that was not started.
        for (int l = 1; l <= 10; ++l) TrnNotes[1][l].FinishColumn();
        Notes[2] = Tnotes();
        if (oldHome) setenv("VLK_HOME", oldHome->c_str(), 1);
        else unsetenv("VLK_HOME");
        SampleRender::TearDown();
    }
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    static std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

    // Margin and text rectangle of a page kW wide.
    void Geometry(bool rtl) {
        const int n = kColumns;
        // The columns share 0.4 of the page, 480 pixels, less the gaps. With gaps of 10 (Wxa[4]),
        // 20 (Wxa[5]) and 10 (Wxa[6]), each is (480 - 40) / 2 = 220 wide and marginX is 1200 - 480
        // = 720. marginX is worked out from the rounded width, so the columns still fit the page
        // exactly.
        colWidth = Round((kW * 0.4 - Wxa[6][0] - Wxa[4][0] - Wxa[5][0] * (n - 1)) / n);
        marginX = Round(kW - (Wxa[4][0] + n * colWidth + Wxa[5][0] * (n - 1) + Wxa[6][0]));
        const int numbers = Wxa[0][0] + Wxa[1][0] + Wxa[2][0];
        // The margin stays on the right in both directions; only the room beside the text changes
        // sides.
        textRect = rtl ? TRect{Wxa[6][0], 2, marginX - numbers, kH} : TRect{numbers, 2, marginX - Wxa[3][0], kH};
    }
    RowHooks MarginHooks(const TVerseRef& first) {
        RowHooks h;
        // Holds its own copy of first, since the callers pass a temporary that is gone when Render
        // calls the hook. It reads Shared.Area and CellHeight, which Render has set up by then.
        h.before = [this, first] {
            const TViewArea& a = Shared.Area;
            const int top = IntLin->Lines.Layout.dyFirst[0] + a.PageRect.Top;
            w->TextCanvas = a.Canvas;
            w->BandColor = Settings.Color(clBgTN);
            w->GapColor = Settings.Color(clBgTN);
            e->MarginTop = top;
            // Goes to the next multiple of the cell height beyond the page: with rows of 150, 800
            // / 150 + 1 = 6 gives 900. An exact multiple also gains a row, so rows of 100 give 900
            // too.
            e->PageBottom = (a.PageRect.Bottom / Shared.CellHeight + 1) * Shared.CellHeight;
            for (int v = 1; v <= kColumns; ++v) {
                TtrnNote& c = TrnNotes[1][v];
                c.Kind = v == 1 ? 'T' : 'N';
                c.TrnNo = 1;
                c.ColName = v == 1 ? "KJV" : "Notes";
                c.ColFont = c.Kind == 'T' ? TranslationFonts[0] : NoteFonts[0];
                c.RowGap = Round(c.ColFont.LineSpace * ZoomFactor);
                c.NumberColor = 0x888888;
                c.ColTop = top;
                c.ColFillTop = a.PageRect.Top;
                c.ColIndent = 0;
                c.ShowNumbers = 1;
                c.Ref = first;
                c.ColBottom = kH;
                // With the gaps of 10, 20 and 10 and a marginX of 720, the columns run from 730 to
                // 950 and from 970 to 1190. Their fills run from 720 to 950 and from 950 to 1200,
                // so they meet without a gap.
                c.ColLeft = Round(marginX + Wxa[4][0] + (v - 1) * (Wxa[5][0] + colWidth));
                c.ColRight = c.ColLeft + colWidth;
                c.ColFillLeft = c.ColLeft - (v == 1 ? Wxa[4][0] : Wxa[5][0]);
                c.ColFillRight = v < kColumns ? c.ColRight : a.PageRect.Right;
                c.StartColumn(0);
                c.FirstOfText = 1;
                c.ColBackColor = Settings.Color(clBgInt);
            }
        };
        h.row = [this](std::int32_t y) {
            if (VerseLabels.Count < 1) return;
            // emplace leaves an existing entry alone, so a verse keeps the row in which it was
            // first seen.
            for (int k = 0; k < VerseLabels.Count; ++k) verseRow.emplace(VerseLabels.Verse[k], y);
            // Offers the columns the height of this row's first line, so that the text of a verse
            // can start beside its words.
            e->SyncTranslationLines(y + IntLin->Lines.Layout.dyFirst[0], 1, kColumns);
        };
        h.after = [] {
            for (int v = 1; v <= kColumns; ++v) {
                TrnNotes[1][v].FinishColumn();
                TrnNotes[1][v].FillBackground();
            }
        };
        return h;
    }
    // The interlinear cells stay inside the narrowed text rectangle.
    void CheckInsideText() {
        for (int c = 0; c < LastCell[0]; ++c) {
            SCOPED_TRACE(c);
            EXPECT_GE(C(c).X, textRect.Left);
            EXPECT_LE(C(c).X + C(c).Width, textRect.Right);
        }
    }
    // Cells of a column: verses first.. of the chapter, in order, inside the
    // column, each at or below the top of the row in which its verse begins and
    // below the cell before; the translation's texts as laid out.
    void CheckColumn(const TtrnNote& col, const char* book, const std::vector<int>& verses,
                     InstalledTranslation* text) {
        // A failed ASSERT leaves only this function, and the calling test goes on. Cells count
        // from 1 while the verses vector counts from 0.
        ASSERT_EQ(col.Cells.Count, static_cast<int>(verses.size()));
        int below = INT_MIN;
        for (int i = 1; i <= col.Cells.Count; ++i) {
            const TCellVsItem& cell = col.Cells.Item(i);
            const int v = verses[static_cast<std::size_t>(i - 1)];
            SCOPED_TRACE(v);
            EXPECT_EQ(cell.CellRef.BookCode.str(), book);
            EXPECT_EQ(cell.CellRef.Chapter, 1);
            EXPECT_EQ(cell.CellRef.Verse, v);
            EXPECT_EQ(cell.CellLeft, col.ColLeft);
            EXPECT_EQ(cell.CellRight, col.ColRight);
            // Asserted first because operator[] on the map would quietly add a missing verse with
            // y 0.
            ASSERT_TRUE(verseRow.count(v));
            // A lower bound, as a long cell above pushes the next one down. If a verse begins at y
            // 152 with dyFirst 4 but the cell before ends at 190, it starts at 190 or below and
            // not at 156.
            EXPECT_GE(cell.CellTop, verseRow[v] + IntLin->Lines.Layout.dyFirst[0]);
            EXPECT_GE(cell.CellTop, below);
            EXPECT_GT(cell.CellBottom, cell.CellTop);
            below = cell.CellBottom;
            ASSERT_GT(cell.PlacedCount, 0);
            EXPECT_EQ(col.Placed[static_cast<std::size_t>(cell.FirstPlaced)].X, cell.CellLeft + cell.CellIndent);
            // The notes column passes null, so its texts are not compared here.
            if (text) {
                EXPECT_EQ(cell.CellText, text->VerseText(Ref(book, 1, v)));
            }
        }
    }

    TWtextScope w;
    std::int32_t colWidth = 0, marginX = 0;
    TRect textRect;
    std::map<int, std::int32_t> verseRow;  // verse -> y of the row it begins in
    std::optional<std::string> oldHome;
};

TEST_F(SampleMarginRender, JohnOneOneToFiveWithTheKjvAndNotes) {
    LoadedText t(kProgram, "TR", "Parsing.wl");
    ASSERT_EQ(t.gsFaults, 0);
    InstalledTranslation kjv(kProgram + "KJV.t/", "KJV", 1);
    ASSERT_TRUE(kjv.initialized);
    Configure(*t.s, false);
    Geometry(false);
    const std::int32_t from = RefToPos(0, Ref("JHN", 1, 1));
    const std::int32_t to = RefToPos(0, Ref("JHN", 1, 6));
    const RowHooks hooks = MarginHooks(Ref("JHN", 1, 1));
    QImage image;
    const std::vector<RenderedRow> rows = Render(*t.s, from, to, image, &textRect, &hooks);
    Save(image, "john-1-1-5-margin.png");
    ASSERT_GT(rows.size(), 2u);
    CheckRows(rows, false);
    CheckInsideText();

    const TtrnNote& text = TrnNotes[1][1];
    const TtrnNote& notes = TrnNotes[1][2];
    EXPECT_GE(text.ColLeft, marginX);
    CheckColumn(notes, "JHN", {1}, nullptr);
    // Nothing stands above the only note, so its top is exact: row y 2 plus dyFirst.
    EXPECT_EQ(notes.Cells.Item(1).CellTop, rows[0].y + IntLin->Lines.Layout.dyFirst[0]);
    EXPECT_EQ(notes.Cells.Item(1).CellText.substr(0, 16), "The opening word");

    // Character and cell under the pointer on the first word of 1:1.
    const TCellVsItem& one = text.Cells.Item(1);
    EXPECT_TRUE(Ink(image, text.ColLeft, one.CellTop, text.ColRight, one.CellBottom));
    const TPlacedRun& in = text.Placed[static_cast<std::size_t>(one.FirstPlaced)];
    const TPlacedRun& next = text.Placed[static_cast<std::size_t>(one.FirstPlaced + 1)];
    // Halfway across the first run and 3 pixels above its baseline, so the point lies on the
    // letters. In a word of two letters the middle can fall on either one, hence the 1 or 2
    // accepted below.
    const TPoint centre{in.X + in.Width / 2, in.Baseline - 3};
    Shared.TrnCell = 1;
    const int at = text.CharIndexAt(centre.X, centre.Y);
    EXPECT_TRUE(at == 1 || at == 2) << at;
    // Makes sure there is a free pixel between the two runs; a point in that gap must give no
    // character.
    ASSERT_GT(next.X, in.X + in.Width + 1);
    EXPECT_EQ(text.CharIndexAt((in.X + in.Width + next.X) / 2, centre.Y), -1);
    // Cleared so that the hit test has to find the cell by itself and can't pass on the value set
    // above.
    Shared.TrnCell = 0;
    Shared.PointerWindow = 1;
    TViewArea area = Shared.Area;
    area.ViewPoint = centre;
    Shared.TranslationHitTest(area, kColumns);
    EXPECT_EQ(Shared.OverTrnCell, 1);
    EXPECT_EQ(Shared.TrnLine, 1);
    EXPECT_EQ(Shared.TrnCell, 1);

    // The page runs on into 1:6, whose start stands in the last row: its text follows.
    std::vector<int> begun;
    // The map is ordered by verse, so begun comes out ascending, as CheckColumn expects.
    for (const auto& [v, y] : verseRow) begun.push_back(v);
    ASSERT_GE(begun.size(), 5u);
    EXPECT_EQ(std::vector<int>(begun.begin(), begun.begin() + 5), (std::vector<int>{1, 2, 3, 4, 5}));
    CheckColumn(text, "JHN", begun, &kjv);
    EXPECT_EQ(one.CellText.substr(0, 2), "In");
}

TEST_F(SampleMarginRender, GenesisOneOneToFiveMirroredWithTheMarginOnTheRight) {
    LoadedText t(kProgram, "WLC", "P_WHM.wl");
    ASSERT_EQ(t.gsFaults, 0);
    InstalledTranslation kjv(kProgram + "KJV.t/", "KJV", 1);
    ASSERT_TRUE(kjv.initialized);
    Configure(*t.s, true);
    Geometry(true);
    const std::int32_t from = RefToPos(0, Ref("GEN", 1, 1));
    // One past the last stream position, because the text ends with 1:5.
    const std::int32_t to = t.s->StreamLast + 1;
    const RowHooks hooks = MarginHooks(Ref("GEN", 1, 1));
    QImage image;
    const std::vector<RenderedRow> rows = Render(*t.s, from, to, image, &textRect, &hooks);
    Save(image, "genesis-1-1-5-margin.png");
    ASSERT_GE(rows.size(), 2u);
    CheckRows(rows, true);
    CheckInsideText();
    EXPECT_GE(TrnNotes[1][1].ColLeft, marginX);
    CheckColumn(TrnNotes[1][2], "GEN", {1, 2}, nullptr);
    std::vector<int> begun;
    for (const auto& [v, y] : verseRow) begun.push_back(v);
    // Exactly five here, unlike in John, where the last row can run on into another verse.
    EXPECT_EQ(begun, (std::vector<int>{1, 2, 3, 4, 5}));
    CheckColumn(TrnNotes[1][1], "GEN", begun, &kjv);
}

} // namespace
