#pragma once
// A small RTF tokenizer for tests: checks that groups balance and gives back
// the font table, the colour table, the control words in order and the plain
// text (\par and \line as line feeds, \tab as a tab, \'hh as Windows-1252,
// \uN with its one fallback character skipped).
#include "platform/core/Cp1252.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace vlk::test {

struct RtfParsed {
    bool Balanced = false;
    std::vector<std::string> Fonts;   // in table order
    std::vector<std::uint32_t> Colours; // 0x00BBGGRR, entry 0 (automatic) left out
    std::vector<std::string> Words;   // control words with their numbers, "b", "fs20", "u-3"
    std::u16string Text;
    bool Has(const std::string& word) const {
        for (const auto& w : Words)
            if (w == word) return true;
        return false;
    }
};

inline RtfParsed ParseRtf(const std::string& rtf) {
    RtfParsed out;
    int depth = 0;
    bool ok = true;
    int tableDepth = 0; // depth of the font or colour table group, 0 outside
    enum { None, Fonts, Colours } table = None;
    std::string fontName;
    std::uint32_t colour = 0;
    bool automatic = true; // the colour table's first, empty entry
    int skip = 0; // fallback characters still to skip after \uN
    const auto text = [&](char16_t c) {
        if (skip > 0) {
            --skip;
            return;
        }
        if (table == Fonts) {
            if (c == u';') {
                out.Fonts.push_back(fontName);
                fontName.clear();
            } else {
                fontName += Utf16ToUtf8(std::u16string(1, c));
            }
        } else if (table == Colours) {
            if (c == u';') {
                if (!automatic) out.Colours.push_back(colour);
                automatic = false;
                colour = 0;
            }
        } else {
            out.Text += c;
        }
    };
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        if (ch == '{') {
            ++depth;
        } else if (ch == '}') {
            if (table != None && depth == tableDepth) table = None;
            if (--depth < 0) ok = false;
        } else if (ch == '\\') {
            if (i + 1 >= rtf.size()) {
                ok = false;
                break;
            }
            const char n = rtf[i + 1];
            if (n == '\\' || n == '{' || n == '}') {
                text(static_cast<char16_t>(n));
                ++i;
            } else if (n == '\'') {
                const unsigned v = static_cast<unsigned>(std::stoi(rtf.substr(i + 2, 2), nullptr, 16));
                text(Cp1252ToChar16(static_cast<unsigned char>(v)));
                i += 3;
            } else {
                std::size_t j = i + 1;
                std::string word;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) word += rtf[j++];
                std::string num;
                if (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) {
                    num += rtf[j++];
                    while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]))) num += rtf[j++];
                }
                if (j < rtf.size() && rtf[j] == ' ') ++j;
                i = j - 1;
                if (skip > 0 && word != "u") --skip;
                out.Words.push_back(word + num);
                if (word == "fonttbl") table = Fonts, tableDepth = depth;
                else if (word == "colortbl") table = Colours, tableDepth = depth;
                else if (word == "red" && !num.empty()) colour |= static_cast<std::uint32_t>(std::stoi(num));
                else if (word == "green" && !num.empty()) colour |= static_cast<std::uint32_t>(std::stoi(num)) << 8;
                else if (word == "blue" && !num.empty()) colour |= static_cast<std::uint32_t>(std::stoi(num)) << 16;
                else if (table == None && (word == "par" || word == "line")) out.Text += u'\n';
                else if (table == None && word == "tab") out.Text += u'\t';
                else if (word == "u" && !num.empty()) {
                    out.Text += static_cast<char16_t>(static_cast<std::int16_t>(std::stoi(num)));
                    skip = 1;
                }
            }
        } else if (ch == '\r' || ch == '\n') {
        } else {
            text(static_cast<char16_t>(static_cast<unsigned char>(ch)));
        }
    }
    out.Balanced = ok && depth == 0;
    return out;
}

} // namespace vlk::test
