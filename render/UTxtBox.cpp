/*
 * Wraps a tagged string into lines between TbLeft and TbRight in a single pass. Draw prepares the
 * renderer and hands AddWord the position of each blank outside tags. AddWord measures the word
 * and, when it passes the right edge, has DrawWords output the collected line first. The pen
 * position, line number and two saved tag states carry the layout between these calls.
 */
#include "render/UTxtBox.h"

#include "platform/core/Numeric.h"
#include "render/Ufnt.h"

#include <algorithm>

namespace vlk {

Ttxtbox* TxtBox = nullptr;

namespace {

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(c); }

TRenderTxt& Renderer() {
    if (!RenderTxt) throw RangeError("no text renderer installed");
    return *RenderTxt;
}

} // namespace

Ttxtbox::Ttxtbox() { Words.reserve(64); }

void Ttxtbox::Draw(bool fill, bool hitTest) {
    TRenderTxt& r = Renderer();
    fill_ = fill;
    hitTest_ = hitTest;
    WordCount = 0;
    StopPos = 0;
    line_ = 0;
    wordStart_ = 1;

    r.canvas = TbCanvas;
    r.SetTextClr(TbTextColor);
    r.charMapMode = 0;
    r.charMap = nullptr;
    r.rightToLeft = 0;  // no shaping
    r.clip = 0;
    r.noTruncate = 1;
    r.textAlign = TextAlignBaseline;
    r.SelectFont(0, RowTranslation, 0);
    r.ResetTagState();
    lineState_ = r.SaveTagState();
    wordState_ = lineState_;
    r.hitSpacing = LineGap;
    r.hitIndex = -1;
    HitChar = -1;
    r.hitTest = 0;
    r.noDraw = 1;

    WordGap = r.TextWidthA(" ");
    TbAscent = r.metrics.tmAscent;
    TbDescent = r.metrics.tmDescent;
    TbLineHeight = TbAscent + TbDescent + LineGap;

    x_ = TbLeft + TbIndent;
    y_ = TbTop + TbAscent;
    // The first fill runs from the caller's TbFill.Top down to TbTop; each later band starts where
    // the previous one ended.
    TbFill.Bottom = TbTop;
    if (fill_ && TbCanvas) TbCanvas->FillRect(TbFill, G(TbBackColor));
    TbFill.Top = TbFill.Bottom;

    bool stopped = false;
    bool inTag = false;
    const std::int32_t length = static_cast<std::int32_t>(TbText.size());
    for (std::int32_t p = 1; p <= length; ++p) {
        const char c = TbText[static_cast<std::size_t>(p - 1)];
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (c == ' ' && !inTag && AddWord(p)) {
            StopPos = p;
            stopped = true;
            break;
        }
    }
    // The position after the text stands in for a closing blank, so the last word is cut like the
    // others.
    if (!stopped) AddWord(length + 1);
    r.RestoreTagState(lineState_);
    DrawWords(true);
    lineState_ = r.SaveTagState();
    // TbBottom goes in as the limit AddWord checks and comes out as a result, so set it again
    // before another Draw.
    TbBottom = y_ + TbDescent;
    r.noDraw = 0;
    r.hitTest = 0;
}

// p is the 1-based position just past the word: with start 5 and p 9, characters 5 to 8 are taken.
// Two blanks in a row give an empty word, which still adds a WordGap. Returns true, without
// storing the word, when its line would end below TbBottom.
bool Ttxtbox::AddWord(std::int32_t p) {
    TRenderTxt& r = Renderer();
    const std::int32_t start = wordStart_;
    wordStart_ = p + 1;
    const std::string word = TbText.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(p - start));

    r.RestoreTagState(wordState_);
    r.noDraw = 1;
    r.hitTest = 0;
    int width = 0;
    r.DrawAnsiText(x_, y_, TbClip, word, width);
    // The next word starts from the markup state this one leaves, also when
    // this one moves to a new line.
    const TTagState after = r.SaveTagState();

    // A word wider than the box stays alone on its line, because an empty line never wraps.
    if (x_ + width > TbRight && WordCount > 0) {
        r.RestoreTagState(lineState_);
        DrawWords(false);
        // The moved word opens the new line, so the line starts from the state saved before that
        // word.
        lineState_ = wordState_;
        x_ = TbLeft;
        y_ += TbLineHeight;
        WordCount = 0;
        ++line_;
    }
    wordState_ = after;

    if (y_ + TbDescent > TbBottom) return true;
    x_ += width + WordGap;
    if (static_cast<std::size_t>(WordCount) >= Words.size()) Words.resize(static_cast<std::size_t>(WordCount) + 1);
    TlineWL& w = Words[static_cast<std::size_t>(WordCount)];
    w.WordText = word;
    w.WordPixels = width;
    w.WordStart = start;
    ++WordCount;
    return false;
}

void Ttxtbox::DrawWords(bool lastLine) {
    TRenderTxt& r = Renderer();
    if (TbFill.Left != TbFill.Right) {
        const std::int32_t g = Settings.TrnLayout[4][0];
        TbFill.Bottom = std::max(TbFill.Bottom, y_ + TbDescent + g / 2);
        if (fill_ && TbCanvas) TbCanvas->FillRect(TbFill, G(TbBandColor));
        TbFill.Top = TbFill.Bottom;
    }
    double step = WordGap;
    const std::int32_t end = x_ - WordGap;  // the end of the last word
    // Spreads the free space over the gaps. With TbLeft 0, TbRight 100, WordGap 8 and words of 40
    // and 45, end is 93 and step 15, so the second word runs from 55 to 100.
    if (TbJustify && !lastLine && WordCount > 1)
        step = static_cast<double>(TbRight - end) / (WordCount - 1) + WordGap;

    r.noDraw = fill_ ? 0 : 1;
    r.hitTest = hitTest_ ? 1 : 0;
    // Kept as a double and rounded per word, so rounding errors do not add up along the line.
    double xf = TbLeft + (line_ == 0 ? TbIndent : 0);
    for (std::int32_t i = 0; i < WordCount; ++i) {
        const TlineWL& w = Words[static_cast<std::size_t>(i)];
        const int left = static_cast<int>(RoundHalfEven(xf));
        int width = 0;
        r.DrawAnsiText(left, y_, TbClip, w.WordText, width);
        xf += w.WordPixels + step;
        if (r.hitIndex != -1) {
            // The renderer also answers for points right of a run; only a point
            // on the word itself names one of its characters.
            if (r.hitX >= left && r.hitX < left + width) HitChar = w.WordStart + r.hitIndex;
            r.hitIndex = -1;
        }
    }
    WordCount = 0;
    r.barOpen = 0;
    r.hitTest = 0;
    r.noDraw = 1;
}

TTxtBoxScope::TTxtBoxScope() : own_(std::make_unique<Ttxtbox>()), previous_(TxtBox) { TxtBox = own_.get(); }

// Restores the pointer before own_ is destroyed; nested scopes must end in reverse order.
TTxtBoxScope::~TTxtBoxScope() { TxtBox = previous_; }

} // namespace vlk
