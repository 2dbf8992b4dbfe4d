/*
 * Tells whether a word position is a hit, ruling out other texts and positions beyond the map
 * before the bit is read.
 */
#include "store/USearchHits.h"

namespace vlk {

ISearchHits* SearchHits = nullptr;

bool IsSearchHit(std::uint8_t textNo, std::int32_t pos) {
    const ISearchHits* s = SearchHits;
    if (!s || !s->HasQuery() || s->HitTextNo() != textNo) return false;
    if (pos < 0 || pos >= s->HitMapPositions()) return false;
    return s->TestHitBit(pos);
}

} // namespace vlk
