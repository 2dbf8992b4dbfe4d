/*
 * Builds the black start-up window with its picture, log and progress bar, and runs its timed
 * fade. StartTiming sets the moment the hold is counted from, StartFade switches the timer on, and
 * FadeTick then waits, lowers the opacity and at last hides the window. The log methods write into
 * one text document, and Repaint brings the result to the screen. ShowAbout reuses the same
 * widgets under different window flags.
 */
#include "shell/ufSplash.h"

#include "platform/qt/Clock.h"
#include "platform/qt/Colors.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace vlk {

TFrmVLKsplash* FrmVLKsplash = nullptr;

namespace {
constexpr std::uint32_t kHoldMs = 2000;
constexpr int kFadeIntervalMs = 25;
// Alpha falls by one per millisecond. With ticks exactly 25 ms apart the steps are 230, 205 and so
// on down to 30; the tick at 250 ms gives 5, which is below 15 and hides the window.
constexpr int kHideBelowAlpha = 15;
// The log's text colour, 0x00BBGGRR, as the form stored it.
constexpr std::uint32_t kLogColour = 15628337;
} // namespace

// Needs a live QGuiApplication, as QPixmap does. Font sizes are set in pixels so that the text
// keeps its place on the fixed canvas whatever the screen's DPI.
QPixmap SplashPicture() {
    QPixmap pm(681, 175);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 175);
    bg.setColorAt(0, QColor(0x10, 0x1c, 0x3a));
    bg.setColorAt(1, QColor(0x02, 0x04, 0x10));
    p.fillRect(pm.rect(), bg);
    // Faint ruled lines, as under an interlinear text.
    p.setPen(QColor(0x30, 0x48, 0x80));
    for (int y = 112; y < 170; y += 14) p.drawLine(24, y, 657, y);
    QFont title("DejaVu Serif");
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xe8, 0xd8, 0xa0));
    p.drawText(QRect(24, 14, 633, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velkor"));
    QFont sub("DejaVu Sans");
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(0x9c, 0xb4, 0xe8));
    p.drawText(QRect(28, 92, 633, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Greek and Hebrew interlinear study of the Bible"));
    QFont greek("DejaVu Serif");
    greek.setPixelSize(18);
    greek.setItalic(true);
    p.setFont(greek);
    p.setPen(QColor(0xc8, 0xc8, 0xd8));
    p.drawText(QRect(24, 126, 633, 24), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8("\u1F10\u03BD \u1F00\u03C1\u03C7\u1FC7 \u1F26\u03BD \u1F41 \u03BB\u03CC\u03B3\u03BF\u03C2"));
    return pm;
}

// The child widgets and the timer get this window as parent, so Qt deletes them with it.
TFrmVLKsplash::TFrmVLKsplash(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(DesignWidth, DesignHeight);
    // Qt fills the window with the palette's black before paintEvent runs, so paintEvent has only
    // the frame line to draw.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    Picture = new QLabel(this);
    Picture->setGeometry(5, 5, 681, 175);
    Picture->setPixmap(SplashPicture());
    Picture->installEventFilter(this);

    LogBox = new QTextEdit(this);
    LogBox->setGeometry(13, 184, 668, 305);
    LogBox->setReadOnly(true);
    LogBox->setFrameStyle(QFrame::NoFrame);
    LogBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LogBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont logFont("Arial");
    logFont.setPixelSize(11);
    LogBox->setFont(logFont);
    QPalette lp = LogBox->palette();
    lp.setColor(QPalette::Base, Qt::black);
    // 15628337 is 0xEE7831: red 0x31, green 0x78, blue 0xEE, the same colour as the #3178EE of the
    // progress bar's chunk.
    lp.setColor(QPalette::Text, gfx::ToQColor(kLogColour));
    LogBox->setPalette(lp);
    // Without focus in the log, key presses go to the window, where Escape is handled.
    LogBox->setFocusPolicy(Qt::NoFocus);
    LogBox->viewport()->installEventFilter(this);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setGeometry(5, DesignHeight - 6 - 4, 681, 6);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setStyleSheet(QStringLiteral(
        "QProgressBar { background: black; border: 1px solid black; }"
        "QProgressBar::chunk { background: #3178EE; }"));

    FadeTimer = new QTimer(this);
    FadeTimer->setInterval(kFadeIntervalMs);
    connect(FadeTimer, &QTimer::timeout, this, &TFrmVLKsplash::FadeTick);

    // Relies on the fixed size set above: for 691 by 503, rect().center() is (345, 251), which is
    // taken off the screen's centre to get the top left corner.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TFrmVLKsplash::~TFrmVLKsplash() {
    // Clears the global only if it still points here, so destroying another instance leaves it
    // alone.
    if (FrmVLKsplash == this) FrmVLKsplash = nullptr;
}

void TFrmVLKsplash::StartTiming() {
    createdTicks_ = gfx::AppClock().Ticks();
    fading_ = false;
    Alpha = 255;
}

void TFrmVLKsplash::StartFade() { FadeTimer->start(); }

void TFrmVLKsplash::FadeTick() {
    const std::uint32_t now = gfx::AppClock().Ticks();
    // The unsigned subtraction gives the right elapsed time even if the tick counter has wrapped
    // past zero since StartTiming.
    if (now - createdTicks_ < kHoldMs) return;
    // The first tick after the hold only notes the start time, so the fade begins from full
    // opacity however late that tick comes.
    if (!fading_) {
        fading_ = true;
        fadeStartTicks_ = now;
        return;
    }
    // Computed from elapsed time, not from the number of ticks, so late ticks make the fade
    // coarser but not longer. A very late one makes Alpha negative, which also ends the fade.
    Alpha = 255 - static_cast<int>(now - fadeStartTicks_);
    if (Alpha >= kHideBelowAlpha) {
        setWindowOpacity(Alpha / 255.0);
        return;
    }
    // Platforms that ignore opacity get here without having faded: the window just goes.
    FadeTimer->stop();
    // Hide first, then restore the opacity; the other order would flash the window at full
    // strength.
    hide();
    Alpha = 255;
    setWindowOpacity(1.0);
}

// QProgressBar ignores a value outside its range of 0 to 100.
void TFrmVLKsplash::SetProgress(int percent) {
    ProgressBar->setValue(percent);
    if (ProgressBar->isVisible()) ProgressBar->repaint();
}

void TFrmVLKsplash::ShowAbout() {
    FadeTimer->stop();
    setWindowOpacity(1.0);
    Alpha = 255;
    // Changing the flags makes Qt hide the window, so the show() below is needed even if it was
    // already visible.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(DesignWidth, DesignHeight);
    ProgressBar->hide();
    show();
    raise();
    activateWindow();
}

void TFrmVLKsplash::Clear() { LogBox->clear(); }

void TFrmVLKsplash::Add(const std::string& utf8, int size, TColor colour) {
    QTextCursor c(LogBox->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    // A size of 0 or less keeps the document's default size; Qt accepts only positive point sizes.
    if (size > 0) f.setFontPointSize(size);
    f.setForeground(gfx::ToQColor(static_cast<gfx::TColor>(colour)));
    c.insertText(QString::fromStdString(utf8), f);
}

void TFrmVLKsplash::NewLine() {
    QTextCursor c(LogBox->document());
    c.movePosition(QTextCursor::End);
    c.insertBlock();
}

void TFrmVLKsplash::Repaint() {
    if (!LogBox->isVisible()) return;
    // Add and NewLine insert through cursors of their own. The widget's cursor is pushed along
    // while it stands at the end, so this scrolls to the newest text.
    LogBox->ensureCursorVisible();
    LogBox->repaint();
}

void TFrmVLKsplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(0, 0, 0x80));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so without the -1
    // the right and bottom edges would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFrmVLKsplash::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// A press on the frame (anywhere outside the picture and the log) closes.
void TFrmVLKsplash::mousePressEvent(QMouseEvent*) { close(); }

bool TFrmVLKsplash::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        // Returning true keeps the press from travelling on to the window's mousePressEvent.
        // Presses on the log are passed through, so text can still be selected.
        if (watched == Picture) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TFrmVLKsplash::hideEvent(QHideEvent* e) {
    FadeTimer->stop();
    ProgressBar->hide();
    QWidget::hideEvent(e);
}

} // namespace vlk
