/*
 * Gives a test its own program folder plus made-up chapter records and book lists to fill it with.
 * The constructor points two environment variables at the new folder and the destructor puts the
 * former values back. The environment belongs to the whole process, so objects that overlap must
 * end in reverse order of creation.
 */
#include "tests/support/Fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vlk::test {

namespace {

// Copies the value, since a later setenv may invalidate getenv's pointer. An unset variable gives
// nullopt, which keeps it apart from one set to empty.
std::optional<std::string> GetEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

void RestoreEnv(const char* name, const std::optional<std::string>& v) {
    if (v)
        ::setenv(name, v->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

TempProgramDir::TempProgramDir() {
    std::string tmpl = (fs::temp_directory_path() / "vlk-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl holds the real folder name afterwards.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = tmpl + "/";
    config_ = path_ + "config/";
    fs::create_directories(config_);
    oldHome_ = GetEnv("VLK_HOME");
    oldConfig_ = GetEnv("XDG_CONFIG_HOME");
    ::setenv("VLK_HOME", path_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
}

TempProgramDir::~TempProgramDir() {
    RestoreEnv("VLK_HOME", oldHome_);
    RestoreEnv("XDG_CONFIG_HOME", oldConfig_);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

std::string TempProgramDir::File(const std::string& rel) const {
    // rel must be relative: joining an absolute path would discard path_.
    const fs::path p = fs::path(path_) / rel;
    fs::create_directories(p.parent_path());
    return p.string();
}

std::string TempProgramDir::MakeDir(const std::string& rel) const {
    const fs::path p = fs::path(path_) / rel;
    fs::create_directories(p);
    std::string s = p.string();
    if (s.back() != '/') s += '/';
    return s;
}

std::vector<TChapterRec> MakeChapters(int n, int perBook, std::int32_t firstStart) {
    std::vector<TChapterRec> recs;
    recs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        TChapterRec r;
        // perBook must not be 0. With 50, i = 50 gives book 2, chapter 1.
        r.Book = static_cast<std::uint8_t>(1 + i / perBook);
        r.Chapter = static_cast<std::uint8_t>(1 + i % perBook);
        r.Verses = static_cast<std::uint8_t>(10 + i % 20);
        r.Start = firstStart + 100 * i;
        recs.push_back(r);
    }
    return recs;
}

BkSpec SampleBooks() {
    BkSpec s;
    s.books = {
        {"Genesis", "Gen", "GEN", "50", 'A'},   {"Exodus", "Exod", "EXO", "40", 'A'},
        {"Matthew", "Matt", "MAT", "28", 'B'},  {"Mark", "Mark", "MRK", "16", 'B'},
        {"Luke", "Luke", "LUC", "24", 'B'},     {"John", "John", "JHN", "21", 'B'},
    };
    return s;
}

} // namespace vlk::test
