/*
 * Holds the layout tables and the code that returns them to a known state. ResetLayout starts a
 * render on the plane in Shared.Plane, ClearCell gives the cell at FillCell its defaults, and
 * ClearLayoutCells empties both planes. The tables are module-wide, so every TTxtDrw works on the
 * same ones.
 */
#include "render/UTxtDrw.h"

#include "render/cShared.h"
#include "store/UEditServices.h"

namespace vlk {

BoundedArray<TLayoutPlane, 0, LayoutPlaneCount - 1> LayoutCells{};
BoundedArray<std::int32_t, 0, LayoutPlaneCount - 1> LastCell{};
BoundedArray<std::int32_t, 0, LayoutPlaneCount - 1> LayoutResume{};
BoundedArray<TCellTextPlane, 0, LayoutPlaneCount - 1> CellTextCache{};
std::uint8_t CellTextRebuild = 1;
BoundedArray<TLinkMarkPlane, 0, LayoutPlaneCount - 1> LinkMarks{};
TVerseLabels VerseLabels;

std::int32_t PassOffset = 0;
std::int32_t FillCell = 0;
std::int32_t PassCells = 0;
std::int32_t RowLastCell = 0;

std::int32_t RenderStartPos = 0;
std::int32_t LayoutPos = 0;
std::int32_t VerseStartPos = 0;
std::int32_t LayoutEndPos = 0;

BoundedArray<TTargetStyle, 0, 2> TargetStyle{};
BoundedArray<std::uint8_t, 0, 2> MarkerSize{};

TTxtDrw* TxtDrw = nullptr;

void ResetTargetStyles() {
    TargetStyle[0] = {0xFF0000, 0x808080};
    TargetStyle[1] = {0, 0};
    TargetStyle[2] = {0, 0};
    MarkerSize[0] = 2;
    MarkerSize[1] = 12;
    MarkerSize[2] = 12;
}

namespace {
// The start-up values are in place before any view runs.
const bool kStylesSet = (ResetTargetStyles(), true);
} // namespace

// Cells emptied here have Visible and both gap flags at 0, whereas ClearCell sets them to 1.
// Fields of the engine object, such as its variant switches, are not touched.
void ClearLayoutCells() {
    for (auto& plane : LayoutCells) plane.Fill(TLayoutCell{});
    LastCell.Fill(0);
    LayoutResume.Fill(0);
    for (auto& plane : CellTextCache) plane.Fill(TCellText{});
    CellTextRebuild = 1;
    for (auto& plane : LinkMarks) plane.Fill(TLinkMark{});
    VerseLabels = TVerseLabels{};
    PassOffset = FillCell = PassCells = RowLastCell = 0;
    RenderStartPos = LayoutPos = VerseStartPos = LayoutEndPos = 0;
}

TTxtDrw::TTxtDrw() { (void)kStylesSet; }

std::uint8_t& TTxtDrw::Report(TLayoutReport r) {
    // Without IntLin, writes land in this dummy array, so callers need no null test; it has a slot
    // for every index up to RptSpare.
    static std::array<std::uint8_t, 8> none{};
    if (!IntLin) return none[static_cast<std::size_t>(r)];
    return IntLin->LayoutState[static_cast<std::size_t>(r)];
}

int TTxtDrw::CurrentPlane() { return Shared.Plane; }

void TTxtDrw::ResetLayout() {
    const int plane = Shared.Plane;
    LayoutResume[plane] = 0;
    // In batch mode the open variants, switches and ShowWord carry over from the previous render.
    if (!BatchMode) {
        VariantOpen.fill(0);
        VariantOpenSaved.fill(0);
        Switches.fill(0);
        SwitchesSaved.fill(0);
        ShowWord = ShowWordSaved = 1;
    }
    Report(RptBookEnd) = 0;
    Report(RptNewRow) = 0;
    Report(RptVerseSeen) = 0;
    Report(RptHold) = 0;
    Report(RptSpare) = 0;
    VerseLabels.Clear();
    // A full plane leaves LastCell at 4096, past the table: nothing to clear there.
    FillCell = LastCell[plane];
    // ClearCell works on FillCell, which is therefore pointed at the cell after the last one laid
    // out and then set back to 0.
    if (TLayoutPlane::InRange(FillCell)) ClearCell();
    FillCell = 0;
    VerseMarkIndex = -1;
    // Marking record 0 is enough to empty the list; later records keep their old contents.
    LinkMarks[plane][0].Position = -1;
}

// Leaves X, Y, WordPos, Code, Choice and the verse fields as they were, so they may still hold
// values from the cell's earlier use. HalfSpace must be set beforehand, since both pads are taken
// from it.
void TTxtDrw::ClearCell() {
    TLayoutCell& c = Cell(FillCell);
    c.Kind = ckEmpty;
    c.SignKind = 0;
    c.BookEnd = 0;
    c.NewRow = 0;
    c.CellSwitches.fill(0);
    c.Width = 0;
    c.ExtraLeft = 0;
    c.ExtraRight = 0;
    c.PadLeft = c.PadRight = HalfSpace;
    c.NoBreakBefore = 0;
    c.NoBreakAfter = 0;
    c.GapBefore = 1;
    c.GapAfter = 1;
    c.InVariant.fill(0);
    c.NoVariantShown = 0;
    c.AllVariants = 0;
    c.SearchHit = 0;
    c.Visible = 1;
    c.Clipped = 0;
    c.ConnectCount = 0;
    c.Connect.fill(0);
}

void TTxtDrw::NextCellIndex() {
    ++FillCell;
    ++PassCells;
}

TTxtDrwScope::TTxtDrwScope() : own_(std::make_unique<TTxtDrw>()), previous_(TxtDrw) { TxtDrw = own_.get(); }

TTxtDrwScope::~TTxtDrwScope() { TxtDrw = previous_; }

} // namespace vlk
