#include "Purgex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

extern "C" char** environ;

namespace purgex {

namespace {

// Errors that mean there is nothing left at the path.
bool IsGone(int err) { return err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG; }

// Value of the first entry named `name`, or nullptr.
const char* FindVariable(const char* const* envp, std::string_view name) {
    for (const char* const* e = envp; *e; ++e) {
        std::string_view entry(*e);
        if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
            entry[name.size()] == '=')
            return *e + name.size() + 1;
    }
    return nullptr;
}

// Paths in order without repeats.
class PathList {
public:
    void Add(const std::string& path) {
        if (seen_.insert(path).second) paths_.push_back(path);
    }
    bool Contains(const std::string& path) const { return seen_.count(path) != 0; }
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
    std::unordered_set<std::string> seen_;
};

// Deletes files at once and folders afterwards; what fails goes to `failed`.
void DeleteAll(const std::vector<std::string>& paths, int fileRetries,
               std::chrono::milliseconds retryDelay, PathList& failed) {
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            if (!IsGone(errno)) failed.Add(path);
            continue;
        }
        // lstat: a symbolic link is a file here and unlink removes the link itself.
        if (S_ISDIR(st.st_mode)) {
            folders.push_back(path);
            continue;
        }
        for (int budget = fileRetries;; --budget) {
            if (unlink(path.c_str()) == 0 || IsGone(errno)) break;
            if (budget <= 0) {
                failed.Add(path);
                break;
            }
            std::this_thread::sleep_for(retryDelay);
        }
    }
    // A folder may be emptied by removing another one listed after it, so go
    // over the rest again as long as a pass removes something.
    bool progress = true;
    while (progress && !folders.empty()) {
        progress = false;
        std::vector<std::string> left;
        for (const std::string& folder : folders) {
            if (rmdir(folder.c_str()) == 0 || IsGone(errno))
                progress = true;
            else
                left.push_back(folder);
        }
        folders = std::move(left);
    }
    for (const std::string& folder : folders) failed.Add(folder);
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Creates the folder and its missing parents, private to the user.
bool MakeFolders(const std::string& folder) {
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        std::string part = folder.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The pending list: zero-terminated absolute paths in one file. The state
// folder is locked while a run reads and rewrites it, so that two runs never
// lose each other's records.
class PendingList {
public:
    explicit PendingList(std::string folder)
        : folder_(std::move(folder)), file_(folder_.empty() ? "" : PendingListPath(folder_)) {}
    PendingList(const PendingList&) = delete;
    PendingList& operator=(const PendingList&) = delete;
    ~PendingList() {
        if (lockFd_ >= 0) close(lockFd_);  // releases the lock
    }

    // Reads the list when its folder exists already; the lock is then held
    // until the end of the run.
    void Load() {
        if (folder_.empty()) {
            usable_ = false;
            return;
        }
        if (!Lock()) {
            // No folder yet means no list yet; anything else makes the list unusable.
            usable_ = errno == ENOENT;
            return;
        }
        usable_ = Read(onDisk_);
    }

    const std::vector<std::string>& Records() const { return onDisk_; }

    // Makes `records` the new list. Records that another run added after
    // Load() (possible only when the folder did not exist then) are kept.
    bool Store(const std::vector<std::string>& records) {
        if (!usable_) return false;
        PathList result;
        if (lockFd_ < 0) {
            if (records.empty()) return true;
            if (!MakeFolders(folder_) || !Lock()) return false;
            std::vector<std::string> added;
            if (!Read(added)) return false;
            for (const std::string& p : added) result.Add(p);
        }
        for (const std::string& p : records) result.Add(p);
        if (result.Paths() == onDisk_) return true;
        if (result.Paths().empty()) {
            if (unlink(file_.c_str()) != 0 && errno != ENOENT) return false;
            SyncFolder(folder_);
            return true;
        }
        std::string data;
        for (const std::string& p : result.Paths()) {
            data += p;
            data += '\0';
        }
        // Whole file first, then one rename: a reader sees the old list or the new one.
        std::string temp = file_ + ".tmp";
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        bool ok = WriteAll(fd, data) && fsync(fd) == 0;
        ok = close(fd) == 0 && ok;
        if (!ok || rename(temp.c_str(), file_.c_str()) != 0) {
            unlink(temp.c_str());
            return false;
        }
        SyncFolder(folder_);
        return true;
    }

private:
    bool Lock() {
        lockFd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lockFd_ < 0) return false;
        while (flock(lockFd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                int err = errno;
                close(lockFd_);
                lockFd_ = -1;
                errno = err;
                return false;
            }
        }
        return true;
    }

    // The file is ours but still checked: a record that is not an acceptable
    // absolute path is dropped, never acted on.
    bool Read(std::vector<std::string>& records) const {
        records.clear();
        int fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT;
        std::string data;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                close(fd);
                return false;
            }
            if (n == 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        PathList list;
        std::size_t start = 0;
        while (start < data.size()) {
            std::size_t end = data.find('\0', start);
            if (end == std::string::npos) end = data.size();  // a last record without its zero
            std::string path = data.substr(start, end - start);
            if (!path.empty() && path[0] == '/' && CheckPath(path)) list.Add(path);
            start = end + 1;
        }
        records = list.Paths();
        return true;
    }

    std::string folder_;
    std::string file_;
    int lockFd_ = -1;
    bool usable_ = false;
    std::vector<std::string> onDisk_;
};

}  // namespace

std::string UnescapeEntry(std::string_view source) {
    std::string path;
    path.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(source[i]);
        if (c == '%' || c == '&') {
            if (i + 1 == source.size()) break;
            unsigned char next = static_cast<unsigned char>(source[++i]);
            if (next != c) c = static_cast<unsigned char>(next + (c == '%' ? 64 : 128));
        }
        path.push_back(static_cast<char>(c));
    }
    return path;
}

bool CheckPath(std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.size() > MaxPathLength) return false;
    if (path.find('\0') != std::string::npos) return false;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string_view last = std::string_view(path).substr(path.rfind('/') + 1);
    // "/", "." and ".." name nothing that could be removed.
    return !(last.empty() || last == "." || last == "..");
}

Entry EntryPath(const char* entry) {
    Entry result;
    // Shells set "_" to the program they start, which would be this one.
    if (entry[0] == '\0' || entry[0] == '=' || entry[0] == '_' || entry[1] != '=')
        return result;
    std::string path = UnescapeEntry(entry + 2);
    if (path.empty() || path[0] != '/') return result;
    if (!CheckPath(path)) {
        result.kind = EntryKind::Refused;
        return result;
    }
    result.kind = EntryKind::Path;
    result.path = std::move(path);
    return result;
}

std::string StateDirectory(const char* const* envp) {
    // Relative values are invalid for these variables and are ignored.
    const char* state = FindVariable(envp, "XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/purgex";
    std::string home;
    const char* homeVar = FindVariable(envp, "HOME");
    if (homeVar && homeVar[0] == '/') {
        home = homeVar;
    } else {
        struct passwd pw {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    if (home.empty()) return {};
    return home + "/.local/state/purgex";
}

std::string PendingListPath(const std::string& stateDir) { return stateDir + "/pending"; }

int DeletePendingFiles(const char* const* envp, const Options& options) {
    if (!envp) return ExitNoEnvironment;
    bool complete = true;

    PendingList pending(options.stateDir.empty() ? StateDirectory(envp) : options.stateDir);
    pending.Load();
    PathList failed;
    // The list takes the place of a delete at restart: one attempt per path.
    DeleteAll(pending.Records(), 0, options.retryDelay, failed);

    std::vector<std::string> paths;
    for (const char* const* e = envp; *e; ++e) {
        Entry entry = EntryPath(*e);
        if (entry.kind == EntryKind::Refused) complete = false;
        if (entry.kind == EntryKind::Path) paths.push_back(std::move(entry.path));
    }
    DeleteAll(paths, options.fileRetries, options.retryDelay, failed);

    if (!pending.Store(failed.Paths())) {
        // Only paths that are not already on the list are lost.
        PathList before;
        for (const std::string& p : pending.Records()) before.Add(p);
        for (const std::string& p : failed.Paths())
            if (!before.Contains(p)) complete = false;
    }
    return complete ? ExitDone : ExitSomethingLeft;
}

int PurgexMain() { return DeletePendingFiles(environ); }

}  // namespace purgex
