/*
 * Checks how presets, the saved sets of display settings, travel between an ini store, the edit
 * copies and the values in effect. WritePreset stores the values in effect, ReadPreset fills the
 * edit copies (PendingLines, PendingOptions, ItemHeightEdit), and ApplyPendingSettings must follow
 * before a read preset takes effect. RevertPendingSettings goes the other way, from the values in
 * effect to the edit copies. The tests work on shared globals such as IntLin, Settings and
 * ItemHeight, so each one sets the values it relies on first. The status caption and the default
 * fonts per target are checked too.
 */
#include "tests/shell/ShellFixture.h"

#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "shell/UApplySettings.h"
#include "shell/ULoadTexts.h"
#include "shell/UPresets.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"
#include "render/UViewTables.h"

#include <filesystem>

namespace vlk::test {
namespace {

// Only the write-and-read test and the apply test need the full set of values from FillEverything;
// the others set just the fields they check.
class PresetTest : public ShellTest {
protected:
    // Non-default values in every field a preset holds, in effect.
    void FillEverything() {
        TintLin& il = *IntLin;
        il.TextName = "WLC";
        il.Lines.SetLineCount(4);
        const char* names[] = {"WLC.WL0", "gloss.wl", "strong.wl", "Lemma.wl"};
        for (int L = 0; L < 4; ++L) {
            Tsubl& s = il.Lines.Line(L);
            s.FileName = names[L];
            s.Visible = L != 2;
            for (int t = 0; t <= 2; ++t) s.Fonts[t] = {"Face" + std::to_string(L), -20 - t, 0x10203 * (L + 1), 2 + t, 3 + L};
        }
        for (int t = 0; t <= 2; ++t) {
            // Within one target the four layout fields differ, for example 5, 6, 7 and 8 for
            // target 0, so two swapped fields cannot pass for each other.
            il.Lines.Layout.dyFirst[t] = 5 + t;
            il.Lines.Layout.dyLast[t] = 6 + t;
            il.Lines.Layout.dyLine[t] = 7 + t;
            il.Lines.Layout.spcWdth[t] = 8 + t;
        }
        // A row step of 3 matches the three targets, which makes all 33 heights distinct: 30 for
        // row 0, target 0 up to 62 for row 10, target 2.
        for (int r = 0; r <= 10; ++r)
            for (int t = 0; t <= 2; ++t) ItemHeight[r][t] = 30 + r * 3 + t;
        // Only targets 1 and 2 are filled here and in the next loop; column 0 keeps what it had.
        for (int r = 0; r <= 6; ++r)
            for (int t = 1; t <= 2; ++t) Settings.Wxa[r][t] = 70 + r + t;
        for (int r = 0; r <= 3; ++r)
            for (int t = 1; t <= 2; ++t) Settings.Wya[r][t] = 90 + r + t;
        TViewOptions& o = il.Options;
        o.ShowVarMode = 2;
        o.nvnl = o.right2left = o.translit = o.TxtCmsSrch = o.ShowNonEntries = o.BlankIfSameUp = true;
        o.BlankIfSameDn = o.ModernGreek = true;
        o.TxtCmsShow = o.toggles = o.colorfill = o.ShowCompleteFields = o.variantsigns = false;
        // The values alternate, so an index that is off by one changes the result.
        o.variantBool = {false, true, false, true, false};
        TConcViewSettings& cv = Settings.ConcView;
        for (int i = 0; i <= 20; ++i) {
            cv.CVcolWL[i] = "col" + std::to_string(i);
            cv.CVcolWidth[i] = 50 + i;
        }
        cv.SortColumn = 3;
        cv.ShowCount = false;
        cv.AutoBlanking = true;
        cv.AutoColWidth = false;
        cv.AllRenderings = false;
        cv.StrongStep = true;
        cv.Zoom = 4;
        cv.ColWMode = 1;
    }
};

TEST_F(PresetTest, EveryKeySurvivesWriteReadWrite) {
    FillEverything();
    const TintLin& il = *IntLin;
    // These are copies, not references: the read and the apply below overwrite the originals, and
    // il would then only be compared with itself.
    const TWl lines = il.Lines;
    const TViewOptions options = il.Options;
    const auto heights = ItemHeight;
    const TSettings before = Settings;

    IniStore first;
    // Both keys are in the store before the write. WritePreset must leave them alone: the first is
    // checked by name below, the second comes back as CenterWord.
    first.LoadFromText("[fMain]\nMIresetNonEntrychecked=1\n[LineOption]\nCenterWord=1\n");
    WritePreset(first, true);
    ReadPreset(first, true);
    // Without this step the second write would store the old values in effect and prove nothing
    // about the read.
    ApplyPendingSettings();
    IniStore second;
    WritePreset(second, true);

    // The loop follows the second store's keys. A key that the first store lacks shows as
    // "<missing>"; a key found only in the first is not compared here.
    for (const std::string& section : second.Sections())
        for (const auto& [key, value] : second.ReadSectionValues(section))
            EXPECT_EQ(first.ReadString(section, key, "<missing>"), value) << section << "/" << key;
    EXPECT_EQ(first.ReadString("fMain", "MIresetNonEntrychecked", ""), "1");
    EXPECT_EQ(IntLin->TextName, "WLC");
    // A wrong count must end the test here, before the loop asks for lines that may not exist.
    ASSERT_EQ(IntLin->Lines.Count(), 4);
    for (int L = 0; L < 4; ++L) {
        EXPECT_EQ(IntLin->Lines.Line(L).FileName, lines.Line(L).FileName);
        EXPECT_EQ(IntLin->Lines.Line(L).Visible, lines.Line(L).Visible);
        EXPECT_EQ(IntLin->Lines.Line(L).Fonts, lines.Line(L).Fonts);
    }
    EXPECT_EQ(IntLin->Lines.Layout.dyFirst, lines.Layout.dyFirst);
    EXPECT_EQ(IntLin->Lines.Layout.spcWdth, lines.Layout.spcWdth);
    EXPECT_EQ(ItemHeight, heights);
    EXPECT_EQ(Settings.Wxa, before.Wxa);
    EXPECT_EQ(Settings.Wya, before.Wya);
    EXPECT_EQ(Settings.ConcView, before.ConcView);
    TViewOptions expected = options;
    expected.CenterWord = true;     // the toggle's own key, kept in the file
    expected.LayoutSwitch4 = true;  // set by every preset read
    EXPECT_EQ(IntLin->Options, expected);
}

TEST_F(PresetTest, ReadingRules) {
    IniStore ini;
    ini.LoadFromText("[LineOption]\nflipword=1\n[WL]\nmax=25\n");
    ReadPreset(ini, false);
    EXPECT_FALSE(IntLin->PendingOptions.Switch14) << "flip-words always reads off";
    // The 25 in the file is cut to 20 lines.
    EXPECT_EQ(IntLin->PendingLines.Count(), 20);

    ini.LoadFromText("");
    ReadPreset(ini, false);
    // With no "max" key the count falls to one unnamed line; the 20 from the read before does not
    // stay.
    EXPECT_EQ(IntLin->PendingLines.Count(), 1);
    EXPECT_EQ(IntLin->PendingLines.Line(0).FileName, "");

    // An empty name or colour and an item height of 0 keep the values in effect.
    Tsubl& line = IntLin->PendingLines.Line(0);
    line.FileName = "gloss.wl";
    line.Fonts[0] = {"Kept", -15, 0x123456, 4, 5};
    ItemHeightEdit[3][0] = 44;
    // The section [gloss.wl] is found through the name in "0name", and its prefix "0_" is the
    // target. In [ItemHeight] the key "3 0" means row 3, target 0. Height -9 and row 4's 17 are
    // real values, so they replace what was there, unlike the empty and zero ones.
    ini.LoadFromText("[WL]\n0name=gloss.wl\n[gloss.wl]\n0_FontName=\n0_FontColor=\n0_Fontheight=-9\n"
                     "[ItemHeight]\n3 0=0\n4 0=17\n");
    ReadPreset(ini, false);
    EXPECT_EQ(line.Fonts[0].Name, "Kept");
    EXPECT_EQ(line.Fonts[0].Color, 0x123456);
    EXPECT_EQ(line.Fonts[0].Height, -9);
    EXPECT_EQ(ItemHeightEdit[3][0], 44);
    EXPECT_EQ(ItemHeightEdit[4][0], 17);
}

TEST_F(PresetTest, SingleValuesGoOnlyToTheActivePreset) {
    Settings.ActivePreset = "mine";
    IniStore other(UserPresetPath("other"));
    other.WriteString("LineOption", "CenterWord", "0");
    ASSERT_TRUE(other.Save());
    // The other preset's full text is kept, so that a stray write to any of its keys is noticed.
    const std::string otherBefore = Read(UserPresetPath("other"));

    EXPECT_TRUE(WritePresetBool("LineOption", "CenterWord", true));
    EXPECT_TRUE(WritePresetInteger("PanelInt", "nIntLayoutMode", 3));
    IntLin->Options.variantBool = {true, false, true, false, true};
    EXPECT_TRUE(WriteVariantsToActivePreset());
    // Opened only after the three writes and with no Save call in between, so each write has to
    // reach the disk by itself.
    const IniStore mine(UserPresetPath("mine"));
    EXPECT_EQ(mine.ReadString("LineOption", "CenterWord", ""), "1");
    EXPECT_EQ(mine.ReadString("PanelInt", "nIntLayoutMode", ""), "3");
    // The key numbers start at 1: VariantBool2 is element 1 of the array, which is false.
    EXPECT_EQ(mine.ReadString("LineOption", "VariantBool2", ""), "0");
    EXPECT_EQ(Read(UserPresetPath("other")), otherBefore);

    // A preset name that leads out of the preset folder must be refused: the write returns false
    // and creates no file there.
    Settings.ActivePreset = "../escape";
    EXPECT_FALSE(WritePresetBool("LineOption", "CenterWord", true));
    EXPECT_FALSE(std::filesystem::exists(dir.ConfigHome() + "escape.pre"));
}

TEST_F(PresetTest, ApplyThenRevertLeavesBothCopiesEqualToTheEditCopy) {
    // Fills the values in effect, so that they differ from the edits made below, for example four
    // lines against two.
    FillEverything();
    IntLin->PendingTextName = "TR";
    IntLin->PendingLines.SetLineCount(2);
    IntLin->PendingLines.Line(1).FileName = "x.wl";
    IntLin->PendingOptions.nvnl = true;
    Settings.PendingPreset = "P";
    Settings.PendingNTPreset = "N";
    Settings.PendingOTPreset = "O";
    Settings.PendingAutoPresetLoad = false;
    PendingNoteDatabaseDir = "/notes/";
    Settings.EditColors[3] = 0x777777;
    TranslationFontsEdit[1].Height = -99;
    ItemHeightEdit[5][2] = 123;
    PendingStatusCaption = "caption";
    PendingCurrentPos = 42;

    const TWl lines = IntLin->PendingLines;
    const TViewOptions options = IntLin->PendingOptions;
    const auto colours = Settings.EditColors;
    const auto fonts = TranslationFontsEdit;
    const auto heights = ItemHeightEdit;
    // Apply copies the edits into effect, then revert copies the values in effect back. In this
    // order both sides end up equal to the edits; the other way round, revert would throw the
    // edits away first.
    ApplyPendingSettings();
    RevertPendingSettings();
    for (TWl* w : {&IntLin->Lines, &IntLin->PendingLines}) EXPECT_EQ(*w, lines);
    for (TViewOptions* o : {&IntLin->Options, &IntLin->PendingOptions}) EXPECT_EQ(*o, options);
    EXPECT_EQ(IntLin->TextName, "TR");
    EXPECT_EQ(IntLin->PendingTextName, "TR");
    EXPECT_EQ(CurrentPos, 42);
    EXPECT_EQ(PendingCurrentPos, 42);
    EXPECT_EQ(Settings.ActivePreset, "P");
    EXPECT_EQ(Settings.PendingPreset, "P");
    EXPECT_EQ(Settings.ActiveOTPreset, "O");
    EXPECT_FALSE(Settings.AutoPresetLoad);
    EXPECT_FALSE(Settings.PendingAutoPresetLoad);
    EXPECT_EQ(NoteDatabaseDir, "/notes/");
    EXPECT_EQ(PendingNoteDatabaseDir, "/notes/");
    EXPECT_EQ(Settings.Colors, colours);
    EXPECT_EQ(Settings.EditColors, colours);
    EXPECT_EQ(TranslationFonts, fonts);
    EXPECT_EQ(TranslationFontsEdit, fonts);
    EXPECT_EQ(ItemHeight, heights);
    EXPECT_EQ(ItemHeightEdit, heights);
    EXPECT_EQ(StatusCaption, "caption");
    EXPECT_EQ(PendingStatusCaption, "caption");
}

TEST_F(PresetTest, StatusCaptionListsVisibleLinesAndIsCut) {
    TWl& w = IntLin->PendingLines;
    IntLin->PendingTextName = "TR";
    w.SetLineCount(4);
    w.Line(1) = {};
    w.Line(1).FileName = "gloss.wl";
    w.Line(1).Visible = true;
    w.Line(2).FileName = "strong.wl";
    w.Line(2).Visible = false;
    w.Line(3).FileName = "Lemma.v2.wl";
    w.Line(3).Visible = true;
    TranslationCount = 1;
    TranslationNames[1] = "KJV";
    UpdateStatusCaption();
    EXPECT_EQ(PendingStatusCaption, "TR : gloss / Lemma");
    EXPECT_EQ(TrnViewNames[1], "KJV");

    w.Line(1).FileName = std::string(200, 'a') + ".wl";
    UpdateStatusCaption();
    EXPECT_EQ(PendingStatusCaption.size(), StatusCaptionMax);
    // Letters of two bytes at 159 and 160: the cut counts letters, not bytes.
    w.Line(1).FileName = std::string(153, 'a') + "\xC3\xA9\xC3\xA9" "b.wl";
    // The literal is split before "b.wl" because b is a hex digit and would otherwise join the
    // escape before it. "TR : " has 5 letters, and 153 plus 2 more make 160 letters in 162 bytes;
    // the b would be letter 161 and is dropped.
    UpdateStatusCaption();
    EXPECT_EQ(PendingStatusCaption, "TR : " + std::string(153, 'a') + "\xC3\xA9\xC3\xA9");
}

TEST_F(PresetTest, DefaultFontsPerTarget) {
    FillFontNames();
    struct Row {
        int target, lineHeight, mainHeight, spacing, trnHeight, item2, item8;
    } rows[] = {{0, -10, -13, 1, -12, 14, -12}, {1, -60, -60, 10, -65, 60, -55}, {2, -40, -40, 6, -45, 60, -55}};
    for (const Row& r : rows) {
        SetDefaultFonts(r.target);
        // SetDefaultFonts has to fill the values in effect and the edit copy alike, as no apply
        // runs in this test.
        for (TWl* w : {&IntLin->Lines, &IntLin->PendingLines}) {
            EXPECT_EQ(w->Line(0).Fonts[r.target], (TslFont{"koine VLK", r.mainHeight, 0, r.spacing, r.spacing}));
            EXPECT_EQ(w->Line(20).Fonts[r.target], (TslFont{"Arial", r.lineHeight, 0, r.spacing, r.spacing}));
            EXPECT_EQ(w->Layout.spcWdth[r.target], LineLayoutDefaults(r.target).spcWdth);
            EXPECT_GT(w->Layout.dyLine[r.target], 0);
        }
        EXPECT_EQ(TranslationFonts[r.target].Height, r.trnHeight);
        EXPECT_EQ(NoteFontsEdit[r.target].Name.str(), "Arial");
        EXPECT_EQ(ItemHeight[2][r.target], r.item2);
        EXPECT_EQ(ItemHeightEdit[8][r.target], r.item8);
    }
}

} // namespace
} // namespace vlk::test
