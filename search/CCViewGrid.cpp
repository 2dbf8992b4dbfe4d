// The concordant view's grid: the model over the row vector, the cells and
// the titles painted through the renderer, and the grid's mouse.
#include "search/CCView.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "render/CButtonX.h"
#include "render/Csettings.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/cIntLin.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace vlk {

namespace {

// Halves go to the even neighbour: 12.5 gives 12 and 17.5 gives 18, so pixel positions don't all
// drift upwards.
std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }
gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(ColorToRGB(c)); }

constexpr TColor kFocusFill = 0xEFCAC0, kFocusBorder = 0xC66931, kSelected = 0xFFE3D6;
constexpr TColor kCutMark = 0x0000FF, kMark = 0x00FF00, kTitleSort = 0x0000FF, kTitle = 0xFF0000;

// The renderer on a painter for one cell; every input set before drawing.
class TCellPen {
public:
    // The renderer is one shared object, so its canvas is borrowed here and handed back in the
    // destructor, before the local canvas dies. The other inputs set here are not put back. Font,
    // character map, direction, colour and tag state are left to the caller, which must set them
    // before it draws, or the text takes those of the cell drawn last.
    TCellPen(TRenderTxt& rt, QPainter* p) : rt_(rt), canvas_(p), old_(rt.canvas) {
        rt_.canvas = &canvas_;
        rt_.textAlign = TextAlignBaseline;
        rt_.colorTags = 1;
        rt_.clip = 1;
        rt_.noTruncate = 1;
    }
    ~TCellPen() { rt_.canvas = old_; }
    gfx::Canvas& Canvas() { return canvas_; }

private:
    TRenderTxt& rt_;
    gfx::Canvas canvas_;
    gfx::Canvas* old_;
};

class TCViewDelegate : public QStyledItemDelegate {
public:
    TCViewDelegate(TCView& view, QObject* parent) : QStyledItemDelegate(parent), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row() + 1, col = index.column();
        const QRect q = option.rect;
        // Right and bottom are left plus width and top plus height, one pixel past the cell,
        // unlike QRect::right() and bottom().
        const int left = q.left(), top = q.top(), right = q.left() + q.width(), bottom = q.top() + q.height();
        const bool focused = view_.Grid && view_.Grid->CurrentRow() == row && view_.Grid->CurrentColumn() == col;
        const bool selected = option.state & QStyle::State_Selected;
        TColor fill = Settings.Color(clBgCVtable), border = fill;
        // Focus is tested before selection, so the current cell stands out inside a selected row.
        if (focused) {
            fill = kFocusFill;
            border = kFocusBorder;
        } else if (selected) {
            fill = border = kSelected;
        }
        const TCViewCell* cell = view_.Cell(row, col);
        // The info is fetched as mutable because painting writes Cut back into it.
        Twlinf* info = view_.MutableInfo(row, col);
        if (!RenderTxt || !cell) return;
        TRenderTxt& rt = *RenderTxt;
        TCellPen pen(rt, p);
        gfx::Canvas& c = pen.Canvas();
        const bool lineCell = col >= 1 && info && info->Line >= 0 && IntLin && info->Line < IntLin->Lines.Count();
        // Only the fill is greyed. The border keeps the colour chosen above, so focus and
        // selection still show on such a cell.
        if (lineCell && info->Rendering == 255) fill = BlendColor(fill, BlendColor(fill, 0x808080, 0.4), 0.5);
        c.SetPen(G(border));
        c.SetBrush(G(fill));
        // The rectangle reaches past the cell on each side, so its frame takes no room from the
        // text.
        c.Rectangle({left - 1, top - 1, right + 1, bottom + 1});
        const gfx::Rect clip{left, top, right, bottom};
        // The baseline sits 22 percent of the height above the bottom: a cell 20 pixels high gives
        // 4.4, rounded to 4.
        const int baseline = bottom - Round(0.22 * q.height());
        int w = 0;
        if (lineCell) {
            const Tsubl& line = IntLin->Lines.Line(info->Line);
            rt.SelectFont(1, info->Line, 0);
            rt.charMapMode = line.Remap > 0 ? 1 : 0;
            rt.charMap = &IntLin->CharMaps[info->Line];
            rt.rightToLeft = line.RightToLeft ? 1 : 0;
            rt.SetTextClr(0x000000);
            rt.ResetTagState();
            // Right-to-left text starts 5 pixels inside the right edge, other text 5 pixels inside
            // the left.
            rt.DrawAnsiText(line.RightToLeft ? right - 5 : left + 5, baseline, clip, cell->Text, w);
            // The text counts as cut when it is wider than the cell less 3 pixels: in a cell 100
            // wide, 98 is cut and 97 is not. The flag is renewed at each paint, so after a change
            // of width it is right again once the cell has been drawn.
            info->Cut = w > q.width() - 3 ? 1 : 0;
            if (info->Cut) {
                c.SetPen(G(kCutMark));
                c.MoveTo(right - 5, bottom - 1);
                c.LineTo(right - 1, bottom - 1);
            }
            if (view_.ViewMode > 0) {
                c.SetPen(G(kMark));
                const std::string chosen =
                    IntLin->GetSublinearText(view_.ChosenLine, view_.ChosenEntry, view_.ChosenRendering);
                // The comparison is by text, not by line or rendering number, so a cell of another
                // line with the same text is marked too. An empty chosen text marks nothing.
                if (!chosen.empty() && cell->Text == chosen) {
                    c.MoveTo(left - 1, top - 1);
                    c.LineTo(left - 1, bottom);
                }
                // The tick is kept in column 0 but read by each line cell of the row, so the
                // pieces join into one line under the row.
                if (const Twlinf* count = view_.Info(row, 0); count && count->Tick) {
                    c.MoveTo(right, bottom);
                    c.LineTo(left - 2, bottom);
                }
            }
        } else if (!cell->Text.empty()) {
            // Column 0 and cells without a valid line come here. The map and direction are reset
            // because the renderer may still hold those of a line cell.
            rt.SelectFont(1, 25, 0);
            rt.charMapMode = 0;
            rt.charMap = nullptr;
            rt.rightToLeft = 0;
            rt.SetTextClr(0x000000);
            rt.ResetTagState();
            rt.DrawAnsiText(left + 3, baseline, clip, cell->Text, w);
        }
    }

private:
    TCView& view_;
};

// The title row: each section through the renderer; a click is the title click.
class TCViewHeader : public QHeaderView {
public:
    TCViewHeader(TCView& view, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), view_(view) {
        setSectionsClickable(true);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Interactive);
        // Without tracking, moves arrive only while a button is held, and the column button would
        // not appear on hover.
        setMouseTracking(true);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override {
        p->fillRect(rect, gfx::ToQColor(G(view_.FindReplaceMode ? 0xE0E0FF : Settings.Color(clBgCVtableHdr))));
        p->setPen(QColor(0xE0, 0xE0, 0xE0));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QString title = model() ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        // An untitled section, such as column 0, ends here with just its background and edges.
        if (title.isEmpty() || !RenderTxt) return;
        TRenderTxt& rt = *RenderTxt;
        TCellPen pen(rt, p);
        // The title font follows the zoom: a factor of 1.25 gives 17.5, rounded to 18.
        rt.SetScratchFont("Arial", Round(14 * view_.ZoomFactor), 0);
        rt.SelectScratchFont(0, 0);
        rt.charMapMode = 0;
        rt.charMap = nullptr;
        rt.rightToLeft = 0;
        rt.SetTextClr(section == Settings.ConcView.SortColumn ? kTitleSort : kTitle);
        rt.ResetTagState();
        int w = 0;
        const gfx::Rect clip = gfx::Rect::FromQRect(rect);
        rt.DrawAnsiText(rect.left() + 3, rect.top() + rect.height() - Round(0.5 * rect.height()), clip,
                        title.toStdString(), w);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QHeaderView::mouseMoveEvent(e);
        const int col = logicalIndexAt(e->position().toPoint());
        if (col >= 1 && view_.ColumnButton) {
            // The button is placed again only when the column changes or it was hidden. Its
            // position is mapped to the grid's coordinates, since the section position is relative
            // to the header.
            if (view_.ButtonColumn != col || !view_.ColumnButton->isVisible()) {
                const int bh = view_.ColumnButton->height();
                const QPoint at = mapTo(view_.Grid, QPoint(sectionViewportPosition(col) + 1, height() - bh - 1));
                view_.ColumnButton->move(at);
                view_.ColumnButton->show();
                view_.ColumnButton->raise();
            }
            // MenuColumn keeps the last column after the button is hidden, while ButtonColumn goes
            // back to -1.
            view_.ButtonColumn = view_.MenuColumn = col;
        } else if (view_.ColumnButton) {
            view_.ColumnButton->hide();
            view_.ButtonColumn = -1;
        }
    }

private:
    TCView& view_;
};

} // namespace

// ---- pure rules

void ExtendRowSelection(std::set<int>& selected, int anchorRow, int pointerRow, int row) {
    // With anchor 3, old pointer row 6 and new row 1, rows 3 to 6 leave the set and 1 to 3 enter
    // it. Rows outside both spans keep their state, so rows added earlier with Ctrl survive a drag
    // that does not touch them.
    if (row == pointerRow) return;
    // The rows from the anchor to the old pointer row give way to those from
    // the anchor to the new one; a jump over several rows (or across the
    // anchor) ends as a step-by-step move would.
    for (int r = std::min(anchorRow, pointerRow); r <= std::max(anchorRow, pointerRow); ++r) selected.erase(r);
    for (int r = std::min(anchorRow, row); r <= std::max(anchorRow, row); ++r) selected.insert(r);
}

// ---- model

TCViewModel::TCViewModel(TCView& view) : QAbstractTableModel(&view), view_(view) {}

// Model rows count from 0 and view rows from 1, so model row r is view row r + 1 throughout. A
// valid parent has no children, as Qt expects of a table.
int TCViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(view_.Rows.Shown.size());
}

int TCViewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kViewColumns; }

QVariant TCViewModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const TCViewCell* c = view_.Cell(index.row() + 1, index.column());
    // The delegate draws from the view's cells directly; this text serves whoever asks the model,
    // one character per byte.
    return c ? QVariant(QString::fromLatin1(c->Text.c_str())) : QVariant();
}

QVariant TCViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 1 || section >= kViewColumns) return QString();
    const std::int32_t L = view_.ColumnLine[static_cast<std::size_t>(section)];
    return L >= 0 ? QString::fromLatin1(TCView::LineName(L).c_str()) : QString();
}

void TCViewModel::Reset() {
    // A reset also makes the attached view drop its selection and current cell, so a caller that
    // needs them must set them again.
    beginResetModel();
    endResetModel();
}

// This announces new titles without a reset, so selection and current cell stay.
void TCViewModel::TitlesChanged() { emit headerDataChanged(Qt::Horizontal, 0, kViewColumns - 1); }

// ---- grid

TCViewGrid::TCViewGrid(TCView& view, QWidget* parent) : QTableView(parent), view_(view) {
    setHorizontalHeader(new TCViewHeader(view, this));
    verticalHeader()->hide();
    // A view does not own its delegate; the parent passed here makes Qt delete it with the grid.
    setItemDelegate(new TCViewDelegate(view, this));
    setMouseTracking(true);
    setShowGrid(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling per item makes the vertical scroll bar count rows, which wheelEvent relies on for
    // its step.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setProperty("assistantRole", QStringLiteral("concordantView"));
}

void TCViewGrid::SelClear() {
    // The current cell is not touched, so focus stays where it was.
    if (selectionModel()) selectionModel()->clearSelection();
}

void TCViewGrid::SetSelRow(int row, bool select) {
    // Rows are numbered from 1, and a row outside the model is ignored. The other rows keep their
    // selection.
    if (!model() || !selectionModel() || row < 1 || row > model()->rowCount()) return;
    const QItemSelection s(model()->index(row - 1, 0), model()->index(row - 1, model()->columnCount() - 1));
    selectionModel()->select(s, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

bool TCViewGrid::IsRowSelected(int row) const {
    if (!model() || !selectionModel() || row < 1 || row > model()->rowCount()) return false;
    // One selected cell is enough, which matters in find and replace mode, where Qt's own mouse
    // handling can select single cells.
    for (int c = 0; c < model()->columnCount(); ++c)
        if (selectionModel()->isSelected(model()->index(row - 1, c))) return true;
    return false;
}

bool TCViewGrid::IsCellSelected(int row, int col) const {
    if (!model() || !selectionModel() || row < 1) return false;
    return selectionModel()->isSelected(model()->index(row - 1, col));
}

std::vector<int> TCViewGrid::SelectedRows() const {
    std::vector<int> rows;
    if (!model()) return rows;
    for (int r = 1; r <= model()->rowCount(); ++r)
        if (IsRowSelected(r)) rows.push_back(r);
    return rows;
}

int TCViewGrid::CurrentRow() const {
    const QModelIndex i = currentIndex();
    // 0 means no current row, as real rows start at 1.
    return i.isValid() ? i.row() + 1 : 0;
}

int TCViewGrid::CurrentColumn() const {
    const QModelIndex i = currentIndex();
    // 0 stands both for column 0 and for no current cell; a caller that must tell them apart
    // checks currentIndex() first.
    return i.isValid() ? i.column() : 0;
}

void TCViewGrid::SetCurrent(int row, int col) {
    if (!model() || !selectionModel() || row < 1 || row > model()->rowCount()) return;
    // NoUpdate moves the current cell without changing the selection, so callers may set the
    // selection first. The column is clamped, whereas a bad row is refused above.
    selectionModel()->setCurrentIndex(model()->index(row - 1, std::clamp(col, 0, kViewColumns - 1)),
                                      QItemSelectionModel::NoUpdate);
}

void TCViewGrid::mousePressEvent(QMouseEvent* e) {
    // In find and replace mode a left press goes to Qt, so cells rather than whole rows get
    // selected, and the find fields are prepared for the clicked column. Other buttons still reach
    // GridMouseDown.
    if (view_.FindReplaceMode && e->button() == Qt::LeftButton) {
        QTableView::mousePressEvent(e);
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid() && view_.PrepareFindFields) {
            const std::int32_t L = view_.ColumnLine[static_cast<std::size_t>(i.column())];
            view_.PrepareFindFields(std::max(L, 0), false);
        }
        return;
    }
    view_.GridMouseDown(e);
}

void TCViewGrid::mouseMoveEvent(QMouseEvent* e) {
    // Both handlers run in this mode: Qt extends the cell selection, while GridMouseMove tracks
    // the hover and skips its row drag.
    if (view_.FindReplaceMode) QTableView::mouseMoveEvent(e);
    view_.GridMouseMove(e);
}

void TCViewGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (view_.FindReplaceMode) {
        QTableView::mouseReleaseEvent(e);
        return;
    }
    view_.GridMouseUp(e);
}

// Left empty so that a double click neither starts a second drag nor triggers Qt's own double
// click handling.
void TCViewGrid::mouseDoubleClickEvent(QMouseEvent*) {}

void TCViewGrid::wheelEvent(QWheelEvent* e) {
    // One notch is 120 units and moves 4 rows: a delta of -240 scrolls 8 rows down. Deltas below
    // 120 divide to 0 and scroll nothing.
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - 4 * notches);
    e->accept();
}

void TCViewGrid::enterEvent(QEnterEvent* e) {
    QTableView::enterEvent(e);
    view_.GridMouseEnter();
}

void TCViewGrid::leaveEvent(QEvent* e) {
    QTableView::leaveEvent(e);
    view_.GridMouseLeave();
}

void TCViewGrid::keyPressEvent(QKeyEvent* e) { QTableView::keyPressEvent(e); }

// ---- the view's mouse

void TCView::GridMouseEnter() {
    Shared.PointerWindow = 4;
    // The grid takes the focus on hover, but not while the user is typing in Edit1 or another
    // window is active.
    if (window() && window()->isActiveWindow() && Edit1 && !Edit1->hasFocus() && Grid) Grid->setFocus();
}

void TCView::GridMouseLeave() {
    HideCellHint();
    // Moving onto the button also makes the pointer leave the grid; hiding it then would put it
    // out of reach.
    if (ColumnButton && !ColumnButton->underMouse()) {
        ColumnButton->hide();
        ButtonColumn = -1;
    }
}

void TCView::GridMouseMove(QMouseEvent* e) {
    if (!Grid || !Model) return;
    // Each move restarts the timer, so it runs out only once the pointer rests.
    if (TimerHint1) TimerHint1->start();
    const QPoint pt = e->position().toPoint();
    const QModelIndex i = Grid->indexAt(pt);
    const int row = i.isValid() ? i.row() + 1 : -1, col = i.isValid() ? i.column() : -1;
    if (row != HoverRow || col != HoverCol) HideCellHint();
    HoverRow = row;
    HoverCol = col;
    if (ColumnButton && ColumnButton->isVisible() && !ColumnButton->underMouse()) {
        ColumnButton->hide();
        ButtonColumn = -1;
    }
    if (Dragging && !FindReplaceMode) {
        int r = row;
        // During a drag outside the cells, a point above the rows means the first row and any
        // other point the last. GridRowCount() includes the title row, hence the minus one.
        if (r < 1) r = pt.y() < 0 ? 1 : GridRowCount() - 1;
        if (r != PointerRow) {
            std::set<int> selected;
            // The selection is read back, changed as a set and written anew, so rows chosen before
            // the drag are kept.
            for (int s : Grid->SelectedRows()) selected.insert(s);
            ExtendRowSelection(selected, AnchorRow, PointerRow, r);
            Grid->SelClear();
            for (int s : selected) Grid->SetSelRow(s, true);
        }
        PointerRow = r;
    } else {
        PointerRow = row;
    }
}

void TCView::GridMouseDown(QMouseEvent* e) {
    if (!Grid || !Model) return;
    const QModelIndex i = Grid->indexAt(e->position().toPoint());
    if (!i.isValid()) return;
    const int row = i.row() + 1, col = i.column();
    if (e->button() == Qt::LeftButton) {
        const Qt::KeyboardModifiers m = e->modifiers();
        // Shift adds the span from the anchor without clearing, then the clicked row becomes the
        // anchor: after 3, Shift on 6 selects 3 to 6, and Shift on 9 adds 6 to 9. Ctrl adds the
        // row, and a plain click clears first.
        if (m & Qt::ShiftModifier) {
            const int a = AnchorRow >= 1 ? AnchorRow : row;
            for (int r = std::min(a, row); r <= std::max(a, row); ++r) Grid->SetSelRow(r, true);
        } else if (!(m & Qt::ControlModifier)) {
            Grid->SelClear();
        }
        Grid->SetSelRow(row, true);
        AnchorRow = PointerRow = row;
        Dragging = true;
        Grid->SetCurrent(row, col);
        Grid->viewport()->update();
        return;
    }
    // Any other button drops the row selection and moves just the current cell, so the menu
    // concerns the cell under the pointer. It opens only where that cell has info.
    Dragging = false;
    Grid->SelClear();
    Grid->SetCurrent(row, col);
    Grid->viewport()->update();
    if (Info(row, col) && SpTBXPopupMenu1) SpTBXPopupMenu1->popup(e->globalPosition().toPoint());
}

void TCView::GridMouseUp(QMouseEvent*) {
    // Only a left press sets Dragging, so releasing another button sends nothing to the results.
    if (!Dragging) return;
    Dragging = false;
    SendRowsToResults(false);
}

} // namespace vlk
