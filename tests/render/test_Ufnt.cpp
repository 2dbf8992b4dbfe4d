/*
 * Checks the table of view fonts, addressed by row and variant, and the reading and writing of the
 * translation and note fonts. The fixture resets the global font state and gives three lines known
 * heights, from which the expected sizes are worked out by zoom and rounding. Other tests cover
 * rows that a rebuild must leave alone, scratch fonts and index bounds. The last one follows font
 * settings from ini text into edit copies, then into use, and out again.
 */
#include "render/Csettings.h"
#include "render/Ufnt.h"

#include <gtest/gtest.h>

using namespace vlk;

namespace {

class FontSets : public ::testing::Test {
protected:
    void SetUp() override {
        // Fonts and settings are globals that outlive a test, so they are reset before the heights
        // the tests count on are set.
        ResetFontGlobals();
        ResetSettings();
        SetFactoryItemHeights(ItemHeight);
        TWl& w = store->Lines;
        w.SetLineCount(3);
        // Rows 0, 1 and 2 get the heights -20, -19 and -18, so a result also tells which line it
        // came from.
        for (int k = 0; k < 3; ++k) w.Line(k).Fonts[0] = TslFont{"Arial", -20 + k, 0, 1, 1};
        TranslationFonts[0].Height = -14;
        NoteFonts[0].Height = 16;
    }
    // An empty slot reads as 0, so tests that a font is absent ask for the slot itself.
    int H(int row, int variant) const {
        const gfx::FontSlot* s = set.Slot(row, variant);
        return s ? s->Spec.Height : 0;
    }
    TIntLinScope store;
    Tfnt set;
};

} // namespace

TEST_F(FontSets, BuildsRowHeightsWithZoomAndRoundsHalfToEven) {
    BuildViewFonts(set, 0, 1.5);
    // Adding 4 to a variant picks the small size, 10/12 of the full one: -20 x 1.5 = -30, and -30
    // x 10/12 = -25. Adding 8 leaves the height as it is.
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(H(0, v), -30) << v;
        EXPECT_EQ(H(0, v + 4), -25) << v;
        EXPECT_EQ(H(0, v + 8), -30) << v;
        EXPECT_EQ(H(0, v + 12), -25) << v;
    }
    // -19 x 1.5 = -28.5 -> -28; small -19 x 1.5 x 10/12 = -23.75 -> -24
    EXPECT_EQ(H(1, 0), -28);
    EXPECT_EQ(H(1, 4), -24);
    // The translation font gives -14 x 1.5 = -21 and the note font 16 x 1.5 = 24; the sign of the
    // height is kept.
    EXPECT_EQ(H(RowTranslation, 0), -21);
    EXPECT_EQ(H(RowNote, 0), 24);
    EXPECT_EQ(H(RowSerif, 0), -33);
    EXPECT_EQ(H(RowSans, 0), 21);      // ItemHeight[2][0] = 14
    EXPECT_EQ(H(RowDefault, 0), -12);  // never zoomed
    EXPECT_EQ(H(RowMono, 0), 24);      // ItemHeight[6][0] = 16
    EXPECT_EQ(H(RowSmallSans, 0), -14);  // -12 x 1.5 x 9/12 = -13.5 -> -14
    // variant flags
    const gfx::FontSlot* bi = set.Slot(0, VarBold | VarItalic | VarUnderline);
    ASSERT_NE(bi, nullptr);
    EXPECT_EQ(bi->Spec.Weight, 700);
    EXPECT_TRUE(bi->Spec.Italic);
    EXPECT_TRUE(bi->Spec.Underline);
    EXPECT_TRUE(bi->Font.bold());
    // fixed rows have variant 0 only
    for (int row = RowSerif; row <= RowSmallSans; ++row)
        for (int v = 1; v < FontVariants; ++v) EXPECT_EQ(set.Slot(row, v), nullptr) << row << "/" << v;
    EXPECT_EQ(set.Slot(RowMono, 0)->Font.family(), "DejaVu Sans Mono");
}

TEST_F(FontSets, FixedRowsAtZoomOneAndUntouchedLineRows) {
    // An old font in row 5 survives a rebuild with three lines.
    set.Template.Face = "Times New Roman";
    set.Template.Height = -40;
    // MakeFont builds the slot from the set's Template, so the face and height must be filled in
    // first.
    set.MakeFont(5, 0);
    BuildViewFonts(set, 0, 1.0);
    EXPECT_EQ(H(RowSmallSans, 0), -9);
    EXPECT_EQ(H(RowDefault, 0), -12);
    EXPECT_EQ(H(RowSerif, 0), -22);
    EXPECT_EQ(H(2, 0), -18);
    EXPECT_EQ(H(5, 0), -40);
    // Three lines fill rows 0 to 2 only; the rows after them stay empty, apart from the one made
    // by hand.
    for (int row = 3; row < 20; ++row) {
        if (row == 5) continue;
        EXPECT_EQ(set.Slot(row, 0), nullptr) << row;
    }
    // another zoom: row 24 stays, the line rows follow
    BuildViewFonts(set, 0, 3.0);
    EXPECT_EQ(H(RowDefault, 0), -12);
    EXPECT_EQ(H(0, 0), -60);
    // Still -40 and not -120: a row without a line is neither rebuilt nor zoomed.
    EXPECT_EQ(H(5, 0), -40);
}

TEST_F(FontSets, ScratchRowsAndBounds) {
    BuildScratchFont(set, "", 18, 4);
    for (int v = 0; v < 4; ++v) {
        // A scratch font has the full size and the small one, 18 x 10/12 = 15, but no variants
        // from 8 up.
        EXPECT_EQ(H(4, v), 18);
        EXPECT_EQ(H(4, v + 4), 15);
        EXPECT_EQ(set.Slot(4, v + 8), nullptr);
    }
    EXPECT_EQ(set.Slot(4, 0)->Spec.Face, "Arial");
    EXPECT_THROW(set.MakeFont(27, 0), RangeError);
    EXPECT_THROW(set.MakeFont(0, 16), RangeError);
    EXPECT_THROW((void)set.Slot(-1, 0), RangeError);
    set.Clear();
    EXPECT_EQ(set.Slot(4, 0), nullptr);
}

TEST(TrnNoteFonts, ReadKeepsCurrentValuesForEmptyKeysAndRoundTrips) {
    ResetFontGlobals();
    TranslationFonts[1] = TTrnFont{"Gentium", -30, 0x123456, 4};
    // Font 1 has an empty name and colour and a height of 0, and no line space at all; each of
    // these must leave the current value. Note font 2 gives a height only and keeps its name.
    IniStore ini;
    ini.LoadFromText("[Tran]\n0_FontName=Times New Roman\n0_Fontheight=-15\n0_FontColor=255\n0_linespace=2\n"
                     "1_FontName=\n1_Fontheight=0\n1_FontColor=\n[Note]\n2_Fontheight=12\n");
    ReadTrnNoteFonts(ini);
    EXPECT_EQ(TranslationFontsEdit[0], (TTrnFont{"Times New Roman", -15, 255, 2}));
    EXPECT_EQ(TranslationFontsEdit[1], TranslationFonts[1]);
    EXPECT_EQ(NoteFontsEdit[2].Height, 12);
    EXPECT_EQ(NoteFontsEdit[2].Name.str(), "Arial");
    // unchanged in effect until applied
    EXPECT_EQ(TranslationFonts[0].Height, -13);
    // Reading filled only the edit copies; this call puts them into use, and the values written
    // below come from there.
    ApplyTrnNoteFontsEdit();
    IniStore out;
    WriteTrnNoteFonts(out);
    EXPECT_EQ(out.ReadString("Tran", "0_FontName", ""), "Times New Roman");
    // The colour is written as a decimal number: 0x123456 becomes 1193046.
    EXPECT_EQ(out.ReadString("Tran", "1_FontColor", ""), std::to_string(0x123456));
    // Resetting first means that the values found at the end can only have come from the written
    // store.
    ResetFontGlobals();
    ReadTrnNoteFonts(out);
    ApplyTrnNoteFontsEdit();
    EXPECT_EQ(TranslationFonts[1], (TTrnFont{"Gentium", -30, 0x123456, 4}));
}
