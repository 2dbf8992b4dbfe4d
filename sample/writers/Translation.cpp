/*
 * Collects a translation in memory and writes its dictionary, word stream and versification files
 * side by side. Verse turns words into numbers through WordNo, which extends the dictionary as
 * needed, and appends them to gd after a marker pair. The byte functions derive the files from
 * these vectors without changing them. The three dictionary files depend on one another through
 * word order and word lengths, so they must be written from the same state.
 */
#include "sample/writers/Translation.h"

#include <stdexcept>

namespace vlk::writers {

TranslationBuilder::TranslationBuilder() {
    // Takes number 0 for the empty word, so the first word added by a caller gets number 1.
    AddWord("");
    gd.push_back(0); // record 0 is reserved
}

std::int32_t TranslationBuilder::AddWord(const std::string& w) {
    // The length has to fit the single byte that Wi1Bytes writes for it.
    if (w.size() > 255) throw std::invalid_argument("dictionary words hold at most 255 bytes");
    const auto n = static_cast<std::int32_t>(words.size());
    words.push_back(w);
    // emplace leaves an existing entry alone, so for a word added twice WordNo keeps returning the
    // first number.
    index_.emplace(w, n);
    return n;
}

std::int32_t TranslationBuilder::WordNo(const std::string& w) {
    auto it = index_.find(w);
    return it != index_.end() ? it->second : AddWord(w);
}

void TranslationBuilder::Chapter(int book, int chapter) {
    book_ = book;
    chapter_ = chapter;
    chapterOpen_ = true;
}

void TranslationBuilder::Verse(int verse, const std::vector<std::string>& ws, char part) {
    // Read before anything is appended, so it is the marker's own position; the index record and
    // the markers map both use it.
    const auto pos = static_cast<std::int32_t>(gd.size());
    std::uint16_t companion = static_cast<unsigned char>(part);
    if (chapterOpen_) {
        // The first chapter in the stream has none before it and gets no bit. With chapterBit 13
        // the bit is 0x2000, above the low byte that holds the part letter.
        if (!chapters.empty()) companion |= static_cast<std::uint16_t>(1u << chapterBit);
        TChapterRec r;
        r.Book = static_cast<std::uint8_t>(book_);
        r.Chapter = static_cast<std::uint8_t>(chapter_);
        r.Start = pos;
        chapters.push_back(r);
        chapterOpen_ = false;
    }
    if (!chapters.empty() && chapters.back().Verses < verse) chapters.back().Verses = static_cast<std::uint8_t>(verse);
    gd.push_back(static_cast<std::uint16_t>(65000 + verse));
    gd.push_back(companion);
    // Word numbers share the 16-bit stream with markers; a number of 65000 or more would have the
    // same value as a marker.
    for (const std::string& w : ws) gd.push_back(static_cast<std::uint16_t>(WordNo(w)));
    std::string key = std::to_string(book_) + ":" + std::to_string(chapter_) + ":" + std::to_string(verse);
    if (part) key += part;
    // The key for book 40, chapter 5, verse 3, part b is "40:5:3b". Writing the same verse again
    // replaces the position, so the last marker is the one found.
    markers[key] = pos;
}

void TranslationBuilder::Codes(const std::vector<std::uint16_t>& codes) { gd.insert(gd.end(), codes.begin(), codes.end()); }

std::string TranslationBuilder::Wi1Bytes() const {
    std::string out;
    out.reserve(words.size());
    for (const std::string& w : words) out += static_cast<char>(w.size());
    return out;
}

std::string TranslationBuilder::Wi2Bytes() const {
    TByteWriter w;
    std::int32_t offset = 1;
    for (std::size_t n = 0; n < words.size(); ++n) {
        // One offset per hundred words, counted from 1 and written before the word's own length is
        // added. If words 0 to 99 take 450 bytes, the entries are 1 and 451; a word in between is
        // reached by adding the lengths from Wi1Bytes.
        if (n % 100 == 0) w.I32(offset);
        offset += static_cast<std::int32_t>(words[n].size());
    }
    return w.Take();
}

std::string TranslationBuilder::WgpBytes() const {
    std::string out;
    // The words run together without separators, so they can be told apart only by the lengths and
    // offsets in the other two files.
    for (const std::string& w : words) out += w;
    return out;
}

std::string TranslationBuilder::GdBytes() const {
    TByteWriter w;
    w.Reserve(gd.size() * 2);
    for (std::uint16_t c : gd) w.U16(c);
    return w.Take();
}

void TranslationBuilder::Write(const std::string& dir, const std::string& name) const {
    const std::string base = dir + name;
    WriteFile(base + ".WI1", Wi1Bytes());
    WriteFile(base + ".WI2", Wi2Bytes());
    WriteFile(base + ".wgp", WgpBytes());
    WriteFile(base + ".GD", GdBytes());
    WriteGdi(base + ".gdi", chapters);
    WriteBk(base + ".bk", books);
}

} // namespace vlk::writers
