#pragma once
// The shared view state: the one place where the passage views publish what the
// pointer and the keyboard focus are on, and where the view about to lay out or
// paint puts its drawing context. It also holds the vertical metrics of one
// interlinear row, the zoom step, accessors of the layout-cell table and the
// hover-information state.
//
// Parts of the program built later (the renderer's fonts, the focus object, the
// translation columns, the click actions, the Assistant window, the word
// information pop-up) are reached through the hooks in TSharedHooks, which
// those parts install; an empty hook does nothing.
#include "platform/core/Checked.h"
#include "store/cTxtLink.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace gfx {
class Canvas;
}

namespace vlk {

class TtrnNote;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// The drawing context of one view. Each view owns one and copies it whole into
// Shared.Area before it lays out or paints.
struct TViewArea {
    std::uint8_t Target = 0;       // 0 screen, 1 and 2 the print presets
    gfx::Canvas* Canvas = nullptr;
    TRect TextRect;
    TRect PageRect;
    double LengthScale = 0.0;      // ScaleForPrint's factor; 1.0 on screen
    double PrintFactor = 0.0;      // filled by SetScales
    double Zoom = 0.0;             // filled by SetScales
    TPoint ScreenPoint;            // client origin of the paint box on the screen
    TPoint ViewPoint;              // pointer in view coordinates
    std::int32_t PaintCell = 0;    // layout cell being painted
};

struct TLineFontMetrics {
    std::int32_t Ascent = 0;
    std::int32_t Height = 0;
};

// A hit of the focus object's hit test.
struct TCellHit {
    std::int32_t Cell = -1;
    std::int32_t Line = -1;
};

// What a click mode's entry of the click actions gives the pointer.
struct TClickActionInfo {
    std::int32_t Cursor = 0;   // the entry's 32-bit integer, taken as the cursor id
    std::uint8_t HelpSlot = 0; // the entry's last byte
};

struct TSharedHooks {
    // Font set 0, row t, variant 0 selected; its ascent and height.
    std::function<TLineFontMetrics(int row)> LineFontMetrics;

    // Click mode and the Assistant window's input/action slots.
    std::function<void(int mode)> SetClickMode;
    std::function<TClickActionInfo(int mode)> ClickAction;
    std::function<void(int slot, int input, int action)> SetHelpSlot;
    // Empties the Assistant window's input/action slots.
    std::function<void()> ClearHelpSlots;

    // Translation columns of a group (1..3), line 1..10; nullptr when there is none.
    std::function<TtrnNote*(int group, int line)> Column;
    // The column's cell at a point, -1 when none.
    std::function<int(TtrnNote* column, TPoint p)> CellAt;
    // The kind of the column's text: 'T' translation, 'N' or 'V' notes.
    std::function<char(const TtrnNote* column)> ColumnKind;
    // Unchecks and enables every item of the translation menu, checks the column's text.
    std::function<void(const TtrnNote* column)> CheckTranslationMenu;

    // Hover information.
    std::function<TPoint()> CursorPos;                  // pointer in global coordinates
    std::function<QWidget*(TPoint screen)> WindowAt;
    std::function<bool()> PointerInsideView;            // the focus object's flag
    std::function<TCellHit(TPoint view, int plane)> HitTest;
    std::function<int()> WordInfoLine;
    // Shows the word information for {line, code, choice} over rect; true when shown.
    std::function<bool(int line, std::uint16_t code, std::uint8_t choice, TRect rect, TPoint origin)> ShowWordInfo;
    // The concordant-view grid shows the information of its cell under the pointer; true when shown.
    std::function<bool(TPoint screen)> ShowGridWordInfo;
    std::function<void()> RestartHideTimer;

    // Text links: the interlinear window's translation lines and its mode-3
    // refresh, and the translations window's paint.
    std::function<int()> InterlinearLineCount;
    std::function<void()> RefreshInterlinear;
    std::function<void()> PaintTranslations;
};

// What the text links show in the text-link editor: its labels 1..4, its list
// Memo1 and its message list. Does nothing until the editor installs its own.
class TLinkEditorView {
public:
    virtual ~TLinkEditorView();
    virtual void SetLabel(int n, const std::string& text);
    virtual void ClearMemo();
    virtual void AddMemoLine(const std::string& line);
    virtual void AddMessage(const std::string& line);
};
// Never null.
extern TLinkEditorView* LinkEditorView;
// Installs view (not owned), or the do-nothing one with nullptr.
void SetLinkEditorView(TLinkEditorView* view);


class TShared {
public:
    // Create: every field zero (the text-link fields included).
    TShared() = default;

    void SetScales(TViewArea& area) const;
    // The vertical layout of one interlinear row for area's target, written
    // into the active line table of the text store.
    void ComputeLineLayout(int lastLine, TViewArea& area);
    static void SetZoomStep(int step);
    std::int32_t ScaleForPrint(double length) const;

    bool IsCellIndexValid(int plane, int index) const;
    std::uint16_t GetCellWordCode(int plane, int index) const;
    void GetCellLineVariants(int plane, int index, std::uint8_t (&out)[20]) const;
    // Words between the verse start and index; index ends on that verse start.
    // -1 when no verse start lies at or before index.
    int CountWordsBefore(int plane, int& index) const;
    // "Mat 5:3 .2"; "-" before the first verse start of the plane.
    std::string CellRefText(int plane, int index) const;

    void SetInputContext(int mode);
    bool FindTranslationCell(int group, TPoint point, int n, int& line);
    void TranslationHitTest(const TViewArea& area, int n);
    bool IsTranslationColumn(const TtrnNote* column) const;
    bool IsNoteColumn(const TtrnNote* column) const;
    bool HoverInfoStep();
    // A cell under the pointer that names a word. Cell 0 holds a word when a
    // render starts inside a verse (the page keys continue from a row start),
    // so the pointer accepts it where IsCellIndexValid does not.
    bool IsPointerCell(int plane, int index) const;
    // Layout cell index of plane on the screen (global coordinates): the
    // cell's place in its view (InfoWindows) and the cell height; an empty
    // rectangle when the view is not shown or the cell holds no word.
    QRect CellOnScreen(int plane, int index) const;

    // ---- text links in the views (cSharedLinks.cpp) ----
    // The lines are the translation columns 1..InterlinearLineCount of group 1;
    // a line's link object is TextLinkSet's links of the column's translation.
    //
    // Mode 0 off, 1 link mode, 2 link mode with editing; switching link mode on
    // opens the links of every translation column of group 1.
    void SetLinkMode(int mode);
    // Pointer moves of both views: the link under the pointer becomes the
    // current one of every line, then both views repaint when it changed.
    void UpdateLinkHighlight();
    // Refreshes the interlinear window and paints the translations window
    // when LinkChanged is set, then clears it.
    void RepaintLinkedViews();
    void ClearLinkHighlight();
    // Stream position of the verse marker of verse item v of slot's text data; -1 when none.
    std::int32_t VerseFirstWord(int slot, std::int32_t v) const;
    void LinkFromTranslation();
    void PropagateLink(int s, std::int16_t id);
    // The first link of slot k that shares an original word with link id of
    // slot s in s's current verse; kNoLinkId when none.
    std::int16_t MapLinkId(int s, int k, std::int16_t id) const;
    void LinkFromInterlinear();
    // The editing clicks of the interlinear window; ctrl starts a link or makes
    // the link under the pointer the one being built.
    void AddSpanToLink(bool ctrl);
    void AddWordToLink(bool ctrl);
    // Ends the link being built in every link object, dropping its unpaired entries.
    void ResetLinkMarks();
    // The Delete key in link mode: the word's or the span's entry goes; the caller repaints.
    void DeleteLink();

    std::int32_t TrnLine = 0;
    std::int32_t LastTrnLine = 0;
    std::int32_t TrnCell = 0;
    std::int32_t TrnCharPos = 0;
    std::uint8_t OverTrnCell = 0;
    std::uint8_t OverWord = 0;
    std::int32_t HoverCell = 0;
    std::int32_t LinkCell = 0;
    std::int32_t CurCell = 0;
    std::int32_t CurLine = 0;
    std::int32_t HoverLine = 0;
    std::int32_t PointerWindow = 0;  // 1 interlinear, 2 translations, 3 search results, 4 concordant view
    std::int32_t LinkWindow = 0;
    TViewArea Area;
    std::uint8_t Plane = 0;
    std::int32_t LinkChanged = 0;
    // The interlinear paint box, the search-results paint box, the concordant-view grid.
    BoundedArray<QWidget*, 0, 2> InfoWindows{};
    std::int32_t LayoutScratch = 0;
    std::int32_t CellHeight = 0;
    std::int32_t CellHeightAll = 0;
    std::int32_t LastVariantRow = 0;
    std::int32_t VariantRows = 0;
    std::int32_t VariantRowHeight = 0;
    std::int32_t EditWordPos = 0;
    std::int32_t EditCell = 0;
    std::int32_t EditLine = 0;
    std::int32_t EditWordCode = 0;
    std::int32_t EditChoice = 0;
    std::uint8_t LinkMode = 0;
    std::int32_t LinkEdit = 0;
    TPoint CursorPos;
    TPoint PrevCursorPos;
    std::uint8_t InfoHidden = 0;
    std::uint8_t PrevInfoHidden = 0;
    // The pointer cursor the views set next (from the click mode's action).
    std::int32_t PointerCursor = 0;

    TSharedHooks Hooks;
};

extern TShared Shared;

// The link of the word in layout cell `cell` of `plane` within one
// translation's links: the verse comes from the cell's verse start, and a
// cross-verse marker is followed to the verse it names.
struct TWordLink {
    TLinkInfo Link;        // Id: the word's link, kNoLinkId when none
    TLinkWord Word;        // the word's entry in Link's verse
    TLinkInfo Cross;       // with a marker: the word's own verse
    TLinkWord CrossWord;   // with a marker: the marker entry; Id 0 otherwise
};
TWordLink FindWordLink(TTxtLink& links, int plane, int cell);
// The links of slot n of TextLinkSet; nullptr when it holds none.
TTxtLink* LinksOfSlot(int n);
// The link object of line i (column i of group 1), nullptr when none.
TTxtLink* LinksOfLine(int i);
// A fresh Shared; keeps the installed hooks unless told otherwise.
void ResetShared(bool keepHooks = true);

// Zoom step 0..32 and its factor step / 16 + 1.
extern std::int32_t ZoomStep;
extern double ZoomFactor;
// Printer pixels per inch / 600, set by the print engine.
extern double PrintScale;

} // namespace vlk
