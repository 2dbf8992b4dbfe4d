#pragma once
// A paint box that tells its owner when the pointer enters or leaves it. The
// views paint through its off-screen image.
#include "platform/qt/BitmapView.h"

namespace vlk {

class tpaintboxX : public gfx::BitmapView {
    Q_OBJECT
public:
    explicit tpaintboxX(QWidget* parent = nullptr);

signals:
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

} // namespace vlk
