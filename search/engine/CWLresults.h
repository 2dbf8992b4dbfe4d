#pragma once
// Match lists: per word cell the word-list entries (and for interlinear
// queries the combinations of renderings) that the cell's terms match, and the
// hit records of a scan.
//
// Calling order for a list filled by hand: clear the set's and the list's line
// flags and set the lines of interest in both, set the list's AllRenderings,
// write records 1..n and Count, set the set's ListCount, then ClearIndex and
// BuildIndex before the scan. BuildIndex without ClearIndex leaves the slots of
// words that are no longer in the list pointing at stale records.
#include "platform/core/Checked.h"
#include "store/USearchHits.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vlk {

inline constexpr std::int32_t MaxSearchRecords = 32000;
inline constexpr std::int32_t kListSlots = MaxSearchRecords + 1;  // records 0..32000, 0 unused
inline constexpr std::int32_t kIndexSlots = 64001;                // word numbers 0..64000
inline constexpr int kListsPerSet = 10;

struct TSrchResultRec {
    std::uint16_t Entry = 0;                     // word number; the sort key
    std::array<std::uint8_t, 20> Rendering{};   // per line: steps from the entry along its ring
    std::array<std::uint8_t, 20> RingSize{};    // per line: renderings in the ring, 255 off the query
    bool operator==(const TSrchResultRec&) const = default;
};

struct TSrchCounter {
    std::int32_t TxtCount = 0; // occurrences in the range
    std::int32_t SubCount = 0; // of those, with the record's renderings chosen
};

// One bit per word position: bit p % 32 of element p / 32.
using TSrchMap = std::vector<std::uint32_t>;

struct TSrchHit {
    std::uint32_t WordPos = 0;
    std::uint32_t VersePos = 0; // the verse marker opening the hit's verse
    std::uint16_t Verse = 0;
    bool operator==(const TSrchHit&) const = default;
};

class TSrchList {
public:
    std::vector<TSrchResultRec> Recs;      // 1-based
    std::int32_t Count = 0;
    std::vector<TSrchCounter> Counters;    // 1-based, like Recs
    std::vector<std::uint16_t> IndexMap;   // word number -> last record with that Entry
    bool AllRenderings = false;
    BoundedArray<bool, 0, 19> LineFlags{};
    std::uint8_t FirstLine = 0;

    // Record r (0..capacity-1); RangeError past the capacity.
    TSrchResultRec& Rec(std::int32_t r) { CheckIndex(r, 0, static_cast<long long>(Recs.size()) - 1, "record"); return Recs[static_cast<std::size_t>(r)]; }
    const TSrchResultRec& Rec(std::int32_t r) const { CheckIndex(r, 0, static_cast<long long>(Recs.size()) - 1, "record"); return Recs[static_cast<std::size_t>(r)]; }
    TSrchCounter& Counter(std::int32_t r) { CheckIndex(r, 0, static_cast<long long>(Counters.size()) - 1, "counter"); return Counters[static_cast<std::size_t>(r)]; }
    // The index slot of word w; 0 for a word outside the map.
    std::uint16_t Slot(std::int32_t w) const {
        return w >= 0 && static_cast<std::size_t>(w) < IndexMap.size() ? IndexMap[static_cast<std::size_t>(w)] : 0;
    }
    // Appends a record after Count; RangeError past the capacity.
    TSrchResultRec& Append() { return Rec(++Count); }

    void ClearLineFlags() { LineFlags.Fill(false); }
};

// A set of ten list slots, one per word cell, and the lines its scans test.
class tWLresults : public TSearchLineFlags {
public:
    std::uint8_t ListCount = 0;
    std::array<std::unique_ptr<TSrchList>, kListsPerSet> Lists;

    // List n, or nullptr while its slot is empty. RangeError for n outside 0..9.
    TSrchList* List(int n) const;
    // List n; RangeError when the slot is empty.
    TSrchList& At(int n) const;

    // The only call that creates a list: creates list n when its slot is empty,
    // then gives it `length` record slots (new ones zero).
    void SetRecordCapacity(int n, std::int32_t length);
    // Nothing when slot n is empty.
    void SetCounterCapacity(int n, std::int32_t length);
    void SetIndexCapacity(int n, std::int32_t length);
    // Frees list n (the forms drop lists beyond their cell count).
    void FreeList(int n);

    void ClearIndex(int n);
    // Slot of each record's Entry := the record's number, records 1..Count in
    // order; other slots keep their value.
    void BuildIndex(int n);
    // Records 1..Count ascending by Entry; equal entries end adjacent.
    void SortList(int n);
};

} // namespace vlk
