/*
 * Checks that cursor numbers map to standard shapes or to pictures, and that an unknown number
 * falls back to the arrow.
 */
#include "platform/qt/Cursors.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

using namespace gfx;

TEST(Cursors, NumbersGiveShapesAndOwnPictures) {
    EXPECT_EQ(ProgramCursor(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(ProgramCursor(Cursor_hand).shape(), Qt::PointingHandCursor);
    EXPECT_EQ(ProgramCursor(Cursor_HSplit).shape(), Qt::SplitHCursor);
    EXPECT_EQ(ProgramCursor(99).shape(), Qt::ArrowCursor);
    // The badge cursors are pictures of their own, each different.
    std::vector<QImage> pictures;
    for (int id : {1, 2, 4, 5, 6, 7, 8}) {
        const QCursor c = ProgramCursor(id);
        ASSERT_EQ(c.shape(), Qt::BitmapCursor) << id;
        EXPECT_EQ(c.hotSpot(), QPoint(0, 0));
        // Comparing with all earlier pictures covers every pair once, so two numbers sharing one
        // picture would fail.
        for (const QImage& other : pictures) EXPECT_NE(other, c.pixmap().toImage()) << id;
        pictures.push_back(c.pixmap().toImage());
    }
}
