// Top-level windows on a real desktop: where they open, the place they keep
// over a restart, how they close and which one lies in front.
#include "tests/desktop/DesktopTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace vlk::desktop {
namespace {

class DesktopWindows : public TDesktopTest {
protected:
    DesktopWindows() : TDesktopTest("Windows-") {}
};

// The main window and the search form come back where the user left them.
TEST_F(DesktopWindows, MainWindowAndSearchFormComeBackWhereTheyWereLeft) {
    // A place the program keeps: the frame fits below its new top, so the fit
    // onto the screen has nothing to move.
    constexpr int Left = 101, Top = 120, Width = 1200, Height = 700;
    session_->Run("xdotool windowsize --sync " + main_ + " " + std::to_string(Width) + " " + std::to_string(Height));
    session_->Run("xdotool windowmove --sync " + main_ + " " + std::to_string(Left) + " " + std::to_string(Top));
    const TWindowBox mainBefore = session_->StableBox(main_);
    // The move and the size were taken: the case does not compare two factory places.
    ASSERT_EQ(mainBefore.Width, Width);
    ASSERT_EQ(mainBefore.Height, Height);
    ASSERT_NEAR(mainBefore.OuterLeft(), Left, mainBefore.FrameLeft + 1);
    ASSERT_NEAR(mainBefore.OuterTop(), Top, mainBefore.FrameTop + 1);
    session_->Activate(main_);
    session_->Key("F3");
    const std::string form = session_->WaitWindow("^Search");
    ASSERT_FALSE(form.empty()) << "no search form came up";
    session_->StableBox(form);
    session_->Run("xdotool windowmove --sync " + form + " 700 400");
    const TWindowBox formBefore = session_->StableBox(form);
    ASSERT_NEAR(formBefore.OuterLeft(), 700, formBefore.FrameLeft + 1);
    ASSERT_NEAR(formBefore.OuterTop(), 400, formBefore.FrameTop + 1);
    session_->Screenshot("moved");
    session_->Activate(main_);
    session_->Key("alt+F4");
    ASSERT_EQ(session_->WaitExit(), 0) << session_->ProgramLog();

    session_->StartProgram();
    main_ = session_->WaitStarted();
    const TWindowBox mainAfter = session_->StableBox(main_);
    EXPECT_TRUE(FrameOnScreen(mainAfter));
    EXPECT_EQ(mainAfter.OuterLeft(), mainBefore.OuterLeft());
    EXPECT_EQ(mainAfter.OuterTop(), mainBefore.OuterTop());
    EXPECT_EQ(mainAfter.Width, mainBefore.Width);
    EXPECT_EQ(mainAfter.Height, mainBefore.Height);
    session_->Activate(main_);
    session_->Key("F3");
    const std::string again = session_->WaitWindow("^Search");
    ASSERT_FALSE(again.empty()) << "no search form came up after the restart";
    const TWindowBox formAfter = session_->StableBox(again);
    session_->Screenshot("restarted");
    EXPECT_EQ(formAfter.OuterLeft(), formBefore.OuterLeft());
    EXPECT_EQ(formAfter.OuterTop(), formBefore.OuterTop());
    EXPECT_EQ(formAfter.Width, formBefore.Width);
    EXPECT_EQ(formAfter.Height, formBefore.Height);
}

// Escape closes the Export/Import form, as it closes the other tool forms.
TEST_F(DesktopWindows, EscapeClosesTheExportImportForm) {
    session_->Activate(main_);
    session_->Key("alt+f");
    session_->Key("Down Right Down Down Return"); // Export > Interlinear WordList or Text
    const std::string exportForm = session_->WaitWindow("^Export/Import");
    ASSERT_FALSE(exportForm.empty()) << "no Export/Import form came up";
    const TWindowBox f = session_->StableBox(exportForm), m = session_->StableBox(main_);
    session_->Screenshot("export");
    EXPECT_TRUE(FrameOnScreen(f));
    EXPECT_GT(f.OuterTop(), m.Y + 20) << "the form's frame covers the main menu bar";
    session_->Activate(exportForm);
    session_->Key("Escape");
    EXPECT_FALSE(session_->IsVisible(exportForm)) << "Escape left the form open";
}

// The print form's range comes from the passage selector: a click on a range
// field opens the passage menu, "n" the New Testament's lists at the pointer,
// and Enter in them takes the sample's first book and verse.
// Places in the print form's client area, as its layout puts them.
constexpr int RangeFieldX = 200, StartFieldY = 41, EndFieldY = 58;
constexpr int PreviewButtonX = 150, PreviewButtonY = 261;

// Opens the print form from the File menu and fills its range; the form's window.
std::string OpenPrintFormWithARange(TDesktopSession& session, const std::string& main) {
    session.Activate(main);
    session.Key("alt+f");
    session.Key("Return"); // "Print", the menu's first item
    const std::string form = session.WaitWindow("^Print");
    if (form.empty()) return form;
    // The frame is fitted onto the screen after the showing.
    const TWindowBox f = session.StableBox(form);
    for (const int y : {StartFieldY, EndFieldY}) {
        session.Click(f.X + RangeFieldX, f.Y + y);
        session.Key("n");
        // The book list has the keys: the book, then its one chapter's first verse.
        session.Key("Return Return");
    }
    session.Screenshot("range");
    session.Activate(form);
    return form;
}

// Fault: the print preview came up under the print form, which stays on top.
TEST_F(DesktopWindows, ThePreviewComesUpInFrontOfThePrintForm) {
    const std::string form = OpenPrintFormWithARange(*session_, main_);
    ASSERT_FALSE(form.empty()) << "no print form came up";
    const TWindowBox f = session_->StableBox(form), m = session_->StableBox(main_);
    // Fault: the form opened at (0,0), its title bar off the screen or over the main menu bar.
    EXPECT_TRUE(FrameOnScreen(f));
    EXPECT_GT(f.OuterTop(), m.Y + 20) << "the form's frame covers the main menu bar";
    session_->Click(f.X + PreviewButtonX, f.Y + PreviewButtonY);
    const std::string preview = session_->WaitWindow("^Print Preview");
    ASSERT_FALSE(preview.empty()) << "no preview came up";
    EXPECT_TRUE(FrameOnScreen(session_->StableBox(preview)));
    const auto stack = session_->StableStacking();
    session_->Screenshot("preview");
    const auto formAt = std::find(stack.begin(), stack.end(), form);
    const auto previewAt = std::find(stack.begin(), stack.end(), preview);
    ASSERT_NE(formAt, stack.end());
    ASSERT_NE(previewAt, stack.end());
    EXPECT_GT(previewAt - stack.begin(), formAt - stack.begin()) << "the preview lies under the print form";
}

// Fault: Alt+V, the form's "Preview", opened the main window's View menu.
TEST_F(DesktopWindows, TheFormsOwnMnemonicWorksInThePrintForm) {
    const std::string form = OpenPrintFormWithARange(*session_, main_);
    ASSERT_FALSE(form.empty()) << "no print form came up";
    const std::vector<std::string> before = session_->VisibleWindows();
    session_->Key("alt+v");
    const std::string preview = session_->WaitWindow("^Print Preview");
    if (!preview.empty()) session_->StableBox(preview);
    session_->Screenshot("alt-v");
    EXPECT_FALSE(preview.empty()) << "Alt+V did not press Preview";
    for (const std::string& w : session_->VisibleWindows())
        if (w != preview && std::find(before.begin(), before.end(), w) == before.end())
            ADD_FAILURE() << "another window came up: \"" << session_->Title(w) << "\"";
}

} // namespace
} // namespace vlk::desktop
