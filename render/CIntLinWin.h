#pragma once
// The interlinear window and the state it shares with the main window's key
// handler and action dispatcher.
#include "platform/core/Checked.h"

#include <cstdint>
#include <string>

namespace vlk {

// The word last clicked, for the action dispatcher.
struct TWordClick {
    std::uint8_t Source = 0;   // 0 the interlinear window
    std::int32_t WordPos = 0;
    std::int32_t Cell = 0;
    std::int32_t Line = 0;
    std::int32_t Code = 0;
    std::int32_t Variant = 0;  // the cell's choice byte of that line
    std::uint8_t Row = 0;
    std::uint8_t Plane = 0;
};

inline constexpr int MaxRowStarts = 400;

// The word last clicked (also set by the Enter key): cell, line number, row index within the cell.
extern std::int32_t ActionCell;
extern std::uint8_t ActionLine;
extern std::uint8_t ActionRow;
extern TWordClick WordClick;
// Cursor the pointer handler gives the window: 0 arrow, -14 split, else a program cursor.
extern std::int32_t CursorRequest;
// Stream position at which each row of the last render began; RowStarts[0] is 1.
extern BoundedArray<std::int32_t, 0, MaxRowStarts> RowStarts;
extern std::int32_t RowCount;
extern std::string PassageTitle;
// A scroll-bar track preview is shown and not yet applied.
extern bool ScrollTargetPending;

// The globals above at their start values.
void ResetIntLinWinGlobals();

} // namespace vlk
