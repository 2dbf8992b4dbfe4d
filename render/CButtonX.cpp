/*
 * Renders the arrow into a pixmap on each state change and lets paintEvent merely copy it. Mouse
 * handlers draw the new state before they emit, so a slot already sees it in State(). The picture
 * keeps the size the widget had at the last DrawButton.
 */
#include "CButtonX.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace vlk {

tButtonX::tButtonX(QWidget* parent) : QWidget(parent) {}

void tButtonX::DrawButton(int state) {
    state_ = state;
    // A null pixmap cannot be painted on, so a 0 x 16 widget still gets a 1 x 16 picture.
    picture_ = QPixmap(size().expandedTo(QSize(1, 1)));
    picture_.fill(Qt::transparent);
    QPainter p(&picture_);
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.rect = picture_.rect();
    opt.subControls = QStyle::SC_ComboBoxArrow;
    opt.editable = false;
    opt.frame = false;
    opt.state = QStyle::State_Enabled;
    if (state == StateHot) opt.state |= QStyle::State_MouseOver;
    if (state == StatePressed) opt.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
    opt.activeSubControls = state == StateNormal ? QStyle::SC_None : QStyle::SC_ComboBoxArrow;
    style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
    p.end();
    update();
}

void tButtonX::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void tButtonX::enterEvent(QEnterEvent* e) {
    DrawButton(StateHot);
    QWidget::enterEvent(e);
    emit OnMouseEnter();
}

void tButtonX::leaveEvent(QEvent* e) {
    DrawButton(StateNormal);
    QWidget::leaveEvent(e);
    emit OnMouseLeave();
}

// QWidget's handler is not called: it would ignore the press and pass it to the parent.
void tButtonX::mousePressEvent(QMouseEvent* e) {
    DrawButton(StatePressed);
    emit MouseDown(e);
}

void tButtonX::mouseReleaseEvent(QMouseEvent* e) {
    DrawButton(StateHot);
    emit MouseUp(e);
}

} // namespace vlk
