// The headless verse pass of the layout engine: one verse (all its parts) laid
// out on plane 0 without drawing, for the export and the import, which read the
// word cells of a verse in the order the window shows them.
#include "render/UTxtDrw.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/UVerseRef.h"

namespace vlk {

namespace {

// Far enough that no verse fills a row: the row ends at the next verse only.
constexpr std::int32_t kNoVerseReaches = 1 << 29;

template <typename T>
class Restore {
public:
    explicit Restore(T& v) : v_(v), saved_(v) {}
    ~Restore() { v_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& v_;
    T saved_;
};

} // namespace

TVerseLayout TTxtDrw::LayOutVerse(std::int32_t markerPos, std::vector<TVerseCell>& cells) {
    cells.clear();
    TVerseLayout out;
    out.NextPos = markerPos;
    if (!IntLin) return out;
    TintLin& t = *IntLin;
    if (markerPos < 1 || markerPos > t.StreamLast) return out;
    const std::int32_t verse = VerseMarkerNumber(CodeAt(markerPos));
    if (verse < 0) return out;

    // What the window's renders keep between them stays as it was.
    Restore<TViewArea> area(Shared.Area);
    Restore<std::uint8_t> plane(Shared.Plane);
    Restore<TViewOptions> options(t.Options);
    Restore<std::int32_t> start(RenderStartPos), layoutPos(LayoutPos), verseStart(VerseStartPos),
        layoutEnd(LayoutEndPos), lastCell(LastCell[0]), resume(LayoutResume[0]), stopPos(StopPos);
    Restore<std::array<std::uint8_t, 12>> variants(VariantOpen), variantsSaved(VariantOpenSaved);
    Restore<std::array<std::uint8_t, 13>> switches(Switches), switchesSaved(SwitchesSaved);
    Restore<std::uint8_t> show(ShowWord), showSaved(ShowWordSaved), endReached(EndReached);
    Restore<std::array<std::uint8_t, 8>> report(t.LayoutState);

    Shared.Plane = 0;
    Shared.Area.Target = 0;
    Shared.Area.Canvas = nullptr;
    TViewOptions& o = t.Options;
    o.LayoutSwitch12 = true;
    o.LayoutSwitch5 = true;
    o.LayoutSwitch4 = false;
    o.LayoutSwitch37 = false;
    o.nvnl = true;
    // Nothing is spread over a row no verse fills.
    o.Justify = false;
    // Texts are composed anew: the cache's records belong to the window's rows.
    CellTextRebuild = 1;
    RenderStartPos = markerPos;
    LastCell[0] = 0;
    ResetLayout();
    if (markerPos == passEnd_) {
        VariantOpenSaved = passVariants_;
        SwitchesSaved = passSwitches_;
        ShowWordSaved = passShow_;
    } else {
        VariantOpenSaved.fill(0);
        SwitchesSaved.fill(0);
        ShowWordSaved = 1;
    }

    const TgsData& s = t.Stream;
    const std::int32_t end = t.StreamLast + 1; // the closing sentinel marker
    std::int32_t rowStart = markerPos;
    for (;;) {
        // The row's pass ends at the first word of the next verse start.
        std::int32_t next = rowStart + 2;
        while (next < end && VerseMarkerNumber(s[static_cast<std::size_t>(next)]) < 0) ++next;
        StopPos = next;
        LastCell[0] = 0;
        LayoutResume[0] = rowStart - markerPos;
        DrawText(0, kNoVerseReaches, 0, false, true, true, 0);
        for (std::int32_t i = 0; i < LastCell[0]; ++i) {
            const TLayoutCell& c = LayoutCells[0][i];
            if (c.Kind == ckEmpty) continue;
            cells.push_back({c.Kind, c.SignKind, c.WordPos, c.Code, c.Choice});
        }
        // The parts of a split verse make one verse.
        const std::int32_t marker = next;
        VariantOpenSaved = VariantOpen;
        SwitchesSaved = Switches;
        ShowWordSaved = ShowWord;
        if (marker >= end || marker <= rowStart || VerseMarkerNumber(s[static_cast<std::size_t>(marker)]) != verse) {
            out.NextPos = marker;
            break;
        }
        rowStart = marker;
    }
    passEnd_ = out.NextPos;
    passVariants_ = VariantOpenSaved;
    passSwitches_ = SwitchesSaved;
    passShow_ = ShowWordSaved;

    out.Ref = PosToRef(0, markerPos);
    out.Ref.Verse = static_cast<std::int16_t>(verse);
    out.Ref.VersePart = ' ';
    out.Found = true;
    CellTextRebuild = 1;
    return out;
}

} // namespace vlk
