// Tool windows and their dialogs on a real desktop: where a tool window first
// opens, which window a dialog comes up in front of, and what the program
// says on its standard error while the search form's grid is typed into.
#include "tests/desktop/DesktopTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace vlk::desktop {
namespace {

class DesktopToolWindows : public TDesktopTest {
protected:
    DesktopToolWindows() : TDesktopTest("Tools-") {}
    void SetUp() override {
        TDesktopTest::SetUp();
        // The splash, frameless and on top of the screen's middle, is gone.
        ASSERT_TRUE(WaitFor([&] {
            for (const std::string& w : session_->VisibleWindows())
                if (session_->Box(w).FrameTop <= 0) return false;
            return true;
        })) << "the splash stayed";
    }

    // Polls until ready() holds; false when it did not within the bound.
    static bool WaitFor(const std::function<bool()>& ready, int timeoutMs = 15000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    // The window's geometry once two reads some time apart agree: the window
    // manager has framed it and the program's own placement is done.
    TWindowBox SteadyBox(const std::string& window) {
        const auto same = [](const TWindowBox& a, const TWindowBox& b) {
            return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height && a.FrameTop == b.FrameTop &&
                   a.FrameLeft == b.FrameLeft;
        };
        TWindowBox last = session_->Box(window);
        WaitFor([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            const TWindowBox now = session_->Box(window);
            const bool steady = same(now, last) && now.FrameTop > 0;
            last = now;
            return steady;
        });
        return last;
    }
    // Where a window lies in the window manager's stacking, bottom first; -1 when absent.
    long StackedAt(const std::string& window) {
        const std::vector<std::string> stack = session_->Stacking();
        const auto at = std::find(stack.begin(), stack.end(), window);
        return at == stack.end() ? -1 : static_cast<long>(at - stack.begin());
    }
    bool Shown(const std::string& window) {
        const std::vector<std::string> all = session_->VisibleWindows();
        return std::find(all.begin(), all.end(), window) != all.end();
    }
};

// Whether two frames overlap.
bool Overlap(const TWindowBox& a, const TWindowBox& b) {
    return a.OuterLeft() < b.OuterRight() && b.OuterLeft() < a.OuterRight() && a.OuterTop() < b.OuterBottom() &&
           b.OuterTop() < a.OuterBottom();
}

// Fault: "Folder for the PDF files" opened behind the print form, which stays
// on top, its folder list hidden under it.
TEST_F(DesktopToolWindows, ThePdfFolderDialogComesUpInFrontOfThePrintForm) {
    session_->Activate(main_);
    session_->Key("alt+f");
    session_->Key("Return"); // "Print", the menu's first item
    const std::string form = session_->WaitWindow("^Print", 15000);
    ASSERT_FALSE(form.empty()) << "no print form came up";
    const TWindowBox f = SteadyBox(form);
    // "Pdf", the last of the form's buttons, is at the right end of their row.
    session_->Click(f.X + f.Width - 55, f.Y + 261);
    const std::string dialog = session_->WaitWindow("^Folder for the PDF files", 15000);
    ASSERT_FALSE(dialog.empty()) << "no folder dialog came up";
    const TWindowBox d = SteadyBox(dialog);
    EXPECT_TRUE(FrameOnScreen(d));
    EXPECT_TRUE(WaitFor([&] { return StackedAt(dialog) > StackedAt(form); }, 10000))
        << "the folder dialog lies under the print form";
    session_->Screenshot("pdf-folder");
    session_->Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !Shown(dialog); })) << "Escape left the folder dialog open";
    EXPECT_TRUE(Shown(form));
}

// Fault: after typing into the search grid and searching, Qt warned
// "QAbstractItemView::commitData called with an editor that does not belong
// to this view" and "...closeEditor...". Two searches typed and ended with
// Enter, a cell changed, the program closed: nothing is said.
TEST_F(DesktopToolWindows, TypingIntoTheSearchGridLeavesStandardErrorQuiet) {
    // Places in the search form's client area as its layout puts them: the
    // "Interlinear" tab and word cell 1 of the Strong's line.
    constexpr int TabX = 138, TabY = 52, StrongCellX = 133, StrongCellY = 151;
    const auto openForm = [&] {
        session_->Activate(main_);
        session_->Key("F3");
        const std::string form = session_->WaitWindow("^search query", 15000);
        return form;
    };
    std::string form = openForm();
    ASSERT_FALSE(form.empty()) << "F3 opened no search form";
    TWindowBox f = SteadyBox(form);
    session_->Click(f.X + TabX, f.Y + TabY);
    const struct {
        const char* strong;
        TAnnounced first; // the first hit's verse, where the main window goes
    } searches[] = {{"G1096", {"JHN", 1, 3}}, {"G5457", {"JHN", 1, 4}}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.strong);
        if (!Shown(form)) {
            form = openForm();
            ASSERT_FALSE(form.empty()) << "F3 opened no search form";
            f = SteadyBox(form);
        }
        const std::size_t before = session_->Announced().size();
        session_->Click(f.X + StrongCellX, f.Y + StrongCellY);
        session_->Type(s.strong);
        session_->Key("Return");
        EXPECT_TRUE(WaitFor([&] { return !Shown(form); })) << "the search form stayed";
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<TAnnounced> a = session_->Announced();
            return a.size() > before && a.back() == s.first;
        })) << "the main window did not go to the first hit";
    }
    form = openForm();
    ASSERT_FALSE(form.empty()) << "F3 opened no search form";
    f = SteadyBox(form);
    session_->Click(f.X + StrongCellX, f.Y + StrongCellY);
    session_->Type("G3056");
    session_->Screenshot("changed-cell");
    session_->Activate(main_);
    session_->Key("alt+F4");
    ASSERT_EQ(session_->WaitExit(15000), 0) << session_->ProgramLog();
    const std::string said = session_->ProgramLog();
    EXPECT_EQ(said.find("does not belong to this view"), std::string::npos) << said;
    EXPECT_EQ(said, "") << "the program said something on its standard error";
}

// Fault: with no place of the user's, the word editor opened at the screen's
// top right corner, some 1400 pixels from the word clicked, too narrow for its
// style bar; the settings dialog opened there too. Now the editor opens beside
// the word, the settings dialog beside the main window, and neither covers
// the Assistant.
TEST_F(DesktopToolWindows, ToolWindowsFirstOpenBesideTheirWordAndTheMainWindow) {
    const TWindowBox m = SteadyBox(main_);
    const std::string assistant = session_->WaitWindow("^Assistant", 15000);
    ASSERT_FALSE(assistant.empty()) << "the Assistant is not shown at start";
    const TWindowBox a = SteadyBox(assistant);
    session_->Activate(main_);
    // The gloss of ἀρχῇ, the second word of John 1:1: the factory click action
    // on a sublinear word is the word editor.
    const int wordX = m.X + 127, wordY = m.Y + 136;
    session_->Click(wordX, wordY);
    const std::string editor = session_->WaitWindow("^Add/Edit", 15000);
    ASSERT_FALSE(editor.empty()) << "the click opened no word editor";
    const TWindowBox e = SteadyBox(editor);
    session_->Screenshot("word-editor");
    EXPECT_TRUE(FrameOnScreen(e));
    EXPECT_FALSE(wordX >= e.OuterLeft() && wordX < e.OuterRight() && wordY >= e.OuterTop() && wordY < e.OuterBottom())
        << "the editor covers the word it edits";
    const int dx = std::max({e.OuterLeft() - wordX, wordX - e.OuterRight(), 0});
    const int dy = std::max({e.OuterTop() - wordY, wordY - e.OuterBottom(), 0});
    EXPECT_LE(dx + dy, 200) << "the editor opened at (" << e.OuterLeft() << "," << e.OuterTop() << "), far from the word";
    EXPECT_GE(e.Width, 400) << "too narrow for its style bar";
    session_->Activate(editor);
    session_->Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !Shown(editor); }));

    session_->Activate(main_);
    session_->Key("alt+f");
    session_->Key("Down Down Right Down Down Return"); // Preferences > Interlinear texts...
    const std::string settings = session_->WaitWindow("^Settings", 15000);
    ASSERT_FALSE(settings.empty()) << "no settings dialog came up";
    const TWindowBox s = SteadyBox(settings);
    session_->Screenshot("settings");
    EXPECT_TRUE(FrameOnScreen(s));
    EXPECT_FALSE(Overlap(s, m)) << "the settings dialog covers the main window";
    EXPECT_LE(std::abs(s.OuterLeft() - m.OuterRight()), 8) << "the settings dialog is not beside the main window";
    EXPECT_FALSE(Overlap(s, a)) << "the settings dialog covers the Assistant";
}

} // namespace
} // namespace vlk::desktop
