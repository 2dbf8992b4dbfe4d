#include "render/UWtext.h"

#include "platform/qt/Colors.h"

#include "store/UConvert.h"
#include "tests/render/TextFixture.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace vlk;
using namespace vlk::test;

namespace {

class Formatter : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        w->TextCanvas = &canvas;
        w->FontRow = RowTranslation;
        w->BoxLeft = 0;
        w->BoxTop = 100;
        w->BoxRight = 100;
        w->BoxBottom = 1000;
        w->VisibleRect = TRect{0, 0, 1000, 1000};
        w->LineHeight = 20;
    }
    // BoxBottom is also an output: every layout gets its limit again.
    void Layout(const std::string& s, int bottom = 1000) {
        w->BoxBottom = bottom;
        text = s;
        w->Text = &text;
        w->TextLength = static_cast<std::uint16_t>(text.size());
        log->Runs.clear();
        canvas.Ops.clear();
        w->LayoutText();
    }
    int Baseline(int line) { return w->BoxTop + w->Ascent + line * w->LineHeight; }
    std::string At(const char* s, int x, int line) {
        return std::string(s) + "@" + std::to_string(x) + "," + std::to_string(Baseline(line));
    }

    TWtextScope w;
    std::string text;
};

} // namespace

TEST_F(Formatter, ControlBytesCutRunsAndSetTheirStyle) {
    Layout("ab  cd");
    ASSERT_EQ(w->LastRun, 3);
    const TTextRun& ab = w->Runs[1];
    EXPECT_EQ(ab.RunStart, 1);
    EXPECT_EQ(ab.RunLength, 2);
    EXPECT_EQ(ab.SpaceAfter, 1);
    EXPECT_EQ(w->Runs[2].RunLength, 0);
    EXPECT_EQ(w->Runs[2].SpaceAfter, 1);
    EXPECT_EQ(w->Runs[3].RunStart, 5);
    EXPECT_EQ(w->Runs[3].SpaceAfter, 0);
    // two blank steps between the words
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("ab", 0, 0), At("cd", 40, 0)}));

    // A control byte inside a word splits it; the pieces join without a blank.
    Layout("a\x02" "b\x02" "c");
    ASSERT_EQ(w->LastRun, 3);
    EXPECT_EQ(w->Runs[2].RunVariant, VarBold);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("a", 0, 0), At("b", 10, 0), At("c", 20, 0)}));
    ASSERT_EQ(log->Runs.size(), 3u);
    EXPECT_TRUE(log->Runs[1].Font.bold());
    EXPECT_FALSE(log->Runs[2].Font.bold());

    // Superscript is grey, small and raised a quarter of the last height; red
    // begun inside it stays red after it ends.
    Layout("\x14" "a\x40" "b\x14" "c\x40" "d");
    // (the leading control byte makes an empty run)
    ASSERT_EQ(w->LastRun, 5);
    EXPECT_EQ(w->Runs[1].RunLength, 0);
    EXPECT_EQ(w->Runs[2].RunColor, SuperGrey);
    EXPECT_EQ(w->Runs[2].RunVariant, VarSmall);
    EXPECT_EQ(w->Runs[2].RunRaise, kRunHeight / 4);
    EXPECT_EQ(w->Runs[3].RunColor, TextRed);
    EXPECT_EQ(w->Runs[3].HitStart, 1);
    EXPECT_EQ(w->Runs[4].RunColor, TextRed);
    EXPECT_EQ(w->Runs[4].RunRaise, 0);
    EXPECT_EQ(w->Runs[5].RunColor, 0);
    ASSERT_EQ(log->Runs.size(), 4u);
    EXPECT_EQ(log->Runs[0].Y, Baseline(0) - kRunHeight / 4);
    EXPECT_EQ(log->Runs[2].Color, static_cast<gfx::TColor>(TextRed));
    EXPECT_EQ(w->HitCount, 1);
    EXPECT_EQ(w->HitX[0], 10);

    // Ignored bytes vanish; KeepSuperColor keeps the base colour.
    w->KeepSuperColor = 1;
    w->TextColor = 0x123456;
    Layout(std::string("x\0y\x0A\x8Dz\x14" "1", 8));
    EXPECT_EQ(w->LastRun, 2);
    EXPECT_EQ(w->Runs[1].RunLength, 6);
    ASSERT_EQ(log->Runs.size(), 2u);
    EXPECT_EQ(log->Runs[0].Text.toStdString(), "xyz");
    EXPECT_EQ(w->Runs[2].RunColor, 0x123456);
}

TEST_F(Formatter, LinesWrapAndFullLinesAreJustified) {
    std::vector<std::int32_t> starts(MaxLineStarts, -1);
    w->LineStarts = starts.data();
    w->FillLeft = 0;
    w->FillRight = 100;
    w->FillBottom = 90;
    // words of 30 px, blanks of 10: two words and one blank of slack fit in 100
    Layout("aaa bbb ccc ddd eee");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aaa", 0, 0), At("bbb", 70, 0), At("ccc", 0, 1), At("ddd", 70, 1),
                                                 At("eee", 0, 2)}));
    EXPECT_EQ(starts[0], 1);
    EXPECT_EQ(starts[1], 3);
    EXPECT_EQ(starts[2], 5);
    EXPECT_EQ(w->NextRun, 0);
    // the bottom of the last line, and one band per line under the first gap fill
    EXPECT_EQ(w->BoxBottom, Baseline(2) + w->Descent);
    const auto fills = Fills(0xFFFFFF);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].R, (gfx::Rect{0, 90, 100, 100}));
    EXPECT_EQ(fills[1].R.Top, 100);
    EXPECT_EQ(fills[3].R.Top, fills[2].R.Bottom);
    EXPECT_EQ(w->FillBottom, Baseline(2) + w->Ascent + w->Descent + Settings.TrnLayout[4][0] / 2);
    EXPECT_EQ(fills[3].R.Bottom, w->FillBottom);
    w->FillRight = 0;

    // A line ended by a break is not justified, nor is the last line.
    w->LineStarts = nullptr;
    Layout("aa bb\rcc dd ee ff");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aa", 0, 0), At("bb", 30, 0), At("cc", 0, 1), At("dd", 40, 1),
                                                 At("ee", 80, 1), At("ff", 0, 2)}));
    // Justify off: single blanks.
    w->Justify = 0;
    Layout("aaa bbb ccc");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aaa", 0, 0), At("bbb", 40, 0), At("ccc", 0, 1)}));
    w->Justify = 1;

    // First-line indent.
    w->FirstIndent = 20;
    Layout("aa bb");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aa", 20, 0), At("bb", 50, 0)}));
}

TEST_F(Formatter, SkippedLinesTakeNoHeightAndTheBottomStopsThePass) {
    w->FirstLine = 2;
    Layout("aaa bbb ccc ddd eee fff");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("eee", 0, 0), At("fff", 40, 0)}));
    w->FirstLine = 0;

    // Room for two lines: the third line's first run is where to go on.
    Layout("aaa bbb ccc ddd eee fff", w->BoxTop + w->Ascent + 2 * w->LineHeight - w->Descent);
    EXPECT_EQ(log->Runs.size(), 4u);
    EXPECT_EQ(w->NextRun, 5);
    // ... and it goes on there.
    w->FirstRun = w->NextRun;
    Layout("aaa bbb ccc ddd eee fff");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{At("eee", 0, 0), At("fff", 40, 0)}));
    w->FirstRun = 1;

    // NoDraw and MeasureOnly draw nothing; only the line pass places runs.
    w->NoDraw = 1;
    Layout("aa bb");
    EXPECT_TRUE(log->Runs.empty());
    EXPECT_TRUE(canvas.Ops.empty());
    EXPECT_EQ(w->Placed.size(), 2u);
    EXPECT_EQ(w->BoxBottom, Baseline(0) + w->Descent);
    w->NoDraw = 0;
    w->MeasureOnly = 1;
    Layout("aa bb");
    EXPECT_TRUE(log->Runs.empty());
    EXPECT_EQ(w->LastRun, 2);
    w->MeasureOnly = 0;

    // Runs outside the visible rectangle are dimmed.
    w->VisibleRect = TRect{0, 0, 25, 1000};
    Layout("aa bb");
    ASSERT_EQ(log->Runs.size(), 2u);
    EXPECT_EQ(log->Runs[0].Color, 0);
    EXPECT_EQ(log->Runs[1].Color, static_cast<gfx::TColor>(BlendColor(Settings.Color(clBgInt), 0, 0.2)));
}

TEST_F(Formatter, EmptyTextLeavesNoRunsOfThePreviousText) {
    Layout("aa bb");
    Layout("");
    EXPECT_EQ(w->LastRun, 0);
    EXPECT_TRUE(log->Runs.empty());
    EXPECT_EQ(w->BoxBottom, w->BoxTop + w->Descent - w->LineHeight);

    QTextDocument doc;
    QTextCursor cursor(&doc);
    Layout("aa bb");
    text.clear();
    w->TextLength = 0;
    w->WriteToRichEdit(cursor);
    EXPECT_TRUE(doc.isEmpty());
}

TEST_F(Formatter, WordWiderThanTheLineStandsAloneOnItsLine) {
    for (int lineHeight : {20, 0}) {
        SCOPED_TRACE(lineHeight);
        w->LineHeight = lineHeight;
        w->BoxRight = 50;
        Layout("aa bbbbbbbbbb cc");
        EXPECT_EQ(Drawn(), (std::vector<std::string>{At("aa", 0, 0), At("bbbbbbbbbb", 0, 1), At("cc", 0, 2)}));
        EXPECT_EQ(w->NextRun, 0);
    }
    // A word longer than a run holds becomes runs that join without a blank.
    w->LineHeight = 20;
    w->BoxRight = 10000;
    Layout(std::string(300, 'x') + " y");
    ASSERT_EQ(w->LastRun, 3);
    EXPECT_EQ(w->Runs[1].RunLength, 255);
    EXPECT_EQ(w->Runs[1].SpaceAfter, 0);
    EXPECT_EQ(w->Runs[2].RunStart, 256);
    EXPECT_EQ(w->Runs[2].RunLength, 45);
    EXPECT_EQ(w->Runs[2].SpaceAfter, 1);
    ASSERT_EQ(log->Runs.size(), 3u);
    EXPECT_EQ(log->Runs[1].X, 2550);
    EXPECT_EQ(log->Runs[2].X, 3010);
}

TEST_F(Formatter, MarkupConversions) {
    struct Case {
        std::string in, html, tags;
    };
    const std::vector<Case> cases = {
        {"a\x02" "b\x02", "a<b>b</b>", "a<b>b</b>"},
        {"x\ry", "x<br>y", "x\ry"},
        {"\x14" "1\x14", "<sup>1</sup>", "<s>1</s>"},
        {"\x19" "it\x19 @red@", "<i>it</i> red", "<i>it</i> @red@"},
        {std::string("a\0b\x0A\x8D", 5), "ab", "ab"},
        // HTML: special characters escaped, open toggles closed innermost first
        {"<a & \"b\">", "&lt;a &amp; &quot;b&quot;&gt;", "<a & \"b\">"},
        {"\x02" "b\x19" "i", "<b>b<i>i</i></b>", "<b>b<i>i"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.in);
        EXPECT_EQ(w->MarkupToHtml(k.in), k.html);
        EXPECT_EQ(w->MarkupToTags(k.in), k.tags);
    }
}

TEST_F(Formatter, RichTextGetsRunsWithStyleSizeAndBlocks) {
    QTextDocument doc;
    QFont font("DejaVu Sans");
    font.setPixelSize(16);  // 240 twips
    doc.setDefaultFont(font);
    QTextCursor cursor(&doc);
    Layout("a\x02" "b\x02 \x19" "c\x19\r\x14" "1\x14 @d@");
    w->WriteToRichEdit(cursor);
    EXPECT_EQ(w->MeasureOnly, 0);
    ASSERT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(doc.firstBlock().text().toStdString(), "ab c");
    EXPECT_EQ(doc.lastBlock().text().toStdString(), "1 d");

    struct Want {
        const char* text;
        bool bold, italic;
        double points;
        double offset;
        TColor colour;
    };
    const std::vector<Want> want = {
        {"a", false, false, 12.0, 0, 0},
        {"b", true, false, 12.0, 0, 0},
        {" ", false, false, 12.0, 0, 0},
        {"c", false, true, 12.0, 0, 0},
        {"1", false, false, 171 / 20.0, 100.0 * 60 / 171, SuperGrey},
        {" ", false, false, 12.0, 0, 0},
        {"d", false, false, 12.0, 0, TextRed},
    };
    std::vector<Want> got;
    std::size_t k = 0;
    for (QTextBlock b = doc.firstBlock(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it, ++k) {
            const QTextFragment f = it.fragment();
            ASSERT_LT(k, want.size());
            SCOPED_TRACE(f.text().toStdString());
            const QTextCharFormat c = f.charFormat();
            EXPECT_EQ(f.text().toStdString(), want[k].text);
            EXPECT_EQ(c.fontWeight() == QFont::Bold, want[k].bold);
            EXPECT_EQ(c.fontItalic(), want[k].italic);
            EXPECT_DOUBLE_EQ(c.fontPointSize(), want[k].points);
            EXPECT_DOUBLE_EQ(c.baselineOffset(), want[k].offset);
            EXPECT_EQ(gfx::FromQColor(c.foreground().color()), static_cast<gfx::TColor>(want[k].colour));
        }
    EXPECT_EQ(k, want.size());
}

// The translation side of a text link: the span's characters in the bar's
// colour (or their own, for a mark that only underlines) and a bar under them
// that runs on over a blank inside the span; a run the span ends in is drawn
// in pieces. The marks belong to one text: the next layout draws none.
TEST_F(Formatter, MarkedSpansTakeTheirColourAndABarAcrossTheirBlanks) {
    const TColor red = 0x0000FF, blue = 0xFF5555;
    struct Case {
        const char* what;
        std::string text;
        std::vector<TMarkedSpan> marks;
        std::vector<std::string> drawn;  // "text@x colour"
        std::vector<std::pair<int, int>> bars;  // left and right, in drawing order
        TColor barColour;
    };
    const std::vector<Case> cases = {
        {"one word", "aa bbb cc", {{4, 3, red, true}}, {"aa@0 0", "bbb@30 255", "cc@70 0"},
         {{30, 60}}, red},
        // Justified: the blank between the two words is wider than a blank.
        {"two words, one bar", "aaa bbb ccc", {{1, 7, red, true}}, {"aaa@0 255", "bbb@70 255", "ccc@0 0"},
         {{0, 30}, {30, 100}}, red},
        {"a word and its comma", "God, and", {{1, 3, red, true}}, {"God@0 255", ",@30 0", "and@50 0"},
         {{0, 30}}, red},
        {"a bar alone", "aa bbb", {{4, 3, blue, false}}, {"aa@0 0", "bbb@30 0"}, {{30, 60}}, blue},
        {"two spans, no join", "aa bb", {{1, 2, red, true}, {4, 2, red, true}}, {"aa@0 255", "bb@30 255"},
         {{0, 20}, {30, 50}}, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->Marks = c.marks;
        Layout(c.text);
        std::vector<std::string> drawn;
        for (const auto& run : log->Runs)
            drawn.push_back(run.Text.toStdString() + "@" + std::to_string(run.X) + " " +
                            std::to_string(gfx::ToQColor(run.Color).red()));
        EXPECT_EQ(drawn, c.drawn);
        // One pixel high, two below the baseline at zoom 1, as under linked original words.
        std::vector<std::pair<int, int>> bars;
        for (const auto& f : Fills(c.barColour)) {
            EXPECT_EQ(f.R.Top, Baseline(0) + 2);
            EXPECT_EQ(f.R.Bottom, Baseline(0) + 3);
            bars.emplace_back(f.R.Left, f.R.Right);
        }
        EXPECT_EQ(bars, c.bars);
        EXPECT_TRUE(w->Marks.empty());
    }
    Layout("aa bbb cc");
    EXPECT_TRUE(Fills(red).empty());
    for (const auto& run : log->Runs) EXPECT_EQ(run.Color, 0u);
}
