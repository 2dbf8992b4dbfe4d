/*
 * Passes termination signals to a callback in the event loop through a non-blocking pipe. Handler
 * and object share file-level state, so one instance at a time can be installed.
 */
#include "SignalClose.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vlk {

namespace {
int pipeFds[2] = {-1, -1};
struct sigaction oldTerm {};
struct sigaction oldInt {};
struct sigaction oldHup {};

void OnSignal(int) {
    const char b = 1;
    // Nothing else is async-signal-safe here; a full pipe already holds a pending close.
    [[maybe_unused]] const auto n = ::write(pipeFds[1], &b, 1);
}
} // namespace

TSignalClose::TSignalClose(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    // While another instance holds the pipe, or when no pipe can be made, this one stays
    // uninstalled and leaves the signal handlers alone.
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Empties the pipe, so several signals waiting together give one callback.
        while (::read(pipeFds[0], buf, sizeof buf) > 0) {
        }
        if (onSignal_) onSignal_();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &oldTerm);
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGHUP, &sa, &oldHup);
    installed_ = true;
}

TSignalClose::~TSignalClose() {
    if (!installed_) return;
    // The old handlers return before the pipe closes, so OnSignal cannot write to a closed
    // descriptor.
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

} // namespace vlk
