/*
 * Holds INI text in memory as ordered sections of ordered key and value pairs, and writes the
 * whole of it back. Loading replaces everything held before. Typed reads go through ReadString and
 * typed writes through WriteString, so number formats are checked on reading while the store
 * itself keeps plain text. Names are found by linear search without regard to ASCII case. Changes
 * stay in memory, marked by dirty_, until Save puts them on disk.
 */
#include "IniStore.h"

#include "Files.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>

namespace vlk {

// The result of Load is dropped: a missing file gives an empty store that a later Save can still
// create.
IniStore::IniStore(std::string path) { Load(path); }

// path_ is set before the read, so it names the target for Save even when this returns false. The
// old sections are gone by then too.
bool IniStore::Load(const std::string& path) {
    path_ = ResolvePath(path);
    sections_.clear();
    dirty_ = false;
    std::string text;
    if (!ReadWholeFile(path_, text)) return false;
    LoadFromText(text);
    return true;
}

// Comment lines and blank lines are skipped, not stored, so loading and saving a file removes
// them. A section that appears twice is merged into its first place.
void IniStore::LoadFromText(const std::string& text) {
    sections_.clear();
    Section* cur = nullptr;
    std::size_t pos = 0;
    // A UTF-8 byte order mark would otherwise stand before the first "[" and turn that header into
    // a key.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos) continue;
        if (line[b] == ';') continue;
        if (line[b] == '[') {
            // A header without "]" takes the rest of the line: "[Main" and "[Main] x" both open
            // Main.
            std::size_t e = line.find(']', b);
            std::string name = line.substr(b + 1, (e == std::string::npos ? line.size() : e) - b - 1);
            cur = &FindOrAdd(name);
            continue;
        }
        if (!cur) cur = &FindOrAdd("");
        // The first "=" splits key and value; values are kept as they stand.
        std::size_t eq = line.find('=');
        // A line without "=" becomes a key with an empty value, and ToText writes it back with "="
        // added. " Width = 5" gives the key "Width" and the value " 5".
        std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        key.erase(0, key.find_first_not_of(" \t"));
        bool replaced = false;
        // When a key is repeated, the last value wins but keeps the place of the first.
        for (auto& kv : cur->values)
            if (EqualsNoCase(kv.first, key)) { kv.second = value; replaced = true; break; }
        if (!replaced) cur->values.emplace_back(key, value);
    }
    dirty_ = false;
}

std::string IniStore::ToText() const {
    std::string out;
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\n";
        for (const auto& kv : s.values) out += kv.first + "=" + kv.second + "\n";
        out += "\n";
    }
    return out;
}

// On failure dirty_ keeps its state, so the changes still count as unsaved. The result of
// ForceDirectories needs no check, because the write fails by itself without the folder.
bool IniStore::Save() {
    if (path_.empty()) return false;
    std::filesystem::path p(path_);
    if (p.has_parent_path()) ForceDirectories(p.parent_path().string());
    if (!AtomicWriteFile(path_, ToText())) return false;
    dirty_ = false;
    return true;
}

// The new path stays in force even when this save fails; later calls of Save go there.
bool IniStore::SaveAs(const std::string& path) {
    path_ = ToSlashes(path);
    return Save();
}

const IniStore::Section* IniStore::Find(const std::string& section) const {
    for (const auto& s : sections_) if (EqualsNoCase(s.name, section)) return &s;
    return nullptr;
}

IniStore::Section& IniStore::FindOrAdd(const std::string& section) {
    for (auto& s : sections_) if (EqualsNoCase(s.name, section)) return s;
    sections_.push_back({section, {}});
    return sections_.back();
}

// A key that is present with an empty value returns that empty value, not def.
std::string IniStore::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    if (const Section* s = Find(section))
        for (const auto& kv : s->values) if (EqualsNoCase(kv.first, key)) return kv.second;
    return def;
}

// The whole value must be a number: "-$10" gives -16 and "+0x1F" gives 31, but "12px", a bare "0x"
// or a blank value gives def.
long long IniStore::ReadInteger(const std::string& section, const std::string& key, long long def) const {
    std::string v = ReadString(section, key, "");
    std::size_t b = v.find_first_not_of(" \t");
    if (b == std::string::npos) return def;
    v = v.substr(b);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
    const char* first = v.data();
    const char* last = v.data() + v.size();
    int base = 10;
    bool neg = false;
    if (first != last && (*first == '-' || *first == '+')) { neg = *first == '-'; ++first; }
    if (first != last && *first == '$') { base = 16; ++first; }
    else if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) { base = 16; first += 2; }
    // The magnitude is read unsigned, so a second sign ("--5") is not a number,
    // and the most negative value is taken without negating it.
    unsigned long long m = 0;
    auto res = std::from_chars(first, last, m, base);
    if (res.ec != std::errc() || res.ptr != last || first == last) return def;
    constexpr unsigned long long maxPos = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (!neg) return m <= maxPos ? static_cast<long long>(m) : def;
    // The negative side reaches one further: "-9223372036854775808" is accepted, while the same
    // digits without the sign give def.
    if (m > maxPos + 1) return def;
    return m == maxPos + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(m);
}

// Out of range means def, not a cut value: a plain cast would turn 4294967296 into 0.
std::int32_t IniStore::ReadInt32(const std::string& section, const std::string& key, std::int32_t def) const {
    const long long v = ReadInteger(section, key, def);
    return std::in_range<std::int32_t>(v) ? static_cast<std::int32_t>(v) : def;
}

// Any number but 0 is true; words such as "true" are not numbers and give def.
bool IniStore::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniStore::ReadFloat(const std::string& section, const std::string& key, double def) const {
    std::string v = ReadString(section, key, "");
    if (v.empty()) return def;
    // Both decimal signs are accepted, but no thousands separators: "1,234.5" becomes "1.234.5",
    // where the parse stops early and def is returned.
    for (char& c : v) if (c == ',') c = '.';
    char* end = nullptr;
    double r = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || *end != '\0') return def;
    return r;
}

void IniStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Section& s = FindOrAdd(section);
    dirty_ = true;
    // A line break inside a value would load back as a separate line, so "a\nb=1" is stored as
    // "a".
    const std::string cut = value.substr(0, value.find_first_of("\r\n"));
    for (auto& kv : s.values)
        if (EqualsNoCase(kv.first, key)) { kv.second = cut; return; }
    s.values.emplace_back(key, cut);
}

void IniStore::WriteInteger(const std::string& section, const std::string& key, long long value) {
    WriteString(section, key, std::to_string(value));
}

void IniStore::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniStore::WriteFloat(const std::string& section, const std::string& key, double value) {
    char buf[64];
    // 17 significant digits bring back the same double; 0.1 is stored as "0.10000000000000001".
    std::snprintf(buf, sizeof buf, "%.17g", value);
    WriteString(section, key, buf);
}

bool IniStore::SectionExists(const std::string& section) const { return Find(section) != nullptr; }

bool IniStore::ValueExists(const std::string& section, const std::string& key) const {
    if (const Section* s = Find(section))
        for (const auto& kv : s->values) if (EqualsNoCase(kv.first, key)) return true;
    return false;
}

std::vector<std::string> IniStore::Sections() const {
    std::vector<std::string> r;
    for (const auto& s : sections_) r.push_back(s.name);
    return r;
}

std::vector<std::string> IniStore::ReadSection(const std::string& section) const {
    std::vector<std::string> r;
    if (const Section* s = Find(section)) for (const auto& kv : s->values) r.push_back(kv.first);
    return r;
}

std::vector<std::pair<std::string, std::string>> IniStore::ReadSectionValues(const std::string& section) const {
    if (const Section* s = Find(section)) return s->values;
    return {};
}

// Returns right after the erase, which invalidates the iterator. One match is enough, since
// FindOrAdd never adds a second section of the same name.
void IniStore::EraseSection(const std::string& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (EqualsNoCase(it->name, section)) { sections_.erase(it); dirty_ = true; return; }
}

// Removing the last key leaves the empty section, and its header is still written.
void IniStore::DeleteKey(const std::string& section, const std::string& key) {
    for (auto& s : sections_) {
        if (!EqualsNoCase(s.name, section)) continue;
        for (auto it = s.values.begin(); it != s.values.end(); ++it)
            if (EqualsNoCase(it->first, key)) { s.values.erase(it); dirty_ = true; return; }
    }
}

// path_ stays, so a Save after this empties the file.
void IniStore::Clear() { sections_.clear(); dirty_ = true; }

std::string SettingsKeyPath(const std::string& keyName) { return JoinPath(SettingsDir(), keyName); }

// Finds the file in any letter case; a folder of that name does not count.
bool SettingsKeyExists(const std::string& keyName) { return FileExistsNoCase(SettingsKeyPath(keyName)); }

} // namespace vlk
