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

void Report(const std::string& text) { GetNotifier().MessageBox(text, "Error", MsgKind::Info); }

// A file that may not be replaced, unless it holds the bytes already.
bool Refused(const std::string& path, const std::string& bytes) {
    if (FirstReplaceRefused({path}).empty()) return false;
    std::string now;
    return !(ReadWholeFile(path, now) && now == bytes);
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
    if (!editInfo.empty() && Refused(editInfo, editText)) refused.push_back(editInfo);
    for (const TSettingsFile& f : files)
        if (Refused(f.Path, f.Bytes)) refused.push_back(f.Path);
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

void ShutDown() {
    if (AppInfo.StartingUp || PresetLoadRunning) return;
    // A prepared import ends as "stop" ends it, so the backup step sees its edits.
    if (FrmExImport) FrmExImport->FinishPreparedImport();
    for (const auto* seam : {&ShutDownSeams.ViewerCloseNotice, &ShutDownSeams.BackupManager,
                             &ShutDownSeams.SaveCVColumnWidths, &ShutDownSeams.CloseWordEditor,
                             &ShutDownSeams.OfferTextLinks})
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
