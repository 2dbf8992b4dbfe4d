// The row pass of the layout engine: the layout pass that turns stream codes into
// cells, the fit loop, the next row's start and the paint loop.
#include "platform/core/Numeric.h"
#include "render/UTxtDrw.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UConvert.h"

#include <algorithm>
#include <string>

namespace vlk {

namespace {

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; half spaces and cell positions
// are both rounded this way.
std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

// Dereferences IntLin without a test. DrawText returns early when there is no IntLin, so the row
// code below may call this freely.
const TViewOptions& Opt() { return IntLin->Options; }

// The clamp keeps the loops over variants inside the arrays even if Calcpos reports a larger or
// negative count. Without a Calcpos there are no variants.
int VariantCount() {
    const TCalcpos* cp = IntLin->Calcpos.get();
    return cp ? std::clamp(cp->VariantCount, 0, kMaxVariants) : 0;
}

} // namespace

// The range check also covers reads one past a marker, so a verse marker without a companion word
// behind it ends in ThrowRange and not in a stray read.
std::uint16_t TTxtDrw::CodeAt(std::int32_t pos) const {
    const TgsData& s = IntLin->Stream;
    if (pos < 0 || static_cast<std::size_t>(pos) >= s.size())
        ThrowRange("stream position", pos, 0, static_cast<long long>(s.size()) - 1);
    return s[static_cast<std::size_t>(pos)];
}

std::int32_t TTxtDrw::MapX(std::int32_t x) const { return Opt().right2left ? xRight_ - x : xLeft_ + x; }

// Gives the left edge of the content in both directions, so right to left must also take off the
// width: with xRight_ 500, contentX 100 and width 40 the cell spans 360 to 400. The width comes
// from FillCell, which must therefore be the cell being placed.
std::int32_t TTxtDrw::MapCellX(std::int32_t contentX) const {
    return Opt().right2left ? xRight_ - contentX - Cell(FillCell).Width : xLeft_ + contentX;
}

// ---- variants

bool TTxtDrw::VariantShown() const {
    // Switches[10] is set by a variant marker. While it is off the text belongs to no variant and
    // is shown; otherwise one open variant that the options show is enough.
    if (Switches[10] == 0) return true;
    const int n = VariantCount();
    for (int k = 1; k <= n; ++k)
        if (VariantOpen[static_cast<std::size_t>(k)] && Opt().VariantShown(k)) return true;
    return false;
}

void TTxtDrw::CloseVariants() {
    const int n = VariantCount();
    for (int k = 1; k <= n; ++k) VariantOpen[static_cast<std::size_t>(k)] = 0;
}

// Reads InVariant, so callers that copy VariantOpen into the cell must do so first. VariantOpen
// counts from 1 and InVariant from 0. With no shown variant both flags end up true, so AllVariants
// alone does not prove that a variant was found.
void TTxtDrw::SetVariantFlags() {
    TLayoutCell& c = Cell(FillCell);
    const int count = VariantCount();
    int n = 0;
    for (int k = 1; k <= count; ++k)
        if (Opt().VariantShown(k) && c.InVariant[static_cast<std::size_t>(k - 1)]) ++n;
    c.NoVariantShown = n == 0;
    c.AllVariants = n == 0 || n == Shared.VariantRows;
}

// ---- moving along the stream

void TTxtDrw::AdvanceCode() {
    // The offset may step onto StreamLast + 1, the closing sentinel, but not beyond. A further
    // call there leaves the offset alone and ends the pass, so code_ is still a valid read.
    if (RenderStartPos + PassOffset <= IntLin->StreamLast) ++PassOffset;
    else {
        stop_ = true;
        EndReached = 1;
    }
    code_ = CodeAt(RenderStartPos + PassOffset);
}

// Stores the position before moving on. FinishCell compares this WordPos with StopPos, and
// NextRowStart computes the resume offset from it.
void TTxtDrw::TakeCode() {
    Cell(FillCell).WordPos = RenderStartPos + PassOffset;
    AdvanceCode();
}

// Closes the current cell and opens a cleared one. The width used here leaves out the pads; FitRow
// measures again with them, so x_ in this pass is an estimate for knowing when enough cells exist.
void TTxtDrw::FinishCell() {
    TLayoutCell& c = Cell(FillCell);
    const std::int32_t w = c.Width + c.ExtraLeft + c.ExtraRight;
    if (stopMode_) {
        if (c.Kind == ckWord) {
            if (stopAtWord_) {
                // Two ways to stop at StopPos: at the first word that reaches it, or, by
                // remembering that word's left edge in stopX_, once later words lie more than
                // stopExtra_ beyond it.
                if (c.WordPos >= StopPos) stop_ = true;
            } else {
                if (stopX_ == NoStopX && c.WordPos >= StopPos) stopX_ = x_;
                if (stopX_ + stopExtra_ < x_) stop_ = true;
            }
        }
    } else if (x_ > rowWidth_) {
        // x_ is still the cell's start here, so the pass runs past the edge before it stops. With
        // row width 100 and cells of 40, the third cell overflows but the fourth, starting at 120,
        // stops the pass. FitRow needs such a following cell to test whether a break is allowed.
        stop_ = true;
    }
    // A first cell wider than the whole row can't fit on a later row either, so it is hidden and
    // marked as clipped. A startFit row keeps it visible.
    if (!startFit_ && PassCells == 0 && w > rowWidth_) {
        c.Visible = 0;
        c.Clipped = 1;
        tooWide_ = true;
    }
    // Every cell knows its row, not only the words that compose their texts.
    c.Y = rowY_ - IntLin->Lines.Layout.dyLine[0];
    x_ += w;
    NextCellIndex();
    ClearCell();
}

// ---- the layout pass

void TTxtDrw::LayoutPass() {
    VariantOpen = VariantOpenSaved;
    Switches = SwitchesSaved;
    ShowWord = ShowWordSaved;
    EndReached = 0;
    // Guards against an endless loop. If no handler moves PassOffset during a turn, the code is
    // stepped over at the bottom of the loop; unshown marks and signs rely on this.
    std::int32_t turnStart = PassOffset;
    code_ = CodeAt(RenderStartPos + PassOffset);
    const TViewOptions& o = Opt();
    while (!stop_) {
        // The tests are separate ifs, not alternatives: a handler that takes a code leaves the
        // next one in code_, and the following tests look at that one in the same turn. Hence each
        // tests stop_ again.
        if (VerseMarkerNumber(code_) >= 0) AddVerseStart();
        if (!stop_ && SpecialCodeIndex(code_) >= 0) AddMark();
        if (!stop_ && code_ >= 64000 && code_ < 64700) {
            // Variant markers past the fifth variant are damage: passed over like
            // any other unused code.
            if (code_ > 64400 && code_ <= 64400 + kMaxVariants) {
                Switches[10] = 1;
                VariantOpen[static_cast<std::size_t>(code_ - 64400)] = 1;
            }
            if (code_ >= 64110 && code_ <= 64118) {
                const int c = code_ - 64110;
                bool on = false, hides = false;
                switch (c) {
                case 0: case 1: case 2: on = o.toggles; hides = true; break;
                case 3: case 4: on = o.TxtCmsShow; hides = true; break;
                case 5: on = o.colorfill; break;
                default: on = o.toggles; break;  // 64116..64118
                }
                // Codes 64110 to 64118 map to switches 0 to 8. For the first five, a switched-off
                // option drops the coming word: 64113 with TxtCmsShow off clears ShowWord. For the
                // rest the word stays and merely lacks the switch.
                if (on) Switches[static_cast<std::size_t>(c)] = 1;
                else if (hides) ShowWord = 0;
            }
            const bool shown = VariantShown();
            if (code_ >= 64010 && code_ <= 64015) AddSign(shown);
        }
        if (code_ < 64000 && !stop_) AddWord();
        if (PassOffset == turnStart) AdvanceCode();
        turnStart = PassOffset;
    }
}

void TTxtDrw::AddWord() {
    if (!VariantShown()) ShowWord = 0;
    TLayoutCell& c = Cell(FillCell);
    const std::int32_t hs = HalfSpace;
    // Switches are applied in rising order, so with several set the highest decides SignKind,
    // while case 6 adds its extra room to what earlier cases left. Switches 2 and 6 together give
    // sign 5 with 2 * hs on each side.
    for (int s = 0; s <= 8; ++s) {
        if (!Switches[static_cast<std::size_t>(s)]) continue;
        c.CellSwitches[static_cast<std::size_t>(s)] = 1;
        switch (s) {
        case 0:
        case 1:
            c.SignKind = static_cast<std::uint8_t>(13 + s);
            c.PadLeft = c.PadRight = -Round(hs / 2.0);
            c.ExtraLeft = c.ExtraRight = 0;
            c.NoBreakBefore = 1;
            c.GapBefore = c.GapAfter = 0;
            break;
        case 2:
            c.SignKind = 15;
            c.PadLeft = c.PadRight = c.ExtraLeft = c.ExtraRight = 0;
            c.NoBreakBefore = 1;
            c.GapBefore = c.GapAfter = 0;
            break;
        case 6:
            c.SignKind = 5;
            c.ExtraLeft += 2 * hs;
            c.ExtraRight += 2 * hs;
            break;
        default:
            c.SignKind = 5;
            break;
        }
    }
    if (Switches[10]) {
        c.CellSwitches[10] = 1;
        c.SignKind = 5;
        // The copy must come before CloseVariants, which clears the source, and before
        // SetVariantFlags, which counts from the cell.
        for (std::size_t k = 0; k < 5; ++k) c.InVariant[k] = VariantOpen[k + 1];
        CloseVariants();
    }
    if (ShowWord) {
        SetVariantFlags();
        c.Kind = ckWord;
        // Texts are composed while PassOffset still points at the word. TakeCode then records the
        // position that FinishCell needs in stop mode.
        ComposeCellTexts(PassOffset);
        TakeCode();
        FinishCell();
    } else {
        // Hiding lasts for one word. The code is consumed, but FillCell does not move, so the
        // cleared cell is used again and the hidden word takes no room in the row.
        ShowWord = 1;
        TakeCode();
        ClearCell();
    }
    // Markers apply to the next word alone, so they are dropped whether that word was shown or
    // not.
    Switches.fill(0);
    CloseVariants();
}

void TTxtDrw::AddVerseStart() {
    const std::int32_t v = VerseMarkerNumber(code_);
    SetVariantFlags();
    // Kept before TakeCode because the companion word is read relative to the marker. At the
    // sentinel PassOffset can't advance, so it could not serve for that.
    const std::int32_t marker = RenderStartPos + PassOffset;
    TakeCode();
    TLayoutCell& c = Cell(FillCell);
    c.Verse = v;
    c.Kind = ckVerseStart;
    c.Width = 0;
    c.PadLeft = c.PadRight = HalfSpace;
    c.NoBreakAfter = 1;
    // The companion word follows its marker; read it there so that the closing
    // sentinel (whose companion lies past StreamLast + 1) is decoded as well.
    bool bookEnd = false, newRow = false;
    c.VersePart = static_cast<std::uint8_t>(DecodeVersePart(CodeAt(marker + 1), bookEnd, newRow));
    c.BookEnd = bookEnd;
    c.NewRow = newRow;
    if (bookEnd || newRow) CurrentVerse = v;
    if (TCalcpos* cp = IntLin->Calcpos.get()) {
        cp->SetPosition(RenderStartPos + PassOffset);
        c.Chapter = cp->Chapter();
    }

    const TViewOptions& o = Opt();
    const std::int32_t hs = HalfSpace;
    const std::int32_t vlw = o.LayoutSwitch4 ? VerseLabelWidth() : 0;
    struct Spacing {
        std::int32_t extraLeft, extraRight;
        std::uint8_t gapBefore, gapAfter;
        std::int32_t padLeft, padRight;
    };
    // Fields are extra left and right, gap before and after, pad left and right. LayoutSwitch4
    // wins over LayoutSwitch5. No case allows a justification gap after the verse start. With
    // nvnl, FitRow puts a verse start first in its row, so no gap before it is wanted either.
    Spacing s;
    if (o.nvnl) {
        if (o.LayoutSwitch4) s = {vlw, 0, 0, 0, 0, hs};
        else if (o.LayoutSwitch5) s = {hs, hs, 0, 0, 0, hs};
        else s = {-hs, 0, 0, 0, 0, 0};
    } else {
        if (o.LayoutSwitch4) s = {vlw, 0, 1, 0, 2 * hs, hs};
        else if (o.LayoutSwitch5) s = {hs, hs, 0, 0, hs, 0};
        else s = {hs, hs, 1, 0, 0, 0};
    }
    c.ExtraLeft = s.extraLeft;
    c.ExtraRight = s.extraRight;
    c.GapBefore = s.gapBefore;
    c.GapAfter = s.gapAfter;
    c.PadLeft = s.padLeft;
    c.PadRight = s.padRight;
    FinishCell();
    // Steps over the companion word, so a verse start uses two codes. NextRowStart counts on the
    // same two.
    AdvanceCode();
}

// Makes a sign cell for 64001 to 64003 if the options show it. 64001 sticks to the cell before it,
// the other two to the cell after, so a row break can't part them from their text.
void TTxtDrw::AddMark() {
    const int m = SpecialCodeIndex(code_);
    TLayoutCell& c = Cell(FillCell);
    c.Kind = ckSign;
    const TViewOptions& o = Opt();
    const std::int32_t hs = HalfSpace;
    bool shown = false;
    switch (m) {
    case 0:  // 64001
        shown = o.VariantShown(2) && o.variantsigns;
        if (shown) {
            c.SignKind = 3;
            c.ExtraLeft = 0;
            c.ExtraRight = hs;
            c.NoBreakBefore = 1;
            c.GapBefore = 0;
        }
        break;
    case 1:  // 64002
        shown = o.VariantShown(1) && o.variantsigns;
        if (shown) {
            c.SignKind = 1;
            c.ExtraLeft = c.ExtraRight = hs / 4;
            c.NoBreakAfter = 1;
            c.GapAfter = 0;
        }
        break;
    default:  // 64003
        shown = o.variantsigns;
        if (shown) {
            c.SignKind = 2;
            c.ExtraLeft = c.ExtraRight = hs / 4;
            c.NoBreakAfter = 1;
            c.GapAfter = 0;
        }
        break;
    }
    // The code is deliberately not taken here: LayoutPass sees an unchanged offset and steps over
    // it. Kind is reset because the same cell will serve the next code.
    if (!shown) {
        c.Kind = ckEmpty;
        return;
    }
    TakeCode();
    FinishCell();
}

void TTxtDrw::AddSign(bool shown) {
    if (Opt().toggles && shown) {
        TLayoutCell& c = Cell(FillCell);
        const std::int32_t hs = HalfSpace;
        c.Kind = ckSign;
        // The signs come as mirrored pairs: the spacing of each odd code is that of the even code
        // before it with left and right swapped. 64012 and 64013 set no break flags, so a row may
        // break beside them.
        switch (code_) {
        case 64010:
            c.SignKind = 6;
            c.PadLeft = hs, c.PadRight = 0, c.ExtraLeft = 0, c.ExtraRight = hs;
            c.NoBreakAfter = 1, c.GapAfter = 0;
            break;
        case 64011:
            c.SignKind = 7;
            c.PadLeft = 0, c.PadRight = hs, c.ExtraLeft = hs, c.ExtraRight = 0;
            c.NoBreakBefore = 1, c.GapBefore = 0;
            break;
        case 64012:
            c.SignKind = 8;
            c.PadLeft = hs, c.PadRight = 0, c.ExtraLeft = hs / 2, c.ExtraRight = 3 * hs;
            break;
        case 64013:
            c.SignKind = 9;
            c.PadLeft = 0, c.PadRight = hs, c.ExtraLeft = 3 * hs, c.ExtraRight = hs / 2;
            break;
        case 64014:
            c.SignKind = 11;
            c.PadLeft = hs, c.PadRight = 0, c.ExtraLeft = 0, c.ExtraRight = hs;
            c.NoBreakAfter = 1, c.GapAfter = 0;
            break;
        default:  // 64015
            c.SignKind = 12;
            c.PadLeft = 0, c.PadRight = hs, c.ExtraLeft = hs, c.ExtraRight = 0;
            c.NoBreakBefore = 1, c.GapBefore = 0;
            break;
        }
        for (std::size_t k = 0; k < 5; ++k) c.InVariant[k] = VariantOpen[k + 1];
        TakeCode();
        SetVariantFlags();
        FinishCell();
    }
    // Done for hidden signs too, so a variant marker meant for the sign does not carry over to the
    // next word. Switches 0 to 8 stay set for that word.
    CloseVariants();
    Switches[10] = 0;
}

// ---- fitting the row

void TTxtDrw::ReportVerseFlags(const TLayoutCell& c) {
    // A set RptHold keeps this verse start's flags from being reported, so they can't end the row
    // again. The hold is used up by the first verse start met. A startFit row changes none of
    // these reports.
    if (!startFit_ && Report(RptHold) == 0) {
        Report(RptBookEnd) = c.BookEnd;
        Report(RptNewRow) = c.NewRow;
    }
    if (!startFit_) {
        Report(RptHold) = 0;
        Report(RptVerseSeen) = 1;
    }
}

void TTxtDrw::FitRow() {
    const int plane = Shared.Plane;
    const TViewOptions& o = Opt();
    // Turns the number of cells made by the pass into the last index the fit loop may visit.
    // LastFitCell starts at the first cell, so a row whose first cell is too wide still keeps it
    // and the layout moves on.
    RowLastCell = PassCells - 1;
    FillCell = LastCell[plane];
    rowFirstCell_ = FillCell;
    PassCells = 0;
    x_ = 0;
    stop_ = false;
    LastFitCell = FillCell;
    LastFitCount = 0;
    RowWidth = 0;
    std::int32_t gaps = 0;
    bool stoppedAtFirst = false;
    {
        TLayoutCell& first = Cell(FillCell);
        // The row starts flush: its first cell gets no left pad and no stretchable gap, whatever
        // its kind asked for.
        first.PadLeft = 0;
        first.GapBefore = 0;
    }
    while (!stop_) {
        TLayoutCell& c = Cell(FillCell);
        const bool firstOfRow = PassCells == 0;
        if (c.Kind == ckVerseStart) {
            ReportVerseFlags(c);
            if ((Report(RptNewRow) && !firstOfRow) || (Report(RptBookEnd) && o.LayoutSwitch37)) {
                stop_ = true;
                Report(RptRowByVerse) = 1;
                Report(RptRowByFlag) = 1;
            }
            if (o.nvnl && !firstOfRow) {
                Report(RptVerseSeen) = 1;
                Report(RptRowByVerse) = 1;
                stop_ = true;
            }
            // "Stop end verse": a printed range ends with its end verse, also
            // where that verse ends inside a row. The range end is the marker of
            // the verse after it.
            if (o.lineBreak && Shared.Area.Target != 0 && !stopMode_ && !firstOfRow && c.WordPos >= LayoutEndPos) {
                Report(RptRowByVerse) = 1;
                stop_ = true;
            }
            if (stop_ && firstOfRow) stoppedAtFirst = true;
        }
        const std::int32_t w = c.Width + c.PadLeft + c.ExtraLeft + c.ExtraRight;
        const TLayoutCell& next = Cell(FillCell + 1);
        // A row may end after this cell if neither it nor the next cell forbids it. Width is
        // tested at such places alone: in a row of 100 with cells 60, 30 (NoBreakAfter) and 20,
        // the third reaches 110, so the row falls back to the first cell. A startFit row ignores
        // the flags and keeps a cell that starts inside the edge.
        const bool noBreak = !startFit_ && (c.NoBreakAfter || next.NoBreakBefore);
        if (!noBreak) {
            if (startFit_ ? x_ > rowWidth_ : x_ + w > rowWidth_) stop_ = true;
            if (!stop_) {
                LastFitCell = FillCell;
                LastFitCount = PassCells;
                LastFitPos = PassOffset;
                // Leaves out PadRight, which counts only when another cell follows. GapCount
                // likewise holds the gaps before this cell, since a gap after the last cell can't
                // be stretched.
                RowWidth = x_ + w;
                GapCount = gaps;
            }
        }
        if (c.GapAfter && next.GapBefore) ++gaps;
        x_ += w + c.PadRight;
        NextCellIndex();
        if (PassCells > RowLastCell) stop_ = true;
    }
    // A book's first verse start met as the row's first cell: no cell of the row
    // is kept. The view draws the book heading and the next row starts at that
    // verse start again, its flags held back.
    noCellKept_ = stoppedAtFirst && Report(RptBookEnd);
    // LastFitCount becomes -1, so PaintRow paints nothing, and LastFitCell + 1 is this row's first
    // cell again.
    if (noCellKept_) {
        --LastFitCell;
        --LastFitCount;
    }
    FillCell = LastCell[plane];
    RowLastCell = LastFitCount;
    PassCells = 0;
}

void TTxtDrw::NextRowStart() {
    const int plane = Shared.Plane;
    // No cell kept: the next row's pass starts where this one did. Otherwise right
    // after the last fitting cell, also when it is a lone cell wider than the row.
    if (!noCellKept_) {
        const TLayoutCell& last = Cell(LastFitCell);
        // PassOffset can't be used, since the pass read beyond the row's end. With RenderStartPos
        // 100, a last word at 120 resumes at 21 and a verse start at 120 at 22, past its
        // companion.
        LayoutResume[plane] = last.WordPos - RenderStartPos + (last.Kind == ckVerseStart ? 2 : 1);
    }
    LastCell[plane] = LastFitCell + 1;
    // PaintRow divides by GapCount, so it must be at least 1 before painting.
    GapCount = std::max(GapCount, 1);
}

void TTxtDrw::PaintRow() {
    const TViewOptions& o = Opt();
    double gapExtra = 0.0;
    // Spreads the free room over the gaps, except in rows ended by a verse. With rowWidth_ 500,
    // RowWidth 470 and 4 gaps each gets 7.5. The sum is kept as a double and rounded per cell, so
    // rounding errors don't add up along the row.
    if (o.Justify && !Report(RptRowByVerse))
        gapExtra = std::max(0.0, static_cast<double>(rowWidth_ - RowWidth) / GapCount);
    VerseLabels.Clear();
    double xf = 0.0, g = 0.0;
    const TRect& tr = Shared.Area.TextRect;
    for (std::int32_t i = 0; i <= RowLastCell; ++i) {
        TLayoutCell& c = Cell(FillCell);
        const std::int32_t x = Round(xf + g);
        Shared.LayoutScratch = c.Width;
        const std::int32_t start = x + c.PadLeft;
        const std::int32_t contentX = start + c.ExtraLeft;
        const std::int32_t end = contentX + c.Width + c.ExtraRight;
        c.X = MapCellX(contentX);
        // Flags a cell reaching outside the text rectangle but does not skip it, so the cells
        // after it keep their positions.
        if (c.X < tr.Left || c.X + c.Width > tr.Right) {
            c.Clipped = 1;
            c.Visible = 0;
        }
        // With LayoutSwitch12 on nothing is painted, yet X and the clip flags are still set for
        // each cell of the row.
        if (!o.LayoutSwitch12) {
            if (c.SignKind != 0) PaintSign(contentX, start, end, rowY_);
            if (c.Kind == ckWord) {
                c.VerseIndex = VerseMarkIndex;
                PaintWord(contentX, rowY_);
            } else if (c.Kind == ckVerseStart) {
                PaintVerseStart(contentX, rowY_);
            }
        }
        // Must add the same parts as FitRow, and the gap test must match its count, or a justified
        // row would miss the right edge.
        xf += c.PadLeft + c.Width + c.PadRight + c.ExtraLeft + c.ExtraRight;
        if (c.GapAfter && Cell(FillCell + 1).GapBefore) g += gapExtra;
        NextCellIndex();
    }
}

// ---- the row

void TTxtDrw::DrawText(std::int32_t xLeft, std::int32_t xRight, std::int32_t y, bool startFit, bool stopMode,
                       bool stopAtWord, std::int32_t stopExtra) {
    CheckIndex(Shared.Plane, 0, LayoutPlaneCount - 1, "layout plane");
    if (!IntLin) return;
    const int plane = Shared.Plane;
    const TViewArea& area = Shared.Area;
    xLeft_ = xLeft;
    xRight_ = xRight;
    rowY_ = y;
    startFit_ = startFit;
    stopMode_ = stopMode;
    stopAtWord_ = stopAtWord;
    stopExtra_ = stopExtra;
    rowWidth_ = xRight - xLeft;

    HitCellCount = 0;
    stopX_ = NoStopX;
    // RptHold is not reset with the others: it has to last from one row to the next.
    Report(RptBookEnd) = 0;
    Report(RptNewRow) = 0;
    Report(RptVerseSeen) = 0;
    Report(RptRowByVerse) = 0;
    CheckIndex(area.Target, 0, 2, "output target");
    HalfSpace = Round(IntLin->Lines.Layout.spcWdth[area.Target] * area.Zoom * area.PrintFactor / 2.0);
    if (RenderTxt) RenderTxt->canvas = area.Canvas;
    CheckWidthCache();
    PrepareLineSources();
    // The sources stay current until DrawText leaves, also by an exception.
    struct PassScope {
        bool& flag;
        explicit PassScope(bool& f) : flag(f) { flag = true; }
        ~PassScope() { flag = false; }
    } pass(inPass_);
    RowLastCell = 0;
    PassCells = 0;
    x_ = 0;
    PassOffset = LayoutResume[plane];
    FillCell = LastCell[plane];
    stop_ = false;
    tooWide_ = false;
    noCellKept_ = false;
    // The extra cell of the previous row is made again from the same codes;
    // start it cleared so nothing of that pass carries over.
    ClearCell();

    LayoutPass();
    FitRow();
    // Saved first because NextRowStart moves LastCell[plane] to the next row's first cell.
    const std::int32_t paintFrom = LastCell[plane];
    NextRowStart();
    FillCell = paintFrom;
    PassCells = 0;
    PaintRow();

    LayoutPos = VerseStartPos = RenderStartPos + LayoutResume[plane];
    // Replaces the value from the pass, which may have reached the stream's end while reading
    // ahead of the row. What counts is where the next row starts.
    EndReached = VerseStartPos >= LayoutEndPos;
}

} // namespace vlk
