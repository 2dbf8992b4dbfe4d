#pragma once
// The Assistant: a small stay-on-top tool window listing which gestures and
// keys do what in the view under the pointer. The views write input/action
// pairs into its 15 slots (through the shared view state's hooks) while the
// pointer moves over them; every 200 ms the window looks at the widget under
// the pointer, clears the slots when no view is there, adds the keyboard pairs
// while a view's key receiver has the focus, and repaints when a slot changed.
//
// What is easy to get wrong:
// - A view is found by the "assistantRole" property on it or a parent (item
//   views count too), not by class names.
// - The change test compares the slots themselves, so swapped or changed
//   pairs repaint.
// - Nothing changes while the program starts.
// - It opens by itself at start-up and stays on top: then, and whenever it
//   shows without a place of the user's, it keeps off the interlinear and
//   translations windows, whose text it would hide (the bottom of the
//   translations window lies in its default corner when the main window
//   reaches the screen's corner, and the main window may have grown since the
//   place was kept).
#include "platform/core/Checked.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QTimer;

namespace vlk {

// The Assistant's action text n (0..38), "" outside.
const char* AssistantActionText(int n);
const char* AssistantInputText(int n);

struct TActionSlot {
    std::uint8_t Input = 0;
    std::uint8_t Action = 0;
    bool operator==(const TActionSlot&) const = default;
};
using TActionSlots = BoundedArray<TActionSlot, 1, 15>;

// The widget's nearest ancestor (or itself) that is a view the Assistant
// knows; null when there is none.
QWidget* AssistantViewAt(QWidget* w);

class TFrmHelp : public QWidget {
    Q_OBJECT
public:
    static constexpr int Tag = 18;
    static constexpr int RowHeight = 16;
    static constexpr int RowCount = 12;

    explicit TFrmHelp(QWidget* parent = nullptr);
    ~TFrmHelp() override;

    void FillTexts();
    void ClearActions();
    void SetSlot(int slot, int input, int action);
    void UpdateFromPointer();
    void TimerHelpTimer();
    void Timer1Timer();
    // The start-up's show: the window keeps off the views wherever it was kept.
    void ShowAtStart();

    TActionSlots ActionSlots{};
    BoundedArray<std::string, 0, 38> ActionTexts{};
    BoundedArray<std::string, 0, 15> InputTexts{};
    QWidget* ListBox1 = nullptr;
    QTimer* TimerHelp = nullptr;
    QTimer* Timer1 = nullptr;
    // Repaints of the list the change test asked for (tests look at it).
    int RepaintCount = 0;
    // The widgets whose focus brings the keyboard pairs (the views' key receivers).
    std::function<bool(const QWidget* focus)> IsKeyReceiver;
    // Shown or hidden (the check of the "Assistant" command follows).
    std::function<void(bool shown)> OnVisibility;
    // The screen areas of the views it keeps off at start-up and while it has no place of the user's.
    std::function<std::vector<QRect>()> ViewAreas;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void KeepOffTheViews();

    bool keepOff_ = false;
    TActionSlots painted_{};
    bool paintedOnce_ = false;
};

extern TFrmHelp* FrmHelp;

class TFrmVLKMain;
// The Assistant of the main window (owned by it), created after the start-up.
TFrmHelp* CreateAssistant(TFrmVLKMain* main);

} // namespace vlk
