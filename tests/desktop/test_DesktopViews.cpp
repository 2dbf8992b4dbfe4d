// The views on a real desktop: paging the interlinear window, the keyboard
// focus frame drawn over the rendered page, and the translations window
// following the interlinear window, uncovered by the Assistant and paged.
#include "tests/desktop/DesktopTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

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
// The interlinear text left of the margin translation, below the header.
constexpr int PageTop = 95, PageWidth = 440;
// The Greek word that opens John 1:1.
constexpr int FirstWordX = 60, FirstWordY = 113;

// A rectangle of the screen.
struct TArea {
    int X, Y, Width, Height;
};

// Dark pixels (text) of a picture within an area.
int InkIn(const std::filesystem::path& shot, const TArea& r) {
    const std::string px = TDesktopSession::Pixels(shot, r.X, r.Y, r.Width, r.Height);
    int ink = 0;
    for (std::size_t i = 0; i + 2 < px.size(); i += 3)
        if (static_cast<unsigned char>(px[i]) + static_cast<unsigned char>(px[i + 1]) + static_cast<unsigned char>(px[i + 2]) < 300) ++ink;
    return ink;
}

// Dark pixels (text) in a band of the interlinear window's left part.
int InkInBand(const std::filesystem::path& shot, const TWindowBox& m, int top, int bottom) {
    return InkIn(shot, {m.X + InkLeft, m.Y + top, InkRight - InkLeft, bottom - top});
}

// The value of a key of a settings file's text, empty when it has none.
std::string IniValue(const std::string& ini, const std::string& key) {
    std::istringstream in(ini);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

class DesktopViews : public TDesktopTest {
protected:
    // A click on an empty spot of the interlinear window, left of its second
    // row: the keyboard goes to the interlinear window, no word is clicked.
    void ClickInterlinear(const TWindowBox& m) {
        session_->Click(m.X + 6, m.Y + RowTwoTop);
    }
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
        // The key is done with once the program is quiet: a page announced by then or none.
        const bool moved = session_->Announced().size() > count;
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

// The pixels of two pictures that differ within an area, as the box around
// them; empty (Width 0) when none differs.
TArea DifferenceBox(const std::filesystem::path& a, const std::filesystem::path& b, const TArea& r) {
    const std::string pa = TDesktopSession::Pixels(a, r.X, r.Y, r.Width, r.Height);
    const std::string pb = TDesktopSession::Pixels(b, r.X, r.Y, r.Width, r.Height);
    EXPECT_FALSE(pa.empty());
    EXPECT_EQ(pa.size(), pb.size());
    int left = r.Width, top = r.Height, right = -1, bottom = -1;
    for (std::size_t i = 0; i + 2 < std::min(pa.size(), pb.size()); i += 3) {
        if (pa.compare(i, 3, pb, i, 3) == 0) continue;
        const int x = static_cast<int>(i / 3) % r.Width, y = static_cast<int>(i / 3) / r.Width;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (right < 0) return {r.X, r.Y, 0, 0};
    return {r.X + left, r.Y + top, right - left + 1, bottom - top + 1};
}

// Fault: the keyboard frame's erasing drew white lines through the words it had
// passed, which stayed after the focus was switched off; the hover bar crossed
// the letters of its line.
TEST_F(DesktopViews, FrameWalkAndHoverBarLeaveThePageAsItWas) {
    const TWindowBox m = session_->Box(main_);
    session_->Activate(main_);
    ClickInterlinear(m);
    // The pointer leaves the page: no hover bar while the frame walks.
    session_->MovePointer(m.X + m.Width - 20, m.Y + m.Height - 20);
    session_->Settle();
    const TArea page{m.X + InkLeft, m.Y + PageTop, PageWidth, RowTwoBottom - PageTop};
    const auto before = session_->Screenshot("before");
    session_->Key("slash Right Right Down");
    const auto walked = session_->Screenshot("walked");
    session_->Key("slash");
    const auto off = session_->Screenshot("off");

    // After the walk only the frame around the current word's line differs.
    const TArea frame = DifferenceBox(before, walked, page);
    EXPECT_GT(frame.Width, 0) << "no frame is drawn";
    EXPECT_LE(frame.Width, 200) << "marks at " << frame.X << " and " << frame.X + frame.Width;
    EXPECT_LE(frame.Height, 30) << "marks at " << frame.Y << " and " << frame.Y + frame.Height;
    // With the focus off nothing differs.
    const TArea left = DifferenceBox(before, off, page);
    EXPECT_EQ(left.Width, 0) << "left behind at " << left.X << "," << left.Y << " " << left.Width << "x" << left.Height;

    // The hover bar under the first word's line covers none of its letters.
    session_->MovePointer(m.X + FirstWordX, m.Y + FirstWordY);
    session_->Settle();
    const auto hover = session_->Screenshot("hover");
    const TArea bar = DifferenceBox(before, hover, page);
    ASSERT_GT(bar.Width, 0) << "no hover bar";
    EXPECT_LE(bar.Height, 2);
    EXPECT_EQ(InkIn(before, bar), 0) << "the bar at " << bar.X << "," << bar.Y << " crosses letters";
}

// Fault: a verse picked in the translations window moved the interlinear window
// there, but the translations window was saved with the verse at its top, so
// after a restart the two windows showed different verses.
TEST_F(DesktopViews, APickedVerseIsTheVerseOfBothWindowsAfterARestart) {
    const TWindowBox m = session_->Box(main_);
    session_->Activate(main_);
    const std::size_t count = session_->Announced().size();
    // A verse some lines down the translations window's first column.
    session_->Click(m.X + m.Width - 130, m.Y + 250);
    ASSERT_TRUE(session_->WaitAnnounced(count + 1)) << "the click picked no verse";
    const TAnnounced picked = session_->Announced().back();
    ASSERT_GT(picked.Verse, 1) << picked.Text();
    const std::filesystem::path settings = session_->ConfigDir() / "velkor" / "VLK.ini";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("shut-down " + std::to_string(run));
        session_->Activate(main_);
        session_->Key("alt+F4");
        ASSERT_EQ(session_->WaitExit(), 0) << session_->ProgramLog();
        const std::string ini = FileText(settings);
        for (const char* i : {"0", "1"}) {
            EXPECT_EQ(IniValue(ini, std::string("bks") + i), picked.Book) << i;
            EXPECT_EQ(IniValue(ini, std::string("cr") + i), std::to_string(picked.Chapter)) << i;
            EXPECT_EQ(IniValue(ini, std::string("vs") + i), std::to_string(picked.Verse)) << i;
        }
        if (run == 2) break;
        session_->StartProgram();
        main_ = session_->WaitStarted();
        session_->Screenshot("restarted");
    }
}


// Fault: with the main window reaching the screen's bottom right corner, the
// Assistant opened at start-up over the bottom of the translations window (a
// cream block with the first digits of the hidden verse numbers beside it), so
// the verses there could be neither read nor clicked, and Page Down went on
// past them.
TEST_F(DesktopViews, TheAssistantLeavesTheTranslationsWindowToBeReadAndPaged) {
    // Low enough that the translations window cuts its verses off at the bottom.
    session_->Run("xdotool windowsize --sync " + main_ + " 1910 640");
    session_->Run("xdotool windowmove --sync " + main_ + " 0 400");
    const TWindowBox placed = session_->StableBox(main_);
    ASSERT_EQ(placed.Height, 640) << "the main window kept another height";
    session_->Activate(main_);
    session_->Key("alt+F4");
    ASSERT_EQ(session_->WaitExit(), 0) << session_->ProgramLog();
    session_->StartProgram();
    // The Assistant opens at start-up and is placed again once the panels have their sizes.
    main_ = session_->WaitStarted();
    const TWindowBox m = session_->StableBox(main_);
    ASSERT_GE(m.X + m.Width + m.FrameRight, TDesktopSession::ScreenWidth - 12) << "the main window left the corner";
    const std::string assistant = session_->WaitWindow("^Assistant");
    ASSERT_FALSE(assistant.empty()) << "the Assistant did not open at start-up";
    const TWindowBox a = session_->StableBox(assistant);
    session_->Screenshot("start");

    // The translations window's text column at the main window's right edge.
    const TArea column{m.X + m.Width - 200, m.Y + 100, 170, m.Height - 110};
    EXPECT_TRUE(a.OuterRight() <= column.X || a.OuterLeft() >= column.X + column.Width ||
                a.OuterBottom() <= column.Y || a.OuterTop() >= column.Y + column.Height)
        << "the Assistant's frame (" << a.OuterLeft() << "," << a.OuterTop() << ")-(" << a.OuterRight() << ","
        << a.OuterBottom() << ") covers the translations window";

    // The verse at the bottom of the window can be picked: it is the one cut off.
    std::size_t count = session_->Announced().size();
    // A click is done with once the program is quiet: a verse announced by then or none.
    for (int up = 6; up <= 40 && session_->Announced().size() == count; up += 8)
        session_->Click(m.X + m.Width - 120, m.Y + m.Height - up);
    ASSERT_GT(session_->Announced().size(), count) << "no verse could be picked at the bottom of the window";
    const TAnnounced bottom = session_->Announced().back();
    ASSERT_GT(bottom.Verse, 2) << bottom.Text();

    // The click gave the translations window the keys: a page on from John 1:1
    // starts at a verse the page did not show whole, or before it.
    count = session_->Announced().size();
    session_->Key("Page_Down");
    ASSERT_TRUE(session_->WaitAnnounced(count + 1)) << "Page Down announced nothing";
    const TAnnounced paged = session_->Announced().back();
    session_->Screenshot("paged");
    EXPECT_EQ(paged.Book, "JHN");
    EXPECT_EQ(paged.Chapter, 1);
    EXPECT_GT(paged.Verse, 1) << "Page Down did not move on";
    EXPECT_LE(paged.Verse, bottom.Verse) << "Page Down went past the verse cut off at " << bottom.Text();
}

// Fault: "jn 1:5x" went to John 1:5 without a word, and "jn 1:07" was
// refused as a verse John 1 lacks. Now the first stays in the selector, whose
// label (two lines beside the reference box) names what was not understood,
// and the second goes to John 1:7.
TEST_F(DesktopViews, ATypedReferenceIsReadWholeOrNotTaken) {
    session_->Activate(main_);
    std::size_t count = session_->Announced().size();
    session_->Key("alt+n");
    session_->Type("jn 1:5-7");
    session_->Key("Return");
    session_->Screenshot("not-understood");
    EXPECT_EQ(session_->Announced().size(), count) << "went to " << session_->Announced().back().Text();
    session_->Key("ctrl+a");
    session_->Type("jn 1:07");
    session_->Key("Return");
    ASSERT_TRUE(session_->WaitAnnounced(count + 1)) << "jn 1:07 was not taken";
    EXPECT_EQ(session_->Announced().back(), (TAnnounced{"JHN", 1, 7}));
}

// The interlinear panel alone in the window (layout "Int"), so that the
// window's height, not a whole number of rows, sets the page's height.
class DesktopTextEnd : public DesktopViews {
protected:
    void BeforeStart() override {
        const std::filesystem::path ini = session_->Home() / "Default.ini" / "VLK.ini";
        std::string text = FileText(ini);
        const std::size_t line = text.find('\n');
        ASSERT_EQ(text.rfind("[misc]", 0), 0u);
        text.insert(line + 1, "DpanelMode=5\r\n");
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
    }
};

// Fault: at the text's end a wheel step more than the one that brought the
// last row whole onto the page went back to the last verse's start (announced
// again), cutting the row at the window's bottom edge anew. Now further steps
// leave the page as it is; the pictures show the row cut, then whole.
TEST_F(DesktopTextEnd, TheWheelStopsWithTheLastRowWhole) {
    // Narrow and low: John 1:18 takes two rows and the page shows the second cut.
    session_->Run("xdotool windowsize --sync " + main_ + " 760 360");
    const TWindowBox m = session_->StableBox(main_);
    ASSERT_EQ(m.Height, 360) << "the main window kept another height";
    session_->Activate(main_);
    // The sample's last verse, typed into the passage selector.
    std::size_t count = session_->Announced().size();
    session_->Key("alt+n");
    session_->Type("jn 1:18");
    session_->Key("Return");
    ASSERT_TRUE(session_->WaitAnnounced(count + 1)) << "the passage selector took no passage";
    EXPECT_EQ(session_->Announced().back(), (TAnnounced{"JHN", 1, 18}));
    session_->Screenshot("start");
    const int x = m.X + m.Width / 3, y = m.Y + m.Height / 2;
    for (int i = 0; i < 3; ++i) session_->Click(x, y, 5);
    session_->Screenshot("wheeled");
    count = session_->Announced().size();
    for (int i = 0; i < 3; ++i) session_->Click(x, y, 5);
    session_->Screenshot("wheeled-more");
    EXPECT_EQ(session_->Announced().size(), count) << "the wheel went back to " << session_->Announced().back().Text();
}

} // namespace
} // namespace vlk::desktop
