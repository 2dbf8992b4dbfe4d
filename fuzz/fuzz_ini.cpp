// INI files: a load, every read, and a save that loads back to the same values.
#include "fuzz/FuzzSupport.h"
#include "platform/core/IniStore.h"

using namespace vlk;

namespace {

// Every value of from reads the same in to. A value ending in CR cannot come
// back: the reader takes a CR before the line end as part of the line end.
void SameValues(const IniStore& from, const IniStore& to) {
    for (const std::string& s : from.Sections())
        for (const auto& [key, value] : from.ReadSectionValues(s))
            if (value.empty() || value.back() != '\r') FUZZ_CHECK(to.ReadString(s, key, "\x01") == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WorkFile("settings.ini");
    fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
    IniStore ini(path);
    for (const std::string& s : ini.Sections())
        for (const auto& [key, value] : ini.ReadSectionValues(s)) {
            const long long v = ini.ReadInteger(s, key, 7);
            const std::int32_t v32 = ini.ReadInt32(s, key, 7);
            FUZZ_CHECK(v32 == v || v32 == 7);
            ini.ReadFloat(s, key, 0.0);
            ini.ReadBool(s, key, false);
        }
    IniStore again;
    again.LoadFromText(ini.ToText());
    SameValues(ini, again);
    if (ini.Save()) {
        IniStore reread(path);
        SameValues(ini, reread);
    }
    return 0;
}
