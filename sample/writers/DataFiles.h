#pragma once
// Writers for the program's plain and chunked data files that the store only
// reads: raw files, chunked files chunk by chunk, the versification files
// (".gdi", ".bk") and "books.ini". Shared by the sample and synthetic-text
// generators and the test fixtures; standard library and the store only.
#include "store/UChunks.h"
#include "store/cCalcPos.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vlk::writers {

// Plain files, written as they are (tests want exact bytes, also broken ones).
// Throws std::runtime_error when the file cannot be written.
// Text for an XML attribute or element written by hand.
std::string XmlEscape(std::string_view s);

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
// Bytes of one plain sub-chunk of a group (header and data).
std::string SubChunk(std::int16_t tag, std::int32_t count, std::int32_t size, const std::string& data);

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

// ---- book names ----

using IniSection = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
std::string IniText(const std::vector<IniSection>& sections); // CR LF lines
void WriteBooksIni(const std::string& programDir, const std::vector<IniSection>& sections);

// One book as the program names it everywhere: its code, its name (the
// memo heading), its display name, the abbreviation of a text's book list, its
// chapter count, its testament and what a user may type to find it.
struct BookInfo {
    std::string code, name, display, abbrev;
    int chapters = 0;
    bool oldTestament = true;
    std::vector<std::string> typedNames, typedAbbrevs;
};

// The sections BKS1, BKS2, BKN and BKA of "books.ini" for these books. A typed
// key given twice (whatever its case) keeps its first book.
std::vector<IniSection> BooksIniSections(const std::vector<BookInfo>& books);

} // namespace vlk::writers
