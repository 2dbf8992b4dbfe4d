#pragma once
// The one text renderer: every view, pop-up, grid cell, hint and printed page that
// shows original text, renderings, translations or verse numbers draws through it.
// It owns three font sets, keeps the current font, colour and inline-markup state,
// and measures and draws tagged 8-bit or wide text on the canvas the caller assigns.
//
// Callers set canvas, rightToLeft, charMapMode/charMap, clip, noTruncate,
// colorTags, textAlign and the text colour, then SelectFont and ResetTagState,
// then DrawLine or DrawAnsiText. Tag state persists across calls until the next
// ResetTagState.
#include "platform/qt/Canvas.h"
#include "platform/qt/TextBackend.h"
#include "render/Ufnt.h"
#include "store/cIntLin.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vlk {

// Style bits of the renderer (the font variant index).
inline constexpr std::uint8_t StyleBold = 1;
inline constexpr std::uint8_t StyleItalic = 2;
inline constexpr std::uint8_t StyleSmall = 4;
inline constexpr std::uint8_t StyleUnderline = 8;

inline constexpr int TextAlignBaseline = gfx::TA_BASELINE;

// Fixed tag colours (0x00BBGGRR).
inline constexpr TColor TagBlue = 0xFF0000;
inline constexpr TColor TagPurple = 0xAA00AA;
inline constexpr TColor TagOlive = 0x008888;
inline constexpr TColor BarH1 = 0x0000FF;
inline constexpr TColor BarH2 = 0xFF5555;
inline constexpr TColor BarH3 = 0xFF33FF;

struct TPaletteEntry {
    TColor Full = 0;
    TColor Light = 0;
    bool operator==(const TPaletteEntry&) const = default;
};

// Metrics of the font last selected (the parts the views read).
struct TTextMetrics {
    std::int32_t tmHeight = 0;
    std::int32_t tmAscent = 0;
    std::int32_t tmDescent = 0;
};

// A copy of the inline-markup state, so that a caller can measure a piece of
// tagged text and then draw it again from the same state. The font row is kept
// because "ms" changes it, the text colour because "h1"/"h3" replace it.
struct TTagState {
    std::uint8_t fontRow = 0;
    std::uint8_t savedRow = 0;
    std::uint8_t fontVariant = 0;
    std::int32_t clrIndex = 0;
    std::uint8_t lightOn = 0;
    std::uint8_t tagG = 0, tagHL = 0, tagH1 = 0, tagH2 = 0, tagH3 = 0;
    std::uint8_t barOpen = 0;
    std::int32_t barRight = 0;
    std::int32_t raise = 0;
    TColor curClr = 0;
    TColor savedClr = 0;
    TColor textClr = 0;
};

class TRenderTxt {
public:
    TRenderTxt();
    ~TRenderTxt();
    TRenderTxt(const TRenderTxt&) = delete;
    TRenderTxt& operator=(const TRenderTxt&) = delete;

    // --- colours and tag state
    TColor textClr() const { return palette[0].Full; }
    void SetTextClr(TColor colour);
    void ResetTagState();
    TTagState SaveTagState() const;
    void RestoreTagState(const TTagState& state);

    // --- fonts
    void SetupViewFonts(int set, int preset, double zoom);
    void SetScratchFont(const std::string& face, int height, int row);
    void SelectFont(int set, int row, int variant);
    void SelectScratchFont(int row, int variant) { SelectFont(2, row, variant); }
    void SelectVariant(int variant);

    // --- drawing and measuring
    void DrawLine(int x, int y, const gfx::Rect& rect, const std::u16string& text, int& width);
    void DrawAnsiText(int x, int y, const gfx::Rect& rect, const std::string& text, int& width);
    void TextOutAnsi(int x, int y, const std::string& text);
    void TextExtentW(const std::u16string& text, gfx::TextSize& size);
    int TextWidthA(const std::string& text);
    // Width and height of an 8-bit string in one measurement.
    gfx::TextSize TextExtentA(std::string_view text);
    // Index of the character of an 8-bit string under x (x from its left edge),
    // measured as TextOutAnsi draws it.
    int CharAtXA(std::string_view text, int x);
    int TextHeightA(const std::string& text);

    // --- conversions through charMap
    std::u16string CharMapToWide(const std::string& text) const;
    std::string WideToCharMap(const std::u16string& text) const;
    // The characters DrawLine draws of a text, the one conversion every view,
    // widget and file takes a line's letters through: outside markup each code
    // goes through map (when given; a code past its end becomes "#") and a
    // word's last sigma takes its final form. Markup is kept as it is.
    static std::u16string ShownLetters(const std::u16string& text, const TCharMapList* map);
    // What a widget shows of a line's bytes: ShownLetters through charMap.
    std::u16string CharMapToShown(const std::string& text) const;
    // The reverse for text a widget shows or took typed. The texts store a word's
    // last sigma as the plain one (the Modern Greek letter forms only change what
    // is drawn), so a final sigma becomes the plain sigma's byte where the map has one.
    std::string ShownToCharMap(const std::u16string& text) const;
    // The text as DrawLine shows it: "<" ... ">" removed; an unclosed "<" drops the rest.
    static std::string StripTags(const std::string& text);

    // --- text backends: plain runs and shaped (right-to-left) runs. Tests install
    // recording ones; NoComplexScript forces the plain one.
    void SetBackends(std::unique_ptr<gfx::TextBackend> plain, std::unique_ptr<gfx::TextBackend> shaped);
    gfx::TextBackend& Backend();

    // --- state, in the old field order
    BoundedArray<Tfnt, 0, 2> fonts;
    std::uint8_t fontSet = 0;
    std::uint8_t fontRow = 0;
    std::uint8_t savedRow = 0;
    std::uint8_t fontVariant = 0;
    TColor curClr = 0;
    TColor savedClr = 0;
    std::int32_t clrIndex = 0;
    std::uint8_t lightOn = 0;
    std::uint8_t tagG = 0, tagHL = 0, tagH1 = 0, tagH2 = 0, tagH3 = 0;
    std::uint8_t barOpen = 0;
    std::int32_t raise = 0;
    std::int32_t charMapMode = 0;
    std::uint8_t rightToLeft = 0;
    std::uint8_t clip = 0;
    std::uint8_t colorTags = 0;
    std::uint8_t hitTest = 0;
    std::uint8_t noTruncate = 0;
    std::uint8_t shaping = 0;
    // DrawLine measures and hit-tests but draws nothing (no text, no bars or
    // backgrounds).
    std::uint8_t noDraw = 0;
    std::int32_t textAlign = 0;
    std::int32_t hitX = 0, hitY = 0;
    std::int32_t hitIndex = -1;
    std::int32_t barRight = 0;
    std::int32_t hitSpacing = 0;
    gfx::Canvas* canvas = nullptr;
    std::array<TPaletteEntry, 5> palette{};
    const TCharMapList* charMap = nullptr;
    TTextMetrics metrics;

    // Zoom and print factor of the output in progress; by default those of the
    // shared view area. Tests and callers without a view may replace it.
    std::function<void(double& zoom, double& printFactor)> OutputScale;
    // How much larger the output sets a row of font set 0 than the screen
    // does: 1 on the screen, the print preset's size over the screen preset's
    // when printing (by default from the target of the shared view area).
    std::function<double(int row)> RowScale;

private:
    // The most one DrawLine call draws with noTruncate off.
    int MaxLineWidth() const;
    void DrawRun(int x, int y, std::u16string run, int runStart1, int maxWidth, int& width, int& overflow);
    void InterpretTag(const std::u16string& tag, int h);
    void UpdateCurClr();
    TColor BgInt() const;
    gfx::Canvas& Target();

    // Sizes of 8-bit texts measured by TextExtentA, per font: translation and
    // note texts repeat their words. Emptied when the backends change.
    struct TransparentHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using AnsiSizes = std::unordered_map<std::string, gfx::TextSize, TransparentHash, std::equal_to<>>;
    std::unordered_map<std::string, AnsiSizes> ansiSizes_;
    QFont ansiFont_;
    std::uint64_t ansiSerial_ = 0;
    AnsiSizes* ansiCurrent_ = nullptr;
    // The palette as last blended, and the background it was blended with:
    // lines set their colour for every text drawn, mostly the same one.
    std::array<TPaletteEntry, 5> blended_{};
    TColor blendedBg_ = 0;
    bool hasBlend_ = false;

    std::unique_ptr<gfx::TextBackend> plain_;
    std::unique_ptr<gfx::TextBackend> shaped_;
    // Measures when no canvas is assigned.
    gfx::Canvas measureCanvas_;
};

// The renderer in use; the application owns it, tests install their own.
extern TRenderTxt* RenderTxt;

// What a cell of line L shows of the line's stored text, for a widget or a
// file: the original-text line shaped as its font row is drawn (final forms,
// transliteration), then ShownLetters through the line's map, or Windows-1252
// for a line without one. Markup is kept.
std::u16string ShownLineText(int L, const std::string& bytes);

// Text through line L's own character map by the renderer's conversion viaMap
// (the renderer's map put back after); a line without a map of its own, or no
// renderer or text loaded, goes through `plain` (Windows-1252).
template <class T, class F, class G>
auto ThroughLineMap(int L, const T& text, F viaMap, G plain) {
    if (!IntLin || !RenderTxt || L < 0 || L >= IntLin->Lines.Count() || IntLin->Lines.Line(L).Remap <= 0)
        return plain(text);
    const TCharMapList* old = RenderTxt->charMap;
    RenderTxt->charMap = &IntLin->CharMaps[L];
    auto out = (RenderTxt->*viaMap)(text);
    RenderTxt->charMap = old;
    return out;
}

class TRenderTxtScope {
public:
    TRenderTxtScope();
    ~TRenderTxtScope();
    TRenderTxtScope(const TRenderTxtScope&) = delete;
    TRenderTxtScope& operator=(const TRenderTxtScope&) = delete;
    TRenderTxt& operator*() { return *own_; }
    TRenderTxt* operator->() { return own_.get(); }
    TRenderTxt* get() { return own_.get(); }

private:
    std::unique_ptr<TRenderTxt> own_;
    TRenderTxt* previous_ = nullptr;
};

} // namespace vlk
