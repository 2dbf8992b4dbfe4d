#pragma once
// Morphology decoder: turns a word's morphology code (parts joined by the
// middle-dot byte 0xB7) into description lines with inline markup.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vlk {

class Tparsing {
public:
    // Lines are appended here; set by the caller before each decode, not owned.
    std::vector<std::string>* OutList = nullptr;

    void Decode(std::string_view code);
    void DecodePart(std::string_view part);

private:
    // Working state of the part being decoded. Positions are 1-based; every
    // read goes through At(), which answers 0 past the end, so short codes
    // ("v", "nc") never read beyond the part.
    std::string part_;
    std::size_t pos_ = 1;
    std::string detail_;
    bool aramaic_ = false;

    char At(std::size_t pos1) const;
    void AddLine(const std::string& line);
    void DetailLine();
    bool Take(char letter, const char* word);

    void GenderNumberState();
    void PersonGenderNumber();
    void VerbExtras();
    void SuffixLines();
};

extern Tparsing Parsing;

} // namespace vlk
