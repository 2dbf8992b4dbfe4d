/*
 * Checks the messages passed between program instances over a local socket, first the byte format
 * alone and then real connections. A frame is a four-byte kind, a four-byte payload length, both
 * lowest byte first, and then the payload. The fixture's server hands each connection to a link,
 * whose OnFrame collects what arrives in got. Both ends live on one thread, so tests must wait
 * with WaitFor, which runs the event loop.
 */
#include "platform/qt/PeerLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace vlk;

namespace {

struct Received {
    std::uint32_t kind;
    QByteArray payload;
};

// A server standing in for an instance slot, handing its connections to a link.
struct PeerFixture : ::testing::Test {
    QTemporaryDir dir;
    QLocalServer server;
    TPeerLink link;
    std::vector<Received> got;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        server.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(server.listen(Path()));
        // One signal may stand for several waiting connections, so the queue is emptied until it
        // gives null.
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* s = server.nextPendingConnection()) link.TakeConnection(s);
        });
        link.OnFrame = [this](std::uint32_t k, const QByteArray& p) { got.push_back({k, p}); };
    }
    QString Path() const { return dir.filePath("instance-1.sock"); }

    // Runs events in slices of about 10 ms until the condition holds or time is up. The condition
    // is asked once more at the end, so success in the last slice counts.
    template <class Pred> bool WaitFor(Pred done, int ms = 2000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // Writes raw bytes on a fresh connection and keeps it open until told.
    QLocalSocket* Raw(const QByteArray& bytes) {
        // The socket has no parent, so the caller must delete it. The waits below do not run the
        // event loop; the link sees the bytes only at the next WaitFor.
        auto* s = new QLocalSocket;
        s->connectToServer(Path());
        EXPECT_TRUE(s->waitForConnected(1000));
        s->write(bytes);
        s->waitForBytesWritten(1000);
        return s;
    }
};

QByteArray Header(std::uint32_t kind, std::uint32_t len) {
    QByteArray h = EncodePeerFrame(kind, {});
    // Overwrites the length in bytes 4 to 7, lowest first, so a header can announce a payload that
    // never follows; 15 becomes 0F 00 00 00.
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((len >> (8 * i)) & 0xFF);
    return h;
}

} // namespace

TEST(PeerCodec, FramesTextAndNames) {
    // The count of 7 takes in the NUL after the six characters, which is the last 00 in the hex
    // below.
    const QByteArray f = EncodePeerFrame(2, QByteArray("MAT5:3", 7));
    EXPECT_EQ(f.toHex(), QByteArray("02000000070000004d4154353a3300"));
    std::uint32_t kind = 0;
    QByteArray payload;
    EXPECT_EQ(DecodePeerFrame(f.left(7), kind, payload), TPeerDecode::NeedMore);
    // The 8-byte header is complete here, but only 2 of the 7 payload bytes have come.
    EXPECT_EQ(DecodePeerFrame(f.left(10), kind, payload), TPeerDecode::NeedMore);
    ASSERT_EQ(DecodePeerFrame(f, kind, payload), TPeerDecode::Done);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(PeerPayloadText(payload), "MAT5:3");
    EXPECT_EQ(PeerPayloadText(QByteArray("JHN")), "JHN"); // no NUL: up to the end
    // The announced length alone condemns the frame; asking for more would mean collecting 16 MB
    // first.
    EXPECT_EQ(DecodePeerFrame(Header(1, 16u << 20), kind, payload), TPeerDecode::Bad);
    EXPECT_EQ(DecodePeerFrame(f + "x", kind, payload), TPeerDecode::Bad);

    EXPECT_EQ(PeerSocketName("my-viewer_2.x"), "my-viewer_2.x");
    for (const char* bad : {"", ".hidden", "../x", "a/b", "a b", "v\xC3\xA9"})
        EXPECT_EQ(PeerSocketName(bad), "vlk-viewer") << bad;
}

TEST_F(PeerFixture, SendsAndReceivesBetweenLinks) {
    TPeerLink sender;
    sender.Send(Path(), 1, QByteArray(15, '\x07'), 1000);
    ASSERT_TRUE(WaitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].kind, 1u);
    EXPECT_EQ(got[0].payload, QByteArray(15, '\x07'));
    // The receiving link lets go of a connection once its frame is in.
    EXPECT_TRUE(WaitFor([&] { return link.OpenConnections() == 0; }));

    EXPECT_TRUE(TPeerLink::SendBlocking(Path(), 10, QByteArray(15, '\0'), 1000));
    ASSERT_TRUE(WaitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1].kind, 10u);

    // Nobody listening: the send gives up quietly, the blocking one within its bound.
    sender.Send(dir.filePath("vlk-viewer"), 1, {}, 100);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(TPeerLink::SendBlocking(dir.filePath("vlk-viewer"), 10, {}, 1000));
    EXPECT_LT(t.elapsed(), 1500);
}

TEST_F(PeerFixture, BadFramesCloseTheirConnectionOnly) {
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"16 MB announced", Header(1, 16u << 20)},
        {"just over the limit", Header(1, kPeerMaxPayload + 1) + QByteArray(1025, 'x')},
        {"bytes after the frame", EncodePeerFrame(2, "JHN1:1") + "junk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocalSocket* s = Raw(c.bytes);
        EXPECT_TRUE(WaitFor([&] { return s->state() == QLocalSocket::UnconnectedState; }));
        delete s;
        EXPECT_TRUE(WaitFor([&] { return link.OpenConnections() == 0; }));
    }
    // The third case began with a complete frame, yet the bytes after it keep that frame from
    // being delivered too.
    EXPECT_TRUE(got.empty());
    TPeerLink sender;
    sender.Send(Path(), 2, QByteArray("JHN1:1", 7), 1000);
    EXPECT_TRUE(WaitFor([&] { return got.size() == 1; }));
}

TEST_F(PeerFixture, SlowAndSurplusConnectionsAreDropped) {
    std::vector<QLocalSocket*> idle;
    // Each sends 5 of the 8 header bytes and then stalls. Two more than the limit are opened, so
    // exactly two must be closed at once.
    for (int i = 0; i < kPeerMaxConnections + 2; ++i) idle.push_back(Raw(Header(1, 15).left(5)));
    ASSERT_TRUE(WaitFor([&] {
        int closed = 0;
        for (auto* s : idle) closed += s->state() == QLocalSocket::UnconnectedState;
        return closed == 2 && link.OpenConnections() == kPeerMaxConnections;
    }));
    // An incomplete frame does not hold its connection past the time limit.
    EXPECT_TRUE(WaitFor([&] { return link.OpenConnections() == 0; }, 3000));
    for (auto* s : idle) delete s;
    TPeerLink sender;
    sender.Send(Path(), 1, QByteArray(15, '\0'), 1000);
    // Arrival shows that the dropped connections gave their places back.
    EXPECT_TRUE(WaitFor([&] { return got.size() == 1; }));
}
