// Concordance collection: a word's occurrences grouped by the renderings chosen
// on the view's columns. Groups are found through a hash index beside the
// vector that keeps them in the order of their first occurrence.
#include "search/engine/cSearch.h"

#include "store/cGndStream.h"
#include "store/cIntLin.h"

#include <algorithm>
#include <unordered_map>

namespace vlk {

namespace {

// Unused columns must stay 0, since equality compares all 20 values; both collectors zero the
// array before filling it.
struct GroupKey {
    std::int32_t entry = 0;
    std::array<std::uint8_t, 20> values{};
    bool operator==(const GroupKey&) const = default;
};

struct GroupKeyHash {
    std::size_t operator()(const GroupKey& k) const {
        // The bytes are mixed in one after another, so the same renderings in different columns
        // normally hash apart. Collisions are settled by GroupKey's equality.
        std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint32_t>(k.entry);
        h *= 1099511628211ull;
        for (std::uint8_t b : k.values) {
            h ^= b;
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};

// The groups of one collection and their index.
class GroupTable {
public:
    // Keeps a reference to the caller's vector, which must outlive the table, and empties it at
    // once, so a collection that finds nothing leaves no old groups.
    GroupTable(std::vector<TCViewGroup>& groups, int columns) : groups_(groups), columns_(columns) {
        groups_.clear();
        groups_.reserve(1000);
    }
    void Count(std::int32_t entry, const std::array<std::uint8_t, 20>& values, std::int32_t pos) {
        GroupKey key{entry, values};
        // The value offered is the position the new group will get from push_back below, so the
        // third distinct key maps to 2. Positions are stored rather than pointers because the
        // vector may move its groups when it grows past the reserve.
        const auto [it, added] = index_.try_emplace(key, static_cast<std::int32_t>(groups_.size()));
        if (!added) {
            TCViewGroup& g = groups_[static_cast<std::size_t>(it->second)];
            // All columns rise together: after four occurrences with two columns ColCount starts
            // 4, 4 and the rest stay 0.
            for (int i = 0; i < columns_; ++i) ++g.ColCount[static_cast<std::size_t>(i)];
            return;
        }
        TCViewGroup g;
        g.Entry = entry;
        g.ColRendering = values;
        for (int i = 0; i < columns_; ++i) g.ColCount[static_cast<std::size_t>(i)] = 1;
        g.FirstPos = pos;
        groups_.push_back(g);
    }

private:
    std::vector<TCViewGroup>& groups_;
    int columns_;
    std::unordered_map<GroupKey, std::int32_t, GroupKeyHash> index_;
};

// A borrowed view of one line's choices, valid only while IntLin keeps that array in place.
struct LineChoices {
    int line = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::uint8_t At(std::int32_t pos) const {
        // A negative position turns into a huge unsigned one, so it reads NoChoice just like a
        // position past the end.
        return static_cast<std::size_t>(pos) < size ? data[pos] : static_cast<std::uint8_t>(NoChoice);
    }
};

// The clamp keeps column loops inside the 20-element arrays.
int ColumnCount(const TColumnRecord& c) { return std::min<int>(c.Count, 20); }

// The loaded sublinear lines among the flagged ones.
std::vector<LineChoices> FlaggedLines(const TSearchLineFlags& flags) {
    // IntLin must be set here; both the line count and the choices are read through it.
    std::vector<LineChoices> out;
    const int last = std::min(IntLin->Lines.Count(), MaxLines) - 1;
    for (int L = 1; L <= last; ++L)
        if (flags.LineFlags[L]) out.push_back({L, IntLin->Choices[L].data(), IntLin->Choices[L].size()});
    return out;
}

} // namespace

// Walks the query's range word by word, finds the word's records through the index, compares their
// renderings with the choices at that position and counts what passes into a group. The list must
// be sorted and indexed beforehand.
void TSearch::CollectConcordance(const tSrchQuery& query, const TColumnRecord& columns, int cell, tWLresults& lists,
                                 TConcordanceResult& result, const TSearchHooks& hooks) {
    result.Aborted = false;
    result.Polls = 0;
    const int n = ColumnCount(columns);
    // Flags are added without clearing the others, so lines the caller flagged before are read
    // too. A column's line has to be flagged for its choice to reach c below.
    for (int i = 0; i < n; ++i) lists.LineFlags[columns.Lines[static_cast<std::size_t>(i)]] = true;
    const TSrchList& list = lists.At(cell);
    GroupTable table(result.Groups, n);
    if (!IntLin || IntLin->Stream.empty()) {
        result.ViewHitMap.assign(1, 0);
        return;
    }

    TGndStream g;
    g.StartPos = query.StartPos;
    g.EndPos = query.EndPos;
    g.Reset(IntLin->Stream, IntLin->Options);
    // One bit for each position up to EndPos: 100 gives four elements. SetViewHitBit drops
    // anything beyond them.
    result.ViewHitMap.assign(static_cast<std::size_t>(std::max(g.EndPos, 0)) / 32 + 1, 0);

    const std::vector<LineChoices> flagged = FlaggedLines(lists);
    std::vector<std::size_t> tested; // indexes into flagged of the lines in the query
    for (std::size_t k = 0; k < flagged.size(); ++k)
        if (query.LineUsed[flagged[k].line]) tested.push_back(k);
    const bool allRenderings = query.QueryOptionBlock.AllRenderings;
    // Capacity includes the unused record 0, hence the minus one. This bound is what allows the
    // loop to index Recs directly, without the check in Rec.
    const std::int32_t count = std::max<std::int32_t>(0, std::min<std::int32_t>(list.Count, static_cast<std::int32_t>(list.Recs.size()) - 1));

    std::array<std::uint8_t, 20> c{};
    std::array<std::uint8_t, 20> values{};
    const auto every = std::max<std::int32_t>(hooks.pollEveryWords, 1);
    std::int32_t sinceLook = 0;
    auto lastAsk = std::chrono::steady_clock::now();
    for (;;) {
        const bool delivered = g.NextWord();
        if (delivered) {
            const std::uint16_t w = g.Word;
            std::uint16_t r = list.Slot(w);
            // An index slot can be stale, so it counts only if it names a record within count that
            // really belongs to this word.
            if (r > 0 && r <= count && list.Recs[r].Entry == w) {
                c.fill(0);
                bool unchosen = false;
                for (const LineChoices& l : flagged) {
                    const std::uint8_t v = l.At(g.WordPos);
                    c[static_cast<std::size_t>(l.line)] = v;
                    unchosen = unchosen || v == NoChoice;
                }
                // The slot names the word's last record and sorting put its others just before it:
                // with records 3 to 5 for this word the walk tries 5, 4, 3 and stops at 2.
                for (; r > 0 && list.Recs[r].Entry == w; --r) {
                    const TSrchResultRec& rec = list.Recs[r];
                    bool pass = true;
                    if (!allRenderings)
                        for (std::size_t k : tested) {
                            const int L = flagged[k].line;
                            const std::uint8_t v = c[static_cast<std::size_t>(L)];
                            // An unchosen line compares as rendering 0, the entry itself. The
                            // group values keep the raw NoChoice, so unchosen occurrences still
                            // form groups of their own.
                            if (rec.Rendering[static_cast<std::size_t>(L)] != (v == NoChoice ? 0 : v)) {
                                pass = false;
                                break;
                            }
                        }
                    if (pass && (!ShowNonEdited || unchosen)) {
                        result.SetViewHitBit(g.WordPos);
                        values.fill(0);
                        for (int i = 0; i < n; ++i)
                            values[static_cast<std::size_t>(i)] = c[columns.Lines[static_cast<std::size_t>(i)]];
                        table.Count(w, values, g.WordPos);
                    }
                    // Renderings do not matter in this mode, so going on would count the same
                    // occurrence once per record.
                    if (allRenderings) break;
                }
            }
        }
        // Tested after the word is handled, so a word delivered by the step that reaches the end
        // still counts.
        if (g.AtEnd) break;
        if (++sinceLook >= every) {
            sinceLook = 0;
            const auto now = std::chrono::steady_clock::now();
            // Two limits apply: the clock is read once per pollEveryWords steps, and the question
            // is asked only if pollGap has passed since the last one. Groups and bits gathered
            // before a stop remain in result.
            if (now - lastAsk >= hooks.pollGap) {
                lastAsk = now;
                ++result.Polls;
                if (hooks.shouldAbort && hooks.shouldAbort()) {
                    result.Aborted = true;
                    break;
                }
            }
        }
    }
    Aborted = result.Aborted;
}

// Takes ViewHitMap as input and leaves it unchanged, so the caller must fill it first. The records
// of the match lists are not consulted; each marked word in the range counts at most once.
void TSearch::CollectConcordanceFromHits(const tSrchQuery& query, const TColumnRecord& columns, tWLresults& lists,
                                         TConcordanceResult& result) {
    result.Aborted = false;
    const int n = ColumnCount(columns);
    lists.ClearLineFlags();
    for (int i = 0; i < n; ++i) lists.LineFlags[columns.Lines[static_cast<std::size_t>(i)]] = true;
    GroupTable table(result.Groups, n);
    if (!IntLin || IntLin->Stream.empty()) return;

    std::array<LineChoices, 20> col{};
    const int lineCount = std::min(IntLin->Lines.Count(), MaxLines);
    for (int i = 0; i < n; ++i) {
        const int L = columns.Lines[static_cast<std::size_t>(i)];
        if (L >= 1 && L < lineCount)
            col[static_cast<std::size_t>(i)] = {L, IntLin->Choices[L].data(), IntLin->Choices[L].size()};
    }
    TGndStream g;
    g.StartPos = query.StartPos;
    g.EndPos = query.EndPos;
    g.Reset(IntLin->Stream, IntLin->Options);
    std::array<std::uint8_t, 20> values{};
    for (;;) {
        if (g.NextWord() && result.TestViewHitBit(g.WordPos)) {
            values.fill(0);
            bool unchosen = false;
            for (int i = 0; i < n; ++i) {
                const LineChoices& l = col[static_cast<std::size_t>(i)];
                if (l.line == 0) continue; // a main-line column (or a line not loaded) reads 0
                values[static_cast<std::size_t>(i)] = l.At(g.WordPos);
                // Only the columns are looked at, so with ShowNonEdited and nothing but main-line
                // columns no group is made.
                unchosen = unchosen || values[static_cast<std::size_t>(i)] == NoChoice;
            }
            if (!ShowNonEdited || unchosen) table.Count(g.Word, values, g.WordPos);
        }
        if (g.AtEnd) break;
    }
}

} // namespace vlk
