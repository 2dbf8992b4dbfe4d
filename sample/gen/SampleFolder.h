#pragma once
// Turns the readable sources into the program folder: the Greek and Hebrew
// texts with their word lists and choice files, the translation folder,
// "books.ini" and the two notes folders.
#include "sample/gen/Sources.h"
#include "sample/writers/TextStream.h"
#include "sample/writers/Translation.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vlk::sample {

// Names of what the generator writes into the program folder.
inline constexpr const char* kGreekText = "TR";     // interlinear/TR/
inline constexpr const char* kHebrewText = "WLC";   // interlinear/WLC/
inline constexpr const char* kTranslation = "KJV";  // KJV.t/
inline constexpr const char* kVerseNotes = "Notes.N";
inline constexpr const char* kStrongNotes = "Notes.S";
inline constexpr const char* kTextDataDir = "translations"; // the translations' text data and text links

// The word-list file of each sublinear column of a text.
std::array<std::string, kSubColumns> SublinearFileNames(bool hebrew);

// One original text in memory, laid out as the program stores it.
struct OriginalText {
    std::string name;
    bool hebrew = false;
    std::vector<writers::GsBook> books; // the books the text holds, in text order
    writers::TStreamBuilder stream;
    std::vector<std::string> forms;     // main-list entries (font bytes); index = word number
    // Per sublinear column: the ring of every word number, and one choice byte
    // per stream position.
    std::array<std::vector<std::vector<std::string>>, kSubColumns> rings;
    std::array<std::vector<std::uint8_t>, kSubColumns> choices;
    // Per verse ("JHN 1:1"): its marker's stream position, and its words'
    // positions and texts (UTF-8) in order.
    struct VerseWords {
        std::int32_t mark = 0;
        std::vector<std::int32_t> positions;
        std::vector<std::string> words;
    };
    std::map<std::string, VerseWords> verses;
};

// Word numbers follow the first occurrence of each form; word 0 is an empty
// entry that no position uses. `table` encodes the word and lemma columns.
OriginalText BuildOriginalText(const std::string& name, bool hebrew, const std::vector<SourceWord>& words,
                               const writers::TCharTable& table, const std::vector<writers::BookInfo>& allBooks);
// Writes dataDir/<name>/: ".gs", ".WL0", the ".wl" lines and their ".wlx" files.
void WriteOriginalText(const OriginalText& text, const writers::TCharTable& table, const std::string& dataDir);

// A translation verse as dictionary words: punctuation marks are words of their
// own, braces become the italic toggle byte on the word beside them.
std::vector<std::string> SplitVerseWords(const std::string& cp1252Text);
writers::TranslationBuilder BuildTranslation(const std::vector<SourceVerse>& verses,
                                             const std::vector<writers::BookInfo>& allBooks);

// Writes <programDir>/translations/: the translation's text data ("KJV.trn": its
// verses and those of kjv-textdata.tsv, each verse's record the text the
// program reads from the translation folder) and the text links of
// kjv-links.tsv to the Greek text ("KJV_TR.tlk"). The translation folder must
// be written first.
void WriteTextLinks(const std::string& srcDir, const std::string& programDir, const OriginalText& greek,
                    const std::vector<writers::BookInfo>& allBooks);

// The factory settings and presets: "Default.ini/VLK.ini", "NT.pre" (the
// Greek text) and "OT.pre" (the Hebrew text, right to left).
void WriteFactoryFiles(const std::string& programDir);

// The whole folder from srcDir (sample/src) into programDir.
void GenerateSampleFolder(const std::string& srcDir, const std::string& programDir);

} // namespace vlk::sample
