// What the maintenance tools ask of the main window, and their form joining it.
#include "platform/core/Notifier.h"
#include "render/Csettings.h"
#include "shell/UActions.h"
#include "shell/UMainSeams.h"
#include "shell/UMainSettings.h"
#include "shell/USettingsStore.h"
#include "shell/Ufmain.h"
#include "tools/correctionEdit.h"
#include "tools/ufExtraFunctions.h"

#include <QAction>
#include <QMenu>

namespace vlk {

void TFrmVLKMain::ExecuteAction(int code) {
    ActionCode = static_cast<std::uint8_t>(code);
    ExecuteAction();
}

bool TFrmVLKMain::SettingsDialogShown() const {
    return MainSeams.SettingsDialogVisible && MainSeams.SettingsDialogVisible();
}

bool TFrmVLKMain::SaveSettingsToFactoryFiles() {
    bool ok = SavePresetFile(Settings.ActivePreset);
    if (!ok) ShowError("Could not write " + FactoryPresetPath(Settings.ActivePreset));
    SaveFormLayout();
    // The factory file gets every bookmark as MAT 1:1 (the writer's flag).
    if (!WriteSettings(true)) {
        ShowError("Could not write " + FactorySettingsPath());
        ok = false;
    }
    return ok;
}

void CreateExtraFunctions(TFrmVLKMain& main, std::function<std::vector<std::string>()> names) {
    // The correction-file viewer first: the form's "Correction Edit" shows it.
    auto* viewer = new TFrmCorrectionEdit(&main);
    viewer->hide();
    FrmCorrectionEdit = viewer;
    auto* form = new TfrmExtraFunctions(&main);
    form->hide();
    frmExtraFunctions = form;
    form->SelectedLineNames = std::move(names);
    QMenu* extra = main.SpTBXSubmenuItem_Extra;
    if (!extra) return;
    auto* a = new QAction(QStringLiteral("test"), &main);
    a->setObjectName(QStringLiteral("actTest"));
    QObject::connect(a, &QAction::triggered, form, [] {
        if (AppInfo.StartingUp || !frmExtraFunctions) return;
        frmExtraFunctions->show();
        frmExtraFunctions->raise();
    });
    extra->addAction(a);
    extra->menuAction()->setVisible(true);
}

} // namespace vlk
