#pragma once
// The program's own help window: the help pages shown in a read-only
// QTextBrowser that follows their links, for desktops that have no browser
// to open them. Links that leave the help folder's files (web addresses) go
// to the desktop as before; a page that is missing says so in the window.
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace vlk {

class TFrmHelpView : public QWidget {
    Q_OBJECT
public:
    explicit TFrmHelpView(QWidget* owner = nullptr);

    // Shows the page file at path (an "#anchor" may follow) and brings the window up.
    void ShowPage(const QString& path);

    QTextBrowser* Browser = nullptr;
    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;
    QToolButton* ContentsButton = nullptr;

protected:
    // Escape closes the window, as it closes the program's other tool windows.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LinkClicked(const QUrl& url);
    void SourceChanged();
};

// Created at start-up, hidden until a page is shown.
extern TFrmHelpView* FrmHelpView;

// The window's caption for a page title.
QString HelpViewCaption(const QString& pageTitle);

} // namespace vlk
