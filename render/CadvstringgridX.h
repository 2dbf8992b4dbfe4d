#pragma once
// A grid whose cells are selected one by one (each cell has its own flag) and
// that widens the selection to whole rows on request: an owner that changed
// the cell selection in its mouse handler sets RowSelectPending, and the grid
// extends partly selected rows once its own handling of that event has run.
//
// The owner's handlers are the MouseDown/MouseMove/MouseUp signals, emitted
// after the grid's own handling of the event and before the row extension.
#include <QTableWidget>

#include <cstdint>

class QMouseEvent;

namespace vlk {

class tadvstringgridX : public QTableWidget {
    Q_OBJECT
public:
    explicit tadvstringgridX(QWidget* parent = nullptr);

    std::uint8_t RowSelectPending = 0;

    void SelClear();
    // Every row with a selected cell becomes wholly selected, every other row
    // wholly unselected; the grid repaints at once.
    void SetSelRows();
    void SetSelRow(int row, bool select);
    bool IsCellSelected(int row, int col) const;
    void SetCellSelected(int row, int col, bool select);

signals:
    void OnMouseEnter();
    void OnMouseLeave();
    void MouseDown(QMouseEvent* e);
    void MouseMove(QMouseEvent* e);
    void MouseUp(QMouseEvent* e);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ExtendRowsIfPending();
};

} // namespace vlk
