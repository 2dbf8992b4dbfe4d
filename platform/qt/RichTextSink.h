#pragma once
// The text store's rich-text control over a QTextDocument: runs are inserted
// at a cursor (the selection) and read back per block and fragment. 8-bit note
// text passes through Windows-1252 both ways, which keeps every byte.
#include "platform/core/RichSink.h"

#include <QTextCursor>

class QTextCharFormat;
class QTextDocument;

namespace vlk {

// Whether a character format shows its text raised: superscript alignment or
// a baseline offset above 0 (what the note formatter writes).
bool IsRaisedFormat(const QTextCharFormat& fmt);

class TRichTextSink : public IRichSink {
public:
    // The document is not owned; the selection starts at its end.
    explicit TRichTextSink(QTextDocument* doc);

    QTextDocument* Document() const { return doc_; }
    QTextCursor& Selection() { return cursor_; }
    void SetFontColour(std::uint32_t colour) { font_ = colour; }

    std::uint32_t FontColour() const override { return font_; }
    void Insert(const std::string& text, std::uint32_t colour, bool bold, bool italic) override;
    void NewLine() override;
    std::vector<TRichLine> Lines() const override;

private:
    QTextDocument* doc_;
    QTextCursor cursor_;
    std::uint32_t font_ = 0x000000;
};

} // namespace vlk
