// Searches run from the window on the program started on the sample: the
// search form, the search-text window and the results panel together, with
// the interlinear window going to each hit.
#include "render/CIntLinWin.h"
#include "render/UTxtDrw.h"
#include "render/cTrnNote.h"
#include "search/engine/cSearch.h"
#include "store/UTypes.h"
#include "store/UVerseRef.h"

#include <QMenu>
#include <QScrollBar>
#include "tests/search/SearchDriver.h"
#include "tests/support/StartedProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vlk {
namespace {

using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

// The interlinear window's plane-0 cell of a word position, or null.
const TLayoutCell* IntLinCell(std::int32_t pos) {
    for (int i = 0; i < LastCell[0] && i < LayoutCellCount; ++i)
        if (LayoutCells[0][i].Kind == ckWord && LayoutCells[0][i].WordPos == pos) return &LayoutCells[0][i];
    return nullptr;
}

TEST(SearchEndToEnd, InterlinearWordFoundSteppedAndClicked) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        EXPECT_TRUE(FrmVLKMain->Menus[4]->menuAction()->isVisible());  // "&Search"
        test::OpenSearchForm(true);
        ASSERT_TRUE(FrmSearch->isVisible());
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        const std::vector<std::string> rows = test::ResultRows();
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[0], "John 1:1*3");
        EXPECT_EQ(SearchEngine->WordHitCount, 11);
        EXPECT_EQ(FrmVLKMain->DPanel_SR->Caption().toStdString(), "search results   11 found in 7 verses");
        EXPECT_FALSE(FrmSearch->isVisible());

        // Forward from the first hit to the last and back: the interlinear
        // window shows each hit's verse with the hit word marked.
        TSearch& e = *SearchEngine;
        const int n = e.HitCount;
        auto checkHit = [&](int i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(e.CurrentHit, i);
            const TSrchHit& h = e.Hits[static_cast<std::size_t>(i)];
            const TVerseRef want = PosToRef(0, static_cast<std::int32_t>(h.VersePos));
            EXPECT_EQ(FrmVLKMain->IntLinWin->PassageRef.Verse, want.Verse);
            const TLayoutCell* c = IntLinCell(static_cast<std::int32_t>(h.WordPos));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->SearchHit, 1);
            EXPECT_EQ(FrmVLKMain->tb_SR_Back->isEnabled(), i > 0);
            EXPECT_EQ(FrmVLKMain->tb_SR_Forward->isEnabled(), i < n - 1);
        };
        EXPECT_TRUE(FrmVLKMain->tb_SR_Forward->isVisible());
        checkHit(0);
        for (int i = 1; i < n; ++i) {
            FrmVLKMain->tb_SR_Forward->trigger();
            test::Settle(5);
            checkHit(i);
        }
        for (int i = n - 2; i >= 0; --i) {
            FrmVLKMain->tb_SR_Back->trigger();
            test::Settle(5);
            checkHit(i);
        }

        // A click in the reference column makes that block's hit current.
        TSrchResults& panel = *SearchResultsPanel;
        ASSERT_GT(panel.PaintBox1->height(), 0);
        ASSERT_GE(panel.VerseBottoms[2], 0) << "two blocks painted";
        const int y = (panel.VerseBottoms[1] + panel.VerseBottoms[2]) / 2;
        QTest::mouseClick(panel.PaintBox1, Qt::LeftButton, {}, QPoint(3, y));
        test::Settle(5);
        EXPECT_EQ(e.CurrentHit, panel.ScrollBarV1->value() + 1);
        panel.PaintBox1->grab().save(QStringLiteral("results-panel.png"));

        // One translation line: the verses of the blocks under the divider.
        panel.TranslationLines = 0;
        panel.AddTranslationLine(1);
        EXPECT_EQ(panel.TranslationLines, 1);
        const TtrnNote& line = TrnNotes[3][1];
        EXPECT_GT(line.TextBottom, line.ColTop);
        EXPECT_LE(panel.VerseBottoms[1], line.ColTop);
        panel.PaintBox1->grab().save(QStringLiteral("results-panel-lines.png"));
        panel.AddTranslationLine(-1);
    });
    EXPECT_TRUE(p.startedUp);
}

// The hits as word positions, to compare two scans.
std::vector<std::uint32_t> HitWords() {
    std::vector<std::uint32_t> w;
    for (int i = 0; i < SearchEngine->HitCount; ++i) w.push_back(SearchEngine->Hits[static_cast<std::size_t>(i)].WordPos);
    return w;
}

TEST(SearchEndToEnd, TypedFinalSigmaFindsThePlainOne) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("λόγοσ"), true);
        const std::vector<std::uint32_t> plain = HitWords();
        ASSERT_EQ(plain.size(), 4u);  // John 1:1 (twice) and 1:14, as stored
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("λόγος"), true);
        EXPECT_EQ(HitWords(), plain);
        // The Hebrew text knows no sigma, and a Latin line is byte-exact.
        EXPECT_FALSE(SearchEngine->Matcher.Line(1).Fold);
    });
}

// The sample's words carry their renderings as chosen, so a term on a
// sublinear line finds every occurrence the sources give it (john1.tsv).
TEST(SearchEndToEnd, SublinearTermsFindEveryOccurrenceOfTheSources) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        struct Case { int line; const char* text; int words; std::size_t verses; };
        const Case cases[] = {{2, "G2316", 7, 6}, {1, "Word", 4, 2}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            test::OpenSearchForm(true);
            FrmSearch->ClearWordCells();
            test::TypeIntoCell(1, c.line, QString::fromUtf8(c.text), true);
            EXPECT_EQ(SearchEngine->WordHitCount, c.words);
            EXPECT_EQ(test::ResultRows().size(), c.verses);
        }
    });
}

TEST(SearchEndToEnd, AdvancedSearchSelectedRowsAndCombineModes) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 1, QStringLiteral("the"), false);
        QTest::mouseClick(FrmSearch->Bn_AdvSearch, Qt::LeftButton);
        test::Settle();
        TFrmSearchText& w = *FrmSearchText;
        ASSERT_TRUE(w.isVisible());
        TResultGridModel& m = *w.Models[0];
        ASSERT_GE(m.rowCount(), 3);
        // Main entry, the gloss line, and the counts of the active tab.
        EXPECT_EQ(m.columnCount(), 3);
        EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("gloss"));
        EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Count Txt/Sub"));
        EXPECT_TRUE(w.TabControl1->tabText(0).startsWith(QStringLiteral("[%1] the").arg(m.rowCount())));
        const TSrchList& list = SearchEngine->WordLists.At(0);
        std::int32_t all = 0;
        for (int r = 1; r <= list.Count; ++r) all += SearchEngine->WordLists.At(0).Counters[static_cast<std::size_t>(r)].TxtCount;
        EXPECT_GT(all, 0);
        EXPECT_FALSE(m.data(m.index(0, 2), Qt::DisplayRole).toString().isEmpty());

        // A row with its rendering: exactly the occurrences where it is chosen.
        QTableView* g = w.Grids[0];
        auto selectRows = [&](std::initializer_list<int> rows) {
            g->clearSelection();
            for (int r : rows)
                g->selectionModel()->select(m.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        int chosen = -1;
        for (int r = 0; r < m.rowCount() && chosen < 0; ++r)
            if (list.Counters[static_cast<std::size_t>(r + 1)].SubCount > 0) chosen = r;
        ASSERT_GE(chosen, 0);
        selectRows({chosen});
        QTest::mouseClick(w.Bn_SrchText, Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(SearchEngine->WordHitCount, list.Counters[static_cast<std::size_t>(chosen + 1)].SubCount);

        // With all renderings, two entries: every occurrence of both words.
        w.CBsrchmode->setChecked(true);
        const std::int32_t firstCount = list.Counters[2].TxtCount;
        const std::int32_t secondCount = list.Counters[3].TxtCount;
        ASSERT_NE(list.Rec(2).Entry, list.Rec(3).Entry);
        selectRows({1, 2});
        QTest::mouseClick(w.Bn_SrchText, Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(SearchEngine->WordHitCount, firstCount + secondCount);

        // Another word combined by difference, twice, gives the first result back.
        selectRows({1});
        QTest::mouseClick(w.Bn_SrchText, Qt::LeftButton);
        test::Settle();
        const std::vector<std::uint32_t> first = HitWords();
        EXPECT_EQ(static_cast<std::int32_t>(first.size()), firstCount);
        w.CB_SRMode->setCurrentIndex(1);
        selectRows({2});
        QTest::mouseClick(w.Bn_SrchText, Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(SearchEngine->WordHitCount, firstCount + secondCount);
        QTest::mouseClick(w.Bn_SrchText, Qt::LeftButton);
        test::Settle();
        std::vector<std::uint32_t> again = HitWords();
        std::sort(again.begin(), again.end());
        std::vector<std::uint32_t> sortedFirst = first;
        std::sort(sortedFirst.begin(), sortedFirst.end());
        EXPECT_EQ(again, sortedFirst);
        w.CB_SRMode->setCurrentIndex(0);

        // A cell without a selected row finds nothing and clears the results.
        g->clearSelection();
        QTest::mouseClick(w.Bn_SrchText, Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(SearchEngine->HitCount, 0);
        EXPECT_EQ(SearchResultsPanel->VerseModel->rowCount(), 1);
        EXPECT_EQ(SearchEngine->CurrentHit, -1);
    });
}

TEST(SearchEndToEnd, TranslationQueryListsItsVersesAndJoinsTheHistory) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        test::OpenSearchForm(false);
        ASSERT_EQ(FrmSearch->LBtranslations->count(), 1);
        FrmSearch->Edit1->setFocus();
        FrmSearch->Edit1->setText(QStringLiteral("Word"));
        QTest::keyClick(FrmSearch->Edit1, Qt::Key_Return);
        test::Settle();
        EXPECT_EQ(test::ResultRows(), (std::vector<std::string>{"John 1:1*3", "John 1:14"}));
        EXPECT_EQ(SearchResultsPanel->QueryOptionBlock.Mode, 0);
        EXPECT_TRUE(SearchEngine->Query->QueryOptionBlock.AllRenderings);
        ASSERT_FALSE(FrmSearch->History->Items.empty());
        EXPECT_EQ(FrmSearch->History->Items[0].QueryText, "Word");
        EXPECT_EQ(FrmSearch->History->Items[0].TrnName, "KJV");
        // One block per hit, the reference column wide.
        EXPECT_GE(SearchResultsPanel->VerseBottoms[4], SearchResultsPanel->VerseBottoms[3] + 10);
        EXPECT_EQ(SearchResultsPanel->VerseBottoms[5], -1);
        EXPECT_EQ(SearchResultsPanel->RefColumnWidth, 60);
        SearchResultsPanel->PaintBox1->grab().save(QStringLiteral("results-translation.png"));
        // The translation's verse beside the interlinear text and in the
        // translations window marks the words hit.
        for (int group : {1, 2}) {
            SCOPED_TRACE(group);
            const TtrnNote& column = TrnNotes[group][1];
            bool marked = false;
            for (std::int32_t c = 1; c <= column.Cells.Count; ++c)
                marked = marked || column.Cells.Item(c).CellText.find("@Word@") != std::string::npos;
            EXPECT_TRUE(marked);
        }

        // Punctuation in the query keeps it (SkipPunctuation 0); a group is one term.
        FrmSearch->Edit1->setText(QStringLiteral("(In the) beginning,"));
        FrmSearch->PrepareSearch();
        EXPECT_FALSE(FrmSearchText->Query.QueryOptionBlock.SkipPunctuation);
        EXPECT_EQ(FrmSearchText->Query.Words.CellCount, 2);
        EXPECT_EQ(FrmSearchText->Query.Words.Terms[0][0].Text, "In the");
        EXPECT_TRUE(FrmSearchText->TabControl1->isTabVisible(1));
        EXPECT_FALSE(FrmSearchText->TabControl1->isTabVisible(2));
        FrmSearch->Edit1->setText(QStringLiteral("In the beginning"));
        FrmSearch->PrepareSearch();
        EXPECT_TRUE(FrmSearchText->Query.QueryOptionBlock.SkipPunctuation);
        // Eleven words are refused with a message, never cut short.
        p.notes.Clear();
        FrmSearch->Edit1->setText(QStringLiteral("a b c d e f g h i j k"));
        FrmSearch->PrepareSearch();
        EXPECT_EQ(FrmSearchText->Query.Words.CellCount, 0);
        ASSERT_EQ(p.notes.messages.size(), 1u);
        EXPECT_EQ(p.notes.messages[0].text, "A translation query can hold at most 10 words.");
    });
}

TEST(SearchEndToEnd, WordCellsBuildTheQuery) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        tSrchQuery& q = FrmSearchText->Query;
        // Cells 1 and 3 with cell 2 empty: one cell.
        f.SetCellText(1, 1, QStringLiteral("Word"));
        f.SetCellText(3, 1, QStringLiteral("God"));
        f.PrepareSearch();
        EXPECT_EQ(q.Words.CellCount, 1);
        EXPECT_TRUE(q.Words.Terms[2][1].Text.empty());
        // Tidied: leading blanks, a comma and doubled blanks.
        f.SetCellText(1, 1, QStringLiteral("  in,the  beginning "));
        f.PrepareSearch();
        EXPECT_EQ(q.Words.Terms[0][1].Text, "in the beginning");

        // A term on line 3, then one on line 5 only: the grid shows line 5 only.
        f.ClearWordCells();
        f.SetCellText(1, 3, QString::fromUtf8("λόγος"));
        f.PrepareSearch();
        EXPECT_EQ(FrmSearchText->Models[0]->lines_, std::vector<int>{3});
        f.ClearWordCells();
        f.SetCellText(1, 5, QStringLiteral("logos"));
        f.PrepareSearch();
        EXPECT_EQ(q.Words.CellFirstLine[0], 5);
        EXPECT_EQ(SearchEngine->WordLists.At(0).FirstLine, 5);
        EXPECT_EQ(FrmSearchText->Models[0]->lines_, std::vector<int>{5});
        EXPECT_EQ(q.LineUsed[3], false);
        EXPECT_TRUE(FrmSearchText->TabControl1->tabText(0).endsWith(QStringLiteral("logos")));

        // The main line's text goes back through its character map; a word's
        // final sigma to the byte the text stores, the plain one.
        f.ClearWordCells();
        f.SetCellText(1, 0, QString::fromUtf8("λόγος"));
        f.PrepareSearch();
        EXPECT_EQ(LineBytesToText(0, q.Words.Terms[0][0].Text), u"λόγοσ");
        EXPECT_EQ(SearchEngine->WordLists.At(0).Count, 1);

        // More than 50 terms in a cell are refused with a message.
        QString many;
        for (int i = 0; i < 51; ++i) many += QStringLiteral("w%1 ").arg(i);
        p.notes.Clear();
        f.SetCellText(1, 1, many);
        f.PrepareSearch();
        EXPECT_EQ(q.Words.CellCount, 0);
        ASSERT_EQ(p.notes.messages.size(), 1u);
        EXPECT_EQ(p.notes.messages[0].text, "A word cell can hold at most 50 terms.");
    });
}

} // namespace
} // namespace vlk
