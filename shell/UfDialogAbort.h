#pragma once
// The small stay-on-top window with one button that stops a long concordant
// view build. The build arms it (Start) and polls it (Check) once a round;
// the window appears only when the build runs longer than the time given,
// and while it is shown each poll lets pending input through, so that a
// click on the button is seen. The caller keeps the main windows disabled
// while it polls, and hides the window when it is done.
#include <QWidget>

#include <cstdint>

class QPushButton;

namespace vlk {

class TFrmDialogAbort : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDialogAbort(QWidget* parent = nullptr);

    void Start(std::uint32_t timeoutMs);
    // Shows the window once the time has passed; true after a click on the button.
    bool Check();

    QPushButton* Button1 = nullptr;
    bool Aborted = false;
    std::uint32_t StartTick = 0;
    std::uint32_t Timeout = 0;

private:
    bool polling_ = false;
};

extern TFrmDialogAbort* FrmDialogAbort;

} // namespace vlk
