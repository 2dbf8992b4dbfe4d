#pragma once
// The search-text window: for each word cell of the query the match list the
// engine built, one row per entry (and per combination of renderings) with
// its count in the range. The user selects rows; the window copies them into
// the engine's SelectedLists and runs the scan, or hands the active tab to the
// concordant view. It owns the query the search form fills.
//
// What is easy to get wrong:
// - Grid row r shows record r + 1 of its list; a row's record and the list
//   must come from the same preparation (ResetTabs empties both views).
// - SelectedLists' line flags come from the selected cells' own list flags:
//   the store's counting passes rewrite WordLists' set flags meanwhile.
// - A cell whose selection passes 32000 rows gives an empty list, explicitly.
#include "search/engine/CSearchQuery.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vlk {

class TRangePanel;
class tWLresults;

inline constexpr int MaxSelectedRows = 32000;

// "%6d", then " /" when lines take part, then "%4d" only when txt > sub; empty for 0.
std::string CountText(std::int32_t txt, std::int32_t sub, bool linesTakePart);
// Column widths of an interlinear result grid: text columns of 150 × z while
// that much is left, the last text column takes the rest, the count column its
// share (100 × z) - 1.
std::vector<int> SpreadColumns(int clientWidth, double zoom, int textColumns);
std::vector<int> SpreadTranslationColumns(int clientWidth, double zoom);

// A result grid's model over list `Cell` of SearchEngine->WordLists.
class TResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TResultGridModel(int cell, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Shows the list as it is now (Count records); Clear shows nothing.
    void Reload();
    void Clear();
    // The line of column c (-1 for column 0 and the count column).
    int LineOfColumn(int c) const;
    bool IsCountColumn(int c) const { return c == static_cast<int>(lines_.size()) + 1; }
    // The bytes of a cell and the line whose font and map draw them (-1: translation font).
    std::string CellBytes(int row, int column, int& line) const;

    const int Cell;
    bool Translation = false;
    std::uint8_t TextNo = 0;
    std::vector<int> lines_;  // lines of columns 1..
    std::vector<std::string> headers_;

private:
    int rows_ = 0;
};

class TFrmSearchText : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSearchText(QWidget* parent = nullptr);

    void ResetTabs();
    void ClearResultGrid(int cell);
    // Every grid empty (the results panel's ClearAll).
    void ClearAllGrids();
    void SetupResultGrids();
    void RunSearch();
    bool CollectSelections(bool allRenderings);
    void SetWholeTextRange();
    void SetSearchDefaults();
    void PageControl1Change();
    void PrepareCount();
    void CViewClick();
    // The grid of a cell shows its list again, with every data row selected.
    void ShowList(int cell, bool selectAll);
    int SelectedRowCount(int cell) const;
    std::vector<int> SelectedRows(int cell) const;

    tSrchQuery Query;
    QTabWidget* TabControl1 = nullptr;
    std::array<QTableView*, 10> Grids{};
    std::array<TResultGridModel*, 10> Models{};
    QCheckBox* CBsrchmode = nullptr;
    QPushButton* Bn_SrchText = nullptr;
    QPushButton* bbCview1 = nullptr;
    QComboBox* CB_SRMode = nullptr;
    TRangePanel* RangePanel1 = nullptr;
    QCheckBox* CB_allBooks1 = nullptr;

    // The search form: its logic-mode choice, and it is hidden when this window closes.
    QWidget* SearchForm = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SpreadGrid(int cell);
};

extern TFrmSearchText* FrmSearchText;

} // namespace vlk
