/*
 * Lets the label do its own enter and leave handling first, then signals the owner.
 */
#include "CLabelX.h"

namespace vlk {

tLabelX::tLabelX(QWidget* parent) : QLabel(parent) {}

void tLabelX::enterEvent(QEnterEvent* e) {
    QLabel::enterEvent(e);
    emit OnMouseEnter();
}

void tLabelX::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    emit OnMouseLeave();
}

} // namespace vlk
