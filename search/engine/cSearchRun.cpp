// The scan: one pass over the searched text, verse by verse. Within a verse the
// matches are sets: every completion (a first-cell word with the further cells
// it completes under the logic mode) adds its words to the verse's match set M
// and its last word to the completing words C; the combine mode is applied to
// M once per verse. So two first-cell words in one verse neither list the same
// completing word twice nor toggle a word back in difference mode.
#include "search/engine/cSearch.h"

#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/cGndStream.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

namespace {

constexpr std::uint16_t kCategoryFirst = 64110, kCategoryShown = 64114; // categories 0..4 can be hidden
constexpr std::uint16_t kVariantFirst = 64401, kVariantLast = 64405;
constexpr int kVariantsSwitched = 5;
constexpr std::int32_t kCaptionEvery = 1000;

// Sorting comes first because std::unique drops only neighbouring duplicates. The ascending order
// also makes ProcessVerse add the hits of a normal search in text order.
void SortUnique(std::vector<std::int32_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

} // namespace

// A list as the scan reads it: raw pointers checked once per scan.
struct ListView {
    // Indexed by word number, an entry gives the record at which the walk in Matches begins.
    // Records count from 1, so 0 stands for a word the list lacks. The pointers look into the
    // TSrchList itself, which must not be resized or freed while a view of it is in use.
    const std::uint16_t* index = nullptr;
    std::size_t indexSize = 0;
    const TSrchResultRec* recs = nullptr;
    std::int32_t count = 0;
    bool allRenderings = false;
    int lineCount = 0;
    std::array<int, 20> lines{};
    std::array<const std::uint8_t*, 20> choices{};
    std::array<std::size_t, 20> choiceSize{};

    std::uint16_t Slot(std::uint16_t w) const { return w < indexSize ? index[w] : 0; }
    // The chosen renderings at pos equal the record's on every flagged line (as stored: 255 equals none).
    bool RenderingsMatch(const TSrchResultRec& r, std::int32_t pos) const {
        // A position past the stored choices reads as 255 and so still equals a record that holds
        // 255 on that line. With no flagged lines the loop does not run and the record passes, as
        // happens in a translation.
        const auto p = static_cast<std::size_t>(pos);
        for (int k = 0; k < lineCount; ++k) {
            const std::uint8_t c = p < choiceSize[static_cast<std::size_t>(k)] ? choices[static_cast<std::size_t>(k)][p] : 255;
            if (c != r.Rendering[static_cast<std::size_t>(lines[static_cast<std::size_t>(k)])]) return false;
        }
        return true;
    }
    // Some record of word w passes (stepping down from its slot).
    bool Matches(std::uint16_t w, std::int32_t pos, bool anyRendering) const {
        // Relies on the records of one word standing side by side: with slot 6 and records 4 to 6
        // holding w, it tries 6, 5 and 4, and record 3 ends the walk by its different Entry. A
        // slot above count ends it at once, which keeps recs[r] in bounds.
        for (std::uint16_t r = Slot(w); r > 0 && r <= count && recs[r].Entry == w; --r)
            if (anyRendering || RenderingsMatch(recs[r], pos)) return true;
        return false;
    }
};

// Settings and data pointers of one scan, settled by RunSearch before the first word is read. From
// then on only trial and captionCounter change.
struct TSearch::ScanPlan {
    tSrchQuery* query = nullptr;
    const TSearchHooks* hooks = nullptr;
    bool interlinear = true;
    bool translationMulti = false;
    bool useIndex = true;
    int cells = 0;
    int logic = 0;
    int combine = 0;
    bool allRenderings = false;
    bool findNonEdited = false;
    const std::uint8_t* line1 = nullptr;
    std::size_t line1Size = 0;
    bool skipPunct = false;
    std::vector<std::int32_t> punct;
    const TgsData* stream = nullptr;
    TViewOptions options;
    int variantCount = 0;
    std::int32_t startPos = 0, endPos = 0;
    std::array<ListView, kListsPerSet> lists{};
    // A second stream for the trials in PhraseFrom, so that reading ahead does not move the
    // position of the scan's own stream.
    TGndStream trial;
    std::int32_t captionCounter = 0;

    // A further cell takes the all-renderings setting from its own list, while FirstCellMatches
    // takes it from the query option.
    bool CellMatches(int cell, std::uint16_t w, std::int32_t pos) const {
        return lists[static_cast<std::size_t>(cell)].Matches(w, pos, lists[static_cast<std::size_t>(cell)].allRenderings);
    }
    bool FirstCellMatches(std::uint16_t w, std::int32_t pos) const {
        if (findNonEdited && (static_cast<std::size_t>(pos) >= line1Size || line1[pos] == 255)) return true;
        if (cells < 1) return false;
        const ListView& l = lists[0];
        if (useIndex) return l.Matches(w, pos, allRenderings);
        // Without the index walk, slot 0 still rejects absent words early. The loop then compares
        // the records from 1 to count, which also finds records of w that do not stand next to
        // each other.
        if (l.Slot(w) == 0) return false;
        for (std::int32_t r = 1; r <= l.count; ++r)
            if (l.recs[r].Entry == w && (allRenderings || l.RenderingsMatch(l.recs[r], pos))) return true;
        return false;
    }
    bool IsPunct(std::uint16_t w) const {
        return skipPunct && std::find(punct.begin(), punct.end(), static_cast<std::int32_t>(w)) != punct.end();
    }
};

namespace {

ListView ViewOf(const TSrchList* l, bool interlinear) {
    ListView v;
    // A missing list gives an empty view: with indexSize 0, Slot returns 0 for any word, so
    // nothing matches.
    if (!l) return v;
    v.index = l->IndexMap.data();
    v.indexSize = l->IndexMap.size();
    v.recs = l->Recs.data();
    // Record 0 is not used, so the highest usable number is the size less one: a Count of 12 with
    // 10 stored elements gives 9, and an empty Recs gives -1, which is raised to 0.
    v.count = std::max<std::int32_t>(0, std::min<std::int32_t>(l->Count, static_cast<std::int32_t>(l->Recs.size()) - 1));
    v.allRenderings = l->AllRenderings;
    if (interlinear && IntLin) {
        const int lastLine = IntLin->Lines.Count() - 1;
        for (int L = 1; L <= lastLine && L < MaxLines; ++L) {
            if (!l->LineFlags[L]) continue;
            const std::vector<std::uint8_t>& c = IntLin->Choices[L];
            const auto k = static_cast<std::size_t>(v.lineCount++);
            v.lines[k] = L;
            v.choices[k] = c.data();
            v.choiceSize[k] = c.size();
        }
    }
    return v;
}

// Where a search of text t from ref starts. A translation that lacks ref's
// verse (a range given in the original's numbering) starts at the next verse
// it holds, or past its end when none follows, rather than at the chapter's
// first verse RefToPos gives: hits of verses before the range would be
// reported under a range the text does not hold.
std::int32_t RangeStartPos(int t, const TVerseRef& ref) {
    TWordGP* g = t >= 1 && t <= 10 ? WordGP[t] : nullptr;
    if (!g || !g->GDOpen || g->HeldVersePos(ref) >= 0) return RefToPos(t, ref);
    const std::int32_t p = g->HeldVersePosFrom(ref);
    return p >= 0 ? p : g->GDLast + 1;
}

} // namespace

// Turns the verse references into the word positions StartPos and EndPos that RunSearch and
// CountListOccurrences read. The positions hold for one text only, so a change of TextNo or of
// either reference needs a new call before the next scan.
void TSearch::SetWordRange(tSrchQuery& query) {
    const int t = query.QueryOptionBlock.TextNo;
    query.StartPos = RangeStartPos(t, query.StartRef);
    query.EndPos = RangeEndToPos(t, query.EndRef);
    // These two are needed as arguments of the calls below; their values are not used afterwards.
    char part = ' ';
    std::int16_t verse = 0;
    if (t == 0) {
        if (IntLin) query.EndPos = IntLin->StepVerses(query.EndPos, 1, true, part, verse);
    } else if (t <= 10 && WordGP[t]) {
        query.EndPos = WordGP[t]->FindVerseMarker(query.EndPos, 1, true, part, verse);
    }
}

void TSearch::AddHit(ScanPlan& plan, std::int32_t wordPos, std::int32_t versePos, std::int16_t verse) {
    // Only the last hit is compared, so the hits of one verse must arrive together, as
    // ProcessVerse delivers them. The HitCount test comes first because back() on an empty vector
    // is undefined.
    const bool newVerse = HitCount == 0 || Hits.back().VersePos != static_cast<std::uint32_t>(versePos);
    if (newVerse) ++VerseCount;
    // A translation search with several cells lists a verse once, under its first hit, but still
    // counts the words: three completing words in one verse add 1 to HitCount and VerseCount and 3
    // to WordHitCount.
    if (newVerse || !plan.translationMulti) {
        Hits.push_back({static_cast<std::uint32_t>(wordPos), static_cast<std::uint32_t>(versePos),
                        static_cast<std::uint16_t>(verse)});
        ++HitCount;
    }
    ++WordHitCount;
    if (++plan.captionCounter >= kCaptionEvery) {
        plan.captionCounter = 0;
        if (plan.hooks->hitCount)
            plan.hooks->hitCount(WordHitCount, VerseCount,
                                 HitCountCaption(WordHitCount, VerseCount, plan.cells, plan.logic));
    }
}

// The trials of an interlinear phrase from the first-cell word at firstPos:
// the variant of that word (or each variant in turn), then the subsets of the
// visible categories. A trial that read no category code gives the answer of
// every later trial of its variant; one that read no variant marker either
// gives the answer of every variant.
bool TSearch::PhraseFrom(ScanPlan& plan, std::int32_t firstPos, std::int8_t firstVariant,
                         std::vector<std::int32_t>& out) {
    // Needs at least two cells; ProcessVerse deals with a single cell itself. A first word at the
    // last position leaves nothing for the second cell. The list out receives the words of the
    // further cells, not the first, and has meaning only when true is returned.
    if (firstPos + 1 > plan.endPos) return false;
    std::array<bool, 5> wasVisible{};
    for (int c = 0; c < 5; ++c) wasVisible[static_cast<std::size_t>(c)] = c <= 2 ? plan.options.toggles : plan.options.TxtCmsShow;
    std::array<bool, kVariantsSwitched + 1> wasOn{};
    for (int v = 1; v <= kVariantsSwitched; ++v) wasOn[static_cast<std::size_t>(v)] = plan.options.VariantShown(v);

    // The variant settings of each round of trials.
    std::array<std::array<bool, kVariantsSwitched + 1>, kVariantsSwitched> rounds{};
    int roundCount = 0;
    // A round switches on one variant alone, and only one that is shown now. With variants 1 and 3
    // shown and variantCount 3, a firstVariant of 0 gives two rounds, one for 1 and one for 3,
    // while a firstVariant of 3 gives a single round.
    auto addVariant = [&](int v) {
        if (!wasOn[static_cast<std::size_t>(v)]) return;
        auto& r = rounds[static_cast<std::size_t>(roundCount++)];
        r.fill(false);
        r[static_cast<std::size_t>(v)] = true;
    };
    if (firstVariant >= 1 && firstVariant <= kVariantsSwitched)
        addVariant(firstVariant);
    else
        for (int v = 1; v <= plan.variantCount; ++v) addVariant(v);
    if (roundCount == 0) rounds[static_cast<std::size_t>(roundCount++)] = wasOn; // no variant to try: as they are

    const TgsData& s = *plan.stream;
    TGndStream& t = plan.trial;
    for (int round = 0; round < roundCount; ++round) {
        int previous = -1;
        for (int counter = 0; counter < 32; ++counter) {
            int value = 0;
            // Bits of hidden categories are dropped, so several counters give the same subset. New
            // subsets turn up in rising order, which lets one comparison skip the repeats: with
            // categories 0 and 2 visible, counters 0 to 7 give 0, 1, 0, 1, 4, 5, 4, 5, and only 0,
            // 1, 4 and 5 are tried.
            for (int c = 0; c < 5; ++c)
                if (wasVisible[static_cast<std::size_t>(c)] && (counter >> c & 1)) value |= 1 << c;
            if (value <= previous) continue;
            previous = value;

            t.StartPos = firstPos + 1;
            t.EndPos = plan.endPos;
            t.Reset(s, plan.options);
            // The switches are set after Reset, which is handed the plan's options, so that the
            // trial reads its words under its own settings.
            for (int v = 1; v <= kVariantsSwitched; ++v) t.VariantEnabled[v] = rounds[static_cast<std::size_t>(round)][static_cast<std::size_t>(v)];
            for (int c = 0; c < 5; ++c) t.CategoryVisible[c] = (value >> c) & 1;
            out.clear();
            bool found = true;
            bool exhausted = false;
            for (int k = 1; k < plan.cells; ++k) {
                // The stream can deliver its last word and report AtEnd in the same call. That
                // word is still tested; only a cell that needs yet another word fails here.
                if (exhausted) { found = false; break; }
                const bool delivered = t.NextWord();
                if (t.AtEnd) exhausted = true;
                // A phrase has no gaps, so the very next word must match the cell, and a verse
                // marker on the way ends the trial.
                if (t.VerseSeen || !delivered || !plan.CellMatches(k, t.Word, t.WordPos)) { found = false; break; }
                out.push_back(t.WordPos);
            }
            if (found) return true;

            const std::int32_t last = std::min<std::int32_t>(t.Pos, plan.endPos);
            bool category = false, variant = false;
            for (std::int32_t p = firstPos + 1; p <= last; ++p) {
                const std::uint16_t c = s[static_cast<std::size_t>(p)];
                category = category || (c >= kCategoryFirst && c <= kCategoryShown);
                variant = variant || (c >= kVariantFirst && c <= kVariantLast);
            }
            if (!category && !variant) return false;
            // Leaves the subsets of this round only; the next variant is still tried, because a
            // variant marker was read.
            if (!category) break;
        }
    }
    return false;
}

void TSearch::ProcessVerse(ScanPlan& plan, std::int32_t versePos, std::int16_t verse) {
    // These vectors outlive the call, so what the previous verse left must go first. The words
    // themselves come in verse_, which RunSearch fills.
    members_.clear();
    completing_.clear();
    const auto n = static_cast<std::int32_t>(verse_.size());
    bool noOrderDone = false, noOrderOk = false;
    std::int32_t noOrderFirstLast = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const VerseWord& w = verse_[static_cast<std::size_t>(i)];
        if (!w.first) continue;
        if (plan.cells < 2) {
            members_.push_back(w.pos);
            completing_.push_back(w.pos);
            continue;
        }
        switch (plan.logic) {
        case 0: {
            // The further cells over the whole verse: the same for every first-cell word.
            if (!noOrderDone) {
                // One cell without a match in the verse rules out the whole verse. Nothing keeps x
                // apart from the first-cell word or from words of other cells, so one word may
                // fill several cells.
                noOrderDone = true;
                noOrderOk = true;
                scratch_.clear();
                for (int k = 1; k < plan.cells && noOrderOk; ++k) {
                    bool any = false;
                    for (const VerseWord& x : verse_) {
                        if (plan.IsPunct(x.word) || !plan.CellMatches(k, x.word, x.pos)) continue;
                        any = true;
                        scratch_.push_back(x.pos);
                    }
                    noOrderOk = any;
                    // Marks where the last cell's words begin in scratch_. With three cells, two
                    // matches for cell 1 and three for cell 2, scratch_ holds five positions, the
                    // mark is 2 and the last three are completing words. With two cells k never
                    // reaches this value, and the mark stays 0.
                    if (k == plan.cells - 2) noOrderFirstLast = static_cast<std::int32_t>(scratch_.size());
                }
                if (plan.cells == 2) noOrderFirstLast = 0;
            }
            if (!noOrderOk) break;
            members_.push_back(w.pos);
            members_.insert(members_.end(), scratch_.begin(), scratch_.end());
            completing_.insert(completing_.end(), scratch_.begin() + noOrderFirstLast, scratch_.end());
            break;
        }
        case 1: {
            // Cells must follow in order but may have gaps: each takes the nearest later match,
            // which leaves the most words for the cells after it. For cells A, B, C and words A x
            // B y C the chain is words 0, 2 and 4. Stepping j before the search keeps one word
            // from filling two cells.
            std::int32_t j = i;
            std::int32_t chainStart = static_cast<std::int32_t>(members_.size());
            members_.push_back(w.pos);
            bool ok = true;
            for (int k = 1; k < plan.cells && ok; ++k) {
                ++j;
                while (j < n && (plan.IsPunct(verse_[static_cast<std::size_t>(j)].word) ||
                                 !plan.CellMatches(k, verse_[static_cast<std::size_t>(j)].word, verse_[static_cast<std::size_t>(j)].pos)))
                    ++j;
                if (j >= n) ok = false;
                else members_.push_back(verse_[static_cast<std::size_t>(j)].pos);
            }
            // The chain was written straight into members_, so a failed one is cut off again; its
            // words must not reach the hit map.
            if (ok) completing_.push_back(members_.back());
            else members_.resize(static_cast<std::size_t>(chainStart));
            break;
        }
        default: {
            // Sharing scratch_ with the unordered case is possible because the logic mode stays
            // the same for the whole scan.
            std::vector<std::int32_t>& chain = scratch_;
            bool ok = true;
            if (plan.interlinear) {
                // The trials read the stream again instead of verse_, which holds the words as
                // they follow each other under one setting only.
                ok = PhraseFrom(plan, w.pos, w.variant, chain);
            } else {
                chain.clear();
                // Here verse_ is enough: punctuation is stepped over when the option is on, and
                // the first other word must match, or the phrase fails.
                std::int32_t j = i;
                for (int k = 1; k < plan.cells && ok; ++k) {
                    ++j;
                    while (j < n && plan.IsPunct(verse_[static_cast<std::size_t>(j)].word)) ++j;
                    if (j >= n || !plan.CellMatches(k, verse_[static_cast<std::size_t>(j)].word, verse_[static_cast<std::size_t>(j)].pos))
                        ok = false;
                    else
                        chain.push_back(verse_[static_cast<std::size_t>(j)].pos);
                }
            }
            if (!ok) break;
            members_.push_back(w.pos);
            members_.insert(members_.end(), chain.begin(), chain.end());
            // The chain has at least one word here, since a phrase is tried only with two or more
            // cells.
            completing_.push_back(chain.back());
            break;
        }
        }
    }
    SortUnique(members_);
    SortUnique(completing_);

    // In a normal search every word of a match is marked in the hit map, but only the completing
    // words become hits.
    if (plan.combine < 1) {
        for (std::int32_t p : members_) SetHitBit(p);
        for (std::int32_t p : completing_) AddHit(plan, p, versePos, verse);
        return;
    }
    // Combines this verse with the bits of earlier searches. With bits on 10 and 12 and members 12
    // and 15, mode 1 leaves 10 and 15, and a higher mode leaves 10 alone. The bits that remain,
    // not the completing words, then become the hits.
    for (std::int32_t p : members_) {
        if (plan.combine == 1) {
            if (TestHitBit(p)) ClearHitBit(p);
            else SetHitBit(p);
        } else {
            ClearHitBit(p);
        }
    }
    for (const VerseWord& x : verse_)
        if (TestHitBit(x.pos)) AddHit(plan, x.pos, versePos, verse);
}

void TSearch::RunSearch(tSrchQuery& query, tWLresults& lists, bool useIndex, const TSearchHooks& hooks) {
    const TQueryOptionBlock& o = query.QueryOptionBlock;
    Hits.clear();
    Hits.reserve(16001);
    HitCount = VerseCount = WordHitCount = 0;
    // Must be read before LastTextNo is overwritten below. The hit map holds positions of one
    // text, so it survives only for a combining search in that same text.
    const bool otherText = LastTextNo != o.TextNo;
    // Keeps the address of the caller's query, not a copy.
    Query = &query;
    LastTextNo = o.TextNo;
    if (o.CombineMode < 1 || otherText) ClearHitMap();

    ScanPlan plan;
    plan.query = &query;
    plan.hooks = &hooks;
    plan.interlinear = o.Mode != 0;
    plan.useIndex = useIndex;
    plan.cells = 0;
    // Stops at the first missing list, so the cells in use are always the leading ones: lists 0
    // and 2 without list 1 give one cell.
    for (int i = 0; i < std::min<int>(lists.ListCount, kListsPerSet); ++i) {
        if (!lists.List(i)) break;
        plan.lists[static_cast<std::size_t>(i)] = ViewOf(lists.List(i), plan.interlinear);
        plan.cells = i + 1;
    }
    plan.logic = o.LogicMode;
    plan.combine = o.CombineMode;
    plan.allRenderings = o.AllRenderings;
    plan.translationMulti = !plan.interlinear && plan.cells > 1;
    plan.startPos = query.StartPos;
    plan.endPos = query.EndPos;
    if (IntLin) plan.options = IntLin->Options;

    if (plan.interlinear) {
        // Leaving by done still reports through the hook, with the counts at zero.
        if (!IntLin) goto done;
        plan.stream = &IntLin->Stream;
        plan.variantCount = std::min<int>(static_cast<int>(IntLin->Variants.size()), kVariantsSwitched);
        // Without line 1 there is no choice to find unedited.
        plan.findNonEdited = FindNonEdited && IntLin->Lines.Count() > 1;
        if (plan.findNonEdited) {
            plan.line1 = IntLin->Choices[1].data();
            plan.line1Size = IntLin->Choices[1].size();
        }
    } else {
        const int t = o.TextNo;
        if (t < 1 || t > 10 || !WordGP[t] || !WordGP[t]->GDOpen) goto done;
        // A range that starts past its end (its verses all lacking in this
        // text) holds nothing; the stream would still give its first word.
        if (plan.startPos > plan.endPos) goto done;
        plan.stream = &WordGP[t]->GD;
        if (o.SkipPunctuation) {
            plan.skipPunct = true;
            for (std::int32_t i = 0; i <= std::min(WordGP[t]->PunctLast, kMaxPunctWords - 1); ++i)
                plan.punct.push_back(WordGP[t]->PunctWords[i]);
        }
    }
    if (plan.stream->empty()) goto done;
    {
        // The inner block ends the scope of these variables before the label, as goto may not jump
        // past their initialisation into their scope.
        TGndStream g;
        g.StartPos = plan.startPos;
        g.EndPos = plan.endPos;
        g.Reset(*plan.stream, plan.options);
        // The limits are read back after Reset so that the hit map and the phrase trials work with
        // the stream's own range. The map must cover endPos before the first bit is set.
        plan.startPos = g.StartPos;
        plan.endPos = g.EndPos;
        EnsureMapCovers(plan.endPos);
        // Words ahead of the first verse marker are filed under the start position with verse
        // number 0.
        std::int32_t versePos = plan.startPos;
        std::int16_t verse = 0;
        verse_.clear();
        // A verse without a first-cell word gives nothing in a normal search.
        bool anyFirst = false;
        // When combining, a verse without any match now may still hold bits from earlier searches
        // that have to be listed, so each verse is processed and its words are all kept.
        const bool everyVerse = plan.combine >= 1;
        // One normal cell needs only its own words of the verse.
        const bool keepAll = plan.cells > 1 || everyVerse;
        for (;;) {
            const bool delivered = g.NextWord();
            // One call can pass a marker and deliver the word behind it. The finished verse is
            // therefore processed before that word is stored, or the word would count for the
            // wrong verse. The flag is cleared here for the next verse.
            if (g.VerseSeen) {
                if (anyFirst || everyVerse) ProcessVerse(plan, versePos, verse);
                verse_.clear();
                anyFirst = false;
                g.VerseSeen = false;
                versePos = g.MarkerPos;
                verse = g.Verse;
            }
            if (delivered) {
                const bool first = plan.FirstCellMatches(g.Word, g.WordPos);
                anyFirst = anyFirst || first;
                if (first || keepAll)
                    verse_.push_back({g.WordPos, g.Word, plan.IsPunct(g.Word), first, static_cast<std::int8_t>(g.Variant)});
            }
            // Tested last, since the call that reaches the end may also have delivered a word.
            if (g.AtEnd) break;
        }
        // No marker follows the last verse, so it is processed here.
        if (anyFirst || everyVerse) ProcessVerse(plan, versePos, verse);
    }
done:
    if (hooks.hitCount)
        hooks.hitCount(WordHitCount, VerseCount, HitCountCaption(WordHitCount, VerseCount, plan.cells, plan.logic));
}

// Counts, for each record of one list, how often its word occurs in the query's range, taking
// words singly without regard to other cells or the logic mode. Without an open text or with an
// empty stream it returns before the counters are touched.
void TSearch::CountListOccurrences(tSrchQuery& query, tWLresults& lists, int cell) {
    const TQueryOptionBlock& o = query.QueryOptionBlock;
    TSrchList& list = lists.At(cell);
    const bool interlinear = o.Mode != 0;
    const TgsData* stream = nullptr;
    if (interlinear) {
        if (IntLin) stream = &IntLin->Stream;
    } else if (o.TextNo >= 1 && o.TextNo <= 10 && WordGP[o.TextNo] && WordGP[o.TextNo]->GDOpen) {
        stream = &WordGP[o.TextNo]->GD;
    }
    if (!stream || stream->empty()) return;
    const ListView v = ViewOf(&list, interlinear);
    if (list.Count > 0) list.Counter(list.Count); // the counters cover the records
    TGndStream g;
    g.StartPos = query.StartPos;
    g.EndPos = query.EndPos;
    g.Reset(*stream, IntLin ? IntLin->Options : TViewOptions{});
    for (;;) {
        if (g.NextWord())
            for (std::uint16_t r = v.Slot(g.Word); r > 0 && r <= v.count && v.recs[r].Entry == g.Word; --r) {
                TSrchCounter& c = list.Counters[r];
                ++c.TxtCount;
                // An occurrence adds 1 to TxtCount of every record of its word, but to SubCount
                // only where the renderings chosen at that position equal the record's. In a
                // translation SubCount is not raised.
                if (interlinear && v.RenderingsMatch(v.recs[r], g.WordPos)) ++c.SubCount;
            }
        if (g.AtEnd) break;
    }
}

} // namespace vlk
