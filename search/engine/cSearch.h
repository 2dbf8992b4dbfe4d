#pragma once
// The search and concordance engine: builds the match lists of a query from
// the word lists or a translation's dictionary, scans the original text or a
// translation for them, and gathers a word's occurrences into concordance
// groups. The hit map it keeps is what the views test to mark hits.
//
// The query and the list set are passed to every build, scan and count; Query
// only records which query the held results came from. Every scan walks its
// own cursor, never the shared one. Nothing here shows a window: messages go
// through the Notifier, progress and stopping through TSearchHooks.
#include "search/engine/CSearchQuery.h"
#include "search/engine/CSearchStr.h"
#include "search/engine/CWLresults.h"
#include "store/USearchHits.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vlk {

class TGndStream;

// What a scan reports while it runs. Never called per word.
struct TSearchHooks {
    // Every 1000 hits and at the end: hit count n, verse count m, the caption.
    std::function<void(std::int32_t n, std::int32_t m, const std::string& caption)> hitCount;
    // Asked by the concordance collection; true stops it.
    std::function<bool()> shouldAbort;
    std::int32_t pollEveryWords = 1024;            // words between looks at the clock
    std::chrono::milliseconds pollGap{30};         // time between questions
};

// The hit-count caption: "n found in m verses", or "m verses" for several
// cells that are not a phrase.
std::string HitCountCaption(std::int32_t n, std::int32_t m, int cellCount, int logicMode);

// The lines of the concordance columns 1..Count (column i at Lines[i-1]).
struct TColumnRecord {
    std::array<std::uint8_t, 20> Lines{};
    std::uint8_t Count = 0;
};

// One concordance group: a word with one rendering choice per column.
struct TCViewGroup {
    std::int32_t Entry = 0;
    std::array<std::uint8_t, 20> ColRendering{}; // 0 for a main-line column; 255 kept
    std::array<std::int32_t, 20> ColCount{};
    std::int32_t FirstPos = 0;
    bool operator==(const TCViewGroup&) const = default;
};

// What a concordance collection fills: the caller's object, never the view's
// current one, so a stopped collection leaves the view's state as it was.
struct TConcordanceResult {
    std::vector<TCViewGroup> Groups; // in the order of their first occurrence
    TSrchMap ViewHitMap;             // the words gathered (input of the collection from hits)
    bool Aborted = false;
    std::int32_t Polls = 0;          // times shouldAbort was asked

    bool TestViewHitBit(std::int32_t pos) const;
    void SetViewHitBit(std::int32_t pos);
};

class TSearch : public ISearchHits {
public:
    TSearch();

    tSrchQuery* Query = nullptr;   // the query whose results the engine holds (not owned)
    tSrchQuery OwnQuery;
    std::uint8_t LastTextNo = 0;   // text whose positions HitMap holds
    tWLresults WordLists;          // the per-cell lists the search-text window shows
    tWLresults SelectedLists;      // the lists the scans use
    TSearchStr Matcher;
    bool FindNonEdited = false;    // every word without a choice on line 1 matches the first cell
    bool ShowNonEdited = false;    // concordance: only occurrences with an unchosen rendering
    bool UseSearchRange = false;
    bool Aborted = false;
    // Who builds the match lists: 0 the search form, 1 and 2 the concordant view.
    std::uint8_t ListOrigin = 0;

    std::vector<TSrchHit> Hits;    // grows without a cap
    std::int32_t HitCount = 0;
    std::int32_t WordHitCount = 0;
    std::int32_t VerseCount = 0;
    std::int32_t CurrentHit = -1;
    std::int32_t RecordCount = 0;  // records of the list last built

    TSrchMap HitMap;

    // ---- ISearchHits ----
    bool HasQuery() const override { return Query != nullptr; }
    std::uint8_t HitTextNo() const override { return LastTextNo; }
    std::int64_t HitMapPositions() const override { return static_cast<std::int64_t>(HitMap.size()) * 32; }
    bool TestHitBit(std::int32_t pos) const override;
    void ResizeHitMap(bool clear) override;
    TSearchLineFlags& FirstResults() override { return WordLists; }
    bool WalkRenderingRing(int line, std::int32_t& entry, std::uint8_t& ringSize, std::uint8_t& steps,
                           std::int32_t& mainEntry) override;

    void SetHitBit(std::int32_t pos);
    void ClearHitBit(std::int32_t pos);
    void ClearHitMap();
    static void CopyHitMap(const TSrchMap& source, TSrchMap& target) { target = source; }

    // ---- word-list matching ----
    // Builds the match list of an interlinear query's cell into list `cell` of
    // target (sized by the caller; sorting and indexing are the caller's next
    // steps). The list keeps its contents when the cell has no term. Stops at
    // 32000 records with a warning. False when a term pattern was refused.
    bool BuildSearchWordList(tSrchQuery& query, int cell, tWLresults& target);
    // The match list of a translation query's cell from the dictionary of
    // translation query.FirstLine. False, with nothing built, for a translation
    // number outside 1..10 or a slot not loaded, or a refused pattern. Stops
    // silently at 32000 records.
    bool DictionarySearch(tSrchQuery& query, int cell, tWLresults& target);
    // Empties the term of every cell and loaded line.
    static void ClearQueryTerms(tSrchQuery& query);
    // QueryText into the line-0 terms of cells 0, 1, ...: parentheses group,
    // the separator ends a term outside a group. False, with no cell filled,
    // for more than 10 terms.
    static bool SplitTranslationQuery(TSrchWords& words, char16_t separator = u' ');
    static void MakeTerm(const std::string& text, Tsrchword& term) { term.Text = text; }
    // Without the bold (0x02) and italic (0x19) bytes, at most 255 bytes.
    static std::string StripStyleBytes(const std::string& text);
    // First entry 1..max_wl of the line equal to word ignoring ASCII case;
    // max_wl and found = false when none is.
    std::int32_t FindEntryByText(int line, const std::string& word, bool& found) const;

    // ---- the scan ----
    // query.StartPos/EndPos from StartRef/EndRef in text TextNo; the end moves
    // to the next verse marker so that the last verse is whole.
    static void SetWordRange(tSrchQuery& query);
    // Scans query's text over StartPos..EndPos for the lists of `lists`.
    void RunSearch(tSrchQuery& query, tWLresults& lists, bool useIndex, const TSearchHooks& hooks = {});
    // Counts list `cell`'s records over the query's range (the caller zeroes the counters).
    void CountListOccurrences(tSrchQuery& query, tWLresults& lists, int cell);

    // ---- concordance ----
    void CollectConcordance(const tSrchQuery& query, const TColumnRecord& columns, int cell, tWLresults& lists,
                            TConcordanceResult& result, const TSearchHooks& hooks = {});
    void CollectConcordanceFromHits(const tSrchQuery& query, const TColumnRecord& columns, tWLresults& lists,
                                    TConcordanceResult& result);

private:
    struct VerseWord {
        std::int32_t pos;
        std::uint16_t word;
        bool punct;
        bool first; // matches the first cell
        std::int8_t variant;
    };
    struct ScanPlan; // what one scan reads, checked once
    void ProcessVerse(ScanPlan& plan, std::int32_t versePos, std::int16_t verse);
    bool PhraseFrom(ScanPlan& plan, std::int32_t firstPos, std::int8_t firstVariant, std::vector<std::int32_t>& out);
    void AddHit(ScanPlan& plan, std::int32_t wordPos, std::int32_t versePos, std::int16_t verse);
    void EnsureMapCovers(std::int32_t lastPos);

    std::vector<VerseWord> verse_;
    std::vector<std::int32_t> members_;   // M of the verse
    std::vector<std::int32_t> completing_; // C of the verse
    std::vector<std::int32_t> scratch_;
};

// The engine in use, created at start-up; RegisterSearchEngine also makes it
// the store's SearchHits. Passing nullptr unregisters.
extern TSearch* SearchEngine;
void RegisterSearchEngine(TSearch* engine);

} // namespace vlk
