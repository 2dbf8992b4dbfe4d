#pragma once
// Small text helpers shared by the note files.
#include <string>
#include <vector>

namespace vlk {

// The last `width` characters of "00000" followed by v (v >= 0): key and file numbers.
inline std::string Digits(long long v, std::size_t width) {
    std::string s = "00000" + std::to_string(v);
    return s.substr(s.size() - width);
}

// Lines of a file read whole; CR LF and LF both end a line, a final break adds none.
inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text, start, stop - start);
        start = end + 1;
    }
    return lines;
}

} // namespace vlk
