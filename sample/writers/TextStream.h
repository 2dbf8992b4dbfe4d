#pragma once
// Text stream files (".gs"): the XML part (books, variants, coverage), the
// word stream and the chapter index; and a builder that lays out a word
// stream verse by verse with its verse markers and chapter index.
#include "sample/writers/DataFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlk::writers {

// Chunk tags of a ".gs" file.
constexpr std::uint16_t kGsTagXml = 1100;
constexpr std::uint16_t kGsTagStream = 3000;
constexpr std::uint16_t kGsTagChapters = 3010;

// Companion-word flags of a verse marker, read by the layout.
constexpr std::uint16_t kCompanionNewRow = 0x2000;  // bit 13
constexpr std::uint16_t kCompanionBookEnd = 0x4000; // bit 14
constexpr std::uint16_t kVerseMarkerBase = 65000;

struct GsBook {
    std::string code, name, abbrev;
    std::string chapters; // as written, so tests can put in anything
    std::string testament = "NT";
};

struct GsVariant {
    std::string siglum, description;
};

// <VLK><BOOKS>…</BOOKS><VARIANTS>…</VARIANTS><ONT>ont</ONT></VLK>, one
// element per book with its five attributes in order. betweenBooks is put
// between every two books (a comment, say). Attribute values are escaped.
std::string GsXml(const std::vector<GsBook>& books, const std::vector<GsVariant>& variants,
                  const std::string& ont = "NT", const std::string& betweenBooks = "");

struct GsSpec {
    std::string xml;
    std::vector<std::uint16_t> stream; // position 0 first
    std::vector<TChapterRec> chapters;
    std::vector<ChunkSpec> extraChunks; // written between the XML and the stream
};

std::string StreamBytes(const std::vector<std::uint16_t>& codes);
std::string ChapterBytes(const std::vector<TChapterRec>& recs);
// The chunks of a ".gs" file (XML, extras, stream, chapters), for callers that
// change them before writing.
ChunkFileSpec GsFile(const GsSpec& spec);
void WriteGs(const std::string& path, const GsSpec& spec);

// Lays out a word stream: position 0 holds `first` (readers start at 1), then
// per verse a marker, its companion word and the verse's codes. The chapter
// index points at each chapter's first verse marker and counts its verses.
// The first verse of every chapter starts a new row; the first verse of a
// book after another one also carries the book-end flag of the book before.
class TStreamBuilder {
public:
    explicit TStreamBuilder(std::uint16_t first = 0) { codes.push_back(first); }

    // Book number (1-based in the text's book table) and chapter of the verses that follow.
    void Chapter(int book, int chapter);
    // A verse marker and its companion word (part: 0 or a verse-part letter).
    // Returns the marker's position.
    std::int32_t Verse(int verse, char part = 0);
    void Code(std::uint16_t code) { codes.push_back(code); }
    std::int32_t NextPosition() const { return static_cast<std::int32_t>(codes.size()); }

    std::vector<std::uint16_t> codes;
    std::vector<TChapterRec> chapters;

private:
    int book_ = 0;
    int chapter_ = 0;
    int lastBook_ = 0;
    bool chapterOpen_ = false;
};

} // namespace vlk::writers
