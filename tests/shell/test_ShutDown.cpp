/*
 * Runs the program's exit with its outside steps replaced by recorders, then compares the order of
 * the steps, the files on disk and the messages shown. The steps are hooks in the global
 * ShutDownSeams, which the fixture fills before each test and clears after it. Settings, IntLin
 * and AppInfo are global too, so a test sets what it wants saved before it calls ShutDown.
 * NumberInstance has to come first wherever the settings file should be written, because a copy
 * without a slot skips it. The last tests cover the checked file operations and the opening of
 * help pages.
 */
#include "tests/shell/ShellFixture.h"

#include "platform/core/Files.h"
#include "platform/qt/UrlOpener.h"
#include "render/Csettings.h"
#include "shell/UInstances.h"
#include "shell/UShutDown.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"
#include "tests/support/PlainUser.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vlk::test {
namespace {

class ShutDownTest : public ShellTest {
protected:
    ShutDownTest() {
        ShutDownSeams = {};
        for (const char* step : {"viewer", "backup", "widths", "editor"}) {
            // The step is captured by value because the closure runs long after this loop variable
            // is gone.
            std::function<void()> f = [this, step] { order.push_back(step); };
            if (std::string(step) == "viewer") ShutDownSeams.ViewerCloseNotice = f;
            if (std::string(step) == "backup") ShutDownSeams.BackupManager = f;
            if (std::string(step) == "widths") ShutDownSeams.SaveCVColumnWidths = f;
            if (std::string(step) == "editor") ShutDownSeams.CloseWordEditor = f;
        }
        // Recording the end instead of quitting keeps the test process alive, so the checks after
        // ShutDown can run.
        ShutDownSeams.Terminate = [this] { order.push_back("quit"); };
        Settings.ActivePreset = "mine";
        IntLin->TextName = "TR";
    }
    // The hooks capture this, so they must not outlive the fixture. Releasing the slot lets the
    // next test start without one, which the test of a copy without a slot depends on.
    ~ShutDownTest() override {
        ShutDownSeams = {};
        InstanceSlot().Release();
    }
    std::vector<std::string> order;
};

TEST_F(ShutDownTest, SavesEverythingInOrderAndQuits) {
    NumberInstance();
    Settings.TBXTheme = "Shut";
    ShutDown();
    EXPECT_EQ(order, (std::vector<std::string>{"viewer", "backup", "widths", "editor", "quit"}));
    EXPECT_EQ(AppInfo.Closing, 1);
    EXPECT_EQ(IniStore(UserPresetPath("mine")).ReadString("OrgTxt", "1", ""), "TR");
    EXPECT_EQ(IniStore(UserSettingsPath()).ReadString("misc", "TBXTheme", ""), "Shut");
    EXPECT_TRUE(notes.messages.empty());
}

// The same exit runs three times, with the session's end never signalled, signalled beforehand, or
// signalled while the backup offer is open. When the session is ending, the backup is not offered,
// links are saved without asking and no message is shown.
TEST_F(ShutDownTest, AtTheSessionsEndNothingAsks) {
    NumberInstance();
    ShutDownSeams.OfferTextLinks = [this] { order.push_back("offer links"); };
    ShutDownSeams.SaveTextLinks = [this] { order.push_back("save links"); };
    fs::create_directories(UserPresetPath("mine")); // a save that fails and would be reported
    enum class Ends { Never, Before, DuringBackupOffer };
    struct Case {
        Ends ends;
        std::vector<std::string> order;
        std::size_t messages;
    } cases[] = {
        {Ends::Never, {"viewer", "backup", "widths", "editor", "offer links", "quit"}, 1},
        {Ends::Before, {"viewer", "widths", "editor", "save links", "quit"}, 0},
        {Ends::DuringBackupOffer, {"viewer", "backup", "widths", "editor", "save links", "quit"}, 0},
    };
    for (const Case& c : cases) {
        order.clear();
        notes.Clear();
        // Replaces the fixture's recorder for this round. It refers to c, which is good only
        // during this pass of the loop; the next pass sets a new hook and the destructor clears
        // the last one.
        ShutDownSeams.BackupManager = [&] {
            order.push_back("backup");
            if (c.ends != Ends::DuringBackupOffer) return;
            // The flag changes in the middle of an exit, so ShutDown has to look at it again after
            // the backup step: the expected order goes on to "save links", not "offer links". The
            // nested call must add no step, which is why "viewer" and "quit" appear once.
            SetSessionEnding();
            ShutDown(); // the signal's close: the exit under way goes on alone
        };
        SetSessionEnding(c.ends == Ends::Before);
        ShutDown();
        // The mark of a running exit has to be down again, or the next round would be taken for a
        // nested call and do nothing.
        EXPECT_FALSE(ShutDownRunning());
        SetSessionEnding(false);
        EXPECT_EQ(order, c.order);
        // What could not be written goes to standard error when nobody is there.
        EXPECT_EQ(notes.messages.size(), c.messages);
        // The refused preset keeps the whole set as it was, whoever closes.
        EXPECT_FALSE(fs::exists(UserSettingsPath()));
    }
}

// Each round raises just one of the two flags, so either must be enough to stop the exit. It has
// to stop before the first hook, since even "viewer" may not be recorded.
TEST_F(ShutDownTest, NothingHappensWhileStartingUpOrLoadingAPreset) {
    for (int busy = 0; busy < 2; ++busy) {
        TFlagScope<std::uint8_t> starting(AppInfo.StartingUp, busy == 0 ? 1 : 0);
        TFlagScope<bool> loading(PresetLoadRunning, busy == 1);
        ShutDown();
    }
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(AppInfo.Closing, 0);
    EXPECT_FALSE(fs::exists(UserPresetPath("mine")));
}

// A folder where the preset file should be: no settings file is written, and
// the one message says which file and that nothing was saved.
TEST_F(ShutDownTest, APresetThatCannotBeWrittenSavesNothingAndSaysSo) {
    // With a slot taken, a missing settings file can only come from the failed preset, not from
    // the rule for copies without a slot.
    NumberInstance();
    fs::create_directories(UserPresetPath("mine")); // a folder where the preset file should be
    ShutDown();
    EXPECT_FALSE(fs::exists(UserSettingsPath()));
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].caption, "Error");
    EXPECT_EQ(notes.messages[0].text, "These files could not be written:\n" + UserPresetPath("mine") +
                                          "\nNothing was saved: the settings files are as they were.");
    // A failed save is reported but does not keep the program open.
    EXPECT_EQ(order.back(), "quit");
}

// As a user who may not write one of the settings files (the preset, the
// settings, the edit information): the exit replaces none of them and says
// so; with all of them writable it replaces all three.
TEST_F(ShutDownTest, TheSettingsFilesAreWrittenAllOrNone) {
    NumberInstance();
    TWl& w = IntLin->Lines;
    w.SetLineCount(2);
    w.Line(0).FileName = "TR.WL0";
    w.Line(1).FileName = "gloss.wl";
    w.Line(1).EditCnt = 1;
    // This first exit creates the three files, so that the rounds below have something to compare
    // and to set permissions on.
    ShutDown();
    ASSERT_TRUE(notes.messages.empty());
    const std::string editInfo = SettingsKeyPath("EditInfo/WL/TR.ini");
    const std::string files[] = {UserPresetPath("mine"), UserSettingsPath(), editInfo};
    for (const std::string& f : files) ASSERT_TRUE(fs::exists(f)) << f;
    const auto anyone = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
    // The folders are opened to everyone, so the mode of the single file is the only obstacle.
    // Replacing a file by renaming needs write permission on the folder, not on the file, so a
    // read-only file would not stop it by itself.
    for (const std::string& folder : {UserDir(), UserDir() + "EditInfo/", UserDir() + "EditInfo/WL/"})
        fs::permissions(folder, anyone);
    // The empty name matches none of the files, so the first round leaves all three writable and
    // expects all three replaced.
    for (const std::string& refused : {std::string(), files[0], files[1], files[2]}) {
        SCOPED_TRACE(refused.empty() ? "all writable" : refused);
        const auto readWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
        const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        std::vector<std::string> before;
        for (const std::string& f : files) {
            fs::permissions(f, f == refused ? readOnly : readWrite);
            before.push_back(Read(f));
        }
        // Something to save in each file.
        Settings.TBXTheme += "x";
        // Every value changes in each round. If the new content equalled the old, a file that was
        // written could not be told from one left alone.
        IntLin->TextName += "x";
        ++w.Line(1).EditCnt;
        notes.Clear();
        // The findings come back as bits in one number, which is checked outside the call made as
        // the plain user.
        const int result = AsPlainUser(UserDir(), [&] {
            ShutDown();
            int r = 0;
            // A file should be unchanged exactly when one was refused, including the two that
            // could have been written. If the settings are refused but the preset was replaced,
            // the preset's comparison is false where true is expected, and bit 1 is set.
            for (std::size_t i = 0; i < 3; ++i)
                if ((Read(files[i]) == before[i]) != !refused.empty()) r |= 1 << i;
            const std::string told = refused.empty() ? std::string()
                                                     : "These files could not be written:\n" + refused +
                                                           "\nNothing was saved: the settings files are as they were.";
            // No message at all is treated as an empty text, so one comparison serves both the
            // round that succeeds and those that fail.
            if ((notes.messages.empty() ? std::string() : notes.messages.back().text) != told) r |= 8;
            for (const auto& e : fs::directory_iterator(UserDir()))
                if (e.path().filename().string().find(".settings") != std::string::npos) r |= 16;
            return r;
        });
        EXPECT_EQ(result, 0) << "bits 1, 2, 4: preset, settings, edit information not as expected; 8: the "
                                "message; 16: a copy left; 255: the check could not run as a plain user";
    }
}

// The slot governs only the shared settings file; the preset is still saved.
TEST_F(ShutDownTest, ACopyWithoutASlotWritesNoSettingsFile) {
    ShutDown(); // no slot taken
    EXPECT_FALSE(fs::exists(UserSettingsPath()));
    EXPECT_TRUE(fs::exists(UserPresetPath("mine")));
}

TEST_F(ShutDownTest, FileOperations) {
    // An empty source is a valid file: the copy succeeds and creates an empty target.
    const std::string empty = dir.File("empty.bin");
    WriteFile(empty, "");
    EXPECT_TRUE(CopyFileChecked(empty, dir.Path() + "copy.bin"));
    EXPECT_EQ(Read(dir.Path() + "copy.bin"), "");
    EXPECT_TRUE(notes.messages.empty());

    // The target exists from the step before, so this also checks that a copy replaces it in full
    // length.
    const std::string src = dir.File("src.bin");
    WriteFile(src, std::string(10000, 'x'));
    EXPECT_TRUE(CopyFileChecked(src, dir.Path() + "copy.bin"));
    EXPECT_EQ(Read(dir.Path() + "copy.bin").size(), 10000u);

    struct Case {
        std::string source, target, message;
    } failures[] = {
        {dir.Path() + "missing.bin", dir.Path() + "t.bin", "Open Error " + dir.Path() + "missing.bin"},
        {src, dir.Path() + "no/such/folder/t.bin", "Write Error " + dir.Path() + "no/such/folder/t.bin"},
    };
    // The message names the side that failed: the source when it cannot be opened, the target when
    // its folder does not exist.
    for (const Case& c : failures) {
        notes.Clear();
        EXPECT_FALSE(CopyFileChecked(c.source, c.target));
        ASSERT_EQ(notes.messages.size(), 1u);
        EXPECT_EQ(notes.messages[0].text, c.message);
        EXPECT_EQ(notes.messages[0].caption, "Error");
    }

    // A target that cannot be replaced keeps what it was.
    const std::string busy = dir.MakeDir("busy.bin");
    // The target is a folder with something in it, which a file cannot replace. The copy must fail
    // with one message and clear away its temporary file.
    WriteFile(busy + "inside", "kept");
    notes.Clear();
    EXPECT_FALSE(CopyFileChecked(src, dir.Path() + "busy.bin"));
    EXPECT_EQ(Read(busy + "inside"), "kept");
    EXPECT_EQ(notes.messages.size(), 1u);
    for (const auto& e : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "no temporary file left";

    // An unwritable folder: the old target stays whole.
    const std::string locked = dir.MakeDir("locked");
    WriteFile(locked + "old.bin", "old");
    // Without write permission on the folder no file can be created or renamed in it, though
    // old.bin itself may still be written. Expecting a failure therefore rules out overwriting the
    // old file in place.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    notes.Clear();
    const bool copied = CopyFileChecked(src, locked + "old.bin");
    // The permissions come back before anything is checked, so that the temporary folder can be
    // removed even when a check fails.
    fs::permissions(locked, fs::perms::owner_all);
    // The superuser is not bound by permission bits, so the outcome says something only for other
    // users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(copied);
        EXPECT_EQ(Read(locked + "old.bin"), "old");
        EXPECT_EQ(notes.messages.size(), 1u);
    }

    notes.Clear();
    // A folder that exists already counts as success. Only one level is created: two/three fails
    // because two is not there.
    EXPECT_TRUE(ForceDirChecked(dir.Path() + "one"));
    EXPECT_TRUE(ForceDirChecked(dir.Path() + "one"));
    EXPECT_FALSE(ForceDirChecked(dir.Path() + "two/three"));
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "Cannot create Directory " + dir.Path() + "two/three");

    const std::string ro = dir.File("ro.bin");
    WriteFile(ro, "r");
    fs::permissions(ro, fs::perms::owner_read);
    EXPECT_TRUE(DeleteFileChecked(ro));
    EXPECT_FALSE(fs::exists(ro));
    EXPECT_TRUE(DeleteFileChecked(ro)); // gone already: nothing to say
    // The one message is still that of the failed folder above, so neither deletion has added
    // another.
    EXPECT_EQ(notes.messages.size(), 1u);

    // A file that stays says so, to the user and to the caller.
    const std::string keep = dir.MakeDir("keep");
    WriteFile(keep + "f.bin", "x");
    // Deleting a file needs write permission on its folder, not on the file. That is why the
    // read-only ro.bin could go, while f.bin has to stay.
    fs::permissions(keep, fs::perms::owner_read | fs::perms::owner_exec);
    notes.Clear();
    const bool deleted = DeleteFileChecked(keep + "f.bin");
    fs::permissions(keep, fs::perms::owner_all);
    if (::geteuid() != 0) {
        EXPECT_FALSE(deleted);
        ASSERT_EQ(notes.messages.size(), 1u);
        EXPECT_EQ(notes.messages[0].text, "Delete Error " + keep + "f.bin");
    }
}

// Keeps the addresses it is given and reports success, so nothing is opened on the desktop.
class RecordingOpener : public UrlOpener {
public:
    std::vector<QUrl> urls;
    bool Open(const QUrl& u) override {
        urls.push_back(u);
        return true;
    }
};

TEST_F(ShutDownTest, HelpPagesOpenFromTheHelpFolder) {
    RecordingOpener opener;
    SetUrlOpener(&opener);
    ShowHelpTopic("settings.html");
    // The global pointer refers to a local object, so it is cleared before the first check that
    // could leave the test early.
    SetUrlOpener(nullptr);
    ASSERT_EQ(opener.urls.size(), 1u);
    EXPECT_EQ(opener.urls[0].toLocalFile().toStdString(), dir.Path() + "help/settings.html");
}

} // namespace
} // namespace vlk::test
