/*
 * Owns the ten list slots of a set and handles their sizes, index and sort order.
 * SetRecordCapacity has to come first: the other two capacity calls pass over an empty slot
 * silently, while the index and sort calls throw on one through At. SortList belongs before
 * BuildIndex, because the index stores record numbers and a later sort would move the records
 * under them.
 */
#include "search/engine/CWLresults.h"

#include <algorithm>

namespace vlk {

TSrchList* tWLresults::List(int n) const {
    CheckIndex(n, 0, kListsPerSet - 1, "list");
    return Lists[static_cast<std::size_t>(n)].get();
}

TSrchList& tWLresults::At(int n) const {
    TSrchList* l = List(n);
    if (!l) ThrowRange("empty list slot", n, 0, kListsPerSet - 1);
    return *l;
}

void tWLresults::SetRecordCapacity(int n, std::int32_t length) {
    CheckIndex(n, 0, kListsPerSet - 1, "list");
    auto& slot = Lists[static_cast<std::size_t>(n)];
    if (!slot) slot = std::make_unique<TSrchList>();
    // Count is left alone, so a caller that shrinks the list below Count must lower Count too.
    if (static_cast<std::int32_t>(slot->Recs.size()) != length)
        slot->Recs.resize(static_cast<std::size_t>(std::max(length, 0)));
}

void tWLresults::SetCounterCapacity(int n, std::int32_t length) {
    if (TSrchList* l = List(n); l && static_cast<std::int32_t>(l->Counters.size()) != length)
        l->Counters.resize(static_cast<std::size_t>(std::max(length, 0)));
}

void tWLresults::SetIndexCapacity(int n, std::int32_t length) {
    if (TSrchList* l = List(n); l && static_cast<std::int32_t>(l->IndexMap.size()) != length)
        l->IndexMap.resize(static_cast<std::size_t>(std::max(length, 0)));
}

void tWLresults::FreeList(int n) {
    CheckIndex(n, 0, kListsPerSet - 1, "list");
    Lists[static_cast<std::size_t>(n)].reset();
}

void tWLresults::ClearIndex(int n) {
    TSrchList& l = At(n);
    std::fill(l.IndexMap.begin(), l.IndexMap.end(), 0);
}

void tWLresults::BuildIndex(int n) {
    TSrchList& l = At(n);
    for (std::int32_t r = 1; r <= l.Count; ++r) {
        const std::uint16_t e = l.Rec(r).Entry;
        CheckIndex(e, 0, static_cast<long long>(l.IndexMap.size()) - 1, "index slot");
        // With equal entries at records 3, 4 and 5 the slot ends up holding 5, the last one.
        l.IndexMap[e] = static_cast<std::uint16_t>(r);
    }
}

void tWLresults::SortList(int n) {
    TSrchList& l = At(n);
    if (l.Count < 2) return;
    l.Rec(l.Count); // the records sorted lie inside the capacity
    std::sort(l.Recs.begin() + 1, l.Recs.begin() + 1 + l.Count,
              [](const TSrchResultRec& a, const TSrchResultRec& b) { return a.Entry < b.Entry; });
}

} // namespace vlk
