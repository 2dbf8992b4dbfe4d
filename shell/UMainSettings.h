#pragma once
// The main settings: window places and states, dock layouts, view flags,
// folders, start passages, search range, bookmarks, translation columns,
// translation and note fonts, colours and preset names. The readers fill the
// pending copies from whatever store they are given (the user's file, or the
// factory file during a reset); the writer writes the copies in effect.
#include "platform/core/IniStore.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "store/UTypes.h"

#include <QRect>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vlk {

using TFormBoundsTable = BoundedArray<TFormBounds, 0, FormBoundsCount - 1>;

// The reference rectangle of the default placements (the primary screen's
// work area) and the virtual desktop (all screens). Where the windowing
// system neither sets nor reports positions, stored positions stay as read.
struct TDesktopRects {
    QRect Reference{0, 0, 1024, 768};
    QRect Virtual{0, 0, 1024, 768};
    bool KeepPositions = false;
};
extern TDesktopRects DesktopRects;
TDesktopRects DesktopRectsFromScreens();

// Default placements in tag order; entries 1, 3, 5 and 9 keep their values.
void DefaultFormBounds(TFormBoundsTable& t, const QRect& R);
// At least 100 × 50, at most the desktop, moved inside it.
TFormBounds ClampFormBounds(TFormBounds b, const TDesktopRects& d);

// Dock layouts: factory values of layout n = 1..5 (fields the factory leaves
// open keep theirs), and the four sections "PanelInt"/"PanelCV"/"PanelSR"/
// "PanelTrn" + n, read with the values in memory as defaults.
void DefaultLayout(int n, TDockLayout& l);
void ReadPanelLayout(const IniStore& ini, int n, TDockLayout& l);
void WritePanelLayout(IniStore& ini, int n, const TDockLayout& l);

void ReadSettings(const IniStore& ini);
// Search range, bookmarks, translation and note fonts.
void ReadRangesAndFonts(const IniStore& ini);
// Every key into ini; with toFactoryFile every bookmark is written as MAT 1:1.
void WriteSettingsTo(IniStore& ini, bool toFactoryFile);
// Opens the user's file or the factory file, writes and closes it; false when
// the file could not be written.
bool WriteSettings(bool toFactoryFile);

// A form as the layout saver sees it; the windows register themselves by Tag.
class IFormWindow {
public:
    virtual ~IFormWindow() = default;
    virtual bool IsVisible() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual TFormBounds Bounds() const = 0;
};
void RegisterFormWindow(int tag, IFormWindow* form);
void UnregisterFormWindows();
// 0 hidden, else 1 minimised, 2 normal, 3 maximised.
std::uint8_t FormStatusCode(const IFormWindow& form);

// What later windows give the layout saver. An empty seam, or one that
// answers false, keeps the value read at start-up.
struct TSaveLayoutSeams {
    std::function<bool(std::vector<TVerseRef>&)> Bookmarks;                          // passage selector
    std::function<bool(std::vector<std::pair<std::string, bool>>&)> StrongFolders;  // settings dialog: name, ticked
    std::function<bool(TVerseRef&)> InterlinearPassage;                              // interlinear window
    std::function<bool(TVerseRef&)> TranslationsPassage;                             // translations window
    std::function<bool(bool&)> AllRenderings;                                        // concordant view
    // The settings dialog's automatic-preset switch and NT and OT names.
    std::function<bool(bool&, std::string&, std::string&)> PresetChoices;
    // The search history's stored values, most recent first (search form).
    std::function<bool(std::vector<std::string>&)> SearchHistory;
    // The views' column counts into the current panel layout (main window).
    std::function<void()> ColumnCounts;
};
extern TSaveLayoutSeams SaveLayoutSeams;

// The ticked Strong's-note folders (name, ticked; at most 10) as the settings keep them.
void KeepStrongNoteFolders(const std::vector<std::pair<std::string, bool>>& folders);

// Gathers window places, states and list contents into the tables before
// WriteSettings.
void SaveFormLayout();

} // namespace vlk
