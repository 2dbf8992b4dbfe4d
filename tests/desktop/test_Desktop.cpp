// The program's first user paths on a real X server with a window manager:
// the real vlk, keys and clicks through the window system, observed through
// window geometry, the passages it announces, the files it writes and
// screenshots in the build tree.
#include "tests/desktop/DesktopTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace vlk::desktop {
namespace {

using Desktop = TDesktopTest;

TEST_F(Desktop, MainWindowStartsFramedByTheWindowManager) {
    const TWindowBox box = session_->Box(main_);
    session_->Screenshot("start");
    EXPECT_GT(box.FrameTop, 0) << "the window manager framed the main window";
    EXPECT_NE(session_->Title(main_).find("VLK"), std::string::npos) << session_->Title(main_);
}

// Fault: every top-level window opens at (0,0), its title bar off the screen.
TEST_F(Desktop, MainWindowFrameAndTitleBarLieOnTheScreen) {
    EXPECT_TRUE(FrameOnScreen(session_->Box(main_)));
}

// Fault: the search form opens at (0,0) over the main window's menu bar.
TEST_F(Desktop, F3OpensTheSearchFormOnTheScreenBelowTheMenuBar) {
    session_->Activate(main_);
    session_->Key("F3");
    const std::string form = session_->WaitWindow("^Search");
    session_->Screenshot("search-form");
    ASSERT_FALSE(form.empty()) << "no search form came up";
    const TWindowBox f = session_->StableBox(form);
    const TWindowBox m = session_->StableBox(main_);
    EXPECT_TRUE(FrameOnScreen(f));
    // The main window's menu bar is the first strip of its client area.
    EXPECT_GT(f.OuterTop(), m.Y + 20) << "the form's frame covers the main menu bar";
}

// Fault: Page Down alternated between the verse start and its second row and
// never reached the next verse.
TEST_F(Desktop, PageDownThreeTimesAnnouncesThreeLaterPassages) {
    const TWindowBox m = session_->Box(main_);
    session_->Activate(main_);
    // An empty spot at the left edge of the interlinear window, below its first row.
    session_->Click(m.X + 6, m.Y + 200);
    const std::size_t before = session_->Announced().size();
    for (int i = 0; i < 3; ++i) {
        session_->Key("Page_Down");
        ASSERT_TRUE(session_->WaitAnnounced(before + i + 1)) << "page " << i + 1 << " announced nothing";
    }
    session_->Screenshot("page-down");
    const auto all = session_->Announced();
    std::vector<TAnnounced> pages(all.begin() + static_cast<long>(before), all.end());
    ASSERT_EQ(pages.size(), 3u);
    // Nothing is announced at start-up; the sample opens at John 1:1.
    TAnnounced last = before > 0 ? all[before - 1] : TAnnounced{"JHN", 1, 1};
    for (const TAnnounced& p : pages) {
        EXPECT_TRUE(p.Chapter > last.Chapter || (p.Chapter == last.Chapter && p.Verse > last.Verse))
            << p.Text() << " does not follow " << last.Text();
        last = p;
    }
}

TEST_F(Desktop, TheWindowManagersCloseEndsTheProgramAndSavesTheSettings) {
    const std::filesystem::path settings = session_->ConfigDir() / "velkor" / "VLK.ini";
    session_->Activate(main_);
    session_->Key("alt+F4");
    EXPECT_EQ(session_->WaitExit(), 0) << session_->ProgramLog();
    ASSERT_TRUE(std::filesystem::exists(settings));
    const std::string ini = FileText(settings);
    // A clean shut-down leaves the start-up mark at 2 and the window's place written.
    EXPECT_NE(ini.find("StartUpMode=2"), std::string::npos) << ini;
}

// Word lists edited since their last backup: a close by the user offers the
// Backup Manager; the session's end (SIGTERM at logout) while it waits closes
// it and ends the program, the edits still counted for the next close.
class DesktopLogout : public TDesktopTest {
protected:
    void BeforeStart() override {
        const std::filesystem::path info = session_->ConfigDir() / "velkor" / "EditInfo" / "WL";
        std::filesystem::create_directories(info);
        std::ofstream(info / "TR.ini") << "[gloss]\nEditCnt=2\n";
    }
};

TEST_F(DesktopLogout, TheSessionsEndClosesTheBackupOfferAndEnds) {
    session_->Activate(main_);
    session_->Key("alt+F4");
    const std::string offer = session_->WaitWindow("^Backup Manager");
    ASSERT_FALSE(offer.empty()) << session_->ProgramLog();
    session_->Screenshot("backup-offer-at-close");
    session_->Signal(SIGTERM);
    EXPECT_EQ(session_->WaitExit(), 0) << session_->ProgramLog();
    const std::string ini = FileText(session_->ConfigDir() / "velkor" / "VLK.ini");
    EXPECT_NE(ini.find("StartUpMode=2"), std::string::npos) << ini;
    const std::string counts = FileText(session_->ConfigDir() / "velkor" / "EditInfo" / "WL" / "TR.ini");
    EXPECT_NE(counts.find("EditCnt=2"), std::string::npos) << counts;
}

} // namespace
} // namespace vlk::desktop
