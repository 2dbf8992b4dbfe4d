#include "Fonts.h"

#include "platform/core/Numeric.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>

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

QString SubstituteFace(const std::string& face) {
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
