/*
 * Moves a display preset between an ini store and memory. Reading fills the pending text name,
 * options and line table and the item-height edit copy, while the concordant view and the layout
 * tables go straight into Settings. The read functions are nested: names first, then spacing, then
 * fonts, since fonts are looked up by the file name just read. Writing takes the options, lines
 * and heights in effect. The functions that save a single change share a helper that finds or
 * opens the active preset's store and saves it at once.
 */
#include "shell/UPresets.h"

#include "render/Csettings.h"
#include "render/cShared.h"
#include "shell/USettingsStore.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

namespace {

std::string N(long long v) { return std::to_string(v); }

// Only these "LineOption" keys are written with the preset; the four toggles
// write themselves when changed.
struct TPresetOption {
    const char* Key;
    // Position handed to TViewOptions::FlagAt; it has to select the flag that belongs to the key
    // beside it, or the preset stores one option under another's key.
    int Offset;
};
constexpr TPresetOption kWrittenOptions[] = {
    {"nvnl", 3},           {"right2left", 13},     {"flipword", 14},      {"Translit", 0},
    {"TxtCmsShow", 24},    {"TxtCmsSrch", 25},     {"toggles", 26},       {"colorfill", 15},
    {"ShowNonEntries", 17}, {"BlankIfSameUp", 32}, {"BlankIfSameDn", 33}, {"ShowCompleteFields", 18},
    {"variantsigns", 27},  {"ModernGreek", 1},
};

// Absent keys get the fixed defaults below and not the values in memory, so a preset without this
// section resets the view: 21 empty column entries, each 100 wide, with sort column 0.
void ReadConcView(const IniStore& ini, TConcViewSettings& cv) {
    const char* s = "fConcView";
    for (int i = 0; i <= 20; ++i) {
        cv.CVcolWL[i] = ini.ReadString(s, "CVcolWL" + N(i), "");
        cv.CVcolWidth[i] = ini.ReadInt32(s, "CVcolWidth" + N(i), 100);
    }
    cv.SortColumn = ini.ReadInt32(s, "SortColumn", 0);
    cv.ShowCount = ini.ReadBool(s, "ShowCount", true);
    cv.AutoBlanking = ini.ReadBool(s, "AutoBlanking", false);
    cv.AutoColWidth = ini.ReadBool(s, "AutoColWidth", true);
    cv.AllRenderings = ini.ReadBool(s, "AllRenderings", true);
    cv.StrongStep = ini.ReadBool(s, "StrongStep", false);
    cv.Zoom = ini.ReadInt32(s, "Zoom", 0);
    cv.ColWMode = ini.ReadInt32(s, "ColWMode", 0);
}

void WriteConcView(IniStore& ini, const TConcViewSettings& cv) {
    const char* s = "fConcView";
    for (int i = 0; i <= 20; ++i) {
        ini.WriteString(s, "CVcolWL" + N(i), cv.CVcolWL[i]);
        ini.WriteInteger(s, "CVcolWidth" + N(i), cv.CVcolWidth[i]);
    }
    ini.WriteInteger(s, "SortColumn", cv.SortColumn);
    ini.WriteBool(s, "ShowCount", cv.ShowCount);
    ini.WriteBool(s, "AutoBlanking", cv.AutoBlanking);
    ini.WriteBool(s, "AutoColWidth", cv.AutoColWidth);
    ini.WriteBool(s, "AllRenderings", cv.AllRenderings);
    ini.WriteBool(s, "StrongStep", cv.StrongStep);
    ini.WriteInteger(s, "Zoom", cv.Zoom);
    ini.WriteInteger(s, "ColWMode", cv.ColWMode);
}

// Runs write on the active preset: the open preset store when it holds that
// preset, else the user's file opened and closed around it.
template <typename F>
bool WriteToActivePreset(F write) {
    const std::string& name = Settings.ActivePreset;
    // A store filled from the defaults is passed over even when its name matches, because the
    // value belongs in the user's own preset file.
    if (PresetStore.IsOpen() && !PresetStore.FromDefaults() && PresetStore.Name() == name) {
        write(PresetStore.Ini());
        return PresetStore.Ini().Save();
    }
    // The scope opens the shared PresetStore, which is why the write below goes through
    // PresetStore and not through the scope. Close supplies the result, so a failed save reaches
    // the caller.
    TPresetStoreScope store(name, false);
    if (!store.IsOpen()) return false;
    write(PresetStore.Ini());
    return store.Close();
}

} // namespace

void ReadPreset(const IniStore& ini, bool withText) {
    TintLin& il = *IntLin;
    ReadViewOptions(ini, il.PendingOptions);
    if (withText) ReadConcView(ini, Settings.ConcView);
    il.PendingTextName = ini.ReadString("OrgTxt", "1", il.PendingTextName);

    TWl& w = il.PendingLines;
    const std::int32_t max = ini.ReadInt32("WL", "max", 0);
    // The stored number is the last line's index, so 4 gives 5 lines. Adding in 64 bits keeps
    // 2147483647 from overflowing; a missing or negative number still gives one line.
    const int count = std::clamp<long long>(static_cast<long long>(max) + 1, 1, MaxLines);
    w.SetLineCount(count);
    for (int i = 0; i < MaxLines; ++i) {
        Tsubl& s = w.Line(i);
        if (i < count) {
            s.FileName = ini.ReadString("WL", N(i) + "name", "");
            s.Visible = ini.ReadBool("WL", N(i) + "visible", true);
        } else {
            // Names past the count would be read as lines by the font reader.
            s.FileName.clear();
            s.Visible = false;
        }
    }
    // Has to follow the loop: fonts are read only for lines that already have a name.
    ReadLineLayout(ini);
}

void ReadLineLayout(const IniStore& ini) {
    ReadLayoutTables(ini, Settings);
    TLineLayout& lay = IntLin->PendingLines.Layout;
    for (int t = 0; t <= 2; ++t) {
        // An absent key keeps the pending spacing, unlike the line names in ReadPreset, which fall
        // back to empty.
        lay.dyFirst[t] = ini.ReadInt32("WL", N(t) + "_dyFirst", lay.dyFirst[t]);
        lay.dyLast[t] = ini.ReadInt32("WL", N(t) + "_dyLast", lay.dyLast[t]);
        lay.dyLine[t] = ini.ReadInt32("WL", N(t) + "_dyLine", lay.dyLine[t]);
        lay.spcWdth[t] = ini.ReadInt32("WL", N(t) + "_spcWdth", lay.spcWdth[t]);
    }
    ReadLineFonts(ini);
}

void ReadLineFonts(const IniStore& ini) {
    ReadItemHeights(ini, ItemHeightEdit);
    TWl& w = IntLin->PendingLines;
    for (int L = 0; L <= MaxLines; ++L) {
        Tsubl& s = w.Line(L);
        if (s.FileName.empty()) continue;
        // The file name is passed and not the line's number, so a text keeps its fonts when it
        // moves to another line.
        for (int t = 0; t <= 2; ++t) ReadLineFont(ini, s.FileName, t, s.Fonts[t]);
    }
}

// Expects a line with a file name, since the name selects the keys; WritePreset skips unnamed
// lines before calling.
void WriteLineFontKeys(IniStore& ini, int line, int target) {
    const Tsubl& s = IntLin->Lines.Line(line);
    WriteLineFont(ini, s.FileName, target, s.Fonts[target]);
}

void WriteVariantBools(IniStore& ini) {
    for (int v = 1; v <= 5; ++v) ini.WriteBool("LineOption", "VariantBool" + N(v), IntLin->Options.VariantShown(v));
}

void WritePreset(IniStore& ini, bool withColumns) {
    const TintLin& il = *IntLin;
    const TWl& w = il.Lines;
    ini.WriteString("OrgTxt", "1", il.TextName);
    // An empty table is still written as one line, giving max 0. With 5 lines max is 4, and
    // ReadPreset adds the 1 back. Keys of higher lines from an earlier save are not erased here,
    // but the reader stops at max.
    const int count = std::max(w.Count(), 1);
    ini.WriteInteger("WL", "max", count - 1);
    for (int i = 0; i < count; ++i) {
        ini.WriteString("WL", N(i) + "Name", w.Line(i).FileName);
        ini.WriteBool("WL", N(i) + "visible", w.Line(i).Visible);
    }
    WriteItemHeights(ini, ItemHeight);
    WriteLayoutTables(ini, Settings);
    for (int t = 0; t <= 2; ++t) {
        ini.WriteInteger("WL", N(t) + "_dyFirst", w.Layout.dyFirst[t]);
        ini.WriteInteger("WL", N(t) + "_dyLast", w.Layout.dyLast[t]);
        ini.WriteInteger("WL", N(t) + "_dyLine", w.Layout.dyLine[t]);
        ini.WriteInteger("WL", N(t) + "_spcWdth", w.Layout.spcWdth[t]);
        for (int i = 0; i < count; ++i)
            if (!w.Line(i).FileName.empty()) WriteLineFontKeys(ini, i, t);
    }
    if (withColumns) WriteConcView(ini, Settings.ConcView);
    const TViewOptions& o = il.Options;
    ini.WriteInteger("LineOption", "ShowVarMode", o.ShowVarMode);
    for (const TPresetOption& p : kWrittenOptions) ini.WriteBool("LineOption", p.Key, o.FlagAt(p.Offset));
    WriteVariantBools(ini);
    ini.WriteBool("LineOption", "Translit", o.translit);
    ini.WriteBool("LineOption", "ModernGreek", o.ModernGreek);
}

bool WriteVariantsToActivePreset() {
    return WriteToActivePreset([](IniStore& ini) { WriteVariantBools(ini); });
}

bool WritePresetBool(const std::string& section, const std::string& key, bool value) {
    return WriteToActivePreset([&](IniStore& ini) { ini.WriteBool(section, key, value); });
}

bool WritePresetInteger(const std::string& section, const std::string& key, std::int32_t value) {
    return WriteToActivePreset([&](IniStore& ini) { ini.WriteInteger(section, key, value); });
}

} // namespace vlk
