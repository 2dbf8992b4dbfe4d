/*
 * Reads and writes a file made of a header followed by counted chunks, some with their data
 * masked. TByteReader and TByteWriter handle the single fields, the block routines add the
 * masking, and the chunk classes keep track of where each chunk ends. A reader is given its bytes,
 * then Open checks the header and NextChunk steps from chunk to chunk. A writer begins each chunk
 * with its promised size and can save only if every promise was met exactly.
 */
#include "store/UChunks.h"

#include "platform/core/Files.h"

#include <cstring>
#include <utility>

namespace vlk {

std::int64_t TChunkHeader::DataBytes() const {
    // The product is taken in 64 bits: 65536 items of 65536 bytes are 4294967296, which 32 bits
    // cannot hold. -1 marks a negative count or size.
    if (Count < 0 || Size < 0) return -1;
    return static_cast<std::int64_t>(Count) * static_cast<std::int64_t>(Size);
}

// ---- TByteReader ----

bool TByteReader::Seek(std::int64_t pos) {
    // The position just past the last byte is allowed. On failure the position stays where it was.
    if (pos < 0 || static_cast<std::uint64_t>(pos) > data_.size()) {
        failed_ = true;
        return false;
    }
    pos_ = static_cast<std::size_t>(pos);
    return true;
}

bool TByteReader::Skip(std::int64_t n) {
    // Comparing n with what remains, instead of adding it to pos_ first, avoids overflow for huge
    // values.
    if (n < 0 || static_cast<std::uint64_t>(n) > Remaining()) {
        failed_ = true;
        return false;
    }
    pos_ += static_cast<std::size_t>(n);
    return true;
}

bool TByteReader::ReadBytes(void* dst, std::size_t n) {
    const char* p = nullptr;
    if (!Take(n, p)) return false;
    if (n) std::memcpy(dst, p, n);
    return true;
}

bool TByteReader::ReadString(std::string& out, std::size_t n) {
    const char* p = nullptr;
    if (!Take(n, p)) return false;
    out.assign(p, n);
    return true;
}

bool TByteReader::ReadFileHeader(TFileHeader& h) {
    // Checked before the first field, so a short buffer leaves h untouched instead of half filled.
    if (Remaining() < kChunkHeaderSize) {
        failed_ = true;
        return false;
    }
    h.Kind = U16();
    h.Version = U16();
    h.Unit = I32();
    h.ChunkCount = I32();
    return true;
}

bool TByteReader::ReadChunkHeader(TChunkHeader& h) {
    if (Remaining() < kChunkHeaderSize) {
        failed_ = true;
        return false;
    }
    h.Tag = U16();
    h.Version = U16();
    h.Count = I32();
    h.Size = I32();
    return true;
}

// ---- TByteWriter ----

void TByteWriter::U8(std::uint8_t v) { data_.push_back(static_cast<char>(v)); }

// The low byte goes first: 0x1234 is stored as 34 12.
void TByteWriter::U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xFF));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void TByteWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void TByteWriter::Bytes(const void* src, std::size_t n) {
    if (n) data_.append(static_cast<const char*>(src), n);
}

void TByteWriter::PatchI32(std::size_t pos, std::int32_t v) {
    // Overwrites four existing bytes and does nothing if they are not all there. Testing pos first
    // keeps the unsigned subtraction from wrapping.
    if (pos > data_.size() || data_.size() - pos < 4) return;
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) data_[pos + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void TByteWriter::FileHeader(const TFileHeader& h) {
    U16(h.Kind);
    U16(h.Version);
    I32(h.Unit);
    I32(h.ChunkCount);
}

void TByteWriter::ChunkHeader(const TChunkHeader& h) {
    U16(h.Tag);
    U16(h.Version);
    I32(h.Count);
    I32(h.Size);
}

// ---- block routines ----

void ScrambleBytes(void* buf, std::size_t n) {
    // XOR with the same mask undoes itself, so this one routine serves both reading and writing.
    auto* p = static_cast<std::uint8_t*>(buf);
    for (std::size_t i = 0; i < n; ++i) p[i] ^= kScrambleMask;
}

bool ReadBlock(TByteReader& s, void* buf, std::int32_t n, bool scrambled) {
    if (n < 0) return false;
    if (!s.ReadBytes(buf, static_cast<std::size_t>(n))) return false;
    if (scrambled) ScrambleBytes(buf, static_cast<std::size_t>(n));
    return true;
}

bool ReadBlock(TByteReader& s, std::string& out, std::int32_t n, bool scrambled) {
    if (n < 0) return false;
    // Read into a temporary so that out keeps its old content when the read fails.
    std::string tmp;
    if (!s.ReadString(tmp, static_cast<std::size_t>(n))) return false;
    if (scrambled) ScrambleBytes(tmp.data(), tmp.size());
    out = std::move(tmp);
    return true;
}

bool WriteBlock(TByteWriter& s, const void* buf, std::int32_t n, bool scrambled) {
    if (n < 0) return false;
    // Returns before buf is used, so an empty block may come with a null pointer.
    if (n == 0) return true;
    if (!scrambled) {
        s.Bytes(buf, static_cast<std::size_t>(n));
        return true;
    }
    // The mask goes on a copy of any size, so a large block cannot overrun a staging buffer.
    std::string copy(static_cast<const char*>(buf), static_cast<std::size_t>(n));
    ScrambleBytes(copy.data(), copy.size());
    s.Bytes(copy);
    return true;
}

// ---- TChunkReader ----

TChunkReader::TChunkReader(std::string bytes) { SetBytes(std::move(bytes)); }

void TChunkReader::SetBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    // The reader is made from bytes_, so bytes_ must be filled first.
    in_ = TByteReader(bytes_);
    file_ = {};
    chunk_ = {};
    index_ = 0;
    next_ = 0;
    dataStart_ = 0;
    opened_ = false;
    broken_ = false;
}

bool TChunkReader::LoadFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        // Drops the earlier content, so a failed load cannot leave the previous file open for
        // reading.
        SetBytes({});
        return false;
    }
    SetBytes(std::move(bytes));
    return true;
}

bool TChunkReader::Open(std::uint16_t expectedKind) {
    opened_ = false;
    index_ = 0;
    in_ = TByteReader(bytes_);
    if (!in_.ReadFileHeader(file_)) {
        broken_ = true;
        return false;
    }
    // A wrong kind or version is not marked as broken, so the same bytes can be opened again with
    // another kind.
    if (file_.Kind != expectedKind || file_.Version != kChunkFileVersion) return false;
    next_ = static_cast<std::int64_t>(kChunkHeaderSize);
    opened_ = true;
    return true;
}

bool TChunkReader::NextChunk() {
    if (!opened_ || broken_ || index_ >= file_.ChunkCount) return false;
    // A failed data read in the previous chunk must not stop the walk; the Seek below sets a fresh
    // position in any case.
    in_.ClearFailure();
    if (!in_.Seek(next_) || !in_.ReadChunkHeader(chunk_)) {
        broken_ = true;
        return false;
    }
    ++index_;
    dataStart_ = in_.Position();
    const std::int64_t n = chunk_.DataBytes();
    if (n < 0) {
        // A negative count or size cannot be skipped over: nothing after it is trustworthy.
        broken_ = true;
        return false;
    }
    // The next header is found from the sizes alone, so the caller may read all, part or none of
    // the data. Data starting at 24 with Count 3 and Size 4 puts next_ at 36.
    next_ = static_cast<std::int64_t>(dataStart_) + n;
    if (ChunkTruncated()) broken_ = true; // this chunk may still be read as far as it goes
    return true;
}

bool TChunkReader::ChunkTruncated() const {
    return next_ > static_cast<std::int64_t>(bytes_.size());
}

bool TChunkReader::ReadChunkData(void* buf, std::int32_t n) {
    // Reads on from the current position, so a chunk can be taken in pieces; the mask works byte
    // by byte and does not depend on where they are split. Keeping within the chunk's size is up
    // to the caller.
    return ReadBlock(in_, buf, n, chunk_.Scrambled());
}

bool TChunkReader::ReadChunkData(std::string& out, std::int32_t n) {
    return ReadBlock(in_, out, n, chunk_.Scrambled());
}

// ---- TChunkWriter ----

TChunkWriter::TChunkWriter(std::uint16_t kind) {
    out_.FileHeader({kind, kChunkFileVersion, kChunkFileUnit, 0});
    // With no chunk begun, the promised end is the current size, so a file with only a header
    // passes Ok.
    chunkEnd_ = out_.Size();
}

// Changes nothing: it compares the size reached with the size promised, so both too little and too
// much data fail.
bool TChunkWriter::CloseChunk() const { return out_.Size() == chunkEnd_; }

bool TChunkWriter::BeginChunk(std::uint16_t tag, std::uint16_t version, std::int32_t count,
                              std::int32_t size) {
    // An unfinished chunk before this one spoils the save, but the new chunk is still written and
    // true is returned; the failure shows up in Ok.
    if (!CloseChunk()) bad_ = true;
    if (count < 0 || size < 0) {
        bad_ = true;
        return false;
    }
    const std::int64_t n = static_cast<std::int64_t>(count) * size;
    out_.ChunkHeader({tag, version, count, size});
    ++chunks_;
    // The chunk count follows two 2-byte fields and one 4-byte field, so it sits at offset 8.
    // Updating it here keeps the file header right after every chunk.
    out_.PatchI32(8, chunks_);
    scrambled_ = version == kChunkScrambled;
    // For the first chunk, the file header and chunk header take 12 bytes each, so Count 3 and
    // Size 4 set the end at 24 + 12 = 36.
    chunkEnd_ = out_.Size() + static_cast<std::size_t>(n);
    return true;
}

bool TChunkWriter::WriteData(const void* buf, std::int32_t n) {
    return WriteBlock(out_, buf, n, scrambled_);
}

bool TChunkWriter::AddChunk(std::uint16_t tag, std::uint16_t version, std::int32_t count,
                            std::int32_t size, std::string_view data) {
    // A refused chunk also refuses the save, so an ignored result cannot lose a chunk silently.
    if (count < 0 || size < 0 ||
        static_cast<std::int64_t>(count) * size != static_cast<std::int64_t>(data.size()) ||
        data.size() > static_cast<std::size_t>(INT32_MAX)) {
        bad_ = true;
        return false;
    }
    if (!BeginChunk(tag, version, count, size)) return false;
    return WriteData(data.data(), static_cast<std::int32_t>(data.size()));
}

bool TChunkWriter::Ok() const { return !bad_ && CloseChunk(); }

bool TChunkWriter::SaveToFile(const std::string& path) {
    // Checked before the file is touched, so an incomplete set of chunks does not replace an
    // existing file.
    if (!Ok()) return false;
    return AtomicWriteFile(path, out_.Data());
}

} // namespace vlk
