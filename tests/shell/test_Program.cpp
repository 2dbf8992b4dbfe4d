// The program started in this process on a copy of the sample folder: the
// real start-up, the real main window driven through its actions, and the
// settings written when it closes.
#include "platform/core/IniStore.h"
#include "platform/qt/InstanceSlots.h"
#include "platform/qt/UrlOpener.h"
#include "render/CIntLinWin.h"
#include "render/cTrnNoteWin.h"
#include "render/CpaintboxX.h"
#include "render/UfCellView.h"
#include "render/UTxtDrw.h"
#include "render/UWtext.h"
#include "render/UTxtBox.h"
#include "render/UViewTables.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "search/engine/cSearch.h"
#include "shell/UStartUp.h"
#include "shell/UfDialogAbort.h"
#include "shell/Ufmain.h"
#include "shell/ufSplash.h"
#include "editing/ufrichedit.h"
#include "store/CBookRef.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cGndStream.h"
#include "store/cIntLin.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;
namespace fs = std::filesystem;

// The sample folder as the build names it. Each test gives it to StartedProgram and then changes
// files only under p.dir and p.UserDir(), so a test that deletes a text or edits settings leaves
// the sample as it was for the next one.
const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Takes the comparison from TPassageHistory instead of comparing fields here, so the checks follow
// that rule if it ever changes.
bool SameVerse(const TVerseRef& a, const TVerseRef& b) { return TPassageHistory::SameVerse(a, b); }

// Stands in for the desktop's URL opener and keeps the addresses in the order asked for. Open
// reports success, so the caller goes on as if a browser had come up. SetUrlOpener is given a
// plain pointer to it, so it has to be unregistered before it goes out of scope.
class RecordingOpener : public UrlOpener {
public:
    std::vector<QUrl> opened;
    bool Open(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
};

// Every file under a folder with its contents.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    // Keyed by full path, so comparing two snapshots finds an added, removed or renamed file as
    // well as changed contents. Empty folders leave no entry. A path that is missing or is not a
    // folder makes the iterator throw.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().string()] = StartedProgram::Read(e.path().string());
    return out;
}

// Pixels of the image that differ from its corner (the background).
int DrawnPixels(const QImage& img) {
    // The background is read two pixels in from the right and bottom edges, so the image must be
    // at least 2 by 2 and that spot must be unpainted. With text there, the count would be of
    // background pixels instead.
    const QRgb bg = img.pixel(img.width() - 2, img.height() - 2);
    int n = 0;
    // Looks at every second pixel of every second row, about a quarter of the image: 100 by 100
    // gives 2500 samples. A threshold for the result is therefore in samples, not in pixels of the
    // image.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixel(x, y) != bg) ++n;
    return n;
}

// The lambda given to Run checks the running program; the checks after Run see what closing left
// behind, namely the settings files and the cleared globals. That split matters because the
// passage and the window coordinates are read back from the file after the close.
TEST(Program, StartsOnTheSampleGoesToAPassageAndSavesAtClose) {
    StartedProgram p(kSample);
    // Default.ini is a folder here, despite its name. It is recorded before the run so that the
    // comparison at the end can show that neither start nor close wrote into the factory settings.
    const auto factory = Snapshot(p.dir.Path() + "Default.ini");
    std::vector<QString> titles;
    // The name used during start-up is already replaced when the lambda runs, so it can only be
    // caught through the signal. The connection holds a reference to titles and has no receiver
    // object to end it, hence the explicit disconnect after the run.
    auto conn = QObject::connect(qApp, &QGuiApplication::applicationDisplayNameChanged,
                                 [&] { titles.push_back(QGuiApplication::applicationDisplayName()); });
    const int code = p.Run([&] {
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), "[1] VLK");
        EXPECT_EQ(FrmVLKMain->windowTitle(), "Velkor");
        EXPECT_TRUE(SameVerse(CurrentRef, VerseAt("JHN", 1, 1))) << CurrentRef.BookCode.str();
        EXPECT_EQ(AppInfo.StartingUp, 0);
        EXPECT_TRUE(p.notes.messages.empty()) << p.notes.messages.front().text;

        // Every object of the start-up exists.
        EXPECT_TRUE(IntLin && GndStream && BookRef && Wtext && TxtBox && TxtDrw && SearchEngine && RenderTxt);
        for (int n = 0; n <= 10; ++n) EXPECT_NE(CalcPos[n], nullptr) << n;
        // Starts at 1, unlike CalcPos above, whose element 0 is also in use.
        for (int n = 1; n <= 10; ++n) EXPECT_NE(WordGP[n], nullptr) << n;
        EXPECT_NE(FrmVLKsplash, nullptr);
        EXPECT_NE(FrmDialogAbort, nullptr);
        EXPECT_EQ(IntLin->Lines.Count(), 6);  // the main list and five sublinear lines

        // A reference as the user types it arrives through the passage road.
        FrmVLKMain->GotoPosition(VerseAt("JHN", 1, 14), 3, true, true);
        EXPECT_TRUE(SameVerse(CurrentRef, VerseAt("JHN", 1, 14)));
        EXPECT_TRUE(SameVerse(FrmVLKMain->IntLinWin->PassageRef, VerseAt("JHN", 1, 14)));
        // The reference and the numeric position are separate globals; a passage change has to
        // move both, or code that reads the position would work on the old verse.
        EXPECT_EQ(CurrentPos, RefToPos(0, VerseAt("JHN", 1, 14)));
        // The first verse start laid out is 1:14.
        int first = -1;
        // The test on first in the loop condition ends the search at the first match. If no cell
        // is a verse start, first stays -1, and the assertion below keeps it from being used as an
        // index.
        for (int i = 0; i < LastCell[0] && first < 0; ++i)
            if (LayoutCells[0][i].Kind == ckVerseStart) first = i;
        // A failed ASSERT inside the lambda leaves only the lambda. Run still returns, and the
        // checks after it are carried out too.
        ASSERT_GE(first, 0);
        EXPECT_EQ(LayoutCells[0][first].Chapter, 1);
        EXPECT_EQ(LayoutCells[0][first].Verse, 14);

        const QImage whole = FrmVLKMain->grab().toImage();
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/../../test-output");
        // The picture is kept for a person to look at. The result of save is not checked, so a
        // folder that cannot be written does not fail the test.
        whole.save(QCoreApplication::applicationDirPath() + "/../../test-output/vlk-jhn1-14.png");
        // grab() delivers device pixels while size() is in logical ones: a window of 800 by 600 at
        // a ratio of 2 gives an image of 1600 by 1200.
        EXPECT_EQ(whole.size(), FrmVLKMain->size() * FrmVLKMain->devicePixelRatio());
        const QImage area = FrmVLKMain->IntLinWin->PaintBox->grab().toImage();
        EXPECT_GT(DrawnPixels(area), 500);
    });
    QObject::disconnect(conn);
    EXPECT_TRUE(p.startedUp);
    EXPECT_EQ(code, 0);
    // Guards the index size() - 2 below. Looking at the last two names also shows that nothing
    // renamed the program again between the end of start-up and the disconnect.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[titles.size() - 2], "(1) VLK");
    EXPECT_EQ(titles.back(), "[1] VLK");

    IniStore ini(p.UserDir() + "VLK.ini");
    // The fallback -1 is not a value the program is expected to write, so a missing file or key
    // fails here instead of passing for a real mode.
    EXPECT_EQ(ini.ReadInteger("Misc", "StartUpMode", -1), 2);
    EXPECT_EQ(ini.ReadString("Passage", "bks0", ""), "JHN");
    EXPECT_EQ(ini.ReadInteger("Passage", "cr0", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Passage", "vs0", 0), 14);
    for (const char* k : {"F0.l", "F0.t", "F0.w", "F0.h"}) EXPECT_TRUE(ini.ValueExists("Form Coordinates", k)) << k;
    EXPECT_GE(ini.ReadInteger("Form Coordinates", "F0.w", 0), 100);
    EXPECT_EQ(ini.ReadString("misc", "presetName", ""), "NT");
    EXPECT_TRUE(fs::exists(p.UserDir() + "NT.pre"));
    EXPECT_EQ(Snapshot(p.dir.Path() + "Default.ini"), factory);
    // The globals have to be null after a close, because further tests start the program again in
    // this same process and a stale pointer would outlive its object.
    EXPECT_EQ(FrmVLKMain, nullptr);
    EXPECT_EQ(IntLin, nullptr);
}

TEST(Program, AFailedLastStartAskedNoKeepsTheSettings) {
    StartedProgram p(kSample);
    fs::create_directories(p.UserDir());
    // A first run writes the user's settings; then a start that did not complete.
    ASSERT_EQ(p.Run([] { FrmVLKMain->GotoPosition(VerseAt("JHN", 1, 5), 3, true, true); }), 0);
    {
        // Mode 1 is what an unfinished start leaves, and a completed one ends on 2. Writing 1 by
        // hand after a normal run gives a failed start together with good settings, which the
        // answer No must then preserve.
        IniStore ini(p.UserDir() + "VLK.ini");
        ini.WriteInteger("Misc", "StartUpMode", 1);
        ASSERT_TRUE(ini.Save());
    }
    // Drops whatever the first run reported, so that messages[0] below is the first message of the
    // second start.
    p.notes.Clear();
    p.notes.answer = MsgResult::No;
    // John 1:5 comes from the first run's file. After a reset the program would open at John 1:1,
    // as the first test shows for fresh settings.
    const int code = p.Run([&] { EXPECT_TRUE(SameVerse(CurrentRef, VerseAt("JHN", 1, 5))); });
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(p.notes.messages.empty());
    EXPECT_EQ(p.notes.messages[0].text, "Last VLK startup failed. Do you want to reset you settings?");
    EXPECT_EQ(p.notes.messages[0].kind, MsgKind::Confirm);
    EXPECT_EQ(IniStore(p.UserDir() + "VLK.ini").ReadInteger("Misc", "StartUpMode", -1), 2);
}

TEST(Program, NoOriginalTextEndsAtOnceAndLeavesStartUpMode) {
    StartedProgram p(kSample);
    // The folder is removed and made again empty, so the start meets an existing folder without
    // texts, not a missing path.
    fs::remove_all(p.dir.Path() + "interlinear");
    fs::create_directories(p.dir.Path() + "interlinear");
    const int code = p.Run([] { ADD_FAILURE() << "the program should not have started"; });
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(p.startedUp);
    ASSERT_FALSE(p.notes.messages.empty());
    EXPECT_EQ(p.notes.messages.back().text, "No interlinear text found!");
    // -1 is the fallback, so no mode was stored: neither the 1 of a start that broke off nor the 2
    // of a completed one. StartingUp must be back at 0 on this early way out as well, since it is
    // a global that the next test inherits.
    EXPECT_EQ(IniStore(p.UserDir() + "VLK.ini").ReadInteger("Misc", "StartUpMode", -1), -1);
    EXPECT_EQ(AppInfo.StartingUp, 0);
    EXPECT_EQ(FrmVLKMain, nullptr);
}

TEST(Program, SecondCopyNumbersItselfAndKeepsItsOwnSettings) {
    StartedProgram p(kSample);
    // Taken before Run, so that the program finds slot 1 occupied and gets 2. It must stay held
    // for the whole run and is released only afterwards.
    TInstanceSlot first;  // another copy holds slot 1
    ASSERT_EQ(first.Acquire(), 1);
    const int code = p.Run([] {
        EXPECT_EQ(AppInfo.InstanceNo, 2);
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), "[2] VLK");
        EXPECT_EQ(FrmVLKMain->windowTitle(), "  [2]  Velkor");
    });
    EXPECT_EQ(code, 0);
    // The copy number is part of the file name: copy 2 writes VLK.ini2, and the absence of VLK.ini
    // shows that it did not touch the first copy's settings.
    EXPECT_EQ(IniStore(p.UserDir() + "VLK.ini2").ReadInteger("Misc", "StartUpMode", -1), 2);
    EXPECT_FALSE(fs::exists(p.UserDir() + "VLK.ini"));
    first.Release();
    // InstanceNo outlives the run, so it is put back to 1 for the tests that follow in this
    // process.
    AppInfo.InstanceNo = 1;
}

// One session goes through all the commands, and the steps share the options of IntLin, the
// variant names and Shared. A step that changes one of them can affect those after it, so new
// steps should restore what they alter, as the Hebrew step does.
TEST(Program, WindowCommands) {
    StartedProgram p(kSample);
    RecordingOpener opener;
    SetUrlOpener(&opener);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        // Only commands with a handler are in the menus; empty submenus are hidden.
        std::set<std::string> shown;
        for (QMenu* menu : m.Menus) {
            for (QAction* a : menu->actions()) {
                // Separators and entries that merely open a submenu are left out. The variant
                // actions are skipped because their visibility depends on the loaded text; they
                // are checked by number further down.
                if (a->isVisible() && !a->isSeparator() && !a->menu() && !a->objectName().startsWith("actVariant"))
                    shown.insert(a->objectName().toStdString());
            }
        }
        // The sample's NT preset shows six lines: six line switches; its two presets fill the Preset menu.
        EXPECT_EQ(shown, (std::set<std::string>{"actExit", "actPrint", "act_ShowAllCellView", "actContents", "actDatabaseInfo",
                                                "actShowAbout", "actShowAssistant", "Act_KoineFont",
                                                "Act_ModernGreekFont", "Act_ShowWordsConnected", "act_BkClrFill",
                                                "act_BlankIfSameDn", "act_BlankIfSameUp", "act_CenterWords",
                                                "act_HookSigns", "act_Justify", "act_NextVerseNewLine",
                                                "act_RightToLeft", "act_ShowCompleteFields",
                                                "act_ShowNonEditedFields", "act_TextCommentsShow",
                                                "act_VariantSigns", "preset_NT", "preset_OT", "LineAction1",
                                                "LineAction2", "LineAction3", "LineAction4", "LineAction5",
                                                "LineAction6", "actSearch", "actSearchInterlinear",
                                                "actSearchTranslation", "act_ShowConcCheck",
                                                "actLogView", "actMemo",
                                                "actStrongNote", "actTranslationLinking", "TBX_Backup", "actTest"}));
        int menusShown = 0;
        for (QMenu* menu : m.Menus) menusShown += menu->menuAction()->isVisible() ? 1 : 0;
        // File, Search, Preset, Interlinear, View, Window, Help, Extra; " OT ", " NT "
        // and "BookMarks" are commands of the menu bar.
        EXPECT_EQ(menusShown, 8);
        for (const char* name : {"actOT", "actNT", "actBookMarks"}) {
            QAction* a = m.findChild<QAction*>(QString::fromLatin1(name));
            ASSERT_NE(a, nullptr) << name;
            EXPECT_TRUE(m.MenuBar->actions().contains(a)) << name;
            EXPECT_TRUE(a->isVisible()) << name;
        }
        EXPECT_TRUE(m.SpTBXSubmenuItem_Extra->menuAction()->isVisible()) << "Log View";

        m.Action("actShowAbout")->trigger();
        EXPECT_TRUE(FrmVLKsplash->isVisible());
        EXPECT_FALSE(FrmVLKsplash->ProgressBar->isVisible());
        FrmVLKsplash->hide();

        m.Action("actContents")->trigger();
        m.Action("actDatabaseInfo")->trigger();
        // Must be an ASSERT, as the two lines below index the list. The order of the entries is
        // the order of the triggers: contents first, then database info.
        ASSERT_EQ(opener.opened.size(), 2u);
        EXPECT_TRUE(opener.opened[0].toLocalFile().endsWith("/help/index.html"));
        EXPECT_TRUE(opener.opened[1].toLocalFile().endsWith("/help/DatabaseInfo/DataBaseInfo.html"));

        // The host's switch reaches the main window and the windows that joined it.
        ViewHost->SetMainWindowsEnabled(false);
        EXPECT_FALSE(m.isEnabled());
        EXPECT_FALSE(frmRichEdit->isEnabled());
        ViewHost->SetMainWindowsEnabled(true);
        EXPECT_TRUE(m.isEnabled());
        EXPECT_TRUE(frmRichEdit->isEnabled());

        // The same action switches the window on and off, so it is triggered twice, and the check
        // mark has to agree with the window's visibility each time.
        m.Action("act_ShowAllCellView")->trigger();
        EXPECT_TRUE(m.ShowAllCellViewChecked());
        EXPECT_TRUE(frmCellView->isVisible());
        EXPECT_EQ(frmCellView->windowTitle(), "All Cell View");
        m.Action("act_ShowAllCellView")->trigger();
        EXPECT_FALSE(m.ShowAllCellViewChecked());
        EXPECT_FALSE(frmCellView->isVisible());

        // Two variants: two actions shown, three hidden.
        CalcPos[0]->VariantCount = 0;
        CalcPos[0]->AddVariantName("TR");
        CalcPos[0]->AddVariantName("NA28");
        IntLin->Options.VariantShown(1) = true;
        IntLin->Options.VariantShown(2) = true;
        // The options were written directly, not through an action, so the menu learns of them
        // only by this call.
        m.SyncViewActions();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(m.VariantActions[static_cast<std::size_t>(i)]->isVisible(), i < 2) << i;
        EXPECT_EQ(m.VariantActions[1]->text(), "NA28");
        m.VariantActions[0]->trigger();  // one of two unchecked: both kept as the user asked
        EXPECT_FALSE(IntLin->Options.VariantShown(1));
        EXPECT_TRUE(IntLin->Options.VariantShown(2));
        // Before this click variant 1 is off and 2 is on. Switching 2 off would leave no text to
        // show, so variant 1 is turned on again and the pair ends as on, off.
        m.VariantActions[1]->trigger();  // none left: the other one comes back
        EXPECT_TRUE(IntLin->Options.VariantShown(1));
        EXPECT_FALSE(IntLin->Options.VariantShown(2));

        // A Hebrew text: the Greek font items are unavailable.
        EXPECT_TRUE(m.Action("Act_KoineFont")->isEnabled());
        // Set on the options directly, then passed to the menu by SyncViewActions. It is set back
        // afterwards so that the remaining steps run on a Greek text again.
        IntLin->Options.Hebrew = true;
        m.SyncViewActions();
        EXPECT_FALSE(m.Action("Act_KoineFont")->isEnabled());
        EXPECT_FALSE(m.Action("Act_ModernGreekFont")->isEnabled());
        IntLin->Options.Hebrew = false;
        m.SyncViewActions();

        // Translation menu: the translation, the separator, then the sample's notes text.
        const QList<QAction*> items = m.SpTBXpmenuTranslation->actions();
        ASSERT_EQ(items.size(), 3);
        EXPECT_TRUE(items[0]->text().startsWith("KJV"));
        EXPECT_TRUE(items[1]->isSeparator());
        EXPECT_EQ(items[2]->text(), "Notes");

        // A pick in the translation menu repaints the view of its group.
        int translations = 0, results = 0;
        // Counters take the place of the two repaint callbacks, so the test can tell which view a
        // pick refreshed without looking at any window.
        m.PaintTranslations = [&] { ++translations; };
        m.RefreshResults = [&] { ++results; };
        // Names the translation line the pick applies to; it is the second index in TrnNotes[1][2]
        // below.
        Shared.LastTrnLine = 2;
        const auto renders = m.IntLinWin->RenderCount;
        // PointerWindow decides what is repainted. With 1 the interlinear view renders once and
        // the results refresh; with 2 the translations are painted; with 3 only the results
        // follow. The counters are not reset between picks, so the final values are 1 render, 1
        // translation paint and 2 result refreshes.
        Shared.PointerWindow = 1;
        items[0]->trigger();
        EXPECT_EQ(m.IntLinWin->RenderCount, renders + 1);
        EXPECT_EQ(results, 1);
        EXPECT_EQ(TrnNotes[1][2].EntryNo, 1);
        EXPECT_EQ(TrnNotes[1][2].TrnNo, 1);
        Shared.PointerWindow = 2;
        items[0]->trigger();
        EXPECT_EQ(translations, 1);
        Shared.PointerWindow = 3;
        items[0]->trigger();
        EXPECT_EQ(results, 2);
        EXPECT_EQ(translations, 1);
        EXPECT_EQ(m.IntLinWin->RenderCount, renders + 1);

        // Leaves through the Exit command, so the mode 2 checked after the run also covers a close
        // started from the menu.
        m.Action("actExit")->trigger();
    });
    // The opener is a local of this test; the registration has to end before it is destroyed.
    SetUrlOpener(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(IniStore(p.UserDir() + "VLK.ini").ReadInteger("Misc", "StartUpMode", -1), 2);
}

TEST(Program, PassageRoadHistoryAndTestaments) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        // The start passage becomes the first entry when the timer fires.
        EXPECT_TRUE(m.TimerAddHistory->isActive());
        // The timer's handler is called directly, so the test does not wait for the interval to
        // pass. The passage current at the moment of the call is the one recorded.
        m.TimerAddHistoryTimer();
        ASSERT_EQ(m.History.Count(), 1);
        EXPECT_FALSE(m.tb_Back->isEnabled());
        EXPECT_FALSE(m.tb_Forward->isEnabled());

        // Keeps passage changes from loading presets while the history is tested; it is switched
        // on again for the testament part.
        Settings.AutoPresetLoad = false;
        m.GotoPosition(VerseAt("JHN", 1, 2), 3, true, true);
        m.GotoPosition(VerseAt("JHN", 1, 3), 3, true, true);
        m.TimerAddHistoryTimer();  // two changes within the interval: one entry
        ASSERT_EQ(m.History.Count(), 2);
        EXPECT_TRUE(SameVerse(m.History.At(0), VerseAt("JHN", 1, 3)));
        m.GotoPosition(VerseAt("JHN", 1, 3), 3, true, true);
        m.TimerAddHistoryTimer();  // back to the current entry: nothing
        EXPECT_EQ(m.History.Count(), 2);
        EXPECT_TRUE(m.tb_Back->isEnabled());
        EXPECT_FALSE(m.tb_Forward->isEnabled());

        // The newest entry is at index 0, so Back moves from John 1:3 at 0 to John 1:1 at 1. That
        // is the oldest entry, which leaves only Forward enabled. Moving neither adds nor removes
        // entries.
        m.tb_Back->trigger();
        EXPECT_TRUE(SameVerse(CurrentRef, VerseAt("JHN", 1, 1)));
        EXPECT_FALSE(m.tb_Back->isEnabled());
        EXPECT_TRUE(m.tb_Forward->isEnabled());
        EXPECT_EQ(m.History.Count(), 2);
        // Recording goes on after a move: a new passage lands at the current index.
        EXPECT_TRUE(m.HistoryRecording);
        // The list is 1:3, 1:1 with the index at 1. The new passage is inserted there, giving 1:3,
        // 1:5, 1:1 with the index still at 1. Nothing newer is cut off, so there is an entry on
        // both sides and both buttons are enabled.
        m.GotoPosition(VerseAt("JHN", 1, 5), 3, true, true);
        m.TimerAddHistoryTimer();
        ASSERT_EQ(m.History.Count(), 3);
        EXPECT_EQ(m.History.Index(), 1);
        EXPECT_TRUE(SameVerse(m.History.At(1), VerseAt("JHN", 1, 5)));
        EXPECT_TRUE(m.tb_Back->isEnabled() && m.tb_Forward->isEnabled());

        // The two Back/Forward pairs are never visible together.
        auto visible = [](QAction* a) { return a->isVisible(); };
        m.SetSearchListNavigation();
        EXPECT_FALSE(visible(m.tb_Back) || visible(m.tb_Forward));
        EXPECT_TRUE(visible(m.tb_SR_Back) && visible(m.tb_SR_Forward));
        // Stepping through search hits must not fill the passage history, so recording stops while
        // the search pair is shown and resumes with the history pair.
        EXPECT_FALSE(m.HistoryRecording);
        m.UpdateSearchListButtons();  // no search has run: no hits
        EXPECT_FALSE(m.tb_SR_Back->isEnabled() || m.tb_SR_Forward->isEnabled());
        m.SetHistoryNavigation();
        EXPECT_TRUE(visible(m.tb_Back) && visible(m.tb_Forward));
        EXPECT_FALSE(visible(m.tb_SR_Back) || visible(m.tb_SR_Forward));
        EXPECT_TRUE(m.HistoryRecording);

        // A book the original text lacks: its first passage is shown.
        m.GotoPosition(VerseAt("ROM", 8, 28), 3, true, true);
        // The fallback is position 1 of text 0, which is in John for this sample.
        EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, PosToRef(0, 1)));
        EXPECT_EQ(m.IntLinWin->PassageRef.BookCode.str(), "JHN");
        // The translations window follows it and does not stay on the book asked for.
        EXPECT_TRUE(SameVerse(m.TrnNoteWin->PassageRef, m.IntLinWin->PassageRef));
        EXPECT_TRUE(SameVerse(m.TrnNoteWin->TopRef, m.IntLinWin->PassageRef));

        // Testament switch with a loader that counts.
        std::vector<std::string> loads;
        // Only records the name and makes it the active preset. The assignment is needed: the
        // testament switch compares against ActivePreset, and without it the next Genesis passage
        // would ask for OT a second time.
        m.LoadPresetByName = [&](const std::string& name, bool) {
            loads.push_back(name);
            Settings.ActivePreset = name;
        };
        Settings.AutoPresetLoad = true;
        Settings.ActivePreset = "NT";
        Settings.ActiveNTPreset = "NT";
        Settings.ActiveOTPreset = "OT";
        m.GotoPosition(VerseAt("GEN", 1, 1), 3, true, true);
        EXPECT_EQ(loads, (std::vector<std::string>{"OT"}));
        m.GotoPosition(VerseAt("GEN", 1, 3), 3, true, true);  // same testament: nothing
        EXPECT_EQ(loads.size(), 1u);
        // The active preset is now OT. A comparison that ignored case would take "ot" for the same
        // preset and load nothing, so the second entry in loads proves the exact comparison.
        Settings.ActiveNTPreset = "ot";
        m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);  // names compare exactly: "ot" is not "OT"
        EXPECT_EQ(loads, (std::vector<std::string>{"OT", "ot"}));
        Settings.ActiveNTPreset = "";
        m.GotoPosition(VerseAt("JHN", 1, 2), 3, true, true);  // an empty name: nothing
        EXPECT_EQ(loads.size(), 2u);

        // A passage change during a preset load is shown when the load ends.
        Settings.ActivePreset = "OT";
        Settings.ActiveNTPreset = "NT";
        bool injected = false;
        // Imitates a preset load during which another passage arrives. The inner block is the load
        // itself; the replay has to come after it, when PresetLoadRunning has been put back by the
        // end of the scope.
        m.LoadPresetByName = [&](const std::string& name, bool) {
            {
                TFlagScope<bool> loading(PresetLoadRunning, true);
                Settings.ActivePreset = name;
                // Lets the passage arrive once only, even if the loader should be entered again by
                // the replay.
                if (!injected) {
                    injected = true;
                    m.GotoPosition(VerseAt("JHN", 1, 9), 2, true, true);
                    // While the flag is set, the passage is noted as pending. The redisplay on the
                    // next line must not use it up or overwrite it, or John 1:9 would be lost.
                    EXPECT_EQ(m.PendingGotoCount, 1);
                    m.ShowPassage(3, true, true);  // the load redisplays what it had
                }
            }
            m.ReplayPendingGoto();
        };
        m.GotoPosition(VerseAt("JHN", 1, 4), 3, true, true);  // NT from OT: loads, and 1:9 arrives meanwhile
        EXPECT_TRUE(injected);
        EXPECT_TRUE(SameVerse(CurrentRef, VerseAt("JHN", 1, 9)));
        EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 9)));
        EXPECT_EQ(m.PendingGotoCount, 0);
        EXPECT_EQ(CurrentPos, RefToPos(0, VerseAt("JHN", 1, 9)));
        // The loader refers to the local variable injected, so it is removed before this lambda
        // returns and the window closes.
        m.LoadPresetByName = nullptr;
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
