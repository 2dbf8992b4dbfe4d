// The main window's layout commands (the five layout buttons and items,
// "S" and "R"), the wiring of the dock host to the main window, and the
// "Assistant" command.
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/cTrnNoteWin.h"
#include "shell/UDockHost.h"
#include "shell/UMainSeams.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "shell/ufAssistant.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace vlk {

namespace {

// Button is the short text on the tool button, with & marking its shortcut letter. Caption serves
// as both the menu text and the tooltip.
struct TLayoutCommand {
    const char* Button;
    const char* Caption;
};
// The order fixes the layout numbers: the entry at index n - 1 is layout n, so "Interlinear" at
// index 4 is passed to the dock host as layout 5.
const TLayoutCommand kLayouts[5] = {
    {"L&1", "Layout 1"}, {"L&2", "Layout 2"}, {"&CV", "Concordant View"}, {"S&R", "Search Results"}, {"In&t", "Interlinear"}};

} // namespace

// Menus[8], TBXToolbar1, Docks and IntLinWin must exist before this runs, because they are used
// without a null test.
void TFrmVLKMain::BuildLayoutCommands() {
    QMenu* window = Menus[8];
    QMenu* layouts = window->addMenu(QStringLiteral("Layout"));
    layouts->setObjectName(QStringLiteral("SpTBXSubmenuItem_Layout"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    TBXToolbar1->addSeparator();
    for (int n = 1; n <= 5; ++n) {
        const TLayoutCommand& c = kLayouts[n - 1];
        QAction* a = MakeAction(("actLayout" + std::to_string(n)).c_str(), QString::fromLatin1(c.Caption), true);
        a->setIconText(QString::fromLatin1(c.Button));
        a->setToolTip(QString::fromLatin1(c.Caption));
        a->setData(n);
        group->addAction(a);
        layouts->addAction(a);
        TBXToolbar1->addAction(a);
        // Qt emits triggered for a user's activation but not for setChecked, so a mark set through
        // CheckLayoutAction does not select the layout a second time.
        connect(a, &QAction::triggered, this, [this, n] { LayoutButtonClick(n); });
    }
    layouts->addSeparator();
    // "S" and "R": menu items and tool buttons (captions and hints from the settings sync).
    for (const char* name : {"TBXItem83", "SpTBXItem10"}) {
        QAction* a = Action(name);
        connect(a, &QAction::triggered, this, [this] {
            if (!AppInfo.StartingUp) Docks->SaveCurrentLayout();
        });
    }
    for (const char* name : {"TBXItem82", "SpTBXItem11"}) {
        QAction* a = Action(name);
        connect(a, &QAction::triggered, this, [this] {
            if (!AppInfo.StartingUp) Docks->ResetCurrentLayout();
        });
    }
    // TBXItem83 saves and TBXItem82 resets, so the menu has the same order as S and R on the
    // toolbar although the numbers run backwards.
    layouts->addAction(Action("TBXItem83"));
    layouts->addAction(Action("TBXItem82"));
    Action("SpTBXItem10")->setText(QStringLiteral("S"));
    Action("SpTBXItem11")->setText(QStringLiteral("R"));
    TBXToolbar1->addAction(Action("SpTBXItem10"));
    TBXToolbar1->addAction(Action("SpTBXItem11"));

    // Finds the action by the name the loop above gave it. The group is exclusive, so checking one
    // layout unchecks the other four.
    Docks->CheckLayoutAction = [this](bool checked, int n) {
        if (QAction* a = Action(("actLayout" + std::to_string(n)).c_str())) a->setChecked(checked);
    };
    Docks->SetSearchListNavigation = [this] { SetSearchListNavigation(); };
    IntLinWin->setProperty("assistantRole", QStringLiteral("TIntLinWin"));

    ConnectTranslationsWindow();

    QAction* assistant = MakeAction("actShowAssistant", QStringLiteral("Assistant"), true);
    connect(assistant, &QAction::triggered, this, &TFrmVLKMain::actShowAssistantExecute);
    window->addAction(assistant);
}

// The translations window in the layouts, the keys, the wheel and the Assistant.
void TFrmVLKMain::ConnectTranslationsWindow() {
    // The hooks below capture this raw pointer, so the window must outlive their use. Without a
    // window they stay unset, which is why CreateAssistant tests TrnKeySink before calling it.
    TTrnNoteWin* w = TrnNoteWin;
    if (!w) return;
    w->setProperty("assistantRole", QStringLiteral("TTrnNoteWin"));
    // A count outside the range is pulled to its nearest end: 0 becomes 1 and 12 becomes 10.
    Docks->TrnSetLineCount = [w](int columns) { w->SetLineCount(std::clamp(columns, 1, 10), false); };
    Docks->TrnLineCount = [w] { return w->LineCount; };
    Docks->TrnPaintEnabled = [w](bool on) { w->PaintReady = on; };
    Docks->TrnRelayout = [w] { w->SetLineCount(w->LineCount, true); };
    MainSeams.TrnKeySink = [w]() -> QWidget* { return w->KeySink; };
    MainSeams.TrnPaintBox = [w]() -> QWidget* { return w->PaintBox; };
    // A wheel step is a verse step, without the end-of-scroll step.
    MainSeams.TrnScroll = [w](int code) {
        // Exists only to fill the handler's position argument; its value is not read afterwards.
        int pos = 0;
        w->ScrollBarScroll(code, pos);
    };
    MainSeams.TrnTopRef = [w] { return w->TopRef; };
    MainSeams.TrnClearScrolledApart = [] { ScrolledApart = 0; };
    MainSeams.TrnRepaint = [w] { w->Paint(); };
    MainSeams.TrnFocusColumn = [w] { return w->FocusLine; };
}

void TFrmVLKMain::LayoutButtonClick(int n) {
    if (AppInfo.StartingUp) return;
    Docks->CheckLayoutButtons(n);
    Docks->SelectLayout(n, true);
}

// Toggles by the window's real visibility, not by the check mark, which Qt has already flipped
// when triggered arrives. The mark is then set to match the result.
void TFrmVLKMain::actShowAssistantExecute() {
    if (!FrmHelp) return;
    const bool show = !FrmHelp->isVisible();
    FrmHelp->setVisible(show);
    if (QAction* a = Action("actShowAssistant")) a->setChecked(show);
}

// The Assistant of the main window, created after the start-up.
TFrmHelp* CreateAssistant(TFrmVLKMain* main) {
    auto* help = new TFrmHelp(main);
    help->IsKeyReceiver = [main](const QWidget* focus) {
        // Without this test a null focus would compare equal to a paint box or key sink that is
        // itself null, and count as a key receiver.
        if (!focus) return false;
        if (main->IntLinWin && focus == main->IntLinWin->PaintBox) return true;
        return MainSeams.TrnKeySink && focus == MainSeams.TrnKeySink();
    };
    help->OnVisibility = [main](bool shown) {
        if (QAction* a = main->Action("actShowAssistant")) a->setChecked(shown);
    };
    // Gives screen coordinates, and only for windows that exist and are visible, so the list can
    // be empty.
    help->ViewAreas = [main] {
        std::vector<QRect> areas;
        for (QWidget* w : {static_cast<QWidget*>(main->IntLinWin), static_cast<QWidget*>(main->TrnNoteWin)})
            if (w && w->isVisible()) areas.emplace_back(w->mapToGlobal(QPoint(0, 0)), w->size());
        return areas;
    };
    return help;
}

} // namespace vlk
