#pragma once
// Writers for word lists (".WL0", ".wl") and choice files (".wlx"), also
// damaged ones: tests take the chunk list and change it before writing.
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlk::test {

struct WlEntry {
    std::string text;
    std::int32_t next = 0;
    std::uint8_t flags = 0;
};

// n entries "t0", "t1", ... each linked to itself (a ring of one).
std::vector<WlEntry> SelfLinked(int n, const std::string& prefix = "t");
// Appends renderings of word w after the entries there are and links the ring
// w -> first added -> ... -> w (flags 32 on every entry with a successor).
void AddRing(std::vector<WlEntry>& entries, int w, const std::vector<std::string>& further);

struct CharTableSpec {
    std::string count = "4";
    std::string text1 = "abc";
    std::string text2 = "def";
    std::string from; // UTF-8
    std::string to;   // UTF-8
};

struct WlXmlSpec {
    std::optional<std::string> lng, id, desS, helpFP, rights, type, remap, rtl;
    std::optional<CharTableSpec> chartable;
};
// A header document with the elements given, in the order listed above.
std::string WordListXml(const WlXmlSpec& spec);

struct WordListSpec {
    TLineHeader header{{}, {1, 2, 0, 0}, 45000.5, 45100.25};
    std::string xml;
    bool scrambled = true;             // chunks 1000 and 1100 as version 101, else 100
    std::vector<WlEntry> entries;
    bool with1000 = true, with1100 = true, with4020 = true, with4030 = true;
    bool textsBeforeIndex = false;     // 4030 written before 4020
    std::int32_t textBytesCut = 0;     // the text chunk holds this many bytes less than announced by the lengths
};

// The chunks of a word list in the order the program writes them.
ChunkFileSpec WordListChunks(const WordListSpec& spec);
std::string WordListBytes(const WordListSpec& spec);
void WriteWordList(const std::string& path, const WordListSpec& spec);

// A choice file of the given bytes; elementSize other than 1 writes a damaged
// chunk (count = bytes / size).
ChunkFileSpec ChoiceFileChunks(const std::vector<std::uint8_t>& choices, std::int32_t elementSize = 1);
void WriteChoiceFile(const std::string& path, const std::vector<std::uint8_t>& choices);

// A word list read back chunk by chunk, independently of the store's loader.
struct ParsedWordList {
    bool ok = false;                     // file header and every chunk complete
    std::vector<TChunkHeader> chunks;    // in file order
    TLineHeader header;                  // unscrambled
    std::string xml;                     // unscrambled
    std::vector<WlEntry> entries;        // texts cut from the text chunk by their lengths
    std::string texts;                   // the text chunk as stored
};
ParsedWordList ParseWordList(const std::string& bytes);

// A text store on a temporary program folder holding the text "NT": main list
// "NT.WL0" and the sublinear lists named, pending and active copies alike.
class WordListStore {
public:
    explicit WordListStore(const std::vector<std::string>& sublinear = {"gloss.wl"});
    TintLin& t() { return *store_; }
    const std::string& TextDir() const { return textDir_; }
    std::string Path(const std::string& name) const { return textDir_ + name; }
    // Positions 0..codes.size()-1 (position 0 is never walked), then the sentinels.
    void SetStream(const std::vector<std::uint16_t>& codes);
    // Pending line table over the active one (as applying the settings does).
    void Apply();

private:
    TempProgramDir dir_;
    TIntLinScope store_;
    std::string textDir_;
};

} // namespace vlk::test
