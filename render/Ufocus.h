#pragma once
// The focus object: finds the layout cell under a point and draws three marks
// over laid-out word cells: the keyboard-focus frame, the click frame and the
// hover bar. Marks go into the view's off-screen image; only the rectangle a
// mark covers (grown by one pixel) is invalidated on the screen, so moving a
// mark never re-renders the page.
//
// What is easy to get wrong:
// - A mark is removed by putting back the pixels it covered, taken from a copy
//   of the page as the view rendered it (a frame crosses the glyphs of the
//   lines above and below its row, so painting it over in the background
//   colour would cut them). The copy is taken when a mark first touches an
//   image that changed since the marks last drew on it: the view rendered a
//   new page. Erasing one mark may cut into another, so the erasers draw the
//   other marks that are on the page again.
// - A cell's Y lies dyLine above the row the engine drew its lines from; rows
//   within a cell are measured from that row's top.
// - An image takes one painter at a time: a mark is skipped while a render
//   holds the painter of that image.
// - Cell LastCell[plane] is the sentinel, not a laid-out cell.
#include "render/cShared.h"

#include <QImage>

#include <array>
#include <cstdint>

namespace gfx {
class DirtySink;
}

namespace vlk {

// One mark.
struct TFocusFrame {
    QImage* BitmapCanvas = nullptr;       // the view's image; the mark is drawn there
    gfx::DirtySink* ScreenCanvas = nullptr; // receives the covered rectangle
    std::int32_t Plane = 0;
    std::uint8_t Enabled = 0;   // for the hover record: the pointer is inside a text view
    std::int32_t WordPos = 0;
    std::uint8_t Drawn = 0;
    TRect Rect;
    std::int32_t CellX = 0;
    std::int32_t CellWidth = 0;
    std::int32_t CellY = 0;
    std::uint8_t EraseFirst = 0;
    std::uint8_t DrawNow = 0;
};

class Tfocus {
public:
    // Every record zero with EraseFirst 1.
    Tfocus();

    // The view's image and its screen; called whenever the image is recreated.
    void SetCanvases(QImage* bitmap, gfx::DirtySink* screen);

    // The cell and visible row under point; false (cell 0, line -1) on no word.
    bool HitTest(TPoint point, int plane, int& line, int& cell);
    // The first cell of the plane holding word position pos.
    bool FindCellOfWord(std::int32_t pos, int plane, int& cell);

    void DrawSelectionFrame();  // click frame at ActionCell, ActionRow
    void DrawHoverFrame();      // hover bar at HoverFrameCell, HoverFrameRow
    void TrackFocusRow();       // keyboard frame kept on its word after a re-layout
    void EraseKeyFrame();
    void EraseHover();
    void EraseFocusFrame();     // the click frame

    // 0 moved, 1 not moved.
    int StepLeft();
    int StepRight();
    // 1 when the edge of the laid-out text was reached.
    int MoveUp();
    int MoveDown();

    static TRect GrowRect(const TRect& r) { return {r.Left, r.Top, r.Right + 1, r.Bottom + 1}; }

    // Half the zoomed space between word cells: how far outside a cell a point
    // still hits it and how far the frames reach beyond it.
    static int Tolerance();

    std::uint8_t KeyFocusOn = 0;
    std::uint8_t KeyFocusWasOn = 0;
    TFocusFrame Work;
    TFocusFrame KeyFrame;
    TFocusFrame KeyFramePrev;
    TFocusFrame ClickFrame;
    TFocusFrame ClickFramePrev;
    TFocusFrame HoverFrame;
    TFocusFrame HoverFramePrev;

private:
    // The page a view rendered, for putting back what a mark covered.
    struct TCleanPage {
        const QImage* Image = nullptr;
        QImage Copy;
        qint64 Key = 0;  // the image's cache key after the marks last drew on it
    };
    TCleanPage& CleanPageOf(QImage* img);
    std::array<TCleanPage, 3> pages_;
    std::size_t nextPage_ = 0;

    enum class Mark { Key, Click, Hover };
    void DrawWork(Mark kind, bool erase);
    void CopyToScreen(const TFocusFrame& prev);
    void EraseClick();
    void DrawKey(bool remember);
    void DrawClick(bool remember);
    void DrawHover(bool remember);
    // Draws a mark again where it is on the page, after another mark's erasing cut into it.
    void RedrawOnPage(Mark kind);
    // Rectangle of visible row `row` of a cell, frames reach t beyond it; `extra`
    // lowers the bottom (the hover bar sits under the row).
    bool PlaceOnCell(TFocusFrame& f, int cell, int row, int extra);
    int MoveVertically(bool up);
};

extern Tfocus Focus;
// A fresh focus object (tests, and a new start).
void ResetFocus();
// Lets the shared view state reach the hit test and the pointer-inside mark.
void InstallFocusHooks();

// The keyboard focus: cell, row index within the cell, line number; the
// CurrentPos its cell was found for.
extern std::int32_t FocusCell;
extern std::int32_t FocusRow;
extern std::int32_t FocusLine;
extern std::int32_t FocusStartPos;
// The hovered word.
extern std::int32_t HoverFrameCell;
extern std::uint8_t HoverFrameLine;
extern std::uint8_t HoverFrameRow;

} // namespace vlk
