// The built vlk as separate processes: stopped by SIGTERM as a desktop session
// stops it, and two copies at once, each with its own slot and settings file.
#include "platform/core/IniStore.h"
#include "tests/support/Fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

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

} // namespace
} // namespace vlk
