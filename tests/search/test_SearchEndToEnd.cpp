// Searches run from the window on the program started on the sample: the
// search form, the search-text window and the results panel together, with
// the interlinear window going to each hit.
#include "render/CIntLinWin.h"
#include "render/UTxtDrw.h"
#include "search/engine/cSearch.h"
#include "store/UTypes.h"
#include "store/UVerseRef.h"

#include <QScrollBar>
#include "tests/search/SearchDriver.h"
#include "tests/support/StartedProgram.h"

#include <gtest/gtest.h>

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
    });
    EXPECT_TRUE(p.startedUp);
}

} // namespace
} // namespace vlk
