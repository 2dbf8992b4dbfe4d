#pragma once
// Reader of chunked text-data files: a translation's text as one record per
// verse, found through a three-level key index and read through a window of
// 64000 bytes.
#include "cIndexPos.h"
#include "cIntLin.h"
#include "UChunks.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>

namespace vlk {

class TtxtData {
public:
    static constexpr std::int32_t WindowCapacity = 64000;
    static constexpr std::int16_t TagHeaderRec = 1000;
    static constexpr std::int16_t TagXml = 1100;
    static constexpr std::int16_t TagData = 1200;
    static constexpr std::int16_t TagIndex = -2100;
    static constexpr std::int16_t TagNames = 2110;
    static constexpr std::int16_t TagLengths = 2120;
    static constexpr std::int16_t TagItems = 2130;

    std::string Dir, FileName;
    TLineHeader HeaderRec;
    std::string XmlText;
    pugi::xml_document Xml;
    TChunkHeader ChunkHdr;
    Tindexpos Index;
    std::int32_t StreamPos = 0;
    std::int32_t PartsLeft = 5;
    std::int32_t DataStart = 0;
    std::int32_t DataCount = 0;
    std::string Window = std::string(WindowCapacity, '\0');
    std::string RecordText;
    tbcvs Key, PrevKey;
    std::int32_t WindowOffset = 0;
    std::int32_t LastVerseIdx = 0;
    std::int32_t WindowSize = 0;
    // A structural fault was met while loading (short or inconsistent chunks).
    bool Broken = false;

    // Reads Dir + FileName whole; false when it cannot be read.
    bool Open();
    // Reads the parts of the opened file. Returns the number of expected parts
    // not found (file header, header record, XML, data area, index): 0 = complete.
    std::int32_t Load();
    // Finds Key and reads the window at its record; false when Key is not located.
    bool SeekRecord();
    // Cuts the record at WindowOffset into RecordText and moves Key on to the
    // next verse. A record running past the bytes read is cut there. False when
    // nothing was sought or the cursor already stood past the last verse.
    bool NextRecord();

private:
    std::string bytes_;
    bool open_ = false;
    bool sought_ = false;
    std::int64_t dataBytes_ = 0;  // size of the data area
    std::int32_t windowRead_ = 0; // bytes of Window actually read
    bool ReadIndex(TByteReader& r, std::int32_t levels);
};

} // namespace vlk
