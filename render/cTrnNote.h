#pragma once
// Translation and note columns: one column of translation text ('T'), of an
// own verse-note folder ('N') or of a verse-note database ('V') beside the
// interlinear text. A column paints one verse per Paint as its next cell and
// keeps the list of cells it painted since its last start, which the pointer
// handling reads (CellAt, CharIndexAt) until the next paint.
//
// Three groups of ten columns exist (TrnNotes[1..3][1..10]): group 1 the
// interlinear window, group 2 the translations window, group 3 the search
// results. Of several columns of a group that show the same translation, only
// the first (FirstOfText) reads the verse; the others show the text it read.
//
// The character hit test answers from the positions the formatter recorded
// while it drew the cell, never from a second layout: a second layout with
// other wrap or spacing rules would name a character the user does not see.
#include "platform/core/Checked.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/cShared.h"
#include "store/UTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

struct TCellVsItem {
    TVerseRef CellRef;
    // Verse index in the translation's text-link data; -1 while unknown.
    std::int32_t LinkVerse = -1;
    std::int32_t CellLeft = 0, CellTop = 0, CellRight = 0, CellBottom = 0;
    std::int32_t CellIndent = 0;
    std::int32_t CellGap = 0;
    // The bytes laid out (control bytes included); character positions are 1-based into it.
    std::string CellText;
    // The runs drawn for this cell: entries FirstPlaced.. of the column's Placed.
    std::int32_t FirstPlaced = 0;
    std::int32_t PlacedCount = 0;
    std::int32_t CellAscent = 0, CellDescent = 0;
    std::uint8_t CellFontRow = RowTranslation;
};

// Cells numbered from 1; Items grows as a paint needs.
class TCellVs {
public:
    TCellVs() { Items.resize(100); }
    TCellVsItem& Item(std::int32_t i);
    const TCellVsItem& Item(std::int32_t i) const;
    std::vector<TCellVsItem> Items;
    std::int32_t Count = 0;
};

class TCellWrd {};

class TtrnNote {
public:
    TtrnNote();

    // True; a 'T' column first makes Ref's book current in CalcPos[TrnNo].
    bool BookExists();
    void StartColumn(std::int32_t cell);
    // Opens the source for Ref. A translation that lacks Ref's verse is set on
    // the next verse it holds and Ref moves there (AtEnd when none follows), so
    // that no verse is ever drawn under another verse's number.
    void OpenSource();
    // False when this is a translation column that lacks the verse it was
    // last opened for: a view that opens the column for each verse it shows
    // beside another text then shows nothing for that verse.
    bool HoldsOpenedVerse() const { return Kind != 'T' || VerseHeld != 0; }

    void ReadVerseNote();
    void FillBackground();
    void FinishColumn();
    void Paint();
    void PaintNoteText();
    // The distance of two text lines for the output in progress (Shared.Area):
    // the row gap and the font height at that output's scale. A note dragged
    // by the pointer scrolls by the same step.
    std::int32_t LineHeight() const;
    std::int32_t CellAt(std::int32_t x, std::int32_t y) const;
    std::int32_t CharIndexAt(std::int32_t x, std::int32_t y) const;

    std::array<std::int32_t, MaxLineStarts> ColLineStarts{};
    FixedString<255> ColName;
    FixedString<255> ColName2;
    char Kind = 'T';
    std::uint8_t BlockSize = 0;
    std::uint8_t NotesNo = 1;
    std::uint8_t TrnNo = 1;
    TCellVs Cells;
    TCellWrd WordCells;
    std::int32_t CellIndex = 0;
    std::int32_t ColIndent = 0;
    std::int32_t ColLeft = 0;
    std::int32_t ColFillLeft = 0;
    std::int32_t ColRight = 0;
    std::int32_t ColFillRight = 0;
    std::int32_t ColTop = 0;
    std::int32_t ColFillTop = 0;
    std::int32_t ColBottom = 0;
    TVerseRef Ref;
    TVerseRef ShownRef;
    std::int32_t ScrollLines = 0;
    std::int32_t FillY = 0;
    std::int32_t NextY = 0;
    std::int32_t TextBottom = 0;
    std::uint8_t FirstOfText = 0;
    std::uint8_t TextRead = 0;
    TColor ColBackColor = 0;
    TColor NumberColor = 0;
    TVerseRef OpenedRef;
    std::uint8_t ShowNumbers = 0;
    std::uint8_t EntryNo = 0;
    std::int32_t FirstRun = 1;
    std::int32_t NextRun = 0;
    std::uint8_t HasText = 0;
    std::uint8_t ReadText = 1;
    std::uint8_t AtEnd = 0;
    std::uint8_t DrawEnabled = 1;
    TTrnFont ColFont;
    std::int32_t RowGap = 0;
    std::uint8_t FirstCell = 0;
    // 'T': the text holds the verse of OpenedRef (set by OpenSource).
    std::uint8_t VerseHeld = 0;

    // Runs drawn since the last start, referred to by the cells.
    std::vector<TPlacedRun> Placed;

private:
    bool IsNoteKind() const { return Kind == 'N' || Kind == 'V'; }
};

// The marks of the linked spans of verse item `verse` of a translation's
// link data, as its linked original words are marked: the link being built,
// the link under the pointer and, while links are edited, every other link.
std::vector<TMarkedSpan> LinkSpanMarks(const TTxtLink& links, std::int32_t verse);

// The thirty columns, [group 1..3][column 1..10].
extern BoundedArray<BoundedArray<TtrnNote, 1, 10>, 1, 3> TrnNotes;
// Fresh columns, each with NotesNo := its column number, and the column hooks
// of the shared view state installed.
void ResetTrnNotes();

// The folder of the verse-note databases in effect (settings "dir_olb");
// empty until the settings reader sets it.
extern std::string NoteDatabaseDir;
// The folder a note column of this kind and name reads: the databases' folder
// + name for kind 'V', else the program folder + name + ".N".
std::string NoteFolderOf(char kind, const std::string& name);
// The face of the columns' verse numbers.
extern std::string VerseNumberFace;
void ResetTrnNoteGlobals();

} // namespace vlk
