/*
 * Asks for a save path through a replaceable asker, with the file dialog as the one in use at the
 * start.
 */
#include "SaveName.h"

#include <QFileDialog>

namespace gfx {

namespace {
SaveNameAsker realAsker;
SaveNameAsker* current = &realAsker;
} // namespace

SaveNameAsker::~SaveNameAsker() = default;

std::string SaveNameAsker::AskSaveFileName(const std::string& caption, const std::string& proposedPath,
                                           const std::string& filter, QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QString::fromStdString(caption), QString::fromStdString(proposedPath),
                                        QString::fromStdString(filter))
        .toStdString();
}

SaveNameAsker& TheSaveNames() { return *current; }
// Keeps just the pointer, so an installed asker must outlive its use or be replaced first.
void SetSaveNames(SaveNameAsker* a) { current = a ? a : &realAsker; }

} // namespace gfx
