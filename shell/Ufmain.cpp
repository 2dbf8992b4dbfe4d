/*
 * Builds the main window with its menus, toolbar and docked text windows, and links them to other
 * modules through function hooks. A passage enters at GotoPosition, which notes it for the
 * history, then either holds it while a preset loads or sets it as the current passage and, if
 * asked to show it, switches the preset or calls ShowPassage to paint. Back and Forward send
 * stored passages down the same road with recording off. SyncViewActions carries the settings into
 * the menu actions. Many handlers return at once while AppInfo.StartingUp is set, because the
 * start-up display does its own layout in FirstDisplay.
 */
#include "shell/Ufmain.h"

#include "platform/core/Files.h"
#include "platform/qt/UrlOpener.h"
#include "render/CIntLinWin.h"
#include "search/CCView.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UFormPlace.h"
#include "render/UfCellView.h"
#include "render/UViewTables.h"
#include "render/Ufocus.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "search/engine/cSearch.h"
#include "shell/UActions.h"
#include "shell/UApplySettings.h"
#include "shell/ULoadTexts.h"
#include "shell/UMainSettings.h"
#include "shell/UPresets.h"
#include "shell/USearchForms.h"
#include "shell/UShutDown.h"
#include "shell/UStartUp.h"
#include "shell/UMainSeams.h"
#include "shell/ufSettings.h"
#include "shell/ufSplash.h"
#include "store/CBookRef.h"
#include "store/UVerseRef.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace vlk {

// Set by the constructor; the destructor clears it if it still points to the window being
// destroyed.
TFrmVLKMain* FrmVLKMain = nullptr;
std::string UpdatesUrl = VLK_UPDATES_URL;

namespace {

// Windows that are enabled and disabled together, without null pointers or repeats. The list does
// not own them, so a widget has to outlive its entry.
std::vector<QWidget*> mainWindows;

// The main window as the layout saver sees it (Tag 0): its geometry, not its frame.
class MainFormWindow : public IFormWindow {
public:
    explicit MainFormWindow(QWidget* w) : w_(w) {}
    bool IsVisible() const override { return w_->isVisible(); }
    bool IsMinimized() const override { return w_->isMinimized(); }
    bool IsMaximized() const override { return w_->isMaximized(); }
    TFormBounds Bounds() const override {
        return PlaceOf(w_);
    }

private:
    QWidget* w_;
};

// Actions of the view options the settings put on, by object name.
const char* const kViewOptionActions[] = {
    "Act_ModernGreekFont", "act_CenterWords", "act_Justify", "Act_ShowWordsConnected", "act_NextVerseNewLine",
    "act_TextCommentsShow", "act_TextCommentsSrch", "act_HookSigns", "act_BkClrFill", "act_VariantSigns",
    "act_ShowNonEditedFields", "act_BlankIfSameUp", "act_BlankIfSameDn", "act_ShowCompleteFields",
    "act_STagBoldFont", "act_STagRedLine", "act_STagYellowBG", "act_RightToLeft", "act_UniqueWordUnderline",
    "act_Synchronize", "act_Synchronize2VLK", "Act_AutoOrganize", "act_FloatingCVbox", "act_FlipWords",
    "SpTBXItem_VarHor", "SpTBXItem_VarVM1", "SpTBXItem_VarVM2"};
// Items the settings show when they are in a menu.
const char* const kShownItems[] = {"TBX_Backup", "TBXItemImport", "TBXItemExportInt", "act_ShowWordList",
                                   "act_ShowAllCellView"};

const QColor kSecondCopyColour(0xC0, 0xDC, 0xB4);

} // namespace

// ---------------------------------------------------------------------------

std::string MainCaption(const std::string& fullName, int instanceNo) {
    // Instance 2 with the name "VLK" gives "  [2]  VLK"; instance numbers below 2 give the bare
    // name.
    if (instanceNo >= 2) return "  [" + std::to_string(instanceNo) + "]  " + fullName;
    return fullName;
}

// Flips the sender's check, then makes sure that at least one of the first n is on. With two
// variants, unticking the last one ticks the other: {on, off} with sender 0 becomes {off, on}.
// With any other count the first is ticked, even if it was the one just unticked. A sender outside
// 0 to 4 flips nothing, and n = 0 forces nothing.
std::array<bool, 5> VariantChecks(std::array<bool, 5> checks, int n, int sender) {
    if (sender >= 0 && sender < 5) checks[static_cast<std::size_t>(sender)] = !checks[static_cast<std::size_t>(sender)];
    n = std::clamp(n, 0, 5);
    const bool any = std::any_of(checks.begin(), checks.begin() + n, [](bool b) { return b; });
    if (n >= 1 && !any) {
        if (n == 2)
            checks[sender == 1 ? 0 : 1] = true;
        else
            checks[0] = true;
    }
    return checks;
}

// Pulls the point back just far enough for the selector to fit at the right and bottom edges. On a
// 1920 x 1080 screen at (0, 0), a 300 x 200 selector asked for at (1800, 1000) goes to (1620,
// 880).
QPoint PlaceSelectorBelowMenu(QPoint p, QSize selector, const QRect& screen) {
    const int maxX = screen.x() + screen.width() - selector.width();
    const int maxY = screen.y() + screen.height() - selector.height();
    return {std::min(p.x(), maxX), std::min(p.y(), maxY)};
}

std::string TestamentPresetTarget(bool newTestament, const std::string& ntName, const std::string& otName,
                                  const std::string& active) {
    const std::string& target = newTestament ? ntName : otName;
    // An empty result means that no switch is needed: either no preset is named for that testament
    // or it is already active. Without the second test a passage change would load the same preset
    // again.
    if (target.empty() || target == active) return {};
    return target;
}

bool InNewTestament(TCalcpos& table, const std::string& code) {
    static const char* const nt[] = {"MAT", "MRK", "LUK", "LUC", "JHN", "ACT", "ROM", "1CO", "2CO",
                                     "GAL", "EPH", "PHP", "COL", "1TH", "2TH", "1TI", "2TI", "TIT",
                                     "PHM", "HEB", "JAS", "1PE", "2PE", "1JN", "2JN", "3JN", "JUD", "REV"};
    // A table that contains Matthew can answer for itself, and asking it also moves it to the
    // given book through SetBks. A table without Matthew is not asked: the code is looked up in
    // the fixed list instead, without regard to case, and the table stays where it was.
    for (int i = 1; i <= std::min(table.BookCount, kMaxBooks); ++i) {
        if (table.Books[i].Code.str() == "MAT") {
            table.SetBks(code);
            return table.InNewTestament;
        }
    }
    const std::string up = ToUpperAscii(code);
    return std::any_of(std::begin(nt), std::end(nt), [&](const char* c) { return up == c; });
}

bool TPassageHistory::SameVerse(const TVerseRef& a, const TVerseRef& b) {
    return a.BookCode == b.BookCode && a.Chapter == b.Chapter && a.Verse == b.Verse;
}

// Puts the passage in at the current index, so the entry that was current becomes the next one
// Back leads to, while newer entries stay ahead for Forward. With C, B, A and index 1 at B, adding
// D gives C, D, B, A with index 1 at D. A repeat of the current verse is refused and returns
// false.
bool TPassageHistory::Add(const TVerseRef& ref) {
    if (!entries_.empty() && SameVerse(entries_.at(static_cast<std::size_t>(index_)), ref)) return false;
    if (index_ < 0) index_ = 0;
    entries_.insert(entries_.begin() + index_, ref);
    return true;
}

// Newer entries stand at lower indexes, so Back moves towards Count() - 1 and Forward towards 0.
bool TPassageHistory::CanBack() const { return Count() >= 2 && index_ < Count() - 1; }
bool TPassageHistory::CanForward() const { return Count() >= 2 && index_ > 0; }

// When no step is possible the index stays put and the current entry comes back, so callers that
// need to know whether a move happened must ask CanBack first, as MoveHistory does.
const TVerseRef& TPassageHistory::Back() {
    if (CanBack()) ++index_;
    return At(index_);
}

const TVerseRef& TPassageHistory::Forward() {
    if (CanForward()) --index_;
    return At(index_);
}

// ---------------------------------------------------------------------------

void AddMainWindow(QWidget* w) {
    if (w && std::find(mainWindows.begin(), mainWindows.end(), w) == mainWindows.end()) mainWindows.push_back(w);
}
void RemoveMainWindows() { mainWindows.clear(); }
void SetMainWindowsEnabled(bool enabled) {
    for (QWidget* w : mainWindows) w->setEnabled(enabled);
}

// ---------------------------------------------------------------------------

TFrmVLKMain::TFrmVLKMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmVLKMain"));
    // The menus come first because BuildRunTimeActions adds its items to MenuInterlinear, which
    // BuildMenus sets.
    BuildMenus();
    BuildToolbar();
    BuildRunTimeActions();
    SetCaption(AppInfo.FullName);

    Docks = new DockHost(this);
    setCentralWidget(Docks);
    Docks->FillDockSlots();
    DPanel_Int = Docks->DPanel_Int;
    DPanel_CV = Docks->DPanel_CV;
    DPanel_SR = Docks->DPanel_SR;
    DPanel_TN = Docks->DPanel_TN;
    IntLinWin = new TIntLinWin;
    DPanel_Int->SetContent(IntLinWin);
    IntLinWin->BuildUI();
    Docks->IntLinWin = IntLinWin;
    TrnNoteWin = new TTrnNoteWin;
    DPanel_TN->SetContent(TrnNoteWin);
    TrnNoteWin->IntLinWin = IntLinWin;
    // GotoPosition and ShowPassage reach the translations window through this hook. Both the top
    // verse and the marked verse are set, so the window does not keep a mark from the passage
    // before.
    SetTranslationRefs = [this](const TVerseRef& ref) {
        TrnNoteWin->TopRef = ref;
        TrnNoteWin->PassageRef = ref;
    };
    PaintTranslations = [this] { TrnNoteWin->Paint(); };
    // An empty book code means that no verse is marked in the translations window yet; the
    // interlinear window's passage then stands in for it.
    TranslationsPassageRef = [this] {
        return TrnNoteWin->PassageRef.BookCode.str().empty() ? IntLinWin->PassageRef : TrnNoteWin->PassageRef;
    };
    ResetActionGlobals();
    BuildKeyCommands();
    BuildActionCommands();
    BuildViewCommands();
    BuildLayoutCommands();
    InstallKeyFilter();

    vlk::PresetLoadRunning = false;
    PendingGotoCount = 0;
    HistoryRecording = true;

    // GotoPosition restarts this single shot on each recorded move, so a passage enters the
    // history after it has stood for three seconds. Leafing through five verses at one a second
    // records just the fifth.
    TimerAddHistory = new QTimer(this);
    TimerAddHistory->setSingleShot(true);
    TimerAddHistory->setInterval(3000);
    connect(TimerAddHistory, &QTimer::timeout, this, &TFrmVLKMain::TimerAddHistoryTimer);

    FrmVLKMain = this;
    SetViewHost(this);
    AddMainWindow(this);
    // Number 0 is this window's place in the saved layout; RestoreBounds and FirstDisplay read
    // FormBounds and FormStatus at the same index.
    RegisterFormWindow(0, new MainFormWindow(this));
    KeepFrameOnScreen(this);
    // The tool forms open the first time below the bars, over the panels.
    MainFrameArea = [this] { return isVisible() ? frameGeometry() : QRect(); };
    MainClientArea = [this] { return isVisible() ? QRect(Docks->mapToGlobal(QPoint(0, 0)), Docks->size()) : QRect(); };
    // Gives the width of the window frame on each side as the distance between the frame and the
    // client area. A frame starting at (100, 50) around a client area starting at (104, 80) gives
    // 4 on the left and 30 at the top.
    MainFrameMargins = [this] {
        const QRect f = frameGeometry(), c = geometry();
        return QMargins(c.left() - f.left(), c.top() - f.top(), f.right() - c.right(), f.bottom() - c.bottom());
    };
    // Answers true without a test, unlike the translations hook below, which answers false when
    // neither its marked verse nor its top verse names a book.
    SaveLayoutSeams.InterlinearPassage = [this](TVerseRef& r) {
        r = IntLinWin->PassageRef;
        return true;
    };
    SaveLayoutSeams.ColumnCounts = [this] { Docks->KeepColumnCounts(); };
    ConnectPeers();
    // The translations window's passage is its marked verse, not the verse at its
    // top: a verse picked there is the interlinear window's passage too.
    SaveLayoutSeams.TranslationsPassage = [this](TVerseRef& r) {
        r = TrnNoteWin->PassageRef.BookCode.str().empty() ? TrnNoteWin->TopRef : TrnNoteWin->PassageRef;
        return !r.BookCode.str().empty();
    };
    // The window starts out disabled. It is already on the main window list, so
    // SetMainWindowsEnabled(true) enables it along with the others.
    setEnabled(false);
}

TFrmVLKMain::~TFrmVLKMain() {
    RemoveKeyFilter();
    Shared.Hooks.SetClickMode = nullptr;
    Shared.Hooks.ClickAction = nullptr;
    SaveLayoutSeams.InterlinearPassage = nullptr;
    SaveLayoutSeams.TranslationsPassage = nullptr;
    SaveLayoutSeams.ColumnCounts = nullptr;
    // These three hold lambdas that capture this window; left in place, a later call would reach
    // into a destroyed object.
    MainFrameArea = nullptr;
    MainClientArea = nullptr;
    MainFrameMargins = nullptr;
    Shared.Hooks.CheckTranslationMenu = nullptr;
    // The comparison keeps a host that has meanwhile been set to another object from being cleared
    // here. The global window pointer is treated the same way.
    if (ViewHost == this) SetViewHost(nullptr);
    if (FrmVLKMain == this) FrmVLKMain = nullptr;
    mainWindows.erase(std::remove(mainWindows.begin(), mainWindows.end(), this), mainWindows.end());
}

// The object name is the key by which Action finds the item again, so it has to be unique within
// the window and spelled the same wherever it is used. The window is the parent and deletes the
// action.
QAction* TFrmVLKMain::MakeAction(const char* name, const QString& text, bool checkable) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    return a;
}

QAction* TFrmVLKMain::Action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

// Setting the check from code does not send triggered, so the command connected to the action does
// not run; this lets SyncViewActions show the settings without carrying them out again. A name
// without an action is passed over.
void TFrmVLKMain::SetActionChecked(const char* name, bool checked) {
    if (QAction* a = Action(name)) a->setChecked(checked);
}

void TFrmVLKMain::BuildMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("TBXMenuBar"));
    setMenuBar(MenuBar);
    // Later code takes these menus by position: 0 for File, 6 for Interlinear, 8 for Window, 9 for
    // Help and 10 for Extra. A caption added or moved here means changing those indexes too.
    for (const char* caption : {"&File", " &OT ", " &NT ", "&BookMarks", "&Search", "&Preset", "&Interlinear",
                                "&View", "&Window", "&Help", "Extra"}) {
        QMenu* m = MenuBar->addMenu(QString::fromLatin1(caption));
        Menus.push_back(m);
    }
    MenuInterlinear = Menus[6];
    MenuInterlinear->setObjectName(QStringLiteral("SpTBXSubmenuItem_Interlinear"));
    SpTBXSubmenuItem_Extra = Menus[10];
    SpTBXSubmenuItem_Extra->setObjectName(QStringLiteral("SpTBXSubmenuItem_Extra"));
    // An empty submenu would open on nothing. ShowMenuItemsInUse shows it once it holds a visible
    // item.
    SpTBXSubmenuItem_Extra->menuAction()->setVisible(false);

    QAction* exit = MakeAction("actExit", QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, &TFrmVLKMain::actExitExecute);
    BuildExportMenu(Menus[0]);
    Menus[0]->addAction(exit);

    QAction* cellView = MakeAction("act_ShowAllCellView", QStringLiteral("All cell view"), true);
    connect(cellView, &QAction::triggered, this, &TFrmVLKMain::actShowAllCellViewExecute);
    Menus[8]->addAction(cellView);

    QAction* contents = MakeAction("actContents", QStringLiteral("Contents"));
    connect(contents, &QAction::triggered, this, &TFrmVLKMain::actContentsExecute);
    QAction* dbInfo = MakeAction("actDatabaseInfo", QStringLiteral("Database info"));
    connect(dbInfo, &QAction::triggered, this, &TFrmVLKMain::actDatabaseInfoExecute);
    QAction* updates = MakeAction("actZenthraUpdates", QString::fromStdString("VLK updates - " + UpdatesUrl));
    connect(updates, &QAction::triggered, this, &TFrmVLKMain::actZenthraUpdatesExecute);
    QAction* about = MakeAction("actShowAbout", QStringLiteral("About"));
    connect(about, &QAction::triggered, this, &TFrmVLKMain::actShowAboutExecute);
    Menus[9]->addAction(contents);
    Menus[9]->addAction(dbInfo);
    // Without an address there is nowhere to go: the item stays out of the menu.
    if (!UpdatesUrl.empty()) Menus[9]->addAction(updates);
    Menus[9]->addSeparator();
    Menus[9]->addAction(about);

    // Named for the features that connect them; they join a menu there.
    for (const char* name : kViewOptionActions) MakeAction(name, QString::fromLatin1(name), true);
    for (const char* name : {"TBXItem83", "TBXItem82", "SpTBXItem10", "SpTBXItem11", "TBX_Backup", "TBXItemImport",
                             "TBXItemExportInt", "act_ShowWordList"})
        MakeAction(name, QString::fromLatin1(name));

    // Stays empty until BuildTranslationMenu fills it from the table of translations and notes.
    SpTBXpmenuTranslation = new QMenu(this);
    SpTBXpmenuTranslation->setObjectName(QStringLiteral("SpTBXpmenuTranslation"));
}

void TFrmVLKMain::BuildToolbar() {
    TBXToolbar1 = new QToolBar(QStringLiteral("VLK Toolbar Menu"), this);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    TBXToolbar1->setMovable(false);
    addToolBar(Qt::TopToolBarArea, TBXToolbar1);
    tb_Back = MakeAction("tb_Back", QStringLiteral("\u25C0"));
    tb_Back->setToolTip(QStringLiteral("Back"));
    tb_Forward = MakeAction("tb_Forward", QStringLiteral("\u25B6"));
    tb_Forward->setToolTip(QStringLiteral("Forward"));
    tb_SR_Back = MakeAction("tb_SR_Back", QStringLiteral("\u25C1"));
    tb_SR_Back->setToolTip(QStringLiteral("Back Search Results List"));
    tb_SR_Forward = MakeAction("tb_SR_Forward", QStringLiteral("\u25B7"));
    tb_SR_Forward->setToolTip(QStringLiteral("Forward Search Results List"));
    for (QAction* a : {tb_Back, tb_Forward, tb_SR_Back, tb_SR_Forward}) {
        TBXToolbar1->addAction(a);
        a->setEnabled(false);
    }
    // The two pairs take turns in the toolbar: history buttons at first, search result buttons
    // after SetSearchListNavigation, and back again with SetHistoryNavigation.
    tb_SR_Back->setVisible(false);
    tb_SR_Forward->setVisible(false);
    connect(tb_Back, &QAction::triggered, this, &TFrmVLKMain::tb_BackExecute);
    connect(tb_Forward, &QAction::triggered, this, &TFrmVLKMain::tb_ForwardExecute);
    connect(tb_SR_Back, &QAction::triggered, this, &TFrmVLKMain::tb_SR_BackExecute);
    connect(tb_SR_Forward, &QAction::triggered, this, &TFrmVLKMain::tb_SR_ForwardExecute);
}

void TFrmVLKMain::BuildRunTimeActions() {
    // The actions are made before the number of variants is known, so they start without text;
    // SyncViewActions names and shows as many as the text has. The data holds the variant number
    // from 1, while the array counts from 0.
    for (int i = 0; i < 5; ++i) {
        QAction* a = MakeAction(("actVariant" + std::to_string(i + 1)).c_str(), QString(), true);
        a->setData(i + 1);
        connect(a, &QAction::triggered, this, [this, a] { VariantsExecute(a); });
        VariantActions[static_cast<std::size_t>(i)] = a;
        MenuInterlinear->addAction(a);
    }
    MenuInterlinear->addSeparator();
    // Twenty hidden items hold their places below the separator, so that one can be shown later
    // without changing the menu's order.
    for (int i = 0; i < 20; ++i) {
        QAction* a = MakeAction(("LineAction" + std::to_string(i + 1)).c_str(), QString());
        a->setVisible(false);
        LineActions[static_cast<std::size_t>(i)] = a;
        MenuInterlinear->addAction(a);
    }
}

void TFrmVLKMain::SetCaption(const std::string& text) {
    setWindowTitle(QString::fromStdString(MainCaption(text, AppInfo.InstanceNo)));
}

// ---------------------------------------------------------------------------
// Start-up display

void TFrmVLKMain::RestoreBounds() {
    // The frame's corner and the client size: the title bar stays where it was.
    const TFormBounds& b = FormBounds[0];
    resize(b.Width, b.Height);
    move(b.Left, b.Top);
    GrayTagStart = {};
}

void TFrmVLKMain::FirstDisplay() {
    const std::uint8_t status = FormStatus[0];
    // The line layout is worked out with painting off and the panel layout is chosen before the
    // window appears, so the first paint finds both in place.
    setUpdatesEnabled(false);
    if (IntLin) Shared.ComputeLineLayout(IntLin->Lines.Count() - 1, IntLinWin->Area);
    setUpdatesEnabled(true);
    Docks->CheckLayoutButtons();
    if (AppInfo.StartUpMode < 1) Docks->ClampResultsPanelTops();
    Docks->SelectLayout(Settings.DpanelMode, false);
    if (status == 3)
        showMaximized();
    else if (status == 1)
        showMinimized();
    else
        show();
    IntLinWin->Blit();
    // The panel layouts set this around their rearrangements; until then the
    // translations window paints from its first display on.
    TrnNoteWin->PaintReady = true;
    TrnNoteWin->Layout(true);
    TrnNoteWin->Paint();
    // Lets the paint events queued by the calls above run now, so the texts are on screen before
    // start-up goes on.
    QCoreApplication::processEvents();
}

void TFrmVLKMain::FocusTextView() {
    if (AppInfo.StartingUp || !IntLinWin->PaintBox) return;
    // The keyboard focus goes to the interlinear paint box unless the notice has taken its place
    // or the box is hidden or disabled; then the translations window's key sink gets it, provided
    // that window can take it. If neither fits, the paint box is still asked.
    QWidget* box = IntLinWin->PaintBox;
    // With no interlinear text the notice stands in the paint box's place.
    const bool noText = !IntLinWin->NoTextNotice->isHidden();
    if (!noText) box->show();
    if ((noText || !box->isVisible() || !box->isEnabled()) && TrnNoteWin->KeySink && TrnNoteWin->isVisible() &&
        TrnNoteWin->isEnabled()) {
        // The translations window takes the keys through its key sink.
        TrnNoteWin->KeySink->setFocus(Qt::OtherFocusReason);
        return;
    }
    box->setFocus();
}

// ---------------------------------------------------------------------------
// Events

void TFrmVLKMain::closeEvent(QCloseEvent* e) {
    // Refusing here covers the Exit command as well, because actExitExecute does no more than call
    // close. ShutDown runs after the event has been accepted.
    if (AppInfo.StartingUp || vlk::PresetLoadRunning) {
        e->ignore();
        return;
    }
    e->accept();
    ShutDown();
}

void TFrmVLKMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Resizes during start-up are left alone; FirstDisplay selects the panel layout before the
    // window is shown.
    if (AppInfo.StartingUp) return;
    Docks->SizeDockPanels(1, 5, Docks->CalcPanelHeight(), true);
}

void TFrmVLKMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // This event arrives both when the window gains and when it loses activation; isActiveWindow
    // keeps just the first case.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !AppInfo.StartingUp) Shared.Plane = 0;
}

void TFrmVLKMain::actExitExecute() { close(); }

// ---------------------------------------------------------------------------
// Commands

void TFrmVLKMain::VariantsExecute(QAction* sender) {
    if (AppInfo.StartingUp) return;
    // Without an interlinear position table n is 0, so the loop further down writes no variant
    // into the options.
    const int n = CalcPos[0] ? std::clamp(CalcPos[0]->VariantCount, 0, 5) : 0;
    std::array<bool, 5> checks{};
    for (std::size_t i = 0; i < 5; ++i) checks[i] = VariantActions[i]->isChecked();
    const int s = sender->data().toInt() - 1;
    // The action has flipped itself already; the rule flips the sender once.
    if (s >= 0 && s < 5) checks[static_cast<std::size_t>(s)] = !checks[static_cast<std::size_t>(s)];
    // With two variants and just the first on, a click on it leaves the actions at {off, off}.
    // Undoing that flip gives {on, off}, and VariantChecks turns it into {off, on}. Without the
    // undo the click would be applied twice and cancel itself.
    checks = VariantChecks(checks, n, s);
    for (std::size_t i = 0; i < 5; ++i) VariantActions[i]->setChecked(checks[i]);
    if (IntLin)
        for (int v = 1; v <= n; ++v) IntLin->Options.VariantShown(v) = checks[static_cast<std::size_t>(v - 1)];
    // The options have to hold the new variants before this repaint and before the preset is
    // written.
    RefreshAfterSettings(false, false);
    WriteVariantsToActivePreset();
}

void TFrmVLKMain::TranslationMenuClick(QAction* item) {
    if (AppInfo.StartingUp) return;
    const int g = Shared.PointerWindow;
    const int c = Shared.LastTrnLine;
    const int tag = item->data().toInt();
    // The window number, column and table entry index arrays that count from 1, so a value outside
    // its range ends the command before anything is touched. The pointer's window and column say
    // which place the chosen entry goes to.
    if (g < 1 || g > 3 || c < 1 || c > 10 || tag < 1 || tag > TrnNoteTableCount) return;
    TtrnNote& col = TrnNotes[g][c];
    const TTrnNoteEntry& e = TrnNoteTable[tag];
    col.EntryNo = static_cast<std::uint8_t>(tag);
    // Notes and the 'V' kind keep their letter; any other entry is stored as a translation.
    col.Kind = e.Kind == 'N' || e.Kind == 'V' ? e.Kind : 'T';
    col.ColName = e.Name;
    col.BlockSize = e.BlockSize;
    // The first TranslationCount entries share their number with the translation tables. For a
    // later entry the column keeps the translation number it had.
    if (tag <= TranslationCount) col.TrnNo = static_cast<std::uint8_t>(tag);
    // The old scroll offset belonged to the previous contents, so the new ones start at the top.
    col.ScrollLines = 0;
    // Window 1 repaints the interlinear text and the results, window 2 the translations, and
    // window 3 the results alone. The hooks may be unset, so they are tested before the call.
    switch (g) {
    case 1:
        IntLinWin->Refresh(3);
        if (RefreshResults) RefreshResults();
        break;
    case 2:
        if (PaintTranslations) PaintTranslations();
        break;
    case 3:
        if (RefreshResults) RefreshResults();
        break;
    }
    // The panel height is calculated afresh after the change, except in layout 5 or when the
    // interlinear window has no translation lines.
    if (Settings.DpanelMode != 5 && IntLinWin->TrnLineCount > 0)
        Docks->SizeDockPanels(1, 5, Docks->CalcPanelHeight(), false);
}

void TFrmVLKMain::actShowAboutExecute() {
    if (FrmVLKsplash) FrmVLKsplash->ShowAbout();
}

void TFrmVLKMain::actContentsExecute() { ShowHelpTopic("index.html"); }
void TFrmVLKMain::actDatabaseInfoExecute() { ShowHelpTopic("DatabaseInfo/DataBaseInfo.html"); }

void TFrmVLKMain::actShowAllCellViewExecute() {
    // The action has flipped its check mark itself.
    cellViewChecked_ = Action("act_ShowAllCellView")->isChecked();
    // The stored flag was taken from the action just before, so ShowAllCellViewChecked and the
    // cell view's follow mode agree.
    if (frmCellView) frmCellView->SetFollowMode(cellViewChecked_);
}

void TFrmVLKMain::actZenthraUpdatesExecute() {
    // The menu leaves the item out when there is no address, but the action itself exists and can
    // still be triggered, so the test is repeated here.
    if (UpdatesUrl.empty()) return;
    TheUrlOpener().Open(QUrl(QString::fromStdString(UpdatesUrl)));
}

// ---------------------------------------------------------------------------
// The passage road

void TFrmVLKMain::GotoPosition(const TVerseRef& ref, int mode, bool show, bool setTranslations) {
    // The passage is noted for the history even if a preset load is about to hold it. With
    // recording off, as during Back and Forward, neither the timer nor the buttons are touched
    // here.
    if (HistoryRecording) {
        PendingHistoryRef = ref;
        TimerAddHistory->start();
        UpdateHistoryButtons();
    }
    CurrentRef = ref;
    if (setTranslations && SetTranslationRefs) SetTranslationRefs(ref);
    IntLinWin->ResetScroll();
    // While a preset loads, the request is stored instead of shown. A later one overwrites it and
    // just the count grows, so after three requests the count is 3 and the third passage is the
    // one replayed.
    if (vlk::PresetLoadRunning) {
        ++PendingGotoCount;
        PendingGotoRef = ref;
        PendingGotoMode = mode;
        PendingGotoTranslations = setTranslations;
        return;
    }
    // This must be set before the lines below: SwitchTestamentPreset picks the preset by this
    // passage's book, and ShowPassage paints from it.
    IntLinWin->PassageRef = ref;
    if (CalcPos[0]) CalcPos[0]->SetBks(ref.BookCode.str());
    if (show) {
        // If the passage belongs to the other testament's preset, loading that preset takes the
        // place of the ShowPassage call.
        if (!SwitchTestamentPreset(setTranslations)) {
            ScrolledApart = 0;
            ShowPassage(mode, true, setTranslations);
        }
        PendingGotoCount = 0;
    }
}

void TFrmVLKMain::ReplayPendingGoto() {
    if (PendingGotoCount <= 0 || vlk::PresetLoadRunning) return;
    // Cleared before the call, because GotoPosition counts the request anew if a load should be
    // holding passages again. The replay asks for display even if the held request did not.
    PendingGotoCount = 0;
    GotoPosition(PendingGotoRef, PendingGotoMode, true, PendingGotoTranslations);
}

bool TFrmVLKMain::SwitchTestamentPreset(bool setTranslations) {
    const std::string target = TestamentPresetFor(IntLinWin->PassageRef.BookCode.str());
    if (target.empty()) return false;
    LoadPresetByName(target, setTranslations);
    return true;
}

// Names the preset to switch to for a book, or nothing when automatic loading is off or no switch
// is needed. The first translation's table is asked first, and the interlinear table decides when
// that one is absent or does not know the book. SetBks moves the tables asked to that book, so
// their position changes even if no preset is loaded.
std::string TFrmVLKMain::TestamentPresetFor(const std::string& code) {
    if (!Settings.AutoPresetLoad || !LoadPresetByName) return {};
    bool nt = false;
    bool known = false;
    if (TranslationCount >= 1 && CalcPos[1] && CalcPos[1]->BookCount > 0) {
        CalcPos[1]->SetBks(code);
        known = CalcPos[1]->Found;
        nt = InNewTestament(*CalcPos[1], code);
    }
    if (!known && CalcPos[0]) {
        CalcPos[0]->SetBks(code);
        nt = InNewTestament(*CalcPos[0], code);
    }
    return TestamentPresetTarget(nt, Settings.ActiveNTPreset, Settings.ActiveOTPreset, Settings.ActivePreset);
}

// Tells the user that a passage is absent from the text that would be on display after a possible
// change of preset, which need not be the loaded one. An empty result means either that the verse
// is there or that the question cannot be answered, so it is no proof that the verse exists.
std::string TFrmVLKMain::MissingPassageText(const TVerseRef& ref) {
    // Mid-load the text is neither the old one nor the new one yet.
    if (!IntLin || vlk::PresetLoadRunning) return {};
    std::string name = IntLin->TextName;
    const std::string preset = TestamentPresetFor(ref.BookCode.str());
    if (!preset.empty()) name = PresetTextName(preset, name);
    bool held = false;
    if (EqualsNoCase(name, IntLin->TextName)) {
        held = TextHoldsVerse(*IntLin, ref);
    } else {
        // The other text is read into a temporary object, so the one on display keeps its
        // contents. A load that fails gives no message, since nothing is then known about the
        // verse.
        TintLin other;
        other.DataDir = IntLin->DataDir;
        other.PendingTextName = name;
        other.PendingTextDir = other.PendingTextFolder();
        if (other.LoadGs() != 0) return {};
        held = TextHoldsVerse(other, ref);
    }
    if (held) return {};
    std::string book = BookRef ? BookRef->BookName(ref.BookCode.str()) : std::string();
    // The book code stands in for a missing name. For JHN 3:16, a book name of "John" starts the
    // message with "John 3:16"; without one it starts with "JHN 3:16".
    if (book.empty()) book = ref.BookCode.str();
    return book + " " + std::to_string(ref.Chapter) + ":" + std::to_string(ref.Verse) + " is not in " + name + ".";
}

// Paints the passage held in IntLinWin->PassageRef, and may change it: a book the interlinear
// table lacks is replaced by the table's first position. If that is not found either, or there is
// no table, the notice takes the place of the text.
void TFrmVLKMain::ShowPassage(int mode, bool refreshResults, bool refreshTranslations) {
    QLabel* notice = IntLinWin->NoTextNotice;
    QPalette pal = notice->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    notice->setPalette(pal);
    TCalcpos* c0 = CalcPos[0];
    bool found = false;
    if (c0) {
        c0->SetBks(IntLinWin->PassageRef.BookCode.str());
        if (!c0->Found) {
            IntLinWin->PassageRef = PosToRef(0, 1);
            c0->SetBks(IntLinWin->PassageRef.BookCode.str());
            // The translations window follows the passage the interlinear window shows.
            CurrentRef = IntLinWin->PassageRef;
            if (refreshTranslations && SetTranslationRefs) SetTranslationRefs(IntLinWin->PassageRef);
        }
        found = c0->Found;
    }
    if (found) {
        IntLinWin->ShowNoTextNotice(false);
        DPanel_Int->SetCaption(QStringLiteral("interlinear"));
        // Calculated after the possible replacement above, so the position matches the passage
        // that is painted.
        CurrentPos = RefToPos(0, IntLinWin->PassageRef);
        IntLinWin->Refresh(static_cast<std::uint8_t>(mode));
    } else {
        notice->setText(QStringLiteral("No interlinear for this passage. Press spacebar for only translations/notes"));
        IntLinWin->ShowNoTextNotice(true);
    }
    // Hidden panels are skipped. SendPassage comes last and gets the passage actually used,
    // including a replacement.
    if (refreshTranslations && DPanel_TN->isVisible() && PaintTranslations) PaintTranslations();
    if (refreshResults && DPanel_SR->isVisible() && RefreshResults) RefreshResults();
    if (SendPassage) SendPassage(IntLinWin->PassageRef);
}

void TFrmVLKMain::TimerAddHistoryTimer() {
    // MoveHistory also calls this directly, while the timer is still running; without the stop it
    // would fire again later.
    TimerAddHistory->stop();
    if (AppInfo.StartingUp) return;
    AddHistory(PendingHistoryRef);
}

void TFrmVLKMain::AddHistory(const TVerseRef& ref) {
    if (History.Add(ref)) UpdateHistoryButtons();
}

// True while the timer waits with a passage that differs from the current entry. With A recorded
// and B just shown, Back is offered although the list has one entry, since pressing it records B
// first and then leads to A.
bool TFrmVLKMain::HistoryEntryPending() const {
    if (!TimerAddHistory->isActive()) return false;
    return History.Count() == 0 || !TPassageHistory::SameVerse(History.At(History.Index()), PendingHistoryRef);
}

void TFrmVLKMain::UpdateHistoryButtons() {
    // A passage shown but not yet recorded already has the current entry behind it.
    tb_Back->setEnabled(History.CanBack() || (History.Count() >= 1 && HistoryEntryPending()));
    tb_Forward->setEnabled(History.CanForward());
}

void TFrmVLKMain::MoveHistory(bool back) {
    if (AppInfo.StartingUp) return;
    // The passage on display becomes its entry first: Back then leads to the
    // passage it was reached from, and the timer cannot record it later at the
    // place the move leads to.
    if (TimerAddHistory->isActive()) TimerAddHistoryTimer();
    // Tested after the waiting passage was recorded, because that can make Back possible: a list
    // holding A alone becomes B, A.
    if (back ? !History.CanBack() : !History.CanForward()) return;
    const TVerseRef ref = back ? History.Back() : History.Forward();
    {
        // The move shows an entry that exists; recording resumes after it.
        TFlagScope<bool> quiet(HistoryRecording, false);
        GotoPosition(ref, 3, true, true);
    }
    // Needed here because GotoPosition leaves the buttons alone while recording is off.
    UpdateHistoryButtons();
}

void TFrmVLKMain::tb_BackExecute() { MoveHistory(true); }
void TFrmVLKMain::tb_ForwardExecute() { MoveHistory(false); }

// Swaps the toolbar to stepping through search hits. Recording goes off, so the passages visited
// this way do not fill the history. Updates are held back during the swap, so the toolbar is not
// drawn with both pairs or neither.
void TFrmVLKMain::SetSearchListNavigation() {
    if (IntLin) IntLin->Options.MarkSearchHits = true;
    TBXToolbar1->setUpdatesEnabled(false);
    tb_Back->setVisible(false);
    tb_Forward->setVisible(false);
    tb_SR_Back->setVisible(true);
    tb_SR_Forward->setVisible(true);
    TBXToolbar1->setUpdatesEnabled(true);
    HistoryRecording = false;
}

void TFrmVLKMain::SetHistoryNavigation() {
    if (IntLin) IntLin->Options.MarkSearchHits = false;
    TBXToolbar1->setUpdatesEnabled(false);
    tb_SR_Back->setVisible(false);
    tb_SR_Forward->setVisible(false);
    tb_Back->setVisible(true);
    tb_Forward->setVisible(true);
    TBXToolbar1->setUpdatesEnabled(true);
    HistoryRecording = true;
}

// CurrentHit counts from 0. With five hits, Back is open at 1 to 4 and Forward at 0 to 3; with
// fewer than two hits, or no search engine, both are closed.
void TFrmVLKMain::UpdateSearchListButtons() {
    const int hits = SearchEngine ? SearchEngine->HitCount : 0;
    const int cur = SearchEngine ? SearchEngine->CurrentHit : 0;
    tb_SR_Back->setEnabled(hits >= 2 && cur > 0);
    tb_SR_Forward->setEnabled(hits >= 2 && cur < hits - 1);
}

void TFrmVLKMain::tb_SR_BackExecute() {
    // The enabled state serves as the range check: UpdateSearchListButtons closes the button at
    // the first hit, so the index does not drop below 0. That is why the buttons are updated again
    // after the move; Forward works the same way at the last hit.
    if (AppInfo.StartingUp || !tb_SR_Back->isEnabled() || !SearchEngine) return;
    SearchEngine->CurrentHit -= 1;
    if (GotoCurrentHit) GotoCurrentHit();
    UpdateSearchListButtons();
}

void TFrmVLKMain::tb_SR_ForwardExecute() {
    if (AppInfo.StartingUp || !tb_SR_Forward->isEnabled() || !SearchEngine) return;
    SearchEngine->CurrentHit += 1;
    if (GotoCurrentHit) GotoCurrentHit();
    UpdateSearchListButtons();
}

// ---------------------------------------------------------------------------
// Actions from the settings

void TFrmVLKMain::SyncViewActions() {
    // The toolbar theme stays a stored name: the window keeps the default style.
    SetActionChecked("Act_ModernGreekFont", false);
    // The check was cleared just above, so the action is in a known state before the font is
    // applied for a text that asks for it.
    if (IntLin && IntLin->Options.ModernGreek && ApplyModernGreekFont) ApplyModernGreekFont();
    if (IntLin) {
        const TViewOptions& o = IntLin->Options;
        SetActionChecked("act_CenterWords", o.CenterWord);
        SetActionChecked("act_Justify", o.Justify);
        SetActionChecked("Act_ShowWordsConnected", o.ShowWordsConnect);
        SetActionChecked("act_NextVerseNewLine", o.nvnl);
        SetActionChecked("act_TextCommentsShow", o.TxtCmsShow);
        SetActionChecked("act_TextCommentsSrch", o.TxtCmsSrch);
        SetActionChecked("act_HookSigns", o.toggles);
        SetActionChecked("act_BkClrFill", o.colorfill);
        SetActionChecked("act_VariantSigns", o.variantsigns);
        SetActionChecked("act_ShowNonEditedFields", o.ShowNonEntries);
        SetActionChecked("act_BlankIfSameUp", o.BlankIfSameUp);
        SetActionChecked("act_BlankIfSameDn", o.BlankIfSameDn);
        SetActionChecked("act_ShowCompleteFields", o.ShowCompleteFields);
        SetActionChecked("act_STagBoldFont", o.ST_Bold);
        SetActionChecked("act_STagRedLine", o.ST_RedLine);
        SetActionChecked("act_STagYellowBG", o.ST_YellowBG);
        SetActionChecked("act_RightToLeft", o.right2left);
        SetActionChecked("act_UniqueWordUnderline", o.cUnderline);
        // The three items show one setting between them: a mode of 0, 1 or 2 ticks its own item
        // and clears the other two.
        SetActionChecked("SpTBXItem_VarHor", o.ShowVarMode == 0);
        SetActionChecked("SpTBXItem_VarVM1", o.ShowVarMode == 1);
        SetActionChecked("SpTBXItem_VarVM2", o.ShowVarMode == 2);
    }
    SetActionChecked("act_Synchronize", Settings.Synchronize);
    SetActionChecked("act_Synchronize2VLK", Settings.Synchronize2VLK);
    SetActionChecked("Act_AutoOrganize", Settings.AutoOrganize);
    SetActionChecked("act_FloatingCVbox", Settings.FloatingCVbox);
    SetActionChecked("act_FlipWords", false);

    // A missing table counts as no variants, which also keeps the loop from reading names through
    // a null pointer. With three variants, actions 1 to 3 get their names and checks, and 4 and 5
    // are hidden.
    const int n = CalcPos[0] ? std::clamp(CalcPos[0]->VariantCount, 0, 5) : 0;
    for (int i = 0; i < 5; ++i) {
        QAction* a = VariantActions[static_cast<std::size_t>(i)];
        a->setData(i + 1);
        if (i < n) {
            a->setText(QString::fromStdString(CalcPos[0]->VariantNames[i + 1]));
            a->setChecked(IntLin && IntLin->Options.VariantShown(i + 1));
            a->setVisible(true);
        } else {
            a->setVisible(false);
        }
    }

    // These four are used without a null test because BuildMenus makes them under exactly these
    // names; renaming one there would crash here.
    Action("TBXItem83")->setText(QStringLiteral("Save layout changes under selected layout  [S]"));
    Action("TBXItem82")->setText(QStringLiteral("Reset selected layout to default  [R]"));
    Action("SpTBXItem10")->setToolTip(QStringLiteral("Save layout changes under selected layout"));
    Action("SpTBXItem11")->setToolTip(QStringLiteral("Reset selected layout to default"));

    if (OtherCopyFound) {
        for (QWidget* w : {static_cast<QWidget*>(TBXToolbar1), static_cast<QWidget*>(MenuBar)}) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, kSecondCopyColour);
            pal.setColor(QPalette::Button, kSecondCopyColour);
            w->setPalette(pal);
            // Without this the two bars need not paint their own background, and the palette's
            // window colour could go unseen.
            w->setAutoFillBackground(true);
        }
    }

    // The Greek faces would overwrite a Hebrew line's font, and the preset keeps it.
    const bool hebrew = IntLin && IntLin->Options.Hebrew;
    Action("Act_KoineFont")->setEnabled(!hebrew);
    Action("Act_ModernGreekFont")->setEnabled(!hebrew);

    ApplyClickModes();
    ShowKeyCommandsInUse();
    // Has to follow the changes to the variant actions above, because a submenu is shown or hidden
    // according to its visible items.
    ShowMenuItemsInUse();
    // What the mode without interlinear text hides stays hidden.
    if (Settings.NonInterlinearMode) SetNonInterlinearMode(true);
}

// Shows the items the settings show, where a menu holds them, and every
// submenu of the menu bar that has something to offer.
void TFrmVLKMain::ShowMenuItemsInUse() {
    // An action that no menu or other widget holds is passed over, so that showing it has no
    // effect on its state.
    for (const char* name : kShownItems) {
        QAction* a = Action(name);
        if (a && !a->associatedObjects().isEmpty()) a->setVisible(true);
    }
    // Separators do not count: a menu left with nothing else visible disappears from the bar, and
    // one that gains an item comes back.
    for (QMenu* m : Menus) {
        bool any = false;
        for (QAction* a : m->actions())
            if (a->isVisible() && !a->isSeparator()) any = true;
        m->menuAction()->setVisible(any);
    }
}

void TFrmVLKMain::BuildTranslationMenu() {
    // The table has to be rebuilt first, since the items are made from it and carry its entry
    // numbers.
    BuildTranslationTable();
    // The menu owns its items: clearing it deletes them, so the list only forgets them.
    SpTBXpmenuTranslation->clear();
    TranslationItems.clear();
    for (int e = 1; e <= TrnNoteTableCount; ++e) {
        const TTrnNoteEntry& entry = TrnNoteTable[e];
        if (entry.Kind == '-') {
            SpTBXpmenuTranslation->addSeparator();
            continue;
        }
        std::string caption = entry.Name;
        if (entry.Kind == 'T' && e <= TranslationCount && CalcPos[e] && CalcPos[e]->BookCount > 0)
            caption += " " + CalcPos[e]->Books[0].BookName;
        auto* a = new QAction(QString::fromStdString(caption), SpTBXpmenuTranslation);
        // The entry's number in the table, counted from 1, which TranslationMenuClick reads back.
        // Separators use up a number too, so the position in the menu could not serve instead.
        a->setData(e);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { TranslationMenuClick(a); });
        SpTBXpmenuTranslation->addAction(a);
        TranslationItems.push_back(a);
    }
    // The hook reads TranslationItems when it is called, so it sees the list as last built. Handed
    // a column, it ticks the item with that column's entry number; handed null, it clears the
    // ticks.
    Shared.Hooks.CheckTranslationMenu = [this](const TtrnNote* column) {
        for (QAction* a : TranslationItems) {
            a->setEnabled(true);
            a->setChecked(column && a->data().toInt() == column->EntryNo);
        }
    };
}

void TFrmVLKMain::RefreshAfterSettings(bool refreshSearchForm, bool refreshConcordantView) {
    // The live lines and options are copied over the pending ones, so both sets agree before the
    // repaint.
    if (IntLin) {
        IntLin->PendingLines = IntLin->Lines;
        IntLin->PendingOptions = IntLin->Options;
    }
    UpdateStatusCaption();
    StatusCaption = PendingStatusCaption;
    IntLinWin->Refresh(2);
    Docks->SizeDockPanels(1, 5, Docks->CalcPanelHeight(), true);
    if (refreshSearchForm) RefreshWordCellGrid();
    if (refreshConcordantView && ConcordantView) ConcordantView->ApplySettings();
}

// ---------------------------------------------------------------------------
// The view host

bool TFrmVLKMain::ShowAllCellViewChecked() const { return cellViewChecked_; }

// Changes the stored flag and the menu's check mark alone: setChecked does not send triggered, so
// the cell view's follow mode is not set from here.
void TFrmVLKMain::SetShowAllCellViewChecked(bool checked) {
    cellViewChecked_ = checked;
    Action("act_ShowAllCellView")->setChecked(checked);
}

// The vlk:: qualifier picks the free function; without it the method would call itself without
// end. SetMainWindowsEnabled below needs it for the same reason.
void TFrmVLKMain::ShowHelpTopic(const std::string& topic) { vlk::ShowHelpTopic(topic); }

void TFrmVLKMain::HideFocusFrame() { Focus.EraseFocusFrame(); }

std::vector<TStrongNoteFolder> TFrmVLKMain::StrongNoteFolders() const {
    return frmSettings ? frmSettings->StrongNoteFolders() : std::vector<TStrongNoteFolder>{};
}

void TFrmVLKMain::SetStrongNoteFolderTicked(int index, bool ticked) {
    if (frmSettings) frmSettings->SetStrongNoteFolderTicked(index, ticked);
}

void TFrmVLKMain::ShowStrongInConcView(const std::string& text, const std::string& label) {
    if (MainSeams.ConcViewShowStrong) MainSeams.ConcViewShowStrong(text, label);
}

void TFrmVLKMain::PopupContextMenu(TContextMenu which, QPoint globalPos) {
    if (AppInfo.StartingUp) return;
    // The translation menu is opened just when it has items, since it is empty until
    // BuildTranslationMenu has run.
    if (which == TContextMenu::Translation && !TranslationItems.empty()) SpTBXpmenuTranslation->popup(globalPos);
    // Cleared before either word menu opens, so the menu does not count as opened from the cell
    // view.
    menuFromCellView_ = false;
    if (which == TContextMenu::OriginalWord) PopupMenuGnd->popup(globalPos);
    if (which == TContextMenu::SublinearWord) PopupMenuInt->popup(globalPos);
}

// Inside the class the bare name means this method, so the flag has to be reached through the
// namespace.
bool TFrmVLKMain::PresetLoadRunning() const { return vlk::PresetLoadRunning; }

void TFrmVLKMain::RefitDockPanels() { Docks->SizeDockPanels(1, 5, Docks->CalcPanelHeight(), true); }

// Gives the width of the dock area, not of the whole window, and takes no account of the widget
// passed in.
int TFrmVLKMain::MainClientWidth(const QWidget*) const { return Docks->width(); }

void TFrmVLKMain::SetDockPanelWidth(int slot, int width) { Docks->SetDockWidth(slot, width); }
void TFrmVLKMain::SetMainWindowsEnabled(bool enabled) { vlk::SetMainWindowsEnabled(enabled); }

TDockLayoutInt TFrmVLKMain::DockLayoutInt() const {
    // The stored layout number is brought into range before it is used as an index, so a setting
    // of 0 reads layout 1 and one that is too high reads the last.
    const int n = std::clamp(Settings.DpanelMode, 1, DockLayoutCount);
    const TDockPanelLayout& p = Settings.DockLayouts[n].Panels[SlotInt];
    return {p.ColCount, p.LayoutMode};
}

} // namespace vlk
