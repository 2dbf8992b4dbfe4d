// Sets of files replaced as one: every state a kill can leave is put back
// whole, and leftovers of finished sets go.
#include "platform/core/FileSet.h"
#include "platform/core/Files.h"
#include "tests/support/PlainUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

using namespace vlk;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path dir;
    TempDir() {
        dir = fs::temp_directory_path() / ("vlk-set-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
    std::string Path() const { return dir.string() + "/"; }
    std::string operator/(const std::string& n) const { return (dir / n).string(); }
};

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every file of the folder with its bytes.
std::map<std::string, std::string> Folder(const TempDir& d) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(d.dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        m[e.path().filename().string()] = s.str();
    }
    return m;
}

const std::map<std::string, std::string> kOld = {{"gloss.exp", "old gloss"}, {"lemma.exp", "old lemma"}, {"notes.txt", "mine"}};
const std::vector<TSetFile> kNew = {{"gloss.exp", "new gloss"}, {"lemma.exp", "new lemma"}, {"strong.exp", "new strong"}};
const std::map<std::string, std::string> kAllNew = {
    {"gloss.exp", "new gloss"}, {"lemma.exp", "new lemma"}, {"strong.exp", "new strong"}, {"notes.txt", "mine"}};

void Seed(const TempDir& d) {
    for (const auto& [n, b] : kOld) Write(d / n, b);
}

} // namespace

// A file kept private stays private; a new one gets the usual mode.
TEST(FileSet, ReplacesEveryFileAndLeavesNothingElse) {
    TempDir d;
    Seed(d);
    fs::permissions(d / "gloss.exp", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReplaceFileSet(d.Path(), "export", kNew), "");
    EXPECT_EQ(Folder(d), kAllNew);
    const auto mode = [&](const char* n) { return fs::status(d / n).permissions() & fs::perms::all; };
    EXPECT_EQ(mode("gloss.exp"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode("strong.exp"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
}

// A target that cannot be replaced fails the set before any file is touched.
TEST(FileSet, RefusedTargetChangesNothing) {
    TempDir d;
    Seed(d);
    fs::create_directory(d / "strong.exp");
    EXPECT_EQ(ReplaceFileSet(d.Path(), "export", kNew), "strong.exp");
    fs::remove(d / "strong.exp");
    EXPECT_EQ(Folder(d), kOld);
}

// A read-only target (the folder writable) fails the set, unless it holds its
// new bytes already: a put-back where only some files had changed restores
// those and passes over the read-only one, which keeps its mode.
TEST(FileSet, AReadOnlyTargetHoldingItsNewBytesIsPassedOver) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto anyone = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "holding its new bytes" : "holding other bytes");
        TempDir d;
        Seed(d);
        Write(d / "strong.exp", same ? "new strong" : "old strong");
        for (const auto& e : fs::directory_iterator(d.dir)) fs::permissions(e.path(), anyone);
        fs::permissions(d / "strong.exp", readOnly);
        const auto before = Folder(d);
        const int failed = test::AsPlainUser(d.Path(), [&] {
            return ReplaceFileSet(d.Path(), "export", kNew) == (same ? "" : "strong.exp") ? 0 : 1;
        }, 1);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(Folder(d), same ? kAllNew : before);
        EXPECT_EQ(fs::status(d / "strong.exp").permissions() & fs::perms::all, readOnly);
    }
}

// What refuses a save is named: the file that may not be written, or the
// folder (the nearest that exists) that takes no new file, never a writable
// file inside it. A set refused by its folder fails on a file that names the
// folder when asked. The folder cases need a user who is not root.
TEST(FileSet, TheFileOrFolderThatRefusesASaveIsNamed) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto anyone = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto openFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    enum class Block { None, ListReadOnly, ChoicesReadOnly, FolderInPlace, TextFolderReadOnly };
    struct Case {
        const char* name;
        Block block;
        const char* asked;    // under the text folder
        const char* refused;  // under the program folder; "" none
    } cases[] = {
        {"nothing refuses", Block::None, "gloss.wl", ""},
        {"a missing file in a writable folder", Block::None, "new/strong.wl", ""},
        {"a read-only list", Block::ListReadOnly, "gloss.wl", "text/gloss.wl"},
        {"a read-only choice file", Block::ChoicesReadOnly, "gloss.wlx", "text/gloss.wlx"},
        {"a folder in the file's place", Block::FolderInPlace, "gloss.wlx", "text/gloss.wlx"},
        {"a writable file in a read-only folder", Block::TextFolderReadOnly, "gloss.wl", "text/"},
        {"a missing folder under a read-only one", Block::TextFolderReadOnly, "import-backup/gloss.wl", "text/"},
        {"the read-only folder asked as a folder", Block::TextFolderReadOnly, "", "text/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string text = d / "text/";
        fs::create_directories(text);
        for (const char* f : {"gloss.wl", "gloss.wlx"}) {
            Write(text + f, f);
            fs::permissions(text + f, anyone);
        }
        if (c.block == Block::ListReadOnly) fs::permissions(text + "gloss.wl", readOnly);
        if (c.block == Block::ChoicesReadOnly) fs::permissions(text + "gloss.wlx", readOnly);
        if (c.block == Block::FolderInPlace) {
            fs::remove(text + "gloss.wlx");
            fs::create_directory(text + "gloss.wlx");
        }
        fs::permissions(text, c.block == Block::TextFolderReadOnly ? openFolder : fs::perms::all);
        const std::string asked = text + c.asked;
        const std::string refused = *c.refused ? d / c.refused : std::string();
        const std::string expected = refused.empty()
                                         ? "The renderings could not be saved to " + asked + "."
                                         : "The renderings could not be saved: the " +
                                               std::string(refused.back() == '/' ? "folder " : "file ") + refused +
                                               " may not be written.";
        // The program folder is opened to the plain user, the text folder keeps its mode.
        const int shown = test::AsPlainUser(d.Path(), [&] {
            int bits = SaveRefusedBy(asked) == refused ? 0 : 1;
            if (FirstReplaceRefused({d / "elsewhere.txt", asked}) != refused) bits |= 2;
            if (NotSavedText("The renderings", asked) != expected) bits |= 4;
            // A set refused where it stands names what refused it.
            if (*c.refused && *c.asked && std::string(c.asked).find('/') == std::string::npos) {
                const std::string failed = ReplaceFileSet(text, "save", {{c.asked, "new"}});
                if (failed.empty() || SaveRefusedBy(text + failed) != refused) bits |= 8;
            }
            return bits;
        }, 1);
        EXPECT_EQ(shown, 0) << "1: SaveRefusedBy, 2: FirstReplaceRefused, 4: NotSavedText, 8: a set";
        fs::permissions(text, fs::perms::all);
    }
}

// The states a kill leaves between the steps of a set (new files written, old
// ones kept, journal, some renames done): the recovery, or the next set of the
// same name, finds the set whole again.
TEST(FileSet, EveryKillStateIsRecoveredWhole) {
    const std::string journal = "VLKSET 1\r\n1 gloss.exp\r\n1 lemma.exp\r\n0 strong.exp\r\n";
    for (int renamed = -2; renamed <= 4; ++renamed) {
        SCOPED_TRACE(renamed);
        TempDir d;
        Seed(d);
        // -2: only new files written; -1: old ones kept too; 0..3: journal and that many
        // renames; 4: journal gone after all renames, old copies still there.
        for (const TSetFile& f : kNew) Write(d / ("." + f.Name + ".export.new"), f.Bytes);
        if (renamed >= -1) {
            fs::create_hard_link(d / "gloss.exp", d / ".gloss.exp.export.old");
            fs::create_hard_link(d / "lemma.exp", d / ".lemma.exp.export.old");
        }
        if (renamed >= 0 && renamed <= 3) Write(d / ".export.journal", journal);
        for (int i = 0; i < std::min(renamed, 3); ++i)
            fs::rename(d / ("." + kNew[static_cast<std::size_t>(i)].Name + ".export.new"), d / kNew[static_cast<std::size_t>(i)].Name);
        const bool begun = renamed >= 0 && renamed <= 3;
        EXPECT_EQ(RecoverFileSet(d.Path(), "export"), begun ? TSetRecovery::PutBack : TSetRecovery::Nothing);
        EXPECT_EQ(Folder(d), renamed == 4 ? kAllNew : kOld);
        EXPECT_EQ(RecoverFileSet(d.Path(), "export"), TSetRecovery::Nothing);
        EXPECT_EQ(ReplaceFileSet(d.Path(), "export", kNew), "");
        EXPECT_EQ(Folder(d), kAllNew);
    }
}

// A kill in the middle of a put-back: the journal still stands and the next try finishes it.
TEST(FileSet, InterruptedPutBackIsFinishedLater) {
    TempDir d;
    Seed(d);
    Write(d / ".export.journal", "VLKSET 1\r\n1 gloss.exp\r\n1 lemma.exp\r\n0 strong.exp\r\n");
    Write(d / "gloss.exp", "old gloss");  // put back already
    Write(d / "lemma.exp", "new lemma");
    Write(d / ".lemma.exp.export.old", "old lemma");
    Write(d / "strong.exp", "new strong");
    EXPECT_EQ(RecoverFileSet(d.Path(), "export"), TSetRecovery::PutBack);
    EXPECT_EQ(Folder(d), kOld);
}

// A journal that is not one is left alone, and so is everything it might name.
TEST(FileSet, DamagedJournalIsLeftAlone) {
    for (const char* text : {"", "VLKSET 2\r\n1 gloss.exp\r\n", "VLKSET 1\r\n1 ../gloss.exp\r\n", "VLKSET 1\r\n2 gloss.exp\r\n"}) {
        TempDir d;
        Seed(d);
        Write(d / ".export.journal", text);
        EXPECT_EQ(RecoverFileSet(d.Path(), "export"), TSetRecovery::Failed) << text;
        EXPECT_NE(ReplaceFileSet(d.Path(), "export", kNew), "") << text;
        auto want = kOld;
        want[".export.journal"] = text;
        EXPECT_EQ(Folder(d), want) << text;
    }
}
