/*
 * Supplies the fallback behaviour behind the calls the views make through ViewHost, so they need
 * no test for a missing shell. Requests for menus, searches and layout changes are dropped, and
 * queries answer false, zero, null or an empty value. A few members do real work even here: the
 * focus frame is erased, keys are handed back, window questions are answered from the view's own
 * top-level window, and the note folder and Latin face have usable values. Calls go through one
 * global pointer, which SetViewHost swaps.
 */
#include "UViewHost.h"

#include "render/Ufocus.h"
#include "render/cTrnNote.h"

#include <QWidget>

namespace vlk {

namespace {
TViewHost defaultHost;
}

TViewHost::~TViewHost() = default;
void TViewHost::RunWordAction(const TWordActionRec&) {}
void TViewHost::SubListAction(const TWordActionRec&) {}
void TViewHost::PopupWordActionMenu(const TWordActionRec&, QPoint) {}
bool TViewHost::ShowAllCellViewChecked() const { return false; }
void TViewHost::SetShowAllCellViewChecked(bool) {}
void TViewHost::ShowHelpTopic(const std::string&) {}
void TViewHost::HideFocusFrame() { Focus.EraseFocusFrame(); }
void TViewHost::GotoPosition(const TVerseRef&, int, bool, bool) {}
int TViewHost::HandleKey(QObject*, int key, Qt::KeyboardModifiers, bool) { return key; }
void TViewHost::ExecuteClickAction() {}
void TViewHost::PopupContextMenu(TContextMenu, QPoint) {}
bool TViewHost::PresetLoadRunning() const { return false; }
// A null view counts as inactive. A view without a parent is its own top-level window.
bool TViewHost::MainWindowActive(const QWidget* view) const { return view && view->window()->isActiveWindow(); }
void TViewHost::RefitDockPanels() {}
TDockLayoutInt TViewHost::DockLayoutInt() const { return {}; }
void TViewHost::ShowVerseTextMemo(const TViewArea&, int, int) {}
void TViewHost::ShowPassage(int, bool, bool) {}
int TViewHost::MainClientWidth(const QWidget* view) const { return view ? view->window()->width() : 0; }
void TViewHost::SetDockPanelWidth(int, int) {}
void TViewHost::SetMainWindowsEnabled(bool) {}
TIntLinWin* TViewHost::InterlinearWindow() const { return nullptr; }
void TViewHost::UpdateMainWindow() {}
void TViewHost::PopupPassageMenu(int, QPoint) {}
void TViewHost::ResetPassageTarget() {}
void TViewHost::SearchForWord(const TWordActionRec&) {}
void TViewHost::RepaintSearchResults() {}
void TViewHost::LookupFollowsTyping(int, const QString&) {}
void TViewHost::ClearShowCompleteFields() {}
void TViewHost::SetTranslationsPendingRef(const TVerseRef&) {}
std::string TViewHost::VerseNoteFolder() const { return NoteDatabaseDir; }
void TViewHost::SetClickAction(int, int) {}
std::vector<TStrongNoteFolder> TViewHost::StrongNoteFolders() const { return {}; }
void TViewHost::SetStrongNoteFolderTicked(int, bool) {}
std::string TViewHost::LatinFieldFace() const { return "Arial"; }
void TViewHost::ShowStrongInConcView(const std::string&, const std::string&) {}
void TViewHost::HideMainWindows(bool) {}
void TViewHost::RestoreMainWindows() {}
void TViewHost::ExecuteAction(int) {}
bool TViewHost::SettingsDialogShown() const { return false; }
bool TViewHost::SaveSettingsToFactoryFiles() { return false; }

// The address is a constant, so the pointer is already set while globals of other source files are
// being constructed.
TViewHost* ViewHost = &defaultHost;

// A registered host must outlive its registration: pass nullptr before destroying it, or ViewHost
// would dangle.
void SetViewHost(TViewHost* host) { ViewHost = host ? host : &defaultHost; }

BoundedArray<TFormBounds, 0, FormBoundsCount - 1> FormBounds{};

} // namespace vlk
