#pragma once
// Helpers shared by the text store's word-list, choice-file and log writers.
#include <string>
#include <string_view>

namespace vlk::intlin {

// A name the store may write under: one plain file name inside the text
// folder. Names come from presets and dialogs, so they are checked before use.
inline bool PlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Texts that go into the TAB-separated edit log as one field.
inline bool HasLineBreak(std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; }
inline bool HasTabOrLineBreak(std::string_view t) { return t.find_first_of("\t\r\n") != std::string_view::npos; }

} // namespace vlk::intlin
