#pragma once
// The layout-cell table of the interlinear layout engine: one record per word,
// verse start or sign laid out, in two planes (0 the interlinear window,
// printing and export; 1 the search results). The layout engine fills it; the
// views, focus frames and shared view state read it to find the word under the
// pointer.
#include "platform/core/Checked.h"

#include <array>
#include <cstdint>

namespace vlk {

inline constexpr int LayoutPlaneCount = 2;
inline constexpr int LayoutCellCount = 4096;

enum TCellKind : std::uint8_t { ckEmpty = 0, ckWord = 1, ckVerseStart = 2, ckSign = 3 };

struct TLayoutCell {
    std::int32_t X = 0;      // left edge, after right-to-left mirroring
    std::int32_t Width = 0;
    std::int32_t Y = 0;      // row y minus dyLine of the screen target
    std::uint8_t NoBreakBefore = 0;
    std::uint8_t NoBreakAfter = 0;
    std::uint8_t GapBefore = 0;
    std::uint8_t GapAfter = 0;
    std::int32_t PadLeft = 0;
    std::int32_t PadRight = 0;
    std::int32_t ExtraLeft = 0;
    std::int32_t ExtraRight = 0;
    std::int32_t WordPos = 0;  // stream position of the word, marker or sign
    std::uint16_t Code = 0;    // word code; words only
    std::array<std::uint8_t, 20> Choice{};  // rendering choice per line (255 none)
    std::uint8_t Kind = ckEmpty;
    std::uint8_t SignKind = 0;
    std::int32_t VerseIndex = 0;
    std::int32_t Chapter = 0;  // verse starts
    std::int32_t Verse = 0;    // verse starts
    std::uint8_t VersePart = ' ';
    std::uint8_t BookEnd = 0;
    std::uint8_t NewRow = 0;
    std::array<std::uint8_t, 13> CellSwitches{};
    std::array<std::uint8_t, 10> InVariant{};
    std::uint8_t NoVariantShown = 0;
    std::uint8_t AllVariants = 0;
    std::uint8_t SearchHit = 0;
    std::uint8_t Visible = 0;
    std::uint8_t Clipped = 0;
    std::array<std::uint8_t, 20> Connect{};
    std::int32_t ConnectCount = 0;
};

using TLayoutPlane = BoundedArray<TLayoutCell, 0, LayoutCellCount - 1>;

// [plane][cell]; every access goes through the current plane of Shared.
extern BoundedArray<TLayoutPlane, 0, LayoutPlaneCount - 1> LayoutCells;
// Per plane: the index just past the cells laid out so far.
extern BoundedArray<std::int32_t, 0, LayoutPlaneCount - 1> LastCell;

// Empties both planes (tests, and a fresh start).
void ClearLayoutCells();

} // namespace vlk
