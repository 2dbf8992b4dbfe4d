#pragma once
// The folder chooser as a component the forms own: its properties are set
// once and Execute asks the dialog services, so tests answer it. Directory is
// the folder shown first and, after a choice, the one chosen; a Directory
// that names no folder becomes the current folder even when the user cancels,
// as callers have always seen it.
#include <QString>

class QWidget;

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vlk {

enum class TOptions : std::uint32_t {
    fdoBrowseForComputer = 0x1000,
    fdoBrowseForPrinter = 0x2000,
    fdoDontgoBelowDomain = 0x0002,
    fdoReturnFSAncestors = 0x0008,
    fdoReturnOnlyFSDirs = 0x0001,
    fdoStatusText = 0x0004,
    fdoNewDialogStyle = 0x0040,
    fdoNoNewFolderButton = 0x0200,
};

// A set of TOptions as the OR of their flag values.
class TFolderOptions {
public:
    TFolderOptions() = default;
    TFolderOptions(std::initializer_list<TOptions> opts) {
        for (TOptions o : opts) flags_ |= static_cast<std::uint32_t>(o);
    }
    bool Has(TOptions o) const { return (flags_ & static_cast<std::uint32_t>(o)) != 0; }
    std::uint32_t Flags() const { return flags_; }
    bool operator==(const TFolderOptions&) const = default;

private:
    std::uint32_t flags_ = 0;
};

enum class TDialogPosition { fdpDefault, fdpScreenCenter, fdpXY };

class TFolderDialog {
public:
    TFolderDialog();

    QString Caption;   // the window's title when not empty
    QString Title;     // the text over the folders; the title when Caption is empty
    std::string Directory;
    TFolderOptions Options{TOptions::fdoNewDialogStyle};
    TDialogPosition DialogPosition = TDialogPosition::fdpDefault;
    int DialogX = 0;
    int DialogY = 0;
    // The window the dialog comes up in front of (the form that owns it).
    QWidget* Owner = nullptr;

    int ImageIndex() const { return 0; }
    std::string Version() const { return "1.0.2.0"; }
    // Kept for the component's shape: the version cannot be changed.
    void SetVersion(const std::string&) {}

    // True with Directory set to the chosen folder; false when cancelled.
    bool Execute();
};

} // namespace vlk
