/*
 * Tests the small HTML dialect on two levels: DrawHTMLText, which lays out and optionally paints a
 * text, and TUniHTMLabel, the widget built on it. A layout call takes a THTMLDrawArgs and fills a
 * THTMLDrawResult with sizes, anchors and one run per piece of text. Expected positions are not
 * fixed numbers but are computed from the same font's metrics, so they follow the installed font.
 * Painted results are checked by looking for pure colours in an image, and the widget tests send
 * mouse events at points worked out from those metrics.
 */
#include "render/UHTMLabel.h"
#include "tests/render/GrabImage.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

using namespace vlk;

namespace {

// The size is set in pixels, so the base font does not depend on the screen's resolution. Sizes
// given in the markup are points and do.
QFont BaseFont(int px = 13) {
    QFont f("DejaVu Sans");
    f.setPixelSize(px);
    return f;
}

int Adv(const QString& s, const QFont& f = BaseFont()) { return QFontMetrics(f).horizontalAdvance(s); }
// One text line is as high as the font's line spacing; expected heights are multiples of this.
int H(const QFont& f = BaseFont()) { return QFontMetrics(f).lineSpacing(); }
QFont Bold() {
    QFont f = BaseFont();
    f.setBold(true);
    return f;
}

// Lays the text out without a painter, so nothing is drawn and only the result is filled. The
// images are passed as a pointer and must outlive the call.
THTMLDrawResult Measure(const QString& text, int width, bool wrap = true, const QVector<QPixmap>* images = nullptr) {
    THTMLDrawArgs a;
    a.Text = text;
    a.Rect = QRect(0, 0, width, 1000);
    a.Font = BaseFont();
    a.WordWrap = wrap;
    a.Images = images;
    THTMLDrawResult r;
    DrawHTMLText(nullptr, a, r);
    return r;
}

// x of the first run with this text, -1 when none.
int RunX(const THTMLDrawResult& r, const QString& text) {
    for (const THTMLRun& run : r.Runs)
        if (run.Text == text) return run.Box.x();
    return -1;
}

// One line of the markup table. The expected sizes are callables, worked out when the row is
// checked, and the optional last check receives the whole result for run positions or plain text.
struct Row {
    const char* name;
    QString markup;
    int width;
    std::function<int()> xsize, ysize;
    int lines;
    std::function<void(const THTMLDrawResult&)> more = nullptr;
    bool wrap = true;
};

} // namespace

TEST(HTMLText, MarkupTableMeasuresAsItDraws) {
    // The picture is 20 pixels wide and 30 high, so a line holding it is as high as the larger of
    // 30 and the text line.
    const QVector<QPixmap> images = [] {
        QPixmap pm(20, 30);
        pm.fill(Qt::green);
        return QVector<QPixmap>{pm};
    }();
    // Wide enough that these short texts break only where the markup says so.
    const int wide = 400;
    // Text starts at x = 1 and XSize is the widest line plus 2, except for the empty text, which
    // has width 0 and no lines but still the height of one. FONT SIZE is in points: at 96 dots per
    // inch, 12 pt is 12 x 96 / 72 = 16 pixels, and 20 pt is 26.67, rounded to 27. SUB and SUP each
    // add a quarter of the line height in whole pixels, so a line of 15 would become 15 + 2 x 3 =
    // 21.
    const std::vector<Row> rows = {
        {"plain text wraps at blanks", "alpha beta gamma", Adv("alpha ") + Adv("beta ") + Adv("gamma") - 1,
         [] { return std::max(Adv("alpha ") + Adv("beta"), Adv("gamma")) + 2; }, [] { return 2 * H(); }, 2,
         [](const THTMLDrawResult& r) { EXPECT_EQ(RunX(r, "gamma"), 1); }},
        {"a word half plain, half bold is not split", "aaaa bb<B>cc</B>", Adv("aaaa ") + Adv("bb") + 1,
         [] { return Adv("aaaa ") + Adv("bb") + Adv("cc", Bold()) + 2; }, [] { return H(); }, 1,
         [](const THTMLDrawResult& r) { EXPECT_EQ(RunX(r, "cc"), 1 + Adv("aaaa ") + Adv("bb")); }},
        {"no wrap ends in an ellipsis", "alpha beta gamma delta", 60,
         [] { return Adv(QFontMetrics(BaseFont()).elidedText("alpha beta gamma delta", Qt::ElideRight, 59)) + 2; },
         [] { return H(); }, 1,
         [](const THTMLDrawResult& r) {
             // The text is cut to 59 pixels, the width of 60 less the one pixel at the left, and
             // stays a single run instead of one per word.
             ASSERT_EQ(r.Runs.size(), 1);
             EXPECT_EQ(r.Runs[0].Text, QFontMetrics(BaseFont()).elidedText("alpha beta gamma delta", Qt::ElideRight, 59));
             EXPECT_TRUE(r.Runs[0].Text.endsWith(QChar(0x2026)));
         },
         false},
        {"BR and HR end lines", "one<BR>two<HR>three", wide,
         [] { return std::max({Adv("one"), Adv("two"), Adv("three")}) + 2; }, [] { return 3 * H(); }, 3,
         [](const THTMLDrawResult& r) { EXPECT_EQ(r.PlainText, "one\rtwothree"); }},
        {"P ALIGN right, then center with INDENT", "<P ALIGN=\"right\">ab</P><p align=\"center\" indent=\"4\">cd</P>",
         200, [] { return std::max(Adv("ab"), Adv("cd") + 4) + 2; }, [] { return 2 * H(); }, 2,
         [](const THTMLDrawResult& r) {
             // Right-aligned text ends at the full width, without the left pixel. Centred text is
             // centred in the whole 200 pixels and then moved by that pixel and the indent: a 16
             // pixel wide "cd" would start at 1 + 92 + 4 = 97.
             EXPECT_EQ(RunX(r, "ab"), 200 - Adv("ab"));
             EXPECT_EQ(RunX(r, "cd"), 1 + (200 - Adv("cd")) / 2 + 4);
         }},
        {"UL/LI at two levels, 12 px each", "<UL><LI>a</LI><UL><LI>b</LI></UL></UL>", wide,
         [] { return 36 + Adv("b") + 2; }, [] { return 2 * H(); }, 2,
         [](const THTMLDrawResult& r) {
             // The first level's text already stands 24 pixels in; the nested level adds 12 more.
             EXPECT_EQ(RunX(r, "a"), 1 + 24);
             EXPECT_EQ(RunX(r, "b"), 1 + 36);
         }},
        {"SUB and SUP raise the line height", "a<SUB>b</SUB><SUP>c</SUP>", wide,
         [] { return Adv("a") + Adv("b") + Adv("c") + 2; }, [] { return H() + 2 * (H() / 4); }, 1},
        {"FONT SIZE 3 is 12 pt", "<FONT SIZE=\"3\">ab</FONT>", wide, [] { return Adv("ab", BaseFont(16)) + 2; },
         [] { return H(BaseFont(16)); }, 1},
        {"FONT SIZE 20 is 20 pt", "<FONT SIZE=\"20\">ab</FONT>", wide, [] { return Adv("ab", BaseFont(27)) + 2; },
         [] { return H(BaseFont(27)); }, 1},
        {"&amp; shows one ampersand", "a&amp;b", wide, [] { return Adv("a&b") + 2; }, [] { return H(); }, 1},
        {"&permil; alone", "&permil;", wide, [] { return Adv(QString(QChar(0x2030))) + 2; }, [] { return H(); }, 1},
        {"a single & takes no width", "a&bc", wide, [] { return Adv("abc") + 2; }, [] { return H(); }, 1,
         [](const THTMLDrawResult& r) { EXPECT_EQ(r.PlainText, "abc"); }},
        {"Z hides its text", "ab<Z>hidden</Z>cd", wide, [] { return Adv("ab") + Adv("cd") + 2; }, [] { return H(); }, 1},
        {"IND moves the pen forward", "a<IND X=\"40\">b", wide, [] { return 40 + Adv("b") + 2; }, [] { return H(); }, 1,
         [](const THTMLDrawResult& r) { EXPECT_EQ(RunX(r, "b"), 41); }},
        {"OF sets a left offset until /O", "<OF X=\"20\">a<BR>b<BR></OF>c", wide, [] { return 20 + Adv("a") + 2; },
         [] { return 3 * H(); }, 3,
         [](const THTMLDrawResult& r) {
             // The offset survives the line break inside the tag pair, and the closing tag puts
             // the next line back at x = 1.
             EXPECT_EQ(RunX(r, "a"), 21);
             EXPECT_EQ(RunX(r, "b"), 21);
             EXPECT_EQ(RunX(r, "c"), 1);
         }},
        {"an image-list picture widens the line", "<IMG SRC=\"IDX:0\">x", wide, [] { return 20 + Adv("x") + 2; },
         [] { return std::max(30, H()); }, 1},
        {"an image-list number past the list is missing", "<IMG SRC=\"IDX:1\">x", wide, [] { return Adv("x") + 2; },
         [] { return H(); }, 1},
        {"a remote picture takes no room", "a<IMG SRC=\"http://127.0.0.1:9/x.png\">b", wide,
         [] { return Adv("a") + Adv("b") + 2; }, [] { return H(); }, 1},
        {"an unclosed < ends the text", "ab<cd", wide, [] { return Adv("ab") + 2; }, [] { return H(); }, 1},
        {"a < with one character at the end is dropped", "ab<c", wide, [] { return Adv("ab") + 2; }, [] { return H(); }, 1},
        {"an attribute without its closing quote has no value", "<FONT SIZE=\"20>ab</FONT>", wide,
         [] { return Adv("ab") + 2; }, [] { return H(); }, 1},
        {"the empty text", "", wide, [] { return 0; }, [] { return H(); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The time limit covers each row, so a remote picture may not hold up the layout while
        // waiting for the network.
        const auto start = std::chrono::steady_clock::now();
        const THTMLDrawResult r = Measure(row.markup, row.width, row.wrap, &images);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(r.XSize, row.xsize());
        EXPECT_EQ(r.YSize, row.ysize());
        EXPECT_EQ(r.LineCount, row.lines);
        if (row.more) row.more(r);
    }
}

TEST(HTMLText, EntitiesAndTagsNeverHang) {
    // Broken markup: repeated entities, unclosed tags and quotes, and lists that are never ended.
    // What matters is that the layout returns; the exact size is left open.
    for (const QString& s : {QString("&amp;amp;amp;"), QString("<<<<"), QString("<A HREF=\"x>y"), QString("&&&&"),
                             QString("<#<#>>"), QString("<UL><UL><LI><LI><LI>")}) {
        const THTMLDrawResult r = Measure(s, 100);
        EXPECT_GE(r.YSize, 0) << s.toStdString();
    }
    // Replaced until none is left: "&&amp;" gives "&&&", which shows one ampersand.
    EXPECT_EQ(Measure("&amp;amp;", 400).PlainText, "&");
}

TEST(HTMLText, AnchorsAreNumberedAndHitTested) {
    THTMLDrawArgs a;
    a.Text = "<A HREF=\"one\">first</A> and <A HREF=\"two\">second</A>";
    a.Rect = QRect(0, 0, 400, 100);
    a.Font = BaseFont();
    THTMLDrawResult r;
    // No point is set yet, so no anchor is hit, but the anchors are still counted.
    EXPECT_FALSE(DrawHTMLText(nullptr, a, r));
    EXPECT_EQ(r.AnchorCount, 2);
    // The left pixel plus everything before the second link; the test point then lies three pixels
    // inside it.
    const int x2 = 1 + Adv("first") + Adv(" and ");
    a.Point = QPoint(x2 + 3, 5);
    EXPECT_TRUE(DrawHTMLText(nullptr, a, r));
    EXPECT_EQ(r.AnchorValue, "two");
    // Anchors are numbered from 1 in text order, so the second link is 2. The same numbers are
    // used for HoverAnchor and FocusAnchor in the arguments.
    EXPECT_EQ(r.HoverAnchor, 2);
    EXPECT_EQ(r.HoverRect, QRect(x2, 0, Adv("second"), H()));
    a.Point = QPoint(1 + Adv("first") + 2, 5);  // on " and "
    EXPECT_FALSE(DrawHTMLText(nullptr, a, r));
}

namespace {

// Paints onto a white image of the rectangle's size, so any other colour comes from the text. The
// arguments are taken by value and the caller's copy stays as it was.
QImage Draw(THTMLDrawArgs a, THTMLDrawResult& r) {
    QImage img(a.Rect.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DrawHTMLText(&p, a, r);
    return img;
}

// The longest horizontal stretch of pure link-blue pixels in the rows below
// the run's baseline.
int UnderlineLength(const QImage& img, const THTMLRun& run) {
    // A stretch is counted along one row and starts again at the first pixel of another colour.
    // Smoothed letter parts below the baseline give short stretches at most, while an underline
    // gives one nearly as long as the run. The result is 0 when there is none, and the image
    // height bounds the scan for a run that reaches past the bottom.
    int best = 0;
    for (int y = run.Baseline + 1; y < run.Box.bottom() && y < img.height(); ++y) {
        int n = 0;
        for (int x = run.Box.left(); x < run.Box.right(); ++x)
            if (img.pixelColor(x, y) == QColor(Qt::blue)) best = std::max(best, ++n);
            else n = 0;
    }
    return best;
}

} // namespace

TEST(HTMLText, HoverUnderlinesOnlyTheHoveredAnchorAndFocusFramesItsRuns) {
    THTMLDrawArgs a;
    a.Text = "<A HREF=\"one\">first</A> and <A HREF=\"two\">second</A>";
    a.Rect = QRect(0, 0, 300, 40);
    a.Font = BaseFont();
    // The hovered and focused anchors are given by number here, with no mouse point.
    a.Hover = true;
    a.HoverAnchor = 2;
    a.FocusAnchor = 1;
    THTMLDrawResult r;
    const QImage img = Draw(a, r);
    ASSERT_EQ(r.Runs.size(), 4);  // "first", " ", "and ", "second"
    EXPECT_EQ(UnderlineLength(img, r.Runs[0]), 0);
    // Three quarters of the run's width is too long for a letter part, yet does not demand an
    // underline exact to the pixel.
    EXPECT_GT(UnderlineLength(img, r.Runs[3]), r.Runs[3].Box.width() * 3 / 4);
    EXPECT_EQ(r.FocusAnchorValue, "one");
    // The focus frame runs one pixel left of the first anchor's run.
    int dark = 0;
    // Looks at the single pixel column left of the run, where the text itself does not draw. A few
    // dark pixels are enough, so a dotted frame passes as well as a solid one.
    for (int y = r.Runs[0].Box.top(); y < r.Runs[0].Box.bottom(); ++y)
        if (qGray(img.pixel(r.Runs[0].Box.left() - 1, y)) < 100) ++dark;
    EXPECT_GT(dark, 2);
}

TEST(HTMLText, Colours) {
    EXPECT_EQ(HTMLColor("#FF0000"), QColor(255, 0, 0));
    // Colour names need the "cl" prefix and ignore case. Unknown names, and "teal" without the
    // prefix, give black.
    EXPECT_EQ(HTMLColor("clnavy"), QColor(0, 0, 128));
    EXPECT_EQ(HTMLColor("CLNAVY"), QColor(0, 0, 128));
    EXPECT_EQ(HTMLColor("cl3ddkshadow").rgb(), QApplication::palette().color(QPalette::Shadow).rgb());
    EXPECT_EQ(HTMLColor("clnosuchcolour"), QColor(Qt::black));
    EXPECT_EQ(HTMLColor("teal"), QColor(Qt::black));

    THTMLDrawArgs a;
    a.Text = "<FONT COLOR=\"#FF0000\">MMMM</FONT> <FONT BGCOLOR=\"clnavy\">MM</FONT>";
    a.Rect = QRect(0, 0, 200, 30);
    a.Font = BaseFont();
    THTMLDrawResult r;
    const QImage img = Draw(a, r);
    ASSERT_EQ(r.Runs.size(), 3);  // "MMMM", " ", "MM"
    bool red = false;
    // Letter edges are blended with the background, so the whole row is searched for one pixel of
    // full red, three pixels above the baseline where the stems of the M are.
    for (int x = r.Runs[0].Box.left(); x < r.Runs[0].Box.right(); ++x)
        red = red || img.pixelColor(x, r.Runs[0].Baseline - 3) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    // One pixel inside the run's top left corner lies above the letters, so it shows the
    // background colour.
    EXPECT_EQ(img.pixelColor(r.Runs[2].Box.left() + 1, r.Runs[2].Box.top() + 1), QColor(0, 0, 128));
}

TEST(HTMLText, StripHTMLTagsKeepsLineBreaks) {
    // BR and HR both become a line feed here, unlike PlainText, where BR is a carriage return and
    // HR leaves nothing.
    EXPECT_EQ(StripHTMLTags("<B>a</B><br>b<HR>c<FONT COLOR=\"#FF0000\">d</FONT>"), "a\nb\ncd");
}

// ---- the label widget

namespace {

// A shown label with the font that the expected positions are measured in. Tests that depend on
// another size resize it afterwards.
struct Label {
    Label() {
        l.setFont(BaseFont());
        l.resize(300, 40);
        l.show();
    }
    TUniHTMLabel l;
};

// Stands in for the desktop's link handler and records what would be opened. QDesktopServices
// calls the slot by name, which needs Q_OBJECT and the moc file included at the end.
class UrlSpy : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

} // namespace

TEST(HTMLLabel, AutoSizingOfEmptyAndWrappedText) {
    Label e;
    e.l.SetAutoSizing(true);
    // An empty label still gets one line, plus the 6 pixels that auto-sizing adds to the text
    // height.
    EXPECT_EQ(e.l.height(), H() + 6);

    Label w;
    w.l.resize(80, 20);
    w.l.SetHTMLText("alpha beta gamma delta epsilon");
    // Sizing works out the layout at once, so LastLayout can be read without painting first. With
    // wrapped text only the height follows; the width of 80 stays.
    w.l.SetAutoSizing(true);
    EXPECT_GT(w.l.LastLayout().LineCount, 1);
    EXPECT_LE(w.l.LastLayout().XSize, 80);
    EXPECT_EQ(w.l.height(), w.l.LastLayout().LineCount * H() + 6);
    EXPECT_EQ(w.l.width(), 80);
    vlk::test::SaveGrab(w.l, "controls-htmlabel-wrapped");

    // Vertical alignment within a fixed height; none when the label sizes its height.
    Label v;
    v.l.resize(200, 100);
    v.l.SetHTMLText("middle");
    v.l.SetVAlignment(TUniHTMLabel::tvaCenter);
    // Painting lays the text out again with the new alignment, so each check of a run's position
    // comes after a grab.
    v.l.grab();
    ASSERT_EQ(v.l.LastLayout().Runs.size(), 1);
    // With a line height of 15 the text would start at (100 - 15) / 2 = 42 when centred and at 85
    // when at the bottom.
    EXPECT_EQ(v.l.LastLayout().Runs[0].Box.top(), (100 - H()) / 2);
    v.l.SetVAlignment(TUniHTMLabel::tvaBottom);
    v.l.grab();
    EXPECT_EQ(v.l.LastLayout().Runs[0].Box.top(), 100 - H());
    v.l.SetAutoSizing(true);
    v.l.grab();
    EXPECT_EQ(v.l.height(), H() + 6);
    // The bottom alignment is still set, but once the label sizes its own height the text starts
    // at the top.
    EXPECT_EQ(v.l.LastLayout().Runs[0].Box.top(), 0);
}

TEST(HTMLLabel, MovingBetweenAnchorsEntersWithoutExit) {
    Label t;
    t.l.SetHTMLText("<A HREF=\"one\">one</A><A HREF=\"two\">two</A> plain");
    std::vector<QString> log;
    QObject::connect(&t.l, &TUniHTMLabel::OnAnchorEnter, [&](QObject*, const QString& v) { log.push_back("enter " + v); });
    QObject::connect(&t.l, &TUniHTMLabel::OnAnchorExit, [&](QObject*, const QString& v) { log.push_back("exit " + v); });
    const int y = H() / 2;
    QTest::mouseMove(&t.l, QPoint(1 + Adv("one") / 2, y));
    // A second move within the same link must not report it again.
    QTest::mouseMove(&t.l, QPoint(1 + Adv("one") / 2 + 1, y));
    // The two links touch, so the mouse goes straight from one to the other: the second is entered
    // and no exit is reported for the first.
    QTest::mouseMove(&t.l, QPoint(1 + Adv("one") + Adv("two") / 2, y));
    EXPECT_EQ(t.l.cursor().shape(), Qt::PointingHandCursor);
    // Moving onto plain text reports the exit, with an empty value and not that of the link just
    // left.
    QTest::mouseMove(&t.l, QPoint(1 + Adv("onetwo ") + Adv("plain") / 2, y));
    EXPECT_EQ(log, std::vector<QString>({"enter one", "enter two", "exit "}));
    EXPECT_NE(t.l.cursor().shape(), Qt::PointingHandCursor);
}

TEST(HTMLLabel, ClickedLinksOpenOnlyWebAndMailAddresses) {
    UrlSpy spy;
    // The file and ftp schemes are caught too, so a link that was opened against the rule would
    // land in the spy and fail the test instead of starting a program.
    for (const char* scheme : {"http", "https", "mailto", "file", "ftp"})
        QDesktopServices::setUrlHandler(scheme, &spy, "open");
    struct Case {
        QString value;
        bool opened;
        bool clicked;
    };
    // There are three outcomes. A web or mail address is opened, whatever the case of its scheme;
    // a value without such a form, like "entry12", is passed to OnAnchorClick; the rest do
    // neither, among them a mail address that is not at the start and a web address with a blank
    // in it.
    for (const Case& c : {Case{"mailto:a@b", true, false}, Case{"https://x", true, false},
                          Case{"HTTP://example.org/a", true, false}, Case{"file:///etc/passwd", false, false},
                          Case{"ftp://host/x", false, false}, Case{"see mailto:a@b", false, false},
                          Case{"https://bad host", false, false}, Case{"entry12", false, true}}) {
        SCOPED_TRACE(c.value.toStdString());
        Label t;
        t.l.SetHTMLText("<A HREF=\"" + c.value + "\">link</A>");
        std::vector<QString> clicks;
        QObject::connect(&t.l, &TUniHTMLabel::OnAnchorClick, [&](QObject*, const QString& v) { clicks.push_back(v); });
        // The spy lives through all cases, so the previous case's address has to go before the
        // click.
        spy.opened.clear();
        QTest::mouseClick(&t.l, Qt::LeftButton, {}, QPoint(1 + Adv("link") / 2, H() / 2));
        EXPECT_EQ(spy.opened.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(clicks, c.clicked ? std::vector<QString>{c.value} : std::vector<QString>{});
    }
    // The handlers are registered for the whole process, while the spy is local to this test; left
    // in place, they would point at a destroyed object.
    for (const char* scheme : {"http", "https", "mailto", "file", "ftp"}) QDesktopServices::unsetUrlHandler(scheme);
}

TEST(HTMLLabel, WithoutHoverEveryAnchorIsUnderlinedInTheLinkColour) {
    Label t;
    t.l.SetHTMLText("<A HREF=\"a\">first</A> <A HREF=\"b\">second</A>");
    const QImage img = t.l.grab().toImage();
    const auto& runs = t.l.LastLayout().Runs;
    ASSERT_EQ(runs.size(), 3);
    // Run 1 is the blank between the links, so the links are runs 0 and 2.
    EXPECT_GT(UnderlineLength(img, runs[0]), runs[0].Box.width() * 3 / 4);
    EXPECT_GT(UnderlineLength(img, runs[2]), runs[2].Box.width() * 3 / 4);
    vlk::test::SaveGrab(t.l, "controls-htmlabel-links");
}

TEST(HTMLLabel, HintTexts) {
    Label t;
    t.l.SetHTMLText("<A HREF=\"ref\">word</A><BR>line<HR>end");
    const QPoint onAnchor(1 + Adv("word") / 2, H() / 2);
    // Without any of the hint options there is no hint, even over a link.
    EXPECT_EQ(t.l.HintAt(onAnchor), "");
    t.l.AnchorHint = true;
    // The handler gets the link's value by reference and can change the hint before it is
    // returned.
    QObject::connect(&t.l, &TUniHTMLabel::OnAnchorHint, [](QObject*, QString& v) { v += "!"; });
    QPoint at;
    EXPECT_EQ(t.l.HintAt(onAnchor, &at), "ref!");
    // The hint's place is in screen coordinates, 10 pixels right of the mouse and 10 above it.
    EXPECT_EQ(at, t.l.mapToGlobal(onAnchor) + QPoint(10, -10));
    t.l.HintShowFull = true;
    // This point is right of the short lines and so on no link; the whole text is the hint, with
    // its tags stripped and BR and HR as line breaks. With HTMLHint set, the same point gives the
    // markup unchanged.
    EXPECT_EQ(t.l.HintAt(QPoint(250, 30)), "word\nline\nend");
    t.l.HTMLHint = true;
    EXPECT_EQ(t.l.HintAt(QPoint(250, 30)), "<A HREF=\"ref\">word</A><BR>line<HR>end");
    EXPECT_EQ(t.l.Version(), "1.0.0.0");
}

#include "test_UHTMLabel.moc"
