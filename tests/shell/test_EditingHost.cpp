// What the editing windows ask of the main window through the view host, on
// the program started in-process on a copy of the sample folder.
#include "render/CIntLinWin.h"
#include "render/UViewHost.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/cIntLin.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace vlk {
namespace {

TEST(EditingHost, PassageMenuTargetsAndTheMainWindowsParts) {
    test::StartedProgram program(VLK_SAMPLE_DATA_DIR);
    const int code = program.Run([&] {
        TViewHost* host = ViewHost;
        ASSERT_EQ(host, static_cast<TViewHost*>(FrmVLKMain));
        EXPECT_EQ(host->InterlinearWindow(), FrmVLKMain->IntLinWin);

        auto* menu = FrmVLKMain->findChild<QMenu*>(QStringLiteral("pmPassage"));
        ASSERT_NE(menu, nullptr);
        host->PopupPassageMenu(28, FrmVLKMain->mapToGlobal(QPoint(40, 40)));
        EXPECT_EQ(ClickActions[7], 28);
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        host->ResetPassageTarget();
        EXPECT_EQ(ClickActions[7], 22);

        QAction* complete = FrmVLKMain->Action("act_ShowCompleteFields");
        ASSERT_NE(complete, nullptr);
        complete->setChecked(true);
        IntLin->Options.ShowCompleteFields = true;
        host->ClearShowCompleteFields();
        EXPECT_FALSE(complete->isChecked());
        EXPECT_FALSE(IntLin->Options.ShowCompleteFields);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(program.startedUp);
}

} // namespace
} // namespace vlk
