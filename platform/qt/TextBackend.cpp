/*
 * Measures, draws and hit-tests single-line runs of text in three ways: by plain metrics, by a
 * shaped layout, and by a fixed advance for recording. The plain and shaped backends first move
 * the text into the symbol range where the font needs it. Fonts with a non-zero serial get their
 * size and glyphs from a table of prepared runs, while the others are measured and laid out
 * without it. Hit tests go through a QTextLayout in both, and the shaped backend keeps its latest
 * one for the next call.
 */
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
    // Without the cache Qt drops most layout data at endLayout and must work it out again to draw.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width far beyond a normal run, so it does not limit the line; sizes are therefore taken
    // from the natural width.
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
}

int LayoutXToChar(QTextLayout& layout, int x, QTextLine::CursorPosition mode) {
    if (layout.lineCount() == 0) return 0;
    return layout.lineAt(0).xToCursor(x, mode);
}

// Takes x as the point asked for and hands it back moved to the caret found there.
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
    // Remembered before the answer is known; both returns below set lastAnswer too, so font and
    // answer stay a pair.
    lastFont = font;
    haveLast = true;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return lastAnswer = *it;
    const QRawFont raw = QRawFont::fromFont(font);
    // Symbol-encoded means that 'A' is missing at U+0041 but present at U+F041, which is 0xF000 +
    // 0x41.
    const bool symbol = raw.isValid() && !raw.supportsCharacter(QChar(u'A')) && raw.supportsCharacter(QChar(0xF041));
    cache.insert(key, symbol);
    return lastAnswer = symbol;
}

} // namespace

QString RemapForSymbolFont(const QFont& font, const QString& s) {
    if (s.isEmpty() || !IsSymbolEncoded(font)) return s;
    QString out = s;
    // Replaces one unit by one unit, so an index into the result is also valid in s.
    for (QChar& ch : out)
        if (ch.unicode() >= 0x20 && ch.unicode() <= 0xFF) ch = QChar(static_cast<char16_t>(0xF000 + ch.unicode()));
    return out;
}

TextBackend::~TextBackend() = default;

int TextBackend::FitChars(const Canvas& c, const QString& s, int room) {
    // Advances grow with the prefix; find the longest prefix that still fits.
    int lo = 0, hi = static_cast<int>(s.size());
    while (lo < hi) {
        // Rounds up so that lo = mid makes progress; with lo 3 and hi 4, rounding down would try 3
        // forever. At 10 pixels a character, five characters and room 25, it tries 3 (30, too
        // wide), 1 and 2, and returns 2.
        const int mid = (lo + hi + 1) / 2;
        if (Measure(c, s.left(mid)).cx <= room) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// ---- prepared runs

namespace {

constexpr std::size_t kPreparedRuns = 1 << 15;

// The glyphs of s in the canvas font laid out on one line, as the layout
// would draw them.
void PrepareGlyphs(const Canvas& c, const QString& s, PreparedRun& r) {
    QTextLayout layout(RemapForSymbolFont(c.Font(), s), c.Font());
    SetUpLine(layout);
    if (layout.lineCount() > 0) {
        r.Glyphs = layout.glyphRuns();
        r.Ascent = layout.lineAt(0).ascent();
    }
    // Set even when no line came out, so the run is not laid out again at each draw.
    r.HasGlyphs = true;
}

void DrawGlyphs(Canvas& c, QPainter& p, int x, int y, const PreparedRun& r) {
    const QPoint o = c.TextOrigin(x, y, r.Size.cx);
    c.PrepareTextPen();
    // The origin's y is the baseline, while glyph positions count from the top of the line:
    // baseline 100 and ascent 12 put the top at 88.
    const QPointF top(o.x(), o.y() - r.Ascent);
    for (const QGlyphRun& g : r.Glyphs) p.drawGlyphRun(top, g);
}

} // namespace

std::size_t PreparedRuns::KeyHash::operator()(const Key& k) const {
    return qHash(k.Text, static_cast<std::size_t>(k.Font));
}

PreparedRun* PreparedRuns::Find(std::uint64_t font, const QString& s) {
    const auto it = runs_.find(Key{font, s});
    return it == runs_.end() ? nullptr : &it->second;
}

// A new entry is blank and the caller must fill its size. References handed out earlier survive
// growth of the unordered_map but not the clearing, so they should not be kept across another Add.
PreparedRun& PreparedRuns::Add(std::uint64_t font, const QString& s) {
    // Damaged or edited texts need not repeat: keep the table bounded.
    if (runs_.size() >= kPreparedRuns) runs_.clear();
    return runs_[Key{font, s}];
}

// ---- plain

namespace {

TextSize PlainSize(const Canvas& c, const QString& s) {
    const QFontMetrics fm(c.Font());
    return {fm.horizontalAdvance(RemapForSymbolFont(c.Font(), s)), c.TextHeight()};
}

} // namespace

TextSize PlainBackend::Measure(const Canvas& c, const QString& s) {
    const std::uint64_t font = c.FontSerial();
    // Serial 0 identifies no particular font, so a stored size could belong to a different one.
    if (font == 0) return PlainSize(c, s);
    if (const PreparedRun* r = prepared_.Find(font, s)) return r->Size;
    PreparedRun& r = prepared_.Add(font, s);
    r.Size = PlainSize(c, s);
    return r.Size;
}

void PlainBackend::Draw(Canvas& c, int x, int y, const QString& s) {
    QPainter* p = c.Painter();
    if (!p || s.isEmpty()) return;
    const std::uint64_t font = c.FontSerial();
    if (font == 0) {
        const QPoint o = c.TextOrigin(x, y, Measure(c, s).cx);
        c.PrepareTextPainter();
        p->drawText(QPointF(o.x(), o.y()), RemapForSymbolFont(c.Font(), s));
        return;
    }
    PreparedRun* r = prepared_.Find(font, s);
    if (!r) {
        r = &prepared_.Add(font, s);
        r->Size = PlainSize(c, s);
    }
    // Measuring leaves the glyphs out; they are made at the first draw, so text that is just
    // measured costs no layout.
    if (!r->HasGlyphs) PrepareGlyphs(c, s, *r);
    DrawGlyphs(c, *p, x, y, *r);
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

// The same search as the base version, but on the metrics directly: the text is remapped once and
// the tried prefixes do not fill the prepared table.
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
    // A named font is known by its serial; the key of any other is costly to build.
    const std::uint64_t serial = c.FontSerial();
    const QString key = serial != 0 ? QString() : c.Font().key();
    // The text is compared before remapping; with the same font that is enough. The returned
    // reference lasts until a call with another run or font replaces the layout.
    if (!layout_ || text_ != s || fontSerial_ != serial || fontKey_ != key) {
        layout_ = std::make_unique<QTextLayout>(RemapForSymbolFont(c.Font(), s), c.Font());
        SetUpLine(*layout_);
        text_ = s;
        fontKey_ = key;
        fontSerial_ = serial;
    }
    return *layout_;
}

namespace {

TextSize ShapedSize(QTextLayout& layout, const Canvas& c) {
    // Without a line there is no ascent or descent to add up, so the height comes from the canvas.
    if (layout.lineCount() == 0) return {0, c.TextHeight()};
    const QTextLine line = layout.lineAt(0);
    return {static_cast<int>(vlk::RoundHalfEven(line.naturalTextWidth())),
            static_cast<int>(vlk::RoundHalfEven(line.ascent() + line.descent()))};
}

} // namespace

// Needs a non-zero serial, which both callers check; under 0 different fonts would share entries.
PreparedRun& ShapedBackend::Prepared(const Canvas& c, const QString& s) {
    const std::uint64_t font = c.FontSerial();
    if (PreparedRun* r = prepared_.Find(font, s)) return *r;
    PreparedRun& r = prepared_.Add(font, s);
    // Layout does not touch the prepared table, so r stays valid across this call.
    QTextLayout& layout = Layout(c, s);
    r.Size = ShapedSize(layout, c);
    if (layout.lineCount() > 0) {
        r.Glyphs = layout.glyphRuns();
        r.Ascent = layout.lineAt(0).ascent();
    }
    r.HasGlyphs = true;
    return r;
}

TextSize ShapedBackend::Measure(const Canvas& c, const QString& s) {
    if (c.FontSerial() == 0) return ShapedSize(Layout(c, s), c);
    return Prepared(c, s).Size;
}

void ShapedBackend::Draw(Canvas& c, int x, int y, const QString& s) {
    QPainter* p = c.Painter();
    if (!p || s.isEmpty()) return;
    if (c.FontSerial() != 0) {
        const PreparedRun& r = Prepared(c, s);
        if (!r.Glyphs.isEmpty()) DrawGlyphs(c, *p, x, y, r);
        return;
    }
    // Measuring first leaves the layout of this very run behind, and the next line picks it up
    // again.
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
    // With the default advance of 10 and height of 16, three characters measure 30 by 16.
    return {advance_ * static_cast<int>(s.size()), height_};
}

void RecordingBackend::Draw(Canvas& c, int x, int y, const QString& s) {
    // Logs empty texts too and needs no painter, unlike the drawing backends.
    Runs.push_back({s, x, y, c.TextColor(), c.Font(), c.HasClip()});
}

int RecordingBackend::XToChar(const Canvas&, const QString& s, int x) {
    // Division truncates toward zero, so -15 / 10 would give index -1. Past the end the result is
    // the text's length, one beyond the last character.
    if (x < 0) return 0;
    return std::min(x / advance_, static_cast<int>(s.size()));
}

int RecordingBackend::CaretAtX(const Canvas&, const QString& s, int& x) {
    // At advance 10, x = 27 gives 2.7 and so caret 3 with x set to 30; in a text of two characters
    // the clamp makes that caret 2 and x 20.
    int i = static_cast<int>(vlk::RoundHalfEven(static_cast<double>(x) / advance_));
    i = std::clamp(i, 0, static_cast<int>(s.size()));
    x = i * advance_;
    return i;
}

} // namespace gfx
