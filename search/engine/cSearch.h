#pragma once
// The search and concordance engine. So far it holds what the text store and
// the views ask of it: the hit map, the text of the last search and the line
// flags of its first match-list set.
#include "store/USearchHits.h"

#include <cstdint>
#include <vector>

namespace vlk {

struct TSearchQuery; // the query whose results the engine holds (not owned)

class TSearch : public ISearchHits {
public:
    TSearchQuery* Query = nullptr;  // none when the engine holds no results
    std::uint8_t LastTextNo = 0;    // text of the last search
    tWLresults Results;             // first match-list set

    bool HasQuery() const override { return Query != nullptr; }
    std::uint8_t HitTextNo() const override { return LastTextNo; }
    std::int64_t HitMapPositions() const override {
        return static_cast<std::int64_t>(HitMap.size()) * 32;
    }
    bool TestHitBit(std::int32_t pos) const override;
    void SetHitBit(std::int32_t pos);
    void ResizeHitMap(bool clear) override;
    tWLresults& FirstResults() override { return Results; }
    bool WalkRenderingRing(int line, std::int32_t& entry, std::uint8_t& ringSize, std::uint8_t& steps,
                           std::int32_t& mainEntry) override;

    std::vector<std::uint32_t> HitMap; // bit pos mod 32 of element pos div 32
};

// The engine in use, created at start-up; RegisterSearchEngine also makes it
// the store's SearchHits. Passing nullptr unregisters.
extern TSearch* SearchEngine;
void RegisterSearchEngine(TSearch* engine);

} // namespace vlk
