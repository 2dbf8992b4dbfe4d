/*
 * Draws a one-pixel frame whose shadow is the only record of the lowered state, and signals
 * pointer crossings after the base handling.
 */
#include "CpanelX.h"

namespace vlk {

tpanelX::tpanelX(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void tpanelX::SetLowered(bool lowered) {
    setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
}

void tpanelX::enterEvent(QEnterEvent* e) {
    QFrame::enterEvent(e);
    emit OnMouseEnter();
}

void tpanelX::leaveEvent(QEvent* e) {
    QFrame::leaveEvent(e);
    emit OnMouseLeave();
}

} // namespace vlk
