/*
 * Puts together text stream files and lays out the word stream and chapter index that go into
 * them. With the builder, Chapter sets the place, Verse writes a marker pair and opens an index
 * record when a chapter begins, and Code adds the words. Its codes and chapters then go into a
 * GsSpec, which GsFile turns into chunks. The index holds positions in codes, so inserting or
 * removing codes before a marker makes the records behind it wrong.
 */
#include "sample/writers/TextStream.h"

#include <stdexcept>

namespace vlk::writers {

std::string GsXml(const std::vector<GsBook>& books, const std::vector<GsVariant>& variants, const std::string& ont,
                  const std::string& betweenBooks) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VLK>\n <BOOKS>\n";
    for (std::size_t i = 0; i < books.size(); ++i) {
        // Goes in as raw XML, unescaped, and not before the first book or after the last.
        if (i > 0) x += betweenBooks;
        const GsBook& b = books[i];
        x += "  <BOOK code=\"" + XmlEscape(b.code) + "\" name=\"" + XmlEscape(b.name) + "\" abbr=\"" + XmlEscape(b.abbrev) +
             "\" chapters=\"" + XmlEscape(b.chapters) + "\" testament=\"" + XmlEscape(b.testament) + "\"/>\n";
    }
    x += " </BOOKS>\n <VARIANTS>\n";
    for (const GsVariant& v : variants)
        x += "  <VARIANT siglum=\"" + XmlEscape(v.siglum) + "\" description=\"" + XmlEscape(v.description) + "\"/>\n";
    x += " </VARIANTS>\n <ONT>" + XmlEscape(ont) + "</ONT>\n</VLK>\n";
    return x;
}

std::string StreamBytes(const std::vector<std::uint16_t>& codes) {
    TByteWriter w;
    w.Reserve(codes.size() * 2);
    for (std::uint16_t c : codes) w.U16(c);
    return w.Take();
}

std::string ChapterBytes(const std::vector<TChapterRec>& recs) { return GdiBytes(recs); }

ChunkFileSpec GsFile(const GsSpec& spec) {
    ChunkFileSpec f;
    f.kind = kKindTextStream;
    f.chunks.push_back(Chunk(kGsTagXml, kChunkPlain, 1, spec.xml));
    for (const ChunkSpec& c : spec.extraChunks) f.chunks.push_back(c);
    // The element size 2 matches the 16-bit codes, so the chunk's count is the number of codes.
    f.chunks.push_back(Chunk(kGsTagStream, kChunkPlain, 2, StreamBytes(spec.stream)));
    f.chunks.push_back(Chunk(kGsTagChapters, kChunkPlain, static_cast<std::int32_t>(TChapterRec::PackedSize),
                             ChapterBytes(spec.chapters)));
    return f;
}

void WriteGs(const std::string& path, const GsSpec& spec) { WriteChunkFile(path, GsFile(spec)); }

// Writes nothing itself: the index record is made by the next Verse, so a chapter without verses
// leaves none. The limit of 255 comes from the record's 8-bit fields.
void TStreamBuilder::Chapter(int book, int chapter) {
    if (book < 1 || book > 255 || chapter < 1 || chapter > 255)
        throw std::invalid_argument("book and chapter must lie in 1..255");
    book_ = book;
    chapter_ = chapter;
    chapterOpen_ = true;
}

std::int32_t TStreamBuilder::Verse(int verse, char part) {
    // 65000 + 535 is 65535, the largest 16-bit code.
    if (verse < 0 || verse > 535) throw std::invalid_argument("verse numbers lie in 0..535");
    // Without an open chapter or an earlier record, chapters.back() below would have nothing to
    // refer to.
    if (!chapterOpen_ && chapters.empty()) throw std::logic_error("a verse before the first chapter");
    const std::int32_t pos = NextPosition();
    std::uint16_t companion = static_cast<unsigned char>(part);
    if (chapterOpen_) {
        companion |= kCompanionNewRow;
        // lastBook_ is 0 until the first chapter, which therefore gets no book-end flag. Going
        // from book 40 to 41 without a part letter gives 0x2000 | 0x4000 = 0x6000; a part letter
        // sits in the low byte, clear of both flags.
        if (lastBook_ != 0 && lastBook_ != book_) companion |= kCompanionBookEnd;
        lastBook_ = book_;
        TChapterRec r;
        r.Book = static_cast<std::uint8_t>(book_);
        r.Chapter = static_cast<std::uint8_t>(chapter_);
        r.Start = pos;
        chapters.push_back(r);
        chapterOpen_ = false;
    }
    TChapterRec& ch = chapters.back();
    // Keeps the highest verse number, not a tally: verses 1, 2 and 5 give 5. The field has 8 bits,
    // so higher numbers are held at 255.
    if (verse > ch.Verses) ch.Verses = static_cast<std::uint8_t>(verse > 255 ? 255 : verse);
    codes.push_back(static_cast<std::uint16_t>(kVerseMarkerBase + verse));
    codes.push_back(companion);
    return pos;
}

} // namespace vlk::writers
