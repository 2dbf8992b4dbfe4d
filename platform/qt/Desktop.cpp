/*
 * Answers questions about the screens and the pointer from Qt, through one replaceable object.
 * TheDesktop looks at the installed pointer on each call, so a swap takes effect with the next
 * question.
 */
#include "Desktop.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace gfx {

namespace {

// Null only when Qt has no primary screen either; the callers then answer with a fixed 1024 by 768
// rectangle at the origin.
QScreen* ScreenAt(QPoint p) {
    QScreen* s = QGuiApplication::screenAt(p);
    return s ? s : QGuiApplication::primaryScreen();
}

Desktop& DefaultDesktop() {
    static Desktop d;
    return d;
}

Desktop* installed = nullptr;

} // namespace

Desktop::~Desktop() = default;

QRect Desktop::WorkArea(QPoint p) const {
    QScreen* s = ScreenAt(p);
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect Desktop::ScreenRect(QPoint p) const {
    QScreen* s = ScreenAt(p);
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect Desktop::VirtualRect() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect(0, 0, 1024, 768);
}

QPoint Desktop::CursorPos() const { return QCursor::pos(); }

QWidget* Desktop::WidgetAt(QPoint p) const { return QApplication::widgetAt(p); }

Desktop& TheDesktop() { return installed ? *installed : DefaultDesktop(); }

void SetDesktop(Desktop* d) { installed = d; }

} // namespace gfx
