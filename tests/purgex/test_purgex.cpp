// Purgex is tested mostly as the real program: started with an explicit,
// otherwise empty environment in a temporary folder, its pending list under a
// temporary XDG_STATE_HOME.
#include "Purgex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using purgex::EntryKind;

namespace {

using namespace std::string_literals;

// Exit status of the program run with exactly `env` in `cwd`; -1000 when it did not exit.
int RunIn(const std::vector<std::string>& env, const std::string& cwd) {
    // The pointers refer to the strings in env, which outlive the call. execve wants non-const
    // pointers but does not change the text, and the list has to end with a null.
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(PURGEX_BIN), nullptr};
    // The argument and environment lists are built before the fork, leaving the child only plain
    // system calls.
    pid_t pid = fork();
    if (pid == 0) {
        // 126 and 127 tell a failed folder change and a failed start apart from the program's own
        // results, which these tests expect to be 0 or 1.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execve(PURGEX_BIN, argv, envp.data());
        _exit(127);
    }
    int status = 0;
    // A signal, a failed fork and a failed wait all end here, with a value no exit status can
    // have.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1000;
    return WEXITSTATUS(status);
}

// Doubles both escape characters so that decoding gives the path back: "p%q" becomes "p%%q". The
// temporary folder's own name could contain one.
std::string Escape(const std::string& path) {
    std::string out;
    for (char c : path) {
        out += c;
        if (c == '%' || c == '&') out += c;
    }
    return out;
}

// Exists as anything, a dangling link included.
bool Exists(const std::string& path) {
    // lstat looks at the link itself; stat would report a dangling link as missing.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

void MakeFile(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);
}

void MakeFolder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

// Splits the list at its zero bytes. A missing file gives no records, and two zeros in a row give
// an empty one.
std::vector<std::string> ReadRecords(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> records;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\0', start);
        if (end == std::string::npos) {
            // The added words make an unterminated record differ from the expected path, so a lost
            // final zero fails the comparison.
            records.push_back(data.substr(start) + " (no terminating zero)");
            break;
        }
        records.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    return records;
}

void WriteRaw(const std::string& file, const std::string& data) {
    std::ofstream out(file, std::ios::binary);
    out << data;
}

// Gives each test a fresh root with a work folder. The state folder is only named, not made, so a
// test can tell whether the program created it.
class PurgexRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "purgex-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so the string is copied to root_
        // only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        work_ = root_ + "/work";
        state_ = root_ + "/state";
        MakeFolder(work_);
    }
    void TearDown() override {
        std::error_code ec;
        // Tests leave read-only folders behind, whose contents could not be deleted. Each gets the
        // owner's rights when it is visited, before the iterator steps into it. Links are skipped,
        // because permissions would change their target. The error codes keep clean-up from
        // throwing.
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    std::string W(const std::string& name) const { return work_ + "/" + name; }
    std::string PendingFile() const { return state_ + "/purgex/pending"; }
    std::vector<std::string> Pending() const { return ReadRecords(PendingFile()); }

    // The entries plus XDG_STATE_HOME, nothing else.
    int Run(std::vector<std::string> env) const {
        env.push_back("XDG_STATE_HOME=" + state_);
        return RunIn(env, work_);
    }

    std::string root_, work_, state_;
};

// --- Decoding and the choice of entries -------------------------------------

TEST(PurgexDecode, EscapeTable) {
    // "%" adds 64 to the byte after it and "&" adds 128, both modulo 256, while a doubled escape
    // stands for itself. "%A" is 0x41 + 0x40 = 0x81, and "%" before 0xC0 reaches 0x100, which
    // wraps to zero.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain/path", "plain/path"},
        {"%%", "%"},
        {"%A", "\x81"},
        {"&i", "\xE9"},
        {"&&", "&"},
        {"%&", "f"},       // 0x26 + 64
        {"&%", "\xA5"},    // 0x25 + 128
        {"%\xFF", "?"},    // 0xFF + 64 wraps to 0x3F
        {"%\xEF", "/"},
        {"a%", "a"},       // a lone escape at the end yields nothing
        {"a&", "a"},
        {"%%%", "%"},
        {"%\xC0", "\0"s},  // zero bytes come through so that the caller can refuse them
        {"&\x80", "\0"s},
    };
    for (const Case& c : cases) EXPECT_EQ(purgex::UnescapeEntry(c.in), c.out) << c.in;
}

TEST(PurgexDecode, WhichEntriesAreActedOn) {
    // The slash plus the rest is exactly MaxPathLength bytes, the last accepted length; one "x"
    // more is refused.
    const std::string longest = "/" + std::string(purgex::MaxPathLength - 1, 'x');
    // Only an entry with a one-letter name and an absolute value counts as a path; "_", longer and
    // empty names are passed over. Refused is for absolute paths that must not be acted on: too
    // long, holding a zero byte, the root itself, or ending in "." or "..". Trailing slashes go
    // first, so "/tmp/./" is judged by its dot.
    struct Case {
        std::string entry;
        EntryKind kind;
        std::string path;
    } cases[] = {
        {"A=/tmp/f", EntryKind::Path, "/tmp/f"},
        {"A=/a%%b&&c%A", EntryKind::Path, "/a%b&c\x81"},
        {"A=%\xEFtmp", EntryKind::Path, "/tmp"},  // absolute once decoded
        {"A=/tmp/d//", EntryKind::Path, "/tmp/d"},
        {"A=" + longest, EntryKind::Path, longest},
        {"_=/tmp/f", EntryKind::NotAPath, ""},
        {"AB=/tmp/f", EntryKind::NotAPath, ""},
        {"=/tmp/f", EntryKind::NotAPath, ""},
        {"/tmp/f", EntryKind::NotAPath, ""},
        {"A", EntryKind::NotAPath, ""},
        {"A=", EntryKind::NotAPath, ""},
        {"A=tmp/f", EntryKind::NotAPath, ""},
        {"A=" + longest + "x", EntryKind::Refused, ""},
        {"A=/tmp/f%\xC0", EntryKind::Refused, ""},
        {"A=/tmp/f&\x80g", EntryKind::Refused, ""},
        {"A=/", EntryKind::Refused, ""},
        {"A=/tmp/..", EntryKind::Refused, ""},
        {"A=/tmp/./", EntryKind::Refused, ""},
    };
    for (const Case& c : cases) {
        purgex::Entry e = purgex::EntryPath(c.entry.c_str());
        EXPECT_EQ(e.kind, c.kind) << c.entry.substr(0, 40);
        EXPECT_EQ(e.path, c.path) << c.entry.substr(0, 40);
    }
}

TEST(PurgexLibrary, NoEnvironmentAtAll) {
    // No environment at all and an environment without entries are different results; the second
    // is a normal finish and must not create the state folder.
    EXPECT_EQ(purgex::DeletePendingFiles(nullptr), purgex::ExitNoEnvironment);
    const char* empty[] = {nullptr};
    purgex::Options options;
    options.stateDir = (fs::temp_directory_path() / "purgex-never-created").string();
    EXPECT_EQ(purgex::DeletePendingFiles(empty, options), purgex::ExitDone);
    EXPECT_FALSE(Exists(options.stateDir));
}

TEST(PurgexLibrary, StateFolderFromTheEnvironment) {
    // XDG_STATE_HOME wins wherever it stands in the list, but only with an absolute value. A
    // relative or empty one is ignored in favour of .local/state under HOME.
    const char* state[] = {"HOME=/home/u", "XDG_STATE_HOME=/var/s", nullptr};
    EXPECT_EQ(purgex::StateDirectory(state), "/var/s/purgex");
    const char* relative[] = {"XDG_STATE_HOME=rel", "HOME=/home/u", nullptr};
    EXPECT_EQ(purgex::StateDirectory(relative), "/home/u/.local/state/purgex");
    const char* empty[] = {"XDG_STATE_HOME=", "HOME=/home/u", nullptr};
    EXPECT_EQ(purgex::StateDirectory(empty), "/home/u/.local/state/purgex");
}

// --- The program ------------------------------------------------------------

TEST_F(PurgexRun, DeletesEscapedPathsAndPassesOverOtherEntries) {
    for (const char* name : {"x\x81", "y\xE9", "p%q", "a&b", "lone", "next"}) MakeFile(W(name));
    // These belong to entries that must be passed over. The files exist, so a wrong deletion would
    // be seen.
    for (const char* name : {"underscore", "longname", "noname", "noequals", "rel"}) MakeFile(W(name));
    // Only the folder part is escaped here; the file names below carry their escapes by hand.
    std::string dir = Escape(work_);
    int code = Run({
        "A=" + dir + "/x%A",
        "B=" + dir + "/y&i",
        "C=" + dir + "/p%%q",
        "D=" + dir + "/a&&b",
        "E=" + dir + "/lone%",  // ends with the entry: names "lone"
        "F=" + dir + "/next",
        "_=" + dir + "/underscore",
        "AB=" + dir + "/longname",
        "=" + dir + "/noname",
        dir + "/noequals",
        "G=rel",  // relative to the working folder, which holds "rel"
        "PATH=/usr/bin:/bin",
    });
    EXPECT_EQ(code, 0);
    for (const char* name : {"x\x81", "y\xE9", "p%q", "a&b", "lone", "next"})
        EXPECT_FALSE(Exists(W(name))) << name;
    for (const char* name : {"underscore", "longname", "noname", "noequals", "rel"})
        EXPECT_TRUE(Exists(W(name))) << name;
    EXPECT_FALSE(Exists(state_)) << "nothing pending, so no state folder";
}

TEST_F(PurgexRun, FilesFoldersAndLinks) {
    MakeFile(W("readonly"));
    // Removing a file depends on the rights of its folder, so a read-only file must still go.
    chmod(W("readonly").c_str(), 0444);
    MakeFile(W(".hidden"));
    MakeFolder(W("rodir"));
    chmod(W("rodir").c_str(), 0555);
    // Folders named before their contents.
    MakeFolder(W("outer"));
    MakeFolder(W("outer/inner"));
    MakeFile(W("outer/inner/f"));
    MakeFile(W("outer/g"));
    // Links are removed as links; what they point at stays.
    MakeFolder(W("target"));
    MakeFile(W("target/keep"));
    MakeFile(W("targetfile"));
    ASSERT_EQ(symlink(W("target").c_str(), W("dirlink").c_str()), 0);
    // Its entry ends in a slash, which would make the system follow the link to the folder. The
    // slash has to be dropped for the link itself to be removed.
    ASSERT_EQ(symlink(W("target").c_str(), W("slashlink").c_str()), 0);
    ASSERT_EQ(symlink(W("targetfile").c_str(), W("filelink").c_str()), 0);
    ASSERT_EQ(symlink(W("nowhere").c_str(), W("dangling").c_str()), 0);
    // Named by two entries. The second finds nothing, which must not count as a failure.
    MakeFile(W("twice"));

    // "outer" comes before what it holds, so a single pass in the given order would find it full.
    // One run still has to remove all of it. Paths that do not exist count as done, also when
    // their parent is missing.
    int code = Run({
        "A=" + W("readonly"), "B=" + W(".hidden"), "C=" + W("rodir"),
        "D=" + W("outer"), "E=" + W("outer/inner"), "F=" + W("outer/g"), "G=" + W("outer/inner/f"),
        "H=" + W("dirlink"), "I=" + W("slashlink") + "/", "J=" + W("filelink"), "K=" + W("dangling"),
        "L=" + W("missing"), "M=" + W("missing/below"),
        "N=" + W("twice"), "O=" + W("twice"),
    });
    EXPECT_EQ(code, 0);
    for (const char* name : {"readonly", ".hidden", "rodir", "outer", "dirlink", "slashlink",
                             "filelink", "dangling", "twice"})
        EXPECT_FALSE(Exists(W(name))) << name;
    EXPECT_TRUE(Exists(W("target/keep")));
    EXPECT_TRUE(Exists(W("targetfile")));
    EXPECT_FALSE(Exists(state_)) << "nothing pending, so no state folder";
}

TEST_F(PurgexRun, LongestPathIsDeletedALongerOneIsNeverCutShort) {
    // Nested folders up to a file whose path has exactly the longest length.
    std::string path = W("long");
    MakeFolder(path);
    // Folders of 201 bytes, slash included, are added while the rest is too long for one name of
    // at most 255 bytes. A rest of 256 becomes 55, so the last name is never empty.
    while (purgex::MaxPathLength - path.size() - 1 > 255) {
        path += "/" + std::string(200, 'd');
        MakeFolder(path);
    }
    path += "/" + std::string(purgex::MaxPathLength - path.size() - 1, 'f');
    ASSERT_EQ(path.size(), purgex::MaxPathLength);
    MakeFile(path);

    EXPECT_EQ(Run({"A=" + Escape(path)}), 0);
    EXPECT_FALSE(Exists(path));

    // One byte more: cut to the longest length it would name the file again.
    MakeFile(path);
    EXPECT_EQ(Run({"A=" + Escape(path) + "x"}), 1);
    EXPECT_TRUE(Exists(path));
}

TEST_F(PurgexRun, ZeroYieldingEscapeIsRefused) {
    MakeFile(W("z"));
    // Decoded, this is the path of "z", a zero byte and "tail". Handed on as a C string it would
    // end at the zero and name "z", a file nobody asked to delete.
    EXPECT_EQ(Run({"A=" + W("z") + "%\xC0" + "tail"}), 1);
    EXPECT_EQ(Run({"A=" + W("z") + "&\x80"}), 1);
    EXPECT_TRUE(Exists(W("z")));
}

TEST_F(PurgexRun, FolderNotEmptyWaitsOnThePendingList) {
    MakeFolder(W("full"));
    MakeFile(W("full/stays"));
    // A folder that is not empty is put on the list for later, and that counts as success.
    EXPECT_EQ(Run({"A=" + W("full")}), 0);
    EXPECT_TRUE(Exists(W("full/stays")));
    EXPECT_EQ(Pending(), std::vector<std::string>{W("full")});
    struct stat st {};
    ASSERT_EQ(stat((state_ + "/purgex").c_str(), &st), 0);
    // Only the owner may enter the folder, as the paths listed there are deleted by later runs.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The list is worked off before the entries: the folder is still full then.
    EXPECT_EQ(Run({"A=" + W("full/stays")}), 0);
    EXPECT_FALSE(Exists(W("full/stays")));
    EXPECT_EQ(Pending(), std::vector<std::string>{W("full")});

    // A later run with nothing to do removes it and empties the list.
    EXPECT_EQ(Run({}), 0);
    EXPECT_FALSE(Exists(W("full")));
    // An emptied list is removed, not left as a file without records.
    EXPECT_FALSE(Exists(PendingFile()));
}

TEST_F(PurgexRun, PendingListIsCheckedKeptInOrderAndExtended) {
    MakeFolder(state_);
    MakeFolder(state_ + "/purgex");
    MakeFolder(W("old"));
    MakeFile(W("old/f"));
    MakeFolder(W("new"));
    MakeFile(W("new/f"));
    MakeFile(W("oldfile"));
    MakeFile(W("rel"));
    MakeFile(W("dot"));
    // Records the program never writes are dropped, never acted on; the last
    // record lacks its zero.
    WriteRaw(PendingFile(), W("gone") + '\0' + "rel" + '\0' + '\0' + W("dot") + "/." + '\0' +
                                W("old") + '\0' + W("old") + '\0' + W("oldfile"));

    // "gone" no longer exists and is dropped. The relative, empty and "/." records are dropped
    // unused. "oldfile" is deleted despite its missing zero. "old" is still full and stays once,
    // although it was listed twice and is named again by B; "new" is added behind it.
    EXPECT_EQ(Run({"A=" + W("new"), "B=" + W("old")}), 0);
    EXPECT_EQ(Pending(), (std::vector<std::string>{W("old"), W("new")}));
    EXPECT_FALSE(Exists(W("oldfile")));
    EXPECT_TRUE(Exists(W("rel")));
    EXPECT_TRUE(Exists(W("dot")));
    // The list's temporary file must not outlast the run.
    EXPECT_FALSE(Exists(PendingFile() + ".tmp"));
}

TEST_F(PurgexRun, PendingListUnderHomeWhenStateVariableIsUnusable) {
    MakeFolder(W("full"));
    MakeFile(W("full/f"));
    std::string home = root_ + "/home";
    MakeFolder(home);
    // RunIn is used directly because Run would add a second, usable XDG_STATE_HOME.
    EXPECT_EQ(RunIn({"XDG_STATE_HOME=relative", "HOME=" + home, "A=" + W("full")}, work_), 0);
    EXPECT_EQ(ReadRecords(home + "/.local/state/purgex/pending"), std::vector<std::string>{W("full")});
    // The relative value must not be taken as a folder below the working folder.
    EXPECT_FALSE(Exists(work_ + "/relative"));
}

TEST_F(PurgexRun, ExitCodes) {
    EXPECT_EQ(Run({}), 0) << "an environment without entries";

    // Neither deleted nor listed: the list's folder cannot be made under a file.
    MakeFile(root_ + "/blocker");
    MakeFolder(W("full"));
    MakeFile(W("full/f"));
    MakeFile(W("plain"));
    EXPECT_EQ(RunIn({"XDG_STATE_HOME=" + root_ + "/blocker", "A=" + W("full"), "B=" + W("plain")},
                    work_),
              1);
    EXPECT_TRUE(Exists(W("full")));
    // One entry that fails must not keep the others from being deleted.
    EXPECT_FALSE(Exists(W("plain")));
}

// Only without root's rights can a file be made undeletable here.
TEST_F(PurgexRun, FileThatCannotBeDeletedIsRetriedThenListed) {
    if (geteuid() == 0) GTEST_SKIP() << "root deletes from read-only folders";
    MakeFolder(W("locked"));
    MakeFile(W("locked/f"));
    // Deleting a file needs write permission on its folder, which this takes away. The file's own
    // mode would not matter.
    chmod(W("locked").c_str(), 0555);
    std::string entry = "A=" + W("locked/f");
    std::string stateVar = "XDG_STATE_HOME=" + state_;
    // Called in this process instead of through Run, because the retry delay is set in Options;
    // one millisecond keeps the retries short.
    const char* envp[] = {entry.c_str(), stateVar.c_str(), nullptr};
    purgex::Options options;
    options.retryDelay = std::chrono::milliseconds(1);
    // The file stays, but it is on the list for a later run, so the result is 0.
    EXPECT_EQ(purgex::DeletePendingFiles(envp, options), 0);
    EXPECT_TRUE(Exists(W("locked/f")));
    EXPECT_EQ(Pending(), std::vector<std::string>{W("locked/f")});
}

}  // namespace
