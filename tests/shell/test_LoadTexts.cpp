/*
 * Loads interlinear texts and translations from a temporary program folder and checks the tables
 * that result. LoadOriginalText works on IntLin->PendingLines and drops the lists it cannot load.
 * FindTranslations collects the names from which BuildTranslationTable makes its entries;
 * AssignTranslationColumns and ClampTranslationColumns then point the window columns at those
 * entries. The steps pass their results on through globals such as Settings, TranslationCount and
 * TrnNotes, so their order matters.
 */
#include "tests/shell/ShellFixture.h"

#include "render/Csettings.h"
#include "render/UViewTables.h"
#include "render/cTrnNote.h"
#include "shell/UApplySettings.h"
#include "shell/ULoadTexts.h"
#include "shell/UMainSettings.h"
#include "shell/UPresets.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"
#include "store/UEditServices.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace vlk::test {
namespace {

// Owns the ten position and word objects that the loading code reaches through the global pointers
// CalcPos and WordGP. The globals count from 1 and the arrays here from 0, so global n points at
// element n - 1.
class LoadTextsTest : public ShellTest {
protected:
    LoadTextsTest() {
        for (int n = 1; n <= 10; ++n) {
            calcpos[n - 1] = std::make_unique<TCalcpos>();
            wordgp[n - 1] = std::make_unique<TWordGP>();
            CalcPos[n] = calcpos[n - 1].get();
            WordGP[n] = wordgp[n - 1].get();
        }
    }
    ~LoadTextsTest() override {
        // This body runs before the unique_ptr members are destroyed, so the globals never point
        // at freed objects.
        for (int n = 1; n <= 10; ++n) {
            CalcPos[n] = nullptr;
            WordGP[n] = nullptr;
        }
    }
    // The pending line table of text TR with these sublinear list names, none visible.
    void PendingLines(const std::vector<std::string>& names) {
        IntLin->PendingTextName = "TR";
        TWl& w = IntLin->PendingLines;
        w.SetLineCount(static_cast<int>(names.size()) + 1);
        for (std::size_t i = 0; i < names.size(); ++i) {
            w.Line(static_cast<int>(i) + 1).FileName = names[i];
            w.Line(static_cast<int>(i) + 1).Visible = false;
        }
        w.Line(0).Visible = false;
    }
    std::string Log() const {
        std::string all;
        for (const std::string& l : log.lines) all += l + "\n";
        return all;
    }

    std::unique_ptr<TCalcpos> calcpos[10];
    std::unique_ptr<TWordGP> wordgp[10];
};

TEST_F(LoadTextsTest, TheSampleStartsOnItsFactoryFiles) {
    InstallSample();
    ASSERT_EQ(InitProgram(), TInitResult::Ok);
    ASSERT_TRUE(SettingsStore.IsOpen());
    // The store has to be open before its settings are read, and the preset is loaded before the
    // text it selects. The translations must be found before their table is built, and the table
    // must exist before columns are assigned to it and clamped.
    ReadSettings(SettingsStore.Ini());
    LoadActivePreset();
    ASSERT_TRUE(LoadOriginalText());
    FindTranslations();
    ReadRangesAndFonts(SettingsStore.Ini());
    SetupTranslations();
    UpdateStatusCaption();
    ApplyPendingSettings();
    ShowStartPassage();
    BuildTranslationTable();
    AssignTranslationColumns();
    ClampTranslationColumns();

    EXPECT_TRUE(notes.messages.empty());
    EXPECT_EQ(IntLin->TextName, "TR");
    ASSERT_EQ(IntLin->Lines.Count(), 6);
    EXPECT_EQ(IntLin->Lines.Line(2).FileName, "strong.wl");
    EXPECT_EQ(StrongLine, 2);
    EXPECT_EQ(StatusCaption, "TR : gloss / strong / Lemma / Parsing / transliteration");
    EXPECT_EQ(Settings.DockLayouts[1].Panels[SlotInt].ColCount, 1);
    EXPECT_EQ(Settings.DockLayouts[1].Panels[SlotInt].LayoutMode, 4);
    // A stored column name is a kind letter followed by the entry's name: "TKJV" is kind 'T' and
    // "KJV".
    EXPECT_EQ(Settings.DBname[1][1], "TKJV");
    ASSERT_EQ(TranslationCount, 1);
    EXPECT_EQ(TranslationNames[1], "KJV");
    EXPECT_EQ(WordGP[1]->Name, "KJV");
    EXPECT_EQ(TrnNoteTableCount, 2);
    EXPECT_EQ(TrnNoteTable[1], (TTrnNoteEntry{"KJV", 'T', 0}));
    EXPECT_EQ(TrnNoteTable[2].Kind, '-');
    EXPECT_EQ(TrnNotes[1][1].EntryNo, 1);
    EXPECT_EQ(TrnNotes[1][1].TrnNo, 1) << "KJV in column 1 of group 1";
    EXPECT_EQ(TrnNotes[1][1].Kind, 'T');
    TVerseRef john;
    john.BookCode = "JHN";
    john.Chapter = 1;
    john.Verse = 1;
    EXPECT_EQ(CurrentPos, RefToPos(0, john));
    EXPECT_EQ(IntLin->PosToRefText(CurrentPos).substr(0, 8), "JHN 1:1.");
    EXPECT_NE(Log().find("1 translations loaded - KJV - for more info"), std::string::npos) << Log();
    EXPECT_TRUE(CloseSettingsStore());
}

TEST_F(LoadTextsTest, MissingListsAreDroppedAndTheOthersCloseUp) {
    InstallSample();
    PendingLines({"gloss.wl", "gone2.wl", "Lemma.wl", "gone4.wl", "strong.wl"});
    ASSERT_TRUE(LoadOriginalText());
    const TWl& w = IntLin->PendingLines;
    ASSERT_EQ(w.Count(), 4);
    EXPECT_EQ(w.Line(1).FileName, "gloss.wl");
    EXPECT_EQ(w.Line(2).FileName, "Lemma.wl");
    EXPECT_EQ(w.Line(3).FileName, "strong.wl");
    EXPECT_EQ(StrongLine, 3);
    EXPECT_TRUE(w.Line(0).Visible) << "with no line visible the original text is";
    EXPECT_TRUE(notes.messages.empty());
    EXPECT_GT(IntLin->Entries[3].size(), 1u) << "the moved line was loaded in its new place";
}

// An import killed between its two saves left its marker and a new gloss.wl
// beside the old gloss.wlx: opening the text puts the pair from import-backup/
// back before it reads them, and says so.
TEST_F(LoadTextsTest, AnImportKilledBetweenItsSavesIsPutBackWhenTheTextOpens) {
    InstallSample();
    const std::string text = dir.Path() + "interlinear/TR/";
    const std::string wl = ReadFile(text + "gloss.wl"), wlx = ReadFile(text + "gloss.wlx");
    fs::create_directories(text + "import-backup");
    WriteFile(text + "import-backup/gloss.wl", wl);
    WriteFile(text + "import-backup/gloss.wlx", wlx);
    WriteFile(text + ".import.pending", "gloss.wl\r\n");
    WriteFile(text + "gloss.wl", "half an import");
    PendingLines({"gloss.wl"});
    ASSERT_TRUE(LoadOriginalText());
    EXPECT_EQ(ReadFile(text + "gloss.wl"), wl);
    EXPECT_EQ(ReadFile(text + "gloss.wlx"), wlx);
    EXPECT_FALSE(fs::exists(text + ".import.pending"));
    // A single message also shows that gloss.wl loaded without a complaint after it was put back.
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "An import into " + IntLin->DataDir + "TR/" +
                                          "gloss.wl was interrupted; gloss.wl and gloss.wlx were put back as they "
                                          "were before it (from import-backup/).");
    EXPECT_EQ(IntLin->PendingLines.Line(1).FileName, "gloss.wl");
    EXPECT_GT(IntLin->Entries[1].size(), 1u) << "the list put back was loaded";
}

TEST_F(LoadTextsTest, ACorruptListIsReportedOnceAndDropped) {
    InstallSample();
    WriteFile(dir.Path() + "interlinear/TR/bad.wl", "not a word list at all");
    PendingLines({"bad.wl", "gloss.wl"});
    ASSERT_TRUE(LoadOriginalText());
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, IntLin->DataDir + "TR/bad.wl Could not load the Sublinear");
    EXPECT_EQ(IntLin->PendingLines.Count(), 2);
    EXPECT_EQ(IntLin->PendingLines.Line(1).FileName, "gloss.wl");
}

TEST_F(LoadTextsTest, WithoutAMainListOrATextTheLoadFails) {
    InstallSample();
    // The name matches no text folder, so the load turns to the first listed text, TR. That one
    // lacks its main list, so the load still fails, and the pending preset load is called off as
    // well.
    IntLin->PendingTextName = "Unlisted";
    Settings.PendingAutoPresetLoad = true;
    fs::remove(dir.Path() + "interlinear/TR/TR.WL0");
    EXPECT_FALSE(LoadOriginalText());
    EXPECT_EQ(IntLin->PendingTextName, "TR") << "the first listed text";
    EXPECT_FALSE(Settings.PendingAutoPresetLoad);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "TR.WL0  Could not load the Main text");

    fs::remove_all(dir.Path() + "interlinear");
    // A folder whose name starts with a dot does not count as a text, so nothing is left to fall
    // back on.
    fs::create_directories(dir.Path() + "interlinear/.hidden");
    notes.Clear();
    EXPECT_FALSE(LoadOriginalText());
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "No original text available. Program will terminate.");
}

TEST_F(LoadTextsTest, TenTranslationsAreTakenInNameOrder) {
    // Makes T112.t down to t101.t, odd numbers with a small "t", even ones with a capital, and
    // number 3 with the extension ".T". Creation order is the reverse of the expected one, and a
    // case-sensitive sort would put T102 before t101. Numbers 111 and 112 fall past the limit of
    // ten.
    for (int i = 12; i >= 1; --i) dir.MakeDir((i % 2 ? "t" : "T") + std::to_string(100 + i) + (i == 3 ? ".T" : ".t"));
    dir.MakeDir("notes.txt");
    FindTranslations();
    ASSERT_EQ(TranslationCount, 10);
    EXPECT_EQ(TranslationNames[1], "t101");
    EXPECT_EQ(TranslationNames[2], "T102");
    EXPECT_EQ(TranslationNames[3], "t103");
    EXPECT_EQ(TranslationNames[10], "T110");
    EXPECT_NE(Log().find("10 translations loaded - t101 \xE2\x97\x8F T102"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("t111"), std::string::npos);
    SetupTranslations(); // empty folders: silent, tables empty
    for (const auto& m : notes.messages) ADD_FAILURE() << m.text;
}

TEST_F(LoadTextsTest, ColumnsFindTheirEntriesOrFallBackToTheFirst) {
    ResetTrnNotes();
    TranslationCount = 2;
    TranslationNames[1] = "KJV";
    TranslationNames[2] = "ASV";
    BuildTranslationTable();
    // The table just built fills entries 1 to 3, the third being the separator, so the entries
    // added by hand start at 4.
    TrnNoteTable[4] = {"Notes.N", 'N', 0};
    TrnNoteTable[5] = {"olb", 'V', 8};
    TrnNoteTableCount = 5;
    // "tasv" finds entry 2, ASV, since case is ignored. "TGone" matches nothing and falls back to
    // entry 1. "Oolb" is looked up as kind 'V' and finds entry 5, and "NNotes.N" finds entry 4.
    Settings.DBname[1][1] = "tasv";
    Settings.DBname[1][2] = "TGone";
    Settings.DBname[1][3] = "Oolb";
    Settings.DBname[2][1] = "NNotes.N";
    AssignTranslationColumns();
    EXPECT_EQ(TrnNotes[1][1].EntryNo, 2);
    EXPECT_EQ(TrnNotes[1][1].TrnNo, 2);
    EXPECT_EQ(TrnNotes[1][2].EntryNo, 1) << "a translation no longer present";
    EXPECT_EQ(TrnNotes[1][2].TrnNo, 1);
    EXPECT_EQ(TrnNotes[1][3].EntryNo, 5);
    EXPECT_EQ(TrnNotes[1][3].Kind, 'V');
    EXPECT_EQ(TrnNotes[1][3].BlockSize, 8);
    EXPECT_EQ(TrnNotes[1][3].NotesNo, 3) << "a notes column keeps its column number";
    EXPECT_EQ(TrnNotes[2][1].EntryNo, 4);
    EXPECT_EQ(TrnNotes[2][1].ColName.str(), "Notes.N");

    // The names go back as they were matched: "O" becomes the database kind.
    SaveFormLayout();
    EXPECT_EQ(Settings.DBname[1][1], "TASV");
    EXPECT_EQ(Settings.DBname[1][3], "Volb");

    // Without translations a translation column shows nothing.
    TranslationCount = 0;
    // Column 1 of group 1 still asks for "TASV", but with no translation to fall back on its
    // number becomes 0 instead of 1.
    BuildTranslationTable();
    AssignTranslationColumns();
    EXPECT_EQ(TrnNotes[1][1].TrnNo, 0);
}

TEST_F(LoadTextsTest, ClampingColumnsPastTheTable) {
    ResetTrnNotes();
    TranslationCount = 2;
    TranslationNames[1] = "KJV";
    TranslationNames[2] = "ASV";
    BuildTranslationTable(); // 1 KJV, 2 ASV, 3 separator
    TrnNoteTable[4] = {"Notes.N", 'N', 0};
    TrnNoteTableCount = 4;
    struct Case {
        int group, column, entry, trn;
        int entryAfter, trnAfter;
    } cases[] = {
        {1, 1, 2, 2, 2, 2},  // inside the table: kept
        {1, 2, 4, 2, 4, 2},  // a notes entry of group 1
        {1, 3, 9, 2, 1, 1},  // past the table
        {2, 1, 5, 2, 1, 1},
        {3, 1, 1, 1, 1, 1},
        {3, 2, 9, 7, 1, 2},  // takes group 1's translation, not its entry number 4
        {3, 3, 9, 7, 1, 1},  // group 1's column 3 was reset above
    };
    // All rows are stored before the one clamping call, because group 3 takes its translation from
    // group 1 as already clamped. Row 3/2 asks for entry 9 of 4: its entry becomes 1, and its
    // translation becomes the 2 of column 1/2.
    for (const Case& c : cases) {
        TrnNotes[c.group][c.column].EntryNo = static_cast<std::uint8_t>(c.entry);
        TrnNotes[c.group][c.column].TrnNo = static_cast<std::uint8_t>(c.trn);
    }
    ClampTranslationColumns();
    for (const Case& c : cases) {
        EXPECT_EQ(TrnNotes[c.group][c.column].EntryNo, c.entryAfter) << c.group << "/" << c.column;
        EXPECT_EQ(TrnNotes[c.group][c.column].TrnNo, c.trnAfter) << c.group << "/" << c.column;
    }
}

TEST_F(LoadTextsTest, WizardFilesAndCharacterTables) {
    InstallSample();
    IntLin->TextDir = dir.Path() + "interlinear/TR/";
    Tsubl& line = IntLin->Lines.Line(1);
    line.FileName = "gloss.wl";
    line.CharTableCount = 3;
    line.CharTableText1 = "a b";
    line.ListType = "ORG";
    line.CharTableText2 = "c";
    // There is no wizard file yet, so the answer is false; even so, OrgCharTable afterwards holds
    // the line's count and both texts.
    EXPECT_FALSE(LineHasWizard(1));
    EXPECT_EQ(OrgCharTable, (TCharTableSet{3, "a b", "c"}));
    WriteFile(IntLin->TextDir + "gloss.wzd", "[wizard]\n1=first\n");
    EXPECT_TRUE(LineHasWizard(1));
    // The file alone is not enough: with key 1 empty the line counts as having no wizard.
    WriteFile(IntLin->TextDir + "gloss.wzd", "[wizard]\n1=\n");
    EXPECT_FALSE(LineHasWizard(1));
}

} // namespace
} // namespace vlk::test
