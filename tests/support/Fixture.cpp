#include "tests/support/Fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vlk::test {

namespace {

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
    fs::remove_all(path_, ec);
}

std::string TempProgramDir::File(const std::string& rel) const {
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

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

ChunkSpec Chunk(std::uint16_t tag, std::uint16_t version, std::int32_t size, std::string bytes) {
    ChunkSpec c;
    c.tag = tag;
    c.version = version;
    c.size = size;
    c.count = size > 0 ? static_cast<std::int32_t>(bytes.size()) / size : 0;
    c.bytes = std::move(bytes);
    return c;
}

std::string ChunkFileBytes(const ChunkFileSpec& spec) {
    TByteWriter w;
    w.FileHeader({spec.kind, spec.version, spec.unit,
                  spec.chunkCount.value_or(static_cast<std::int32_t>(spec.chunks.size()))});
    for (const ChunkSpec& c : spec.chunks) {
        w.ChunkHeader({c.tag, c.version, c.count, c.size});
        std::string data = c.bytes;
        if (c.scramble.value_or(c.version == kChunkScrambled)) ScrambleBytes(data.data(), data.size());
        w.Bytes(data);
    }
    return w.Take();
}

void WriteChunkFile(const std::string& path, const ChunkFileSpec& spec) { WriteFile(path, ChunkFileBytes(spec)); }

std::vector<TChapterRec> MakeChapters(int n, int perBook, std::int32_t firstStart) {
    std::vector<TChapterRec> recs;
    recs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        TChapterRec r;
        r.Book = static_cast<std::uint8_t>(1 + i / perBook);
        r.Chapter = static_cast<std::uint8_t>(1 + i % perBook);
        r.Verses = static_cast<std::uint8_t>(10 + i % 20);
        r.Start = firstStart + 100 * i;
        recs.push_back(r);
    }
    return recs;
}

std::string GdiBytes(const std::vector<TChapterRec>& recs) {
    TByteWriter w;
    for (const TChapterRec& r : recs) WriteChapterRec(w, r);
    return w.Take();
}

void WriteGdi(const std::string& path, const std::vector<TChapterRec>& recs) { WriteFile(path, GdiBytes(recs)); }

std::string BkText(const BkSpec& spec) {
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\r\n"; };
    auto entry = [&](const BkBook& b) {
        line(b.name);
        line(b.abbrev);
        line(b.code);
        line(b.chapters);
        line(std::string(1, b.testament));
    };
    for (const std::string& h : spec.headerLines) line(h);
    BkBook head = spec.entry0;
    if (head.chapters.empty()) head.chapters = std::to_string(spec.books.size());
    entry(head);
    for (const BkBook& b : spec.books) entry(b);
    return out;
}

void WriteBk(const std::string& path, const BkSpec& spec) { WriteFile(path, BkText(spec)); }

BkSpec SampleBooks() {
    BkSpec s;
    s.books = {
        {"Genesis", "Gen", "GEN", "50", 'A'},   {"Exodus", "Exod", "EXO", "40", 'A'},
        {"Matthew", "Matt", "MAT", "28", 'B'},  {"Mark", "Mark", "MRK", "16", 'B'},
        {"Luke", "Luke", "LUC", "24", 'B'},     {"John", "John", "JHN", "21", 'B'},
    };
    return s;
}

std::string IniText(const std::vector<IniSection>& sections) {
    std::string out;
    for (const auto& [name, values] : sections) {
        out += "[" + name + "]\r\n";
        for (const auto& [k, v] : values) out += k + "=" + v + "\r\n";
        out += "\r\n";
    }
    return out;
}

void WriteBooksIni(const std::string& programDir, const std::vector<IniSection>& sections) {
    WriteFile((fs::path(programDir) / "books.ini").string(), IniText(sections));
}

} // namespace vlk::test
