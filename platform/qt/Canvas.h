#pragma once
// A small GDI-like drawing state machine over a QPainter. The drawing code of
// the views was written against the old rules and keeps them: fills and
// rectangles leave out the right and bottom edge, a line leaves out its end
// point, text is placed by an alignment flag (baseline, top, bottom; left,
// centre, right) on a transparent background unless asked otherwise.
//
// A canvas is opened on a painter once per render and closed afterwards.
// Without a painter it only measures: every drawing call is a no-op.
#include "Colors.h"
#include "Fonts.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace gfx {

// Text alignment flags, the old values.
constexpr int TA_LEFT = 0;
constexpr int TA_TOP = 0;
constexpr int TA_RIGHT = 2;
constexpr int TA_CENTER = 6;
constexpr int TA_BOTTOM = 8;
constexpr int TA_BASELINE = 24;

enum class BkMode { Transparent, Opaque };
enum class PenStyle { Solid, Dot, Clear };

// Left/top inclusive, right/bottom exclusive.
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static Rect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    bool operator==(const Rect&) const = default;
};

class Canvas {
public:
    Canvas();
    explicit Canvas(QPainter* painter);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Takes the painter for one render; the painter must outlive the render.
    void Begin(QPainter* painter);
    void End();
    QPainter* Painter() const { return painter_; }

    // Font and the metrics read when it was selected.
    void SetFont(const FontSlot& slot);
    void SetFont(const QFont& font);
    const QFont& Font() const { return font_; }
    // The serial of the slot the font came from; 0 for a font set as a QFont.
    std::uint64_t FontSerial() const { return fontSerial_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int TextHeight() const { return height_; }

    void SetTextColor(TColor c) { textColor_ = c; }
    TColor TextColor() const { return textColor_; }
    void SetBkMode(BkMode m) { bkMode_ = m; }
    BkMode GetBkMode() const { return bkMode_; }
    void SetBkColor(TColor c) { bkColor_ = c; }
    TColor BkColor() const { return bkColor_; }
    void SetTextAlign(int flags) { textAlign_ = flags; }
    int TextAlign() const { return textAlign_; }

    void SetPen(TColor c, int width = 1, PenStyle style = PenStyle::Solid);
    TColor PenColor() const { return penColor_; }
    int PenWidth() const { return penWidth_; }
    PenStyle GetPenStyle() const { return penStyle_; }
    void SetBrush(TColor c) { brushColor_ = c; brushClear_ = false; }
    void SetBrushClear() { brushClear_ = true; }
    TColor BrushColor() const { return brushColor_; }
    bool BrushClear() const { return brushClear_; }

    void SetClipRect(const Rect& r);
    void ClearClip();
    bool HasClip() const { return hasClip_; }
    const Rect& ClipRect() const { return clip_; }

    // [l,r) x [t,b) with the brush; nothing with a clear brush.
    virtual void FillRect(const Rect& r);
    void FillRect(const Rect& r, TColor c);
    // One-pixel outline of the brush colour on l..r-1, t..b-1.
    virtual void FrameRect(const Rect& r);
    // Pen outline on l..r-1, t..b-1, brush inside.
    virtual void Rectangle(const Rect& r);
    void MoveTo(int x, int y) { pos_ = QPoint(x, y); }
    void LineTo(int x, int y);
    QPoint PenPos() const { return pos_; }
    // Segments between consecutive points; the last point itself is not drawn.
    virtual void Polyline(const std::vector<QPoint>& pts);
    // Brush inside, pen round the whole outline.
    virtual void Polygon(const std::vector<QPoint>& pts);
    virtual void SetPixel(int x, int y, TColor c);
    // Plain text at (x, y) read through the text alignment.
    virtual void TextOut(int x, int y, const QString& s);
    // Plain advance of s in the current font.
    int TextWidth(const QString& s) const;

    // Left edge and baseline of a text of the given width drawn at (x, y) under the
    // current alignment.
    QPoint TextOrigin(int x, int y, int width) const;

    // Sets the painter's pen to the text colour and its font to the canvas font;
    // the text backends call it before they draw.
    void PrepareTextPainter();
    // Only the pen: for glyphs that carry their own font.
    void PrepareTextPen();

protected:
    // The pixels of one line, end point left out; the dot style skips every other one.
    std::vector<QPoint> LinePixels(QPoint a, QPoint b) const;
    void DrawSegment(QPoint a, QPoint b);

private:
    void ApplyClip();

    QPainter* painter_ = nullptr;
    QFont font_;
    std::uint64_t fontSerial_ = 0;
    int ascent_ = 0, descent_ = 0, height_ = 0;
    TColor textColor_ = 0;
    BkMode bkMode_ = BkMode::Transparent;
    TColor bkColor_ = 0xFFFFFF;
    int textAlign_ = TA_LEFT | TA_TOP;
    TColor penColor_ = 0;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    TColor brushColor_ = 0xFFFFFF;
    bool brushClear_ = false;
    bool hasClip_ = false;
    Rect clip_;
    QPoint pos_;
};

// A canvas that logs every drawing call (and still draws when it has a painter).
class RecordingCanvas : public Canvas {
public:
    struct Op {
        std::string Kind;  // "fill", "frame", "rect", "polyline", "polygon", "pixel", "text"
        Rect R;
        std::vector<QPoint> Points;
        QString Text;
        TColor Color = 0;
    };
    using Canvas::Canvas;

    void FillRect(const Rect& r) override;
    void FrameRect(const Rect& r) override;
    void Rectangle(const Rect& r) override;
    void Polyline(const std::vector<QPoint>& pts) override;
    void Polygon(const std::vector<QPoint>& pts) override;
    void SetPixel(int x, int y, TColor c) override;
    void TextOut(int x, int y, const QString& s) override;

    std::vector<Op> Ops;
};

} // namespace gfx
