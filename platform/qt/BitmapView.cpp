/*
 * Copies damaged parts of an off-screen image to the widget, first letting the owner render into
 * that image through the callbacks.
 */
#include "BitmapView.h"

#include <QPaintEvent>
#include <QPainter>

namespace gfx {

DirtySink::~DirtySink() = default;

BitmapView::BitmapView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    SyncImageSize();
}

bool BitmapView::SyncImageSize() {
    const qreal dpr = devicePixelRatioF();
    const QSize want = size() * dpr;
    // A matching image keeps its contents; otherwise a new white one replaces it.
    if (!image_.isNull() && image_.size() == want) return false;
    // At least 1x1, since a QImage with no pixels is null.
    QImage img(want.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    image_ = img;
    return true;
}

void BitmapView::Invalidate(const Rect& r) {
    if (!r.IsEmpty()) update(r.ToQRect());
}

void BitmapView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (SyncImageSize()) resized_ = true;
}

void BitmapView::paintEvent(QPaintEvent* e) {
    if (resized_) {
        resized_ = false;
        if (OnResized) OnResized();
    }
    if (BeforeCopy) BeforeCopy();
    QPainter p(this);
    const QRect r = e->rect();
    const qreal dpr = image_.devicePixelRatio();
    // The source is in device pixels: at dpr 2, x 10 reads from 20.
    const QRectF src(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
    p.drawImage(QRectF(r), image_, src);
}

} // namespace gfx
