#pragma once
// What the text store asks of the search engine. The engine lives in a higher
// folder; it registers itself here so that the store never includes it.
#include "platform/core/Checked.h"

#include <cstdint>

namespace vlk {

constexpr int kSearchLineCount = 20; // line 0 (main list) and 19 sublinear lines

// The line flags of a match-list set: the line takes part in the search. The
// store's counting passes clear them and set the one line they count.
struct TSearchLineFlags {
    BoundedArray<bool, 0, kSearchLineCount - 1> LineFlags{};
    void ClearLineFlags() { LineFlags.Fill(false); }
};

class ISearchHits {
public:
    virtual ~ISearchHits() = default;

    // The engine holds the results of a query.
    virtual bool HasQuery() const = 0;
    // Text of the last search: 0 the original text, 1..10 a translation.
    virtual std::uint8_t HitTextNo() const = 0;
    // Word positions the hit map covers (0 .. HitMapPositions() - 1).
    virtual std::int64_t HitMapPositions() const = 0;
    // The bit of that word position; the caller keeps pos inside the map.
    virtual bool TestHitBit(std::int32_t pos) const = 0;
    // Grows the map to the longest loaded text (MaxStreamLast); empties it when clear.
    virtual void ResizeHitMap(bool clear) = 0;
    // The first match-list set, whose line flags the counting passes set.
    virtual TSearchLineFlags& FirstResults() = 0;
    // Walks the ring of line's entries from entry back to entry: ringSize
    // entries, mainEntry the one at or below max_wl, steps the entries after it.
    // False when no entry of the ring is at or below max_wl (the caller shows
    // "ERROR  WLrecPtr>max_wl") or the ring is broken.
    virtual bool WalkRenderingRing(int line, std::int32_t& entry, std::uint8_t& ringSize,
                                   std::uint8_t& steps, std::int32_t& mainEntry) = 0;
};

// The engine in use; nullptr while none is registered (the store then sees no hits).
extern ISearchHits* SearchHits;

// True when a registered engine holds a query on text textNo and the bit of
// pos is set; positions outside the map are no hits.
bool IsSearchHit(std::uint8_t textNo, std::int32_t pos);

} // namespace vlk
