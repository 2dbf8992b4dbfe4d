/*
 * Breaks marked-up single-byte text into styled runs, wraps them into a box and paints them, or
 * turns the markup into rich text, HTML or simple tags. LayoutText scans the bytes once; at a
 * blank, break or toggle, Flush measures the pending word and AddRun stores it with the style in
 * force. LinePass then groups runs into words and words into lines, and hands runs to
 * DrawMarkedRun when marks are set. Box, colours and marks are members set before LayoutText,
 * which overwrites some of them with results.
 */
#include "render/UWtext.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Colors.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "store/UConvert.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vlk {

// Null until an instance is installed; TWtextScope installs one for its own lifetime.
Twtext* Wtext = nullptr;

namespace {

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(c); }

// The base row gap of the translation layout, not zoomed.
std::int32_t BaseRowGap() { return Settings.TrnLayout[4][0]; }

// LayoutText skips the same three bytes in its switch. Keep both lists equal, or a byte skipped
// there would still be measured and drawn inside a word.
bool Ignored(unsigned char b) { return b == 0x00 || b == 0x0A || b == 0x8D; }

// A run's characters: the bytes between its first and last character, less
// the ignored bytes that may stand among them.
std::string RunChars(std::string_view text, std::int32_t start, std::int32_t length) {
    // Positions in the text count from 1, hence the - 1. The length counts raw bytes, so the
    // result can be shorter than length.
    std::string out(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
    std::erase_if(out, [](char c) { return Ignored(static_cast<unsigned char>(c)); });
    return out;
}

TRenderTxt& Renderer() {
    if (!RenderTxt) throw RangeError("no text renderer installed");
    return *RenderTxt;
}

} // namespace

Twtext::Twtext() {
    Runs.reserve(256);
    // Entry 0 is a placeholder: real runs start at 1, which lets 0 mean "no run" in LastRun and
    // NextRun.
    Runs.resize(1);
    Placed.reserve(256);
}

// Takes variant, colour and raise from the current members, so a pending word must be stored
// before a toggle changes them. The length is kept in one byte, which is why Flush splits long
// words.
void Twtext::AddRun(std::int32_t start, std::int32_t length, std::int32_t width, bool spaceAfter, bool breakAfter) {
    ++RunIndex;
    if (static_cast<std::size_t>(RunIndex) >= Runs.size()) Runs.resize(static_cast<std::size_t>(RunIndex) + 1);
    TTextRun& run = Runs[static_cast<std::size_t>(RunIndex)];
    run.RunStart = start;
    run.RunLength = static_cast<std::uint8_t>(length);
    run.RunVariant = Variant;
    run.RunColor = colour_;
    run.RunWidth = width;
    run.RunRaise = static_cast<std::uint8_t>(std::clamp(RunRaiseNow, 0, 255));
    run.SpaceAfter = spaceAfter ? 1 : 0;
    run.BreakAfter = breakAfter ? 1 : 0;
    // The first run stored after red is switched on takes the hit mark, even an empty one;
    // clearing it keeps later runs of the same hit from being counted again.
    run.HitStart = hitPending_;
    hitPending_ = 0;
}

void Twtext::Flush(bool spaceAfter, bool breakAfter) {
    TRenderTxt& r = Renderer();
    // The width depends on the font, so the variant must be selected before measuring.
    if (selectedVariant_ != Variant) {
        r.SelectFont(0, FontRow, Variant);
        selectedVariant_ = Variant;
    }
    // An empty run still carries its blank or break. Two blanks in a row thus give a second run of
    // width 0 with SpaceAfter set, and the wider gap survives.
    if (wordLen_ == 0) {
        WordWidth = 0;
        AddRun(wordStart_, 0, 0, spaceAfter, breakAfter);
    } else {
        // A run holds at most 255 characters: a longer word becomes several
        // runs that join without a blank.
        std::int32_t start = wordStart_;
        // Counts raw bytes including ignored ones inside the word, unlike wordLen_, which only
        // tells whether there is a word. With a limit of 255, 600 bytes become runs of 255, 255
        // and 90, and only the last carries the blank or break.
        std::int32_t rest = wordEnd_ - wordStart_ + 1;
        while (rest > 0) {
            const std::int32_t n = std::min(rest, MaxRunChars);
            const gfx::TextSize size = r.TextExtentA(RunChars(text_, start, n));
            ExtentX = size.cx;
            ExtentY = size.cy;
            WordWidth = size.cx;
            rest -= n;
            AddRun(start, n, size.cx, rest == 0 && spaceAfter, rest == 0 && breakAfter);
            start += n;
        }
    }
    wordLen_ = 0;
    wordStart_ = 0;
}

// Resets the whole scan state first, so one object can lay out many texts. With MeasureOnly set it
// stops after the runs are built and places nothing.
void Twtext::LayoutText() {
    TRenderTxt& r = Renderer();
    SuperOn = ItalicOn = BoldOn = RedOn = 0;
    Variant = 0;
    Runs.resize(1);
    Runs[0] = TTextRun{};
    colour_ = TextColor;
    HitCount = 0;
    PenY = BoxTop;
    RunRaiseNow = 0;
    RunIndex = 0;
    LastRun = 0;
    wordStart_ = 0;
    wordLen_ = 0;
    hitPending_ = 0;
    Placed.clear();
    // A view, not a copy: the string behind Text must stay unchanged until the runs are no longer
    // used, since they refer to it by position.
    text_ = Text ? std::string_view(*Text).substr(0, std::min<std::size_t>(TextLength, Text->size()))
                 : std::string_view();

    r.canvas = TextCanvas;
    r.SelectFont(0, FontRow, 0);
    // The renderer is shared and may hold another font, so variant 0 is selected outright and the
    // remembered value is set to match.
    selectedVariant_ = 0;
    if (TextCanvas) {
        TextCanvas->SetBkMode(gfx::BkMode::Transparent);
        TextCanvas->SetTextColor(G(colour_));
        TextCanvas->SetBrush(G(BandColor));
        TextCanvas->SetTextAlign(gfx::TA_BASELINE);
    }
    {
        const gfx::TextSize blank = r.TextExtentA(" ");
        SpaceWidth = blank.cx;
        ExtentX = blank.cx;
        ExtentY = blank.cy;
    }
    Ascent = r.metrics.tmAscent;
    Descent = r.metrics.tmDescent;

    const std::int32_t length = static_cast<std::int32_t>(text_.size());
    for (ScanPos = 1; ScanPos <= length; ++ScanPos) {
        const unsigned char b = static_cast<unsigned char>(text_[static_cast<std::size_t>(ScanPos - 1)]);
        switch (b) {
        case 0x00:
        case 0x0A:
        case 0x8D:
            break;
        case TcBold:
            // Each toggle flushes first, so the word before it keeps the old style. No blank is
            // set, so a word whose style changes in the middle stays one word for LinePass.
            Flush(false, false);
            BoldOn ^= 1;
            Variant ^= VarBold;
            break;
        case TcItalic:
            Flush(false, false);
            ItalicOn ^= 1;
            Variant ^= VarItalic;
            break;
        case TcSuper:
            Flush(false, false);
            SuperOn ^= 1;
            if (SuperOn) {
                if (!RedOn) colour_ = KeepSuperColor ? TextColor : SuperGrey;
                // A quarter of the height last measured: 20 gives a raise of 5. Flush has just
                // run, so this is the height of the preceding text, not of the small font.
                RunRaiseNow = ExtentY / 4;
                Variant |= VarSmall;
            } else {
                if (!RedOn) colour_ = TextColor;
                RunRaiseNow = 0;
                Variant &= static_cast<std::uint8_t>(~VarSmall);
            }
            break;
        case TcRed:
            Flush(false, false);
            RedOn ^= 1;
            if (RedOn) {
                colour_ = TextRed;
                // Set after the Flush above, so the mark goes to the first red run and not to the
                // word before it.
                hitPending_ = 1;
            } else {
                colour_ = TextColor;
            }
            break;
        case ' ':
            Flush(true, false);
            break;
        case TcBreak:
            Flush(false, true);
            break;
        default:
            if (wordLen_ == 0) wordStart_ = ScanPos;
            wordEnd_ = ScanPos;
            ++wordLen_;
            break;
        }
    }
    if (length > 0) {
        // Text that does not end in a separator still has its last word pending.
        if (wordLen_ > 0) Flush(false, false);
        LastRun = RunIndex;
        if (!MeasureOnly) LinePass();
    }
    // Marks serve one call only; set them again before the next layout.
    Marks.clear();
    PenX = BoxLeft;
    // After LinePass, PenY is the baseline below the last line, so this is the lower edge of that
    // last line. With baselines at 112 and 130, line height 18 and descent 3, PenY is 148 and
    // BoxBottom 133. The incoming limit is lost, so set it again before each call.
    BoxBottom = PenY + Descent - LineHeight;
}

// Starts at FirstRun and leaves in NextRun the run to continue with when the box is full, or 0
// when the text is finished. Without drawing it still fills Placed, HitX and LineStarts.
void Twtext::LinePass() {
    TRenderTxt& r = Renderer();
    gfx::Canvas* c = TextCanvas;
    const bool draw = !NoDraw && c;
    const std::int32_t g = BaseRowGap();
    const TColor bg = Settings.Color(clBgInt);

    std::int32_t x = BoxLeft + FirstIndent;
    std::int32_t y = BoxTop + Ascent;
    NextRun = 0;
    std::int32_t run = std::max(FirstRun, 1);
    std::int32_t line = 0;

    if (draw) c->FillRect(gfx::Rect{FillLeft, FillBottom, FillRight, BoxTop}, G(GapColor));
    FillBottom = BoxTop;
    openMark_ = -1;

    while (run <= LastRun) {
        if (LineStarts && line < MaxLineStarts) LineStarts[line] = run;
        if (FillRight != FillLeft) {
            // The band goes on from the previous FillBottom, so bands meet without a gap. It is
            // painted before the words, which it would otherwise cover.
            const std::int32_t bottom = std::min(y + Ascent + Descent + g / 2, BoxBottom);
            if (draw) c->FillRect(gfx::Rect{FillLeft, FillBottom, FillRight, bottom}, G(BandColor));
            FillBottom = bottom;
        }

        // Collect the words of the line.
        const std::int32_t lineFirst = run;
        std::int32_t w = x;
        std::int32_t w0 = x;
        std::int32_t count = 0;
        bool last = false;
        bool exceeded = false;
        bool lastHadBreak = false;
        std::int32_t wordFirst = run;
        for (;;) {
            w0 = w;
            wordFirst = run;
            for (;;) {
                const TTextRun& t = Runs[static_cast<std::size_t>(run)];
                w += t.RunWidth;
                lastHadBreak = t.BreakAfter != 0;
                const bool end = t.SpaceAfter || t.BreakAfter || run >= LastRun;
                if (run >= LastRun) last = true;
                ++run;
                if (end) break;
            }
            ++count;
            // w holds bare word widths, and one blank is added per word, the last included. With x
            // = 0, BoxRight 100, blank 5 and words of 30, the sums are 35, 70 and 105, so the
            // third word does not fit.
            if (w + SpaceWidth * count > BoxRight) {
                exceeded = true;
                break;
            }
            if (last || lastHadBreak) break;
        }
        // The word that did not fit starts the next line; a word wider than
        // the whole line stays alone on its line, so every line takes a word.
        if (exceeded && count > 1) {
            run = wordFirst;
            --count;
            // The word put back may have been the final one; without this reset the loop would end
            // before giving it a line.
            last = false;
        }
        const std::int32_t lineEnd = run - 1;

        // Only a line that overflowed is stretched, so the last line of a text keeps plain blanks.
        // In the example above w0 is 60 and two words remain: the step is (100 - 60) / 1 = 40, and
        // the second word runs from 70 to 100, flush with the edge.
        double step = SpaceWidth;
        if (Justify && count > 1 && exceeded && !lastHadBreak)
            step = static_cast<double>(BoxRight - w0) / static_cast<double>(count - 1);

        // Steps are summed as fractions and rounded only for the position. Three steps of 13.33
        // give offsets 13, 27 and 40, where rounding each step would end at 39.
        double xacc = x;
        double acc = 0.0;
        // Lines before FirstLine are wrapped as usual but neither placed nor drawn, and y does not
        // advance for them.
        const bool shown = line >= FirstLine;
        for (std::int32_t i = lineFirst; i <= lineEnd; ++i) {
            const TTextRun& t = Runs[static_cast<std::size_t>(i)];
            if (t.RunLength > 0 && shown) {
                Placed.push_back(TPlacedRun{x, y, t.RunWidth, t.RunStart, t.RunLength, t.RunVariant, t.RunRaise});
                if (draw) {
                    if (selectedVariant_ != t.RunVariant) {
                        r.SelectFont(0, FontRow, t.RunVariant);
                        selectedVariant_ = t.RunVariant;
                    }
                    // A run reaching past the left or right edge of VisibleRect is still drawn,
                    // with its colour blended with the background.
                    const bool visible = x >= VisibleRect.Left && x + t.RunWidth <= VisibleRect.Right;
                    const TColor colour = visible ? t.RunColor : BlendColor(bg, t.RunColor, 0.2);
                    if (Marks.empty()) {
                        c->SetTextColor(G(colour));
                        r.TextOutAnsi(x, y - t.RunRaise, RunChars(text_, t.RunStart, t.RunLength));
                    } else {
                        DrawMarkedRun(t, x, y, colour);
                    }
                }
            }
            if (t.HitStart && HitCount < MaxHitPositions) HitX[HitCount++] = x;
            xacc += t.RunWidth;
            if (t.SpaceAfter) acc += step;
            x = static_cast<std::int32_t>(xacc) + Round(acc);
        }

        x = BoxLeft;
        openMark_ = -1;
        if (shown) y += LineHeight;
        ++line;
        // y is already the next baseline, so this asks whether another line has room. The test
        // comes after placing, so one line is taken however low the box is.
        if (y + Descent >= BoxBottom) {
            if (!last && lineEnd < LastRun) NextRun = lineEnd + 1;
            break;
        }
        if (last || lineEnd >= LastRun) break;
    }
    PenY = y;
}

// Draws one run in stretches that share the same mark, each with its bar below the baseline.
// LinePass must have selected the run's font, and the canvas must not be null.
void Twtext::DrawMarkedRun(const TTextRun& t, std::int32_t x, std::int32_t y, TColor colour) {
    TRenderTxt& r = Renderer();
    gfx::Canvas& c = *TextCanvas;
    double z = 1.0, p = 1.0;
    if (r.OutputScale) r.OutputScale(z, p);
    const std::int32_t barTop = y + Round(2.0 * z * p);
    // At least one pixel high: at a scale of 0.3 both edges round to 1, and the bar would vanish.
    const std::int32_t barBottom = std::max(y + Round(3.0 * z * p), barTop + 1);
    auto markAt = [&](std::int32_t pos) {
        // Where marks overlap, the first in the list wins; -1 means no mark.
        for (std::size_t k = 0; k < Marks.size(); ++k)
            if (Marks[k].Start <= pos && pos < Marks[k].Start + Marks[k].Length) return static_cast<std::int32_t>(k);
        return std::int32_t{-1};
    };
    const std::int32_t end = t.RunStart + t.RunLength;
    auto widthTo = [&](std::int32_t pos) {
        // Measures from the start of the run rather than adding up stretches, so rounding errors
        // do not pile up.
        return pos <= t.RunStart ? 0 : r.TextExtentA(RunChars(text_, t.RunStart, pos - t.RunStart)).cx;
    };
    std::int32_t from = t.RunStart;
    std::int32_t left = 0;
    while (from < end) {
        const std::int32_t mark = markAt(from);
        std::int32_t to = from + 1;
        while (to < end && markAt(to) == mark) ++to;
        const std::int32_t right = to == end ? t.RunWidth : widthTo(to);
        const bool recolour = mark >= 0 && Marks[static_cast<std::size_t>(mark)].Recolour;
        c.SetTextColor(G(recolour ? Marks[static_cast<std::size_t>(mark)].Bar : colour));
        r.TextOutAnsi(x + left, y - t.RunRaise, RunChars(text_, from, to - from));
        if (mark >= 0) {
            // The blank before the run belongs to the span: one bar over both words.
            const bool joins = from == t.RunStart && openMark_ == mark && markAt(from - 1) == mark;
            // Starting at the end of the previous bar also covers a gap widened by justification.
            // LinePass clears openMark_ at each new line, so a bar never joins across lines.
            const std::int32_t barLeft = joins ? openBarRight_ : x + left;
            c.FillRect(gfx::Rect{barLeft, barTop, x + right, barBottom}, G(Marks[static_cast<std::size_t>(mark)].Bar));
        }
        // Only a stretch that reaches the end of the run can be continued by the next one.
        openMark_ = to == end ? mark : -1;
        openBarRight_ = x + right;
        from = to;
        left = right;
    }
}

// Uses only the runs, not the lines: wrapping is left to the document, and only marked breaks
// start a new block. Returns the cursor position after the inserted text.
int Twtext::WriteToRichEdit(QTextCursor& cursor) {
    MeasureOnly = 1;
    LayoutText();
    MeasureOnly = 0;

    const QFont base = cursor.document() ? cursor.document()->defaultFont() : QFont();
    // A font sized in points reports no pixel size, so points are converted at 96 dpi: 12 points
    // are 16 pixels, or 240 twips.
    const double px = base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF() * 96.0 / 72.0;
    const std::int32_t h = static_cast<std::int32_t>(std::lround(std::abs(px))) * 15; // twips
    for (std::int32_t i = 1; i <= LastRun; ++i) {
        const TTextRun& t = Runs[static_cast<std::size_t>(i)];
        QTextCharFormat f;
        f.setForeground(gfx::ToQColor(G(t.RunColor)));
        f.setFontWeight(t.RunVariant & VarBold ? QFont::Bold : QFont::Normal);
        f.setFontItalic((t.RunVariant & VarItalic) != 0);
        if (t.RunVariant & VarSmall) {
            // With h = 240 the size is 171 twips (8.55 points) and the offset 60, a raise of about
            // 35 percent.
            const std::int32_t size = h * 10 / 14;
            const std::int32_t offset = h / 4;
            f.setFontPointSize(size / 20.0);
            // The offset is a share of the run's own size.
            f.setBaselineOffset(size > 0 ? 100.0 * offset / size : 0.0);
        } else {
            f.setFontPointSize(h / 20.0);
            f.setBaselineOffset(0.0);
        }
        if (t.RunLength > 0) {
            const std::u16string s = Cp1252ToUtf16(RunChars(text_, t.RunStart, t.RunLength));
            cursor.insertText(QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())), f);
        }
        if (t.SpaceAfter) cursor.insertText(QStringLiteral(" "), f);
        if (t.BreakAfter) cursor.insertBlock();
    }
    return cursor.position();
}

// Escapes the HTML special characters, drops red and leaves other bytes in their encoding. It
// reuses the toggle members of the layout, which LayoutText resets for itself.
std::string Twtext::MarkupToHtml(std::string_view text) {
    SuperOn = ItalicOn = BoldOn = RedOn = 0;
    std::string out;
    out.reserve(text.size() + 16);
    // Order in which toggles were opened, to close them innermost first.
    std::string open;
    const auto toggle = [&](std::uint8_t& on, char tag, const char* opener, const char* closer) {
        on ^= 1;
        out += on ? opener : closer;
        if (on) open.push_back(tag);
        else if (const auto p = open.rfind(tag); p != std::string::npos) open.erase(p, 1);
    };
    for (char ch : text) {
        switch (static_cast<unsigned char>(ch)) {
        case TcSuper: toggle(SuperOn, 's', "<sup>", "</sup>"); break;
        case TcBold: toggle(BoldOn, 'b', "<b>", "</b>"); break;
        case TcItalic: toggle(ItalicOn, 'i', "<i>", "</i>"); break;
        case TcBreak: out += "<br>"; break;
        case 0x00:
        case 0x0A:
        case TcRed:
        case 0x8D: break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(ch); break;
        }
    }
    // Closes what the text left open, last opened first: bold then italic is closed as italic,
    // then bold.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        out += *it == 's' ? "</sup>" : (*it == 'b' ? "</b>" : "</i>");
    SuperOn = ItalicOn = BoldOn = 0;
    return out;
}

// Unlike MarkupToHtml it escapes nothing, and TcBreak and TcRed pass through as plain bytes.
std::string Twtext::MarkupToTags(std::string_view text) {
    SuperOn = ItalicOn = BoldOn = RedOn = 0;
    std::string out;
    out.reserve(text.size() + 16);
    for (char ch : text) {
        switch (static_cast<unsigned char>(ch)) {
        case TcSuper: out += (SuperOn ^= 1) ? "<s>" : "</s>"; break;
        case TcBold: out += (BoldOn ^= 1) ? "<b>" : "</b>"; break;
        case TcItalic: out += (ItalicOn ^= 1) ? "<i>" : "</i>"; break;
        case 0x00:
        case 0x0A:
        case 0x8D: break;
        default: out.push_back(ch); break;
        }
    }
    return out;
}

// Remembers the instance in use so that scopes can nest; they must end in reverse order.
TWtextScope::TWtextScope() : own_(std::make_unique<Twtext>()), previous_(Wtext) { Wtext = own_.get(); }

// Runs before own_ is destroyed, so Wtext does not point at the dying object.
TWtextScope::~TWtextScope() { Wtext = previous_; }

} // namespace vlk
