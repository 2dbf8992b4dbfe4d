/*
 * Checks how the render settings are scaled, edited and carried through INI text. Base sizes sit
 * in the tables inside the global Settings object, and the global tables of the same name hold the
 * scaled sizes, with column 0 for the screen and columns 1 and 2 for print. Colours and item
 * heights work in pairs: readers and dialogs fill an edit copy or the live table, and apply or
 * revert copies one over the other. All of this is global state, so the fixture resets it before
 * each test.
 */
#include "render/Csettings.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

using namespace vlk;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The tests change globals and leave them changed. Item heights are cleared to zeros, not to
    // the factory values, so a test that wants those must call SetFactoryItemHeights itself.
    void SetUp() override {
        ResetSettings();
        ItemHeight = {};
        ItemHeightEdit = {};
    }
};

TEST_F(SettingsTest, NewObjectHasDefaultsScaledAtZoomOne) {
    EXPECT_EQ(Settings.zoom, 1.0);
    EXPECT_EQ(Wxa[0][0], 0);
    EXPECT_EQ(Wxa[0][1], 200);
    EXPECT_EQ(Wxa[0][2], 200);
    EXPECT_EQ(Wya[3][2], 300);
    EXPECT_EQ(TrnLayout[4][0], 4);
    EXPECT_EQ(SrchLayout[0][1], 600);
    EXPECT_EQ(Settings.Color(clBgInt), 0xFFFFFF);
    EXPECT_EQ(Settings.Color(clSrchTag), 0x80F8FF);
    EXPECT_EQ(Settings.ColorKeys[clListHLpen], "clListHLpen");
    EXPECT_EQ(Settings.ColorNames[clSrchTag], "Search Tag BackGround");
    EXPECT_EQ(Settings.DefaultColors, Settings.Colors);
}

TEST_F(SettingsTest, SetZoomScalesOnlyTheScreen) {
    Settings.SetZoom(1.5);
    EXPECT_EQ(Settings.zoom, 1.5);
    EXPECT_EQ(Wxa[4][0], 38);  // 37.5 → even 38
    EXPECT_EQ(Wxa[4][1], 50);
    EXPECT_EQ(Settings.Wxa[4][0], 25);  // base untouched
    EXPECT_EQ(SrchLayout[0][0], 75);
}

TEST_F(SettingsTest, PrintTargetsDoNotChangeScreenZoom) {
    Settings.SetZoom(1.5);
    // Only column 2 is rescaled: its base of 200 becomes 100, while column 1 stays at 200 and the
    // screen keeps its 1.5. Valid targets are 0 to 2.
    Settings.ApplyZoom(2, 0.5);
    EXPECT_EQ(Settings.zoom, 1.5);
    EXPECT_EQ(Wxa[0][2], 100);
    EXPECT_EQ(Wxa[0][1], 200);
    EXPECT_EQ(Wxa[4][0], 38);
    EXPECT_THROW(Settings.ApplyZoom(3, 1.0), RangeError);
}

TEST_F(SettingsTest, ScalingRoundsHalvesToEven) {
    struct Case { std::int32_t base; double factor; std::int32_t want; };
    // Ties go to the even neighbour: 5 x 0.5 = 2.5 gives 2, but 3 x 0.5 = 1.5 also gives 2. The
    // last case, 10.625, is no tie and rounds to the nearest, 11.
    const Case cases[] = {
        {1, 0.5, 0},  {3, 0.5, 2},   {5, 0.5, 2},  {25, 1.5, 38}, {10, 1.25, 12},
        {-1, 0.5, 0}, {-3, 0.5, -2}, {7, 1.5, 10}, {9, 1.5, 14},  {10, 1.0625, 11},
    };
    for (const auto& c : cases) {
        Settings.Wya[0][0] = c.base;
        Settings.ApplyZoom(0, c.factor);
        EXPECT_EQ(Wya[0][0], c.want) << c.base << " x " << c.factor;
    }
}

TEST_F(SettingsTest, ColoursSurviveIniRoundTripIncludingSystemColours) {
    Settings.Colors[clBgInt] = 0x123456;
    // The high bit marks a system colour and makes the value negative as a signed number, so
    // 0x8000000F is stored as -2147483633.
    Settings.Colors[clHorRule] = static_cast<TColor>(0x8000000Fu);  // button face
    Settings.Colors[clMsdnFoc] = static_cast<TColor>(0x80000005u);
    IniStore ini;
    WriteColourSettings(ini, Settings);
    EXPECT_EQ(ini.ReadString("Colors", "clHorRule", ""), "-2147483633");

    IniStore reread;
    reread.LoadFromText(ini.ToText());
    TSettings other;
    other.InitColors();
    ReadColourSettings(reread, other);
    EXPECT_EQ(other.EditColors, Settings.Colors);
    EXPECT_EQ(other.Colors, other.DefaultColors);  // reading fills only the edit copy
}

TEST_F(SettingsTest, MissingOrBadColourKeysFallBackToColourInEffect) {
    IniStore ini;
    // One bad key of each kind: text that is no number, and a number beyond 32 bits. Both leave
    // the colour in effect. 4294967295 still fits in 32 bits and is read as -1.
    ini.LoadFromText("[Colors]\nclBgInt=255\nclBgTN=junk\nclSrchTag=99999999999\nclListBg=4294967295\n");
    // This colour has no key and is set away from its default, which shows that the fallback is
    // the current colour and not the factory one.
    Settings.Colors[clBgTNHdr] = 0x010203;
    ReadColourSettings(ini, Settings);
    EXPECT_EQ(Settings.EditColors[clBgInt], 0xFF);
    EXPECT_EQ(Settings.EditColors[clBgTN], 0xFFFFFF);
    EXPECT_EQ(Settings.EditColors[clSrchTag], 0x80F8FF);
    EXPECT_EQ(Settings.EditColors[clBgTNHdr], 0x010203);
    EXPECT_EQ(Settings.EditColors[clListBg], -1);  // unsigned spelling of the same bits
}

TEST_F(SettingsTest, ApplyAndRevertCopyAllTwentyColours) {
    // Each index gets its own value, so a skipped or swapped entry would show.
    for (int i = 0; i < ColorCount; ++i) Settings.EditColors[i] = 0x100 + i;
    Settings.ApplyEditColors();
    for (int i = 0; i < ColorCount; ++i) EXPECT_EQ(Settings.Colors[i], 0x100 + i);

    for (int i = 0; i < ColorCount; ++i) Settings.EditColors[i] = 0;
    Settings.RevertEditColors();
    EXPECT_EQ(Settings.EditColors, Settings.Colors);
    EXPECT_EQ(Settings.DefaultColors[clListHL], 0xEFD3C6);
}

TEST_F(SettingsTest, ItemHeightsReadKeepsValueForStoredZero) {
    SetFactoryItemHeights(ItemHeight);
    EXPECT_EQ(ItemHeight[2][0], 14);
    EXPECT_EQ(ItemHeight[7][0], -12);
    EXPECT_EQ(ItemHeight[8][2], -55);
    EXPECT_EQ(ItemHeight[0][0], 0);

    IniStore ini;
    // Keys are "row column". The stored 0 for row 6 and the unreadable value for row 3 leave the
    // factory 16 and 12 in place.
    ini.LoadFromText("[ItemHeight]\n2 0=18\n6 0=0\n7 1=-40\n10 2=3\n3 0=x\n");
    ReadItemHeights(ini, ItemHeight);
    EXPECT_EQ(ItemHeight[2][0], 18);
    EXPECT_EQ(ItemHeight[6][0], 16);
    EXPECT_EQ(ItemHeight[7][1], -40);
    EXPECT_EQ(ItemHeight[10][2], 3);
    EXPECT_EQ(ItemHeight[3][0], 12);

    IniStore out;
    WriteItemHeights(out, ItemHeight);
    // Must start zeroed: a stored 0 keeps the value already there, so entries that are 0 in
    // ItemHeight match only if they are 0 here too.
    TItemHeightTable back{};
    ReadItemHeights(out, back);
    EXPECT_EQ(back, ItemHeight);

    ItemHeightEdit[2][0] = 99;
    ApplyItemHeightEdit();
    EXPECT_EQ(ItemHeight[2][0], 99);
    EXPECT_EQ(ItemHeight[6][0], 0);  // the whole table is copied
    ItemHeight[2][0] = 5;
    RevertItemHeightEdit();
    EXPECT_EQ(ItemHeightEdit, ItemHeight);
}

TEST_F(SettingsTest, LayoutTablesReadPrintTargetsAndRescale) {
    Settings.SetZoom(1.5);
    IniStore ini;
    ini.LoadFromText("[Wxa]\n0 1=300\n4 2=0\n4 0=999\n7 1=5\n[Wya]\n3 2=250\n");
    // Reading also rescales the global tables, with no further zoom call.
    ReadLayoutTables(ini, Settings);
    EXPECT_EQ(Settings.Wxa[0][1], 300);
    EXPECT_EQ(Settings.Wxa[4][2], 0);     // a stored 0 is a real print size
    EXPECT_EQ(Settings.Wxa[4][0], 25);    // the screen keeps its defaults
    EXPECT_EQ(Settings.Wxa[7][1], 0);     // row 7 is not stored
    EXPECT_EQ(Settings.Wya[3][2], 250);
    EXPECT_EQ(Wxa[0][1], 300);            // print targets at zoom 1
    EXPECT_EQ(Wya[3][2], 250);
    EXPECT_EQ(Wxa[4][0], 38);             // screen at the current zoom
    EXPECT_EQ(Settings.zoom, 1.5);

    IniStore out;
    WriteLayoutTables(out, Settings);
    EXPECT_FALSE(out.ValueExists("Wxa", "0 0"));
    EXPECT_EQ(out.ReadInteger("Wxa", "0 1", -1), 300);
    EXPECT_EQ(out.ReadInteger("Wya", "3 2", -1), 250);
}

TEST_F(SettingsTest, SystemColoursResolveThroughThePalette) {
    EXPECT_EQ(ResolveSysColor(0x123456), 0x123456);
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    // TColor keeps red in the lowest byte and blue in the third, the reverse of Qt's RGB order.
    const TColor want = face.red() | (face.green() << 8) | (face.blue() << 16);
    EXPECT_EQ(ResolveSysColor(static_cast<TColor>(0x8000000Fu)), want);
    EXPECT_FALSE(IsSysColor(ResolveSysColor(static_cast<TColor>(0x80000005u))));
}

} // namespace
