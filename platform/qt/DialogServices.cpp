/*
 * Builds the modal Qt dialogs, runs each to its end and turns the outcome into a bool or a path.
 * The dialogs live on the stack and follow one pattern: find the owner window, construct, raise to
 * the owner's level, set up, exec. Results reach the caller's variables only after acceptance, and
 * an empty path stands for a cancelled chooser. TheDialogs picks the installed services or the
 * real ones on each call.
 */
#include "platform/qt/DialogServices.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QFontComboBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cstdlib>

namespace gfx {

namespace {

DialogServices realDialogs;
DialogServices* installed = nullptr;
std::function<bool(const QString&, QPoint, std::string&)> nameBox;

// QColor::name gives #rrggbb, a form that style sheets read directly.
void PaintSwatch(QPushButton* b, std::uint32_t color) {
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

// The window a dialog belongs to: the one that asked, else the active one.
QWidget* OwnerOf(QWidget* parent) {
    // A control inside a window may ask, so its top-level window becomes the owner. Without a
    // parent the result can be null, when no window of the program is active.
    if (parent) return parent->window();
    return QApplication::activeWindow();
}

// A dialog comes up in front of the window that opened it: it is that
// window's transient (its parent) and, where that window stays on top of the
// others, stays on top as well, or the window manager keeps it underneath.
void InFrontOf(QDialog& d, QWidget* owner) {
    // Called before exec, because changing the window flags of a visible widget hides it.
    if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint)) d.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

// The sign is dropped, so -13 and 13 both give 9.75 and thus 10 points. Whole points are coarser
// than pixels: -14 gives 10.5, which goes to the even 10 as well, and 10 points turn back into
// -13.
int PointsFromHeight(std::int32_t height) {
    return static_cast<int>(vlk::RoundHalfEven(std::abs(static_cast<double>(height)) * 72.0 / 96.0));
}

// The result is negative, a character height: 9 points give -12, and 10 points give 13.33 and so
// -13.
std::int32_t HeightFromPoints(int points) {
    return -static_cast<std::int32_t>(vlk::RoundHalfEven(points * 96.0 / 72.0));
}

DialogServices::~DialogServices() = default;

bool DialogServices::AskName(const QString& caption, QPoint at, std::string& name) {
    return nameBox ? nameBox(caption, at, name) : false;
}

bool DialogServices::ChooseColor(std::uint32_t& color, QWidget* parent) {
    QWidget* owner = OwnerOf(parent);
    QColorDialog d(ToQColor(color), owner);
    InFrontOf(d, owner);
    // The colour is checked as well as the button, so the caller's value is replaced only by a
    // real colour.
    if (d.exec() != QDialog::Accepted || !d.selectedColor().isValid()) return false;
    color = FromQColor(d.selectedColor());
    return true;
}

// Face, size in points, style and a colour swatch: the font dialog of Qt has no colour.
bool DialogServices::ChooseFont(FontChoice& font, QWidget* parent) {
    QWidget* owner = OwnerOf(parent);
    // The widgets made below have the dialog as their parent and are deleted with it when this
    // method returns.
    QDialog d(owner);
    InFrontOf(d, owner);
    d.setWindowTitle(QStringLiteral("Font"));
    auto* form = new QFormLayout(&d);
    auto* face = new QFontComboBox(&d);
    face->setCurrentFont(QFont(QString::fromStdString(font.Name)));
    auto* size = new QSpinBox(&d);
    size->setRange(1, 200);
    // Height 0 would give 0 points, below the smallest size offered. Sizes above 200 are held at
    // 200 by the range, which is why the range is set first.
    size->setValue(std::max(1, PointsFromHeight(font.Height)));
    auto* bold = new QCheckBox(QStringLiteral("Bold"), &d);
    bold->setChecked(font.Bold);
    auto* italic = new QCheckBox(QStringLiteral("Italic"), &d);
    italic->setChecked(font.Italic);
    // The swatch changes this copy; the caller's colour is written only after OK, so Cancel also
    // drops a colour picked meanwhile.
    std::uint32_t color = font.Color;
    auto* swatch = new QPushButton(&d);
    PaintSwatch(swatch, color);
    // The captured locals outlive the connection's use, since clicks arrive only while exec below
    // is running. Asking through TheDialogs lets installed services answer here too, and passing
    // the font dialog as parent puts the colour dialog in front of it.
    QObject::connect(swatch, &QPushButton::clicked, &d, [&] {
        if (TheDialogs().ChooseColor(color, &d)) PaintSwatch(swatch, color);
    });
    form->addRow(QStringLiteral("Font"), face);
    form->addRow(QStringLiteral("Size"), size);
    form->addRow(bold);
    form->addRow(italic);
    form->addRow(QStringLiteral("Color"), swatch);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(buttons);
    if (d.exec() != QDialog::Accepted) return false;
    // Stored faces are at most 50 characters.
    font.Name = face->currentFont().family().left(50).toStdString();
    // The height is stored as a character height even if it came in as a positive one.
    font.Height = HeightFromPoints(size->value());
    font.Color = color;
    font.Bold = bold->isChecked();
    font.Italic = italic->isChecked();
    return true;
}

bool DialogServices::WarnOkCancel(const std::string& text, QWidget* parent) {
    QWidget* owner = OwnerOf(parent);
    // Closing the box or pressing Escape counts as Cancel, so only the OK button yields true.
    QMessageBox box(QMessageBox::Warning, QString(), QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel,
                    owner);
    box.setDefaultButton(QMessageBox::Ok);
    InFrontOf(box, owner);
    return box.exec() == QMessageBox::Ok;
}

// For a dialog of 601 by 401 on a rectangle of 1920 by 1080 at the origin, centring gives x = 960
// - 300 = 660 and y = 540 - 200 = 340. The rectangle's own corner is added because it can be
// negative when a screen lies left of or above the primary one.
QPoint FolderDialogPos(const FolderPlacement& placement, QSize dialog, QRect virtualScreen, QPoint own) {
    switch (placement.Place) {
    case FolderPlacement::ScreenCenter:
        // Integer division truncates toward zero, as the halves must.
        return {virtualScreen.x() + virtualScreen.width() / 2 - dialog.width() / 2,
                virtualScreen.y() + virtualScreen.height() / 2 - dialog.height() / 2};
    case FolderPlacement::XY:
        return {std::max(0, placement.At.x()), std::max(0, placement.At.y())};
    case FolderPlacement::Default:
        break;
    }
    return own;
}

// Qt's own dialog rather than the platform's, because only that one can be placed.
std::string DialogServices::AskFolder(const QString& caption, const std::string& startFolder,
                                      const FolderPlacement& placement, bool noNewFolder, QWidget* parent) {
    QWidget* owner = OwnerOf(parent);
    QFileDialog d(owner, caption, QString::fromStdString(startFolder));
    InFrontOf(d, owner);
    d.setFileMode(QFileDialog::Directory);
    // The options are collected first because setOptions replaces the whole set. ReadOnly is what
    // takes away the making of folders.
    QFileDialog::Options opts = QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly;
    if (noNewFolder) opts |= QFileDialog::ReadOnly;
    d.setOptions(opts);
    // The placement needs the final size; before this call the dialog has not been fitted to its
    // contents, and centring would use the wrong halves.
    d.adjustSize();
    // A dialog moved by hand is no longer centred on its parent.
    if (placement.Place != FolderPlacement::Default)
        d.move(FolderDialogPos(placement, d.size(), TheDesktop().VirtualRect(), d.pos()));
    if (d.exec() != QDialog::Accepted) return {};
    const QStringList chosen = d.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

namespace {
// The one file a file dialog was accepted with, or empty.
std::string AskFile(QWidget* parent, const std::string& caption, const std::string& path, const std::string& filter,
                    QFileDialog::AcceptMode mode) {
    QWidget* owner = OwnerOf(parent);
    QFileDialog d(owner, QString::fromStdString(caption), QString::fromStdString(path), QString::fromStdString(filter));
    InFrontOf(d, owner);
    d.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet, while opening insists on a file that
    // does.
    d.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted) return {};
    const QStringList chosen = d.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}
} // namespace

std::string DialogServices::AskSaveFileName(const std::string& caption, const std::string& proposedPath,
                                           const std::string& filter, QWidget* parent) {
    return AskFile(parent, caption, proposedPath, filter, QFileDialog::AcceptSave);
}

std::string DialogServices::AskOpenFileName(const std::string& caption, const std::string& folder,
                                            const std::string& filter, QWidget* parent) {
    return AskFile(parent, caption, folder, filter, QFileDialog::AcceptOpen);
}

bool DialogServices::PrintSetup(QPrinter& printer, QWidget* parent) {
    QWidget* owner = OwnerOf(parent);
    // The dialog works on the caller's printer itself, so the accepted choices are in it when this
    // returns true.
    QPrintDialog dialog(&printer, owner);
    InFrontOf(dialog, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

// The pointer is read on each call, so code should ask again rather than keep the reference across
// a SetDialogs.
DialogServices& TheDialogs() { return installed ? *installed : realDialogs; }
void SetDialogs(DialogServices* d) { installed = d; }
void SetNameBox(std::function<bool(const QString&, QPoint, std::string&)> box) { nameBox = std::move(box); }

} // namespace gfx
