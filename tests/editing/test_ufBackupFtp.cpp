// The backup upload against a real FTP server (pyftpdlib, started by the test
// on 127.0.0.1 with a made-up user and password), and FtpUpload's limits.
// After every run the password must be nowhere: not in a file of the program
// or settings folder, the form's log, a message, or the standard error.
#include "tests/editing/BackupFixture.h"

#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "platform/qt/FtpUpload.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>

namespace vlk {
namespace {

using test::BackupFixture;
using test::ReadFile;
using test::WriteFile;
namespace fs = std::filesystem;

// Takes its letters from the system's random source, so the user name and password differ in each
// run and a password found later can only come from this one. The alphabet leaves out l, I, O, 0
// and 1, which are easily confused.
std::string RandomText(std::size_t n) {
    static const char letters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device rd;
    std::string s;
    // sizeof counts the closing zero byte of the literal, so one is taken off; otherwise a zero
    // byte could land in a name or password.
    for (std::size_t i = 0; i < n; ++i) s += letters[rd() % (sizeof letters - 1)];
    return s;
}

// The fixed seed gives the same bytes in each run. They hardly compress, so an archive made of
// them stays about as large as n, which the 64 KB threshold in the failure test depends on.
std::string RandomBytes(std::size_t n) {
    std::mt19937 gen(11);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

// The server as a child process; killed by its own handle when this goes.
class FtpServer {
public:
    // Returns once the child has printed its port, or after about 10 seconds without one. Failure
    // shows only as port 0, so a test must check port before it logs in. The argument n is passed
    // on only when above 0.
    FtpServer(const std::string& home, const std::string& user, const std::string& password,
              const std::string& mode = "ok", qint64 n = 0) {
        fs::create_directories(home);
        QStringList args{QStringLiteral(VLK_FTP_SERVER), QString::fromStdString(mode), QString::fromStdString(home)};
        if (n > 0) args << QString::number(n);
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        proc.setStandardErrorFile(QProcess::nullDevice());
        proc.start(QStringLiteral("/usr/bin/python3"), args);
        if (!proc.waitForStarted(10000)) return;
        // The credentials go in through standard input, not as arguments, so they don't show in
        // the process list. Closing the channel afterwards gives the child an end of input.
        proc.write((user + "\n" + password + "\n").c_str());
        proc.closeWriteChannel();
        QElapsedTimer t;
        t.start();
        while (!proc.canReadLine() && t.elapsed() < 10000) proc.waitForReadyRead(200);
        // An empty or non-numeric line turns into 0, the same value as for a server that never
        // started.
        port = proc.readLine().trimmed().toInt();
    }
    // The wait after the kill lets the process end before the QProcess member is destroyed, and
    // before a test empties or reuses the home folder.
    ~FtpServer() {
        proc.kill();
        proc.waitForFinished(5000);
    }
    QProcess proc;
    int port = 0;
};

// Standard error into a file for the time of a test.
class StderrCapture {
public:
    // Redirects descriptor 2 itself, not just the stdio stream, so text written by Qt or another
    // library in this process is caught too. The old descriptor is kept in saved_ for Restore.
    explicit StderrCapture(const std::string& path) : path_(path) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { Restore(); }
    // Ends the capture before reading, so the file is complete. Whatever is written to standard
    // error after this call is no longer caught, so it belongs at the end of a test.
    std::string Text() {
        Restore();
        return ReadFile(path_);
    }

private:
    // May run twice, from Text and then from the destructor: saved_ is -1 after the first time and
    // the second call does nothing. The flush comes before the switch so that buffered text still
    // lands in the file.
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

// Two lists for the failures: "alpha" small, "zeta" holding 1 MB of random
// bytes that do not compress; "alpha" is sent first.
class FtpFixture : public BackupFixture {
public:
    // The base class is built first, so ProgramDir() can be used here, and the capture starts
    // before the constructor body makes the password.
    FtpFixture() : capture(ProgramDir() + "stderr.txt") {
        user = "u" + RandomText(8);
        password = "P" + RandomText(15);
        home = ProgramDir() + "server-home/";
        // Settings and AppInfo outlive a single fixture. Without clearing them, a login left by an
        // earlier test would keep the dialog from opening in the tests that wait for it.
        Settings.FtpHost.clear();
        AppInfo.FtpUser.clear();
        AppInfo.FtpPassword.clear();
    }

    void UseAlphaAndZeta() {
        TintLin& t = w.t();
        t.Lines.Line(1).FileName = "alpha.wl";
        t.Lines.Line(2).FileName = "zeta.wl";
        t.Lines.SetLineCount(3);
        WriteFile(w.Path("alpha.wl"), "small list");
        WriteFile(w.Path("zeta.wl"), RandomBytes(1 << 20));
        t.Lines.Line(1).EditCnt = 1;
        t.Lines.Line(2).EditCnt = 1;
        // Starts at zero so that a later value above 0.0 proves that this run marked the list.
        t.Lines.Line(1).lastUB = 0.0;
    }

    // Settings and credentials as the login dialog leaves them.
    void LoggedIn(int port) {
        Settings.FtpHost = "127.0.0.1:" + std::to_string(port);
        AppInfo.FtpUser = user;
        AppInfo.FtpPassword = password;
    }

    // Clicks "Upload to Zenthra" and waits for the run's end (at most ms).
    bool Upload(int ms = 20000) {
        // If the login dialog opens, this click returns only after the dialog has closed. If no
        // run starts, Uploading() is already false and the result is true, so true means "no
        // longer running" and not "succeeded".
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QElapsedTimer t;
        t.start();
        while (form->Uploading() && t.elapsed() < ms) QTest::qWait(20);
        return !form->Uploading();
    }

    // Sorted because a directory iterator has no fixed order; gloss thus comes before strong, and
    // alpha before zeta. A missing folder gives an empty list.
    std::vector<std::string> Archives() const {
        std::vector<std::string> names;
        if (fs::exists(TextDir() + "zipped"))
            for (const auto& e : fs::directory_iterator(TextDir() + "zipped")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Call this last in a test: reading the captured text ends the capture. The server's home lies
    // below the program folder, so the files that arrived there are searched as well.
    void ExpectPasswordNowhere() {
        for (const std::string& root : {ProgramDir(), SettingsDir()}) {
            if (!fs::exists(root)) continue;
            for (const auto& e : fs::recursive_directory_iterator(root)) {
                // The capture file is skipped here because it may not be flushed yet; its text is
                // checked at the end through capture.Text().
                if (!e.is_regular_file() || e.path().filename() == "stderr.txt") continue;
                EXPECT_EQ(ReadFile(e.path().string()).find(password), std::string::npos) << e.path();
            }
        }
        EXPECT_FALSE(form->Memo1->toPlainText().contains(QString::fromStdString(password)));
        for (const auto& m : notes.messages) EXPECT_EQ(m.text.find(password), std::string::npos) << m.text;
        EXPECT_EQ(capture.Text().find(password), std::string::npos);
    }

    StderrCapture capture;
    std::string user, password, home;
};

TEST(BackupUpload, ArchivesArriveAndOnlyTheirListsAreMarked) {
    FtpFixture f;
    FtpServer server(f.home, f.user, f.password);
    ASSERT_GT(server.port, 0) << "the FTP server did not start";
    // Same name as an archive of this run but other content, so the byte comparison below also
    // proves that an upload replaces a file already on the server.
    WriteFile(f.home + "(WHNA)_strong_090305.zip", "an old upload");
    f.LoggedIn(server.port);
    const auto before = test::Snapshot(f.TextDir());
    const Tsubl strong0 = f.t().Lines.Line(1);
    ASSERT_TRUE(f.form->FillEditedGrid());
    // t0 and t1 enclose the run; a lastUB between them was set by this upload and is no older
    // value.
    const double t0 = DateTimeNow();
    ASSERT_TRUE(f.Upload());
    const double t1 = DateTimeNow();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.notes.messages.empty()) << f.Messages().front();
    const std::vector<std::string> names = {"(WHNA)_gloss_090305.zip", "(WHNA)_strong_090305.zip"};
    EXPECT_EQ(f.Archives(), names);
    for (const std::string& n : names) EXPECT_EQ(ReadFile(f.home + n), ReadFile(f.TextDir() + "zipped/" + n)) << n;
    const std::string port = std::to_string(server.port);
    // Zipping follows the order of the lines, strong then gloss, while the upload goes by archive
    // name, gloss then strong. All zipping is done before the connection is opened.
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"zipping: strong.*", "100%", "zipping: gloss.*", "100%",
                                                 "Connecting to 127.0.0.1:" + port + ".",
                                                 "Upload (WHNA)_gloss_090305.zip", "100%",
                                                 "Upload (WHNA)_strong_090305.zip", "100%", "Disconnecting.",
                                                 "Ready."}));
    for (int L : {1, 2}) {
        const Tsubl& s = f.t().Lines.Line(L);
        EXPECT_EQ(s.EditCnt, 0);
        EXPECT_GE(s.lastUB, t0);
        EXPECT_LE(s.lastUB, t1);
        EXPECT_EQ(s.lastLB, 0.0);
    }
    // Puts back the two fields an upload may change. If the whole record then equals the earlier
    // copy, no other field was touched.
    Tsubl strong1 = f.t().Lines.Line(1);
    strong1.EditCnt = strong0.EditCnt;
    strong1.lastUB = strong0.lastUB;
    EXPECT_EQ(strong1, strong0);
    // The default -1 tells a missing entry from a stored 0, so this passes only if the reset
    // counter was really written.
    EXPECT_EQ(IniStore(f.EditInfoPath()).ReadInt32("gloss", "EditCnt", -1), 0);
    EXPECT_EQ(test::Snapshot(f.TextDir()), before);
    EXPECT_TRUE(f.form->Button1->isEnabled());
    f.ExpectPasswordNowhere();
}

TEST(BackupUpload, RefusedLoginAsksAgainNextTime) {
    FtpFixture f;
    FtpServer server(f.home, f.user, f.password);
    ASSERT_GT(server.port, 0);
    f.LoggedIn(server.port);
    const std::string right = f.password;
    // Begins with "w" where the real password begins with "P", so the two can't be equal by
    // chance.
    AppInfo.FtpPassword = "wrong-" + right.substr(0, 4);
    ASSERT_TRUE(f.form->FillEditedGrid());
    ASSERT_TRUE(f.Upload());
    ASSERT_EQ(f.notes.messages.size(), 1u);
    EXPECT_EQ(f.notes.messages[0].caption, "Error");
    // 530 is the FTP reply for a login that was not accepted; the server's own answer has to reach
    // the user.
    EXPECT_NE(f.notes.messages[0].text.find("530"), std::string::npos) << f.notes.messages[0].text;
    EXPECT_EQ(f.t().Lines.Line(1).EditCnt, 3);
    EXPECT_EQ(f.t().Lines.Line(2).EditCnt, 1);
    // Zipping comes before the login, so both archives exist although nothing was sent.
    EXPECT_EQ(f.Archives().size(), 2u);
    // The refused password is forgotten, and this empty value is what makes the next click open
    // the dialog again.
    EXPECT_EQ(AppInfo.FtpPassword, "");
    EXPECT_FALSE(fs::exists(f.EditInfoPath()));

    // The next click asks; the right password is typed and Enter pressed.
    bool asked = false;
    // Queued before the click because the dialog blocks inside it: the dialog's own event loop
    // runs this lambda. Without a dialog it would run in Upload's wait loop and asked would stay
    // false.
    QTimer::singleShot(0, [&] {
        FtpLoginDialog& login = *f.form->Login;
        asked = login.isVisible() && login.windowTitle() == QStringLiteral("FTP upload");
        EXPECT_EQ(login.Server->text().toStdString(), "127.0.0.1:" + std::to_string(server.port));
        EXPECT_EQ(login.User->text().toStdString(), f.user);
        EXPECT_TRUE(login.Password->text().isEmpty());
        EXPECT_EQ(login.Password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(login.Password, QString::fromStdString(right));
        QTest::keyClick(login.Password, Qt::Key_Return);
    });
    ASSERT_TRUE(f.Upload());
    EXPECT_TRUE(asked);
    // The dialog object lives on with the form, so its field must not keep the typed password.
    EXPECT_TRUE(f.form->Login->Password->text().isEmpty());
    EXPECT_EQ(f.t().Lines.Line(1).EditCnt, 0);
    EXPECT_EQ(f.t().Lines.Line(2).EditCnt, 0);
    EXPECT_EQ(ReadFile(f.home + "(WHNA)_gloss_090305.zip"), ReadFile(f.TextDir() + "zipped/(WHNA)_gloss_090305.zip"));
    f.ExpectPasswordNowhere();
}

TEST(BackupUpload, LoginDialogOnFirstUseAndItsCancel) {
    FtpFixture f;
    FtpServer server(f.home, f.user, f.password);
    ASSERT_GT(server.port, 0);
    ASSERT_TRUE(f.form->FillEditedGrid());
    const auto before = test::Snapshot(f.TextDir());
    fs::create_directories(f.TextDir() + "zipped");
    // Serves both halves of the test: a cancelled dialog must leave this file alone, and the real
    // run must remove it before zipping.
    WriteFile(f.TextDir() + "zipped/old.zip", "old");

    // Cancel: nothing deleted, zipped or sent.
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(f.form->Login->Server, "127.0.0.1:" + QString::number(server.port));
        QTest::keyClick(f.form->Login, Qt::Key_Escape);
    });
    // A plain click instead of Upload(): the dialog has closed by the time it returns and no run
    // should have begun, so the state can be checked at once.
    QTest::mouseClick(f.form->Button1, Qt::LeftButton);
    EXPECT_FALSE(f.form->Uploading());
    EXPECT_EQ(f.Archives(), std::vector<std::string>{"old.zip"});
    // The address typed before Escape must not be taken over.
    EXPECT_EQ(Settings.FtpHost, "");
    EXPECT_TRUE(fs::is_empty(f.home));

    // Typed as a user would, then Enter; a second upload does not ask.
    QTimer::singleShot(0, [&] {
        FtpLoginDialog& login = *f.form->Login;
        // The cancelled attempt typed into this same field; without clearing it, the address could
        // be appended to the old text.
        login.Server->clear();
        QTest::keyClicks(login.Server, "127.0.0.1:" + QString::number(server.port));
        QTest::keyClicks(login.User, QString::fromStdString(f.user));
        QTest::keyClicks(login.Password, QString::fromStdString(f.password));
        QTest::keyClick(login.Password, Qt::Key_Return);
    });
    ASSERT_TRUE(f.Upload());
    EXPECT_TRUE(f.notes.messages.empty()) << f.Messages().front();
    EXPECT_EQ(Settings.FtpHost, "127.0.0.1:" + std::to_string(server.port));
    EXPECT_EQ(AppInfo.FtpUser, f.user);
    EXPECT_EQ(f.Archives().size(), 2u);  // old.zip went first
    EXPECT_TRUE(fs::exists(f.home + "(WHNA)_strong_090305.zip"));

    // A fresh edit on a third list gives the second run something to send, as the first two were
    // marked by the first run.
    f.t().Lines.Line(3).EditCnt = 1;
    ASSERT_TRUE(f.form->FillEditedGrid());
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (f.form->Login->isVisible()) {
            asked = true;
            // Closes an unexpected dialog so that the test fails at the check of asked instead of
            // hanging inside the click.
            f.form->Login->reject();
        }
    });
    ASSERT_TRUE(f.Upload());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(fs::exists(f.home + "(WHNA)_strong_t_090305.zip"));
    EXPECT_EQ(test::Snapshot(f.TextDir()), before);
    f.ExpectPasswordNowhere();
}

TEST(BackupUpload, AnUnusableServerAddressIsRefused) {
    FtpFixture f;
    ASSERT_TRUE(f.form->FillEditedGrid());
    QTimer::singleShot(0, [&] {
        FtpLoginDialog& login = *f.form->Login;
        QTest::keyClicks(login.Server, "host/../x?y");
        QTest::keyClicks(login.User, "me");
        QTest::keyClicks(login.Password, QString::fromStdString(f.password));
        QTest::keyClick(login.Password, Qt::Key_Return);
    });
    // The address is checked before anything is zipped or stored, so one message appears, no
    // archive is made and the host setting stays empty.
    QTest::mouseClick(f.form->Button1, Qt::LeftButton);
    ASSERT_EQ(f.notes.messages.size(), 1u);
    EXPECT_EQ(f.notes.messages[0].text, "Not a server address: host/../x?y");
    EXPECT_FALSE(f.form->Uploading());
    EXPECT_TRUE(f.Archives().empty());
    EXPECT_EQ(Settings.FtpHost, "");
    f.ExpectPasswordNowhere();
}

// The failures of the second archive: the first one stored and its list
// marked (but where writing is refused at all), then a retry against a good
// server sends the same bytes.
TEST(BackupUpload, ServerFailuresMarkOnlyWhatWasStored) {
    // In readonly mode even the small first archive is refused, so neither list may be marked. In
    // the other two modes alpha gets through and only zeta fails.
    const struct {
        const char* mode;
        bool firstStored;
    } cases[] = {{"readonly", false}, {"diskfull", true}, {"drop", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        FtpFixture f;
        f.UseAlphaAndZeta();
        ASSERT_TRUE(f.form->FillEditedGrid());
        const auto before = test::Snapshot(f.TextDir());
        std::string alphaZip, zetaZip;
        {
            // N between the two archives' sizes.
            FtpServer server(f.home, f.user, f.password, c.mode, 64 * 1024);
            ASSERT_GT(server.port, 0);
            f.LoggedIn(server.port);
            ASSERT_TRUE(f.Upload());
            // One message for the whole run, also in readonly mode where both transfers fail.
            ASSERT_EQ(f.notes.messages.size(), 1u);
            EXPECT_EQ(f.notes.messages[0].caption, "Error");
            EXPECT_EQ(f.t().Lines.Line(2).EditCnt, 1);
            EXPECT_EQ(f.t().Lines.Line(2).lastUB, 0.0);
            EXPECT_EQ(f.t().Lines.Line(1).EditCnt, c.firstStored ? 0 : 1);
            EXPECT_EQ(f.t().Lines.Line(1).lastUB > 0.0, c.firstStored);
            // Sorted by name, so index 0 is alpha's archive and index 1 is zeta's.
            const std::vector<std::string> names = f.Archives();
            ASSERT_EQ(names.size(), 2u);
            alphaZip = names[0];
            zetaZip = names[1];
            // Checks the assumption behind the limit of 65,536 bytes: alpha holds 10 bytes of text
            // and zeta 1,048,576 random bytes. If either archive fell on the wrong side, the modes
            // would no longer fail at the second one.
            EXPECT_LT(fs::file_size(f.TextDir() + "zipped/" + alphaZip), 64u * 1024u);
            EXPECT_GT(fs::file_size(f.TextDir() + "zipped/" + zetaZip), 64u * 1024u);
            if (c.firstStored) {
                EXPECT_EQ(ReadFile(f.home + alphaZip), ReadFile(f.TextDir() + "zipped/" + alphaZip));
            }
        }
        // Empties the home so that the comparison after the retry can't be met by files from the
        // failed run. The next FtpServer creates the folder again.
        fs::remove_all(f.home);
        FtpServer good(f.home, f.user, f.password);
        ASSERT_GT(good.port, 0);
        // The new server has its own port, so the address must be set again.
        f.LoggedIn(good.port);
        f.notes.Clear();
        // The grid is filled anew because a list marked in the first run no longer counts as
        // edited. After diskfull or drop only zeta is left to send; after readonly both are.
        ASSERT_TRUE(f.form->FillEditedGrid());
        ASSERT_TRUE(f.Upload());
        EXPECT_TRUE(f.notes.messages.empty());
        for (const std::string& n : f.Archives()) EXPECT_EQ(ReadFile(f.home + n), ReadFile(f.TextDir() + "zipped/" + n));
        EXPECT_EQ(f.t().Lines.Line(2).EditCnt, 0);
        EXPECT_EQ(test::Snapshot(f.TextDir()), before);
        f.ExpectPasswordNowhere();
    }
}

// Three edited lists: strong_t's archive cannot be zipped (a folder stands in
// the upload folder where it goes) and the server refuses gloss's (a folder
// of that name in its home). The run goes on past both: strong is zipped,
// stored and marked, and the last message names gloss and strong_t.
TEST(BackupUpload, ARefusedArchiveOrTransferLeavesOutItsListOnly) {
    FtpFixture f;
    f.t().Lines.Line(3).EditCnt = 2;
    FtpServer server(f.home, f.user, f.password);
    ASSERT_GT(server.port, 0) << "the FTP server did not start";
    f.LoggedIn(server.port);
    const std::string zipped = f.TextDir() + "zipped/";
    // A folder can't be opened for writing as a file, so zipping fails for this one name even when
    // the run may write everywhere else.
    fs::create_directories(zipped + "(WHNA)_strong_t_090305.zip");
    fs::create_directories(f.home + "(WHNA)_gloss_090305.zip");
    ASSERT_TRUE(f.form->FillEditedGrid());
    ASSERT_TRUE(f.Upload());
    ASSERT_EQ(f.notes.messages.size(), 1u);
    const std::string& text = f.notes.messages[0].text;
    EXPECT_EQ(f.notes.messages[0].caption, "Error");
    // strong_t comes first because its failure happens while zipping, before any transfer. The
    // text after the last colon is the server's and is not compared.
    const std::string head = "Not backed up: 2 of 3 lists.\nstrong_t: (WHNA)_strong_t_090305.zip: The file " + zipped +
                             "(WHNA)_strong_t_090305.zip may not be written\ngloss: (WHNA)_gloss_090305.zip: ";
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // head.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    // No further line break after head means that gloss's error takes one line and no third list
    // is named.
    EXPECT_EQ(text.find('\n', head.size()), std::string::npos) << text;
    EXPECT_EQ(ReadFile(f.home + "(WHNA)_strong_090305.zip"), ReadFile(zipped + "(WHNA)_strong_090305.zip"));
    EXPECT_EQ(f.t().Lines.Line(1).EditCnt, 0);
    EXPECT_GT(f.t().Lines.Line(1).lastUB, 39000.25);
    EXPECT_EQ(f.t().Lines.Line(2).EditCnt, 1);
    EXPECT_EQ(f.t().Lines.Line(2).lastUB, 0.0);
    EXPECT_EQ(f.t().Lines.Line(3).EditCnt, 2);
    EXPECT_EQ(f.t().Lines.Line(3).lastUB, 0.0);
    EXPECT_EQ(IniStore(f.EditInfoPath()).ReadInt32("strong", "EditCnt", -1), 0);
    f.ExpectPasswordNowhere();
}

TEST(BackupUpload, ClosingTheFormCancelsTheUpload) {
    FtpFixture f;
    // A server that takes the connection and never greets: the run waits in its login.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The system completes the connection for a listening socket even if nobody accepts it, so the
    // client connects and then waits for a greeting.
    f.LoggedIn(silent.serverPort());
    ASSERT_TRUE(f.form->FillEditedGrid());
    f.form->show();
    QTest::mouseClick(f.form->Button1, Qt::LeftButton);
    ASSERT_TRUE(f.form->Uploading());
    EXPECT_FALSE(f.form->Button3->isEnabled());
    EXPECT_FALSE(f.form->CheckBox2->isEnabled());
    // Gives the worker time to reach that wait, so the close interrupts a blocked login and not a
    // run that has barely begun.
    QTest::qWait(300);
    QElapsedTimer t;
    t.start();
    // Closing asks the run to stop but leaves the form open until the worker is done; the loop
    // below keeps events going so that the end can be noticed.
    f.form->close();
    EXPECT_TRUE(f.form->isVisible());  // until the worker has ended
    while (f.form->isVisible() && t.elapsed() < 5000) QTest::qWait(20);
    EXPECT_FALSE(f.form->isVisible());
    // Well under the 4.5 seconds or more that a silent server takes to time out in the
    // FtpUploadLimits test, so the cancel itself ended the run.
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(f.Log().back(), "Cancelled.");
    // A cancel is not reported as an error, and the edit counters below stay as they were, so the
    // lists are offered again next time.
    EXPECT_TRUE(f.notes.messages.empty());
    EXPECT_EQ(f.t().Lines.Line(1).EditCnt, 3);
    EXPECT_EQ(f.t().Lines.Line(2).EditCnt, 1);
    EXPECT_TRUE(f.form->Button3->isEnabled());
    f.ExpectPasswordNowhere();
}

// FtpUpload on its own: servers that are not there, silent or stalled.
struct UploadRun {
    // Meant for one run per object: Go connects its handlers each time, and a second call would
    // record each signal twice.
    FtpUpload up;
    bool finished = false;
    // Starts as true, and finished as false, so the failure checks can pass only if the Finished
    // signal really brought a false.
    bool ok = true;
    QString error;
    qint64 ms = 0;
    std::vector<QString> statuses;

    void Go(const FtpTarget& target, const std::vector<std::string>& files, int waitMs = 20000) {
        // Connected before Start so that the first status, "Connecting to ...", is not missed.
        QObject::connect(&up, &FtpUpload::Status, [&](const QString& s) { statuses.push_back(s); });
        QObject::connect(&up, &FtpUpload::Finished, [&](bool o, const QString& e) {
            finished = true;
            ok = o;
            error = e;
        });
        QElapsedTimer t;
        t.start();
        // A failed assertion here leaves only Go, not the calling test; finished then stays false
        // and the caller's check reports it.
        ASSERT_TRUE(up.Start(target, files));
        while (!finished && t.elapsed() < waitMs) QTest::qWait(10);
        ms = t.elapsed();
    }
};

TEST(FtpUploadLimits, ClosedPortSilentServerAndStall) {
    FtpFixture f;
    const std::string file = f.ProgramDir() + "big.bin";
    // 64 << 20 is 67,108,864 bytes, far more than socket buffers usually take in, so a stalled
    // server really holds up the transfer.
    WriteFile(file, std::string(64 << 20, 'z'));
    {
        // A port just closed.
        QTcpServer probe;
        // Without a port given, the system picks a free one. After the close nobody listens there,
        // so the connection is refused at once and the run must end within a second.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close();
        UploadRun r;
        r.Go({"127.0.0.1", port, f.user, f.password}, {file});
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.ok);
        EXPECT_LT(r.ms, 1000);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(r.statuses.front(), "Connecting to 127.0.0.1:" + QString::number(port) + ".");
        // "Ready." closes the status list even when the run has failed.
        EXPECT_EQ(r.statuses.back(), QStringLiteral("Ready."));
        EXPECT_FALSE(r.error.contains(QString::fromStdString(f.password)));
    }
    {
        // Accepts (the kernel does) and never greets.
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        UploadRun r;
        r.Go({"127.0.0.1", silent.serverPort(), f.user, f.password}, {file});
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.ok);
        // No limits are set here, so the default ones must end the wait. The lower bound shows
        // that the run really waited, the upper one that it doesn't hang.
        EXPECT_GE(r.ms, 4500);
        EXPECT_LE(r.ms, 8000);
    }
    {
        FtpServer server(f.home, f.user, f.password, "stall");
        ASSERT_GT(server.port, 0);
        UploadRun r;
        // Set before Go, which starts the run and returns only when it has ended or the wait is
        // over. The same goes for the WorkBegin handler below.
        r.up.SetLimits({5000, 2, 2});
        // -1 can't be a file size, so a total of 67,108,864 proves that the transfer began before
        // it stalled.
        qint64 total = -1;
        QObject::connect(&r.up, &FtpUpload::WorkBegin, [&](qint64 t) { total = t; });
        r.Go({"127.0.0.1", server.port, f.user, f.password}, {file});
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.ok);
        EXPECT_LT(r.ms, 6000) << r.error.toStdString();
        EXPECT_EQ(total, 64 << 20);
        EXPECT_FALSE(r.error.isEmpty());
    }
    f.ExpectPasswordNowhere();
}

} // namespace
} // namespace vlk
