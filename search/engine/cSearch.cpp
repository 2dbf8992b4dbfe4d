/*
 * Holds the engine's shared pieces: the global pointer, the hit bitmaps and the walk along a ring
 * of linked renderings. Both bitmaps keep 32 positions per element; reading outside them gives
 * false and writing outside them does nothing, so a map must be sized before a scan marks hits.
 * The global pointers are set by registration, not by the constructor.
 */
#include "search/engine/cSearch.h"

#include "platform/core/Notifier.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

TSearch* SearchEngine = nullptr;

TSearch::TSearch() {
    WordLists.SetRecordCapacity(0, kListSlots);
    WordLists.SetCounterCapacity(0, kListSlots);
    WordLists.SetIndexCapacity(0, kIndexSlots);
    // No counters are given to this list, so Counter throws on it until SetCounterCapacity is
    // called.
    SelectedLists.SetRecordCapacity(0, kListSlots);
    SelectedLists.SetIndexCapacity(0, kIndexSlots);
}

std::string HitCountCaption(std::int32_t n, std::int32_t m, int cellCount, int logicMode) {
    if (cellCount > 1 && logicMode != 2) return std::to_string(m) + " verses";
    return std::to_string(n) + " found in " + std::to_string(m) + " verses";
}

bool TConcordanceResult::TestViewHitBit(std::int32_t pos) const {
    if (pos < 0) return false;
    const auto i = static_cast<std::size_t>(pos) / 32;
    // Position 70 is bit 6 of element 2.
    return i < ViewHitMap.size() && ((ViewHitMap[i] >> (static_cast<unsigned>(pos) % 32)) & 1u);
}

void TConcordanceResult::SetViewHitBit(std::int32_t pos) {
    if (pos < 0) return;
    const auto i = static_cast<std::size_t>(pos) / 32;
    if (i < ViewHitMap.size()) ViewHitMap[i] |= std::uint32_t{1} << (static_cast<unsigned>(pos) % 32);
}

// Both globals only borrow the engine; pass nullptr before destroying it, or they dangle.
void RegisterSearchEngine(TSearch* engine) {
    SearchEngine = engine;
    SearchHits = engine;
}

bool TSearch::TestHitBit(std::int32_t pos) const {
    if (pos < 0) return false;
    const auto i = static_cast<std::size_t>(pos) / 32;
    if (i >= HitMap.size()) return false;
    return (HitMap[i] >> (static_cast<unsigned>(pos) % 32)) & 1u;
}

void TSearch::SetHitBit(std::int32_t pos) {
    if (pos < 0) return;
    const auto i = static_cast<std::size_t>(pos) / 32;
    if (i >= HitMap.size()) return;
    HitMap[i] |= std::uint32_t{1} << (static_cast<unsigned>(pos) % 32);
}

void TSearch::ClearHitBit(std::int32_t pos) {
    if (pos < 0) return;
    const auto i = static_cast<std::size_t>(pos) / 32;
    if (i >= HitMap.size()) return;
    HitMap[i] &= ~(std::uint32_t{1} << (static_cast<unsigned>(pos) % 32));
}

void TSearch::ClearHitMap() { std::fill(HitMap.begin(), HitMap.end(), 0); }

void TSearch::EnsureMapCovers(std::int32_t lastPos) {
    // Position 64 needs element 2, hence three elements (64 / 32 + 1).
    const auto want = static_cast<std::size_t>(std::max(lastPos, 0)) / 32 + 1;
    if (HitMap.size() < want) HitMap.resize(want, 0);
}

void TSearch::ResizeHitMap(bool clear) {
    // Generous (a quarter word per position), as the map always was sized.
    const auto want = static_cast<std::size_t>(std::max<std::int32_t>(MaxStreamLast, 0) + 1) / 4 + 1;
    // Growth keeps the bits already set; only clear wipes them.
    if (HitMap.size() < want) HitMap.resize(want, 0);
    if (clear) std::fill(HitMap.begin(), HitMap.end(), 0);
}

// Test the result before using the outputs: on a broken link mainEntry may already be set while
// ringSize and steps are still 0.
bool TSearch::WalkRenderingRing(int line, std::int32_t& entry, std::uint8_t& ringSize, std::uint8_t& steps,
                                std::int32_t& mainEntry) {
    ringSize = 0;
    steps = 0;
    mainEntry = -1;
    if (!IntLin || line < 0 || line >= MaxLines) return false;
    const std::vector<Twlistrec>& list = IntLin->Entries[line];
    const auto inList = [&](std::int32_t e) { return e >= 0 && static_cast<std::size_t>(e) < list.size(); };
    if (!inList(entry)) return false;
    // A ring holds at most 255 entries; a longer walk means a broken link.
    std::int32_t e = entry;
    int size = 0;
    int afterMain = 0;
    do {
        ++size;
        if (mainEntry >= 0) ++afterMain;
        if (mainEntry < 0 && e <= max_wl) mainEntry = e;
        e = list[static_cast<std::size_t>(e)].next;
        // The size limit also ends a walk caught in a loop that never returns to the starting
        // entry. It keeps ringSize within its byte: 255 entries pass, 256 fail.
        if (!inList(e) || size > 255) return false;
    } while (e != entry);
    // A whole ring of added renderings has lost its word's own entry.
    if (mainEntry < 0) GetNotifier().MessageBox("ERROR  WLrecPtr>max_wl", "", MsgKind::Info);
    ringSize = static_cast<std::uint8_t>(size);
    steps = static_cast<std::uint8_t>(afterMain);
    return mainEntry >= 0;
}

} // namespace vlk
