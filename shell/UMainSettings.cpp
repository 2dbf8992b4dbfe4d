/*
 * Moves the program's settings between an ini store and the shared state: Settings, FormBounds,
 * FormStatus and a few globals. On the way in, ReadSettings first lays down defaults and then lets
 * each stored value replace its default after a range check; DesktopRects must be filled before
 * that, since default places and clamping are computed from it. On the way out, SaveFormLayout
 * gathers the live state of windows and columns into the shared state, and WriteSettings puts that
 * state into the user's or the factory file. Several values are read into Pending fields but
 * written from their active counterparts, so a choice that has not been taken up is not what gets
 * saved.
 */
#include "shell/UMainSettings.h"

#include "platform/core/Files.h"
#include "platform/core/Numeric.h"
#include "platform/qt/PeerLink.h"
#include "render/UViewTables.h"
#include "render/cTrnNote.h"
#include "render/Ufnt.h"
#include "render/cShared.h"
#include "shell/UInstances.h"
#include "shell/ULoadTexts.h"
#include "shell/UfmainPeers.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"
#include "shell/UWidgetFormWindow.h"
#include "store/cIntLin.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>
#include <optional>

namespace vlk {

TDesktopRects DesktopRects;
TSaveLayoutSeams SaveLayoutSeams;

namespace {

// Indexed by form tag and not owned: a registered form must outlive its entry, or be dropped with
// UnregisterFormWindows before SaveFormLayout runs again. Null means that no window is registered
// for the tag.
BoundedArray<IFormWindow*, 0, FormBoundsCount - 1> formWindows{};

// Beside a form's coordinates: whether they are a place of the user's ("F8.user").
constexpr const char* kUsersPlace = ".user";

std::string N(long long v) { return std::to_string(v); }

// A stored byte-sized code outside its table reads as the default.
std::int32_t ReadRanged(const IniStore& ini, const std::string& section, const std::string& key,
                        std::int32_t def, std::int32_t lo, std::int32_t hi) {
    // A value outside the range gives the default, not the nearest limit: a stored "Form Status"
    // of 7 in the range 0 to 3 reads as 0.
    const std::int32_t v = ini.ReadInt32(section, key, def);
    return v < lo || v > hi ? def : v;
}

// A passage: book code, chapter (1..255) and verse (1..32767); the other
// fields of ref keep their contents.
void ReadRef(const IniStore& ini, const std::string& section, const std::string& bks, const std::string& cr,
             const std::string& vs, const std::string& defBook, int defCr, int defVs, TVerseRef& ref) {
    ref.BookCode = ini.ReadString(section, bks, defBook);
    // The lower limit is left open on purpose of the two-step rule: too large gives the default,
    // too small gives 1. With the default 22, a stored chapter 300 reads as 22 and a stored 0 as
    // 1. Both results fit the narrower fields they are cast to.
    const std::int32_t c = ReadRanged(ini, section, cr, defCr, std::numeric_limits<std::int32_t>::min(), 255);
    const std::int32_t v =
        ReadRanged(ini, section, vs, defVs, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int16_t>::max());
    ref.Chapter = static_cast<std::uint8_t>(c < 1 ? 1 : c);
    ref.Verse = static_cast<std::int16_t>(v < 1 ? 1 : v);
}

void WriteRef(IniStore& ini, const std::string& section, const std::string& bks, const std::string& cr,
              const std::string& vs, const TVerseRef& ref) {
    ini.WriteString(section, bks, std::string(ref.BookCode.str()));
    ini.WriteInteger(section, cr, ref.Chapter);
    ini.WriteInteger(section, vs, ref.Verse);
}

// An empty name passes through unchanged and does not turn into the fallback, so a caller that
// needs a name must test for empty afterwards.
std::string SafeOr(const std::string& name, const std::string& fallback) {
    return name.empty() || IsSafePresetName(name) ? name : fallback;
}

} // namespace

// Virtual joins the full geometry of every screen and bounds the clamping; Reference is the
// primary screen without its task bars and carries the default places. Wayland does not let a
// program place its own top-level windows, so KeepPositions is set there. With no screen the
// result stays as constructed.
TDesktopRects DesktopRectsFromScreens() {
    TDesktopRects d;
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return d;
    QRect all;
    for (const QScreen* s : screens) all = all.united(s->geometry());
    d.Virtual = all;
    if (const QScreen* p = QGuiApplication::primaryScreen()) d.Reference = p->availableGeometry();
    d.KeepPositions = QGuiApplication::platformName().startsWith("wayland");
    return d;
}

void DefaultFormBounds(TFormBoundsTable& t, const QRect& R) {
    // The right and bottom edges are sums because QRect::right() and bottom() give one pixel less.
    // On a 1920 by 1040 area at (0, 0), entry 8 starts at 1920 - 216 = 1704 and entry 13 is
    // centred at (853, 408). Tags without a set call keep what the table held, and entry 3 is such
    // a one although others are placed from it, so the order and the earlier contents both matter.
    const std::int32_t L = R.left(), T = R.top(), Rt = R.left() + R.width(), B = R.top() + R.height();
    const std::int32_t W = Rt - L, H = B - T;
    auto set = [&](int tag, std::int32_t l, std::int32_t tp, std::int32_t w, std::int32_t h) { t[tag] = {l, tp, w, h}; };
    set(0, L, T, std::min(W, 1024), H);
    set(2, L, T + 100, 500, 400);
    set(4, W - 550, t[0].Top, 550, 300);
    set(6, t[3].Left + t[3].Width, t[3].Top, 485, 210);
    set(7, W - 556, t[3].Top, 556, 450);
    set(8, Rt - 216, t[3].Top, 216, 10);
    // Entry 14 is set further down: this takes its previous value, as it always did.
    set(10, t[0].Left, t[14].Top + t[14].Height, t[0].Width, H - (t[14].Top + t[14].Height));
    set(11, Rt - W / 2, t[3].Top, W / 2, B - t[3].Top);
    set(12, 0, 0, 600, 400);
    set(13, (L + Rt - 214) / 2, (T + B - 224) / 2, 214, 224);
    set(14, L, t[0].Top, 550, 300);
    set(15, Rt, T, W, H);
    set(16, (L + Rt - 550) / 2, (T + B - 400) / 2, 550, 400);
    set(17, Rt - 400, B - 200, 400, 200);
    set(18, Rt - 235, B - 165, 235, 165);
    set(19, Rt - 235, B - 330, 235, 165);
    set(20, Rt - 737, B - 240, 737, 240);
    set(21, Rt - 800, B - 600, 800, 600);
    set(22, Rt - 700, B - 500, 700, 500);
    set(23, Rt - 800, B - 400, 800, 400);
    set(24, Rt - 800, B - 400, 800, 400);
}

TFormBounds ClampFormBounds(TFormBounds b, const TDesktopRects& d) {
    const QRect& v = d.Virtual;
    // Sizes come first because the position checks depend on them. The desktop's size is applied
    // after the minimum and so has the last word.
    b.Width = std::max(b.Width, 100);
    b.Height = std::max(b.Height, 50);
    b.Width = std::min(b.Width, v.width());
    b.Height = std::min(b.Height, v.height());
    // Where positions are kept, only the size is limited.
    if (d.KeepPositions) return b;
    b.Left = std::max(b.Left, v.left());
    b.Top = std::max(b.Top, v.top());
    // Summed in 64 bits, so that a damaged stored position near the integer limit cannot overflow.
    // On a desktop 1920 wide, a form at 1900 with width 600 would end at 2500 and moves to 1320.
    // As the width is no larger than the desktop's, this move cannot carry the form past the left
    // edge again.
    const long long right = v.left() + static_cast<long long>(v.width());
    const long long bottom = v.top() + static_cast<long long>(v.height());
    if (static_cast<long long>(b.Left) + b.Width > right) b.Left = static_cast<std::int32_t>(right - b.Width);
    if (static_cast<long long>(b.Top) + b.Height > bottom) b.Top = static_cast<std::int32_t>(bottom - b.Height);
    return b;
}

// ---------------------------------------------------------------------------
// Dock layouts

void DefaultLayout(int n, TDockLayout& l) {
    // Not every field is set: Width, ColCount and DockPos are given only in layout 1, and
    // MaximizedMin in none, so the rest keeps what l already held.
    CheckIndex(n, 1, DockLayoutCount, "dock layout");
    // Slot 0 is a filler, so that the panel numbers 1 to 4 index the table directly.
    static constexpr std::int32_t restoreTops[5] = {0, 0, 300, 500, 700};
    for (int p = 1; p <= 4; ++p) {
        TDockPanelLayout& e = l.Panels[p];
        e.SplitHeight = 300;
        e.restoreTop = restoreTops[p];
        e.Maximized = false;
        e.ttline = 0.2;
        e.visible = true;
        e.Minimized = false;
    }
    auto tags = [&](int a, int b, int c, int d) {
        l.Panels[1].dockTag = a;
        l.Panels[2].dockTag = b;
        l.Panels[3].dockTag = c;
        l.Panels[4].dockTag = d;
    };
    // The interlinear panel alone has a layout mode: 4 in layout 5, otherwise 2.
    l.Panels[SlotInt].LayoutMode = n == 5 ? 4 : 2;
    switch (n) {
    case 1:
        tags(1, 1, 1, 2);
        l.Panels[1].DockPos = 0;
        l.Panels[2].DockPos = 0;
        l.Panels[3].DockPos = 300;
        l.Panels[4].DockPos = 600;
        l.Panels[SlotTrn].ColCount = 1;
        l.Panels[SlotTrn].Width = 250;
        break;
    case 2:
        tags(1, 1, 1, 1);
        l.Panels[SlotCV].Minimized = true;
        l.Panels[SlotSR].Minimized = true;
        break;
    case 3:
        tags(1, 1, 1, 2);
        l.Panels[SlotTrn].visible = false;
        l.Panels[SlotSR].Minimized = true;
        break;
    case 4:
        tags(1, 1, 1, 1);
        l.Panels[SlotTrn].visible = false;
        l.Panels[SlotCV].Minimized = true;
        break;
    // Numbers above 4 end here: only the interlinear panel is left both visible and not minimized.
    default:
        tags(1, 1, 1, 1);
        l.Panels[SlotTrn].visible = false;
        l.Panels[SlotCV].Minimized = true;
        l.Panels[SlotSR].Minimized = true;
        break;
    }
}

namespace {

// The layout number is appended to the name, so the interlinear panel of layout 3 lives in
// "PanelInt3". Index 0 is unused.
const char* const kPanelSections[5] = {"", "PanelInt", "PanelCV", "PanelSR", "PanelTrn"};

// The panel's present values serve as defaults, so a missing key changes nothing. dockTag and the
// lower limit of SplitHeight are not checked here; ReadPanelLayout does that, as it has the
// factory values at hand.
void ReadPanelCommon(const IniStore& ini, const std::string& s, TDockPanelLayout& p) {
    p.dockTag = ini.ReadInt32(s, "dockTag", p.dockTag);
    // Positions and tops are pixels of a dock: a damaged value must not reach the dock arithmetic.
    p.DockPos = std::clamp(ini.ReadInt32(s, "DockPos", p.DockPos), 0, 9999);
    p.SplitHeight = std::min(ini.ReadInt32(s, "SplitHeight", p.SplitHeight), 9999);
    p.restoreTop = std::clamp(ini.ReadInt32(s, "restoreTop", p.restoreTop), 0, 9999);
    p.visible = ini.ReadBool(s, "visible", p.visible);
    p.Minimized = ini.ReadBool(s, "Minimized", p.Minimized);
    p.Maximized = ini.ReadBool(s, "Maximized", p.Maximized);
    p.MaximizedMin = ini.ReadBool(s, "MaximizedMin", p.MaximizedMin);
}

void WritePanelCommon(IniStore& ini, const std::string& s, const TDockPanelLayout& p) {
    ini.WriteInteger(s, "dockTag", p.dockTag);
    ini.WriteInteger(s, "DockPos", p.DockPos);
    ini.WriteInteger(s, "SplitHeight", p.SplitHeight);
    ini.WriteInteger(s, "restoreTop", p.restoreTop);
    ini.WriteBool(s, "visible", p.visible);
    ini.WriteBool(s, "Minimized", p.Minimized);
    ini.WriteBool(s, "Maximized", p.Maximized);
    ini.WriteBool(s, "MaximizedMin", p.MaximizedMin);
}

// The share keeps room for the text on both sides, as the interlinear window does.
double ReadShare(const IniStore& ini, const std::string& s, double current) {
    // Stored in thousandths: 0.2 is the default 200, and a stored 20 gives 0.02, which is raised
    // to 0.05.
    const auto perMille = static_cast<std::int32_t>(RoundHalfEven(current * 1000.0));
    return std::clamp(ini.ReadInt32(s, "ttline", perMille) / 1000.0, 0.05, 0.95);
}

} // namespace

void ReadPanelLayout(const IniStore& ini, int n, TDockLayout& l) {
    CheckIndex(n, 1, DockLayoutCount, "dock layout");
    // Values no dock or window knows take the factory layout's.
    TDockLayout factory = l;
    // DefaultLayout leaves some fields alone, which is why factory starts as a copy of l and not
    // as an empty layout.
    DefaultLayout(n, factory);
    for (int slot = 1; slot <= 4; ++slot) {
        const std::string s = kPanelSections[slot] + N(n);
        TDockPanelLayout& p = l.Panels[slot];
        ReadPanelCommon(ini, s, p);
        // A tag is a choice and not a measure, so a bad one takes the factory's instead of the
        // nearest valid number.
        if (p.dockTag < 1 || p.dockTag > 5) p.dockTag = factory.Panels[slot].dockTag;
        p.SplitHeight = std::clamp(p.SplitHeight, 21, 9999);
        p.Width = std::clamp(ini.ReadInt32(s, "Width", p.Width), 0, 9999);
        // Each slot reads only the keys it has. The translations panel needs at least one column,
        // while the interlinear and results panels may have none.
        switch (slot) {
        case SlotInt:
            p.ColCount = std::clamp(ini.ReadInt32(s, "TNcolCnt", p.ColCount), 0, 10);
            p.LayoutMode = ini.ReadInt32(s, "nIntLayoutMode", p.LayoutMode);
            if (p.LayoutMode < 1 || p.LayoutMode > 4) p.LayoutMode = factory.Panels[slot].LayoutMode;
            p.ttline = ReadShare(ini, s, p.ttline);
            break;
        case SlotSR:
            p.ColCount = std::clamp(ini.ReadInt32(s, "TNcolCnt", p.ColCount), 0, 10);
            p.ttline = ReadShare(ini, s, p.ttline);
            break;
        case SlotTrn:
            // The capital C in this key differs from the other slots; WritePanelLayout must use
            // the same spelling.
            p.ColCount = std::clamp(ini.ReadInt32(s, "TNColCnt", p.ColCount), 1, 10);
            break;
        default:
            break;
        }
    }
}

void WritePanelLayout(IniStore& ini, int n, const TDockLayout& l) {
    CheckIndex(n, 1, DockLayoutCount, "dock layout");
    for (int slot = 1; slot <= 4; ++slot) {
        const std::string s = kPanelSections[slot] + N(n);
        const TDockPanelLayout& p = l.Panels[slot];
        WritePanelCommon(ini, s, p);
        // The conditions mirror the switch in ReadPanelLayout: a key added on one side must be
        // added on the other, or the value is lost at the next start.
        if (slot != SlotCV) ini.WriteInteger(s, slot == SlotTrn ? "TNColCnt" : "TNcolCnt", p.ColCount);
        ini.WriteInteger(s, "Width", p.Width);
        if (slot == SlotInt) ini.WriteInteger(s, "nIntLayoutMode", p.LayoutMode);
        if (slot == SlotInt || slot == SlotSR) ini.WriteInteger(s, "ttline", RoundHalfEven(p.ttline * 1000.0));
    }
}

// ---------------------------------------------------------------------------
// Reading

void ReadSettings(const IniStore& ini) {
    ReadColourSettings(ini, Settings);
    TShared::SetZoomStep(ini.ReadInt32("Misc", "ZoomIdx", ZoomStep));

    // The defaults fill the table first, so a form without stored coordinates gets its computed
    // place, and one with a single key missing gets just that value from the default.
    DefaultFormBounds(FormBounds, DesktopRects.Reference);
    for (int tag = 0; tag < FormBoundsCount; ++tag) {
        const std::string f = "F" + N(tag);
        TFormBounds b = FormBounds[tag];
        b.Left = ini.ReadInt32("Form Coordinates", f + ".l", b.Left);
        b.Top = ini.ReadInt32("Form Coordinates", f + ".t", b.Top);
        b.Width = ini.ReadInt32("Form Coordinates", f + ".w", b.Width);
        b.Height = ini.ReadInt32("Form Coordinates", f + ".h", b.Height);
        // Clamped against the screens of this session, so a form last used on a screen that is
        // gone comes back into view where positions may be changed.
        FormBounds[tag] = ClampFormBounds(b, DesktopRects);
        // Every exit writes a place for each form; only one the user has
        // shown is the user's, the others keep their first-place rule.
        FormBoundsStored[tag] = ini.ReadBool("Form Coordinates", f + kUsersPlace, false);
        FormStatus[tag] = static_cast<std::uint8_t>(ReadRanged(ini, "Form Status", f, 0, 0, 3));
    }
    // Code 1 is minimized: the main form opens as a normal window even if it was closed while
    // minimized.
    if (FormStatus[0] == 1) FormStatus[0] = 2;

    // The options go into PendingOptions, while WriteSettingsTo saves IntLin->Options. Without
    // IntLin they are skipped in both directions.
    if (IntLin) ReadViewOptionSettings(ini, IntLin->PendingOptions);
    Settings.NonInterlinearMode = ini.ReadBool("Booleans", "NonInterlinearMode", false);
    Settings.DpanelMode = ReadRanged(ini, "Misc", "DpanelMode", 1, 1, DockLayoutCount);
    Settings.Synchronize = ini.ReadBool("booleans", "Synchronize", true);
    Settings.helpform = ini.ReadBool("booleans", "helpform", true);
    Settings.cntwrdOn = ini.ReadBool("Booleans", "cntwrdOn", true);
    Settings.Synchronize2VLK = ini.ReadBool("Booleans", "Synchronize2VLK", true);
    PeerViewerClass = ini.ReadString("Misc", "PeerViewerClass", kPeerViewerDefault);
    Settings.AutoOrganize = ini.ReadBool("Booleans", "AutoOrganize", true);
    Settings.FloatingCVbox = ini.ReadBool("fSelPas", "FloatingCVbox", true);
    Settings.SrchLogicMode = ReadRanged(ini, "fSrchText", "SrchLogicMode", 2, 0, 2);

    ReadMarginFraction(ini);
    // The main form has a stricter minimum width than the 100 pixels that ClampFormBounds ensures.
    FormBounds[0].Width = std::max(FormBounds[0].Width, 210);

    // All layouts get their defaults before any is read, because ReadPanelLayout falls back on the
    // values already in the layout.
    for (int n = 1; n <= DockLayoutCount; ++n) DefaultLayout(n, Settings.DockLayouts[n]);
    for (int n = 1; n <= DockLayoutCount; ++n) ReadPanelLayout(ini, n, Settings.DockLayouts[n]);
    SetStartClickActions();
    Gndmode = ReadRanged(ini, "modes", "Gndmode", 1, 0, 255);
    Intmode = ReadRanged(ini, "modes", "Intmode", 1, 0, 255);

    PendingNoteDatabaseDir = WithTrailingSlash(ini.ReadString("misc", "dir_olb", ProgramFolder + "olb/"));
    Settings.VSdatabase = ini.ReadString("misc", "VSdatabase", "");
    Settings.LocalBackupDir = ini.ReadString("misc", "LocalBackupDir", "");
    Settings.FtpHost = ini.ReadString("misc", "FtpHost", "");

    // Limited before the loop, since the count comes from the file and the folder table holds ten.
    // The table is emptied so that a second read with fewer folders leaves no old names behind.
    Settings.StrongNoteCount = std::clamp(ini.ReadInt32("StrongNotes", "count", 0), 0, 10);
    Settings.StrongNoteFolders = {};
    for (int i = 1; i <= Settings.StrongNoteCount; ++i) Settings.StrongNoteFolders[i] = ini.ReadString("StrongNotes", N(i), "");

    // Passage 0 belongs to the interlinear view and passage 1 to the translations, as
    // SaveFormLayout fills them.
    for (int i = 0; i <= 1; ++i) {
        TVerseRef& r = Settings.StartPassage[i];
        ReadRef(ini, "Passage", "bks" + N(i), "cr" + N(i), "vs" + N(i), "MAT", 1, 1, r);
        const std::string part = ini.ReadString("Passage", "vsx" + N(i), " ");
        // The part is a single character: of a longer text the first is taken, and an empty one
        // reads as a blank.
        r.VersePart = part.empty() ? ' ' : part[0];
    }

    Settings.TBXTheme = ini.ReadString("misc", "TBXTheme", "Office11Adaptive");
    Settings.PendingPreset = SafeOr(ini.ReadString("misc", "presetName", "default"), "default");
    // SafeOr lets an empty stored name through, but the main preset must have one. The two
    // testament presets may stay empty.
    if (Settings.PendingPreset.empty()) Settings.PendingPreset = "default";
    Settings.PendingNTPreset = SafeOr(ini.ReadString("misc", "presetNT", ""), "");
    Settings.PendingOTPreset = SafeOr(ini.ReadString("misc", "presetOT", ""), "");
    Settings.PendingAutoPresetLoad = ini.ReadBool("misc", "AutoPresetLoad", true);

    // A stored column name is the kind letter followed by the entry's name, so the default is kind
    // 'T' with the name "AV".
    for (int g = 1; g <= 3; ++g)
        for (int c = 1; c <= 10; ++c) Settings.DBname[g][c] = ini.ReadString("DBname" + N(g), N(c), "TAV");
}

void ReadRangesAndFonts(const IniStore& ini) {
    ReadRef(ini, "SearchRangeStart", "bks", "cr", "vs", "MAT", 1, 1, Settings.SearchRange[0]);
    ReadRef(ini, "SearchRangeEnd", "bks", "cr", "vs", "REV", 22, 21, Settings.SearchRange[1]);
    Settings.BookmarkCount = 0;
    for (int n = 1; n <= 10; ++n) {
        const std::string k = N(n);
        // The first number without a book ends the list, so the bookmarks must be stored without
        // gaps. Keys count from 1 and the array from 0: "3bks" goes to Bookmarks[2].
        if (ini.ReadString("Bookmarks", k + "bks", "").empty()) break;
        TVerseRef r;
        ReadRef(ini, "Bookmarks", k + "bks", k + "cr", k + "vs", "", 1, 1, r);
        Settings.Bookmarks[n - 1] = r;
        Settings.BookmarkCount = n;
    }
    ReadTrnNoteFonts(ini);
}

// ---------------------------------------------------------------------------
// Writing

void WriteSettingsTo(IniStore& ini, bool toFactoryFile) {
    // With toFactoryFile the same settings are written, but without what is personal: no mark for
    // the user's places, neutral bookmarks and no search history.
    WriteColourSettings(ini, Settings);
    ini.WriteInteger("Misc", "ZoomIdx", ZoomStep);
    for (int tag = 0; tag < FormBoundsCount; ++tag) {
        const std::string f = "F" + N(tag);
        const TFormBounds& b = FormBounds[tag];
        ini.WriteInteger("Form Coordinates", f + ".l", b.Left);
        ini.WriteInteger("Form Coordinates", f + ".t", b.Top);
        ini.WriteInteger("Form Coordinates", f + ".w", b.Width);
        ini.WriteInteger("Form Coordinates", f + ".h", b.Height);
        // The factory file's places are no user's.
        if (!toFactoryFile) ini.WriteBool("Form Coordinates", f + kUsersPlace, HoldsUsersPlace(tag));
        ini.WriteInteger("Form Status", f, FormStatus[tag]);
    }
    ini.WriteInteger("Misc", "DpanelMode", Settings.DpanelMode);
    WriteMarginFraction(ini);
    for (int n = 1; n <= DockLayoutCount; ++n) WritePanelLayout(ini, n, Settings.DockLayouts[n]);

    if (IntLin) WriteViewOptionSettings(ini, IntLin->Options);
    ini.WriteBool("Booleans", "NonInterlinearMode", Settings.NonInterlinearMode);
    ini.WriteBool("booleans", "Synchronize", Settings.Synchronize);
    ini.WriteBool("booleans", "helpform", Settings.helpform);
    ini.WriteBool("Booleans", "cntwrdOn", Settings.cntwrdOn);
    ini.WriteBool("Booleans", "Synchronize2VLK", Settings.Synchronize2VLK);
    ini.WriteBool("Booleans", "AutoOrganize", Settings.AutoOrganize);
    ini.WriteBool("fSelPas", "FloatingCVbox", Settings.FloatingCVbox);
    ini.WriteInteger("fSrchText", "SrchLogicMode", Settings.SrchLogicMode);
    ini.WriteInteger("modes", "Gndmode", Gndmode);
    ini.WriteInteger("modes", "Intmode", Intmode);
    ini.WriteString("misc", "dir_olb", NoteDatabaseDir);
    ini.WriteString("misc", "VSdatabase", Settings.VSdatabase);
    ini.WriteString("misc", "LocalBackupDir", Settings.LocalBackupDir);
    ini.WriteString("misc", "FtpHost", Settings.FtpHost);
    ini.WriteString("misc", "TBXTheme", Settings.TBXTheme);

    // Emptied first, so that a deleted bookmark does not come back.
    ini.EraseSection("Bookmarks");
    // Limited again because the count is shared state and the array holds ten.
    const int count = std::clamp(Settings.BookmarkCount, 0, 10);
    for (int n = 1; n <= count; ++n) {
        TVerseRef r = Settings.Bookmarks[n - 1];
        // The number of bookmarks stays, but each becomes MAT 1:1, so the factory file does not
        // carry the user's passages.
        if (toFactoryFile) {
            r = TVerseRef{};
            r.BookCode = "MAT";
            r.Chapter = 1;
            r.Verse = 1;
        }
        const std::string k = N(n);
        WriteRef(ini, "Bookmarks", k + "bks", k + "cr", k + "vs", r);
    }
    // The search history's own codec makes the values; emptied first, as the bookmarks.
    if (std::vector<std::string> history;
        !toFactoryFile && SaveLayoutSeams.SearchHistory && SaveLayoutSeams.SearchHistory(history)) {
        // Erased only after the history was delivered: with an empty slot or a false answer the
        // stored history stays. At most ten entries are kept, numbered from 0, unlike the
        // bookmarks.
        ini.EraseSection("SearchHistory");
        for (std::size_t k = 0; k < history.size() && k < 10; ++k) ini.WriteString("SearchHistory", std::to_string(k), history[k]);
    }
    for (int g = 1; g <= 3; ++g)
        for (int c = 1; c <= 10; ++c) ini.WriteString("DBname" + N(g), N(c), Settings.DBname[g][c]);
    WriteTrnNoteFonts(ini);
    for (int i = 0; i <= 1; ++i) {
        const TVerseRef& r = Settings.StartPassage[i];
        WriteRef(ini, "Passage", "bks" + N(i), "cr" + N(i), "vs" + N(i), r);
        ini.WriteString("Passage", "vsx" + N(i), std::string(1, r.VersePart));
    }
    WriteRef(ini, "SearchRangeStart", "bks", "cr", "vs", Settings.SearchRange[0]);
    WriteRef(ini, "SearchRangeEnd", "bks", "cr", "vs", Settings.SearchRange[1]);
    // The count limits what ReadSettings takes back, so entries above it that remain from a longer
    // list do no harm.
    const int folders = std::clamp(Settings.StrongNoteCount, 0, 10);
    for (int i = 1; i <= folders; ++i) ini.WriteString("StrongNotes", N(i), Settings.StrongNoteFolders[i]);
    ini.WriteInteger("StrongNotes", "count", folders);
    // The active names are saved here, but ReadSettings puts them into the Pending fields.
    ini.WriteString("misc", "presetName", Settings.ActivePreset);
    ini.WriteString("misc", "presetNT", Settings.ActiveNTPreset);
    ini.WriteString("misc", "presetOT", Settings.ActiveOTPreset);
    ini.WriteBool("misc", "AutoPresetLoad", Settings.AutoPresetLoad);
}

bool WriteSettings(bool toFactoryFile) {
    // The start-up may hold the user's store: write through it then, or its
    // close would put back what it read.
    if (!toFactoryFile && SettingsStore.IsOpen() && !SettingsStore.FromDefaults()) {
        WriteSettingsTo(SettingsStore.Ini(), false);
        return SettingsStore.Ini().Save();
    }
    // Reached for the factory file, and for the user's file when no store is open or the open one
    // was filled from defaults. The result of Save tells the caller whether the writing worked.
    IniStore ini(toFactoryFile ? FactorySettingsPath() : UserSettingsPath());
    WriteSettingsTo(ini, toFactoryFile);
    return ini.Save();
}

// ---------------------------------------------------------------------------
// Gathering the layout

void RegisterFormWindow(int tag, IFormWindow* form) { formWindows[tag] = form; }

void UnregisterFormWindows() { formWindows = {}; }

// Visibility is asked first, so a hidden form gives 0 whatever its window state. Minimized comes
// before maximized, so a form that is both gives 1. The codes fill the range 0 to 3 that
// ReadSettings accepts.
std::uint8_t FormStatusCode(const IFormWindow& form) {
    if (!form.IsVisible()) return 0;
    if (form.IsMinimized()) return 1;
    if (form.IsMaximized()) return 3;
    return 2;
}

void KeepStrongNoteFolders(const std::vector<std::pair<std::string, bool>>& folders) {
    // Only the ticked folders are kept, as many as are ticked.
    Settings.StrongNoteFolders = {};
    // Slots are filled from 1 without gaps: with a ticked, b not and c ticked, a takes slot 1, c
    // takes slot 2 and the count is 2. Ticked folders beyond the tenth are dropped.
    Settings.StrongNoteCount = 0;
    for (const auto& [name, ticked] : folders)
        if (ticked && Settings.StrongNoteCount < 10) Settings.StrongNoteFolders[++Settings.StrongNoteCount] = name;
}

// Changes only the state in memory; WriteSettings must follow to store it. Each slot of
// SaveLayoutSeams that is empty or answers false leaves the setting from before.
void SaveFormLayout() {
    for (int tag = 0; tag < FormBoundsCount; ++tag) {
        const IFormWindow* f = formWindows[tag];
        // The tool forms that place themselves are kept as well.
        std::optional<WidgetFormWindow> placed;
        if (!f) {
            // The wrapper is built inside placed, which lives to the end of this round, so f stays
            // valid for the calls below.
            if (QWidget* w = PlacedForm(tag)) f = &placed.emplace(w);
            else continue;
        }
        // A form never shown keeps the place read at start-up: what it has
        // is only what the program gave it, no place of the user's.
        if (!HoldsUsersPlace(tag) && !f->IsVisible()) continue;
        // A hidden form whose place is the user's also gets here: its bounds are kept, with status
        // 0.
        FormShown[tag] = true;
        FormStatus[tag] = FormStatusCode(*f);
        FormBounds[tag] = f->Bounds();
    }
    if (std::vector<TVerseRef> marks; SaveLayoutSeams.Bookmarks && SaveLayoutSeams.Bookmarks(marks)) {
        // Cut to ten before the copy, as the table has no room for more.
        Settings.BookmarkCount = static_cast<std::int32_t>(std::min<std::size_t>(marks.size(), 10));
        for (int i = 0; i < Settings.BookmarkCount; ++i) Settings.Bookmarks[i] = marks[static_cast<std::size_t>(i)];
    }
    if (std::vector<std::pair<std::string, bool>> folders;
        SaveLayoutSeams.StrongFolders && SaveLayoutSeams.StrongFolders(folders))
        KeepStrongNoteFolders(folders);
    // The columns name their table entries: kind letter and name.
    for (int g = 1; g <= 3; ++g) {
        for (int c = 1; c <= 10; ++c) {
            // A column without a valid table entry keeps its stored name, so a text that could not
            // be found this time is asked for again at the next start. Kinds other than 'T', 'N'
            // and 'V' leave the name alone too.
            const int e = TrnNotes[g][c].EntryNo;
            if (e < 1 || e > TrnNoteTableCount) continue;
            const TTrnNoteEntry& entry = TrnNoteTable[e];
            if (entry.Kind == 'T' || entry.Kind == 'N' || entry.Kind == 'V')
                Settings.DBname[g][c] = std::string(1, entry.Kind) + entry.Name;
        }
    }
    // The columns come back with the texts they show.
    if (SaveLayoutSeams.ColumnCounts) SaveLayoutSeams.ColumnCounts();
    // r is filled by the call inside the condition, so the start passage changes only when the
    // window delivered one.
    if (TVerseRef r; SaveLayoutSeams.InterlinearPassage && SaveLayoutSeams.InterlinearPassage(r)) Settings.StartPassage[0] = r;
    // Without an answer from the translations window the current passage stands in, provided it
    // has a book; otherwise the earlier start passage stays.
    if (TVerseRef r; SaveLayoutSeams.TranslationsPassage && SaveLayoutSeams.TranslationsPassage(r))
        Settings.StartPassage[1] = r;
    else if (!CurrentRef.BookCode.str().empty())
        Settings.StartPassage[1] = CurrentRef;
    if (bool all = false; SaveLayoutSeams.AllRenderings && SaveLayoutSeams.AllRenderings(all)) Settings.ConcView.AllRenderings = all;
    if (bool autoLoad = false; SaveLayoutSeams.PresetChoices) {
        std::string nt, ot;
        // The three preset choices are taken together or not at all. A name that IsSafePresetName
        // rejects is stored as empty, which means that no preset is named.
        if (SaveLayoutSeams.PresetChoices(autoLoad, nt, ot)) {
            Settings.AutoPresetLoad = autoLoad;
            Settings.ActiveNTPreset = SafeOr(nt, "");
            Settings.ActiveOTPreset = SafeOr(ot, "");
        }
    }
}

} // namespace vlk
