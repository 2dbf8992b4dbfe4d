#pragma once
// The All Cell View: one word of the original text in every loaded line at
// once, each row in its line's own font and colour, with the number of
// renderings the word has in that line.
//
// Follow mode: while the main window's "All Cell View" is checked, a framed
// stay-on-top tool window that shows the word under the pointer; its bounds
// are kept in FormBounds at its Tag. Pop-up mode: a click action opens it at
// the pointer for one word; a click on a row runs the pending word action for
// that line, the right end of a row opens the SubList of that line, a right
// click the word-action menu. The pop-up holds the pointer (grabMouse) and the
// keys (grabKeyboard: Up, Down, Enter, Escape) until the SubList opens or it
// closes; the keys come back to it when the SubList closes first.
//
// ShowEntry computes texts, counters and the width; painting only paints.
#include "render/UViewHost.h"
#include "store/cIntLin.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace vlk {

class TFrmSubList;

class TfrmCellView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Tag = 19;
    static constexpr int TopOffset = 20;

    explicit TfrmCellView(QWidget* parent = nullptr);

    void ShowEntry(std::int32_t word, const std::array<std::uint8_t, 20>& choices);
    // As the shared view state gives a cell's choices (GetCellLineVariants).
    void ShowEntry(std::int32_t word, const std::uint8_t (&choices)[20]) {
        std::array<std::uint8_t, 20> c{};
        std::copy(std::begin(choices), std::end(choices), c.begin());
        ShowEntry(word, c);
    }
    int LineAtY(int y) const;
    int TextInset() const;
    void ResetState();
    void SetCaptionFromCell(int plane, int cell);
    void savebounds();
    void FormSetbounds();

    // The click action's opening: the word of a cell, at the pointer (global).
    void OpenPopup(QPoint pointer, std::int32_t word, const std::array<std::uint8_t, 20>& choices, int cellHeight,
                   const QString& actionName);
    // The "All Cell View" action: the framed follow window on or off.
    void SetFollowMode(bool checked);

    // The counter of a row: "" below two renderings, "-/n" without a choice, else "k+1/n".
    static QString CounterText(int choice, int ringSize);

    // Steps of the pointer handlers and of Timer2 (100 ms, pop-up mode).
    void PointerMove(QPoint local);
    void LeaveTick();

    bool PopupMode() const { return popupMode_ != 0; }
    int HighlightedLine() const { return highlighted_; }
    int ClientWidth() const { return clientWidth_; }
    int WidestText() const { return widest_; }
    const std::string& LineText(int L) const { return texts_.at(static_cast<std::size_t>(L)); }
    int RingSize(int L) const { return ringSizes_.at(static_cast<std::size_t>(L)); }
    int RowTop(int L) const;
    int RowBottom(int L) const;
    // The caption bar's text: the highlighted row's line, else the original text's.
    QString CaptionText() const;
    const TWordActionRec& ActionRec() const { return rec_; }

    // The SubList it opens; the global one unless set.
    TFrmSubList* SubList = nullptr;
    QTimer Timer2;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void PaintLineRow(class QPainter& p, int L, bool highlighted);
    void PaintCaption(QPainter& p);
    void Click();
    void EndPopup();
    void ReleaseKeys();
    // Sends a key to a menu open over the pop-up; false when none is open.
    bool PassKeyToMenu(class QKeyEvent* e);
    // Row L drawn highlighted and named in the caption bar.
    void Highlight(int L);
    void RepaintRow(int L);
    int LineCount() const;
    TFrmSubList* Sub() const;
    void FillRec(int L);

    std::uint8_t popupMode_ = 0;
    std::array<std::uint8_t, 20> choicesCopy_{};
    std::int32_t word_ = 0;
    std::array<std::string, 20> texts_{};
    std::array<std::uint8_t, 20> choices_{};
    std::array<int, 20> ringSizes_{};
    int highlighted_ = -1;
    TWordActionRec rec_;
    int leftMargin_ = 1;
    int secondMargin_ = 0;
    int clientWidth_ = 220;
    int lastX_ = 0;
    int widest_ = 70;
    int hoverLine_ = -1;
    bool lineEntered_ = false;
    bool clickArmed_ = false;
    // A left press that came down on this window: its release is a user's
    // click on a row, not the end of the click that opened the pop-up.
    bool pressedHere_ = false;
};

// Created at start-up; null before.
extern TfrmCellView* frmCellView;

} // namespace vlk
