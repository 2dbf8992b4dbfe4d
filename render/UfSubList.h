#pragma once
// The SubList pop-up: beside a row of the All Cell View it lists every
// rendering a word has in that line with its use count, in the line's own
// font, most used first. A release on a rendering hands it to the main
// window's SubList action. It follows the pointer (the row under it is
// selected), scrolls while the pointer rests on its top or bottom strip, and
// hides when the pointer has left it.
//
// It fills its rows itself from the store and leaves the word editor's mode
// alone.
#include "render/CpanelX.h"
#include "render/UViewHost.h"
#include "store/cIntLin.h"

#include <QTableWidget>
#include <QTimer>
#include <QWidget>

namespace vlk {

class TFrmSubList : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSubList(QWidget* parent = nullptr);

    void Fill(const TWordActionRec& rec);
    // Sizes and places the pop-up at (x, y) (global), kept on the work area there, and shows it.
    void Place(int x, int y);
    void ApplyColors();

    // Timer steps.
    void ScrollTick();  // Timer1, 25 ms, while the pointer rests on a strip
    void LeaveTick();   // Timer2, 100 ms

    const TSubList& List() const { return list_; }
    const TWordActionRec& Rec() const { return rec_; }
    int RowHeightBase() const { return rowHeightBase_; }
    int SelectedRow() const;

    QTableWidget* Grid;
    tpanelX* TopStrip;
    tpanelX* BottomStrip;
    QTimer Timer1;
    QTimer Timer2;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class SubListDelegate;
    void PaintCell(QPainter& p, int row, int col, const QRect& rect, bool selected);
    void SelectRow(int row);
    int Line() const { return rec_.Line; }

    TWordActionRec rec_;
    TSubList list_;
    int rowHeightBase_ = 17;
    int scrollDir_ = 0;
};

// Created at start-up; null before.
extern TFrmSubList* FrmSubList;

} // namespace vlk
