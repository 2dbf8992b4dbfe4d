#pragma once
// A rich-text control as the text store sees it: runs of 8-bit text with a
// colour, bold and italic, in lines. The store writes notes into it and reads
// the edited lines back; the Qt layer implements it over a text document.
#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

struct TRichRun {
    std::string Text;          // 8-bit bytes (Windows-1252)
    std::uint32_t Colour = 0;  // 0x00BBGGRR
    bool Bold = false;
    bool Italic = false;
    bool Superscript = false;  // raised above the line (reading only)
    bool operator==(const TRichRun&) const = default;
};

using TRichLine = std::vector<TRichRun>;

class IRichSink {
public:
    virtual ~IRichSink() = default;
    // The colour of plain text in the control.
    virtual std::uint32_t FontColour() const = 0;
    // Inserts text at the selection with the given format.
    virtual void Insert(const std::string& text, std::uint32_t colour, bool bold, bool italic) = 0;
    // Ends the current line at the selection.
    virtual void NewLine() = 0;
    // The control's lines with their runs. As with a text control's line list, a
    // last line left empty after a final line break is not a line; a line
    // separator inside a paragraph ends a line too.
    virtual std::vector<TRichLine> Lines() const = 0;
};

} // namespace vlk
