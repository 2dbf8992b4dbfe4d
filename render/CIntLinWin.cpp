#include "render/CIntLinWin.h"

namespace vlk {

std::int32_t ActionCell = 0;
std::uint8_t ActionLine = 0;
std::uint8_t ActionRow = 0;
TWordClick WordClick;
std::int32_t CursorRequest = 0;
BoundedArray<std::int32_t, 0, MaxRowStarts> RowStarts{};
std::int32_t RowCount = 0;
std::string PassageTitle;
bool ScrollTargetPending = false;

void ResetIntLinWinGlobals() {
    ActionCell = 0;
    ActionLine = ActionRow = 0;
    WordClick = TWordClick{};
    CursorRequest = 0;
    RowStarts.Fill(0);
    RowCount = 0;
    PassageTitle.clear();
    ScrollTargetPending = false;
}

} // namespace vlk
