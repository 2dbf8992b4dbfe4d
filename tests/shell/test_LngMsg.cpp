/*
 * Clicks the buttons of the language message box and checks what each leaves behind: the skip flag
 * in VLK.ini for OK, an opened help page for the other. The settings file is read through a fresh
 * IniStore after each click.
 */
#include "platform/core/IniStore.h"
#include "platform/qt/UrlOpener.h"
#include "shell/UStartUp.h"
#include "shell/UfLngMsg.h"
#include "tests/support/Fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace vlk {
namespace {

TEST(LngMsg, OkWritesTheSkipOnlyWhenTicked) {
    test::TempProgramDir dir;
    ResetStartUpGlobals();
    const std::string file = dir.ConfigHome() + "velkor/VLK.ini";
    {
        TFrmLngMsg m;
        EXPECT_TRUE(m.isVisible());
        EXPECT_EQ(m.windowTitle(), "Information");
        QTest::mouseClick(m.BitBtn2, Qt::LeftButton);
        EXPECT_FALSE(m.isVisible());
        EXPECT_FALSE(IniStore(file).ValueExists("Misc", "SkipLngMsg"));
    }
    {
        TFrmLngMsg m;
        m.CheckBox1->setChecked(true);
        QTest::mouseClick(m.BitBtn2, Qt::LeftButton);
        // The default of -1 tells a missing key from a stored 0, so only a written 1 passes.
        EXPECT_EQ(IniStore(file).ReadInteger("Misc", "SkipLngMsg", -1), 1);
    }
}

TEST(LngMsg, HelpOpensTheHebrewSupportPage) {
    test::TempProgramDir dir;
    ProgramFolder = dir.Path();
    struct Opener : UrlOpener {
        std::vector<QUrl> urls;
        bool Open(const QUrl& u) override {
            urls.push_back(u);
            return true;
        }
    } opener;
    SetUrlOpener(&opener);
    TFrmLngMsg m;
    QTest::mouseClick(m.BitBtn1, Qt::LeftButton);
    // The opener is a local object, so it is unhooked before the ASSERT, which returns from the
    // test when it fails.
    SetUrlOpener(nullptr);
    ASSERT_EQ(opener.urls.size(), 1u);
    EXPECT_EQ(opener.urls[0].toLocalFile().toStdString(), dir.Path() + "help/AddHebrewSupport/index.html");
    ResetStartUpGlobals();
}

} // namespace
} // namespace vlk
