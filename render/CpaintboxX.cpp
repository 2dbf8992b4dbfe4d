/*
 * Passes pointer enter and leave to the bitmap view first, then reports each as a signal.
 */
#include "CpaintboxX.h"

namespace vlk {

tpaintboxX::tpaintboxX(QWidget* parent) : gfx::BitmapView(parent) {}

void tpaintboxX::enterEvent(QEnterEvent* e) {
    gfx::BitmapView::enterEvent(e);
    emit OnMouseEnter();
}

void tpaintboxX::leaveEvent(QEvent* e) {
    gfx::BitmapView::leaveEvent(e);
    emit OnMouseLeave();
}

} // namespace vlk
