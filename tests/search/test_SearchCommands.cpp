// The main window reaching the search windows on the program started on the
// sample: its search commands and F3, the word actions that search a clicked
// word, the passage chosen for the search-text window's range, the zoom, and
// the settings dialog.
#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "render/CpaintboxX.h"
#include "search/engine/cSearch.h"
#include "shell/UMainSeams.h"
#include "shell/UStartUp.h"
#include "shell/ufSelPas.h"
#include "shell/ufSettings.h"
#include "store/UTypes.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/StartedProgram.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>

namespace vlk {
namespace {

using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

std::vector<std::uint32_t> HitWords() {
    std::vector<std::uint32_t> w;
    for (int i = 0; i < SearchEngine->HitCount; ++i) w.push_back(SearchEngine->Hits[static_cast<std::size_t>(i)].WordPos);
    return w;
}

TEST(SearchCommands, CommandsAndF3ShowTheFormOnTheirPage) {
    StartedProgram p(kSample);
    p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        for (const char* name : {"actSearch", "actSearchInterlinear", "actSearchTranslation"})
            EXPECT_TRUE(m.Action(name)->isVisible()) << name;
        m.Action("actSearchTranslation")->trigger();
        test::Settle();
        ASSERT_TRUE(FrmSearch->isVisible());
        EXPECT_EQ(FrmSearch->PageControl1->currentWidget(), FrmSearch->TabTranslation);
        EXPECT_EQ(FrmSearch->Block.Mode, 0);
        m.Action("actSearchInterlinear")->trigger();
        test::Settle();
        EXPECT_EQ(FrmSearch->PageControl1->currentWidget(), FrmSearch->TabInterlinear);
        EXPECT_EQ(FrmSearch->Block.Mode, 1);

        // F3 with the form shown: the search-text window goes, the form stays.
        FrmSearchText->show();
        test::Settle();
        QTest::keyClick(m.IntLinWin->PaintBox, Qt::Key_F3);
        test::Settle();
        EXPECT_FALSE(FrmSearchText->isVisible());
        EXPECT_TRUE(FrmSearch->isVisible());
        // F3 with the form hidden shows it, on the page it had.
        FrmSearch->hide();
        QTest::keyClick(m.IntLinWin->PaintBox, Qt::Key_F3);
        test::Settle();
        EXPECT_TRUE(FrmSearch->isVisible());
        EXPECT_EQ(FrmSearch->Block.Mode, 1);
        // The search button does as F3.
        FrmSearch->hide();
        m.Action("actSearch")->trigger();
        test::Settle();
        EXPECT_TRUE(FrmSearch->isVisible());
    });
}

// A word searched from the interlinear window: every occurrence of its entry
// (the original line), or only those with its rendering on a sublinear line.
TEST(SearchCommands, WordActionsSearchTheClickedWord) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TFrmVLKMain& m = *FrmVLKMain;
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        const std::vector<std::uint32_t> typed = HitWords();
        ASSERT_EQ(typed.size(), 11u);
        const auto entry = static_cast<std::int32_t>(IntLin->Stream[typed[0]]);
        SearchResultsPanel->ClearClick();
        ASSERT_EQ(SearchEngine->HitCount, 0);

        m.SearchForWord({0, entry, 0});
        test::Settle();
        EXPECT_EQ(HitWords(), typed);
        EXPECT_EQ(test::ResultRows().size(), 7u);
        EXPECT_EQ(SearchResultsPanel->QueryOptionBlock.QueryOrigin, 6);
        EXPECT_TRUE(IntLin->HitHighlight);
        EXPECT_TRUE(m.tb_SR_Forward->isVisible());

        // Line 1 with the rendering chosen at a word: only where it is chosen.
        const std::vector<std::uint8_t>& choices = IntLin->Choices[1];
        std::int32_t pos = -1;
        for (std::int32_t i = 1; i <= IntLin->StreamLast && pos < 0; ++i)
            if (static_cast<std::size_t>(i) < choices.size() && choices[static_cast<std::size_t>(i)] != 255 &&
                IntLin->Stream[static_cast<std::size_t>(i)] < 65000)
                pos = i;
        ASSERT_GT(pos, 0);
        const std::int32_t word = IntLin->Stream[static_cast<std::size_t>(pos)];
        const std::uint8_t choice = choices[static_cast<std::size_t>(pos)];
        std::vector<std::uint32_t> want;
        for (std::int32_t i = 1; i <= IntLin->StreamLast; ++i)
            if (IntLin->Stream[static_cast<std::size_t>(i)] == word && static_cast<std::size_t>(i) < choices.size() &&
                choices[static_cast<std::size_t>(i)] == choice)
                want.push_back(static_cast<std::uint32_t>(i));
        m.SearchForWord({1, word, choice});
        test::Settle();
        EXPECT_EQ(HitWords(), want);

        // "Search" on a word: a fresh one-word query in the form, on the word's line.
        FrmSearch->SetCellText(2, 0, QStringLiteral("x"));
        m.RunWordActionCode({1, word, choice}, 2);
        test::Settle();
        ASSERT_TRUE(FrmSearch->isVisible());
        EXPECT_EQ(FrmSearch->PageControl1->currentWidget(), FrmSearch->TabInterlinear);
        EXPECT_EQ(FrmSearch->CellText(1, 1), QString::fromStdU16String(LineBytesToText(1, IntLin->GetSublinearText(1, word, choice))));
        EXPECT_TRUE(FrmSearch->CellText(2, 0).isEmpty());
        EXPECT_EQ(FrmSearch->StringGrid1->currentRow(), 1);
        // "Search +" asks for a phrase.
        FrmSearch->CB_SrchLogicMode->setCurrentIndex(0);
        m.RunWordActionCode({1, word, choice}, 3);
        EXPECT_EQ(FrmSearch->CB_SrchLogicMode->currentIndex(), 2);
    });
}

// A click on a range field opens the passage menu at the pointer; the passage
// chosen goes into that field, and the selector serves the main view again
// once the window is gone.
TEST(SearchCommands, RangeFieldTakesThePassageChosen) {
    StartedProgram p(kSample);
    p.Run([&] {
        TFrmSearchText& w = *FrmSearchText;
        w.show();
        test::Settle();
        QLabel* start = w.RangePanel1->StartField();
        auto* menu = FrmVLKMain->findChild<QMenu*>(QStringLiteral("pmPassage"));
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(4, 4));
        test::Settle();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(ClickActions[7], 27);
        menu->hide();

        TVerseRef chosen = w.RangePanel1->StartRef;
        chosen.Verse = 5;
        ASSERT_NE(FrmSelPas, nullptr);
        FrmSelPas->ChosenRef = chosen;
        FrmSelPas->ExecuteAction();  // as the selector does when a passage is accepted
        EXPECT_EQ(w.RangePanel1->StartRef.Verse, 5);
        EXPECT_EQ(w.RangePanel1->StartField()->text(), TRangePanel::FieldText(chosen));

        w.hide();
        EXPECT_EQ(ClickActions[7], 22);
    });
}

TEST(SearchCommands, ZoomAndSettingsReachTheSearchWindows) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TFrmVLKMain& m = *FrmVLKMain;
        TSrchResults& panel = *SearchResultsPanel;
        const int rowBefore = FrmSearch->StringGrid1->rowHeight(1);
        m.ApplyZoom(4);
        EXPECT_EQ(panel.AdvStringGrid1->font().pixelSize(), static_cast<int>(std::lround(14 * ZoomFactor)));
        EXPECT_GT(FrmSearch->StringGrid1->rowHeight(1), rowBefore);
        m.ApplyZoom(0);
        EXPECT_EQ(panel.AdvStringGrid1->font().pixelSize(), 14);

        // A view change that asks for it rebuilds the word cells.
        FrmSearch->SetCellText(1, 0, QStringLiteral("x"));
        m.RefreshAfterSettings(false, false);
        EXPECT_EQ(FrmSearch->CellText(1, 0), QStringLiteral("x"));
        m.RefreshAfterSettings(true, false);
        EXPECT_TRUE(FrmSearch->CellText(1, 0).isEmpty());

        // Settings applied on the same main text keep the results; another
        // main text drops interlinear results with their query.
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        ASSERT_EQ(test::ResultRows().size(), 7u);
        TfrmSettings& d = *frmSettings;
        d.show();
        d.BtnSettingsOK->click();
        test::Settle();
        EXPECT_EQ(test::ResultRows().size(), 7u);
        EXPECT_NE(SearchEngine->Query, nullptr);
        d.show();
        const auto wlc = d.LBorgtexts->findItems(QStringLiteral("WLC"), Qt::MatchExactly);
        ASSERT_FALSE(wlc.isEmpty());
        d.LBorgtexts->scrollToItem(wlc.first());
        QTest::mouseClick(d.LBorgtexts->viewport(), Qt::LeftButton, {}, d.LBorgtexts->visualItemRect(wlc.first()).center());
        d.CBautoload->setChecked(false);
        d.BtnSettingsOK->click();
        test::Settle();
        EXPECT_EQ(IntLin->TextName, "WLC");
        EXPECT_EQ(SearchEngine->HitCount, 0);
        EXPECT_TRUE(test::ResultRows().empty());
        EXPECT_EQ(SearchEngine->Query, nullptr);
        EXPECT_TRUE(std::all_of(SearchEngine->HitMap.begin(), SearchEngine->HitMap.end(), [](std::uint32_t x) { return x == 0; }));
        // The word-cell grid follows the new text's lines.
        EXPECT_EQ(FrmSearch->StringGrid1->rowCount(), IntLin->Lines.Count());
    });
}

} // namespace
} // namespace vlk
