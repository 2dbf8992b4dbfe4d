#pragma once
// The interlinear window: the passage from CurrentPos word by word, each
// original word in a layout cell with its visible sublinear lines under it,
// and up to ten translation or note lines in a right margin or on top.
//
// Every render goes into the paint box's image; paint events only copy it,
// except after a resize or before the first render, when the paint event
// itself renders. Marks over the words (hover bar, click and keyboard frames)
// are drawn by the focus object into the same image without re-rendering.
//
// What is easy to get wrong:
// - Refresh is guarded by IntLinRefreshGate, which others clear briefly to
//   hold the window still; every way out of Refresh frees the guard, clears
//   Rendering and leaves LastMode at 1.
// - The image takes one painter at a time: a render closes its painter before
//   the focus object draws the keyboard frame.
// - Keys go to the main window through the view host; the window handles none.
//
// Also the state shared with the main window's key handler and dispatcher.
#include "platform/core/Checked.h"
#include "render/UViewHost.h"
#include "render/cShared.h"
#include "store/UTypes.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace vlk {

class tLabelX;
class tpaintboxX;

// The word last clicked, for the action dispatcher.
struct TWordClick {
    std::uint8_t Source = 0;   // 0 the interlinear window
    std::int32_t WordPos = 0;
    std::int32_t Cell = 0;
    std::int32_t Line = 0;
    std::int32_t Code = 0;
    std::int32_t Variant = 0;  // the cell's choice byte of that line
    std::uint8_t Row = 0;
    std::uint8_t Plane = 0;
};

inline constexpr int MaxRowStarts = 400;

// The word last clicked (also set by the Enter key): cell, line number, row index within the cell.
extern std::int32_t ActionCell;
extern std::uint8_t ActionLine;
extern std::uint8_t ActionRow;
extern TWordClick WordClick;
// Cursor the pointer handler gives the window: 0 arrow, -14 split, else a program cursor.
extern std::int32_t CursorRequest;
// Stream position at which each row of the last render began; RowStarts[0] is 1.
extern BoundedArray<std::int32_t, 0, MaxRowStarts> RowStarts;
extern std::int32_t RowCount;
extern std::string PassageTitle;
// A scroll-bar track preview is shown and not yet applied.
extern bool ScrollTargetPending;
// 1 while the interlinear window may refresh; a refresh holds it at 0.
extern std::uint8_t IntLinRefreshGate;

// The globals above at their start values.
void ResetIntLinWinGlobals();

// Where the header's labels go. Left of the toolbar the title comes first, the
// sublinear line names after it, the translation names centred over their
// margin columns. In a narrow window nothing may cover another control: the
// translation names move left of the toolbar and of each other and are
// shortened (or dropped) rather than run over the title; the line names move
// closer to the title and those that still do not fit are dropped.
struct THeaderSlot {
    int Left = 0;
    int Width = 0; // 0: not shown
};
struct THeaderInput {
    int Right = 0;          // the toolbar's left edge
    int TitleLeft = 0;
    int TitleWidth = 0;     // the title label as wide as its text, padding included
    int TitleTextWidth = 0; // the text without its trailing blanks
    std::vector<int> LineWidths;
    std::vector<THeaderSlot> Translations; // where each name would be centred, as wide as its text
};
struct THeaderPlan {
    THeaderSlot Title;
    std::vector<THeaderSlot> Lines;
    std::vector<THeaderSlot> Translations;
};
THeaderPlan PlanHeader(const THeaderInput& in);

// The share of the page the right margin takes in the full interlinear
// arrangement: the stored share, widened while the page is narrow so that each
// of n columns keeps minColumn pixels (a narrower column cuts and fades most
// of its words), but never beyond maxShare, where the interlinear text comes
// first; gaps are the pixels the margin needs besides its columns.
double MarginShare(double stored, int pageWidth, int n, int minColumn, int gaps, double maxShare = 0.6);

// Scroll-bar event codes, in the old order.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

class TIntLinWin : public QWidget {
    Q_OBJECT
public:
    explicit TIntLinWin(QWidget* parent = nullptr);
    ~TIntLinWin() override;

    void BuildUI();
    void InitFromSettings();
    void ArrangeControls(bool showScrollBar);
    void Refresh(std::uint8_t mode);
    void Blit();
    void UpdateHeader();
    // Places the header's labels between the title and the toolbar (see PlanHeader).
    void ArrangeHeader();
    // The share of a page this wide that the right margin takes (see MarginShare).
    double ShownMarginShare(int pageWidth) const;
    void SetLayout(bool redraw);
    void UpdateAddRemoveItems();
    void AddTrnClick();
    void RemoveTrnClick();
    void LayoutItemClick(int tag);
    // The notice shown instead of the words when the passage has no original text.
    void ShowNoTextNotice(bool show);

    // Scrolling.
    void ResetScroll();
    void SmoothScroll();
    // One frame of the running smooth scroll; the timer calls it.
    void SmoothScrollFrame();
    void LineUp(bool shift);
    void LineDown(bool shift);
    void TrackScroll(int n);
    void GoToTracked();
    void ScrollBarScroll(TScrollCode code, int& position);

    // The two renders.
    void RenderFullInterlinear();
    void RenderLinesWithTranslation();

    // Pointer handling of the paint box.
    void PaintBoxMouseMove(int x, int y);
    void PaintBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void HandleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void PaintBoxMouseUp();
    void PaintBoxDblClick();
    void PointerEnter();
    void PointerLeave();

    // --- fields, in the old order
    TViewArea Area;
    TVerseRef PassageRef;
    std::int32_t TrnLineCount = 0;
    TContextMenu ContextMenu = TContextMenu::None;
    QScrollBar* ScrollBar = nullptr;
    bool ScrollBarShown = false;
    std::int32_t PendingRows = 0;
    std::int32_t ScrolledRows = 0;
    tpaintboxX* PaintBox = nullptr;
    QWidget* HeaderPanel = nullptr;
    QToolBar* HeaderToolbar = nullptr;
    QAction* AddTrnItem = nullptr;
    QAction* RemoveTrnItem = nullptr;
    QToolButton* LayoutMenu = nullptr;
    BoundedArray<QAction*, 1, 4> LayoutItems{};
    BoundedArray<tLabelX*, 1, 10> TrnLabels{};
    QLabel* TitleLabel = nullptr;
    BoundedArray<tLabelX*, 0, 19> LineLabels{};
    QLabel* NoTextNotice = nullptr;
    bool PaintReady = false;
    bool PaintAllowed = false;
    bool TextEndShown = false;
    bool SmoothScrolling = false;
    std::int32_t MarginX = 0;
    bool DraggingMargin = false;
    std::uint8_t LastMode = 3;
    std::int32_t TrnColWidth = 0;
    bool StopLayout = false;
    bool Rendering = false;
    std::int32_t NeededHeight = 0;
    std::int32_t TrackPos = 0;
    std::int16_t TrackVerse = 0;
    char TrackPart = ' ';
    std::int32_t TrackStart = 0;
    std::int32_t ScrollOffset = 0;
    std::uint32_t ScrollStartTicks = 0;
    std::int32_t LayoutKind = 1;
    bool PointerInside = false;
    std::int32_t LinesShown = 2;
    std::int32_t LayoutMode = 0;

    // Renders done (tests and the benchmark count them).
    std::int64_t RenderCount = 0;
    // The timer of the smooth scroll.
    QTimer* ScrollTimer = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void PaintEvent();
    void RenderCommon(bool full);
    void TakeTitle();
    void SetUpColumns(bool margin);
    void DrawMarginGrip();
    void FillRowBand(std::int32_t y);
    void OpenTranslationColumns();
    void DrawScrollMarks();
    void DrawHeading(std::int32_t y);
    bool ContinueRows(std::int32_t y, std::int32_t bottom, std::int32_t before) const;
    void RecordRow();
    void RefitUnlessFull();
    void FractionTest();
    void ApplyCursor();

    bool inPaintEvent_ = false;
    bool gripPending_ = false;
    QActionGroup* layoutGroup_ = nullptr;
    QMenu* layoutPopup_ = nullptr;
    std::uint32_t lastTicks_ = 0;
};

} // namespace vlk
