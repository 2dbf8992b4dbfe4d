/*
 * Turns a range of a text document into an RTF string in two passes. The first walks blocks and
 * fragments, cuts them to the range and collects paragraphs of runs, while the font and colour
 * tables fill as runs are made. The second writes the header with the finished tables and then the
 * paragraphs. The order matters, because RTF wants the tables before the text that refers to them.
 */
#include "RtfWriter.h"

#include "Colors.h"
#include "RichTextSink.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Numeric.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vlk {

namespace {

struct RunOut {
    int Font = 0;
    int HalfPoints = 24;
    bool Bold = false, Italic = false, Underline = false;
    int Up = 0;        // half-points
    int Colour = 0;    // colour table index, 0 = automatic
    int Highlight = 0; // 0 = none
    QString Text;
};

struct BlockOut {
    std::vector<int> Tabs; // twips
    std::vector<RunOut> Runs;
};

// Returns the place of value in the table and appends it when new, so equal fonts or colours share
// one number.
template <class T>
int IndexOf(std::vector<T>& table, const T& value) {
    const auto it = std::find(table.begin(), table.end(), value);
    if (it != table.end()) return static_cast<int>(it - table.begin());
    table.push_back(value);
    return static_cast<int>(table.size()) - 1;
}

void AppendText(std::string& out, const QString& text) {
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            // The space after a control word is its delimiter and is swallowed by the reader; it
            // does not show as text.
            out += "\\tab ";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c < 0x20 || c == 0x7F || c == 0x2029) {
            // Control characters have no place in the text.
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const char b = Char16ToCp1252(c);
            // A real question mark has already left through the ASCII branch, so '?' here means
            // that the code page lacks the character. An e with acute accent, byte 0xE9, becomes
            // \'e9.
            if (b != '?') {
                static const char* hex = "0123456789abcdef";
                // Unsigned, because a negative char would index before the digit table.
                const auto u = static_cast<unsigned char>(b);
                out += "\\'";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                // RTF takes the number as signed 16 bits: U+F041 is 61505 and is written as 61505
                // - 65536 = -4031.
                out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
            }
        }
    }
}

} // namespace

std::string WriteRtf(const QTextDocument& doc, int from, int to) {
    // characterCount includes the final paragraph end, so "abc" counts 4 and its last usable
    // position is 3.
    const int end = to < 0 ? doc.characterCount() - 1 : std::min(to, doc.characterCount() - 1);
    from = std::max(from, 0);
    std::vector<QString> fonts;
    std::vector<std::uint32_t> colours; // table entries 1..
    const QFont deflt = doc.defaultFont();
    // pointSizeF is -1 for a font sized in pixels; 96 pixels are 72 points, hence the factor 0.75:
    // 16 pixels give 12 points.
    const double defaultPoints = deflt.pointSizeF() > 0 ? deflt.pointSizeF() : QFontInfo(deflt).pixelSize() * 0.75;

    // Resolves one format into plain numbers and adds its font and colours to the tables as a side
    // effect.
    const auto MakeRun = [&](const QTextCharFormat& fmt, const QString& text) {
        RunOut r;
        const QStringList families = fmt.hasProperty(QTextFormat::FontFamilies) ? fmt.fontFamilies().toStringList() : QStringList();
        r.Font = IndexOf(fonts, families.isEmpty() ? deflt.family() : families.first());
        const double points = fmt.hasProperty(QTextFormat::FontPointSize) ? fmt.fontPointSize()
                              : fmt.hasProperty(QTextFormat::FontPixelSize) ? fmt.intProperty(QTextFormat::FontPixelSize) * 0.75
                                                                            : defaultPoints;
        // RTF counts font sizes in half-points, so 12 points become 24.
        r.HalfPoints = static_cast<int>(RoundHalfEven(points * 2.0));
        r.Bold = fmt.fontWeight() >= QFont::Bold;
        r.Italic = fmt.fontItalic();
        r.Underline = fmt.fontUnderline();
        if (IsRaisedFormat(fmt)) {
            // The offset is a share of the run's own size; superscript alone rises by a third.
            const double share = fmt.baselineOffset() > 0 ? fmt.baselineOffset() / 100.0 : 1.0 / 3.0;
            // A bare superscript at 12 points rises 24 / 3 = 8 half-points. The minimum of 1 keeps
            // a tiny offset from rounding to no raise at all.
            r.Up = std::max(1, static_cast<int>(RoundHalfEven(points * 2.0 * share)));
        }
        // Colour 0 means automatic, so table positions are shifted by one: the first colour found
        // gets number 1.
        if (fmt.hasProperty(QTextFormat::ForegroundBrush) && fmt.foreground().style() != Qt::NoBrush)
            r.Colour = IndexOf(colours, gfx::FromQColor(fmt.foreground().color())) + 1;
        if (fmt.hasProperty(QTextFormat::BackgroundBrush) && fmt.background().style() != Qt::NoBrush)
            r.Highlight = IndexOf(colours, gfx::FromQColor(fmt.background().color())) + 1;
        r.Text = text;
        return r;
    };

    std::vector<BlockOut> blocks;
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() <= end; b = b.next()) {
        BlockOut bo;
        // A stop at 40 pixels becomes 600 twips.
        for (const QTextOption::Tab& t : b.blockFormat().tabPositions())
            bo.Tabs.push_back(static_cast<int>(RoundHalfEven(t.position * 15.0)));
        std::sort(bo.Tabs.begin(), bo.Tabs.end());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            // Cuts the fragment to the range: one at 10 with length 5, for a range of 12 to 14,
            // gives mid(2, 2).
            const int fs = std::max(f.position(), from);
            const int fe = std::min(f.position() + f.length(), end);
            if (fs >= fe) continue;
            bo.Runs.push_back(MakeRun(f.charFormat(), f.text().mid(fs - f.position(), fe - fs)));
        }
        // An empty paragraph keeps its font and size.
        if (bo.Runs.empty()) bo.Runs.push_back(MakeRun(b.charFormat(), QString()));
        blocks.push_back(std::move(bo));
    }
    // The header names font 0 as default, so the table needs an entry even when no block was in
    // range.
    if (fonts.empty()) fonts.push_back(deflt.family());

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fcharset0 ";
        AppendText(out, fonts[i]);
        out += ";}";
    }
    out += "}";
    if (!colours.empty()) {
        // The lone semicolon is the empty entry 0, the automatic colour.
        out += "{\\colortbl ;";
        // Red sits in the lowest byte: 0x0000FF writes red 255, green 0, blue 0.
        for (std::uint32_t c : colours)
            out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                   std::to_string((c >> 16) & 0xFF) + ";";
        out += "}";
    }
    out += "\\viewkind4\\uc1";
    for (const BlockOut& b : blocks) {
        out += "\\pard";
        for (int t : b.Tabs) out += "\\tx" + std::to_string(t);
        for (const RunOut& r : b.Runs) {
            // Each run states its whole format, off switches included, because \pard resets
            // paragraph settings but leaves character formatting from the run before.
            out += "\\f" + std::to_string(r.Font) + "\\fs" + std::to_string(r.HalfPoints);
            out += r.Bold ? "\\b" : "\\b0";
            out += r.Italic ? "\\i" : "\\i0";
            out += r.Underline ? "\\ul" : "\\ulnone";
            out += r.Up > 0 ? "\\up" + std::to_string(r.Up) : std::string("\\up0");
            out += "\\cf" + std::to_string(r.Colour);
            out += "\\highlight" + std::to_string(r.Highlight);
            // Ends the last control word; without it a text starting with "5" would turn
            // \highlight0 into \highlight05.
            out += ' ';
            AppendText(out, r.Text);
        }
        out += "\\par\n";
    }
    out += "}";
    return out;
}

} // namespace vlk
