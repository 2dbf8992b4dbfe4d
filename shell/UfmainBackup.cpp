/*
 * Creates the backup window, ties it to a menu item and to the shut-down sequence, and tears it
 * down again. The caller's unique_ptr owns the window; the menu handler and the exit step reach it
 * through frmBackup and do nothing once that is null. At exit it runs modally, holding up
 * shut-down until closed.
 */
#include "shell/UfmainBackup.h"

#include "editing/ufBackup.h"
#include "shell/UShutDown.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/UTypes.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace vlk {

namespace {

void PlaceBesideMain(QWidget& form, const QWidget& main) {
    const QRect m = main.frameGeometry();
    // A form not shown yet has no frame: it will get the main window's.
    const int frame = form.isVisible() ? form.frameGeometry().width() - form.width() : m.width() - main.width();
    // Lines up the right edges, frames included. QRect::right() is left + width - 1, hence the +
    // 1: a main frame at x 100, 800 wide, and a 300 wide form with 16 of frame give 899 + 1 - 316
    // = 584.
    form.move(m.right() + 1 - (form.width() + frame), m.top());
}

} // namespace

void CreateBackupManager(TFrmVLKMain& main, std::unique_ptr<TfrmBackup>& form) {
    form = std::make_unique<TfrmBackup>(&main);
    frmBackup = form.get();
    if (QAction* item = main.Action("TBX_Backup")) {
        item->setText(QStringLiteral("Backup"));
        QObject::connect(item, &QAction::triggered, frmBackup, [&main] {
            if (AppInfo.StartingUp || !frmBackup) return;
            PlaceBesideMain(*frmBackup, main);
            frmBackup->show();
            frmBackup->raise();
            frmBackup->activateWindow();
        });
        if (!main.Menus.empty()) {
            QMenu* file = main.Menus[0];
            file->insertAction(main.Action("actExit"), item);
            item->setVisible(true);
        }
    }
    ShutDownSeams.BackupManager = [&main] {
        if (!frmBackup) return;
        // No thread outlives the form.
        frmBackup->CancelUpload();
        // False skips the window, so shut-down does not wait for the user.
        if (!frmBackup->FillEditedGrid()) return;
        // Why it came up at exit: the window's own texts do not say.
        frmBackup->LogAdd(QStringLiteral("Word lists were edited since their last backup: back them up now, or close "
                                         "this window to end the program."));
        PlaceBesideMain(*frmBackup, main);
        frmBackup->exec();
        QCoreApplication::processEvents();
    };
}

void DestroyBackupManager(std::unique_ptr<TfrmBackup>& form) {
    // Cleared before the form is deleted, so that neither the seam nor frmBackup leads to a dead
    // window.
    ShutDownSeams.BackupManager = nullptr;
    frmBackup = nullptr;
    form.reset();
}

} // namespace vlk
