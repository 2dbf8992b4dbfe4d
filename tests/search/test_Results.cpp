// The results panel and the result grids: their row and count texts as pure
// functions of the hits and counters, and the panel's tools on the started
// program (no hits, the translation-line buttons, "Clear", a click while a
// preset loads, and "All renderings" after another scan).
#include "editing/ufrichedit.h"
#include "platform/qt/RichEdit.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UfCellView.h"
#include "render/Ufocus.h"
#include "render/cTrnNote.h"
#include "search/engine/cSearch.h"
#include "shell/UStartUp.h"
#include "store/cIntLin.h"
#include "render/UfInfo2.h"
#include "render/cShared.h"
#include "shell/UStartUp.h"
#include "shell/UDockHost.h"
#include "shell/ufSelPas.h"
#include "shell/ufSettings.h"
#include "tests/render/FakeDesktop.h"
#include "tests/render/GrabImage.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/ToolsFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vlk {
namespace {

using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::NoButton,
          Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

double ResultsSplit() { return Settings.DockLayouts[std::clamp(Settings.DpanelMode, 1, DockLayoutCount)].Panels[SlotSR].ttline; }

TEST(ResultRows, AreAFunctionOfTheHits) {
    const auto ref = [](std::uint32_t versePos) { return "V" + std::to_string(versePos); };
    const std::vector<TSrchHit> hits = {{11, 10, 1}, {12, 10, 1}, {13, 10, 1}, {21, 20, 2}, {31, 30, 3}};
    EXPECT_EQ(BuildVerseRows(hits, 5, ref), (std::vector<TVerseRow>{{"V10*3", 0}, {"V20", 3}, {"V30", 4}}));
    // Only the first HitCount hits count; none give no rows.
    EXPECT_EQ(BuildVerseRows(hits, 4, ref), (std::vector<TVerseRow>{{"V10*3", 0}, {"V20", 3}}));
    EXPECT_TRUE(BuildVerseRows(hits, 0, ref).empty());
    const std::vector<TVerseRow> rows = BuildVerseRows(hits, 5, ref);
    EXPECT_EQ(RowOfHit(rows, 0), 0);
    EXPECT_EQ(RowOfHit(rows, 2), 0);
    EXPECT_EQ(RowOfHit(rows, 3), 1);
    EXPECT_EQ(RowOfHit(rows, 4), 2);
    EXPECT_EQ(VerseListText(rows, 3, 5, "TR"), "Search Results 3 verses - 5 found [TR]\n\nV10*3\nV20\nV30\n");

    std::array<std::int32_t, 101> bottoms;
    bottoms.fill(-1);
    bottoms[0] = 0;
    bottoms[1] = 100;
    bottoms[2] = 180;
    EXPECT_EQ(BlockAtY(bottoms, 5), 1);
    EXPECT_EQ(BlockAtY(bottoms, 100), 2);
    EXPECT_EQ(BlockAtY(bottoms, 179), 2);
    EXPECT_EQ(BlockAtY(bottoms, 180), 0);  // below the last block
}

TEST(ResultGrid, CountTextsAndColumns) {
    EXPECT_EQ(CountText(12, 5, true), "    12 /   5");
    EXPECT_EQ(CountText(7, 7, true), "     7 /");
    EXPECT_EQ(CountText(7, 3, false), "     7");  // main line only: no " /"
    EXPECT_EQ(CountText(0, 0, true), "");
    EXPECT_EQ(SpreadColumns(500, 1.0, 2), (std::vector<int>{150, 250, 99}));
    EXPECT_EQ(SpreadColumns(200, 1.0, 2), (std::vector<int>{100, 0, 99}));
    EXPECT_EQ(SpreadColumns(650, 2.0, 2), (std::vector<int>{300, 150, 199}));
    EXPECT_EQ(SpreadTranslationColumns(300, 1.0), (std::vector<int>{225, 74}));
}

TEST(ResultsPanel, NoHitsButtonsClearAndALoadingPreset) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TSrchResults& panel = *SearchResultsPanel;
        // A search without hits: one empty row, no current hit, no label, a cleared page.
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 1, QStringLiteral("zzzz"), true);
        EXPECT_EQ(SearchEngine->HitCount, 0);
        EXPECT_EQ(panel.VerseModel->rowCount(), 1);
        EXPECT_EQ(panel.VerseModel->data(panel.VerseModel->index(0, 0), Qt::DisplayRole).toString(), QString());
        EXPECT_EQ(SearchEngine->CurrentHit, -1);
        EXPECT_EQ(panel.ScrollBarV1->value(), 0);
        EXPECT_EQ(panel.VerseBottoms[1], -1);

        // "+" and "-" at the ends of 0..10.
        panel.TranslationLines = 1;
        panel.AddTranslationLine(-1);
        EXPECT_FALSE(panel.BtnMinus->isEnabled());
        EXPECT_TRUE(panel.BtnPlus->isEnabled());
        for (int i = 0; i < 12; ++i) panel.AddTranslationLine(1);
        EXPECT_EQ(panel.TranslationLines, 10);
        EXPECT_FALSE(panel.BtnPlus->isEnabled());
        EXPECT_TRUE(panel.BtnMinus->isEnabled());
        panel.AddTranslationLine(-10);

        // A search, then a click in the reference column while a preset loads: nothing.
        test::OpenSearchForm(true);
        FrmSearch->ClearWordCells();
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        ASSERT_GE(panel.VerseBottoms[2], 0);
        const int y = (panel.VerseBottoms[1] + panel.VerseBottoms[2]) / 2;
        PresetLoadRunning = true;
        QTest::mouseClick(panel.PaintBox1, Qt::LeftButton, {}, QPoint(3, y));
        PresetLoadRunning = false;
        EXPECT_EQ(SearchEngine->CurrentHit, 0);

        // "Clear": counts, map and navigation back to the history.
        QTest::mouseClick(panel.BtnClear, Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(SearchEngine->HitCount, 0);
        EXPECT_EQ(SearchEngine->WordHitCount, 0);
        EXPECT_EQ(SearchEngine->VerseCount, 0);
        EXPECT_EQ(SearchEngine->CurrentHit, -1);
        EXPECT_TRUE(std::all_of(SearchEngine->HitMap.begin(), SearchEngine->HitMap.end(), [](std::uint32_t w) { return w == 0; }));
        EXPECT_TRUE(FrmVLKMain->tb_Back->isVisible());
        EXPECT_FALSE(FrmVLKMain->tb_SR_Forward->isVisible());
        EXPECT_EQ(panel.VerseModel->Rows().size(), 0u);
        EXPECT_EQ(panel.ListFilled, 1);
        // The concordant view's controls reach the view.
        EXPECT_TRUE(panel.BtnCV->isEnabled());
        EXPECT_TRUE(FrmSearch->Bn_CView->isEnabled());
        EXPECT_TRUE(FrmSearchText->bbCview1->isEnabled());
    });
}

TEST(ResultsPanel, AllRenderingsRerunsItsOwnQuery) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        // One rendering of one entry: only where it is chosen.
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 1, QStringLiteral("the"), false);
        QTest::mouseClick(FrmSearch->Bn_AdvSearch, Qt::LeftButton);
        test::Settle();
        TFrmSearchText& w = *FrmSearchText;
        const TSrchList& list = SearchEngine->WordLists.At(0);
        int chosen = -1;
        for (int r = 1; r <= list.Count && chosen < 0; ++r)
            if (list.Counters[static_cast<std::size_t>(r)].SubCount > 0 &&
                list.Counters[static_cast<std::size_t>(r)].TxtCount > list.Counters[static_cast<std::size_t>(r)].SubCount)
                chosen = r;
        ASSERT_GT(chosen, 0);
        const std::int32_t all = list.Counters[static_cast<std::size_t>(chosen)].TxtCount;
        const std::uint16_t entry = list.Rec(chosen).Entry;
        w.Grids[0]->clearSelection();
        w.Grids[0]->selectRow(chosen - 1);
        QTest::mouseClick(w.Bn_SrchText, Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(SearchEngine->WordHitCount, list.Counters[static_cast<std::size_t>(chosen)].SubCount);

        // Another query is prepared (its lists built and counted, not run): the
        // engine's query and lists now describe it, not the results shown.
        test::OpenSearchForm(true);
        FrmSearch->ClearWordCells();
        test::TypeIntoCell(1, 1, QStringLiteral("God"), false);
        QTest::mouseClick(FrmSearch->Bn_AdvSearch, Qt::LeftButton);
        test::Settle();
        ASSERT_NE(SearchEngine->WordLists.At(0).Rec(1).Entry, entry);

        SearchResultsPanel->CB_AllRen->setChecked(true);
        SearchResultsPanel->AllRenderingsClick();
        EXPECT_EQ(SearchEngine->WordHitCount, all);
        for (int i = 0; i < SearchEngine->HitCount; ++i)
            EXPECT_EQ(IntLin->Stream[SearchEngine->Hits[static_cast<std::size_t>(i)].WordPos], entry);
    });
}

// The box is there after every search: available after one from the search
// form, which its click runs again with all renderings; shown but unavailable
// after the search-text window's own, whose choice it shows.
TEST(ResultsPanel, AllRenderingsBoxStaysWithTheResults) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TSrchResults& panel = *SearchResultsPanel;
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 1, QStringLiteral("the"), true);
        const std::int32_t chosen = SearchEngine->WordHitCount;
        ASSERT_GT(chosen, 0);
        EXPECT_TRUE(panel.CB_AllRen->isVisible());
        ASSERT_TRUE(panel.CB_AllRen->isEnabled());
        EXPECT_FALSE(panel.CB_AllRen->isChecked());
        QTest::mouseClick(panel.CB_AllRen, Qt::LeftButton, {}, QPoint(6, panel.CB_AllRen->height() / 2));
        test::Settle();
        EXPECT_TRUE(panel.CB_AllRen->isChecked());
        EXPECT_TRUE(SearchEngine->Query->QueryOptionBlock.AllRenderings);
        EXPECT_GT(SearchEngine->WordHitCount, chosen);
        EXPECT_TRUE(panel.CB_AllRen->isVisible());

        test::OpenSearchForm(true);
        QTest::mouseClick(FrmSearch->Bn_AdvSearch, Qt::LeftButton);
        test::Settle();
        FrmSearchText->CBsrchmode->setChecked(true);
        QTest::mouseClick(FrmSearchText->Bn_SrchText, Qt::LeftButton);
        test::Settle();
        EXPECT_TRUE(panel.CB_AllRen->isVisible());
        EXPECT_FALSE(panel.CB_AllRen->isEnabled());
        EXPECT_TRUE(panel.CB_AllRen->isChecked());
    });
}

// Over the page: the hover bar follows the word under the pointer and goes
// when it leaves; the divider above the translation lines is dragged; a
// double click on a translation line puts that verse in the memo.
TEST(ResultsPanel, HoverDividerAndMemo) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TSrchResults& panel = *SearchResultsPanel;
        QWidget* page = panel.PaintBox1;
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        ASSERT_GT(SearchEngine->HitCount, 0);

        // A word cell of the first block.
        int cell = -1;
        for (int i = 0; i < LastCell[1] && cell < 0; ++i)
            if (LayoutCells[1][i].Kind == ckWord && LayoutCells[1][i].X > panel.RefColumnWidth && LayoutCells[1][i].Width > 4)
                cell = i;
        ASSERT_GE(cell, 0);
        const TLayoutCell& c = LayoutCells[1][cell];
        const QPoint onWord(c.X + c.Width / 2, c.Y + IntLin->Lines.Layout.dyLine[0] + IntLin->Lines.Layout.VisibleLines[0].Top + 3);
        Send(page, QEvent::MouseMove, onWord);
        EXPECT_EQ(Focus.HoverFrame.Drawn, 1);
        EXPECT_EQ(Focus.HoverFrame.Plane, 1);
        EXPECT_EQ(Focus.HoverFrame.BitmapCanvas, &panel.PaintBox1->Image());
        EXPECT_EQ(HoverFrameCell, cell);
        page->grab().save(QStringLiteral("results-hover.png"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(page, &leave);
        EXPECT_EQ(Focus.HoverFrame.Drawn, 0);
        // With the All Cell View on, the word under the pointer shows there.
        ASSERT_NE(frmCellView, nullptr);
        frmCellView->ShowEntry(0, std::array<std::uint8_t, 20>{});
        const std::string before = frmCellView->LineText(0);
        FrmVLKMain->SetShowAllCellViewChecked(true);
        Send(page, QEvent::MouseMove, onWord);
        const std::string shown = frmCellView->LineText(0);
        FrmVLKMain->SetShowAllCellViewChecked(false);
        QApplication::sendEvent(page, &leave);
        std::uint8_t choices[20] = {};
        std::copy(std::begin(c.Choice), std::end(c.Choice), std::begin(choices));
        frmCellView->ShowEntry(c.Code, choices);
        EXPECT_NE(shown, before);
        EXPECT_EQ(shown, frmCellView->LineText(0));

        // One translation line; the divider is where the pointer turns into a resize pointer.
        panel.TranslationLines = 0;
        panel.AddTranslationLine(1);
        const int H = page->height();
        int divider = -1;
        for (int y = H - 1; y > 0 && divider < 0; --y) {
            Send(page, QEvent::MouseMove, QPoint(page->width() / 2, y));
            if (page->cursor().shape() == Qt::SizeVerCursor) divider = y - 5;
        }
        ASSERT_GT(divider, 0);
        EXPECT_LE(panel.VerseBottoms[1], divider);
        const QPoint grip(page->width() / 2, divider);
        Send(page, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        const int up = std::max(40, divider - 150);
        Send(page, QEvent::MouseMove, QPoint(grip.x(), up), Qt::NoButton, Qt::LeftButton);
        Send(page, QEvent::MouseButtonRelease, QPoint(grip.x(), up), Qt::LeftButton, Qt::NoButton);
        EXPECT_DOUBLE_EQ(ResultsSplit(), static_cast<double>(H - up) / H);
        const TtrnNote& line = TrnNotes[3][1];
        EXPECT_LT(line.ColTop, divider);
        // Dragged down past the bottom: the divider stays 30 px above it.
        Send(page, QEvent::MouseButtonPress, QPoint(grip.x(), up), Qt::LeftButton, Qt::LeftButton);
        Send(page, QEvent::MouseMove, QPoint(grip.x(), H + 50), Qt::NoButton, Qt::LeftButton);
        Send(page, QEvent::MouseButtonRelease, QPoint(grip.x(), H + 50), Qt::LeftButton, Qt::NoButton);
        EXPECT_DOUBLE_EQ(ResultsSplit(), 30.0 / H);
        Send(page, QEvent::MouseButtonPress, QPoint(grip.x(), H - 30), Qt::LeftButton, Qt::LeftButton);
        Send(page, QEvent::MouseMove, QPoint(grip.x(), up), Qt::NoButton, Qt::LeftButton);
        Send(page, QEvent::MouseButtonRelease, QPoint(grip.x(), up), Qt::LeftButton, Qt::NoButton);
        page->grab().save(QStringLiteral("results-divider.png"));

        // The first verse of the translation line, double-clicked, goes to the memo.
        ASSERT_GE(line.Cells.Count, 1);
        const TCellVsItem& first = line.Cells.Item(1);
        const QPoint onVerse((first.CellLeft + first.CellRight) / 2, first.CellTop + 3);
        ASSERT_NE(frmRichEdit, nullptr);
        frmRichEdit->hide();
        Send(page, QEvent::MouseMove, onVerse);
        QTest::mouseDClick(page, Qt::LeftButton, {}, onVerse);
        test::Settle();
        EXPECT_TRUE(frmRichEdit->isVisible());
        EXPECT_TRUE(frmRichEdit->RichEdit1->toPlainText().contains(QStringLiteral("1:1")));
        frmRichEdit->hide();
        panel.AddTranslationLine(-1);
    });
}

// A search that finds nothing takes the marks of the last one off the
// translation beside the text and off the translations window.
TEST(ResultsPanel, ASearchFindingNothingTakesTheLastMarksAway) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        const auto marked = [](int group) {
            const TtrnNote& column = TrnNotes[group][1];
            for (std::int32_t c = 1; c <= column.Cells.Count; ++c)
                if (column.Cells.Item(c).CellText.find("@Word@") != std::string::npos) return true;
            return false;
        };
        const auto search = [](const char* text) {
            test::OpenSearchForm(false);
            FrmSearch->Edit1->setFocus();
            FrmSearch->Edit1->setText(QString::fromLatin1(text));
            QTest::keyClick(FrmSearch->Edit1, Qt::Key_Return);
            test::Settle();
        };
        search("Word");
        ASSERT_GT(SearchEngine->HitCount, 0);
        ASSERT_TRUE(marked(1));
        ASSERT_TRUE(marked(2));
        search("Qwertzuiop");
        EXPECT_EQ(SearchEngine->HitCount, 0);
        EXPECT_FALSE(marked(1));
        EXPECT_FALSE(marked(2));
    });
}

// Each block's reference is one line inside its column: beside a translation
// verse's last line, beside the first row of an interlinear verse.
TEST(ResultsPanel, ReferencesAreOneLineBesideTheirText) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TSrchResults& panel = *SearchResultsPanel;
        test::OpenSearchForm(false);
        FrmSearch->Edit1->setFocus();
        FrmSearch->Edit1->setText(QStringLiteral("Word"));
        QTest::keyClick(FrmSearch->Edit1, Qt::Key_Return);
        test::Settle();
        ASSERT_EQ(panel.ReferenceLabels.size(), 4u);
        for (const auto& l : panel.ReferenceLabels) {
            EXPECT_GT(l.TextBaseline, 0);
            EXPECT_EQ(l.Baseline, l.TextBaseline);
            EXPECT_GE(l.Left, 1);
            EXPECT_LE(l.Left + l.Width, panel.RefColumnWidth);
        }

        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        ASSERT_GT(SearchEngine->HitCount, 0);
        ASSERT_FALSE(panel.ReferenceLabels.empty());
        const std::int32_t firstRow = IntLin->Lines.Layout.VisibleLines[1].Top;
        for (std::size_t b = 0; b < panel.ReferenceLabels.size(); ++b) {
            const auto& l = panel.ReferenceLabels[b];
            EXPECT_GE(l.Left, 1);
            EXPECT_LE(l.Left + l.Width, panel.RefColumnWidth - 1);  // "John 1:1" whole on one line
            EXPECT_GT(l.Baseline, panel.VerseBottoms[b]);
            EXPECT_LT(l.Baseline, panel.VerseBottoms[b] + firstRow + 20);
        }
        panel.PaintBox1->grab().save(QStringLiteral("results-references.png"));
    });
}

// A word of the results page is a word of the interlinear window to the
// hover timer and to the click actions: the information pop-up shows over it,
// the edit action takes that cell and the cell pop-up opens at it, whatever
// cell the interlinear window last had.
TEST(ResultsPanel, WordsOfThePageActAndInformAsInTheInterlinearWindow) {
    StartedProgram p(kSample);
    test::FakeDesktop desktop;
    p.Run([&] {
        test::LargeMainWindow();
        TSrchResults& panel = *SearchResultsPanel;
        QWidget* page = panel.PaintBox1;
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        ASSERT_GT(SearchEngine->HitCount, 0);
        const TLineLayout& lay = IntLin->Lines.Layout;
        ASSERT_GE(lay.VisibleCount, 2);
        // A word cell of the first block, away from cell 0.
        int cell = -1;
        for (int i = 3; i < LastCell[1] && cell < 0; ++i)
            if (LayoutCells[1][i].Kind == ckWord && LayoutCells[1][i].X > panel.RefColumnWidth && LayoutCells[1][i].Width > 4)
                cell = i;
        ASSERT_GE(cell, 0);
        const TLayoutCell& c = LayoutCells[1][cell];
        const int line = lay.VisibleLines[1].Line;
        const QPoint onWord(c.X + c.Width / 2, c.Y + lay.dyLine[0] + lay.VisibleLines[1].Top + 3);

        // Resting on it: the word information over the cell.
        ASSERT_NE(FrmInfo2, nullptr);
        FrmInfo2->HideWordInfo();
        Send(page, QEvent::MouseMove, onWord);
        ASSERT_EQ(HoverFrameCell, cell);
        desktop.pointer = page->mapToGlobal(onWord);
        desktop.widgetAt = page;
        Shared.Plane = 0;  // as the interlinear window leaves it
        Shared.HoverInfoStep();
        EXPECT_TRUE(Shared.HoverInfoStep());
        EXPECT_TRUE(FrmInfo2->isVisible());
        EXPECT_NEAR(FrmInfo2->x(), page->mapToGlobal(QPoint(c.X, 0)).x(), 2);
        FrmInfo2->HideWordInfo();
        desktop.widgetAt = nullptr;

        // The interlinear window's last cell is another one.
        ActionCell = 0;
        ActionLine = 0;
        ActionRow = 0;
        const auto saved = ClickActions;
        for (int m = 0; m < 2; ++m) ClickActions[m] = 0;  // sublinear edit
        Shared.EditCell = -1;
        QTest::mouseClick(page, Qt::LeftButton, {}, onWord);
        test::Settle();
        EXPECT_EQ(Shared.EditCell, cell);
        EXPECT_EQ(Shared.EditLine, line);
        EXPECT_EQ(Shared.EditWordCode, c.Code);
        EXPECT_EQ(Shared.EditWordPos, c.WordPos);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != FrmVLKMain && w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup) w->hide();

        // The cell pop-up action opens the All Cell View at the cell.
        ASSERT_NE(frmCellView, nullptr);
        frmCellView->hide();
        for (int m = 0; m < 2; ++m) ClickActions[m] = 2;
        Send(page, QEvent::MouseMove, onWord);
        QTest::mouseClick(page, Qt::LeftButton, {}, onWord);
        test::Settle();
        EXPECT_TRUE(frmCellView->isVisible());
        EXPECT_TRUE(frmCellView->PopupMode());
        EXPECT_NEAR(frmCellView->pos().x(), page->mapToGlobal(QPoint(c.X, 0)).x(), 40);
        frmCellView->hide();
        ClickActions = saved;
    });
}

// The word positions drawn as word cells on the page's last render.
std::set<std::int32_t> PageWords() {
    std::set<std::int32_t> out;
    for (int i = 0; i < LastCell[1]; ++i)
        if (LayoutCells[1][i].Kind == ckWord) out.insert(LayoutCells[1][i].WordPos);
    return out;
}

// A text of two books (Genesis, Matthew): a hit in Matthew 1:1, the first
// verse of a book other than the text's first, shows its verse on the page as
// a hit further on does; the page draws no book heading.
TEST(ResultsPanel, AHitInTheFirstVerseOfTheSecondBookShowsItsWords) {
    test::TempProgramDir dir;
    test::ToolsProgramOptions options;
    options.longVerse = 12;  // MAT 2:3: words 1..12
    test::WriteToolsProgram(dir, options);
    StartedProgram p(dir);
    p.Run([&] {
        test::LargeMainWindow();
        TSrchResults& panel = *SearchResultsPanel;
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 1, QStringLiteral("g10"), true);  // the gloss of word 10
        ASSERT_EQ(test::ResultRows(), (std::vector<std::string>{"Matt 1:1", "Matt 2:3"}));
        ASSERT_GE(panel.VerseBottoms[2], 0);
        const std::set<std::int32_t> drawn = PageWords();
        for (const test::ToolsStream::Verse& v : test::ToolsFixtureStream(options.longVerse).verses) {
            if (v.book != "MAT" || !((v.chapter == 1 && v.verse == 1) || (v.chapter == 2 && v.verse == 3))) continue;
            SCOPED_TRACE(std::to_string(v.chapter) + ":" + std::to_string(v.verse));
            for (std::int32_t w : v.words) EXPECT_TRUE(drawn.count(w)) << w;
        }
        test::SaveGrab(*panel.PaintBox1, "results-second-book");
    });
}

// Settings OK with results on the page, a line taken out of the selected
// lines: the page is drawn again from the lines now loaded, each cell's rows
// the texts the interlinear window shows for the same word.
TEST(ResultsPanel, SettingsOkRedrawsThePageFromTheNewLines) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TSrchResults& panel = *SearchResultsPanel;
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 2, QStringLiteral("G2316"), true);
        ASSERT_GT(SearchEngine->HitCount, 0);
        ASSERT_EQ(IntLin->Lines.Line(1).FileName, "gloss.wl");

        TfrmSettings& d = *frmSettings;
        d.show();
        d.CLBselected->setCurrentRow(1);
        QTest::keyClick(d.CLBselected, Qt::Key_Delete);
        d.BtnSettingsOK->click();
        test::Settle();
        ASSERT_FALSE(d.isVisible());
        ASSERT_NE(IntLin->Lines.Line(1).FileName, "gloss.wl");

        const int visible = IntLin->Lines.Layout.VisibleCount;
        int compared = 0;
        for (int c1 = 0; c1 < LastCell[1]; ++c1) {
            const TLayoutCell& a = LayoutCells[1][c1];
            if (a.Kind != ckWord) continue;
            for (int c0 = 0; c0 < LastCell[0]; ++c0) {
                const TLayoutCell& b = LayoutCells[0][c0];
                if (b.Kind != ckWord || b.WordPos != a.WordPos) continue;
                for (int k = 0; k < visible; ++k) {
                    const TCellText& shown = CellTextCache[0][c0 * visible + k];
                    const TCellText& page = CellTextCache[1][c1 * visible + k];
                    EXPECT_EQ(page.Line, shown.Line) << a.WordPos << " row " << k;
                    EXPECT_EQ(page.Text, shown.Text) << a.WordPos << " row " << k;
                }
                ++compared;
            }
        }
        EXPECT_GT(compared, 3);
        test::SaveGrab(*panel.PaintBox1, "results-after-settings-ok");
    });
}

// Whatever empties the results empties their count: a move to the other
// testament loads its preset, which drops the interlinear results of the
// text it replaces.
TEST(ResultsPanel, DroppedResultsTakeTheirCountAlong) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        ASSERT_GT(SearchEngine->HitCount, 0);
        QLabel* number = FrmVLKMain->DPanel_SR->CaptionBar->findChild<QLabel*>(QStringLiteral("SRHitNumber"));
        ASSERT_NE(number, nullptr);
        ASSERT_TRUE(FrmVLKMain->DPanel_SR->Caption().contains(QStringLiteral("found")));
        ASSERT_FALSE(number->text().isEmpty());

        FrmVLKMain->Action("actOT")->trigger();
        TFrmSelPas& s = *FrmSelPas;
        s.Edit1->setFocus();
        s.Edit1->clear();
        QTest::keyClicks(s.Edit1, QStringLiteral("gen 1:3"));
        QTest::keyClick(s.Edit1, Qt::Key_Return);
        test::Settle();
        ASSERT_EQ(IntLin->TextName, "WLC");
        EXPECT_EQ(SearchEngine->HitCount, 0);
        EXPECT_EQ(SearchEngine->VerseCount, 0);
        EXPECT_EQ(SearchEngine->WordHitCount, 0);
        EXPECT_FALSE(FrmVLKMain->DPanel_SR->Caption().contains(QStringLiteral("found")))
            << FrmVLKMain->DPanel_SR->Caption().toStdString();
        EXPECT_EQ(number->text(), QString());
        EXPECT_TRUE(SearchResultsPanel->VerseModel->Rows().empty());
    });
}

} // namespace
} // namespace vlk
