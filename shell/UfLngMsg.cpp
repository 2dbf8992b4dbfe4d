/*
 * Builds a small fixed-size notice, centres it and shows it from the constructor, so a caller has
 * nothing to do but create it. The message sits in a read-only text box dressed to look like a
 * label. One button opens the help page and leaves the notice up; the other stores the choice if
 * the box is ticked, then closes.
 */
#include "shell/UfLngMsg.h"

#include "platform/qt/UrlOpener.h"
#include "shell/USettingsStore.h"
#include "shell/UShutDown.h"
#include "shell/UStartUp.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QUrl>

namespace vlk {

// The base class gets no parent even when owner is given: owner supplies the rectangle to centre
// on and does not delete this window.
TFrmLngMsg::TFrmLngMsg(QWidget* owner)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Information"));
    setFixedSize(412, 145);
    // Closing hides the window and leaves the object alive, so its creator still has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->move(4, 8);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setGeometry(48, 8, 353, 69);
    RichEdit1->setReadOnly(true);
    RichEdit1->setFrameStyle(QFrame::NoFrame);
    RichEdit1->setFocusPolicy(Qt::NoFocus);
    QFont f("Arial");
    f.setPixelSize(13);
    RichEdit1->setFont(f);
    QPalette pal = RichEdit1->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    RichEdit1->setPalette(pal);
    RichEdit1->setPlainText(QStringLiteral("Input fields displaying Hebrew text with vowel signs will not \n"
                                           "display correctly.\n"
                                           "To resolve this, install the files for complex script and right-\n"
                                           "to-left languages."));

    CheckBox1 = new QCheckBox(QStringLiteral("Do not show this message next time."), this);
    CheckBox1->move(8, 124);
    CheckBox1->adjustSize();

    BitBtn1 = new QPushButton(QStringLiteral("Help Instructions"), this);
    BitBtn1->setGeometry(140, 80, 145, 29);
    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setGeometry(320, 112, 81, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLngMsg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmLngMsg::BitBtn2Click);

    const QRect around = owner ? owner->frameGeometry()
                               : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                   : QRect(0, 0, 1024, 768));
    // Without an owner or a screen, the centre of 1024 x 768 is (511, 383) and that of the 412 x
    // 145 window is (205, 72), so it goes to (306, 311).
    move(around.center() - rect().center());
    show();
    CheckBox1->setFocus();
}

void TFrmLngMsg::BitBtn1Click() {
    ShowHelpFile(ProgramFolder + HebrewSupportPage);
}

void TFrmLngMsg::BitBtn2Click() {
    if (CheckBox1->isChecked()) WriteSkipLngMsg(1);
    close();
}

} // namespace vlk
