#pragma once
// Moving settings between the edit copies and the copies in effect, the
// status caption, the factory fonts, and the translation table with the
// columns that refer to it.
#include <cstdint>
#include <string>

namespace vlk {

// Every pair: preset names and switch, text name and folder, CurrentPos, line
// table, options and character maps, verse-note folder, colours, translation
// and note fonts, item heights, status caption.
void ApplyPendingSettings();
void RevertPendingSettings();

// Pending caption: text name + " : " + the visible pending lines from line 1
// without extension, joined by " / ", at most 160 characters. Also the name
// list of the translation views.
void UpdateStatusCaption();
inline constexpr std::size_t StatusCaptionMax = 160;

// Factory fonts, spacings, layout values and item heights of one output target.
void SetDefaultFonts(int target);
// Layout values of the line table that SetDefaultFonts gives per target:
// space above the first line, under the last, before the separator, and
// between word cells. Screen pixels; the print targets are in their own units.
struct TLineLayoutDefaults {
    std::int32_t dyFirst, dyLast, dyLine, spcWdth;
};
TLineLayoutDefaults LineLayoutDefaults(int target);

// The translation table: the loaded translations ('T'), the separator ('-'),
// then the notes texts (none until the notes list exists).
void BuildTranslationTable();
// Columns whose entry lies past the table go back to entry 1 and the first
// translation; a results column (group 3) then takes the translation of the
// interlinear window's column in its place.
void ClampTranslationColumns();
extern std::int32_t TranslationTableNotesCount;

} // namespace vlk
