#pragma once
// What the pop-ups ask of the screens: the work area and the screen under a
// point, the virtual rectangle over all screens, the pointer and the widget
// under a point. Pop-ups place themselves from these answers in global
// coordinates and never read their positions back. Tests install a fake with
// fixed screens and a pointer they move.
#include <QPoint>
#include <QRect>

class QWidget;

namespace gfx {

class Desktop {
public:
    virtual ~Desktop();
    // Available geometry of the screen at the point (the primary one when none is there).
    virtual QRect WorkArea(QPoint p) const;
    virtual QRect ScreenRect(QPoint p) const;
    virtual QRect VirtualRect() const;
    virtual QPoint CursorPos() const;
    virtual QWidget* WidgetAt(QPoint p) const;
};

// The desktop in use; never null.
Desktop& TheDesktop();
// Installs d (not owned) or, with nullptr, the one that asks Qt.
void SetDesktop(Desktop* d);

} // namespace gfx
