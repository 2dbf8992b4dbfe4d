#pragma once
// Display presets: which original text and lines are shown, their fonts and
// spacing per output target, the size tables, the view options and the
// concordant view's columns. ReadPreset fills the edit copies; WritePreset
// writes the copies in effect. The four toggles "cUnderline", "CenterWord",
// "Justify" and "ShowWordsConnect" are written only when they change
// (WritePresetBool), so a preset keeps them as the user last set them.
#include "platform/core/IniStore.h"

#include <cstdint>
#include <string>

namespace vlk {

void ReadPreset(const IniStore& ini, bool withText);
void WritePreset(IniStore& ini, bool withColumns);
// Item heights (edit copy) and the fonts of every pending line with a name.
void ReadLineFonts(const IniStore& ini);
// "Wxa"/"Wya", the zoom, the "WL" spacing keys, then the line fonts.
void ReadLineLayout(const IniStore& ini);
// The five keys of one line of the table in effect, for one target.
void WriteLineFontKeys(IniStore& ini, int line, int target);
void WriteVariantBools(IniStore& ini);

// One value into the active preset (the name in effect), saved at once. Uses
// the preset store when it is open on that preset. False when it could not be
// written.
bool WriteVariantsToActivePreset();
bool WritePresetBool(const std::string& section, const std::string& key, bool value);
bool WritePresetInteger(const std::string& section, const std::string& key, std::int32_t value);

} // namespace vlk
