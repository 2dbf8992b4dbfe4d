#pragma once
// Word lists (".WL0", ".wl") and choice files (".wlx"): the 8-bit character
// table of a font encoding, the XML header that carries it, rendering rings
// laid out as entries, and saving through the text store's own writers.
#include "store/cIntLin.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vlk::writers {

// A font encoding: which Unicode character each byte stands for.
class TCharTable {
public:
    struct Pair {
        std::uint8_t byte = 0;
        char32_t ch = 0;
    };

    // Reads "0xNN<TAB>U+XXXX..." lines ("#" lines are comments; only the first
    // two columns count). Throws std::runtime_error naming the bad line.
    static TCharTable Load(const std::string& path);
    static TCharTable Parse(std::string_view text, const std::string& name = "table");

    void Add(std::uint8_t byte, char32_t ch);
    // Encodes ch as byte although the table shows byte as something else (the
    // Greek final sigma is stored as the plain sigma's byte).
    void EncodeAs(char32_t ch, std::uint8_t byte);

    // UTF-8 text to font bytes; false (out holds what was encoded so far, bad
    // the first character without a byte) when a character has no byte.
    bool Encode(std::string_view utf8, std::string& out, char32_t* bad = nullptr) const;
    // Font bytes back to UTF-8 (unmapped bytes as Latin-1, as the views show them).
    std::string Decode(std::string_view bytes) const;

    const std::vector<Pair>& Pairs() const { return pairs_; }
    // The header's from string (each byte as the character of that code) and
    // to string, both UTF-8.
    std::string FromText() const;
    std::string ToText() const;

private:
    std::vector<Pair> pairs_;
    std::unordered_map<char32_t, std::uint8_t> encode_;
    std::unordered_map<std::uint8_t, char32_t> decode_;
};

std::string Utf8Of(char32_t c);
// Code points of UTF-8 text; throws std::runtime_error on a broken sequence.
std::u32string DecodeUtf8(std::string_view s);

// The XML header of a word list. Empty texts and unset values are left out.
struct WordListHeader {
    std::string lng, id, desS, helpFP, rights, type;
    std::optional<std::int32_t> remap;
    std::optional<bool> rtl;
    const TCharTable* charTable = nullptr;
    std::string charTableSample; // shown in the font settings (8-bit, ASCII keeps it simple)
    std::string charTableName;
};
std::string WordListHeaderXml(const WordListHeader& h);

// Entries of a list in which word w has the renderings rings[w], in ring
// order: entry w holds the first (empty when the ring is empty), further ones
// are appended after all words' own entries and linked w -> ... -> w, every
// entry with a successor other than w flagged as linked.
std::vector<Twlistrec> RingEntries(const std::vector<std::vector<std::string>>& rings);

// Writes dir + fileName through the text store's word-list writer (the line
// header's change time becomes the time of writing). Throws
// std::runtime_error when the store refuses the list or cannot write it.
void SaveWordList(const std::string& dir, const std::string& fileName, const std::string& xml,
                  std::vector<Twlistrec> entries, const TLineHeader& header = {});
// Writes dir + listFileName + "x" through the text store's choice-file writer.
void SaveChoiceFile(const std::string& dir, const std::string& listFileName, std::vector<std::uint8_t> choices);

} // namespace vlk::writers
