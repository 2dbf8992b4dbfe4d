/*
 * Checks how text backends measure, fit, hit-test and draw strings on a canvas. The font-based
 * ones are mostly checked against themselves: a measured width is compared with the ink columns
 * found after painting the same string into an image, so no stored pictures are needed. They take
 * the font from the canvas, which is why it is set before measuring. The recording backend has a
 * fixed advance and allows exact numbers.
 */
#include "platform/qt/Canvas.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/TextBackend.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace gfx;

namespace {

// Starts as an empty extent, so the first dark pixel replaces both ends; an image without ink
// keeps right below left.
struct InkExtent {
    int left = 1 << 20, right = -1;
};

// Draws s at (x, baseline) through the backend into a white image; returns the ink columns.
InkExtent DrawAndFindInk(TextBackend& b, const FontSlot& font, const QString& s, int x, int baseline) {
    QImage img(600, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Canvas c(&p);
    c.SetFont(font);
    c.SetTextColor(0);
    // Makes the y passed to Draw the baseline rather than the top of the text.
    c.SetTextAlign(TA_BASELINE);
    b.Draw(c, x, baseline, s);
    c.End();
    p.end();
    InkExtent e;
    // The threshold of 160 leaves out the pale edge pixels of antialiased glyphs.
    for (int yy = 0; yy < img.height(); ++yy)
        for (int xx = 0; xx < img.width(); ++xx)
            if (qGray(img.pixel(xx, yy)) < 160) {
                e.left = std::min(e.left, xx);
                e.right = std::max(e.right, xx);
            }
    return e;
}

} // namespace

TEST(PlainBackend, MeasuresByAdvanceAndFitsPrefixes) {
    PlainBackend b;
    Canvas c;
    const FontSlot f = MakeFontSlot({-16, 400, false, false, "Arial"});
    c.SetFont(f);
    const QString s = "Tavern AVATAR";
    const TextSize sz = b.Measure(c, s);
    EXPECT_EQ(sz.cx, QFontMetrics(f.Font).horizontalAdvance(s));
    EXPECT_EQ(sz.cy, f.Height);
    // The prefix must be the longest that fits: n characters stay within half the width and n + 1
    // exceed it.
    const int n = b.FitChars(c, s, sz.cx / 2);
    EXPECT_LE(b.Measure(c, s.left(n)).cx, sz.cx / 2);
    EXPECT_GT(b.Measure(c, s.left(n + 1)).cx, sz.cx / 2);
    EXPECT_EQ(b.FitChars(c, s, 0), 0);
    EXPECT_EQ(b.FitChars(c, s, 100000), s.size());
    // caret snaps to a character boundary
    int x = sz.cx + 50;
    // x goes in as the clicked position and comes back as the caret's, here from 50 past the end
    // to the end of the text.
    EXPECT_EQ(b.CaretAtX(c, s, x), s.size());
    EXPECT_NEAR(x, sz.cx, 1);
}

TEST(PlainBackend, DrawnInkStaysInsideTheMeasuredWidth) {
    PlainBackend b;
    Canvas c;
    const FontSlot f = MakeFontSlot({-20, 400, false, false, "Times New Roman"});
    c.SetFont(f);
    const QString s = "Hello world";
    const int w = b.Measure(c, s).cx;
    const InkExtent e = DrawAndFindInk(b, f, s, 10, 50);
    EXPECT_GE(e.left, 10);
    EXPECT_LE(e.right, 10 + w);
    // The last glyph may leave a small gap before its advance ends, so 4 pixels are allowed.
    EXPECT_GE(e.right, 10 + w - 4);
}

TEST(ShapedBackend, HebrewRunWidthMatchesItsInk) {
    ShapedBackend b;
    Canvas c;
    const FontSlot f = MakeFontSlot({-24, 400, false, false, "DejaVu Sans"});
    c.SetFont(f);
    // bereshit bara elohim
    const QString s = QString::fromUtf16(u"\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA \u05D1\u05E8\u05D0 \u05D0\u05DC\u05D4\u05D9\u05DD");
    const TextSize sz = b.Measure(c, s);
    ASSERT_GT(sz.cx, 50);
    EXPECT_GE(sz.cy, f.Ascent + f.Descent);
    const InkExtent e = DrawAndFindInk(b, f, s, 20, 50);
    EXPECT_NEAR(e.left, 20, 2);
    // right is the last inked column itself; adding 1 gives the end that start plus width
    // describes.
    EXPECT_NEAR(e.right + 1, 20 + sz.cx, 2);
}

TEST(ShapedBackend, HitTestIsMonotonicAcrossARightToLeftRun) {
    ShapedBackend b;
    Canvas c;
    c.SetFont(MakeFontSlot({-24, 400, false, false, "DejaVu Sans"}));
    const QString s = QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD");
    const int w = b.Measure(c, s).cx;
    // Hebrew runs right to left: the first character sits at the right end.
    int prev = 1 << 20;
    for (int x = 1; x < w; x += 2) {
        const int i = b.XToChar(c, s, x);
        EXPECT_GE(i, 0);
        EXPECT_LT(i, s.size());
        EXPECT_LE(i, prev) << x;
        prev = i;
    }
    EXPECT_EQ(b.XToChar(c, s, w - 1), 0);
    int x = w / 2;
    const int caret = b.CaretAtX(c, s, x);
    EXPECT_GT(caret, 0);
    EXPECT_LT(caret, s.size());
    // Four letters share the width, so a snap to a neighbouring boundary should stay within about
    // a quarter of it.
    EXPECT_NEAR(x, w / 2, w / 4);
}

// Sizes and glyphs are kept per font and text: the same text in another font
// is measured and drawn in that font, and a text drawn again comes out the same.
TEST(TextBackends, KeptRunsFollowTheFontInUse) {
    PlainBackend plain;
    ShapedBackend shaped;
    // The casts give both pointers one type, which the braced list needs.
    for (TextBackend* b : {static_cast<TextBackend*>(&plain), static_cast<TextBackend*>(&shaped)}) {
        const FontSlot small = MakeFontSlot({-12, 400, false, false, "DejaVu Sans"});
        const FontSlot large = MakeFontSlot({-28, 400, false, false, "DejaVu Sans"});
        const QString s = "Logos";
        Canvas c;
        c.SetFont(small);
        const int ws = b->Measure(c, s).cx;
        c.SetFont(large);
        const int wl = b->Measure(c, s).cx;
        // The sizes are 28 to 12, a ratio of about 2.3.
        EXPECT_GT(wl, 2 * ws);
        // Going back to the first font catches a width kept under the text alone.
        c.SetFont(small);
        EXPECT_EQ(b->Measure(c, s).cx, ws);
        // a font set directly is measured as itself
        c.SetFont(large.Font);
        // Serial 0 marks a font set without a slot, so the serial cannot tell such fonts apart.
        EXPECT_EQ(c.FontSerial(), 0u);
        EXPECT_EQ(b->Measure(c, s).cx, wl);
        // The second pass draws the same run again, to cover glyphs kept from the first.
        for (int pass = 0; pass < 2; ++pass) {
            const InkExtent e = DrawAndFindInk(*b, large, s, 10, 50);
            EXPECT_GE(e.left, 10) << pass;
            EXPECT_LE(e.right, 10 + wl) << pass;
            EXPECT_GE(e.right, 10 + wl - 4) << pass;
        }
    }
}

TEST(RecordingBackend, FixedAdvanceAndLog) {
    RecordingBackend b(10, 16);
    Canvas c;
    c.SetTextColor(0x123456);
    EXPECT_EQ(b.Measure(c, "abcd"), (TextSize{40, 16}));
    // At 10 per character, 29 holds two whole ones. A caret at 26 goes to the nearer boundary, 30,
    // while the character under 26 is number 2, covering 20 to 29.
    EXPECT_EQ(b.FitChars(c, "abcd", 29), 2);
    int x = 26;
    EXPECT_EQ(b.CaretAtX(c, "abcd", x), 3);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(b.XToChar(c, "abcd", 26), 2);
    b.Draw(c, 5, 7, "ab");
    ASSERT_EQ(b.Runs.size(), 1u);
    EXPECT_EQ(b.Runs[0].Text, "ab");
    EXPECT_EQ(b.Runs[0].Color, 0x123456u);
}

TEST(SymbolFonts, UnicodeFontsPassUnchanged) {
    const FontSlot f = MakeFontSlot({-16, 400, false, false, "Arial"});
    const QString s = QString::fromLatin1("abc\xE9");
    EXPECT_EQ(RemapForSymbolFont(f.Font, s), s);
}
