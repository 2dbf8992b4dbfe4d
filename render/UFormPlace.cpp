#include "render/UFormPlace.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vlk {

BoundedArray<bool, 0, FormBoundsCount - 1> FormBoundsStored{};
std::function<QRect()> MainFrameArea;
std::function<QRect()> MainClientArea;
std::function<QMargins()> MainFrameMargins;

namespace {

std::array<QPointer<QWidget>, FormBoundsCount> placed;

bool PositionsKnown() { return WindowSystemPlacesFrames(); }

// The form's frame corner moved to at. Before the native window exists a move
// places the frame; after it, until the frame is known, the client area, which
// lies m inside the frame it will get.
void MoveFrameTo(QWidget* form, QPoint at, const QMargins& m) {
    const bool byClient = form->testAttribute(Qt::WA_WState_Created) && form->frameGeometry() == form->geometry();
    form->move(byClient ? at + QPoint(m.left(), m.top()) : at);
}

// Watches one form: a first place when it has none stored, and the frame
// fitted onto the screen while the window manager settles it after a show.
class TFrameKeeper : public QObject {
public:
    TFrameKeeper(QWidget* form, bool firstPlace) : QObject(form), form_(form), firstPlace_(firstPlace) {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != form_) return false;
        switch (e->type()) {
        case QEvent::Show:
            if (firstPlace_) {
                firstPlace_ = false;
                PlaceFirst();
            }
            settling_.start();
            QTimer::singleShot(0, this, [this] { Fit(); });
            // The frame's extents come with the window manager's reparenting.
            QTimer::singleShot(150, this, [this] { Fit(); });
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (settling_.isValid() && settling_.elapsed() < 1000) QTimer::singleShot(0, this, [this] { Fit(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    void PlaceFirst() {
        if (!MainFrameArea || !MainClientArea || !PositionsKnown()) return;
        const QRect mainFrame = MainFrameArea(), mainClient = MainClientArea();
        if (mainFrame.isEmpty() || mainClient.isEmpty()) return;
        const QPoint at = FirstPlace(form_->frameGeometry(), mainFrame, mainClient);
        if (at == form_->pos()) return;
        MoveFrameTo(form_, at, FrameMarginsOf(form_));
    }

    void Fit() {
        if (!form_->isVisible() || !PositionsKnown()) return;
        if (form_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
        const QRect frame = form_->frameGeometry();
        const QScreen* screen = QGuiApplication::screenAt(frame.center());
        if (!screen) screen = form_->screen();
        if (!screen) return;
        const QRect fitted = FitFrame(frame, screen->availableGeometry());
        if (fitted == frame) return;
        if (fitted.size() != frame.size())
            form_->resize(std::max(1, form_->width() - (frame.width() - fitted.width())),
                          std::max(1, form_->height() - (frame.height() - fitted.height())));
        form_->move(fitted.topLeft());
    }

    QWidget* form_;
    bool firstPlace_;
    QElapsedTimer settling_;
};

} // namespace

bool WindowSystemPlacesFrames() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QRect FitFrame(const QRect& frame, const QRect& work) {
    if (work.isEmpty()) return frame;
    QRect r = frame;
    r.setWidth(std::min(r.width(), work.width()));
    r.setHeight(std::min(r.height(), work.height()));
    int x = std::clamp(r.left(), work.left(), work.left() + work.width() - r.width());
    int y = std::clamp(r.top(), work.top(), work.top() + work.height() - r.height());
    r.moveTo(x, y);
    return r;
}

QPoint FirstPlace(const QRect& frame, const QRect& mainFrame, const QRect& mainClient) {
    const QRect bars(mainFrame.left(), mainFrame.top(), mainFrame.width(), mainClient.top() - mainFrame.top());
    if (bars.height() <= 0 || !frame.intersects(bars)) return frame.topLeft();
    return {frame.left(), mainClient.top()};
}

QPoint PlaceClearOf(const QRect& frame, const QRect& work, const std::vector<QRect>& clear) {
    const auto covers = [&](const QRect& f) {
        return std::any_of(clear.begin(), clear.end(), [&](const QRect& r) { return !r.isEmpty() && f.intersects(r); });
    };
    if (!covers(frame)) return frame.topLeft();
    // Beside a rectangle: left or right of it, above or below it, or where the frame is.
    std::vector<int> xs{frame.left()}, ys{frame.top()};
    for (const QRect& r : clear) {
        if (r.isEmpty()) continue;
        xs.push_back(r.left() - frame.width());
        xs.push_back(r.right() + 1);
        ys.push_back(r.top() - frame.height());
        ys.push_back(r.bottom() + 1);
    }
    QPoint best = frame.topLeft();
    long long bestDistance = -1;
    for (int x : xs)
        for (int y : ys) {
            const QRect f = FitFrame(QRect(QPoint(x, y), frame.size()), work);
            if (f.size() != frame.size() || covers(f)) continue;
            const long long d = std::llabs(static_cast<long long>(f.left()) - frame.left()) +
                                std::llabs(static_cast<long long>(f.top()) - frame.top());
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = f.topLeft();
            }
        }
    return best;
}

void PlaceForm(QWidget* form, int tag, bool withSize, bool firstPlace) {
    const TFormBounds& b = FormBounds[tag];
    if (b.Width > 0 && b.Height > 0) {
        if (withSize) form->resize(b.Width, b.Height);
        form->move(b.Left, b.Top);
    }
    placed.at(static_cast<std::size_t>(tag)) = form;
    new TFrameKeeper(form, firstPlace && !FormBoundsStored[tag]);
}

void KeepFrameOnScreen(QWidget* form) { new TFrameKeeper(form, false); }

TFormBounds PlaceOf(const QWidget* form) {
    if (form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        // The normal place is kept as the client area; the frame's corner lies
        // as far from it as it does now.
        const QRect n = form->normalGeometry();
        if (n.isValid()) {
            const QPoint offset = form->geometry().topLeft() - form->pos();
            return {n.x() - offset.x(), n.y() - offset.y(), n.width(), n.height()};
        }
    }
    return {form->x(), form->y(), form->width(), form->height()};
}

QMargins FrameMarginsOf(const QWidget* form) {
    const QRect frame = form->frameGeometry(), client = form->geometry();
    if (form->isVisible() && frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    return MainFrameMargins ? MainFrameMargins() : QMargins();
}

void PlaceFrame(QWidget* form, const QRect& outer) {
    const QMargins m = FrameMarginsOf(form);
    form->resize(std::max(1, outer.width() - m.left() - m.right()), std::max(1, outer.height() - m.top() - m.bottom()));
    if (PositionsKnown()) MoveFrameTo(form, outer.topLeft(), m);
}

QWidget* PlacedForm(int tag) {
    if (tag < 0 || tag >= FormBoundsCount) return nullptr;
    return placed[static_cast<std::size_t>(tag)].data();
}

} // namespace vlk
