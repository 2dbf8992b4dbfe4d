#pragma once
// The edit-log viewer: the edits of one sublinear line as a table, one row
// per line of the line's ".log" file; a click on a row shows the edited word
// in the interlinear window and frames it.
//
// What is easy to get wrong:
// - Log lines come in three shapes: the editor's (with a passage), the
//   store's "SC"/"AC"/"SI"/"AI" (empty passage, renderings with blanks) and
//   the gray-tag step's ("=", the old rendering, an empty field, the
//   reference). Only the date ends at a blank; every other field at a TAB.
// - Old and New are bytes of the line's encoding.
#include <QAbstractTableModel>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QTableView;

namespace vlk {

inline constexpr int LogColumns = 7;
using TLogRow = std::array<std::string, LogColumns>;

// Date, time, position, passage, kind, old, new; a missing field is empty.
TLogRow SplitLogLine(const std::string& line);

class TLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows as split; Old and New shown through the line's character map.
    void SetRows(std::vector<TLogRow> rows, int line);
    const TLogRow& Row(int r) const { return rows_.at(static_cast<std::size_t>(r)); }

private:
    std::vector<TLogRow> rows_;
    std::vector<std::array<QString, LogColumns>> shown_;
};

class TfrmLogView : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLogView(QWidget* parent = nullptr);
    // The narrowest its first showing makes it to stand beside the main window
    // rather than over its text: date, time, passage, kind and most of "Old".
    static constexpr int NarrowestFirstWidth = 520;

    // The names of lines (without extension) in their order, the first selected;
    // the names of an earlier call go first.
    void LoadLogNames(const std::vector<std::string>& names);
    // The chosen line's log into the grid; a missing log leaves it as it was.
    void ComboBox1CloseUp();
    // Goes to the edit of row r and frames its word.
    void AdvStringGrid1Click(int row);

    QComboBox* ComboBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QTableView* AdvStringGrid1 = nullptr;
    TLogModel* Model = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Created at start-up; null before.
extern TfrmLogView* frmLogView;

} // namespace vlk
