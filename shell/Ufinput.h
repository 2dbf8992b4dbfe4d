#pragma once
// The one-line name box of the settings dialog: the name of a new sublinear
// line, preset or note folder. The name becomes part of a file or folder name
// and a value in the settings file, so ".", "/", "\" and control characters
// (a line break would split the settings line) are refused; ":" and "*" stay
// allowed, as Linux file names allow them.
#include <QDialog>
#include <QPoint>
#include <QString>

#include <string>

class QLineEdit;

namespace vlk {

// The refused characters of text in order with repeats, each as '<c>' (a
// control character as '#<code>'), joined by ","; empty when the name is clean.
std::string IllegalNameChars(const std::string& text);
inline constexpr const char* IllegalNameTail = " are illegal characters, please change.";

class TFrmInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInput(QWidget* parent = nullptr);

    // Empties the box, places its top-left corner at at, sets the caption and
    // runs it: 1 OK (the name in Edit1), 2 abandoned.
    int Ask(const QString& caption, QPoint at);
    std::string Text() const;

    QLineEdit* Edit1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void EnterPressed();
};

// The one box the program creates; the name question uses a box of its own without it.
extern TFrmInput* FrmInput;
// The box as the dialog services' name question.
bool AskNameWithBox(const QString& caption, QPoint at, std::string& name);

} // namespace vlk
