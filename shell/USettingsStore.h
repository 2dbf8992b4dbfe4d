#pragma once
// The settings store and the preset store: the user's INI files under the
// settings folder ("VLK.ini", "VLK.ini2", "<name>.pre") and their factory
// copies in the program folder's "Default.ini/". Also the two keys that guard
// the start-up, the copying of factory presets and the start-up's decision to
// reset the settings.
//
// Opening a user store creates nothing; closing writes the file only when
// something was written to it and tells whether that save succeeded.
#include "platform/core/IniStore.h"

#include <memory>
#include <string>
#include <vector>

namespace vlk {

class TStoreHandle {
public:
    bool IsOpen() const { return ini_ != nullptr; }
    bool FromDefaults() const { return fromDefaults_; }
    const std::string& Name() const { return name_; }
    // The open store; RangeError when it is closed.
    IniStore& Ini();

    void Open(const std::string& path, const std::string& name, bool fromDefaults);
    // Saves when something was written. True when nothing had to be saved or the save worked.
    bool Close();

private:
    std::unique_ptr<IniStore> ini_;
    std::string name_;
    bool fromDefaults_ = false;
};

extern TStoreHandle SettingsStore;
extern TStoreHandle PresetStore;

// The exit replaces the preset in effect and the settings together under
// this set name (its journal and kept copies in the settings folder).
inline constexpr const char* kSettingsFileSet = "settings";

// "VLK" + SettingsKeySuffix.
std::string SettingsFileName();
std::string UserSettingsPath();
std::string FactorySettingsPath();
// A preset name is a file name: "/", "\", a control character, "." or ".."
// are refused, and the preset then reads as missing and is never written.
bool IsSafePresetName(const std::string& name);
std::string UserPresetPath(const std::string& name);
std::string FactoryPresetPath(const std::string& name);

void OpenSettingsStore(bool fromDefaults);
bool CloseSettingsStore();
// False (store left closed) for an unsafe name.
bool OpenPresetStore(const std::string& name, bool fromDefaults);
bool ClosePresetStore();

// Close the store on every way out of a scope, unless closed before.
class TSettingsStoreScope {
public:
    explicit TSettingsStoreScope(bool fromDefaults) { OpenSettingsStore(fromDefaults); }
    ~TSettingsStoreScope() { if (open_) CloseSettingsStore(); }
    bool Close() { open_ = false; return CloseSettingsStore(); }
    TSettingsStoreScope(const TSettingsStoreScope&) = delete;
    TSettingsStoreScope& operator=(const TSettingsStoreScope&) = delete;

private:
    bool open_ = true;
};
class TPresetStoreScope {
public:
    TPresetStoreScope(const std::string& name, bool fromDefaults) : open_(OpenPresetStore(name, fromDefaults)) {}
    ~TPresetStoreScope() { if (open_) ClosePresetStore(); }
    bool IsOpen() const { return open_; }
    bool Close() { if (!open_) return false; open_ = false; return ClosePresetStore(); }
    TPresetStoreScope(const TPresetStoreScope&) = delete;
    TPresetStoreScope& operator=(const TPresetStoreScope&) = delete;

private:
    bool open_;
};

// A key of the old registry exists: a file under the settings folder.
bool RegKeyExists(const std::string& keyName);

// Section "Misc": "StartUpMode" and "SkipLngMsg", default -1. Writing goes
// through the held settings store when the start-up holds it open.
int ReadStartUpMode();
bool WriteStartUpMode(int value);
int ReadSkipLngMsg();
bool WriteSkipLngMsg(int value);

// Factory preset -> edit copies -> in effect -> the user's preset file. A
// missing factory file writes the defaults; never writes a factory file.
bool CopyFactoryPreset(const std::string& name);
// The preset in effect into the factory file (the maintenance tools).
bool SavePresetFile(const std::string& name);
// Opens the active preset (the pending name) and reads it with its text part;
// the store stays open until the start-up closes it.
void LoadActivePreset();

// Names of the user's presets: files whose name contains ".pre" (any case),
// cut before it, sorted without regard to case; hidden files are passed over.
std::vector<std::string> PresetList();

// A user preset that cannot be read or holds a NUL byte is renamed to
// "<name>.pre.damaged" and the user told; true when it was set aside.
bool SetAsideDamagedPreset(const std::string& name);

// The start-up's reset decision and the copies of factory presets it implies.
// Ends with the settings store held open on the user's file.
void StartUpReset();

} // namespace vlk
