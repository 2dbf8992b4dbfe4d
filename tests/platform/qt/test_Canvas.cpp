/*
 * Checks the drawing layer by its results: canvas tests draw on a small white image held by
 * ImageCanvas, close it with Done, and only then read single pixels back. Rectangles are given as
 * left, top, right, bottom, and the pixels on both sides of an edge are probed to pin down which
 * edge belongs to the shape. Other tests use a canvas with no painter, for measuring, recording
 * and font selection. The rest cover colour conversion, font choice and sizing, and the widget
 * that shows an image.
 */
#include "platform/qt/BitmapView.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Fonts.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

using namespace gfx;

namespace {

// A TColor keeps red in its lowest byte, the reverse of qRgb, so this is the colour that IsRed
// looks for.
constexpr TColor kRed = 0x0000FF;

// Members are destroyed in reverse order, so the painter goes before the image it paints on; keep
// img declared first.
struct ImageCanvas {
    QImage img{40, 40, QImage::Format_RGB32};
    QPainter painter;
    Canvas canvas;
    ImageCanvas() {
        img.fill(Qt::white);
        painter.begin(&img);
        canvas.Begin(&painter);
    }
    bool Ink(int x, int y) { return img.pixel(x, y) != qRgb(255, 255, 255); }
    // Closes in the reverse order of the constructor: the canvas ends while its painter is still
    // active. Pixels are read from the returned image, after all drawing is finished.
    QImage Done() {
        canvas.End();
        painter.end();
        return img;
    }
};

bool IsRed(const QImage& img, int x, int y) { return img.pixel(x, y) == qRgb(255, 0, 0); }

} // namespace

TEST(Colors, BgrConvertsOnlyAtTheBoundary) {
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ToQColor(0x008888), QColor(0x88, 0x88, 0));
    // Red 0x12 lands in the low byte and blue 0x56 in the high one, giving 0x563412.
    EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    // With the flag set, the low part is an index into the system colours and not a colour; index
    // 5 follows the palette's Base.
    const TColor sysWindow = SysColorFlag | 5;
    EXPECT_EQ(ResolveColor(sysWindow), FromQColor(QGuiApplication::palette().color(QPalette::Base)));
    EXPECT_EQ(ToQColor(sysWindow), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_EQ(ResolveColor(0x0012345678u & 0x00FFFFFF), 0x345678u);
}

TEST(Canvas, FillsAndFramesLeaveOutRightAndBottomEdges) {
    ImageCanvas t;
    t.canvas.SetBrush(kRed);
    // Covers x 2..4 and y 3..5, so (4,5) is the last red pixel and column 5 and row 6 stay clear.
    t.canvas.FillRect({2, 3, 5, 6});
    t.canvas.FrameRect({10, 10, 15, 14});
    t.canvas.SetBrushClear();
    t.canvas.FillRect({20, 20, 30, 30});  // a clear brush fills nothing
    const QImage img = t.Done();
    EXPECT_TRUE(IsRed(img, 2, 3));
    EXPECT_TRUE(IsRed(img, 4, 5));
    EXPECT_FALSE(IsRed(img, 5, 5));
    EXPECT_FALSE(IsRed(img, 4, 6));
    EXPECT_FALSE(IsRed(img, 1, 3));
    // frame on 10..14 x 10..13, hollow
    EXPECT_TRUE(IsRed(img, 10, 10));
    EXPECT_TRUE(IsRed(img, 14, 13));
    EXPECT_TRUE(IsRed(img, 14, 10));
    EXPECT_FALSE(IsRed(img, 15, 10));
    EXPECT_FALSE(IsRed(img, 10, 14));
    EXPECT_FALSE(IsRed(img, 12, 12));
    EXPECT_FALSE(IsRed(img, 25, 25));
}

TEST(Canvas, LinesLeaveOutTheirEndPoint) {
    ImageCanvas t;
    t.canvas.SetPen(kRed);
    // The corner (5,1) is painted because the second segment starts there; only the end of the
    // whole line, (5,4), is left out.
    t.canvas.Polyline({{1, 1}, {5, 1}, {5, 4}});
    t.canvas.MoveTo(10, 10);
    t.canvas.LineTo(14, 14);
    t.canvas.MoveTo(30, 5);
    t.canvas.LineTo(26, 5);  // leftwards: end point (26) left out
    const QImage img = t.Done();
    for (int x = 1; x <= 5; ++x) EXPECT_TRUE(IsRed(img, x, 1)) << x;
    EXPECT_TRUE(IsRed(img, 5, 3));
    EXPECT_FALSE(IsRed(img, 5, 4));
    EXPECT_TRUE(IsRed(img, 13, 13));
    EXPECT_FALSE(IsRed(img, 14, 14));
    EXPECT_TRUE(IsRed(img, 27, 5));
    EXPECT_TRUE(IsRed(img, 30, 5));
    EXPECT_FALSE(IsRed(img, 26, 5));
}

TEST(Canvas, PolygonIsFilledAndClosedAndPixelsAreSet) {
    ImageCanvas t;
    t.canvas.SetPen(kRed);
    t.canvas.SetBrush(0x00FF00);
    // The last point is joined back to the first: (2,7) lies on that closing edge. Unlike a line,
    // the outline includes all four corners, and the brush shows only inside it.
    t.canvas.Polygon({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
    t.canvas.SetPixel(30, 30, kRed);
    const QImage img = t.Done();
    for (QPoint p : {QPoint(2, 2), QPoint(12, 2), QPoint(12, 12), QPoint(2, 12), QPoint(2, 7), QPoint(7, 12)})
        EXPECT_TRUE(IsRed(img, p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_EQ(img.pixel(7, 7), qRgb(0, 255, 0));
    EXPECT_TRUE(IsRed(img, 30, 30));
    EXPECT_FALSE(IsRed(img, 31, 30));
}

TEST(Canvas, ClipKeepsDrawingInside) {
    ImageCanvas t;
    t.canvas.SetClipRect({0, 0, 10, 10});
    // The fill alone would reach x 5..19, but the clip ends at x 9, so (9,9) is red and (10,9) is
    // not.
    t.canvas.FillRect({5, 5, 20, 20}, kRed);
    t.canvas.ClearClip();
    t.canvas.SetPixel(15, 15, kRed);
    const QImage img = t.Done();
    EXPECT_TRUE(IsRed(img, 9, 9));
    EXPECT_FALSE(IsRed(img, 10, 9));
    EXPECT_TRUE(IsRed(img, 15, 15));
}

TEST(Canvas, TextIsPlacedByTheAlignment) {
    ImageCanvas t;
    t.canvas.SetFont(MakeFontSlot({-20, 400, false, false, "Arial"}));
    t.canvas.SetTextColor(0);
    // With TA_TOP the given y is the top of the text cell; with TA_BASELINE it is the line the
    // letters stand on.
    t.canvas.SetTextAlign(TA_TOP);
    t.canvas.TextOut(2, 2, "H");
    t.canvas.SetTextAlign(TA_BASELINE);
    t.canvas.TextOut(20, 30, "H");
    const int ascent = t.canvas.Ascent();
    const QImage img = t.Done();
    // Finds the first and last row with ink in columns x0 to x1 - 1. Any shade other than white
    // counts, so smoothed edges do too. With no ink it gives 99 and -1, which fail the checks
    // below.
    auto inkRows = [&](int x0, int x1) {
        int top = 99, bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return std::pair(top, bottom);
    };
    const auto [top1, bottom1] = inkRows(0, 18);
    const auto [top2, bottom2] = inkRows(18, 40);
    // "H" sits on the baseline: its last ink row is just above it.
    EXPECT_EQ(bottom2, 29);
    // The cell starts at row 2, so the baseline is at 2 + ascent and the last ink row is one above
    // it.
    EXPECT_EQ(bottom1, 2 + ascent - 1);
    EXPECT_GE(top1, 2);
    // The same letter is drawn twice, so its top must move by exactly as much as its baseline.
    EXPECT_EQ(top2 - top1, 30 - (2 + ascent));
}

TEST(Canvas, MeasuresWithoutAPainterAndRecords) {
    RecordingCanvas c;
    c.SetFont(MakeFontSlot({-12, 400, false, false, "Courier New"}));
    EXPECT_GT(c.TextWidth("abc"), 0);
    EXPECT_EQ(c.TextWidth("abcd"), 2 * c.TextWidth("ab"));  // fixed pitch
    c.SetBrush(kRed);
    c.FillRect({1, 2, 3, 4});
    c.SetPen(0x00FF00);
    c.Polyline({{0, 0}, {3, 0}});
    c.TextOut(5, 6, "x");
    // Choosing a brush, pen or font records nothing; only the three drawing calls do. The
    // assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(c.Ops.size(), 3u);
    EXPECT_EQ(c.Ops[0].Kind, "fill");
    EXPECT_EQ(c.Ops[0].R, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(c.Ops[1].Color, 0x00FF00u);
    EXPECT_EQ(c.Ops[2].Text, "x");
}

TEST(Canvas, ASlotSelectedAgainAfterAnotherFontIsTaken) {
    Canvas c;
    const FontSlot a = MakeFontSlot({-20, 400, false, false, "Arial"});
    const FontSlot b = MakeFontSlot({-20, 400, false, false, "Arial"});
    // Equal specs still get different serials, so a serial identifies one slot and not a look.
    EXPECT_NE(a.Serial, b.Serial);
    c.SetFont(a);
    c.SetFont(MakeQFont({-40, 700, false, false, "Courier New"}));
    // A plain QFont has no slot, so the serial drops to 0. If it stayed at a's serial, selecting a
    // again could pass for no change and leave Courier New in place.
    EXPECT_EQ(c.FontSerial(), 0u);
    c.SetFont(a);
    EXPECT_EQ(c.Font(), a.Font);
    EXPECT_EQ(c.TextHeight(), a.Height);
    EXPECT_EQ(c.FontSerial(), a.Serial);
}

TEST(Fonts, FaceSubstitutionAndPointSizes) {
    struct Case {
        const char* face;
        const char* want;
    };
    for (const Case& k : {Case{"Arial", "DejaVu Sans"}, Case{"TIMES NEW ROMAN", "DejaVu Serif"},
                          Case{"courier new", "DejaVu Sans Mono"}, Case{"Microsoft Sans Serif", "DejaVu Sans"},
                          Case{"system", "DejaVu Sans"}, Case{"MS Reference Sans Serif", "DejaVu Sans"},
                          Case{"DejaVu Serif", "DejaVu Serif"}})
        EXPECT_EQ(SubstituteFace(k.face), QString(k.want)) << k.face;
    // A point is 4/3 of a pixel here: 9 gives 12, and 8 gives 10.67, which rounds to 11.
    EXPECT_EQ(PointsToPixels(9), 12);
    EXPECT_EQ(PointsToPixels(8), 11);
    EXPECT_EQ(PointsToPixels(7.5), 10);
    // 1.5 pt is exactly 2 px; 0.375 pt is 0.5 px and rounds to even
    EXPECT_EQ(PointsToPixels(0.375), 0);
}

TEST(Fonts, LogFontHeightsBecomePixelSizes) {
    for (int h : {-9, -12, -20, -33}) {
        const FontSlot s = MakeFontSlot({h, 400, false, false, "Arial"});
        // A negative height is the letter size itself, so -12 means 12 pixels.
        EXPECT_EQ(s.Font.pixelSize(), -h);
        EXPECT_EQ(s.Spec.Height, h);
    }
    for (int h : {12, 16, 25, 40}) {
        const FontSlot s = MakeFontSlot({h, 400, false, false, "Times New Roman"});
        // A positive height is that of the whole cell, ascent plus descent, so the pixel size must
        // come out smaller. Whole pixel sizes cannot hit every height, hence the tolerance of 1.
        EXPECT_NEAR(s.Ascent + s.Descent, h, 1) << h;
        EXPECT_LT(s.Font.pixelSize(), h);
    }
    const FontSlot b = MakeFontSlot({-12, 700, true, true, "Arial"});
    EXPECT_TRUE(b.Font.bold());
    EXPECT_TRUE(b.Font.italic());
    EXPECT_TRUE(b.Font.underline());
    EXPECT_FALSE(b.Font.kerning());
    EXPECT_EQ(b.Font.family(), "DejaVu Sans");
}

TEST(BitmapView, ImageFollowsTheWidgetAndPaintsAfterResize) {
    BitmapView v;
    v.resize(120, 80);
    int rendered = 0;
    v.OnResized = [&] { ++rendered; };
    // Qt holds back the resize event of a hidden widget until it is shown, so OnResized still runs
    // although it was set after resize.
    v.show();
    QImage grab(120, 80, QImage::Format_RGB32);
    EXPECT_EQ(v.Image().size(), QSize(120, 80));
    EXPECT_EQ(v.Image().format(), QImage::Format_RGB32);
    {
        // The inner block ends this painter before the view is rendered from the same image.
        QPainter p(&v.Image());
        p.fillRect(0, 0, 120, 80, Qt::red);
    }
    v.render(&grab);
    EXPECT_EQ(grab.pixel(60, 40), qRgb(255, 0, 0));
    EXPECT_GE(rendered, 1);
}
