#pragma once
// Text stream files (".gs") for tests, and a tiny text to load from them.
#include "tests/support/Fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlk::test {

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
// between every two books (a comment, say).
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
// The chunks of a ".gs" file (XML, extras, stream, chapters), for tests that
// change them before writing.
ChunkFileSpec GsFile(const GsSpec& spec);
void WriteGs(const std::string& path, const GsSpec& spec);

// The tiny text: Matthew 1 (verses 1-3, a variant-1 word in verse 2),
// Matthew 2 (verse 2 split into 2a and 2b, a category-3 word in 2b, a book
// end after verse 3) and Mark 1 (verses 1-2, a mark code). Variant "TR".
//   pos  1 MAT 1:1   3 100  4 101  5 102
//        6 1:2       8 103  9 [var 1] 10 104  11 105
//       12 1:3      14 106 15 107
//       16 MAT 2:1  18 108 19 109
//       20 2:2a     22 110 23 111
//       24 2:2b     26 [cat 3] 27 112  28 113
//       29 2:3      31 114
//       32 MRK 1:1  34 115 35 116
//       36 1:2      38 117 39 [mark] 40 118
GsSpec TinyGs();
constexpr std::int32_t kTinyStreamLast = 40;

} // namespace vlk::test
