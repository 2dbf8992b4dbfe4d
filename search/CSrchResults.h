#pragma once
// The docked search-results panel: the verses hit by the last search in a
// list, and beside it a page that paints the hit verses one under the other
// (interlinear through the layout engine on plane 1, or the translation's
// verse text), with a scroll bar over the hits. It steps the main window
// through the hits and keeps its own copy of the query and lists it shows.
//
// What is easy to get wrong:
// - ListFilled is 0 while the list is rebuilt: navigation and grid selection
//   do nothing then, and the scroll handler has its own re-entry counter.
// - The page renders on plane 1 with the pass variables of the layout engine,
//   which the interlinear window shares: a render saves and restores them.
// - "All renderings" re-runs the panel's own snapshot, never whatever the
//   engine's current query holds after another scan.
#include "platform/qt/BitmapView.h"
#include "render/cShared.h"
#include "search/engine/CSearchQuery.h"
#include "search/engine/CWLresults.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QScrollBar;
class QTableView;
class QToolButton;

namespace vlk {

// One row of the verse list: its reference and the index of the verse's first hit.
struct TVerseRow {
    std::string Text;
    std::int32_t FirstHit = 0;
    bool operator==(const TVerseRow&) const = default;
};

// The rows of hits 0..hitCount-1: a hit whose VersePos differs from the one
// before starts a row; a verse with several hits ends in "*" and their number.
std::vector<TVerseRow> BuildVerseRows(const std::vector<TSrchHit>& hits, std::int32_t hitCount,
                                      const std::function<std::string(std::uint32_t versePos)>& reference);
// The row of the last verse whose first hit is not after hit (0 when none).
int RowOfHit(const std::vector<TVerseRow>& rows, std::int32_t hit);
// A verse's reference: the book abbreviation of translation 1's versification
// (the searched text's own without a translation), chapter, ":", verse, part.
std::string VerseReferenceText(int textNo, std::uint32_t versePos);
// The clipboard text of "verseList to clipboard".
std::string VerseListText(const std::vector<TVerseRow>& rows, std::int32_t verseCount, std::int32_t wordHitCount,
                          const std::string& textName);
// The block under y through VerseBottoms (entry 0 the top, -1 after the last); 0 when none.
int BlockAtY(const std::array<std::int32_t, 101>& bottoms, std::int32_t y);
// A deep copy of a list set (the panel's snapshot).
void CopyListSet(const tWLresults& from, tWLresults& to);

class TVerseListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void SetRows(std::vector<TVerseRow> rows);
    const std::vector<TVerseRow>& Rows() const { return rows_; }

private:
    std::vector<TVerseRow> rows_;
};

class TSrchResults : public QWidget {
    Q_OBJECT
public:
    explicit TSrchResults(QWidget* parent = nullptr);
    ~TSrchResults() override;

    void InitCreate();
    void ApplySettings();
    void Flash(bool on);
    void FillVerseList();
    void Repaint(std::int32_t firstHit);
    void Refresh();
    void GotoCurrentHit();
    void ClearAll();
    // No hits: the engine's counts and the header's count and hit number go together.
    void ClearHitCount();
    // The counts, the verse list and the page emptied (the hits are gone).
    void EmptyResults();
    // Scroll codes: 0 line up, 1 line down, 8 end of scroll.
    void ScrollBar1Scroll(int code);
    void UpdateTranslationButtons();
    void ApplyZoom(double factor);

    // Tool items.
    void AddTranslationLine(int delta);
    void ClearClick();
    void CVClick();
    void AllRenderingsClick();
    void CopyVerseList();
    // A click in the reference column at y.
    void ReferenceClick(std::int32_t y);

    TQueryOptionBlock QueryOptionBlock;
    std::uint8_t ListFilled = 1;
    std::int32_t TranslationLines = 0;
    std::uint8_t WideMargin = 0;
    std::array<std::int32_t, 101> VerseBottoms{};
    std::int32_t RefColumnWidth = 30;
    // Where each painted block's reference went (left, baseline, width) and,
    // for translation results, the baseline of the block's last text line.
    struct TReferenceLabel {
        std::int32_t Left = 0, Baseline = 0, Width = 0, TextBaseline = -1;
    };
    std::vector<TReferenceLabel> ReferenceLabels;
    // The query and lists of the results shown ("All renderings" re-runs them).
    tSrchQuery OwnQuery;
    tWLresults OwnLists;
    bool HasOwnQuery = false;
    // The lists of the scan just run when they are not the engine's
    // SelectedLists (a word search's own); the next FillVerseList takes them.
    const tWLresults* ScannedLists = nullptr;

    QWidget* Header = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* BtnPlus = nullptr;
    QToolButton* BtnMinus = nullptr;
    QToolButton* BtnClear = nullptr;
    QToolButton* BtnCV = nullptr;
    QCheckBox* CB_AllRen = nullptr;
    QTableView* AdvStringGrid1 = nullptr;
    TVerseListModel* VerseModel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* CopytoClipboard1 = nullptr;
    QAction* GotoexportSearchResults1 = nullptr;
    QScrollBar* ScrollBarV1 = nullptr;
    gfx::BitmapView* PaintBox1 = nullptr;
    QTimer FlashTimer;
    bool Flashing = false;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();
    void ScrollBarChanged(int pos);
    void GridRowSelected(int row);
    void PaintInterlinearBlock(std::int32_t hit, std::int32_t& y, std::int32_t bottom, std::int32_t textLeft,
                               std::int32_t textRight);
    void PaintTranslationBlock(std::int32_t hit, std::int32_t& y, std::int32_t bottom, std::int32_t textLeft,
                               std::int32_t textRight);
    void PaintTranslationLines(const std::vector<std::int32_t>& versePositions, std::int32_t top, std::int32_t bottom,
                               std::int32_t left, std::int32_t right);
    void PaintReference(std::int32_t hit, std::int32_t top, std::int32_t bottom);
    void SnapshotQuery();
    bool OverDivider(std::int32_t y) const;
    TViewArea PointerArea(QPoint p) const;
    int WordCellAt(QPoint p, int& row) const;
    // The hover bar on the word cell (row) of the page; -1 removes it.
    void ShowHoverFrame(int cell, int row);

    // The width of the widest one-line reference of the searched text.
    std::int32_t WidestReference();

    int scrollGuard_ = 0;
    std::int32_t textBaseline_ = -1;  // last text line of the translation block just painted
    std::int32_t divider_ = -1;  // y of the divider above the translation lines, -1 without
    bool draggingDivider_ = false;
    std::int32_t hoverCell_ = -1;
    bool gridLock_ = false;
    double baseFontHeight_ = 14;
    int baseGridWidth_ = 101;
};

// The panel; created by the shell, never destroyed before the end.
extern TSrchResults* SearchResultsPanel;

// The results panel's "All renderings" box by state code (target 0); targets
// 1 and 3 belong to the concordant view and go to its hook.
void SetPanelMode(int target, int state);

} // namespace vlk
