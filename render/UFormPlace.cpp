#include "render/UFormPlace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace vlk {

BoundedArray<bool, 0, FormBoundsCount - 1> FormBoundsStored{};
BoundedArray<bool, 0, FormBoundsCount - 1> FormShown{};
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

bool StaysOnTop(const QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Whether the window manager's frame of w has reached us. While it reparents
// the window, the frame can read as the bare client area or as a 1x1 box at
// its corner; neither is a frame around the client area.
bool FrameKnown(const QWidget* w) {
    const QRect frame = w->frameGeometry(), client = w->geometry();
    return frame != client && frame.contains(client);
}

bool IsMainWindow(const QWidget* w) {
    if (!MainFrameArea) return false;
    const QRect main = MainFrameArea();
    return !main.isEmpty() && w->frameGeometry() == main;
}

// Windows of passing use: pop-ups, hints, the splash.
bool PassingWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop;
}

// A window without a frame is a pop-up of the program's own (the passage
// lists, the SubList, the cell pop-up): it comes and goes with its use.
bool Frameless(const QWidget* w) { return w->windowFlags().testFlag(Qt::FramelessWindowHint); }

// The frames of the program's shown windows that stay on top, but form's own.
// A window whose frame has not reached us (on a busy machine it can come
// late) counts with the main window's margins around its client area.
std::vector<QRect> OnTopFrames(const QWidget* form) {
    std::vector<QRect> frames;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != form && w->isVisible() && StaysOnTop(w) && !PassingWindow(w) && !Frameless(w) && !w->isMinimized())
            frames.push_back(FrameOf(w));
    return frames;
}

const QScreen* ScreenOf(const QWidget* form, const QRect& frame) {
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    return screen ? screen : form->screen();
}

// Counts a form's showings under its tag.
class TShowCounter : public QObject {
public:
    TShowCounter(QWidget* form, int tag) : QObject(form), tag_(tag) { form->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o == parent()) FormShown[tag_] = true;
        return false;
    }

private:
    int tag_;
};

// The form's frame corner moved to at. Before the native window exists a move
// places the frame; after it, until the frame is known, the client area, which
// lies m inside the frame it will get.
void MoveFrameTo(QWidget* form, QPoint at, const QMargins& m) {
    const bool byClient = form->testAttribute(Qt::WA_WState_Created) && !FrameKnown(form);
    form->move(byClient ? at + QPoint(m.left(), m.top()) : at);
}

// Watches one form: a first place when it has none stored, and the frame
// fitted onto the screen while the window manager settles it after a show.
class TFrameKeeper : public QObject {
public:
    TFrameKeeper(QWidget* form, bool firstPlace, int narrowest = 0)
        : QObject(form), form_(form), firstPlace_(firstPlace), narrowest_(narrowest) {
        form->setProperty(kKeptProperty, true);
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
            Unhide();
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

    static constexpr const char* kKeptProperty = "vlkFrameKept";

private:
    void PlaceFirst() { PlaceFirstBeside(form_, NearWord(form_), narrowest_); }

    void Fit() {
        // A window that is now a pop-up (the All Cell View) stands where its use puts it.
        if (!form_->isVisible() || !PositionsKnown() || Frameless(form_)) return;
        if (form_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
        const QRect frame = form_->frameGeometry();
        const QScreen* screen = ScreenOf(form_, frame);
        if (!screen) return;
        const QRect fitted = FitFrame(frame, screen->availableGeometry());
        if (fitted != frame) {
            if (fitted.size() != frame.size())
                form_->resize(std::max(1, form_->width() - (frame.width() - fitted.width())),
                              std::max(1, form_->height() - (frame.height() - fitted.height())));
            form_->move(fitted.topLeft());
        }
        Unhide();
    }

    // Out from under the windows that stay on top: it could not be raised over them.
    void Unhide() {
        if (!form_->isVisible() || !PositionsKnown() || StaysOnTop(form_) || Frameless(form_) || IsMainWindow(form_))
            return;
        if (form_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
        const std::vector<QRect> onTop = OnTopFrames(form_);
        if (onTop.empty()) return;
        const QMargins m = FrameMarginsOf(form_);
        const QRect frame = FrameOf(form_);
        const QScreen* screen = ScreenOf(form_, frame);
        if (!screen) return;
        const QPoint at = PlaceUnhidden(frame, std::max(m.top(), 1), screen->availableGeometry(), onTop);
        if (at != frame.topLeft()) MoveFrameTo(form_, at, m);
    }

    QWidget* form_;
    bool firstPlace_;
    int narrowest_;
    QElapsedTimer settling_;
    QTimer fitLater_;
};

// Gives every window shown that has no keeper of its own one.
class TWindowWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        // The keeper's own filter, installed now, still sees this showing.
        if (w->isWindow() && !PassingWindow(w) && !Frameless(w) && !w->property(TFrameKeeper::kKeptProperty).toBool())
            new TFrameKeeper(w, false);
        return false;
    }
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

QRect FirstBounds(QSize frame, int narrowest, const QRect& word, const QRect& mainFrame, const QRect& mainClient,
                  const QRect& work, const std::vector<QRect>& others) {
    const QRect placed(FirstPlace(frame, word, mainFrame, mainClient, work, others), frame);
    if (!word.isEmpty() || narrowest <= 0 || narrowest >= frame.width() || !placed.intersects(mainFrame)) return placed;
    const int right = work.left() + work.width() - (mainFrame.right() + 1), left = mainFrame.left() - work.left();
    const int room = std::max(right, left);
    if (room < narrowest) return placed;
    const QSize narrow(std::min(frame.width(), room), frame.height());
    const QRect beside(FirstPlace(narrow, {}, mainFrame, mainClient, work, others), narrow);
    return beside.intersects(mainFrame) ? placed : beside;
}

namespace {

// The place nearest to the frame's own, of those beside the rectangles (left
// or right of one, above or below one) or where the frame is, that lies in
// work at the frame's size and that accept takes.
std::optional<QPoint> NearestPlace(const QRect& frame, const QRect& work, const std::vector<QRect>& rects,
                                   const std::function<bool(const QRect&)>& accept) {
    std::vector<int> xs{frame.left()}, ys{frame.top()};
    for (const QRect& r : rects) {
        if (r.isEmpty()) continue;
        xs.push_back(r.left() - frame.width());
        xs.push_back(r.right() + 1);
        ys.push_back(r.top() - frame.height());
        ys.push_back(r.bottom() + 1);
    }
    std::optional<QPoint> best;
    long long bestDistance = -1;
    for (int x : xs)
        for (int y : ys) {
            const QRect f = FitFrame(QRect(QPoint(x, y), frame.size()), work);
            if (f.size() != frame.size() || !accept(f)) continue;
            const long long d = std::llabs(static_cast<long long>(f.left()) - frame.left()) +
                                std::llabs(static_cast<long long>(f.top()) - frame.top());
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = f.topLeft();
            }
        }
    return best;
}

bool CoversAny(const QRect& f, const std::vector<QRect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return !r.isEmpty() && f.intersects(r); });
}

} // namespace

QPoint PlaceClearOf(const QRect& frame, const QRect& work, const std::vector<QRect>& clear) {
    const auto clearOf = [&](const QRect& f) { return !CoversAny(f, clear); };
    if (clearOf(frame)) return frame.topLeft();
    return NearestPlace(frame, work, clear, clearOf).value_or(frame.topLeft());
}

bool HidesFrame(const QRect& frame, int titleHeight, const QRect& r) {
    if (r.isEmpty() || !frame.intersects(r)) return false;
    const QRect title(frame.left(), frame.top(), frame.width(), std::max(1, titleHeight));
    if (title.intersects(r)) return true;
    const QRect covered = frame.intersected(r);
    return 2LL * covered.width() * covered.height() > 1LL * frame.width() * frame.height();
}

QPoint PlaceUnhidden(const QRect& frame, int titleHeight, const QRect& work, const std::vector<QRect>& onTop) {
    const auto unhidden = [&](const QRect& f) {
        return std::none_of(onTop.begin(), onTop.end(), [&](const QRect& r) { return HidesFrame(f, titleHeight, r); });
    };
    if (unhidden(frame)) return frame.topLeft();
    if (const auto at = NearestPlace(frame, work, onTop, [&](const QRect& f) { return !CoversAny(f, onTop); })) return *at;
    return NearestPlace(frame, work, onTop, unhidden).value_or(frame.topLeft());
}

bool HoldsUsersPlace(int tag) { return FormBoundsStored[tag] || FormShown[tag]; }

void PlaceForm(QWidget* form, int tag, bool withSize, bool firstPlace) {
    const TFormBounds& b = FormBounds[tag];
    if (b.Width > 0 && b.Height > 0) {
        if (withSize) form->resize(b.Width, b.Height);
        form->move(b.Left, b.Top);
    }
    placed.at(static_cast<std::size_t>(tag)) = form;
    CountShowings(form, tag);
    new TFrameKeeper(form, firstPlace && !FormBoundsStored[tag]);
}

void KeepFrameOnScreen(QWidget* form, bool firstPlace, int narrowest) { new TFrameKeeper(form, firstPlace, narrowest); }

void CountShowings(QWidget* form, int tag) {
    CheckIndex(tag, 0, FormBoundsCount - 1, "form tag");
    new TShowCounter(form, tag);
}

void KeepWindowsUnhidden() {
    static QPointer<TWindowWatcher> watcher;
    if (!watcher && qApp) {
        watcher = new TWindowWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
}

void PlaceFirstBeside(QWidget* form, const QRect& word, int narrowest) {
    if (!MainFrameArea || !MainClientArea || !PositionsKnown()) return;
    const QRect mainFrame = MainFrameArea(), mainClient = MainClientArea();
    if (mainFrame.isEmpty() || mainClient.isEmpty()) return;
    const QScreen* screen = ScreenOf(form, mainFrame);
    if (!screen) return;
    // Before the window manager has framed the form, its frame is taken
    // to be the main window's.
    const QMargins m = FrameMarginsOf(form);
    const QSize frame = form->size().grownBy(m);
    // The program's other windows on the screen: the Assistant, which
    // stays on top, and the tool windows opened before.
    std::vector<QRect> others;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == form || !w->isVisible() || w->frameGeometry() == mainFrame || PassingWindow(w)) continue;
        others.push_back(FrameOf(w));
    }
    const QRect at = FirstBounds(frame, narrowest, word, mainFrame, mainClient, screen->availableGeometry(), others);
    if (at.size() != frame) form->resize(std::max(1, at.width() - m.left() - m.right()), form->height());
    MoveFrameTo(form, at.topLeft(), m);
}

QRect FrameOf(const QWidget* form) {
    // Until the window manager has framed it, the frame is the main window's
    // around the client area (or around the corner a move gave it).
    if (FrameKnown(form)) return form->frameGeometry();
    const QMargins m = FrameMarginsOf(form);
    return form->testAttribute(Qt::WA_WState_Created) ? form->geometry().marginsAdded(m)
                                                      : QRect(form->pos(), form->size().grownBy(m));
}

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
    if (form->isVisible() && FrameKnown(form))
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
