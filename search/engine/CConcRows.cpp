/*
 * Turns the groups of a concordant search into table rows: one row per group, sorted, with
 * repeated texts blanked on request and blank rows between the sort column's groups. Cells refer
 * to their data by index into one flat Infos list, so sorting and copying rows leaves that list
 * alone. Hidden holds the sorted rows and Shown the same rows with separators. NormalizeColumns
 * closes the gaps in a column choice and yields the kind of count and line list that the row
 * builder reads.
 */
#include "search/engine/CConcRows.h"

#include "store/UConvert.h"
#include "store/cIntLin.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace vlk {

TCViewTextSource DefaultCViewTextSource() {
    return [](int line, std::int32_t entry, std::int32_t rendering) -> std::string {
        if (!IntLin || line < 0 || line >= MaxLines) return {};
        if (line == 0) {
            const std::vector<Twlistrec>& e = IntLin->Entries[0];
            return entry >= 0 && static_cast<std::size_t>(entry) < e.size() ? e[static_cast<std::size_t>(entry)].text
                                                                             : std::string{};
        }
        return IntLin->GetSublinearText(line, entry, rendering);
    };
}

// Pads to four places, so 7 becomes three blanks and a 7; longer counts simply widen.
std::string CountCellText(std::int32_t count) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%4d", count);
    return std::string("<c1><ms>") + buf + "</ms></c1>";
}

TCViewRows BuildConcordanceRows(const TCViewRowInput& in) {
    static const std::vector<TCViewGroup> none;
    const std::vector<TCViewGroup>& groups = in.Groups ? *in.Groups : none;
    const int n = std::min<int>(in.Columns.Count, 20);
    const TCViewTextSource text = in.Text ? in.Text : DefaultCViewTextSource();
    auto lineOf = [&](int column) { return static_cast<int>(in.Columns.Lines[static_cast<std::size_t>(column - 1)]); };
    int strongColumn = 0;
    // The last column showing the line wins; 0 means no such column, since table column 0 is the
    // count.
    if (in.StrongLineNo > 0)
        for (int i = 1; i <= n; ++i)
            if (lineOf(i) == in.StrongLineNo) strongColumn = i;

    TCViewRows out;
    std::vector<TCViewRow> rows;
    std::vector<std::string> strongTexts;
    for (const TCViewGroup& g : groups) {
        TCViewRow row;
        Twlinf count;
        count.Line = n > 0 ? lineOf(1) : 0;
        count.Count = n > 0 ? g.ColCount[0] : 0;
        count.FirstPos = g.FirstPos;
        out.HitTotal += count.Count;
        // Taken before the push, so it is the index of the count's own record. With three columns
        // a group uses four records: the first group 0 to 3, the second group's count at 4.
        const auto countInfo = static_cast<std::int32_t>(out.Infos.size());
        out.Infos.push_back(count);
        row[0] = {CountCellText(count.Count), countInfo};
        // Starts false without columns, otherwise a row with nothing to compare would be ticked.
        bool allMatch = n > 0;
        for (int i = 1; i <= n; ++i) {
            Twlinf cell;
            cell.Line = lineOf(i);
            cell.Entry = g.Entry;
            cell.Rendering = g.ColRendering[static_cast<std::size_t>(i - 1)];
            cell.Count = g.ColCount[static_cast<std::size_t>(i - 1)];
            allMatch = allMatch && cell.Entry == in.ChosenEntry &&
                       in.MarkedRenderings[static_cast<std::size_t>(cell.Line)] == cell.Rendering;
            row[static_cast<std::size_t>(i)] = {text(cell.Line, cell.Entry, cell.Rendering),
                                                static_cast<std::int32_t>(out.Infos.size())};
            out.Infos.push_back(cell);
        }
        if (in.ViewMode == 2 && allMatch) out.Infos[static_cast<std::size_t>(countInfo)].Tick = 1;
        // Kept apart from the row because the blanking below may clear the cell, while StrongText
        // needs the full text.
        strongTexts.push_back(strongColumn ? row[static_cast<std::size_t>(strongColumn)].Text : std::string{});
        rows.push_back(std::move(row));
    }

    // Sort keys once: the count, and every text without its markup.
    std::vector<std::int32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::array<std::string, kViewColumns>> keys(rows.size());
    std::vector<std::int32_t> counts(rows.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 1; c < kViewColumns; ++c) keys[r][static_cast<std::size_t>(c)] = StripTags(rows[r][static_cast<std::size_t>(c)].Text);
        counts[r] = out.Infos[static_cast<std::size_t>(rows[r][0].Info)].Count;
    }
    // The sort column comes first, then the others in ascending order as tie-breakers: SortColumn
    // 2 gives 2, 0, 1, 3 and so on.
    std::array<int, kViewColumns> keyOrder{};
    keyOrder[0] = std::clamp(in.SortColumn, 0, kViewColumns - 1);
    for (int c = 0, k = 1; c < kViewColumns; ++c)
        if (c != keyOrder[0]) keyOrder[static_cast<std::size_t>(k++)] = c;
    // Counts sort from high to low, texts ascending by plain string comparison.
    auto compare = [&](std::int32_t a, std::int32_t b, int c) -> int {
        if (c == 0) return counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)] ? -1
                         : counts[static_cast<std::size_t>(a)] < counts[static_cast<std::size_t>(b)] ? 1 : 0;
        const std::string& x = keys[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)];
        const std::string& y = keys[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)];
        if (x.empty() || y.empty()) return x.empty() == y.empty() ? 0 : x.empty() ? 1 : -1; // blanks last
        const int r = x.compare(y);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    };
    // Rows equal in every key keep the order of their groups.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        for (int c : keyOrder)
            if (const int r = compare(a, b, c); r != 0) return r < 0;
        return false;
    });

    std::vector<std::string> sortedStrong;
    for (std::int32_t r : order) {
        out.Hidden.push_back(rows[static_cast<std::size_t>(r)]);
        sortedStrong.push_back(strongTexts[static_cast<std::size_t>(r)]);
    }
    // An empty result still gets one blank row, so Items is then 1, not 0.
    if (out.Hidden.empty()) {
        out.Hidden.emplace_back();
        sortedStrong.emplace_back();
    }

    // Each column is blanked on its own, whatever its neighbours do, and the count column is left
    // alone. A cleared cell does not become the text to compare with: a, a, a, b, a turns into a,
    // blank, blank, b, a.
    if (in.AutoBlank)
        for (int c = kViewColumns - 1; c >= 1; --c) {
            const std::string* last = nullptr;
            for (TCViewRow& row : out.Hidden) {
                std::string& t = row[static_cast<std::size_t>(c)].Text;
                if (last && t == *last) t.clear();
                else last = &t;
            }
        }
    out.Items = static_cast<std::int32_t>(out.Hidden.size());

    const int sortColumn = keyOrder[0];
    std::string recorded;
    std::int32_t separators = 0;
    const std::size_t rowsTotal = out.Hidden.size();
    // The extra pass at rowsTotal appends the closing blank row. Sort texts a, a, b give a, a,
    // blank, b, blank in Shown, and Groups becomes 2.
    for (std::size_t s = 0; s <= rowsTotal; ++s) {
        const std::string sortText = s < rowsTotal ? out.Hidden[s][static_cast<std::size_t>(sortColumn)].Text : std::string{};
        // An empty sort text never opens a group, so cells blanked above stay with the row that
        // carries their text.
        if (!sortText.empty() && sortText != recorded) {
            recorded = sortText;
            if (s > 0) {
                out.Shown.emplace_back();
                ++separators;
            }
        }
        if (s < rowsTotal) {
            const TCViewRow& row = out.Hidden[s];
            // Only the first ticked row counts. Its index is taken before the push and refers to
            // Shown, separators included, not to Hidden.
            if (out.TickRow < 0 && row[0].Info >= 0 && out.Infos[static_cast<std::size_t>(row[0].Info)].Tick) {
                out.TickRow = static_cast<std::int32_t>(out.Shown.size());
                out.StrongText = sortedStrong[s];
            }
            out.Shown.push_back(row);
        } else {
            out.Shown.emplace_back();
        }
    }
    out.Groups = separators + 1;
    return out;
}

TColumnRecord NormalizeColumns(std::array<std::int32_t, kViewColumns>& columnLine, int parsingLineNo,
                               int ches2LineNo, int cgtsLineNo) {
    bool any = false;
    for (int i = 1; i < kViewColumns; ++i) any = any || columnLine[static_cast<std::size_t>(i)] >= 0;
    if (!any) {
        std::size_t k = 1;
        if (parsingLineNo > 0) columnLine[k++] = parsingLineNo;
        columnLine[k++] = 0;
        if (ches2LineNo > 0) columnLine[k++] = ches2LineNo;
        else if (cgtsLineNo > 0) columnLine[k++] = cgtsLineNo;
    }
    // Closes gaps but keeps the order: slots 1 to 4 holding -1, 4, -1, 0 become 4, 0, -1, -1 with
    // Count 2.
    std::vector<std::int32_t> kept;
    for (int i = 1; i < kViewColumns; ++i)
        if (columnLine[static_cast<std::size_t>(i)] >= 0) kept.push_back(columnLine[static_cast<std::size_t>(i)]);
    TColumnRecord rec;
    columnLine.fill(-1);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        columnLine[i + 1] = kept[i];
        // The limit of 19 applies to the record only; columnLine keeps the number as given.
        rec.Lines[i] = static_cast<std::uint8_t>(std::clamp(kept[i], 0, 19));
    }
    rec.Count = static_cast<std::uint8_t>(kept.size());
    return rec;
}

} // namespace vlk
