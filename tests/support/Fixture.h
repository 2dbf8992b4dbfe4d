#pragma once
// Small data folders for tests: a temporary program folder and writers for the
// program's file formats. Add a writer here for every new format a store
// loader reads, so that tests build their own data.
#include "store/UChunks.h"
#include "store/cCalcPos.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vlk::test {

// A fresh folder under the system's temporary folder that serves as the
// program folder (VLK_HOME) with its own settings folder (XDG_CONFIG_HOME
// inside it). Restores both variables and removes the folder when destroyed.
class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;

    const std::string& Path() const { return path_; }          // ends in "/"
    const std::string& ConfigHome() const { return config_; }  // ends in "/"
    // Path() + rel, with any missing folders of it created.
    std::string File(const std::string& rel) const;
    std::string MakeDir(const std::string& rel) const;

private:
    std::string path_;
    std::string config_;
    std::optional<std::string> oldHome_;
    std::optional<std::string> oldConfig_;
};

// Plain files, written as they are (tests want exact bytes, also broken ones).
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// ---- chunked files ----

struct ChunkSpec {
    std::uint16_t tag = 0;
    std::uint16_t version = kChunkPlain;
    std::int32_t count = 0;
    std::int32_t size = 1;
    std::string bytes; // plain bytes; written as they are, whatever count x size says
    std::optional<bool> scramble; // default: version == 101
};

// A chunk of count elements of size bytes made from plain bytes.
ChunkSpec Chunk(std::uint16_t tag, std::uint16_t version, std::int32_t size, std::string bytes);

struct ChunkFileSpec {
    std::uint16_t kind = 0;
    std::uint16_t version = kChunkFileVersion;
    std::int32_t unit = kChunkFileUnit;
    std::optional<std::int32_t> chunkCount; // default: chunks.size()
    std::vector<ChunkSpec> chunks;
};

std::string ChunkFileBytes(const ChunkFileSpec& spec);
void WriteChunkFile(const std::string& path, const ChunkFileSpec& spec);

// ---- versification ----

// n chapters over books of `perBook` chapters, starts 100 apart from `firstStart`.
std::vector<TChapterRec> MakeChapters(int n, int perBook = 50, std::int32_t firstStart = 1);
std::string GdiBytes(const std::vector<TChapterRec>& recs);
void WriteGdi(const std::string& path, const std::vector<TChapterRec>& recs);

struct BkBook {
    std::string name, abbrev, code;
    std::string chapters; // as written, so tests can put in anything
    char testament = 'A';
};

struct BkSpec {
    std::vector<std::string> headerLines; // each starting with "*"
    BkBook entry0{"Bible", "Bib", "BIB", "", 'A'}; // chapters empty: the number of books
    std::vector<BkBook> books;
};

std::string BkText(const BkSpec& spec); // CR LF lines
void WriteBk(const std::string& path, const BkSpec& spec);
// A few books in the usual order: GEN, EXO, MAT, MRK, LUC (stored as LUK), JHN.
BkSpec SampleBooks();

// ---- book names ----

using IniSection = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
std::string IniText(const std::vector<IniSection>& sections);
void WriteBooksIni(const std::string& programDir, const std::vector<IniSection>& sections);

} // namespace vlk::test
