#pragma once
// Runs a check as a user without root's right to write any file, so that a
// file's mode counts: as is when the tests do not run as root, else in a
// child process that gives up root (becomes "nobody") first, with folder and
// the folders above it (levels in all) opened to that user. Files the check
// must write need modes that let any user write them.
#include <filesystem>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace vlk::test {

// run's result (0..127); a child that could not run it gives 255.
inline int AsPlainUser(const std::string& folder, const std::function<int()>& run, int levels = 3) {
    if (::geteuid() != 0) return run();
    namespace fs = std::filesystem;
    fs::path open = fs::path(folder);
    if (!open.has_filename()) open = open.parent_path();
    for (int up = 0; up < levels && !open.empty() && open != open.root_path(); ++up, open = open.parent_path())
        fs::permissions(open, fs::perms::all, fs::perm_options::add);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
        ::_exit(run() & 0x7f);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 255;
    return WEXITSTATUS(status);
}

} // namespace vlk::test
