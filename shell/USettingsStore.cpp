/*
 * Two global handles, one for settings and one for presets, each hold at most one open INI file,
 * and closing a handle is what brings its changes to disk. The rest of the code works through
 * these handles: a preset copy reads the factory file, applies it and writes the result to the
 * user's file. StartUpReset ties it together and depends on its order: repair the files, decide on
 * a reset, settle the preset names, supply missing presets, then leave the settings store open.
 */
#include "shell/USettingsStore.h"

#include "platform/core/Checked.h"
#include "platform/core/FileSet.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/Csettings.h"
#include "shell/UApplySettings.h"
#include "shell/UInstances.h"
#include "shell/UMainSettings.h"
#include "shell/UPresets.h"
#include "shell/UStartUp.h"

#include <algorithm>
#include <filesystem>

namespace vlk {

namespace fs = std::filesystem;

TStoreHandle SettingsStore;
TStoreHandle PresetStore;

// The reference is valid only until the next Close or Open of this handle, both of which destroy
// the store behind it.
IniStore& TStoreHandle::Ini() {
    if (!ini_) throw RangeError("settings store used while closed");
    return *ini_;
}

// Replaces a held store without going through Close, so callers close first to keep pending
// changes.
void TStoreHandle::Open(const std::string& path, const std::string& name, bool fromDefaults) {
    ini_ = std::make_unique<IniStore>(path);
    name_ = name;
    fromDefaults_ = fromDefaults;
}

// Closing a closed handle counts as success. After a failed save the handle is closed all the
// same, so the result is the only sign that the changes did not reach the file.
bool TStoreHandle::Close() {
    if (!ini_) return true;
    const bool ok = !ini_->Dirty() || ini_->Save();
    ini_.reset();
    name_.clear();
    return ok;
}

std::string SettingsFileName() { return AppInfo.ShortName + SettingsKeySuffix; }
std::string UserSettingsPath() { return SettingsKeyPath(SettingsFileName()); }
// DefaultsFolder is joined without a separator, so it must already end in one.
std::string FactorySettingsPath() { return DefaultsFolder + AppInfo.ShortName + ".ini"; }

bool IsSafePresetName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the bytes of an accented letter are negative and would pass as
        // control characters; the cast keeps such names usable.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

std::string UserPresetPath(const std::string& name) { return SettingsKeyPath(name + ".pre"); }
std::string FactoryPresetPath(const std::string& name) { return DefaultsFolder + name + ".pre"; }

void OpenSettingsStore(bool fromDefaults) {
    SettingsStore.Close();
    SettingsStore.Open(fromDefaults ? FactorySettingsPath() : UserSettingsPath(), SettingsFileName(), fromDefaults);
}

bool CloseSettingsStore() { return SettingsStore.Close(); }

bool OpenPresetStore(const std::string& name, bool fromDefaults) {
    PresetStore.Close();
    if (!IsSafePresetName(name)) return false;
    PresetStore.Open(fromDefaults ? FactoryPresetPath(name) : UserPresetPath(name), name, fromDefaults);
    return true;
}

bool ClosePresetStore() { return PresetStore.Close(); }

bool RegKeyExists(const std::string& keyName) { return SettingsKeyExists(keyName); }

namespace {

// Writes one "Misc" key: into the held settings store when the start-up holds
// it (a second handle would be overwritten when it closes), else open, write, close.
bool WriteMiscKey(const std::string& key, int value) {
    // A held factory store is passed over, so the key lands in the user's file. In the held case
    // true means only that the value is in memory; whether it was saved shows when the store
    // closes.
    if (SettingsStore.IsOpen() && !SettingsStore.FromDefaults()) {
        SettingsStore.Ini().WriteInteger("Misc", key, value);
        return true;
    }
    IniStore ini(UserSettingsPath());
    ini.WriteInteger("Misc", key, value);
    return ini.Save();
}

int ReadMiscKey(const std::string& key) {
    // Reading from the held store also sees values written to it but not yet saved.
    if (SettingsStore.IsOpen() && !SettingsStore.FromDefaults()) return SettingsStore.Ini().ReadInt32("Misc", key, -1);
    return IniStore(UserSettingsPath()).ReadInt32("Misc", key, -1);
}

} // namespace

int ReadStartUpMode() { return ReadMiscKey("StartUpMode"); }
bool WriteStartUpMode(int value) { return WriteMiscKey("StartUpMode", value); }
int ReadSkipLngMsg() { return ReadMiscKey("SkipLngMsg"); }
bool WriteSkipLngMsg(int value) { return WriteMiscKey("SkipLngMsg", value); }

// The values pass through the settings in effect, so a copy also replaces what was in effect
// before. Both scopes use the one PresetStore, which is why the factory scope ends before the
// user's begins.
bool CopyFactoryPreset(const std::string& name) {
    if (!IsSafePresetName(name)) return false;
    {
        TPresetStoreScope factory(name, true);
        ReadPreset(PresetStore.Ini(), true);
    }
    ApplyPendingSettings();
    TPresetStoreScope user(name, false);
    WritePreset(PresetStore.Ini(), true);
    // Closed by hand because the destructor would drop the result of the save.
    return user.Close();
}

bool SavePresetFile(const std::string& name) {
    TPresetStoreScope factory(name, true);
    if (!factory.IsOpen()) return false;
    WritePreset(PresetStore.Ini(), true);
    return factory.Close();
}

void LoadActivePreset() {
    if (!OpenPresetStore(Settings.PendingPreset, false)) return;
    ReadPreset(PresetStore.Ini(), true);
}

std::vector<std::string> PresetList() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a missing folder yields an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(SettingsDir(), ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string file = e.path().filename().string();
        // Hidden files are the copies of saves in progress, not presets.
        if (file.empty() || file[0] == '.') continue;
        // Lowering ASCII letters keeps positions, so the index fits the original name: "Big.PRE"
        // gives "Big".
        const std::size_t at = ToLowerAscii(file).find(".pre");
        if (at == std::string::npos || at == 0) continue;
        std::string name = file.substr(0, at);
        // Several files can give one name: "default.pre" and "default.pre.damaged" both give
        // "default", listed once.
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return n == name; }))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
        // Names that differ only in case fall back to an exact comparison, so their order does not
        // depend on the directory's.
        return la != lb ? la < lb : a < b;
    });
    return names;
}

bool SetAsideDamagedPreset(const std::string& name) {
    if (!IsSafePresetName(name)) return false;
    const std::string path = ResolvePath(UserPresetPath(name));
    if (!FileExistsNoCase(path)) return false;
    std::string bytes;
    const bool readable = ReadWholeFile(path, bytes);
    // An empty but readable file has no NUL byte and stays in place.
    if (readable && bytes.find('\0') == std::string::npos) return false;
    const std::string aside = path + ".damaged";
    std::error_code ec;
    // Replaces an earlier file set aside under the same name.
    fs::rename(path, aside, ec);
    if (ec) {
        ShowMessage("The display preset file " + path + " is damaged and could not be set aside: " + ec.message(),
                    "Error");
        return false;
    }
    ShowMessage("The display preset file " + path + " was damaged. It has been set aside as " + aside +
                    " and the preset starts again from its factory copy.",
                "Error");
    return true;
}

void StartUpReset() {
    // With the store closed, the start-up keys below are read from and written to the file itself.
    CloseSettingsStore();
    // An exit killed while it replaced the settings files: they go back to how they were.
    RecoverFileSet(SettingsDir(), kSettingsFileSet);
    ResetRequested = false;
    AppInfo.StartUpMode = ReadStartUpMode();
    // A missing key reads as -1 and resets without asking; 1 is the mark of a start that never got
    // further, and asks; 2 or more goes on normally.
    if (AppInfo.StartUpMode < 1) {
        ResetRequested = true;
    } else if (AppInfo.StartUpMode == 1) {
        ResetRequested = GetNotifier().MessageBox("Last VLK startup failed. Do you want to reset you settings?",
                                                  AppInfo.ShortName, MsgKind::Confirm) == MsgResult::Yes;
    }
    // Written before the remaining work, so that a start that breaks off leaves the 1 for the next
    // start to find.
    WriteStartUpMode(1);

    // An empty or unusable name never asks for a reset: a user without
    // automatic presets would otherwise lose the settings at every start.
    {
        const IniStore user(UserSettingsPath());
        Settings.PendingPreset = user.ReadString("misc", "presetName", "default");
        Settings.PendingNTPreset = user.ReadString("misc", "presetNT", "");
        Settings.PendingOTPreset = user.ReadString("misc", "presetOT", "");
    }

    if (ResetRequested) {
        {
            const IniStore factory(FactorySettingsPath());
            ReadSettings(factory);
            ReadRangesAndFonts(factory);
        }
        ApplyPendingSettings();
        WriteSettings(false);
        WriteSkipLngMsg(-1);
    }
    // The main preset must have a name, so it falls back to "default"; the other two may be empty
    // and are then skipped below.
    if (!IsSafePresetName(Settings.PendingPreset)) Settings.PendingPreset = "default";
    if (!IsSafePresetName(Settings.PendingNTPreset)) Settings.PendingNTPreset.clear();
    if (!IsSafePresetName(Settings.PendingOTPreset)) Settings.PendingOTPreset.clear();
    Settings.ActivePreset = Settings.PendingPreset;
    Settings.ActiveNTPreset = Settings.PendingNTPreset;
    Settings.ActiveOTPreset = Settings.PendingOTPreset;

    // Must come before the copying: once the damaged file is renamed, its name counts as missing
    // and the loop fetches the factory copy.
    SetAsideDamagedPreset(Settings.PendingPreset);
    // Presets are shared by every copy, and the first copy holds them: a later
    // copy's reset only supplies the ones that are missing.
    const bool copyAll = ResetRequested && AppInfo.InstanceNo <= 1;
    std::vector<std::string> done;
    const std::string names[] = {Settings.PendingPreset, Settings.PendingNTPreset, Settings.PendingOTPreset};
    for (const std::string& name : names) {
        // With "default", "default" and "" as names, only the first is handled.
        if (name.empty() || std::find(done.begin(), done.end(), name) != done.end()) continue;
        done.push_back(name);
        if (copyAll || !RegKeyExists(name + ".pre")) CopyFactoryPreset(name);
    }
    OpenSettingsStore(false);
}

} // namespace vlk
