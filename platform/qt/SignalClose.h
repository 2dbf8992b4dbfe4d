#pragma once
// SIGTERM, SIGINT and SIGHUP as a close of the program: the handler only
// writes a byte to a pipe; a socket notifier on the other end calls back on
// the user-interface thread, where closing the window is safe. A desktop
// session ends programs this way (SIGTERM at logout, SIGHUP when the terminal
// that started one goes). While the object lives its handlers replace the
// previous ones, which come back when it ends.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vlk {

class TSignalClose : public QObject {
    Q_OBJECT
public:
    explicit TSignalClose(std::function<void()> onSignal);
    ~TSignalClose() override;
    bool Installed() const { return installed_; }

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

} // namespace vlk
