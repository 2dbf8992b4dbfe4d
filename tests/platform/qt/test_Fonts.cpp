// The face names of the settings, the view commands and the sample's presets
// resolve to installed faces that have their script's letters: polytonic Greek
// with its accents and breathings, Hebrew with its points and cantillation.
#include "platform/qt/Fonts.h"

#include "platform/core/IniStore.h"

#include <QFontDatabase>
#include <QRawFont>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Greek with breathings, accents, iota subscript and both sigmas; Hebrew with
// vowel points, dagesh, shin dot, maqaf and two cantillation marks (etnahta, silluq);
// Latin of the transliteration line.
const QString kGreek = QString::fromUtf8("Ἐν ἀρχῇ ἦν ὁ λόγος ὃς ᾧ αὐτοῦ σκοτίᾳ Ἰωάννης ϲ");
const QString kHebrew = QString::fromUtf8("בְּרֵאשִׁ֑ית בָּרָ֖א עַל־פְּנֵי הָאָֽרֶץ׃");
const QString kLatin = QString::fromUtf8("archê logos ên hô ho 'elohim `al");

// The characters of text that the face the font resolves to has no glyph for
// (Qt's merging of other faces is not counted: it is the face itself).
QString Missing(const QFont& font, const QString& text) {
    const QRawFont raw = QRawFont::fromFont(font);
    QString missing;
    for (const uint c : text.toUcs4())
        if (c != ' ' && !raw.supportsCharacter(c)) missing += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    return missing;
}

struct NamedFace {
    std::string name;
    const QString* letters;
};

void ExpectCovers(const NamedFace& f) {
    SCOPED_TRACE(f.name);
    const QFont font = gfx::MakeQFont({-20, 400, false, false, f.name});
    const QString family = QRawFont::fromFont(font).familyName();
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
    EXPECT_EQ(Missing(font, *f.letters).toStdString(), "") << family.toStdString();
}

TEST(Fonts, ScriptNamesResolveToInstalledFacesWithTheirLetters) {
    const std::vector<NamedFace> names = {
        {"koine VLK", &kGreek},       {"KOINE vlk ", &kGreek}, {"symbol", &kGreek},      {"Symbol", &kGreek},
        {"Gentium Plus", &kGreek},    {"Hebrew VLK", &kHebrew}, {"Ezra SIL", &kHebrew},
        {"Times New Roman", &kLatin}, {"Arial", &kLatin},      {"DejaVu Sans", &kLatin},
    };
    for (const NamedFace& f : names) ExpectCovers(f);
    // The faces made for the scripts, where they are installed.
    EXPECT_EQ(gfx::ScriptOfFace("koine VLK"), gfx::Script::Greek);
    EXPECT_EQ(gfx::ScriptOfFace("Hebrew VLK"), gfx::Script::Hebrew);
    EXPECT_EQ(gfx::ScriptOfFace("Arial"), std::nullopt);
    if (QFontDatabase::hasFamily(QStringLiteral("Gentium Plus"))) {
        EXPECT_EQ(gfx::SubstituteFace("symbol"), "Gentium Plus");
    }
    if (QFontDatabase::hasFamily(QStringLiteral("Ezra SIL"))) {
        EXPECT_EQ(gfx::SubstituteFace("hebrew vlk"), "Ezra SIL");
    }
}

// Every line font of the sample's factory presets: the original line and the
// lemma line in their script, the others in Latin.
TEST(Fonts, SamplePresetFacesHaveTheirLetters) {
    for (const char* preset : {"NT", "OT"}) {
        const bool hebrew = std::string(preset) == "OT";
        const vlk::IniStore ini(kSample + "Default.ini/" + preset + ".pre");
        const int lines = ini.ReadInteger("WL", "max", 0);
        ASSERT_GT(lines, 0) << preset;
        for (int L = 0; L <= lines; ++L) {
            const std::string section = ini.ReadString("WL", std::to_string(L) + "Name", "");
            ASSERT_FALSE(section.empty()) << preset << " " << L;
            const bool script = L == 0 || section.rfind("Lemma", 0) == 0;
            for (int t = 0; t < 3; ++t) {
                const std::string face = ini.ReadString(section, std::to_string(t) + "_FontName", "");
                ExpectCovers({face, script ? (hebrew ? &kHebrew : &kGreek) : &kLatin});
                // The script lines name the faces made for their script.
                if (script) {
                    EXPECT_EQ(gfx::ScriptOfFace(face), hebrew ? gfx::Script::Hebrew : gfx::Script::Greek) << face;
                }
            }
        }
    }
}

// Without the faces made for the scripts, DejaVu; without any face of the list,
// an installed face that has the letters.
TEST(Fonts, ScriptFaceFallsBackToFacesThatHaveTheLetters) {
    struct Case {
        gfx::Script script;
        std::vector<QString> installed;
        QStringList withLetters;
        QString expected;
    };
    const Case cases[] = {
        {gfx::Script::Greek, {"Gentium Plus", "DejaVu Serif"}, {}, "Gentium Plus"},
        {gfx::Script::Greek, {"DejaVu Serif", "DejaVu Sans"}, {}, "DejaVu Serif"},
        {gfx::Script::Greek, {"DejaVu Sans"}, {}, "DejaVu Sans"},
        {gfx::Script::Hebrew, {"Ezra SIL", "DejaVu Sans"}, {}, "Ezra SIL"},
        {gfx::Script::Hebrew, {"DejaVu Serif", "DejaVu Sans"}, {}, "DejaVu Sans"},
        {gfx::Script::Hebrew, {}, {"Frank Ruehl", "David"}, "Frank Ruehl"},
    };
    for (const Case& c : cases) {
        const QString got = gfx::PickScriptFace(
            c.script, [&](const QString& f) { return std::find(c.installed.begin(), c.installed.end(), f) != c.installed.end(); },
            c.withLetters);
        EXPECT_EQ(got.toStdString(), c.expected.toStdString());
    }
}

} // namespace
