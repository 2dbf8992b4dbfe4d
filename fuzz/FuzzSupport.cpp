/*
 * Gives the fuzz targets a private folder on disk and turns one fuzz input into several files and
 * back. The folder is made on the first use of WorkDir(), which also sets the environment
 * variables that point into it, so a target must reach WorkDir() before it runs code that reads
 * them. WorkFile and ClearWorkDir go through WorkDir() and so trigger this themselves. SplitInput
 * and JoinInput share one separator and must stay in step.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vlk::fuzz {

namespace {

// The process id in the name keeps parallel runs apart. Ids are reused, so a folder left under the
// same name is removed first.
std::string MakeWorkDir() {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("vlk-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "config", ec);
    const std::string path = dir.string() + "/";
    ::setenv("VLK_HOME", path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (path + "config").c_str(), 1);
    // The handler runs after the static strings are gone: it keeps its own copy.
    static char removeAtExit[4096];
    std::snprintf(removeAtExit, sizeof removeAtExit, "%s", path.c_str());
    // atexit takes a plain function pointer, so the lambda can't capture; it reaches the path
    // through the static array.
    std::atexit([] {
        std::error_code e;
        fs::remove_all(removeAtExit, e);
    });
    return path;
}

} // namespace

const std::string& WorkDir() {
    static const std::string dir = MakeWorkDir();
    return dir;
}

// For "interlinear/F/F.gs" this creates interlinear/F and returns the full path; the file itself
// is left to the caller.
std::string WorkFile(const std::string& rel) {
    const fs::path p = fs::path(WorkDir()) / rel;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    return p.string();
}

// The folder itself stays, and config is made again because XDG_CONFIG_HOME still points to it.
void ClearWorkDir() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(WorkDir(), ec)) fs::remove_all(e.path(), ec);
    fs::create_directories(WorkDir() + "config", ec);
}

// With n = 3 and an input of A, separator, B, the loop cuts off A and finds no further separator,
// B becomes the rest, and resize adds an empty third part.
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t n) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (parts.size() + 1 < n) {
        const std::size_t at = all.find(kFileSeparator, pos);
        if (at == std::string_view::npos) break;
        parts.emplace_back(all.substr(pos, at - pos));
        pos = at + kFileSeparator.size();
    }
    parts.emplace_back(pos <= all.size() ? all.substr(pos) : std::string_view());
    parts.resize(n);
    return parts;
}

// Empty parts keep their separators, so positions survive the round trip through SplitInput,
// provided no part but the last contains the separator.
std::string JoinInput(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += kFileSeparator;
        out += parts[i];
    }
    return out;
}

// Replaces any earlier content. The stream closes on return, so a reader can open the path
// straight away.
void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PropertyFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz property failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

} // namespace vlk::fuzz
