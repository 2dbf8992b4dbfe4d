/*
 * Turns the component's properties into one request to the dialog services and stores the answer.
 * Execute settles the start folder, the placement and the title, then waits for the chosen path.
 */
#include "editing/FolderDialog.h"

#include "platform/qt/DialogServices.h"

#include <QDir>
#include <QFileInfo>

namespace vlk {

TFolderDialog::TFolderDialog() : Directory(QDir::currentPath().toStdString()) {}

bool TFolderDialog::Execute() {
    if (!QFileInfo(QString::fromStdString(Directory)).isDir()) Directory = QDir::currentPath().toStdString();
    gfx::FolderPlacement place;
    switch (DialogPosition) {
    case TDialogPosition::fdpDefault: place.Place = gfx::FolderPlacement::Default; break;
    case TDialogPosition::fdpScreenCenter: place.Place = gfx::FolderPlacement::ScreenCenter; break;
    case TDialogPosition::fdpXY: place.Place = gfx::FolderPlacement::XY; break;
    }
    place.At = QPoint(DialogX, DialogY);
    const QString caption = Caption.isEmpty() ? Title : Caption;
    const std::string chosen =
        gfx::TheDialogs().AskFolder(caption, Directory, place, Options.Has(TOptions::fdoNoNewFolderButton), Owner);
    // An empty answer means that nothing was chosen; Directory then keeps the folder the dialog
    // started from.
    if (chosen.empty()) return false;
    Directory = chosen;
    return true;
}

} // namespace vlk
