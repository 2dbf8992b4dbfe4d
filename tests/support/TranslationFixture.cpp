#include "tests/support/TranslationFixture.h"

#include <stdexcept>

namespace vlk::test {

namespace {

void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutI32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

} // namespace

TranslationBuilder::TranslationBuilder() {
    AddWord("");
    gd.push_back(0); // record 0 is reserved
}

std::int32_t TranslationBuilder::AddWord(const std::string& w) {
    if (w.size() > 255) throw std::invalid_argument("dictionary words hold at most 255 bytes");
    const auto n = static_cast<std::int32_t>(words.size());
    words.push_back(w);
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
    const auto pos = static_cast<std::int32_t>(gd.size());
    std::uint16_t companion = static_cast<unsigned char>(part);
    if (chapterOpen_) {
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
    for (const std::string& w : ws) gd.push_back(static_cast<std::uint16_t>(WordNo(w)));
    std::string key = std::to_string(book_) + ":" + std::to_string(chapter_) + ":" + std::to_string(verse);
    if (part) key += part;
    markers[key] = pos;
}

void TranslationBuilder::Codes(const std::vector<std::uint16_t>& codes) { gd.insert(gd.end(), codes.begin(), codes.end()); }

std::string TranslationBuilder::Wi1Bytes() const {
    std::string out;
    for (const std::string& w : words) out += static_cast<char>(w.size());
    return out;
}

std::string TranslationBuilder::Wi2Bytes() const {
    std::string out;
    std::int32_t offset = 1;
    for (std::size_t n = 0; n < words.size(); ++n) {
        if (n % 100 == 0) PutI32(out, offset);
        offset += static_cast<std::int32_t>(words[n].size());
    }
    return out;
}

std::string TranslationBuilder::WgpBytes() const {
    std::string out;
    for (const std::string& w : words) out += w;
    return out;
}

std::string TranslationBuilder::GdBytes() const {
    std::string out;
    for (std::uint16_t c : gd) PutU16(out, c);
    return out;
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

std::string TranslationBuilder::WriteFolder(const TempProgramDir& program, const std::string& name) const {
    const std::string dir = program.MakeDir(name + ".t");
    Write(dir, name);
    return dir;
}

LoadedTranslation::LoadedTranslation(const TranslationBuilder& t, int n, const std::string& name)
    : n_(n), oldCalcpos_(CalcPos[n]), oldText_(WordGP[n]) {
    dir = t.WriteFolder(program, name);
    calcpos.Dir = dir;
    calcpos.Name = name;
    calcposErrors = calcpos.Init();
    text.Dir = dir;
    text.Name = name;
    text.TextNo = static_cast<std::uint8_t>(n);
    text.Ref.BookCode = calcpos.Books[1].Code;
    CalcPos[n] = &calcpos;
    WordGP[n] = &text;
    initialized = text.init();
}

LoadedTranslation::~LoadedTranslation() {
    CalcPos[n_] = oldCalcpos_;
    WordGP[n_] = oldText_;
}

TranslationBuilder TinyTranslation() {
    TranslationBuilder t;
    // Books of SampleBooks(): 1 GEN, 2 EXO, 3 MAT.
    t.Chapter(1, 1);
    t.Verse(1, {"In", "the", "beginning", ",", "God"});
    t.Verse(2, {"the", "earth", "(", "void", ")", "."});
    t.Verse(3, {"Let", "there", "be", "light", "!"});
    t.Chapter(1, 2);
    t.Verse(1, {"Thus", "finished", "."});
    t.Verse(2, {"He", "rested", ";", "blessed"});
    t.Chapter(3, 1);
    t.Verse(1, {"The", "book"});
    t.Verse(2, {"Abraham", "begat"}, 'a');
    t.Verse(2, {"Isaac", "begat", "Jacob"}, 'b');
    t.Verse(3, {"Judas", "\"", "and", "\"", "Zara"});
    t.Chapter(3, 2);
    t.Verse(1, {"Jesus", "was", "born"});
    t.Verse(2, {"Where", "is", "he", "?"});
    return t;
}

} // namespace vlk::test
