#pragma once
// The text and background colours of the view windows' labels and panels,
// from the model's colours (a system colour resolved first).
#include "platform/qt/Colors.h"
#include "store/UConvert.h"
#include "store/cIntLin.h"

#include <QPalette>
#include <QWidget>

namespace vlk {

inline void SetTextColour(QWidget* w, TColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, gfx::ToQColor(static_cast<gfx::TColor>(ColorToRGB(c))));
    w->setPalette(p);
}

inline void SetBackground(QWidget* w, TColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, gfx::ToQColor(static_cast<gfx::TColor>(ColorToRGB(c))));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace vlk
