// Tool windows and their dialogs on a real desktop: where a tool window first
// opens, which window a dialog comes up in front of, and what the program
// says on its standard error while the search form's grid is typed into.
#include "tests/desktop/DesktopTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace vlk::desktop {
namespace {

// Whether two frames overlap.
bool Overlap(const TWindowBox& a, const TWindowBox& b) {
    return a.OuterLeft() < b.OuterRight() && b.OuterLeft() < a.OuterRight() && a.OuterTop() < b.OuterBottom() &&
           b.OuterTop() < a.OuterBottom();
}

// Whether window top, which stays on top, hides window f: it lies over f's
// title bar or over more than half of f's frame.
::testing::AssertionResult Hides(const TWindowBox& top, const TWindowBox& f) {
    const int l = std::max(top.OuterLeft(), f.OuterLeft()), r = std::min(top.OuterRight(), f.OuterRight());
    const int t = std::max(top.OuterTop(), f.OuterTop()), b = std::min(top.OuterBottom(), f.OuterBottom());
    const long long frame = 1LL * (f.OuterRight() - f.OuterLeft()) * (f.OuterBottom() - f.OuterTop());
    if (l < r && t < b && (t < f.Y || 2LL * (r - l) * (b - t) > frame))
        return ::testing::AssertionSuccess() << "(" << top.OuterLeft() << "," << top.OuterTop() << ")-(" << top.OuterRight()
                                             << "," << top.OuterBottom() << ") over (" << f.OuterLeft() << ","
                                             << f.OuterTop() << ")-(" << f.OuterRight() << "," << f.OuterBottom() << ")";
    return ::testing::AssertionFailure();
}

// Pixels from a point to a frame; 0 inside it.
int Distance(int x, int y, const TWindowBox& f) {
    return std::max({f.OuterLeft() - x, x - f.OuterRight(), 0}) + std::max({f.OuterTop() - y, y - f.OuterBottom(), 0});
}

class DesktopToolWindows : public TDesktopTest {
protected:
    DesktopToolWindows() : TDesktopTest("Tools-") {}
    // Where a window lies in a stacking read, bottom first; -1 when absent.
    long StackedAt(const std::vector<std::string>& stack, const std::string& window) {
        const auto at = std::find(stack.begin(), stack.end(), window);
        return at == stack.end() ? -1 : static_cast<long>(at - stack.begin());
    }
    // The gloss of ἀρχῇ, the second word of John 1:1, in main window m: the
    // factory click action on a sublinear word is the word editor.
    static int WordX(const TWindowBox& m) { return m.X + 127; }
    static int WordY(const TWindowBox& m) { return m.Y + 136; }
    // A click on that word; the word editor that comes up (its box in *box,
    // read once steady and looked at), or empty when none does.
    std::string OpenEditor(const TWindowBox& m, TWindowBox* box, const std::string& shot) {
        session_->Activate(main_);
        session_->Click(WordX(m), WordY(m));
        const std::string editor = session_->WaitWindow("^Add/Edit");
        if (editor.empty()) return editor;
        *box = session_->StableBox(editor);
        session_->Screenshot(shot);
        return editor;
    }
    // A first place: the editor beside its word, whole, its title bar on the screen.
    static void ExpectBesideTheWord(const TWindowBox& e, const TWindowBox& m) {
        EXPECT_TRUE(FrameOnScreen(e));
        EXPECT_LE(Distance(WordX(m), WordY(m), e), 200)
            << "the editor opened at (" << e.OuterLeft() << "," << e.OuterTop() << "), far from the word";
        EXPECT_GE(e.Width, 400) << "too narrow for its style bar";
    }
    void CloseEditor(const std::string& editor) {
        session_->Activate(editor);
        session_->Key("Escape");
        EXPECT_TRUE(session_->WaitGone(editor)) << "Escape left the word editor open";
    }
    // Preferences > Interlinear texts...: the settings dialog's box, checked
    // to lie beside main window m; an empty box when none came up.
    TWindowBox OpenSettingsBesideTheMainWindow(const TWindowBox& m, const std::string& shot) {
        session_->Activate(main_);
        session_->Key("alt+f");
        session_->Key("Down Down Right Down Down Return");
        const std::string settings = session_->WaitWindow("^Settings");
        if (settings.empty()) {
            ADD_FAILURE() << "no settings dialog came up";
            return {};
        }
        const TWindowBox s = session_->StableBox(settings);
        session_->Screenshot(shot);
        EXPECT_TRUE(FrameOnScreen(s));
        EXPECT_FALSE(Overlap(s, m)) << "the settings dialog covers the main window";
        EXPECT_LE(std::abs(s.OuterLeft() - m.OuterRight()), 8) << "the settings dialog is not beside the main window";
        return s;
    }
};

// Fault: "Folder for the PDF files" opened behind the print form, which stays
// on top, its folder list hidden under it.
TEST_F(DesktopToolWindows, ThePdfFolderDialogComesUpInFrontOfThePrintForm) {
    session_->Activate(main_);
    session_->Key("alt+f");
    session_->Key("Return"); // "Print", the menu's first item
    const std::string form = session_->WaitWindow("^Print");
    ASSERT_FALSE(form.empty()) << "no print form came up";
    const TWindowBox f = session_->StableBox(form);
    // "Pdf", the last of the form's buttons, is at the right end of their row.
    session_->Click(f.X + f.Width - 55, f.Y + 261);
    const std::string dialog = session_->WaitWindow("^Folder for the PDF files");
    ASSERT_FALSE(dialog.empty()) << "no folder dialog came up";
    const TWindowBox d = session_->StableBox(dialog);
    EXPECT_TRUE(FrameOnScreen(d));
    const std::vector<std::string> stack = session_->StableStacking();
    session_->Screenshot("pdf-folder");
    EXPECT_GT(StackedAt(stack, dialog), StackedAt(stack, form)) << "the folder dialog lies under the print form";
    session_->Key("Escape");
    EXPECT_TRUE(session_->WaitGone(dialog)) << "Escape left the folder dialog open";
    EXPECT_TRUE(session_->IsVisible(form));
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
        return session_->WaitWindow("^search query");
    };
    std::string form = openForm();
    ASSERT_FALSE(form.empty()) << "F3 opened no search form";
    TWindowBox f = session_->StableBox(form);
    session_->Click(f.X + TabX, f.Y + TabY);
    const struct {
        const char* strong;
        TAnnounced first; // the first hit's verse, where the main window goes
    } searches[] = {{"G1096", {"JHN", 1, 3}}, {"G5457", {"JHN", 1, 4}}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.strong);
        if (!session_->IsVisible(form)) {
            form = openForm();
            ASSERT_FALSE(form.empty()) << "F3 opened no search form";
            f = session_->StableBox(form);
        }
        const std::size_t before = session_->Announced().size();
        session_->Click(f.X + StrongCellX, f.Y + StrongCellY);
        session_->Type(s.strong);
        session_->Key("Return");
        EXPECT_TRUE(session_->WaitGone(form)) << "the search form stayed";
        ASSERT_TRUE(session_->WaitAnnounced(before + 1)) << "the main window did not go to the first hit";
        session_->Settle();
        EXPECT_EQ(session_->Announced().back(), s.first);
    }
    form = openForm();
    ASSERT_FALSE(form.empty()) << "F3 opened no search form";
    f = session_->StableBox(form);
    session_->Click(f.X + StrongCellX, f.Y + StrongCellY);
    session_->Type("G3056");
    session_->Screenshot("changed-cell");
    session_->Activate(main_);
    session_->Key("alt+F4");
    ASSERT_EQ(session_->WaitExit(), 0) << session_->ProgramLog();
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
    const TWindowBox m = session_->StableBox(main_);
    const std::string assistant = session_->WaitWindow("^Assistant");
    ASSERT_FALSE(assistant.empty()) << "the Assistant is not shown at start";
    const TWindowBox a = session_->StableBox(assistant);
    TWindowBox e;
    const std::string editor = OpenEditor(m, &e, "word-editor");
    ASSERT_FALSE(editor.empty()) << "the click opened no word editor";
    const int wordX = WordX(m), wordY = WordY(m);
    EXPECT_FALSE(wordX >= e.OuterLeft() && wordX < e.OuterRight() && wordY >= e.OuterTop() && wordY < e.OuterBottom())
        << "the editor covers the word it edits";
    ExpectBesideTheWord(e, m);
    CloseEditor(editor);
    const TWindowBox s = OpenSettingsBesideTheMainWindow(m, "settings");
    EXPECT_FALSE(Overlap(s, a)) << "the settings dialog covers the Assistant";
}

// Fault: an exit wrote places for the windows never opened, which then
// counted as the user's: after one ordinary exit the word editor opened in
// the screen's top right corner, cut, far from its word. A place is the
// user's once its window was shown: the editor opens beside its word after
// an exit that never showed it; moved and closed, it comes back there at the
// next start; the settings dialog, never shown, keeps its first place rule in
// the third session too.
TEST_F(DesktopToolWindows, APlaceIsTheUsersOnlyOnceItsWindowWasShown) {
    const auto restart = [&] {
        session_->Activate(main_);
        session_->Key("alt+F4");
        ASSERT_EQ(session_->WaitExit(), 0) << session_->ProgramLog();
        session_->StartProgram();
        main_ = session_->WaitStarted();
    };
    restart(); // the first session opened no tool window
    TWindowBox m = session_->StableBox(main_), e;
    std::string editor = OpenEditor(m, &e, "second-start-editor");
    ASSERT_FALSE(editor.empty()) << "the click opened no word editor";
    ExpectBesideTheWord(e, m);
    session_->Run("xdotool windowmove --sync " + editor + " 1300 600");
    const TWindowBox moved = session_->StableBox(editor);
    ASSERT_NEAR(moved.OuterLeft(), 1300, moved.FrameLeft + 1) << "the move was not taken";
    CloseEditor(editor);

    restart();
    m = session_->StableBox(main_);
    TWindowBox back;
    editor = OpenEditor(m, &back, "third-start-editor");
    ASSERT_FALSE(editor.empty()) << "the click opened no word editor after the restart";
    EXPECT_EQ(back.OuterLeft(), moved.OuterLeft()) << "the editor's place did not come back";
    EXPECT_EQ(back.OuterTop(), moved.OuterTop()) << "the editor's place did not come back";
    CloseEditor(editor);
    OpenSettingsBesideTheMainWindow(m, "third-start-settings");
}

// Fault: with the Assistant and the Strong's note window open (both stay on
// top), the help window opened under both and could not be raised, Extra >
// test with its title bar under the Strong's note window, and the All Cell
// View in the screen's far bottom right corner. Windows that do not stay on
// top open where none that does hides them; the All Cell View opens beside
// the word it follows.
TEST_F(DesktopToolWindows, WindowsOpenWhereNoneThatStaysOnTopHidesThem) {
    const std::string assistant = session_->WaitWindow("^Assistant");
    ASSERT_FALSE(assistant.empty()) << "the Assistant is not shown at start";
    session_->Activate(main_);
    session_->Key("F8");
    const std::string strongs = session_->WaitWindow("^StrongNote");
    ASSERT_FALSE(strongs.empty()) << "F8 opened no Strong's note window";
    std::vector<std::string> onTop{assistant, strongs};
    const auto checkUnhidden = [&](const std::string& window, const char* what) {
        const TWindowBox w = session_->StableBox(window);
        EXPECT_TRUE(FrameOnScreen(w)) << what;
        for (const std::string& top : onTop) EXPECT_FALSE(Hides(session_->StableBox(top), w)) << what;
    };
    session_->Activate(main_);
    session_->Key("F1");
    const std::string help = session_->WaitWindow("^Velkor Help");
    ASSERT_FALSE(help.empty()) << "F1 opened no help window";
    checkUnhidden(help, "help");
    session_->Screenshot("help");

    session_->Activate(main_);
    session_->Key("alt+f");
    session_->Key("Left");             // the Extra menu, last in the bar
    session_->Key("Down Down Return"); // Log View, Translation Linking, test
    const std::string extra = session_->WaitWindow("^Extra Functions");
    ASSERT_FALSE(extra.empty()) << "Extra > test opened nothing";
    checkUnhidden(extra, "Extra > test");
    session_->Screenshot("extra-test");

    // The pointer on a word, then Window > All cell view.
    session_->Activate(main_);
    const TWindowBox m = session_->StableBox(main_);
    const int wordX = WordX(m), wordY = WordY(m);
    session_->MovePointer(wordX, wordY);
    session_->Key("alt+w");
    session_->Key("Return");
    const std::string cells = session_->WaitWindow("^All Cell View");
    ASSERT_FALSE(cells.empty()) << "no All Cell View came up";
    const TWindowBox c = session_->StableBox(cells);
    session_->Screenshot("all-cell-view");
    EXPECT_TRUE(FrameOnScreen(c));
    EXPECT_LE(Distance(wordX, wordY, c), 200)
        << "the All Cell View opened at (" << c.OuterLeft() << "," << c.OuterTop() << "), far from its word";
}

// Fault: the Log View, 897 pixels wide, opened over the main window's text
// with 893 pixels free beside it. It opens beside the main window, narrower.
TEST_F(DesktopToolWindows, TheLogViewOpensBesideTheMainWindow) {
    const TWindowBox m = session_->StableBox(main_);
    session_->Activate(main_);
    session_->Key("alt+f");
    session_->Key("Left");   // the Extra menu
    session_->Key("Return"); // Log View
    const std::string log = session_->WaitWindow("^Log View");
    ASSERT_FALSE(log.empty()) << "no Log View came up";
    const TWindowBox l = session_->StableBox(log);
    session_->Screenshot("log-view");
    EXPECT_TRUE(FrameOnScreen(l));
    EXPECT_FALSE(Overlap(l, m)) << "the Log View covers the main window";
    EXPECT_GE(l.Width, 500) << "narrowed past its columns' first ones";
}
} // namespace
} // namespace vlk::desktop
