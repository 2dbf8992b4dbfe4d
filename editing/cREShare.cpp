/*
 * Converts styled text between three forms: a string with angle-bracket tags, a list of characters
 * that each carry a mask of style bits, and a byte string where single control bytes switch a
 * style on or off. TREshare keeps the first two in TagText and Runs; each conversion overwrites
 * its target, so edits made through InsertChar reach TagText only after RunsToTagged. The
 * control-byte form is built straight from a sink's lines and touches neither member. A separate
 * check lists the characters that the control-byte form cannot carry.
 */
#include "cREShare.h"

#include "platform/core/Cp1252.h"
#include "store/cIntLin.h"

namespace vlk {

TREshare* REShare = nullptr;

namespace {

constexpr std::uint32_t RedColour = 0x0000FF;

} // namespace

// Returns each offending character once, in order of first appearance; an empty result means the
// text fits.
std::u16string CharsNoteCannotHold(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) continue;
        bool bad = c >= 0xD800 && c <= 0xDFFF;
        if (!bad) {
            // A '?' from any other character means the code page has no match. 0x02, 0x14, 0x19
            // and 0x40 are the switches RichEditToCodes writes, so a literal '@' (0x40) is
            // reported too.
            const unsigned char b = static_cast<unsigned char>(Char16ToCp1252(c));
            bad = (b == '?' && c != u'?') || b == 0x00 || b == 0x02 || b == 0x14 || b == 0x19 || b == 0x40 ||
                  b == 0x8D;
        }
        if (!bad) continue;
        // A pair outside the 16-bit plane is named whole.
        const std::size_t n = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() ? 2 : 1;
        const std::u16string_view ch = text.substr(i, n);
        if (out.find(ch) == std::u16string::npos) out += ch;
        i += n - 1;
    }
    return out;
}

TStyleRuns TaggedTextToRuns(std::string_view tagged) {
    TStyleRuns runs;
    std::uint16_t style = 0;
    bool inside = false;
    std::string name; // at most 3 characters: a fourth and later replace the third
    for (const char ch : tagged) {
        const bool wasInside = inside;
        if (ch == '<') {
            inside = true;
        } else if (ch == '>') {
            inside = false;
        } else if (inside) {
            // With the cap, a name typed as "abcd" is looked up as "abd".
            if (name.size() < 3) name.push_back(ch);
            else name[2] = ch;
        } else {
            runs.push_back({ch, style});
        }
        if (inside != wasInside || ch == '<' || ch == '>') {
            // Looked up at every bracket; unknown names change nothing.
            for (int k = 0; k < MarkupTagCount; ++k) {
                if (name == MarkupOpenTags[static_cast<std::size_t>(k)]) {
                    style = static_cast<std::uint16_t>(style | (1u << k));
                    break;
                }
                if (name == MarkupCloseTags[static_cast<std::size_t>(k)]) {
                    style = static_cast<std::uint16_t>(style & ~(1u << k));
                    break;
                }
            }
            name.clear();
        }
    }
    return runs;
}

// Tags go out in bit order, not nesting order; the parser accepts this because each tag sets or
// clears only its own bit.
void CloseEndingTags(std::uint16_t ending, std::string& out) {
    for (int k = 0; k < MarkupTagCount; ++k)
        if (ending & (1u << k)) {
            out += '<';
            out += MarkupCloseTags[static_cast<std::size_t>(k)];
            out += '>';
        }
}

void OpenStartingTags(std::uint16_t starting, std::string& out) {
    for (int k = 0; k < MarkupTagCount; ++k)
        if (starting & (1u << k)) {
            out += '<';
            out += MarkupOpenTags[static_cast<std::size_t>(k)];
            out += '>';
        }
}

std::string RunsToTaggedText(const TStyleRuns& runs) {
    std::string out;
    std::uint16_t previous = 0;
    for (const StyleRun& r : runs) {
        // Closing comes before opening: going from mask 1 to mask 2 closes tag 0, then opens tag
        // 1.
        CloseEndingTags(static_cast<std::uint16_t>(previous & ~r.Style), out);
        OpenStartingTags(static_cast<std::uint16_t>(r.Style & ~previous), out);
        out += r.Ch;
        previous = r.Style;
    }
    CloseEndingTags(previous, out);
    return out;
}

void TREshare::TaggedToRuns() {
    Runs = TaggedTextToRuns(TagText);
    // The style comes from the last character, so a tag after it has no effect here.
    CurrentStyle = Runs.empty() ? 0 : Runs.back().Style;
}

void TREshare::RunsToTagged() { TagText = RunsToTaggedText(Runs); }

// Positions count from 1; with 3 runs, 4 appends and 5 is refused. The new character inherits the
// style of the one it pushes right, or none at the end, plus bits.
bool TREshare::InsertChar(std::int32_t position, char ch, std::uint16_t bits) {
    if (position < 1 || position > RunCount() + 1) return false;
    const auto at = Runs.begin() + (position - 1);
    const std::uint16_t displaced = at == Runs.end() ? 0 : at->Style;
    Runs.insert(at, StyleRun{ch, static_cast<std::uint16_t>(displaced | bits)});
    return true;
}

std::string TREshare::RichEditToCodes(const IRichSink& sink) {
    std::string out;
    bool italic = false, bold = false, super = false, red = false;
    // Emits a byte only for styles that differ from the running state, then updates that state, so
    // it must be called once per run, in text order.
    const auto toggles = [&](bool i, bool b, bool s, bool r) {
        std::string t;
        if (i != italic) t += '\x19';
        if (b != bold) t += '\x02';
        if (s != super) t += '\x14';
        if (r != red) t += '\x40';
        italic = i, bold = b, super = s, red = r;
        return t;
    };
    const std::vector<TRichLine> lines = sink.Lines();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string line;
        bool first = true;
        for (const TRichRun& run : lines[n]) {
            if (run.Text.empty()) continue;
            const std::string t = toggles(run.Italic, run.Bold, run.Superscript, (run.Colour & 0xFFFFFF) == RedColour);
            // A change at a line's first character belongs before the line break.
            if (first && n > 0) out += t + "\r\n";
            else line += t;
            first = false;
            line += run.Text;
        }
        // A line without text still needs its break.
        if (first && n > 0) out += "\r\n";
        out += line;
    }
    // Switches off whatever is still on, so the string ends in plain style.
    out += toggles(false, false, false, false);
    return out;
}

} // namespace vlk
