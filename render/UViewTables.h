#pragma once
// Two tables the views read and the shell fills from the settings and the
// loaded texts: the shares of the interlinear window's translation lines, and
// the table of translation and notes texts that translation columns refer to
// by entry number.
#include "platform/core/Checked.h"
#include "platform/core/IniStore.h"

#include <cstdint>
#include <string>

namespace vlk {

// MarginFraction[i][j], i, j = 0..2: shares of the interlinear window given to
// its translation lines, stored per mille in section "PanelInt" under
// "ttline[i,j]".
using TMarginFraction = BoundedArray<BoundedArray<double, 0, 2>, 0, 2>;
extern TMarginFraction MarginFraction;

// 0.25 for every (0, j), 0.4 for (1, 0) and (2, 0), 0 for the rest.
TMarginFraction DefaultMarginFraction();
// Missing or unreadable keys give the defaults above; after each column j the
// row-0 share is clamped to 0.05..0.95, so the text keeps room on both sides.
void ReadMarginFraction(const IniStore& ini, TMarginFraction& m = MarginFraction);
// Written as the share × 1000, rounded half to even.
void WriteMarginFraction(IniStore& ini, const TMarginFraction& m = MarginFraction);

// One entry of the translation table: a loaded translation ('T'), the
// separator after them ('-'), a notes text of the program's own kind ('N') or
// a verse-note database ('V', with the block size of its files).
struct TTrnNoteEntry {
    std::string Name;
    char Kind = 0;
    std::uint8_t BlockSize = 0;
    bool operator==(const TTrnNoteEntry&) const = default;
};
inline constexpr int TrnNoteTableSize = 30;
using TTrnNoteTable = BoundedArray<TTrnNoteEntry, 1, TrnNoteTableSize>;
extern TTrnNoteTable TrnNoteTable;
extern std::int32_t TrnNoteTableCount; // entries 1..count are in use

// Empties the table (count 0).
void ClearTrnNoteTable();

// Names offered by the translation views, by text number (the loaded translations).
extern BoundedArray<std::string, 1, TrnNoteTableSize> TrnViewNames;

} // namespace vlk
