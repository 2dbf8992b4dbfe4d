// The main window's side of the editing windows: what the word editor, the
// count-range tool and the edit-log viewer ask of it through the view host.
#include "shell/Ufmain.h"

#include "editing/ufLogView.h"
#include "render/CIntLinWin.h"
#include "shell/USearchForms.h"
#include "shell/UStartUp.h"

#include <QAction>
#include <QMenu>

namespace vlk {

TIntLinWin* TFrmVLKMain::InterlinearWindow() const { return IntLinWin; }

void TFrmVLKMain::UpdateMainWindow() { update(); }

void TFrmVLKMain::PopupPassageMenu(int code, QPoint globalPos) {
    if (AppInfo.StartingUp) return;
    ClickActions[7] = static_cast<std::uint8_t>(code);
    if (auto* menu = findChild<QMenu*>(QStringLiteral("pmPassage"))) menu->popup(globalPos);
}

void TFrmVLKMain::ResetPassageTarget() { ClickActions[7] = 22; }

void TFrmVLKMain::RepaintSearchResults() { vlk::RepaintSearchResults(); }

void TFrmVLKMain::LookupFollowsTyping(int line, const QString& text) { vlk::LookupFollowsTyping(line, text); }

void TFrmVLKMain::ClearShowCompleteFields() {
    QAction* a = Action("act_ShowCompleteFields");
    if (!a) return;
    // Carried out with the check already cleared, as the action's own click would leave it.
    a->setChecked(false);
    ToggleViewOption(a);
}

void TFrmVLKMain::SetTranslationsPendingRef(const TVerseRef& ref) {
    if (SetTranslationRefs) SetTranslationRefs(ref);
}

void AddLogViewCommand(TFrmVLKMain& main, std::function<std::vector<std::string>()> names) {
    QMenu* extra = main.SpTBXSubmenuItem_Extra;
    if (!extra) return;
    auto* a = new QAction(QStringLiteral("Log View"), &main);
    a->setObjectName(QStringLiteral("actLogView"));
    QObject::connect(a, &QAction::triggered, &main, [names = std::move(names)] {
        if (!frmLogView || AppInfo.StartingUp) return;
        frmLogView->LoadLogNames(names ? names() : std::vector<std::string>{});
        frmLogView->ComboBox1CloseUp();
        frmLogView->show();
        frmLogView->raise();
    });
    extra->addAction(a);
    extra->menuAction()->setVisible(true);
}

} // namespace vlk
