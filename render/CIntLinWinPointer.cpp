// The interlinear window's pointer: hover bar, cursor and context menu choice,
// the margin drag, word clicks, double clicks on translation lines, entering
// and leaving the paint box.
#include "render/CIntLinWin.h"

#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewTables.h"
#include "render/UfCellView.h"
#include "render/UfInfo2.h"
#include "render/Ufocus.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

namespace {

// Both comparisons that use this are strict: with MarginX at 600 the boundary can be grabbed from
// x = 596 to x = 604.
constexpr int BoundaryTolerance = 5;
// Pixels kept between the dragged boundary and the right page edge. On a page wider than 600
// pixels MinMarginShare is the tighter limit: at 1000, x = 990 becomes 970, a share of 0.03, which
// the clamp raises to 0.05.
constexpr int DragStopFromRight = 30;
// The drag keeps the share the settings reader allows.
constexpr double MinMarginShare = 0.05;
constexpr double MaxMarginShare = 0.95;

// The hook is optional; while it is not set the call does nothing.
void HelpSlot(int slot, int input, int action) {
    if (Shared.Hooks.SetHelpSlot) Shared.Hooks.SetHelpSlot(slot, input, action);
}

// Turns a row index within a cell into the line number shown there. A negative row or a missing
// IntLin gives 0; the upper end is not checked, so row must come from a hit test.
std::uint8_t VisibleLineNumber(int row) {
    if (!IntLin || row < 0) return 0;
    return IntLin->Lines.Layout.VisibleLines[row].Line;
}

// The same sum the renders use for the left edge of left-to-right text, so the pointer's margin
// zone ends where the words begin.
std::int32_t LeftMarginWidth() { return Wxa[0][0] + Wxa[1][0] + Wxa[2][0]; }

} // namespace

// Works out from scratch what lies under the point. Translation cells are tested before words, and
// the margin tests at the end override the menu chosen by either. HandleMouseDown runs this first,
// so a click acts on the state found at its own point.
void TIntLinWin::PaintBoxMouseMove(int x, int y) {
    if (AppInfo.StartingUp) return;
    Shared.Plane = 0;
    Shared.PointerWindow = 1;
    Shared.OverWord = 0;
    Shared.OverTrnCell = 0;
    CursorRequest = 0;
    if (Shared.Hooks.ClearHelpSlots) Shared.Hooks.ClearHelpSlots();
    Area.ViewPoint = {x, y};
    Area.PageRect = {0, 2, PaintBox->width(), PaintBox->height()};

    // During a render the layout tables are being rebuilt, so only the pointer position and the
    // paint box's screen origin are passed on.
    if (!Rendering) {
        const bool marginShown = TrnLineCount > 0 && LayoutKind == 0;
        if (TrnLineCount > 0) {
            if (marginShown && MarginX - BoundaryTolerance < x && x < MarginX + BoundaryTolerance) {
                CursorRequest = -14;
                HelpSlot(1, 5, 1);
            }
            const std::int32_t right = Area.PageRect.Right;
            // The share is measured from the right edge: with right = 1000 and x = 700 it becomes
            // 0.3. A pointer past the edge, or a page without width, leaves the stored share
            // alone.
            if (DraggingMargin && x < right && right > 0) {
                x = std::min(x, right - DragStopFromRight);
                Area.ViewPoint.X = x;
                MarginFraction[Area.Target][0] =
                    std::clamp(static_cast<double>(right - x) / right, MinMarginShare, MaxMarginShare);
            }
            Shared.TranslationHitTest(Area, TrnLineCount);
            if (Shared.OverTrnCell) {
                ContextMenu = TContextMenu::Translation;
                // The character under the pointer is found at this point, not the last one.
                Shared.Area.ViewPoint = Area.ViewPoint;
                if (Shared.LinkMode) Shared.UpdateLinkHighlight();
            }
        }

        bool tested = false;
        bool word = false;
        // A render and PointerLeave both set Enabled to 0. The next move then skips this test and
        // reaches PointerEnter, which sets it again, so words are found from the move after that.
        if (!Shared.OverTrnCell && Focus.HoverFrame.Enabled && Area.TextRect.Top < y && y < Area.TextRect.Bottom) {
            tested = true;
            int line = -1, cell = 0;
            const bool hit = Focus.HitTest(Area.ViewPoint, Shared.Plane, line, cell);
            Shared.CurLine = line;
            Shared.CurCell = cell;
            word = hit && Shared.IsPointerCell(Shared.Plane, cell);
        }
        if (word) {
            Shared.OverWord = 1;
            // Moving between the lines of one cell does not update the cell view or the link
            // highlight again. PointerLeave sets LinkCell to -1, so coming back to the same word
            // counts as a change.
            if (Shared.CurCell != Shared.LinkCell) {
                Shared.LinkCell = Shared.CurCell;
                if (Shared.CurLine >= 0) {
                    if (ViewHost->ShowAllCellViewChecked() && frmCellView) {
                        const TLayoutCell& c = LayoutCells[Shared.Plane][Shared.CurCell];
                        frmCellView->ShowEntry(c.Code, c.Choice);
                        frmCellView->SetCaptionFromCell(Shared.Plane, Shared.CurCell);
                    }
                    if (Shared.LinkMode) Shared.UpdateLinkHighlight();
                }
            }
            if (!Shared.LinkMode && (Shared.CurLine != Shared.HoverLine || Shared.CurCell != Shared.HoverCell)) {
                Shared.HoverCell = Shared.CurCell;
                Shared.HoverLine = Shared.CurLine;
                HoverFrameCell = Shared.CurCell;
                HoverFrameLine = VisibleLineNumber(Shared.CurLine);
                HoverFrameRow = static_cast<std::uint8_t>(Shared.CurLine);
                TFocusFrame& h = Focus.HoverFrame;
                h.Plane = Shared.Plane;
                h.BitmapCanvas = &PaintBox->Image();
                h.ScreenCanvas = PaintBox;
                // Must be read before drawing: an old bar needs erasing only if one is still
                // drawn.
                h.EraseFirst = h.Drawn;
                h.DrawNow = 1;
                Focus.DrawHoverFrame();
            }
            Shared.SetInputContext(Shared.CurLine);
            CursorRequest = Shared.PointerCursor;
            ContextMenu = Shared.CurLine == 0 ? TContextMenu::OriginalWord : TContextMenu::SublinearWord;
        }
        if (tested && !word) {
            PointerLeave();
        } else {
            PointerEnter();
        }
        if (x <= LeftMarginWidth()) HelpSlot(1, 1, 2);
        // A full render works out MarginX again, so the right-to-left margin test below has to
        // come after it.
        if (DraggingMargin) Refresh(3);
        ApplyCursor();
        const bool rtl = IntLin && IntLin->Options.right2left;
        if (!rtl) {
            if (0 < x && x < LeftMarginWidth()) ContextMenu = TContextMenu::Margin;
        } else if (MarginX - Wxa[3][0] - Wxa[1][0] - Wxa[2][0] < x && x < MarginX - Wxa[3][0]) {
            ContextMenu = TContextMenu::Margin;
        }
    }
    Shared.Area.ViewPoint = Area.ViewPoint;
    const QPoint origin = PaintBox->mapToGlobal(QPoint(0, 0));
    Shared.Area.ScreenPoint = {origin.x(), origin.y()};
}

void TIntLinWin::PaintBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    Shared.Plane = 0;
    // Saved before the key handler below can change KeyFocusOn.
    Focus.KeyFocusWasOn = Focus.KeyFocusOn;
    // The key handler switches the keyboard frame off before the click acts.
    if (Focus.KeyFocusOn) ViewHost->HandleKey(PaintBox, Qt::Key_Space, Qt::NoModifier, true);
    HandleMouseDown(button, shift, x, y);
    // The menu comes last because HandleMouseDown, through its mouse move, chooses ContextMenu for
    // this point.
    if (button == Qt::RightButton) ViewHost->PopupContextMenu(ContextMenu, PaintBox->mapToGlobal(QPoint(x, y)));
}

void TIntLinWin::HandleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    PaintBoxMouseMove(x, y);
    // The drag starts only where the split cursor shows.
    if (TrnLineCount > 0 && LayoutKind == 0 && MarginX - BoundaryTolerance < x && x < MarginX + BoundaryTolerance)
        DraggingMargin = true;
    if (FrmInfo2) FrmInfo2->HideWordInfo();
    const bool left = button == Qt::LeftButton;
    if (!Shared.OverTrnCell) {
        if (!Shared.OverWord || Shared.CurLine < 0) {
            // In link mode a click beside the words drops the link marks; setting LinkChanged
            // brings on the refresh at the end.
            if (Shared.LinkMode) {
                Shared.ResetLinkMarks();
                Shared.LinkChanged = 1;
                Shared.RepaintLinkedViews();
            }
        } else {
            Area.ViewPoint = {x, y};
            const int plane = Shared.Plane;
            const TLayoutCell& c = LayoutCells[plane][Shared.CurCell];
            // The click is recorded for every button and in link mode too, before the branches
            // below decide whether anything is carried out.
            ActionCell = Shared.CurCell;
            ActionLine = VisibleLineNumber(Shared.CurLine);
            ActionRow = static_cast<std::uint8_t>(Shared.CurLine);
            TFocusFrame& f = Focus.ClickFrame;
            f.WordPos = c.WordPos;
            f.Plane = plane;
            f.BitmapCanvas = &PaintBox->Image();
            f.ScreenCanvas = PaintBox;
            WordClick = TWordClick{};
            WordClick.Source = 0;
            WordClick.Plane = static_cast<std::uint8_t>(plane);
            WordClick.Row = ActionRow;
            WordClick.WordPos = c.WordPos;
            WordClick.Cell = ActionCell;
            // In link mode Line, Code and Variant keep the zeros of the fresh record.
            if (!Shared.LinkMode) {
                WordClick.Line = ActionLine;
                WordClick.Code = c.Code;
                WordClick.Variant = c.Choice[ActionLine];
                if (left) {
                    // Takes the hover bar out of the image before the action runs.
                    PointerLeave();
                    ViewHost->ExecuteClickAction();
                }
            } else if (left && Shared.LinkEdit == 1) {
                Shared.AddWordToLink(shift.testFlag(Qt::ControlModifier));
                Shared.LinkFromInterlinear();
            }
        }
    } else if (Shared.LinkMode && left && Shared.LinkEdit == 1) {
        Shared.AddSpanToLink(shift.testFlag(Qt::ControlModifier));
        Shared.LinkFromTranslation();
    }
    // One refresh serves whichever branch changed the link; the flag is cleared last, so the next
    // click starts without it.
    if (Shared.LinkChanged > 0) {
        Refresh(3);
        // The translations window marks the link's translation words too.
        if (Shared.Hooks.PaintTranslations) Shared.Hooks.PaintTranslations();
        Shared.LinkChanged = 0;
    }
}

void TIntLinWin::PointerEnter() {
    Focus.HoverFrame.Enabled = 1;
    Shared.HoverCell = -1;
    PointerInside = true;
    // Focus is taken only while the main window is active, so passing the pointer over the box
    // does not pull it from another window.
    if (ViewHost->MainWindowActive(this) && !PaintBox->hasFocus()) PaintBox->setFocus(Qt::MouseFocusReason);
}

// Also called when the pointer is still inside but over no word, and before a click action.
void TIntLinWin::PointerLeave() {
    PointerInside = false;
    if (PaintBox->isVisible()) {
        TFocusFrame& h = Focus.HoverFrame;
        h.BitmapCanvas = &PaintBox->Image();
        h.ScreenCanvas = PaintBox;
        if (h.Drawn) {
            // The rectangle is copied before the erase, then invalidated so that a paint event
            // copies the cleaned part of the image to the screen.
            const TRect g = Tfocus::GrowRect(Focus.HoverFramePrev.Rect);
            Focus.EraseHover();
            PaintBox->Invalidate(gfx::Rect{g.Left, g.Top, g.Right, g.Bottom});
        }
        h.Enabled = 0;
    }
    Shared.LinkCell = -1;
    Shared.HoverCell = -1;
    if (Shared.LinkMode) Shared.UpdateLinkHighlight();
}

// No render is needed here, since each move of the drag has already refreshed the window.
void TIntLinWin::PaintBoxMouseUp() { DraggingMargin = false; }

// Uses the translation line found by the last mouse move; lines count from 1, so 0 opens nothing.
void TIntLinWin::PaintBoxDblClick() {
    if (Shared.TrnLine > 0) ViewHost->ShowVerseTextMemo(Area, 1, Shared.TrnLine);
}

} // namespace vlk
