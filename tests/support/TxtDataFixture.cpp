/*
 * Turns verse specs into the chunks, bytes or file of a text-data file, each step building on the
 * one before. Chunks with other tags can be mixed in to show that a reader passes over them.
 */
#include "TxtDataFixture.h"

#include "sample/writers/TextData.h"

namespace vlk::test {

std::vector<ChunkSpec> TxtDataChunks(const TxtDataSpec& spec) {
    std::vector<writers::TextDataVerse> verses;
    for (const TxtVerse& v : spec.verses) verses.push_back({v.book, v.chapter, v.verse, v.text});
    // Header record, XML part, data area, index group; the chunks a reader
    // must pass over go before the data.
    std::vector<ChunkSpec> chunks = writers::TextDataChunks(verses, spec.xml);
    std::vector<ChunkSpec> unknown;
    if (spec.unknownChunk) unknown.push_back(Chunk(1300, kChunkPlain, 1, "ignored"));
    if (spec.unknownGroup) {
        ChunkSpec g;
        // The negative tag is stored in 16 bits, so -2200 becomes 63336.
        g.tag = static_cast<std::uint16_t>(-2200);
        g.count = 2;
        g.size = 1;
        g.bytes = SubChunk(2210, 5, 1, "aaaaa") + SubChunk(-2211, 3, 1, "bbb");
        unknown.push_back(g);
    }
    // The first two chunks are the header record and the XML part, so the insertion lands just
    // before the data.
    chunks.insert(chunks.begin() + 2, unknown.begin(), unknown.end());
    return chunks;
}

std::string TxtDataBytes(const TxtDataSpec& spec) {
    ChunkFileSpec f;
    f.kind = kKindTextData;
    f.chunks = TxtDataChunks(spec);
    return ChunkFileBytes(f);
}

void WriteTxtData(const std::string& path, const TxtDataSpec& spec) { WriteFile(path, TxtDataBytes(spec)); }

} // namespace vlk::test
