/*
 * Finds verses in a three-level index and moves two cursors through it. A book or chapter item's
 * value points into the next level, so Locate goes down from book to verse, and SetAbsolute works
 * back up from a verse item. StepWork moves the working cursor, and StepSaved borrows it to move
 * the saved one. Indices and key strings are separate state: after a step the keys are stale until
 * RefreshCurrent or RefreshSaved looks the names up again.
 */
#include "cIndexPos.h"

#include "platform/core/Files.h"

namespace vlk {

std::string T2IDX::ItemName(std::int32_t i) const {
    if (i < 0 || i >= Count()) return {};
    const std::int32_t k = Items[static_cast<std::size_t>(i)].NameIdx;
    // A name's end is the start of the next, so Starts needs one entry more than there are names.
    if (k < 0 || static_cast<std::size_t>(k) + 1 >= Starts.size()) return {};
    const std::int64_t from = Starts[static_cast<std::size_t>(k)];
    const std::int64_t to = Starts[static_cast<std::size_t>(k) + 1];
    if (from < 1 || to < from || to - 1 > static_cast<std::int64_t>(Names.size())) return {};
    // With Names "MATMAR" and Starts 1, 4, 7, name 1 is the 3 bytes from offset 4, "MAR".
    return Names.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
}

std::int32_t T2IDX::Value(std::int32_t i, std::int32_t fallback) const {
    if (i < 0 || i >= Count()) return fallback;
    return Items[static_cast<std::size_t>(i)].Value;
}

void Tindexpos::Locate(const tbcvs& key) {
    // An unknown book leaves the cursor where it was; an unknown chapter leaves it with the book
    // index already moved.
    Located = -1;
    const T2IDX& bk = Books();
    const T2IDX& ch = Chapters();
    const T2IDX& vs = Verses();
    std::int32_t b = 0;
    while (b < bk.Count() && !EqualsNoCase(bk.ItemName(b), key.Book)) ++b;
    if (b >= bk.Count()) return;
    WorkBookIdx = b;

    std::int32_t c = bk.Value(b);
    if (c < 0) return;
    while (c < ch.Count() && ch.ItemName(c) != key.Chapter) ++c;
    if (c >= ch.Count()) return;
    WorkChapterIdx = c;

    std::int32_t v = ch.Value(c);
    if (v < 0 || v >= vs.Count()) return;
    // A verse missing from the index leaves the chapter's first verse located,
    // and the cursor must stand on that same item, or reads go on from elsewhere.
    WorkVerseIdx = v;
    Located = vs.Value(v);
    while (v < vs.Count() && vs.ItemName(v) != key.Verse) ++v;
    if (v >= vs.Count()) return;
    WorkVerseIdx = v;
    Located = vs.Value(v);
}

void Tindexpos::LocateAndSave(const tbcvs& key) {
    Locate(key);
    // The copy is made even when Locate fails; SavedLocated is then -1.
    SavedLocated = Located;
    SavedBookIdx = WorkBookIdx;
    SavedChapterIdx = WorkChapterIdx;
    SavedVerseIdx = WorkVerseIdx;
}

void Tindexpos::SetAbsolute(std::int32_t v) {
    WorkVerseIdx = v;
    // The enclosing entries: the last chapter whose first verse item is at or
    // before v, and the last book whose first chapter starts at or before v.
    const T2IDX& bk = Books();
    const T2IDX& ch = Chapters();
    // With chapter starts 0, 25 and 48, verse item 30 stops at chapter item 1.
    std::int32_t c = ch.Count() - 1;
    while (c > 0 && ch.Value(c) > v) --c;
    WorkChapterIdx = c < 0 ? 0 : c;
    std::int32_t b = 0;
    // The fallback v + 1 is greater than v, so a book whose chapter index is out of range is
    // passed over.
    for (std::int32_t i = 0; i < bk.Count(); ++i)
        if (ch.Value(bk.Value(i), v + 1) <= v) b = i;
    WorkBookIdx = b;
}

namespace {
std::string NameOrLast(const T2IDX& level, std::int32_t i) {
    if (level.Count() == 0) return {};
    // StepWork can leave the verse index one past the end; the last name is then used.
    if (i >= level.Count()) i = level.Count() - 1;
    if (i < 0) i = 0;
    return level.ItemName(i);
}
} // namespace

void Tindexpos::SetBookKey(std::int32_t i) { WorkKey.Book = NameOrLast(Books(), i); }
void Tindexpos::SetChapterKey(std::int32_t i) { WorkKey.Chapter = NameOrLast(Chapters(), i); }
void Tindexpos::SetVerseKey(std::int32_t i) { WorkKey.Verse = NameOrLast(Verses(), i); }

void Tindexpos::RefreshCurrent() {
    SetBookKey(WorkBookIdx);
    SetChapterKey(WorkChapterIdx);
    SetVerseKey(WorkVerseIdx);
}

void Tindexpos::RefreshSaved() {
    SetBookKey(SavedBookIdx);
    SetChapterKey(SavedChapterIdx);
    SetVerseKey(SavedVerseIdx);
    // WorkKey was overwritten on the way and names the saved cursor until RefreshCurrent is
    // called.
    CurKey = WorkKey;
}

void Tindexpos::Reset() {
    SavedBookIdx = SavedChapterIdx = SavedVerseIdx = 0;
    RefreshSaved();
}

bool Tindexpos::StepWork(std::int32_t n) {
    const T2IDX& bk = Books();
    const T2IDX& ch = Chapters();
    const std::int32_t verses = Verses().Count();
    for (; n > 0; --n) {
        if (WorkVerseIdx >= verses) return false;
        ++WorkVerseIdx;
        // The cursor must already stand in the right chapter and book, since they move on only
        // when the next start is met exactly. With starts 0 and 25, the step from verse item 24 to
        // 25 enters chapter item 1.
        if (WorkChapterIdx + 1 < ch.Count() && ch.Value(WorkChapterIdx + 1) == WorkVerseIdx) {
            ++WorkChapterIdx;
            if (WorkBookIdx + 1 < bk.Count() && bk.Value(WorkBookIdx + 1) == WorkChapterIdx) ++WorkBookIdx;
        }
        // Steps already taken are kept, and the index stays one past the last verse.
        if (WorkVerseIdx >= verses) return false;
    }
    for (; n < 0; ++n) {
        if (WorkVerseIdx <= 0) return false;
        --WorkVerseIdx;
        // Compared as index + 1 == start: a damaged start of INT32_MIN must not
        // wrap when one is taken from it; it matches nothing and the step stays
        // in the chapter it is in.
        if (WorkChapterIdx > 0 && WorkVerseIdx + 1 == ch.Value(WorkChapterIdx)) {
            --WorkChapterIdx;
            if (WorkBookIdx > 0 && WorkChapterIdx + 1 == bk.Value(WorkBookIdx)) --WorkBookIdx;
        }
    }
    return true;
}

bool Tindexpos::StepSaved(std::int32_t n) {
    // Kept so that the working indices come back unchanged, whether or not the steps succeed.
    const std::int32_t b = WorkBookIdx, c = WorkChapterIdx, v = WorkVerseIdx;
    WorkBookIdx = SavedBookIdx;
    WorkChapterIdx = SavedChapterIdx;
    WorkVerseIdx = SavedVerseIdx;
    const bool ok = StepWork(n);
    SavedBookIdx = WorkBookIdx;
    SavedChapterIdx = WorkChapterIdx;
    SavedVerseIdx = WorkVerseIdx;
    WorkBookIdx = b;
    WorkChapterIdx = c;
    WorkVerseIdx = v;
    return ok;
}

bool Tindexpos::Next() {
    const bool ok = StepSaved(1);
    // When the step runs off the end, CurKey names the last verse while SavedVerseIdx is one past
    // it.
    RefreshSaved();
    return ok;
}

} // namespace vlk
