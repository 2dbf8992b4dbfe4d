#include "UViewHost.h"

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
void TViewHost::HideFocusFrame() {}

TViewHost* ViewHost = &defaultHost;

void SetViewHost(TViewHost* host) { ViewHost = host ? host : &defaultHost; }

BoundedArray<TFormBounds, 0, FormBoundsCount - 1> FormBounds{};

} // namespace vlk
