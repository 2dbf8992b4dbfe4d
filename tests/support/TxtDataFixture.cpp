#include "TxtDataFixture.h"

#include <map>

namespace vlk::test {

namespace {

struct Level {
    std::vector<std::string> names;
    std::map<std::string, std::int32_t> index;
    std::vector<std::pair<std::int32_t, std::int32_t>> items;
    void Add(const std::string& name, std::int32_t value) {
        auto [it, fresh] = index.try_emplace(name, static_cast<std::int32_t>(names.size()));
        if (fresh) names.push_back(name);
        items.emplace_back(it->second, value);
    }
};

void Le32(std::string& s, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
}

} // namespace

std::string SubChunk(std::int16_t tag, std::int32_t count, std::int32_t size, const std::string& data) {
    TByteWriter w;
    w.ChunkHeader({static_cast<std::uint16_t>(tag), kChunkPlain, count, size});
    w.Bytes(data);
    return w.Take();
}

std::vector<ChunkSpec> TxtDataChunks(const TxtDataSpec& spec) {
    Level books, chapters, verses;
    std::string data;
    std::string lastBook, lastChapter;
    for (std::size_t i = 0; i < spec.verses.size(); ++i) {
        const TxtVerse& v = spec.verses[i];
        const bool newBook = i == 0 || v.book != lastBook;
        if (newBook) books.Add(v.book, static_cast<std::int32_t>(chapters.items.size()));
        if (newBook || v.chapter != lastChapter)
            chapters.Add(v.chapter, static_cast<std::int32_t>(verses.items.size()));
        verses.Add(v.verse, static_cast<std::int32_t>(data.size()));
        data += v.text;
        lastBook = v.book;
        lastChapter = v.chapter;
    }

    std::string index;
    for (const Level* l : {&books, &chapters, &verses}) {
        std::string names, lengths, items;
        for (const std::string& n : l->names) {
            names += n;
            lengths += static_cast<char>(n.size());
        }
        for (auto [name, value] : l->items) {
            Le32(items, name);
            Le32(items, value);
        }
        index += SubChunk(2110, static_cast<std::int32_t>(names.size()), 1, names);
        index += SubChunk(2120, static_cast<std::int32_t>(l->names.size()), 1, lengths);
        index += SubChunk(2130, static_cast<std::int32_t>(l->items.size()), 8, items);
    }

    std::string header(40, '\0');
    header[8] = 1; // version 1.0.0.0
    std::vector<ChunkSpec> chunks;
    chunks.push_back(Chunk(1000, kChunkScrambled, 40, header));
    chunks.push_back(Chunk(1100, kChunkScrambled, 1, spec.xml));
    if (spec.unknownChunk) chunks.push_back(Chunk(1300, kChunkPlain, 1, "ignored"));
    if (spec.unknownGroup) {
        ChunkSpec g;
        g.tag = static_cast<std::uint16_t>(-2200);
        g.count = 2;
        g.size = 1;
        g.bytes = SubChunk(2210, 5, 1, "aaaaa") + SubChunk(-2211, 3, 1, "bbb");
        chunks.push_back(g);
    }
    chunks.push_back(Chunk(1200, kChunkPlain, 1, data));
    ChunkSpec idx;
    idx.tag = static_cast<std::uint16_t>(-2100);
    idx.count = 3;
    idx.size = 3;
    idx.bytes = index;
    chunks.push_back(idx);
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
