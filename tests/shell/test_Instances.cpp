/*
 * Plays several running copies inside one process: each TInstanceSlot object stands for one copy
 * and competes for the numbers 1 to 3, while NumberInstance takes a number for the process-wide
 * slot. A number stays taken until its holder releases it, so the order of Acquire and Release
 * decides what the next copy gets. The later tests cover a full table, the files a dead process
 * leaves and a socket path over the length limit.
 */
#include "tests/shell/ShellFixture.h"

#include "platform/qt/InstanceSlots.h"
#include "shell/UInstances.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"

#include <QLocalSocket>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace vlk::test {
namespace {

using InstanceTest = ShellTest;

TEST_F(InstanceTest, CopiesTakeTheLowestFreeSlot) {
    EXPECT_EQ(InstanceRuntimeDir(), runtime + "velkor/");
    struct stat st{};
    ASSERT_EQ(::stat((runtime + "velkor").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(NumberInstance(), "(1) VLK");
    EXPECT_EQ(AppInfo.InstanceNo, 1);
    EXPECT_FALSE(OtherCopyFound);
    EXPECT_TRUE(InstanceSlot().Listening());
    EXPECT_EQ(SetReadyTitle(), "[1] VLK");

    TInstanceSlot second, third, fourth;
    EXPECT_EQ(second.Acquire(), 2);
    EXPECT_EQ(second.Others(), std::vector<int>{1});
    EXPECT_EQ(third.Acquire(), 3);
    EXPECT_EQ(fourth.Acquire(), 0) << "a fourth copy holds no slot";
    EXPECT_EQ(fourth.Others(), (std::vector<int>{1, 2, 3}));

    // The first copy ends; the next one to start gets 1, never a second 2.
    InstanceSlot().Release();
    TInstanceSlot next;
    EXPECT_EQ(next.Acquire(), 1);
    EXPECT_EQ(next.Others(), (std::vector<int>{2, 3}));
    third.Release();
    fourth.Release();
    next.Release();

    // This copy as the second one: its own settings file and the first copy found.
    AppInfo = Tapp{};
    TInstanceSlot first;
    ASSERT_EQ(first.Acquire(), 1);
    // Slot 2 is given up only once "first" holds 1. The lowest free number is then 2, which is
    // what NumberInstance must find; released earlier, it would have gone to "first" only if 1
    // were taken.
    second.Release();
    EXPECT_EQ(NumberInstance(), "(2) VLK");
    EXPECT_TRUE(OtherCopyFound);
    EXPECT_EQ(InstanceTable[1].Slot, 1);
    FindOtherMainWindows();
    EXPECT_EQ(InstanceTable[1].Server, InstanceSocketPath(1)) << "the first copy answers";
    SettingsKeySuffix = ".ini" + std::to_string(AppInfo.InstanceNo);
    EXPECT_EQ(SettingsFileName(), "VLK.ini2");

    first.Release(); // gone without a goodbye: nothing answers any more
    FindOtherMainWindows();
    EXPECT_EQ(InstanceTable[1].Server, "");
    InstanceSlot().Release();
}

TEST_F(InstanceTest, FourthCopyIsNumberThreeWithoutASlot) {
    // With 1 to 3 held here, NumberInstance finds nothing free and falls back to the number 3
    // without owning its lock.
    TInstanceSlot a, b, c;
    ASSERT_EQ(a.Acquire(), 1);
    ASSERT_EQ(b.Acquire(), 2);
    ASSERT_EQ(c.Acquire(), 3);
    EXPECT_EQ(NumberInstance(), "(3) VLK");
    EXPECT_FALSE(HoldsInstanceSlot());
    EXPECT_EQ(InstanceTable[3].Slot, 3);
}

TEST_F(InstanceTest, AKilledCopysLockAndSocketAreTakenOver) {
    const std::string lockPath = InstanceLockPath(1);
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(QString::fromStdString(lockPath));
        lock.setStaleLockTime(std::chrono::milliseconds(0));
        ::_exit(lock.tryLock(0) ? 0 : 1); // ends holding the lock
    }
    int status = 0;
    // The child must be reaped before the takeover: until then its process id still exists, and
    // the lock file would seem to belong to a live process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(std::filesystem::exists(lockPath));
    WriteFile(InstanceSocketPath(1), ""); // a socket file left behind

    TInstanceSlot slot;
    EXPECT_EQ(slot.Acquire(), 1);
    EXPECT_TRUE(slot.Listening());
    EXPECT_TRUE(InstanceAnswers(InstanceSocketPath(1), 1, 10));
}

TEST_F(InstanceTest, ASocketPathOverTheLimitIsRefused) {
    // The 120-character folder name alone passes the 107 bytes, wherever the temporary folder
    // lies. The lock is an ordinary file, so that limit does not touch it.
    const std::string longDir = dir.MakeDir(std::string(120, 'r'));
    ::setenv("XDG_RUNTIME_DIR", longDir.c_str(), 1);
    TInstanceSlot slot;
    EXPECT_EQ(slot.Acquire(), 1) << "the lock still numbers the copy";
    EXPECT_FALSE(slot.Listening());
    EXPECT_NE(slot.Error().find("longer than 107 bytes"), std::string::npos) << slot.Error();
    EXPECT_FALSE(InstanceAnswers(InstanceSocketPath(1)));
}

} // namespace
} // namespace vlk::test
