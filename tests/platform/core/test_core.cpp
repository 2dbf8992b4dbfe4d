/*
 * Checks rounding, range-checked numbers, code page conversion, day-number dates, file saves and
 * appends, ini settings and the hook for user messages, largely through tables of input and
 * expected result. The file tests work in a temporary folder of their own and look at what is on
 * disk afterwards, leftovers included. Failures are provoked for real, with a file size limit, a
 * lock held across a fork and file modes. Limits, environment and notifier belong to the whole
 * process, so a test that changes one puts it back before it ends.
 */
#include "platform/core/Checked.h"
#include "platform/core/Cp1252.h"
#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"

#include <gtest/gtest.h>

#include <limits>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

namespace fs = std::filesystem;
using namespace vlk;

namespace {

// Gives a test a folder of its own and removes it with its content at the end of the scope.
struct TempDir {
    fs::path path;
    TempDir() {
        // Must be a writable array, since mkdtemp replaces the X characters in place with the
        // unique part.
        char tmpl[] = "/tmp/vlk-core-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    // The error code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() { std::error_code ec; fs::remove_all(path, ec); }
    std::string operator/(const std::string& n) const { return (path / n).string(); }
};

} // namespace

TEST(RoundHalfEven, TiesGoToEven) {
    // Halves are exact in binary, so these are true ties: 1.5 and 2.5 both give 2, and 37.5 goes
    // up to 38 while 12.5 goes down to 12. The last two values lie just beside a tie and round to
    // the nearer side.
    struct { double in; long long out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {37.5, 38}, {12.5, 12}, {2.4999, 2}, {2.5001, 3}};
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Checked, BoundsAndOverflowRaiseOneError) {
    // Both bounds are valid indexes, so -1 and 19 work, and the first index outside on either side
    // throws.
    BoundedArray<int, -1, 19> a;
    a[-1] = 4;
    a[19] = 5;
    EXPECT_EQ(a[-1], 4);
    EXPECT_THROW(a[20], RangeError);
    EXPECT_THROW(a[-2], RangeError);
    EXPECT_THROW(CheckedCast<std::uint8_t>(256), RangeError);
    EXPECT_EQ(CheckedCast<std::uint8_t>(255), 255);
    // Signed overflow is undefined in C++, so it has to be caught without relying on a wrapped
    // result. The product below is 10,000,000,000, far above the 32-bit maximum of 2,147,483,647.
    EXPECT_THROW(CheckedAdd<std::int32_t>(0x7FFFFFFF, 1), RangeError);
    EXPECT_THROW(CheckedMul<std::int32_t>(100000, 100000), RangeError);
}

TEST(Checked, FixedStringTruncatesOnAssignment) {
    FixedString<3> code = "LUKE";
    EXPECT_EQ(code.str(), "LUK");
    // A shorter value replaces the whole content: nothing of "LUK" remains behind "Ge".
    code = std::string("Ge");
    EXPECT_EQ(code.str(), "Ge");
}

TEST(Cp1252, HighRangeAndRoundTrip) {
    // 80 and 93 map to code points far from their byte value, while E9 keeps its number; a plain
    // widening of bytes would get the first two wrong.
    EXPECT_EQ(Cp1252ToUtf16("\x80\x93\xE9"), u"\u20AC\u201C\u00E9");
    EXPECT_EQ(Utf16ToCp1252(u"\u20AC\u201C\u00E9"), "\x80\x93\xE9");
    EXPECT_EQ(Utf16ToCp1252(u"\u05D0"), "?"); // Hebrew has no place in the code page
    EXPECT_EQ(Utf8ToCp1252("caf\xC3\xA9 \xE2\x80\x94"), "caf\xE9 \x97");
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81"); // unassigned bytes survive as controls
    std::string all;
    // Runs over the bytes 1 to 255, the unassigned ones included. Coming back unchanged means that
    // no two of them share a character.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(DateTime, DaysSince1899) {
    std::tm tm{};
    // tm_year counts from 1900, so 100 is the year 2000, and tm_isdst = -1 lets mktime work out
    // summer time. Day 36526 is 1 January 2000, and noon adds 0.5.
    tm.tm_year = 100; tm.tm_mon = 0; tm.tm_mday = 1; tm.tm_hour = 12; tm.tm_isdst = -1;
    double dt = ToDateTime(std::mktime(&tm));
    EXPECT_DOUBLE_EQ(dt, 36526.5);
    EXPECT_EQ(FormatDateTime("dd-mm-yyyy hh:nn:ss", dt), "01-01-2000 12:00:00");
    // Here mm stands for the month after yyyy and for the minutes after hh, while nn above means
    // minutes outright.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:mm:ss", 36526.75), "2000-01-01 18:00:00");
    EXPECT_EQ(FromDateTime(dt), std::mktime(&tm));
}

TEST(DateTime, TwoDigitYearBesideTheOtherLetters) {
    // Day 0 is 30 December 1899, which is why an unset time prints as 30-12-99. In "yyyy-yy" the
    // run of four letters has to be taken whole, or it would read as two short years.
    const struct {
        const char* pattern;
        double dt;
        const char* text;
    } cases[] = {
        {"dd-mm-yy  hh:mm", 0.0, "30-12-99  00:00"},          // a time never set
        {"yymmdd", 39877.0, "090305"},                          // 5 March 2009
        {"dd-mm-yy  hh:mm", 39877.75, "05-03-09  18:00"},       // mm after hh: minutes
        {"yyyy-yy", 36526.0, "2000-00"},
        {"yyyymmdd", 39877.0, "20090305"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.dt), c.text) << c.pattern << " " << c.dt;
}

TEST(Files, CaseInsensitiveLookupAndAtomicReplace) {
    TempDir d;
    fs::create_directories(d / "Interlinear/GNT");
    ASSERT_TRUE(AtomicWriteFile(d / "Interlinear/GNT/GNT.wl0", "abc"));
    auto found = FindPathNoCase(d / "interlinear/gnt/GNT.WL0");
    ASSERT_TRUE(found);
    // The result has the spelling found on disk, not the one asked for.
    EXPECT_EQ(*found, d / "Interlinear/GNT/GNT.wl0");
    EXPECT_FALSE(FindPathNoCase(d / "interlinear/gnt/other.WL0"));
    // Writing through the stored name replaces the file on disk, not a second copy.
    ASSERT_TRUE(AtomicWriteFile(d / "interlinear/gnt/GNT.WL0", "xyz"));
    std::string s;
    ASSERT_TRUE(ReadWholeFile(d / "Interlinear/GNT/GNT.wl0", s));
    EXPECT_EQ(s, "xyz");
    int n = 0;
    for (auto& e : fs::directory_iterator(d / "Interlinear/GNT")) { (void)e; ++n; }
    EXPECT_EQ(n, 1); // no temporary left behind
    // Backslashes turn into slashes, and the separator leading the second part is not doubled.
    EXPECT_EQ(JoinPath("a\\b", "\\c"), "a/b/c");
}

// At most one sign, and only values the type holds; anything else is not a
// number and gives the default (the most negative value once overflowed here).
namespace {

// Runs f with writes past `bytes` failing (EFBIG, as on a full disk).
template <class F>
auto WithFileSizeLimit(rlim_t bytes, F f) {
    // The default action of this signal ends the process; ignored, it lets the write fail with an
    // error instead. The result of f is kept until the old limit is back, so the caller's checks
    // run without the limit. f must return normally, as an exception would skip the restore.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto r = f();
    setrlimit(RLIMIT_FSIZE, &old);
    return r;
}

} // namespace

// A log only ever holds whole records: a failed append is cut back, and a
// record torn by a killed append is closed before the next one.
TEST(Files, AppendsKeepWholeLines) {
    TempDir d;
    const std::string log = d / "gloss.log";
    ASSERT_TRUE(AppendToFile(log, "a\r\n"));
    // The log holds 3 bytes and the limit is 8, so 5 bytes of the 12-byte record can still go in
    // before the write fails. Those have to be cut off again, leaving the 3 bytes checked below.
    EXPECT_FALSE(WithFileSizeLimit(8, [&] { return AppendToFile(log, "0123456789\r\n"); }));
    std::string s;
    ASSERT_TRUE(ReadWholeFile(log, s));
    EXPECT_EQ(s, "a\r\n");
    ASSERT_TRUE(AppendToFile(log, "b\r\n"));
    ASSERT_TRUE(ReadWholeFile(log, s));
    EXPECT_EQ(s, "a\r\nb\r\n");

    // A torn record gets the line end it lacks, and one that already has its CR ends up with a
    // single CRLF. An empty log gets no blank line in front.
    const struct { const char* torn; const char* want; } cases[] = {
        {"a\r\npart", "a\r\npart\r\nc\r\n"},
        {"a\r\npart\r", "a\r\npart\r\nc\r\n"},
        {"", "c\r\n"},
    };
    for (const auto& c : cases) {
        {
            // The inner block closes the stream, so the torn bytes are on disk before AppendToFile
            // looks at the end of the log.
            std::ofstream f(log, std::ios::binary | std::ios::trunc);
            f << c.torn;
        }
        ASSERT_TRUE(AppendToFile(log, "c\r\n"));
        ASSERT_TRUE(ReadWholeFile(log, s));
        EXPECT_EQ(s, c.want) << c.torn;
    }
}

// Two copies append to one log. Copy A is half way through a record that will
// fail (its lock taken, its size noted, part of its bytes written) when copy B
// appends: B waits for A, and A's cut-back removes only A's own bytes.
TEST(Files, AFailedAppendNeverCutsOffAnotherCopysRecord) {
    TempDir d;
    const std::string log = d / "gloss.log";
    ASSERT_TRUE(AppendToFile(log, "a\r\n"));
    const int fd = ::open(log.c_str(), O_RDWR | O_APPEND);
    ASSERT_GE(fd, 0);
    // An flock belongs to the open file description. The child inherits this one and closes its
    // copy, and the lock stays held through the parent's; the log opened anew by AppendToFile in
    // the child then has to wait.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    struct stat st{};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const off_t before = st.st_size;
    ASSERT_EQ(::write(fd, "A-part", 6), 6);
    const pid_t copyB = ::fork();
    // The child leaves through _exit, so it does not go on with the test or flush output buffers
    // copied from the parent.
    if (copyB == 0) {
        ::close(fd);  // B is another copy: A's lock is not B's
        ::_exit(AppendToFile(log, "B\r\n") ? 0 : 1);
    }
    ::usleep(300 * 1000);  // B has had its chance to write in between
    // Cuts back to the 3 bytes noted before. Had B not waited, its record would stand behind
    // "A-part" and be lost here. The close that follows frees the lock and must come before
    // waitpid, or parent and child would wait for each other.
    ASSERT_EQ(::ftruncate(fd, before), 0);
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(copyB, &status, 0), copyB);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string s;
    ASSERT_TRUE(ReadWholeFile(log, s));
    EXPECT_EQ(s, "a\r\nB\r\n");
}

// Temporary files of killed saves go after the next save of the same file,
// once nobody can still be writing them; nothing else in the folder is touched.
TEST(Files, SaveRemovesStaleTemporariesOfItsOwnFile) {
    TempDir d;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // What goes is an old file named with a leading dot, the saved file's name, ".tmp" and six
    // more characters. Seven characters or none do not match.
    const struct { const char* name; bool stale; bool goes; } files[] = {
        {".gloss.wl.tmpAb12Cd", true, true},
        {".gloss.wl.tmpXy34Zw", false, false},   // may still be written
        {".other.wl.tmpAb12Cd", true, false},    // another file's
        {"gloss.wl.tmpAb12Cd", true, false},     // not the saver's pattern
        {".gloss.wl.tmpAb12Cd7", true, false},
        {".gloss.wl.tmp", true, false},
    };
    for (const auto& f : files) {
        { std::ofstream(d / f.name) << "partial"; }
        // Set after the file is closed, since writing would move the time back to now.
        if (f.stale) fs::last_write_time(d / f.name, old);
    }
    ASSERT_TRUE(AtomicWriteFile(d / "gloss.wl", "new"));
    for (const auto& f : files) EXPECT_EQ(fs::exists(d / f.name), !f.goes) << f.name;
    std::string s;
    ASSERT_TRUE(ReadWholeFile(d / "gloss.wl", s));
    EXPECT_EQ(s, "new");
}

// A file the user made read-only keeps its content and its protection.
TEST(Files, ReadOnlyFileIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file, modes do not apply";
    TempDir d;
    const std::string path = d / "gloss.wl";
    ASSERT_TRUE(AtomicWriteFile(path, "old"));
    // The folder stays writable, so the system would allow a rename over the file; the refusal has
    // to come from AtomicWriteFile itself. The count at the end shows that no temporary is left
    // either.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(AtomicWriteFile(path, "new"));
    std::string s;
    ASSERT_TRUE(ReadWholeFile(path, s));
    EXPECT_EQ(s, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
}

TEST(IniStore, IntegersWithOneSignInRange) {
    // The default is 77, so 77 marks a refused text. The lowest value is a case of its own because
    // its magnitude is one more than the highest positive value. A sign goes before the hex mark:
    // -$10 is -16, but $-5 is refused.
    const struct { const char* text; long long want; } cases[] = {
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775807", std::numeric_limits<long long>::max()},
        {"+12", 12}, {"-$10", -16}, {" 0x1f ", 31}, {"-0", 0},
        {"--9223372036854775808", 77}, {"--5", 77}, {"+-5", 77}, {"-+5", 77}, {"$-5", 77},
        {"9223372036854775808", 77}, {"-9223372036854775809", 77}, {"-", 77}, {"$", 77},
    };
    for (const auto& c : cases) {
        IniStore ini;
        ini.LoadFromText(std::string("[s]\nk=") + c.text + "\n");
        EXPECT_EQ(ini.ReadInteger("s", "k", 77), c.want) << c.text;
    }
    IniStore ini;
    ini.LoadFromText("[s]\nbig=2147483648\nlow=-2147483648\nbad=--1\n");
    // One past the 32-bit maximum gives the default and not a value wrapped to negative.
    EXPECT_EQ(ini.ReadInt32("s", "big", 5), 5);
    EXPECT_EQ(ini.ReadInt32("s", "low", 5), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ini.ReadInt32("s", "bad", 5), 5);
}

TEST(IniStore, CaseInsensitiveOrderedWithDefaults) {
    IniStore ini;
    ini.LoadFromText("[Misc]\r\nStartUpMode=2\r\nName=a=b\r\n; comment\r\n[LineOption]\r\nlineBreak=0\r\nBad=x1\r\nHex=$10\r\n");
    EXPECT_EQ(ini.ReadInteger("misc", "startupmode", -1), 2);
    // The line is split at the first "=", so later ones belong to the value.
    EXPECT_EQ(ini.ReadString("MISC", "name", ""), "a=b");
    EXPECT_FALSE(ini.ReadBool("lineoption", "LINEBREAK", true));
    EXPECT_EQ(ini.ReadInteger("LineOption", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("LineOption", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Nope", "x", 9), 9);
    ini.WriteString("misc", "NEW", "v");
    // Writing under another spelling updates the existing key, which keeps its place and its
    // original spelling; a new key goes to the end of its section.
    ini.WriteInteger("Misc", "startupMode", 1);
    EXPECT_EQ(ini.ReadSection("Misc"), (std::vector<std::string>{"StartUpMode", "Name", "NEW"}));
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Misc", "LineOption"}));
    ini.DeleteKey("MISC", "name");
    ini.EraseSection("lineoption");
    EXPECT_EQ(ini.ToText(), "[Misc]\nStartUpMode=1\nNEW=v\n\n");
}

TEST(IniStore, Int32ReadsAndValuesThatCannotAddKeys) {
    IniStore ini;
    ini.LoadFromText("[s]\nbig=2147483648\nsmall=-2147483649\nmax=2147483647\nhex=$10\nword=1x\n");
    EXPECT_EQ(ini.ReadInt32("s", "big", 7), 7);
    EXPECT_EQ(ini.ReadInt32("s", "small", 7), 7);
    EXPECT_EQ(ini.ReadInt32("s", "max", 7), 2147483647);
    EXPECT_EQ(ini.ReadInt32("s", "hex", 7), 16);
    EXPECT_EQ(ini.ReadInt32("s", "word", 7), 7);

    ini.WriteString("s", "name", "ok\r\n[evil]\nkey=1");
    ini.WriteString("s", "other", "line\nmore");
    IniStore back;
    // Goes through text and back because that is where a line break would do harm: a value kept
    // whole would bring in a new section and key. The value ends at its first line break instead.
    back.LoadFromText(ini.ToText());
    EXPECT_EQ(back.ReadString("s", "name", ""), "ok");
    EXPECT_EQ(back.ReadString("s", "other", ""), "line");
    EXPECT_FALSE(back.SectionExists("evil"));
}

TEST(IniStore, SettingsKeysLiveUnderTheConfigFolder) {
    TempDir d;
    ::setenv("XDG_CONFIG_HOME", d.path.c_str(), 1);
    EXPECT_EQ(SettingsKeyPath("EditInfo/WL/strong.ini"), d / "velkor/EditInfo/WL/strong.ini");
    IniStore ini(SettingsKeyPath("EditInfo/WL/strong.ini"));
    ini.WriteFloat("Info", "Date", 45000.25);
    // The temporary folder starts empty, so the folders above the ini file must exist by the time
    // this returns.
    ASSERT_TRUE(ini.Save());
    EXPECT_TRUE(SettingsKeyExists("editinfo/wl/STRONG.ini"));
    IniStore back(SettingsKeyPath("EditInfo/WL/strong.ini"));
    EXPECT_DOUBLE_EQ(back.ReadFloat("info", "date", 0), 45000.25);
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Notifier, RecorderCollectsWhatTheUserWouldSee) {
    RecordingNotifier rec;
    SetNotifier(&rec);
    ShowError("x - not found!");
    Beep();
    GetNotifier().Status("loaded");
    // Unregistered before the checks, because the ASSERT below can leave the test early and the
    // recorder is a local.
    SetNotifier(nullptr);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].caption, "Error");
    EXPECT_EQ(rec.beeps, 1);
    EXPECT_EQ(rec.statuses, std::vector<std::string>{"loaded"});
}
