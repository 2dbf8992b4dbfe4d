#pragma once
// Text stream files (".gs") for tests, and a tiny text to load from them.
#include "sample/writers/TextStream.h"
#include "tests/support/Fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlk::test {

using writers::GsBook;
using writers::GsVariant;
using writers::GsXml;
using writers::GsSpec;
using writers::StreamBytes;
using writers::ChapterBytes;
using writers::GsFile;
using writers::WriteGs;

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
