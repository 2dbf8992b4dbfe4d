#include "tests/support/GsFixture.h"

#include "store/UChunks.h"

namespace vlk::test {

std::string GsXml(const std::vector<GsBook>& books, const std::vector<GsVariant>& variants,
                  const std::string& ont, const std::string& betweenBooks) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VLK>\n <BOOKS>\n";
    for (std::size_t i = 0; i < books.size(); ++i) {
        if (i > 0) x += betweenBooks;
        const GsBook& b = books[i];
        x += "  <BOOK code=\"" + b.code + "\" name=\"" + b.name + "\" abbr=\"" + b.abbrev + "\" chapters=\"" +
             b.chapters + "\" testament=\"" + b.testament + "\"/>\n";
    }
    x += " </BOOKS>\n <VARIANTS>\n";
    for (const GsVariant& v : variants)
        x += "  <VARIANT siglum=\"" + v.siglum + "\" description=\"" + v.description + "\"/>\n";
    x += " </VARIANTS>\n <ONT>" + ont + "</ONT>\n</VLK>\n";
    return x;
}

std::string StreamBytes(const std::vector<std::uint16_t>& codes) {
    TByteWriter w;
    for (std::uint16_t c : codes) w.U16(c);
    return w.Take();
}

std::string ChapterBytes(const std::vector<TChapterRec>& recs) {
    TByteWriter w;
    for (const TChapterRec& r : recs) WriteChapterRec(w, r);
    return w.Take();
}

ChunkFileSpec GsFile(const GsSpec& spec) {
    ChunkFileSpec f;
    f.kind = kKindTextStream;
    f.chunks.push_back(Chunk(1100, kChunkPlain, 1, spec.xml));
    for (const ChunkSpec& c : spec.extraChunks) f.chunks.push_back(c);
    f.chunks.push_back(Chunk(3000, kChunkPlain, 2, StreamBytes(spec.stream)));
    f.chunks.push_back(Chunk(3010, kChunkPlain, static_cast<std::int32_t>(TChapterRec::PackedSize),
                             ChapterBytes(spec.chapters)));
    return f;
}

void WriteGs(const std::string& path, const GsSpec& spec) { WriteChunkFile(path, GsFile(spec)); }

GsSpec TinyGs() {
    GsSpec s;
    s.xml = GsXml({{"MAT", "Matthew", "Mat", "2", "NT"}, {"MRK", "Mark", "Mar", "1", "NT"}},
                  {{"TR", "Textus Receptus"}}, "NT");
    constexpr std::uint16_t row = 0x2000, bookEnd = 0x4000;
    s.stream = {0,
                65001, row, 100, 101, 102,
                65002, 0, 103, 64401, 104, 105,
                65003, 0, 106, 107,
                65001, row, 108, 109,
                65002, 'a', 110, 111,
                65002, 'b', 64113, 112, 113,
                65003, bookEnd, 114,
                65001, row, 115, 116,
                65002, 0, 117, 64001, 118};
    s.chapters = {{1, 1, 3, 1}, {1, 2, 3, 16}, {2, 1, 2, 32}};
    return s;
}

} // namespace vlk::test
