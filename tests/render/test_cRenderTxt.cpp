#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/UTypes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vlk;

namespace {

constexpr int kAdvance = 10;
constexpr int kY = 50;

// Renderer with recording backends (10 px per character), a recording canvas and
// view fonts for two lines.
class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetFontGlobals();
        SetFactoryItemHeights(ItemHeight);
        store->Lines.SetLineCount(2);
        store->Lines.Line(0).Fonts[0] = TslFont{"DejaVu Sans", -20, 0, 1, 1};
        store->Lines.Line(1).Fonts[0] = TslFont{"DejaVu Serif", -16, 0, 1, 1};
        auto plain = std::make_unique<gfx::RecordingBackend>(kAdvance, 16);
        auto shaped = std::make_unique<gfx::RecordingBackend>(kAdvance, 18);
        plainLog = plain.get();
        shapedLog = shaped.get();
        r->SetBackends(std::move(plain), std::move(shaped));
        r->SetupViewFonts(0, 0, 1.0);
        r->canvas = &canvas;
        r->textAlign = TextAlignBaseline;
        r->SetTextClr(0x000000);
        r->SelectFont(0, 1, 0);
        r->ResetTagState();
    }
    int Draw(const std::u16string& text, int x = 0) {
        int w = -1;
        r->DrawLine(x, kY, gfx::Rect{0, 0, 1000, 100}, text, w);
        return w;
    }
    std::vector<gfx::RecordingCanvas::Op> Fills(TColor colour) const {
        std::vector<gfx::RecordingCanvas::Op> out;
        for (const auto& op : canvas.Ops)
            if (op.Kind == "fill" && op.Color == static_cast<gfx::TColor>(colour)) out.push_back(op);
        return out;
    }

    TIntLinScope store;
    TRenderTxtScope r;
    gfx::RecordingCanvas canvas;
    gfx::RecordingBackend* plainLog = nullptr;
    gfx::RecordingBackend* shapedLog = nullptr;
};

struct RunWant {
    const char* text;
    int x;
    bool bold;
    TColor colour;
};

} // namespace

TEST_F(Renderer, TagsSplitRunsAndSetStyleAndColour) {
    const TColor lightPurple = BlendColor(0xFFFFFF, TagPurple, 0.5);
    ASSERT_EQ(lightPurple, 0xD480D4);  // 212.5 and 127.5 round to even
    struct Case {
        const char16_t* text;
        std::vector<RunWant> runs;
        int width;
    };
    const std::vector<Case> cases = {
        {u"<b>x</b>y", {{"x", 0, true, 0}, {"y", 10, false, 0}}, 20},
        {u"<c2><l>ab</l>c</c2>d", {{"ab", 0, false, lightPurple}, {"c", 20, false, TagPurple}, {"d", 30, false, 0}}, 40},
        {u"<A>x</A><foo>y<B>z", {{"x", 0, false, 0}, {"y", 10, false, 0}, {"z", 20, false, 0}}, 30},
        {u"ab<cd>ef", {{"ab", 0, false, 0}, {"ef", 20, false, 0}}, 40},
        {u"ab<cd", {{"ab", 0, false, 0}}, 20},  // an unclosed "<" swallows the rest
        {u"<c1>x<h1>y</h1>z", {{"x", 0, false, TagBlue}, {"y", 10, false, TagBlue}, {"z", 20, false, TagBlue}}, 30},
        {u"<h1>x</h1>y", {{"x", 0, false, BarH1}, {"y", 10, false, 0}}, 20},
        // h1 inside c1 must give back the text colour, not the blue of c1
        {u"<c1><h1>x</h1></c1>y", {{"x", 0, false, TagBlue}, {"y", 10, false, 0}}, 20},
    };
    for (const Case& k : cases) {
        r->ResetTagState();
        plainLog->Runs.clear();
        EXPECT_EQ(Draw(k.text), k.width) << QString::fromUtf16(k.text).toStdString();
        ASSERT_EQ(plainLog->Runs.size(), k.runs.size()) << QString::fromUtf16(k.text).toStdString();
        for (std::size_t i = 0; i < k.runs.size(); ++i) {
            const auto& got = plainLog->Runs[i];
            SCOPED_TRACE(QString::fromUtf16(k.text).toStdString() + " run " + std::to_string(i));
            EXPECT_EQ(got.Text.toStdString(), k.runs[i].text);
            EXPECT_EQ(got.X, k.runs[i].x);
            EXPECT_EQ(got.Y, kY);
            EXPECT_EQ(got.Font.bold(), k.runs[i].bold);
            EXPECT_EQ(got.Color, static_cast<gfx::TColor>(k.runs[i].colour));
        }
    }
    EXPECT_TRUE(shapedLog->Runs.empty());
}

TEST_F(Renderer, OpenTagsPersistUntilReset) {
    Draw(u"<b>");  // nothing drawn, the bold bit stays
    EXPECT_TRUE(plainLog->Runs.empty());
    Draw(u"x");
    Draw(u"<i>y");
    r->ResetTagState();
    Draw(u"z");
    ASSERT_EQ(plainLog->Runs.size(), 3u);
    EXPECT_TRUE(plainLog->Runs[0].Font.bold());
    EXPECT_TRUE(plainLog->Runs[1].Font.bold());
    EXPECT_TRUE(plainLog->Runs[1].Font.italic());
    EXPECT_FALSE(plainLog->Runs[2].Font.bold());
    EXPECT_FALSE(plainLog->Runs[2].Font.italic());
}

TEST_F(Renderer, SmallRaisesAndMonoRowKeepsTheCanvasFontForMissingVariants) {
    const int h = r->metrics.tmHeight;
    Draw(u"a<s>b</s><ms>c<b>d</b></ms>e<u>f");
    ASSERT_EQ(plainLog->Runs.size(), 6u);
    const auto& runs = plainLog->Runs;
    const int full = runs[0].Font.pixelSize();
    EXPECT_EQ(full, 16);
    EXPECT_EQ(runs[1].Font.pixelSize(), 13);  // 16 x 10/12 = 13.33
    EXPECT_EQ(runs[1].Y, kY - h / 4);
    EXPECT_EQ(runs[2].Y, kY);
    EXPECT_EQ(runs[2].Font.family(), "DejaVu Sans Mono");
    // row 25 has no bold variant: the mono font stays, not bold
    EXPECT_EQ(runs[3].Font.family(), "DejaVu Sans Mono");
    EXPECT_FALSE(runs[3].Font.bold());
    EXPECT_EQ(runs[4].Font.family(), "DejaVu Serif");
    EXPECT_TRUE(runs[5].Font.underline());
}

TEST_F(Renderer, CharacterMapModeMapsAndGuardsCodesPastTheMap) {
    TCharMapList map(100);
    map[65].to = 0x05D0;
    r->charMap = &map;
    r->charMapMode = 1;
    int w = 0;
    r->DrawAnsiText(0, kY, {}, std::string("AB\xC8"), w);
    ASSERT_EQ(plainLog->Runs.size(), 1u);
    EXPECT_EQ(plainLog->Runs[0].Text, QString::fromUtf16(u"\u05D0B#"));
    // The conversion guards the same way, and without a map every code is past it.
    EXPECT_EQ(r->CharMapToWide("AB\xC8"), u"\u05D0B#");
    r->charMap = nullptr;
    EXPECT_EQ(r->CharMapToWide("A"), u"#");
    r->charMap = &map;
    EXPECT_EQ(r->WideToCharMap(u"\u05D0x\u2000"), "Ax?");
    EXPECT_EQ(TRenderTxt::StripTags("a<b>b</b>c"), "abc");
    EXPECT_EQ(TRenderTxt::StripTags("x<y"), "x");
}

// The Greek encoding stores both sigmas as "s": what is drawn ends no word in
// a medial sigma, with either Greek font command, and the text is not changed.
TEST_F(Renderer, AWordEndingInSigmaShowsTheFinalForm) {
    TCharMapList greek(256);
    const char* letters = "abgdeiklmnoprstuVw";
    const char16_t wide[] = u"αβγδεικλμνοπρστυςω";
    for (int i = 0; letters[i]; ++i) greek[static_cast<unsigned char>(letters[i])].to = wide[i];
    greek[0x84].to = 0x1F01;  // ἁ
    greek[0x27].to = 0x2019;  // elision mark
    TCharMapList hebrew(256);
    hebrew['s'].to = 0x05E1;
    struct Case {
        const TCharMapList* map;
        const char* stored;
        const char16_t* drawn;  // the runs joined with "|"
    };
    const Case cases[] = {
        {&greek, "logos", u"λογος"},
        {&greek, "o logos kai", u"ο λογος και"},
        {&greek, "s", u"ς"},
        {&greek, "sos", u"σος"},
        {&greek, "\x84gios", u"ἁγιος"},
        {&greek, "logo<b>s</b>", u"λογο|ς"},
        {&greek, "o<i>s</i>a", u"ο|σ|α"},
        {&greek, "logos,<l>kai</l>", u"λογος,|και"},
        {&greek, "pros'", u"προς’"},
        {&greek, "logoV", u"λογος"},
        {&hebrew, "ss", u"סס"},
        {nullptr, "ss", u"ss"},
    };
    // A sublinear line, then the original line with the Modern Greek letter forms.
    for (const bool modern : {false, true}) {
        store->Options.ModernGreek = modern;
        r->SelectFont(0, modern ? 0 : 1, 0);
        for (const Case& c : cases) {
            if (modern && c.map != &greek) continue;
            SCOPED_TRACE(std::string(c.stored) + (modern ? " modern" : ""));
            r->charMap = c.map;
            r->charMapMode = c.map ? 1 : 0;
            plainLog->Runs.clear();
            const std::string stored = c.stored;
            int w = 0;
            r->DrawAnsiText(0, kY, {}, stored, w);
            QStringList runs;
            for (const auto& run : plainLog->Runs) runs += run.Text;
            EXPECT_EQ(runs.join('|').toStdU16String(), std::u16string(c.drawn));
            EXPECT_EQ(stored, c.stored);
            // What a widget or a file takes of the bytes is what is drawn.
            if (c.map && !modern) {
                EXPECT_EQ(r->CharMapToShown(TRenderTxt::StripTags(stored)), runs.join("").toStdU16String());
            }
        }
    }
    // A text its caller widened (a font sample, a hint) is drawn by the same rule.
    r->charMap = nullptr;
    r->charMapMode = 0;
    r->SelectFont(0, 1, 0);
    plainLog->Runs.clear();
    int w = 0;
    r->DrawLine(0, kY, {}, u"\u03BF \u03BB\u03BF\u03B3\u03BF\u03C3 <b>\u03C3</b>\u03BF", w);
    QStringList runs;
    for (const auto& run : plainLog->Runs) runs += run.Text;
    EXPECT_EQ(runs.join('|').toStdU16String(), u"ο λογος |σ|ο");
}

// Widgets show a line's bytes with the same final sigma; what they show goes
// back to the bytes the text stores, a word's last sigma to the plain one.
TEST_F(Renderer, ShownTextGoesBackToTheStoredSigma) {
    TCharMapList greek(256);
    const char* letters = "abgdeiklmnoprstuVw";
    const char16_t wide[] = u"αβγδεικλμνοπρστυςω";
    for (int i = 0; letters[i]; ++i) greek[static_cast<unsigned char>(letters[i])].to = wide[i];
    greek[0x84].to = 0x1F01;  // ἁ
    greek[0x27].to = 0x2019;  // elision mark
    TCharMapList hebrew(256);
    hebrew['s'].to = 0x05E1;
    // A map with the final sigma only keeps its byte.
    TCharMapList finalOnly(256);
    finalOnly['V'].to = 0x03C2;
    finalOnly['a'].to = 0x03B1;
    struct Case {
        const TCharMapList* map;
        const char* stored;
        const char16_t* shown;
        const char* back;
    };
    const Case cases[] = {
        {&greek, "logos", u"λογος", "logos"},
        {&greek, "o logos kai", u"ο λογος και", "o logos kai"},
        {&greek, "s", u"ς", "s"},
        {&greek, "sos", u"σος", "sos"},
        {&greek, "\x84gios", u"ἁγιος", "\x84gios"},
        {&greek, "logos,kai", u"λογος,και", "logos,kai"},
        {&greek, "pros'", u"προς’", "pros'"},
        // The Modern Greek letter forms' byte, as the views shape a word for it.
        {&greek, "logoV", u"λογος", "logos"},
        {&hebrew, "ss", u"סס", "ss"},
        {&finalOnly, "aV", u"ας", "aV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        r->charMap = c.map;
        EXPECT_EQ(r->CharMapToShown(c.stored), std::u16string(c.shown));
        EXPECT_EQ(r->ShownToCharMap(c.shown), c.back);
    }
    r->charMap = nullptr;
}

TEST_F(Renderer, BarsOfSeparateSpansStaySeparateAndAnOpenSpanJoins) {
    const TColor red = BarH1;
    Draw(u"<h1>ab</h1>", 0);
    Draw(u"<h1>cd</h1>", 100);
    auto bars = Fills(red);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].R, (gfx::Rect{0, kY + 2, 20, kY + 3}));
    EXPECT_EQ(bars[1].R, (gfx::Rect{100, kY + 2, 120, kY + 3}));

    canvas.Ops.clear();
    r->ResetTagState();
    Draw(u"<h1>a<b>b</b>c", 0);  // one span over three runs
    Draw(u"d</h1>", 100);        // still open: joins from the last bar's end
    bars = Fills(red);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0].R.Left, 0);
    for (std::size_t i = 1; i < bars.size(); ++i) EXPECT_EQ(bars[i].R.Left, bars[i - 1].R.Right) << i;
    EXPECT_EQ(bars[3].R.Right, 110);

    // h2 and h3 colours; no bars without colour tags
    canvas.Ops.clear();
    r->ResetTagState();
    Draw(u"<h2>a</h2><h3>b</h3>");
    EXPECT_EQ(Fills(BarH2).size(), 1u);
    EXPECT_EQ(Fills(BarH3).size(), 1u);
    canvas.Ops.clear();
    r->colorTags = 0;
    r->ResetTagState();
    plainLog->Runs.clear();
    Draw(u"<h1>a</h1>");
    EXPECT_TRUE(Fills(red).empty());
    EXPECT_EQ(plainLog->Runs[0].Color, 0u);  // no recolouring either
}

TEST_F(Renderer, BackgroundBandsForGAndHl) {
    Draw(u"<g>ab</g><hl>c</hl>");
    const auto g = Fills(BlendColor(0xFFFFFF, 0, 0.15));
    const auto hl = Fills(Settings.Color(clSrchTag));
    ASSERT_EQ(g.size(), 1u);
    ASSERT_EQ(hl.size(), 1u);
    // the lower half of the letters above the baseline (run height 16)
    EXPECT_EQ(g[0].R, (gfx::Rect{0, kY - 2 - 8, 20, kY}));
    EXPECT_EQ(hl[0].R, (gfx::Rect{20, kY - 10, 30, kY}));
    EXPECT_EQ(canvas.BrushColor(), static_cast<gfx::TColor>(Settings.Color(clBgInt)));
}

TEST_F(Renderer, LightColoursFollowTheBackground) {
    r->SetTextClr(0x0000FF);
    EXPECT_EQ(r->palette[0].Light, BlendColor(0xFFFFFF, 0x0000FF, 0.5));
    // The same colour again on another background blends anew.
    Settings.Colors[clBgInt] = 0x000000;
    r->SetTextClr(0x0000FF);
    EXPECT_EQ(r->palette[0].Light, BlendColor(0x000000, 0x0000FF, 0.5));
    EXPECT_EQ(r->palette[1].Light, BlendColor(0x000000, TagBlue, 0.5));
}

TEST_F(Renderer, TruncatesByMeasuredAdvanceAndSkipsLaterRuns) {
    const std::u16string a30(30, u'a');
    struct Case {
        std::u16string text;
        std::vector<std::string> runs;
        int width;
    };
    const std::vector<Case> cases = {
        // 300 px in 250: 22 characters and "..." (220 + 30)
        {a30 + u"<b>zz", {std::string(22, 'a') + "..."}, 250},
        // exactly full, then a run that still fits its 10 px; one more run has no
        // room at all and becomes "..."
        {std::u16string(24, u'a') + u"<b>b</b>c<i>d", {std::string(24, 'a'), "b", "..."}, 280},
        // no room left for a character: the run becomes "..." and the rest is skipped
        {std::u16string(24, u'a') + u"<b>bb</b>c", {std::string(24, 'a'), "..."}, 270},
        // a run well under 100 characters that passes the width is cut as well
        {std::u16string(20, u'a') + u"<b>" + std::u16string(8, u'b'), {std::string(20, 'a'), "bb..."}, 250},
    };
    for (const Case& k : cases) {
        plainLog->Runs.clear();
        r->ResetTagState();
        EXPECT_EQ(Draw(k.text), k.width);
        ASSERT_EQ(plainLog->Runs.size(), k.runs.size());
        for (std::size_t i = 0; i < k.runs.size(); ++i) EXPECT_EQ(plainLog->Runs[i].Text.toStdString(), k.runs[i]);
    }
    // without truncation, and with a zoomed maximum of 500
    plainLog->Runs.clear();
    r->noTruncate = 1;
    EXPECT_EQ(Draw(a30 + a30), 600);
    r->noTruncate = 0;
    // the maximum follows the zoom and print factor of the shared view area
    Shared.Area.Zoom = 2.0;
    Shared.Area.PrintFactor = 1.0;
    EXPECT_EQ(Draw(a30 + a30), 500);
    EXPECT_EQ(plainLog->Runs.back().Text.size(), 50);
    // bar offsets 2 x 1.25 = 2.5 and 3 x 1.25 = 3.75 round to 2 and 4 (half to even)
    Shared.Area.Zoom = 1.25;
    canvas.Ops.clear();
    r->ResetTagState();
    Draw(u"<h1>x</h1>");
    ASSERT_EQ(Fills(BarH1).size(), 1u);
    EXPECT_EQ(Fills(BarH1)[0].R, (gfx::Rect{0, kY + 2, 10, kY + 4}));
    Shared.Area = TViewArea{};
}

// On paper the maximum holds what it holds on the screen: it grows with the
// print preset's font over the screen preset's and with the print scale. (The
// recording backend advances 10 px a character whatever the font.)
TEST_F(Renderer, PrintedMaximumFollowsThePrintPresetsFontOverTheScreens) {
    store->Lines.Line(0).Fonts[1] = TslFont{"DejaVu Sans", -80, 0, 1, 1};   // 4 × the screen's -20
    store->Lines.Line(1).Fonts[1] = TslFont{"DejaVu Serif", -80, 0, 1, 1};  // 5 × the screen's -16
    store->Lines.Line(1).Fonts[2] = TslFont{"DejaVu Serif", 0, 0, 1, 1};    // no size: the rule as on the screen
    struct Case {
        const char* name;
        int target;
        double printFactor;
        int set, row;
        int width;  // of a text of 300 characters, 3000 px
    };
    const Case cases[] = {
        {"screen", 0, 1.0, 0, 1, 250},
        {"preset A, 600 dpi, line 1", 1, 1.0, 0, 1, 1250},
        {"preset A, 1200 dpi, line 1", 1, 2.0, 0, 1, 2500},
        {"preset A, 600 dpi, line 0", 1, 1.0, 0, 0, 1000},
        {"preset B without a size", 2, 1.0, 0, 1, 250},
        {"font set 1 keeps the rule", 1, 1.0, 1, 1, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shared.Area.Target = c.target;
        Shared.Area.Zoom = 1.0;
        Shared.Area.PrintFactor = c.printFactor;
        r->SetupViewFonts(c.set, c.target, c.printFactor);
        r->SelectFont(c.set, c.row, 0);
        r->ResetTagState();
        plainLog->Runs.clear();
        const std::u16string text(300, u'a');
        EXPECT_EQ(Draw(text), c.width);
        ASSERT_EQ(plainLog->Runs.size(), 1u);
        EXPECT_TRUE(plainLog->Runs[0].Text.endsWith("..."));
        // A text that just fits is drawn whole.
        plainLog->Runs.clear();
        EXPECT_EQ(Draw(std::u16string(static_cast<std::size_t>(c.width / kAdvance), u'a')), c.width);
        EXPECT_FALSE(plainLog->Runs[0].Text.endsWith("..."));
    }
    // An "ms" span inside the line keeps the line's maximum (the mono row's own
    // scale, 55 over 16, would leave it 859 px).
    Shared.Area.Target = 1;
    r->SetupViewFonts(0, 1, 1.0);
    r->SelectFont(0, 1, 0);
    r->ResetTagState();
    plainLog->Runs.clear();
    EXPECT_EQ(Draw(std::u16string(90, u'a') + u"<ms>" + std::u16string(30, u'b')), 1200);
    Shared.Area = TViewArea{};
}

TEST_F(Renderer, GivesTheSharedRowLayoutItsLineMetrics) {
    ASSERT_TRUE(Shared.Hooks.LineFontMetrics);
    const TLineFontMetrics m = Shared.Hooks.LineFontMetrics(1);
    const gfx::FontSlot* slot = r->fonts[0].Slot(1, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(m.Ascent, slot->Ascent);
    EXPECT_EQ(m.Height, slot->Height);
    EXPECT_EQ(r->fontRow, 1);
}

TEST_F(Renderer, RightToLeftRunsGoLeftwardsThroughTheShapedPath) {
    r->rightToLeft = 1;
    EXPECT_EQ(Draw(u"ab<b>cde", 200), 50);
    ASSERT_EQ(shapedLog->Runs.size(), 2u);
    EXPECT_TRUE(plainLog->Runs.empty());
    EXPECT_EQ(shapedLog->Runs[0].X, 180);
    EXPECT_EQ(shapedLog->Runs[1].X, 150);
    EXPECT_EQ(r->shaping, 1);

    // flip-word reverses runs unless they start with a digit
    store->Options.Switch14 = true;
    shapedLog->Runs.clear();
    Draw(u"ab<i>12", 200);
    EXPECT_EQ(shapedLog->Runs[0].Text, "ba");
    EXPECT_EQ(shapedLog->Runs[1].Text, "12");

    // right-to-left truncation places the cut run leftwards too
    shapedLog->Runs.clear();
    r->ResetTagState();
    store->Options.Switch14 = false;
    EXPECT_EQ(Draw(std::u16string(20, u'x') + u"<b>" + std::u16string(10, u'y') + u"<i>z", 300), 250);
    ASSERT_EQ(shapedLog->Runs.size(), 2u);
    EXPECT_EQ(shapedLog->Runs[1].Text, "yy...");
    EXPECT_EQ(shapedLog->Runs[1].X, 300 - 250);

    // bars of a span that continues in the next call join towards the left
    canvas.Ops.clear();
    r->ResetTagState();
    Draw(u"<h1>ab", 200);
    Draw(u"cd</h1>", 150);
    const auto bars = Fills(BarH1);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].R, (gfx::Rect{180, kY + 2, 200, kY + 3}));
    EXPECT_EQ(bars[1].R, (gfx::Rect{130, kY + 2, 180, kY + 3}));

    // no complex-script support: plain path, same placement
    AppInfo.NoComplexScript = 1;
    shapedLog->Runs.clear();
    Draw(u"ab", 200);
    AppInfo.NoComplexScript = 0;
    EXPECT_TRUE(shapedLog->Runs.empty());
    ASSERT_EQ(plainLog->Runs.size(), 1u);
    EXPECT_EQ(plainLog->Runs[0].X, 180);
}

TEST_F(Renderer, HitTestGivesTheIndexIntoTheTaggedText) {
    r->hitTest = 1;
    struct Case {
        int x, y, want;
    };
    for (const Case& k : {Case{5, kY, 0}, Case{25, kY, 5}, Case{39, kY - 3, 6}, Case{80, kY, 5},
                          Case{25, kY + 200, -1}, Case{-5, kY, -1}}) {
        r->hitX = k.x;
        r->hitY = k.y;
        r->hitIndex = -1;
        r->ResetTagState();
        Draw(u"ab<b>cd");
        EXPECT_EQ(r->hitIndex, k.want) << k.x << "," << k.y;
    }
    // Right to left from x = 200: "ab" on [180, 200], "cd" on [160, 180]. A run
    // starts at its right edge, so a later run must not take a point that lies in
    // an earlier one.
    r->rightToLeft = 1;
    for (const Case& k : {Case{195, kY, 1}, Case{181, kY, 0}, Case{165, kY, 5}, Case{150, kY, 5},
                          Case{205, kY, -1}}) {
        r->hitX = k.x;
        r->hitY = k.y;
        r->hitIndex = -1;
        r->ResetTagState();
        Draw(u"ab<b>cd", 200);
        EXPECT_EQ(r->hitIndex, k.want) << "rtl " << k.x;
    }
}

TEST_F(Renderer, ClipsToTheRectangleOnlyWhileDrawing) {
    r->clip = 1;
    Draw(u"x");
    ASSERT_EQ(plainLog->Runs.size(), 1u);
    EXPECT_TRUE(plainLog->Runs[0].Clipped);
    EXPECT_FALSE(canvas.HasClip());
}

TEST_F(Renderer, EmptySlotsLeaveTheCanvasFont) {
    r->SelectFont(0, 1, 0);
    const QFont before = canvas.Font();
    r->SelectFont(0, 7, 0);  // never built
    EXPECT_EQ(canvas.Font(), before);
    EXPECT_EQ(r->fontRow, 7);
    EXPECT_THROW(r->SelectFont(3, 0, 0), RangeError);
    EXPECT_THROW(r->SelectFont(0, 27, 0), RangeError);
    r->SetScratchFont("", 18, 2);
    r->SelectScratchFont(2, 4);
    EXPECT_EQ(canvas.Font().family(), "DejaVu Sans");
    EXPECT_EQ(r->fontSet, 2);
}

// Real fonts and the real backends, drawn into an image.
TEST(RendererOnImage, MeasuredWidthIsTheDrawnWidth) {
    ResetSettings();
    ResetFontGlobals();
    SetFactoryItemHeights(ItemHeight);
    TIntLinScope store;
    store->Lines.SetLineCount(2);
    store->Lines.Line(1).Fonts[0] = TslFont{"DejaVu Sans", -24, 0, 1, 1};
    TRenderTxtScope r;
    r->SetupViewFonts(0, 0, 1.0);

    auto inkColumns = [](const QImage& img) {
        int left = 1 << 20, right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair(left, right);
    };
    struct Case {
        std::u16string text;
        bool rtl;
        int x;
    };
    const std::u16string hebrew = u"\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA \u05D1\u05E8\u05D0";
    const std::u16string longLatin = u"In the beginning God created the heaven and the earth";
    for (const Case& k : {Case{hebrew, true, 400}, Case{longLatin, false, 10}, Case{hebrew + hebrew + hebrew, true, 450}}) {
        QImage img(500, 80, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        gfx::Canvas c(&p);
        r->canvas = &c;
        r->rightToLeft = k.rtl;
        r->textAlign = TextAlignBaseline;
        r->SetTextClr(0);
        r->SelectFont(0, 1, 0);
        r->ResetTagState();
        int w = 0;
        r->DrawLine(k.x, 50, {}, k.text, w);
        c.End();
        p.end();
        const auto [left, right] = inkColumns(img);
        EXPECT_LE(w, 250);
        if (k.rtl) {
            EXPECT_NEAR(right + 1, k.x, 3);
            EXPECT_NEAR(left, k.x - w, 2);
        } else {
            EXPECT_NEAR(left, k.x, 2);
            EXPECT_NEAR(right + 1, k.x + w, 3);
        }
    }
}

TEST(RendererAnsiSizes, FollowTheFontInTheCanvas) {
    ResetSettings();
    ResetFontGlobals();
    TranslationFonts[0] = TTrnFont{"DejaVu Sans", -12, 0, 0};
    NoteFonts[0] = TTrnFont{"DejaVu Sans", -30, 0, 0};
    TRenderTxtScope r;
    r->SetupViewFonts(0, 0, 1.0);
    r->SelectFont(0, RowTranslation, 0);
    const int small = r->TextExtentA("Word").cx;
    EXPECT_EQ(r->TextExtentA("Word").cx, small);
    r->SelectFont(0, RowNote, 0);
    const int large = r->TextExtentA("Word").cx;
    EXPECT_GT(large, small);
    EXPECT_EQ(large, r->TextWidthA("Word"));
    r->SelectFont(0, RowTranslation, VarBold);
    EXPECT_EQ(r->TextExtentA("Word").cx, r->TextWidthA("Word"));
    // other backends measure anew
    r->SetBackends(std::make_unique<gfx::RecordingBackend>(7, 16), nullptr);
    EXPECT_EQ(r->TextExtentA("Word").cx, 28);
}

TEST(RendererAnsiSizes, FollowRebuiltFontsAndFontsSetDirectly) {
    ResetSettings();
    ResetFontGlobals();
    TranslationFonts[0] = TTrnFont{"DejaVu Sans", -12, 0, 0};
    TRenderTxtScope r;
    gfx::Canvas c;
    r->canvas = &c;
    r->SetupViewFonts(0, 0, 1.0);
    r->SelectFont(0, RowTranslation, 0);
    const int plain = r->TextExtentA("Word").cx;
    // The same row made again at twice the size.
    r->SetupViewFonts(0, 0, 2.0);
    r->SelectFont(0, RowTranslation, 0);
    const int zoomed = r->TextExtentA("Word").cx;
    EXPECT_GT(zoomed, plain * 3 / 2);
    // A font given to the canvas directly is not taken for the slot it copies.
    c.SetFont(gfx::MakeQFont({-30, 400, false, false, "DejaVu Sans"}));
    EXPECT_GT(r->TextExtentA("Word").cx, zoomed);
    EXPECT_EQ(r->TextExtentA("Word").cx, r->TextWidthA("Word"));
}
