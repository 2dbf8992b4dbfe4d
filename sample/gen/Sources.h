#pragma once
// The readable sources of the sample (sample/src): word files, the
// translation, the book table, the notes and the font encodings, read into
// plain records. Every reader throws std::runtime_error naming the file and
// line of the first fault.
#include "sample/writers/DataFiles.h"
#include "sample/writers/WordLists.h"

#include <array>
#include <string>
#include <vector>

namespace vlk::sample {

struct SourceRef {
    std::string book; // 3-letter code
    int chapter = 0;
    int verse = 0;
    bool operator==(const SourceRef&) const = default;
};
// "JHN 1:14"; throws on anything else.
SourceRef ParseRef(const std::string& text, const std::string& where);

// The five sublinear columns of a word file, in file order.
enum SubColumn { kGloss, kStrong, kLemma, kParsing, kTranslit, kSubColumns };

// One sublinear field: its renderings (" | "-separated) and the one marked
// with a leading "*" (-1 when none is).
struct SourceField {
    std::vector<std::string> renderings; // UTF-8, without the mark
    int marked = -1;
};
SourceField ParseField(const std::string& text, const std::string& where);

struct SourceWord {
    SourceRef ref;
    std::string word; // UTF-8, as in the edition
    std::array<SourceField, kSubColumns> fields;
    int line = 0;     // in its file, for messages
};

// A word file; mainColumn is "greek" or "hebrew".
std::vector<SourceWord> ReadWordFile(const std::string& path, const std::string& mainColumn);

struct SourceVerse {
    SourceRef ref;
    std::string text; // UTF-8, italics in braces
};
std::vector<SourceVerse> ReadTranslation(const std::string& path);

std::vector<writers::BookInfo> ReadBooks(const std::string& path);

// One text link: a phrase of a KJV verse and the original words it renders
// (their 1-based numbers within the verse, and the words themselves as a check).
struct SourceLink {
    SourceRef ref;
    std::string kjv;                // UTF-8, as the verse has it
    std::vector<int> words;
    std::vector<std::string> greek; // UTF-8
    int line = 0;                   // in its file, for messages
};
std::vector<SourceLink> ReadTextLinks(const std::string& path);

struct SourceNote {
    std::string key; // between the brackets: "GEN 1:1" or "G3056"
    std::vector<std::string> lines;
};
std::vector<SourceNote> ReadNotes(const std::string& path);

// UTF-8 to Windows-1252; throws when a character has no byte there.
std::string ToCp1252(const std::string& utf8, const std::string& where);

} // namespace vlk::sample
