#pragma once
// The translations window: up to ten columns of translation or note text side
// by side, one row per verse from TopRef on, the columns being group 2 of
// TrnNotes. It paints into its paint box's image outside paint events, moves
// through the passage with its scroll bar and its key receiver, selects the
// verse under the pointer (which moves the interlinear window there), scrolls a
// note dragged with the pointer, and adds or removes columns with "+" and "-".
//
// What is easy to get wrong:
// - Only the columns that fit the window are set up, labelled, painted and hit
//   tested (ShownCount); LineCount may ask for more than a narrow window holds.
// - Rows line up at the tallest translation cell of the row; a note column
//   keeps its own position when its text reached lower.
// - A verse step that meets no verse marker leaves the references alone.
// - The scroll bar's thumb always returns to the centre at the end of a
//   scroll sequence; a thumb drag moves the passage only then.
// - Nothing paints into the image while the dock panel is hidden, and a resize
//   paints only while PaintReady is set.
#include "platform/core/Checked.h"
#include "render/cShared.h"
#include "store/UTypes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QScrollBar;
class QToolBar;

namespace vlk {

class TIntLinWin;
class tLabelX;
class tpaintboxX;

// Set when a line step of the scroll bar moved TopRef away from the passage;
// cleared by the passage road, by the end of a scroll sequence and at start-up.
extern std::uint8_t ScrolledApart;

// The column geometry of the window, apart from the widgets: L0 the left
// margin, L1 the verse-number margin of a column, L2 the gap between columns,
// L3 the right margin.
struct TTrnColumnGeometry {
    std::int32_t L0 = 0, L1 = 0, L2 = 0, L3 = 0;
    // The screen's zoomed TrnLayout rows 0..3.
    static TTrnColumnGeometry Current();
    // Width of one column's text for lineCount columns in width w; at least 1.
    std::int32_t ColumnWidth(std::int32_t w, std::int32_t lineCount) const;
    // Right and left edge of column i (1-based) before the right-margin clamp.
    std::int32_t ColumnRight(int i, std::int32_t colWidth) const { return L0 + i * (L1 + L2 + colWidth); }
    // The number of columns (1..min(lineCount, 10)) that fit in pageRight.
    int FittingColumns(std::int32_t pageRight, std::int32_t colWidth, int lineCount) const;
};

// "  name" for a translation, "  [name]" for a note column ('N' or 'V').
std::string TrnLabelCaption(char kind, const std::string& name);

// The key receiver: a one-pixel widget that takes the keyboard focus, so that
// the arrow and page keys reach the window as scroll steps once the program's
// key handling let them through.
class TTrnKeySink : public QWidget {
    Q_OBJECT
public:
    explicit TTrnKeySink(QWidget* parent);
    std::function<void(int code, Qt::KeyboardModifiers modifiers)> OnStep;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};

class TTrnNoteWin : public QWidget {
    Q_OBJECT
public:
    explicit TTrnNoteWin(QWidget* parent = nullptr);
    ~TTrnNoteWin() override;

    // References from the second start passage, columns from the current dock layout.
    void ApplyStartSettings();

    void Paint();
    void SetLineCount(int count, bool relayout);
    void UpdateAddRemoveItems();
    void Layout(bool showScrollBar);
    void ComputeColumnWidth();
    void UpdateTitle();
    void AddTrnClick();
    void RemoveTrnClick();
    void FitDockWidth();
    // Scroll codes: 0/1 line up/down, 2/3 page up/down, 5 thumb track, 8 end of scroll.
    void ScrollBarScroll(int code, int& pos);
    // The column (1..ShownCount) under x, 0 when none.
    int ColumnAtX(int x) const;

    // Pointer handling of the paint box, in paint-box coordinates.
    void PaintBoxMouseMove(int x, int y);
    void PaintBoxMouseDown(Qt::MouseButton button, int x, int y);
    void PaintBoxMouseUp();
    void PaintBoxClick();
    void PaintBoxDblClick();
    void PointerEnter();
    void ColumnMenu(int x, int y);

    // --- fields, in the old order
    TViewArea Area;
    TVerseRef TopRef;
    TVerseRef LastRef;
    TVerseRef PassageRef;
    TVerseRef LastClickRef;
    std::int32_t FocusLine = 1;
    std::int32_t LastClickLine = 0;
    TTrnKeySink* KeySink = nullptr;
    QScrollBar* ScrollBar = nullptr;
    QWidget* HeaderPanel = nullptr;
    QLabel* TitleLabel = nullptr;
    QToolBar* HeaderToolbar = nullptr;
    QAction* AddTrnItem = nullptr;
    QAction* RemoveTrnItem = nullptr;
    BoundedArray<tLabelX*, 1, 10> TrnLabels{};
    bool ScrollBarShown = false;
    tpaintboxX* PaintBox = nullptr;
    std::int32_t ColWidth = 1;
    std::int16_t TrackVerse = 0;
    char TrackPart = ' ';
    std::int32_t TrackPos = 0;
    bool TrackPending = false;
    std::int32_t LineCount = 1;
    bool PaintReady = false;
    bool MoveBusy = false;
    bool ButtonDown = false;
    bool Dragging = false;
    std::int32_t DragLine = 0;
    std::int32_t DragStartY = 0;
    std::int32_t DragScrollStart = 0;
    std::int32_t DragScrollPrev = 0;
    std::string DragNoteText;
    bool DblClickDone = false;

    // The columns set up by the last paint (those that fit).
    std::int32_t ShownCount = 0;
    // The interlinear window the passage moves with; set by the main window.
    TIntLinWin* IntLinWin = nullptr;
    // Where Shift comes from (the keyboard by default).
    std::function<Qt::KeyboardModifiers()> Modifiers;
    // Paints done (tests count them).
    std::int64_t PaintCount = 0;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The verse step s from r in translation 1; false when no marker was met.
    bool VerseStep(const TVerseRef& r, int s);
    // r's book and chapter from the step's marker, its verse TrackVerse.
    TVerseRef TrackTarget() const;
    void ChapterStep(int delta);
    void ShowFromTranslations();
    void SelectVerseAtPointer();
    void RepaintDraggedNote();
    void SetUpColumns(std::int32_t pageRight);
    void ApplyCursor();
    bool Shift() const;
    bool DockShown() const;

    // The modifiers of the key being handled, beside the injected source.
    Qt::KeyboardModifiers keyModifiers_{};
};

} // namespace vlk
