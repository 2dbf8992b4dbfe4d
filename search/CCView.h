#pragma once
// The concordant view: every occurrence of one word (or of the words a search
// found) grouped by the renderings the occurrences carry on the chosen lines,
// one row per group, sorted by one column and set off into display groups.
//
// The rows come from the engine's row builder (CConcRows); the view keeps one
// row vector, shows it through a table model and paints every cell through
// the renderer. A scan never writes into a query the view does not own: it
// works on a copy carrying its own range. The scan's guards (abort dialog,
// disabled main windows, hourglass) are scope objects, so every way out of a
// scan restores them.
//
// Sources: CCView.cpp (scans, fill, results), CCViewGrid.cpp (model, cell
// and title drawing, the grid's mouse), CCViewPanel.cpp (header, menus,
// columns, zoom, Strong stepper, settings).
#include "render/UViewHost.h"
#include "render/cShared.h"
#include "search/engine/CConcRows.h"
#include "search/engine/cSearch.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;

namespace vlk {

class tButtonX;
class THintWindowX;
class TCView;

// What the view asks of the main window beyond the search host: its dock
// caption, the abort dialog around a scan and the word actions. Every member
// does nothing by default (a scan is then never stopped).
class TCViewHost {
public:
    virtual ~TCViewHost();
    // The caption bar of the view's dock panel, repainted at once.
    virtual void SetDockCaption(const std::string& text);
    virtual void AbortStart(std::uint32_t timeoutMs);
    // True once the user asked to stop.
    virtual bool AbortCheck();
    virtual void AbortHide();
    // The main window's word action `code` (2 search, 1 Strong's note, 6
    // concordant view) for the word of a cell, as a pending action of kind 6.
    virtual void RunWordAction(int code, const TWordActionRec& rec, QPoint globalPos);
};
extern TCViewHost* CViewHost;
void SetCViewHost(TCViewHost* host);

// The Strong's note window as the stepper's "StrongNote" sees it. Empty until
// that window exists; the stepper's button stays disabled meanwhile.
struct TCViewStrongNote {
    std::function<bool()> Visible;
    std::function<std::string()> SearchText;
    std::function<void()> Hide;
    std::function<void()> ShowEmptied;
    // Sets the search box (with the interlinear refresh gate closed) and looks it up.
    std::function<void(const std::string& text)> LookUp;
    bool Ready() const { return Visible && SearchText && Hide && ShowEmptied && LookUp; }
};
extern TCViewStrongNote CViewStrongNote;

// ---- pure rules of the panel

inline constexpr int kZoomMin = -8, kZoomMax = 32;
inline constexpr int kStrongMax = 9999;

// The stepper's box: "g12" -> "G12" with number 12; texts that are no
// letter-number pair stay as they are and leave number unchanged.
std::string NormalizeStrongBox(const std::string& text, std::int32_t& number);
// Column inserts and removals with the sort column they move. columnLine[0]
// stays -1; the sort column stays within 0..20.
void InsertViewColumn(std::array<std::int32_t, kViewColumns>& columnLine, int column, int& sortColumn);
void RemoveViewColumn(std::array<std::int32_t, kViewColumns>& columnLine, int column, int& sortColumn);
// The title row height for a base font size and zoom at 96 dpi.
int CViewTitleHeight(int baseFontSize, double zoom);
// The rows a drag selection holds after the pointer moved from pointerRow to
// row, with the selection started at anchorRow (every row between them taken
// step by step).
void ExtendRowSelection(std::set<int>& selected, int anchorRow, int pointerRow, int row);
// A column's width from the texts' measured widths (in the order met, each
// already +6), the title flag and the zoom; colWMode 1 narrows it.
int AutoColumnWidth(const std::vector<int>& measured, bool hasTitle, bool countColumn, int colWMode, double zoom);
// The header's controls in units (the SR button, the check box, each figure
// with its word, the Strong box, the stepper, Scan), each given by its place in
// a wide header. They keep those places when they all fit left of the menu
// bar, which keeps to the right end; otherwise they follow each other in order
// over as many rows as they need (the menu bar's row first), so none covers
// another or the menu bar.
struct TCViewHeaderUnit {
    int Left = 0;
    int Width = 0;
};
struct TCViewHeaderPlace {
    int Left = 0;
    int Row = 0;
};
struct TCViewHeaderPlan {
    int MenuLeft = 0;
    int Rows = 1;
    std::vector<TCViewHeaderPlace> Units;
};
TCViewHeaderPlan PlanCViewHeader(int width, int menuWidth, const std::vector<TCViewHeaderUnit>& units);
// Whether a longer text must be measured: AutoSizeColumns measures only a new
// maximum of characters.

// Find and replace in one rendering: Display shows each match marked "hl"
// (mode 0 the found text, modes 1 and 2 the replacement), Next is the
// rendering after the replacement. Every match is taken, left to right.
struct TFindReplaceTexts {
    bool Matched = false;
    std::string Display, Next;
};
TFindReplaceTexts BuildFindReplaceTexts(TSearchStr& matcher, int line, const std::string& subject,
                                        const std::string& findText, const std::string& replaceText, int mode,
                                        bool wholeWord, bool caseSensitive, bool styleSensitive);

// ---- the model and the grid

class TCViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TCViewModel(TCView& view);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset();
    void TitlesChanged();

private:
    TCView& view_;
};

class TCViewGrid : public QTableView {
    Q_OBJECT
public:
    explicit TCViewGrid(TCView& view, QWidget* parent);
    // Row selection (browse mode): every cell of the rows.
    void SelClear();
    void SetSelRow(int row, bool select);
    bool IsRowSelected(int row) const;
    bool IsCellSelected(int row, int col) const;
    std::vector<int> SelectedRows() const;
    int CurrentRow() const;
    int CurrentColumn() const;
    void SetCurrent(int row, int col);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TCView& view_;
};

// ---- the view

class TCView : public QWidget {
    Q_OBJECT
public:
    explicit TCView(QWidget* parent = nullptr);
    ~TCView() override;

    // ---- data (the row builder's result and the scan state)
    tSrchQuery* Query = nullptr;   // own query or the search-text window's
    tSrchQuery OwnQuery;
    TSrchMap ViewHitMap;
    std::vector<TCViewGroup> Groups;
    TCViewRows Rows;               // Shown: model rows 0.. are grid rows 1..
    std::int32_t ChosenLine = 0, ChosenEntry = 0, ChosenRendering = 0;
    std::array<std::uint8_t, 20> MarkedRenderings{};
    std::uint8_t ViewMode = 0;
    std::array<std::int32_t, kViewColumns> ColumnLine{};
    TColumnRecord ColumnRecord;
    std::string CaptionPrefix = "concordant view";
    std::string Caption;           // the last caption given to the dock
    int ZoomStep = 0;
    double ZoomFactor = 1.0;
    std::int32_t StrongNumber = 0;
    int ButtonColumn = -1, MenuColumn = -1;
    int AnchorRow = -1, PointerRow = -1;
    bool Dragging = false;
    int HoverCol = -1, HoverRow = -1;
    bool Stepping = false;
    bool FindReplaceMode = false;
    int TitleHeight = 27;

    // ---- controls
    TCViewGrid* Grid = nullptr;
    TCViewModel* Model = nullptr;
    QWidget* PnlHeader1 = nullptr;
    QLabel *Label6 = nullptr, *Label5 = nullptr, *Label1 = nullptr;
    QLabel *SpTBXL_HitCount = nullptr, *SpTBXL_Items = nullptr, *SpTBXL_Groups = nullptr;
    QToolBar* spTBXToolbar2 = nullptr;
    QAction* spTBXitemCVtoSR = nullptr;
    QCheckBox* CB_AllRen = nullptr;
    QToolBar* spTBXToolbar1 = nullptr;
    QMenu *MenuView = nullptr, *MenuTools = nullptr, *MenuZoom = nullptr;
    QAction* ActRefresh = nullptr;
    QToolBar* spTBXToolbar3 = nullptr;
    QAction *spTBXitemDn = nullptr, *spTBXitemUp = nullptr, *spTBXitemSnote = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BtnScan = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TimerHint1 = nullptr;
    QMenu* SpTBXPopupMenu1 = nullptr;
    QMenu* pmSublin = nullptr;
    tButtonX* ColumnButton = nullptr;
    THintWindowX* HintWindow = nullptr;
    QAction *act_ZoomIn = nullptr, *act_ZoomOut = nullptr, *act_ZoomDefault = nullptr;
    QAction *act_AutoBlanking = nullptr, *act_ShrinkColumnWidth = nullptr, *act_AutoColWidth = nullptr;
    QAction *act_ShowNonEditedFieldsCV = nullptr, *act_UseSearchRange = nullptr, *act_StrongStepper = nullptr;
    QAction* act_FindReplaceMode = nullptr;

    // ---- operations (CCView.cpp)
    void ShowWord(int line, const std::string& text);
    int SearchAndFill(int cell);
    void ShowFromBuffer();
    void RefreshFromBuffer();
    void RefreshFromQuery();
    void ClearMarkedRenderings() { MarkedRenderings.fill(0); }
    void SetViewHitBit(std::int32_t pos);
    bool TestViewHitBit(std::int32_t pos) const;
    void ClearViewHitMap();
    void FillGrid();
    void NormalizeColumns();
    void ShowColumnTitles();
    void ClearGrids();
    void ClearCountLabels();
    void AutoSizeColumns();
    void ShowCellInResults(int row, int col);
    void SendSelectionToResults();
    void SendRowsToResults(bool allRows);
    // The word's line-name (file name up to its first ".").
    static std::string LineName(int line);
    // A grid row's cell (grid rows: 0 the titles, 1.. the model rows); null outside.
    const TCViewCell* Cell(int row, int col) const;
    const Twlinf* Info(int row, int col) const;
    Twlinf* MutableInfo(int row, int col);
    // A cell's shown text (a preview may stand in for the rendering).
    void SetCellText(int row, int col, const std::string& text);
    int GridRowCount() const { return static_cast<int>(Rows.Shown.size()) + 1; }

    // ---- panel (CCViewPanel.cpp)
    void BuildUI();
    void ApplySettings();
    void SetZoomStep(int step);
    void ApplyZoom();
    void SaveColumnWidths();
    void LayoutHeader();
    void ShowColumnMenu();
    void ColumnMenuClick(QAction* item);
    void TitleClick(int col);
    void NormalizeStrongBoxText();
    void StepStrong(int delta);
    void ShowStrongConcordance();
    void ToggleStrongNote();
    void ScanClick();
    void Timer1Timer();
    void AllRenderingsClick();
    void PanelMode(int target, int state);
    void StartWordAction(int code);
    void SetFindReplaceMode();
    void ShowCellHint(int row, int col);
    // The hover timer's step over the grid: the word-information pop-up for the
    // cell under the screen point when its column shows the morphology line.
    bool ShowGridWordInfo(TPoint screen);
    void HideCellHint();
    std::vector<int> ColumnWidths() const;
    int LineColumns() const { return ColumnRecord.Count; }
    // ---- find and replace (CCViewFindReplace.cpp)
    // Modes: 0 preview find, 1 preview replace, 2 find and replace, 4 replace,
    // 5 insert before, 6 insert after, 7 make white, 8 make gray.
    void FindReplace(const std::string& findText, const std::string& replaceText, int mode, bool wholeWord,
                     bool caseSensitive, bool styleSensitive);
    std::function<void(int percent)> FindProgress;
    // The find-and-replace dialog's side: its fields prepared for a line, and shown or hidden.
    std::function<void(int line, bool clear)> PrepareFindFields;
    std::function<void(bool show)> ShowFindDialog;

    // ---- mouse (CCViewGrid.cpp)
    void GridMouseDown(QMouseEvent* e);
    void GridMouseMove(QMouseEvent* e);
    void GridMouseUp(QMouseEvent* e);
    void GridMouseEnter();
    void GridMouseLeave();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetCaption(const std::string& text);
    void ApplyRange(tSrchQuery& q) const;
    void ShowLabels();
    void MakeCurrentVisible(int row, int col);
    int FindRowByFirstPos(std::int32_t firstPos) const;
    void DrawSeparatorProgress(int separators);
};

extern TCView* ConcordantView;

} // namespace vlk
