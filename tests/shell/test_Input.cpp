// The name box: which names it refuses, and the box itself driven by keys.
#include "shell/Ufinput.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vlk {
namespace {

TEST(NameBox, IllegalCharactersListedInOrderWithRepeats) {
    const struct {
        std::string text, list;
    } cases[] = {
        {"", ""},
        {"Mine", ""},
        {"a:b*c", ""},  // other characters file names may refuse elsewhere stay allowed
        {"a.b", "'.'"},
        {"a.b/c", "'.','/'"},
        {"/\\", "'/','\\'"},
        {"a..b", "'.','.'"},
        {"a\tb", "'#9'"},
        {"line\nbreak", "'#10'"},
    };
    for (const auto& c : cases) EXPECT_EQ(IllegalNameChars(c.text), c.list) << c.text;
}

// Types text and Enter into the box once it runs, then answers the warning as scripted.
int TypeAndEnter(TFrmInput& box, const QString& text, const QString& correction = {}) {
    QTimer::singleShot(0, &box, [&] {
        QTest::keyClicks(box.Edit1, text);
        QTest::keyClick(box.Edit1, Qt::Key_Return);
        if (box.isVisible() && !correction.isEmpty()) {
            box.Edit1->setText(correction);
            QTest::keyClick(box.Edit1, Qt::Key_Return);
        }
        if (box.isVisible()) box.reject();
    });
    return box.Ask(QStringLiteral("New PreSet"), QPoint(10, 10));
}

TEST(NameBox, EnterAcceptsCleanNamesAndWarnsOfTheRest) {
    test::ScriptedDialogs dialogs;
    TFrmInput box;

    EXPECT_EQ(TypeAndEnter(box, "Mine"), 1);
    EXPECT_EQ(box.Text(), "Mine");
    EXPECT_EQ(box.windowTitle(), "New PreSet");
    EXPECT_TRUE(dialogs.warned.empty());

    // Empty: abandoned without a message.
    EXPECT_EQ(TypeAndEnter(box, ""), 2);
    EXPECT_TRUE(dialogs.warned.empty());

    // Cancel on the warning abandons the name.
    dialogs.warnings = {false};
    EXPECT_EQ(TypeAndEnter(box, "a.b"), 2);
    ASSERT_EQ(dialogs.warned.size(), 1u);
    EXPECT_EQ(dialogs.warned[0], "'.' are illegal characters, please change.");

    // OK keeps the box open with the text for a correction.
    dialogs.warnings = {true};
    EXPECT_EQ(TypeAndEnter(box, "x/y", "xy"), 1);
    EXPECT_EQ(box.Text(), "xy");
    // Each question starts from an empty box.
    EXPECT_EQ(TypeAndEnter(box, "z"), 1);
    EXPECT_EQ(box.Text(), "z");
}

} // namespace
} // namespace vlk
