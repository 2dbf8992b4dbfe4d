// The backup manager in the started program: offered at the exit once a list
// was edited, a local backup from it, and the "Backup" item of "&File".
#include "editing/cREdit.h"
#include "editing/ufBackup.h"
#include "editing/ufedit.h"
#include "platform/core/IniStore.h"
#include "platform/qt/RichEdit.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/UTxtDrw.h"
#include "shell/Ufmain.h"
#include "store/UTypes.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tests/render/GrabImage.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace vlk {
namespace {

using test::StartedProgram;
using test::CellPoint;
using test::LineNamed;
using test::VisibleRow;
using test::WordCellOf;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// With selectedOnly a row counts only when all its columns are selected. Every row needs an item
// in column 0, as it is read unchecked.
std::vector<std::string> Column0(const QTableWidget& grid, bool selectedOnly) {
    std::vector<std::string> names;
    for (int r = 0; r < grid.rowCount(); ++r)
        if (!selectedOnly || grid.selectionModel()->isRowSelected(r, QModelIndex()))
            names.push_back(grid.item(r, 0)->text().toStdString());
    return names;
}

// Two runs share one program folder: the first edits a word, closes and backs up from the offer,
// and the second starts on what that left behind, a count of 0 and the stored backup folder.
TEST(Backup, OfferedAtTheExitAfterAnEditAndReachedFromTheFileMenu) {
    StartedProgram first(kSample);
    const std::string folder = first.dir.Path() + "backups/local";
    std::vector<std::string> offered;
    bool modal = false;
    // Called while the offer is up during the exit. What it sees goes into locals, to be checked
    // after the run has ended.
    first.onBackupManager = [&](QDialog& form) {
        auto& b = static_cast<TfrmBackup&>(form);
        modal = b.isModal() && QApplication::activeModalWidget() == &b;
        offered = Column0(*b.AdvStringGrid1, true);
        // It says why it came up.
        EXPECT_TRUE(b.Memo1->toPlainText().contains(QStringLiteral("edited since their last backup")))
            << b.Memo1->toPlainText().toStdString();
        // The tops are compared without the window frames, the right edges with them.
        EXPECT_EQ(b.geometry().top(), FrmVLKMain->geometry().top());
        EXPECT_EQ(b.frameGeometry().right(), FrmVLKMain->frameGeometry().right());
        // Emptied first, since the typed keys would otherwise join whatever folder the field
        // already holds.
        b.Edit1->clear();
        QTest::keyClicks(b.Edit1, QString::fromStdString(folder));
        QTest::mouseClick(b.Button3, Qt::LeftButton);
        b.close();
    };
    int code = first.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const int L = LineNamed("gloss.wl");
        ASSERT_GT(L, 0);
        TVerseRef ref;
        ref.BookCode = "JHN";
        ref.Chapter = 1;
        ref.Verse = 1;
        m.GotoPosition(ref, 3, true, true);
        const int cell = WordCellOf("JHN 1:1.5");
        ASSERT_GE(cell, 0);
        // The click needs the row on screen, which is looked up separately from the line's number
        // L.
        const int row = VisibleRow(L);
        ASSERT_GE(row, 0);
        QWidget* box = m.IntLinWin->PaintBox;
        m.activateWindow();
        QTest::mouseMove(box, CellPoint(cell, row));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CellPoint(cell, row));
        ASSERT_TRUE(frmEdit->isVisible());
        QApplication::setActiveWindow(frmEdit);
        frmEdit->activateWindow();
        QWidget* rich = frmEdit->RichEdit->RichEdit();
        rich->setFocus();
        QTest::keyClicks(rich, "Logos");
        // Return ends the entry, and the five letters typed before it count as one edit, not five.
        QTest::keyClick(rich, Qt::Key_Return);
        EXPECT_EQ(IntLin->Lines.Line(L).EditCnt, 1);
        // Starts the exit, in which the hook above gets the backup manager.
        m.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(first.backupManagerShown, 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(offered, std::vector<std::string>{"gloss"});
    std::vector<std::string> archives;
    // directory_iterator throws on a missing folder; with this check a backup that wrote nothing
    // fails at the size check instead.
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder)) archives.push_back(e.path().filename().string());
    ASSERT_EQ(archives.size(), 1u);
    // rfind from position 0 tests only the start of the name; what follows the prefix is left
    // open.
    EXPECT_EQ(archives[0].rfind("(TR)_gloss_", 0), 0u) << archives[0];
    // The default of -1 tells a missing entry from a count that the backup reset to 0.
    EXPECT_EQ(IniStore(first.UserDir() + "EditInfo/WL/TR.ini").ReadInt32("gloss", "EditCnt", -1), 0);
    EXPECT_EQ(IniStore(first.UserDir() + "VLK.ini").ReadString("misc", "LocalBackupDir", ""), folder);

    // Nothing edited: no offer. The menu item shows the form beside the main
    // window, not modally and with the grid as it was.
    StartedProgram again(first.dir);
    // Set before the run so that the checks for empty credentials prove a reset; on fields already
    // empty they would pass anyway.
    AppInfo.FtpUser = "left over";
    AppInfo.FtpPassword = "left over";
    code = again.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        // A run starts without credentials.
        EXPECT_EQ(AppInfo.FtpUser, "");
        EXPECT_EQ(AppInfo.FtpPassword, "");
        QAction* item = m.Action("TBX_Backup");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QStringLiteral("Backup"));
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(m.Menus[0]->actions().contains(item));
        item->trigger();
        ASSERT_TRUE(frmBackup->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(frmBackup->windowTitle(), QStringLiteral("Backup Manager"));
        // The backup reset the only edited list, so the grid starts empty; the check box below
        // then brings in the unedited lists too.
        EXPECT_EQ(frmBackup->AdvStringGrid1->rowCount(), 0);
        EXPECT_EQ(frmBackup->Edit1->text().toStdString(), folder);
        EXPECT_EQ(frmBackup->geometry().top(), m.geometry().top());
        QTest::mouseClick(frmBackup->CheckBox2, Qt::LeftButton);
        QTableWidget& grid = *frmBackup->AdvStringGrid1;
        EXPECT_EQ(grid.rowCount(), 5);
        // Of the 5 rows, gloss is skipped because the first run backed it up, which leaves 4 that
        // must say they never were.
        int never = 0;
        for (int r = 0; r < grid.rowCount(); ++r) {
            if (grid.item(r, 0)->text() == QStringLiteral("gloss")) continue;
            never += grid.item(r, 2)->text() == QStringLiteral("never backed up") ? 1 : 0;
        }
        EXPECT_EQ(never, 4);
        test::SaveGrab(*frmBackup, "backup-manager");
        frmBackup->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(again.backupManagerShown, 0);
}

// The user closes, the offer comes up, and the session ends before anyone
// answers it (SIGTERM at logout): the offer goes and the exit ends without
// asking more, the edits still counted for the next close by the user.
TEST(Backup, TheSessionsEndClosesAnOfferThatWaits) {
    StartedProgram p(kSample);
    // The stream below does not create folders. Its temporary closes the file at the end of the
    // statement, so the count of 2 is on disk before the run starts.
    fs::create_directories(p.UserDir() + "EditInfo/WL");
    std::ofstream(p.UserDir() + "EditInfo/WL/TR.ini") << "[gloss]\nEditCnt=2\n";
    bool closedBySession = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    p.onBackupManager = [&](QDialog& form) {
        ::raise(SIGTERM);
        // Connected after the signal is raised, so it sees only a close that comes later, not one
        // made during the raise itself. The flag stays false if the fallback fired first.
        QObject::connect(&form, &QDialog::finished, [&] { closedBySession = !fallback.property("fired").toBool(); });
        // Only so that a failure ends the test.
        QObject::connect(&fallback, &QTimer::timeout, &form, [&] {
            // Set before the close, because closing emits finished and the handler above reads
            // this property.
            fallback.setProperty("fired", true);
            form.close();
        });
        // Ten seconds. With the form as context object the connection goes when the form is
        // destroyed, so a late timeout cannot reach it.
        fallback.start(10000);
    };
    EXPECT_EQ(p.Run([] { FrmVLKMain->close(); }), 0);
    EXPECT_EQ(p.backupManagerShown, 1);
    EXPECT_TRUE(closedBySession);
    // Still the 2 written at the start: neither reset to 0 as after a backup, nor lost, which
    // would read -1.
    EXPECT_EQ(IniStore(p.UserDir() + "EditInfo/WL/TR.ini").ReadInt32("gloss", "EditCnt", -1), 2);
}

} // namespace
} // namespace vlk
