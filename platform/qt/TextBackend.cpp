#include "TextBackend.h"

#include "platform/core/Numeric.h"

#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

void SetUpLine(QTextLayout& layout) {
    QTextOption opt;
    opt.setTextDirection(Qt::LeftToRight);
    opt.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
}

int LayoutXToChar(QTextLayout& layout, int x, QTextLine::CursorPosition mode) {
    if (layout.lineCount() == 0) return 0;
    return layout.lineAt(0).xToCursor(x, mode);
}

int LayoutCaretAtX(QTextLayout& layout, int& x) {
    if (layout.lineCount() == 0) {
        x = 0;
        return 0;
    }
    const QTextLine line = layout.lineAt(0);
    const int index = line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    x = static_cast<int>(vlk::RoundHalfEven(line.cursorToX(index)));
    return index;
}

bool IsSymbolEncoded(const QFont& font) {
    // Asked for every run measured or drawn, mostly in the font of the run
    // before: the font's key is costly to build, so that case answers at once.
    static QFont lastFont;
    static bool lastAnswer = false, haveLast = false;
    if (haveLast && font == lastFont) return lastAnswer;
    static QHash<QString, bool> cache;
    const QString key = font.key();
    lastFont = font;
    haveLast = true;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return lastAnswer = *it;
    const QRawFont raw = QRawFont::fromFont(font);
    const bool symbol = raw.isValid() && !raw.supportsCharacter(QChar(u'A')) && raw.supportsCharacter(QChar(0xF041));
    cache.insert(key, symbol);
    return lastAnswer = symbol;
}

} // namespace

QString RemapForSymbolFont(const QFont& font, const QString& s) {
    if (s.isEmpty() || !IsSymbolEncoded(font)) return s;
    QString out = s;
    for (QChar& ch : out)
        if (ch.unicode() >= 0x20 && ch.unicode() <= 0xFF) ch = QChar(static_cast<char16_t>(0xF000 + ch.unicode()));
    return out;
}

TextBackend::~TextBackend() = default;

int TextBackend::FitChars(const Canvas& c, const QString& s, int room) {
    // Advances grow with the prefix; find the longest prefix that still fits.
    int lo = 0, hi = static_cast<int>(s.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (Measure(c, s.left(mid)).cx <= room) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// ---- plain

TextSize PlainBackend::Measure(const Canvas& c, const QString& s) {
    const QFontMetrics fm(c.Font());
    return {fm.horizontalAdvance(RemapForSymbolFont(c.Font(), s)), c.TextHeight()};
}

void PlainBackend::Draw(Canvas& c, int x, int y, const QString& s) {
    QPainter* p = c.Painter();
    if (!p || s.isEmpty()) return;
    const QPoint o = c.TextOrigin(x, y, Measure(c, s).cx);
    c.PrepareTextPainter();
    p->drawText(QPointF(o.x(), o.y()), RemapForSymbolFont(c.Font(), s));
}

int PlainBackend::XToChar(const Canvas& c, const QString& s, int x) {
    QTextLayout layout(RemapForSymbolFont(c.Font(), s), c.Font());
    SetUpLine(layout);
    return LayoutXToChar(layout, x, QTextLine::CursorOnCharacter);
}

int PlainBackend::CaretAtX(const Canvas& c, const QString& s, int& x) {
    QTextLayout layout(RemapForSymbolFont(c.Font(), s), c.Font());
    SetUpLine(layout);
    return LayoutCaretAtX(layout, x);
}

int PlainBackend::FitChars(const Canvas& c, const QString& s, int room) {
    const QFontMetrics fm(c.Font());
    const QString t = RemapForSymbolFont(c.Font(), s);
    int lo = 0, hi = static_cast<int>(t.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(t.left(mid)) <= room) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// ---- shaped

ShapedBackend::ShapedBackend() = default;
ShapedBackend::~ShapedBackend() = default;

QTextLayout& ShapedBackend::Layout(const Canvas& c, const QString& s) {
    const QString key = c.Font().key();
    if (!layout_ || text_ != s || fontKey_ != key) {
        layout_ = std::make_unique<QTextLayout>(RemapForSymbolFont(c.Font(), s), c.Font());
        SetUpLine(*layout_);
        text_ = s;
        fontKey_ = key;
    }
    return *layout_;
}

TextSize ShapedBackend::Measure(const Canvas& c, const QString& s) {
    QTextLayout& layout = Layout(c, s);
    if (layout.lineCount() == 0) return {0, c.TextHeight()};
    const QTextLine line = layout.lineAt(0);
    return {static_cast<int>(vlk::RoundHalfEven(line.naturalTextWidth())),
            static_cast<int>(vlk::RoundHalfEven(line.ascent() + line.descent()))};
}

void ShapedBackend::Draw(Canvas& c, int x, int y, const QString& s) {
    QPainter* p = c.Painter();
    if (!p || s.isEmpty()) return;
    const int width = Measure(c, s).cx;
    QTextLayout& layout = Layout(c, s);
    if (layout.lineCount() == 0) return;
    const QPoint o = c.TextOrigin(x, y, width);
    c.PrepareTextPainter();
    layout.draw(p, QPointF(o.x(), o.y() - layout.lineAt(0).ascent()));
}

int ShapedBackend::XToChar(const Canvas& c, const QString& s, int x) {
    return LayoutXToChar(Layout(c, s), x, QTextLine::CursorOnCharacter);
}

int ShapedBackend::CaretAtX(const Canvas& c, const QString& s, int& x) { return LayoutCaretAtX(Layout(c, s), x); }

// ---- recording

TextSize RecordingBackend::Measure(const Canvas&, const QString& s) {
    return {advance_ * static_cast<int>(s.size()), height_};
}

void RecordingBackend::Draw(Canvas& c, int x, int y, const QString& s) {
    Runs.push_back({s, x, y, c.TextColor(), c.Font(), c.HasClip()});
}

int RecordingBackend::XToChar(const Canvas&, const QString& s, int x) {
    if (x < 0) return 0;
    return std::min(x / advance_, static_cast<int>(s.size()));
}

int RecordingBackend::CaretAtX(const Canvas&, const QString& s, int& x) {
    int i = static_cast<int>(vlk::RoundHalfEven(static_cast<double>(x) / advance_));
    i = std::clamp(i, 0, static_cast<int>(s.size()));
    x = i * advance_;
    return i;
}

} // namespace gfx
