/*
 * Shows hints in one window of its own instead of Qt's tooltips. An event filter on the
 * application catches tooltip requests, ShowHintFor picks the text, and ActivateHint measures it,
 * sizes the window and shows it; paintEvent later draws the same caption. Both passes go through
 * the renderer at RenderTxt and must agree on font, indent and direction, or the text no longer
 * fits its window. A timeout, a press, a key, the wheel or leaving the widget hides the hint.
 */
#include "CHintWindowX.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Desktop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>

namespace vlk {

namespace {

constexpr int kHintFontHeight = 15;

class HintFilter : public QObject {
public:
    // Installed on qApp, so it sees events of the application's other objects too and passes on
    // all but a widget's tooltip request. A press, key or wheel anywhere ends the hint, while a
    // leave counts just for the widget the hint belongs to.
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ToolTip: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w) return false;
            ShowHintFor(w, static_cast<QHelpEvent*>(e)->pos());
            return true;  // Qt's own tooltip never shows
        }
        case QEvent::Leave:
            if (watched == current) CancelHint();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            CancelHint();
            return false;
        default:
            return false;
        }
    }
    // Turns null by itself when the widget is deleted under its hint.
    QPointer<QWidget> current;
    THintWindowX* window = nullptr;
    QTimer* hideTimer = nullptr;
};

HintFilter* filter = nullptr;

QHash<QWidget*, THintProvider>& Providers() {
    static QHash<QWidget*, THintProvider> providers;
    return providers;
}

} // namespace

THintWindowX::THintWindowX(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Read once here, so a later palette change does not reach the window.
    HintColor = QApplication::palette().color(QPalette::ToolTipBase);
}

THintWindowX::TState THintWindowX::Capture() const {
    const TRenderTxt& r = *RenderTxt;
    return {r.fontSet, r.fontRow, r.fontVariant, r.charMapMode, r.charMap, r.rightToLeft, r.textClr()};
}

void THintWindowX::Restore(const TState& s) {
    TRenderTxt& r = *RenderTxt;
    r.SelectFont(s.FontSet, s.FontRow, s.FontVariant);
    r.charMapMode = s.CharMapMode;
    r.charMap = s.CharMap;
    r.rightToLeft = s.RightToLeft;
    r.SetTextClr(s.TextColor);
}

void THintWindowX::SelectPlainFont() {
    RenderTxt->SetScratchFont("Arial", kHintFontHeight, 0);
    RenderTxt->SelectScratchFont(0, 0);
}

void THintWindowX::ActivateHint(QRect R, const QString& hint) {
    if (!RenderTxt) return;
    activating_ = 1;
    TRenderTxt& r = *RenderTxt;
    gfx::Canvas* const oldCanvas = r.canvas;
    r.canvas = nullptr;  // measure only
    r.textAlign = TextAlignBaseline;
    if (hint.isEmpty()) {
        hide();
        r.canvas = oldCanvas;
        activating_ = 0;
        return;
    }
    if (hint.startsWith(u'@')) {
        raw_ = true;
        caption_ = hint.mid(1).toStdU16String();
        // Kept for paintEvent, which runs later, when the renderer may hold other settings.
        rawState_ = Capture();
        r.SelectFont(rawState_.FontSet, rawState_.FontRow, rawState_.FontVariant);
    } else {
        // A raw hint keeps the indent of the last plain one.
        raw_ = false;
        caption_ = hint.toStdU16String();
        SelectPlainFont();
        r.charMapMode = 0;
        r.rightToLeft = 0;
    }
    const gfx::FontSlot* slot = r.fonts[r.fontSet].Slot(r.fontRow, r.fontVariant);
    const int avgWidth = slot ? QFontMetrics(slot->Font).averageCharWidth() : 0;
    if (!raw_) indent_ = avgWidth;
    r.colorTags = 0;
    r.clip = 1;
    r.noTruncate = 1;
    r.ResetTagState();
    // ShowHintFor passes an empty rectangle, so the font decides: tmHeight 15 and avgWidth 6 give
    // a window 21 high.
    if (R.height() <= 0) R.setHeight(std::abs(r.metrics.tmHeight));
    int width = 0;
    // Measured only: the clip reaches past any hint's width.
    r.DrawLine(R.left() + indent_, R.top(), gfx::Rect::FromQRect(R.adjusted(0, 0, 100000, 0)), caption_, width);
    r.colorTags = 1;

    R.setBottom(R.bottom() + avgWidth);
    // Left to right, a text 100 wide with indent 6 gives 100 + 12 + 2 = 114. Right to left, the
    // right edge stays and the window grows leftwards.
    if (r.rightToLeft) R.setLeft(R.right() + 1 - width - 2 * indent_ + 2);
    else R.setWidth(width + 2 * indent_ + 2);

    const QRect vr = gfx::TheDesktop().VirtualRect();
    if (R.bottom() > vr.bottom()) R.moveBottom(vr.bottom());
    if (R.right() > vr.right()) R.moveRight(vr.right());
    // The left edge is corrected last, so a hint wider than the desktop keeps its left end
    // visible.
    if (R.left() < vr.left()) R.moveLeft(vr.left());
    r.canvas = oldCanvas;
    setGeometry(R);
    show();
    raise();
    update();
    activating_ = 0;
}

void THintWindowX::paintEvent(QPaintEvent*) {
    if (!RenderTxt) return;
    TRenderTxt& r = *RenderTxt;
    QPainter p(this);
    p.fillRect(rect(), HintColor);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    gfx::Canvas canvas(&p);
    gfx::Canvas* const oldCanvas = r.canvas;
    r.canvas = &canvas;
    if (raw_) {
        Restore(rawState_);
    } else {
        SelectPlainFont();
        r.charMapMode = 0;
        r.rightToLeft = 0;
        r.SetTextClr(0);
    }
    r.textAlign = TextAlignBaseline;
    r.colorTags = 1;
    r.clip = 1;
    r.noTruncate = 1;
    const int x = r.rightToLeft ? width() - indent_ : indent_;
    // The baseline lies about 30 percent above the bottom: height 20 gives 20 - 6 = 14.
    const int y = height() - static_cast<int>(RoundHalfEven(height() * 0.3));
    r.ResetTagState();
    int w = 0;
    r.DrawLine(x, y, gfx::Rect{0, 0, width(), height()}, caption_, w);
    painted_ = Capture();
    r.canvas = oldCanvas;
}

void SetHintProvider(QWidget* w, THintProvider provider) {
    const bool known = Providers().contains(w);
    Providers().insert(w, std::move(provider));
    // Connected once per widget, since a replaced provider still needs just one removal. Without
    // it, a new widget at the same address would inherit the old provider.
    if (!known) QObject::connect(w, &QObject::destroyed, [w] { Providers().remove(w); });
}

void InstallHintWindow() {
    if (filter) return;
    filter = new HintFilter;
    filter->setParent(qApp);
    filter->window = new THintWindowX;
    filter->hideTimer = new QTimer(filter);
    filter->hideTimer->setSingleShot(true);
    filter->hideTimer->setInterval(HintHidePause);
    QObject::connect(filter->hideTimer, &QTimer::timeout, filter, [] { CancelHint(); });
    QObject::connect(qApp, &QObject::destroyed, [] {
        // The window has no parent that would delete it, unlike the filter and its timer, which go
        // with qApp.
        delete filter->window;
        filter = nullptr;
    });
    qApp->installEventFilter(filter);
}

THintWindowX* AppHintWindow() { return filter ? filter->window : nullptr; }

bool ShowHintFor(QWidget* w, QPoint local) {
    InstallHintWindow();
    QPoint global = w->mapToGlobal(local) + QPoint(0, 20);
    QString text;
    const auto it = Providers().constFind(w);
    // A provider has the last word: when it returns an empty text, the widget's own toolTip() is
    // not tried.
    if (it != Providers().constEnd()) {
        text = it.value()(local, global);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget()); view && view->viewport() == w) {
        // The filter takes the event before the view could ask its item.
        text = view->indexAt(local).data(Qt::ToolTipRole).toString();
    } else {
        text = w->toolTip();
    }
    if (text.isEmpty()) {
        CancelHint();
        return false;
    }
    // Set before showing, so that the filter can match a later leave to this widget.
    filter->current = w;
    filter->window->ActivateHint(QRect(global, QSize(0, 0)), text);
    // Restarts a running timer, so each hint gets the full pause.
    filter->hideTimer->start();
    return true;
}

void CancelHint() {
    if (!filter) return;
    filter->hideTimer->stop();
    filter->current = nullptr;
    if (filter->window) filter->window->hide();
}

} // namespace vlk
