#pragma once
// Text-data files: a translation's text, one record per verse, with the
// three-level key index (books, chapters, verses) by which the text links
// find their verses. The store only reads them.
#include "sample/writers/DataFiles.h"

#include <string>
#include <vector>

namespace vlk::writers {

struct TextDataVerse {
    std::string book, chapter, verse; // the keys, as "MAT", "1", "1"
    std::string text;                 // the record's bytes
};

// In file order: the header record, the XML part, the data area and the index
// group. Verses stand in text order; a book or chapter that comes back after
// another starts a new index item.
std::vector<ChunkSpec> TextDataChunks(const std::vector<TextDataVerse>& verses, const std::string& xml);
// Throws std::runtime_error when the file cannot be written.
void WriteTextData(const std::string& path, const std::vector<TextDataVerse>& verses, const std::string& xml);

} // namespace vlk::writers
