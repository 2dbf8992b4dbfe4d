/*
 * Lets the layout code ask a QWidget for its state and place through IFormWindow, with each answer
 * taken from the widget at the time of the call.
 */
#pragma once
// A widget as the layout saver sees it.
#include "render/UFormPlace.h"
#include "shell/UMainSettings.h"

#include <QRect>
#include <QWidget>

namespace vlk {

class WidgetFormWindow : public IFormWindow {
public:
    explicit WidgetFormWindow(QWidget* w) : w_(w) {}
    bool IsVisible() const override { return w_->isVisible(); }
    bool IsMinimized() const override { return w_->isMinimized(); }
    bool IsMaximized() const override { return w_->isMaximized(); }
    TFormBounds Bounds() const override { return PlaceOf(w_); }

private:
    // Not owned; the widget must outlive this object.
    QWidget* w_;
};

} // namespace vlk
