// The Assistant window at the first start: it opens by itself (the setting
// "helpform" is on by default) tall enough for all its rows, and scrolls them
// when it is made shorter.
#include "shell/ufAssistant.h"
#include "tests/render/GrabImage.h"
#include "tests/support/StartedProgram.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vlk {
namespace {

TEST(AssistantWindow, FirstStartShowsEveryRowAndAShortWindowScrolls) {
    test::StartedProgram p(VLK_SAMPLE_DATA_DIR);
    const int code = p.Run([&] {
        ASSERT_NE(FrmHelp, nullptr);
        EXPECT_TRUE(FrmHelp->isVisible()) << "it opens by itself at the first start";
        auto* scroll = FrmHelp->findChild<QScrollArea*>(QStringLiteral("AssistantScroll"));
        ASSERT_NE(scroll, nullptr);
        QCoreApplication::processEvents();
        const int rows = TFrmHelp::RowCount * TFrmHelp::RowHeight;
        EXPECT_GE(scroll->viewport()->height(), rows) << "window " << FrmHelp->height();
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        test::SaveGrab(*FrmHelp, "assistant-first-start");
        FrmHelp->resize(FrmHelp->width(), rows / 2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << "a short window scrolls its rows";
        EXPECT_EQ(FrmHelp->ListBox1->height(), rows);
        test::SaveGrab(*FrmHelp, "assistant-short");
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
