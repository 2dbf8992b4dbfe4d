// Chunked files: a walk over every chunk, then the chunks written again by
// the chunk writer (through the atomic save) read back to the same headers
// and data.
#include "fuzz/FuzzSupport.h"
#include "store/UChunks.h"

#include <utility>
#include <vector>

using namespace vlk;

namespace {

// complete turns false once a chunk is left out or the reader ends broken; chunks then holds only
// part of the file.
struct Read {
    bool complete = true;
    std::vector<std::pair<TChunkHeader, std::string>> chunks;
};

// Reads on from wherever r stands, so the caller must have opened it first.
Read Walk(TChunkReader& r) {
    Read out;
    while (r.NextChunk()) {
        const TChunkHeader c = r.Chunk();
        const std::int64_t n = c.DataBytes();
        // The size is checked as 64 bits before the cast below, since ReadChunkData takes a 32-bit
        // length.
        if (r.ChunkTruncated() || n < 0 || n > INT32_MAX) {
            out.complete = false;
            // The walk goes on past a chunk it can't take, so the reader is still exercised on
            // what follows.
            continue;
        }
        std::string data;
        FUZZ_CHECK(r.ReadChunkData(data, static_cast<std::int32_t>(n)));
        FUZZ_CHECK(data.size() == static_cast<std::size_t>(n));
        out.chunks.emplace_back(c, std::move(data));
    }
    if (r.Broken()) out.complete = false;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TFileHeader h;
    TByteReader head(bytes);
    if (!head.ReadFileHeader(h)) {
        TChunkReader r(bytes);
        // Both ways of reading the header must agree: where ReadFileHeader fails, Open has to
        // refuse as well.
        FUZZ_CHECK(!r.Open(h.Kind));
        return 0;
    }
    TChunkReader r(bytes);
    // The kind comes from the input's own header, so a refusal here is no mismatch with a fixed
    // kind and simply ends the run.
    if (!r.Open(h.Kind)) return 0;
    const Read first = Walk(r);
    // The count can be negative in a damaged file; max turns it into 0, so no chunk may have been
    // read then.
    FUZZ_CHECK(r.ChunksRead() <= std::max(r.ChunkCount(), 0));
    // Only a complete walk can be written back and compared.
    if (!first.complete) return 0;

    TChunkWriter w(h.Kind);
    for (const auto& [c, d] : first.chunks) FUZZ_CHECK(w.AddChunk(c.Tag, c.Version, c.Count, c.Size, d));
    const std::string path = fuzz::WorkFile("chunks.bin");
    FUZZ_CHECK(w.SaveToFile(path));
    TChunkReader again;
    FUZZ_CHECK(again.LoadFile(path));
    FUZZ_CHECK(again.Open(h.Kind));
    // Compared with the chunks collected, not with the count the first header gave.
    FUZZ_CHECK(again.ChunkCount() == static_cast<std::int32_t>(first.chunks.size()));
    const Read second = Walk(again);
    FUZZ_CHECK(second.complete);
    // Compares headers and data pair by pair, so the order of the chunks must survive too.
    FUZZ_CHECK(second.chunks == first.chunks);
    return 0;
}
