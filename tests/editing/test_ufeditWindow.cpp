// The word editor's window driven with keys and the mouse: stepping the
// rows from the formatted field, OK by Enter, closing keys and help, the
// grid's right-click menu and clicks, typing that the lookup follows.
#include "tests/editing/EditFixture.h"

#include "editing/cREdit.h"
#include "platform/qt/RichEdit.h"
#include "render/UFormPlace.h"
#include "render/UHTMLabel.h"
#include "render/cREstyleBar.h"
#include "tests/render/GrabImage.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace vlk::test {
namespace {

// Drives the editor form through real Qt events and checks what reaches Rows, the grid, the edit
// line and the recording host. OpenEditor is the set-up for keyboard tests: it selects a word,
// calls Prepare to fill and show the form, waits until the window is active and then focuses the
// formatted field. Tests that need only the mouse or the window's size start from the bare
// EditFixture and call Select and Prepare themselves. Settings is shared by the whole process, so
// a zoom or flag set in one test lasts until something sets it again.
struct OpenEditor : EditFixture {
    explicit OpenEditor(std::int32_t pos = 1) {
        Select(1, pos);
        editor->Prepare();
        QApplication::setActiveWindow(editor.get());
        editor->activateWindow();
        // Keyboard focus takes effect only in an active window, so this wait has to come before
        // setFocus. It is an EXPECT because the ASSERT macros return a value and cannot be used in
        // a constructor; a failure is recorded and set-up goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        rich = editor->RichEdit->RichEdit();
        rich->setFocus();
    }
    // Borrowed from the editor's panel, which keeps ownership; usable only while the fixture's
    // editor lives.
    QWidget* rich = nullptr;
};

TEST(WordEditorWindow, KeysOfTheFormattedFieldAndOfTheWindow) {
    OpenEditor f;
    ASSERT_TRUE(f.editor->RichEdit->SyncOn) << "the panel converts while its window is active";
    ASSERT_EQ(f.editor->Rows.Selected, 3);
    // The word opens on row 3, the last of rows 0 to 3, so one Down must go from 3 to 0 and the
    // following Up from 0 back to 3.
    QTest::keyClick(f.rich, Qt::Key_Down);
    EXPECT_EQ(f.editor->Rows.Selected, 0) << "Down wraps round";
    EXPECT_EQ(f.editor->RichEdit->EditLine()->text(), QStringLiteral("a"));
    QTest::keyClick(f.rich, Qt::Key_Up);
    EXPECT_EQ(f.editor->Rows.Selected, 3) << "Up wraps round";
    // Unlike the arrows, the page keys clamp: the first Page Up goes from 3 to 0 and the second
    // stays at 0, where wrapping would give 3.
    QTest::keyClick(f.rich, Qt::Key_PageUp);
    EXPECT_EQ(f.editor->Rows.Selected, 0);
    QTest::keyClick(f.rich, Qt::Key_PageUp);
    EXPECT_EQ(f.editor->Rows.Selected, 0) << "Page Up stops at the first row";
    QTest::keyClick(f.rich, Qt::Key_PageDown);
    QTest::keyClick(f.rich, Qt::Key_PageDown);
    EXPECT_EQ(f.editor->Rows.Selected, 3) << "Page Down stops at the last row";

    // Row 3 is still selected after the Page Downs, so the typing lands in Items[3]; Enter must
    // then carry it from the row into the text at 1, 1.
    QTest::keyClicks(f.rich, "new");
    EXPECT_EQ(f.editor->Rows.Items[3], "new");
    QTest::keyClick(f.rich, Qt::Key_Return);
    EXPECT_FALSE(f.editor->isVisible()) << "Enter is OK";
    EXPECT_EQ(f.TextAt(1, 1), "new");

    // The keys go to the grid, not the formatted field, so closing must work wherever the focus
    // is. Each pass hides the window, hence the new Select and Prepare. The codes are held as int
    // so that a failure prints a number.
    for (int key : {Qt::Key_Escape, Qt::Key_F2, Qt::Key_Escape, Qt::Key_Escape}) {
        f.Select(1, 2);
        f.editor->Prepare();
        ASSERT_TRUE(f.editor->isVisible());
        QTest::keyClick(f.editor->StringGrid1, static_cast<Qt::Key>(key));
        EXPECT_FALSE(f.editor->isVisible()) << key;
    }
    // The loop left the window closed, so it is shown again. Comparing the whole topic list also
    // proves that none of the earlier keys asked for help.
    f.editor->Prepare();
    QTest::keyClick(f.editor->RichEdit->EditLine(), Qt::Key_F1);
    EXPECT_EQ(f.host.helpTopics, (std::vector<std::string>{"InterlinearEdit.html"}));
    EXPECT_TRUE(f.editor->isVisible());
}

TEST(WordEditorWindow, RightClickDisablesOkAndSearchesTheIndexBeforeSorting) {
    EditFixture f;
    Settings.cntwrdOn = true;
    f.Select(1, 1);
    f.editor->Prepare();
    ASSERT_EQ(f.editor->Rows.Items[0], "c");
    // A table takes mouse events on its viewport, and visualItemRect answers in viewport
    // coordinates, so the click is sent there and not to the table itself.
    QWidget* grid = f.editor->StringGrid1->viewport();
    const QRect r = f.editor->StringGrid1->visualItemRect(f.editor->StringGrid1->item(0, 0));
    QTest::mouseClick(grid, Qt::RightButton, {}, r.center());
    EXPECT_FALSE(f.editor->BitBtn2->isEnabled());
    EXPECT_EQ(PopupRow, 0);
    f.editor->PopupMenu1->hide();
    // PopupRow holds the row as displayed, 0, but the search must carry the rendering's index from
    // before sorting, 2. Passing the displayed row on would search for another rendering.
    f.editor->Search1->trigger();
    ASSERT_EQ(f.host.searches.size(), 1u);
    EXPECT_EQ(f.host.searches[0], (TWordActionRec{1, 2, 2})) << "c was rendering 2 of the ring";
    // Calling the handler directly goes round the disabled button, so this shows that OkClick
    // itself refuses and not merely that the button cannot be pressed.
    f.editor->OkClick();
    EXPECT_TRUE(f.editor->isVisible()) << "OK stays off until the next Prepare";
    f.editor->Prepare();
    EXPECT_TRUE(f.editor->BitBtn2->isEnabled());
}

TEST(WordEditorWindow, AGridClickCopiesTheRowAndTypingChangesItAndTheLookupFollows) {
    OpenEditor f;
    QWidget* grid = f.editor->StringGrid1->viewport();
    const QRect r = f.editor->StringGrid1->visualItemRect(f.editor->StringGrid1->item(1, 0));
    QTest::mouseClick(grid, Qt::LeftButton, {}, r.center());
    EXPECT_EQ(f.editor->Rows.Selected, 1);
    EXPECT_EQ(f.editor->RichEdit->EditLine()->text(), QStringLiteral("b"));
    QLineEdit* line = f.editor->RichEdit->EditLine();
    line->setFocus();
    // Puts the cursor at the end with nothing selected, so that "x" is appended and "b" becomes
    // "bx" rather than being replaced.
    line->end(false);
    QTest::keyClicks(line, "x");
    EXPECT_EQ(f.editor->Rows.Items[1], "bx");
    EXPECT_EQ(f.editor->StringGrid1->item(1, 0)->text(), QStringLiteral("bx"));
    ASSERT_FALSE(f.host.lookups.empty());
    // Only the last lookup counts, since earlier steps may have caused others; it must name row 1
    // and the full text after the keystroke.
    EXPECT_EQ(f.host.lookups.back(), (std::pair<int, QString>{1, QStringLiteral("bx")}));
    // A click on a count chooses the row as well.
    const QRect count = f.editor->StringGrid1->visualItemRect(f.editor->StringGrid1->item(2, 1));
    QTest::mouseClick(grid, Qt::LeftButton, {}, count.center());
    EXPECT_EQ(f.editor->Rows.Selected, 2);
}

TEST(WordEditorWindow, PicturesAtTwoZooms) {
    for (double zoom : {1.0, 1.5}) {
        // The zoom is set before the fixture is built, and each pass builds a new one, so no
        // editor has to change its zoom while open.
        Settings.SetZoom(zoom);
        OpenEditor f;
        QTest::keyClicks(f.rich, "<b>bold</b> x");
        SaveGrab(*f.editor, zoom == 1.0 ? "editing-editor-zoom1" : "editing-editor-zoom1_5");
        EXPECT_GE(f.editor->EditRowHeight, zoom == 1.0 ? 19 : 27);
    }
    // Settings outlives the test; without this, later tests in the same process would be laid out
    // at 1.5.
    Settings.SetZoom(1.0);
}

// Without a place of the user's the first showing is as wide as the style
// bar and the longest rendering ask (the default width cut both); later
// showings keep the width the window has.
TEST(WordEditorWindow, FirstShowingShowsTheStyleBarAndTheRenderingsWhole) {
    FormBoundsStored[8] = false;
    EditFixture f;
    TfrmEdit& e = *f.editor;
    f.Select(1, 1);
    e.Prepare();
    // Lets pending layout and resize events run before widths are read.
    QCoreApplication::processEvents();
    EXPECT_GE(e.width(), e.REstyleBar1->sizeHint().width());
    const QFontMetrics fm(e.StringGrid1->font());
    for (int r = 0; r < e.StringGrid1->rowCount(); ++r) {
        const QTableWidgetItem* item = e.StringGrid1->item(r, 0);
        if (!item) continue;
        EXPECT_LE(fm.horizontalAdvance(item->text()), e.StringGrid1->columnWidth(0)) << item->text().toStdString();
    }
    SaveGrab(e, "editing-editor-first");
    e.hide();
    // Shrunk while hidden: if the second Prepare fitted the width to the contents again, the
    // window could come back wider than this minimum.
    e.resize(e.minimumWidth(), e.height());
    f.Select(1, 1);
    e.Prepare();
    EXPECT_EQ(e.width(), e.minimumWidth()) << "a later showing keeps the width";
}

// The word, the row after it ("3 items", "Sort", "=") and the stacked counts
// never meet: the window cannot be made narrower than what holds them.
TEST(WordEditorWindow, TheRowAfterTheWordKeepsClearOfTheCounts) {
    OpenEditor f;
    TfrmEdit& e = *f.editor;
    Settings.cntwrdOn = true; // the counts shown
    f.Select(1, 1);
    e.Prepare();
    ASSERT_EQ(e.Label4->text(), QStringLiteral("3"));
    // 0 keeps the width Prepare chose. Qt raises a resize below the minimum to the minimum, so the
    // small widths test the narrowest layout the form allows.
    for (int width : {0, 200, 320, 700}) {
        SCOPED_TRACE(width);
        if (width > 0) e.resize(width, e.height());
        QCoreApplication::processEvents();
        EXPECT_GE(e.width(), e.minimumWidth());
        // The two counts can start at different x positions, so the row must end before whichever
        // reaches further left.
        const int countsLeft = std::min(e.Label4->x(), e.Label5->x());
        EXPECT_LT(e.UniHTMLabel1->geometry().right(), e.Label1->x());
        EXPECT_LT(e.BitBtn3->geometry().right(), countsLeft);
        for (QLabel* l : {e.Label4, e.Label5}) EXPECT_LE(l->geometry().right(), e.Panel1->width());
        if (width == 200) SaveGrab(e, "editing-editor-narrowest");
    }
    Settings.cntwrdOn = false;
}

} // namespace
} // namespace vlk::test
