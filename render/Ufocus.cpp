/*
 * Maps points and word positions to cells of the laid-out page and paints the marks over them.
 * Placing a mark turns a cell and row into a rectangle in its current record; erasing then works
 * from the matching Prev record, and drawing copies the current record into Prev. That order
 * matters, because Prev must still describe what is on the image when the erase runs. The drawing
 * routine takes no position: it reads the shared record Work, which its callers fill first.
 * SetCanvases has to supply an image before a mark can appear, and the stepping methods change
 * only FocusCell, leaving the frame to a later TrackFocusRow.
 */
#include "render/Ufocus.h"

#include "platform/core/Numeric.h"
#include "platform/qt/BitmapView.h"
#include "platform/qt/Canvas.h"
#include "render/CIntLinWin.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "store/UConvert.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vlk {

Tfocus Focus;
std::int32_t FocusCell = 0;
std::int32_t FocusRow = 0;
std::int32_t FocusLine = 0;
std::int32_t FocusStartPos = 0;
std::int32_t HoverFrameCell = 0;
std::uint8_t HoverFrameLine = 0;
std::uint8_t HoverFrameRow = 0;

namespace {

std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

bool Blocked() { return AppInfo.StartingUp || AppInfo.Closing || AppInfo.ApplyingSettings; }

void CheckPlane(int plane) { CheckIndex(plane, 0, LayoutPlaneCount - 1, "layout plane"); }

// Laid-out cells of a plane: 0 .. LastCell - 1.
std::int32_t LastOf(int plane) {
    CheckPlane(plane);
    return LastCell[plane];
}

// Neither index is checked here, so callers pass the plane through LastOf or CheckPlane first.
const TLayoutCell& CellOf(int plane, int cell) { return LayoutCells[plane][cell]; }

// Top of visible row k within a cell; the entry after the last visible row is
// the end of that row.
std::int32_t RowTop(int k) {
    CheckIndex(k, 0, 20, "visible row");
    return IntLin ? IntLin->Lines.Layout.VisibleLines[k].Top : 0;
}

int LineCount() { return IntLin ? IntLin->Lines.Count() : 0; }

// Pulls back a line number past the last line: with four lines left, 7 becomes 3. With no lines it
// becomes 0; a negative value is left alone.
void LimitLine(std::int32_t& line) {
    const int n = LineCount();
    if (line > n - 1) line = std::max(0, n - 1);
}

// Serves narrower counters such as the 8-bit HoverFrameLine, which cannot bind to the 32-bit
// reference. The inner call picks the plain overload, so it does not recurse.
template <typename T>
void LimitLine(T& line) {
    std::int32_t v = line;
    LimitLine(v);
    line = static_cast<T>(v);
}

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(ColorToRGB(c)); }

// The lower limit of 1 keeps the bar visible at small zooms, where 0.3 would round to 0.
std::int32_t BarHeight() { return std::max(1, Round(1.0 * Settings.zoom)); }

// The top of the row the layout engine drew a cell's lines from: the cell's Y
// lies dyLine above it (the band that separates it from the row above).
std::int32_t RowOrigin(const TLayoutCell& k) { return k.Y + (IntLin ? IntLin->Lines.Layout.dyLine[0] : 0); }

// Puts back the pixels under r (logical pixels, grown by one on every side) from the clean copy.
void RestorePixels(QImage* img, const QImage& from, const TRect& r) {
    // Rows are copied as whole bytes between equal layouts, so a different size or format, or
    // pixels packed below a byte, leaves the image as it is.
    if (from.size() != img->size() || from.format() != img->format() || img->depth() % 8 != 0) return;
    const qreal dpr = img->devicePixelRatio();
    // Edges round outwards to take in partly covered device pixels: at ratio 1.5, Left 10 gives 13
    // (from 13.5) and Right 50 gives 77 (from 76.5), clipped to the image.
    const int x0 = std::max(0, static_cast<int>(std::floor((r.Left - 1) * dpr)));
    const int y0 = std::max(0, static_cast<int>(std::floor((r.Top - 1) * dpr)));
    const int x1 = std::min(img->width(), static_cast<int>(std::ceil((r.Right + 1) * dpr)));
    const int y1 = std::min(img->height(), static_cast<int>(std::ceil((r.Bottom + 1) * dpr)));
    if (x0 >= x1 || y0 >= y1) return;
    const int bytes = img->depth() / 8;
    for (int y = y0; y < y1; ++y)
        std::memcpy(img->scanLine(y) + x0 * bytes, from.constScanLine(y) + x0 * bytes,
                    static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(bytes));
}

} // namespace

Tfocus::Tfocus() {
    for (TFocusFrame* f : {&Work, &KeyFrame, &KeyFramePrev, &ClickFrame, &ClickFramePrev, &HoverFrame, &HoverFramePrev})
        f->EraseFirst = 1;
}

// The new object has no canvases and no saved pages, so marks stay undrawn until SetCanvases is
// called again.
void ResetFocus() {
    Focus = Tfocus();
    FocusCell = FocusRow = FocusLine = FocusStartPos = 0;
    HoverFrameCell = 0;
    HoverFrameLine = HoverFrameRow = 0;
}

void InstallFocusHooks() {
    // A miss returns a default TCellHit, not the cell 0 that HitTest reports. The hooks read the
    // global Focus at each call, so they stay valid after ResetFocus.
    Shared.Hooks.HitTest = [](TPoint p, int plane) {
        int line = -1, cell = -1;
        if (!Focus.HitTest(p, plane, line, cell)) return TCellHit{};
        return TCellHit{cell, line};
    };
    Shared.Hooks.PointerInsideView = [] { return Focus.HoverFrame.Enabled != 0; };
}

int Tfocus::Tolerance() {
    const std::int32_t space = IntLin ? IntLin->Lines.Layout.spcWdth[0] : 0;
    // Rounding comes before the integer halving: a space of 5 at zoom 1.5 gives 7.5, then 8, then
    // 4.
    const int t = Round(space * ZoomFactor) / 2;
    CheckIndex(t, 0, 255, "focus tolerance");
    return t;
}

void Tfocus::SetCanvases(QImage* bitmap, gfx::DirtySink* screen) {
    for (auto [f, prev] : {std::pair{&HoverFrame, &HoverFramePrev}, std::pair{&ClickFrame, &ClickFramePrev},
                           std::pair{&KeyFrame, &KeyFramePrev}}) {
        f->BitmapCanvas = bitmap;
        f->ScreenCanvas = screen;
        prev->BitmapCanvas = bitmap;
        prev->ScreenCanvas = screen;
        // A new image carries no mark, so the first draw has nothing to erase.
        f->EraseFirst = 0;
    }
}

bool Tfocus::HitTest(TPoint point, int plane, int& line, int& cell) {
    // This exit leaves line and cell untouched, unlike a miss further down, so callers should
    // initialise them.
    if (Blocked()) return false;
    const std::int32_t n = LastOf(plane);
    // The layout pass may leave an extra cell at the sentinel index; it must
    // never be hit. A full plane has no sentinel slot.
    if (n < LayoutCellCount) {
        TLayoutCell& s = LayoutCells[plane][n];
        s.X = 0;
        s.Width = 0;
        s.Y = 0;
    }
    const int t = Tolerance();
    const std::int32_t h = Shared.CellHeight;
    int found = -1;
    for (int c = 0; c < n; ++c) {
        const TLayoutCell& k = CellOf(plane, c);
        const std::int32_t y = RowOrigin(k);
        // The comparisons are strict: X 100, Width 40 and t 4 accept points 97 to 143. Where the
        // margins of neighbours overlap, the lower cell index wins.
        if (k.X - t < point.X && point.X < k.X + k.Width + t && y - 1 < point.Y && point.Y < y + h + 1) {
            found = c;
            break;
        }
    }
    int row = -1;
    if (found >= 0 && IntLin) {
        const TLineLayout& lay = IntLin->Lines.Layout;
        const std::int32_t top = RowOrigin(CellOf(plane, found));
        // The end entry VisibleLines[VisibleCount] closes the last visible row.
        for (int k = 0; k < lay.VisibleCount; ++k) {
            if (top + RowTop(k) <= point.Y && point.Y < top + RowTop(k + 1)) {
                row = k;
                break;
            }
        }
    }
    // A cell of zero width counts as a miss, and so does a height that no visible row covers.
    if (found >= 0 && CellOf(plane, found).Width != 0 && row >= 0) {
        cell = found;
        line = row;
        return true;
    }
    cell = 0;
    line = -1;
    return false;
}

// When no cell holds pos, cell receives the sentinel index, so use it only if the result is true.
bool Tfocus::FindCellOfWord(std::int32_t pos, int plane, int& cell) {
    if (Blocked()) return false;
    const std::int32_t last = LastOf(plane);
    int c = 0;
    while (c < last && CellOf(plane, c).WordPos != pos) ++c;
    cell = c;
    return c < last;
}

void Tfocus::CopyToScreen(const TFocusFrame& prev) {
    // One pixel more on every side than the mark: what RestorePixels puts back.
    if (prev.ScreenCanvas) {
        const TRect g = GrowRect(prev.Rect);
        prev.ScreenCanvas->Invalidate(gfx::Rect{g.Left - 1, g.Top - 1, g.Right, g.Bottom});
    }
}

Tfocus::TCleanPage& Tfocus::CleanPageOf(QImage* img) {
    TCleanPage* page = nullptr;
    for (TCleanPage& p : pages_)
        if (p.Image == img) page = &p;
    if (!page) {
        // Slots are reused in turn, so a fourth image replaces the page that was stored first.
        page = &pages_[nextPage_++ % pages_.size()];
        *page = TCleanPage{img, QImage(), 0};
    }
    // Changed since the marks last drew on it: the view rendered a new page,
    // which holds no mark yet. The copy shares the pixels until a mark paints.
    if (page->Copy.isNull() || page->Key != img->cacheKey() || page->Copy.size() != img->size()) page->Copy = *img;
    return *page;
}

// Draws Work as a frame (keyboard, click) or as a bar (hover) in its colour or,
// when erasing, puts back the rendered page's pixels under it.
void Tfocus::DrawWork(Mark kind, bool erase) {
    QImage* img = Work.BitmapCanvas;
    if (!img || img->isNull() || img->paintingActive()) return;
    // The clean copy has to be settled before a painter opens; afterwards the image would already
    // contain the new mark.
    TCleanPage& page = CleanPageOf(img);
    if (erase) {
        RestorePixels(img, page.Copy, Work.Rect);
        // Writing pixels changes the image's cache key. Storing the new one keeps the next call
        // from taking this image, perhaps with other marks on it, for a newly rendered page.
        page.Key = img->cacheKey();
        return;
    }
    TColor colour = 0;
    switch (kind) {
    case Mark::Key: colour = BlendColor(Settings.Color(clBgInt), Settings.Color(clKeyBFoc), 0.5); break;
    case Mark::Click: colour = BlendColor(Settings.Color(clBgInt), Settings.Color(clMsdnFoc), 0.5); break;
    case Mark::Hover: colour = Settings.Color(clMoveFoc); break;
    }
    QPainter painter(img);
    gfx::Canvas c(&painter);
    const TRect& r = Work.Rect;
    if (kind == Mark::Hover) {
        c.SetPen(G(colour));
        c.SetBrush(G(colour));
        // The bar fills the bottom of the rectangle, which DrawHoverFrame has lowered by the same
        // height: at zoom 2 a row ending at 40 gets Bottom 42 and a bar from 40 to 42.
        c.FillRect(gfx::Rect{r.Left, r.Bottom - BarHeight(), r.Right, r.Bottom});
    } else {
        c.SetPen(G(colour), 1);
        c.SetBrushClear();
        c.Rectangle(gfx::Rect{r.Left, r.Top, r.Right, r.Bottom});
    }
    c.End();
    painter.end();
    // Without this key the next erase would copy the image with the mark on it and so put the mark
    // back instead of removing it.
    page.Key = img->cacheKey();
}

// Uses the Prev rectangle because the current record may already be placed on a cell where nothing
// has been drawn yet.
void Tfocus::RedrawOnPage(Mark kind) {
    // Only a mark that is on the page, where it was drawn last.
    TFocusFrame& f = kind == Mark::Key ? KeyFrame : kind == Mark::Click ? ClickFrame : HoverFrame;
    const TFocusFrame& prev = kind == Mark::Key ? KeyFramePrev : kind == Mark::Click ? ClickFramePrev : HoverFramePrev;
    if (!f.Enabled || !f.Drawn) return;
    Work = prev;
    Work.Plane = f.Plane;
    DrawWork(kind, false);
    CopyToScreen(prev);
}

void Tfocus::DrawKey(bool remember) {
    Work = KeyFrame;
    DrawWork(Mark::Key, false);
    KeyFrame.Drawn = 1;
    // Copied after Drawn is set and before CopyToScreen, so that the new rectangle is the one
    // invalidated.
    if (remember) KeyFramePrev = KeyFrame;
    CopyToScreen(KeyFramePrev);
}

void Tfocus::DrawClick(bool remember) {
    Work = ClickFrame;
    DrawWork(Mark::Click, false);
    ClickFrame.Drawn = 1;
    if (remember) ClickFramePrev = ClickFrame;
    CopyToScreen(ClickFramePrev);
}

void Tfocus::DrawHover(bool remember) {
    Work = HoverFrame;
    DrawWork(Mark::Hover, false);
    HoverFrame.Drawn = 1;
    if (remember) HoverFramePrev = HoverFrame;
    CopyToScreen(HoverFramePrev);
}

// Restores the page under the old click frame, then repairs the other two marks. The hover bar is
// redrawn last and lies on top where they overlap.
void Tfocus::EraseClick() {
    Work = ClickFramePrev;
    Work.Plane = ClickFrame.Plane;
    DrawWork(Mark::Click, true);
    ClickFrame.Drawn = 0;
    CopyToScreen(ClickFramePrev);
    RedrawOnPage(Mark::Key);
    RedrawOnPage(Mark::Hover);
}

void Tfocus::EraseKeyFrame() {
    Work = KeyFramePrev;
    Work.Plane = KeyFrame.Plane;
    DrawWork(Mark::Key, true);
    KeyFrame.Drawn = 0;
    CopyToScreen(KeyFramePrev);
    RedrawOnPage(Mark::Click);
    RedrawOnPage(Mark::Hover);
}

void Tfocus::EraseHover() {
    Work = HoverFramePrev;
    Work.Plane = HoverFrame.Plane;
    DrawWork(Mark::Hover, true);
    HoverFrame.Drawn = 0;
    CopyToScreen(HoverFramePrev);
    RedrawOnPage(Mark::Click);
    RedrawOnPage(Mark::Key);
}

// Clearing Enabled makes DrawSelectionFrame return early until the frame is enabled again.
void Tfocus::EraseFocusFrame() {
    if (!ClickFrame.Enabled) return;
    ClickFrame.Enabled = 0;
    const TRect grown = GrowRect(ClickFramePrev.Rect);
    EraseClick();
    if (ClickFramePrev.ScreenCanvas)
        ClickFramePrev.ScreenCanvas->Invalidate(gfx::Rect{grown.Left, grown.Top, grown.Right, grown.Bottom});
}

// With X 100, Width 40, t 4, a row origin of 56 and row tops 0 and 15, row 0 gives a rectangle
// from 96,57 to 144,71, plus extra at the bottom. CellY keeps the cell's own Y, which
// MoveVertically compares. At or past the sentinel the record stays unchanged.
bool Tfocus::PlaceOnCell(TFocusFrame& f, int cell, int row, int extra) {
    if (cell >= LastOf(f.Plane)) return false;
    const TLayoutCell& k = CellOf(f.Plane, cell);
    const int t = Tolerance();
    f.CellX = k.X;
    f.CellWidth = k.Width;
    f.CellY = k.Y;
    const std::int32_t y = RowOrigin(k);
    f.Rect = TRect{k.X - t, y + RowTop(row) + 1, k.X + k.Width + t, y + RowTop(row + 1) + extra};
    return true;
}

void Tfocus::DrawSelectionFrame() {
    if (LastOf(ClickFrame.Plane) <= 1 || AppInfo.Closing || !ClickFrame.BitmapCanvas || !ClickFrame.Enabled) return;
    if (ActionCell < LastOf(ClickFrame.Plane)) {
        LimitLine(ActionLine);
        PlaceOnCell(ClickFrame, ActionCell, ActionRow, 0);
        ClickFrame.WordPos = CellOf(ClickFrame.Plane, ActionCell).WordPos;
    }
    // ClickFrame already holds the new place, but the erase works from ClickFramePrev and so
    // cleans the old one. KeyFocusWasOn forces it even when no click frame is marked as drawn.
    if (KeyFocusWasOn || (ClickFrame.Drawn && ClickFrame.EraseFirst)) EraseClick();
    if (ClickFrame.DrawNow && ClickFrame.Enabled) DrawClick(true);
}

void Tfocus::DrawHoverFrame() {
    if (LastOf(HoverFrame.Plane) < 2 || AppInfo.Closing || !HoverFrame.BitmapCanvas) return;
    if (HoverFrameCell < LastOf(HoverFrame.Plane)) {
        LimitLine(HoverFrameLine);
        PlaceOnCell(HoverFrame, HoverFrameCell, HoverFrameRow, BarHeight());
    }
    if (HoverFrame.EraseFirst) EraseHover();
    if (HoverFrame.DrawNow) DrawHover(true);
}

void Tfocus::TrackFocusRow() {
    const int plane = KeyFrame.Plane;
    const std::int32_t last = LastOf(plane);
    if (last < 2 || AppInfo.Closing || !KeyFrame.BitmapCanvas || !KeyFrame.Enabled) return;
    if (!KeyFocusOn) return;
    // Positions 10, 12, 15, 18 and a wanted 16 give differences 6, 4, 1, -2. The sign turns at 18,
    // which is farther away than 15, so the walk stays on 15. On a tie it takes the later cell in
    // its direction.
    if (CurrentPos != FocusStartPos) {
        // Walk from the first cell toward the focused word. Word positions rise
        // along the cells, but a word that is no longer laid out lies between
        // two cells: stop where the direction would turn and take the nearer one.
        FocusCell = 1;
        const std::int32_t want = KeyFramePrev.WordPos;
        std::int32_t d = want - CellOf(plane, FocusCell).WordPos;
        while (d != 0) {
            const int step = d > 0 ? 1 : -1;
            const int next = FocusCell + step;
            if (next < 1 || next >= last) {
                FocusCell = next;
                break;
            }
            const std::int32_t dn = want - CellOf(plane, next).WordPos;
            if (dn != 0 && (dn > 0) != (d > 0)) {
                if (std::abs(dn) <= std::abs(d)) FocusCell = next;
                break;
            }
            FocusCell = next;
            d = dn;
        }
    }
    // The walk thus runs once per change of CurrentPos; until then the cell chosen by the stepping
    // methods is kept.
    FocusStartPos = CurrentPos;
    // A walk that left the cells at the front ends on the first word cell, and one that ran off
    // the end takes the last word cell below.
    if (FocusCell < 1) {
        FocusCell = 0;
        while (FocusCell < last && CellOf(plane, FocusCell).Kind != ckWord) ++FocusCell;
    }
    if (FocusCell >= last) {
        // Cell `last` is the sentinel: start below it.
        FocusCell = last - 1;
        while (FocusCell > 0 && CellOf(plane, FocusCell).Kind != ckWord) --FocusCell;
    }
    const std::int32_t cell = std::clamp<std::int32_t>(FocusCell, 0, LayoutCellCount - 1);
    KeyFrame.WordPos = CellOf(plane, cell).WordPos;
    // The chosen word becomes the one the next walk looks for, even if it only stood in for a word
    // no longer laid out. The old rectangle in KeyFramePrev stays for the erase.
    KeyFramePrev.WordPos = KeyFrame.WordPos;
    if (FocusCell < last) {
        LimitLine(FocusLine);
        PlaceOnCell(KeyFrame, FocusCell, FocusRow, 0);
    }
    if (KeyFrame.EraseFirst) EraseKeyFrame();
    if (KeyFrame.DrawNow) DrawKey(true);
}

// Skips cells that are not words. If none is left in this direction, FocusCell returns to its
// starting value, so a failed step changes nothing.
int Tfocus::StepLeft() {
    const int plane = KeyFrame.Plane;
    CheckPlane(plane);
    const std::int32_t start = FocusCell;
    do {
        --FocusCell;
    } while (FocusCell >= 0 && CellOf(plane, FocusCell).Kind != ckWord);
    if (FocusCell < 0) {
        FocusCell = start;
        return 1;
    }
    return 0;
}

int Tfocus::StepRight() {
    const int plane = KeyFrame.Plane;
    const std::int32_t last = LastOf(plane);
    const std::int32_t start = FocusCell;
    do {
        ++FocusCell;
    } while (FocusCell < last && CellOf(plane, FocusCell).Kind != ckWord);
    if (FocusCell >= last) {
        FocusCell = start;
        return 1;
    }
    return 0;
}

// Steps through the words beyond the focused row until the distance between centres grows, then
// goes back one. For centre 200 and words centred at 40, 120, 190 and 280 the distances are 160,
// 80, 10 and 80, so the word at 190 is taken. It relies on CellX, CellWidth and CellY from the
// last placement of KeyFrame.
int Tfocus::MoveVertically(bool up) {
    const int plane = KeyFrame.Plane;
    const std::int32_t centre = KeyFrame.CellX + KeyFrame.CellWidth / 2;
    std::int32_t best = 1000;
    std::int32_t remembered = FocusCell;
    int result = 0;
    for (;;) {
        remembered = FocusCell;
        result = up ? StepLeft() : StepRight();
        if (result == 1) break;
        const TLayoutCell& k = CellOf(plane, FocusCell);
        if (k.Y == KeyFrame.CellY) continue;  // cells of the focused row are passed over
        const std::int32_t d = std::abs((k.X + k.Width / 2) - centre);
        if (d > best) break;
        best = std::min(best, d);
    }
    // A result of 1 does not mean that FocusCell stayed put: on the last row, moving down leaves
    // it on the row's last word.
    FocusCell = remembered;
    return result;
}

int Tfocus::MoveUp() { return MoveVertically(true); }
int Tfocus::MoveDown() { return MoveVertically(false); }

} // namespace vlk
