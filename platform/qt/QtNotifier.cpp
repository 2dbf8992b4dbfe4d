/*
 * Shows messages as modal Qt boxes and turns the pressed button into a MsgResult. The kind alone
 * picks icon and buttons, through two free functions.
 */
#include "QtNotifier.h"

#include <QApplication>
#include <QGuiApplication>

namespace vlk {

QMessageBox::Icon MessageIcon(MsgKind kind) {
    switch (kind) {
    case MsgKind::Info: return QMessageBox::Information;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Confirm: return QMessageBox::Question;
    }
    // Reached by a value outside the four cases above, which then shows as information.
    return QMessageBox::Information;
}

QMessageBox::StandardButtons MessageButtons(MsgKind kind) {
    return kind == MsgKind::Confirm ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
}

MsgResult QtNotifier::MessageBox(const std::string& text, const std::string& caption, MsgKind kind) {
    const QString title =
        caption.empty() ? QGuiApplication::applicationDisplayName() : QString::fromStdString(caption);
    QMessageBox box(MessageIcon(kind), title, QString::fromStdString(text), MessageButtons(kind),
                    QApplication::activeWindow());
    // Start-up messages come while the splash stays on top; the box must not hide under it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int answer = box.exec();
    if (kind != MsgKind::Confirm) return MsgResult::Ok;
    // Anything but Yes counts as No, so a confirmation dismissed with Escape refuses.
    return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

void QtNotifier::Status(const std::string& text) {
    // The callback is tested first because calling an empty std::function throws
    // bad_function_call.
    if (OnStatus) OnStatus(QString::fromStdString(text));
}

void QtNotifier::Beep() { QApplication::beep(); }

} // namespace vlk
