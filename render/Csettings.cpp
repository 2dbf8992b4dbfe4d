/*
 * Keeps the display settings as unscaled base tables inside TSettings and writes their zoomed
 * copies to globals of the same names. Stored sizes are read into the base tables, and ApplyZoom
 * then derives the copies from them. Colours and item heights each have an edit copy that takes
 * effect only through an apply call. Colours are read into that edit copy, while item heights go
 * into the table the caller passes, by default the one in effect.
 */
#include "render/Csettings.h"

#include "platform/core/Numeric.h"

#include "platform/qt/Colors.h"

#include <limits>

namespace vlk {

// Scaled tables first: the global Settings below fills them when constructed.
TWxaTable Wxa{};
TWyaTable Wya{};
TTrnLayoutTable TrnLayout{};
TSrchLayoutTable SrchLayout{};
// Starts zeroed; neither the TSettings constructor nor ResetSettings fills the item heights.
TItemHeightTable ItemHeight{};
TItemHeightTable ItemHeightEdit{};

namespace {

struct ColorDef {
    const char* key;
    const char* name;
    TColor def;
};

// The order must match TColorIndex, because InitColors copies by position. Values are 0x00BBGGRR,
// so 0xFF0000 is blue and 0x0000FF is red.
constexpr std::array<ColorDef, ColorCount> kColors{{
    {"clBgInt", "Interlinear Backgnd", 0xFFFFFF},
    {"clBgIntHdr", "Interlinear Header", 0xE8F4F9},
    {"clHorRule", "Interlinear Hor. Rule", 0xF5E5E0},
    {"clBgTN", "Translations Backgnd", 0xFFFFFF},
    {"clBgTNHdr", "Translations Header", 0xE8F4F9},
    {"clVsSelect", "Translations Verse Select", 0xFFE3D6},
    {"clBgCVhdr", "CView Header Bg", 0xE8F4F9},
    {"clBgCVtableHdr", "CView Table Header Bg", 0xF5F5F5},
    {"clBgCVtable", "CView Table Bg", 0xFFFFFF},
    {"clBgSrchResHdr", "SearchResults Header", 0xE8F4F9},
    {"clBgSrchRes", "SearchResults Backgnd", 0xFFFFFF},
    {"clSrchResMargin", "SearchResults Margin", 0xE8F4F9},
    {"clSrchResRefList", "SearchResults Ref. list", 0xFFFFFF},
    {"clListBg", "List Backgnd", 0xFFFFFF},
    {"clListHLpen", "List HighLight frame", 0xC66931},
    {"clListHL", "List HighLight Backgnd", 0xEFD3C6},
    {"clMoveFoc", "Mouse focus", 0xFF0000},
    {"clKeyBFoc", "Keyboard focus", 0xFF0000},
    {"clMsdnFoc", "Select focus", 0x0000FF},
    {"clSrchTag", "Search Tag BackGround", 0x80F8FF},
}};

// Each inner triple is one row in target order: {0, 200, 200} sets 0 for the screen and 200 for
// both print presets.
template <typename Table>
void SetRows(Table& t, std::initializer_list<std::array<std::int32_t, 3>> rows) {
    long long r = 0;
    for (const auto& row : rows) {
        for (int target = 0; target < 3; ++target) t[r][target] = row[static_cast<std::size_t>(target)];
        ++r;
    }
}

template <typename Table>
void Scale(const Table& base, Table& scaled, int target, double factor) {
    // Starts from the base table each time, so repeated zooming does not pile up rounding errors:
    // a base of 10 at factor 1.5 gives 15, and back at 1.0 gives 10.
    for (long long r = Table::Low; r <= Table::High; ++r)
        scaled[r][target] = static_cast<std::int32_t>(RoundHalfEven(base[r][target] * factor));
}

std::string CellKey(long long row, int target) {
    return std::to_string(row) + " " + std::to_string(target);
}

// A stored size is taken only when it fits a 32-bit integer.
bool ReadSize(const IniStore& ini, const std::string& section, const std::string& key, std::int32_t& v) {
    // The present value of v serves as the default, and v changes only on success: a stored
    // 3000000000 exceeds 2147483647, so v stays and the result is false.
    long long r = ini.ReadInteger(section, key, v);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return false;
    v = static_cast<std::int32_t>(r);
    return true;
}

} // namespace

// Constructing any TSettings also overwrites the global scaled tables at factor 1.0, because
// ApplyZoom writes there.
TSettings::TSettings() {
    SetRows(Wxa, {{0, 200, 200}, {10, 100, 100}, {10, 0, 0}, {10, 50, 50},
                  {25, 50, 50}, {25, 75, 75}, {10, 100, 100}, {0, 0, 0}});
    SetRows(Wya, {{0, 0, 0}, {0, 100, 100}, {0, 50, 50}, {0, 300, 300}});
    SetRows(TrnLayout, {{0, 0, 0}, {20, 0, 0}, {2, 0, 0}, {7, 0, 0}, {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    SetRows(SrchLayout, {{50, 600, 600}, {4, 60, 60}});
    for (int target = 0; target <= 2; ++target) ApplyZoom(target, 1.0);
    for (int i = 0; i <= 20; ++i) ConcView.CVcolWidth[i] = 100;
}

// Leaves EditColors alone: RevertEditColors or ReadColourSettings has to fill it before
// ApplyEditColors is called.
void TSettings::InitColors() {
    for (int i = 0; i < ColorCount; ++i) {
        const auto& d = kColors[static_cast<std::size_t>(i)];
        Colors[i] = d.def;
        ColorNames[i] = d.name;
        ColorKeys[i] = d.key;
    }
    DefaultColors = Colors;
}

void TSettings::ApplyZoom(int target, double factor) {
    CheckIndex(target, 0, 2, "output target");
    // The members hide the globals of the same names, so the vlk:: prefix is what selects the
    // scaled copy as destination.
    Scale(Wxa, vlk::Wxa, target, factor);
    Scale(Wya, vlk::Wya, target, factor);
    Scale(TrnLayout, vlk::TrnLayout, target, factor);
    Scale(SrchLayout, vlk::SrchLayout, target, factor);
    // The hover bar and others read zoom as the screen's; a print preview
    // rescaling its preset must not change it.
    if (target == 0) zoom = factor;
}

// Use this rather than assigning zoom, which would leave the scaled screen sizes at the old factor
// until the next ApplyZoom.
void TSettings::SetZoom(double factor) {
    zoom = factor;
    ApplyZoom(0, factor);
}

void TSettings::ApplyEditColors() { Colors = EditColors; }
void TSettings::RevertEditColors() { EditColors = Colors; }

// Globals in other source files must not read this in their own initialisers, as the order between
// files is not fixed.
TSettings Settings = [] {
    TSettings s;
    s.InitColors();
    return s;
}();

void ResetSettings() {
    Settings = TSettings();
    Settings.InitColors();
}

void ApplyItemHeightEdit() { ItemHeight = ItemHeightEdit; }
void RevertItemHeightEdit() { ItemHeightEdit = ItemHeight; }

void SetFactoryItemHeights(TItemHeightTable& t) {
    static constexpr std::array<std::int32_t, 7> screen{14, 12, 20, 16, 16, -12, -12};
    static constexpr std::array<std::int32_t, 7> print{60, 65, 80, 80, 55, -55, -55};
    // Rows 2 to 8 map to array positions 0 to 6: row 7 takes position 5, -12 for the screen and
    // -55 for print. Other rows keep their values.
    for (long long row = 2; row <= 8; ++row) {
        const auto k = static_cast<std::size_t>(row - 2);
        t[row][0] = screen[k];
        t[row][1] = print[k];
        t[row][2] = print[k];
    }
}

void ReadColourSettings(const IniStore& ini, TSettings& s) {
    for (int i = 0; i < ColorCount; ++i) {
        // Both -2147483643 and 2147483653 yield the bits 0x80000005, a system colour. A value
        // outside both ranges falls back to the colour in effect.
        long long v = ini.ReadInteger("Colors", s.ColorKeys[i], s.Colors[i]);
        // Stored signed, as the old registry did (system colours are negative);
        // an unsigned spelling of the same bits is accepted too.
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::uint32_t>::max())
            s.EditColors[i] = static_cast<TColor>(static_cast<std::uint32_t>(v));  // same bits
        else
            s.EditColors[i] = s.Colors[i];
    }
}

// Needs the keys that InitColors fills in. Edits still in EditColors are not written until
// ApplyEditColors has run.
void WriteColourSettings(IniStore& ini, const TSettings& s) {
    for (int i = 0; i < ColorCount; ++i)
        ini.WriteInteger("Colors", s.ColorKeys[i], s.Colors[i]);
}

void ReadItemHeights(const IniStore& ini, TItemHeightTable& t) {
    for (long long row = 0; row <= 10; ++row)
        for (int target = 0; target <= 2; ++target) {
            // Read into a copy, because ReadSize accepts 0 and would put it straight into the
            // table. Negative heights are kept, as the factory rows use them.
            std::int32_t v = t[row][target];
            if (ReadSize(ini, "ItemHeight", CellKey(row, target), v) && v != 0) t[row][target] = v;
        }
}

void WriteItemHeights(IniStore& ini, const TItemHeightTable& t) {
    for (long long row = 0; row <= 10; ++row)
        for (int target = 0; target <= 2; ++target)
            ini.WriteInteger("ItemHeight", CellKey(row, target), t[row][target]);
}

void ReadLayoutTables(const IniStore& ini, TSettings& s) {
    for (int target = 1; target <= 2; ++target) {
        // The result can be ignored here: a value that does not fit leaves the base size
        // unchanged.
        for (long long row = 0; row <= 6; ++row) ReadSize(ini, "Wxa", CellKey(row, target), s.Wxa[row][target]);
        for (long long row = 0; row <= 3; ++row) ReadSize(ini, "Wya", CellKey(row, target), s.Wya[row][target]);
    }
    // Print presets are laid out at zoom 1 (their own print factor scales them);
    // only the screen follows the zoom.
    s.ApplyZoom(0, s.zoom);
    s.ApplyZoom(1, 1.0);
    s.ApplyZoom(2, 1.0);
}

// Writes the base sizes, not the scaled ones, so the stored numbers do not depend on the zoom.
void WriteLayoutTables(IniStore& ini, const TSettings& s) {
    for (int target = 1; target <= 2; ++target) {
        for (long long row = 0; row <= 6; ++row) ini.WriteInteger("Wxa", CellKey(row, target), s.Wxa[row][target]);
        for (long long row = 0; row <= 3; ++row) ini.WriteInteger("Wya", CellKey(row, target), s.Wya[row][target]);
    }
}

TColor ResolveSysColor(TColor c) {
    // System colours have the top bit set and are therefore negative as TColor; plain colours
    // return here unchanged.
    if (!IsSysColor(c)) return c;
    // One palette mapping for the whole program: the drawing layer's.
    return static_cast<TColor>(gfx::ResolveColor(static_cast<gfx::TColor>(c)));
}

} // namespace vlk
