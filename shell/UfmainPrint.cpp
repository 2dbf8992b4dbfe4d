// Printing in the main window: the "Print" command, the windows a print job
// hides and brings back, and the print dialog's range taking a passage from
// the passage menu (action code 23).
#include "shell/UfmainPrint.h"

#include "editing/Uprint.h"
#include "editing/ufpreview.h"
#include "editing/ufprint.h"
#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "render/cTrnNoteWin.h"
#include "search/CSrchResults.h"
#include "shell/UKeys.h"
#include "shell/UMainSeams.h"
#include "shell/UStartUp.h"
#include "shell/UWidgetFormWindow.h"
#include "shell/Ufmain.h"

#include <QAction>
#include <QMenu>

namespace vlk {

// A preview begun again hides again: what the first call hid stays on the list.
void TFrmVLKMain::HideMainWindows(bool batch) {
    auto hideIt = [this](QWidget* w) {
        if (!w || !w->isVisible()) return;
        hiddenForPrint_.emplace_back(w);
        w->hide();
    };
    if (batch) {
        hideIt(IntLinWin);
        hideIt(TrnNoteWin);
        // A floating translations panel is a window of its own.
        if (DPanel_TN && DPanel_TN->isWindow()) hideIt(DPanel_TN);
        hideIt(SearchResultsPanel);
    }
    hideIt(this);
}

void TFrmVLKMain::RestoreMainWindows() {
    // The main window first, then what lies in it, as they were.
    std::vector<QPointer<QWidget>> hidden;
    hidden.swap(hiddenForPrint_);
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
        if (*it) (*it)->show();
}

void TFrmVLKMain::actPrintExecute() {
    if (AppInfo.StartingUp || !FrmPrint) return;
    FrmPrint->show();
    FrmPrint->raise();
    FrmPrint->activateWindow();
}

void CreatePrintEngine(std::unique_ptr<TPrint1>& engine) {
    engine = std::make_unique<TPrint1>();
    Print1 = engine.get();
}

void CreatePrintDialog(TFrmVLKMain& main, std::unique_ptr<TFrmPrint>& dialog) {
    dialog = std::make_unique<TFrmPrint>(&main);
    FrmPrint = dialog.get();
    RegisterFormWindow(6, new WidgetFormWindow(dialog.get()));
    RegisterKeyWindow(dialog.get(), true);
    // Code 23: the chosen passage into the dialog's active range field.
    auto previous = MainSeams.SetRangeRef;
    MainSeams.SetRangeRef = [previous](int code, const TVerseRef& ref) {
        if (code == 23) {
            if (FrmPrint) FrmPrint->RangePanel1->SetRef(ref);
        } else if (previous) {
            previous(code, ref);
        }
    };
    QAction* print = main.findChild<QAction*>(QStringLiteral("actPrint"));
    if (!print) {
        print = new QAction(QStringLiteral("Print"), &main);
        print->setObjectName(QStringLiteral("actPrint"));
    }
    QObject::connect(print, &QAction::triggered, &main, [&main] { main.actPrintExecute(); });
    if (!main.Menus.empty()) {
        QMenu* file = main.Menus[0];
        QAction* before = nullptr;
        if (QMenu* exportMenu = file->findChild<QMenu*>(QStringLiteral("SpTBXSubmenuItem_Export")))
            before = exportMenu->menuAction();
        file->insertAction(before, print);
    }
}

void CreatePrintPreview(TFrmVLKMain& main, std::unique_ptr<TfrmPreview>& preview) {
    preview = std::make_unique<TfrmPreview>(&main);
    frmPreview = preview.get();
    RegisterFormWindow(15, new WidgetFormWindow(preview.get()));
}

void DestroyPrintForms(std::unique_ptr<TfrmPreview>& preview, std::unique_ptr<TFrmPrint>& dialog,
                       std::unique_ptr<TPrint1>& engine) {
    preview.reset();
    frmPreview = nullptr;
    dialog.reset();
    FrmPrint = nullptr;
    engine.reset();
    Print1 = nullptr;
}

} // namespace vlk
