// The built vlk as separate processes: stopped by SIGTERM as a desktop session
// stops it, two copies at once, each with its own slot and settings file, and
// their messages with a passage viewer played by the test.
#include "platform/core/IniStore.h"
#include "platform/qt/PeerLink.h"
#include "shell/UfmainPeers.h"
#include "store/UTypes.h"
#include "tests/support/Fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vlk {
namespace {

namespace fs = std::filesystem;

class Copies : public ::testing::Test {
protected:
    Copies() {
        fs::copy(VLK_SAMPLE_DATA_DIR, dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        runtime = dir.Path() + "run";
        fs::create_directories(runtime);
    }
    ~Copies() override {
        for (auto& p : running)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    QProcess* Start() {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VLK_HOME", QString::fromStdString(dir.Path()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.ConfigHome()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(VLK_EXE), {});
        EXPECT_TRUE(p->waitForStarted(5000));
        running.push_back(std::move(p));
        return running.back().get();
    }
    std::string Socket(int slot) const { return runtime + "/velkor/instance-" + std::to_string(slot) + ".sock"; }
    static bool WaitFor(const std::function<bool()>& ok, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!ok()) {
            if (t.elapsed() > ms) return false;
            QThread::msleep(20);
        }
        return true;
    }
    // SIGTERM, then the exit code (-1 when it did not end in time).
    static int Stop(QProcess* p) {
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        if (!p->waitForFinished(20000)) return -1;
        return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
    }
    std::string User(const std::string& name) const { return dir.ConfigHome() + "velkor/" + name; }
    int StartUpMode(const std::string& name) const {
        return static_cast<int>(IniStore(User(name)).ReadInteger("Misc", "StartUpMode", -1));
    }

    test::TempProgramDir dir;
    std::string runtime;
    std::vector<std::unique_ptr<QProcess>> running;
};

TEST_F(Copies, SigtermClosesAsTheUserWouldAndSaves) {
    QProcess* p = Start();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Socket(1)); }));
    EXPECT_EQ(Stop(p), 0);
    EXPECT_EQ(StartUpMode("VLK.ini"), 2);
    EXPECT_TRUE(fs::exists(User("NT.pre")));
}

// Lists edited since their last backup would bring the backup offer up at a
// close by the user; the session's signals end the program without it, after
// the saves of every exit, and the next start finds everything in order.
TEST_F(Copies, SessionSignalsSaveAndEndWithoutTheBackupOffer) {
    fs::create_directories(User("EditInfo/WL"));
    const std::string editInfo = User("EditInfo/WL/TR.ini");
    // The start-up has completed once it wrote its mode 2 anew (the file holds the last one's).
    auto stamp = [&] {
        std::error_code ec;
        return fs::last_write_time(User("VLK.ini"), ec);
    };
    auto startedUp = [&](const fs::file_time_type& before) {
        return WaitFor([&] { return stamp() != before && StartUpMode("VLK.ini") == 2; });
    };
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        std::ofstream(editInfo) << "[gloss]\nEditCnt=2\n";
        const auto before = stamp();
        QProcess* p = Start();
        ASSERT_TRUE(startedUp(before));
        // Written again by the exit, not left from the start-up.
        {
            IniStore settings(User("VLK.ini"));
            settings.WriteInteger("misc", "ZoomIdx", 7);
            ASSERT_TRUE(settings.Save());
        }
        fs::remove(User("NT.pre"));
        fs::remove(editInfo);
        ::kill(static_cast<pid_t>(p->processId()), signal);
        ASSERT_TRUE(p->waitForFinished(20000)) << "waits for an answer";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_EQ(IniStore(User("VLK.ini")).ReadInteger("misc", "ZoomIdx", -1), 0);
        EXPECT_TRUE(fs::exists(User("NT.pre")));
        // Still counted: the offer comes at the next close by the user.
        EXPECT_EQ(IniStore(editInfo).ReadInt32("gloss", "EditCnt", -1), 2);
        // Slot 1 is free again.
        EXPECT_FALSE(fs::exists(Socket(1)));
    }
    // A start after them is an ordinary one: slot 1, and no reset question
    // (which would hold the start-up before it completes).
    const auto before = stamp();
    QProcess* again = Start();
    ASSERT_TRUE(startedUp(before));
    EXPECT_TRUE(fs::exists(Socket(1)));
    EXPECT_EQ(Stop(again), 0);
}

TEST_F(Copies, SecondCopyHoldsSlotTwoAndItsOwnFile) {
    QProcess* one = Start();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Socket(1)); }));
    // Copy 1 has written its settings and presets once its start-up completed.
    ASSERT_TRUE(WaitFor([&] { return StartUpMode("VLK.ini") == 2; }));
    { std::ofstream(User("NT.pre"), std::ios::app) << "[Marker]\nkept=1\n"; }
    const std::string before = test::ReadFile(User("VLK.ini"));

    QProcess* two = Start();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Socket(2)); }));
    // Its own settings come from the factory file, without a question that would hold it.
    ASSERT_TRUE(WaitFor([&] { return StartUpMode("VLK.ini2") == 2; }));
    EXPECT_NE(test::ReadFile(User("NT.pre")).find("[Marker]"), std::string::npos);
    EXPECT_EQ(Stop(two), 0);
    EXPECT_EQ(StartUpMode("VLK.ini2"), 2);
    EXPECT_EQ(test::ReadFile(User("VLK.ini")), before);

    // Copy 1 ends while a new copy 2 runs: the next copy takes slot 1.
    QProcess* second = Start();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Socket(2)); }));
    EXPECT_EQ(Stop(one), 0);
    fs::remove(User("VLK.ini"));
    QProcess* three = Start();
    ASSERT_TRUE(WaitFor([&] { return StartUpMode("VLK.ini") == 2; }));
    EXPECT_FALSE(fs::exists(User("VLK.ini3")));
    EXPECT_EQ(Stop(three), 0);
    EXPECT_EQ(Stop(second), 0);
}

// The passage viewer: a server on its socket in the copies' runtime folder
// that records the passages it is told of.
class ViewerCopies : public Copies {
protected:
    ViewerCopies() {
        const std::string folder = runtime + "/velkor";
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        server.setSocketOptions(QLocalServer::UserAccessOption);
        EXPECT_TRUE(server.listen(QString::fromStdString(folder + "/vlk-viewer")));
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* s = server.nextPendingConnection()) link.TakeConnection(s);
        });
        link.OnFrame = [this](std::uint32_t kind, const QByteArray& p) {
            TVerseRef r;
            if (p.size() == 15) UnpackVerseRef(reinterpret_cast<const std::uint8_t*>(p.constData()), r);
            const std::string text = r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse);
            if (kind == kPeerPassage) passages.push_back(text);
            if (kind == kPeerCommand) closed.push_back(p);
        };
    }
    // Waits with the event loop running, so that the viewer takes its frames.
    static bool Until(const std::function<bool()>& ok, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!ok()) {
            if (t.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    static void Spin(int ms) { Until([] { return false; }, ms); }
    bool Send(int slot, std::uint32_t kind, const std::string& text) {
        return TPeerLink::SendBlocking(QString::fromStdString(Socket(slot)), kind,
                                       QByteArray(text.c_str(), static_cast<qsizetype>(text.size() + 1)), 1000);
    }
    long Count(const std::string& passage) const { return std::count(passages.begin(), passages.end(), passage); }
    // Sends a passage until the copy has taken it (frames are ignored while it
    // starts), and waits for n notices of it.
    bool Ready(int slot, const std::string& typed, const std::string& shown, long n) {
        return Until([&] {
            if (Count(shown) >= n) return true;
            Send(slot, kPeerCommand, "-v " + typed);
            Spin(200);
            return Count(shown) >= n;
        });
    }

    QLocalServer server;
    TPeerLink link;
    std::vector<std::string> passages;
    std::vector<QByteArray> closed;
};

TEST_F(ViewerCopies, OneCopyTakesPassagesAndTellsTheViewer) {
    QProcess* p = Start();
    ASSERT_TRUE(Ready(1, "JHN 1:14", "JHN 1:14", 1));
    Spin(300);
    passages.clear();

    ASSERT_TRUE(Send(1, kPeerSync, "JHN1:5"));
    ASSERT_TRUE(Until([&] { return Count("JHN 1:5") == 1; }));
    ASSERT_TRUE(Send(1, kPeerPassage, "JHN.1:3"));
    ASSERT_TRUE(Until([&] { return Count("JHN 1:3") == 1; }));

    // A malformed and an oversized frame: refused, and the copy runs on.
    ASSERT_TRUE(Send(1, kPeerSync, "JHNx:1"));
    {
        QLocalSocket s;
        s.connectToServer(QString::fromStdString(Socket(1)));
        ASSERT_TRUE(s.waitForConnected(1000));
        s.write(EncodePeerFrame(kPeerSync, QByteArray(2000, 'J')));
        s.waitForBytesWritten(1000);
        EXPECT_TRUE(Until([&] { return s.state() == QLocalSocket::UnconnectedState; }, 3000));
    }
    EXPECT_EQ(p->state(), QProcess::Running);
    ASSERT_TRUE(Send(1, kPeerSync, "JHN1:6"));
    ASSERT_TRUE(Until([&] { return Count("JHN 1:6") == 1; }));
    for (const char* passage : {"JHN 1:5", "JHN 1:3", "JHN 1:6"}) EXPECT_EQ(Count(passage), 1) << passage;

    EXPECT_EQ(Stop(p), 0);
    ASSERT_TRUE(Until([&] { return closed.size() == 1; }, 3000));
    EXPECT_EQ(closed[0], QByteArray(15, '\0'));
}

TEST_F(ViewerCopies, SecondCopyTakesTheFirstAlongButNotBack) {
    QProcess* one = Start();
    ASSERT_TRUE(Ready(1, "JHN 1:2", "JHN 1:2", 1));
    QProcess* two = Start();
    // Copy 2 has taken a passage once the first copy follows it as well.
    ASSERT_TRUE(Ready(2, "JHN 1:13", "JHN 1:13", 2));
    Spin(300);
    passages.clear();

    ASSERT_TRUE(Send(2, kPeerCommand, "-v JHN 1:14"));
    ASSERT_TRUE(Until([&] { return Count("JHN 1:14") == 2; }));
    ASSERT_TRUE(Send(1, kPeerCommand, "-v JHN 1:5"));
    ASSERT_TRUE(Until([&] { return Count("JHN 1:5") == 1; }));
    Spin(500);
    EXPECT_EQ(Count("JHN 1:14"), 2);
    EXPECT_EQ(Count("JHN 1:5"), 1) << "copy 1 took copy 2 along";

    EXPECT_EQ(Stop(two), 0);
    EXPECT_EQ(Stop(one), 0);
    EXPECT_TRUE(Until([&] { return closed.size() == 2; }, 3000));
}

} // namespace
} // namespace vlk
