/*
 * Claims a numbered slot for this process by locking its file, then opens a local server whose
 * socket carries the same number. The lock alone decides who owns a slot; the server can fail to
 * start and the slot is still held. Acquire runs first and fills the number, the list of others
 * and the error text, and Release undoes the first two in reverse order. Incoming connections go
 * from the server through TakeConnections to the OnConnection callback. InstanceAnswers is the
 * other end: it only probes whether a server accepts.
 */
#include "platform/qt/InstanceSlots.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

#include <chrono>
#include <cstdlib>

namespace vlk {

std::string InstanceRuntimeDir() {
    QString base;
    // A variable that is set but empty counts as unset.
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) base = QString::fromLocal8Bit(x);
    else base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    const QString dir = QDir(base).filePath("velkor");
    if (!QDir().mkpath(dir)) return {};
    // Other users must not take or fake our slots.
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return QDir(dir).absolutePath().toStdString() + "/";
}

std::string InstanceLockPath(int slot) { return InstanceRuntimeDir() + "instance-" + std::to_string(slot) + ".lock"; }

std::string InstanceSocketPath(int slot) { return InstanceRuntimeDir() + "instance-" + std::to_string(slot) + ".sock"; }

TInstanceSlot::TInstanceSlot() = default;

TInstanceSlot::~TInstanceSlot() { Release(); }

// Goes through every slot even after taking one, so that others_ is complete. With slots 1 and 3
// held elsewhere and 2 free, it returns 2 and others_ is {1, 3}.
int TInstanceSlot::Acquire() {
    Release();
    error_.clear();
    for (int k = 1; k <= InstanceSlotCount; ++k) {
        auto lock = std::make_unique<QLockFile>(QString::fromStdString(InstanceLockPath(k)));
        // Only a dead owner makes a lock stale, never its age: copies run for days.
        lock->setStaleLockTime(std::chrono::milliseconds(0));
        if (number_ != 0) {
            // Above our own slot only look, so that a copy starting now never
            // finds a slot held for a moment by us.
            qint64 pid = 0;
            QString host, app;
            // Signal 0 delivers nothing and only tests that the process exists; EPERM means it
            // exists but may not be signalled. A lock file left by a dead process is therefore not
            // counted.
            if (lock->getLockInfo(&pid, &host, &app) && pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
                others_.push_back(k);
            continue;
        }
        if (!lock->tryLock(0)) {
            others_.push_back(k);
            continue;
        }
        number_ = k;
        lock_ = std::move(lock);
    }
    if (number_ == 0) return 0;

    const std::string path = InstanceSocketPath(number_);
    if (path.size() > MaxSocketPathBytes) {
        error_ = "The instance socket path is longer than " + std::to_string(MaxSocketPathBytes) + " bytes: " + path;
        return number_;
    }
    const QString qpath = QString::fromStdString(path);
    // A killed copy leaves its socket file behind; we hold its lock now.
    QLocalServer::removeServer(qpath);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(qpath)) {
        error_ = "Cannot listen on " + path + ": " + server_->errorString().toStdString();
        server_.reset();
        return number_;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { TakeConnections(); });
    return number_;
}

void TInstanceSlot::TakeConnections() {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        if (OnConnection) {
            OnConnection(s);
        } else {
            s->abort();
            s->deleteLater();
        }
    }
}

// The server closes while the lock is still held: closing removes the socket file, and after the
// unlock that path may already belong to a new owner. Calling it with nothing held is harmless.
void TInstanceSlot::Release() {
    if (server_) server_->close();
    server_.reset();
    if (lock_) lock_->unlock();
    lock_.reset();
    number_ = 0;
    others_.clear();
}

bool TInstanceSlot::Listening() const { return server_ && server_->isListening(); }

// Success means the connection was accepted; no data is exchanged. The pause matters because a
// missing socket fails at once, without using up the wait. With the defaults, 11 waits and 10
// pauses of 10 ms each give roughly 210 ms at worst.
bool InstanceAnswers(const std::string& serverPath, int tries, int delayMs) {
    if (serverPath.empty() || serverPath.size() > MaxSocketPathBytes) return false;
    for (int i = 0; i < tries; ++i) {
        QLocalSocket s;
        s.connectToServer(QString::fromStdString(serverPath));
        if (s.waitForConnected(delayMs)) {
            s.abort();
            return true;
        }
        if (i + 1 < tries) QThread::msleep(static_cast<unsigned long>(delayMs));
    }
    return false;
}

} // namespace vlk
