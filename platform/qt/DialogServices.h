#pragma once
// The small modal questions the windows ask: a name, a colour, a font with its
// colour, a warning the user may accept or cancel, a folder, and where to save
// a file, and which file to open. Every form asks them through TheDialogs(), so tests install a
// scripted answerer and no real dialog ever blocks a test. The name box itself belongs to the application:
// it installs it with SetNameBox.
//
// parent: the window that asks. Each dialog comes up in front of it (of the
// active window when there is none), also in front of a window that stays on
// top of the others.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QPrinter;
class QWidget;

namespace gfx {

// A font as the settings keep it: face, height in pixels (negative: character
// height, as the stored line fonts have it), colour 0x00BBGGRR and style bits.
struct FontChoice {
    std::string Name;
    std::int32_t Height = -13;
    std::uint32_t Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const FontChoice&) const = default;
};

// Heights in pixels and sizes in points at 96 dots per inch. A negative
// height is a character height; its point size is rounded half to even.
int PointsFromHeight(std::int32_t height);
std::int32_t HeightFromPoints(int points);

// Where the folder chooser stands: where the window system puts it, centred
// on the rectangle over all screens, or with its top-left corner at At.
struct FolderPlacement {
    enum Kind { Default, ScreenCenter, XY };
    Kind Place = Default;
    QPoint At;
};

// The folder chooser's top-left corner for a window of size dialog whose own
// corner is own. Centring halves with truncation; negative coordinates of XY
// become 0.
QPoint FolderDialogPos(const FolderPlacement& placement, QSize dialog, QRect virtualScreen, QPoint own);

class DialogServices {
public:
    virtual ~DialogServices();
    // caption: the box's title; at: its top-left corner on the screen. True
    // with a name the box accepted.
    virtual bool AskName(const QString& caption, QPoint at, std::string& name);
    // True when the user chose; colour stays as it was otherwise.
    virtual bool ChooseColor(std::uint32_t& color, QWidget* parent);
    virtual bool ChooseFont(FontChoice& font, QWidget* parent);
    // A warning with OK and Cancel: true for OK.
    virtual bool WarnOkCancel(const std::string& text, QWidget* parent);
    // A folder chooser opened on startFolder: the chosen folder, or empty when
    // the user cancelled. noNewFolder hides the means of making a folder.
    virtual std::string AskFolder(const QString& caption, const std::string& startFolder,
                                  const FolderPlacement& placement, bool noNewFolder = false,
                                  QWidget* parent = nullptr);
    // The path to save to, or empty when the user cancelled. filter as the
    // file dialog takes it ("PNG (*.png)"); the dialog asks before it overwrites.
    virtual std::string AskSaveFileName(const std::string& caption, const std::string& proposedPath,
                                        const std::string& filter, QWidget* parent = nullptr);
    // The existing file to open, or empty when the user cancelled. The dialog
    // opens in folder; filter as for AskSaveFileName ("Text (*.txt)").
    virtual std::string AskOpenFileName(const std::string& caption, const std::string& folder,
                                        const std::string& filter, QWidget* parent = nullptr);
    // The printer set-up (printer, paper, orientation, printing to a PDF
    // file) on printer, without page range or copies. True when accepted.
    virtual bool PrintSetup(QPrinter& printer, QWidget* parent);
};

// The services in use; never null.
DialogServices& TheDialogs();
// Installs d (not owned) or, with nullptr, the real dialogs.
void SetDialogs(DialogServices* d);
// The real name box: (caption, place, name) -> accepted. Without one AskName answers false.
void SetNameBox(std::function<bool(const QString&, QPoint, std::string&)> box);

} // namespace gfx
