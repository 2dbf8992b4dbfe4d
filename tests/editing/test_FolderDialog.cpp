// The folder chooser: where it stands, what Directory becomes on a cancel, and
// the real dialog once.
#include "editing/FolderDialog.h"

#include "platform/qt/DialogServices.h"
#include "tests/support/Fixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

// The last argument is the point used for the default placement; a position given in At has no
// effect there, as the first row shows with {5, 5}.
TEST(FolderDialogPos, PlacesByKind) {
    // Both screens count as one area 3200 wide, so a centred dialog is centred on the whole
    // desktop.
    const QRect twoScreens(0, 0, 1920 + 1280, 1080);
    struct Case {
        gfx::FolderPlacement::Kind kind;
        QPoint at;
        QSize dialog;
        QPoint expected;
    } cases[] = {
        {gfx::FolderPlacement::Default, {5, 5}, {401, 301}, {33, 44}},
        // (3200 div 2 - 401 div 2, 1080 div 2 - 301 div 2)
        {gfx::FolderPlacement::ScreenCenter, {}, {401, 301}, {1600 - 200, 540 - 150}},
        {gfx::FolderPlacement::XY, {-20, 50}, {401, 301}, {0, 50}},
        {gfx::FolderPlacement::XY, {70, -1}, {401, 301}, {70, 0}},
    };
    // The odd sizes matter: each half is rounded down by itself, giving 1600 - 200 = 1400, where
    // halving the difference 2799 would give 1399. In the XY rows a negative coordinate becomes 0
    // and the other one is kept.
    for (const Case& c : cases) {
        gfx::FolderPlacement p;
        p.Place = c.kind;
        p.At = c.at;
        EXPECT_EQ(gfx::FolderDialogPos(p, c.dialog, twoScreens, {33, 44}), c.expected) << int(c.kind);
    }
}

TEST(TFolderDialog, DefaultsAndVersion) {
    TFolderDialog d;
    EXPECT_EQ(d.Directory, QDir::currentPath().toStdString());
    EXPECT_TRUE(d.Options.Has(TOptions::fdoNewDialogStyle));
    // A single bit, so the new dialog style is the one option set by default.
    EXPECT_EQ(d.Options.Flags(), 0x40u);
    EXPECT_EQ(d.DialogPosition, TDialogPosition::fdpDefault);
    EXPECT_TRUE(d.Caption.isEmpty());
    // Setting the version has no effect; the built-in one is still returned.
    d.SetVersion("9.9");
    EXPECT_EQ(d.Version(), "1.0.2.0");
    EXPECT_EQ(d.ImageIndex(), 0);
}

// With no answer queued, the scripted dialogs act as a cancel. Directory is replaced before the
// dialog is asked, so the change stays although Execute returns false.
TEST(TFolderDialog, NoFolderBecomesCurrentFolderEvenOnCancel) {
    TempProgramDir dir;
    { std::ofstream(dir.Path() + "afile.txt") << "x"; }
    ScriptedDialogs dialogs;
    const std::string current = QDir::currentPath().toStdString();
    for (const std::string& start : {dir.Path() + "afile.txt", dir.Path() + "missing/"}) {
        TFolderDialog d;
        d.Directory = start;
        // The request carries -20 as it was given; raising it to 0 is left to FolderDialogPos.
        d.DialogPosition = TDialogPosition::fdpXY;
        d.DialogX = -20;
        d.DialogY = 50;
        // Caption is empty here, so the dialog is headed by Title.
        d.Title = "Pick";
        d.Options = {TOptions::fdoNoNewFolderButton};
        EXPECT_FALSE(d.Execute());
        EXPECT_EQ(d.Directory, current) << start;
        ASSERT_FALSE(dialogs.folderAsks.empty());
        EXPECT_EQ(dialogs.folderAsks.back().start, current);
        EXPECT_EQ(dialogs.folderAsks.back().caption, "Pick");
        EXPECT_EQ(dialogs.folderAsks.back().placement.At, QPoint(-20, 50));
        EXPECT_TRUE(dialogs.folderAsks.back().noNewFolder);
    }
    // An existing folder stays on a cancel and is replaced by the choice.
    TFolderDialog d;
    d.Directory = dir.Path();
    d.Caption = "Window";
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.Directory, dir.Path());
    // "sub" is never created on disk: the start folder is checked for existence, the chosen one is
    // taken over as it is.
    dialogs.folders.push_back(dir.Path() + "sub");
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.Directory, dir.Path() + "sub");
    EXPECT_EQ(dialogs.folderAsks.back().caption, "Window");
}

TEST(TFolderDialog, RealDialogAccepted) {
    TempProgramDir dir;
    fs::create_directories(dir.Path() + "inner");
    const QString inner = QDir(QString::fromStdString(dir.Path() + "inner")).absolutePath();
    bool seen = false;
    // Execute blocks in the dialog's own event loop, so the answer must be scheduled before the
    // call; the timer then fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(d->windowTitle(), "Choose");
        d->selectFile(inner);
        QTest::keyClick(d, Qt::Key_Return);
        // Return may leave the dialog open. accept is protected in QFileDialog but public in
        // QDialog, hence the cast; being virtual, it still runs the file dialog's version.
        if (d->isVisible()) static_cast<QDialog*>(d)->accept();
    });
    TFolderDialog fd;
    fd.Directory = dir.Path();
    fd.Caption = "Choose";
    ASSERT_TRUE(fd.Execute());
    EXPECT_TRUE(seen);
    // Both sides pass through QDir, so a trailing slash makes no difference.
    EXPECT_EQ(QDir(QString::fromStdString(fd.Directory)).absolutePath(), inner);
}
