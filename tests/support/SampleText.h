#pragma once
// An original text of a program folder (the sample folder the build writes)
// loaded as the start-up loads it: its main list and five sublinear lines.
#include "store/cIntLin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlk::test {

// The sample texts' lines: 0 the main list, then these.
constexpr int kGloss = 1, kStrong = 2, kLemma = 3, kParsing = 4, kTranslit = 5;

TVerseRef Ref(const char* code, int chapter, int verse);

// Installed as IntLin and CalcPos[0] while it lives.
class LoadedText {
public:
    LoadedText(const std::string& programDir, const std::string& name, const std::string& parsingList);

    // Word positions of a verse, from its marker to the next one.
    std::vector<std::int32_t> VerseWords(const TVerseRef& ref);
    std::uint16_t Word(std::int32_t pos);
    // What the views show in line L at a position: the chosen rendering.
    std::string Shown(int L, std::int32_t pos);
    std::uint8_t Choice(int L, std::int32_t pos);
    // An entry's bytes through the line's character map, as the views draw them.
    std::string Drawn(int L, const std::string& bytes);

    TIntLinScope s;
    int gsFaults = -1;
    std::int32_t mainMissing = -1;
    std::vector<std::int32_t> lineMissing;
};

} // namespace vlk::test
