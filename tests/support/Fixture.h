#pragma once
// Small data folders for tests: a temporary program folder, test data, and the
// writers of the program's file formats. A writer for a new format a store
// loader reads goes into sample/writers (the generators need it too), so that
// tests build their own data.
#include "sample/writers/DataFiles.h"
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

// The data-file writers live in sample/writers, shared with the generators;
// tests keep reaching them under their old names.
using writers::WriteFile;
using writers::ReadFile;
using writers::ChunkSpec;
using writers::Chunk;
using writers::ChunkFileSpec;
using writers::ChunkFileBytes;
using writers::WriteChunkFile;
using writers::GdiBytes;
using writers::WriteGdi;
using writers::BkBook;
using writers::BkSpec;
using writers::BkText;
using writers::WriteBk;
using writers::IniSection;
using writers::IniText;
using writers::WriteBooksIni;

// ---- versification ----

// n chapters over books of `perBook` chapters, starts 100 apart from `firstStart`.
std::vector<TChapterRec> MakeChapters(int n, int perBook = 50, std::int32_t firstStart = 1);
// A few books in the usual order: GEN, EXO, MAT, MRK, LUC (stored as LUK), JHN.
BkSpec SampleBooks();

} // namespace vlk::test
