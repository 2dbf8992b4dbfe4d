#pragma once
// The Unicode HTML label: a small HTML-like markup (bold, italic, fonts,
// colours, links, lists, pictures, rules, sub- and superscript) laid out and
// drawn into a rectangle, and the label widget that shows it with links that
// react to the pointer.
//
// DrawHTMLText lays a text out line by line in one pass and then draws what it
// laid out, so the measured layout is the drawn layout. Every loop of the
// markup reader advances: an unclosed "<" ends the text, an attribute without
// its closing quote has no value, entity replacement always shortens the text.
//
// Nothing is fetched: a picture source with "://" is a missing picture, and a
// link is handed to the desktop only when it is a well-formed http, https or
// mailto address.
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

class QPainter;

namespace vlk {

struct THTMLDrawArgs {
    QString Text;
    QRect Rect;
    // The painter's starting state: font, text colour and the background under the text.
    QFont Font;
    QColor FontColor = Qt::black;
    QColor BkColor = Qt::white;
    const QHash<QString, QPixmap>* Container = nullptr;  // pictures by name
    const QVector<QPixmap>* Images = nullptr;            // pictures by "IDX:" number
    // Invalid colours are "not set".
    QColor ShadowColor = Qt::gray;
    QColor HoverFontColor;
    QColor HoverColor;
    QColor LinkColor = Qt::blue;
    double ResFactor = 1.0;  // picture scale when printing
    bool WordWrap = true;    // off: too long lines end with an ellipsis
    bool Hover = false;      // underline only the anchor under the point
    bool BlinkOn = true;
    bool Selected = false;
    bool Printing = false;
    bool MeasureAll = false;  // lay out every line, whatever the rectangle's bottom
    int ShadowOffset = 2;
    int HoverAnchor = -1;
    int FocusAnchor = -1;
    QPoint Point{-100000, -100000};  // the point to test for anchors
};

// One laid-out piece of text.
struct THTMLRun {
    QString Text;   // as drawn (entities replaced, ampersand prefixes resolved, elided)
    QRect Box;      // x and width of the run; the line's top and height
    int Line = 0;
    int Anchor = 0;  // 0 outside anchors
    int Baseline = 0;
    bool Underlined = false;
};

struct THTMLDrawResult {
    bool OnAnchor = false;
    QString AnchorValue;  // of the anchor under the point
    int HoverAnchor = -1;
    QRect HoverRect;
    int AnchorCount = 0;
    int XSize = 0;
    int YSize = 0;
    int LineCount = 0;
    QString FocusAnchorValue;
    QString PlainText;  // CR for each BR
    QVector<THTMLRun> Runs;
    QVector<QRect> PictureBoxes;
};

// Lays out and, with a painter, draws; a null painter only measures. True when
// the point lies on an anchor.
bool DrawHTMLText(QPainter* painter, const THTMLDrawArgs& args, THTMLDrawResult& out);

// The text of a hint: "<BR>" and "<HR>" become line breaks, other tags go.
QString StripHTMLTags(const QString& text);

// A colour attribute: "#RRGGBB", a standard or system colour name ("clnavy",
// "cl3ddkshadow"), anything else black.
QColor HTMLColor(const QString& value);

// True when a link may go to the desktop: the whole value is a strict URL
// whose scheme is http, https or mailto.
bool IsOpenableLink(const QString& value);

class TUniHTMLabel : public QFrame {
    Q_OBJECT
public:
    enum TAutoSizeType { asVertical, asHorizontal, asBoth };
    enum TVAlignment { tvaTop, tvaCenter, tvaBottom };
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    enum TBevel { bvNone, bvLowered, bvRaised };
    enum TBorderStyle { bsNone, bsSingle };

    explicit TUniHTMLabel(QWidget* parent = nullptr);

    QString HTMLText() const { return text_; }
    void SetHTMLText(const QString& text);
    bool AutoSizing() const { return autoSizing_; }
    void SetAutoSizing(bool on);
    TAutoSizeType AutoSizeType() const { return autoSizeType_; }
    void SetAutoSizeType(TAutoSizeType t);
    bool Ellipsis() const { return ellipsis_; }
    void SetEllipsis(bool on);
    TVAlignment VAlignment() const { return vAlignment_; }
    void SetVAlignment(TVAlignment a);
    QColor URLColor() const { return urlColor_; }
    void SetURLColor(const QColor& c);
    bool Hover() const { return hover_; }
    void SetHover(bool on);
    void SetHoverColor(const QColor& c);
    void SetHoverFontColor(const QColor& c);
    void SetShadow(const QColor& c, int offset);
    void SetBevels(TBevel inner, TBevel outer, int width);
    void SetBorder(TBorderStyle style, int width);
    void SetAlign(TAlign a) { align_ = a; }
    TAlign Align() const { return align_; }
    void SetColor(const QColor& c);
    // A background drawn instead of the plain colour (the database pop-up's gradient).
    std::function<void(QPainter&, const QRect&)> PaintBackground;
    void SetImages(const QVector<QPixmap>* images);
    void SetPictureContainer(const QHash<QString, QPixmap>* container);
    QString Version() const { return QStringLiteral("1.0.0.0"); }
    void SetVersion(const QString&) {}

    bool AnchorHint = false;
    bool HintShowFull = false;
    bool HTMLHint = false;

    // The text rectangle after bevels and border; the layout of the last paint.
    QRect TextRect() const;
    const THTMLDrawResult& LastLayout() const { return last_; }
    // The hint for a point: the anchor value (AnchorHint), the whole text or
    // its plain form (HintShowFull); empty when none. hintPos gets where the
    // anchor hint goes (global).
    QString HintAt(QPoint local, QPoint* hintPos = nullptr);
    // Lays the text out for the present size as a paint would, sizing the
    // label when it sizes itself.
    void Relayout();

signals:
    void OnAnchorClick(QObject* sender, const QString& anchor);
    void OnAnchorEnter(QObject* sender, const QString& anchor);
    void OnAnchorExit(QObject* sender, const QString& anchor);
    // The handler may change the value.
    void OnAnchorHint(QObject* sender, QString& anchor);
    void OnMouseEnter();
    void OnMouseLeave();
    void MouseDown(QMouseEvent* e);
    // A button released over the label.
    void OnClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    THTMLDrawArgs Args(const QRect& r) const;
    QRect LayoutRect(bool& grewRight, bool& grewDown) const;
    void PaintFrame(QPainter& p);
    void ApplyAutoSize(const THTMLDrawResult& res, bool grewRight, bool grewDown);
    void RepaintHover(const QRect& r);

    QString text_;
    bool autoSizing_ = false;
    TAutoSizeType autoSizeType_ = asVertical;
    bool ellipsis_ = false;
    TVAlignment vAlignment_ = tvaTop;
    QColor urlColor_ = Qt::blue;
    bool hover_ = false;
    QColor hoverColor_, hoverFontColor_;
    QColor shadowColor_ = Qt::gray;
    int shadowOffset_ = 2;
    TBevel bevelInner_ = bvNone, bevelOuter_ = bvNone;
    int bevelWidth_ = 1;
    TBorderStyle borderStyle_ = bsNone;
    int borderWidth_ = 0;
    TAlign align_ = alNone;
    const QVector<QPixmap>* images_ = nullptr;
    const QHash<QString, QPixmap>* container_ = nullptr;

    int hoverAnchor_ = -1;
    QString enteredValue_;
    int enteredNumber_ = -1;
    bool handCursor_ = false;
    QRect hoverRect_;
    THTMLDrawResult last_;
};

} // namespace vlk
