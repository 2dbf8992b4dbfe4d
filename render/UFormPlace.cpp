#include "render/UFormPlace.h"

#include <QApplication>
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
#include <optional>
#include <utility>
#include <vector>

namespace vlk {

BoundedArray<bool, 0, FormBoundsCount - 1> FormBoundsStored{};
std::function<QRect()> MainFrameArea;
std::function<QRect()> MainClientArea;
std::function<QMargins()> MainFrameMargins;

namespace {

std::array<QPointer<QWidget>, FormBoundsCount> placed;
// The word each form is being opened for (SetFirstPlaceNear).
std::vector<std::pair<QPointer<QWidget>, std::function<QRect()>>> nearWords;

QRect NearWord(const QWidget* form) {
    for (const auto& [f, word] : nearWords)
        if (f == form && word) return word();
    return {};
}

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
        // While the window manager frames the window, the client area passes
        // through places it never keeps (the frame's corner at the screen's,
        // for one batch of events): a fit is made only once the geometry has
        // rested, or it would move the window to such a place for good.
        fitLater_.setSingleShot(true);
        fitLater_.setInterval(100);
        connect(&fitLater_, &QTimer::timeout, this, [this] { Fit(); });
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
            fitLater_.start();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The frame's extents come with the window manager's reparenting.
            if (settling_.isValid() && settling_.elapsed() < 1000) fitLater_.start();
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
        const QScreen* screen = QGuiApplication::screenAt(mainFrame.center());
        if (!screen) screen = form_->screen();
        if (!screen) return;
        // Before the window manager has framed the form, its frame is taken
        // to be the main window's.
        const QMargins m = FrameMarginsOf(form_);
        const QSize frame = form_->size().grownBy(m);
        // The program's other windows on the screen: the Assistant, which
        // stays on top, and the tool windows opened before.
        std::vector<QRect> others;
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (w == form_ || !w->isVisible() || w->frameGeometry() == mainFrame) continue;
            const Qt::WindowType type = w->windowType();
            if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) continue;
            others.push_back(w->frameGeometry());
        }
        const QPoint at =
            FirstPlace(frame, NearWord(form_), mainFrame, mainClient, screen->availableGeometry(), others);
        MoveFrameTo(form_, at, m);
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
    QTimer fitLater_;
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

QPoint FirstPlace(QSize frame, const QRect& word, const QRect& mainFrame, const QRect& mainClient, const QRect& work,
                  const std::vector<QRect>& others) {
    const QRect bars(mainFrame.left(), mainFrame.top(), mainFrame.width(), mainClient.top() - mainFrame.top());
    const auto covers = [](const QRect& f, const std::vector<QRect>& rects) {
        return std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return !r.isEmpty() && f.intersects(r); });
    };
    // The first candidate that, fitted into the work area, keeps its size and
    // covers nothing of clear.
    const auto first = [&](std::initializer_list<QPoint> candidates,
                           const std::vector<QRect>& clear) -> std::optional<QPoint> {
        for (const QPoint& p : candidates) {
            const QRect f = FitFrame(QRect(p, frame), work);
            if (f.size() == frame && !covers(f, clear)) return f.topLeft();
        }
        return std::nullopt;
    };
    // The nearest place beside the rectangles of clear, starting from p.
    const auto beside = [&](QPoint p, const std::vector<QRect>& clear) -> std::optional<QPoint> {
        const QPoint at = PlaceClearOf(FitFrame(QRect(p, frame), work), work, clear);
        const QRect f(at, frame);
        if (f != FitFrame(f, work) || covers(f, clear)) return std::nullopt;
        return at;
    };
    std::vector<QRect> all = others;
    all.push_back(bars);
    constexpr int gap = 4;
    if (!word.isEmpty()) {
        const std::initializer_list<QPoint> near{{word.left(), word.bottom() + 1 + gap},
                                                 {word.right() + 1 + gap, word.top()},
                                                 {word.left(), word.top() - gap - frame.height()},
                                                 {word.left() - gap - frame.width(), word.top()}};
        std::vector<QRect> clear = all;
        clear.push_back(word);
        if (const auto at = first(near, clear)) return *at;
        if (const auto at = first(near, {bars, word})) return *at;
    }
    const std::initializer_list<QPoint> sides{{mainFrame.right() + 1, mainClient.top()},
                                              {mainFrame.left() - frame.width(), mainClient.top()}};
    std::vector<QRect> clear = all;
    clear.push_back(mainFrame);
    if (const auto at = first(sides, clear)) return *at;
    if (const auto at = beside(*sides.begin(), clear)) return *at;
    if (const auto at = first(sides, {bars, mainFrame})) return *at;
    return FitFrame(QRect(QPoint(mainClient.right() + 1 - frame.width(), mainClient.top()), frame), work).topLeft();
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

void KeepFrameOnScreen(QWidget* form, bool firstPlace) { new TFrameKeeper(form, firstPlace); }

void SetFirstPlaceNear(QWidget* form, std::function<QRect()> word) {
    std::erase_if(nearWords, [form](const auto& n) { return !n.first || n.first == form; });
    nearWords.emplace_back(form, std::move(word));
}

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
