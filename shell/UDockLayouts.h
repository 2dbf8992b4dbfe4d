#pragma once
// The arithmetic of the panels stacked in one dock, apart from the widgets:
// a work table of panel tops (in the dock's own coordinates, caption bars
// included) that minimising, maximising, restoring and re-fitting rewrite.
// The dock host reads the tops from its splitter and writes the heights back.
//
// What is easy to get wrong:
// - A minimised panel keeps exactly its caption bar (MinPanelHeight); no
//   panel ever gets less.
// - The last entry is the end of the dock, not a panel; it counts as open
//   when a minimise asks whether two entries stay open.
// - A minimised panel at the top or in the middle gives its room to the panel
//   below (that panel's top moves); one in a run of minimised panels at the
//   bottom moves its own top. Its restore top is the top that moved, so a
//   restore puts back what the minimise took.
#include <cstdint>
#include <vector>

namespace vlk {

inline constexpr int MinPanelHeight = 21;

struct TDockWorkEntry {
    std::int32_t Top = 0;
    std::int32_t RestoreTop = 0;
    std::int32_t Slot = -1;  // -1: the end entry
    bool Minimized = false;
    bool Maximized = false;
    bool MaximizedMin = false;
    bool operator==(const TDockWorkEntry&) const = default;
};

enum TDockSizeMode { dsMinimize = 1, dsMaximize = 2, dsRestoreMin = 3, dsRestoreMax = 4, dsRefit = 5 };

// Rewrites the table (the panels of one dock by ascending top, then the end
// entry at the dock's height) for mode on slot; height is the re-fit height.
// False, with the table unchanged, when the slot is not in the table, the
// mode is unknown, or a minimise would leave fewer than two entries open.
// On success every panel entry is at least MinPanelHeight above the next.
bool SizeDockTable(std::vector<TDockWorkEntry>& t, int slot, int mode, int height);

// The panel heights of a sized table: the distance of each panel entry to the next.
std::vector<std::int32_t> DockTableHeights(const std::vector<TDockWorkEntry>& t);

// Rows of the interlinear window that fit its panel: n rows, one or two fewer
// when they would take more than half of the dock.
std::int32_t RowsHeightFor(int rows, int rowHeight, int dockHeight);

} // namespace vlk
