#pragma once
// Records shared by every part of the program.
#include "platform/core/Checked.h"

#include <cstdint>
#include <string>

namespace vlk {

// The verse reference passed between all windows, results, ranges, history and
// other programs. Stored as 15 bytes: abbrev (len + 5), code (len + 3), book,
// chapter, verse (i16 LE), part.
struct TVerseRef {
    FixedString<5> BookAbbrev;
    FixedString<3> BookCode;
    std::uint8_t BookNo = 0;
    std::uint8_t Chapter = 0;
    std::int16_t Verse = 0;
    char VersePart = ' ';

    static constexpr std::size_t PackedSize = 15;
    bool operator==(const TVerseRef&) const = default;
};

// Packs into / unpacks from the 15-byte layout. Unpack refuses lengths past the
// field capacities (returns false) rather than reading beyond them.
void PackVerseRef(const TVerseRef& r, std::uint8_t out[15]);
bool UnpackVerseRef(const std::uint8_t in[15], TVerseRef& r);

// The application record.
struct Tapp {
    std::string FullName = "Velkor";
    std::string ShortName = "VLK";
    std::string RegFolder = "velkor";
    std::string NoticeLine;
    // Credentials of the backup upload: never built in, never in a settings file.
    std::string FtpUser;
    std::string FtpPassword;
    std::uint8_t StartingUp = 0;
    std::uint8_t Closing = 0;
    std::uint8_t ApplyingSettings = 0;
    std::uint8_t NoComplexScript = 0;
    int InstanceNo = 1;
    int StartUpMode = 0;
};

extern Tapp AppInfo;
extern TVerseRef CurrentRef;

} // namespace vlk
