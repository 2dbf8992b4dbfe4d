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
    session_->Run("xdotool windowmove --sync " + main_ + " 101 120");
    session_->Settle(300);
    session_->Activate(main_);
    session_->Key("F3");
    const std::string form = session_->WaitWindow("^Search");
    ASSERT_FALSE(form.empty()) << "no search form came up";
    session_->Run("xdotool windowmove --sync " + form + " 700 400");
    session_->Settle(300);
    const TWindowBox mainBefore = session_->Box(main_), formBefore = session_->Box(form);
    session_->Screenshot("moved");
    session_->Activate(main_);
    session_->Key("alt+F4");
    ASSERT_EQ(session_->WaitExit(10000), 0) << session_->ProgramLog();

    session_->StartProgram();
    main_ = session_->MainWindow();
    session_->Settle(500);
    const TWindowBox mainAfter = session_->Box(main_);
    EXPECT_TRUE(FrameOnScreen(mainAfter));
    EXPECT_EQ(mainAfter.OuterLeft(), mainBefore.OuterLeft());
    EXPECT_EQ(mainAfter.OuterTop(), mainBefore.OuterTop());
    EXPECT_EQ(mainAfter.Width, mainBefore.Width);
    EXPECT_EQ(mainAfter.Height, mainBefore.Height);
    session_->Activate(main_);
    session_->Key("F3");
    const std::string again = session_->WaitWindow("^Search");
    ASSERT_FALSE(again.empty()) << "no search form came up after the restart";
    session_->Settle(300);
    session_->Screenshot("restarted");
    const TWindowBox formAfter = session_->Box(again);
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
    session_->Settle(300);
    session_->Screenshot("export");
    const TWindowBox f = session_->Box(exportForm), m = session_->Box(main_);
    EXPECT_TRUE(FrameOnScreen(f));
    EXPECT_GT(f.OuterTop(), m.Y + 20) << "the form's frame covers the main menu bar";
    session_->Activate(exportForm);
    session_->Key("Escape");
    session_->Settle(300);
    const auto visible = session_->VisibleWindows();
    EXPECT_EQ(std::find(visible.begin(), visible.end(), exportForm), visible.end()) << "Escape left the form open";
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
    session.Settle(1200); // the frame is fitted onto the screen after the showing
    const TWindowBox f = session.Box(form);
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
    const TWindowBox f = session_->Box(form), m = session_->Box(main_);
    // Fault: the form opened at (0,0), its title bar off the screen or over the main menu bar.
    EXPECT_TRUE(FrameOnScreen(f));
    EXPECT_GT(f.OuterTop(), m.Y + 20) << "the form's frame covers the main menu bar";
    session_->Click(f.X + PreviewButtonX, f.Y + PreviewButtonY);
    const std::string preview = session_->WaitWindow("^Print Preview", 15000);
    ASSERT_FALSE(preview.empty()) << "no preview came up";
    session_->Settle(500);
    session_->Screenshot("preview");
    EXPECT_TRUE(FrameOnScreen(session_->Box(preview)));
    const auto stack = session_->Stacking();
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
    session_->Settle(300);
    const std::vector<std::string> before = session_->VisibleWindows();
    session_->Key("alt+v");
    const std::string preview = session_->WaitWindow("^Print Preview", 15000);
    session_->Settle(500);
    session_->Screenshot("alt-v");
    EXPECT_FALSE(preview.empty()) << "Alt+V did not press Preview";
    for (const std::string& w : session_->VisibleWindows())
        if (w != preview && std::find(before.begin(), before.end(), w) == before.end())
            ADD_FAILURE() << "another window came up: \"" << session_->Title(w) << "\"";
}

} // namespace
} // namespace vlk::desktop
