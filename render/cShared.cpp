/*
 * Holds the state shared by the views and works on it in three ways: it turns line fonts and scale
 * into row positions, answers questions about laid-out cells, and follows the pointer. The layout
 * pass fills the line layout and CellHeight, which the cell and hover methods then read along with
 * LayoutCells. Whatever needs a window, a menu or a translation column goes through Hooks, and
 * nearly every hook is tested before use, so an unset one just drops its step.
 */
#include "render/cShared.h"

#include "platform/core/Numeric.h"
#include "render/UTxtDrw.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace vlk {

TShared Shared;
// SetZoomStep keeps ZoomStep and ZoomFactor in step with each other; assigning one directly would
// leave them disagreeing.
std::int32_t ZoomStep = 0;
double ZoomFactor = 1.0;
double PrintScale = 1.0;

// The hooks are moved out first because assigning a fresh TShared wipes them. With keepHooks false
// they are dropped along with the rest. The zoom and print globals are not part of TShared and
// keep their values.
void ResetShared(bool keepHooks) {
    TSharedHooks hooks = std::move(Shared.Hooks);
    Shared = TShared();
    if (keepHooks) Shared.Hooks = std::move(hooks);
}

namespace {

std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

constexpr std::uint16_t FirstVerseMarkerCode = 65000;
constexpr int HoverThreshold = 5;

} // namespace

// One of the two factors is 1 on either path, so their product is the scale for any target: screen
// zoom for target 0, PrintScale otherwise.
void TShared::SetScales(TViewArea& area) const {
    if (area.Target == 0) {
        area.PrintFactor = 1.0;
        area.Zoom = ZoomFactor;
    } else {
        area.PrintFactor = PrintScale;
        area.Zoom = 1.0;
    }
}

// Lays out the rows of one cell for the area's target. Two running heights are kept: CellHeight
// counts visible lines only, CellHeightAll counts every line. Without IntLin only the scales are
// set.
void TShared::ComputeLineLayout(int lastLine, TViewArea& area) {
    SetScales(area);
    if (!IntLin) return;
    const int target = area.Target;
    CheckIndex(target, 0, 2, "output target");
    const double s = area.Zoom * area.PrintFactor;
    TWl& wl = IntLin->Lines;
    TLineLayout& lay = wl.Layout;

    int count = 0;
    for (int t = 0; t <= lastLine; ++t) {
        if (wl.Line(t).Visible) {
            lay.VisibleLines[count].Line = static_cast<std::uint8_t>(t);
            ++count;
        }
    }
    lay.VisibleCount = static_cast<std::uint8_t>(count);

    const std::int32_t first = Round(lay.dyFirst[target] * s);
    CellHeight = first;
    CellHeightAll = first;

    const TViewOptions& opt = IntLin->Options;
    const int variantCount =
        IntLin->Calcpos ? std::clamp(IntLin->Calcpos->VariantCount, 0, kMaxVariants) : 0;
    const int lineCount = wl.Count();
    int k = 0;
    for (int t = 0; t < lineCount; ++t) {
        Tsubl& line = wl.Line(t);
        const TslFont& font = line.Fonts[target];
        // With no metrics hook, height and ascent count as zero and a line takes up only its
        // spacing.
        const TLineFontMetrics m = Hooks.LineFontMetrics ? Hooks.LineFontMetrics(t) : TLineFontMetrics{};
        const std::int32_t above = Round(font.dyH * s);
        if (line.Visible) {
            lay.VisibleLines[k].Top = CellHeight;
            lay.VisibleLines[k].Baseline = CellHeight + above + m.Ascent;
            // Only CellHeight grows with the variants: at height 20 with two variants shown it
            // gains 40 and VariantRows is 2, while CellHeightAll gains 20. LastVariantRow receives
            // a variant number, not a row count, and keeps its old value if none is shown.
            if (t > 0 || opt.ShowVarMode <= 0) {
                CellHeight += m.Height;
            } else {
                // Line 0 takes one row per shown text variant instead of one row.
                VariantRowHeight = m.Height;
                VariantRows = 0;
                for (int v = 1; v <= variantCount; ++v) {
                    if (!opt.VariantShown(v)) continue;
                    CellHeight += m.Height;
                    ++VariantRows;
                    LastVariantRow = v;
                }
            }
            ++k;
        }
        line.LayoutTop = CellHeightAll;
        line.LayoutBaseline = CellHeightAll + above + m.Ascent;
        CellHeightAll += m.Height;
        // The sum is rounded once, so it can differ from rounding each part: with dyH 1, dyL 1 and
        // scale 1.375 the spacing is 3, not 1 + 1.
        const std::int32_t spacing = Round((font.dyH + font.dyL) * s);
        if (line.Visible) CellHeight += spacing;
        CellHeightAll += spacing;
    }
    // One extra entry past the last line marks where the rows end, before the tail is added, so a
    // line's extent can be taken as the next Top minus its own.
    lay.VisibleLines[k].Top = CellHeight;
    wl.Line(lineCount).LayoutTop = CellHeightAll;

    const std::int32_t tail = Round((lay.dyLast[target] + lay.dyLine[target]) * s);
    CellHeight += tail;
    CellHeightAll += tail;
    lay.RowHeight[target] = CellHeight;
    lay.RowHeightAll[target] = CellHeightAll;
}

// Steps run from 0 to 32, each adding a sixteenth: step 8 gives 1.5 and step 32 gives 3.0.
void TShared::SetZoomStep(int step) {
    ZoomStep = std::clamp(step, 0, 32);
    ZoomFactor = ZoomStep / 16.0 + 1.0;
}

std::int32_t TShared::ScaleForPrint(double length) const { return Round(length * Area.LengthScale); }

// Cell 0 is refused here; IsPointerCell admits it in one case. The upper bound is also held to the
// array size, in case LastCell runs past it.
bool TShared::IsCellIndexValid(int plane, int index) const {
    const std::int32_t last = std::min<std::int32_t>(LastCell[plane], LayoutCellCount - 1);
    return index >= 1 && index <= last;
}

// Gives an empty rectangle for a bad plane or cell, or a hidden view. Width and height are at
// least 1, so a found cell can be told from that result.
QRect TShared::CellOnScreen(int plane, int index) const {
    if (plane < 0 || plane > 1 || !IsPointerCell(plane, index)) return {};
    const QWidget* view = InfoWindows[plane];
    if (!view || !view->isVisible()) return {};
    const TLayoutCell& c = LayoutCells[plane][index];
    return {view->mapToGlobal(QPoint(c.X, c.Y)), QSize(std::max(1, c.Width), std::max(1, CellHeight))};
}

// Cell 0 counts only when it is a word and further cells follow it.
bool TShared::IsPointerCell(int plane, int index) const {
    if (IsCellIndexValid(plane, index)) return true;
    return index == 0 && LastCell[plane] > 0 && LayoutCells[plane][0].Kind == ckWord;
}

std::uint16_t TShared::GetCellWordCode(int plane, int index) const {
    if (!IsCellIndexValid(plane, index)) return 0;
    return LayoutCells[plane][index].Code;
}

// An invalid cell leaves out untouched, so the caller must fill it beforehand.
void TShared::GetCellLineVariants(int plane, int index, std::uint8_t (&out)[20]) const {
    if (!IsCellIndexValid(plane, index)) return;
    const auto& choice = LayoutCells[plane][index].Choice;
    std::copy(choice.begin(), choice.end(), out);
}

// Counts back from index, the starting cell included, and leaves index on the verse start. With a
// verse start at 4 and words at 5 to 7, index 7 returns 3 and becomes 4. If no verse start is met,
// the result is -1 and index ends below zero.
int TShared::CountWordsBefore(int plane, int& index) const {
    const TLayoutPlane& cells = LayoutCells[plane];
    int n = 0;
    while (index >= 0) {
        const TLayoutCell& c = cells[index];
        if (c.Kind == ckVerseStart) return n;
        if (c.Kind == ckWord) ++n;
        --index;
    }
    return -1;
}

std::string TShared::CellRefText(int plane, int index) const {
    const int n = CountWordsBefore(plane, index);
    TCalcpos* cp = CalcPos[0];
    if (n <= 0 || !cp) return "-";
    const TLayoutCell& verse = LayoutCells[plane][index];
    // Book and chapter are read from CalcPos[0] after this move, and the position is not put back.
    cp->SetPosition(verse.WordPos);
    const std::string book = (cp->Bka() + " ").substr(0, 6);
    return book + std::to_string(cp->Chapter()) + ":" + std::to_string(verse.Verse) + " ." + std::to_string(n);
}

void TShared::SetInputContext(int mode) {
    if (mode < 0) return;
    const int clickMode = mode == 0 ? 0 : 1;
    if (Hooks.SetClickMode) Hooks.SetClickMode(clickMode);
    if (Hooks.SetHelpSlot) Hooks.SetHelpSlot(3, 4, clickMode == 0 ? 19 : 20);
    // The click mode is already set by now; a verse marker only keeps the old cursor and first
    // help slot. An invalid cell has code 0 and passes on.
    if (GetCellWordCode(Plane, CurCell) >= FirstVerseMarkerCode) return;
    if (!Hooks.ClickAction) return;
    const TClickActionInfo info = Hooks.ClickAction(clickMode);
    PointerCursor = info.Cursor;
    if (Hooks.SetHelpSlot) Hooks.SetHelpSlot(1, 1, info.HelpSlot);
}

// The first column hit wins, searching from 1 to at most 10. TrnCell and line change only on a
// hit.
bool TShared::FindTranslationCell(int group, TPoint point, int n, int& line) {
    if (!Hooks.Column || !Hooks.CellAt) return false;
    for (int l = 1; l <= std::min(n, 10); ++l) {
        TtrnNote* column = Hooks.Column(group, l);
        if (!column) continue;
        const int cell = Hooks.CellAt(column, point);
        if (cell >= 0) {
            TrnCell = cell;
            line = l;
            return true;
        }
    }
    return false;
}

void TShared::TranslationHitTest(const TViewArea& area, int n) {
    OverTrnCell = 0;
    TrnLine = 0;
    if (n <= 0) return;
    int line = 0;
    if (!FindTranslationCell(PointerWindow, area.ViewPoint, n, line)) return;
    TrnLine = line;
    OverTrnCell = 1;
    const TtrnNote* column = Hooks.Column(PointerWindow, line);
    if (Hooks.CheckTranslationMenu) Hooks.CheckTranslationMenu(column);
    if (Hooks.SetHelpSlot) {
        if (IsTranslationColumn(column)) {
            Hooks.SetHelpSlot(2, 2, 3);
            Hooks.SetHelpSlot(3, 4, 4);
        } else if (IsNoteColumn(column)) {
            Hooks.SetHelpSlot(1, 5, 7);
            Hooks.SetHelpSlot(2, 2, 5);
            Hooks.SetHelpSlot(3, 4, 6);
        }
    }
    // Unlike TrnLine, which each call clears, this keeps the last column hit after the pointer
    // leaves.
    LastTrnLine = TrnLine;
}

bool TShared::IsTranslationColumn(const TtrnNote* column) const {
    return column && Hooks.ColumnKind && Hooks.ColumnKind(column) == 'T';
}

bool TShared::IsNoteColumn(const TtrnNote* column) const {
    if (!column || !Hooks.ColumnKind) return false;
    const char kind = Hooks.ColumnKind(column);
    return kind == 'N' || kind == 'V';
}

// Shows word information once the pointer rests, meaning it moved less than 5 on both axes since
// the previous step: (100,100) to (104,96) is rest, to (105,100) is movement. A moving step
// returns early and leaves InfoHidden as it was.
bool TShared::HoverInfoStep() {
    PrevCursorPos = CursorPos;
    if (Hooks.CursorPos) CursorPos = Hooks.CursorPos();
    if (std::abs(CursorPos.X - PrevCursorPos.X) >= HoverThreshold ||
        std::abs(CursorPos.Y - PrevCursorPos.Y) >= HoverThreshold)
        return false;

    bool shown = false;
    QWidget* w = Hooks.WindowAt ? Hooks.WindowAt(CursorPos) : nullptr;
    if (w && (w == InfoWindows[0] || w == InfoWindows[1])) {
        // The results page lays out in plane 1 whatever plane the last view left set.
        const int plane = w == InfoWindows[1] ? 1 : Plane;
        if (Hooks.PointerInsideView && Hooks.PointerInsideView() && Hooks.HitTest) {
            const TCellHit hit = Hooks.HitTest(Area.ViewPoint, plane);
            if (hit.Cell >= 0 && IsPointerCell(plane, hit.Cell) && hit.Line >= 0 && Hooks.ShowWordInfo) {
                const TLayoutCell& cell = LayoutCells[plane][hit.Cell];
                const int line = Hooks.WordInfoLine ? Hooks.WordInfoLine() : 0;
                CheckIndex(line, 0, 19, "word information line");
                const std::int32_t rowHeight = IntLin ? IntLin->Lines.Layout.RowHeight[0] : 0;
                const TRect rect{cell.X, cell.Y, cell.X + cell.Width, cell.Y + rowHeight};
                shown = Hooks.ShowWordInfo(line, cell.Code, cell.Choice[static_cast<std::size_t>(line)], rect,
                                           Area.ScreenPoint);
            }
        }
    } else if (w && w == InfoWindows[2]) {
        if (Hooks.ShowGridWordInfo) shown = Hooks.ShowGridWordInfo(CursorPos);
    }

    InfoHidden = shown ? 0 : 1;
    // The timer restarts only on the change from shown to hidden, so PrevInfoHidden must be
    // updated after this test.
    if (InfoHidden && !PrevInfoHidden && Hooks.RestartHideTimer) Hooks.RestartHideTimer();
    PrevInfoHidden = InfoHidden;
    return shown;
}

} // namespace vlk
