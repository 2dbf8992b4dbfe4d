/*
 * Writes coloured runs into a QTextDocument and reads them back as lines of runs. Insert and
 * NewLine work at the held cursor, so moving Selection() moves where the next text lands. Lines
 * does not use the cursor: it walks the whole document, and changes nothing.
 */
#include "RichTextSink.h"

#include "Colors.h"
#include "platform/core/Cp1252.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

namespace vlk {

namespace {

QString FromBytes(const std::string& s) {
    std::u16string w = Cp1252ToUtf16(s);
    // QChar and char16_t are both 16-bit units, so the cast is enough; the QString copies them
    // before w goes away.
    return QString(reinterpret_cast<const QChar*>(w.data()), static_cast<qsizetype>(w.size()));
}

std::string ToBytes(const QString& s) {
    return Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                             static_cast<std::size_t>(s.size())));
}

} // namespace

bool IsRaisedFormat(const QTextCharFormat& fmt) {
    return fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript || fmt.baselineOffset() > 0.0;
}

TRichTextSink::TRichTextSink(QTextDocument* doc) : doc_(doc), cursor_(doc) {
    cursor_.movePosition(QTextCursor::End);
}

void TRichTextSink::Insert(const std::string& text, std::uint32_t colour, bool bold, bool italic) {
    if (text.empty()) return;
    QTextCharFormat fmt;
    fmt.setForeground(gfx::ToQColor(colour));
    fmt.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(italic);
    // States the normal alignment outright, so an inserted run reads back as not raised.
    fmt.setVerticalAlignment(QTextCharFormat::AlignNormal);
    cursor_.insertText(FromBytes(text), fmt);
}

void TRichTextSink::NewLine() { cursor_.insertBlock(); }

std::vector<TRichLine> TRichTextSink::Lines() const {
    std::vector<TRichLine> lines;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        TRichLine line;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.length() == 0) continue;
            const QTextCharFormat fmt = f.charFormat();
            // A run without a foreground of its own takes the current font colour, so
            // SetFontColour changes how such text reads back.
            const std::uint32_t colour =
                fmt.hasProperty(QTextFormat::ForegroundBrush) ? gfx::FromQColor(fmt.foreground().color()) : font_;
            const bool bold = fmt.fontWeight() >= QFont::Bold;
            const bool italic = fmt.fontItalic();
            const bool raised = IsRaisedFormat(fmt);
            // A line separator (Shift+Enter) ends a line as a paragraph end does.
            const QStringList parts = f.text().split(QChar::LineSeparator);
            // "ab", separator, "cd" in one fragment gives two parts: "ab" ends the line in
            // progress and "cd" opens the next one, under the same format.
            for (qsizetype p = 0; p < parts.size(); ++p) {
                if (p > 0) {
                    lines.push_back(std::move(line));
                    // A moved-from vector has no guaranteed content; clearing makes it a known
                    // empty line.
                    line.clear();
                }
                if (!parts[p].isEmpty()) line.push_back({ToBytes(parts[p]), colour, bold, italic, raised});
            }
        }
        lines.push_back(std::move(line));
    }
    // Drops one empty line at the end, so a blank document gives no lines and a closing NewLine
    // adds none.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

} // namespace vlk
