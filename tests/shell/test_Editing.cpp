// The word editor, the count-range tool and the edit-log viewer on the
// started program, on a copy of the sample folder, driven as a user would;
// the program is started again on the same folder to see what was kept.
#include "editing/cREdit.h"
#include "editing/ufCountRange.h"
#include "editing/ufLogView.h"
#include "editing/ufedit.h"
#include "platform/qt/RichEdit.h"
#include "platform/core/Numeric.h"
#include "render/CIntLinWin.h"
#include "render/Csettings.h"
#include "render/CRangePanel.h"
#include "render/CpaintboxX.h"
#include "render/UHTMLabel.h"
#include "render/UTxtDrw.h"
#include "render/Ufocus.h"
#include "shell/UActions.h"
#include "shell/UMainSeams.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tests/render/GrabImage.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

namespace vlk {
namespace {

using test::StartedProgram;
using test::CellPoint;
using test::LineNamed;
using test::VisibleRow;
using test::WordCellOf;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Reads each regular file below the folder into memory, keyed by its path relative to that folder.
// Two snapshots taken at different times can then be compared name by name; folders themselves are
// left out, so an added empty folder goes unnoticed.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = StartedProgram::Read(e.path().string());
    return files;
}

// Splits a log at its CRLF pairs. "a\r\nb\r\n" gives two lines, with no empty third one after the
// last pair, and an empty file gives no lines, so the size of the result is the number of records.
std::vector<std::string> LogLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string all = StartedProgram::Read(path);
    for (std::size_t p = 0; p < all.size();) {
        std::size_t e = all.find("\r\n", p);
        // A last line without CRLF is still kept: its end becomes the file's end, and the step of
        // 2 then carries p past the size and stops the loop.
        if (e == std::string::npos) e = all.size();
        lines.push_back(all.substr(p, e - p));
        p = e + 2;
    }
    return lines;
}

// Makes one edit through the real windows, spreads it to the word's other occurrences, then starts
// a second program on the same folder to prove that choices, renderings and log came back from
// disk. The folder is snapshotted before the first start and after the second, so a stray write by
// either run shows up.
TEST(Editing, AWordEditedAndAppliedEverywhereIsKeptAndLogged) {
    StartedProgram first(kSample);
    const std::string data = first.dir.Path() + "interlinear/";
    const std::map<std::string, std::string> before = FilesUnder(data);
    std::string textDir;
    // Both outlive the first run: word is the code the stream repeats for each occurrence, pos is
    // the single place in the stream that was clicked. The second run looks for them again.
    std::int32_t word = 0;
    std::int32_t pos = 0;
    // A failed ASSERT inside the lambda returns from the lambda only, not from the test, which is
    // why the result is checked again after the run.
    int code = first.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        ASSERT_NE(frmEdit, nullptr);
        textDir = IntLin->TextDir;
        const int L = LineNamed("gloss.wl");
        ASSERT_GT(L, 0);
        TVerseRef ref;
        ref.BookCode = "JHN";
        ref.Chapter = 1;
        ref.Verse = 1;
        // The cell and row looked up below are indexes into the layout now on display, so the move
        // to the verse has to come first.
        m.GotoPosition(ref, 3, true, true);
        const int cell = WordCellOf("JHN 1:1.5");
        ASSERT_GE(cell, 0);
        word = LayoutCells[0][cell].Code;
        pos = LayoutCells[0][cell].WordPos;
        const int row = VisibleRow(L);
        ASSERT_GE(row, 0);
        QWidget* box = m.IntLinWin->PaintBox;
        m.activateWindow();
        QTest::mouseMove(box, CellPoint(cell, row));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CellPoint(cell, row));
        ASSERT_TRUE(frmEdit->isVisible());
        EXPECT_EQ(frmEdit->windowTitle(), QStringLiteral("Add/Edit   gloss"));
        // The ring's rows (by use when "Sort" is on), then the empty new row, selected.
        std::vector<std::string> rows = frmEdit->Rows.Items;
        ASSERT_EQ(rows.size(), 5u);
        // The new row's place is checked before the sort below, which moves the empty text to the
        // front.
        EXPECT_EQ(rows.back(), "");
        EXPECT_EQ(frmEdit->Rows.Selected, 4);
        // The order of the four renderings depends on how often each is used, so they are compared
        // in sorted order. The comparison is by byte, which puts "Word" ahead of "message".
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, (std::vector<std::string>{"", "Word", "message", "reason", "word"}));
        EXPECT_FALSE(frmEdit->UniHTMLabel1->HTMLText().isEmpty());
        test::SaveGrab(*frmEdit, "editing-word-editor");

        // Typed into the formatted field of the active dialog, then Enter.
        QApplication::setActiveWindow(frmEdit);
        frmEdit->activateWindow();
        // Qt gives a widget the keyboard focus only when its window is the active one, so the
        // setFocus below needs this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmEdit));
        QWidget* rich = frmEdit->RichEdit->RichEdit();
        rich->setFocus();
        QTest::keyClicks(rich, "Logos");
        EXPECT_EQ(frmEdit->RichEdit->EditLine()->text(), QStringLiteral("Logos"));
        QTest::keyClick(rich, Qt::Key_Return);
        EXPECT_FALSE(frmEdit->isVisible());
        // The cell is looked up afresh after the edit, and its text is found through the choice
        // the cell holds for this line, so this checks the layout and not just the store.
        const TLayoutCell& shown = LayoutCells[0][WordCellOf("JHN 1:1.5")];
        EXPECT_EQ(IntLin->GetSublinearText(L, shown.Code, shown.Choice[static_cast<std::size_t>(L)]), "Logos");
        const std::vector<std::string> log = LogLines(textDir + "gloss.log");
        ASSERT_EQ(log.size(), 1u);
        char six[16];
        // The log writes the position zero-filled to six digits: 5 becomes "000005".
        std::snprintf(six, sizeof six, "%6.6d", static_cast<int>(pos));
        // The whole line must match: date and time, position, reference, the code AE, the old text
        // and the new one, parted by tabs. Anything extra at either end fails.
        EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\t)" + std::string(six) +
                                                        "\tJHN 1:1\\.5\tAE\tWord\tLogos")))
            << log[0];

        // As the concordant view will do it.
        const TApplyAllResult r = frmEdit->ApplyToAllOccurrences(word, {0}, {}, L, "Logos", 0);
        // All four occurrences count as processed, the one already changed by hand among them.
        // Each adds a log record, which is how the second run arrives at 1 + 4 = 5 lines.
        EXPECT_EQ(r.Processed, 4);
        EXPECT_EQ(r.Refused, 0);
        EXPECT_TRUE(r.Saved);
        m.close();
    });
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(first.startedUp);

    // Built on the first program's folder rather than on the sample, so it loads what the first
    // run left there.
    StartedProgram again(first.dir);
    code = again.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const int L = LineNamed("gloss.wl");
        ASSERT_GT(L, 0);
        int found = 0;
        // Stream and Choices run in parallel: the same position gives the word's code in one and
        // its chosen rendering in the other. Positions count from 1, and StreamLast is included.
        for (std::int32_t p = 1; p <= IntLin->StreamLast; ++p) {
            if (IntLin->Stream[static_cast<std::size_t>(p)] != word) continue;
            ++found;
            EXPECT_EQ(IntLin->GetSublinearText(L, word, IntLin->Choices[L][static_cast<std::size_t>(p)]), "Logos")
                << IntLin->PosToRefText(p);
        }
        // Without this count the loop would also pass when the word was not found at all.
        EXPECT_EQ(found, 4);
        TVerseRef ref;
        ref.BookCode = "JHN";
        ref.Chapter = 1;
        ref.Verse = 1;
        m.GotoPosition(ref, 3, true, true);
        for (const char* at : {"JHN 1:1.5", "JHN 1:1.8", "JHN 1:1.17"}) {
            const int cell = WordCellOf(at);
            ASSERT_GE(cell, 0) << at;
            const TLayoutCell& c = LayoutCells[0][cell];
            EXPECT_EQ(IntLin->GetSublinearText(L, c.Code, c.Choice[static_cast<std::size_t>(L)]), "Logos") << at;
        }
        // The list is asked for by line and word code; GetRenderings then fills in the count and
        // the renderings.
        TSubList S;
        S.line = L;
        S.start = word;
        IntLin->GetRenderings(S);
        std::vector<std::string> ring;
        for (int i = 0; i < S.count; ++i) ring.push_back(S.renderings[i].text);
        // adjacent_find sees only equal neighbours, so the texts are sorted first. "Logos",
        // "word", "Logos" would otherwise pass as free of duplicates.
        std::sort(ring.begin(), ring.end());
        EXPECT_EQ(std::adjacent_find(ring.begin(), ring.end()), ring.end()) << "no rendering twice";

        const std::vector<std::string> log = LogLines(IntLin->TextDir + "gloss.log");
        ASSERT_EQ(log.size(), 5u);
        // Record 0 is the single edit checked in the first run. The later ones come from the
        // apply-to-all and carry the code SC after an empty reference field, hence the two tabs in
        // a row.
        for (std::size_t i = 1; i < log.size(); ++i) {
            EXPECT_NE(log[i].find("\t\tSC\t"), std::string::npos) << log[i];
        }

        // "Log View" in "Extra", the gloss line chosen, the AE row clicked.
        QAction* view = m.Action("actLogView");
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(m.SpTBXSubmenuItem_Extra->menuAction()->isVisible());
        view->trigger();
        ASSERT_TRUE(frmLogView->isVisible());
        const int g = frmLogView->ComboBox1->findText(QStringLiteral("gloss"));
        ASSERT_GE(g, 0);
        frmLogView->ComboBox1->setCurrentIndex(g);
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand.
        emit frmLogView->ComboBox1->activated(g);
        ASSERT_EQ(frmLogView->Model->rowCount(), 5);
        EXPECT_EQ(frmLogView->Model->Row(0)[3], "JHN 1:1.5");
        EXPECT_EQ(frmLogView->Model->Row(0)[4], "AE");
        EXPECT_EQ(frmLogView->Model->Row(0)[5], "Word");
        EXPECT_EQ(frmLogView->Model->Row(0)[6], "Logos");
        EXPECT_EQ(frmLogView->Model->Row(1)[3], "");
        EXPECT_EQ(frmLogView->Model->Row(1)[4], "SC");
        // Moves away from verse 1 first; otherwise the checks after the click would hold even if
        // the click did nothing.
        ref.Verse = 14;
        m.GotoPosition(ref, 3, true, true);
        // visualRect is in the viewport's coordinates, so the click goes to the viewport and not
        // to the grid itself.
        const QRect r0 = frmLogView->AdvStringGrid1->visualRect(frmLogView->Model->index(0, 3));
        QTest::mouseClick(frmLogView->AdvStringGrid1->viewport(), Qt::LeftButton, {}, r0.center());
        EXPECT_EQ(m.IntLinWin->PassageRef.BookCode.str(), "JHN");
        EXPECT_EQ(m.IntLinWin->PassageRef.Chapter, 1);
        EXPECT_EQ(m.IntLinWin->PassageRef.Verse, 1);
        EXPECT_EQ(ActionCell, WordCellOf("JHN 1:1.5"));
        // The position noted in the first run still names the same word after the restart.
        EXPECT_EQ(Focus.ClickFrame.WordPos, pos);
        test::SaveGrab(*frmLogView, "editing-log-view");
        m.close();
    });
    EXPECT_EQ(code, 0);

    // Nothing else under the data folder changed.
    const std::map<std::string, std::string> after = FilesUnder(data);
    for (const auto& [name, bytes] : before) {
        // A prefix test: the edited line's own files are expected to change and are left out of
        // the comparison.
        if (name.rfind("TR/gloss.", 0) == 0) continue;
        auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " changed";
    }
    // The loop above finds changed and lost files; this one finds added ones, of which only the
    // new log and the lock file are allowed.
    for (const auto& [name, bytes] : after) {
        // The lock file that running copies share stays (empty) once made.
        if (!before.count(name) && name != "TR/.edit.lock") {
            EXPECT_EQ(name, "TR/gloss.log") << "a new file";
        }
    }
}

// Fault: the editor drew the original word about half as high as the text
// shows it (its size taken as a cell height, which a Hebrew face's tall
// line spacing halves), and a Hebrew word backwards. Now it has the text's
// size, whole in its panel, in reading order.
TEST(Editing, TheOriginalWordShowsAtTheTextsSizeInReadingOrder) {
    StartedProgram p(kSample);
    p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const struct {
            const char* book;
            const char* word; // JHN 1:1.5 or GEN 1:1.1
            char16_t first;   // its first letter
        } cases[] = {{"JHN", "JHN 1:1.5", u'\u03BB'}, {"GEN", "GEN 1:1.1", u'\u05D1'}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.word);
            m.GotoPosition(test::VerseAt(c.book, 1, 1), 3, true, true);
            const int L = LineNamed("gloss.wl");
            const int cell = WordCellOf(c.word);
            ASSERT_GT(L, 0);
            ASSERT_GE(cell, 0);
            QWidget* box = m.IntLinWin->PaintBox;
            m.activateWindow();
            QTest::mouseMove(box, CellPoint(cell, VisibleRow(L)));
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CellPoint(cell, VisibleRow(L)));
            ASSERT_TRUE(frmEdit->isVisible());
            const TUniHTMLabel& label = *frmEdit->UniHTMLabel1;
            // The font's Height may be negative, so its absolute value is scaled by the zoom: -20
            // at a zoom of 1.5 gives 30 pixels.
            const int size = static_cast<int>(RoundHalfEven(std::abs(IntLin->Lines.Line(0).Fonts[0].Height) * Settings.zoom));
            EXPECT_EQ(label.font().pixelSize(), size) << "not at the size the text shows it";
            EXPECT_TRUE(frmEdit->Panel1->rect().contains(label.geometry())) << "the panel cuts the word";
            EXPECT_GE(label.height(), label.fontMetrics().height());
            const QString shown = label.HTMLText();
            ASSERT_FALSE(shown.isEmpty());
            // The text is held in reading order, so its first character must be the word's first
            // letter. A reversed Hebrew word would begin with its last letter instead.
            EXPECT_EQ(shown.front().unicode(), c.first) << shown.toStdString();
            test::SaveGrab(*frmEdit, (std::string("editing-word-editor-") + c.book).c_str());
            // Hidden again so that the visibility check of the next case proves that its own click
            // opened the editor.
            frmEdit->hide();
        }
    });
}

// Sorting may renumber the renderings but must not change what any position shows, while graying a
// range must clear the choices inside it and no others. Both are checked by text per position, the
// second after a restart.
TEST(Editing, CountRangeSortsTheGlossLineAndGraysAVerseRange) {
    StartedProgram first(kSample);
    std::map<std::int32_t, std::string> shown;  // texts of the positions with a choice
    std::int32_t from = 0, to = 0;
    int code = first.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const int L = LineNamed("gloss.wl");
        ASSERT_GT(L, 0);
        ASSERT_NE(FrmCountRange, nullptr);
        for (std::int32_t p = 1; p <= IntLin->StreamLast; ++p) {
            const std::uint8_t k = IntLin->Choices[L][static_cast<std::size_t>(p)];
            const std::uint16_t w = IntLin->Stream[static_cast<std::size_t>(p)];
            // Codes from 64000 up are not words and have no rendering to compare, so they are
            // passed over here and in the second run.
            if (w < 64000 && k != NoChoice) shown[p] = IntLin->GetSublinearText(L, w, k);
        }
        ASSERT_FALSE(shown.empty());
        FrmCountRange->SetWord(L, 0, 0);
        FrmCountRange->ShowOnTop();
        EXPECT_TRUE(FrmCountRange->SortSubListClick());
        for (const auto& [p, text] : shown) {
            // The choice is read again, not reused from before the sort: its number may differ
            // now, and only the text it leads to has to stay the same.
            EXPECT_EQ(IntLin->GetSublinearText(L, IntLin->Stream[static_cast<std::size_t>(p)],
                                               IntLin->Choices[L][static_cast<std::size_t>(p)]),
                      text)
                << IntLin->PosToRefText(p);
        }

        // JHN 1:3-1:4 through the passage selector's target 28, as the menu's choice arrives.
        FrmCountRange->RangePanel1->StartField()->setFocus();
        QTest::mousePress(FrmCountRange->RangePanel1->StartField(), Qt::LeftButton, {}, QPoint(3, 3));
        // Pressing the field points the passage menu at this window. The target returns to 22 when
        // the window is hidden, which is checked further down.
        EXPECT_EQ(ClickActions[7], 28);
        if (QMenu* menu = m.findChild<QMenu*>(QStringLiteral("pmPassage"))) menu->hide();
        TVerseRef a;
        a.BookCode = "JHN";
        a.BookAbbrev = "John";
        a.Chapter = 1;
        a.Verse = 3;
        TVerseRef b = a;
        b.Verse = 4;
        ASSERT_TRUE(MainSeams.SetChosenRef);
        MainSeams.SetChosenRef(a);
        // The code is set before each ExecuteAction. The first pick lands in the start of the
        // range and the second in its end.
        ActionCode = 28;
        m.ExecuteAction();
        MainSeams.SetChosenRef(b);
        ActionCode = 28;
        m.ExecuteAction();
        EXPECT_EQ(FrmCountRange->RangePanel1->StartRef.Verse, 3);
        EXPECT_EQ(FrmCountRange->RangePanel1->EndRef.Verse, 4);
        from = RefToPos(0, a);
        char part = ' ';
        std::int16_t verse = 0;
        // One verse step on from the start of 1:4, so the whole of verse 4 lies within the range
        // and not just its first position.
        to = IntLin->StepVerses(RefToPos(0, b), 1, true, part, verse);
        EXPECT_TRUE(FrmCountRange->MakeRange(true));
        FrmCountRange->hide();
        EXPECT_EQ(ClickActions[7], 22);
        test::SaveGrab(*FrmCountRange, "editing-count-range");
        m.close();
    });
    ASSERT_EQ(code, 0);

    StartedProgram again(first.dir);
    code = again.Run([&] {
        const int L = LineNamed("gloss.wl");
        ASSERT_GT(L, 0);
        for (std::int32_t p = 1; p <= IntLin->StreamLast; ++p) {
            const std::uint16_t w = IntLin->Stream[static_cast<std::size_t>(p)];
            if (w >= 64000) continue;
            const std::uint8_t k = IntLin->Choices[L][static_cast<std::size_t>(p)];
            // Both ends are included. Outside the range, only positions that had a choice at the
            // start are compared.
            if (p >= from && p <= to) {
                EXPECT_EQ(k, NoChoice) << IntLin->PosToRefText(p);
            } else if (shown.count(p)) {
                EXPECT_EQ(IntLin->GetSublinearText(L, w, k), shown[p]) << IntLin->PosToRefText(p);
            }
        }
        FrmVLKMain->close();
    });
    EXPECT_EQ(code, 0);
}

// Another running copy stored a rendering in the gloss line after this copy
// loaded it: graying a verse range saves the choice file over what that copy
// saved, so its rendering stays chosen.
TEST(Editing, CountRangeGrayKeepsWhatAnotherCopyStored) {
    StartedProgram first(kSample);
    std::int32_t other = 0;
    int code = first.Run([&] {
        const int L = LineNamed("gloss.wl");
        ASSERT_GT(L, 0);
        // A word outside JHN 1:3-4 that has a choice.
        TVerseRef a;
        a.BookCode = "JHN";
        a.BookAbbrev = "John";
        a.Chapter = 1;
        a.Verse = 3;
        TVerseRef b = a;
        b.Verse = 4;
        // Walks back from just before 1:3 to the nearest word with a choice, so the word found
        // cannot lie in the range about to be grayed. Zero means none was found.
        for (std::int32_t p = RefToPos(0, a) - 1; p > 0 && other == 0; --p)
            if (IntLin->Stream[static_cast<std::size_t>(p)] < 64000 &&
                IntLin->Choices[L][static_cast<std::size_t>(p)] != NoChoice)
                other = p;
        ASSERT_GT(other, 0);
        // The order matters: the other copy stores after this one has loaded and before this one
        // saves, so the save below starts from choices that are out of date.
        ASSERT_TRUE(test::InAnotherCopy(*IntLin, [&](TintLin& t) { return test::StoreAt(t, L, other, "kept"); }));
        FrmCountRange->SetWord(L, 0, 0);
        FrmCountRange->RangePanel1->SetStartRef(a);
        FrmCountRange->RangePanel1->SetEndRef(b);
        ASSERT_TRUE(FrmCountRange->MakeRange(true));
        EXPECT_EQ(IntLin->Choices[L][static_cast<std::size_t>(RefToPos(0, a) + 1)], NoChoice);
        FrmVLKMain->close();
    });
    ASSERT_EQ(code, 0);
    StartedProgram again(first.dir);
    code = again.Run([&] {
        const int L = LineNamed("gloss.wl");
        ASSERT_GT(L, 0);
        const auto at = static_cast<std::size_t>(other);
        // Only a fresh start shows what reached the disk; the first program's memory would not
        // prove it.
        EXPECT_EQ(IntLin->GetSublinearText(L, IntLin->Stream[at], IntLin->Choices[L][at]), "kept");
        FrmVLKMain->close();
    });
    EXPECT_EQ(code, 0);
}

// A range typed past the last verse of its chapter grays the chapter to its
// end: the missing end verse does not fall back to the chapter's first verse.
TEST(Editing, CountRangeEndPastTheChapterGraysItsLastVerse) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  const int L = LineNamed("gloss.wl");
                  ASSERT_GT(L, 0);
                  ASSERT_NE(FrmCountRange, nullptr);
                  FrmCountRange->SetWord(L, 0, 0);
                  // The last verse of the text's first chapter.
                  const std::int32_t chapterEnd = IntLin->Calcpos->LastChapter > 0 ? IntLin->Calcpos->Chapters[1].Start - 1
                                                                                    : IntLin->StreamLast;
                  const TVerseRef last = PosToRef(0, chapterEnd);
                  // Keeps the start, one verse earlier, beyond verse 1. With 25 verses the range
                  // is 24 to 55; an end that fell back to verse 1 would lie before the start, and
                  // the last word would not be grayed.
                  ASSERT_GT(last.Verse, 2);
                  TVerseRef from = last;
                  from.Verse = static_cast<std::int16_t>(last.Verse - 1);
                  TVerseRef to = last;
                  to.Verse = static_cast<std::int16_t>(last.Verse + 30);
                  FrmCountRange->RangePanel1->SetStartRef(from);
                  FrmCountRange->RangePanel1->SetEndRef(to);
                  ASSERT_TRUE(FrmCountRange->MakeRange(true));
                  // The chapter's last position need not hold a word, so the search steps back
                  // over codes from 64000 up to the last real one.
                  std::int32_t lastWord = chapterEnd;
                  while (lastWord > 1 && IntLin->Stream[static_cast<std::size_t>(lastWord)] >= 64000) --lastWord;
                  EXPECT_EQ(IntLin->Choices[L][static_cast<std::size_t>(lastWord)], NoChoice) << IntLin->PosToRefText(lastWord);
                  FrmVLKMain->close();
              }),
              0);
}

} // namespace
} // namespace vlk
