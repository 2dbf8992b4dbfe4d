#pragma once
// What the views and pop-ups ask of the main window, which lives in a higher
// folder: the shell registers its own host, tests a recording one. Every
// member does nothing by default, so a view works before a shell exists.
//
// Also the form-bounds table the tool windows keep their places in (the
// shell reads and writes it with its settings).
#include "platform/core/Checked.h"

#include <QPoint>
#include <Qt>

#include <cstdint>
#include <string>
#include <vector>

class QObject;
class QString;
class QWidget;

namespace vlk {

class TIntLinWin;
struct TVerseRef;
struct TViewArea;

// The word a word action applies to.
struct TWordActionRec {
    std::int32_t Line = 0;
    std::int32_t Word = 0;
    std::int32_t Choice = 0;
    bool operator==(const TWordActionRec&) const = default;
};

// The main window's pop-up menus a view's right click opens.
enum class TContextMenu {
    None,
    Translation,   // a translation or note line
    OriginalWord,  // a word of the original-text row
    SublinearWord, // a word of a sublinear row
    Margin,        // the verse-number margin
};

// The interlinear window's arrangement as the current dock layout keeps it.
struct TDockLayoutInt {
    std::int32_t TNcolCnt = 0;        // translation lines shown
    std::int32_t nIntLayoutMode = 0;  // 1..4; other values: rows first, lines under them
};

// A folder of the settings dialog's Strong-note list: Kind 'S' for the
// user's own notes, else the dictionary's letter.
struct TStrongNoteFolder {
    std::string Name;
    char Kind = 'S';
    bool Ticked = false;
    bool operator==(const TStrongNoteFolder&) const = default;
};

class TViewHost {
public:
    virtual ~TViewHost();
    // The pending word action for rec (the shell adds its own action code).
    virtual void RunWordAction(const TWordActionRec& rec);
    virtual void SubListAction(const TWordActionRec& rec);
    // The word-action menu at the pointer (global coordinates); its items use rec.
    virtual void PopupWordActionMenu(const TWordActionRec& rec, QPoint globalPos);
    // The check of the main window's "All Cell View" action.
    virtual bool ShowAllCellViewChecked() const;
    virtual void SetShowAllCellViewChecked(bool checked);
    // A page of the help; nothing happens without a help viewer.
    virtual void ShowHelpTopic(const std::string& topic);
    // Erases the click frame of the focus object.
    virtual void HideFocusFrame();

    // The one entry of every passage change.
    virtual void GotoPosition(const TVerseRef& ref, int mode, bool show, bool setTranslations);
    // The program-wide key handling: Qt key codes; 0 when the key was consumed,
    // else the key back (the default), which lets it propagate.
    virtual int HandleKey(QObject* sender, int key, Qt::KeyboardModifiers modifiers, bool keyDown);
    // Runs the click action of the current click mode on WordClick.
    virtual void ExecuteClickAction();
    virtual void PopupContextMenu(TContextMenu which, QPoint globalPos);
    // A display preset is being loaded: scrolling waits.
    virtual bool PresetLoadRunning() const;
    // The main window is the active window; the default asks whether view's
    // top-level window is active.
    virtual bool MainWindowActive(const QWidget* view) const;
    // The dock panels take their heights anew (the interlinear panel's need changed).
    virtual void RefitDockPanels();
    virtual TDockLayoutInt DockLayoutInt() const;
    // The verse text of a translation line into the memo window.
    virtual void ShowVerseTextMemo(const TViewArea& area, int group, int column);
    // Redisplays from the interlinear window's passage (the passage road's second half).
    virtual void ShowPassage(int mode, bool refreshResults, bool refreshTranslations);
    // The main window's client width; the default: view's top-level window's width.
    virtual int MainClientWidth(const QWidget* view) const;
    // A side-docked panel (slot 1..4) takes this width.
    virtual void SetDockPanelWidth(int slot, int width);
    // The main window and the forms that go with it take or refuse input
    // (off while a long scan runs under the abort dialog).
    virtual void SetMainWindowsEnabled(bool enabled);

    // The interlinear window, or null when there is none (the default).
    virtual TIntLinWin* InterlinearWindow() const;
    // The main window repaints what is pending at once.
    virtual void UpdateMainWindow();
    // The passage menu at the pointer (global coordinates); the passage chosen
    // from it goes to the target code (click mode 7: 23 print range, 24 and 29
    // export ranges, 27 search range, 28 count range).
    virtual void PopupPassageMenu(int code, QPoint globalPos);
    // The chosen passage goes to the main view again (code 22): a window that
    // opened the menu for its range calls it when it hides.
    virtual void ResetPassageTarget();
    // A search of the main text for the word with that rendering, results shown.
    virtual void SearchForWord(const TWordActionRec& rec);
    // The search results panel repaints from its scroll position when it is visible.
    virtual void RepaintSearchResults();
    // While the word lookup window is switched on, it follows text typed for line.
    virtual void LookupFollowsTyping(int line, const QString& text);
    // "Show complete fields" unchecked and carried out.
    virtual void ClearShowCompleteFields();
    // The translations window's passage to show next.
    virtual void SetTranslationsPendingRef(const TVerseRef& ref);
    // The verse-note folder in effect (ending in "/"): where the dictionaries
    // and the verse notes lie. The default reads the note columns' copy.
    virtual std::string VerseNoteFolder() const;
    // The action of click mode `mode` := code (the editors set mode 6 and 7);
    // a mode outside 0..7 is passed over.
    virtual void SetClickAction(int mode, int code);
    // The settings dialog's Strong-note folder list, and a tick set in it.
    virtual std::vector<TStrongNoteFolder> StrongNoteFolders() const;
    virtual void SetStrongNoteFolderTicked(int index, bool ticked);
    // The face the start-up keeps for Latin input fields.
    virtual std::string LatinFieldFace() const;
    // The concordant view: its marked renderings cleared, the Strong line's
    // concordance of text shown and its Strong box set to label.
    virtual void ShowStrongInConcView(const std::string& text, const std::string& label);
    // Printing: hides what is visible (with batch first the interlinear
    // window, the translations window and the search results, then the main
    // window); the restore shows exactly what was hidden.
    virtual void HideMainWindows(bool batch);
    virtual void RestoreMainWindows();
    // The main window's action dispatcher runs the action code (1: the
    // Strong's note of the focused word).
    virtual void ExecuteAction(int code);
    // The settings dialog is on the screen (batch tools then store nothing).
    virtual bool SettingsDialogShown() const;
    // The preset in effect, the window layout and all settings into the
    // factory files; false (and a message) when a file could not be written.
    virtual bool SaveSettingsToFactoryFiles();
};

// The host in use; never null.
extern TViewHost* ViewHost;
// Registers host (not owned), or the do-nothing one with nullptr.
void SetViewHost(TViewHost* host);

// Window bounds by a form's Tag.
struct TFormBounds {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const TFormBounds&) const = default;
};
inline constexpr int FormBoundsCount = 25;
extern BoundedArray<TFormBounds, 0, FormBoundsCount - 1> FormBounds;

} // namespace vlk
