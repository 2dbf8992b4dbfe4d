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
// The third word (ἦν), whose gloss has three renderings: its gloss row opens a SubList.
constexpr int ThirdWordX = 178;

class DesktopPopups : public TDesktopTest {
protected:
    // A click on an original word runs "Search", which asks for the line in
    // the pop-up; the factory settings open the Strong's note instead.
    void BeforeStart() override {
        std::ofstream(session_->Home() / "Default.ini" / "VLK.ini", std::ios::binary | std::ios::app)
            << "\r\n[modes]\r\nGndmode=2\r\n";
    }
    // Clicks a word of the first row; the pop-up that came up, or "" when none did.
    std::string OpenPopupAt(int wordX = FirstWordX) {
        const TWindowBox m = session_->Box(main_);
        session_->Activate(main_);
        const std::vector<std::string> before = session_->VisibleWindows();
        session_->Click(m.X + wordX, m.Y + FirstWordY);
        return NewWindow(before);
    }
    // A window shown since before was read, once the program is quiet; "" when none.
    std::string NewWindow(const std::vector<std::string>& before) {
        session_->Settle();
        for (const std::string& w : session_->VisibleWindows())
            if (std::find(before.begin(), before.end(), w) == before.end()) return w;
        return {};
    }
    bool Visible(const std::string& window) { return session_->IsVisible(window); }
    // Walks the pointer down the right end of the pick list's rows until a
    // row with several renderings opens its SubList; that window, or "".
    std::string OpenSubList(const std::string& popup) {
        const TWindowBox p = session_->Box(popup);
        const std::vector<std::string> before = session_->VisibleWindows();
        session_->MovePointer(p.X + 20, p.Y + 25);
        for (int y = p.Y + 25; y < p.Y + p.Height - 2; y += 4) {
            session_->MovePointer(p.X + p.Width - 10, y);
            std::vector<std::string> shown = before;
            shown.push_back(popup);
            if (const std::string w = NewWindow(shown); !w.empty()) return w;
        }
        return {};
    }
};

// Fault: the keys stayed with the main window, so Down and Enter did nothing in
// the pop-up and Escape did not close it.
TEST_F(DesktopPopups, DownAndEnterPickARowEscapeClosesThePickList) {
    std::string popup = OpenPopupAt();
    ASSERT_FALSE(popup.empty()) << "the click opened no pick list";
    session_->Key("Escape");
    EXPECT_FALSE(Visible(popup)) << "Escape left the pick list open";
    EXPECT_TRUE(session_->WaitWindow("^search query", 0).empty()) << "Escape picked a row";

    popup = OpenPopupAt();
    ASSERT_FALSE(popup.empty()) << "the second click opened no pick list";
    session_->Key("Down Down Down");
    session_->Screenshot("third-row");
    EXPECT_TRUE(Visible(popup));
    EXPECT_TRUE(session_->WaitWindow("^search query", 0).empty()) << "Down picked a row";
    session_->Key("Return");
    const std::string form = session_->WaitWindow("^search query");
    session_->Screenshot("picked-by-enter");
    EXPECT_FALSE(form.empty()) << "Enter picked no row: the search form did not come up";
    EXPECT_FALSE(Visible(popup)) << "the pick list stayed open";
}

// Fault: the SubList beside the pick list is shown without the activation as
// well, so its keys went to the main window: no row could be walked or picked.
TEST_F(DesktopPopups, TheSubListWalksAndPicksByKeysEscapeHandsBackToThePickList) {
    const std::string popup = OpenPopupAt(ThirdWordX);
    ASSERT_FALSE(popup.empty()) << "the click opened no pick list";
    std::string sub = OpenSubList(popup);
    ASSERT_FALSE(sub.empty()) << "no row of the pick list opened a SubList";
    session_->Key("Escape");
    EXPECT_FALSE(Visible(sub)) << "Escape left the SubList open";
    EXPECT_TRUE(Visible(popup)) << "Escape in the SubList closed the pick list too";
    session_->Key("Escape");
    EXPECT_FALSE(Visible(popup)) << "the keys did not come back to the pick list";

    const std::string again = OpenPopupAt(ThirdWordX);
    ASSERT_FALSE(again.empty()) << "the second click opened no pick list";
    sub = OpenSubList(again);
    ASSERT_FALSE(sub.empty()) << "no row of the second pick list opened a SubList";
    const std::size_t announced = session_->Announced().size();
    session_->Key("Down Down");
    session_->Screenshot("second-rendering");
    EXPECT_TRUE(Visible(sub)) << "Down closed the SubList";
    EXPECT_EQ(session_->Announced().size(), announced) << "Down picked a rendering";
    // The pick searches for that rendering at once and shows its first hit.
    session_->Key("Return");
    const bool moved = session_->WaitAnnounced(announced + 1);
    session_->Screenshot("picked-by-enter");
    EXPECT_TRUE(moved) << "Enter picked no rendering: the view stayed at the passage";
    if (moved) {
        EXPECT_FALSE(session_->Announced().back() == (TAnnounced{"JHN", 1, 1})) << "the search found no other passage";
    }
    EXPECT_FALSE(Visible(sub)) << "the SubList stayed open";
}

TEST_F(DesktopPopups, OneClickOnARowPicksIt) {
    const std::string popup = OpenPopupAt();
    ASSERT_FALSE(popup.empty()) << "the click opened no pick list";
    const TWindowBox p = session_->Box(popup);
    // The middle of the rows, below the caption bar.
    session_->Click(p.X + 20, p.Y + 20 + (p.Height - 20) / 2);
    const std::string form = session_->WaitWindow("^search query");
    session_->Screenshot("picked-by-click");
    EXPECT_FALSE(form.empty()) << "the click picked no row: the search form did not come up";
    EXPECT_FALSE(Visible(popup)) << "the pick list stayed open";
}

} // namespace
} // namespace vlk::desktop
