#pragma once
// Font sets: 27 rows of one face and size each, 16 style variants per row
// (1 bold, 2 italic, 4 small at 10/12, 8 underline), made once from a LOGFONT-
// like template and reused by every drawing call until fonts, zoom or output change.
#include "platform/core/Checked.h"
#include "platform/core/IniStore.h"
#include "platform/qt/Fonts.h"
#include "store/cIntLin.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vlk {

inline constexpr int FontRows = 27;
inline constexpr int FontVariants = 16;

// Fixed rows of a view set.
inline constexpr int RowTranslation = 20;
inline constexpr int RowNote = 21;
inline constexpr int RowSerif = 22;     // passage heading
inline constexpr int RowSans = 23;
inline constexpr int RowDefault = 24;   // captions and list texts, never zoomed
inline constexpr int RowMono = 25;      // the "ms" tag
inline constexpr int RowSmallSans = 26; // small labels of the interlinear layout

inline constexpr int VarBold = 1;
inline constexpr int VarItalic = 2;
inline constexpr int VarSmall = 4;
inline constexpr int VarUnderline = 8;

class Tfnt {
public:
    Tfnt();

    // Replaces the slot with a font made from Template; RangeError outside 27 x 16.
    const gfx::FontSlot& MakeFont(int row, int variant);
    // The slot's font, or nullptr when none was made.
    const gfx::FontSlot* Slot(int row, int variant) const;
    // Empties every slot.
    void Clear();

    gfx::LogFontSpec Template;
    std::array<std::array<std::optional<gfx::FontSlot>, FontVariants>, FontRows> fonts;
};

// Font-name settings of rows 22, 23 and 24.
extern std::string SerifFontName;
extern std::string SansFontName;
extern std::string DefaultFontName;
// Face of the interlinear verse labels and of the search panel's query box.
extern std::string LabelFontName;

// Translation and note fonts, per output target (0 screen, 1 and 2 print presets).
struct TTrnFont {
    FixedString<50> Name = "Arial";
    std::int32_t Height = -13;
    TColor Color = 0;
    std::int32_t LineSpace = 0;
    bool operator==(const TTrnFont&) const = default;
};
using TTrnFontTable = BoundedArray<TTrnFont, 0, 2>;
extern TTrnFontTable TranslationFonts;
extern TTrnFontTable NoteFonts;
// The settings dialog's edit copies; reading the settings fills these.
extern TTrnFontTable TranslationFontsEdit;
extern TTrnFontTable NoteFontsEdit;

// Sections "Tran" and "Note", keys "<t>_FontName", "_Fontheight", "_FontColor",
// "_linespace". Read into the edit copies: an empty name, a height of 0 and an
// empty colour keep the value in effect. Written from the values in effect.
void ReadTrnNoteFonts(const IniStore& ini);
void WriteTrnNoteFonts(IniStore& ini);
void ApplyTrnNoteFontsEdit();  // edited -> in effect
void RevertTrnNoteFontsEdit(); // in effect -> edited

// Resets the globals above to their start-up values.
void ResetFontGlobals();

// Rebuilds the rows of a view set for preset p and zoom z: the loaded lines of the
// active line table (rows 0..n-1; rows n..19 keep their fonts), translation and
// note fonts (20, 21), and the fixed rows 22..26 (variant 0 only).
void BuildViewFonts(Tfnt& set, int preset, double zoom);
// The height BuildViewFonts gives a row in preset p before the zoom (0 for a
// line row no loaded line fills).
double ViewRowHeight(int preset, int row);
// How much larger preset p sets a row than the screen preset does; 1 where
// either height is 0.
double PresetRowScale(int preset, int row);
// One scratch row: variants 0..3 at height, 4..7 at 10/12 of it, no underline.
// An empty face means "Arial".
void BuildScratchFont(Tfnt& set, const std::string& face, int height, int row);

} // namespace vlk
