#include "platform/qt/DialogServices.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Desktop.h"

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

void PaintSwatch(QPushButton* b, std::uint32_t color) {
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

} // namespace

int PointsFromHeight(std::int32_t height) {
    return static_cast<int>(vlk::RoundHalfEven(std::abs(static_cast<double>(height)) * 72.0 / 96.0));
}

std::int32_t HeightFromPoints(int points) {
    return -static_cast<std::int32_t>(vlk::RoundHalfEven(points * 96.0 / 72.0));
}

DialogServices::~DialogServices() = default;

bool DialogServices::AskName(const QString& caption, QPoint at, std::string& name) {
    return nameBox ? nameBox(caption, at, name) : false;
}

bool DialogServices::ChooseColor(std::uint32_t& color, QWidget* parent) {
    const QColor c = QColorDialog::getColor(ToQColor(color), parent);
    if (!c.isValid()) return false;
    color = FromQColor(c);
    return true;
}

// Face, size in points, style and a colour swatch: the font dialog of Qt has no colour.
bool DialogServices::ChooseFont(FontChoice& font, QWidget* parent) {
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Font"));
    auto* form = new QFormLayout(&d);
    auto* face = new QFontComboBox(&d);
    face->setCurrentFont(QFont(QString::fromStdString(font.Name)));
    auto* size = new QSpinBox(&d);
    size->setRange(1, 200);
    size->setValue(std::max(1, PointsFromHeight(font.Height)));
    auto* bold = new QCheckBox(QStringLiteral("Bold"), &d);
    bold->setChecked(font.Bold);
    auto* italic = new QCheckBox(QStringLiteral("Italic"), &d);
    italic->setChecked(font.Italic);
    std::uint32_t color = font.Color;
    auto* swatch = new QPushButton(&d);
    PaintSwatch(swatch, color);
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
    font.Height = HeightFromPoints(size->value());
    font.Color = color;
    font.Bold = bold->isChecked();
    font.Italic = italic->isChecked();
    return true;
}

bool DialogServices::WarnOkCancel(const std::string& text, QWidget* parent) {
    return QMessageBox::warning(parent, QString(), QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Ok) == QMessageBox::Ok;
}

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
    QFileDialog d(parent, caption, QString::fromStdString(startFolder));
    d.setFileMode(QFileDialog::Directory);
    QFileDialog::Options opts = QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly;
    if (noNewFolder) opts |= QFileDialog::ReadOnly;
    d.setOptions(opts);
    d.adjustSize();
    d.move(FolderDialogPos(placement, d.size(), TheDesktop().VirtualRect(), d.pos()));
    if (d.exec() != QDialog::Accepted) return {};
    const QStringList chosen = d.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

std::string DialogServices::AskSaveFileName(const std::string& caption, const std::string& proposedPath,
                                           const std::string& filter, QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QString::fromStdString(caption), QString::fromStdString(proposedPath),
                                        QString::fromStdString(filter))
        .toStdString();
}

std::string DialogServices::AskOpenFileName(const std::string& caption, const std::string& folder,
                                            const std::string& filter, QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString::fromStdString(caption), QString::fromStdString(folder),
                                        QString::fromStdString(filter))
        .toStdString();
}

bool DialogServices::PrintSetup(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

DialogServices& TheDialogs() { return installed ? *installed : realDialogs; }
void SetDialogs(DialogServices* d) { installed = d; }
void SetNameBox(std::function<bool(const QString&, QPoint, std::string&)> box) { nameBox = std::move(box); }

} // namespace gfx
