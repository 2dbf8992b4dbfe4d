#pragma once
// A widget as the layout saver sees it.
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
    TFormBounds Bounds() const override {
        const QRect g = w_->geometry();
        return {g.x(), g.y(), g.width(), g.height()};
    }

private:
    QWidget* w_;
};

} // namespace vlk
