#include "platform/core/FileSet.h"

#include "platform/core/Files.h"

#include <cerrno>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlk {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalHead = "VLKSET 1";

// The folder's own lock, released on every way out (and by the system when the process dies).
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) break;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    void Sync() const {
        if (fd_ >= 0) ::fsync(fd_);
    }

private:
    int fd_ = -1;
};

std::string Dir(const std::string& folder) { return WithTrailingSlash(ToSlashes(folder)); }
std::string NewName(const std::string& name, const std::string& set) { return "." + name + "." + set + ".new"; }
std::string OldName(const std::string& name, const std::string& set) { return "." + name + "." + set + ".old"; }
std::string JournalName(const std::string& set) { return "." + set + ".journal"; }

bool Exists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveIfThere(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

struct JournalEntry {
    bool Existed = false;
    std::string Name;
};

// False when the journal cannot be read or is not one: it is then left alone.
bool ReadJournal(const std::string& path, std::vector<JournalEntry>& entries) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    std::istringstream in(bytes);
    std::string line;
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != kJournalHead) return false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // "1 name" or "0 name"; a name with a folder in it is no name of this set.
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') return false;
        JournalEntry e{line[0] == '1', line.substr(2)};
        if (e.Name.find('/') != std::string::npos || e.Name == "." || e.Name == "..") return false;
        entries.push_back(std::move(e));
    }
    return true;
}

// Every old file back in its place, every file the set added gone; the
// journal goes last. Safe to repeat after a kill in the middle of it.
bool PutBack(const std::string& dir, const std::string& set, const std::vector<JournalEntry>& entries,
             const FolderLock& lock) {
    bool ok = true;
    for (const JournalEntry& e : entries) {
        const std::string target = dir + e.Name;
        const std::string old = dir + OldName(e.Name, set);
        if (e.Existed) {
            // No old copy left means it was put back already. A target not
            // replaced yet is the old copy's own link: the rename keeps both.
            if (Exists(old) && (::rename(old.c_str(), target.c_str()) != 0 || !RemoveIfThere(old))) ok = false;
        } else if (!RemoveIfThere(target)) {
            ok = false;
        }
        RemoveIfThere(dir + NewName(e.Name, set));
    }
    lock.Sync();
    if (!ok) return false;
    RemoveIfThere(dir + JournalName(set));
    lock.Sync();
    return true;
}

// Leftovers of sets without a journal: new files never renamed, old copies of finished sets.
void RemoveLeftovers(const std::string& dir, const std::string& set) {
    const std::string newTail = "." + set + ".new", oldTail = "." + set + ".old";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string f = it->path().filename().string();
        if (f.empty() || f[0] != '.') continue;
        const auto endsWith = [&](const std::string& tail) {
            return f.size() > tail.size() + 1 && f.compare(f.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (!endsWith(newTail) && !endsWith(oldTail)) continue;
        std::error_code e;
        if (!it->is_regular_file(e) || it->is_symlink(e)) continue;
        fs::remove(it->path(), e);
    }
}

TSetRecovery RecoverLocked(const std::string& dir, const std::string& set, const FolderLock& lock) {
    const std::string journal = dir + JournalName(set);
    TSetRecovery result = TSetRecovery::Nothing;
    if (Exists(journal)) {
        std::vector<JournalEntry> entries;
        if (!ReadJournal(journal, entries) || !PutBack(dir, set, entries, lock)) return TSetRecovery::Failed;
        result = TSetRecovery::PutBack;
    }
    RemoveLeftovers(dir, set);
    return result;
}

// The old file kept under its second name: a hard link, or a copy where the
// file system has none.
bool KeepOld(const std::string& target, const std::string& old) {
    if (!RemoveIfThere(old)) return false;
    if (::link(target.c_str(), old.c_str()) == 0) return true;
    std::string bytes;
    return ReadWholeFile(target, bytes) && AtomicWriteFile(old, bytes);
}

} // namespace

TSetRecovery RecoverFileSet(const std::string& folder, const std::string& set) {
    const std::string dir = Dir(folder);
    if (!DirExistsNoCase(dir)) return TSetRecovery::Nothing;
    FolderLock lock(dir);
    return RecoverLocked(dir, set, lock);
}

std::string ReplaceFileSet(const std::string& folder, const std::string& set, const std::vector<TSetFile>& files) {
    if (files.empty()) return {};
    const std::string dir = Dir(folder);
    FolderLock lock(dir);
    if (RecoverLocked(dir, set, lock) == TSetRecovery::Failed) return files.front().Name;

    // Names as they are on disk, so that a stored name in another case replaces that file.
    std::vector<JournalEntry> entries;
    std::vector<const TSetFile*> kept;
    for (const TSetFile& f : files) {
        const std::string target = ResolvePath(dir + f.Name);
        const std::string name = fs::path(target).filename().string();
        // A target that cannot be replaced fails the set before anything is
        // written, unless it holds its new bytes already: then there is nothing
        // to replace, and a put-back of the files that did change goes ahead.
        if (IsReplaceRefused(target)) {
            std::string now;
            if (ReadWholeFile(target, now) && now == f.Bytes) continue;
            return f.Name;
        }
        entries.push_back({Exists(target), name});
        kept.push_back(&f);
    }
    if (kept.empty()) return {};
    const auto discard = [&] {
        for (const JournalEntry& e : entries) {
            RemoveIfThere(dir + NewName(e.Name, set));
            RemoveIfThere(dir + OldName(e.Name, set));
        }
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const JournalEntry& e = entries[i];
        if (!AtomicWriteFile(dir + NewName(e.Name, set), kept[i]->Bytes) ||
            (e.Existed && !KeepOld(dir + e.Name, dir + OldName(e.Name, set)))) {
            discard();
            return kept[i]->Name;
        }
        // The new file keeps the permissions of the one it replaces (a file
        // the user keeps private stays so).
        struct stat st{};
        if (e.Existed && ::stat((dir + e.Name).c_str(), &st) == 0)
            ::chmod((dir + NewName(e.Name, set)).c_str(), st.st_mode & 07777);
    }
    std::string journal = std::string(kJournalHead) + "\r\n";
    for (const JournalEntry& e : entries) journal += std::string(e.Existed ? "1 " : "0 ") + e.Name + "\r\n";
    if (!AtomicWriteFile(dir + JournalName(set), journal)) {
        discard();
        return kept.front()->Name;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const JournalEntry& e = entries[i];
        if (::rename((dir + NewName(e.Name, set)).c_str(), (dir + e.Name).c_str()) != 0) {
            // What was replaced so far goes back; when even that fails the journal stays for the next try.
            PutBack(dir, set, entries, lock);
            return kept[i]->Name;
        }
    }
    lock.Sync();
    RemoveIfThere(dir + JournalName(set));
    lock.Sync();
    for (const JournalEntry& e : entries) RemoveIfThere(dir + OldName(e.Name, set));
    return {};
}

} // namespace vlk
