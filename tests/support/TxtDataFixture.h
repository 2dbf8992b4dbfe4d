#pragma once
// Writer of chunked text-data files: one record per verse with the three-level
// key index (books, chapters, verses).
#include "Fixture.h"

#include <string>
#include <vector>

namespace vlk::test {

struct TxtVerse {
    std::string book, chapter, verse, text;
};

struct TxtDataSpec {
    std::vector<TxtVerse> verses; // in text order
    std::string xml = "<textdata name=\"Sample\"/>";
    bool unknownGroup = true;     // a group of another tag before the data, to be passed over
    bool unknownChunk = true;     // a plain chunk of another tag
};

// The chunks of the file, for tests that want to damage them.
std::vector<ChunkSpec> TxtDataChunks(const TxtDataSpec& spec);
std::string TxtDataBytes(const TxtDataSpec& spec);
void WriteTxtData(const std::string& path, const TxtDataSpec& spec);

// Bytes of one sub-chunk (header and data) for building groups by hand.
using writers::SubChunk;

} // namespace vlk::test
