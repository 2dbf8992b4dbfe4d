// The real dialogs come up in front of the window that asked: each is that
// window's child (its transient on a desktop) and stays on top where that
// window does, or the window manager keeps it underneath.
#include "platform/qt/DialogServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gfx {
namespace {

struct Seen {
    QWidget* parent = nullptr;
    bool onTop = false;
    bool modal = false;
};

// Runs ask and, once its dialog is up, records what it is and cancels it.
Seen Asked(const std::function<void()>& ask) {
    Seen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        poll.stop();
        seen = {d->parentWidget(), d->windowFlags().testFlag(Qt::WindowStaysOnTopHint), d->isModal()};
        d->reject();
    });
    poll.start();
    ask();
    return seen;
}

TEST(DialogServices, EachDialogBelongsToTheWindowThatAsked) {
    DialogServices real;
    const std::string here = QDir::tempPath().toStdString();
    const struct {
        const char* what;
        std::function<void(QWidget*)> ask;
    } asks[] = {
        {"folder", [&](QWidget* w) { real.AskFolder(QStringLiteral("Folder"), here, FolderPlacement{}, false, w); }},
        {"save", [&](QWidget* w) { real.AskSaveFileName("Save", here + "/a.txt", "Text (*.txt)", w); }},
        {"open", [&](QWidget* w) { real.AskOpenFileName("Open", here, "Text (*.txt)", w); }},
        {"colour",
         [&](QWidget* w) {
             std::uint32_t c = 0x102030;
             EXPECT_FALSE(real.ChooseColor(c, w));
             EXPECT_EQ(c, 0x102030u);
         }},
        {"font",
         [&](QWidget* w) {
             FontChoice f{"DejaVu Sans", -13, 0, false, false};
             EXPECT_FALSE(real.ChooseFont(f, w));
         }},
        {"warning", [&](QWidget* w) { EXPECT_FALSE(real.WarnOkCancel("Sure?", w)); }},
    };
    // A tool form that stays on top (as the print form does), and a plain window.
    QWidget main;
    main.resize(300, 200);
    QWidget tool(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
    QWidget* form = new QWidget(&tool);  // a control of the form asks
    tool.resize(200, 100);
    main.show();
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    for (const auto& a : asks) {
        SCOPED_TRACE(a.what);
        const Seen fromTool = Asked([&] { a.ask(form); });
        EXPECT_EQ(fromTool.parent, &tool);
        EXPECT_TRUE(fromTool.onTop) << "the form stays on top; its dialog must too";
        EXPECT_TRUE(fromTool.modal);
        const Seen fromMain = Asked([&] { a.ask(&main); });
        EXPECT_EQ(fromMain.parent, &main);
        EXPECT_FALSE(fromMain.onTop);
        // Without a parent the active window is the one in front of which it comes up.
        tool.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tool));
        const Seen fromNone = Asked([&] { a.ask(nullptr); });
        EXPECT_EQ(fromNone.parent, &tool);
        EXPECT_TRUE(fromNone.onTop);
    }
}

// The colour dialog opens at the colour asked about (stored blue-green-red),
// and OK gives back the same value.
TEST(DialogServices, TheColourDialogOpensAtTheColourItIsAsked) {
    DialogServices real;
    QWidget main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    for (const std::uint32_t asked : {0xE8F4F9u, 0x3399FFu, 0x0000FFu, 0x000000u}) {
        SCOPED_TRACE(asked);
        QColor shown;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            poll.stop();
            shown = d->currentColor();
            d->accept();
        });
        poll.start();
        std::uint32_t c = asked;
        EXPECT_TRUE(real.ChooseColor(c, &main));
        EXPECT_EQ(shown, QColor(static_cast<int>(asked & 0xFF), static_cast<int>((asked >> 8) & 0xFF),
                                static_cast<int>((asked >> 16) & 0xFF)));
        EXPECT_EQ(c, asked);
    }
}

} // namespace
} // namespace gfx
