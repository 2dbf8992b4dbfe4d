// The search form and the search-text window apart from a full search: the
// switch button's rule, the alphabet bar's letters on a right-to-left line
// without complex-script support, and how the selections become the lists
// the scan uses.
#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Fonts.h"
#include "render/CRangePanel.h"
#include "render/Csettings.h"
#include "search/engine/cSearch.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"

#include <QCheckBox>
#include "tests/render/GrabImage.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/QtSays.h"
#include "tests/support/StartedProgram.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vlk {
namespace {

using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

TEST(SearchForm, SwitchButtonFollowsThePresets) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        Settings.ActiveNTPreset = "NT";
        Settings.ActiveOTPreset = "OT";
        f.UpdateSearchMode();
        EXPECT_TRUE(f.BBswitch->isVisible());
        EXPECT_EQ(f.BBswitch->text(), QStringLiteral("switch to OT"));  // John is shown
        Settings.ActiveOTPreset = "NT";
        f.UpdateSearchMode();
        EXPECT_FALSE(f.BBswitch->isVisible());
        // The Translation page hides it, and C.View.
        f.PageControl1->setCurrentWidget(f.TabTranslation);
        EXPECT_FALSE(f.BBswitch->isVisible());
        EXPECT_FALSE(f.Bn_CView->isVisible());
        EXPECT_EQ(f.Block.Mode, 0);
        EXPECT_EQ(f.Block.TextNo, 1);
        EXPECT_EQ(f.Block.FirstLine, 1);
    });
}

// The word-cell grid is in the face and height of the loaded text's original
// line from the start, and in the other text's once that is loaded.
TEST(SearchForm, WordCellGridTakesTheOriginalLinesFaceFromTheStart) {
    StartedProgram p(kSample);
    p.Run([&] {
        for (const char* book : {"JHN", "GEN"}) {
            SCOPED_TRACE(book);
            FrmVLKMain->GotoPosition(test::VerseAt(book, 1, 1), 3, true, true);
            const TslFont& font = IntLin->Lines.Line(0).Fonts[0];
            const QFont grid = FrmSearch->StringGrid1->font();
            EXPECT_EQ(QFontInfo(grid).family().toStdString(),
                      gfx::ScriptFace(IntLin->Options.Hebrew ? gfx::Script::Hebrew : gfx::Script::Greek).toStdString());
            EXPECT_EQ(grid.pixelSize(), RoundHalfEven(std::abs(font.Height) * (ZoomFactor > 0 ? ZoomFactor : 1.0)));
        }
    });
}

// Fault: on a Hebrew text the grid's header row took the grid's Hebrew face
// and was clipped ("VordCell #"), and a small line's row cut the "_" off its
// name ("P  WHM"). The header row and the names keep their own face and show
// whole on either text.
TEST(SearchForm, HeaderAndLineNamesShowWholeOnEitherText) {
    StartedProgram p(kSample);
    p.Run([&] {
        for (const char* book : {"JHN", "GEN"}) {
            SCOPED_TRACE(book);
            FrmVLKMain->GotoPosition(test::VerseAt(book, 1, 1), 3, true, true);
            test::OpenSearchForm(true);
            TFrmSearch& f = *FrmSearch;
            QTableWidget* g = f.StringGrid1;
            const QFont head = g->horizontalHeader()->font();
            EXPECT_EQ(head.family().toStdString(), "Arial") << "the header row in the text's face";
            EXPECT_EQ(head.pixelSize(), 14);
            const QFontMetrics names(head);
            const QString corner = g->horizontalHeaderItem(0)->text();
            EXPECT_LE(names.horizontalAdvance(corner), g->columnWidth(0)) << corner.toStdString();
            for (int L = 0; L < g->rowCount(); ++L) {
                const QString name = g->item(L, 0)->text();
                SCOPED_TRACE(name.toStdString());
                // Drawn right-aligned 5 pixels from the right, 2 below the top.
                EXPECT_LE(names.horizontalAdvance(name) + 5, g->columnWidth(0));
                EXPECT_GE(g->rowHeight(L), 2 + names.height()) << "the row cuts its name's lower part";
            }
            test::SaveGrab(f, (std::string("search-form-names-") + book).c_str());
            f.close();
        }
    });
}

// A translation chosen with the keys is the one searched, as one clicked.
TEST(SearchForm, TranslationChosenWithTheKeysSetsTheMode) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::OpenSearchForm(false);
        TFrmSearch& f = *FrmSearch;
        ASSERT_GE(f.LBtranslations->count(), 1);
        f.LBtranslations->addItem(QStringLiteral("Second"));
        QListWidgetItem* second = f.LBtranslations->item(f.LBtranslations->count() - 1);
        const QRect r = f.LBtranslations->visualItemRect(second);
        QTest::mouseClick(f.LBtranslations->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(f.Block.TextNo, f.LBtranslations->count());
        f.LBtranslations->setFocus();
        QTest::keyClick(f.LBtranslations, Qt::Key_Up);
        EXPECT_EQ(f.LBtranslations->currentRow(), f.LBtranslations->count() - 2);
        EXPECT_EQ(f.Block.TextNo, f.LBtranslations->count() - 1);
        EXPECT_EQ(f.Block.FirstLine, f.LBtranslations->count() - 1);
        QTest::keyClick(f.LBtranslations, Qt::Key_Down);
        EXPECT_EQ(f.Block.TextNo, f.LBtranslations->count());
        f.LBtranslations->takeItem(f.LBtranslations->count() - 1);
    });
}

TEST(SearchForm, AlphabetLettersOnARightToLeftLineWithoutComplexScript) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        IntLin->Lines.Line(1).RightToLeft = true;
        f.StringGrid1->setCurrentCell(1, 1);
        f.BuildAlphabetBar("a b c", "x y z", "1 2 3", 3);
        f.SetCellText(1, 1, QStringLiteral("q"));
        AppInfo.NoComplexScript = 1;
        f.InsertLetter(1);
        EXPECT_EQ(f.CellText(1, 1), QStringLiteral("yq"));  // stored reversed: the new letter first
        AppInfo.NoComplexScript = 0;
        f.InsertLetter(2);
        EXPECT_EQ(f.CellText(1, 1), QStringLiteral("yqz"));
        IntLin->Lines.Line(1).RightToLeft = false;
        // The tidied, reversed term of such a cell; a number stays as typed.
        AppInfo.NoComplexScript = 1;
        IntLin->Lines.Line(1).RightToLeft = true;
        EXPECT_EQ(CellTermBytes(1, u"abc"), "cba");
        EXPECT_EQ(CellTermBytes(1, u"12a"), "12a");
        AppInfo.NoComplexScript = 0;
        IntLin->Lines.Line(1).RightToLeft = false;
    });
}

TEST(SearchTextWindow, SelectionsBecomeTheScansLists) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        f.SetCellText(1, 1, QStringLiteral("the"));
        f.SetCellText(2, 2, QStringLiteral("G3056"));
        f.AdvSearchClick();
        test::Settle();
        TSearch& e = *SearchEngine;
        TFrmSearchText& w = *FrmSearchText;
        ASSERT_EQ(e.WordLists.ListCount, 2);
        ASSERT_GT(e.WordLists.At(1).Count, 0);
        ASSERT_GT(w.SelectedRowCount(1), 0);
        // The store's counting passes rewrite the set's flags; the cells' own decide.
        e.WordLists.ClearLineFlags();
        e.WordLists.LineFlags[0] = true;
        w.Grids[0]->clearSelection();
        w.Grids[0]->selectRow(2);
        w.Grids[0]->selectionModel()->select(w.Models[0]->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(w.CollectSelections(false));
        EXPECT_EQ(e.SelectedLists.ListCount, 2);
        EXPECT_TRUE(e.SelectedLists.LineFlags[1]);
        EXPECT_TRUE(e.SelectedLists.LineFlags[2]);
        EXPECT_FALSE(e.SelectedLists.LineFlags[0]);
        const TSrchList& s0 = e.SelectedLists.At(0);
        EXPECT_TRUE(s0.LineFlags[1]);
        EXPECT_FALSE(s0.LineFlags[2]);
        EXPECT_TRUE(e.SelectedLists.At(1).LineFlags[2]);
        // Rows in their order, the index naming the last record of an entry.
        ASSERT_EQ(s0.Count, 2);
        EXPECT_EQ(s0.Rec(1), e.WordLists.At(0).Rec(1));
        EXPECT_EQ(s0.Rec(2), e.WordLists.At(0).Rec(3));
        EXPECT_EQ(s0.Slot(s0.Rec(2).Entry), 2);
        EXPECT_FALSE(s0.AllRenderings);
        EXPECT_EQ(e.Query->QueryOptionBlock.SelectedCells, 2);
        EXPECT_EQ(e.Query->QueryOptionBlock.LogicMode, Settings.SrchLogicMode);
        // A cell without a selected row: no lists.
        w.Grids[1]->clearSelection();
        EXPECT_FALSE(w.CollectSelections(false));

        // A translation query always takes all renderings; its combine choice is none.
        f.PageControl1->setCurrentWidget(f.TabTranslation);
        f.Edit1->setText(QStringLiteral("Word"));
        f.PrepareSearch();
        EXPECT_EQ(w.CB_SRMode->currentIndex(), -1);
        ASSERT_TRUE(w.CollectSelections(false));
        EXPECT_TRUE(e.SelectedLists.At(0).AllRenderings);
        EXPECT_TRUE(e.Query->QueryOptionBlock.AllRenderings);
        EXPECT_EQ(e.Query->QueryOptionBlock.CombineMode, -1);

        // "All books" sets the range to the whole searched text again.
        w.CB_allBooks1->setChecked(false);
        w.RangePanel1->SetStartRef(PosToRef(1, 60));
        ASSERT_NE(w.RangePanel1->StartRef, PosToRef(1, 1));
        w.CB_allBooks1->click();
        EXPECT_TRUE(w.CB_allBooks1->isChecked());
        EXPECT_EQ(w.RangePanel1->StartRef, PosToRef(1, 1));
    });
}

// At its first showing the form is laid out on its pages' final sizes: the
// history button lies on its page, the word-cell grid fills its page, and
// every letter of the alphabet bar is drawn whole.
TEST(SearchForm, FirstShowingIsLaidOutOnThePagesFinalSizes) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::OpenSearchForm(false);
        TFrmSearch& f = *FrmSearch;
        ASSERT_TRUE(f.isVisible());
        const QRect page = f.TabTranslation->rect();
        EXPECT_TRUE(page.contains(f.BtnHistory->geometry())) << "history button off its page";
        EXPECT_TRUE(f.BtnHistory->isVisible());
        EXPECT_GE(f.BtnHistory->geometry().left(), f.Edit1->geometry().right());
        test::SaveGrab(f, "search-form-first");
        f.PageControl1->setCurrentIndex(1);
        test::Settle();
        EXPECT_EQ(f.StringGrid1->width(), f.TabInterlinear->width() - 4) << "grid narrower than its page";
        // The alphabet bar is as high as its buttons, and each picture as wide as its glyph.
        EXPECT_GE(f.TBXToolbar1->height(), f.TBXToolbar1->sizeHint().height());
        EXPECT_GE(f.TBXToolbar1->iconSize().height(), QFontMetrics(f.TBXToolbar1->font()).height() / 2);
    });
}

// The sample's lines in the grid's rows.
constexpr int kStrongRow = 2, kLemmaRow = 3;

// Delete and Backspace on a selected cell empty it, as in any grid, so an old
// term no longer joins the new one ("0 found in 0 verses"); in an open cell
// editor they still take one character.
TEST(SearchForm, DeleteAndBackspaceEmptyTheSelectedCell) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        QTableWidget* g = f.StringGrid1;
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            SCOPED_TRACE(key);
            f.SetCellText(1, kLemmaRow, QStringLiteral("λόγος"));
            g->setFocus();
            g->setCurrentCell(kLemmaRow, 1);
            ASSERT_EQ(g->indexWidget(g->currentIndex()), nullptr);
            QTest::keyClick(g, key);
            EXPECT_TRUE(f.CellText(1, kLemmaRow).isEmpty());
            EXPECT_EQ(g->indexWidget(g->currentIndex()), nullptr) << "the key opened the cell editor";
            EXPECT_TRUE(f.isVisible());
        }
        // An empty cell stays as it is.
        QTest::keyClick(g, Qt::Key_Delete);
        EXPECT_TRUE(f.CellText(1, kLemmaRow).isEmpty());

        QLineEdit* editor = test::OpenCellEditor(1, kStrongRow);
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("G23166"));
        editor->setCursorPosition(6);
        QTest::keyClick(editor, Qt::Key_Backspace);
        EXPECT_EQ(editor->text(), QStringLiteral("G2316"));
        QTest::keyClick(editor, Qt::Key_Return);
        (void)QTest::qWaitFor([] { return !FrmSearch->isVisible(); }, 2000);
        EXPECT_EQ(test::ResultRows().size(), 6u) << "the emptied lemma cell was searched too";
    });
}

// A clicked cell shows that it is the one Delete and typing change: it is
// filled and framed in the list highlight colours, with or without the focus,
// and the mark moves with the next click.
TEST(SearchForm, TheClickedCellIsMarked) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        QTableWidget* g = f.StringGrid1;
        const QColor mark = gfx::ToQColor(Settings.Colors[clListHL]);
        const auto fillAt = [&](int row, int col) {
            const QRect r = g->visualRect(g->model()->index(row, col));
            return g->viewport()->grab().toImage().pixelColor(r.center() + QPoint(r.width() / 4, 0));
        };
        for (const auto& [row, col] : {std::pair{kLemmaRow, 2}, std::pair{kStrongRow, 1}}) {
            SCOPED_TRACE(row * 10 + col);
            const QRect r = g->visualRect(g->model()->index(row, col));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            test::Settle();
            EXPECT_EQ(g->currentRow(), row);
            EXPECT_EQ(g->currentColumn(), col);
            EXPECT_EQ(fillAt(row, col), mark);
            EXPECT_NE(fillAt(kLemmaRow + kStrongRow - row, 3 - col), mark) << "the cell clicked before keeps no mark";
            // Without the focus the mark stays.
            f.Bn_Next->setFocus();
            test::Settle();
            EXPECT_EQ(fillAt(row, col), mark);
        }
        test::SaveGrab(f, "search-form-marked-cell");
    });
}

// Fault: Enter in a cell's editor searched at once, before the editor had
// handed its text to the cell: the search ran on the terms typed before, hid
// the form, which closed the editor, and the commit the delegate had queued
// for the Enter then named an editor the grid no longer had. Qt warned
// "commitData called with an editor that does not belong to this view" and
// "closeEditor ...", and a second search ran with the new text. A search
// started by its button while the editor is open takes what it holds.
TEST(SearchForm, TypedCellsAreSearchedOnceAndQtStaysQuiet) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        test::QtSays qt;
        int searches = 0;  // searches that listed verses
        QObject::connect(SearchResultsPanel->VerseModel, &QAbstractItemModel::modelReset, [&] {
            if (!SearchResultsPanel->VerseModel->Rows().empty()) ++searches;
        });
        const struct {
            const char* typed;
            std::size_t verses;
        } steps[] = {{"G2316", 6}, {"G3056", 2}, {"G2316", 6}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.typed);
            searches = 0;
            test::OpenSearchForm(true);
            test::TypeIntoCell(1, kStrongRow, QString::fromLatin1(step.typed), true);
            test::Settle();
            EXPECT_EQ(test::ResultRows().size(), step.verses);
            EXPECT_EQ(searches, 1);
        }

        // "&Search" while the editor is open.
        test::OpenSearchForm(true);
        QTableWidget* g = FrmSearch->StringGrid1;
        QLineEdit* editor = test::OpenCellEditor(1, kStrongRow);
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("G3056"));
        searches = 0;
        FrmSearch->Bn_Next->click();
        test::Settle();
        EXPECT_EQ(FrmSearch->CellText(1, kStrongRow), QStringLiteral("G3056"));
        EXPECT_EQ(g->indexWidget(g->currentIndex()), nullptr) << "the editor stayed open";
        EXPECT_EQ(test::ResultRows().size(), 2u);
        EXPECT_EQ(searches, 1);
        for (const std::string& said : test::QtSays::Said())
            EXPECT_EQ(said.find("does not belong to this view"), std::string::npos) << said;
    });
}

// The search-text window's range fields show their references whole.
TEST(SearchTextWindow, RangeFieldsShowTheirReferencesWhole) {
    StartedProgram p(kSample);
    p.Run([&] {
        ASSERT_NE(FrmSearchText, nullptr);
        FrmSearchText->show();
        test::Settle();
        TRangePanel& r = *FrmSearchText->RangePanel1;
        for (QLabel* field : {r.StartField(), r.EndField()}) {
            ASSERT_FALSE(field->text().isEmpty());
            EXPECT_GE(field->contentsRect().width(), field->fontMetrics().horizontalAdvance(field->text()))
                << field->text().toStdString();
        }
        test::SaveGrab(*FrmSearchText, "search-text-window");
    });
}

} // namespace
} // namespace vlk
