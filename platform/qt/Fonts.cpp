#include "Fonts.h"

#include "platform/core/Numeric.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <vector>

namespace gfx {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Trailing blanks were harmless in the old face field.
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

struct Substitute {
    const char* from;
    const char* to;
};

constexpr Substitute kSubstitutes[] = {
    {"arial", "DejaVu Sans"},
    {"microsoft sans serif", "DejaVu Sans"},
    {"ms reference sans serif", "DejaVu Sans"},
    {"ms sans serif", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
    {"system", "DejaVu Sans"},
    {"", "DejaVu Sans"},
    {"times new roman", "DejaVu Serif"},
    {"courier new", "DejaVu Sans Mono"},
    {"courier", "DejaVu Sans Mono"},
};

// The names the texts' settings and presets give the faces of the original
// scripts: the old fonts drew Greek or Hebrew letters, so the name tells the
// script. Each resolves to the first installed face of its script's list that
// has the script's letters; a symbol face or a default without them would show
// the line empty or as boxes.
struct ScriptName {
    const char* name;
    Script script;
};

constexpr ScriptName kScriptNames[] = {
    {"koine vlk", Script::Greek},  {"symbol", Script::Greek},   {"gentium plus", Script::Greek},
    {"hebrew vlk", Script::Hebrew}, {"ezra sil", Script::Hebrew},
};

// Made for the scripts first (fonts-sil-gentiumplus, fonts-sil-ezra), DejaVu after them.
const std::vector<const char*> kGreekFaces{"Gentium Plus", "DejaVu Serif", "DejaVu Sans"};
const std::vector<const char*> kHebrewFaces{"Ezra SIL", "DejaVu Sans"};

QString ResolveScript(Script script) {
    const QFontDatabase::WritingSystem ws = script == Script::Hebrew ? QFontDatabase::Hebrew : QFontDatabase::Greek;
    return PickScriptFace(script, [ws](const QString& family) {
        return QFontDatabase::writingSystems(family).contains(ws);
    }, QFontDatabase::families(ws));
}

// Em size in pixels that gives a cell (ascent + descent) of cell pixels.
int EmForCell(QFont font, int cell) {
    constexpr int kRef = 1000;
    font.setPixelSize(kRef);
    const QFontMetricsF fm(font);
    const double refCell = fm.ascent() + fm.descent();
    if (refCell <= 0) return cell;
    return std::max(1, static_cast<int>(vlk::RoundHalfEven(cell * kRef / refCell)));
}

} // namespace

std::optional<Script> ScriptOfFace(const std::string& face) {
    const std::string key = Lower(face);
    for (const auto& s : kScriptNames)
        if (key == s.name) return s.script;
    return std::nullopt;
}

QString PickScriptFace(Script script, const std::function<bool(const QString&)>& hasLetters,
                       const QStringList& installedWithLetters) {
    const bool hebrew = script == Script::Hebrew;
    const std::vector<const char*>& faces = hebrew ? kHebrewFaces : kGreekFaces;
    for (const char* face : faces) {
        const QString family = QString::fromLatin1(face);
        if (hasLetters(family)) return family;
    }
    // Any installed face with the letters rather than one without them.
    const QString family = installedWithLetters.isEmpty() ? QString::fromLatin1(faces.front())
                                                          : installedWithLetters.front();
    qWarning("No %s face of the list is installed; using \"%s\"", hebrew ? "Hebrew" : "Greek", qPrintable(family));
    return family;
}

QString ScriptFace(Script script) {
    // The installed fonts do not change while the program runs.
    static const QString greek = ResolveScript(Script::Greek);
    static const QString hebrew = ResolveScript(Script::Hebrew);
    return script == Script::Hebrew ? hebrew : greek;
}

QString SubstituteFace(const std::string& face) {
    if (const auto script = ScriptOfFace(face)) return ScriptFace(*script);
    const std::string key = Lower(face);
    for (const auto& s : kSubstitutes)
        if (key == s.from) return QString::fromLatin1(s.to);
    return QString::fromStdString(face);
}

int PointsToPixels(double points) { return static_cast<int>(vlk::RoundHalfEven(points * 96.0 / 72.0)); }

QFont MakeQFont(const LogFontSpec& spec) {
    QFont f(SubstituteFace(spec.Face));
    f.setWeight(spec.Weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(spec.Italic);
    f.setUnderline(spec.Underline);
    f.setKerning(false);
    f.setHintingPreference(spec.NoHinting ? QFont::PreferNoHinting : QFont::PreferFullHinting);
    // Plain text output applied neither kerning nor ligatures; shaped runs use QTextLayout,
    // which shapes regardless of this strategy.
    f.setStyleStrategy(QFont::PreferNoShaping);
    if (spec.Height < 0) {
        f.setPixelSize(std::abs(spec.Height));
    } else if (spec.Height > 0) {
        f.setPixelSize(EmForCell(f, spec.Height));
    } else {
        f.setPixelSize(PointsToPixels(9));
    }
    return f;
}

void ReadMetrics(FontSlot& slot) {
    const QFontMetrics fm(slot.Font);
    slot.Ascent = fm.ascent();
    slot.Descent = fm.descent();
    slot.Height = fm.height();
}

FontSlot MakeFontSlot(const LogFontSpec& spec) {
    static std::atomic<std::uint64_t> serials{0};
    FontSlot s;
    s.Spec = spec;
    s.Font = MakeQFont(spec);
    ReadMetrics(s);
    s.Serial = ++serials;
    return s;
}

} // namespace gfx
