#include "platform/qt/HeldMessages.h"

#include <QThread>

namespace vlk {

namespace {
// The innermost holder; messages from other threads pass straight on.
THeldQtMessages* current = nullptr;
QThread* holderThread = nullptr;
} // namespace

THeldQtMessages::THeldQtMessages() : outer_(current) {
    current = this;
    holderThread = QThread::currentThread();
    before_ = qInstallMessageHandler(&THeldQtMessages::Handler);
}

THeldQtMessages::~THeldQtMessages() {
    qInstallMessageHandler(before_);
    current = outer_;
    if (!current) holderThread = nullptr;
    // The handler before this one prints them, or holds them for an outer holder.
    const QMessageLogContext none;
    for (const Held& h : held_) {
        if (before_) before_(h.Type, none, h.Text);
        else qt_message_output(h.Type, none, h.Text);
    }
}

void THeldQtMessages::Drop() { held_.clear(); }

void THeldQtMessages::Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current && QThread::currentThread() == holderThread && type != QtFatalMsg) {
        current->held_.push_back({type, text});
        return;
    }
    QtMessageHandler next = current ? current->before_ : nullptr;
    if (next) next(type, context, text);
    else qt_message_output(type, context, text);
}

} // namespace vlk
