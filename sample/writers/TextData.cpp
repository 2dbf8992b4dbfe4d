/*
 * Builds a text-data file by running the verse texts together into one data area and indexing them
 * on three levels. A single pass over the verses fills the levels: a book item holds the number of
 * its first chapter item, a chapter item that of its first verse item, and a verse item the byte
 * offset of its text. The levels are then serialised as sub-chunks of one group. Only starts are
 * stored, so the order of the items carries meaning and must not be changed.
 */
#include "sample/writers/TextData.h"

#include <map>
#include <stdexcept>

namespace vlk::writers {

namespace {

constexpr std::int16_t kHeaderRec = 1000, kXml = 1100, kData = 1200;
constexpr std::int16_t kIndexGroup = -2100, kNames = 2110, kLengths = 2120, kItems = 2130;

// One level of the index: its distinct names and, per item, a name index and a value.
struct Level {
    std::vector<std::string> names;
    std::map<std::string, std::int32_t> index;
    std::vector<std::pair<std::int32_t, std::int32_t>> items;
    // A name is stored once but gets an item per call: adding "1", "2", "1" leaves two names and
    // items with name indexes 0, 1, 0.
    void Add(const std::string& name, std::int32_t value) {
        // The length of a name is written as a single byte, hence the limit of 255.
        if (name.empty() || name.size() > 255) throw std::runtime_error("a text-data key of 1 to 255 bytes expected");
        // names.size() is read before the name is appended, so it is the index a new name is about
        // to take.
        auto [it, fresh] = index.try_emplace(name, static_cast<std::int32_t>(names.size()));
        if (fresh) names.push_back(name);
        items.emplace_back(it->second, value);
    }
};

} // namespace

std::vector<ChunkSpec> TextDataChunks(const std::vector<TextDataVerse>& verses, const std::string& xml) {
    Level books, chapters, verseLevel;
    std::string data;
    for (std::size_t i = 0; i < verses.size(); ++i) {
        const TextDataVerse& v = verses[i];
        const bool newBook = i == 0 || v.book != verses[i - 1].book;
        // The level below has not grown yet, so its size is the number of the item about to be
        // added. For MAT 1:1, MAT 1:2, MAT 2:1, MAR 1:1 the book values are 0 and 2, and the
        // chapter values 0, 2 and 3.
        if (newBook) books.Add(v.book, static_cast<std::int32_t>(chapters.items.size()));
        // A new book forces a new chapter item even when the chapter key is the same, as when a
        // book of one chapter is followed by chapter 1 of the next.
        if (newBook || v.chapter != verses[i - 1].chapter)
            chapters.Add(v.chapter, static_cast<std::int32_t>(verseLevel.items.size()));
        // Taken before the text is appended: "ab" and "cde" get offsets 0 and 2.
        verseLevel.Add(v.verse, static_cast<std::int32_t>(data.size()));
        data += v.text;
    }

    std::string index;
    for (const Level* l : {&books, &chapters, &verseLevel}) {
        std::string names, lengths;
        TByteWriter items;
        for (const std::string& n : l->names) {
            names += n;
            lengths += static_cast<char>(n.size());
        }
        for (auto [name, value] : l->items) {
            items.I32(name);
            items.I32(value);
        }
        // The three counts differ in unit: bytes for the names, names for the lengths, and pairs
        // of two 4-byte numbers for the items.
        index += SubChunk(kNames, static_cast<std::int32_t>(names.size()), 1, names);
        index += SubChunk(kLengths, static_cast<std::int32_t>(l->names.size()), 1, lengths);
        index += SubChunk(kItems, static_cast<std::int32_t>(l->items.size()), 8, items.Take());
    }

    std::string header(40, '\0');
    header[8] = 1; // version 1.0.0.0
    std::vector<ChunkSpec> chunks;
    chunks.push_back(Chunk(kHeaderRec, kChunkScrambled, 40, header));
    chunks.push_back(Chunk(kXml, kChunkScrambled, 1, xml));
    chunks.push_back(Chunk(kData, kChunkPlain, 1, data));
    // A group announces its sub-chunks: three levels of three.
    ChunkSpec group;
    // Filled by hand because Chunk would derive the count from the byte length, whereas count and
    // size here describe sub-chunks.
    group.tag = static_cast<std::uint16_t>(kIndexGroup);
    group.count = 3;
    group.size = 3;
    group.bytes = index;
    chunks.push_back(group);
    return chunks;
}

void WriteTextData(const std::string& path, const std::vector<TextDataVerse>& verses, const std::string& xml) {
    ChunkFileSpec f;
    f.kind = kKindTextData;
    f.chunks = TextDataChunks(verses, xml);
    WriteChunkFile(path, f);
}

} // namespace vlk::writers
