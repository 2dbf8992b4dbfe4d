#pragma once
// The three-level key index of text-data files (book, chapter, verse) with a
// saved and a working cursor.
#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

struct tbcvs {
    std::string Book, Chapter, Verse; // as "MAT", "1", "1"
    bool operator==(const tbcvs&) const = default;
};

// One level of the index. Name k (0-based) is the Starts[k+1] - Starts[k]
// bytes of Names from the 1-based offset Starts[k]. An item's value is, for a
// book, the index of its first chapter item; for a chapter, the index of its
// first verse item; for a verse, its record's offset in the data area.
struct T2IDX {
    struct TItem {
        std::int32_t NameIdx = 0;
        std::int32_t Value = 0;
        bool operator==(const TItem&) const = default;
    };
    std::string Names;
    std::vector<std::int32_t> Starts;
    std::vector<TItem> Items;

    std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
    // The name of item i; empty for an index or a name reference out of range.
    std::string ItemName(std::int32_t i) const;
    // The value of item i, or `fallback` when i is out of range.
    std::int32_t Value(std::int32_t i, std::int32_t fallback = -1) const;
};

class Tindexpos {
public:
    std::vector<T2IDX> Levels = std::vector<T2IDX>(3);
    tbcvs CurKey;
    std::int32_t SavedBookIdx = 0, SavedChapterIdx = 0, SavedVerseIdx = 0;
    tbcvs WorkKey;
    std::int32_t WorkBookIdx = 0, WorkChapterIdx = 0, WorkVerseIdx = 0;
    std::int32_t RecordStart = 0;
    std::int32_t Located = -1;
    std::int32_t SavedLocated = -1;

    // Book names compare without regard to ASCII case. The chapter and verse
    // scans run on to the end of their level, so a name the enclosing entry
    // lacks is found in a later one.
    void Locate(const tbcvs& key);
    void LocateAndSave(const tbcvs& key);
    // Working cursor on verse item v and the book and chapter items enclosing it.
    void SetAbsolute(std::int32_t v);
    void SetBookKey(std::int32_t i);
    void SetChapterKey(std::int32_t i);
    void SetVerseKey(std::int32_t i);
    void RefreshCurrent();
    void RefreshSaved();
    void Reset();
    // Forward (n > 0) or back. False when a step could not be taken or the verse
    // index ends one past the last verse item; that index must not be read.
    bool StepWork(std::int32_t n);
    bool StepSaved(std::int32_t n);
    bool Next();

    T2IDX& Books() { return Levels[0]; }
    T2IDX& Chapters() { return Levels[1]; }
    T2IDX& Verses() { return Levels[2]; }
    const T2IDX& Books() const { return Levels[0]; }
    const T2IDX& Chapters() const { return Levels[1]; }
    const T2IDX& Verses() const { return Levels[2]; }
};

} // namespace vlk
