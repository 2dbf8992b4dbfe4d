/*
 * Turns in-memory descriptions of data files into exact bytes and puts them on disk. The chunked,
 * versification and ini formats each have a function that builds the whole content as a string and
 * a thin writer that passes it to WriteFile, so callers can also work with the bytes alone. Chunks
 * are described first and serialised later by ChunkFileBytes, which takes their header fields as
 * given and does not compare them with the data.
 */
#include "sample/writers/DataFiles.h"

#include "platform/core/Files.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vlk::writers {

// One pass over the input, so the ampersands it adds are not escaped again. Apostrophes pass
// through unchanged, so attribute values must stand in double quotes.
std::string XmlEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}


void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line ends and raw chunk bytes from being translated on Windows; trunc
    // drops what an older, longer file held.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

// Does not throw as WriteFile does: a file that cannot be opened gives an empty string, the same
// result as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

ChunkSpec Chunk(std::uint16_t tag, std::uint16_t version, std::int32_t size, std::string bytes) {
    ChunkSpec c;
    c.tag = tag;
    c.version = version;
    c.size = size;
    // Whole elements are counted: 10 bytes of size 4 give 2, while the 2 bytes left over stay in
    // the chunk. A size of 0 or less gives 0 instead of a division by zero. This must come before
    // the move below empties the parameter.
    c.count = size > 0 ? static_cast<std::int32_t>(bytes.size()) / size : 0;
    c.bytes = std::move(bytes);
    return c;
}

std::string SubChunk(std::int16_t tag, std::int32_t count, std::int32_t size, const std::string& data) {
    TByteWriter w;
    // The cast keeps the bits of a negative tag, so -2100 would be stored as 63436. Count and size
    // are not checked against the data.
    w.ChunkHeader({static_cast<std::uint16_t>(tag), kChunkPlain, count, size});
    w.Bytes(data);
    return w.Take();
}

std::string ChunkFileBytes(const ChunkFileSpec& spec) {
    TByteWriter w;
    std::size_t total = kChunkHeaderSize;
    for (const ChunkSpec& c : spec.chunks) total += kChunkHeaderSize + c.bytes.size();
    w.Reserve(total);
    // A given chunkCount replaces the real number, so a file can announce more or fewer chunks
    // than it holds.
    w.FileHeader({spec.kind, spec.version, spec.unit,
                  spec.chunkCount.value_or(static_cast<std::int32_t>(spec.chunks.size()))});
    for (const ChunkSpec& c : spec.chunks) {
        w.ChunkHeader({c.tag, c.version, c.count, c.size});
        // An explicit flag wins over the version, so header and bytes can be made to disagree.
        if (c.scramble.value_or(c.version == kChunkScrambled)) {
            // ScrambleBytes works in place and the spec is const, so a copy is scrambled.
            std::string data = c.bytes;
            ScrambleBytes(data.data(), data.size());
            w.Bytes(data);
        } else {
            w.Bytes(c.bytes);
        }
    }
    return w.Take();
}

void WriteChunkFile(const std::string& path, const ChunkFileSpec& spec) { WriteFile(path, ChunkFileBytes(spec)); }

std::string GdiBytes(const std::vector<TChapterRec>& recs) {
    TByteWriter w;
    w.Reserve(recs.size() * TChapterRec::PackedSize);
    for (const TChapterRec& r : recs) WriteChapterRec(w, r);
    return w.Take();
}

void WriteGdi(const std::string& path, const std::vector<TChapterRec>& recs) { WriteFile(path, GdiBytes(recs)); }

std::string BkText(const BkSpec& spec) {
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\r\n"; };
    auto entry = [&](const BkBook& b) {
        line(b.name);
        line(b.abbrev);
        line(b.code);
        line(b.chapters);
        line(std::string(1, b.testament));
    };
    for (const std::string& h : spec.headerLines) line(h);
    BkBook head = spec.entry0;
    // Changes the copy, so the caller's spec keeps its empty field. With 66 books the entry before
    // them gets "66" here.
    if (head.chapters.empty()) head.chapters = std::to_string(spec.books.size());
    entry(head);
    for (const BkBook& b : spec.books) entry(b);
    return out;
}

void WriteBk(const std::string& path, const BkSpec& spec) { WriteFile(path, BkText(spec)); }

std::string IniText(const std::vector<IniSection>& sections) {
    std::string out;
    for (const auto& [name, values] : sections) {
        out += "[" + name + "]\r\n";
        for (const auto& [k, v] : values) out += k + "=" + v + "\r\n";
        out += "\r\n";
    }
    return out;
}

void WriteBooksIni(const std::string& programDir, const std::vector<IniSection>& sections) {
    WriteFile((fs::path(programDir) / "books.ini").string(), IniText(sections));
}

std::vector<IniSection> BooksIniSections(const std::vector<BookInfo>& books) {
    IniSection bks1{"BKS1", {}}, bks2{"BKS2", {}}, bkn{"BKN", {}}, bka{"BKA", {}};
    std::set<std::string> names, abbrevs;
    for (const BookInfo& b : books) {
        bks1.second.emplace_back(b.code, b.name);
        bks2.second.emplace_back(b.code, b.display);
        // The set holds upper-case forms, so "Mark" and "MARK" are one key; the first book in list
        // order gets it, spelled as that book gave it. Names and abbreviations have separate sets,
        // so the same text may stand in both BKN and BKA.
        for (const std::string& n : b.typedNames)
            if (names.insert(ToUpperAscii(n)).second) bkn.second.emplace_back(n, b.code);
        for (const std::string& a : b.typedAbbrevs)
            if (abbrevs.insert(ToUpperAscii(a)).second) bka.second.emplace_back(a, b.code);
    }
    return {bks1, bks2, bkn, bka};
}

} // namespace vlk::writers
