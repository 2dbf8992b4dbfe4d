#pragma once
// Settings read and written like INI files: sections and keys compared without
// regard to case, their order kept, every read with a default. One file per key
// of the old registry, under the settings folder.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vlk {

class IniStore {
public:
    IniStore() = default;
    // Opens path (resolved without regard to case); a missing file gives an empty store.
    explicit IniStore(std::string path);

    bool Load(const std::string& path);
    void LoadFromText(const std::string& text);
    std::string ToText() const;
    // Atomic replace; creates the folder when needed.
    bool Save();
    bool SaveAs(const std::string& path);
    const std::string& Path() const { return path_; }
    bool Dirty() const { return dirty_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, or hexadecimal after "$" or "0x", with at most one sign; anything
    // else, or a value out of range, gives def.
    long long ReadInteger(const std::string& section, const std::string& key, long long def) const;
    // The same for 32-bit fields: a value outside their range gives def.
    std::int32_t ReadInt32(const std::string& section, const std::string& key, std::int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    // A value ends at its first CR or LF, so that no value can add a key or a section.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, long long value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> Sections() const;
    std::vector<std::string> ReadSection(const std::string& section) const;              // keys in order
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    void Clear();

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const Section* Find(const std::string& section) const;
    Section& FindOrAdd(const std::string& section);

    std::string path_;
    std::vector<Section> sections_;
    bool dirty_ = false;
};

// The INI file that stands for one key of the old registry, e.g. "VLK.ini",
// "default.pre" or "EditInfo/WL/strong.ini", under SettingsDir().
std::string SettingsKeyPath(const std::string& keyName);
bool SettingsKeyExists(const std::string& keyName);

} // namespace vlk
