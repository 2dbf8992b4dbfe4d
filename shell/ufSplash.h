#pragma once
// The splash window: the product picture, a thin progress bar and the load
// log, shown through the whole start-up and faded out once it is over (never
// sooner than 2 s after it appeared). The About command shows the same window
// again as a bordered tool window, without the progress bar.
//
// What is easy to get wrong:
// - The event loop runs only at three points of the start-up, so the log and
//   the progress bar repaint themselves at once.
// - Hiding hides the progress bar for good: the About box must not show it.
// - The window is never deleted on close; the main block frees it after the
//   message loop.
#include "render/Csettings.h"
#include "shell/ULoadTexts.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QTextEdit;
class QTimer;

namespace vlk {

class TFrmVLKsplash : public QWidget, public ILoadLog {
    Q_OBJECT
public:
    explicit TFrmVLKsplash(QWidget* parent = nullptr);
    ~TFrmVLKsplash() override;

    // Remembers the clock at creation; the fade waits 2 s from here.
    void StartTiming();
    // Switches the 25 ms fade timer on (the start-up is complete).
    void StartFade();
    // One tick of the fade timer.
    void FadeTick();
    void SetProgress(int percent);
    // The About box: a tool window with a border at the design client size.
    void ShowAbout();

    // The load log: text runs (size in points, colour 0x00BBGGRR) and line ends.
    void Clear() override;
    void Add(const std::string& utf8, int size, TColor colour) override;
    void NewLine() override;
    void Repaint() override;

    static constexpr int DesignWidth = 691;
    static constexpr int DesignHeight = 503;

    QLabel* Picture = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTextEdit* LogBox = nullptr;
    QTimer* FadeTimer = nullptr;
    // Alpha of the last fade step (255 when not fading).
    int Alpha = 255;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::uint32_t createdTicks_ = 0;
    std::uint32_t fadeStartTicks_ = 0;
    bool fading_ = false;
};

// The product picture, drawn in code: 681 × 175.
QPixmap SplashPicture();

// The splash of this run; null before the main block creates it and after it freed it.
extern TFrmVLKsplash* FrmVLKsplash;

} // namespace vlk
