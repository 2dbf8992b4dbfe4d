#include "platform/qt/HeldMessages.h"

#include <atomic>

namespace vlk {

namespace {
// The handler that prints when nothing holds: the one in place before the
// outermost holder. Other threads' messages go straight to it.
std::atomic<QtMessageHandler> passOn{nullptr};
// The innermost holder of this thread.
thread_local THeldQtMessages* current = nullptr;

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (const QtMessageHandler h = passOn.load()) h(type, context, text);
    else qt_message_output(type, context, text);
}
} // namespace

THeldQtMessages::THeldQtMessages() : outer_(current) {
    if (!outer_) passOn.store(qInstallMessageHandler(&THeldQtMessages::Handler));
    current = this;
}

THeldQtMessages::~THeldQtMessages() {
    current = outer_;
    if (outer_) {
        // An outer holder decides about them.
        outer_->held_.insert(outer_->held_.end(), held_.begin(), held_.end());
        return;
    }
    qInstallMessageHandler(passOn.load());
    const QMessageLogContext none;
    for (const Held& h : held_) PassOn(h.Type, none, h.Text);
}

void THeldQtMessages::Drop() { held_.clear(); }

void THeldQtMessages::Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current && type != QtFatalMsg) {
        current->held_.push_back({type, text});
        return;
    }
    PassOn(type, context, text);
}

} // namespace vlk
