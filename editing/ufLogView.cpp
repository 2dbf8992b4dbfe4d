/*
 * Shows an edit log as a table and leads from a row back to the edited word. A name picked in the
 * combo box makes ComboBox1CloseUp read that log, cut its lines with SplitLogLine and give the
 * rows to the model, together with the number of the interlinear line whose codec turns Old and
 * New into text. A click takes the position from the model's row, moves the views there and, if
 * the word has a cell, sets the shared ActionLine, ActionRow and ActionCell before the frame is
 * drawn. Both steps do nothing while IntLin is null.
 */
#include "editing/ufLogView.h"

#include "editing/cREdit.h"
#include "platform/core/Files.h"
#include "render/CIntLinWin.h"
#include "render/UTxtDrw.h"
#include "render/UViewHost.h"
#include "render/Ufocus.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <sstream>

namespace vlk {

TfrmLogView* frmLogView = nullptr;

namespace {
// The values follow the order of the fields in a log line and also index TLogRow and kHeaders, so
// all of these must change together.
enum { colDate, colTime, colPos, colPassage, colKind, colOld, colNew };
const char* const kHeaders[LogColumns] = {"Date", "Time", "", "Passage", "EditType", "Old", "New"};
} // namespace

// Cuts from left to right and stops when no separator is left, so a short line leaves its
// remaining fields empty; a line without a blank is all date.
TLogRow SplitLogLine(const std::string& line) {
    TLogRow row;
    std::size_t at = line.find(' ');
    row[colDate] = line.substr(0, at);
    for (int f = colTime; f < LogColumns && at != std::string::npos; ++f) {
        const std::size_t from = at + 1;
        // The last field takes the rest of the line, TABs included.
        at = f == colNew ? std::string::npos : line.find('\t', from);
        row[static_cast<std::size_t>(f)] = line.substr(from, at == std::string::npos ? std::string::npos : at - from);
    }
    // The gray-tag step writes "=", the old rendering, an empty field and the reference.
    if (row[colPassage] == "=") {
        // With | for a TAB, "D T|57|=|old||ref" is first cut to kind "old" and new "ref"; it ends
        // as passage "ref", kind "=", old "old" and an empty new. The copy is needed because the
        // kind is overwritten before Old is set.
        const std::string old = row[colKind];
        row[colPassage] = row[colNew];
        row[colKind] = "=";
        row[colOld] = old;
        row[colNew].clear();
    }
    return row;
}

int TLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : LogColumns; }

QVariant TLogModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(shown_.size())) return {};
    return shown_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

QVariant TLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= LogColumns) return {};
    return QString::fromLatin1(kHeaders[section]);
}

// Keeps the bytes in rows_ for the click handler and converts them once into shown_, so data() has
// nothing to convert while painting. Both vectors must keep the same length and order. A negative
// line takes the default codec.
void TLogModel::SetRows(std::vector<TLogRow> rows, int line) {
    beginResetModel();
    rows_ = std::move(rows);
    shown_.clear();
    const TLineCodec codec = line >= 0 ? TLineCodec::OfLine(line) : TLineCodec();
    for (const TLogRow& r : rows_) {
        std::array<QString, LogColumns> s;
        for (int c = 0; c < LogColumns; ++c) {
            const std::string& f = r[static_cast<std::size_t>(c)];
            s[static_cast<std::size_t>(c)] =
                c == colOld || c == colNew ? codec.ToWide(f) : QString::fromLatin1(f.c_str());
        }
        shown_.push_back(std::move(s));
    }
    endResetModel();
}

TfrmLogView::TfrmLogView(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLogView"));
    setWindowTitle(QStringLiteral("Log View"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Label1 = new QLabel(QStringLiteral("*.log"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Model = new TLogModel(this);
    AdvStringGrid1 = new QTableView(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    // The model has to be set before columns are hidden or sized, because the header has no
    // sections without it.
    AdvStringGrid1->setModel(Model);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AdvStringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(21);
    AdvStringGrid1->setColumnHidden(colPos, true);
    AdvStringGrid1->setColumnWidth(colPassage, 100);
    AdvStringGrid1->setColumnWidth(colKind, 40);
    AdvStringGrid1->setColumnWidth(colOld, 250);
    AdvStringGrid1->setColumnWidth(colNew, 250);
    // Every caption is shown whole ("EditType" in a 40-pixel column was cut).
    const QFontMetrics header = AdvStringGrid1->horizontalHeader()->fontMetrics();
    for (int c = 0; c < LogColumns; ++c) {
        if (c == colPos) continue;
        const int caption = header.horizontalAdvance(QString::fromLatin1(kHeaders[c])) + 16;
        if (AdvStringGrid1->columnWidth(c) < caption) AdvStringGrid1->setColumnWidth(c, caption);
    }
    // activated is sent when the user picks an entry, even the current one, which rereads the log.
    // setCurrentIndex in LoadLogNames does not send it, so filling in the names loads nothing.
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1CloseUp(); });
    connect(AdvStringGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) AdvStringGrid1Click(i.row());
    });
    // At first as wide as its columns: a row shows whole without scrolling.
    int columns = 0;
    for (int c = 0; c < LogColumns; ++c)
        if (!AdvStringGrid1->isColumnHidden(c)) columns += AdvStringGrid1->columnWidth(c);
    // Adds both frame edges, the scroll bar and 2 spare pixels. The 12 below is the 6-pixel margin
    // that resizeEvent leaves on each side: a grid of 800 gives 812, one of 700 gives 760.
    const int grid = columns + 2 * AdvStringGrid1->frameWidth() + AdvStringGrid1->verticalScrollBar()->sizeHint().width() + 2;
    resize(std::max(760, 12 + grid), 400);
}

void TfrmLogView::resizeEvent(QResizeEvent*) {
    ComboBox1->setGeometry(6, 6, 200, 24);
    Label1->setGeometry(212, 6, 60, 24);
    AdvStringGrid1->setGeometry(6, 36, width() - 12, height() - 42);
}

void TfrmLogView::LoadLogNames(const std::vector<std::string>& names) {
    ComboBox1->clear();
    for (const std::string& n : names) ComboBox1->addItem(QString::fromStdString(n));
    if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
}

void TfrmLogView::ComboBox1CloseUp() {
    if (!IntLin || ComboBox1->currentIndex() < 0) return;
    const std::string name = ComboBox1->currentText().toStdString();
    std::string bytes;
    if (!ReadWholeFile(WithTrailingSlash(IntLin->TextDir) + name + ".log", bytes)) return;
    std::vector<TLogRow> rows;
    std::size_t from = 0;
    // A newline at the end of the file adds no row, but an empty line in between becomes an empty
    // row. A last line without a newline is still taken.
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(SplitLogLine(line));
        from = end + 1;
    }
    // The line whose list the log belongs to, for its character map.
    int lineNo = -1;
    // Without a match lineNo stays -1 and the default codec is used; of several matches the last
    // one counts, as in AdvStringGrid1Click.
    for (int L = 1; L < IntLin->Lines.Count(); ++L)
        if (EqualsNoCase(StripExtension(IntLin->Lines.Line(L).FileName), name)) lineNo = L;
    Model->SetRows(std::move(rows), lineNo);
    AdvStringGrid1->setColumnHidden(colPos, true);
}

void TfrmLogView::AdvStringGrid1Click(int row) {
    if (!IntLin || !CalcPos[0] || row < 0 || row >= Model->rowCount()) return;
    std::int32_t p = StrValue(Model->Row(row)[colPos]);
    TCalcpos& cp = *CalcPos[0];
    cp.SetPosition(p);
    TVerseRef ref;
    ref.BookCode = cp.Bks();
    ref.BookAbbrev = cp.Bka();
    ref.BookNo = static_cast<std::uint8_t>(cp.Bnr());
    ref.Chapter = cp.Chapter();
    // A separate copy goes to VerseStartBefore, because p must still be the row's own position
    // when the cell is looked up below.
    std::int32_t marker = p;
    IntLin->VerseStartBefore(marker, ref);
    ViewHost->SetTranslationsPendingRef(ref);
    ViewHost->GotoPosition(ref, 3, true, true);

    // The edited word's cell in the interlinear window, framed.
    int cell = 0;
    // Without a cell the views have already moved, but the Action values and the frame settings
    // stay as they were.
    if (!Focus.FindCellOfWord(p, 0, cell)) return;
    const std::string name = ComboBox1->currentText().toStdString();
    for (int L = 1; L < IntLin->Lines.Count(); ++L)
        if (EqualsNoCase(StripExtension(IntLin->Lines.Line(L).FileName), name)) ActionLine = static_cast<std::uint8_t>(L);
    // Row 0 stands when the line is not among the visible ones looked at, which end at index 20.
    ActionRow = 0;
    const TLineLayout& lay = IntLin->Lines.Layout;
    for (int i = 0; i < lay.VisibleCount && i <= 20; ++i)
        if (lay.VisibleLines[i].Line == ActionLine) ActionRow = static_cast<std::uint8_t>(i);
    ActionCell = cell;
    Focus.ClickFrame.Plane = 0;
    Focus.ClickFrame.Enabled = 1;
    Focus.DrawSelectionFrame();
}

} // namespace vlk
