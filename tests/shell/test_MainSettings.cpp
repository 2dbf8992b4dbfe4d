/*
 * Runs the settings reader and writer against INI stores filled from text and compares the outcome
 * with worked-out values. The state under test is global: Settings, FormBounds, FormStatus,
 * FormShown, MarginFraction, the font tables and the interlinear view's options, so a test that
 * needs a known start has to reset what it depends on. Data goes from these globals through
 * WriteSettingsTo into a store and comes back through ReadSettings and ReadRangesAndFonts, with
 * ApplyPendingSettings last for the view options. Live windows join that path through
 * SaveFormLayout, which must run before the write. The remaining tests feed hand-written or
 * damaged text to the reader and check which values are kept, clamped or replaced by defaults.
 */
#include "tests/shell/ShellFixture.h"

#include "render/Csettings.h"
#include "render/UFormPlace.h"
#include "render/UViewTables.h"
#include "render/Ufnt.h"
#include "render/cShared.h"
#include "shell/UApplySettings.h"
#include "shell/UMainSettings.h"
#include "shell/UPresets.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"

namespace vlk::test {
namespace {

// The casts narrow without a check: a chapter above 255 wraps, so 300 would become 44. Tests of
// out-of-range chapters therefore put the number in the INI text and use this only for the
// expected result.
TVerseRef Ref(const char* code, int c, int v, char part = ' ') {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(c);
    r.Verse = static_cast<std::int16_t>(v);
    r.VersePart = part;
    return r;
}

class MainSettingsTest : public ShellTest {
protected:
    // The desktop is made far larger than the rectangles FillEverything stores, so that fitting
    // windows to the screen does not alter them and the round trip can compare them exactly. Tests
    // about placement set a smaller desktop first.
    MainSettingsTest() { DesktopRects = {QRect(0, 0, 4000, 3000), QRect(0, 0, 4000, 3000), false}; }

    // Non-default values in every field the settings file holds.
    void FillEverything() {
        // Each colour slot gets its own number, so two slots swapped between writing and reading
        // show up as well as a lost one.
        for (int i = 0; i < ColorCount; ++i) Settings.Colors[i] = 0x010203 + i;
        TShared::SetZoomStep(5);
        for (int tag = 0; tag < FormBoundsCount; ++tag) {
            FormBounds[tag] = {10 + tag, 20 + tag, 300 + tag, 200 + tag};
            // Entry 0 cannot follow the tag % 4 pattern: that would give it 0, the default, and a
            // main window stored as 1 comes back as 2. The value 3 is both non-default and read
            // back unchanged.
            FormStatus[tag] = static_cast<std::uint8_t>(tag == 0 ? 3 : tag % 4);
        }
        Settings.DpanelMode = 3;
        // The shares are whole thousandths from 0.100 to 0.320; i = 2 and j = 1 give 310 / 1000 =
        // 0.31. The file holds them per mille and the reader clamps to 0.05 and 0.95, so finer or
        // more extreme values would not come back equal.
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j) MarginFraction[i][j] = (100 + 100 * i + 10 * j) / 1000.0;
        for (int n = 1; n <= DockLayoutCount; ++n) {
            TDockLayout& l = Settings.DockLayouts[n];
            // The factory layout is laid down first because the loop below covers only panels 1 to
            // 4, and the Minimized flag is set by flipping whatever the factory chose.
            DefaultLayout(n, l);
            for (int p = 1; p <= 4; ++p) {
                TDockPanelLayout& e = l.Panels[p];
                // The result stays within 1 to 5 and differs between neighbouring panels and
                // layouts: p = 4 with n = 1 gives 1 + 5 % 5 = 1, and n = 2 gives 2. A tag outside
                // the accepted range would be read as the factory one and break the comparison.
                e.dockTag = 1 + (p + n) % 5;
                e.DockPos = 10 * p + n;
                e.SplitHeight = 100 + p;
                e.restoreTop = 7 * p;
                e.visible = p % 2 == 0;
                // Flipping the factory value guarantees a difference from the default, so a key
                // that is not written or not read cannot pass unnoticed.
                e.Minimized = !e.Minimized;
                e.Maximized = true;
                e.MaximizedMin = true;
                e.Width = 111 * p;
            }
            l.Panels[SlotInt].ColCount = 3;
            // This cycles through modes 1 to 4; layout 4 gives 1 + 0 = 1. An unknown mode would be
            // replaced by the factory mode on reading.
            l.Panels[SlotInt].LayoutMode = 1 + n % 4;
            l.Panels[SlotInt].ttline = 0.123;
            l.Panels[SlotSR].ColCount = 4;
            l.Panels[SlotSR].ttline = 0.456;
            l.Panels[SlotTrn].ColCount = 7;
        }
        IntLin->Options.lineBreak = false;
        IntLin->Options.ST_Bold = true;
        IntLin->Options.ST_RedLine = true;
        IntLin->Options.ST_YellowBG = false;
        Settings.NonInterlinearMode = true;
        Settings.Synchronize = false;
        Settings.helpform = false;
        Settings.cntwrdOn = false;
        Settings.Synchronize2VLK = false;
        Settings.AutoOrganize = false;
        Settings.FloatingCVbox = false;
        Settings.SrchLogicMode = 1;
        Gndmode = 7;
        Intmode = 9;
        NoteDatabaseDir = "/data/notes/";
        Settings.VSdatabase = "verses";
        Settings.LocalBackupDir = "/backup/";
        Settings.FtpHost = "ftp.example.org:2121";
        Settings.TBXTheme = "Plain";
        Settings.BookmarkCount = 3;
        // Bookmarks count from 0 here but from 1 in the file's keys. None of the three may have an
        // empty book code, since the reader stops at the first one.
        Settings.Bookmarks[0] = Ref("JHN", 3, 16);
        Settings.Bookmarks[1] = Ref("GEN", 1, 1);
        Settings.Bookmarks[2] = Ref("REV", 22, 21);
        // The name encodes its own position, so group 2, column 7 holds T207 and a mixed-up index
        // is visible in the failure message.
        for (int g = 1; g <= 3; ++g)
            for (int c = 1; c <= 10; ++c) Settings.DBname[g][c] = "T" + std::to_string(g * 100 + c);
        for (int t = 0; t <= 2; ++t) {
            TranslationFonts[t] = {"Gentium", -20 - t, 0x112233, 3 + t};
            NoteFonts[t] = {"Charis", -14 - t, 0x445566, 1 + t};
        }
        Settings.StartPassage[0] = Ref("JHN", 3, 16, 'a');
        Settings.StartPassage[1] = Ref("ROM", 8, 28);
        Settings.SearchRange[0] = Ref("MRK", 2, 3);
        Settings.SearchRange[1] = Ref("LUK", 4, 5);
        // The folder list is used from index 1, so a count of 2 means entries 1 and 2; entry 0 is
        // left alone.
        Settings.StrongNoteCount = 2;
        Settings.StrongNoteFolders[1] = "GREEK";
        Settings.StrongNoteFolders[2] = "HEBREW";
        Settings.ActivePreset = "Alpha";
        Settings.ActiveNTPreset = "Beta";
        Settings.ActiveOTPreset = "Gamma";
        Settings.AutoPresetLoad = false;
    }

    // Back to the state of a fresh start before reading.
    void ForgetEverything() {
        ResetSettings();
        ResetFontGlobals();
        FormBounds = {};
        FormStatus = {};
        MarginFraction = DefaultMarginFraction();
        Gndmode = Intmode = 1;
        NoteDatabaseDir.clear();
        IntLin->Options = DefaultViewOptions();
        // The pending options are reset along with the live ones, because ReadAll ends by applying
        // pending settings and leftovers from before the reset could hide a key that was never
        // read.
        IntLin->PendingOptions = DefaultViewOptions();
        TShared::SetZoomStep(0);
    }

    // Two readers share the file: ReadSettings takes the general values and ReadRangesAndFonts
    // takes the bookmarks among others. Applying comes last, once both have run, and the round
    // trip compares the live view options only after it.
    void ReadAll(const IniStore& ini) {
        ReadSettings(ini);
        ReadRangesAndFonts(ini);
        ApplyPendingSettings();
    }
};

TEST_F(MainSettingsTest, EveryKeySurvivesWriteReadWrite) {
    FillEverything();
    // These copies have to be taken before ForgetEverything clears the globals. Settings does not
    // contain the bounds, statuses, margins, fonts or view options, so each of those needs a copy
    // of its own.
    const TSettings before = Settings;
    const auto bounds = FormBounds;
    const auto status = FormStatus;
    const auto margin = MarginFraction;
    const auto trn = TranslationFonts;
    const auto note = NoteFonts;
    const TViewOptions options = IntLin->Options;

    IniStore first;
    // The store starts with content that the settings writer does not own. Writing must merge into
    // it, not replace it, or the user's search history would be lost at each save.
    first.LoadFromText("[Unknown]\nkeep=1\n[SearchHistory]\n0=T@query\n");
    WriteSettingsTo(first, false);
    ForgetEverything();
    ReadAll(first);
    IniStore second;
    WriteSettingsTo(second, false);

    EXPECT_EQ(first.ReadString("Unknown", "keep", ""), "1");
    EXPECT_EQ(first.ReadString("SearchHistory", "0", ""), "T@query");
    // The second file is the reference: each key in it must have the same value in the first. The
    // extra keys seeded above exist only in the first and so do not disturb the comparison, while
    // the marker tells an absent key from an empty value.
    for (const std::string& section : second.Sections())
        for (const auto& [key, value] : second.ReadSectionValues(section))
            EXPECT_EQ(first.ReadString(section, key, "<missing>"), value) << section << "/" << key;

    EXPECT_EQ(Settings.Colors, before.Colors);
    EXPECT_EQ(ZoomStep, 5);
    EXPECT_EQ(FormBounds, bounds);
    EXPECT_EQ(FormStatus, status);
    EXPECT_EQ(MarginFraction, margin);
    EXPECT_EQ(Settings.DockLayouts, before.DockLayouts);
    EXPECT_EQ(IntLin->Options.lineBreak, options.lineBreak);
    EXPECT_EQ(IntLin->Options.ST_Bold, options.ST_Bold);
    EXPECT_EQ(IntLin->Options.ST_RedLine, options.ST_RedLine);
    EXPECT_EQ(IntLin->Options.ST_YellowBG, options.ST_YellowBG);
    EXPECT_EQ(Settings.DpanelMode, 3);
    EXPECT_EQ(Settings.NonInterlinearMode, before.NonInterlinearMode);
    EXPECT_EQ(Settings.Synchronize, before.Synchronize);
    EXPECT_EQ(Settings.helpform, before.helpform);
    EXPECT_EQ(Settings.cntwrdOn, before.cntwrdOn);
    EXPECT_EQ(Settings.Synchronize2VLK, before.Synchronize2VLK);
    EXPECT_EQ(Settings.AutoOrganize, before.AutoOrganize);
    EXPECT_EQ(Settings.FloatingCVbox, before.FloatingCVbox);
    EXPECT_EQ(Settings.SrchLogicMode, 1);
    EXPECT_EQ(Gndmode, 7);
    EXPECT_EQ(Intmode, 9);
    EXPECT_EQ(NoteDatabaseDir, "/data/notes/");
    EXPECT_EQ(Settings.VSdatabase, before.VSdatabase);
    EXPECT_EQ(Settings.LocalBackupDir, before.LocalBackupDir);
    EXPECT_EQ(Settings.FtpHost, before.FtpHost);
    EXPECT_EQ(Settings.TBXTheme, before.TBXTheme);
    EXPECT_EQ(Settings.BookmarkCount, 3);
    EXPECT_EQ(Settings.Bookmarks, before.Bookmarks);
    EXPECT_EQ(Settings.DBname, before.DBname);
    EXPECT_EQ(TranslationFonts, trn);
    EXPECT_EQ(NoteFonts, note);
    EXPECT_EQ(Settings.StartPassage, before.StartPassage);
    EXPECT_EQ(Settings.SearchRange, before.SearchRange);
    EXPECT_EQ(Settings.StrongNoteCount, 2);
    EXPECT_EQ(Settings.StrongNoteFolders, before.StrongNoteFolders);
    EXPECT_EQ(Settings.ActivePreset, "Alpha");
    EXPECT_EQ(Settings.ActiveNTPreset, "Beta");
    EXPECT_EQ(Settings.ActiveOTPreset, "Gamma");
    EXPECT_FALSE(Settings.AutoPresetLoad);
}

TEST_F(MainSettingsTest, PlacementsStayOnTheDesktop) {
    // Expected places follow from 1600 x 900. Entry 2 keeps its default size of 500 x 400 and is
    // pulled back to left 1600 - 500 = 1100 and top 900 - 400 = 500. Entry 4 is first cut to the
    // screen size, which leaves only 0, 0 as its place.
    DesktopRects = {QRect(0, 0, 1600, 900), QRect(0, 0, 1600, 900), false};
    struct Case {
        const char* stored;
        int tag;
        TFormBounds expected;
        int status;
    } cases[] = {
        {"", 0, {0, 0, 1024, 900}, 0},
        {"", 13, {(1600 - 214) / 2, (900 - 224) / 2, 214, 224}, 0},
        {"", 15, {0, 0, 1600, 900}, 0}, // its default lies right of the screen
        {"F2.l=3000\nF2.t=2500\n", 2, {1100, 500, 500, 400}, 0},    // a monitor that is gone
        {"F4.l=-50\nF4.w=5000\nF4.h=4000\n", 4, {0, 0, 1600, 900}, 0}, // oversize
        {"F7.w=10\nF7.h=5\n", 7, {1600 - 556, 0, 100, 50}, 0},     // minimum size
    };
    for (const Case& c : cases) {
        IniStore ini;
        ini.LoadFromText(std::string("[Form Coordinates]\n") + c.stored);
        // Some default places build on the current value of another entry, so the table is emptied
        // to keep one case from shaping the next.
        FormBounds = {};
        ReadSettings(ini);
        EXPECT_EQ(FormBounds[c.tag], c.expected) << c.stored << " tag " << c.tag;
    }

    IniStore ini;
    ini.LoadFromText("[Form Status]\nF0=1\nF3=9\nF4=3\n[Form Coordinates]\nF0.w=150\n");
    ReadSettings(ini);
    EXPECT_EQ(FormStatus[0], 2) << "a main window stored minimised starts normal";
    EXPECT_EQ(FormStatus[3], 0) << "a status above 3 reads as the default";
    EXPECT_EQ(FormStatus[4], 3);
    // The main window has a larger minimum width than the 100 that entry 7 is held to above: the
    // stored 150 is raised to 210.
    EXPECT_EQ(FormBounds[0].Width, 210);

    // Positions stay as stored where the windowing system keeps them.
    DesktopRects.KeepPositions = true;
    ini.LoadFromText("[Form Coordinates]\nF2.l=3000\nF2.t=2500\n");
    ReadSettings(ini);
    // Only the position is exempt from fitting; the size, absent from the file, still comes from
    // the defaults.
    EXPECT_EQ(FormBounds[2], (TFormBounds{3000, 2500, 500, 400}));
}

// Fault: the print form's default place leans on another entry's current
// value, so the first start's second reading took the place it had just
// written for one of the user's, and the form opened over the main window's
// menu bar instead of below it.
TEST_F(MainSettingsTest, TheFirstStartsPlacesAreNoneOfTheUsers) {
    DesktopRects = {QRect(0, 0, 1600, 900), QRect(0, 0, 1600, 900), false};
    IniStore factory;
    FormBounds = {};
    // Reading an empty store fills in the factory places, which are then written out as a first
    // start would do. None of them may be marked as stored afterwards.
    ReadSettings(factory);
    IniStore user;
    WriteSettingsTo(user, false);
    // One reading is not enough: the first changes the table that the second computes its defaults
    // from, so a default that depends on another entry can shift between the two.
    for (int reading = 1; reading <= 2; ++reading) {
        ReadSettings(user);
        for (int tag = 0; tag < FormBoundsCount; ++tag) EXPECT_FALSE(FormBoundsStored[tag]) << "tag " << tag << ", reading " << reading;
    }
    // A place the user chose still counts: the form was shown.
    FormShown[6] = true;
    // Both conditions are met here: the form counts as shown and its left edge differs from the
    // default.
    FormBounds[6].Left = 700;
    WriteSettingsTo(user, false);
    ReadSettings(user);
    EXPECT_TRUE(FormBoundsStored[6]);
    EXPECT_EQ(FormBounds[6].Left, 700);
}

TEST_F(MainSettingsTest, DefaultPlacementsFollowTheirTable) {
    // Entries 3 and 14 are filled beforehand because other defaults are derived from them.
    TFormBoundsTable t{};
    t[3] = {40, 60, 300, 200};
    t[14] = {0, 10, 0, 90};
    // The left edge is 100 and not 0, so width and right edge differ: entry 4 is placed from the
    // width 1500, entry 11 from the right edge 1600. Entry 6 starts at 340, which is entry 3's
    // left 40 plus its width 300.
    DefaultFormBounds(t, QRect(100, 50, 1500, 1000)); // L 100, T 50, Rt 1600, B 1050
    EXPECT_EQ(t[0], (TFormBounds{100, 50, 1024, 1000}));
    EXPECT_EQ(t[3], (TFormBounds{40, 60, 300, 200})) << "entry 3 keeps its value";
    EXPECT_EQ(t[4], (TFormBounds{1500 - 550, 50, 550, 300}));
    EXPECT_EQ(t[6], (TFormBounds{340, 60, 485, 210}));
    // The old entry 14 ends at 10 + 90 = 100, which becomes the top here, and the height is 1000 -
    // 100 = 900. Entry 14 gets its own default only after this, so swapping the two steps would
    // change the result.
    EXPECT_EQ(t[10], (TFormBounds{100, 100, 1024, 900})) << "from entry 14 as it was before";
    EXPECT_EQ(t[11], (TFormBounds{1600 - 750, 60, 750, 990}));
    EXPECT_EQ(t[14], (TFormBounds{100, 50, 550, 300}));
}

TEST_F(MainSettingsTest, BookmarksStopAtTheFirstEmptyCodeAndDeletedOnesStayDeleted) {
    IniStore ini;
    // GEN has no chapter or verse and reads as 1:1. The empty third code ends the list, so MAT in
    // fourth place is not loaded although its keys are present.
    ini.LoadFromText("[Bookmarks]\n1bks=JHN\n1cr=3\n1vs=16\n2bks=GEN\n3bks=\n4bks=MAT\n4cr=5\n");
    ReadRangesAndFonts(ini);
    ASSERT_EQ(Settings.BookmarkCount, 2);
    EXPECT_EQ(Settings.Bookmarks[0], Ref("JHN", 3, 16));
    EXPECT_EQ(Settings.Bookmarks[1], Ref("GEN", 1, 1));

    Settings.BookmarkCount = 1;
    // Writing has to clear old keys as well as set new ones. Otherwise the deleted second
    // bookmark, and the unread fourth, would remain in the file and could return at a later start.
    WriteSettingsTo(ini, false);
    EXPECT_EQ(ini.ReadSection("Bookmarks"), (std::vector<std::string>{"1bks", "1cr", "1vs"}));
    WriteSettingsTo(ini, true);
    EXPECT_EQ(ini.ReadString("Bookmarks", "1bks", ""), "MAT") << "the factory file holds no one's bookmarks";
}

TEST_F(MainSettingsTest, SharesAndPassagesAreClampedOnRead) {
    IniStore ini;
    ini.LoadFromText("[PanelInt]\nttline[0,0]=20\nttline[0,1]=990\nttline[1,0]=333\nttline[2,2]=x\n"
                     "[Passage]\nbks0=JHN\ncr0=0\nvs0=0\nbks1=REV\ncr1=300\nvs1=70000\n");
    // Shares are stored per mille: 20 is raised to 0.05 and 990 lowered to 0.95. A chapter or
    // verse out of range becomes 1 instead of the nearest limit, so 300 and 70000 both end as 1.
    ReadSettings(ini);
    EXPECT_DOUBLE_EQ(MarginFraction[0][0], 0.05);
    EXPECT_DOUBLE_EQ(MarginFraction[0][1], 0.95);
    EXPECT_DOUBLE_EQ(MarginFraction[0][2], 0.25);
    EXPECT_DOUBLE_EQ(MarginFraction[1][0], 0.333);
    // Unreadable text gives the default for this cell, and that default of 0.0 is not lifted to
    // the lower limit of 0.05 that stored numbers are held to.
    EXPECT_DOUBLE_EQ(MarginFraction[2][2], 0.0);
    EXPECT_EQ(Settings.StartPassage[0], Ref("JHN", 1, 1));
    EXPECT_EQ(Settings.StartPassage[1], Ref("REV", 1, 1));

    MarginFraction[1][1] = 0.0125; // half a per mille rounds to even
    MarginFraction[1][2] = 0.0135;
    IniStore out;
    WriteMarginFraction(out);
    // 12.5 goes down to 12 and 13.5 goes up to 14. The first value is the telling one, as rounding
    // halves upwards would give 13.
    EXPECT_EQ(out.ReadString("PanelInt", "ttline[1,1]", ""), "12");
    EXPECT_EQ(out.ReadString("PanelInt", "ttline[1,2]", ""), "14");
}

TEST_F(MainSettingsTest, PanelLayoutsHaveTheirFactoryValuesAndClamps) {
    TDockLayout l{};
    DefaultLayout(1, l);
    EXPECT_EQ(l.Panels[SlotTrn].dockTag, 2);
    EXPECT_EQ(l.Panels[SlotSR].DockPos, 300);
    EXPECT_EQ(l.Panels[SlotTrn].Width, 250);
    EXPECT_EQ(l.Panels[SlotInt].LayoutMode, 2);
    // The same struct is passed again on purpose: the width of 250 set by layout 1 must still be
    // there, since layout 5 does not set it.
    DefaultLayout(5, l);
    EXPECT_EQ(l.Panels[SlotInt].LayoutMode, 4);
    EXPECT_FALSE(l.Panels[SlotTrn].visible);
    EXPECT_TRUE(l.Panels[SlotCV].Minimized && l.Panels[SlotSR].Minimized);
    EXPECT_EQ(l.Panels[SlotTrn].Width, 250) << "fields the factory leaves open keep their values";

    IniStore ini;
    ini.LoadFromText("[PanelInt2]\nSplitHeight=20000\nTNcolCnt=14\nttline=333\n[PanelSR2]\nTNcolCnt=11\n"
                     "[PanelTrn2]\nTNColCnt=0\n[PanelTrn3]\nTNColCnt=12\n[PanelCV2]\nSplitHeight=99999999999\n");
    ReadSettings(ini);
    const TDockLayout& two = Settings.DockLayouts[2];
    // Numbers that fit in 32 bits are clamped, so 20000 becomes 9999 and column counts are held to
    // 1 to 10. A number too large to parse counts as absent and gives the default, as the CV
    // panel's height shows below.
    EXPECT_EQ(two.Panels[SlotInt].SplitHeight, 9999);
    EXPECT_EQ(two.Panels[SlotInt].ColCount, 10);
    EXPECT_DOUBLE_EQ(two.Panels[SlotInt].ttline, 0.333);
    EXPECT_EQ(two.Panels[SlotSR].ColCount, 10);
    EXPECT_EQ(two.Panels[SlotTrn].ColCount, 1);
    EXPECT_EQ(two.Panels[SlotCV].SplitHeight, 300) << "a value past 32 bits reads as the default";
    EXPECT_EQ(Settings.DockLayouts[3].Panels[SlotTrn].ColCount, 10);

    // Tops, positions and widths are pixels of a dock: far values are held to it.
    ini.LoadFromText("[PanelSR3]\nrestoreTop=2147483647\nDockPos=-2147483648\nWidth=2000000000\n"
                     "[PanelCV3]\nrestoreTop=-40\n");
    ReadSettings(ini);
    const TDockLayout& three = Settings.DockLayouts[3];
    // The extremes of the 32-bit range are used because later sums of positions and widths could
    // overflow if such values got through; they end at 9999 or 0.
    EXPECT_EQ(three.Panels[SlotSR].restoreTop, 9999);
    EXPECT_EQ(three.Panels[SlotSR].DockPos, 0);
    EXPECT_EQ(three.Panels[SlotSR].Width, 9999);
    EXPECT_EQ(three.Panels[SlotCV].restoreTop, 0);

    // No dock 9, no layout mode 7: the factory values; heights and shares as the views keep them.
    ini.LoadFromText("[PanelInt4]\ndockTag=9\nnIntLayoutMode=7\nSplitHeight=5\nttline=250\n"
                     "[PanelSR4]\nttline=990\ndockTag=0\n[PanelTrn4]\ndockTag=4\n");
    ReadSettings(ini);
    const TDockLayout& four = Settings.DockLayouts[4];
    // Choices and measures are treated differently. An unknown dock or mode has no sensible
    // nearest value and falls back to the factory one, while a height of 5 is raised to 21 and a
    // share of 990 lowered to 0.95.
    EXPECT_EQ(four.Panels[SlotInt].dockTag, 1);
    EXPECT_EQ(four.Panels[SlotInt].LayoutMode, 2);
    EXPECT_EQ(four.Panels[SlotInt].SplitHeight, 21);
    EXPECT_DOUBLE_EQ(four.Panels[SlotInt].ttline, 0.25);
    EXPECT_DOUBLE_EQ(four.Panels[SlotSR].ttline, 0.95);
    EXPECT_EQ(four.Panels[SlotSR].dockTag, 1);
    EXPECT_EQ(four.Panels[SlotTrn].dockTag, 4);
}

// Damaged files load without an escaping error, and each value is stored, clamped or its default.
TEST_F(MainSettingsTest, DamagedFilesLoad) {
    // The text with zero bytes is built with an explicit length, because construction from a plain
    // literal would stop at the first zero and drop the rest.
    const std::string texts[] = {
        "",
        "junk line\n=\n[[\n[Misc\nZoomIdx=3\n",
        "[Misc]\nZoomIdx=4\n[misc]\nZoomIdx=40\nZoomIdx=2\n",
        "\xEF\xBB\xBF[Misc]\r\nZoomIdx=6\r\n[Passage]\r\nbks0=JHN\r\ncr0=300\r\n",
        "[Misc]\nZoomIdx=abc\nDpanelMode=99999999999\n[StrongNotes]\ncount=-5\n",
        "[StrongNotes]\ncount=2000000000\n1=A\n[Form Coordinates]\nF0.w=99999999999\nF1.w=-7\n",
        "[Form Status]\nF0=9\nF5=-1\n[Bookmarks]\n1bks=\x01\x02\xff\n1cr=\xfe\n",
        std::string("[Colors]\nclBgInt=\0\0\x80\n[WL]\nmax=-7\n", 34),
        "[WL]\nmax=2147483647\n[OrgTxt]\n1=\n",
    };
    for (const std::string& t : texts) {
        IniStore ini;
        ini.LoadFromText(t);
        EXPECT_NO_THROW({
            ReadSettings(ini);
            ReadRangesAndFonts(ini);
            ReadPreset(ini, true);
        }) << t;
        // The globals are not reset between texts, so these limits must hold after each reading
        // whatever the one before left behind. They matter most where a value counts or indexes
        // entries, as the folder count of 0 to 10 does.
        EXPECT_GE(ZoomStep, 0);
        EXPECT_LE(ZoomStep, 32);
        EXPECT_GE(Settings.StrongNoteCount, 0);
        EXPECT_LE(Settings.StrongNoteCount, 10);
        EXPECT_GE(Settings.DpanelMode, 1);
        EXPECT_LE(Settings.DpanelMode, 5);
        EXPECT_GE(IntLin->PendingLines.Count(), 1);
        for (int tag = 0; tag < FormBoundsCount; ++tag) EXPECT_LE(FormStatus[tag], 3);
    }
    // A file that does not exist behaves like an empty one and yields defaults, which is the
    // situation at a first start.
    IniStore missing(dir.Path() + "no-such-file.ini");
    EXPECT_NO_THROW(ReadSettings(missing));
    EXPECT_EQ(Settings.PendingPreset, "default");

    IniStore dup;
    // Section names match regardless of case, so both headings feed one section and the later 2
    // replaces 4.
    dup.LoadFromText("[Misc]\nZoomIdx=4\n[misc]\nZoomIdx=2\n");
    ReadSettings(dup);
    EXPECT_EQ(ZoomStep, 2) << "one section, the last value";
    dup.LoadFromText("[Passage]\r\nbks0=JHN\r\ncr0=300\r\nvs0=4\r\n");
    ReadSettings(dup);
    // Chapter and verse are judged separately: 300 falls back to 1 while the valid verse 4 is
    // kept.
    EXPECT_EQ(Settings.StartPassage[0], Ref("JHN", 1, 4));
}

// A window whose state the tests set directly. It is registered by address, so the object has to
// stay alive until SaveFormLayout has queried it.
class FakeForm : public IFormWindow {
public:
    bool visible = true, minimized = false, maximized = false;
    TFormBounds bounds{1, 2, 300, 400};
    bool IsVisible() const override { return visible; }
    bool IsMinimized() const override { return minimized; }
    bool IsMaximized() const override { return maximized; }
    TFormBounds Bounds() const override { return bounds; }
};

TEST_F(MainSettingsTest, SaveFormLayoutGathersWindowsAndLists) {
    FakeForm main, selector;
    main.maximized = true;
    selector.visible = false;
    selector.bounds = {5, 6, 700, 800};
    RegisterFormWindow(0, &main);
    RegisterFormWindow(3, &selector);
    FormShown[3] = true; // shown and closed again
    FormStatus[4] = 2;
    Settings.StrongNoteCount = 3;
    Settings.StrongNoteFolders[3] = "OLD";
    // The callback supplies folder names with a flag, and only flagged ones are kept. OLD drops
    // out, HEBREW moves up to slot 2, and slot 3, filled before, must be emptied so that no stale
    // name follows the new count.
    SaveLayoutSeams.StrongFolders = [](std::vector<std::pair<std::string, bool>>& f) {
        f = {{"GREEK", true}, {"OLD", false}, {"HEBREW", true}};
        return true;
    };
    CurrentRef = Ref("JHN", 1, 14);
    SaveFormLayout();
    EXPECT_EQ(FormStatus[0], 3);
    // A closed window is saved with status 0, yet its bounds are still taken because it was shown
    // earlier.
    EXPECT_EQ(FormStatus[3], 0);
    EXPECT_EQ(FormStatus[4], 2) << "a form without a window keeps its state";
    EXPECT_EQ(FormBounds[3], (TFormBounds{5, 6, 700, 800}));
    EXPECT_EQ(Settings.StrongNoteCount, 2);
    EXPECT_EQ(Settings.StrongNoteFolders[2], "HEBREW");
    EXPECT_EQ(Settings.StrongNoteFolders[3], "");
    // The current passage is saved in the second start passage, index 1.
    EXPECT_EQ(Settings.StartPassage[1], Ref("JHN", 1, 14));
}

// Fault: every exit wrote the windows never opened with the places the
// program had given them (the word editor 244 x 50 in the screen's top right
// corner), which differ from the factory places and so were taken for the
// user's at the next start: the word editor then opened far from its word, cut.
// A place is the user's once the form was shown, in every later session; one
// never shown keeps its first-place rule however many sessions write it.
TEST_F(MainSettingsTest, APlaceIsTheUsersOnceTheFormWasShown) {
    DesktopRects = {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), false};
    FakeForm editor, search, settings;
    editor.visible = false;
    editor.bounds = {1704, 0, 244, 50}; // where the program put it, never shown
    search.visible = true;               // open at exit
    search.bounds = {700, 400, 600, 350};
    settings.visible = false;            // shown, moved and closed during the session
    settings.bounds = {300, 200, 572, 447};
    RegisterFormWindow(8, &editor);
    RegisterFormWindow(14, &search);
    RegisterFormWindow(7, &settings);
    IniStore user;
    ReadSettings(user);
    // Reading the empty store gives the place the program would choose by itself; the editor must
    // return to exactly this after each session.
    const TFormBounds editorDefault = FormBounds[8];
    FormShown[7] = true;
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        // Each pass acts out an exit and the next start: gather the windows, write, clear the
        // shown flags, read. Gathering has to come first, since the writer works from the global
        // tables and not from the windows.
        SaveFormLayout();
        WriteSettingsTo(user, false);
        // Clearing the flags leaves the file as the only record that form 7 was ever shown,
        // because its flag is set just once, before the loop.
        FormShown = {};
        ReadSettings(user);
        EXPECT_FALSE(FormBoundsStored[8]) << "a window never shown got a place of the user's";
        EXPECT_EQ(FormBounds[8], editorDefault) << "the never shown window's place was taken from the window";
        EXPECT_TRUE(FormBoundsStored[14]);
        EXPECT_EQ(FormBounds[14], search.bounds);
        EXPECT_TRUE(FormBoundsStored[7]) << "a window shown in an earlier session lost its place";
        EXPECT_EQ(FormBounds[7], settings.bounds);
        // From the second pass on, the search form is neither open nor flagged by this test, so
        // its place must survive on the strength of what the first pass stored.
        search.visible = false; // later sessions do not open it
    }
    // The factory file holds no place of a user's.
    IniStore factory;
    // The tables still hold the places of forms 7 and 14 at this point, so the factory flag alone
    // has to keep them from being read back as the user's.
    WriteSettingsTo(factory, true);
    ReadSettings(factory);
    for (int tag = 0; tag < FormBoundsCount; ++tag) EXPECT_FALSE(FormBoundsStored[tag]) << "tag " << tag;
}

} // namespace
} // namespace vlk::test
