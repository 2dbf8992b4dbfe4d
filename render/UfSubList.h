#pragma once
// The SubList pop-up: beside a row of the All Cell View it lists every
// rendering a word has in that line with its use count, in the line's own
// font, most used first. A release on a rendering hands it to the main
// window's SubList action. It follows the pointer (the row under it is
// selected), scrolls while the pointer rests on its top or bottom strip, and
// hides when the pointer has left it. While shown it holds the keys
// (grabKeyboard): Down and Up walk the rows, Enter picks, Escape closes.
//
// It fills its rows itself from the store and leaves the word editor's mode
// alone.
#include "render/CpanelX.h"
#include "render/UViewHost.h"
#include "store/cIntLin.h"

#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

// One filler for the rows of a word's renderings, shared by the SubList and
// the word editor.
//
// Loads the renderings of list's word (line, start and chosen preset) in ring
// order; with counts also their use counts over the text and the occurrences,
// and sorts them by use (most used first, the chosen index follows).
void LoadRenderingList(TSubList& list, bool withCounts, std::int32_t& occurrences);

// The rows a list shows in the editor's mode: one row per rendering, never
// skipped (an empty rendering has its row too), then in modes 0 and 3 the
// empty new row when the ring has room (fewer than 254 rows) and is not a
// single empty rendering. Mode 0 selects the last row; other modes none.
struct TRenderingRows {
    std::vector<std::string> Texts;
    std::vector<std::string> Counts; // decimal with counts, else empty
    std::int32_t Selected = -1;
    std::int32_t UseTotal = 0;       // the counts added up
    bool NewRow = false;
};
TRenderingRows BuildRenderingRows(const TSubList& list, bool withCounts, int mode);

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
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class SubListDelegate;
    void PaintCell(QPainter& p, int row, int col, const QRect& rect, bool selected);
    void SelectRow(int row);
    // Hands the rendering of row to the SubList action and hides.
    void Pick(int row);
    int Line() const { return rec_.Line; }

    TWordActionRec rec_;
    TSubList list_;
    int rowHeightBase_ = 17;
    int scrollDir_ = 0;
};

// Created at start-up; null before.
extern TFrmSubList* FrmSubList;

} // namespace vlk
