// The interlinear window's two renders: the full interlinear page with the
// translation lines in a right margin, and one to three rows under (or over)
// the translation lines. Both lay the rows out from CurrentPos through the
// layout engine into plane 0 and paint into the paint box's image.
//
// What is easy to get wrong:
// - The translation-on-top render changes four view options for its pass and
//   must give the whole block back on every way out, a RangeError included.
// - A row that kept no cell (a book ended at its start) is reused for the
//   heading; every other row advances y. A pass that leaves LayoutPos where it was ends the
//   loop, whatever the flags say.
// - The image's painter is closed before the keyboard frame is drawn.
#include "render/CIntLinWin.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/Ufocus.h"
#include "render/cRenderTxt.h"
#include "render/cTrnNote.h"
#include "store/CBookRef.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace vlk {

namespace {

constexpr TColor HeadingColour = 0x800000;
constexpr TColor ScrollMarkColour = 0x0000FF;
constexpr TColor GripColour = 0xC0C0C0;
constexpr TColor ColumnNumberColour = 0x888888;
constexpr TColor OnTopColumnBack = 0xDDDDDD;
constexpr int LabelScratchRow = 1;

std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(ColorToRGB(c)); }

std::int32_t LeftMarginWidth() { return Wxa[0][0] + Wxa[1][0] + Wxa[2][0]; }

std::uint8_t& Report(TLayoutReport r) { return IntLin->LayoutState.at(static_cast<std::size_t>(r)); }

bool EndOfText() { return LayoutPos > IntLin->StreamLast; }

// The image's painter and canvas for one render. Closed before the focus
// object draws, and on every way out; the shared objects that drew through the
// canvas forget it.
class RenderCanvas {
public:
    RenderCanvas(QImage& image, TViewArea& area) : painter_(&image), canvas_(&painter_), area_(area) {
        area_.Canvas = &canvas_;
    }
    ~RenderCanvas() { Close(); }
    gfx::Canvas& operator*() { return canvas_; }
    gfx::Canvas* operator->() { return &canvas_; }
    void Close() {
        if (!painter_.isActive()) return;
        canvas_.End();
        painter_.end();
        area_.Canvas = nullptr;
        if (Shared.Area.Canvas == &canvas_) Shared.Area.Canvas = nullptr;
        if (RenderTxt && RenderTxt->canvas == &canvas_) RenderTxt->canvas = nullptr;
        if (Wtext && Wtext->TextCanvas == &canvas_) Wtext->TextCanvas = nullptr;
    }

private:
    QPainter painter_;
    gfx::Canvas canvas_;
    TViewArea& area_;
};

// The translation-on-top render's options come back whole however it ends.
class OptionsRestore {
public:
    explicit OptionsRestore(TViewOptions& o) : o_(o), saved_(o) {}
    ~OptionsRestore() { o_ = saved_; }

private:
    TViewOptions& o_;
    TViewOptions saved_;
};

// The row at y is seen whole when its last visible line ends above bottom;
// the gap and the rule band under it may fall past the edge. (A fixed margin
// in pixels would let a zoomed row's last line be cut and still count.)
bool RowWhole(std::int32_t y, std::int32_t bottom) {
    const TLineLayout& lay = IntLin->Lines.Layout;
    return y + lay.VisibleLines[std::min<int>(lay.VisibleCount, 20)].Top <= bottom;
}

} // namespace

// Step 1 of both renders.
void TIntLinWin::RenderCommon(bool full) {
    Rendering = true;
    TextEndShown = false;
    RowStarts[0] = 1;
    StopLayout = false;
    Focus.HoverFrame.Enabled = 0;
    Focus.ClickFrame.Enabled = 0;
    Shared.Plane = 0;
    Area.LengthScale = 1.0;
    // The first row's pass starts here: a row that ends where the last render
    // ended must not count as a row that did not move on.
    RenderStartPos = VerseStartPos = LayoutPos = CurrentPos;
    // The window shows the text to its end; the range test then tells the end of the text.
    LayoutEndPos = IntLin->StreamLast + 1;
    if (CalcPos[0]) CalcPos[0]->SetPosition(CurrentPos);
    if (RenderTxt) {
        RenderTxt->canvas = Area.Canvas;
        RenderTxt->textAlign = gfx::TA_BASELINE;
    }
    Area.Canvas->SetTextAlign(gfx::TA_BASELINE);
    Area.Target = 0;
    if (Wtext) {
        Wtext->TextCanvas = Area.Canvas;
        Wtext->BandColor = Settings.Color(clBgTN);
        Wtext->GapColor = Settings.Color(clBgTN);
    }
    Shared.ComputeLineLayout(IntLin->Lines.Count() - 1, Area);
    const std::int32_t w = PaintBox->width(), h = PaintBox->height();
    Area.PageRect = full ? TRect{0, 2 - ScrollOffset, w, h} : TRect{0, 2, w, h};
    const std::int32_t ch = std::max(1, Shared.CellHeight);
    TxtDrw->PageBottom = (Area.PageRect.Bottom / ch + 1) * ch;
}

// Step 2d: the passage's reference and title.
void TIntLinWin::TakeTitle() {
    TCalcpos* cp = CalcPos[0];
    if (cp) {
        CurrentRef.BookAbbrev = cp->Bka();
        CurrentRef.BookCode = cp->Bks();
        CurrentRef.BookNo = static_cast<std::uint8_t>(std::clamp(cp->Bnr(), 0, 255));
        CurrentRef.Chapter = cp->Chapter();
    }
    std::int32_t pos = VerseStartPos;  // VerseStartBefore moves what it is given
    TVerseRef verse;
    IntLin->VerseStartBefore(pos, verse);
    CurrentRef.Verse = verse.Verse;
    CurrentRef.VersePart = verse.VersePart;
    const std::string book = BookRef ? BookRef->BookName(CurrentRef.BookCode) : std::string(CurrentRef.BookCode);
    // The blanks keep the line labels clear of the title.
    PassageTitle = book.substr(0, 25) + " " + std::to_string(CurrentRef.Chapter) + ":" +
                   std::to_string(CurrentRef.Verse) + std::string(24, ' ');
    PassageRef = CurrentRef;
}

// Steps 2e and 3c: the columns of group 1.
void TIntLinWin::SetUpColumns(bool margin) {
    const int n = TrnLineCount;
    for (int v = 1; v <= n; ++v) {
        TtrnNote& c = TrnNotes[1][v];
        if (c.EntryNo >= 1) {
            const TTrnNoteEntry& e = TrnNoteTable[c.EntryNo];
            c.Kind = e.Kind;
            c.BlockSize = e.BlockSize;
            c.ColName = e.Name;
        }
        c.ColFont = c.Kind == 'T' ? TranslationFonts[0] : NoteFonts[0];
        c.RowGap = Round(c.ColFont.LineSpace * ZoomFactor);
        c.NumberColor = ColumnNumberColour;
        c.ColTop = TxtDrw->MarginTop;
        c.ColFillTop = Area.PageRect.Top;
        c.ColIndent = 0;
        if (margin) {
            c.ShowNumbers = 1;
            c.Ref = CurrentRef;
            c.ColBottom = height();
            c.ColLeft = Round(MarginX + Wxa[4][0] + (v - 1) * (Wxa[5][0] + TrnColWidth));
            c.ColRight = Round(c.ColLeft + TrnColWidth);
            c.ColFillLeft = v == 1 ? c.ColLeft - Wxa[4][0] : c.ColLeft - Wxa[5][0];
            c.ColFillRight = v < n ? c.ColRight : Area.PageRect.Right;
        } else {
            c.ShowNumbers = 0;
            c.Ref = PassageRef;
            c.ColBottom = 10000;
            c.ColLeft = Area.TextRect.Left;
            c.ColRight = Area.TextRect.Right;
            c.ColFillLeft = 0;
            c.ColFillRight = 0;
        }
        c.StartColumn(0);
        c.FirstOfText = 1;
        for (int u = 1; u < v; ++u) {
            const TtrnNote& earlier = TrnNotes[1][u];
            if (c.Kind == 'T' && earlier.Kind == 'T' && earlier.TrnNo == c.TrnNo) c.FirstOfText = 0;
        }
        c.ColBackColor = Settings.Color(clBgInt);
    }
}

void TIntLinWin::DrawMarginGrip() {
    gfx::Canvas& c = *Area.Canvas;
    c.SetPen(G(GripColour));
    for (int x : {MarginX - 1, MarginX + 1}) {
        c.MoveTo(x, 0);
        c.LineTo(x, 2);
    }
    gripPending_ = false;
}

void TIntLinWin::FillRowBand(std::int32_t y) {
    const std::int32_t dyLine = IntLin->Lines.Layout.dyLine[0];
    Area.Canvas->FillRect(gfx::Rect{Area.TextRect.Left, y - dyLine, Area.TextRect.Right, y});
}

void TIntLinWin::OpenTranslationColumns() {
    TCalcpos* cp = CalcPos[0];
    if (!cp) return;
    cp->SetPosition(VerseStartPos);
    for (int v = 1; v <= TrnLineCount; ++v) {
        TtrnNote& c = TrnNotes[1][v];
        c.Ref.BookCode = cp->Bks();
        c.Ref.Chapter = cp->Chapter();
        c.Ref.Verse = static_cast<std::int16_t>(TxtDrw->CurrentVerse);
        c.OpenSource();
    }
}

void TIntLinWin::DrawScrollMarks() {
    TViewOptions& o = IntLin->Options;
    o.LayoutSwitch38 = PendingRows > 0;
    o.LayoutSwitch39 = !TextEndShown;
    gfx::Canvas& c = *Area.Canvas;
    c.SetPen(G(ScrollMarkColour));
    c.SetBrush(G(ScrollMarkColour));
    const int x = Area.PageRect.Right - 2;
    if (o.LayoutSwitch39) {
        const int y = Area.PageRect.Bottom - 1;
        c.Polygon({{x, y}, {x, y - 5}, {x - 5, y}});
    }
    if (o.LayoutSwitch38) {
        const int y = Area.TextRect.Top - 1;
        c.Polygon({{x, y}, {x, y + 5}, {x - 5, y}});
    }
}

// A book ended in the row above: the next book's name, centred, or "~" at the end of the text.
void TIntLinWin::DrawHeading(std::int32_t y) {
    Report(RptBookEnd) = 0;
    Report(RptNewRow) = 0;
    Report(RptHold) = 1;
    std::string text;
    if (EndOfText()) {
        text = "~";
        StopLayout = true;
    } else if (TCalcpos* cp = CalcPos[0]) {
        cp->SetPosition(LayoutPos);
        text = BookRef ? BookRef->BookName(cp->Bks()) : cp->Bks();
    }
    if (!RenderTxt) return;
    gfx::Canvas& c = *Area.Canvas;
    RenderTxt->canvas = Area.Canvas;
    RenderTxt->SelectFont(0, RowSerif, 0);
    c.SetBrushClear();
    const gfx::TextSize size = RenderTxt->TextExtentA(text);
    c.SetTextAlign(gfx::TA_LEFT | gfx::TA_TOP);
    c.SetTextColor(G(HeadingColour));
    const std::int32_t x = Area.TextRect.Left + (Area.TextRect.Right - Area.TextRect.Left - size.cx) / 2;
    RenderTxt->TextOutAnsi(x, y + (Shared.CellHeight - size.cy) / 2, text);
    c.SetTextAlign(gfx::TA_BASELINE);
}

void TIntLinWin::RecordRow() {
    // Only a batch render passes 400 rows; those rows are laid out but not recorded.
    if (RowCount >= MaxRowStarts) return;
    ++RowCount;
    RowStarts[RowCount] = LayoutPos;
}

void TIntLinWin::RenderFullInterlinear() {
    if (!IntLin || !TxtDrw || !PaintBox) return;
    RenderCanvas canvas(PaintBox->Image(), Area);
    TViewOptions& o = IntLin->Options;
    o.LayoutSwitch5 = false;
    o.LayoutSwitch4 = true;
    o.LayoutSwitch37 = true;
    RenderCommon(true);

    const int n = TrnLineCount;
    const std::int32_t W = Area.PageRect.Right;
    // a. The right margin; a column is never narrower than a pixel.
    if (n == 0) {
        MarginX = W;
        TrnColWidth = 0;
    } else {
        TrnColWidth = std::max(
            1, Round((W * ShownMarginShare(W) - Wxa[6][0] - Wxa[4][0] - Wxa[5][0] * (n - 1)) / n));
        MarginX = Round(W - (Wxa[4][0] + n * TrnColWidth + Wxa[5][0] * (n - 1) + Wxa[6][0]));
    }
    // b. The text rectangle.
    if (!o.right2left) {
        Area.TextRect.Left = LeftMarginWidth();
        Area.TextRect.Right = MarginX - Wxa[3][0];
    } else {
        Area.TextRect.Left = Wxa[6][0];
        Area.TextRect.Right = MarginX - LeftMarginWidth();
    }
    Area.TextRect.Top = Area.PageRect.Top;
    Area.TextRect.Bottom = Area.PageRect.Bottom;
    // c. Strips above the page and at the top of the margin.
    const TColor bg = Settings.Color(clBgInt);
    canvas->FillRect(gfx::Rect{0, 0, width(), Area.PageRect.Top}, G(bg));
    canvas->FillRect(gfx::Rect{MarginX - Wxa[3][0], Area.PageRect.Top - 1, width(), Area.PageRect.Top}, G(bg));
    // d. Title.
    RowCount = 0;
    TakeTitle();
    // e. Columns.
    if (n > 0) {
        TxtDrw->CurrentVerse = CurrentRef.Verse;
        TxtDrw->MarginTop = IntLin->Lines.Layout.dyFirst[0] + Area.PageRect.Top;
        SetUpColumns(true);
    }
    // f. Header and page.
    Shared.Area = Area;
    UpdateHeader();
    canvas->FillRect(gfx::Rect{0, 0, Area.PageRect.Right, Area.PageRect.Bottom}, G(bg));
    canvas->SetBrush(G(Settings.Color(clHorRule)));
    FillRowBand(Area.PageRect.Top);
    // g. Rows.
    LastCell[0] = 0;
    TxtDrw->ResetLayout();
    std::int32_t y = Area.PageRect.Top;
    bool firstRow = true;
    gripPending_ = true;
    const std::int32_t dyFirst = IntLin->Lines.Layout.dyFirst[0];
    bool stalled = false;
    do {
        bool bookEnded = Report(RptBookEnd) != 0;
        if (!bookEnded) {
            const std::int32_t before = LayoutPos;
            const std::int32_t firstCell = LastCell[0];
            TxtDrw->DrawText(Area.TextRect.Left, Area.TextRect.Right, y);
            bookEnded = Report(RptBookEnd) != 0;
            // A pass that kept nothing before a book's heading has not stalled:
            // the heading row comes next.
            stalled = LayoutPos == before && !bookEnded;
            // A row that kept a cell stays, also when it ended a book; only a row
            // that kept nothing leaves its place to the heading.
            const bool kept = LastCell[0] > firstCell;
            if (kept || !bookEnded) {
                if (TxtDrw->EndReached && (EndOfText() || !firstRow) && RowWhole(y, Area.PageRect.Bottom))
                    TextEndShown = true;
                firstRow = false;
            }
            if (n > 0 && VerseLabels.Count > 0) {
                TxtDrw->SyncTranslationLines(y + dyFirst, 1, n);
                if (gripPending_) DrawMarginGrip();
            }
            if (Report(RptRowByFlag)) {
                OpenTranslationColumns();
                Report(RptRowByFlag) = 0;
            }
            if (kept || !bookEnded) {
                y += Shared.CellHeight;
                canvas->SetBrush(G(Settings.Color(clHorRule)));
                FillRowBand(y);
                RecordRow();
            }
        } else {
            DrawHeading(y);
            y += Shared.CellHeight;
            canvas->SetBrush(G(Settings.Color(clHorRule)));
            FillRowBand(y);
            RecordRow();
        }
    } while (y <= Area.PageRect.Bottom - 5 && !StopLayout && !stalled);
    // h. Columns finished.
    for (int v = 1; v <= n; ++v) {
        TrnNotes[1][v].FinishColumn();
        TrnNotes[1][v].FillBackground();
    }
    // i. Scroll marks.
    DrawScrollMarks();
    // j. The keyboard frame follows its word; it draws through a painter of its own.
    canvas.Close();
    if (Focus.KeyFocusOn) Focus.TrackFocusRow();
    Rendering = false;
    Shared.HoverCell = -1;
}

void TIntLinWin::RenderLinesWithTranslation() {
    if (!IntLin || !TxtDrw || !PaintBox) return;
    RenderCanvas canvas(PaintBox->Image(), Area);
    TViewOptions& o = IntLin->Options;
    OptionsRestore restore(o);
    o.LayoutSwitch5 = true;
    o.LayoutSwitch4 = false;
    o.LayoutSwitch37 = false;
    o.nvnl = true;
    RenderCommon(false);

    const int n = TrnLineCount;
    const std::int32_t W = Area.PageRect.Right;
    // a. No right margin.
    if (!o.right2left) {
        Area.TextRect.Left = LeftMarginWidth();
        Area.TextRect.Right = W - Wxa[3][0];
    } else {
        Area.TextRect.Left = Wxa[6][0];
        Area.TextRect.Right = W - LeftMarginWidth();
    }
    const TColor bg = Settings.Color(clBgInt);
    canvas->FillRect(gfx::Rect{0, 0, width(), Area.PageRect.Top}, G(bg));
    canvas->FillRect(gfx::Rect{W - Wxa[3][0], Area.PageRect.Top - 1, width(), Area.PageRect.Top}, G(bg));
    RowCount = 0;
    Shared.Area = Area;
    canvas->FillRect(gfx::Rect{0, 0, Area.PageRect.Right, Area.PageRect.Bottom}, G(bg));
    // b., c.
    TakeTitle();
    SetUpColumns(false);
    // d.
    UpdateHeader();
    bool firstRow = true;
    LastCell[0] = 0;
    TxtDrw->ResetLayout();
    // e. Vertical split.
    Area.TextRect.Top = Area.PageRect.Top;
    Area.TextRect.Bottom = Area.PageRect.Bottom;
    const double zoom = Area.Zoom;
    const std::int32_t fontHeight = std::abs(TranslationFonts[0].Height);
    std::int32_t y = 0;
    if (LayoutKind == 1) {
        Area.TextRect.Bottom = Area.TextRect.Top + Shared.CellHeight * LinesShown;
        if (n > 0) y = Area.TextRect.Bottom + Round(7 * Settings.TrnLayout[4][0] * zoom);
    } else if (n > 0) {
        y = Area.PageRect.Top + Round(fontHeight * zoom) * (Shared.LinkMode ? 2 : 1);
    }
    StopLayout = false;
    // f. The translation lines with their labels.
    const double s = Area.Zoom * Area.PrintFactor;
    for (int v = 1; v <= n; ++v) {
        TtrnNote& col = TrnNotes[1][v];
        const std::string name = col.ColName;
        const std::string label = Shared.IsNoteColumn(&col) ? "[" + name + "]" : name;
        std::int32_t labelWidth = 0;
        if (RenderTxt) {
            RenderTxt->canvas = Area.Canvas;
            Area.Canvas->SetTextAlign(gfx::TA_BASELINE);
            RenderTxt->SetTextClr(BlendColor(bg, 0xFF0000, 0.5));
            Area.Canvas->SetTextColor(G(BlendColor(bg, 0xFF0000, 0.5)));
            RenderTxt->SetScratchFont("arial", 12, LabelScratchRow);
            RenderTxt->SelectScratchFont(LabelScratchRow, 0);
            RenderTxt->TextOutAnsi(TitleLabel->x(), y + RenderTxt->metrics.tmAscent, label);
            labelWidth = RenderTxt->TextWidthA(label);
        }
        col.NumberColor = ColumnNumberColour;
        col.ColIndent = std::max(labelWidth + Round(s), Round(20 * s));
        col.ShowNumbers = 0;
        col.ColTop = y;
        col.ColFillTop = y;
        col.ColBackColor = OnTopColumnBack;
        col.ReadText = 1;
        col.DrawEnabled = 1;
        col.NextY = y;
        // The passage's verse only: nothing when the translation lacks it.
        if (col.HoldsOpenedVerse()) col.Paint();
        y += Round(3 * fontHeight * zoom);
        y = std::max(y, col.TextBottom);
        col.ReadText = 1;
    }
    // g. The height the dock panel should give the window.
    if (n > 0 && LayoutKind == 1) {
        y += Round(fontHeight * zoom * (Shared.LinkMode ? 8 : 2));
        NeededHeight = y + 2;
    } else if (n > 0 && LayoutKind == 2) {
        Area.TextRect.Top = y + Round(2 * fontHeight * zoom);
        NeededHeight = Area.TextRect.Top + Shared.CellHeight * LinesShown;
    } else if (n == 0) {
        NeededHeight = y + Shared.CellHeight * LinesShown;
    }
    // h. Rows, clipped to the text rectangle.
    y = Area.TextRect.Top - ScrollOffset;
    Shared.Area = Area;
    canvas->SetClipRect(gfx::Rect{Area.TextRect.Left, Area.TextRect.Top - 1, Area.TextRect.Right + 1, Area.TextRect.Bottom});
    canvas->SetBrush(G(Settings.Color(clHorRule)));
    FillRowBand(y);
    // i.
    bool stalled = false;
    do {
        if (Report(RptBookEnd)) {
            Report(RptBookEnd) = 0;
            Report(RptNewRow) = 0;
            Report(RptHold) = 0;
            if (EndOfText()) {
                StopLayout = true;
                break;
            }
            if (CalcPos[0]) CalcPos[0]->SetPosition(LayoutPos);
        }
        const std::int32_t before = LayoutPos;
        const std::int32_t firstCell = LastCell[0];
        TxtDrw->DrawText(Area.TextRect.Left, Area.TextRect.Right, y);
        stalled = LayoutPos == before && !Report(RptBookEnd);
        if (TxtDrw->EndReached && (EndOfText() || !firstRow) && RowWhole(y, Area.TextRect.Bottom))
            TextEndShown = true;
        firstRow = false;
        if (TxtDrw->EndReached && EndOfText()) StopLayout = true;
        // A row that kept one cell (one over-wide word) advances like any other,
        // or the next row would paint over it.
        if (LastCell[0] > firstCell) {
            y += Shared.CellHeight;
            if (!StopLayout) {
                canvas->SetBrush(G(Settings.Color(clHorRule)));
                FillRowBand(y);
            }
            RecordRow();
        }
    } while ((BatchMode || y <= Area.TextRect.Bottom - 5) && !StopLayout && !stalled);
    // j.
    canvas->SetBrush(G(Settings.Color(clHorRule)));
    FillRowBand(y);
    for (int v = 1; v <= n; ++v) TrnNotes[1][v].FinishColumn();
    canvas->ClearClip();
    DrawScrollMarks();
    canvas.Close();
    if (Focus.KeyFocusOn) Focus.TrackFocusRow();
    Rendering = false;
    Shared.HoverCell = -1;
}

} // namespace vlk
