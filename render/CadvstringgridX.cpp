/*
 * Keeps selection as a flag per cell in Qt's selection model and widens it to rows only when
 * asked. Each mouse handler runs the base class, then the owner's signal, then
 * ExtendRowsIfPending, which acts on RowSelectPending and clears it.
 */
#include "CadvstringgridX.h"

#include <QItemSelectionModel>

namespace vlk {

tadvstringgridX::tadvstringgridX(QWidget* parent) : QTableWidget(parent) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

bool tadvstringgridX::IsCellSelected(int row, int col) const {
    return selectionModel()->isSelected(model()->index(row, col));
}

void tadvstringgridX::SetCellSelected(int row, int col, bool select) {
    const QModelIndex i = model()->index(row, col);
    // Cells outside the grid are ignored, so SetSelRow with a bad row changes nothing.
    if (!i.isValid()) return;
    selectionModel()->select(i, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void tadvstringgridX::SelClear() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) SetCellSelected(r, c, false);
}

void tadvstringgridX::SetSelRow(int row, bool select) {
    for (int c = 0; c < columnCount(); ++c) SetCellSelected(row, c, select);
}

void tadvstringgridX::SetSelRows() {
    for (int r = 0; r < rowCount(); ++r) {
        bool any = false;
        // The scan of a row ends at its first selected cell and is finished before SetSelRow
        // overwrites the flags it reads.
        for (int c = 0; c < columnCount() && !any; ++c) any = IsCellSelected(r, c);
        SetSelRow(r, any);
    }
    viewport()->repaint();
}

void tadvstringgridX::ExtendRowsIfPending() {
    if (!RowSelectPending) return;
    SetSelRows();
    RowSelectPending = 0;
}

void tadvstringgridX::mousePressEvent(QMouseEvent* e) {
    QTableWidget::mousePressEvent(e);
    // Handlers need a direct connection: a queued one would set RowSelectPending after the check
    // below has already run.
    emit MouseDown(e);
    ExtendRowsIfPending();
}

void tadvstringgridX::mouseMoveEvent(QMouseEvent* e) {
    QTableWidget::mouseMoveEvent(e);
    emit MouseMove(e);
    ExtendRowsIfPending();
}

void tadvstringgridX::mouseReleaseEvent(QMouseEvent* e) {
    QTableWidget::mouseReleaseEvent(e);
    emit MouseUp(e);
    ExtendRowsIfPending();
}

void tadvstringgridX::enterEvent(QEnterEvent* e) {
    QTableWidget::enterEvent(e);
    emit OnMouseEnter();
}

void tadvstringgridX::leaveEvent(QEvent* e) {
    QTableWidget::leaveEvent(e);
    emit OnMouseLeave();
}

} // namespace vlk
