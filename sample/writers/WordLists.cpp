/*
 * Turns word-list data into the forms the text store saves. A character table read from text lines
 * maps font bytes to code points and back, and its pairs, kept in the order they were added,
 * supply the two parallel strings of the XML header. Renderings per word become a flat entry
 * vector in which the further ones hang off their word as a circular chain. The save functions
 * fill a temporary store at one fixed line, let that store write the file and turn a refusal into
 * an exception. The UTF-8 helpers serve both the table and the header.
 */
#include "sample/writers/WordLists.h"
#include "sample/writers/DataFiles.h"

#include "platform/core/Files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vlk::writers {

namespace {


// Accumulates from the left, so "1F" gives 1 * 16 + 15 = 31. The limit of 8 digits keeps the value
// within 32 bits. On a bad character out already holds the digits before it, so callers must look
// at the result first.
bool ParseHex(std::string_view s, std::uint32_t& out) {
    if (s.empty() || s.size() > 8) return false;
    out = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return false;
        out = out * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
}

} // namespace

// The branch sets the length from 1 to 4 bytes: the lead byte takes the top bits and each later
// byte takes six. U+20AC is below 0x10000, so it becomes 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, which
// is E2 82 AC.
std::string Utf8Of(char32_t c) {
    std::string out;
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte tell how many bytes follow: 0xE2 >> 4 is 0xE, so two. A
        // continuation byte in lead position, such as 0x82, matches no pattern and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // Checking the last byte's index here keeps the inner loop from reading past the end when
        // the text stops in mid-sequence.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size())
            throw std::runtime_error("broken UTF-8 text");
        // The shift drops the length marker from the lead byte: with two bytes to follow the mask
        // is 0x3F >> 2 = 0x0F, so 0xE2 leaves 2.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) throw std::runtime_error("broken UTF-8 text");
            c = (c << 6) | (cb & 0x3F);
        }
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

TCharTable TCharTable::Load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    return Parse(ss.str(), path);
}

TCharTable TCharTable::Parse(std::string_view text, const std::string& name) {
    TCharTable t;
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The rest of the text is cut off before the line is examined, so the continue below still
        // makes progress. A last line without a line feed leaves an empty view, which ends the
        // loop.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab1 = line.find('\t');
        // A missing first tab is passed on as npos, which leaves the second field empty and the
        // line rejected. With one tab the length computed below is huge, and substr cuts it to the
        // end of the line.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        const std::string_view f0 = line.substr(0, tab1);
        const std::string_view f1 =
            tab1 == std::string_view::npos ? std::string_view() : line.substr(tab1 + 1, tab2 - tab1 - 1);
        std::uint32_t b = 0, c = 0;
        if (!f0.starts_with("0x") || !ParseHex(f0.substr(2), b) || b > 0xFF || !f1.starts_with("U+") ||
            !ParseHex(f1.substr(2), c) || c > 0x10FFFF)
            throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": not a byte and a code point");
        t.Add(static_cast<std::uint8_t>(b), static_cast<char32_t>(c));
    }
    return t;
}

void TCharTable::Add(std::uint8_t byte, char32_t ch) {
    // Uniqueness is required of the byte, not of the character. When two bytes show the same
    // character, emplace keeps the first for encoding while both still decode.
    if (decode_.contains(byte)) throw std::runtime_error("a byte mapped twice in a character table");
    pairs_.push_back({byte, ch});
    decode_[byte] = ch;
    encode_.emplace(ch, byte);
}

// Overwrites any byte the character had. The pairs and the decoding map stay untouched, so the
// header strings don't show this mapping and the byte still decodes to its own character.
void TCharTable::EncodeAs(char32_t ch, std::uint8_t byte) { encode_[ch] = byte; }

bool TCharTable::Encode(std::string_view utf8, std::string& out, char32_t* bad) const {
    out.clear();
    for (char32_t c : DecodeUtf8(utf8)) {
        auto it = encode_.find(c);
        if (it == encode_.end()) {
            if (bad) *bad = c;
            return false;
        }
        out += static_cast<char>(it->second);
    }
    return true;
}

std::string TCharTable::Decode(std::string_view bytes) const {
    std::string out;
    for (char b : bytes) {
        auto it = decode_.find(static_cast<std::uint8_t>(b));
        out += Utf8Of(it != decode_.end() ? it->second : static_cast<char32_t>(static_cast<unsigned char>(b)));
    }
    return out;
}

std::string TCharTable::FromText() const {
    std::string out;
    // Byte 0xE4 goes out as U+00E4, two bytes in UTF-8. Both strings walk the pairs in the same
    // order, so the n-th character here belongs to the n-th of ToText; a change of order must be
    // made in both.
    for (const Pair& p : pairs_) out += Utf8Of(p.byte);
    return out;
}

std::string TCharTable::ToText() const {
    std::string out;
    for (const Pair& p : pairs_) out += Utf8Of(p.ch);
    return out;
}

std::string WordListHeaderXml(const WordListHeader& h) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WL>\n";
    auto element = [&](const char* name, const std::string& value) {
        if (!value.empty()) x += std::string(" <") + name + ">" + XmlEscape(value) + "</" + name + ">\n";
    };
    element("lng", h.lng);
    element("id", h.id);
    element("desS", h.desS);
    element("helpFP", h.helpFP);
    element("rights", h.rights);
    element("type", h.type);
    // The test is for presence, not value, so a remap of 0 and an rtl of false are still written.
    if (h.remap) element("remap", std::to_string(*h.remap));
    if (h.rtl) element("rtl", *h.rtl ? "1" : "0");
    if (h.charTable) {
        // The reader takes the four children after "count" by position, so they
        // stand side by side with nothing between them.
        x += " <CHARTABLE><count>" + std::to_string(h.charTable->Pairs().size()) + "</count><sample>" +
             XmlEscape(h.charTableSample) + "</sample><name>" + XmlEscape(h.charTableName) + "</name><from>" +
             XmlEscape(h.charTable->FromText()) + "</from><to>" + XmlEscape(h.charTable->ToText()) +
             "</to></CHARTABLE>\n";
    }
    x += "</WL>\n";
    return x;
}

std::vector<Twlistrec> RingEntries(const std::vector<std::vector<std::string>>& rings) {
    // A word takes one entry even when its ring is empty, plus one for each rendering after the
    // first. Rings of 3, 0 and 1 renderings need 3 + 2 = 5 entries.
    std::size_t total = rings.size();
    for (const auto& r : rings)
        if (r.size() > 1) total += r.size() - 1;
    std::vector<Twlistrec> e(rings.size());
    e.reserve(total);
    for (std::size_t w = 0; w < rings.size(); ++w) {
        const auto& ring = rings[w];
        const auto self = static_cast<std::int32_t>(w);
        if (ring.size() > static_cast<std::size_t>(MaxRenderings))
            throw std::invalid_argument("a rendering ring holds at most 254 renderings");
        e[w].text = ring.empty() ? std::string() : ring[0];
        // The chain starts as a loop of one. With three renderings for word 0 of three words, the
        // extras land at 3 and 4: 0 points to 3, 3 to 4 and 4 back to 0, and entries 0 and 3 carry
        // the flag.
        e[w].next = self;
        std::size_t prev = w;
        for (std::size_t k = 1; k < ring.size(); ++k) {
            const auto at = static_cast<std::int32_t>(e.size());
            e[prev].next = at;
            e[prev].flags = EntryFlagLinked;
            e.push_back({0, self, ring[k]});
            prev = static_cast<std::size_t>(at);
        }
    }
    return e;
}

void SaveWordList(const std::string& dir, const std::string& fileName, const std::string& xml,
                  std::vector<Twlistrec> entries, const TLineHeader& header) {
    TintLin store;
    constexpr int L = 1;
    store.TextDir = dir;
    Tsubl& s = store.Lines.Line(L);
    s.FileName = fileName;
    s.Header = header;
    s.XmlText = xml;
    // The count has to be read before the entries are moved into the store below.
    s.EntryCount = static_cast<std::int32_t>(entries.size());
    s.Capacity = s.EntryCount;
    store.Entries[L] = std::move(entries);
    if (!store.SaveWordList(L)) throw std::runtime_error("cannot write the word list " + JoinPath(dir, fileName));
}

void SaveChoiceFile(const std::string& dir, const std::string& listFileName, std::vector<std::uint8_t> choices) {
    TintLin store;
    constexpr int L = 1;
    store.TextDir = dir;
    // The store is given the list's own name; the trailing "x" belongs to the choice file it
    // writes.
    store.Lines.Line(L).FileName = listFileName;
    store.Choices[L] = std::move(choices);
    if (!store.SaveChoiceFile(L))
        throw std::runtime_error("cannot write the choice file " + JoinPath(dir, listFileName) + "x");
}

} // namespace vlk::writers
