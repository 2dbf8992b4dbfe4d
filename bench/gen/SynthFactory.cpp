/*
 * Builds two settings stores in memory and saves them side by side: first a preset that lists the
 * text and its lines, then VLK.ini, which refers to that preset by name. The text's name ties them
 * together, as it is the preset's file name, its OrgTxt entry and the value of all three preset
 * keys. A failed save throws, so a preset can be left without its VLK.ini.
 */
#include "bench/gen/SynthFactory.h"

#include "platform/core/IniStore.h"

#include <filesystem>
#include <stdexcept>

namespace vlk::synth {

void WriteSyntheticFactoryFiles(const std::string& programDir, Testament t) {
    // "Default.ini" is a folder here, not a file.
    const std::string dir = (std::filesystem::path(programDir) / "Default.ini").string() + "/";
    std::filesystem::create_directories(dir);
    const std::string text = TextName(t);

    IniStore pre;
    pre.WriteString("OrgTxt", "1", text);
    pre.WriteInteger("WL", "max", kSublinearLines);
    pre.WriteString("WL", "0Name", text + ".WL0");
    pre.WriteBool("WL", "0visible", true);
    const auto lines = SublinearFileNames(t);
    for (int i = 0; i < kSublinearLines; ++i) {
        // Key 0 belongs to the main list, so the sublinear lines count from 1: lines[0] goes under
        // "1Name".
        pre.WriteString("WL", std::to_string(i + 1) + "Name", lines[static_cast<std::size_t>(i)]);
        pre.WriteBool("WL", std::to_string(i + 1) + "visible", true);
    }
    pre.WriteBool("LineOption", "right2left", t == Testament::Old);
    pre.WriteBool("LineOption", "ShowNonEntries", true);
    if (!pre.SaveAs(dir + text + ".pre")) throw std::runtime_error("cannot write " + dir + text + ".pre");

    IniStore vlk;
    vlk.WriteString("misc", "presetName", text);
    // Both testament presets name this one: an empty name would reset the settings at every start.
    vlk.WriteString("misc", "presetNT", text);
    vlk.WriteString("misc", "presetOT", text);
    vlk.WriteBool("misc", "AutoPresetLoad", false);
    for (int i = 0; i <= 1; ++i) {
        vlk.WriteString("Passage", "bks" + std::to_string(i), t == Testament::New ? "MAT" : "GEN");
        vlk.WriteInteger("Passage", "cr" + std::to_string(i), 1);
        vlk.WriteInteger("Passage", "vs" + std::to_string(i), 1);
    }
    vlk.WriteInteger("PanelInt1", "TNcolCnt", 1);
    vlk.WriteInteger("PanelInt1", "nIntLayoutMode", 4);
    for (int g = 1; g <= 3; ++g) vlk.WriteString("DBname" + std::to_string(g), "1", "T" + TranslationName(1));
    if (!vlk.SaveAs(dir + "VLK.ini")) throw std::runtime_error("cannot write " + dir + "VLK.ini");
}

} // namespace vlk::synth
