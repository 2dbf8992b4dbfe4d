#pragma once
// Inline markup of view texts in its three forms: the tagged text that is
// stored ("<b>x</b>"), a run list of characters each with its 16-bit style set
// (bit k = tag k of the markup tables), and, one way only, the translation
// control bytes of notes (0x19 italic, 0x02 bold, 0x14 superscript, 0x40 red).
//
// Tags are always written closed in ascending bit order, not in nesting order,
// and a style that opens and closes around nothing disappears. Run lists grow
// as needed; positions are 1-based at the interface. Standard C++ only: the
// rich-edit side reads a document through IRichSink.
#include "platform/core/RichSink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlk {

struct StyleRun {
    char Ch = ' ';
    std::uint16_t Style = 0;
    bool operator==(const StyleRun&) const = default;
};

using TStyleRuns = std::vector<StyleRun>;

inline constexpr int MarkupTagCount = 15;

// The shared conversions; tagged text and runs are bytes in the line's encoding.
TStyleRuns TaggedTextToRuns(std::string_view tagged);
std::string RunsToTaggedText(const TStyleRuns& runs);
// "</x>" for every bit of ending, "<x>" for every bit of starting, ascending.
void CloseEndingTags(std::uint16_t ending, std::string& out);
void OpenStartingTags(std::uint16_t starting, std::string& out);

// Each character of text, once, that a verse note cannot hold as text: one
// without a byte in Windows-1252, or one whose byte the note format reads as
// a control (the four toggles, "@" among them, and the bytes the reader
// passes over). Line ends are not counted; they are stored as CR LF.
std::u16string CharsNoteCannotHold(std::u16string_view text);

class TREshare {
public:
    // Callers (the word-list tools) use these fields directly.
    std::string TagText;
    TStyleRuns Runs;
    std::uint16_t CurrentStyle = 0;

    std::int32_t RunCount() const { return static_cast<std::int32_t>(Runs.size()); }
    // Run i, 1-based.
    StyleRun& Run(std::int32_t i) { return Runs.at(static_cast<std::size_t>(i - 1)); }

    void TaggedToRuns();
    void RunsToTagged();
    // Inserts ch at position 1 .. RunCount() + 1; the new run takes the style
    // of the run it displaces (none at the end) with bits added. Other
    // positions are refused (false).
    bool InsertChar(std::int32_t position, char ch, std::uint16_t bits);
    // The sink's text in control bytes: a toggle byte at every change of
    // italic, bold, superscript and red (0x0000FF), in that order; CR LF
    // between lines, none after the last. A change at a line's first character
    // is written before that line's CR LF, and states still on at the end are
    // switched off there, so a note read and written back is unchanged.
    static std::string RichEditToCodes(const IRichSink& sink);
};

// The one converter of the program, owned by the application object.
extern TREshare* REShare;

} // namespace vlk
