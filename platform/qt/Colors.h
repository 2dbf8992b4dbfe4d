#pragma once
// Colours stay 0x00BBGGRR everywhere in the model; they become QColor only here,
// at the drawing boundary. A set top bit (0x80000000 | index) names a system
// colour, which we take from the application palette.
#include <QColor>

#include <cstdint>

namespace gfx {

using TColor = std::uint32_t;

constexpr TColor SysColorFlag = 0x80000000u;

constexpr bool IsSysColor(TColor c) { return (c & SysColorFlag) != 0; }

// A system colour turned into its present 0x00BBGGRR value; plain colours pass unchanged
// (with the unused top byte cleared). Blends and comparisons need the resolved value.
TColor ResolveColor(TColor c);

QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

} // namespace gfx
