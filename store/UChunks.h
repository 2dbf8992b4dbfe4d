#pragma once
// The one binary container of the program: a 12-byte file header, then chunks,
// each a 12-byte chunk header and count x size bytes of data. All numbers are
// little-endian and every field is read and written one by one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vlk {

// Kind tags: negative numbers stored as unsigned 16-bit values.
constexpr std::uint16_t kKindTextStream = 62536; // ".gs"           (-3000)
constexpr std::uint16_t kKindWordList = 61536;   // ".WL0", ".wl"   (-4000)
constexpr std::uint16_t kKindChoices = 60536;    // ".wlx"          (-5000)
constexpr std::uint16_t kKindTextLink = 60536;   // ".tlk", told apart from ".wlx" by name
constexpr std::uint16_t kKindTextData = 63536;   // text-data files (-2000)

constexpr std::uint16_t kChunkFileVersion = 100;
constexpr std::int32_t kChunkFileUnit = 1;
constexpr std::uint16_t kChunkPlain = 100;
constexpr std::uint16_t kChunkScrambled = 101;

// Data of scrambled chunks is xor-ed with this byte. It only keeps the format
// from being read at a glance; it protects nothing.
constexpr std::uint8_t kScrambleMask = 0xA7;

constexpr std::size_t kChunkHeaderSize = 12;

// The file header and a chunk header share one 12-byte layout.
struct TFileHeader {
    std::uint16_t Kind = 0;
    std::uint16_t Version = 0;
    std::int32_t Unit = 0;
    std::int32_t ChunkCount = 0;
    bool operator==(const TFileHeader&) const = default;
};

struct TChunkHeader {
    std::uint16_t Tag = 0;
    std::uint16_t Version = 0;
    std::int32_t Count = 0;
    std::int32_t Size = 0;
    bool Scrambled() const { return Version == kChunkScrambled; }
    // count x size, or -1 when either is negative.
    std::int64_t DataBytes() const;
    bool operator==(const TChunkHeader&) const = default;
};

// Little-endian reader over bytes it does not own. A read past the end fails,
// reads nothing and leaves the reader failed until ClearFailure().
class TByteReader {
public:
    TByteReader() = default;
    explicit TByteReader(std::string_view data) : data_(data) {}
    // The reader does not own its bytes: a temporary string would leave it dangling.
    explicit TByteReader(std::string&&) = delete;

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return data_.size(); }
    std::size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    bool Failed() const { return failed_; }
    void ClearFailure() { failed_ = false; }
    void Fail() { failed_ = true; } // for callers that check a record's length first
    std::string_view Data() const { return data_; }

    // Seeks from the start; a position past the end fails and leaves the position.
    bool Seek(std::int64_t pos);
    bool Skip(std::int64_t n);

    // Each returns 0 (and fails) when too few bytes remain.
    std::uint8_t U8();
    std::int8_t I8();
    std::uint16_t U16();
    std::int16_t I16();
    std::uint32_t U32();
    std::int32_t I32();

    // Reads exactly n bytes, or nothing and fails.
    bool ReadBytes(void* dst, std::size_t n);
    bool ReadString(std::string& out, std::size_t n);

    bool ReadFileHeader(TFileHeader& h);
    bool ReadChunkHeader(TChunkHeader& h);

private:
    bool Take(std::size_t n, const char*& p);
    std::string_view data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// The field readers run once per field of every record a loader reads, so
// they are inline.
inline bool TByteReader::Take(std::size_t n, const char*& p) {
    if (n > Remaining()) {
        failed_ = true;
        return false;
    }
    p = data_.data() + pos_;
    pos_ += n;
    return true;
}

inline std::uint8_t TByteReader::U8() {
    const char* p = nullptr;
    if (!Take(1, p)) return 0;
    return static_cast<std::uint8_t>(p[0]);
}

inline std::int8_t TByteReader::I8() { return static_cast<std::int8_t>(U8()); }

inline std::uint16_t TByteReader::U16() {
    const char* p = nullptr;
    if (!Take(2, p)) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | (static_cast<std::uint8_t>(p[1]) << 8));
}

inline std::int16_t TByteReader::I16() { return static_cast<std::int16_t>(U16()); }

inline std::uint32_t TByteReader::U32() {
    const char* p = nullptr;
    if (!Take(4, p)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[0])) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24);
}

inline std::int32_t TByteReader::I32() { return static_cast<std::int32_t>(U32()); }

// Little-endian writer that builds a file in memory.
class TByteWriter {
public:
    void Reserve(std::size_t n) { data_.reserve(n); }
    std::size_t Size() const { return data_.size(); }
    const std::string& Data() const { return data_; }
    std::string Take() { return std::move(data_); }

    void U8(std::uint8_t v);
    void I8(std::int8_t v) { U8(static_cast<std::uint8_t>(v)); }
    void U16(std::uint16_t v);
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Bytes(const void* src, std::size_t n);
    void Bytes(std::string_view s) { Bytes(s.data(), s.size()); }
    // Overwrites 4 bytes already written at pos (for counts known only at the end).
    void PatchI32(std::size_t pos, std::int32_t v);

    void FileHeader(const TFileHeader& h);
    void ChunkHeader(const TChunkHeader& h);

private:
    std::string data_;
};

// Block routines. n may be 0; a negative n or a short stream fails and, for a
// read, leaves the buffer unchanged. Scrambled data is unmasked in the caller's
// buffer; a scrambled write masks a copy and leaves the caller's bytes alone.
// Blocks have no size limit beyond the memory they occupy.
bool ReadBlock(TByteReader& s, void* buf, std::int32_t n, bool scrambled);
bool ReadBlock(TByteReader& s, std::string& out, std::int32_t n, bool scrambled);
inline bool ReadBlockB(TByteReader& s, void* buf, std::int32_t n, bool scrambled) {
    return ReadBlock(s, buf, n, scrambled);
}
bool WriteBlock(TByteWriter& s, const void* buf, std::int32_t n, bool scrambled);
void ScrambleBytes(void* buf, std::size_t n); // applying it twice gives the bytes back

// Walks the chunks of a chunked file held in memory:
//   TChunkReader r;  if (!r.LoadFile(path) || !r.Open(kKindWordList)) ...
//   while (r.NextChunk()) { switch (r.Chunk().Tag) { ... read through r.Data() ... } }
// NextChunk always seeks to the end of the previous chunk's data as its header
// announced it, so a chunk reader that reads less (or nothing) does no harm.
class TChunkReader {
public:
    TChunkReader() = default;
    explicit TChunkReader(std::string bytes);

    // Reads the whole file (name resolved without regard to case); false when it cannot be read.
    bool LoadFile(const std::string& path);
    void SetBytes(std::string bytes);

    // Reads the file header; false on a short header or a kind or version other
    // than expected (nothing more is read then). A chunk count below 1 is not a
    // failure here: NextChunk simply finds no chunk.
    bool Open(std::uint16_t expectedKind);
    const TFileHeader& FileHeader() const { return file_; }
    std::int32_t ChunkCount() const { return file_.ChunkCount; }
    std::int32_t ChunksRead() const { return index_; }

    // Moves to the next chunk and reads its header; false after the last chunk,
    // or when the header lies past the end of the file (then Broken() is set).
    bool NextChunk();
    const TChunkHeader& Chunk() const { return chunk_; }
    // Offset of the current chunk's data in the file.
    std::size_t ChunkDataStart() const { return dataStart_; }
    // True when the current chunk's announced data reaches past the end of the file.
    bool ChunkTruncated() const;

    // The stream, positioned in the current chunk's data.
    TByteReader& Data() { return in_; }
    // Reads the next n data bytes of the current chunk, unmasked when the chunk is scrambled.
    bool ReadChunkData(void* buf, std::int32_t n);
    bool ReadChunkData(std::string& out, std::int32_t n);

    // A structural fault was met: short file header, bad chunk header, or a
    // chunk that announced more data than the file holds.
    bool Broken() const { return broken_; }

private:
    std::string bytes_;
    TByteReader in_;
    TFileHeader file_;
    TChunkHeader chunk_;
    std::int32_t index_ = 0;
    std::int64_t next_ = 0; // running offset of the next chunk header
    std::size_t dataStart_ = 0;
    bool opened_ = false;
    bool broken_ = false;
};

// Builds a chunked file in memory and replaces the file on disk in one step.
// The chunk count in the file header is the number of chunks added.
//   TChunkWriter w(kKindChoices);
//   w.AddChunk(5100, kChunkPlain, n, 1, bytes);
//   w.SaveToFile(path);
class TChunkWriter {
public:
    explicit TChunkWriter(std::uint16_t kind);

    // Header plus data; data must hold count x size bytes (else false, nothing
    // written, and the writer will not save).
    bool AddChunk(std::uint16_t tag, std::uint16_t version, std::int32_t count, std::int32_t size,
                  std::string_view data);
    // Header only: the caller then writes exactly count x size bytes through
    // Out() or WriteData() (scrambled when version is 101).
    bool BeginChunk(std::uint16_t tag, std::uint16_t version, std::int32_t count, std::int32_t size);
    bool WriteData(const void* buf, std::int32_t n);
    TByteWriter& Out() { return out_; }

    // False when a chunk's data did not match its header.
    bool Ok() const;
    std::int32_t ChunkCount() const { return chunks_; }
    const std::string& Bytes() const { return out_.Data(); }
    // Atomic replace; false (old file untouched) when the chunks were inconsistent or the write failed.
    bool SaveToFile(const std::string& path);

private:
    bool CloseChunk() const;
    TByteWriter out_;
    std::int32_t chunks_ = 0;
    bool scrambled_ = false;
    std::size_t chunkEnd_ = 0; // where the open chunk's data must end
    bool bad_ = false;
};

} // namespace vlk
