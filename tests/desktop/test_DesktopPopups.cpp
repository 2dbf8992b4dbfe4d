// The pick list a click on an original word opens (the All Cell View pop-up)
// on a real desktop: it is shown without taking the activation from the main
// window, yet the keys and clicks are its own while it is open.
#include "tests/desktop/DesktopTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vlk::desktop {
namespace {

// The Greek word that opens John 1:1, in the main window's client area under
// the default layout L1.
constexpr int FirstWordX = 60, FirstWordY = 113;

class DesktopPopups : public TDesktopTest {
protected:
    // A click on an original word runs "Search", which asks for the line in
    // the pop-up; the factory settings open the Strong's note instead.
    void BeforeStart() override {
        std::ofstream(session_->Home() / "Default.ini" / "VLK.ini", std::ios::binary | std::ios::app)
            << "\r\n[modes]\r\nGndmode=2\r\n";
    }
    void SetUp() override {
        TDesktopTest::SetUp();
        session_->Settle(1500);  // the splash fades
    }
    // Clicks the first word; the pop-up that came up, or "" when none did.
    std::string OpenPopupAtFirstWord() {
        const TWindowBox m = session_->Box(main_);
        session_->Activate(main_);
        const std::vector<std::string> before = session_->VisibleWindows();
        // A pointer already at the place would never report the move the click waits for.
        session_->Click(m.X + FirstWordX + 2 * opened_++, m.Y + FirstWordY);
        for (int i = 0; i < 30; ++i) {
            for (const std::string& w : session_->VisibleWindows())
                if (std::find(before.begin(), before.end(), w) == before.end()) return w;
            session_->Settle(100);
        }
        return {};
    }
    bool Visible(const std::string& window) {
        const std::vector<std::string> all = session_->VisibleWindows();
        return std::find(all.begin(), all.end(), window) != all.end();
    }
    int opened_ = 0;
};

// Fault: the keys stayed with the main window, so Down and Enter did nothing in
// the pop-up and Escape did not close it.
TEST_F(DesktopPopups, DownAndEnterPickARowEscapeClosesThePickList) {
    std::string popup = OpenPopupAtFirstWord();
    ASSERT_FALSE(popup.empty()) << "the click opened no pick list";
    session_->Key("Escape");
    EXPECT_FALSE(Visible(popup)) << "Escape left the pick list open";
    EXPECT_TRUE(session_->WaitWindow("^search query", 300).empty()) << "Escape picked a row";

    popup = OpenPopupAtFirstWord();
    ASSERT_FALSE(popup.empty()) << "the second click opened no pick list";
    session_->Key("Down Down Down");
    session_->Screenshot("third-row");
    EXPECT_TRUE(Visible(popup));
    EXPECT_TRUE(session_->WaitWindow("^search query", 300).empty()) << "Down picked a row";
    session_->Key("Return");
    const std::string form = session_->WaitWindow("^search query", 3000);
    session_->Screenshot("picked-by-enter");
    EXPECT_FALSE(form.empty()) << "Enter picked no row: the search form did not come up";
    EXPECT_FALSE(Visible(popup)) << "the pick list stayed open";
}

TEST_F(DesktopPopups, OneClickOnARowPicksIt) {
    const std::string popup = OpenPopupAtFirstWord();
    ASSERT_FALSE(popup.empty()) << "the click opened no pick list";
    const TWindowBox p = session_->Box(popup);
    // The middle of the rows, below the caption bar.
    session_->Click(p.X + 20, p.Y + 20 + (p.Height - 20) / 2);
    const std::string form = session_->WaitWindow("^search query", 3000);
    session_->Screenshot("picked-by-click");
    EXPECT_FALSE(form.empty()) << "the click picked no row: the search form did not come up";
    EXPECT_FALSE(Visible(popup)) << "the pick list stayed open";
}

} // namespace
} // namespace vlk::desktop
