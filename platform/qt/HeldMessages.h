#pragma once
// Holds what Qt would print (qDebug, qWarning, ...) while one step runs, so
// that the caller decides afterwards whether it was worth saying: Qt's own
// complaint about an attempt the program then makes good in another way is no
// failure for the user. Messages of the holder's thread are held (other
// threads' pass on); when a holder ends, what it still holds goes to the
// holder around it, or from the outermost to the handler in place before it.
// Holders live on one thread at a time (the user-interface thread).
#include <QString>
#include <QtMessageHandler>

#include <vector>

namespace vlk {

class THeldQtMessages {
public:
    THeldQtMessages();
    // Passes on whatever is still held.
    ~THeldQtMessages();
    THeldQtMessages(const THeldQtMessages&) = delete;
    THeldQtMessages& operator=(const THeldQtMessages&) = delete;

    // Forgets what is held: it will not be printed.
    void Drop();

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    struct Held {
        QtMsgType Type;
        QString Text;
    };
    std::vector<Held> held_;
    THeldQtMessages* outer_ = nullptr;
};

} // namespace vlk
