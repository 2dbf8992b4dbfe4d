#pragma once
// The Notifier on message boxes: information, warnings and errors get OK,
// confirmations Yes and No. The program's main block installs it; an empty
// caption takes the application's title, as the old message boxes did.
#include "platform/core/Notifier.h"

#include <QMessageBox>
#include <QString>

#include <functional>

namespace vlk {

class QtNotifier : public Notifier {
public:
    MsgResult MessageBox(const std::string& text, const std::string& caption, MsgKind kind) override;
    // Status texts go to whatever shows them at the moment (the splash's log);
    // without a receiver they are dropped.
    void Status(const std::string& text) override;
    void Beep() override;

    std::function<void(const QString&)> OnStatus;
};

// The box a message of kind gets: its icon and buttons.
QMessageBox::Icon MessageIcon(MsgKind kind);
QMessageBox::StandardButtons MessageButtons(MsgKind kind);

} // namespace vlk
