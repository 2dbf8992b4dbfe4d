/*
 * Holds the tables the views share, and converts the margin shares between fractions in memory and
 * whole per-mille numbers in the settings.
 */
#include "render/UViewTables.h"

#include "platform/core/Numeric.h"

#include <algorithm>

namespace vlk {

TMarginFraction MarginFraction = DefaultMarginFraction();
TTrnNoteTable TrnNoteTable{};
std::int32_t TrnNoteTableCount = 0;
BoundedArray<std::string, 1, TrnNoteTableSize> TrnViewNames{};

namespace {

// Reader and writer both build their keys here, so they cannot drift apart.
std::string TtlineKey(int i, int j) { return "ttline[" + std::to_string(i) + "," + std::to_string(j) + "]"; }

} // namespace

TMarginFraction DefaultMarginFraction() {
    TMarginFraction m{};
    for (int j = 0; j <= 2; ++j) m[0][j] = 0.25;
    m[1][0] = 0.4;
    m[2][0] = 0.4;
    return m;
}

void ReadMarginFraction(const IniStore& ini, TMarginFraction& m) {
    const TMarginFraction def = DefaultMarginFraction();
    for (int j = 0; j <= 2; ++j) {
        for (int i = 0; i <= 2; ++i) {
            const auto perMille = static_cast<std::int32_t>(RoundHalfEven(def[i][j] * 1000.0));
            m[i][j] = ini.ReadInt32("PanelInt", TtlineKey(i, j), perMille) / 1000.0;
        }
        // Only row 0 is limited: a stored 990 becomes 0.99 and is cut to 0.95, while rows 1 and 2
        // stay as read.
        m[0][j] = std::clamp(m[0][j], 0.05, 0.95);
    }
}

void WriteMarginFraction(IniStore& ini, const TMarginFraction& m) {
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) ini.WriteInteger("PanelInt", TtlineKey(i, j), RoundHalfEven(m[i][j] * 1000.0));
}

void ClearTrnNoteTable() {
    // TrnViewNames is not touched here.
    TrnNoteTable = TTrnNoteTable{};
    TrnNoteTableCount = 0;
}

} // namespace vlk
