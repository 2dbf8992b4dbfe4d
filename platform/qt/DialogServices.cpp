#include "platform/qt/DialogServices.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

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

DialogServices& TheDialogs() { return installed ? *installed : realDialogs; }
void SetDialogs(DialogServices* d) { installed = d; }
void SetNameBox(std::function<bool(const QString&, QPoint, std::string&)> box) { nameBox = std::move(box); }

} // namespace gfx
