/*
 * Lays out and paints columns of translation verses or notes, one cell below the other, and finds
 * the cell and character at a point. StartColumn resets a column and opens its source, Paint then
 * adds at most one cell per call, and FinishColumn fixes the cell count. NextY and FillY carry the
 * position from one cell to the next. The cells and placed runs stay behind after painting and are
 * what CellAt and CharIndexAt search. Columns share one text formatter and the drawing context in
 * Shared.Area, so both must be set up for the view before painting.
 */
#include "render/cTrnNote.h"

#include "platform/core/Files.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "render/cRenderTxt.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/Unotes.h"
#include "store/cCalcPos.h"

#include <QPoint>

#include <algorithm>
#include <cstdlib>

namespace vlk {

// A column's NotesNo is its line number, so the columns of one line in all three groups share one
// entry of Notes and must not count on it staying as they left it.
BoundedArray<BoundedArray<TtrnNote, 1, 10>, 1, 3> TrnNotes = [] {
    BoundedArray<BoundedArray<TtrnNote, 1, 10>, 1, 3> columns;
    for (int g = 1; g <= 3; ++g)
        for (int l = 1; l <= 10; ++l) columns[g][l].NotesNo = static_cast<std::uint8_t>(l);
    return columns;
}();
std::string NoteDatabaseDir;
std::string VerseNumberFace = "Arial";

namespace {

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(c); }

// Scale of the output in progress; an area not yet scaled draws at 1:1.
double AreaScale() {
    // Zoom 1.5 with print factor 2.0 gives 3.0; a factor that is still zero counts as 1.0, so that
    // text does not shrink to nothing.
    const double zoom = Shared.Area.Zoom > 0 ? Shared.Area.Zoom : 1.0;
    const double pf = Shared.Area.PrintFactor > 0 ? Shared.Area.PrintFactor : 1.0;
    return zoom * pf;
}

// The result indexes font and layout tables, so a target above 2 falls back to the last print
// preset.
int AreaTarget() { return std::clamp<int>(Shared.Area.Target, 0, 2); }

Twtext& Formatter() {
    if (!Wtext) throw RangeError("no text formatter installed");
    return *Wtext;
}

// The formatter is given the address of its text, so the blank has to outlive the call that lays
// it out.
const std::string kBlank = " ";

// Scratch row 1 holds the verse-number font of the columns; it is rebuilt only
// when the face, the height or the renderer changes (a view paints many verses).
constexpr int kNumberRow = 1;
struct {
    const TRenderTxt* renderer = nullptr;
    std::string face;
    int height = 0;
} numberFont;

void SelectNumberFont(TRenderTxt& r, int height) {
    // The slot test covers a scratch font that was dropped while renderer, face and height stayed
    // the same.
    if (numberFont.renderer != &r || numberFont.face != VerseNumberFace || numberFont.height != height ||
        !r.fonts[2].Slot(kNumberRow, 0)) {
        r.SetScratchFont(VerseNumberFace, height, kNumberRow);
        numberFont.renderer = &r;
        numberFont.face = VerseNumberFace;
        numberFont.height = height;
    }
    r.SelectScratchFont(kNumberRow, 0);
}

} // namespace

// Grows the list on demand: asking for item 12 of a list of 5 makes it 13 long, as entry 0 exists
// too. Growing can move the items, so do not keep a reference across another call with a higher
// index.
TCellVsItem& TCellVs::Item(std::int32_t i) {
    if (i < 0) throw RangeError("cell index below 0");
    // More verses than the list holds become cells too.
    if (static_cast<std::size_t>(i) >= Items.size()) Items.resize(static_cast<std::size_t>(i) + 1);
    return Items[static_cast<std::size_t>(i)];
}

// Reading never grows the list and throws instead. Count is kept separately from the size of the
// list, and StartColumn and FinishColumn together see to it that the items up to Count exist.
const TCellVsItem& TCellVs::Item(std::int32_t i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= Items.size()) throw RangeError("cell index outside the list");
    return Items[static_cast<std::size_t>(i)];
}

TtrnNote::TtrnNote() = default;

// The answer is true in all cases; what the call achieves is passing the current book to the
// translation's CalcPos entry, if there is one.
bool TtrnNote::BookExists() {
    if (Kind == 'T' && CalcPos[TrnNo]) CalcPos[TrnNo]->SetBks(Ref.BookCode);
    return true;
}

// The argument is the number of the cell before the first new one: with 0 the first Paint fills
// cell 1.
void TtrnNote::StartColumn(std::int32_t cell) {
    FirstCell = 1;
    CellIndex = cell;
    // The first cell gets the whole column box before anything is painted, so it has a valid place
    // even if Paint is not called.
    TCellVsItem& next = Cells.Item(cell + 1);
    next = TCellVsItem{};
    next.CellRef = Ref;
    next.CellLeft = ColLeft;
    next.CellTop = ColTop;
    next.CellRight = ColRight;
    next.CellBottom = ColBottom;
    next.CellIndent = ColIndent;
    next.CellGap = RowGap;
    NextY = ColTop;
    TextBottom = ColTop;
    FillY = ColFillTop;
    HasText = 0;
    ShownRef = Ref;
    AtEnd = 0;
    DrawEnabled = 1;
    // Older cells keep their run numbers although the runs are gone; CharIndexAt checks the range
    // for that reason.
    Placed.clear();
    // Has to come last, because it may replace Ref and set AtEnd and HasText, which were reset
    // above.
    OpenSource();
}

void TtrnNote::OpenSource() {
    if (Kind == 'T') {
        // Keeps the verse that was asked for, as Ref may move on below. If verse 4 is asked and
        // the text goes from 3 to 5, Ref becomes 5, OpenedRef stays 4 and VerseHeld is 0.
        OpenedRef = Ref;
        TWordGP* gp = WordGP[TrnNo];
        VerseHeld = 0;
        HasText = 0;
        if (gp) {
            // Reading goes on from the verse asked or, when the text lacks it,
            // from the next verse it holds, under that verse's own reference.
            std::int32_t at = gp->HeldVersePos(Ref);
            VerseHeld = at >= 0 ? 1 : 0;
            if (at < 0) at = gp->HeldVersePosFrom(Ref);
            if (at >= 0 && !VerseHeld) {
                const TVerseRef next = PosToRef(TrnNo, at);
                Ref.BookCode = next.BookCode;
                Ref.BookAbbrev = next.BookAbbrev;
                Ref.BookNo = next.BookNo;
                Ref.Chapter = next.Chapter;
                Ref.Verse = next.Verse;
                Ref.VersePart = ' ';
            }
            gp->Ref = Ref;
            gp->RefRead = Ref;
            if (at >= 0) {
                gp->Position = at;
                gp->SetNextVerse(static_cast<std::uint16_t>(Ref.Verse));
            }
            // Only a text with neither the verse nor a later one is at its end; Paint then reads
            // nothing from it.
            AtEnd = at < 0 ? 1 : 0;
            HasText = VerseHeld;
        }
        // Nothing of the verses opened for has been shown yet (the margin
        // compares the next verse with it), also when a view opens the column
        // again at a chapter's start.
        ShownRef = OpenedRef;
        return;
    } else if (IsNoteKind()) {
        Tnotes& n = Notes[NotesNo];
        const std::string dir = NoteFolderOf(Kind, ColName.str());
        // A file left open for the same chapter of another folder or kind must not answer.
        if (n.DBDir != dir || n.Kind != Kind || n.BlockSize != BlockSize) n.SetOpen(false);
        n.DBDir = dir;
        n.Kind = Kind;
        n.BlockSize = BlockSize;
        // OpenedRef still holds the verse of the previous opening here, so the scroll position
        // survives reopening the same verse and is dropped for another. The assignment at the end
        // must stay after this test.
        if (OpenedRef.Verse != Ref.Verse) ScrollLines = 0;
        n.Ref = Ref;
        n.SetOpen(true);
        HasText = n.Open() ? 1 : 0;
    }
    OpenedRef = Ref;
}

// Kind 'V' lies under the note database directory, other kinds under the program directory with
// ".N" added. No separator is inserted, so the directory strings have to bring their own.
std::string NoteFolderOf(char kind, const std::string& name) {
    return kind == 'V' ? NoteDatabaseDir + name : ProgramDir() + name + ".N";
}

// Reads the note without laying it out. A later Paint with ReadText off shows what this left in
// the Notes entry.
void TtrnNote::ReadVerseNote() {
    if (!IsNoteKind()) return;
    Tnotes& n = Notes[NotesNo];
    n.Ref = Ref;
    n.SetOpen(true);
    n.ReadNote();
}

// Covers the rest of the column below its text. FillY is ColFillTop after a start and moves down
// with each cell painted.
void TtrnNote::FillBackground() {
    if (!Shared.Area.Canvas) return;
    Shared.Area.Canvas->FillRect(gfx::Rect{ColFillLeft, FillY - 1, ColFillRight, ColBottom}, G(Settings.Color(clBgTN)));
}

void TtrnNote::FinishColumn() {
    // At least one cell is reported even if nothing was painted, which is valid because
    // StartColumn has prepared it.
    Cells.Count = std::max<std::int32_t>(CellIndex, 1);
    if (IsNoteKind() && Notes[NotesNo].Open()) Notes[NotesNo].SetOpen(false);
}

// Reads the next verse or note, lays it out below the previous cell and records the cell. When
// there is no text and a cell already exists, it returns without adding one, and NextY stays where
// it was.
void TtrnNote::Paint() {
    Twtext& w = Formatter();
    const int target = AreaTarget();
    const double scale = AreaScale();

    // 1. The box and the bands.
    w.BoxLeft = ColLeft;
    w.BoxTop = NextY;
    w.BoxRight = ColRight;
    w.BoxBottom = ColBottom;
    w.VisibleRect = TRect{ColLeft, NextY, ColRight, ColBottom};
    w.FillLeft = ColFillLeft;
    w.FillRight = ColFillRight;
    w.FillBottom = FillY;
    w.FirstIndent = ColIndent;
    TextRead = 0;

    // 2. The font; lines are spaced for the output's scale, screen or print.
    ColFont = Kind == 'T' ? TranslationFonts[target] : NoteFonts[target];
    w.TextColor = ColFont.Color;
    w.FontRow = static_cast<std::uint8_t>(Kind == 'T' ? RowTranslation : RowNote);
    w.LineHeight = LineHeight();

    // 3./4. The text.
    const std::string* text = &kBlank;
    std::int32_t length = 0;
    bool found = false;
    Tnotes* notes = nullptr;
    if (Kind == 'T') {
        TWordGP* gp = WordGP[TrnNo];
        if (!AtEnd && gp) {
            // With FirstOfText off, the verse already held by the reader is shown again instead of
            // the next one being read, so a second column of the same translation does not run
            // ahead.
            if (ReadText && FirstOfText) gp->ReadVerseText();
            ShownRef = gp->RefRead;
            Ref = gp->Ref;
            // Takes effect at the next call; the text now in the reader is still laid out.
            if (Ref.Verse == 0) AtEnd = 1;
            text = &gp->VerseText;
            // The reader's own length is not trusted beyond the string: a TextLen of 120 with 100
            // characters gives 100.
            length = std::min<std::int32_t>(gp->TextLen, static_cast<std::int32_t>(gp->VerseText.size()));
        }
        w.Justify = 1;
        found = length != 0;
    } else {
        notes = &Notes[NotesNo];
        if (ReadText) {
            notes->Ref = Ref;
            notes->SetOpen(true);
            notes->ReadNote();
            if (notes->Found) {
                ShownRef = notes->RefRead;
                Ref.Verse = notes->Ref.Verse;
            }
        }
        found = notes->Found;
        if (found) {
            text = &notes->NoteText;
            length = std::min<std::int32_t>(notes->NoteLen, static_cast<std::int32_t>(notes->NoteText.size()));
        }
        w.Justify = 0;
    }

    // 5. The first cell of a start always exists.
    HasText = found ? 1 : 0;
    // A column that starts without text still gets one blank cell under the verse asked for, so it
    // has a height and can be pointed at.
    if (!HasText && FirstCell) {
        text = &kBlank;
        length = 1;
        ShownRef = Ref;
        HasText = 1;
    }
    FirstCell = 0;
    if (!HasText) return;

    // 6. Lay the text out as the next cell.
    ++CellIndex;
    TCellVsItem& cell = Cells.Item(CellIndex);
    cell.CellRef = ShownRef;
    // Stays -1 outside link mode and for notes, which CellLinkVerse passes on as no verse.
    cell.LinkVerse = -1;
    // Side A positions of the text links index this cell's CellText in that verse.
    if (Shared.LinkMode == 1 && Kind == 'T' && TextLinkSet)
        if (TtxtData* data = TextLinkSet->DataAt(TrnNo)) {
            cell.LinkVerse = LocateTxtKey(data->Index, RefToTxtKey(data->Index, ShownRef));
            if (const TTxtLink* links = TextLinkSet->LinksAt(TrnNo)) w.Marks = LinkSpanMarks(*links, cell.LinkVerse);
        }
    w.Text = text;
    // The formatter's length has 16 bits. Clamping cuts a text of 70000 characters at 65535, where
    // a bare cast would leave 4464.
    w.TextLength = static_cast<std::uint16_t>(std::clamp<std::int32_t>(length, 0, 65535));
    w.FirstLine = ScrollLines;
    w.FirstRun = FirstRun;
    w.NoDraw = DrawEnabled ? 0 : 1;
    w.MeasureOnly = 0;
    w.LayoutText();
    w.LineStarts = ColLineStarts.data();
    NextRun = w.NextRun;
    // The box is read back after LayoutText, whose BoxBottom is the end of the text and no longer
    // that of the column.
    cell.CellLeft = w.BoxLeft;
    cell.CellTop = NextY;
    cell.CellRight = w.BoxRight;
    cell.CellBottom = w.BoxBottom;
    cell.CellIndent = ColIndent;
    cell.CellGap = RowGap;
    // A copy is needed, since the reader's string changes with the next verse while CharIndexAt
    // still measures this one.
    cell.CellText.assign(*text, 0, static_cast<std::size_t>(w.TextLength));
    // Must be taken before the new runs are appended: with 40 runs stored and 12 new ones, the
    // cell covers runs 40 to 51.
    cell.FirstPlaced = static_cast<std::int32_t>(Placed.size());
    cell.PlacedCount = static_cast<std::int32_t>(w.Placed.size());
    cell.CellAscent = w.Ascent;
    cell.CellDescent = w.Descent;
    cell.CellFontRow = w.FontRow;
    Placed.insert(Placed.end(), w.Placed.begin(), w.Placed.end());

    // 7. The verse number.
    if (ShowNumbers && DrawEnabled && RenderTxt && w.TextCanvas) {
        const int label = Kind == 'T' ? ShownRef.Verse : notes->SavedVerse;
        const std::string digits = std::to_string(label);
        TRenderTxt& r = *RenderTxt;
        r.canvas = w.TextCanvas;
        // Numbers are four fifths of the item height: height 20 at scale 1.5 gives 24.
        SelectNumberFont(r, Round(ItemHeight[2][target] * scale * 0.8));
        gfx::Canvas& c = *w.TextCanvas;
        c.SetTextColor(G(NumberColor));
        c.SetBkMode(gfx::BkMode::Transparent);
        const int align = c.TextAlign();
        c.SetTextAlign(gfx::TA_LEFT | gfx::TA_TOP);
        // With an indent the number stands inside it at the column's left edge. Otherwise it ends
        // just left of the column: ColLeft 200, a distance of 4 and a width of 12 put it at 184.
        if (ColIndent > 0) r.TextOutAnsi(ColLeft, NextY, digits);
        else r.TextOutAnsi(ColLeft - TrnLayout[2][target] - r.TextWidthA(digits), NextY, digits);
        c.SetTextAlign(align);
    }

    // 8.
    TextBottom = w.BoxBottom;
    FillY = w.FillBottom;
    // The next cell begins where this one ends.
    NextY = TextBottom;
}

// Repaints a single note from the top of the column, for instance after scrolling. Neither the
// text nor its length is set here, so the formatter must already hold them. Cells and Placed are
// left as they were; a translation column only gets its background filled.
void TtrnNote::PaintNoteText() {
    Twtext& w = Formatter();
    NextY = ColTop;
    w.BoxLeft = ColLeft;
    w.BoxTop = ColTop;
    w.BoxRight = ColRight;
    w.BoxBottom = ColBottom;
    w.VisibleRect = TRect{ColLeft, ColTop, ColRight, ColBottom};
    w.FillLeft = ColFillLeft - 1;
    w.FillRight = ColFillRight;
    w.FillBottom = ColTop;
    w.FirstIndent = ColIndent;
    TextRead = 0;
    gfx::Canvas* c = w.TextCanvas;
    const TColor background = Settings.Color(clBgTN);
    if (IsNoteKind()) {
        const TTrnFont& f = NoteFonts[AreaTarget()];
        w.FontRow = RowNote;
        w.TextColor = f.Color;
        w.LineHeight = RowGap + Round(std::abs(f.Height) * AreaScale());
        w.Justify = 0;
        w.FirstLine = ScrollLines;
        w.FirstRun = FirstRun;
        w.NoDraw = 0;
        w.MeasureOnly = 0;
        w.LayoutText();
        NextRun = w.NextRun;
        if (c) {
            // The mark that the note is scrolled; drawn in the background when it is not.
            const int r = ColRight + TrnLayout[2][0];
            const TColor mark = ScrollLines >= 1 ? TextRed : background;
            c->SetPen(G(mark));
            c->SetBrush(G(mark));
            c->Polygon({QPoint(r, ColTop), QPoint(r, ColTop + 5), QPoint(r - 5, ColTop)});
        }
    }
    TextBottom = w.BoxBottom;
    FillY = w.FillBottom;
    NextY = TextBottom;
    if (c) c->FillRect(gfx::Rect{w.FillLeft, FillY, w.FillRight, ColBottom}, G(background));
}

// Font heights may be negative, hence the absolute value. Height -16 at scale 1.5 with a row gap
// of 3 gives 3 + 24 = 27; the gap itself is not scaled here.
std::int32_t TtrnNote::LineHeight() const {
    const TTrnFont& f = Kind == 'T' ? TranslationFonts[AreaTarget()] : NoteFonts[AreaTarget()];
    return RowGap + Round(std::abs(f.Height) * AreaScale());
}

// Cells are widened by half the vertical spacing above and below and by a margin on the left, so
// the pointer does not fall between rows. With g = 2, a cell from 100 to 120 accepts y from 99 to
// 121. Where widened cells overlap, the lower number wins.
std::int32_t TtrnNote::CellAt(std::int32_t x, std::int32_t y) const {
    const std::int32_t g = Settings.TrnLayout[4][0] / 2;
    const std::int32_t s = Settings.TrnLayout[1][0];
    if (Cells.Count < 1) return -1;
    for (std::int32_t i = 1; i <= Cells.Count; ++i) {
        const TCellVsItem& c = Cells.Item(i);
        if (c.CellTop - g < y && y < c.CellBottom + g && c.CellLeft - s < x && x < c.CellRight) return i;
    }
    return -1;
}

// Searches only the cell in Shared.TrnCell, which the caller must have set for this column. The
// result is a position in CellText counted from 1, or -1 when no run lies under the point.
std::int32_t TtrnNote::CharIndexAt(std::int32_t x, std::int32_t y) const {
    const std::int32_t index = Shared.TrnCell;
    if (index < 1 || index > Cells.Count || !RenderTxt) return -1;
    const TCellVsItem& cell = Cells.Item(index);
    const std::int64_t first = cell.FirstPlaced;
    const std::int64_t end = first + cell.PlacedCount;
    if (first < 0 || end > static_cast<std::int64_t>(Placed.size())) return -1;  // not painted since the last start
    const double half = cell.CellGap * 0.5;
    for (std::int64_t i = first; i < end; ++i) {
        const TPlacedRun& p = Placed[static_cast<std::size_t>(i)];
        // Half the row gap belongs to the line on either side. Baseline 50, ascent 12, descent 4
        // and gap 2 accept y from 37 to 54.
        if (y < p.Baseline - Round(cell.CellAscent + half) || y >= p.Baseline + Round(cell.CellDescent + half)) continue;
        if (x < p.X || x >= p.X + p.Width) continue;
        const std::size_t start = static_cast<std::size_t>(p.Start - 1);
        if (start + p.Length > cell.CellText.size()) return -1;
        // Widths depend on the selected font, so the run's own row and variant must be chosen
        // before measuring.
        RenderTxt->SelectFont(0, cell.CellFontRow, p.Variant);
        const int k = RenderTxt->CharAtXA(std::string_view(cell.CellText).substr(start, p.Length), x - p.X);
        // The clamp keeps the result inside the run: Start 11 and Length 5 can give 11 to 15, even
        // if the measuring returns 5 or -1.
        return p.Start + std::clamp(k, 0, static_cast<int>(p.Length) - 1);
    }
    return -1;
}

void ResetTrnNotes() {
    for (int g = 1; g <= 3; ++g)
        for (int l = 1; l <= 10; ++l) {
            TrnNotes[g][l] = TtrnNote();
            // A fresh column lacks its Notes number, so it is assigned again just as at start-up.
            TrnNotes[g][l].NotesNo = static_cast<std::uint8_t>(l);
        }
    Shared.Hooks.Column = [](int group, int line) -> TtrnNote* {
        if (group < 1 || group > 3 || line < 1 || line > 10) return nullptr;
        return &TrnNotes[group][line];
    };
    Shared.Hooks.CellAt = [](TtrnNote* column, TPoint p) { return column ? column->CellAt(p.X, p.Y) : -1; };
    // The zero character matches none of the kinds, so a missing column counts as neither
    // translation nor note.
    Shared.Hooks.ColumnKind = [](const TtrnNote* column) { return column ? column->Kind : '\0'; };
}

void ResetTrnNoteGlobals() {
    NoteDatabaseDir.clear();
    VerseNumberFace = "Arial";
}

} // namespace vlk
