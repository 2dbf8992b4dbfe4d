#pragma once
// The save-name question of the windows: the chosen path, or empty when the
// user cancelled. The real one is the file dialog, which asks before it
// overwrites a file; tests install an answerer.
#include <string>

class QWidget;

namespace gfx {

class SaveNameAsker {
public:
    virtual ~SaveNameAsker();
    // filter as the file dialog takes it ("PNG (*.png)").
    virtual std::string AskSaveFileName(const std::string& caption, const std::string& proposedPath,
                                        const std::string& filter, QWidget* parent = nullptr);
};

// The asker in use; never null.
SaveNameAsker& TheSaveNames();
// Installs a (not owned) or, with nullptr, the file dialog.
void SetSaveNames(SaveNameAsker* a);

} // namespace gfx
