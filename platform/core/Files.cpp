#include "Files.h"

#include "Notifier.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vlk {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

std::string ToLowerAscii(std::string s) {
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

std::string ToUpperAscii(std::string s) {
    for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string ToSlashes(std::string s) {
    for (char& c : s) if (c == '\\') c = '/';
    return s;
}

std::string WithTrailingSlash(const std::string& dir) {
    std::string d = ToSlashes(dir);
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return ToSlashes(name);
    std::string n = ToSlashes(name);
    while (!n.empty() && n.front() == '/') n.erase(0, 1);
    return WithTrailingSlash(dir) + n;
}

std::optional<std::string> FindPathNoCase(const std::string& path) {
    std::string p = ToSlashes(path);
    std::error_code ec;
    if (p.empty()) return std::nullopt;
    if (fs::exists(p, ec)) return p;
    // Walk component by component from the root or the current folder.
    std::string cur;
    std::size_t pos = 0;
    if (p[0] == '/') { cur = "/"; pos = 1; }
    while (pos <= p.size()) {
        std::size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string comp = p.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty() || comp == ".") { if (next == p.size()) break; continue; }
        std::string base = cur.empty() ? std::string(".") : cur;
        std::string exact = cur + comp;
        if (fs::exists(exact, ec)) {
            cur = exact;
        } else {
            std::optional<std::string> found;
            for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
                std::string name = it->path().filename().string();
                if (EqualsNoCase(name, comp)) { found = cur + name; break; }
            }
            if (!found) return std::nullopt;
            cur = *found;
        }
        if (next == p.size()) break;
        cur += '/';
    }
    if (cur.empty()) return std::nullopt;
    return cur;
}

std::string ResolvePath(const std::string& path) {
    auto r = FindPathNoCase(path);
    return r ? *r : ToSlashes(path);
}

bool FileExistsNoCase(const std::string& path) {
    auto r = FindPathNoCase(path);
    std::error_code ec;
    return r && fs::is_regular_file(*r, ec);
}

bool DirExistsNoCase(const std::string& path) {
    auto r = FindPathNoCase(path);
    std::error_code ec;
    return r && fs::is_directory(*r, ec);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    auto r = FindPathNoCase(path);
    if (!r) return false;
    // A folder opens as a stream here, with a size no buffer can take.
    std::error_code ec;
    if (!fs::is_regular_file(*r, ec)) return false;
    std::ifstream in(*r, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(out.data(), size)) { out.clear(); return false; }
    return true;
}

namespace {
// Only the fuzz build, which saves thousands of files a second, skips it.
int SyncFd(int fd) {
#ifdef VLK_FUZZ_NO_FSYNC
    (void)fd;
    return 0;
#else
    return ::fsync(fd);
#endif
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) { if (errno == EINTR) continue; return false; }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

// Temporary files of saves that were killed before their rename, and only
// when untouched for a while, so that a save still being written by another
// process keeps its file.
namespace {
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);
} // namespace

void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix, std::size_t tail,
                            bool (*tailFits)(std::string_view)) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string f = it->path().filename().string();
        if (f.size() != prefix.size() + tail || f.compare(0, prefix.size(), prefix) != 0) continue;
        if (tailFits && !tailFits(std::string_view(f).substr(prefix.size()))) continue;
        std::error_code e;
        if (!it->is_regular_file(e) || it->is_symlink(e)) continue;
        const auto written = fs::last_write_time(it->path(), e);
        if (e || now - written < kStaleTemporaryAge) continue;
        fs::remove(it->path(), e);
    }
}

bool IsReplaceRefused(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

std::string SaveRefusedBy(const std::string& path) {
    const bool folderPath = !path.empty() && path.back() == '/';
    const std::string target = ResolvePath(path);
    if (!folderPath && IsReplaceRefused(target)) return path;
    // The save writes its temporary file beside the target (a folder path's
    // parent_path is the folder itself).
    fs::path folder = fs::path(target).parent_path();
    std::error_code ec;
    while (!folder.empty() && folder != folder.parent_path() && !fs::exists(folder, ec)) folder = folder.parent_path();
    if (folder.empty()) folder = ".";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return WithTrailingSlash(folder.string());
    return {};
}

std::string FirstReplaceRefused(const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
        if (std::string refused = SaveRefusedBy(p); !refused.empty()) return refused;
    return {};
}

std::string RefusedText(const std::string& refused) {
    const bool folder = !refused.empty() && refused.back() == '/';
    return (folder ? "folder " : "file ") + refused + " may not be written";
}

std::string NotSavedText(const std::string& what, const std::string& path) {
    const std::string refused = SaveRefusedBy(path);
    if (refused.empty()) return what + " could not be saved to " + path + ".";
    return what + " could not be saved: the " + RefusedText(refused) + ".";
}

bool AtomicWriteFile(const std::string& path, std::string_view bytes) {
    std::string target = ResolvePath(path);
    fs::path tp(target);
    std::string dir = tp.parent_path().string();
    if (dir.empty()) dir = ".";
    // The rename would replace a file the user made read-only: refuse it as
    // the file itself would refuse a write.
    struct stat st{};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    std::string tmpl = dir + "/." + tp.filename().string() + ".tmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && SyncFd(fd) == 0;
    // Keep the permissions of the file we replace, or the usual ones for a new file.
    if (exists) ::fchmod(fd, st.st_mode & 07777);
    else ::fchmod(fd, 0644);
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(name.data(), target.c_str()) == 0;
    if (!ok) { ::unlink(name.data()); return false; }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) { SyncFd(dfd); ::close(dfd); }
    // The saver's own pattern for this target only: ".<name>.tmp" and six characters.
    RemoveStaleTemporaries(dir, "." + tp.filename().string() + ".tmp");
    return true;
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
    std::string target = ResolvePath(path);
    int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Other running copies append to the same log: the size seen here stays
    // the end of the file until this record is written or cut back, so a cut
    // only ever removes this copy's own bytes. The lock goes with the close.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) { ::close(fd); return false; }
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) { ::close(fd); return false; }
    const off_t before = st.st_size;
    // A record torn by a killed append ends without its line end: the new
    // record starts on a line of its own.
    std::string record;
    char last = '\n';
    if (before > 0 && ::pread(fd, &last, 1, before - 1) != 1) { ::close(fd); return false; }
    if (last != '\n') record = last == '\r' ? "\n" : "\r\n";
    record.append(bytes);
    bool ok = WriteAll(fd, record) && SyncFd(fd) == 0;
    // A failed append (full disk, size limit) is cut back, so the file only
    // ever holds whole records.
    if (!ok && ::ftruncate(fd, before) == 0) SyncFd(fd);
    return (::close(fd) == 0) && ok;
}

bool ForceDirectories(const std::string& path) {
    std::error_code ec;
    std::string p = ToSlashes(path);
    if (p.empty()) return false;
    if (fs::is_directory(p, ec)) return true;
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

std::string ProgramDir() {
    if (const char* h = std::getenv("VLK_HOME"); h && *h) return WithTrailingSlash(h);
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return WithTrailingSlash(exe.parent_path().string());
}

std::string SettingsDir() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return WithTrailingSlash(std::string(x) + "/velkor");
    const char* home = std::getenv("HOME");
    return WithTrailingSlash(std::string(home && *home ? home : ".") + "/.config/velkor");
}

namespace {
void ReportFileError(const std::string& text) { GetNotifier().MessageBox(text, "Error", MsgKind::Info); }
} // namespace

bool CopyFileChecked(const std::string& source, const std::string& target) {
    std::ifstream in(ResolvePath(source), std::ios::binary);
    if (!in) {
        ReportFileError("Open Error " + source);
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad() || !AtomicWriteFile(target, bytes.str())) {
        ReportFileError("Write Error " + target);
        return false;
    }
    return true;
}

bool ForceDirChecked(const std::string& folder) {
    if (DirExistsNoCase(folder)) return true;
    std::error_code ec;
    if (!fs::create_directory(folder, ec) || ec) {
        ReportFileError("Cannot create Directory " + folder);
        return false;
    }
    return true;
}

bool DeleteFileChecked(const std::string& file) {
    const std::string path = ResolvePath(file);
    std::error_code ec;
    // A link goes as a link: neither the file it names nor that file's mode is touched.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st)) return true;
    if (!fs::is_symlink(st)) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    if (!fs::remove(path, ec) || ec) {
        ReportFileError("Delete Error " + file);
        return false;
    }
    return true;
}

} // namespace vlk
