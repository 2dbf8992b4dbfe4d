/*
 * Converts a verse reference to and from a fixed byte record, each string as a length byte
 * followed by its characters.
 */
#include "UTypes.h"

#include <cstring>

namespace vlk {

Tapp AppInfo;
TVerseRef CurrentRef;

void PackVerseRef(const TVerseRef& r, std::uint8_t out[15]) {
    // Zeroing first makes the bytes after a short code constant, so equal references pack to equal
    // records.
    std::memset(out, 0, 15);
    const std::string& a = r.BookAbbrev.str();
    out[0] = static_cast<std::uint8_t>(a.size());
    std::memcpy(out + 1, a.data(), a.size());
    const std::string& c = r.BookCode.str();
    out[6] = static_cast<std::uint8_t>(c.size());
    std::memcpy(out + 7, c.data(), c.size());
    out[10] = r.BookNo;
    out[11] = r.Chapter;
    // Verse -1 becomes 0xFFFF, stored FF FF, and unpacks to -1 again.
    auto v = static_cast<std::uint16_t>(r.Verse);
    out[12] = static_cast<std::uint8_t>(v & 0xFF);
    out[13] = static_cast<std::uint8_t>(v >> 8);
    out[14] = static_cast<std::uint8_t>(r.VersePart);
}

bool UnpackVerseRef(const std::uint8_t in[15], TVerseRef& r) {
    // Checked before any assignment, so a refused record leaves r unchanged.
    if (in[0] > 5 || in[6] > 3) return false;
    r.BookAbbrev = std::string(reinterpret_cast<const char*>(in + 1), in[0]);
    r.BookCode = std::string(reinterpret_cast<const char*>(in + 7), in[6]);
    r.BookNo = in[10];
    r.Chapter = in[11];
    r.Verse = static_cast<std::int16_t>(static_cast<std::uint16_t>(in[12] | (in[13] << 8)));
    r.VersePart = static_cast<char>(in[14]);
    return true;
}

} // namespace vlk
