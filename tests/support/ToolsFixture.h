#pragma once
// A small program folder for the maintenance tools: one original text "GNT"
// holding Genesis and Matthew, its main list, sublinear lists with rings and
// choice files, three translations, a verse-notes and a Strong's-notes
// folder, "key2.txt", a text-data file, "books.ini" and factory settings whose
// preset names the lines a test wants. Tests start the program on it through
// test::StartedProgram(dir).
//
// The stream (positions; words are codes 1..kToolsWords-1):
//   GEN 1:1  w1 w2 w3          GEN 1:2  w4 [cat 5] w5        GEN 1:3  w6
//   GEN 2:1  w1 [cat 6] w7
//   MAT 1:1  w10 w11 w12
//   MAT 1:2  w13 [var 1] w14 [var 2] w14 w15     (one word doubled across two variants)
//   MAT 1:3  [sign 64010] [var 1] w16 [sign 64011] w17 [cat 0] w18 [cat 1] w19
//   MAT 2:1  w20 [cat 2] [sign 64012] w21 [sign 64013] [cat 3] w22
//   MAT 2:2  [cat 4] w10 w23
// Variants "TR" and "NA28". The factory preset hides variant 2 and the
// categories and signs, so a walk that trusts the view would skip words.
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlk::test {

inline constexpr const char* kToolsText = "GNT";
inline constexpr int kToolsWords = 24; // word codes 0..23; 0 unused

// The stream as written (position 0 first) and where its verses begin.
struct ToolsStream {
    std::vector<std::uint16_t> codes;
    std::vector<TChapterRec> chapters;
    struct Verse {
        std::string book;
        int chapter = 0, verse = 0;
        std::int32_t marker = 0;
        std::vector<std::int32_t> words; // positions of the verse's words
    };
    std::vector<Verse> verses;
};
// longVerse > 0 adds MAT 2:3 with that many words (codes 1..23 over and over).
ToolsStream ToolsFixtureStream(int longVerse = 0);

// A sublinear list: rings[w] are the renderings of word w; choices one byte
// per stream position (255: none chosen).
struct ToolsList {
    std::string name;
    std::vector<std::vector<std::string>> rings;
    std::vector<std::uint8_t> choices;
};
// Every word w gets one rendering, stem + w; every word position chooses it.
ToolsList DefaultToolsList(const std::string& name, const std::string& stem, int longVerse = 0);

struct ToolsProgramOptions {
    // Lists written into the text folder (besides the main list).
    std::vector<ToolsList> lists;
    // The lines the factory preset names, in order (line 1 first).
    std::vector<std::string> presetLines = {"gloss.wl", "strong.wl"};
    int longVerse = 0; // see ToolsFixtureStream
};
// The lists of the default options: "gloss.wl", "strong.wl", "Lemma.wl",
// "CHES.wl", "R_lit.wl", "WTTM_lit.wl", "R_etym1.wl", "Signs.wl".
std::vector<ToolsList> DefaultToolsLists(int longVerse = 0);

// Writes the whole folder into dir (the lists default to DefaultToolsLists()).
void WriteToolsProgram(const TempProgramDir& dir, ToolsProgramOptions options = {});
// Writes (or replaces) one list with its choice file in the text folder.
void WriteToolsList(const TempProgramDir& dir, const ToolsList& list);
// The factory settings and preset "NT.pre" naming these lines.
void WriteToolsFactoryFiles(const TempProgramDir& dir, const std::vector<std::string>& lines);
// The text folder, ending in "/".
std::string ToolsTextDir(const TempProgramDir& dir);

// A list of the text folder as a fresh text store loads it from disk (call
// it when no program runs: the store is installed while it reads).
struct ToolsLineOnDisk {
    std::int32_t listFaults = 0;   // LoadWordList's missing parts (0: complete)
    std::int32_t choiceFaults = 0; // ReadChoiceFile's result (0: complete)
    std::vector<Twlistrec> entries;
    std::vector<std::uint8_t> choices;
    // The chosen rendering of the word at pos (the ring walked from its entry).
    std::string Rendering(std::int32_t pos, std::uint16_t word) const;
};
ToolsLineOnDisk ReadToolsLine(const TempProgramDir& dir, const std::string& name, int longVerse = 0);

} // namespace vlk::test
