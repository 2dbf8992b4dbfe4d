#pragma once
// Display settings: the 20 view colours, the layout size tables per output
// target with their zoom-scaled copies, the zoom, and the item-height table.
// Output targets: 0 the screen, 1 and 2 the two print presets.
#include "platform/core/Checked.h"
#include "platform/core/IniStore.h"
#include "store/UTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace vlk {

// 0x00BBGGRR; the top bit set marks a system colour (0x80000000 | index).
// Signed, as the text store declares it and as the old registry stored it.
using TColor = std::int32_t;

enum TColorIndex : int {
    clBgInt = 0,
    clBgIntHdr,
    clHorRule,
    clBgTN,
    clBgTNHdr,
    clVsSelect,
    clBgCVhdr,
    clBgCVtableHdr,
    clBgCVtable,
    clBgSrchResHdr,
    clBgSrchRes,
    clSrchResMargin,
    clSrchResRefList,
    clListBg,
    clListHLpen,
    clListHL,
    clMoveFoc,
    clKeyBFoc,
    clMsdnFoc,
    clSrchTag,
};
inline constexpr int ColorCount = 20;

using TColorTable = BoundedArray<TColor, 0, ColorCount - 1>;

// [row][target] tables of 32-bit sizes.
template <long long Rows>
using TTargetTable = BoundedArray<BoundedArray<std::int32_t, 0, 2>, 0, Rows - 1>;
using TWxaTable = TTargetTable<8>;
using TWyaTable = TTargetTable<4>;
using TTrnLayoutTable = TTargetTable<8>;
using TSrchLayoutTable = TTargetTable<2>;
using TItemHeightTable = TTargetTable<11>;

// One panel of a dock layout. Panels in slot order: 1 interlinear window,
// 2 concordant view, 3 search results, 4 translations.
struct TDockPanelLayout {
    std::int32_t dockTag = 0;
    std::int32_t DockPos = 0;
    std::int32_t SplitHeight = 0;
    std::int32_t restoreTop = 0;
    bool Minimized = false;
    bool Maximized = false;
    bool MaximizedMin = false;  // minimised before another panel was maximised
    bool visible = false;
    std::int32_t ColCount = 0;  // translation columns (interlinear, translations, results)
    std::int32_t Width = 0;     // docked width in a side dock
    double ttline = 0.0;        // share given to the translation lines
    std::int32_t LayoutMode = 0;  // interlinear layout mode 1..4
    bool operator==(const TDockPanelLayout&) const = default;
};
struct TDockLayout {
    BoundedArray<TDockPanelLayout, 1, 4> Panels{};
    bool operator==(const TDockLayout&) const = default;
};
inline constexpr int DockLayoutCount = 5;
inline constexpr int SlotInt = 1, SlotCV = 2, SlotSR = 3, SlotTrn = 4;

// The concordant view's stored columns and options (preset section "fConcView").
struct TConcViewSettings {
    BoundedArray<std::string, 0, 20> CVcolWL{};
    BoundedArray<std::int32_t, 0, 20> CVcolWidth{};
    std::int32_t SortColumn = 0;
    bool ShowCount = true;
    bool AutoBlanking = false;
    bool AutoColWidth = true;
    bool AllRenderings = true;
    bool StrongStep = false;
    std::int32_t Zoom = 0;
    std::int32_t ColWMode = 0;
    bool operator==(const TConcViewSettings&) const = default;
};

class TSettings {
public:
    // Create: base tables at their defaults, scaled for zoom 1.0 on every target.
    TSettings();

    // Colours in effect := defaults; names and keys filled; defaults copied.
    void InitColors();
    // scaled[row][target] := round(base × factor) for the four tables. Only the
    // screen target records the factor in zoom: print targets are scaled
    // without changing the screen zoom.
    void ApplyZoom(int target, double factor);
    // The write accessor of zoom.
    void SetZoom(double factor);

    // The settings dialog's edit copy of the colours.
    void ApplyEditColors();   // edited → in effect
    void RevertEditColors();  // in effect → edited

    TColor Color(TColorIndex i) const { return Colors[i]; }

    // Base layout tables (the scaled copies are the globals of the same names).
    // Wxa rows 0..2 the left offset of the text area, 3 its right margin, 4..6
    // the horizontal gaps of the right-margin translation columns (as the views
    // read them), 7 unused. Wya rows 0..3 are print distances. TrnLayout row 4
    // is read unscaled from the base table.
    TWxaTable Wxa{};
    TWyaTable Wya{};
    TTrnLayoutTable TrnLayout{};
    TSrchLayoutTable SrchLayout{};
    // The screen zoom factor: the last factor applied to target 0.
    double zoom = 1.0;

    // Stored option fields read and written by the settings store, used elsewhere.
    std::string ActivePreset, PendingPreset;
    std::string ActiveNTPreset, PendingNTPreset;
    std::string ActiveOTPreset, PendingOTPreset;
    bool AutoPresetLoad = true, PendingAutoPresetLoad = true;
    BoundedArray<TVerseRef, 0, 9> Bookmarks{};
    std::int32_t BookmarkCount = 0;
    bool FloatingCVbox = true;
    bool Synchronize2VLK = false;
    bool NonInterlinearMode = false;
    std::string TBXTheme;
    std::int32_t DpanelMode = 1;  // current dock layout 1..5
    BoundedArray<TVerseRef, 0, 1> StartPassage{};

    // Dock layouts 1..5; DpanelMode names the one in use.
    BoundedArray<TDockLayout, 1, DockLayoutCount> DockLayouts{};
    // Search range: 0 start, 1 end.
    BoundedArray<TVerseRef, 0, 1> SearchRange{};
    // Strong's-note folders (at most 10).
    BoundedArray<std::string, 1, 10> StrongNoteFolders{};
    std::int32_t StrongNoteCount = 0;
    // Translation column names per group 1..3 and column 1..10: a kind letter
    // and the name of a translation or notes text.
    BoundedArray<BoundedArray<std::string, 1, 10>, 1, 3> DBname{};
    bool cntwrdOn = true;
    bool AutoOrganize = true;
    bool Synchronize = true;
    bool helpform = true;
    std::int32_t SrchLogicMode = 2;
    std::string LocalBackupDir;
    // The backup upload's server: a host name, an IPv4 address or a bracketed
    // IPv6 address, with an optional ":port".
    std::string FtpHost;
    std::string VSdatabase;
    TConcViewSettings ConcView{};

    TColorTable Colors{};         // in effect
    TColorTable EditColors{};     // being edited by the settings dialog
    TColorTable DefaultColors{};  // factory values for the dialog's reset
    BoundedArray<std::string, 0, ColorCount - 1> ColorNames{};
    BoundedArray<std::string, 0, ColorCount - 1> ColorKeys{};
};

// The one settings object; ResetSettings gives a fresh one with colours set.
extern TSettings Settings;
void ResetSettings();

// Zoom-scaled tables that the views read.
extern TWxaTable Wxa;
extern TWyaTable Wya;
extern TTrnLayoutTable TrnLayout;
extern TSrchLayoutTable SrchLayout;

// Item heights [row 0..10][target], with the settings dialog's edit copy.
extern TItemHeightTable ItemHeight;
extern TItemHeightTable ItemHeightEdit;
void ApplyItemHeightEdit();   // edited → in effect
void RevertItemHeightEdit();  // in effect → edited
// The factory values a preset reset writes (rows 2..8).
void SetFactoryItemHeights(TItemHeightTable& t);

// Section "Colors": read into the edit copy (default the colour in effect),
// written from the colours in effect. System colours are kept as stored.
void ReadColourSettings(const IniStore& ini, TSettings& s = Settings);
void WriteColourSettings(IniStore& ini, const TSettings& s = Settings);

// Preset section "ItemHeight", keys "<row> <target>"; a stored 0 keeps the value.
void ReadItemHeights(const IniStore& ini, TItemHeightTable& t = ItemHeight);
void WriteItemHeights(IniStore& ini, const TItemHeightTable& t = ItemHeight);

// Preset sections "Wxa" (rows 0..6) and "Wya" (rows 0..3) of the print targets
// 1 and 2, keys "<row> <target>", the value in effect as default; then every
// target is rescaled: the screen with the current zoom, print at 1.0.
void ReadLayoutTables(const IniStore& ini, TSettings& s = Settings);
void WriteLayoutTables(IniStore& ini, const TSettings& s = Settings);

// A system colour resolved through the application palette (the drawing
// layer's mapping); other colours as given.
TColor ResolveSysColor(TColor c);
inline bool IsSysColor(TColor c) { return c < 0; }

} // namespace vlk
