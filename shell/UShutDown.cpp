#include "shell/UShutDown.h"

#include "editing/ufExport.h"
#include "platform/core/Files.h"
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

template <typename F>
bool Saved(F save) {
    try {
        return save();
    } catch (const std::exception&) {
        return false;
    }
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

    // Each save runs even when one before it failed: a bad preset file must
    // not cost the user the settings and the edit counts.
    std::vector<std::string> failed;
    const std::string preset = Settings.ActivePreset;
    if (!Saved([&] {
            TPresetStoreScope store(preset, false);
            if (!store.IsOpen()) return false;
            WritePreset(PresetStore.Ini(), true);
            return store.Close();
        }))
        failed.push_back(UserPresetPath(preset));
    // A copy without a slot of its own shares a number with a running copy.
    if (HoldsInstanceSlot()) {
        if (!Saved([] {
                SaveFormLayout();
                return WriteSettings(false);
            }))
            failed.push_back(UserSettingsPath());
    }
    if (IntLin && !Saved([] { return IntLin->WriteEditInfo(); })) failed.push_back(SettingsKeyPath("EditInfo/WL/"));
    if (!failed.empty()) {
        std::string text = "These files could not be written:";
        for (const std::string& f : failed) text += "\n" + f;
        Report(text);
    }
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
