#pragma once
// The concordant view's rows without a grid: the column rule, the cells of
// every group, the sort, auto-blanking, the separators between display groups
// and the label figures. The view only copies the result into its grids.
#include "search/engine/cSearch.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vlk {

inline constexpr int kViewColumns = 21; // column 0 the count, 1..20 lines

// The cell object of a grid cell.
struct Twlinf {
    std::int32_t Line = 0;
    std::int32_t Entry = 0;
    std::int32_t Rendering = 0;
    std::int32_t Count = 0;
    std::uint8_t Tick = 0;
    std::int32_t FirstPos = 0;
    std::uint8_t Cut = 0;
    bool operator==(const Twlinf&) const = default;
};

struct TCViewCell {
    std::string Text;
    std::int32_t Info = -1; // index into TCViewRows::Infos; -1 no object
};

using TCViewRow = std::array<TCViewCell, kViewColumns>;

struct TCViewRows {
    std::vector<Twlinf> Infos;        // owned here; hidden and shown rows refer to them
    std::vector<TCViewRow> Hidden;    // data rows in sorted order (at least one row)
    std::vector<TCViewRow> Shown;     // data rows, an empty row before every display group but the first, a closing empty row
    std::int32_t HitTotal = 0;        // label: occurrences
    std::int32_t Items = 0;           // label: data rows
    std::int32_t Groups = 0;          // label: display groups
    std::int32_t TickRow = -1;        // shown row ticked (view mode 2), -1 none
    std::string StrongText;           // the ticked row's Strong-column text
};

// Text of a line's rendering of an entry; by default GetSublinearText (lines
// 1..19) or the main word list's entry (line 0).
using TCViewTextSource = std::function<std::string(int line, std::int32_t entry, std::int32_t rendering)>;
TCViewTextSource DefaultCViewTextSource();

struct TCViewRowInput {
    const std::vector<TCViewGroup>* Groups = nullptr;
    TColumnRecord Columns;
    int SortColumn = 1;         // 0 the count column, 1..20
    bool AutoBlank = false;
    int ViewMode = 0;           // 2: the chosen word's row is ticked
    std::int32_t ChosenEntry = 0;
    std::array<std::uint8_t, 20> MarkedRenderings{};
    int StrongLineNo = 0;       // 0: no Strong's line loaded
    TCViewTextSource Text;      // empty: the default source
};

// The count cell: "<c1><ms>" + "%4d" + "</ms></c1>".
std::string CountCellText(std::int32_t count);

TCViewRows BuildConcordanceRows(const TCViewRowInput& in);

// Columns 1..20 of columnLine (index 0 the count column, -1 no line): when no
// column has a line, the defaults (the parsing line, line 0, then the CHES2
// line or else the CGTS line, each when above 0); then the columns with a
// line move to the front. Returns the column record of the result.
TColumnRecord NormalizeColumns(std::array<std::int32_t, kViewColumns>& columnLine, int parsingLineNo,
                               int ches2LineNo, int cgtsLineNo);

} // namespace vlk
