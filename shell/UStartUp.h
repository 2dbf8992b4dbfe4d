#pragma once
// The start-up unit: the paths and tables the whole program shares, and the
// start-up work that runs before the main window exists (InitProgram). The
// main block calls it, creates the windows and goes on with the settings, the
// preset and the texts (UMainSettings, UPresets, ULoadTexts).
//
// Values the settings dialog edits exist twice: the pending copy, which the
// readers fill, and the copy in effect, which the views read
// (ApplyPendingSettings, UApplySettings).
#include "platform/core/Checked.h"
#include "render/cTrnNote.h"
#include "store/UTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vlk {

extern std::string ProgramFolder;     // ends in "/"
extern std::string DefaultsFolder;    // ProgramFolder + "Default.ini/"
extern std::string SettingsKeySuffix; // ".ini" for copy 1, ".ini2", ".ini3"
extern std::string HelpFilePath;      // the folder of the help pages
extern bool ResetRequested;           // the settings are reset from the factory files

// A form's state code (0 hidden, 1 minimised, 2 normal, 3 maximised) as a window state.
enum class TWinState : std::uint8_t { Normal, Minimized, Maximized };
extern std::array<TWinState, 4> WinStateMap;
// Window states by form Tag (the bounds are FormBounds).
extern BoundedArray<std::uint8_t, 0, 24> FormStatus;

// Set while a display preset is being loaded; the shut-down waits for it.
extern bool PresetLoadRunning;

// The other running copies found at start-up: the server of each, "" when it
// did not answer (nothing is sent to it then).
struct TInstanceEntry {
    std::int32_t Slot = 0;   // 0: no copy in this entry
    std::string Server;
    bool operator==(const TInstanceEntry&) const = default;
};
extern BoundedArray<TInstanceEntry, 1, 3> InstanceTable;
// At least one other copy held a slot when this one started.
extern bool OtherCopyFound;

// Click handling: the current click mode, the action per mode, and the action
// sets of the original-text line and the sublinear lines.
extern std::uint8_t ClickMode;
extern BoundedArray<std::uint8_t, 0, 7> ClickActions;
extern std::int32_t Gndmode;
extern std::int32_t Intmode;
// Start values of ClickActions (modes 0, 1, 2, 3, 6 and 7).
void SetStartClickActions();

// Factory font names used by the default line fonts and the views.
extern BoundedArray<std::string, 0, 7> FontNames;
void FillFontNames();

// The pending copy of the verse-note folder (setting "dir_olb", ending in "/");
// the copy in effect is NoteDatabaseDir, which the note columns read.
extern std::string PendingNoteDatabaseDir;
// The status caption: text name and visible lines (at most 160 characters).
extern std::string StatusCaption;
extern std::string PendingStatusCaption;
// The passage banner is shown.
extern bool PassageBanner;

// Sets a flag for a scope and restores the value it had on every way out.
template <typename T>
class TFlagScope {
public:
    TFlagScope(T& flag, T value) : flag_(flag), old_(flag) { flag_ = value; }
    ~TFlagScope() { flag_ = old_; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    T& flag_;
    T old_;
};

// Everything above back to its start-up value (tests, and a fresh start-up).
void ResetStartUpGlobals();

enum class TInitResult { Ok, NoSettingsFolder };

// The start-up before any window: folders, the other copies, the settings
// suffix, the settings object and the text store's data folder, the default
// fonts, the reset decision (which may copy factory files), then the settings
// store held open for the rest of the start-up, the book names and the start
// values of the globals. The instance layer must have numbered this copy
// (NumberInstance) and the Notifier answers the reset question.
TInitResult InitProgram();

// The width of a Hebrew word with points and without, in pixels, measured in
// "Arial" at height 12.
using TMeasureWide = std::function<std::int32_t(const std::u16string&)>;
// Sets AppInfo.NoComplexScript: points that do not combine with their letters
// make the pointed word more than 3 pixels wider. Without a measure the
// renderer's is used; without a renderer the flag stays clear.
void CheckComplexScript(const TMeasureWide& measure = {});

// The main block of the program: start-up, the event loop and shut-down; the exit code.
int RunProgram();

} // namespace vlk
