#include "render/cRenderTxt.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"
#include "render/Csettings.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/UTypes.h"

#include <algorithm>
#include <cstdlib>

namespace vlk {

TRenderTxt* RenderTxt = nullptr;

namespace {

constexpr int kTagBufferChars = 99;
constexpr std::size_t kAnsiSizesPerFont = 1 << 16;
const QString kEllipsis = QStringLiteral("...");

QString Q(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

std::u16string Widen(const std::string& s) {
    std::u16string w;
    w.reserve(s.size());
    for (unsigned char c : s) w.push_back(static_cast<char16_t>(c));
    return w;
}

int Round(double v) { return static_cast<int>(RoundHalfEven(v)); }

// The flip-word switch is the view option byte after right2left; the preset reader
// clears it, so only the running program turns it on.
bool FlipWordOn() { return IntLin && IntLin->Options.Switch14; }

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(c); }

constexpr char16_t kSigma = u'\u03C3';
constexpr char16_t kFinalSigma = u'\u03C2';

// A code as drawn: through the map when there is one, a code past its end
// as "#", a code the map leaves out as itself.
char16_t MapCode(char16_t ch, const TCharMapList* map) {
    if (!map) return ch;
    if (ch >= map->size()) return u'#';
    return (*map)[ch].to != 0 ? static_cast<char16_t>((*map)[ch].to) : ch;
}

// The Greek texts store both sigmas as one letter. A reader takes a medial
// sigma at a word's end for a typing error, so it shows in the final form
// wherever no letter (or mark on one) follows; markup between is passed over.
// This is the one rule for every place that shows a line's letters: the
// renderer draws through it and the widgets and files take its result.
char16_t ShownAt(const std::u16string& s, std::size_t i, const TCharMapList* map) {
    const char16_t out = MapCode(s[i], map);
    if (out != kSigma) return out;
    bool inTag = false;
    for (std::size_t j = i + 1; j < s.size(); ++j) {
        const char16_t ch = s[j];
        if (ch == u'<') inTag = true;
        else if (ch == u'>') inTag = false;
        else if (!inTag) {
            const QChar q(MapCode(ch, map));
            return q.isLetter() || q.isMark() ? kSigma : kFinalSigma;
        }
    }
    return kFinalSigma;
}

const TCharMapList kNoMapEntries;

} // namespace

std::u16string TRenderTxt::ShownLetters(const std::u16string& text, const TCharMapList* map) {
    std::u16string out = text;
    bool inTag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'<') inTag = true;
        else if (ch == u'>') inTag = false;
        else if (!inTag) out[i] = ShownAt(text, i, map);
    }
    return out;
}

std::u16string ShownLineText(int L, const std::string& bytes) {
    if (!IntLin || L < 0 || L >= IntLin->Lines.Count()) return TRenderTxt::ShownLetters(Cp1252ToUtf16(bytes), nullptr);
    // The original-text line is shaped as the renderer shapes its font row.
    std::string shaped = bytes;
    if (L == 0) ShapeOriginalWord(shaped, IntLin->Options);
    if (IntLin->Lines.Line(L).Remap <= 0) return TRenderTxt::ShownLetters(Cp1252ToUtf16(shaped), nullptr);
    return TRenderTxt::ShownLetters(Widen(shaped), &IntLin->CharMaps[L]);
}

TRenderTxt::TRenderTxt()
    : plain_(std::make_unique<gfx::PlainBackend>()), shaped_(std::make_unique<gfx::ShapedBackend>()) {
    shaping = 1;
    colorTags = 1;
    hitTest = 0;
    // Blends of system colours read the palette the canvas draws with.
    SetSystemColorResolver([](std::int32_t index) {
        return static_cast<TColor>(gfx::ResolveColor(gfx::SysColorFlag | static_cast<gfx::TColor>(index & 0xFF)));
    });
    OutputScale = [](double& zoom, double& printFactor) {
        // An area not yet scaled (zero factors) draws at the screen's 1:1.
        zoom = Shared.Area.Zoom > 0 ? Shared.Area.Zoom : 1.0;
        printFactor = Shared.Area.PrintFactor > 0 ? Shared.Area.PrintFactor : 1.0;
    };
    RowScale = [](int row) {
        const int target = Shared.Area.Target;
        return target >= 1 && target <= 2 ? PresetRowScale(target, row) : 1.0;
    };
    // The row layout of the shared view state reads line metrics through the
    // renderer in use.
    Shared.Hooks.LineFontMetrics = [](int row) {
        TLineFontMetrics m;
        if (!RenderTxt) return m;
        RenderTxt->SelectFont(0, row, 0);
        m.Ascent = RenderTxt->metrics.tmAscent;
        m.Height = RenderTxt->metrics.tmHeight;
        return m;
    };
    SetTextClr(0);
    ResetTagState();
}

TRenderTxt::~TRenderTxt() = default;

void TRenderTxt::SetBackends(std::unique_ptr<gfx::TextBackend> plain, std::unique_ptr<gfx::TextBackend> shaped) {
    if (plain) plain_ = std::move(plain);
    if (shaped) shaped_ = std::move(shaped);
    ansiSizes_.clear();
    ansiCurrent_ = nullptr;
}

gfx::TextBackend& TRenderTxt::Backend() {
    if (shaping && !AppInfo.NoComplexScript) return *shaped_;
    return *plain_;
}

gfx::Canvas& TRenderTxt::Target() { return canvas ? *canvas : measureCanvas_; }

TColor TRenderTxt::BgInt() const { return Settings.Color(clBgInt); }

// ---- colours and tag state

void TRenderTxt::SetTextClr(TColor colour) {
    palette[0].Full = colour;
    palette[1].Full = TagBlue;
    palette[2].Full = TagPurple;
    palette[3].Full = TagOlive;
    const TColor bg = BgInt();
    // System colours (high bit) resolve through the palette, which may change.
    const auto system = [](TColor c) { return (static_cast<std::uint32_t>(c) & 0x80000000u) != 0; };
    if (hasBlend_ && bg == blendedBg_ && palette == blended_ && !system(bg) &&
        std::none_of(palette.begin(), palette.end(), [&](const TPaletteEntry& e) { return system(e.Full); }))
        return;
    for (auto& e : palette) e.Light = BlendColor(bg, e.Full, 0.5);
    blended_ = palette;
    blendedBg_ = bg;
    hasBlend_ = true;
}

void TRenderTxt::ResetTagState() {
    savedRow = 0;
    fontVariant = 0;
    clrIndex = 0;
    lightOn = 0;
    tagG = tagHL = tagH1 = tagH2 = tagH3 = 0;
    barOpen = 0;
    raise = 0;
    curClr = textClr();
    savedClr = textClr();
}

TTagState TRenderTxt::SaveTagState() const {
    TTagState t;
    t.fontRow = fontRow;
    t.savedRow = savedRow;
    t.fontVariant = fontVariant;
    t.clrIndex = clrIndex;
    t.lightOn = lightOn;
    t.tagG = tagG;
    t.tagHL = tagHL;
    t.tagH1 = tagH1;
    t.tagH2 = tagH2;
    t.tagH3 = tagH3;
    t.barOpen = barOpen;
    t.barRight = barRight;
    t.raise = raise;
    t.curClr = curClr;
    t.savedClr = savedClr;
    t.textClr = textClr();
    return t;
}

void TRenderTxt::RestoreTagState(const TTagState& t) {
    if (t.textClr != textClr()) SetTextClr(t.textClr);
    fontRow = t.fontRow;
    savedRow = t.savedRow;
    fontVariant = t.fontVariant;
    clrIndex = t.clrIndex;
    lightOn = t.lightOn;
    tagG = t.tagG;
    tagHL = t.tagHL;
    tagH1 = t.tagH1;
    tagH2 = t.tagH2;
    tagH3 = t.tagH3;
    barOpen = t.barOpen;
    barRight = t.barRight;
    raise = t.raise;
    curClr = t.curClr;
    savedClr = t.savedClr;
}

void TRenderTxt::UpdateCurClr() {
    const TPaletteEntry& e = palette[static_cast<std::size_t>(clrIndex)];
    curClr = lightOn ? e.Light : e.Full;
}

// ---- fonts

void TRenderTxt::SetupViewFonts(int set, int preset, double zoom) { BuildViewFonts(fonts[set], preset, zoom); }

void TRenderTxt::SetScratchFont(const std::string& face, int height, int row) {
    BuildScratchFont(fonts[2], face, height, row);
}

void TRenderTxt::SelectFont(int set, int row, int variant) {
    CheckIndex(set, 0, 2, "font set");
    CheckIndex(row, 0, FontRows - 1, "font row");
    CheckIndex(variant, 0, FontVariants - 1, "font variant");
    fontSet = static_cast<std::uint8_t>(set);
    fontRow = static_cast<std::uint8_t>(row);
    fontVariant = static_cast<std::uint8_t>(variant);
    gfx::Canvas& c = Target();
    // An empty slot leaves the canvas font as it is.
    if (const gfx::FontSlot* slot = fonts[set].Slot(row, variant)) c.SetFont(*slot);
    metrics.tmHeight = c.TextHeight();
    metrics.tmAscent = c.Ascent();
    metrics.tmDescent = c.Descent();
}

void TRenderTxt::SelectVariant(int variant) { SelectFont(fontSet, fontRow, variant); }

// ---- conversions

std::u16string TRenderTxt::CharMapToWide(const std::string& text) const {
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (!charMap || c >= charMap->size()) {
            out.push_back(u'#');
            continue;
        }
        const std::uint16_t w = (*charMap)[c].to;
        out.push_back(w != 0 ? static_cast<char16_t>(w) : static_cast<char16_t>(c));
    }
    return out;
}

std::string TRenderTxt::WideToCharMap(const std::u16string& text) const {
    std::string out;
    out.reserve(text.size());
    for (char16_t w : text) {
        if (w <= 0xFF) {
            out.push_back(static_cast<char>(w));
            continue;
        }
        char found = '?';  // a code the map does not hold
        if (charMap) {
            for (std::size_t i = 0; i < charMap->size() && i <= 0xFF; ++i)
                if ((*charMap)[i].to == w) {
                    found = static_cast<char>(i);
                    break;
                }
        }
        out.push_back(found);
    }
    return out;
}

std::u16string TRenderTxt::CharMapToShown(const std::string& text) const {
    return ShownLetters(Widen(text), charMap ? charMap : &kNoMapEntries);
}

std::string TRenderTxt::ShownToCharMap(const std::u16string& text) const {
    bool mapsSigma = false;
    if (charMap)
        for (std::size_t i = 0; i < charMap->size() && i <= 0xFF && !mapsSigma; ++i) mapsSigma = (*charMap)[i].to == kSigma;
    if (!mapsSigma) return WideToCharMap(text);
    std::u16string plain = text;
    std::replace(plain.begin(), plain.end(), kFinalSigma, kSigma);
    return WideToCharMap(plain);
}

std::string TRenderTxt::StripTags(const std::string& text) {
    std::string out;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) out.push_back(c);
    }
    return out;
}

// ---- measuring and plain output

void TRenderTxt::TextExtentW(const std::u16string& text, gfx::TextSize& size) {
    size = plain_->Measure(Target(), Q(text));
}

int TRenderTxt::TextWidthA(const std::string& text) {
    return plain_->Measure(Target(), Q(Cp1252ToUtf16(text))).cx;
}

gfx::TextSize TRenderTxt::TextExtentA(std::string_view text) {
    const gfx::Canvas& c = Target();
    // A font made into a slot is known by its serial; comparing or naming any
    // other font is costly.
    const bool same = c.FontSerial() != 0 ? c.FontSerial() == ansiSerial_
                                          : ansiSerial_ == 0 && c.Font() == ansiFont_;
    if (!ansiCurrent_ || !same) {
        ansiFont_ = c.Font();
        ansiSerial_ = c.FontSerial();
        ansiCurrent_ = &ansiSizes_[ansiFont_.key().toStdString()];
    }
    if (const auto it = ansiCurrent_->find(text); it != ansiCurrent_->end()) return it->second;
    if (ansiCurrent_->size() >= kAnsiSizesPerFont) ansiCurrent_->clear();
    const gfx::TextSize size = plain_->Measure(c, Q(Cp1252ToUtf16(text)));
    ansiCurrent_->emplace(std::string(text), size);
    return size;
}

int TRenderTxt::CharAtXA(std::string_view text, int x) {
    return plain_->XToChar(Target(), Q(Cp1252ToUtf16(text)), x);
}

int TRenderTxt::TextHeightA(const std::string& text) {
    return plain_->Measure(Target(), Q(Cp1252ToUtf16(text))).cy;
}

void TRenderTxt::TextOutAnsi(int x, int y, const std::string& text) {
    plain_->Draw(Target(), x, y, Q(Cp1252ToUtf16(text)));
}

void TRenderTxt::DrawAnsiText(int x, int y, const gfx::Rect& rect, const std::string& text, int& width) {
    DrawLine(x, y, rect, Widen(text), width);
}

// ---- tagged text

void TRenderTxt::DrawLine(int x, int y, const gfx::Rect& rect, const std::u16string& text, int& width) {
    shaping = rightToLeft;
    gfx::Canvas& c = Target();
    if (clip) c.SetClipRect(rect);

    std::u16string s = text;
    if (fontSet != 2 && fontRow == 0 && IntLin) ShapeOriginalWordW(s, IntLin->Options);

    std::u16string run;
    run.reserve(s.size() + 3);
    std::u16string tag;
    tag.reserve(kTagBufferChars + 1);
    width = 0;
    const int h = std::abs(metrics.tmHeight);
    c.SetBkMode(gfx::BkMode::Transparent);
    c.SetTextAlign(textAlign);

    const int maxWidth = noTruncate ? 0 : MaxLineWidth();
    int overflow = 0;
    int runStart1 = 0;
    bool inTag = false;
    const TCharMapList* map = charMapMode != 1 ? nullptr : charMap ? charMap : &kNoMapEntries;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t ch = s[i];
        if (ch == u'<') {
            if (!inTag && !run.empty()) {
                DrawRun(x, y, run, runStart1, maxWidth, width, overflow);
                run.clear();
            }
            inTag = true;
            tag.clear();
        } else if (ch == u'>') {
            if (inTag) {
                inTag = false;
                InterpretTag(tag, h);
                tag.clear();
            }
        } else if (inTag) {
            if (tag.size() < kTagBufferChars) tag.push_back(ch);
        } else {
            if (run.empty()) runStart1 = static_cast<int>(i) + 1;
            run.push_back(ShownAt(s, i, map));
        }
    }
    if (!run.empty()) DrawRun(x, y, run, runStart1, maxWidth, width, overflow);
    if (clip) c.ClearClip();
}

void TRenderTxt::InterpretTag(const std::u16string& tag, int h) {
    const auto is = [&](const char16_t* name) { return tag == name; };
    if (is(u"b")) fontVariant |= StyleBold;
    else if (is(u"/b")) fontVariant &= static_cast<std::uint8_t>(~StyleBold);
    else if (is(u"i")) fontVariant |= StyleItalic;
    else if (is(u"/i")) fontVariant &= static_cast<std::uint8_t>(~StyleItalic);
    else if (is(u"u")) fontVariant |= StyleUnderline;
    else if (is(u"/u")) fontVariant &= static_cast<std::uint8_t>(~StyleUnderline);
    else if (is(u"s")) {
        fontVariant |= StyleSmall;
        raise = h / 4;
    } else if (is(u"/s")) {
        fontVariant &= static_cast<std::uint8_t>(~StyleSmall);
        raise = 0;
    } else if (is(u"l")) {
        lightOn = 1;
        UpdateCurClr();
    } else if (is(u"/l")) {
        lightOn = 0;
        UpdateCurClr();
    } else if (is(u"g")) tagG = 1;
    else if (is(u"/g")) tagG = 0;
    else if (is(u"c1") || is(u"c2") || is(u"c3")) {
        clrIndex = tag[1] - u'0';
        UpdateCurClr();
    } else if (is(u"/c1") || is(u"/c2") || is(u"/c3")) {
        clrIndex = 0;
        UpdateCurClr();
    } else if (is(u"ms")) {
        savedRow = fontRow;
        fontRow = RowMono;
    } else if (is(u"/ms")) fontRow = savedRow;
    else if (is(u"hl")) tagHL = 1;
    else if (is(u"/hl")) tagHL = 0;
    else if (is(u"h1") || is(u"h3")) {
        (is(u"h1") ? tagH1 : tagH3) = 1;
        if (colorTags) {
            // Keep the text colour that SetTextClr is about to replace; saving the
            // current entry would make the colour of an enclosing c1..c3 the text
            // colour after the closer.
            savedClr = palette[0].Full;
            SetTextClr(is(u"h1") ? BarH1 : BarH3);
            UpdateCurClr();
        }
    } else if (is(u"/h1") || is(u"/h3")) {
        barOpen = 0;
        (is(u"/h1") ? tagH1 : tagH3) = 0;
        if (colorTags) {
            SetTextClr(savedClr);
            UpdateCurClr();
        }
    } else if (is(u"h2")) tagH2 = 1;
    else if (is(u"/h2")) {
        barOpen = 0;
        tagH2 = 0;
    }
    // "A", "/A" and unknown names: no effect.
}

// 250 screen pixels at the output's zoom. On paper the maximum holds the
// text it holds on the screen: it grows with the print preset's font over the
// screen preset's, as the printed text does, besides the print scale. (250 page
// pixels alone are four or five ems of an ordinary print font, and cut words the
// screen shows whole.)
int TRenderTxt::MaxLineWidth() const {
    double z = 1.0, p = 1.0;
    if (OutputScale) OutputScale(z, p);
    const double rowScale = fontSet == 0 && RowScale ? RowScale(fontRow) : 1.0;
    return Round(250.0 * z * p * rowScale);
}

void TRenderTxt::DrawRun(int x, int y, std::u16string run, int runStart1, int maxWidth, int& width, int& overflow) {
    if (overflow >= 2) return;  // past the maximum width: neither drawn nor counted
    if (fontSet != 2 && rightToLeft && fontRow != RowMono && FlipWordOn()) ReverseUnlessNumericW(run);

    gfx::Canvas& c = Target();
    c.SetTextColor(G(curClr));
    SelectVariant(fontVariant);

    gfx::TextBackend& be = Backend();
    QString q = Q(run);
    const gfx::TextSize size = be.Measure(c, q);
    int cx = size.cx;
    const int cy = size.cy;

    double z = 1.0, p = 1.0;
    if (OutputScale) OutputScale(z, p);
    if (!noTruncate) {
        const int room = maxWidth - width;
        int rest = room - cx;
        if (rest < 0) {
            if (overflow == 0) overflow = 1;
            const int e = be.Measure(c, kEllipsis).cx;
            rest -= e;
            if (rest < 0) {
                // Cut by measured advance on both paths: the longest start of the run
                // that fits the room together with "...", measured as drawn, so the
                // width reported is the width drawn. With no room at all the run
                // becomes "...".
                int lo = 0, hi = static_cast<int>(q.size()) - 1;
                while (lo < hi) {
                    const int mid = (lo + hi + 1) / 2;
                    if (be.Measure(c, q.left(mid) + kEllipsis).cx <= room) lo = mid;
                    else hi = mid - 1;
                }
                if (lo <= 0) {
                    q = kEllipsis;
                    cx = e;
                } else {
                    q = q.left(lo) + kEllipsis;
                    cx = be.Measure(c, q).cx;
                }
            }
        }
    }

    int left, right;
    if (rightToLeft) {
        right = x - width;
        left = right - cx;
    } else {
        left = x + width;
        right = left + cx;
    }
    const int top = y - raise;

    if (colorTags && !noDraw) {
        const TColor bg = BgInt();
        const gfx::Rect band{left, top - 2 - cy / 2, left + cx, top};
        if (tagG) {
            c.FillRect(band, G(BlendColor(bg, palette[static_cast<std::size_t>(clrIndex)].Full, 0.15)));
            c.SetBrush(G(bg));
        }
        if (tagHL) {
            c.FillRect(band, G(Settings.Color(clSrchTag)));
            c.SetBrush(G(bg));
        }
        if (tagH1 || tagH2 || tagH3) {
            const TColor barClr = tagH1 ? BarH1 : (tagH2 ? BarH2 : BarH3);
            // The join edge is the previous run's edge towards this one: its right
            // end on a left-to-right line, its left end on a right-to-left one.
            const int from = barOpen ? barRight : (rightToLeft ? left + cx : left);
            const int to = rightToLeft ? left : left + cx;
            const gfx::Rect bar{std::min(from, to), y + Round(2.0 * z * p), std::max(from, to), y + Round(3.0 * z * p)};
            c.FillRect(bar, G(barClr));
            barRight = rightToLeft ? left : right;
            barOpen = 1;
        }
    }

    c.SetBkMode(gfx::BkMode::Transparent);
    if (!noDraw) be.Draw(c, left, top, q);

    if (hitTest) {
        if (top - Round(metrics.tmAscent + hitSpacing * 0.5) <= hitY &&
            hitY < top + Round(metrics.tmDescent + hitSpacing * 0.5)) {
            // A point at or past the run's start edge takes the run; on a right-to-left
            // line runs start at their right edge and follow leftwards.
            if (rightToLeft ? hitX <= right : hitX >= left) hitIndex = runStart1 - 1;
            if (left <= hitX && hitX <= right) hitIndex = be.XToChar(c, q, hitX - left) + runStart1 - 1;
        }
    }

    width += cx;
    if (overflow == 1) overflow = 2;
}

// ---- global

TRenderTxtScope::TRenderTxtScope() : own_(std::make_unique<TRenderTxt>()), previous_(RenderTxt) {
    RenderTxt = own_.get();
}

TRenderTxtScope::~TRenderTxtScope() { RenderTxt = previous_; }

} // namespace vlk
