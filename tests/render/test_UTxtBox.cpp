/*
 * Lays out short tagged strings in a box 100 pixels wide and checks where words are drawn, where
 * layout stops and which character lies under a point. Run restores the box and empties the
 * recorded output before each Draw, so expectations see only the latest pass. Baseline and At rely
 * on metrics that Draw leaves in the box, so they need an earlier Run.
 */
#include "render/UTxtBox.h"

#include "tests/render/TextFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::test;

namespace {

class TextBox : public TextFixture {
protected:
    void Run(const std::string& text, bool fill, bool hit = false, int bottom = 1000) {
        b->TbText = text;
        b->TbCanvas = &canvas;
        b->TbLeft = 0;
        b->TbTop = 100;
        b->TbRight = 100;
        // Set again on each run because Draw moves it up to the end of the text.
        b->TbBottom = bottom;
        b->TbClip = gfx::Rect{0, 0, 1000, 1000};
        b->TbFill = gfx::Rect{0, 90, 100, 1000};
        log->Runs.clear();
        canvas.Ops.clear();
        b->Draw(fill, hit);
    }
    int Baseline(int line) { return b->TbTop + b->TbAscent + line * b->TbLineHeight; }
    std::string At(const char* s, int x, int line) {
        return std::string(s) + "@" + std::to_string(x) + "," + std::to_string(Baseline(line));
    }
    int HitAt(const std::string& text, int x, int line, int bottom = 1000) {
        // The point's y needs this pass's ascent and line height; the second Run clears its
        // output, so the empty-log check covers the hit pass alone.
        Run(text, false, false, bottom);  // metrics for the point
        r->hitX = x;
        r->hitY = Baseline(line);
        Run(text, false, true, bottom);
        EXPECT_TRUE(log->Runs.empty()) << "the hit test draws nothing";
        return b->HitChar;
    }

    TTxtBoxScope b;
};

} // namespace

TEST_F(TextBox, LinesAreJustifiedExceptTheLastAndOneWordLines) {
    Run("aaa bbb ccc ddd", true);
    EXPECT_EQ(b->WordGap, kAdvance);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aaa", 0, 0), At("bbb", 70, 0), At("ccc", 0, 1), At("ddd", 40, 1)}));
    EXPECT_EQ(b->StopPos, 0);
    EXPECT_EQ(b->TbBottom, Baseline(1) + b->TbDescent);
    EXPECT_EQ(Fills(b->TbBackColor).front().R, (gfx::Rect{0, 90, 100, 100}));

    Run("aaaaaaa bbbbbbb c", true);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aaaaaaa", 0, 0), At("bbbbbbb", 0, 1), At("c", 80, 1)}));

    // A first word wider than the box stays on its line, past the right edge.
    Run("aaaaaaaaaaaa bb", true);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aaaaaaaaaaaa", 0, 0), At("bb", 0, 1)}));

    // A blank inside a tag does not end a word.
    Run("a<b x>b c", true);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("a", 0, 0), At("b", 10, 0), At("c", 30, 0)}));
}

TEST_F(TextBox, MarkupCarriesOverToTheNextLine) {
    Run("<b>aaaaaaa bbbbbbb</b> c", true);
    ASSERT_EQ(log->Runs.size(), 3u);
    EXPECT_TRUE(log->Runs[0].Font.bold());
    EXPECT_TRUE(log->Runs[1].Font.bold());
    EXPECT_FALSE(log->Runs[2].Font.bold());
    EXPECT_EQ(log->Runs[1].Y, Baseline(1));
}

TEST_F(TextBox, HitTestNamesTheCharacterUnderThePoint) {
    // "aaa" at 0..30 and "bbb" at 70..100 on line 0; "ccc" at 0 on line 1
    EXPECT_EQ(HitAt("aaa bbb ccc ddd", 50, 0), -1);
    // Positions are 1-based: "bbb" starts at 5 and x 95 falls in its third letter.
    EXPECT_EQ(HitAt("aaa bbb ccc ddd", 95, 0), 5 + 2);
    EXPECT_EQ(HitAt("aaa bbb ccc ddd", 5, 1), 9);
    EXPECT_EQ(HitAt("aaa bbb ccc ddd", 5, 3), -1);
    // positions count the tags
    EXPECT_EQ(HitAt("<b>xy</b> z", 15, 0), 5);
}

TEST_F(TextBox, BottomStopsAtTheFirstWordThatNoLongerFits) {
    const int oneLine = [&] {
        Run("x", false);
        return b->TbTop + b->TbAscent + b->TbDescent + 1;
    }();
    Run("aaa bbb ccc ddd", true, false, oneLine);
    EXPECT_EQ(b->StopPos, 12);  // the blank after "ccc"
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aaa", 0, 0), At("bbb", 70, 0)}));
    EXPECT_EQ(HitAt("aaa bbb ccc ddd", 5, 1, oneLine), -1);
}
