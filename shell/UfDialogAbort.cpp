/*
 * Gives a long loop a button to stop it. Start sets the time and clears the flag, so it must come
 * before the first Check. Until the window shows, Check only compares the time; after that it
 * processes events instead.
 */
#include "shell/UfDialogAbort.h"

#include "platform/qt/Clock.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

namespace vlk {

TFrmDialogAbort* FrmDialogAbort = nullptr;

TFrmDialogAbort::TFrmDialogAbort(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("VLK"));
    setFixedSize(125, 41);
    Button1 = new QPushButton(QStringLiteral("Abort CView"), this);
    Button1->setGeometry(5, 5, 116, 31);
    QFont f("Arial");
    f.setPixelSize(11);
    Button1->setFont(f);
    // Only sets the flag; the loop learns of it from the next Check.
    connect(Button1, &QPushButton::clicked, this, [this] { Aborted = true; });
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFrmDialogAbort::Start(std::uint32_t timeoutMs) {
    Timeout = timeoutMs;
    StartTick = gfx::AppClock().Ticks();
    Aborted = false;
}

bool TFrmDialogAbort::Check() {
    if (isVisible()) {
        // A handler reached from the processed input may poll again: let only the outer poll process.
        if (!polling_) {
            polling_ = true;
            QApplication::processEvents();
            polling_ = false;
        }
    } else if (gfx::AppClock().Ticks() - StartTick > Timeout) {
        // Pending input is first let through by the next poll. With a Timeout of 500, 500 ticks
        // are not enough and 501 are.
        show();
        raise();
    }
    return Aborted;
}

} // namespace vlk
