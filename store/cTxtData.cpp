/*
 * Loads a chunked text file into memory and hands out its text verse by verse. Open comes first,
 * as it fills the byte buffer the later steps work on. Load walks the chunks once, builds the
 * index and notes where the data area lies, without copying the text. SeekRecord turns Key into an
 * offset in that area and fills Window from there, and repeated NextRecord calls cut successive
 * records out of it. A new Key takes effect only through another SeekRecord.
 */
#include "cTxtData.h"

#include "platform/core/Files.h"

#include <algorithm>

namespace vlk {

namespace {

// Tags are stored unsigned, but a negative tag marks a group: -2100 is stored as 63436.
std::int16_t Signed(std::uint16_t tag) { return static_cast<std::int16_t>(tag); }

// Header of a chunk whose data must lie within the file; false otherwise.
bool ReadHeaderWithData(TByteReader& r, TChunkHeader& h) {
    if (!r.ReadChunkHeader(h)) return false;
    const std::int64_t n = h.DataBytes();
    return n >= 0 && static_cast<std::uint64_t>(n) <= r.Remaining();
}

} // namespace

bool TtxtData::Open() {
    open_ = ReadWholeFile(JoinPath(ToSlashes(Dir), FileName), bytes_);
    if (!open_) bytes_.clear();
    return open_;
}

// Each level is three chunks in fixed order: names run together, one length byte per name, then
// items. On false, Index may be half filled, which Load answers by resetting it.
bool TtxtData::ReadIndex(TByteReader& r, std::int32_t levels) {
    if (levels != 3) return false;
    for (T2IDX& level : Index.Levels) {
        level = T2IDX{};
        TChunkHeader h;
        if (!ReadHeaderWithData(r, h) || Signed(h.Tag) != TagNames) return false;
        if (!r.ReadString(level.Names, static_cast<std::size_t>(h.DataBytes()))) return false;

        if (!ReadHeaderWithData(r, h) || Signed(h.Tag) != TagLengths || h.Size != 1) return false;
        level.Starts.reserve(static_cast<std::size_t>(h.Count) + 1);
        // Starts are 1-based with one entry more than there are names, so a name ends where the
        // next one starts: lengths 3 and 4 give 1, 4, 8.
        std::int64_t start = 1;
        level.Starts.push_back(1);
        for (std::int32_t i = 0; i < h.Count; ++i) {
            start += r.U8();
            level.Starts.push_back(static_cast<std::int32_t>(start));
        }
        // For lengths 3 and 4 start is now 8, so the names must hold at least 7 bytes.
        if (start - 1 > static_cast<std::int64_t>(level.Names.size())) return false;

        if (!ReadHeaderWithData(r, h) || Signed(h.Tag) != TagItems || h.Size != 8) return false;
        level.Items.resize(static_cast<std::size_t>(h.Count));
        for (T2IDX::TItem& it : level.Items) {
            it.NameIdx = r.I32();
            it.Value = r.I32();
        }
        if (r.Failed()) return false;
    }
    return true;
}

std::int32_t TtxtData::Load() {
    PartsLeft = 5;
    Broken = false;
    sought_ = false;
    DataStart = DataCount = 0;
    dataBytes_ = 0;
    XmlText.clear();
    Xml.reset();
    Index = Tindexpos{};
    if (!open_) return PartsLeft;

    TByteReader r(bytes_);
    TFileHeader fh;
    if (!r.ReadFileHeader(fh) || fh.Kind != kKindTextData || fh.Version != kChunkFileVersion) return PartsLeft;
    --PartsLeft;

    for (std::int32_t i = 0; i < fh.ChunkCount && !Broken; ++i) {
        if (!r.ReadChunkHeader(ChunkHdr)) { Broken = true; break; }
        const std::int16_t tag = Signed(ChunkHdr.Tag);
        const std::int64_t n = ChunkHdr.DataBytes();
        if (n < 0) { Broken = true; break; }
        if (tag < 0) {
            // A group: count x size sub-chunks, each at least a header.
            if (static_cast<std::uint64_t>(n) > r.Remaining() / kChunkHeaderSize) { Broken = true; break; }
            if (tag == TagIndex && ChunkHdr.Size == 3) {
                if (!ReadIndex(r, ChunkHdr.Count)) { Broken = true; Index = Tindexpos{}; break; }
                --PartsLeft;
                continue;
            }
            // Other groups are stepped over one sub-chunk at a time, since the group header gives
            // their number and not their bytes.
            for (std::int64_t k = 0; k < n; ++k) {
                TChunkHeader sub;
                if (!ReadHeaderWithData(r, sub) || !r.Skip(sub.DataBytes())) { Broken = true; break; }
            }
            continue;
        }
        if (static_cast<std::uint64_t>(n) > r.Remaining()) { Broken = true; break; }
        const std::size_t dataPos = r.Position();
        if (tag == TagHeaderRec && ChunkHdr.Version == kChunkScrambled && n >= 40) {
            std::uint8_t rec[40];
            if (ReadBlock(r, rec, 40, true)) {
                UnpackLineHeader(rec, HeaderRec);
                --PartsLeft;
            }
        } else if (tag == TagXml && ChunkHdr.Version == kChunkScrambled) {
            if (ReadBlock(r, XmlText, static_cast<std::int32_t>(n), true)) {
                if (!XmlText.empty()) Xml.load_buffer(XmlText.data(), XmlText.size());
                --PartsLeft;
            }
        } else if (tag == TagData && ChunkHdr.Version == kChunkPlain) {
            DataStart = static_cast<std::int32_t>(dataPos);
            DataCount = ChunkHdr.Count;
            dataBytes_ = n;
            --PartsLeft;
        }
        // Going to the declared end keeps the loop in step whatever was read of this chunk, even
        // nothing for an unknown tag.
        r.Seek(static_cast<std::int64_t>(dataPos) + n);
    }
    StreamPos = static_cast<std::int32_t>(r.Position());
    return PartsLeft;
}

bool TtxtData::SeekRecord() {
    sought_ = false;
    Index.LocateAndSave(Key);
    Index.CurKey = Key;
    Index.RecordStart = Index.SavedLocated;
    WindowOffset = 0;
    windowRead_ = 0;
    WindowSize = 0;
    const std::int32_t start = Index.RecordStart;
    if (!open_ || start < 0 || start > dataBytes_) return false;
    // The window never reaches past the data area: what follows it is no text.
    WindowSize = WindowCapacity;
    // With 70000 data bytes and start 50000 only 20000 are copied; the rest of Window keeps older
    // bytes, so NextRecord goes by windowRead_ and not by WindowSize.
    windowRead_ = static_cast<std::int32_t>(std::min<std::int64_t>(WindowCapacity, dataBytes_ - start));
    std::copy_n(bytes_.data() + DataStart + start, windowRead_, Window.data());
    sought_ = true;
    return true;
}

bool TtxtData::NextRecord() {
    if (!sought_) return false;
    const std::int32_t verses = Index.Verses().Count();
    if (Index.SavedVerseIdx >= verses) return false;
    LastVerseIdx = Index.SavedVerseIdx;
    Index.Next();
    PrevKey = Key;
    // The last record ends with the data area, since no item follows it.
    const std::int64_t endValue = Index.SavedVerseIdx >= verses
                                      ? dataBytes_
                                      : Index.Verses().Value(Index.SavedVerseIdx);
    // A record ends where the next verse begins. With RecordStart 1000 and a next value of 1120 it
    // ends at window offset 120, and the following record starts there.
    std::int64_t e = endValue - Index.RecordStart;
    // The lower bound turns an end that lies before the offset into an empty record.
    e = std::clamp<std::int64_t>(e, WindowOffset, windowRead_);
    const std::int32_t from = std::min(WindowOffset, windowRead_);
    RecordText.assign(Window, static_cast<std::size_t>(from), static_cast<std::size_t>(e - from));
    WindowOffset = static_cast<std::int32_t>(e);
    Key = Index.CurKey;
    return true;
}

} // namespace vlk
