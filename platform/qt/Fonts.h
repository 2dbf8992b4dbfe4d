#pragma once
// Fonts described the old way (a LOGFONT-like record: signed height, weight,
// italic, underline, face) and made into QFont values with their metrics cached.
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace gfx {

struct LogFontSpec {
    // Negative: character (em) height in pixels. Positive: cell height (ascent + descent).
    // Zero: a default size.
    int Height = 12;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    std::string Face = "system";
    // Measured and drawn with the font's design metrics: a run is as wide on
    // a printer or a PDF as where it was measured.
    bool NoHinting = false;
    bool operator==(const LogFontSpec&) const = default;
};

// A made font and the metrics the drawing code reads after selecting it.
struct FontSlot {
    LogFontSpec Spec;
    QFont Font;
    int Ascent = 0;
    int Descent = 0;
    int Height = 0;
    // Names this font for the text caches: MakeFontSlot gives every slot a
    // number of its own. A slot whose font is changed afterwards must be made
    // anew (or get 0, "not named"), or texts would keep the old font's sizes.
    std::uint64_t Serial = 0;
};

// The scripts of the original texts, as their face names tell them.
enum class Script { Greek, Hebrew };

// The script a face name of the settings stands for ("koine VLK" and "symbol"
// Greek, "Hebrew VLK" Hebrew, and the faces made for the scripts), compared
// without regard to case; none for other names.
std::optional<Script> ScriptOfFace(const std::string& face);

// The installed face the script's names resolve to: the first of the faces made
// for it that has its letters, else the first of DejaVu that has them, else any
// installed face that has them (with a warning on the console).
QString ScriptFace(Script script);

// The choice ScriptFace makes: the first face of the script's list for which
// hasLetters holds, else the first of installedWithLetters (warned about).
QString PickScriptFace(Script script, const std::function<bool(const QString&)>& hasLetters,
                       const QStringList& installedWithLetters);

// The one table that maps the face names of the original (Arial, Times New Roman,
// Courier New, Microsoft Sans Serif, "system") to fonts we can rely on, and the
// script names to their script's face; other names pass unchanged and are left
// to fontconfig. Compared without regard to case.
QString SubstituteFace(const std::string& face);

// Font sizes given in points mean points at 96 dots per inch, whatever the screen says.
int PointsToPixels(double points);

QFont MakeQFont(const LogFontSpec& spec);
FontSlot MakeFontSlot(const LogFontSpec& spec);

// Fills the cached metrics of slot from its font.
void ReadMetrics(FontSlot& slot);

} // namespace gfx
