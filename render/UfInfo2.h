#pragma once
// The word information pop-up: when the pointer rests on a word, the word's
// code in the morphology line is decoded into description lines, shown in a
// small list beside the word's cell. The shared view state's pointer poll
// decides when it shows and hides; this form lays the list out and draws it.
//
// A repeat is skipped only when both the cell's place on the screen and the
// word (line, code, choice) are those shown: a passage change under a resting pointer
// must not leave the old morphology on screen. Placement keeps the pop-up on
// the screen under the cell.
#include "render/ClistboxX.h"
#include "render/cShared.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

class TFrmInfo2 : public QWidget {
    Q_OBJECT
public:
    // Installs the shared view state's hooks it serves; the destructor removes them.
    explicit TFrmInfo2(QWidget* parent = nullptr);
    ~TFrmInfo2() override;

    bool ShowWordInfo(int line, std::uint16_t code, std::uint8_t choice, TRect cell, TPoint origin);
    void HideWordInfo();

    // Timer steps.
    void InfoTick();  // TimerInfo2, 200 ms, always running
    void HideTick();  // TimerHide, 200 ms

    std::vector<std::string> Items() const { return items_; }
    int ItemHeight() const { return itemHeight_; }

    tListboxX* ListBox1;
    QTimer TimerInfo2;
    QTimer TimerHide;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void DrawItem(QPainter* painter, int index, const QRect& rect, bool selected);

    std::string text_;
    struct Word {
        int Line = -1;
        std::uint16_t Code = 0;
        std::uint8_t Choice = 0;
        bool operator==(const Word&) const = default;
    } word_, shownWord_;
    TPoint origin_;
    TRect cell_;
    TRect lastCell_{-1, -1, -1, -1};
    int widest_ = 0;
    int paintSwitch_ = 1;
    int itemHeight_ = 14;
    std::vector<std::string> items_;
};

// Created at start-up; null before.
extern TFrmInfo2* FrmInfo2;

} // namespace vlk
