// Text routines: the morphology decoder, the Windows-1252 and UTF
// conversions, the reference parsers and the number readers.
#include "fuzz/FuzzSupport.h"
#include "platform/core/Cp1252.h"
#include "store/Cparsing.h"
#include "store/UConvert.h"
#include "store/UVerseRef.h"

using namespace vlk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string s(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> lines;
    Tparsing parsing;
    parsing.OutList = &lines;
    parsing.Decode(s);

    // Every byte has a character, and the character gives the byte back.
    const std::u16string wide = Cp1252ToUtf16(s);
    FUZZ_CHECK(wide.size() == s.size());
    FUZZ_CHECK(Utf16ToCp1252(wide) == s);
    FUZZ_CHECK(Utf8ToCp1252(Cp1252ToUtf8(s)) == s);
    Utf16ToUtf8(Utf8ToUtf16(s));

    TVerseRef ref;
    ParseRef(s, ref);
    ParseRefDots(s, ref);
    LeadingNumber(s);
    IsKnownBookCode(s);
    StrValue(s);
    std::string word = s;
    StepStrongNumber(word, 1);
    char letter = 0;
    std::int32_t pos1 = 1;
    for (int i = 0; i < 64 && pos1 >= 1 && static_cast<std::size_t>(pos1) <= s.size(); ++i) {
        const std::int32_t before = pos1;
        NextStrongNumber(pos1, s, letter);
        if (pos1 <= before) break;
    }
    pos1 = 1;
    for (int i = 0; i < 64 && pos1 >= 1 && static_cast<std::size_t>(pos1) <= s.size(); ++i) {
        const std::int32_t before = pos1;
        NextWordAt(pos1, s);
        if (pos1 <= before) break;
    }
    ExtractStrongDigits(s, letter);
    StripTags(s);
    BracketsToItalicTags(s);
    TrimSpaces(s);
    return 0;
}
