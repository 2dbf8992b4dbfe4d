#include "shell/UDockLayouts.h"

#include <algorithm>

namespace vlk {

namespace {

constexpr int H = MinPanelHeight;

int EndIndex(const std::vector<TDockWorkEntry>& t) { return static_cast<int>(t.size()) - 1; }

// True when k lies in the run of minimised panels at the bottom of the dock
// (its own top moves when it collapses), false when it gives its room to the
// entry below it.
bool InBottomRun(const std::vector<TDockWorkEntry>& t, int k) {
    const int end = EndIndex(t);
    for (int i = k; i < end; ++i)
        if (!t[static_cast<std::size_t>(i)].Minimized) return false;
    for (int i = 0; i < k; ++i)
        if (!t[static_cast<std::size_t>(i)].Minimized) return true;
    return false;
}

// The top that a collapse of k moves: k's own or the next entry's.
std::int32_t& MovingTop(std::vector<TDockWorkEntry>& t, int k, bool bottom) {
    const int end = EndIndex(t);
    if (bottom || k + 1 >= end) return t[static_cast<std::size_t>(k)].Top;
    return t[static_cast<std::size_t>(k + 1)].Top;
}

void Collapse(std::vector<TDockWorkEntry>& t) {
    const int end = EndIndex(t);
    auto at = [&](int i) -> TDockWorkEntry& { return t[static_cast<std::size_t>(i)]; };
    int first = 0;
    for (; first < end && at(first).Minimized; ++first) at(first + 1).Top = at(first).Top + H;
    int last = end - 1;
    for (; last > first && at(last).Minimized; --last) at(last).Top = at(last + 1).Top - H;
    // Between the open panels a minimised one gives its room to the one below.
    for (int i = first + 1; i < last; ++i)
        if (at(i).Minimized) at(i + 1).Top = at(i).Top + H;
}

} // namespace

bool SizeDockTable(std::vector<TDockWorkEntry>& t, int slot, int mode, int height) {
    if (t.size() < 2 || mode < dsMinimize || mode > dsRefit) return false;
    const int end = EndIndex(t);
    auto at = [&](int i) -> TDockWorkEntry& { return t[static_cast<std::size_t>(i)]; };
    int k = -1;
    for (int i = 0; i < end; ++i)
        if (at(i).Slot == slot) k = i;
    if (k < 0) return false;
    // Restore tops come from the settings file: keep them inside the dock, so no step adds to a far value.
    for (int i = 0; i < end; ++i) at(i).RestoreTop = std::clamp(at(i).RestoreTop, 0, std::max(0, at(end).Top));

    switch (mode) {
    case dsRefit:
        if (k == 0) {
            if (end >= 2) at(1).Top = height;
        } else {
            at(k).Top = height;
        }
        if (std::none_of(t.begin(), t.end(), [](const TDockWorkEntry& e) { return e.Maximized; })) Collapse(t);
        break;
    case dsMaximize:
        for (int i = 0; i < end; ++i)
            if (!at(i).Minimized) at(i).RestoreTop = i == 0 ? at(1).Top : at(i).Top;
        for (auto& e : t) e.Maximized = false;
        at(k).Maximized = true;
        for (int i = 0; i < k; ++i) at(i + 1).Top = at(i).Top + H;
        for (int i = end - 1; i > k; --i) at(i).Top = at(i + 1).Top - H;
        break;
    case dsRestoreMax: {
        for (int i = 0; i < end; ++i) {
            if (at(i).Minimized) continue;
            if (i == 0) {
                if (end >= 2) at(1).Top = at(0).RestoreTop;
            } else {
                at(i).Top = at(i).RestoreTop;
            }
        }
        int m = k;
        for (int i = 0; i < end; ++i)
            if (at(i).Maximized) {
                m = i;
                break;
            }
        for (int i = 0; i < m; ++i)
            if (at(i).Minimized) at(i + 1).Top = at(i).Top + H;
        for (int i = end - 1; i > m; --i)
            if (at(i).Minimized) at(i).Top = at(i + 1).Top - H;
        at(k).Maximized = false;
        break;
    }
    case dsMinimize: {
        int open = 1;  // the end entry
        for (int i = 0; i < end; ++i)
            if (i != k && !at(i).Minimized) ++open;
        if (open < 2) return false;
        at(k).Minimized = true;
        at(k).RestoreTop = MovingTop(t, k, InBottomRun(t, k));
        Collapse(t);
        break;
    }
    case dsRestoreMin: {
        const bool bottom = InBottomRun(t, k);
        at(k).Minimized = false;
        MovingTop(t, k, bottom) = at(k).RestoreTop;
        Collapse(t);
        break;
    }
    default:
        return false;
    }

    // Final pass: no panel below its caption bar. Tops that ran past the end
    // are pulled back first, so the panels stay inside the dock when it has
    // room for them.
    for (int i = end - 1; i >= 1; --i) at(i).Top = std::min(at(i).Top, at(i + 1).Top - H);
    for (int i = 0; i < end; ++i)
        if (at(i + 1).Top < at(i).Top + H) at(i + 1).Top = at(i).Top + H;
    if (mode != dsMaximize)
        for (int i = 0; i < end; ++i) at(i).MaximizedMin = at(i).Minimized;
    return true;
}

std::vector<std::int32_t> DockTableHeights(const std::vector<TDockWorkEntry>& t) {
    std::vector<std::int32_t> h;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) h.push_back(std::max(H, t[i + 1].Top - t[i].Top));
    return h;
}

std::int32_t RowsHeightFor(int rows, int rowHeight, int dockHeight) {
    const std::int64_t half = dockHeight / 2;
    std::int64_t h = static_cast<std::int64_t>(rowHeight) * rows;
    if (h > half) h = static_cast<std::int64_t>(rowHeight) * (rows - 1);
    if (h > half) h = static_cast<std::int64_t>(rowHeight) * (rows - 2);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(h, INT32_MIN, INT32_MAX));
}

} // namespace vlk
