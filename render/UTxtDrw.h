#pragma once
// The interlinear layout engine and its tables. TTxtDrw lays the word stream out
// one row at a time into layout cells (one per shown word, verse start, mark or
// sign), fits them between two x values, justifies and mirrors them, and paints
// them through the renderer onto Shared.Area.Canvas.
//
// Its results live in module tables with two planes (0 the interlinear window,
// printing and export; 1 the search results), which the views read to find the
// word under the pointer, draw focus frames, print and export. Every access goes
// through the plane the caller put into Shared.Plane.
//
// Easy to get wrong: a row's pass lays out one cell more than fits, and the next
// row overwrites it; measuring goes through the very renderer call that draws, so
// a width is the drawn width, truncation included; cell-text cache records are
// numbered by FillCell on screen renders but by PassCells (per row) for printing
// and fitting passes.
#include "platform/core/Checked.h"
#include "platform/qt/Fonts.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vlk {

inline constexpr int LayoutPlaneCount = 2;
inline constexpr int LayoutCellCount = 4096;
// Every visible line of every cell: more than the old 4096 records, which a
// large screen overflows.
inline constexpr int CellTextRecords = LayoutCellCount * MaxLines;
inline constexpr int LinkMarkCount = 1000;
inline constexpr int HitCellCapacity = 201;
// The search-results mode's "no stop x yet".
inline constexpr std::int32_t NoStopX = 10000;

enum TCellKind : std::uint8_t { ckEmpty = 0, ckWord = 1, ckVerseStart = 2, ckSign = 3 };

struct TLayoutCell {
    std::int32_t X = 0;      // left edge, after right-to-left mirroring
    std::int32_t Width = 0;
    std::int32_t Y = 0;      // row y minus dyLine of the screen target
    std::uint8_t NoBreakBefore = 0;
    std::uint8_t NoBreakAfter = 0;
    std::uint8_t GapBefore = 0;
    std::uint8_t GapAfter = 0;
    std::int32_t PadLeft = 0;
    std::int32_t PadRight = 0;
    std::int32_t ExtraLeft = 0;
    std::int32_t ExtraRight = 0;
    std::int32_t WordPos = 0;  // stream position of the word, marker or sign
    std::uint16_t Code = 0;    // word code; words only
    std::array<std::uint8_t, 20> Choice{};  // rendering choice per line (255 none)
    std::uint8_t Kind = ckEmpty;
    std::uint8_t SignKind = 0;
    std::int32_t VerseIndex = 0;
    std::int32_t Chapter = 0;  // verse starts
    std::int32_t Verse = 0;    // verse starts
    std::uint8_t VersePart = ' ';
    std::uint8_t BookEnd = 0;
    std::uint8_t NewRow = 0;
    std::array<std::uint8_t, 13> CellSwitches{};
    std::array<std::uint8_t, 10> InVariant{};
    std::uint8_t NoVariantShown = 0;
    std::uint8_t AllVariants = 0;
    std::uint8_t SearchHit = 0;
    std::uint8_t Visible = 0;
    std::uint8_t Clipped = 0;
    std::array<std::uint8_t, 20> Connect{};
    std::int32_t ConnectCount = 0;
};

using TLayoutPlane = BoundedArray<TLayoutCell, 0, LayoutCellCount - 1>;

// [plane][cell]; every access goes through the current plane of Shared.
extern BoundedArray<TLayoutPlane, 0, LayoutPlaneCount - 1> LayoutCells;
// Per plane: the index just past the cells laid out so far (where the next
// row's cells begin). Views set it to 0 before a render.
extern BoundedArray<std::int32_t, 0, LayoutPlaneCount - 1> LastCell;
// Per plane: stream offset from RenderStartPos where the next row's pass starts.
extern BoundedArray<std::int32_t, 0, LayoutPlaneCount - 1> LayoutResume;

// One composed text of one visible line of one cell.
struct TCellText {
    std::string Text;          // at most 255 bytes
    std::int32_t X = 0;        // where it was drawn on screen
    std::int32_t Width = 0;
    std::int32_t Line = 0;
    std::int32_t Code = 0;
    std::int32_t Choice = 0;
    std::uint8_t PrimaryPlain = 0;
    std::uint8_t LongField = 0; // at least 300 x zoom wide while fields are cut
};
using TCellTextPlane = BoundedArray<TCellText, 0, CellTextRecords - 1>;
extern BoundedArray<TCellTextPlane, 0, LayoutPlaneCount - 1> CellTextCache;
// 1 while cell texts must be composed anew; 0 serves them from the cache.
extern std::uint8_t CellTextRebuild;

// A verse laid out in the current render.
struct TLinkMark {
    std::string BookCode;
    std::string ChapterText;
    std::string VerseText;
    std::int32_t Position = -1;  // of the verse marker; -1 in record 0: empty list
};
using TLinkMarkPlane = BoundedArray<TLinkMark, 0, LinkMarkCount - 1>;
extern BoundedArray<TLinkMarkPlane, 0, LayoutPlaneCount - 1> LinkMarks;

// Verse numbers of the verse starts painted in the current row, every one of
// them, and the book and chapter of the first (empty book when not known).
struct TVerseLabels {
    std::int32_t Count = 0;
    BoundedArray<std::int32_t, 0, LayoutCellCount - 1> Verse{};
    std::string FirstBook;
    std::int32_t FirstChapter = 0;
    void Clear() {
        Count = 0;
        FirstBook.clear();
        FirstChapter = 0;
    }
    void Add(std::int32_t v) { Verse[Count] = v; ++Count; }
    void Add(std::int32_t v, const std::string& book, std::int32_t chapter) {
        if (Count == 0) {
            FirstBook = book;
            FirstChapter = chapter;
        }
        Add(v);
    }
};
extern TVerseLabels VerseLabels;

// Pass variables, for the plane at work.
extern std::int32_t PassOffset;   // offset of the code being laid out from RenderStartPos
extern std::int32_t FillCell;     // cell being filled or painted
extern std::int32_t PassCells;    // cells made (or fitted, painted) by the current step
extern std::int32_t RowLastCell;  // last cell of the row, counted from its first

// Stream positions shared with the views.
extern std::int32_t RenderStartPos;
extern std::int32_t LayoutPos;      // first word after the last row
extern std::int32_t VerseStartPos;  // the same
extern std::int32_t LayoutEndPos;   // end of the range to show

// The layout report bytes: indexes into TintLin::LayoutState. The store only holds them.
enum TLayoutReport : int {
    RptBookEnd = 0,     // a verse start with the book flag was met (heading needed)
    RptNewRow = 1,      // a verse start with the row flag was met
    RptVerseSeen = 2,   // a verse start was passed in this row
    RptRowByVerse = 3,  // the row ended before a verse start
    RptRowByFlag = 4,   // the row ended at a verse start's flag (new chapter); views clear it
    RptHold = 5,        // a heading was drawn: the next verse start keeps its flags to itself
    RptSpare = 7,       // cleared with the others at a reset
};

// Per output target (0 screen, 1 and 2 print): colour of the verse-start
// triangle and of unique-rendering underlines, and the triangle's half-width.
struct TTargetStyle {
    TColor Marker = 0;
    TColor Underline = 0;
};
extern BoundedArray<TTargetStyle, 0, 2> TargetStyle;
extern BoundedArray<std::uint8_t, 0, 2> MarkerSize;
void ResetTargetStyles();

// Empties both planes of every table and the pass variables (tests, and a fresh start).
void ClearLayoutCells();

// One cell of a verse pass, as the export and the import read it.
struct TVerseCell {
    std::uint8_t Kind = ckEmpty;
    std::uint8_t SignKind = 0;
    std::int32_t WordPos = 0;
    std::uint16_t Code = 0;
    std::array<std::uint8_t, 20> Choice{};
};

// What a verse pass found.
struct TVerseLayout {
    bool Found = false;       // the position was a verse marker of the text
    TVerseRef Ref;            // book, chapter and verse; the part is blank
    std::int32_t NextPos = 0; // the next verse's marker (StreamLast + 1 at the end)
};

class TTxtDrw {
public:
    TTxtDrw();

    // Lays the verse whose marker is at markerPos out on plane 0 without
    // drawing (all parts of a split verse) and copies its cells, in order,
    // into cells. The window's plane 0 is overwritten; the view options,
    // Shared.Area and Shared.Plane stay as they were.
    TVerseLayout LayOutVerse(std::int32_t markerPos, std::vector<TVerseCell>& cells);

    // Starts a new render on the current plane.
    void ResetLayout();
    // Resets cell FillCell of the current plane.
    void ClearCell();
    void NextCellIndex();

    // Lays out and paints the next row of the current plane at row top y.
    void DrawText(std::int32_t xLeft, std::int32_t xRight, std::int32_t y, bool startFit = false,
                  bool stopMode = false, bool stopAtWord = false, std::int32_t stopExtra = 0);

    // Cell texts and painting of the cell being filled or painted.
    void ComposeCellTexts(std::int32_t offset);
    void PaintWord(std::int32_t x, std::int32_t y);
    std::int32_t TextAnchorX(std::int32_t x) const;
    void PaintVerseStart(std::int32_t x0, std::int32_t y);
    std::int32_t VerseLabelWidth();
    void DrawVerseLabel(std::int32_t x0, std::int32_t y);
    void DrawTriangle(std::int32_t x0, std::int32_t y);
    void PaintSign(std::int32_t x0, std::int32_t start, std::int32_t end, std::int32_t y);

    struct TSignBox {
        std::int32_t Top = 0, Bottom = 0, Mid = 0;
    };
    TSignBox SignGeometry(std::int32_t y, std::int32_t dy) const;
    void DrawSignShape(const TSignBox& g, std::int32_t x0, std::int32_t start, std::int32_t end);

    // Paints the translations and notes of the verses that begin in the row
    // (VerseLabels) into the right-margin columns TrnNotes[group][1..count],
    // beside the row whose words start at yTop (row y + dyFirst).
    void SyncTranslationLines(std::int32_t yTop, std::uint8_t group, std::uint8_t count);

    // Row coordinates into the view, mirrored under "right2left".
    std::int32_t MapX(std::int32_t x) const;
    std::int32_t MapCellX(std::int32_t contentX) const;

    // Text links: wraps the first visible line's text of the word being painted
    // in the tags of the links it belongs to, one pair per translation line of
    // the interlinear window with links: h3 the link being built, h1 the link
    // under the pointer, h2 (AddEditTag, while editing) any other.
    void AddLinkTags(std::string& text) const;
    static void AddEditTag(std::string& text);

    // --- fields, in the old order
    std::int32_t MarginY = 0;
    std::int32_t MarginTop = 0;
    std::int32_t MarginMaxY = 0;
    std::uint8_t MarginHold = 0;
    std::int32_t PageBottom = 0;
    std::int32_t NoHitStyle = 0;
    std::int32_t CurrentVerse = 0;
    std::int32_t HitFromPos = 0;
    std::int32_t StopPos = 0;
    std::int32_t HalfSpace = 0;
    BoundedArray<std::int32_t, 0, HitCellCapacity - 1> HitCells{};
    std::int32_t HitCellCount = 0;
    BoundedArray<std::string, 0, MaxLines - 1> LineText;
    std::uint8_t EndReached = 0;
    std::int32_t LastFitPos = 0;
    std::int32_t LastFitCell = 0;
    std::int32_t LastFitCount = 0;
    std::int32_t RowWidth = 0;
    std::int32_t GapCount = 0;
    std::int32_t VerseMarkIndex = -1;
    std::array<std::uint8_t, 12> VariantOpen{};       // 1..5 used
    std::array<std::uint8_t, 12> VariantOpenSaved{};
    std::array<std::uint8_t, 13> Switches{};
    std::array<std::uint8_t, 13> SwitchesSaved{};
    std::uint8_t ShowWord = 1;
    std::uint8_t ShowWordSaved = 1;

private:
    // Steps of DrawText.
    void LayoutPass();
    void AddVerseStart();
    void AddMark();
    void AddSign(bool shown);
    void AddWord();
    void AdvanceCode();
    void TakeCode();
    void FinishCell();
    void FitRow();
    void ReportVerseFlags(const TLayoutCell& c);
    void NextRowStart();
    void PaintRow();
    bool VariantShown() const;
    void CloseVariants();
    void SetVariantFlags();
    std::uint16_t CodeAt(std::int32_t pos) const;
    TLayoutCell& Cell(std::int32_t i) { return LayoutCells[CurrentPlane()][i]; }
    const TLayoutCell& Cell(std::int32_t i) const { return LayoutCells[CurrentPlane()][i]; }
    static int CurrentPlane();
    std::int32_t RecordCell() const;
    void SetLabelFont();
    std::uint8_t& Report(TLayoutReport r);
    // Width of a line's text as the renderer draws it, measured once per font,
    // line set-up and text.
    std::int32_t MeasureLineText(int L, const std::string& text);
    // The same for a text that is entry `entry` of line L's word list as it
    // stands: found by the entry's number, confirmed by its text (an edited
    // entry is measured again).
    std::int32_t MeasureEntryText(int L, std::int32_t entry, const std::string& text);
    std::int32_t MeasureEntrySlow(int L, std::int32_t entry, const std::string& text);
    std::int32_t MeasureUncached(int L, const std::string& text);
    void CheckWidthCache();

    // State of the DrawText in progress.
    std::int32_t xLeft_ = 0, xRight_ = 0, rowY_ = 0;
    bool startFit_ = false, stopMode_ = false, stopAtWord_ = false;
    std::int32_t stopExtra_ = 0;
    std::int32_t rowWidth_ = 0;
    std::int32_t x_ = 0;
    bool stop_ = false;
    bool tooWide_ = false;
    bool noCellKept_ = false;
    std::int32_t stopX_ = NoStopX;
    std::int32_t rowFirstCell_ = 0;
    std::uint16_t code_ = 0;
    // Measured widths per line: a pure function of the text and of everything
    // the renderer's measuring reads, which the stamp holds; any change of it
    // empties the line's table.
    struct TWidthStamp {
        const void* Renderer = nullptr;
        gfx::LogFontSpec Spec;
        bool HasFont = false;
        bool RightToLeft = false;
        std::int32_t Remap = 0;
        const void* Map = nullptr;
        std::size_t MapSize = 0;
        double Scale = 0.0;
        TViewOptions Options;
        bool NoComplexScript = false;
        bool operator==(const TWidthStamp&) const = default;
    };
    // The entry's text is kept to confirm a find; longer texts go by text.
    struct alignas(32) TEntryWidth {
        static constexpr std::size_t Room = 23;
        std::int32_t Entry = -1;  // -1: a free slot
        std::int32_t Width = 0;
        std::uint8_t Size = 0;
        std::array<char, Room> Text{};
        bool Holds(const std::string& s) const;
        void Keep(const std::string& s);
    };
    static_assert(sizeof(TEntryWidth) == 32, "one slot, never two cache lines");
    struct TWidthTable {
        TWidthStamp Stamp;
        std::unordered_map<std::string, std::int32_t> Widths;
        // Widths of entry texts by entry number: open addressing over a
        // power-of-two table, at most half full. Most texts of a row are
        // entries as they stand, and this needs neither a hash of the text nor
        // a copy of it per lookup.
        std::vector<TEntryWidth> ByEntry;
        std::size_t ByEntryUsed = 0;
        int ByEntryBits = 0;
        void Clear();
        std::size_t Home(std::int32_t entry) const;
        void Prefetch(std::int32_t entry) const;
        TEntryWidth* FindEntry(std::int32_t entry);
    };
    std::array<TWidthTable, MaxLines> widths_;
    std::string measureScratch_;
    // Where each line's word list and choices lie, taken once per row: the
    // per-text paths read them without going through the store's tables.
    struct TLineSource {
        const Twlistrec* Entries = nullptr;
        std::size_t EntryCount = 0;
        const std::uint8_t* Choices = nullptr;
        std::size_t ChoiceCount = 0;
        bool Visible = false;
    };
    std::array<TLineSource, MaxLines> sources_{};
    int sourceCount_ = 0;
    // Visible lines in line order.
    std::array<std::uint8_t, MaxLines> shownLines_{};
    int shownCount_ = 0;
    // True while DrawText runs (the sources are current).
    bool inPass_ = false;
    void PrepareLineSources();
    std::uint8_t ChoiceAt(const TLineSource& src, std::int32_t p) const {
        return static_cast<std::size_t>(p) < src.ChoiceCount ? src.Choices[p] : static_cast<std::uint8_t>(NoChoice);
    }
    // The stream position whose entries were last asked for ahead.
    std::int32_t prefetchedPos_ = -1;
    // Entries a coming word will read, asked for in stages so that each stage
    // reads only what an earlier one asked for: the word's own entries (and
    // their width slots) three words ahead, the next entry of each chosen ring
    // two words ahead, the one after that one word ahead.
    void PrefetchWordEntries(std::int32_t q);
    void PrefetchRingStep(std::int32_t q);
    void PrefetchRingStep2(std::int32_t q);
    void PrefetchAhead(std::int32_t p);
    // Rings of the word at ringPos_ whose choice lies two or more steps in.
    struct TRingStep {
        std::uint8_t Line = 0;
        std::uint8_t Chosen = 0;
        std::int32_t At = 0;  // the entry one step in, asked for already
    };
    std::array<TRingStep, MaxLines> ringSteps_{};
    int ringCount_ = 0;
    std::int32_t ringPos_ = -1;
    // Where the last verse pass ended, and the switches it left there.
    std::int32_t passEnd_ = -1;
    std::array<std::uint8_t, 12> passVariants_{};
    std::array<std::uint8_t, 13> passSwitches_{};
    std::uint8_t passShow_ = 1;
    // The verse-label font last built into scratch row 0.
    std::string labelFace_;
    std::int32_t labelHeight_ = 0;
};

// The engine in use; the application owns it, tests install their own.
extern TTxtDrw* TxtDrw;

class TTxtDrwScope {
public:
    TTxtDrwScope();
    ~TTxtDrwScope();
    TTxtDrwScope(const TTxtDrwScope&) = delete;
    TTxtDrwScope& operator=(const TTxtDrwScope&) = delete;
    TTxtDrw& operator*() { return *own_; }
    TTxtDrw* operator->() { return own_.get(); }
    TTxtDrw* get() { return own_.get(); }

private:
    std::unique_ptr<TTxtDrw> own_;
    TTxtDrw* previous_ = nullptr;
};

} // namespace vlk
