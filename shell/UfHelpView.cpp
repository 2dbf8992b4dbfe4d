/*
 * Shows local help pages in a text browser and passes other addresses to the desktop. ShowPage,
 * the Contents button and clicked links all end in LinkClicked, which resolves the address, checks
 * the file and loads it. Back and Forward use the browser's own history and do not pass through
 * it. The window title follows each change of source.
 */
#include "shell/UfHelpView.h"

#include "platform/qt/UrlOpener.h"
#include "shell/UStartUp.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vlk {

TFrmHelpView* FrmHelpView = nullptr;

// A title of blanks counts as none; " Verbs " gives "Velkor Help - Verbs".
QString HelpViewCaption(const QString& pageTitle) {
    return pageTitle.trimmed().isEmpty() ? QStringLiteral("Velkor Help") : QStringLiteral("Velkor Help - ") + pageTitle.trimmed();
}

TFrmHelpView::TFrmHelpView(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("FrmHelpView"));
    setWindowTitle(HelpViewCaption({}));
    resize(720, 640);

    BackButton = new QToolButton(this);
    BackButton->setText(QStringLiteral("Back"));
    // There is no history yet; the browser's availability signals switch both buttons later.
    BackButton->setEnabled(false);
    ForwardButton = new QToolButton(this);
    ForwardButton->setText(QStringLiteral("Forward"));
    ForwardButton->setEnabled(false);
    ContentsButton = new QToolButton(this);
    ContentsButton->setText(QStringLiteral("Contents"));
    Browser = new QTextBrowser(this);
    Browser->setReadOnly(true);
    // Links are followed here, so that web addresses can go to the desktop instead.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(BackButton);
    bar->addWidget(ForwardButton);
    bar->addWidget(ContentsButton);
    bar->addStretch(1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addLayout(bar);
    box->addWidget(Browser, 1);

    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    // HelpFilePath is read at the click, so it may be set after this window is built.
    connect(ContentsButton, &QToolButton::clicked, this,
            [this] { ShowPage(QString::fromStdString(HelpFilePath + "index.html")); });
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) { LinkClicked(u); });
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] { SourceChanged(); });
}

void TFrmHelpView::ShowPage(const QString& path) {
    // The part after the first '#' must be split off, since fromLocalFile would take it as part of
    // the file name. "/h/a.html#top" becomes the file "/h/a.html" with the fragment "top".
    const int hash = path.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(hash < 0 ? path : path.left(hash));
    if (hash >= 0) url.setFragment(path.mid(hash + 1));
    LinkClicked(url);
    show();
    raise();
    activateWindow();
}

void TFrmHelpView::LinkClicked(const QUrl& link) {
    // On the page /h/a.html the link "b.html" becomes /h/b.html, while a full address stays as it
    // is. Before the first page there is no source to resolve against.
    const QUrl url = Browser->source().isValid() ? Browser->source().resolved(link) : link;
    if (!url.isLocalFile()) {
        TheUrlOpener().Open(url);
        return;
    }
    if (!QFileInfo(url.toLocalFile()).isFile()) {
        // Said in the window itself: nothing else would tell the user.
        Browser->setHtml(QStringLiteral("<h2>Help page missing</h2><p>The help page <code>%1</code> is not in the "
                                        "program folder.</p>")
                             .arg(url.toLocalFile().toHtmlEscaped()));
        // setHtml does not change the source, so SourceChanged is not called and the title is set
        // by hand.
        setWindowTitle(HelpViewCaption(QStringLiteral("page missing")));
        return;
    }
    Browser->setSource(url);
}

// Escape closes the window only without a modifier key; other keys go on to QWidget.
void TFrmHelpView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmHelpView::SourceChanged() { setWindowTitle(HelpViewCaption(Browser->documentTitle())); }

} // namespace vlk
