/*
 * Answers blocking message boxes without a user. Each BoxAnswer is armed before the call, and its
 * zero-delay timer fires once the box runs an event loop, notes title, text and buttons, and
 * clicks one. Arming afterwards would be too late, because MessageBox returns only when the box is
 * closed. The test then compares the returned result and the noted values.
 */
#include "platform/qt/QtNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vlk {
namespace {

// Answers the next modal box with the given button, and records what it offered.
struct BoxAnswer {
    explicit BoxAnswer(QMessageBox::StandardButton b) : press(b) {}
    QMessageBox::StandardButton press;
    QMessageBox::StandardButtons offered{};
    QString title, text;
    void Arm() {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            offered = box->standardButtons();
            title = box->windowTitle();
            text = box->text();
            box->button(press)->click();
        });
    }
};

TEST(QtNotifier, ConfirmationsGetYesAndNoTheOthersOk) {
    QtNotifier n;
    BoxAnswer yes(QMessageBox::Yes);
    yes.Arm();
    EXPECT_EQ(n.MessageBox("Reset?", "VLK", MsgKind::Confirm), MsgResult::Yes);
    EXPECT_EQ(yes.offered, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(yes.title, "VLK");

    BoxAnswer no(QMessageBox::No);
    no.Arm();
    EXPECT_EQ(n.MessageBox("Reset?", "VLK", MsgKind::Confirm), MsgResult::No);

    // The empty title in the call below has to fall back on this display name.
    QGuiApplication::setApplicationDisplayName("(1) VLK");
    BoxAnswer ok(QMessageBox::Ok);
    ok.Arm();
    EXPECT_EQ(n.MessageBox("No original text available.", "", MsgKind::Error), MsgResult::Ok);
    EXPECT_EQ(ok.offered, QMessageBox::Ok);
    EXPECT_EQ(ok.title, "(1) VLK");
    EXPECT_EQ(ok.text, "No original text available.");
}

} // namespace
} // namespace vlk
