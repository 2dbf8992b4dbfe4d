/*
 * Carries single-frame messages over local sockets, with one frame per connection in either
 * direction. On the receiving side TakeConnection admits a socket, ReadFrom collects its bytes in
 * a property on the socket until DecodePeerFrame reaches a verdict, and Drop ends it before
 * OnFrame sees the payload. That property also marks the socket as live, which lets read, close
 * and time-out handlers overlap without counting a connection twice. Sending either runs on the
 * event loop or blocks within one time budget.
 */
#include "PeerLink.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <QElapsedTimer>

#include <algorithm>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace vlk {

namespace {

// While a socket is counted in open_, this property holds a byte array, possibly empty. Drop sets
// it to an invalid QVariant, which is how later calls recognise a finished socket.
const char* const kBufferProp = "vlkPeerBuffer";

void PutU32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller makes sure that four bytes exist at the offset. The step through uint8_t keeps a byte
// such as 0x80 from being sign-extended into the higher bits. Bytes 00 04 00 00 give 1024.
std::uint32_t GetU32(const QByteArray& in, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
    return v;
}

} // namespace

QByteArray EncodePeerFrame(std::uint32_t kind, const QByteArray& payload) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(kPeerFrameHeader) + payload.size());
    PutU32(out, kind);
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
    return out;
}

// kind and payload are written only on Done. A header announcing 5 bytes needs 13 in all: 12 give
// NeedMore, 13 Done and 14 Bad.
TPeerDecode DecodePeerFrame(const QByteArray& bytes, std::uint32_t& kind, QByteArray& payload) {
    if (bytes.size() < static_cast<qsizetype>(kPeerFrameHeader)) return TPeerDecode::NeedMore;
    const std::uint32_t len = GetU32(bytes, 4);
    // Refused on its announcement, before any payload is waited for.
    if (len > kPeerMaxPayload) return TPeerDecode::Bad;
    const qsizetype total = static_cast<qsizetype>(kPeerFrameHeader) + static_cast<qsizetype>(len);
    if (bytes.size() < total) return TPeerDecode::NeedMore;
    if (bytes.size() > total) return TPeerDecode::Bad; // one frame per connection
    kind = GetU32(bytes, 0);
    payload = bytes.mid(static_cast<qsizetype>(kPeerFrameHeader));
    return TPeerDecode::Done;
}

// The bytes "ab", NUL, "cd" give "ab".
std::string PeerPayloadText(const QByteArray& payload) {
    const qsizetype nul = payload.indexOf('\0');
    return std::string(payload.constData(), static_cast<std::size_t>(nul < 0 ? payload.size() : nul));
}

// A slash is refused like any other character outside the set, so the result is a plain name and
// never a path.
std::string PeerSocketName(const std::string& setting) {
    if (setting.empty() || setting.front() == '.') return kPeerViewerDefault;
    for (char c : setting) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return kPeerViewerDefault;
    }
    return setting;
}

TPeerLink::TPeerLink(QObject* parent) : QObject(parent) {}

TPeerLink::~TPeerLink() = default;

long long TPeerLink::PeerUid(const QLocalSocket* socket) {
    if (!socket) return -1;
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0) return -1;
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel supplies these credentials, so they do not depend on anything the peer sends.
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return -1;
    return static_cast<long long>(cred.uid);
}

void TPeerLink::TakeConnection(QLocalSocket* socket) {
    if (!socket) return;
    socket->setParent(this);
    // An unknown peer is refused too: -1 cannot equal a user id, which is unsigned before it is
    // widened.
    if (open_ >= kPeerMaxConnections || PeerUid(socket) != static_cast<long long>(getuid())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++open_;
    socket->setProperty(kBufferProp, QByteArray());
    QPointer<QLocalSocket> guard(socket);
    // The limit runs from acceptance and is not renewed by arriving bytes, so a slow trickle does
    // not extend it. The guard turns null if the socket is deleted first.
    QTimer::singleShot(kPeerFrameTimeoutMs, this, [this, guard] {
        if (guard) Drop(guard);
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        // A frame may have arrived together with the close.
        if (socket->bytesAvailable() > 0) ReadFrom(socket);
        // Does nothing if the read above already dropped the socket.
        Drop(socket);
    });
    // Bytes that arrived before readyRead was connected may not raise the signal again.
    if (socket->bytesAvailable() > 0) ReadFrom(socket);
}

void TPeerLink::ReadFrom(QLocalSocket* socket) {
    if (socket->property(kBufferProp).isNull()) return; // already dropped
    QByteArray buf = socket->property(kBufferProp).toByteArray();
    // Read no further than a whole frame can reach, so a flood is cut short.
    const qsizetype limit = static_cast<qsizetype>(kPeerFrameHeader + kPeerMaxPayload) + 1;
    // A stored buffer is always shorter than its frame, so the count asked for stays positive. The
    // limit is 1033, one more than the largest frame of 1032, so that a surplus byte is noticed
    // and gives Bad.
    buf.append(socket->read(limit - buf.size()));
    std::uint32_t kind = 0;
    QByteArray payload;
    switch (DecodePeerFrame(buf, kind, payload)) {
    case TPeerDecode::NeedMore:
        socket->setProperty(kBufferProp, buf);
        return;
    case TPeerDecode::Bad:
        Drop(socket);
        return;
    case TPeerDecode::Done:
        // Dropped before the callback, so the connection no longer counts while the handler runs;
        // payload is a separate array and stays valid.
        Drop(socket);
        if (OnFrame) OnFrame(kind, payload);
        return;
    }
}

void TPeerLink::Drop(QLocalSocket* socket) {
    if (socket->property(kBufferProp).isNull()) return;
    socket->setProperty(kBufferProp, QVariant());
    --open_;
    // Disconnected before abort, which would otherwise emit disconnected and enter the handler
    // again. Deletion is deferred because this can run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TPeerLink::Send(const QString& serverPath, std::uint32_t kind, const QByteArray& payload, int timeoutMs) {
    auto* s = new QLocalSocket(this);
    const QByteArray frame = EncodePeerFrame(kind, payload);
    // The handlers are in place before connectToServer, since a local connection can succeed or
    // fail during that very call.
    connect(s, &QLocalSocket::connected, s, [s, frame] {
        s->write(frame);
        // Out now, not at the next turn of the event loop, which a busy
        // window may reach only after the time-out.
        s->flush();
        s->disconnectFromServer(); // after any bytes still pending
    });
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::errorOccurred, s, [s] { s->deleteLater(); });
    // The socket has often deleted itself by the time the timer fires.
    QPointer<QLocalSocket> guard(s);
    QTimer::singleShot(timeoutMs, this, [guard] {
        if (!guard) return;
        guard->abort();
        guard->deleteLater();
    });
    s->connectToServer(serverPath);
}

bool TPeerLink::SendBlocking(const QString& serverPath, std::uint32_t kind, const QByteArray& payload,
                             int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Every wait draws on the same budget: with a time-out of 200 ms and 50 spent connecting, 150
    // remain for writing and closing.
    auto left = [&] { return std::max(0, timeoutMs - static_cast<int>(clock.elapsed())); };
    QLocalSocket s;
    s.connectToServer(serverPath);
    if (!s.waitForConnected(left())) return false;
    s.write(EncodePeerFrame(kind, payload));
    bool ok = true;
    while (ok && s.bytesToWrite() > 0) ok = left() > 0 && s.waitForBytesWritten(left());
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(left());
    // True means that the frame was handed to the socket in time, not that the peer has read it.
    return ok;
}

} // namespace vlk
