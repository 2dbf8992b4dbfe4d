/*
 * Asks for a name in a small modal box and hands it back if it holds no refused character. Return
 * leads to EnterPressed, which ends the run with 1 or 2 or keeps the box open, and Ask passes that
 * result on to AskNameWithBox.
 */
#include "shell/Ufinput.h"

#include "platform/qt/DialogServices.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

namespace vlk {

// Reading the bytes as unsigned lets the parts of a UTF-8 letter, which are 128 or more, pass; as
// signed values they would fall below 32 and be refused. "a.b/" gives '.','/' and a tab gives
// '#9'.
std::string IllegalNameChars(const std::string& text) {
    std::string list;
    for (unsigned char c : text) {
        std::string item;
        if (c == '.' || c == '/' || c == '\\')
            item = std::string("'") + static_cast<char>(c) + "'";
        else if (c < 32 || c == 127)
            item = "'#" + std::to_string(c) + "'";
        else
            continue;
        if (!list.empty()) list += ',';
        list += item;
    }
    return list;
}

TFrmInput::TFrmInput(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmInput"));
    setWindowTitle(QStringLiteral("Input"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(122);
    lay->addWidget(Edit1);
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

int TFrmInput::Ask(const QString& caption, QPoint at) {
    Edit1->clear();
    move(at);
    setWindowTitle(caption);
    Edit1->setFocus();
    // Closing the box by its frame ends here as 2 whatever code the base class leaves, since
    // anything but 1 counts as abandoned.
    return exec() == 1 ? 1 : 2;
}

std::string TFrmInput::Text() const { return Edit1->text().toStdString(); }

void TFrmInput::EnterPressed() {
    const std::string text = Text();
    if (text.empty()) {
        done(2);
        return;
    }
    const std::string list = IllegalNameChars(text);
    if (list.empty()) {
        done(1);
        return;
    }
    // OK keeps the box open for a correction.
    if (!gfx::TheDialogs().WarnOkCancel(list + IllegalNameTail, this)) done(2);
}

void TFrmInput::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        EnterPressed();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmInput::closeEvent(QCloseEvent* e) {
    setResult(2);
    QDialog::closeEvent(e);
}

TFrmInput* FrmInput = nullptr;

bool AskNameWithBox(const QString& caption, QPoint at, std::string& name) {
    std::unique_ptr<TFrmInput> own;
    TFrmInput* box = FrmInput;
    if (!box) {
        own = std::make_unique<TFrmInput>();
        box = own.get();
    }
    // An abandoned question leaves name as it was. A box made here lives until the return, so its
    // text can still be read.
    if (box->Ask(caption, at) != 1) return false;
    name = box->Text();
    return true;
}

} // namespace vlk
