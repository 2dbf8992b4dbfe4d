#pragma once
// The one question the pop-ups ask of the search engine: the size of a word's
// rendering ring, answered from the store's own ring walk.
#include "store/USearchHits.h"
#include "store/cIntLin.h"

namespace vlk::test {

class RingHits : public ISearchHits {
public:
    RingHits() : previous_(SearchHits) { SearchHits = this; }
    ~RingHits() override { SearchHits = previous_; }
    bool HasQuery() const override { return false; }
    std::uint8_t HitTextNo() const override { return 0; }
    std::int64_t HitMapPositions() const override { return 0; }
    bool TestHitBit(std::int32_t) const override { return false; }
    void ResizeHitMap(bool) override {}
    TSearchLineFlags& FirstResults() override { return results_; }
    bool WalkRenderingRing(int line, std::int32_t& entry, std::uint8_t& ringSize, std::uint8_t& steps,
                           std::int32_t& mainEntry) override {
        if (broken) return false;
        TSubList s;
        s.line = line;
        s.start = entry;
        IntLin->GetRenderings(s);
        ringSize = s.count;
        steps = 0;
        mainEntry = entry;
        return s.count > 0;
    }
    bool broken = false;

private:
    ISearchHits* previous_;
    TSearchLineFlags results_;
};

} // namespace vlk::test
