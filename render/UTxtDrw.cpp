#include "render/UTxtDrw.h"

namespace vlk {

BoundedArray<TLayoutPlane, 0, LayoutPlaneCount - 1> LayoutCells{};
BoundedArray<std::int32_t, 0, LayoutPlaneCount - 1> LastCell{};

void ClearLayoutCells() {
    for (auto& plane : LayoutCells) plane.Fill(TLayoutCell{});
    LastCell.Fill(0);
}

} // namespace vlk
