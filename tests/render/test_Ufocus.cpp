#include "render/Ufocus.h"

#include "platform/qt/BitmapView.h"
#include "platform/qt/Colors.h"
#include "render/CIntLinWin.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "store/UConvert.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

using namespace vlk;

namespace {

struct RecordingSink : gfx::DirtySink {
    void Invalidate(const gfx::Rect& r) override { Rects.push_back(r); }
    std::vector<gfx::Rect> Rects;
};

// Two rows of cells on plane 0, two visible lines of 16 px in a row of 40 px.
//   row 0 (Y 10): 0 verse start, 1 word 20+50, 2 word 80+30, 3 word 120+60
//   row 1 (Y 60): 4 verse start, 5 word 20+30, 6 word 60+70, 7 word 140+30
// and a leftover word at the sentinel index 8, where the pass may leave one.
class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShared(false);
        ResetFocus();
        ResetIntLinWinGlobals();
        ResetSettings();
        TShared::SetZoomStep(0);
        ClearLayoutCells();
        AppInfo = Tapp{};
        InstallFocusHooks();

        store->Lines.SetLineCount(2);
        TLineLayout& lay = store->Lines.Layout;
        lay.spcWdth[0] = 8;  // t = 4
        lay.VisibleCount = 2;
        lay.VisibleLines[0] = {0, 4, 14};
        lay.VisibleLines[1] = {1, 20, 30};
        lay.VisibleLines[2].Top = 36;
        Shared.CellHeight = 40;

        Cell(0, ckVerseStart, 0, 0, 10, 100);
        Cell(1, ckWord, 20, 50, 10, 102);
        Cell(2, ckWord, 80, 30, 10, 103);
        Cell(3, ckWord, 120, 60, 10, 104);
        Cell(4, ckVerseStart, 0, 0, 60, 105);
        Cell(5, ckWord, 20, 30, 60, 107);
        Cell(6, ckWord, 60, 70, 60, 108);
        Cell(7, ckWord, 140, 30, 60, 109);
        Cell(8, ckWord, 300, 50, 10, 110);
        LastCell[0] = 8;

        image = QImage(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        Focus.SetCanvases(&image, &sink);
    }
    void TearDown() override {
        ResetShared(false);
        ResetFocus();
        ClearLayoutCells();
        ResetSettings();
        AppInfo = Tapp{};
    }
    static void Cell(int i, TCellKind kind, int x, int w, int y, int pos) {
        TLayoutCell& c = LayoutCells[0][i];
        c.Kind = kind;
        c.X = x;
        c.Width = w;
        c.Y = y;
        c.WordPos = pos;
    }
    bool Hit(int x, int y, int& line, int& cell) { return Focus.HitTest({x, y}, 0, line, cell); }
    QColor Pixel(int x, int y) const { return image.pixelColor(x, y); }
    static QColor Q(TColor c) { return gfx::ToQColor(static_cast<gfx::TColor>(c)); }
    // Puts the keyboard frame on a cell through the tracking step.
    void KeyFrameOn(int cell, int row) {
        Focus.KeyFocusOn = 1;
        Focus.KeyFrame.Enabled = 1;
        Focus.KeyFrame.DrawNow = 1;
        FocusCell = cell;
        FocusRow = row;
        FocusStartPos = CurrentPos;
        Focus.TrackFocusRow();
        Focus.KeyFrame.EraseFirst = 1;
    }

    TIntLinScope store;
    QImage image;
    RecordingSink sink;
};

TEST_F(FocusTest, HitTestTable) {
    struct Case {
        int x, y;
        bool hit;
        int cell, line;
        const char* what;
    };
    const Case cases[] = {
        {16, 20, false, 0, -1, "exactly t left of cell 1"},
        {17, 20, true, 1, 0, "one pixel further right"},
        {73, 20, true, 1, 0, "t - 1 right of cell 1"},
        {45, 9, false, 0, -1, "one pixel above the row top"},
        {45, 51, false, 0, -1, "row top + cell height + 1"},
        {45, 40, true, 1, 1, "inside the last visible line"},
        {45, 47, false, 0, -1, "below the last visible line's band"},
        {45, 12, false, 0, -1, "above the first visible line"},
        {90, 70, true, 6, 0, "second row, first line"},
        {2, 20, false, 0, -1, "a verse start has no width"},
        {310, 20, false, 0, -1, "the cell left at the sentinel index"},
    };
    for (const Case& c : cases) {
        int line = 99, cell = 99;
        EXPECT_EQ(Hit(c.x, c.y, line, cell), c.hit) << c.what;
        EXPECT_EQ(cell, c.cell) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
    }

    int line = 0, cell = 0;
    for (auto flag : {&Tapp::StartingUp, &Tapp::Closing, &Tapp::ApplyingSettings}) {
        AppInfo = Tapp{};
        AppInfo.*flag = 1;
        EXPECT_FALSE(Hit(45, 20, line, cell));
        EXPECT_FALSE(Focus.FindCellOfWord(103, 0, cell));
    }
    AppInfo = Tapp{};
    // Through the shared hook, as the hover-information step calls it.
    EXPECT_EQ(Shared.Hooks.HitTest({45, 20}, 0).Cell, 1);
    EXPECT_EQ(Shared.Hooks.HitTest({16, 20}, 0).Cell, -1);
}

TEST_F(FocusTest, BoundsRaiseInsteadOfWrapping) {
    int line = 0, cell = 0;
    EXPECT_THROW(Focus.HitTest({1, 1}, 2, line, cell), RangeError);
    store->Lines.Layout.spcWdth[0] = 600;
    EXPECT_THROW(Hit(45, 20, line, cell), RangeError);
    // A full plane has no sentinel slot; the hit test still answers.
    store->Lines.Layout.spcWdth[0] = 8;
    LastCell[0] = LayoutCellCount;
    EXPECT_TRUE(Hit(45, 20, line, cell));
}

TEST_F(FocusTest, FindCellOfWord) {
    int cell = -1;
    EXPECT_TRUE(Focus.FindCellOfWord(108, 0, cell));
    EXPECT_EQ(cell, 6);
    EXPECT_FALSE(Focus.FindCellOfWord(110, 0, cell));  // only at the sentinel
    EXPECT_EQ(cell, 8);
}

TEST_F(FocusTest, StepsAlongAndAcrossRows) {
    FocusCell = 7;
    EXPECT_EQ(Focus.StepRight(), 1);
    EXPECT_EQ(FocusCell, 7);
    EXPECT_EQ(Focus.StepLeft(), 0);
    EXPECT_EQ(FocusCell, 6);
    EXPECT_EQ(Focus.StepLeft(), 0);
    EXPECT_EQ(FocusCell, 5);  // the verse start is passed over
    FocusCell = 1;
    EXPECT_EQ(Focus.StepLeft(), 1);
    EXPECT_EQ(FocusCell, 1);

    // From the first row up: no other row, the focus ends on the first word cell.
    KeyFrameOn(3, 0);
    FocusCell = 3;
    EXPECT_EQ(Focus.MoveUp(), 1);
    EXPECT_EQ(FocusCell, 1);

    // Down from cell 2 (centre 95): cell 6 (centre 95) is nearer than 5 and 7.
    KeyFrameOn(2, 0);
    FocusCell = 2;
    EXPECT_EQ(Focus.MoveDown(), 0);
    EXPECT_EQ(FocusCell, 6);
    // Down from cell 3 (centre 150): cell 7 (155), the last; the edge is reached.
    KeyFrameOn(3, 0);
    FocusCell = 3;
    EXPECT_EQ(Focus.MoveDown(), 1);
    EXPECT_EQ(FocusCell, 7);
    // Up from cell 5 (centre 35) finds cell 1 (45).
    KeyFrameOn(5, 0);
    FocusCell = 5;
    Focus.MoveUp();
    EXPECT_EQ(FocusCell, 1);
}

TEST_F(FocusTest, TrackFocusRowKeepsTheWordOrFallsBack) {
    struct Case {
        std::int32_t word;
        int cell;
        const char* what;
    };
    const Case cases[] = {
        {108, 6, "still laid out"},
        {102, 1, "the first word"},
        {200, 7, "beyond the page: the last word cell"},
        {50, 1, "before the page: the first word cell"},
        {106, 5, "between a verse start and a word: the walk ends"},
    };
    for (const Case& c : cases) {
        KeyFrameOn(2, 0);
        Focus.KeyFramePrev.WordPos = c.word;
        CurrentPos = FocusStartPos + 7;  // the page moved
        Focus.TrackFocusRow();
        EXPECT_EQ(FocusCell, c.cell) << c.what;
        EXPECT_EQ(FocusStartPos, CurrentPos) << c.what;
        EXPECT_EQ(Focus.KeyFramePrev.WordPos, LayoutCells[0][c.cell].WordPos) << c.what;
        EXPECT_EQ(Focus.KeyFrame.Rect.Left, LayoutCells[0][c.cell].X - 4) << c.what;
    }
    CurrentPos = 0;
}

TEST_F(FocusTest, MarksAreDrawnAndErased) {
    const TColor bg = Settings.Color(clBgInt);
    image.fill(Q(bg));
    Settings.SetZoom(2.0);  // a bar of 2 px reaches into the row below
    KeyFrameOn(2, 1);       // frame around the second line of cell 2
    const TColor keyColour = BlendColor(bg, Settings.Color(clKeyBFoc), 0.5);
    const TRect key = Focus.KeyFrame.Rect;
    EXPECT_EQ(key, (TRect{76, 31, 114, 46}));
    EXPECT_EQ(Pixel(76, 31), Q(keyColour));
    EXPECT_EQ(Pixel(113, 45), Q(keyColour));
    EXPECT_EQ(Pixel(90, 38), Q(bg));  // a frame, not a fill

    // Hover bar under the first line of the same cell.
    Focus.HoverFrame.Enabled = 1;
    Focus.HoverFrame.DrawNow = 1;
    HoverFrameCell = 2;
    HoverFrameRow = 0;
    sink.Rects.clear();
    Focus.DrawHoverFrame();
    const TRect bar = Focus.HoverFramePrev.Rect;
    EXPECT_EQ(bar, (TRect{76, 15, 114, 32}));
    EXPECT_EQ(Pixel(90, 30), Q(Settings.Color(clMoveFoc)));
    EXPECT_EQ(Pixel(90, 31), Q(Settings.Color(clMoveFoc)));  // over the frame's top edge
    ASSERT_EQ(sink.Rects.size(), 1u);
    // The screen takes the mark's rectangle with a pixel more on every side.
    EXPECT_EQ(sink.Rects[0], (gfx::Rect{75, 14, 115, 33}));

    // Erasing the bar takes the frame's top edge with it; the frame is drawn again.
    sink.Rects.clear();
    Focus.HoverFrame.Enabled = 0;
    Focus.KeyFrame.Enabled = 1;
    Focus.EraseHover();
    EXPECT_EQ(Pixel(90, 30), Q(bg));
    EXPECT_EQ(Pixel(90, 31), Q(keyColour));
    ASSERT_EQ(sink.Rects.size(), 2u);
    EXPECT_EQ(sink.Rects[0], (gfx::Rect{75, 14, 115, 33}));  // the bar's last rectangle, grown
    EXPECT_EQ(sink.Rects[1], (gfx::Rect{75, 30, 115, 47}));  // the frame's

    // The click frame: drawn and remembered, then erased by EraseFocusFrame.
    const TColor clickColour = BlendColor(bg, Settings.Color(clMsdnFoc), 0.5);
    Focus.KeyFrame.Enabled = 0;
    Focus.ClickFrame.Enabled = 1;
    Focus.ClickFrame.DrawNow = 1;
    ActionCell = 6;
    ActionRow = 0;
    Focus.DrawSelectionFrame();
    EXPECT_EQ(Focus.ClickFramePrev.Rect, (TRect{56, 65, 134, 80}));
    EXPECT_EQ(Pixel(56, 70), Q(clickColour));
    sink.Rects.clear();
    Focus.EraseFocusFrame();
    EXPECT_EQ(Pixel(56, 70), Q(bg));
    EXPECT_FALSE(Focus.ClickFrame.Enabled);
    ASSERT_FALSE(sink.Rects.empty());
    EXPECT_EQ(sink.Rects.back(), (gfx::Rect{56, 65, 135, 81}));
    // Nothing to erase a second time.
    sink.Rects.clear();
    Focus.EraseFocusFrame();
    EXPECT_TRUE(sink.Rects.empty());
}

TEST_F(FocusTest, NoMarkWhileARenderHoldsTheImage) {
    const TColor bg = Settings.Color(clBgInt);
    image.fill(Q(bg));
    QPainter render(&image);
    KeyFrameOn(2, 0);
    render.end();
    EXPECT_EQ(Pixel(76, 15), Q(bg));
    // The mark's rectangle is still handed to the screen, which copies the image.
    EXPECT_FALSE(sink.Rects.empty());
}

// A frame crosses the glyphs of the lines above and below its row: erasing it
// puts back exactly the pixels it covered, whatever the zoom and the device
// pixel ratio, and in whatever order the marks go.
TEST_F(FocusTest, ErasingPutsBackThePixelsUnderTheMarks) {
    struct Case {
        double zoom, dpr;
    } const cases[] = {{1.0, 1.0}, {2.0, 1.0}, {1.0, 2.0}, {1.5, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " at " + std::to_string(c.dpr));
        Settings.SetZoom(c.zoom);
        image = QImage(static_cast<int>(400 * c.dpr), static_cast<int>(200 * c.dpr), QImage::Format_RGB32);
        image.setDevicePixelRatio(c.dpr);
        // Text everywhere: no pixel is the background.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 97));
        const QImage page = image.copy();
        ResetFocus();
        Focus.SetCanvases(&image, &sink);
        KeyFrameOn(1, 0);
        Focus.HoverFrame.Enabled = 1;
        Focus.HoverFrame.DrawNow = 1;
        HoverFrameCell = 1;
        HoverFrameRow = 0;
        Focus.DrawHoverFrame();
        Focus.ClickFrame.Enabled = 1;
        Focus.ClickFrame.DrawNow = 1;
        ActionCell = 2;
        ActionRow = 1;
        Focus.DrawSelectionFrame();
        EXPECT_NE(image, page);
        // The keyboard frame walks on; the hover bar it crossed stays.
        FocusCell = 3;
        Focus.TrackFocusRow();
        Focus.EraseKeyFrame();
        Focus.KeyFrame.Enabled = 0;
        EXPECT_EQ(Focus.HoverFrame.Drawn, 1);
        Focus.EraseHover();
        Focus.EraseFocusFrame();
        EXPECT_EQ(image, page) << "a mark left pixels behind";
    }
}

// A new page rendered under a frame: the frame is erased from the new page.
TEST_F(FocusTest, AFrameOnANewPageErasesToThatPage) {
    image.fill(Qt::white);
    KeyFrameOn(1, 0);
    {
        QPainter render(&image);
        render.fillRect(image.rect(), QColor(200, 220, 240));
    }
    const QImage page = image.copy();
    FocusCell = 5;
    Focus.TrackFocusRow();  // erases at cell 1, draws at cell 5
    EXPECT_NE(image, page);
    Focus.EraseKeyFrame();
    EXPECT_EQ(image, page);
}

// The engine draws a row's lines from the row's top, dyLine below the cells' Y:
// hits and marks are measured from there, so the hover bar lies under its line.
TEST_F(FocusTest, MarksLieOnTheLinesTheRowWasDrawnFrom) {
    store->Lines.Layout.dyLine[0] = 6;  // row 0 was drawn from y 16, row 1 from 66
    int line = -1, cell = -1;
    EXPECT_TRUE(Hit(90, 16 + 4, line, cell));
    EXPECT_EQ(line, 0);
    EXPECT_TRUE(Hit(90, 16 + 35, line, cell));
    EXPECT_EQ(line, 1);
    EXPECT_FALSE(Hit(90, 16 + 3, line, cell));  // above the first line
    KeyFrameOn(2, 1);
    EXPECT_EQ(Focus.KeyFrame.Rect, (TRect{76, 16 + 20 + 1, 114, 16 + 36}));
    Focus.HoverFrame.Enabled = 1;
    Focus.HoverFrame.DrawNow = 1;
    HoverFrameCell = 2;
    HoverFrameRow = 0;
    Focus.DrawHoverFrame();
    // The bar's one pixel row is the first below line 0, which ends at 16 + 20.
    EXPECT_EQ(Focus.HoverFramePrev.Rect.Bottom - 1, 16 + 20);
}

} // namespace
