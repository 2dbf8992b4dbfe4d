/*
 * Gives the host calls a fallback body: requests are ignored and queries get fixed answers, except
 * the translation names, which are read from WordGP. SearchHost starts at the one static instance.
 */
#include "search/USearchHost.h"

#include "store/UWordGP.h"

namespace vlk {

namespace {
TSearchHost defaultHost;
}

TSearchHost::~TSearchHost() = default;
void TSearchHost::SetSearchListNavigation() {}
void TSearchHost::SetHistoryNavigation() {}
void TSearchHost::UpdateSearchListButtons() {}
void TSearchHost::RestoreDockPanel(int, int) {}
void TSearchHost::EnsureDockPanelShown(int) {}
bool TSearchHost::DockSlotState(int) const { return false; }
void TSearchHost::RefreshTextPanels() {}
void TSearchHost::RefreshInterlinear(int) {}
void TSearchHost::LoadPresetByName(const std::string&, bool) {}
void TSearchHost::SetHitCountCaption(const std::string&) {}
void TSearchHost::SetHitNumberLabel(const std::string&) {}
void TSearchHost::SetGotoHitEnabled(bool) {}
void TSearchHost::BringMainToFront() {}
bool TSearchHost::LineHasWizard(int) { return false; }
bool TSearchHost::ShownInNewTestament() const { return true; }
// Null slots and slots without words are skipped, so a position in the result is not a slot
// number: with only slots 1 and 3 loaded, slot 3's name is at index 1.
std::vector<std::string> TSearchHost::TranslationNames() const {
    std::vector<std::string> names;
    for (int n = 1; n <= 10; ++n)
        if (WordGP[n] && WordGP[n]->WordCount > 0) names.push_back(WordGP[n]->Name);
    return names;
}
bool TSearchHost::ConcCheckChecked() const { return true; }
void TSearchHost::ConcCheckClosed() {}
std::vector<std::pair<std::string, std::string>> TSearchHost::ReadSearchHistory() { return {}; }
void TSearchHost::OpenRangeSelector(TRangePanel*, QPoint) {}
void TSearchHost::CloseRangeSelector() {}
void TSearchHost::SetMainWindowsEnabled(bool) {}

TSearchHost* SearchHost = &defaultHost;
// A host must be unregistered with nullptr before it is destroyed, or SearchHost keeps pointing at
// the dead object.
void SetSearchHost(TSearchHost* host) { SearchHost = host ? host : &defaultHost; }

TSearchLaterWindows SearchLaterWindows;

} // namespace vlk
