// Zip archives written whole or not at all, read back with libzip itself.
#include "platform/qt/FtpUpload.h"
#include "platform/qt/ZipArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vlk {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with its contents at scope end, also when an ASSERT
// returns early. Process id and random number keep parallel runs apart. Tests declare it first, so
// it is destroyed after the archives that write into it.
struct Tmp {
    fs::path dir;
    Tmp() {
        dir = fs::temp_directory_path() / ("vlk-zip-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    ~Tmp() { fs::remove_all(dir); }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read at once.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Entry {
    std::string bytes;
    std::uint16_t method = 0;
};
// Every entry by name; empty when the archive does not open.
std::map<std::string, Entry> ReadZip(const std::string& path) {
    std::map<std::string, Entry> entries;
    int err = 0;
    // The consistency check makes libzip reject an archive whose directory and entries disagree,
    // which then shows as an empty map.
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        Entry e;
        e.method = st.comp_method;
        // Sized to the uncompressed length before reading. Whatever cannot be read stays as zero
        // bytes.
        e.bytes.resize(st.size);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (f) {
            zip_fread(f, e.bytes.data(), st.size);
            zip_fclose(f);
        }
        entries[st.name] = e;
    }
    zip_close(z);
    return entries;
}

// The fixed seed gives the same bytes on each run, and bytes without a pattern hardly compress.
std::string RandomBytes(std::size_t n) {
    std::mt19937 gen(7);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

TEST(ZipArchive, EntriesUnderBareNamesDeflatedAndExact) {
    Tmp t;
    Write(t / "strong.wl", std::string(5000, 'a') + "end");
    Write(t / "strong.wlx", RandomBytes(3000));
    // An empty source must still give an entry, with no bytes in it.
    Write(t / "empty.log", "");
    ZipArchive z;
    ASSERT_EQ(z.Create(t / "out.zip"), "");
    for (const char* name : {"strong.wl", "strong.wlx", "empty.log"}) EXPECT_EQ(z.AddFile(t / name, name), "");
    EXPECT_EQ(z.Entries(), 3);
    // The archive is read back only after Commit, which puts it under its final name.
    ASSERT_EQ(z.Commit(), "");
    const auto entries = ReadZip(t / "out.zip");
    ASSERT_EQ(entries.size(), 3u);
    for (const char* name : {"strong.wl", "strong.wlx", "empty.log"}) {
        ASSERT_TRUE(entries.count(name)) << name;
        EXPECT_EQ(entries.at(name).bytes, Read(t / name)) << name;
    }
    EXPECT_EQ(entries.at("strong.wl").method, ZIP_CM_DEFLATE);
    // The random 3000 bytes stay about that size, so a total below 8000 shows that the run of
    // equal letters was compressed.
    EXPECT_LT(fs::file_size(t / "out.zip"), 5000u + 3000u);
}

TEST(ZipArchive, EntryNamesMustBeBare) {
    Tmp t;
    Write(t / "a", "x");
    ZipArchive z;
    ASSERT_EQ(z.Create(t / "out.zip"), "");
    // Both kinds of slash are refused, since either could lead out of the folder when unpacked.
    // "a.." is refused too, although it is no path step, while single dots inside a name pass
    // below.
    for (const char* bad : {"", ".", "..", "../a", "sub/a", "/a", "sub\\a", "..\\a", "a.."})
        EXPECT_NE(z.AddFile(t / "a", bad), "") << bad;
    // A refused name adds nothing and leaves the archive usable, as the next call shows.
    EXPECT_EQ(z.Entries(), 0);
    EXPECT_EQ(z.AddFile(t / "a", "a.b.c"), "");
}

// A source that cannot be read fails the archive as a whole: nothing is left
// of the new one, and an older archive of the same name stays as it was.
TEST(ZipArchive, FailedWriteKeepsTheOlderArchive) {
    Tmp t;
    Write(t / "good", "good bytes");
    {
        ZipArchive old;
        ASSERT_EQ(old.Create(t / "out.zip"), "");
        ASSERT_EQ(old.AddFile(t / "good", "good"), "");
        ASSERT_EQ(old.Commit(), "");
    }
    // Kept as raw bytes, so even a rewrite with the same entries would be noticed if a byte
    // differed.
    const std::string before = Read(t / "out.zip");
    // A link to a missing file cannot be read by root either, unlike a file with its read rights
    // removed.
    fs::create_symlink(t / "nowhere", t / "dangling");
    ZipArchive z;
    ASSERT_EQ(z.Create(t / "out.zip"), "");
    // The failure may be reported by AddFile or only by Commit; the test accepts either and keeps
    // the first message.
    std::string error = z.AddFile(t / "good", "good");
    if (error.empty()) error = z.AddFile(t / "dangling", "dangling");
    if (error.empty()) error = z.Commit();
    EXPECT_NE(error, "");
    EXPECT_EQ(Read(t / "out.zip"), before);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(t.dir)) names.push_back(e.path().filename().string());
    // Folder iteration has no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling", "good", "out.zip"}));  // no temporary file left
}

TEST(ZipArchive, UncommittedArchiveLeavesNothing) {
    Tmp t;
    Write(t / "a", "x");
    {
        // Goes out of scope without Commit, so its destructor has to discard what was added.
        ZipArchive z;
        ASSERT_EQ(z.Create(t / "out.zip"), "");
        ASSERT_EQ(z.AddFile(t / "a", "a"), "");
    }
    EXPECT_FALSE(fs::exists(t / "out.zip"));
    ZipArchive z;
    // The joined messages are empty only when both calls report success.
    EXPECT_NE(z.Create(t / "missing/folder/out.zip") + z.Commit(), "");
}

// Runs f as a user without root's right to write any file: as is when this is
// not root, else in a child process that gives up root first. f's result.
bool AsPlainUser(const std::function<bool()>& f) {
    if (::geteuid() != 0) return f();
    // Rights are given up in a child because a process that has dropped root this way cannot take
    // it back for later tests.
    const pid_t child = ::fork();
    // The child leaves through _exit, so it neither runs the test program's shutdown nor flushes
    // output buffers copied from the parent.
    if (child == 0) {
        // The group goes first: once the user is no longer root, changing the group would be
        // refused. Status 2 keeps a failed drop from counting as success.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(f() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as false as well.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A read-only archive is refused before anything is written, and stays as it was.
TEST(ZipArchive, ReadOnlyArchiveIsRefusedAndKept) {
    Tmp t;
    // Anyone may create and rename files in this folder, so the refusal has to come from the
    // archive's own mode.
    fs::permissions(t.dir, fs::perms::all);
    Write(t / "a", "new bytes");
    Write(t / "out.zip", "the old archive");
    fs::permissions(t / "a", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(t / "out.zip", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The function returns true when some step reported an error, so success here means the write
    // was refused.
    EXPECT_TRUE(AsPlainUser([&] {
        ZipArchive z;
        std::string error = z.Create(t / "out.zip");
        if (error.empty()) error = z.AddFile(t / "a", "a");
        if (error.empty()) error = z.Commit();
        return !error.empty();
    }));
    EXPECT_EQ(Read(t / "out.zip"), "the old archive");
    EXPECT_EQ(fs::status(t / "out.zip").permissions() & fs::perms::owner_write, fs::perms::none);
}

// Temporaries of killed writes of this archive go after its next write, once
// nobody can still be writing them; other files are left alone.
TEST(ZipArchive, SaveRemovesStaleTemporariesOfItsOwnArchive) {
    Tmp t;
    Write(t / "a", "x");
    // One hour is old enough for a temporary to count as abandoned.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // A suffix of six letters and digits goes when old. "before" also has six letters and stays,
    // so length and alphabet alone do not decide; seven characters or a hyphen rule a name out.
    const struct { const char* name; bool stale; bool goes; } files[] = {
        {"out.zip.Ab12Cd", true, true},
        {"out.zip.q7xTz0", true, true},
        {"out.zip.Xy34Zw", false, false},   // may still be written
        {"other.zip.Ab12Cd", true, false},  // another archive's
        {"out.zip.before", true, false},    // a copy a person named
        {"out.zip.Ab12Cd7", true, false},
        {"out.zip.Ab-2Cd", true, false},
    };
    for (const auto& f : files) {
        Write(t / f.name, "PK partial");
        // Set after the write, which would otherwise bring the time back to now.
        if (f.stale) fs::last_write_time(t / f.name, old);
    }
    ZipArchive z;
    ASSERT_EQ(z.Create(t / "out.zip"), "");
    ASSERT_EQ(z.AddFile(t / "a", "a"), "");
    ASSERT_EQ(z.Commit(), "");
    // Checked after Commit, as the clean-up belongs to a finished write.
    for (const auto& f : files) EXPECT_EQ(fs::exists(t / f.name), !f.goes) << f.name;
    EXPECT_EQ(ReadZip(t / "out.zip").size(), 1u);
}

// The upload's progress line, in 64 bits.
TEST(FtpUpload, ProgressText) {
    // 30,000,000 times 100 is 3,000,000,000, above the signed 32-bit limit of 2,147,483,647. A
    // total of 0 gives an empty text instead of a division.
    const struct {
        qint64 done, total;
        const char* text;
    } cases[] = {
        {0, 100, "0%"},       {50, 100, "50%"},     {100, 100, "100%"},
        {99, 100, "99%"},     {5LL << 30, 5LL << 30, "100%"},
        {(5LL << 30) / 2, 5LL << 30, "50%"},        // past 4 GB
        {30'000'000, 40'000'000, "75%"},            // bytes * 100 past 32 bits
        {0, 0, ""},           {10, 0, ""},          // no total: the line stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpUpload::ProgressText(c.done, c.total).toStdString(), c.text) << c.done << "/" << c.total;
}

// Without a port the result is 21; a given one must be a whole number from 1 to 65535. An IPv6
// address needs brackets, because its colons could not be told from the one before the port. User
// names, paths and queries are refused, not cut off.
TEST(FtpUpload, ServerAddresses) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"ftp.example.org", true, "ftp.example.org", 21},
        {"ftp.example.org:2121", true, "ftp.example.org", 2121},
        {"127.0.0.1:65535", true, "127.0.0.1", 65535},
        {"[::1]", true, "::1", 21},
        {"[2001:db8::1]:990", true, "2001:db8::1", 990},
        {"localhost", true, "localhost", 21},
        {"", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:", false, "", 0},
        {"host:21x", false, "", 0},
        {"::1", false, "", 0},
        {"[::1", false, "", 0},
        {"[nohost]:21", false, "", 0},
        {"user@host", false, "", 0},
        {"user:pw@host", false, "", 0},
        {"host/path", false, "", 0},
        {"host name", false, "", 0},
        {"-host", false, "", 0},
        {"a..b", false, "", 0},
        {"999.1.1.1", false, "", 0},
        {"host?x", false, "", 0},
    };
    for (const auto& c : cases) {
        // Values no case expects, so a refused address that still changed the host would show.
        std::string host = "unchanged";
        int port = -1;
        EXPECT_EQ(ParseFtpServer(c.text, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_EQ(host, "unchanged") << c.text;
        }
    }
}

} // namespace
} // namespace vlk
