// Counting passes over the whole text: how often each rendering of a word, or
// each entry of a line, is the chosen one; and renumbering choices after a sort.
#include "store/cIntLin.h"

#include "store/USearchHits.h"
#include "store/cGndStream.h"

#include <algorithm>

namespace vlk {

namespace {

// Marks L as the only line of the search engine's first match-list set, as the
// engine expects of every pass that shares its cursor.
void MarkOnlyLine(int L, TGndStream& cursor) {
    if (SearchHits) {
        TSearchLineFlags& r = SearchHits->FirstResults();
        r.ClearLineFlags();
        r.LineFlags[L] = true;
        cursor.LineFlags = r.LineFlags;
    } else {
        cursor.LineFlags.Fill(false);
        cursor.LineFlags[L] = true;
    }
}

// Every word the cursor delivers from position 1 to the end of the text.
template <typename Fn>
void ForEachWord(const TintLin& t, int L, Fn fn) {
    if (t.StreamLast < 1) return;
    TGndStream local;
    TGndStream& c = GndStream ? *GndStream : local;
    MarkOnlyLine(L, c);
    c.OwnFile.clear();
    c.StartPos = 1;
    c.EndPos = t.StreamLast;
    c.Reset(t.Stream, t.Options);
    // The cursor ends every pass; the bound only guards against a stuck one.
    for (std::int64_t guard = static_cast<std::int64_t>(t.StreamLast) + 2; !c.AtEnd && guard > 0; --guard)
        if (c.NextWord()) fn(c.Word, c.WordPos);
}

std::uint8_t ChoiceAt(const std::vector<std::uint8_t>& ch, std::int32_t pos) {
    return pos >= 0 && static_cast<std::size_t>(pos) < ch.size() ? ch[static_cast<std::size_t>(pos)]
                                                                 : static_cast<std::uint8_t>(NoChoice);
}

} // namespace

void TintLin::CountOrRemapRenderings(bool countNoneAs0, bool remap, TSubList& S, std::int32_t& occurrences) {
    for (int i = 0; i < S.count; ++i) S.renderings[i].count = 0;
    if (S.line < 1 || S.line > 19) return;
    std::vector<std::uint8_t>& ch = Choices[S.line];
    if (remap) {
        // Straight over the stream: every occurrence, also those the cursor hides.
        const std::int64_t last = std::min<std::int64_t>(StreamLast, static_cast<std::int64_t>(Stream.size()) - 1);
        for (std::int64_t p = 1; p <= last; ++p) {
            if (Stream[static_cast<std::size_t>(p)] != S.start || static_cast<std::size_t>(p) >= ch.size()) continue;
            std::uint8_t& k = ch[static_cast<std::size_t>(p)];
            if (k < NoChoice) k = S.order[k];
        }
        return;
    }
    occurrences = 0;
    ForEachWord(*this, S.line, [&](std::uint16_t word, std::int32_t pos) {
        if (word != S.start) return;
        ++occurrences;
        std::int32_t k = ChoiceAt(ch, pos);
        if (k == NoChoice) {
            if (!countNoneAs0) return;
            k = 0;
        }
        if (S.count == 0) return;
        // A choice beyond the ring shows the last rendering, so it counts there.
        if (k >= S.count) k = S.count - 1;
        ++S.renderings[k].count;
    });
}

void TintLin::CountEntryUse(int L) {
    UseCounts.clear();
    if (L < 1 || L > 19) return;
    const std::vector<Twlistrec>& e = Entries[L];
    const std::int32_t n = std::clamp<std::int32_t>(Lines.Line(L).EntryCount, 0, static_cast<std::int32_t>(e.size()));
    UseCounts.assign(static_cast<std::size_t>(n), 0);
    const std::vector<std::uint8_t>& ch = Choices[L];
    auto inList = [&](std::int32_t x) { return x >= 0 && x < n; };
    ForEachWord(*this, L, [&](std::uint16_t word, std::int32_t pos) {
        const std::int32_t w = word;
        if (!inList(w)) return;
        std::int32_t k = ChoiceAt(ch, pos);
        if (k == NoChoice) k = 0;
        std::int32_t cur = w;
        // Stops at the ring's last rendering, the one a larger choice shows.
        for (std::int32_t step = 0; step < k && step < MaxRenderings; ++step) {
            const std::int32_t next = e[static_cast<std::size_t>(cur)].next;
            if (next == w || next == 0 || !inList(next)) break;
            cur = next;
        }
        ++UseCounts[static_cast<std::size_t>(cur)];
    });
}

} // namespace vlk
