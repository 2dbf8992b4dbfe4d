/*
 * Keeps tests that share a process apart. The constructor puts process-wide globals back to start
 * values and points the program paths at the temporary folder. The destructor detaches the
 * recorders and restores the runtime variable.
 */
#include "tests/shell/ShellFixture.h"

#include "render/Csettings.h"
#include "render/UFormPlace.h"
#include "render/UViewTables.h"
#include "render/Ufnt.h"
#include "render/cShared.h"
#include "shell/UMainSettings.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"
#include "store/UEditServices.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace vlk::test {

ShellTest::ShellTest() {
    runtime = dir.MakeDir("runtime");
    // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
    if (const char* r = std::getenv("XDG_RUNTIME_DIR")) oldRuntime = r;
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    CloseSettingsStore();
    ClosePresetStore();
    ResetStartUpGlobals();
    ResetSettings();
    ResetFontGlobals();
    ResetEditServices();
    ResetTextStoreGlobals();
    ItemHeight = {};
    ItemHeightEdit = {};
    MarginFraction = DefaultMarginFraction();
    ClearTrnNoteTable();
    FormBounds = {};
    FormBoundsStored = {};
    FormShown = {};
    UnregisterFormWindows();
    SaveLayoutSeams = {};
    DesktopRects = {};
    TShared::SetZoomStep(0);
    AppInfo = Tapp{};
    CurrentRef = {};
    TranslationCount = 0;
    TranslationNames = {};
    ProgramFolder = dir.Path();
    DefaultsFolder = ProgramFolder + "Default.ini/";
    HelpFilePath = ProgramFolder + "help/";
    store->DataDir = TintLin::DataDirFor(ProgramFolder);
    SetNotifier(&notes);
    SetLoadLog(&log);
}

ShellTest::~ShellTest() {
    CloseSettingsStore();
    ClosePresetStore();
    // The members outlive this body, so both pointers are cleared while notes and log still exist.
    SetNotifier(nullptr);
    SetLoadLog(nullptr);
    // A variable that was unset before is removed again, not left empty.
    if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}

void ShellTest::InstallSample() const {
    fs::copy(VLK_SAMPLE_DATA_DIR, dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string ShellTest::Read(const std::string& path) {
    // A missing file reads as empty, so a caller cannot tell the two apart.
    return fs::exists(path) ? ReadFile(path) : std::string();
}

} // namespace vlk::test
