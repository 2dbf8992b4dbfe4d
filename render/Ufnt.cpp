/*
 * Builds the fonts used for drawing as a table of rows and style variants, and holds the
 * translation and note font settings that feed it. BuildViewFonts takes each row's height from
 * ViewRowHeight, and BuildRow writes face, size and style into the set's Template before MakeFont
 * turns it into a slot, so Template is scratch state shared by all builds of a set. Settings are
 * kept twice: reading fills the edit tables, ApplyTrnNoteFontsEdit puts them into effect, and
 * writing saves those in effect. New settings reach the slots only when BuildViewFonts runs again.
 */
#include "Ufnt.h"

#include "platform/core/Numeric.h"
#include "render/Csettings.h"

#include <cmath>
#include <string>

namespace vlk {

std::string SerifFontName = "Times New Roman";
std::string SansFontName = "Arial";
std::string DefaultFontName = "Arial";
std::string LabelFontName = "Arial";

TTrnFontTable TranslationFonts;
TTrnFontTable NoteFonts;
TTrnFontTable TranslationFontsEdit;
TTrnFontTable NoteFontsEdit;

namespace {

gfx::LogFontSpec DefaultTemplate() {
    gfx::LogFontSpec t;
    t.Height = 12;
    t.Weight = 400;
    t.Italic = false;
    t.Underline = false;
    t.Face = "system";
    return t;
}

int Scaled(double v) { return static_cast<int>(RoundHalfEven(v)); }

// Variants 0..last of a row: weight, italic and underline by the style bits, the
// small variants at 10/12 of the height (both heights rounded after the zoom).
void BuildRow(Tfnt& set, int row, const std::string& face, double height, double zoom, int lastVariant) {
    set.Template.Face = face;
    for (int v = 0; v <= lastVariant; ++v) {
        // Zoom and the small ratio are multiplied before the one rounding, so errors do not add
        // up. Height -13 at zoom 1.5 gives -19.5, so -20; its small variant gives -16.25, so -16.
        set.Template.Height = (v & VarSmall) ? Scaled(height * zoom * 10.0 / 12.0) : Scaled(height * zoom);
        set.Template.Weight = (v & VarBold) ? 700 : 400;
        set.Template.Italic = (v & VarItalic) != 0;
        set.Template.Underline = (v & VarUnderline) != 0;
        set.MakeFont(row, v);
    }
}

void ReadTrnFont(const IniStore& ini, const char* section, int t, const TTrnFont& current, TTrnFont& out) {
    const std::string p = std::to_string(t);
    // Starting from the value in effect means a missing key drops an earlier unapplied edit
    // instead of keeping it.
    out = current;
    const std::string name = ini.ReadString(section, p + "_FontName", "");
    if (!name.empty()) out.Name = name;
    // Values outside 32 bits or not numbers keep the value in effect.
    if (const std::int32_t h = ini.ReadInt32(section, p + "_Fontheight", 0); h != 0) out.Height = h;
    out.Color = ini.ReadInt32(section, p + "_FontColor", current.Color);
    out.LineSpace = ini.ReadInt32(section, p + "_linespace", current.LineSpace);
}

// The keys must stay the same as in ReadTrnFont, or saved settings are not found again.
void WriteTrnFont(IniStore& ini, const char* section, int t, const TTrnFont& f) {
    const std::string p = std::to_string(t);
    ini.WriteString(section, p + "_FontName", f.Name);
    ini.WriteInteger(section, p + "_Fontheight", f.Height);
    ini.WriteString(section, p + "_FontColor", std::to_string(f.Color));
    ini.WriteInteger(section, p + "_linespace", f.LineSpace);
}

} // namespace

Tfnt::Tfnt() : Template(DefaultTemplate()) {}

// Both indexes are checked before the slot is touched. The returned reference points into the
// table and holds until that slot is made again or cleared.
const gfx::FontSlot& Tfnt::MakeFont(int row, int variant) {
    CheckIndex(row, 0, FontRows - 1, "font row");
    CheckIndex(variant, 0, FontVariants - 1, "font variant");
    auto& slot = fonts[static_cast<std::size_t>(row)][static_cast<std::size_t>(variant)];
    slot = gfx::MakeFontSlot(Template);
    return *slot;
}

const gfx::FontSlot* Tfnt::Slot(int row, int variant) const {
    CheckIndex(row, 0, FontRows - 1, "font row");
    CheckIndex(variant, 0, FontVariants - 1, "font variant");
    const auto& slot = fonts[static_cast<std::size_t>(row)][static_cast<std::size_t>(variant)];
    return slot ? &*slot : nullptr;
}

void Tfnt::Clear() {
    for (auto& row : fonts)
        for (auto& slot : row) slot.reset();
}

// The sign is kept, because a LOGFONT takes a negative height as character height and a positive
// one as cell height.
double ViewRowHeight(int preset, int row) {
    CheckIndex(preset, 0, 2, "font preset");
    CheckIndex(row, 0, FontRows - 1, "font row");
    switch (row) {
    case RowTranslation: return TranslationFonts[preset].Height;
    case RowNote: return NoteFonts[preset].Height;
    case RowSerif: return -22;
    case RowSans: return ItemHeight[2][preset];
    case RowDefault: return -12;
    case RowMono: return ItemHeight[6][preset];
    // The fraction is kept here, 11 giving 8.25, and BuildRow rounds it after the zoom.
    case RowSmallSans: return ItemHeight[7][preset] * 9.0 / 12.0;
    default:
        if (IntLin && row < IntLin->Lines.Count()) return IntLin->Lines.Line(row).Fonts[preset].Height;
        return 0;
    }
}

// Compares absolute heights, since the two presets may differ in sign. Screen -13 and print -26
// give 2.
double PresetRowScale(int preset, int row) {
    const double here = std::abs(ViewRowHeight(preset, row));
    const double screen = std::abs(ViewRowHeight(0, row));
    return here > 0 && screen > 0 ? here / screen : 1.0;
}

void BuildViewFonts(Tfnt& set, int preset, double zoom) {
    CheckIndex(preset, 0, 2, "font preset");
    // Print fonts keep their design widths (no hinting), so a page measured
    // here is laid out alike on the preview image and on the printer.
    set.Template.NoHinting = preset != 0;
    // Resets the flag on every way out, including an exception from an index check or a font
    // build. Otherwise later fonts made from the same Template, such as scratch rows, would lose
    // their hinting.
    struct HintingBack {
        Tfnt& s;
        ~HintingBack() { s.Template.NoHinting = false; }
    } back{set};
    if (IntLin) {
        const TWl& lines = IntLin->Lines;
        // Line rows get all 16 variants. A line table that shrank leaves the fonts of its former
        // rows in place.
        for (int k = 0; k < lines.Count(); ++k)
            BuildRow(set, k, lines.Line(k).Fonts[preset].Name, ViewRowHeight(preset, k), zoom, FontVariants - 1);
    }
    BuildRow(set, RowTranslation, TranslationFonts[preset].Name, ViewRowHeight(preset, RowTranslation), zoom,
             FontVariants - 1);
    BuildRow(set, RowNote, NoteFonts[preset].Name, ViewRowHeight(preset, RowNote), zoom, FontVariants - 1);
    // Fixed rows get only variant 0, so Slot returns null for their other variants unless
    // something else made them.
    BuildRow(set, RowSerif, SerifFontName, ViewRowHeight(preset, RowSerif), zoom, 0);
    BuildRow(set, RowSans, SansFontName, ViewRowHeight(preset, RowSans), zoom, 0);
    // The zoom is 1.0 here, so this row keeps its size at any view zoom.
    BuildRow(set, RowDefault, DefaultFontName, ViewRowHeight(preset, RowDefault), 1.0, 0);
    BuildRow(set, RowMono, "courier new", ViewRowHeight(preset, RowMono), zoom, 0);
    BuildRow(set, RowSmallSans, "Microsoft Sans Serif", ViewRowHeight(preset, RowSmallSans), zoom, 0);
}

void BuildScratchFont(Tfnt& set, const std::string& face, int height, int row) {
    // The height is used as given, so any zoom must already be in it. Ending at variant 7 leaves
    // out the underlined ones.
    BuildRow(set, row, face.empty() ? std::string("Arial") : face, height, 1.0, 7);
}

void ReadTrnNoteFonts(const IniStore& ini) {
    for (int t = 0; t <= 2; ++t) {
        ReadTrnFont(ini, "Tran", t, TranslationFonts[t], TranslationFontsEdit[t]);
        ReadTrnFont(ini, "Note", t, NoteFonts[t], NoteFontsEdit[t]);
    }
}

void WriteTrnNoteFonts(IniStore& ini) {
    for (int t = 0; t <= 2; ++t) {
        WriteTrnFont(ini, "Tran", t, TranslationFonts[t]);
        WriteTrnFont(ini, "Note", t, NoteFonts[t]);
    }
}

// Copies both tables whole, for all three presets. The font slots keep their old fonts until the
// next build.
void ApplyTrnNoteFontsEdit() {
    TranslationFonts = TranslationFontsEdit;
    NoteFonts = NoteFontsEdit;
}

// Also serves to load the edit tables with the current values before editing.
void RevertTrnNoteFontsEdit() {
    TranslationFontsEdit = TranslationFonts;
    NoteFontsEdit = NoteFonts;
}

// Touches only the names and tables; font sets already built are unchanged.
void ResetFontGlobals() {
    SerifFontName = "Times New Roman";
    SansFontName = "Arial";
    DefaultFontName = "Arial";
    LabelFontName = "Arial";
    TranslationFonts = TTrnFontTable{};
    NoteFonts = TTrnFontTable{};
    TranslationFontsEdit = TTrnFontTable{};
    NoteFontsEdit = TTrnFontTable{};
}

} // namespace vlk
