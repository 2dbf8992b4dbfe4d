#pragma once
// What the search windows ask of the main window and of windows that come
// later. The shell registers its own host; every member does nothing by
// default, so the windows work (and are tested) without a shell.
//
// The later windows (the concordant view, the export form) are reached
// through hooks: a control whose hook is empty stays disabled.
#include "store/UTypes.h"

#include <QPoint>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vlk {

class TRangePanel;

class TSearchHost {
public:
    virtual ~TSearchHost();
    // Back/Forward step through the results, or through the passage history.
    virtual void SetSearchListNavigation();
    virtual void SetHistoryNavigation();
    virtual void UpdateSearchListButtons();
    // Dock slots: 1 interlinear, 2 concordant view, 3 search results, 4 translations.
    virtual void RestoreDockPanel(int slot, int mode);
    virtual void EnsureDockPanelShown(int slot);
    virtual bool DockSlotState(int slot) const;
    virtual void RefreshTextPanels();
    // The interlinear window's redraw (1 copies its bitmap, 2 and up lay it out again).
    virtual void RefreshInterlinear(int mode);
    virtual void LoadPresetByName(const std::string& name, bool setTranslations);
    // The results dock's caption ("n found in m verses") and hit-number label.
    virtual void SetHitCountCaption(const std::string& text);
    virtual void SetHitNumberLabel(const std::string& text);
    virtual void SetGotoHitEnabled(bool enabled);
    virtual void BringMainToFront();
    // The line has an assistant file (the start-up's test).
    virtual bool LineHasWizard(int line);
    // The passage on display lies in the New Testament.
    virtual bool ShownInNewTestament() const;
    // The names of the loaded translations, in text order (default: the loaded WordGP slots).
    virtual std::vector<std::string> TranslationNames() const;
    // The word lookup window's action; its close unchecks it and resets the marking step.
    virtual bool ConcCheckChecked() const;
    virtual void ConcCheckClosed();
    // The stored history entries by key "0".."9" (empty values included).
    virtual std::vector<std::pair<std::string, std::string>> ReadSearchHistory();
    // The passage selector at a point, filling the range panel (click mode 7, target 27).
    virtual void OpenRangeSelector(TRangePanel* panel, QPoint globalPos);
    // The window of the range panel hides: the passage selector serves the main view again.
    virtual void CloseRangeSelector();
    virtual void SetMainWindowsEnabled(bool enabled);
};

// The host in use; never null.
extern TSearchHost* SearchHost;
// Registers host (not owned), or the do-nothing one with nullptr.
void SetSearchHost(TSearchHost* host);

// Windows of later features. Empty until they exist; their controls stay disabled.
struct TSearchLaterWindows {
    // The concordant view: a cell's selection of the current query ("C.View").
    std::function<void(int cell)> ConcordantSearchAndFill;
    // The concordant view of the results panel's hits ("CV").
    std::function<void()> ConcordantShowFromBuffer;
    // The export form on its search-results page.
    std::function<void()> ExportSearchResults;
    // SetPanelMode's concordant-view targets 1 and 3.
    std::function<void(int target, int state)> ConcordantPanelMode;
};
extern TSearchLaterWindows SearchLaterWindows;

// Sets a guard for a scope and gives its old value back on every way out.
template <class T>
class TGuardScope {
public:
    TGuardScope(T& flag, T value) : flag_(flag), old_(flag) { flag_ = value; }
    ~TGuardScope() { flag_ = old_; }
    TGuardScope(const TGuardScope&) = delete;
    TGuardScope& operator=(const TGuardScope&) = delete;

private:
    T& flag_;
    T old_;
};

} // namespace vlk
