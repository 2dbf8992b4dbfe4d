// The HTML label widget: frame, bevels and border, automatic sizing, vertical
// alignment, links that react to the pointer, and its hints.
#include "UHTMLabel.h"

#include "render/CHintWindowX.h"

#include <QCursor>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace vlk {

namespace {
// Painting, pointer moves, presses and anchor hints each build fresh arguments with Args, take the
// rectangle from LayoutRect and run DrawHTMLText again, without a painter where only measuring is
// needed. The setters store a value and ask for a repaint, and those that change how much room the
// text needs first go through Relayout, which may resize the label. The pointer handlers remember
// the number of the anchor under the pointer, and Args hands it to the next paint, which is how
// the hover look reaches the drawing. paintEvent itself does not resize.
constexpr int kUnbounded = 65535;
// Pixels added to the measured text in each direction the label sizes itself in; SetAutoSizing
// also starts an aligned label from this size.
constexpr int kAutoSizeMargin = 6;
const QPoint kNoPoint(-100000, -100000);
} // namespace

TUniHTMLabel::TUniHTMLabel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::NoFrame);
    setMouseTracking(true);
    setAutoFillBackground(true);
    SetHintProvider(this, [this](QPoint local, QPoint& at) { return HintAt(local, &at); });
}

void TUniHTMLabel::SetHTMLText(const QString& text) {
    text_ = text;
    Relayout();
    update();
}

void TUniHTMLabel::SetAutoSizing(bool on) {
    autoSizing_ = on;
    if (on) {
        if (align_ == alLeft || align_ == alRight) resize(kAutoSizeMargin, height());
        if (align_ == alTop || align_ == alBottom) resize(width(), kAutoSizeMargin);
    }
    Relayout();
    update();
}

void TUniHTMLabel::SetAutoSizeType(TAutoSizeType t) {
    autoSizeType_ = t;
    // Passing the present flag back through SetAutoSizing repeats the sizing for the new type
    // although the flag has not changed.
    SetAutoSizing(autoSizing_);
}

void TUniHTMLabel::SetEllipsis(bool on) {
    if (ellipsis_ == on) return;
    ellipsis_ = on;
    // Args turns the ellipsis setting into the reverse of word wrap, so the number of lines and
    // the measured size can both change.
    Relayout();
    update();
}

void TUniHTMLabel::SetVAlignment(TVAlignment a) {
    if (vAlignment_ == a) return;
    vAlignment_ = a;
    // No new layout is needed here, because each paint asks LayoutRect for the aligned rectangle
    // again.
    update();
}

void TUniHTMLabel::SetURLColor(const QColor& c) {
    if (urlColor_ == c) return;
    urlColor_ = c;
    update();
}

void TUniHTMLabel::SetHover(bool on) {
    hover_ = on;
    update();
}
void TUniHTMLabel::SetHoverColor(const QColor& c) {
    hoverColor_ = c;
    update();
}
void TUniHTMLabel::SetHoverFontColor(const QColor& c) {
    hoverFontColor_ = c;
    update();
}
void TUniHTMLabel::SetShadow(const QColor& c, int offset) {
    shadowColor_ = c;
    shadowOffset_ = offset;
    update();
}
void TUniHTMLabel::SetBevels(TBevel inner, TBevel outer, int width) {
    bevelInner_ = inner;
    bevelOuter_ = outer;
    bevelWidth_ = width;
    Relayout();
    update();
}
void TUniHTMLabel::SetBorder(TBorderStyle style, int width) {
    borderStyle_ = style;
    borderWidth_ = width;
    Relayout();
    update();
}
void TUniHTMLabel::SetColor(const QColor& c) {
    QPalette pal = palette();
    // The Window role feeds both the automatic background fill and BkColor in Args, so one change
    // serves both.
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}
void TUniHTMLabel::SetImages(const QVector<QPixmap>* images) {
    // Only the pointer is kept, so the vector must outlive its use by the label; null means there
    // are no numbered pictures.
    images_ = images;
    update();
}
void TUniHTMLabel::SetPictureContainer(const QHash<QString, QPixmap>* container) {
    container_ = container;
    update();
}

QRect TUniHTMLabel::TextRect() const {
    QRect r = rect();
    // The insets add up: with one bevel of 2 and a border of 3, a label of 100 by 50 leaves 90 by
    // 40 for the text.
    if (bevelInner_ != bvNone || bevelOuter_ != bvNone) r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
    if (borderStyle_ == bsSingle) r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    return r;
}

THTMLDrawArgs TUniHTMLabel::Args(const QRect& r) const {
    // Point keeps its far-off default, so these arguments hit no anchor until a caller sets it, as
    // the pointer handlers and HintAt do.
    THTMLDrawArgs a;
    a.Text = text_;
    a.Rect = r;
    a.Font = font();
    a.FontColor = palette().color(QPalette::WindowText);
    a.BkColor = palette().color(QPalette::Window);
    a.Container = container_;
    a.Images = images_;
    a.ShadowColor = shadowColor_;
    a.HoverFontColor = hoverFontColor_;
    a.HoverColor = hoverColor_;
    a.LinkColor = urlColor_;
    a.WordWrap = !ellipsis_;
    a.Hover = hover_;
    a.ShadowOffset = shadowOffset_;
    a.HoverAnchor = hoverAnchor_;
    return a;
}

// The rectangle the text is laid out in: after bevels and border, unbounded in
// the dimensions the label sizes itself in, moved down for vertical alignment.
QRect TUniHTMLabel::LayoutRect(bool& grewRight, bool& grewDown) const {
    QRect r = TextRect();
    grewRight = autoSizing_ && (align_ == alNone || align_ == alLeft || align_ == alRight) &&
                (autoSizeType_ == asHorizontal || autoSizeType_ == asBoth);
    grewDown = autoSizing_ && (align_ == alNone || align_ == alTop || align_ == alBottom) &&
               (autoSizeType_ == asVertical || autoSizeType_ == asBoth);
    // The extra width keeps lines from wrapping at the present size, so the measured XSize is what
    // the text wants and not what the label happens to have.
    if (grewRight) r.setWidth(r.width() + kUnbounded);
    if (grewDown) r.setHeight(r.height() + kUnbounded);
    // A label that takes its height from the text has no room to align it in.
    if (vAlignment_ != tvaTop && !grewDown) {
        THTMLDrawResult m;
        // This extra measuring run uses the rectangle before it is moved; its result stays local,
        // so last_ is untouched.
        DrawHTMLText(nullptr, Args(r), m);
        if (m.YSize < height()) {
            // With a rectangle 100 high from 0 and text 40 high, room is 60: centring moves the
            // top to 30, bottom alignment to 99 + 1 - 40 = 60. setTop leaves the bottom edge where
            // it is.
            const int room = r.height() - m.YSize;
            if (vAlignment_ == tvaCenter) r.setTop(r.top() + room / 2);
            else r.setTop(r.bottom() + 1 - m.YSize);
        }
    }
    return r;
}

void TUniHTMLabel::ApplyAutoSize(const THTMLDrawResult& res, bool grewRight, bool grewDown) {
    const int h = res.YSize + kAutoSizeMargin, w = res.XSize + kAutoSizeMargin;
    // Both targets are computed before the first resize, and the second call reads the height just
    // set, so sizing in both directions keeps both results. Comparing first avoids a resize that
    // changes nothing.
    if (grewDown && height() != h) resize(width(), h);
    if (grewRight && width() != w) resize(w, height());
}

void TUniHTMLabel::Relayout() {
    bool right = false, down = false;
    const QRect r = LayoutRect(right, down);
    THTMLDrawArgs a = Args(r);
    // The result goes into last_, so LastLayout is current even before the next paint.
    DrawHTMLText(nullptr, a, last_);
    if (autoSizing_) ApplyAutoSize(last_, right, down);
}

void TUniHTMLabel::PaintFrame(QPainter& p) {
    const QPalette pal = palette();
    auto bevel = [&](QRect r, TBevel kind) {
        const QColor tl = kind == bvRaised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
        const QColor br = kind == bvRaised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
        // Each turn draws one ring and moves inward by a pixel; the shrunken rectangle is returned
        // so that an inner bevel can start inside the outer one.
        for (int i = 0; i < bevelWidth_; ++i) {
            p.setPen(tl);
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            p.setPen(br);
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            r.adjust(1, 1, -1, -1);
        }
        return r;
    };
    QRect r = rect();
    if (bevelOuter_ != bvNone) r = bevel(r, bevelOuter_);
    if (bevelInner_ != bvNone) r = bevel(r.adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_), bevelInner_);
    if (borderStyle_ == bsSingle && borderWidth_ > 0) {
        QPen pen(Qt::black);
        pen.setWidth(borderWidth_);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the path in by half the width keeps the whole
        // stroke inside the label: a width of 3 needs 1.5.
        const qreal half = borderWidth_ / 2.0;
        p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}

void TUniHTMLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (PaintBackground) PaintBackground(p, rect());
    PaintFrame(p);
    bool right = false, down = false;
    const QRect r = LayoutRect(right, down);
    THTMLDrawArgs a = Args(r);
    // The layout rectangle can reach far beyond the label, so drawing is cut to the text area. The
    // clip is set after the frame, which lies outside that area.
    p.setClipRect(TextRect());
    DrawHTMLText(&p, a, last_);
}

void TUniHTMLabel::RepaintHover(const QRect& r) {
    // A null rectangle means no anchor box is remembered, so the whole label is repainted.
    if (r.isNull()) update();
    else update(r);
}

void TUniHTMLabel::mouseMoveEvent(QMouseEvent* e) {
    bool right = false, down = false;
    THTMLDrawArgs a = Args(LayoutRect(right, down));
    a.Point = e->position().toPoint();
    THTMLDrawResult hit;
    if (DrawHTMLText(nullptr, a, hit)) {
        // The number is compared as well as the value, so moving between two links with the same
        // address still counts as entering a new one. Moving within one link signals nothing.
        if (!handCursor_ || hit.AnchorValue != enteredValue_ || hit.HoverAnchor != enteredNumber_) {
            setCursor(Qt::PointingHandCursor);
            handCursor_ = true;
            emit OnAnchorEnter(this, hit.AnchorValue);
            // The old box must be queued for repaint before hoverRect_ is overwritten, or the link
            // just left would keep its highlight.
            if (hover_) RepaintHover(hoverRect_);
            enteredValue_ = hit.AnchorValue;
            enteredNumber_ = hit.HoverAnchor;
            hoverRect_ = hit.HoverRect;
            hoverAnchor_ = hit.HoverAnchor;
            if (hover_) RepaintHover(hoverRect_);
        }
    } else if (handCursor_) {
        unsetCursor();
        handCursor_ = false;
        emit OnAnchorExit(this, QString());
        // update only queues the paint, so it will already see hoverAnchor_ as -1; the box must be
        // used before it is cleared.
        if (hover_) RepaintHover(hoverRect_);
        hoverRect_ = QRect();
        hoverAnchor_ = -1;
        enteredValue_.clear();
        enteredNumber_ = -1;
    }
}

void TUniHTMLabel::mousePressEvent(QMouseEvent* e) {
    emit MouseDown(e);
    bool right = false, down = false;
    THTMLDrawArgs a = Args(LayoutRect(right, down));
    a.Point = e->position().toPoint();
    THTMLDrawResult hit;
    if (!DrawHTMLText(nullptr, a, hit)) return;
    const QString& v = hit.AnchorValue;
    // A value of this shape never reaches OnAnchorClick; any other value is left to the
    // application.
    if (v.contains(QStringLiteral("://")) || v.contains(QStringLiteral("mailto:"), Qt::CaseInsensitive)) {
        // Only a well-formed web or mail address goes to the desktop; anything
        // else that looks like an address opens nothing.
        if (IsOpenableLink(v)) QDesktopServices::openUrl(QUrl(v, QUrl::StrictMode));
        return;
    }
    emit OnAnchorClick(this, v);
}

void TUniHTMLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // hence the test of the position.
    if (rect().contains(e->position().toPoint())) emit OnClick();
}

void TUniHTMLabel::enterEvent(QEnterEvent* e) {
    QFrame::enterEvent(e);
    emit OnMouseEnter();
}

void TUniHTMLabel::leaveEvent(QEvent* e) {
    if (hover_ && hoverAnchor_ >= 0) RepaintHover(hoverRect_);
    hoverAnchor_ = -1;
    QFrame::leaveEvent(e);
    emit OnMouseLeave();
}

QString TUniHTMLabel::HintAt(QPoint local, QPoint* hintPos) {
    if (AnchorHint) {
        bool right = false, down = false;
        THTMLDrawArgs a = Args(LayoutRect(right, down));
        a.Point = local;
        THTMLDrawResult hit;
        if (DrawHTMLText(nullptr, a, hit)) {
            QString value = hit.AnchorValue;
            emit OnAnchorHint(this, value);
            // The position is written only for an anchor hint, 10 pixels right of the pointer and
            // 10 above it; in the other cases the caller's point stays as it was.
            if (hintPos) *hintPos = mapToGlobal(local) + QPoint(10, -10);
            return value;
        }
    }
    // Reached when anchor hints are off or the point is on no link, so a link's own hint comes
    // before the full text.
    if (HintShowFull) return HTMLHint ? text_ : StripHTMLTags(text_);
    return QString();
}

} // namespace vlk
