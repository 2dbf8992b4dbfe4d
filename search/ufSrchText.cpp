/*
 * Shows the match list of each query cell as a table of words, lets the user pick rows, and runs
 * the search on the picked ones. The grids hold no words of their own: each model reads its cell's
 * list in the engine's WordLists when a cell is drawn, so it has to be reloaded after that list
 * changes. SetupResultGrids derives the columns from the query's lines. CollectSelections then
 * copies the picked records into the engine's SelectedLists and completes the query's options,
 * after which RunSearch or CViewClick passes them on. Switching tabs goes through PrepareCount,
 * which recounts the occurrences for the list now in front.
 */
#include "search/ufSrchText.h"
#include "render/UFormPlace.h"

#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "render/CRangePanel.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "search/CSrchResults.h"
#include "search/USearchHost.h"
#include "search/engine/cSearch.h"
#include "store/UConvert.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cstdio>

namespace vlk {

TFrmSearchText* FrmSearchText = nullptr;

namespace {

std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }
// A zoom of zero or less counts as 1, so sizes multiplied by it cannot collapse to nothing.
double Zoom() { return ZoomFactor > 0 ? ZoomFactor : 1.0; }
QColor Q(TColor c) { return gfx::ToQColor(static_cast<gfx::TColor>(ColorToRGB(c))); }

// Data rows drawn through the renderer in their line's font, map and direction.
class ResultDelegate : public QStyledItemDelegate {
public:
    ResultDelegate(TResultGridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        // The pen is changed only between save and restore, so the text below starts from the
        // painter's original state.
        p->save();
        if (selected) {
            p->fillRect(r, Q(0xEFCAC0));
            p->setPen(Q(0xFFE4D6));
            p->drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            p->fillRect(r, Qt::white);
        }
        p->restore();
        if (!RenderTxt || !IntLin) return;
        TRenderTxt& rt = *RenderTxt;
        gfx::Canvas canvas(p);
        // The renderer is shared, and the canvas here lives only as long as this call, so the old
        // one must go back before returning. The alignment, clip, font and map settings are not
        // restored and stay as this cell left them.
        gfx::Canvas* const old = rt.canvas;
        rt.canvas = &canvas;
        rt.textAlign = TextAlignBaseline;
        rt.colorTags = 1;
        rt.clip = 1;
        rt.noTruncate = 1;
        // QRect's bottom is the last row inside, hence the + 1. A cell at top 0 with height 20 has
        // bottom 19, so the baseline lies at 20 - 6 = 14.
        const int baseline = r.bottom() + 1 - Round(0.3 * r.height());
        const gfx::Rect clip = gfx::Rect::FromQRect(r);
        int w = 0;
        if (model_->IsCountColumn(index.column())) {
            const std::string text = index.data().toString().toStdString();
            rt.SelectFont(0, 25, 0);
            rt.charMapMode = 0;
            rt.rightToLeft = 0;
            rt.SetTextClr(0xFF0000);
            rt.ResetTagState();
            // Right-aligned by measuring: the text ends 5 pixels inside the right edge. The font
            // and map mode have to be set before the width is taken, or it would be measured for
            // whatever was drawn last.
            rt.DrawAnsiText(r.right() + 1 - 5 - rt.TextWidthA(text), baseline, clip, text, w);
        } else {
            // CellBytes reports through L which line the bytes belong to. When it stays -1 they
            // belong to no interlinear line and are drawn unmapped, left to right, in the
            // translation colour.
            int L = -1;
            const std::string bytes = model_->CellBytes(index.row(), index.column(), L);
            if (L < 0) {
                rt.SelectFont(0, 20, 0);
                rt.charMapMode = 0;
                rt.rightToLeft = 0;
                rt.SetTextClr(TranslationFonts[0].Color);
                rt.ResetTagState();
                rt.DrawAnsiText(r.left() + 10, baseline, clip, bytes, w);
            } else {
                const Tsubl& line = IntLin->Lines.Line(L);
                rt.SelectFont(0, L, 0);
                rt.charMapMode = line.Remap > 0 ? 1 : 0;
                rt.charMap = &IntLin->CharMaps[L];
                rt.rightToLeft = line.RightToLeft ? 1 : 0;
                rt.SetTextClr(line.Fonts[0].Color);
                rt.ResetTagState();
                // The anchor is the side where reading starts: 5 pixels inside the right edge for
                // a right-to-left line, otherwise 5 pixels inside the left.
                rt.DrawAnsiText(line.RightToLeft ? r.right() + 1 - 5 : r.left() + 5, baseline, clip, bytes, w);
            }
        }
        rt.canvas = old;
    }

private:
    TResultGridModel* model_;
};

std::string FormatInt(const char* fmt, std::int32_t v) {
    // A 32-bit number takes at most 11 characters, so the short formats used here fit; snprintf
    // would cut anything longer.
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

} // namespace

// Text of the count column. 120 and 45 with lines give "   120 /  45"; 120 and 120 give "   120
// /", because the second number appears only when it is smaller than the first. A count of zero or
// less gives an empty text, and without lines only the first number is written.
std::string CountText(std::int32_t txt, std::int32_t sub, bool linesTakePart) {
    if (txt <= 0) return {};
    std::string s = FormatInt("%6d", txt);
    if (linesTakePart) {
        s += " /";
        if (txt > sub) s += FormatInt("%4d", sub);
    }
    return s;
}

// Widths of the text columns followed by the count column. At width 600, zoom 1 and three text
// columns, the count's share is 100 and 500 remain: each column takes 150 and the last also gets
// the 50 left over, giving 150, 150, 200 and 99. At width 300 the columns are served from the left
// until nothing remains: 150, 50, 0 and 99.
std::vector<int> SpreadColumns(int clientWidth, double zoom, int textColumns) {
    std::vector<int> w(static_cast<std::size_t>(textColumns + 1), 0);
    const int share = Round(100 * zoom);
    const int step = Round(150 * zoom);
    int left = clientWidth - share;
    for (int c = 0; c < textColumns; ++c) {
        const int take = std::max(0, std::min(step, left));
        w[static_cast<std::size_t>(c)] = take;
        left -= take;
    }
    // The guard keeps the index from going below zero when there are no text columns.
    if (textColumns > 0) w[static_cast<std::size_t>(textColumns - 1)] += std::max(0, left);
    // One pixel is held back, so when the share fits, all columns together come to one less than
    // the client width.
    w[static_cast<std::size_t>(textColumns)] = std::max(0, share - 1);
    return w;
}

// Word column and count column. Width 600 at zoom 1 gives 525 and 74. At width 50 the first would
// be -25 and is cut to 0, while the count column keeps its 74 and reaches past the edge.
std::vector<int> SpreadTranslationColumns(int clientWidth, double zoom) {
    const int first = clientWidth - Round(75 * zoom);
    return {std::max(0, first), std::max(0, clientWidth - first - 1)};
}

// ---- the model

TResultGridModel::TResultGridModel(int cell, QObject* parent) : QAbstractTableModel(parent), Cell(cell) {}

int TResultGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
// Column 0 is the main word, then comes one column per entry of lines_, and the last is the count,
// hence the + 2. A translation has no lines and so gets two columns.
int TResultGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size()) + 2;
}

int TResultGridModel::LineOfColumn(int c) const {
    if (c >= 1 && c <= static_cast<int>(lines_.size())) return lines_[static_cast<std::size_t>(c - 1)];
    return -1;
}

// The raw bytes of a text cell, tags included, with line set to the interlinear line whose font
// and map they need, or -1 if there is none. The row is checked against the engine's present
// count, not the cached rows_, since the list may have changed after the last Reload.
std::string TResultGridModel::CellBytes(int row, int column, int& line) const {
    line = -1;
    const TSrchList* list = SearchEngine ? SearchEngine->WordLists.List(Cell) : nullptr;
    if (!list || row < 0 || row >= list->Count || !IntLin) return {};
    // Grid rows count from 0 and records from 1.
    const TSrchResultRec& rec = list->Rec(row + 1);
    if (Translation) {
        TWordGP* gp = TextNo >= 1 && TextNo <= 10 ? WordGP[TextNo] : nullptr;
        return column == 0 && gp ? gp->GetWord(rec.Entry) : std::string();
    }
    if (column == 0) {
        // Set before the read, so a failed read still counts as a main-text cell, only an empty
        // one.
        line = 0;
        Twlistrec e;
        try {
            // An entry number outside the table leaves the cell blank; the exception must not
            // escape into Qt's paint or data calls, which cannot handle one.
            IntLin->GetEntry(0, rec.Entry, e);
        } catch (const RangeError&) {
            return {};
        }
        return e.text;
    }
    const int L = LineOfColumn(column);
    if (L < 0) return {};
    line = L;
    try {
        // The record holds one rendering number per line, so the same main word can fill several
        // rows with different renderings.
        return IntLin->GetSublinearText(L, rec.Entry, rec.Rendering[static_cast<std::size_t>(L)]);
    } catch (const RangeError&) {
        return {};
    }
}

// Plain text of a cell. The delegate uses it only for the count column; it draws the other columns
// from CellBytes, because the tags stripped here carry the colours.
QVariant TResultGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    if (IsCountColumn(index.column())) {
        TSrchList* list = SearchEngine ? SearchEngine->WordLists.List(Cell) : nullptr;
        // Counters are numbered from 1 as well, so row 0 needs at least two elements. A list
        // without counters yet shows an empty count.
        if (!list || index.row() + 1 >= static_cast<int>(list->Counters.size())) return QString();
        const TSrchCounter& c = list->Counter(index.row() + 1);
        return QString::fromStdString(CountText(c.TxtCount, c.SubCount, !lines_.empty()));
    }
    int L = -1;
    const std::string bytes = CellBytes(index.row(), index.column(), L);
    if (L >= 0) return QString::fromStdU16String(ShownLineText(L, TRenderTxt::StripTags(bytes)));
    return QString::fromLatin1(TRenderTxt::StripTags(bytes).c_str());
}

QVariant TResultGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section >= 0 && static_cast<std::size_t>(section) < headers_.size())
        return QString::fromStdString(headers_[static_cast<std::size_t>(section)]);
    return {};
}

// Takes over the row count of the engine's list. The reset makes the view drop its selection, so a
// caller that wants to keep it has to save it first and select again afterwards.
void TResultGridModel::Reload() {
    beginResetModel();
    const TSrchList* list = SearchEngine ? SearchEngine->WordLists.List(Cell) : nullptr;
    rows_ = list ? list->Count : 0;
    endResetModel();
}

// Empties the view only; the engine's list stays as it is.
void TResultGridModel::Clear() {
    beginResetModel();
    rows_ = 0;
    endResetModel();
}

// ---- the window

TFrmSearchText::TFrmSearchText(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmSearchText"));
    setWindowTitle(QStringLiteral("search query word-list match -- search text"));
    Query.QueryOptionBlock.QueryOrigin = 2;
    TabControl1 = new QTabWidget(this);
    TabControl1->setObjectName(QStringLiteral("PageControl1"));
    // All ten grids are made once and their tabs are later shown or hidden. Each grid owns its
    // model and delegate, and the tab widget owns the grid.
    for (int c = 0; c < 10; ++c) {
        auto* grid = new QTableView;
        grid->setObjectName(QStringLiteral("ResultGrid%1").arg(c));
        Models[static_cast<std::size_t>(c)] = new TResultGridModel(c, grid);
        grid->setModel(Models[static_cast<std::size_t>(c)]);
        grid->setItemDelegate(new ResultDelegate(Models[static_cast<std::size_t>(c)], grid));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->setShowGrid(false);
        grid->setFrameShape(QFrame::NoFrame);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(16);
        grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #FFFFE0; }"));
        Grids[static_cast<std::size_t>(c)] = grid;
        TabControl1->addTab(grid, QStringLiteral("# %1").arg(c));
    }
    CBsrchmode = new QCheckBox(QStringLiteral("All renderings"), this);
    CBsrchmode->setToolTip(QStringLiteral("Show all renderings of main text word = search with main text only"));
    Bn_SrchText = new QPushButton(QStringLiteral("&Search"), this);
    Bn_SrchText->setObjectName(QStringLiteral("Bn_SrchText"));
    bbCview1 = new QPushButton(QStringLiteral("C.View"), this);
    bbCview1->setObjectName(QStringLiteral("bbCview1"));
    CB_SRMode = new QComboBox(this);
    CB_SRMode->addItems({QStringLiteral("Normal"), QStringLiteral("Difference ( XOR )"),
                         QStringLiteral("Substract ( AND NOT )")});
    CB_SRMode->setCurrentIndex(0);
    RangePanel1 = new TRangePanel(this);
    RangePanel1->setTitle(QStringLiteral("Range"));
    CB_allBooks1 = new QCheckBox(QStringLiteral("All books"), this);
    CB_allBooks1->setChecked(true);
    for (int i = 0; i < TabControl1->count(); ++i) TabControl1->setTabVisible(i, i == 0);

    connect(Bn_SrchText, &QPushButton::clicked, this, [this] {
        // Set before RunSearch, which copies the option block to the results panel and passes the
        // origin to SetPanelMode.
        Query.QueryOptionBlock.QueryOrigin = 4;
        RunSearch();
    });
    connect(bbCview1, &QPushButton::clicked, this, &TFrmSearchText::CViewClick);
    // clicked answers only to the user, not to setChecked. Unticking leaves the range as it
    // stands.
    connect(CB_allBooks1, &QCheckBox::clicked, this, [this](bool on) {
        if (on) SetWholeTextRange();
    });
    connect(TabControl1, &QTabWidget::currentChanged, this, [this] {
        if (!AppInfo.StartingUp) PageControl1Change();
    });
    // A range is valid when both fields are filled and the end does not lie before the start.
    // Without a position table for the text the order goes unchecked. The clamp keeps the text
    // number inside the table array.
    connect(RangePanel1, &TRangePanel::OnTestValid, this, [this] {
        TRangePanel& r = *RangePanel1;
        TCalcpos* cp = CalcPos[std::clamp<int>(Query.QueryOptionBlock.TextNo, 0, 10)];
        r.RangeValid = !r.StartField()->text().trimmed().isEmpty() && !r.EndField()->text().trimmed().isEmpty() &&
                       (!cp || cp->RefGreaterOrEqual(r.EndRef, r.StartRef));
    });
    connect(RangePanel1, &TRangePanel::OnStaticTextMouseDown, this,
            [this](QLabel* field, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
                SearchHost->OpenRangeSelector(RangePanel1, field->mapToGlobal(QPoint(x, y)));
            });
    // Decided once, at construction: the hook must already be set by then for the button to start
    // enabled.
    bbCview1->setEnabled(static_cast<bool>(SearchLaterWindows.ConcordantSearchAndFill));
    const TFormBounds& b = FormBounds[4];
    if (b.Width <= 0 || b.Height <= 0) resize(620, 380);
    PlaceForm(this, 4);
}

void TFrmSearchText::resizeEvent(QResizeEvent*) {
    // The button column is as wide as the range fields need to show a reference whole.
    const int bw = std::max(110, RangePanel1->minimumSizeHint().width());
    // At width 620 with a button column of 110, the tabs end at 502 and the buttons run from 506
    // to 616. The lower bound of 0 keeps a very small window from giving negative sizes.
    TabControl1->setGeometry(4, 4, std::max(0, width() - bw - 12), std::max(0, height() - 7));
    const int x = width() - bw - 4;
    Bn_SrchText->setGeometry(x, 24, bw, 26);
    bbCview1->setGeometry(x, 56, bw, 26);
    CBsrchmode->setGeometry(x, 88, bw, 20);
    CB_SRMode->setGeometry(x, 112, bw, 22);
    RangePanel1->setGeometry(x, 140, bw, 100);
    CB_allBooks1->setGeometry(x, 244, bw, 20);
    for (int c = 0; c < 10; ++c) SpreadGrid(c);
}

void TFrmSearchText::closeEvent(QCloseEvent* e) {
    // The search form goes away together with this window.
    if (SearchForm && SearchForm->isVisible()) SearchForm->hide();
    QWidget::closeEvent(e);
}

void TFrmSearchText::hideEvent(QHideEvent* e) {
    SearchHost->CloseRangeSelector();
    QWidget::hideEvent(e);
}

void TFrmSearchText::keyPressEvent(QKeyEvent* e) {
    // Only a nonzero answer from the view host passes the key on to Qt.
    if (ViewHost->HandleKey(this, e->key(), e->modifiers(), true) != 0) QWidget::keyPressEvent(e);
}

void TFrmSearchText::ClearResultGrid(int cell) {
    Models[static_cast<std::size_t>(cell)]->Clear();
    Grids[static_cast<std::size_t>(cell)]->viewport()->update();
}

void TFrmSearchText::ClearAllGrids() {
    for (int c = 0; c < 10; ++c) ClearResultGrid(c);
}

void TFrmSearchText::ResetTabs() {
    for (int c = 0; c < 10; ++c) {
        ClearResultGrid(c);
        TabControl1->setTabText(c, QStringLiteral("# %1").arg(c));
        TabControl1->setTabVisible(c, c == 0);
    }
}

// The selection has to follow Reload, whose reset clears it. Without selectAll the list therefore
// comes up with nothing selected.
void TFrmSearchText::ShowList(int cell, bool selectAll) {
    TResultGridModel* m = Models[static_cast<std::size_t>(cell)];
    m->Reload();
    QTableView* g = Grids[static_cast<std::size_t>(cell)];
    if (selectAll && m->rowCount() > 0) {
        const QItemSelection all(m->index(0, 0), m->index(m->rowCount() - 1, m->columnCount() - 1));
        g->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

int TFrmSearchText::SelectedRowCount(int cell) const { return static_cast<int>(SelectedRows(cell).size()); }

// A row counts as selected with any of its cells: the columns change with the
// query's lines while a selection stands.
std::vector<int> TFrmSearchText::SelectedRows(int cell) const {
    std::vector<int> rows;
    for (const QItemSelectionRange& r : Grids[static_cast<std::size_t>(cell)]->selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row) rows.push_back(row);
    // A row picked through separate column ranges turns up more than once. Sorting and dropping
    // repeats keeps CollectSelections from copying a record twice and leaves the records in list
    // order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TFrmSearchText::SetupResultGrids() {
    const TQueryOptionBlock& o = Query.QueryOptionBlock;
    for (int c = 0; c < Query.Words.CellCount && c < 10; ++c) {
        TResultGridModel* m = Models[static_cast<std::size_t>(c)];
        QTableView* g = Grids[static_cast<std::size_t>(c)];
        // The columns change with the lines: the selection survives the reset.
        const std::vector<int> selected = SelectedRows(c);
        g->setUpdatesEnabled(false);
        m->Translation = o.Mode == 0;
        m->TextNo = o.TextNo;
        m->lines_.clear();
        m->headers_.clear();
        int h = 10;
        if (o.Mode == 1 && IntLin) {
            // The row height follows the tallest font among the lines used, starting from 10. Font
            // heights can be negative, hence abs.
            for (int L = 0; L < IntLin->Lines.Count(); ++L)
                if (Query.LineUsed[L]) h = std::max(h, std::abs(IntLin->Lines.Line(L).Fonts[0].Height));
            m->headers_.push_back(StripExtension(IntLin->Lines.Line(0).FileName));
            for (int L = 1; L < IntLin->Lines.Count(); ++L)
                if (Query.LineUsed[L]) {
                    m->lines_.push_back(L);
                    m->headers_.push_back(StripExtension(IntLin->Lines.Line(L).FileName));
                }
            m->headers_.push_back("Count Txt/Sub");
        } else {
            h = std::max(h, std::abs(TranslationFonts[0].Height));
            TWordGP* gp = o.TextNo >= 1 && o.TextNo <= 10 ? WordGP[o.TextNo] : nullptr;
            m->headers_.push_back(gp ? gp->Name : std::string());
            m->headers_.push_back("Count");
        }
        // Points to pixels at 96 dpi with 1.2 line spacing: a height of 12 at zoom 1 gives 19.2,
        // so 19 pixels.
        const int rowHeight = Round(h * Zoom() * 1.2 * 96.0 / 72.0);
        g->verticalHeader()->setDefaultSectionSize(rowHeight);
        g->horizontalHeader()->setFixedHeight(rowHeight);
        m->Reload();
        // Rebuilt across the new number of columns; rows beyond the end of the new list are
        // dropped.
        QItemSelection keep;
        for (int r : selected)
            if (r < m->rowCount()) keep.select(m->index(r, 0), m->index(r, m->columnCount() - 1));
        g->selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        SpreadGrid(c);
        g->setUpdatesEnabled(true);
    }
}

void TFrmSearchText::SpreadGrid(int cell) {
    TResultGridModel* m = Models[static_cast<std::size_t>(cell)];
    QTableView* g = Grids[static_cast<std::size_t>(cell)];
    const int w = g->viewport()->width();
    const std::vector<int> widths =
        m->Translation ? SpreadTranslationColumns(w, Zoom()) : SpreadColumns(w, Zoom(), static_cast<int>(m->lines_.size()) + 1);
    for (std::size_t c = 0; c < widths.size() && static_cast<int>(c) < m->columnCount(); ++c)
        g->setColumnWidth(static_cast<int>(c), widths[c]);
}

// Copies the selected rows of every cell into SelectedLists and fills in the query's options and
// range. It returns false before touching those lists if any cell has no selected row, since a
// query needs a word from each.
bool TFrmSearchText::CollectSelections(bool allRenderings) {
    if (!SearchEngine) return false;
    TSearch& e = *SearchEngine;
    tWLresults& W = e.WordLists;
    tWLresults& S = e.SelectedLists;
    for (int c = 0; c < W.ListCount && c < 10; ++c)
        if (SelectedRowCount(c) == 0) return false;
    // A translation query always counts as all renderings.
    const bool a = allRenderings || Query.QueryOptionBlock.Mode == 0;
    S.ClearLineFlags();
    int t = 0;
    for (int c = 0; c < W.ListCount && c < 10; ++c) {
        const TSrchList* from = W.List(c);
        const std::vector<int> rows = SelectedRows(c);
        // A cell with too many rows, or with no list, still takes its slot with an empty list, so
        // the cells after it keep their numbers.
        if (static_cast<int>(rows.size()) > MaxSelectedRows || !from) {
            if (from) ShowMessage("Selection Count >" + std::to_string(MaxSelectedRows));
            S.SetRecordCapacity(t, 1);
            S.At(t).Count = 0;
            S.ClearIndex(t);
            ++t;
            continue;
        }
        // Records start at 1, so Count of them need Count + 1 places. The storage is replaced only
        // when it is too small.
        if (!S.List(t) || static_cast<std::int32_t>(S.At(t).Recs.size()) < from->Count + 1)
            S.SetRecordCapacity(t, from->Count + 1);
        S.SetIndexCapacity(t, kIndexSlots);
        S.ClearIndex(t);
        TSrchList& to = S.At(t);
        to.LineFlags = from->LineFlags;
        to.FirstLine = from->FirstLine;
        to.AllRenderings = a;
        to.Count = 0;
        for (int r : rows) {
            // The view may still show rows that the engine's list no longer has.
            if (r + 1 > from->Count) continue;
            TSrchResultRec& rec = to.Append();
            rec = from->Rec(r + 1);
            // Maps an entry number to the record's place in the copied list. If rows 4 and 9 are
            // picked, their entries map to 1 and 2. When two picked records share an entry, the
            // later place stays.
            if (rec.Entry < to.IndexMap.size()) to.IndexMap[rec.Entry] = static_cast<std::uint16_t>(to.Count);
        }
        for (int L = 0; L < kSearchLineCount; ++L)
            if (from->LineFlags[L]) S.LineFlags[L] = true;
        ++t;
    }
    if (t == 0) return false;
    S.ListCount = static_cast<std::uint8_t>(t);
    if (IntLin) IntLin->HitHighlight = S.List(0) && S.At(0).Count >= 1;
    // The engine keeps a pointer to this window's query, not a copy, so later changes to Query
    // reach the engine too.
    e.Query = &Query;
    TQueryOptionBlock& o = Query.QueryOptionBlock;
    o.AllRenderings = a;
    o.LogicMode = static_cast<std::uint8_t>(std::clamp(Settings.SrchLogicMode, 0, 2));
    o.CombineMode = CB_SRMode->currentIndex();
    o.SelectedCells = t;
    Query.StartRef = RangePanel1->StartRef;
    Query.EndRef = RangePanel1->EndRef;
    TSearch::SetWordRange(Query);
    // Frees the lists beyond this query's cells, so an earlier query with more cells leaves
    // nothing behind.
    for (int n = std::max(t, 1); n < kListsPerSet; ++n) S.FreeList(n);
    return true;
}

void TFrmSearchText::RunSearch() {
    SearchHost->RestoreDockPanel(3, 3);
    ViewHost->HideFocusFrame();
    // Lets pending repaints through but holds back clicks and keys, so a second search cannot
    // start inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!SearchEngine) return;
    TSearch& e = *SearchEngine;
    if (CollectSelections(CBsrchmode->isChecked())) {
        if (SearchResultsPanel) {
            // Copied only after CollectSelections has written the logic mode, combine mode and
            // cell count into the block.
            SearchResultsPanel->QueryOptionBlock = Query.QueryOptionBlock;
            SearchResultsPanel->Flash(true);
        }
        SetPanelMode(0, Query.QueryOptionBlock.QueryOrigin);
        e.RunSearch(Query, e.SelectedLists, true);
    } else {
        // With no usable selection the previous hits are wiped, so the panel filled below does not
        // show an old result.
        e.ClearHitMap();
        e.HitCount = e.VerseCount = e.WordHitCount = 0;
        e.Hits.clear();
    }
    SearchHost->SetSearchListNavigation();
    if (SearchResultsPanel) SearchResultsPanel->FillVerseList();
}

void TFrmSearchText::SetWholeTextRange() {
    const int t = Query.QueryOptionBlock.TextNo;
    RangePanel1->TextNo = t;
    // The range runs from position 1 to the last one, and never ends below 1, even for a text that
    // is not loaded. If text 0 has no interlinear loaded, the references stay as they were.
    std::int32_t last = 1;
    if (t == 0) last = IntLin ? IntLin->StreamLast : 1;
    else if (t <= 10 && WordGP[t]) last = std::max(1, WordGP[t]->GDLast + 1);
    if (t == 0 && !IntLin) return;
    RangePanel1->SetStartRef(PosToRef(t, 1));
    RangePanel1->SetEndRef(PosToRef(t, last));
}

void TFrmSearchText::SetSearchDefaults() {
    Query.QueryOptionBlock.Mode = 1;
    Query.QueryOptionBlock.TextNo = 0;
    SetWholeTextRange();
}

void TFrmSearchText::PageControl1Change() {
    const int c = TabControl1->currentIndex();
    // There is nothing to count without a current tab or on an empty grid.
    if (c < 0 || Models[static_cast<std::size_t>(c)]->rowCount() == 0) return;
    PrepareCount();
}

void TFrmSearchText::PrepareCount() {
    if (!SearchEngine) return;
    TSearch& e = *SearchEngine;
    const int c = std::max(0, TabControl1->currentIndex());
    TSrchList* list = e.WordLists.List(c);
    if (!list) return;
    e.Query = &Query;
    Query.QueryOptionBlock.LogicMode = static_cast<std::uint8_t>(std::clamp(Settings.SrchLogicMode, 0, 2));
    Query.QueryOptionBlock.SelectedCells = e.WordLists.ListCount;
    Query.StartRef = RangePanel1->StartRef;
    Query.EndRef = RangePanel1->EndRef;
    TSearch::SetWordRange(Query);
    // The flag is cleared before the index is rebuilt, and the index is emptied first so that no
    // entries of an earlier build remain.
    list->AllRenderings = false;
    e.WordLists.ClearIndex(c);
    e.WordLists.BuildIndex(c);
    // Too large a selection stops here, which leaves the earlier counts on display.
    if (SelectedRowCount(c) > MaxSelectedRows) {
        ShowMessage("Selection Count >" + std::to_string(MaxSelectedRows));
        return;
    }
    // Zeroed first, so that switching back to a tab does not add to its old counts. The loop
    // starts at 1, like the records.
    for (std::int32_t r = 1; r <= list->Count && r < static_cast<std::int32_t>(list->Counters.size()); ++r)
        list->Counter(r) = TSrchCounter{};
    e.CountListOccurrences(Query, e.WordLists, c);
    // The counters change without any model signal, so the grid has to be told to redraw.
    Grids[static_cast<std::size_t>(c)]->viewport()->update();
}

void TFrmSearchText::CViewClick() {
    // Needs the hook and an interlinear query; for a translation the click does nothing.
    if (!SearchLaterWindows.ConcordantSearchAndFill || Query.QueryOptionBlock.Mode != 1) return;
    SearchHost->RestoreDockPanel(2, 3);
    SearchHost->EnsureDockPanelShown(3);
    ViewHost->HideFocusFrame();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Query.QueryOptionBlock.AllRenderings = CBsrchmode->isChecked();
    Query.CurrentCell = static_cast<std::uint8_t>(std::max(0, TabControl1->currentIndex()));
    if (SearchEngine) SearchEngine->Query = &Query;
    // Uses the same selection step as RunSearch, but hands the result to the concordance hook with
    // the number of the tab in front. If the selection fails, the old hits and the results panel
    // are emptied instead.
    if (CollectSelections(CBsrchmode->isChecked())) {
        Query.QueryOptionBlock.FirstLine = Query.Words.CellFirstLine[0];
        Query.QueryOptionBlock.QueryOrigin = 4;
        SetPanelMode(1, 4);
        SearchLaterWindows.ConcordantSearchAndFill(Query.CurrentCell);
    } else if (SearchEngine) {
        SearchEngine->ClearHitMap();
        SearchEngine->HitCount = SearchEngine->VerseCount = SearchEngine->WordHitCount = 0;
        if (SearchResultsPanel) SearchResultsPanel->EmptyResults();
    }
}

} // namespace vlk
