#pragma once
// Messages with other programs over local sockets. A frame is a u32 kind, a
// u32 payload length (both little-endian) and the payload; a sender connects,
// writes one frame and closes. Receiving takes connections handed over by the
// instance slot's server and checks each peer: same user only, a bounded
// number of open connections, a time limit per frame and a small payload.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QLocalSocket;

namespace vlk {

constexpr std::uint32_t kPeerMaxPayload = 1024;
constexpr int kPeerMaxConnections = 8;
constexpr int kPeerFrameTimeoutMs = 1000;
constexpr std::size_t kPeerFrameHeader = 8;
inline const char* const kPeerViewerDefault = "vlk-viewer";

QByteArray EncodePeerFrame(std::uint32_t kind, const QByteArray& payload);

// Reads one frame from bytes received so far.
enum class TPeerDecode { NeedMore, Done, Bad };
TPeerDecode DecodePeerFrame(const QByteArray& bytes, std::uint32_t& kind, QByteArray& payload);

// A text payload ends at its first NUL or at the end of the frame.
std::string PeerPayloadText(const QByteArray& payload);

// The viewer's socket name from a setting: letters, digits, ".", "_" and "-"
// without a leading "."; anything else gives the default.
std::string PeerSocketName(const std::string& setting);

class TPeerLink : public QObject {
    Q_OBJECT
public:
    explicit TPeerLink(QObject* parent = nullptr);
    ~TPeerLink() override;

    // Takes an incoming connection (ownership passes here); it is closed at
    // once when the peer is another user or too many are open.
    void TakeConnection(QLocalSocket* socket);
    int OpenConnections() const { return open_; }

    // Called once per complete, well-formed frame.
    std::function<void(std::uint32_t kind, const QByteArray& payload)> OnFrame;

    // Sends one frame without blocking: connects, writes once connected and
    // gives up after timeoutMs. Nothing is reported back.
    void Send(const QString& serverPath, std::uint32_t kind, const QByteArray& payload, int timeoutMs);
    // For the shut-down notice only: blocks at most timeoutMs in total.
    static bool SendBlocking(const QString& serverPath, std::uint32_t kind, const QByteArray& payload,
                             int timeoutMs);

    // The user id of the peer of a connected socket, or -1 when unknown.
    static long long PeerUid(const QLocalSocket* socket);

private:
    void ReadFrom(QLocalSocket* socket);
    void Drop(QLocalSocket* socket);
    int open_ = 0;
};

} // namespace vlk
