// Purgex: deletes the files and folders named in its environment and keeps a
// list of what it could not delete yet, which every later run works off first.
// Standard library and POSIX only; shares nothing with the main program.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace purgex {

// The longest path the kernel accepts, without its terminating zero (PATH_MAX - 1).
inline constexpr std::size_t MaxPathLength = 4095;

// Exit codes.
inline constexpr int ExitDone = 0;            // everything deleted, gone or on the pending list
inline constexpr int ExitSomethingLeft = 1;   // something could be neither
// A null block, which only a caller of DeletePendingFiles can pass: a started
// process always has one, empty under `env -i`, so the program never ends with it.
inline constexpr int ExitNoEnvironment = -1;

// Decodes an escaped path byte by byte: "%%" -> "%", "%c" -> c + 64, "&&" -> "&",
// "&c" -> c + 128 (8-bit, wrapping); a lone "%" or "&" at the end yields nothing.
// The result is never cut short; it may hold zero bytes, which the caller refuses.
std::string UnescapeEntry(std::string_view source);

enum class EntryKind {
    NotAPath,  // not ours: a longer name, "_", no "=" in second place, or a relative path
    Path,      // an absolute path to act on
    Refused    // meant as a path, but too long, holding a zero byte, or naming no deletable entry
};

struct Entry {
    EntryKind kind = EntryKind::NotAPath;
    std::string path;  // decoded and checked, trailing slashes removed; only for Path
};

// Classifies one environment entry "N=escaped path".
Entry EntryPath(const char* entry);

// Checks a decoded path and removes its trailing slashes, so that a symbolic
// link named with a trailing slash is still taken as the link. False when the
// path must not be acted on.
bool CheckPath(std::string& path);

struct Options {
    // Folder of the pending list; empty: taken from the environment
    // (XDG_STATE_HOME, else HOME, else the user's home from the password database).
    std::string stateDir;
    int fileRetries = 3;                        // extra attempts on a file
    std::chrono::milliseconds retryDelay{500};  // wait before each extra attempt
};

// "$XDG_STATE_HOME/purgex", "$HOME/.local/state/purgex" or "" when no home is known.
std::string StateDirectory(const char* const* envp);

// The pending list's file inside the state folder.
std::string PendingListPath(const std::string& stateDir);

// Works off the pending list, then deletes every path named in envp (files
// before folders), and rewrites the pending list with what still fails.
// Returns ExitDone, ExitSomethingLeft, or ExitNoEnvironment when envp is null.
int DeletePendingFiles(const char* const* envp, const Options& options = {});

// The program: the process environment, the default options.
int PurgexMain();

}  // namespace purgex
