/*
 * Turns three menu-bar entries, a pop-up menu and four preference entries into requests to the
 * passage selector or the settings dialog. The constructor builds and connects the actions; a
 * click reaches actOTExecute, actNTExecute or actBookMarksExecute, which fill the selector and put
 * it below the menu. Holding the left button takes a second road: eventFilter notes the pressed
 * item and TimerMenuTimer triggers the same action shortly after. While AppInfo.StartingUp is set,
 * the menu-bar commands and the settings pages do nothing.
 */
#include "shell/UMainCommands.h"

#include "platform/qt/Desktop.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "shell/ufSelPas.h"
#include "shell/ufSettings.h"
#include "store/UTypes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace vlk {

TMainDialogCommands::TMainDialogCommands(TFrmVLKMain& main, TFrmSelPas& selector, TfrmSettings& settings)
    : QObject(&main), main_(main), menuBar_(main.MenuBar), sel_(selector), settings_(settings) {
    // The three menu-bar items are commands, not submenus: each takes its submenu's place.
    auto command = [&](int menu, const char* name, void (TMainDialogCommands::*run)()) {
        QMenu* m = main_.Menus.at(static_cast<std::size_t>(menu));
        auto* a = new QAction(m->title(), &main_);
        a->setObjectName(QString::fromLatin1(name));
        // The action goes in before the submenu's own entry, which is then hidden rather than
        // removed, so the submenu stays in Menus under its number.
        main_.MenuBar->insertAction(m->menuAction(), a);
        m->menuAction()->setVisible(false);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    actOT = command(1, "actOT", &TMainDialogCommands::actOTExecute);
    actNT = command(2, "actNT", &TMainDialogCommands::actNTExecute);
    actBookMarks = command(3, "actBookMarks", &TMainDialogCommands::actBookMarksExecute);
    // "&BookMarks" opens the bookmark list; adding one stays the tool-bar button and F10.
    if (QAction* add = main_.findChild<QAction*>(QStringLiteral("actBookmark")))
        main_.Menus.at(3)->removeAction(add);

    // Ten milliseconds after the press the timer asks whether the button is still down. It would
    // repeat, so both TimerMenuTimer and a release stop it.
    TimerMenu = new QTimer(this);
    TimerMenu->setInterval(10);
    connect(TimerMenu, &QTimer::timeout, this, &TMainDialogCommands::TimerMenuTimer);
    main_.MenuBar->installEventFilter(this);

    pmPassage = new QMenu(&main_);
    pmPassage->setObjectName(QStringLiteral("pmPassage"));
    QAction* ot2 = pmPassage->addAction(QStringLiteral("&OT"));
    QAction* nt2 = pmPassage->addAction(QStringLiteral("&NT"));
    QAction* bm3 = pmPassage->addAction(QStringLiteral("&BookMarks"));
    // Shown as from the main menu: active, with the keys in the book list (a
    // window manager need not activate a tool window that merely shows).
    auto atPointer = [this](const char* order) {
        // The list is filled before the window is placed and shown, and the focus comes last, when
        // the window is there to take it. StrongFocus is set again because actBookMarksExecute
        // takes it away.
        sel_.ShowBookLists(order);
        sel_.PlaceAt(gfx::TheDesktop().CursorPos());
        sel_.show();
        sel_.raise();
        sel_.activateWindow();
        sel_.ListBox1->setFocusPolicy(Qt::StrongFocus);
        sel_.ListBox1->setFocus();
    };
    connect(ot2, &QAction::triggered, this, [atPointer] { atPointer("A"); });
    connect(nt2, &QAction::triggered, this, [atPointer] { atPointer("B"); });
    connect(bm3, &QAction::triggered, this, [this] {
        sel_.PlaceAt(gfx::TheDesktop().CursorPos());
        sel_.ShowBookmarks();
        sel_.show();
        sel_.raise();
        sel_.activateWindow();
        sel_.ListBox4->setFocus();
    });

    // "&File" > "Preferences": the settings pages.
    QMenu* file = main_.Menus.at(0);
    // An existing submenu of this name is taken over; otherwise one is made and put first in the
    // menu. In an empty menu the null position makes insertMenu append.
    QMenu* prefs = file->findChild<QMenu*>(QStringLiteral("SpTBXSubmenuItem_Preferences"));
    if (!prefs) {
        prefs = new QMenu(QStringLiteral("Preferences"), file);
        prefs->setObjectName(QStringLiteral("SpTBXSubmenuItem_Preferences"));
        const QList<QAction*> items = file->actions();
        file->insertMenu(items.isEmpty() ? nullptr : items.first(), prefs)->setObjectName(QStringLiteral("Preferences1"));
    }
    // Each pair is the menu caption and the tab text ShowSettingsPage looks for. The second must
    // match its tab exactly: "Comments / Notes..." opens "Comments/Notes".
    const std::pair<const char*, const char*> pages[] = {{"Interlinear texts...", "Interlinear texts"},
                                                         {"Fonts...", "Fonts"},
                                                         {"Comments / Notes...", "Comments/Notes"},
                                                         {"Colors...", "Colors"}};
    for (const auto& [caption, page] : pages) {
        QAction* a = prefs->addAction(QString::fromLatin1(caption));
        a->setObjectName(QStringLiteral("pref_") + QString::fromLatin1(page));
        const QString p = QString::fromLatin1(page);
        connect(a, &QAction::triggered, this, [this, p] { ShowSettingsPage(p); });
    }
}

void TMainDialogCommands::BookLists(const char* order) {
    if (AppInfo.StartingUp) return;
    ClickActions[7] = 22;
    // The first time, the lists open on the passage shown.
    if (sel_.ChosenRef.BookCode.str().empty()) sel_.ChosenRef = CurrentRef;
    sel_.ShowBookLists(order);
    // In screen coordinates, 30 pixels in from the left and down by both bars: with heights 24 and
    // 30 it is (30, 54) inside the main window.
    const QPoint at = main_.mapToGlobal(QPoint(30, main_.MenuBar->height() + main_.TBXToolbar1->height()));
    PlaceSelectorBelowMenu(at);
    sel_.ListBox1->setFocusPolicy(Qt::StrongFocus);
    QCoreApplication::processEvents();
}

void TMainDialogCommands::actOTExecute() { BookLists("A"); }
void TMainDialogCommands::actNTExecute() { BookLists("B"); }

void TMainDialogCommands::actBookMarksExecute() {
    if (AppInfo.StartingUp) return;
    ClickActions[7] = 22;
    // Here the window is shown before the list is switched, so PlaceSelectorBelowMenu may focus
    // the list of the earlier mode; the focus is therefore set again at the end.
    PlaceSelectorBelowMenu(main_.mapToGlobal(QPoint(30, main_.MenuBar->height() + main_.TBXToolbar1->height())));
    QCoreApplication::processEvents();
    sel_.ShowBookmarks();
    // ListBox1 gives up keyboard focus while the bookmarks are shown; BookLists gives it back.
    sel_.ListBox1->setFocusPolicy(Qt::NoFocus);
    sel_.ListBox4->setFocus();
}

void TMainDialogCommands::PlaceSelectorBelowMenu(QPoint p) {
    sel_.Timer1->stop();
    sel_.PlaceAt(p);
    sel_.show();
    sel_.raise();
    sel_.activateWindow();
    (sel_.LastListMode == 3 ? sel_.ListBox4 : sel_.ListBox1)->setFocus();
}

bool TMainDialogCommands::eventFilter(QObject* o, QEvent* e) {
    if (o == menuBar_ && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        QAction* a = menuBar_->actionAt(m->position().toPoint());
        // The item is only noted here. The press still goes on to the menu bar, because the base
        // filter returns false.
        if (m->button() == Qt::LeftButton && (a == actOT || a == actNT || a == actBookMarks)) {
            HeldMenuItem = a;
            TimerMenu->start();
        }
    } else if (o == menuBar_ && e->type() == QEvent::MouseButtonRelease) {
        // A click: the release triggers the command itself.
        HeldMenuItem = nullptr;
        TimerMenu->stop();
    }
    return QObject::eventFilter(o, e);
}

void TMainDialogCommands::TimerMenuTimer() {
    // Copied and cleared first: the triggered command runs processEvents, so further events can
    // arrive before trigger returns.
    QAction* held = HeldMenuItem;
    HeldMenuItem = nullptr;
    TimerMenu->stop();
    // The button may have gone up without the bar seeing the release, so its present state is
    // asked as well.
    if (!held || !(QApplication::mouseButtons() & Qt::LeftButton)) return;
    // A widget still grabbing the mouse would receive its moves and the release in place of the
    // selector.
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    held->trigger();
    // trigger runs the connected command before it returns, so the selector is already set up when
    // the held press is handed on.
    if (held == actBookMarks) sel_.StartHeldPress();
}

void TMainDialogCommands::ShowSettingsPage(const QString& page) {
    if (AppInfo.StartingUp) return;
    // A caption that matches no tab leaves the current page as it is, and the dialog still opens.
    for (int i = 0; i < settings_.Tabs->count(); ++i)
        if (settings_.Tabs->tabText(i) == page) settings_.Tabs->setCurrentIndex(i);
    settings_.show();
    settings_.raise();
    settings_.activateWindow();
}

} // namespace vlk
