/*
 * Loads tab-separated tables and bracket-keyed notes into plain records, stopping with an
 * exception at the first fault. The table readers go through ReadTable, which checks the header
 * and field counts and hands on each row with its line number; they turn that number into the
 * "path:line" prefix of their messages and convert the fields. Notes have no columns, so ReadNotes
 * works on the raw lines instead. Book names and abbreviations leave here as Windows-1252, while
 * the other texts keep the bytes of their file.
 */
#include "sample/gen/Sources.h"

#include "platform/core/Cp1252.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vlk::sample {

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(f, line)) {
        // Binary mode leaves the CR of a CRLF ending in place, where it would otherwise stick to
        // the last field and break the header comparison.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// Keeps empty pieces, so the result has at least one element even for an empty string. sep must
// not be empty, or the search would never advance.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        // For the last piece `at` is npos; the count is then huge and substr cuts it at the end of
        // the string.
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + sep.size();
    }
}

int ToInt(const std::string& s, const std::string& where) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops quietly at the first character that is no digit, so the end pointer is
    // checked too: "12a" fails here, as do an empty string and an overflowing number.
    if (ec != std::errc() || p != s.data() + s.size()) throw std::runtime_error(where + ": not a number: " + s);
    return v;
}

// The records of a TAB-separated file whose first line is the header given.
std::vector<std::pair<int, std::vector<std::string>>> ReadTable(const std::string& path,
                                                                const std::vector<std::string>& header) {
    const std::vector<std::string> lines = ReadLines(path);
    if (lines.empty() || Split(lines[0], "\t") != header) throw std::runtime_error(path + ": unexpected header");
    std::vector<std::pair<int, std::vector<std::string>>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Blank lines are skipped but still counted, so the stored number (i + 1, from 1) matches
        // what an editor shows.
        if (lines[i].empty()) continue;
        std::vector<std::string> f = Split(lines[i], "\t");
        const std::string where = path + ":" + std::to_string(i + 1);
        if (f.size() != header.size()) throw std::runtime_error(where + ": wrong number of fields");
        rows.emplace_back(static_cast<int>(i + 1), std::move(f));
    }
    return rows;
}

} // namespace

SourceRef ParseRef(const std::string& text, const std::string& where) {
    const std::size_t blank = text.find(' ');
    const std::size_t colon = text.find(':');
    // Requiring the blank at index 3 fixes the code's length, and the colon must follow it or the
    // length computed below would wrap. "JHN 1:14" has them at 3 and 5, giving chapter "1" and
    // verse "14".
    if (blank != 3 || colon == std::string::npos || colon < blank)
        throw std::runtime_error(where + ": not a reference: " + text);
    SourceRef r;
    r.book = text.substr(0, 3);
    r.chapter = ToInt(text.substr(blank + 1, colon - blank - 1), where);
    r.verse = ToInt(text.substr(colon + 1), where);
    if (r.chapter < 1 || r.chapter > 255 || r.verse < 1 || r.verse > 535)
        throw std::runtime_error(where + ": reference out of range: " + text);
    return r;
}

SourceField ParseField(const std::string& text, const std::string& where) {
    SourceField f;
    for (std::string r : Split(text, " | ")) {
        // The index is taken before the rendering is appended, so it is that rendering's own: "a |
        // *b" gives marked = 1.
        if (r.starts_with("*")) {
            if (f.marked >= 0) throw std::runtime_error(where + ": two renderings marked in one field");
            f.marked = static_cast<int>(f.renderings.size());
            r.erase(0, 1);
        }
        // Tested after the mark is removed, so a lone "*" fails as well. A wholly empty field
        // fails too, because Split returns one empty piece for it.
        if (r.empty()) throw std::runtime_error(where + ": empty rendering");
        f.renderings.push_back(std::move(r));
    }
    return f;
}

std::vector<SourceWord> ReadWordFile(const std::string& path, const std::string& mainColumn) {
    std::vector<SourceWord> words;
    for (auto& [lineNo, f] : ReadTable(path, {"ref", mainColumn, "gloss", "strong", "lemma", "parsing", "translit"})) {
        const std::string where = path + ":" + std::to_string(lineNo);
        SourceWord w;
        w.ref = ParseRef(f[0], where);
        w.word = f[1];
        // Columns 0 and 1 are the reference and the word, so the header's remaining names must
        // stay in the order of SubColumn.
        for (int k = 0; k < kSubColumns; ++k) w.fields[static_cast<std::size_t>(k)] = ParseField(f[2 + k], where);
        w.line = lineNo;
        words.push_back(std::move(w));
    }
    return words;
}

std::vector<SourceVerse> ReadTranslation(const std::string& path) {
    std::vector<SourceVerse> verses;
    for (auto& [lineNo, f] : ReadTable(path, {"ref", "text"}))
        verses.push_back({ParseRef(f[0], path + ":" + std::to_string(lineNo)), f[1]});
    return verses;
}

std::vector<writers::BookInfo> ReadBooks(const std::string& path) {
    std::vector<writers::BookInfo> books;
    for (auto& [lineNo, f] : ReadTable(path, {"code", "name", "display", "abbrev", "chapters", "testament",
                                              "typed_names", "typed_abbrevs"})) {
        const std::string where = path + ":" + std::to_string(lineNo);
        writers::BookInfo b;
        b.code = f[0];
        b.name = ToCp1252(f[1], where);
        b.display = ToCp1252(f[2], where);
        b.abbrev = ToCp1252(f[3], where);
        b.chapters = ToInt(f[4], where);
        if (f[5] != "OT" && f[5] != "NT") throw std::runtime_error(where + ": testament is neither OT nor NT");
        b.oldTestament = f[5] == "OT";
        // An empty field yields a list holding one empty name, not an empty list.
        for (const std::string& n : Split(f[6], " | ")) b.typedNames.push_back(ToCp1252(n, where));
        for (const std::string& a : Split(f[7], " | ")) b.typedAbbrevs.push_back(ToCp1252(a, where));
        books.push_back(std::move(b));
    }
    return books;
}

std::vector<SourceLink> ReadTextLinks(const std::string& path) {
    std::vector<SourceLink> links;
    for (auto& [lineNo, f] : ReadTable(path, {"ref", "kjv", "words", "greek"})) {
        const std::string where = path + ":" + std::to_string(lineNo);
        SourceLink l;
        l.ref = ParseRef(f[0], where);
        l.kjv = f[1];
        for (const std::string& n : Split(f[2], " ")) l.words.push_back(ToInt(n, where));
        l.greek = Split(f[3], " ");
        // Numbers and Greek words pair up by position, so "3 4" needs exactly two words. Pieces
        // are split at single blanks; a doubled blank among the numbers already fails in ToInt.
        if (l.kjv.empty() || l.words.size() != l.greek.size())
            throw std::runtime_error(where + ": a phrase and as many word numbers as words expected");
        l.line = lineNo;
        links.push_back(std::move(l));
    }
    return links;
}

std::vector<SourceNote> ReadNotes(const std::string& path) {
    std::vector<SourceNote> notes;
    int lineNo = 0;
    for (const std::string& line : ReadLines(path)) {
        ++lineNo;
        // A line wholly in brackets starts a new note, even in the middle of another's text, and a
        // repeated key gives a second entry. "[]" is too short for a key and counts as text.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            notes.push_back({line.substr(1, line.size() - 2), {}});
        } else if (notes.empty()) {
            if (!line.empty()) throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": text before a key");
        } else {
            notes.back().lines.push_back(line);
        }
    }
    // Drops the blank lines that separate a note from the next key; those inside the text stay. A
    // key without text remains, with no lines.
    for (SourceNote& n : notes)
        while (!n.lines.empty() && n.lines.back().empty()) n.lines.pop_back();
    return notes;
}

std::string ToCp1252(const std::string& utf8, const std::string& where) {
    std::string out = Utf8ToCp1252(utf8);
    // Converting back and comparing reveals a character that was lost or replaced on the way.
    if (Cp1252ToUtf8(out) != utf8) throw std::runtime_error(where + ": text does not fit Windows-1252: " + utf8);
    return out;
}

} // namespace vlk::sample
