// The right margin of the interlinear layout: after each row, the translation
// and note columns paint the verses that begin in it, one verse per column per
// pass, every pass below the tallest translation text of the pass before.
//
// Verses are compared by number only. That holds because a chapter's first
// verse always ends the layout row (printing, which may run on, sets MarginHold)
// and a translation column is opened again at every chapter; one that has
// read past the row's chapter (its chapter is shorter than the original's)
// draws nothing more beside it.
#include "render/UTxtDrw.h"

#include "platform/core/Files.h"
#include "platform/core/Numeric.h"
#include "render/Csettings.h"
#include "render/UWtext.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"

#include <algorithm>
#include <cstdlib>

namespace vlk {

namespace {

constexpr int kMaxPasses = 21;

int Digits(int v) {
    int n = 1;
    for (v = std::abs(v); v >= 10; v /= 10) ++n;
    return n;
}

// The reference lies in the chapter of the row's first verse.
bool InRowChapter(const TVerseRef& r) {
    return r.Chapter == VerseLabels.FirstChapter && ToUpperAscii(r.BookCode.str()) == ToUpperAscii(VerseLabels.FirstBook);
}

} // namespace

void TTxtDrw::SyncTranslationLines(std::int32_t yTop, std::uint8_t group, std::uint8_t count) {
    CheckIndex(group, 1, 3, "column group");
    if (count == 0 || VerseLabels.Count < 1 || !Wtext) return;
    const int n = std::min<int>(count, 10);
    const int target = std::clamp<int>(Shared.Area.Target, 0, 2);
    const std::int32_t gap = Settings.TrnLayout[4][target];
    // Room for the verse number at the output's scale: the screen keeps its
    // own whatever the last print left in PrintScale.
    const double pf = Shared.Area.PrintFactor > 0 ? Shared.Area.PrintFactor : 1.0;
    const double h = ItemHeight[3][target];
    const std::int32_t pageBottom = Shared.Area.PageRect.Bottom;

    MarginY = MarginTop;
    MarginMaxY = MarginTop;
    const std::int32_t first = VerseLabels.Verse[0];
    const std::int32_t last = VerseLabels.Verse[VerseLabels.Count - 1];
    // A column that has waited once waits for the rest of the row: a column
    // that ran into the next chapter would otherwise look caught up in the next
    // pass and draw that chapter's verses beside this row. A notes column that
    // finds nothing more to show waits too, or it would keep the passes going.
    BoundedArray<bool, 1, 10> waiting{};
    // A translation column follows the row's chapter when the layout gave it:
    // opened for another chapter (a chapter began with a row of its own), it
    // is opened again at the row's first verse, every column before any reads,
    // as two columns of one translation share its reading position.
    if (!VerseLabels.FirstBook.empty())
        for (int i = 1; i <= n; ++i) {
            TtrnNote& c = TrnNotes[group][i];
            if (c.Kind != 'T' || InRowChapter(c.OpenedRef)) continue;
            c.Ref.BookCode = VerseLabels.FirstBook;
            c.Ref.Chapter = static_cast<std::uint8_t>(std::clamp(VerseLabels.FirstChapter, 0, 255));
            c.Ref.Verse = static_cast<std::int16_t>(first);
            c.Ref.VersePart = ' ';
            c.OpenSource();
        }
    int passes = 0;
    bool done = false;
    do {
        int lagging = 0;
        int counted = 0;
        for (int i = 1; i <= n; ++i) {
            TtrnNote& c = TrnNotes[group][i];
            const bool counts = c.Kind == 'N' || c.Kind == 'T';
            if (waiting[i]) {
                if (counts) {
                    ++counted;
                    ++lagging;
                }
                continue;
            }
            // One whose next verse lies in another chapter than the row's (its
            // chapter is shorter than the original's, or its text ended) shows
            // nothing more beside this chapter.
            if (c.Kind == 'T' && !VerseLabels.FirstBook.empty() && (c.AtEnd || !InRowChapter(c.Ref))) {
                ++counted;
                ++lagging;
                waiting[i] = true;
                continue;
            }
            bool draw = true;
            if (c.Kind == 'N' && c.Ref.Verse < first) c.Ref.Verse = static_cast<std::int16_t>(first);
            if (counts) ++counted;
            if (c.Ref.Verse > c.ShownRef.Verse && !MarginHold && c.Ref.Verse > last) {
                ++lagging;  // ahead of the row
                draw = false;
                waiting[i] = true;
            }
            if (c.Ref.Verse < c.ShownRef.Verse && c.Ref.Verse != first) {
                c.ShownRef.Verse = c.Ref.Verse;
                ++lagging;
                draw = false;
                waiting[i] = true;
            }
            if (c.Ref.Verse == first && MarginY < yTop) MarginY = yTop;
            if (MarginY + Wtext->LineHeight > PageBottom) {
                done = true;
            } else {
                if (counts) c.NextY = std::max(c.NextY, MarginY);
                if (c.NextY >= pageBottom) draw = false;
                c.ColIndent = group == 2 ? 0
                                         : static_cast<std::int32_t>(RoundHalfEven(
                                               h / 4.0 * pf + h * pf * 0.5 * Digits(c.Ref.Verse)));
                if (draw) {
                    const std::int32_t cells = c.CellIndex;
                    const std::int16_t verse = c.Ref.Verse;
                    c.Paint();
                    if (c.Kind != 'T' && c.CellIndex == cells && c.Ref.Verse == verse) waiting[i] = true;
                }
                if (c.Kind == 'T') MarginMaxY = std::max(MarginMaxY, c.TextBottom + gap);
                if (c.NextY + Wtext->LineHeight > pageBottom) done = true;
            }
        }
        // Only when every column has caught up or run ahead; judged after each
        // column, a first column ahead of the row would hold the others back.
        if (lagging >= counted) done = true;
        MarginY = MarginMaxY;
        ++passes;
        MarginHold = 0;
    } while (!done && passes < kMaxPasses);
    MarginTop = MarginMaxY;
}

} // namespace vlk
