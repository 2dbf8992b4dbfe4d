#pragma once
// Translation folders: the dictionary (".WI1", ".WI2", ".wgp"), the
// word-number stream (".GD") and the versification (".gdi", ".bk").
#include "sample/writers/DataFiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vlk::writers {

// Builds a translation verse by verse. Words get numbers in the order they are
// first met (word 0 is the empty word, as in the real dictionaries, unless
// dictionary words are given first with AddWord).
class TranslationBuilder {
public:
    TranslationBuilder();

    // Appends a word to the dictionary (duplicates allowed); returns its number.
    std::int32_t AddWord(const std::string& w);
    // The number of a word, adding it when new.
    std::int32_t WordNo(const std::string& w);

    // Starts chapter `chapter` of book `book` (1-based in the book table); its
    // first verse marker is where the chapter-index record points.
    void Chapter(int book, int chapter);
    // A verse marker (with verse part `part`, 0 for none) and its words, taken
    // word by word from the list. The first verse of every chapter after the
    // first carries the new-chapter bit (`chapterBit`, 13 or 14).
    void Verse(int verse, const std::vector<std::string>& words, char part = 0);
    // Raw codes appended to the stream (damage, odd markers).
    void Codes(const std::vector<std::uint16_t>& codes);
    int chapterBit = 13;

    std::vector<std::string> words;    // the dictionary, by number
    std::vector<std::uint16_t> gd;     // record 0 first
    std::vector<TChapterRec> chapters; // chapter index
    BkSpec books;

    // Positions of the verse markers written, keyed "book:chapter:verse[part]".
    std::map<std::string, std::int32_t> markers;

    std::string Wi1Bytes() const;
    std::string Wi2Bytes() const;
    std::string WgpBytes() const;
    std::string GdBytes() const;

    // Writes <dir><name>.WI1/.WI2/.wgp/.GD/.gdi/.bk; dir must exist and end in "/".
    void Write(const std::string& dir, const std::string& name) const;

private:
    std::unordered_map<std::string, std::int32_t> index_;
    int book_ = 0;
    int chapter_ = 0;
    bool chapterOpen_ = false;
};

} // namespace vlk::writers
