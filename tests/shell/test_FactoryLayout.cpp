// The sample's factory layout on the screens users have: in Layout 1 the
// interlinear window, the program's main view, takes most of the height of
// the panels' area, and the concordant view and search results keep a strip.
#include "shell/UDockHost.h"
#include "shell/Ufmain.h"
#include "tests/support/StartedProgram.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vlk {
namespace {

TEST(FactoryLayout, TheInterlinearWindowTakesMostOfTheHeightInLayoutOne) {
    test::StartedProgram p(VLK_SAMPLE_DATA_DIR);
    // Client sizes of a main window on a 1920x1080 and a 1280x800 screen (1024
    // wide, the default) under a title bar.
    const QSize clients[] = {{1024, 1055}, {1024, 775}};
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        main.Docks->SelectLayout(1, false);
        for (const QSize& client : clients) {
            main.resize(client);
            QCoreApplication::processEvents();
            const int area = main.Docks->height();
            const int interlinear = main.DPanel_Int->height();
            EXPECT_GT(interlinear * 2, area) << "interlinear " << interlinear << " of " << area << " at " << client.height();
            EXPECT_GE(main.DPanel_CV->height(), 21) << client.height();
            EXPECT_GE(main.DPanel_SR->height(), 21) << client.height();
            EXPECT_TRUE(main.DPanel_CV->isVisible() && main.DPanel_SR->isVisible());
        }
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
