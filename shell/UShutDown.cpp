#include "shell/UShutDown.h"

#include "editing/ufExport.h"
#include "platform/core/FileSet.h"
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "platform/core/Notifier.h"
#include "platform/qt/HeldMessages.h"
#include "platform/qt/UrlOpener.h"
#include "render/Csettings.h"
#include "shell/UInstances.h"
#include "shell/ULoadTexts.h"
#include "shell/UMainSettings.h"
#include "shell/UPresets.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"
#include "shell/UfHelpView.h"
#include "store/cIntLin.h"

#include <QUrl>

#include <filesystem>
#include <vector>


namespace vlk {

TShutDownSeams ShutDownSeams;
bool DebugLogOn = false;

namespace {

bool shutDownRunning = false;
bool sessionEnding = false;

// Installed for the exit: the user's notifier until the session ends, then
// standard error with every question answered by its default.
class TExitNotifier : public Notifier {
public:
    TExitNotifier() : user_(GetNotifier()) { SetNotifier(this); }
    ~TExitNotifier() override { SetNotifier(&user_); }
    TExitNotifier(const TExitNotifier&) = delete;
    TExitNotifier& operator=(const TExitNotifier&) = delete;
    MsgResult MessageBox(const std::string& text, const std::string& caption, MsgKind kind) override {
        return Now().MessageBox(text, caption, kind);
    }
    void Status(const std::string& text) override { Now().Status(text); }
    void Beep() override { Now().Beep(); }

private:
    Notifier& Now() { return sessionEnding ? static_cast<Notifier&>(quiet_) : user_; }
    Notifier& user_;
    StderrNotifier quiet_;
};

void Report(const std::string& text) { GetNotifier().MessageBox(text, "Error", MsgKind::Info); }

// What refuses a file's replacement (the file, or its folder), unless the
// file holds the bytes already.
std::string RefusedBy(const std::string& path, const std::string& bytes) {
    std::string by = FirstReplaceRefused({path});
    if (by.empty()) return by;
    std::string now;
    return ReadWholeFile(path, now) && now == bytes ? std::string() : by;
}

struct TSettingsFile {
    std::string Path, Bytes;
};

// The preset in effect, the settings of this copy (when it holds a slot of
// its own: else it shares a number with a running copy) and the edit
// information, as the exit writes them.
std::vector<TSettingsFile> ExitFiles(std::vector<std::string>& unwritable) {
    std::vector<TSettingsFile> files;
    const std::string preset = Settings.ActivePreset;
    if (IsSafePresetName(preset)) {
        IniStore ini(UserPresetPath(preset));
        WritePreset(ini, true);
        files.push_back({UserPresetPath(preset), ini.ToText()});
    } else {
        unwritable.push_back(UserPresetPath(preset));
    }
    if (HoldsInstanceSlot()) {
        SaveFormLayout();
        IniStore ini(UserSettingsPath());
        WriteSettingsTo(ini, false);
        files.push_back({UserSettingsPath(), ini.ToText()});
    }
    return files;
}

std::string CannotWrite(const std::vector<std::string>& paths) {
    std::string text = "These files could not be written:";
    for (const std::string& f : paths) text += "\n" + f;
    return text;
}

// The settings files are one set: every one is replaced, or none is. The
// preset and the settings share the settings folder and are replaced as a
// unit; the edit information (in a folder below) is asked first and written
// after them.
void SaveSettingsSet() {
    std::vector<std::string> refused;
    std::vector<TSettingsFile> files;
    std::string editInfo, editText;
    try {
        files = ExitFiles(refused);
        if (IntLin) editInfo = IntLin->EditInfoFile(editText);
    } catch (const std::exception&) {
        Report("The settings could not be saved. Nothing was saved: the settings files are as they were.");
        return;
    }
    if (!editInfo.empty())
        if (std::string by = RefusedBy(editInfo, editText); !by.empty()) refused.push_back(by);
    for (const TSettingsFile& f : files)
        if (std::string by = RefusedBy(f.Path, f.Bytes); !by.empty()) refused.push_back(by);
    const std::string folder = SettingsDir();
    if (refused.empty() && !files.empty()) {
        std::vector<TSetFile> set;
        for (const TSettingsFile& f : files) set.push_back({std::filesystem::path(f.Path).filename().string(), f.Bytes});
        std::string failed;
        if (!ForceDirectories(folder)) failed = set.front().Name;
        else failed = ReplaceFileSet(folder, kSettingsFileSet, set);
        if (!failed.empty()) refused.push_back(folder + failed);
    }
    if (!refused.empty()) {
        Report(CannotWrite(refused) + "\nNothing was saved: the settings files are as they were.");
        return;
    }
    if (editInfo.empty()) return;
    std::string now;
    if (ReadWholeFile(editInfo, now) && now == editText) return;
    if (!ForceDirectories(std::filesystem::path(editInfo).parent_path().string()) || !AtomicWriteFile(editInfo, editText))
        Report(CannotWrite({editInfo}));
}

} // namespace

bool ShutDownRunning() { return shutDownRunning; }
void SetSessionEnding(bool ending) { sessionEnding = ending; }

void ShutDown() {
    // A second close (a signal while the backup offer is up) lets the first one finish.
    if (AppInfo.StartingUp || PresetLoadRunning || shutDownRunning) return;
    const TFlagScope<bool> running(shutDownRunning, true);
    const TExitNotifier notifier;
    // A prepared import ends as "stop" ends it, so the backup step sees its edits.
    if (FrmExImport) FrmExImport->FinishPreparedImport();
    if (ShutDownSeams.ViewerCloseNotice) ShutDownSeams.ViewerCloseNotice();
    if (ShutDownSeams.BackupManager && !sessionEnding) ShutDownSeams.BackupManager();
    for (const auto* seam : {&ShutDownSeams.SaveCVColumnWidths, &ShutDownSeams.CloseWordEditor,
                             sessionEnding ? &ShutDownSeams.SaveTextLinks : &ShutDownSeams.OfferTextLinks})
        if (*seam) (*seam)();
    CloseTranslationFiles();
    SaveSettingsSet();
    AppInfo.Closing = 1;
    if (ShutDownSeams.Terminate) ShutDownSeams.Terminate();
}

void ShowHelpFile(const std::string& path) {
    // Qt says on standard error when the desktop has no browser; that is no
    // failure when the program's own help window then shows the page.
    THeldQtMessages held;
    if (TheUrlOpener().Open(QUrl::fromLocalFile(QString::fromStdString(path)))) return;
    if (!FrmHelpView) return;
    held.Drop();
    FrmHelpView->ShowPage(QString::fromStdString(path));
}

void ShowHelpTopic(const std::string& topic) { ShowHelpFile(HelpFilePath + topic); }

void DebugLog(const std::string& text) {
    if (DebugLogOn) GetNotifier().Status(text);
}

} // namespace vlk
