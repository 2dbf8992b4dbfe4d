#pragma once
// The main window: the menu bar, the "VLK Toolbar Menu" with the Back and
// Forward pairs, and the dock host whose interlinear panel fills the client
// area. Every passage change goes through GotoPosition (the passage road),
// which records the history, moves the interlinear window, switches the
// testament's preset and redisplays through ShowPassage.
//
// What is easy to get wrong:
// - Every handler and timer tests AppInfo.StartingUp first; the window is
//   created disabled and the main block enables it at the end of start-up.
// - A passage change that arrives while a preset loads is kept, not shown:
//   the preset load replays the last kept reference when it ends
//   (ReplayPendingGoto), so the new passage is drawn, not the old one.
// - Actions of later features exist by name (findChild) but join a menu only
//   once their handler exists; no menu item does nothing.
// - The window is the view host: the views call it through TViewHost.
#include "render/UViewHost.h"
#include "shell/UDockHost.h"
#include "store/UTypes.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QByteArray;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;

namespace vlk {

class TIntLinWin;
class TPeerLink;
class TTrnNoteWin;
class TCalcpos;

// --- what the window decides, apart from the widgets

// The caption: the full name, after "  [n]  " from the second copy on.
std::string MainCaption(const std::string& fullName, int instanceNo);

// The variant actions' checks after sender (0-based) was clicked, with n the
// number of variants the text names: the sender flips; when none of the first
// n is checked then, with n = 2 the other one is checked, otherwise the first.
std::array<bool, 5> VariantChecks(std::array<bool, 5> checks, int n, int sender);

// Where the passage selector goes: the point moved left and up so that a
// selector of this size fits on the screen.
QPoint PlaceSelectorBelowMenu(QPoint p, QSize selector, const QRect& screen);

// The preset the testament of a passage asks for, or "" when nothing is to be
// loaded: an empty name, or the name of the active preset (letter case ignored).
std::string TestamentPresetTarget(bool newTestament, const std::string& ntName, const std::string& otName,
                                  const std::string& active);

// Whether a book lies in the New Testament by a versification's book table:
// at or after its Matthew. A table without Matthew (a text of a few books)
// cannot tell, and the book's code decides. Makes the book current.
bool InNewTestament(TCalcpos& table, const std::string& code);

// The passage history: index 0 the newest entry; Index the current one (-1 when empty).
class TPassageHistory {
public:
    // Inserts ref at the current index (0 when empty) unless that entry is the
    // same verse (book code, chapter, verse). True when it inserted.
    bool Add(const TVerseRef& ref);
    bool CanBack() const;
    bool CanForward() const;
    // Moves to the older or newer entry and returns it.
    const TVerseRef& Back();
    const TVerseRef& Forward();
    int Count() const { return static_cast<int>(entries_.size()); }
    int Index() const { return index_; }
    const TVerseRef& At(int i) const { return entries_.at(static_cast<std::size_t>(i)); }
    static bool SameVerse(const TVerseRef& a, const TVerseRef& b);

private:
    std::vector<TVerseRef> entries_;
    int index_ = -1;
};

// --- the window

class TFrmVLKMain : public QMainWindow, public TViewHost {
    Q_OBJECT
public:
    explicit TFrmVLKMain(QWidget* parent = nullptr);
    ~TFrmVLKMain() override;

    // Start-up display, called by the main block in this order.
    void RestoreBounds();
    void FirstDisplay();
    void FocusTextView();
    void FocusInterlinear() { FocusTextView(); }

    void SetCaption(const std::string& text);
    void BuildRunTimeActions();
    void VariantsExecute(QAction* sender);
    void TranslationMenuClick(QAction* item);

    // Window commands.
    void actShowAboutExecute();
    void actContentsExecute();
    void actDatabaseInfoExecute();
    void actShowAllCellViewExecute();
    void actZenthraUpdatesExecute();
    void actExitExecute();

    // The passage road.
    void GotoPosition(const TVerseRef& ref, int mode, bool show, bool setTranslations) override;
    void ShowPassage(int mode, bool refreshResults, bool refreshTranslations) override;
    bool SwitchTestamentPreset(bool setTranslations);
    // The preset that SwitchTestamentPreset loads for a passage of this book;
    // "" when it loads none.
    std::string TestamentPresetFor(const std::string& code);
    // Why a passage asked for by name (the passage selector, another program)
    // is not shown: "Genesis 31:55 is not in WLC." when the original text that
    // would show it lacks its book, chapter or verse; that is the text loaded,
    // or the one of the testament preset the passage would load (read for the
    // question, so that nothing is loaded for a passage that is refused). ""
    // when the text holds it, or when that text cannot be read.
    std::string MissingPassageText(const TVerseRef& ref);
    // A passage from another program that is not shown: why, where the window shows it.
    void ReportRefusedPassage(const std::string& why);
    // The end of a preset load: the passage last asked for while it ran is shown.
    void ReplayPendingGoto();
    void AddHistory(const TVerseRef& ref);
    void TimerAddHistoryTimer();
    void tb_BackExecute();
    void tb_ForwardExecute();
    void UpdateHistoryButtons();
    // The passage shown last waits for the timer and differs from the current entry.
    bool HistoryEntryPending() const;
    void SetSearchListNavigation();
    void SetHistoryNavigation();
    void UpdateSearchListButtons();
    void tb_SR_BackExecute();
    void tb_SR_ForwardExecute();

    // Actions and menus from the settings in effect.
    void SyncViewActions();
    void BuildTranslationMenu();
    void RefreshAfterSettings(bool refreshSearchForm, bool refreshConcordantView);

    // TViewHost.
    bool ShowAllCellViewChecked() const override;
    void SetShowAllCellViewChecked(bool checked) override;
    void ShowHelpTopic(const std::string& topic) override;
    void HideFocusFrame() override;
    void PopupContextMenu(TContextMenu which, QPoint globalPos) override;
    bool PresetLoadRunning() const override;
    void RefitDockPanels() override;
    TDockLayoutInt DockLayoutInt() const override;
    int MainClientWidth(const QWidget* view) const override;
    void SetDockPanelWidth(int slot, int width) override;
    void SetMainWindowsEnabled(bool enabled) override;
    void ShowVerseTextMemo(const TViewArea& area, int group, int column) override;
    // The editing windows' calls (UfmainEditing.cpp).
    TIntLinWin* InterlinearWindow() const override;
    void UpdateMainWindow() override;
    void PopupPassageMenu(int code, QPoint globalPos) override;
    void ResetPassageTarget() override;
    void RepaintSearchResults() override;
    void LookupFollowsTyping(int line, const QString& text) override;
    void ClearShowCompleteFields() override;
    void SetTranslationsPendingRef(const TVerseRef& ref) override;
    void SetClickAction(int mode, int code) override;
    // Printing (UfmainPrint.cpp).
    void HideMainWindows(bool batch) override;
    void RestoreMainWindows() override;
    void actPrintExecute();
    std::vector<TStrongNoteFolder> StrongNoteFolders() const override;
    void SetStrongNoteFolderTicked(int index, bool ticked) override;
    void ShowStrongInConcView(const std::string& text, const std::string& label) override;
    // The maintenance tools' calls (UfmainTools.cpp).
    void ExecuteAction(int code) override;
    bool SettingsDialogShown() const override;
    bool SaveSettingsToFactoryFiles() override;

    // Export (UfmainExport.cpp).
    void actExportIntAsPNGExecute();
    void actExportCViewAsPNGExecute(QWidget& grid, const std::vector<int>& columnWidths, int lineColumns);
    void actCopyInterlinearRTFExecute();

    // The action of the given object name, or null.
    QAction* Action(const char* name) const;

    // --- keys (UKeys.cpp): virtual-key codes; 0 when the key was consumed
    int HandleKey(QObject* sender, int key, Qt::KeyboardModifiers modifiers, bool keyDown) override;
    int HandleVirtualKey(QObject* sender, int vk, Qt::KeyboardModifiers shift, bool keyDown);
    int FormKeyDown(int vk, Qt::KeyboardModifiers shift);
    // Whole wheel steps, up positive, by the control with the input focus.
    void FormMouseWheel(int steps);
    // The wheel over w belongs to w itself, not to the text views' wheel handling.
    bool KeepsOwnWheel(const QWidget* w) const;
    void ShowToolWindow(QWidget* form);
    void InstallKeyFilter();
    void RemoveKeyFilter();
    void ShowKeyCommandsInUse();

    // --- click actions (UActions.cpp)
    void ExecuteAction();
    void ExecuteClickAction() override;
    void RunWordAction(const TWordActionRec& rec) override;
    void RunWordActionCode(const TWordActionRec& rec, int code);
    void SubListAction(const TWordActionRec& rec) override;
    void PopupWordActionMenu(const TWordActionRec& rec, QPoint globalPos) override;
    void SearchForWord(const TWordActionRec& rec) override;
    void ShowWordInConcView(const TWordActionRec& rec);
    void ShowWordStrongNote(const TWordActionRec& rec);
    void PrepareSearchForWord(const TWordActionRec& rec);
    void ShowCellPopupAt(int cell, bool keepCapture);
    // The stored Gndmode and Intmode choose their action sets.
    void ApplyClickModes();
    void ClickActionSetExecute(int set);
    QMenu* PopupMenuGnd = nullptr;
    QMenu* PopupMenuInt = nullptr;

    // --- view options, fonts and zoom (UViewOptions.cpp)
    void ApplyZoom(int step);
    void ToggleViewOption(QAction* action);
    void ShowVariantsExecute(int mode);
    void SearchTagExecute(QAction* action);
    void actKoineFont1Click();
    void actModernGreekFont1Click();
    void SelectModernGreekFont();
    void actFZplus1Click();
    void actFZmin1Click();
    void actFZdefaultClick();
    void HideEditingWindows();
    void actNonInterlinearModeExecute();
    void SetNonInterlinearMode(bool on);
    // The caption with the zoom factor.
    static std::string ZoomCaption(const std::string& fullName, double factor);

    // --- layouts and the Assistant (ULayoutCommands.cpp)
    void LayoutButtonClick(int n);
    void actShowAssistantExecute();

    // --- widgets
    QMenuBar* MenuBar = nullptr;
    QToolBar* TBXToolbar1 = nullptr;
    DockHost* Docks = nullptr;
    DockPanel* DPanel_Int = nullptr;
    DockPanel* DPanel_CV = nullptr;
    DockPanel* DPanel_SR = nullptr;
    DockPanel* DPanel_TN = nullptr;
    TIntLinWin* IntLinWin = nullptr;
    TTrnNoteWin* TrnNoteWin = nullptr;
    QMenu* SpTBXpmenuTranslation = nullptr;
    QMenu* MenuInterlinear = nullptr;
    QMenu* SpTBXSubmenuItem_Extra = nullptr;
    // Submenus of the menu bar by their captions' order.
    std::vector<QMenu*> Menus;
    QTimer* TimerAddHistory = nullptr;

    QAction* tb_Back = nullptr;
    QAction* tb_Forward = nullptr;
    QAction* tb_SR_Back = nullptr;
    QAction* tb_SR_Forward = nullptr;
    std::array<QAction*, 5> VariantActions{};
    // The twenty hidden spare actions the line switches take over.
    std::array<QAction*, 20> LineActions{};
    std::vector<QAction*> TranslationItems;

    // --- passage road state
    bool HistoryRecording = true;
    TVerseRef PendingHistoryRef;
    TPassageHistory History;
    std::int32_t PendingGotoCount = 0;
    // The reference of the last GotoPosition kept during a preset load.
    TVerseRef PendingGotoRef;
    int PendingGotoMode = 3;
    bool PendingGotoTranslations = true;

    // --- seams of later features; an empty one is passed over
    // Loads a display preset by name and redisplays (view options).
    std::function<void(const std::string& name, bool setTranslations)> LoadPresetByName;
    std::function<void()> ApplyModernGreekFont;
    // The translations window's references and paint (its own by default) and
    // the search results, once they exist.
    std::function<void(const TVerseRef& ref)> SetTranslationRefs;
    std::function<void()> PaintTranslations;
    std::function<void()> RefreshResults;
    std::function<void()> GotoCurrentHit;
    // The passage to the viewer program and to the copy before this one.
    std::function<void(const TVerseRef& ref)> SendPassage;
    // The passage the translations window shows as picked (its selected
    // verse), which the copy before this one follows; empty: the interlinear
    // window's passage. Not the window's first verse: a verse picked there
    // leaves that where it was, and the other copy would be sent a passage
    // shown long before.
    std::function<TVerseRef()> TranslationsPassageRef;

    // --- messages with other programs (UfmainPeers.cpp)
    // The passage last sent to the viewer or the copy before this one.
    TVerseRef LastSentRef;
    void SendPassageToViewer(const TVerseRef& ref);
    void SendInstanceSync(const TVerseRef& ref);
    void SendViewerActivated();
    void SendViewerMinimised();
    // The shut-down notice; blocks for at most a second.
    void SendViewerClosed();
    // A frame received from another program or copy; ignored while starting up.
    void WMCopyData(std::uint32_t kind, const QByteArray& payload);
    // Brings this window to the front: best effort, true when it is active then.
    bool ForceForeground();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void BuildKeyCommands();
    void BuildActionCommands();
    void BuildViewCommands();
    void BuildLayoutCommands();
    void ConnectTranslationsWindow();
    void SetClickActionSet(int set);
    void PageKey(bool down);
    void ToggleKeyFocus();
    void StepFocusRight();
    void StepFocusLeft();
    void MoveFocusVertically(bool up);
    void BookmarkKey();
    void GrayTagStep(bool set);
    void BuildMenus();
    void BuildToolbar();
    void BuildExportMenu(QMenu* file);
    QAction* MakeAction(const char* name, const QString& text, bool checkable = false);
    void SetActionChecked(const char* name, bool checked);
    void ShowMenuItemsInUse();
    void MoveHistory(bool back);
    // Joins the instance slot and the exit sequence (UfmainPeers.cpp).
    void ConnectPeers();

    bool cellViewChecked_ = false;
    // What a print job hid, in the order it was hidden.
    std::vector<QPointer<QWidget>> hiddenForPrint_;
    TPeerLink* peerLink_ = nullptr;
    std::string peerDir_; // the runtime folder of the sockets, "" when there is none
    QObject* keyFilter_ = nullptr;
    TWordActionRec menuRec_;
    bool menuFromCellView_ = false;
};

// The one main window.
extern TFrmVLKMain* FrmVLKMain;

// The main window and every window that takes part in it, enabled together.
void SetMainWindowsEnabled(bool enabled);
// Other windows join the set (the concordant view, the search windows, the settings dialog).
void AddMainWindow(QWidget* w);
void RemoveMainWindows();

// "Log View" in "Extra": the edit-log viewer with the lines names() gives
// (the settings dialog's selected lines), the first one loaded, shown.
void AddLogViewCommand(TFrmVLKMain& main, std::function<std::vector<std::string>()> names);
// The maintenance tools form, hidden, and its "test" command in "Extra";
// names gives the selected lines for its edit-log restore.
void CreateExtraFunctions(TFrmVLKMain& main, std::function<std::vector<std::string>()> names);

// The maker's address behind the updates command; empty: the command does nothing.
extern std::string UpdatesUrl;

} // namespace vlk
