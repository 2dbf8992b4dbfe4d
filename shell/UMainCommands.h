#pragma once
// The main window's commands that open the passage selector and the settings
// dialog: " &OT ", " &NT " and "&BookMarks" in the menu bar (also opened by
// holding the button on them), the passage pop-up menu of the range fields,
// and the four settings pages under "&File" > "Preferences".
#include <QObject>
#include <QPoint>

class QAction;
class QMenuBar;
class QMenu;
class QTimer;

namespace vlk {

class TFrmVLKMain;
class TFrmSelPas;
class TfrmSettings;

class TMainDialogCommands : public QObject {
    Q_OBJECT
public:
    TMainDialogCommands(TFrmVLKMain& main, TFrmSelPas& selector, TfrmSettings& settings);

    void actOTExecute();
    void actNTExecute();
    void actBookMarksExecute();
    // Places the selector at p (kept on the screen), shows it and focuses its list.
    void PlaceSelectorBelowMenu(QPoint p);
    void TimerMenuTimer();
    // Shows the settings dialog on the page with this caption.
    void ShowSettingsPage(const QString& page);

    QAction* actOT = nullptr;
    QAction* actNT = nullptr;
    QAction* actBookMarks = nullptr;
    QMenu* pmPassage = nullptr;
    QTimer* TimerMenu = nullptr;
    QAction* HeldMenuItem = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BookLists(const char* order);
    TFrmVLKMain& main_;
    // Kept apart from main_: the bar still sends events while the main window is being destroyed.
    QMenuBar* menuBar_ = nullptr;
    TFrmSelPas& sel_;
    TfrmSettings& settings_;
};

} // namespace vlk
