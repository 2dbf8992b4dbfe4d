// The views on a real desktop: paging the interlinear window, the keyboard
// focus frame drawn over the rendered page, and the translations window
// following the interlinear window.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <iostream>

namespace vlk::desktop {
namespace {

bool Later(const TAnnounced& a, const TAnnounced& b) {
    return a.Book == b.Book ? a.Chapter > b.Chapter || (a.Chapter == b.Chapter && a.Verse > b.Verse) : false;
}

// Places in the main window's client area under the default layout L1: the
// interlinear window lies at the top left; its first row of words runs from
// about 100 to 200 pixels down and the next begins below it.
constexpr int InkLeft = 14, InkRight = 400;
constexpr int RowTwoTop = 220, RowTwoBottom = 270;

// Dark pixels (text) in a band of the interlinear window's left part.
int InkInBand(const std::filesystem::path& shot, const TWindowBox& m, int top, int bottom) {
    const std::string px = TDesktopSession::Pixels(shot, m.X + InkLeft, m.Y + top, InkRight - InkLeft, bottom - top);
    int ink = 0;
    for (std::size_t i = 0; i + 2 < px.size(); i += 3) {
        const int sum = static_cast<unsigned char>(px[i]) + static_cast<unsigned char>(px[i + 1]) +
                        static_cast<unsigned char>(px[i + 2]);
        if (sum < 300) ++ink;
    }
    return ink;
}

class DesktopViews : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = std::make_unique<TDesktopSession>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        session_->Start();
        main_ = session_->MainWindow();
        session_->Settle(500);
    }
    void TearDown() override {
        if (HasFailure() && session_) {
            session_->Screenshot("failure");
            std::cerr << "vlk output:\n" << session_->ProgramLog() << "\n";
        }
        session_.reset();
    }
    // A click on an empty spot of the interlinear window, left of its second
    // row: the keyboard goes to the interlinear window, no word is clicked.
    void ClickInterlinear(const TWindowBox& m) {
        session_->Click(m.X + 6, m.Y + RowTwoTop);
        session_->Settle(200);
    }
    std::unique_ptr<TDesktopSession> session_;
    std::string main_;
};

// Fault: Page Down showed the last row alone on a blank page and then went
// back to the verse start, never reaching the next verse.
TEST_F(DesktopViews, TenPageDownsGoOnToLaterVerses) {
    const TWindowBox m = session_->Box(main_);
    session_->Activate(main_);
    ClickInterlinear(m);
    // The sample folder opens at John 1:1.
    std::vector<TAnnounced> seen{TAnnounced{"JHN", 1, 1}};
    for (int i = 1; i <= 10; ++i) {
        const std::size_t count = session_->Announced().size();
        session_->Key("Page_Down");
        const bool moved = session_->WaitAnnounced(count + 1, 2000);
        const auto shot = session_->Screenshot("page-" + std::to_string(i));
        // Below the first row lies the next one, not an empty page.
        EXPECT_GT(InkInBand(shot, m, RowTwoTop, RowTwoBottom), 200) << "page " << i << " is blank below its first row";
        if (!moved) {
            // Only the end of the text stops the pages.
            EXPECT_GE(i, 3) << "page " << i << " announced nothing";
            break;
        }
        const TAnnounced p = session_->Announced().back();
        EXPECT_TRUE(Later(p, seen.back())) << p.Text() << " does not follow " << seen.back().Text();
        for (const TAnnounced& s : seen) EXPECT_FALSE(s == p) << p.Text() << " came again";
        seen.push_back(p);
    }
}

} // namespace
} // namespace vlk::desktop
