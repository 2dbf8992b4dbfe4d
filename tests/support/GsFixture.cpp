/*
 * Builds a three-chapter text small enough to check by hand, with its chapter table matching the
 * stream.
 */
#include "tests/support/GsFixture.h"

#include "store/UChunks.h"

namespace vlk::test {

GsSpec TinyGs() {
    GsSpec s;
    s.xml = GsXml({{"MAT", "Matthew", "Mat", "2", "NT"}, {"MRK", "Mark", "Mar", "1", "NT"}},
                  {{"TR", "Textus Receptus"}}, "NT");
    constexpr std::uint16_t row = 0x2000, bookEnd = 0x4000;
    // The leading 0 fills index 0, so positions count from 1.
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
    // Book, chapter, verses, start marker's position; 2a and 2b count as one verse.
    s.chapters = {{1, 1, 3, 1}, {1, 2, 3, 16}, {2, 1, 2, 32}};
    return s;
}

} // namespace vlk::test
