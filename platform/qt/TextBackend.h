#pragma once
// How runs of text are measured, drawn and hit-tested. The renderer talks only
// to this interface: plain runs (no shaping, like the old TextOut), shaped runs
// (complex scripts, BiDi inside the run, font fallback) and a recording stand-in
// for tests.
#include "Canvas.h"

#include <QGlyphRun>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QTextLayout;

namespace gfx {

struct TextSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const TextSize&) const = default;
};

// Old 8-bit fonts are often symbol-encoded: their glyphs sit at U+F000 + code and
// nothing at U+0000..U+00FF. Windows drew bytes through such fonts by itself; here
// the text is moved into that range when the font needs it. Other fonts pass.
QString RemapForSymbolFont(const QFont& font, const QString& s);

class TextBackend {
public:
    virtual ~TextBackend();
    // Size of the run in the canvas font.
    virtual TextSize Measure(const Canvas& c, const QString& s) = 0;
    // Draws the run at (x, y) read through the canvas text alignment, in the text colour.
    virtual void Draw(Canvas& c, int x, int y, const QString& s) = 0;
    // Index of the character under x (x from the run's left edge).
    virtual int XToChar(const Canvas& c, const QString& s, int x) = 0;
    // Caret position nearest x; x becomes the caret's x.
    virtual int CaretAtX(const Canvas& c, const QString& s, int& x) = 0;
    // Number of leading characters whose advance fits in room.
    virtual int FitChars(const Canvas& c, const QString& s, int room);
};

// A run of one font and text as shaped once: its size and, once it has been
// drawn, its glyphs. Views draw the same words again and again; shaping them
// each time costs far more than drawing them.
struct PreparedRun {
    TextSize Size;
    bool HasGlyphs = false;
    QList<QGlyphRun> Glyphs;
    double Ascent = 0;  // of the laid-out line, whose top the glyph positions start from
};

// Prepared runs by font serial (Canvas::FontSerial, never 0) and text; bounded.
class PreparedRuns {
public:
    PreparedRun* Find(std::uint64_t font, const QString& s);
    PreparedRun& Add(std::uint64_t font, const QString& s);

private:
    struct Key {
        std::uint64_t Font = 0;
        QString Text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, PreparedRun, KeyHash> runs_;
};

// Unshaped output: no kerning, no ligatures, advance by advance.
class PlainBackend : public TextBackend {
public:
    TextSize Measure(const Canvas& c, const QString& s) override;
    void Draw(Canvas& c, int x, int y, const QString& s) override;
    int XToChar(const Canvas& c, const QString& s, int x) override;
    int CaretAtX(const Canvas& c, const QString& s, int& x) override;
    int FitChars(const Canvas& c, const QString& s, int room) override;

private:
    PreparedRuns prepared_;
};

// Shaped output through one single-line QTextLayout per run, base direction left to
// right (the run's own BiDi still orders right-to-left script inside it).
class ShapedBackend : public TextBackend {
public:
    ShapedBackend();
    ~ShapedBackend() override;
    TextSize Measure(const Canvas& c, const QString& s) override;
    void Draw(Canvas& c, int x, int y, const QString& s) override;
    int XToChar(const Canvas& c, const QString& s, int x) override;
    int CaretAtX(const Canvas& c, const QString& s, int& x) override;

private:
    // The run is usually measured, then drawn or hit-tested: keep the last layout.
    QTextLayout& Layout(const Canvas& c, const QString& s);
    PreparedRun& Prepared(const Canvas& c, const QString& s);
    std::unique_ptr<QTextLayout> layout_;
    QString text_;
    QString fontKey_;
    std::uint64_t fontSerial_ = 0;
    PreparedRuns prepared_;
};

// Fixed advance per character; logs every drawn run with the canvas state.
class RecordingBackend : public TextBackend {
public:
    struct Run {
        QString Text;
        int X = 0;  // as passed (left edge under TA_LEFT)
        int Y = 0;
        TColor Color = 0;
        QFont Font;
        bool Clipped = false;
    };
    explicit RecordingBackend(int advance = 10, int height = 16) : advance_(advance), height_(height) {}
    TextSize Measure(const Canvas& c, const QString& s) override;
    void Draw(Canvas& c, int x, int y, const QString& s) override;
    int XToChar(const Canvas& c, const QString& s, int x) override;
    int CaretAtX(const Canvas& c, const QString& s, int& x) override;

    std::vector<Run> Runs;

private:
    int advance_;
    int height_;
};

} // namespace gfx
