#pragma once
// The formatter of translation and verse-note texts. These are 8-bit strings
// (Windows-1252) in which single control bytes mark style: 0x02 bold, 0x19
// italic, 0x14 superscript, 0x40 ("@") red, 0x0D line break, 0x20 word break;
// 0x00, 0x0A and 0x8D are ignored. A layout cuts the text into runs of one
// style (every control byte ends a run), wraps the runs into lines between
// BoxLeft and BoxRight, justifies full lines, fills the line bands and draws
// the runs through the renderer's font set 0, row FontRow. The same runs feed
// the rich-text output; the HTML and tag conversions work on the bytes.
//
// There is one shared instance (Wtext): every caller sets all inputs it relies
// on before LayoutText, since the fields keep what the last caller left.
// Runs are numbered from 1; FirstRun, NextRun and LineStarts use that numbering.
#include "platform/core/Checked.h"
#include "render/Csettings.h"
#include "render/cShared.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTextCursor;

namespace gfx {
class Canvas;
}

namespace vlk {

inline constexpr unsigned char TcBold = 0x02;
inline constexpr unsigned char TcItalic = 0x19;
inline constexpr unsigned char TcSuper = 0x14;
inline constexpr unsigned char TcRed = 0x40;
inline constexpr unsigned char TcBreak = 0x0D;

inline constexpr TColor SuperGrey = 0x808080;
inline constexpr TColor TextRed = 0x0000FF;

inline constexpr int MaxRunChars = 255;
inline constexpr int MaxHitPositions = 101;
inline constexpr int MaxLineStarts = 256;

struct TTextRun {
    std::int32_t RunStart = 0;   // 1-based index of the first character in the text
    std::uint8_t RunLength = 0;  // 0 for an empty run
    std::uint8_t RunVariant = 0; // 1 bold, 2 italic, 4 small
    TColor RunColor = 0;
    std::int32_t RunWidth = 0;
    std::uint8_t RunRaise = 0;
    std::uint8_t SpaceAfter = 0;
    std::uint8_t BreakAfter = 0;
    std::uint8_t HitStart = 0;
};

// Where a run of characters was placed by the last line pass (lines from
// FirstLine on, drawn or not): the character hit test of the columns answers
// from these, so it names what is on the screen.
struct TPlacedRun {
    std::int32_t X = 0;
    std::int32_t Baseline = 0; // of the line; the run itself is drawn Raise higher
    std::int32_t Width = 0;
    std::int32_t Start = 0;    // 1-based in the text
    std::uint8_t Length = 0;
    std::uint8_t Variant = 0;
    std::uint8_t Raise = 0;
};

// Characters of the text marked while they are drawn (the translation side
// of a text link): a bar under them, as the renderer draws under linked
// original words, and, when Recolour is set, the characters in the bar's
// colour. 1-based positions into Text.
struct TMarkedSpan {
    std::int32_t Start = 0;
    std::int32_t Length = 0;
    TColor Bar = 0;
    bool Recolour = false;
};

class Twtext {
public:
    Twtext();

    // Lays out the first TextLength bytes of Text; draws unless MeasureOnly or NoDraw.
    void LayoutText();
    // Lays out (runs only) and writes the runs at the cursor: per run its
    // colour, bold, italic and size (superscript smaller and raised), a blank
    // after a word, a new block at a break. The size is taken from the
    // document's default font. Returns the cursor position after the last insertion.
    int WriteToRichEdit(QTextCursor& cursor);
    // Control bytes to HTML ("<b>", "<i>", "<sup>", "<br>"); "&", "<", ">" and
    // '"' are escaped and the toggles still open at the end are closed.
    std::string MarkupToHtml(std::string_view text);
    // Control bytes to the renderer's inline tags ("<b>", "<i>", "<s>"); line
    // breaks, blanks and "@" stay.
    std::string MarkupToTags(std::string_view text);

    // --- scan state
    std::uint8_t SuperOn = 0, ItalicOn = 0, BoldOn = 0, RedOn = 0;
    std::int32_t PenX = 0, PenY = 0;
    std::int32_t RunRaiseNow = 0;
    std::int32_t ScanPos = 0;
    std::int32_t WordWidth = 0;
    std::int32_t SpaceWidth = 0;
    std::int32_t ExtentX = 0, ExtentY = 0;

    // --- inputs
    const std::string* Text = nullptr;
    std::int32_t* LineStarts = nullptr; // MaxLineStarts entries, or nullptr
    std::uint16_t TextLength = 0;
    TRect VisibleRect;
    std::int32_t BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0;
    std::int32_t FillLeft = 0, FillRight = 0, FillBottom = 0;
    std::int32_t FirstIndent = 0;
    std::int32_t Ascent = 0, Descent = 0;
    gfx::Canvas* TextCanvas = nullptr;
    TColor TextColor = 0; // the base text colour (the old font object's colour)
    std::uint8_t FontRow = 20;
    std::uint8_t Variant = 0;
    TColor BandColor = 0xFFFFFF;
    TColor GapColor = 0xFFFFFF;
    std::uint8_t KeepSuperColor = 0;
    std::uint8_t Justify = 1;
    std::uint8_t NoDraw = 0;
    std::int32_t FirstRun = 1;
    std::int32_t NextRun = 0;
    std::uint8_t MeasureOnly = 0;
    std::int32_t FirstLine = 0;
    std::int32_t LineHeight = 15;
    // Spans to mark while drawing; unlike the other inputs, LayoutText empties
    // it, so that no later caller draws another text's marks.
    std::vector<TMarkedSpan> Marks;

    // --- outputs
    // Runs[0] is not used; runs 1..LastRun describe the last text.
    std::vector<TTextRun> Runs;
    std::int32_t RunIndex = 0;
    std::int32_t LastRun = 0;
    BoundedArray<std::int32_t, 0, MaxHitPositions - 1> HitX{};
    std::int32_t HitCount = 0;
    std::vector<TPlacedRun> Placed;

private:
    void Flush(bool spaceAfter, bool breakAfter);
    void AddRun(std::int32_t start, std::int32_t length, std::int32_t width, bool spaceAfter, bool breakAfter);
    void LinePass();
    // Draws a run whose characters Marks touch, piece by piece.
    void DrawMarkedRun(const TTextRun& t, std::int32_t x, std::int32_t y, TColor colour);

    std::string_view text_;
    std::int32_t wordStart_ = 0;
    std::int32_t wordLen_ = 0;
    std::int32_t wordEnd_ = 0;
    std::uint8_t hitPending_ = 0;
    TColor colour_ = 0;
    int selectedVariant_ = -1;
    // The bar of a mark drawn to the end of the run before, which the next
    // run's bar of the same mark joins across the blank (-1: none).
    std::int32_t openMark_ = -1;
    std::int32_t openBarRight_ = 0;
};

// The formatter in use; the application owns it, tests install their own.
extern Twtext* Wtext;

class TWtextScope {
public:
    TWtextScope();
    ~TWtextScope();
    TWtextScope(const TWtextScope&) = delete;
    TWtextScope& operator=(const TWtextScope&) = delete;
    Twtext& operator*() { return *own_; }
    Twtext* operator->() { return own_.get(); }
    Twtext* get() { return own_.get(); }

private:
    std::unique_ptr<Twtext> own_;
    Twtext* previous_ = nullptr;
};

} // namespace vlk
