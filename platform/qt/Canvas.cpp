/*
 * Turns drawing calls into QPainter operations under half-open pixel rules, with pen, brush, font,
 * text and clip settings held in the canvas itself. Begin attaches a painter and hands it the
 * stored clip; End lets it go, while the settings stay for the next render. Lines and pen outlines
 * go through DrawSegment, which paints thin ones as fills or single points so that each segment
 * leaves out its end. RecordingCanvas notes a call in Ops before passing it to the base class.
 */
#include "Canvas.h"

#include "TextBackend.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <cstdlib>

namespace gfx {

// Loads the metrics of the default font, so text can be measured before any font is selected.
Canvas::Canvas() { SetFont(QFont()); }

Canvas::Canvas(QPainter* painter) : Canvas() { Begin(painter); }

Canvas::~Canvas() = default;

void Canvas::Begin(QPainter* painter) {
    painter_ = painter;
    if (!painter_) return;
    // Pixel rules of the old drawing code hold only without antialiasing of shapes.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    // A clip set while no painter was attached reaches the painter here.
    ApplyClip();
}

void Canvas::End() {
    if (painter_) painter_->setClipping(false);
    painter_ = nullptr;
}

void Canvas::SetFont(const FontSlot& slot) {
    // Selected again and again while a view draws: the same slot changes nothing.
    if (slot.Serial != 0 && slot.Serial == fontSerial_) return;
    fontSerial_ = slot.Serial;
    font_ = slot.Font;
    ascent_ = slot.Ascent;
    descent_ = slot.Descent;
    height_ = slot.Height;
}

void Canvas::SetFont(const QFont& font) {
    // With serial 0 stored, selecting the earlier slot again is not skipped and reloads its font
    // and metrics.
    fontSerial_ = 0;
    font_ = font;
    const QFontMetrics fm(font_);
    ascent_ = fm.ascent();
    descent_ = fm.descent();
    height_ = fm.height();
}

void Canvas::SetPen(TColor c, int width, PenStyle style) {
    penColor_ = c;
    penWidth_ = width < 1 ? 1 : width;
    penStyle_ = style;
}

void Canvas::SetClipRect(const Rect& r) {
    clip_ = r;
    hasClip_ = true;
    ApplyClip();
}

void Canvas::ClearClip() {
    hasClip_ = false;
    ApplyClip();
}

void Canvas::ApplyClip() {
    if (!painter_) return;
    if (hasClip_) painter_->setClipRect(clip_.ToQRect());
    else painter_->setClipping(false);
}

void Canvas::FillRect(const Rect& r) {
    if (brushClear_ || r.IsEmpty() || !painter_) return;
    painter_->fillRect(r.ToQRect(), ToQColor(brushColor_));
}

// Paints even when the current brush is clear, because SetBrush ends that state; both brush fields
// are put back afterwards. The fill runs through the virtual FillRect, so a derived canvas sees
// it.
void Canvas::FillRect(const Rect& r, TColor c) {
    const TColor oldBrush = brushColor_;
    const bool oldClear = brushClear_;
    SetBrush(c);
    FillRect(r);
    brushColor_ = oldBrush;
    brushClear_ = oldClear;
}

void Canvas::FrameRect(const Rect& r) {
    if (brushClear_ || r.IsEmpty() || !painter_) return;
    const QColor c = ToQColor(brushColor_);
    painter_->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    painter_->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    painter_->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    painter_->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void Canvas::Rectangle(const Rect& r) {
    if (r.IsEmpty()) return;
    if (!brushClear_ && painter_) painter_->fillRect(r.ToQRect(), ToQColor(brushColor_));
    // The last column and row inside the half-open rectangle: Right 10 gives x1 9. The four
    // segments run round the outline, each starting at the corner the one before left out.
    const int x1 = r.Right - 1, y1 = r.Bottom - 1;
    DrawSegment({r.Left, r.Top}, {x1, r.Top});
    DrawSegment({x1, r.Top}, {x1, y1});
    DrawSegment({x1, y1}, {r.Left, y1});
    DrawSegment({r.Left, y1}, {r.Left, r.Top});
}

void Canvas::LineTo(int x, int y) {
    DrawSegment(pos_, QPoint(x, y));
    pos_ = QPoint(x, y);
}

// Steps from a to b with Bresenham's error term, storing a point before each move, so b is never
// stored. From (0,0) to (3,1) err starts at 2 and the points are (0,0), (1,0), (2,1); the dot
// style keeps (0,0) and (2,1).
std::vector<QPoint> Canvas::LinePixels(QPoint a, QPoint b) const {
    std::vector<QPoint> out;
    int x0 = a.x(), y0 = a.y();
    const int x1 = b.x(), y1 = b.y();
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int n = 0;
    while (x0 != x1 || y0 != y1) {
        if (penStyle_ != PenStyle::Dot || n % 2 == 0) out.emplace_back(x0, y0);
        ++n;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    return out;
}

void Canvas::DrawSegment(QPoint a, QPoint b) {
    if (!painter_ || penStyle_ == PenStyle::Clear || a == b) return;
    const QColor c = ToQColor(penColor_);
    // Wide lines go to the painter with round caps, so they do cover the end point.
    if (penWidth_ > 1) {
        QPen pen(c, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter_->setPen(pen);
        painter_->drawLine(a, b);
        return;
    }
    if (penStyle_ == PenStyle::Solid && (a.y() == b.y() || a.x() == b.x())) {
        // Straight runs as one fill: the common case, and exact.
        QRect r;
        // A run drawn backwards shifts by one to keep its start and drop its end: from x 5 to x 2
        // it covers 3, 4 and 5.
        if (a.y() == b.y()) r = QRect(b.x() > a.x() ? a.x() : b.x() + 1, a.y(), std::abs(b.x() - a.x()), 1);
        else r = QRect(a.x(), b.y() > a.y() ? a.y() : b.y() + 1, 1, std::abs(b.y() - a.y()));
        painter_->fillRect(r, c);
        return;
    }
    const std::vector<QPoint> px = LinePixels(a, b);
    painter_->setPen(QPen(c, 1));
    painter_->drawPoints(px.data(), static_cast<int>(px.size()));
}

void Canvas::Polyline(const std::vector<QPoint>& pts) {
    for (std::size_t i = 1; i < pts.size(); ++i) DrawSegment(pts[i - 1], pts[i]);
    if (!pts.empty()) pos_ = pts.back();
}

void Canvas::Polygon(const std::vector<QPoint>& pts) {
    if (pts.size() < 2) return;
    if (!brushClear_ && painter_) {
        // The fill is painted without an outline, which DrawSegment adds below by its own pixel
        // rules.
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(ToQColor(brushColor_));
        painter_->drawPolygon(pts.data(), static_cast<int>(pts.size()), Qt::OddEvenFill);
        painter_->setBrush(Qt::NoBrush);
    }
    // Closed outline: every segment leaves out its end, which the next one starts with.
    for (std::size_t i = 0; i < pts.size(); ++i) DrawSegment(pts[i], pts[(i + 1) % pts.size()]);
}

void Canvas::SetPixel(int x, int y, TColor c) {
    if (!painter_) return;
    painter_->fillRect(QRect(x, y, 1, 1), ToQColor(c));
}

QPoint Canvas::TextOrigin(int x, int y, int width) const {
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the wider flags
    // are compared whole and tested first. With width 30, x 100 gives a left edge of 85 centred
    // and 70 right-aligned.
    if ((textAlign_ & TA_CENTER) == TA_CENTER) left = x - width / 2;
    else if (textAlign_ & TA_RIGHT) left = x - width;
    int baseline = y + ascent_;
    if ((textAlign_ & TA_BASELINE) == TA_BASELINE) baseline = y;
    else if (textAlign_ & TA_BOTTOM) baseline = y - descent_;
    return QPoint(left, baseline);
}

int Canvas::TextWidth(const QString& s) const {
    return QFontMetrics(font_).horizontalAdvance(RemapForSymbolFont(font_, s));
}

void Canvas::PrepareTextPainter() {
    if (!painter_) return;
    painter_->setPen(ToQColor(textColor_));
    painter_->setFont(font_);
}

void Canvas::PrepareTextPen() {
    if (painter_) painter_->setPen(ToQColor(textColor_));
}

void Canvas::TextOut(int x, int y, const QString& s) {
    if (!painter_ || s.isEmpty()) return;
    // TextWidth measures the same remapped text that is drawn below, so alignment and background
    // use its real advance.
    const int w = TextWidth(s);
    const QPoint o = TextOrigin(x, y, w);
    if (bkMode_ == BkMode::Opaque)
        painter_->fillRect(QRect(o.x(), o.y() - ascent_, w, ascent_ + descent_), ToQColor(bkColor_));
    PrepareTextPainter();
    painter_->drawText(QPointF(o.x(), o.y()), RemapForSymbolFont(font_, s));
}

void RecordingCanvas::FillRect(const Rect& r) {
    // With a clear brush nothing is filled, so nothing is logged either; an empty rectangle still
    // is.
    if (!BrushClear()) Ops.push_back({"fill", r, {}, {}, BrushColor()});
    Canvas::FillRect(r);
}

void RecordingCanvas::FrameRect(const Rect& r) {
    Ops.push_back({"frame", r, {}, {}, BrushColor()});
    Canvas::FrameRect(r);
}

void RecordingCanvas::Rectangle(const Rect& r) {
    Ops.push_back({"rect", r, {}, {}, PenColor()});
    Canvas::Rectangle(r);
}

void RecordingCanvas::Polyline(const std::vector<QPoint>& pts) {
    Ops.push_back({"polyline", {}, pts, {}, PenColor()});
    Canvas::Polyline(pts);
}

void RecordingCanvas::Polygon(const std::vector<QPoint>& pts) {
    Ops.push_back({"polygon", {}, pts, {}, BrushColor()});
    Canvas::Polygon(pts);
}

void RecordingCanvas::SetPixel(int x, int y, TColor c) {
    Ops.push_back({"pixel", {x, y, x + 1, y + 1}, {}, {}, c});
    Canvas::SetPixel(x, y, c);
}

void RecordingCanvas::TextOut(int x, int y, const QString& s) {
    // R holds only the point passed in, before alignment is applied, with no width or height.
    Ops.push_back({"text", {x, y, x, y}, {}, s, TextColor()});
    Canvas::TextOut(x, y, s);
}

} // namespace gfx
