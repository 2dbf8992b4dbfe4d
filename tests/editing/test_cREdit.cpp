// The rich-text panel: palette and colour decoding, runs through a document
// and back, and the panel with its style bar driven by keys and clicks.
#include "editing/cREdit.h"

#include "editing/cREStyleBarShare.h"
#include "platform/qt/RichEdit.h"
#include "render/cREstyleBar.h"
#include "tests/render/GrabImage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vlk;

namespace {

// Writes each run as its character and its style in decimal, so a failed comparison shows which
// character carries which bits: a bold x before a plain y gives "x(1)y(0)".
std::string Styles(const TStyleRuns& runs) {
    std::string s;
    for (const StyleRun& r : runs) s += std::string(1, r.Ch) + "(" + std::to_string(r.Style) + ")";
    return s;
}

} // namespace

// Colours are 0xBBGGRR, with blue in the high byte. Light takes each channel halfway to 255 and
// rounds a half to even: 0xAA (170) gives 212.5, then 212 or 0xD4, which turns 0xAA00AA into
// 0xD480D4.
TEST(REPalette, EntriesAndDecoding) {
    const TREPalette p = MakePalette(0x000000);
    EXPECT_EQ(p.Colors[1], 0xB20000);  // blue 178 (178.5 to even), no red or green
    EXPECT_EQ(p.Colors[2], 0xAA00AA);
    EXPECT_EQ(p.Colors[3], 0x008888);
    EXPECT_EQ(p.Light(0), 0x808080);   // 127.5 to even
    EXPECT_EQ(p.Light(2), 0xD480D4);

    struct Case {
        TColor colour;
        std::uint16_t bits;
    };
    const Case cases[] = {
        {0x000000, 0}, {0xB20000, sbC1}, {0xAA00AA, sbC2}, {0x008888, sbC3}, {0x808080, sbLight},
        {p.Light(1), sbLight | sbC1}, {0xD480D4, sbLight | sbC2}, {p.Light(3), sbLight | sbC3}, {0x123456, 0},
    };
    for (const Case& c : cases) {
        // The start value carries stale sbLight and sbC3 beside two bits that are not colours.
        // DecodeColor has to drop the former and keep the latter, so 0x123456, which matches no
        // entry, must leave just sbBold | 0x4000.
        std::uint16_t style = sbBold | sbLight | sbC3 | 0x4000;
        DecodeColor(p, c.colour, style);
        EXPECT_EQ(style, sbBold | 0x4000 | c.bits) << std::hex << c.colour;
        // The base colour and an unknown colour both decode to no bits, so only the other cases
        // can be checked back through StyleColor.
        if (c.bits) {
            EXPECT_EQ(StyleColor(p, c.bits), c.colour);
        }
    }
    // Equal entries: the first in decoding order wins.
    const TREPalette purple = MakePalette(0xAA00AA);
    std::uint16_t s = 0;
    DecodeColor(purple, 0xAA00AA, s);
    EXPECT_EQ(s, sbC2);
}

// Every bit, alone and with others, survives a trip through a document; bits
// 9..14 only through the format property, bits 0..8 also through their look.
TEST(REDocument, RunsRoundTripForEveryBit) {
    const TLineCodec codec;
    // The second base equals the c2 entry: base text and c2 text look the same there, and only the
    // stored property can tell them apart.
    for (const TColor base : {TColor(0x000000), TColor(0xAA00AA)}) {
        const TREPalette p = MakePalette(base);
        TStyleRuns runs;
        // One run per bit: a carries bit 0, and so on up to o with bit 14, 0x4000.
        for (int k = 0; k < 15; ++k) runs.push_back({static_cast<char>('a' + k), static_cast<std::uint16_t>(1u << k)});
        runs.push_back({'x', sbBold | sbSuper | sbC3 | 0x2000});
        runs.push_back({' ', 0});
        runs.push_back({'\xE9', sbUnderline});
        QTextDocument doc;
        RunsToDocument(runs, doc, p, 0xFFFFFF, 16, codec);
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("abcdefghijklmnox \xC3\xA9"));
        EXPECT_EQ(Styles(DocumentToRuns(doc, p, codec)), Styles(runs)) << std::hex << base;

        // The same look without the property (text pasted from elsewhere).
        QTextDocument pasted;
        QTextCursor c(&pasted);
        for (const StyleRun& r : runs) {
            QTextCharFormat f = StyleFormat(r.Style, p, 0xFFFFFF, 16);
            f.clearProperty(StyleProperty);
            // The cast matters for 0xE9, which is negative where char is signed and would then
            // become another character.
            c.insertText(QString(QChar(static_cast<unsigned char>(r.Ch))), f);
        }
        const TStyleRuns looked = DocumentToRuns(pasted, p, codec);
        // Stops the test on a mismatch, because the loop below indexes looked by the positions of
        // runs.
        ASSERT_EQ(looked.size(), runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // Only bits 0 to 8 have a look. The run k, style 0x400, is thus expected back as 0, or
            // as sbC2 on the purple base.
            std::uint16_t want = runs[i].Style & 0x1FF;
            // Text in the base colour reads as c2 when the base is c2's colour.
            if (base == 0xAA00AA && !(want & (sbLight | sbC1 | sbC2 | sbC3))) want |= sbC2;
            if (base == 0xAA00AA && want == (sbLight | sbC2)) want = sbLight | sbC2;
            EXPECT_EQ(looked[i].Style, want) << i << " base " << std::hex << base;
        }
    }
}

// The field size is in pixels: 16 pixels are 12 points at 96 dots per inch. A superscript shrinks
// to 10 points and is raised by 30 percent of that, 3 points.
TEST(REDocument, SuperscriptSizeAndRaiseFollowTheFieldSize) {
    const TREPalette p = MakePalette(0);
    const QTextCharFormat s = StyleFormat(sbSuper, p, 0xFFFFFF, 16);  // 240 twips
    EXPECT_DOUBLE_EQ(s.fontPointSize(), 10.0);                         // 200 twips
    EXPECT_DOUBLE_EQ(s.baselineOffset(), 30.0);                        // 60 twips of 200
    // Per channel 255 * 0.85 = 216.75, rounded to 217, which is 0xD9.
    const QTextCharFormat g = StyleFormat(sbTint, p, 0xFFFFFF, 16);
    EXPECT_EQ(g.background().color(), QColor(0xD9, 0xD9, 0xD9));       // 15 % toward black
    EXPECT_DOUBLE_EQ(StyleFormat(0, p, 0xFFFFFF, 16).fontPointSize(), 12.0);
}

namespace {

// A window as the word editor holds the panel: synchronised while active.
class PanelWindow : public QWidget {
public:
    // The share gets its bar before BuildButtons, which takes no argument, and is bound to the
    // panel last. Bar and panel are children of the window, which deletes them.
    PanelWindow() {
        auto* layout = new QVBoxLayout(this);
        bar = new tREstyleBar(this);
        panel = new TREdit(this);
        layout->addWidget(bar);
        layout->addWidget(panel);
        share.Bar = bar;
        share.BuildButtons();
        share.Bind(panel);
        QFont f("DejaVu Sans");
        f.setPixelSize(16);
        panel->RichEdit()->document()->setDefaultFont(f);
        resize(420, 120);
    }
    tREstyleBar* bar;
    TREdit* panel;
    // Held by value, so it is destroyed before the QWidget base deletes the bar it points to.
    TREStyleBarShare share;

protected:
    // SyncOn follows the activation of the window, so the two fields stop converting into each
    // other as soon as another window becomes active.
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange) panel->SyncOn = isActiveWindow();
        QWidget::changeEvent(e);
    }
};

class Panel : public ::testing::Test {
protected:
    // The tests rely on SyncOn, which changeEvent sets once the window is really active. The
    // assertions end a test here instead of letting it fail later on unconverted text.
    void SetUp() override {
        w.show();
        QApplication::setActiveWindow(&w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(w.panel->SyncOn);
    }
    // Gives null for a caption no button has. The captions are compared as UTF-8 because the
    // middle dot is one of them.
    QToolButton* Button(const char* caption) {
        for (int i = 0; i < w.bar->BuiltCount(); ++i) {
            QAction* a = w.bar->Button(i);
            if (a && a->text() == QString::fromUtf8(caption))
                return qobject_cast<QToolButton*>(w.bar->widgetForAction(a));
        }
        return nullptr;
    }
    // ASSERT_NE leaves only this helper: after a missing button the calling test records the
    // failure and goes on.
    void Click(const char* caption) {
        QToolButton* b = Button(caption);
        ASSERT_NE(b, nullptr) << caption;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // With everything selected, the first key replaces the old text. Keys arrive one by one, so
    // the panel also meets half-typed states such as "<b" before its ">".
    void TypeTags(const QString& text) {
        w.panel->EditLine()->setFocus();
        w.panel->EditLine()->selectAll();
        QTest::keyClicks(w.panel->EditLine(), text);
    }
    // from becomes the anchor and to the caret; equal values give a bare caret.
    void Select(int from, int to) {
        QTextCursor c(w.panel->RichEdit()->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        w.panel->RichEdit()->setTextCursor(c);
    }
    // QTextCursor::charFormat describes the character before the cursor, hence the cursor one past
    // pos.
    QTextCharFormat FormatAt(int pos) {
        QTextCursor c(w.panel->RichEdit()->document());
        c.setPosition(pos + 1);
        return c.charFormat();
    }
    QString Tags() const { return w.panel->EditLine()->text(); }

    PanelWindow w;
};

} // namespace

TEST_F(Panel, TagsTypedFormatTheRichEdit) {
    TypeTags("<b>x</b>y");
    EXPECT_EQ(w.panel->RichEdit()->toPlainText(), "xy");
    EXPECT_EQ(FormatAt(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(1).fontWeight(), QFont::Normal);
    EXPECT_EQ(w.panel->TaggedText(), "<b>x</b>y");
    vlk::test::SaveGrab(w, "editing-panel");
}

TEST_F(Panel, StyleButtonsOnASelectionRewriteTheTags) {
    TypeTags("abcd");
    w.panel->RichEdit()->setFocus();
    Select(1, 3);
    Click("i");
    Click("b");
    // Tags are written in bit order, not click order: i was clicked first, yet <b> stands before
    // <i>.
    EXPECT_EQ(Tags(), "a<b><i>bc</b></i>d");
    EXPECT_EQ(w.panel->RichEdit()->textCursor().selectedText(), "bc");  // the selection stays

    Select(0, 2);
    Click("c2");
    EXPECT_EQ(FormatAt(0).foreground().color(), QColor(0xAA, 0x00, 0xAA));
    Click("L");
    EXPECT_EQ(FormatAt(0).foreground().color(), QColor(0xD4, 0x80, 0xD4));
    // The selection covered a and b. Light and c2 open at a, bold and italic join at b, light and
    // c2 close before c, and the other two close before d. Tags that change at the same place go
    // in bit order.
    EXPECT_EQ(Tags(), "<l><c2>a<b><i>b</l></c2>c</b></i>d");
}

// The typed tags cover all fifteen bits. The n button clears bits 0 to 9, ms being bit 9, and
// leaves the five from hl to A, which are closed at the end of the text.
TEST_F(Panel, NormalClearsTheShownStylesAndMsOnly) {
    TypeTags("<b><i><u><l><s><g><c1><c2><c3><ms><hl><h1><h2><h3><A>x");
    Select(0, 1);
    Click("n");
    EXPECT_EQ(Tags(), "<hl><h1><h2><h3><A>x</hl></h1></h2></h3></A>");
}

TEST_F(Panel, InsertButtonsPutRaisedCharactersAtTheCaret) {
    TypeTags("ab");
    w.panel->RichEdit()->setFocus();
    Select(1, 1);
    Click("(p)");
    EXPECT_EQ(Tags(), "a<s>(p)</s>b");
    // The caret was at 1 and moves past the three inserted characters.
    EXPECT_EQ(w.panel->RichEdit()->textCursor().position(), 4);
    EXPECT_FALSE(w.panel->RichEdit()->textCursor().hasSelection());
    Click("\xC2\xB7");  // typed at the caret: takes the style before it
    EXPECT_EQ(w.panel->TaggedText(), "a<s>(p)\xB7</s>b");
}

TEST_F(Panel, ButtonsFollowTheCaret) {
    TypeTags("a<b>b</b><c3>c</c3>");
    const auto down = [&](const char* c) { return Button(c)->isChecked(); };
    // The buttons show the style of the character before the caret: position 2 reads the b,
    // position 3 the c. At position 0 nothing stands before it, and the plain a leaves all nine
    // up.
    Select(2, 2);  // after the bold b
    EXPECT_TRUE(down("b"));
    EXPECT_FALSE(down("c3"));
    Select(3, 3);
    EXPECT_FALSE(down("b"));
    EXPECT_TRUE(down("c3"));
    Select(0, 0);
    for (const char* c : {"b", "i", "u", "s", "L", "bg", "c1", "c2", "c3"}) EXPECT_FALSE(down(c)) << c;
}

TEST_F(Panel, TypingKeepsHiddenStylesAndEnterInsertsNothing) {
    TypeTags("<hl>ab</hl>");
    w.panel->RichEdit()->setFocus();
    Select(1, 1);
    QTest::keyClicks(w.panel->RichEdit(), "x");
    EXPECT_EQ(Tags(), "<hl>axb</hl>");

    int entered = 0;
    QObject::connect(w.panel, &TREdit::OnRichEditKeyDown, [&](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return) ++entered;
    });
    // Enter is still reported to the owner through the signal, but the document must stay a single
    // block.
    QTest::keyClick(w.panel->RichEdit(), Qt::Key_Return);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(w.panel->RichEdit()->document()->blockCount(), 1);
    EXPECT_EQ(Tags(), "<hl>axb</hl>");

    // A pasted line break becomes a blank.
    w.panel->RichEdit()->insertPlainText("1\n2");
    EXPECT_EQ(w.panel->RichEdit()->document()->blockCount(), 1);
    EXPECT_EQ(w.panel->TaggedText(), "<hl>ax1 2b</hl>");
}

TEST_F(Panel, BytesPassThroughTheLinesCharacterMap) {
    TCharMapList map(256);
    map['a'].to = 0x03B1;  // alpha
    map['b'].to = 0x03B2;  // beta
    map[0xE1].to = 0x1F00;
    // The codec holds only a pointer, so the map has to outlive the conversions made with it.
    TLineCodec codec;
    codec.Map = &map;
    w.panel->SetCodec(codec);
    // Switched off first, so that the assertion after Clear proves Clear itself turned it on.
    w.panel->SyncOn = false;
    w.panel->Clear();  // leaves SyncOn set
    ASSERT_TRUE(w.panel->SyncOn);
    // Filling Runs directly changes neither field; SyncFromRuns carries the runs into the rich
    // edit as characters and into the tags as bytes.
    w.panel->Runs = {{'a', 0}, {'\xE1', sbBold}, {'b', 0}};
    w.panel->SyncFromRuns();
    EXPECT_EQ(w.panel->RichEdit()->toPlainText(), QString::fromUtf8("\xCE\xB1\xE1\xBC\x80\xCE\xB2"));
    EXPECT_EQ(w.panel->TaggedText(), "a<b>\xE1</b>b");
    // Greek typed in the rich edit is stored as the map's bytes.
    Select(3, 3);
    w.panel->RichEdit()->setFocus();
    // The event is built by hand with key code 0, since the character travels in its text and not
    // in a key code.
    QKeyEvent alpha(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xCE\xB1"));
    QApplication::sendEvent(w.panel->RichEdit(), &alpha);
    EXPECT_EQ(w.panel->TaggedText(), "a<b>\xE1</b>ba");
}

// SyncOn gates the conversion only. The new tags do not reach the rich edit, while OnEditChange
// still fires once.
TEST_F(Panel, WithoutSyncTheEditLineConvertsNothing) {
    TypeTags("<b>x</b>");
    w.panel->SyncOn = false;
    int changes = 0;
    QObject::connect(w.panel, &TREdit::OnEditChange, [&] { ++changes; });
    w.panel->EditLine()->setText("<i>other</i>");
    EXPECT_EQ(w.panel->RichEdit()->toPlainText(), "x");
    EXPECT_EQ(changes, 1);  // the owner still hears of the change
}
