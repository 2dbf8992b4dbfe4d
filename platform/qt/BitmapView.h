#pragma once
// Views render into an off-screen image outside paint events; the widget only
// copies the damaged part of that image to the screen.
#include "Canvas.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace gfx {

// What "copy this rectangle of the bitmap to the screen" becomes.
class DirtySink {
public:
    virtual ~DirtySink();
    virtual void Invalidate(const Rect& r) = 0;
};

class BitmapView : public QWidget, public DirtySink {
    Q_OBJECT
public:
    explicit BitmapView(QWidget* parent = nullptr);

    // The image, sized to the widget (logical pixels; device pixels when dpr > 1).
    QImage& Image() { return image_; }
    // Resizes the image to the widget when they differ; true when it did.
    bool SyncImageSize();
    void Invalidate(const Rect& r) override;
    void InvalidateAll() { update(); }

    // Called inside the paint event that follows a resize, so the owner can
    // render the new size; it may only write into Image().
    std::function<void()> OnResized;
    // Called inside every paint event before the copy, so an owner can render
    // what it could not render earlier; it may only write into Image().
    std::function<void()> BeforeCopy;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage image_;
    bool resized_ = false;
};

} // namespace gfx
