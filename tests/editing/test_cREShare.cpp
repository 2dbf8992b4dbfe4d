// Markup runs: tagged text <-> runs, run insertion, and a document's text in
// translation control bytes (the Memo's save).
#include "editing/cREShare.h"

#include "platform/qt/RichTextSink.h"
#include "render/UWtext.h"
#include "tests/render/TextFixture.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace vlk;

namespace {

std::string Styles(const TStyleRuns& runs) {
    std::string s;
    for (const StyleRun& r : runs) s += std::string(1, r.Ch) + "(" + std::to_string(r.Style) + ")";
    return s;
}

} // namespace

TEST(REShare, TaggedTextAndRuns) {
    struct Case {
        const char* tagged;
        const char* runs;   // char(style) per run
        const char* back;   // written back
    };
    const Case cases[] = {
        {"<c1>x</c1>", "x(64)", "<c1>x</c1>"},
        {"<abcd>x", "x(0)", "x"},                       // the name read is "abd"
        {"a<b", "a(0)", "a"},                           // an unclosed tag is dropped
        {"<ms>m</ms>", "m(512)", "<ms>m</ms>"},
        {"<b>a<i>b</b>c</i>", "a(1)b(3)c(2)", "<b>a<i>b</b>c</i>"},
        // closed in ascending bit order, not in nesting order
        {"<i><b>x</b></i>", "x(3)", "<b><i>x</b></i>"},
        {"x<b></b>y", "x(0)y(0)", "xy"},               // a style around nothing vanishes
        {"<B>x</B><A>y", "x(0)y(16384)", "x<A>y</A>"},  // case counts; open at the end is closed
        {"<c1>a<c2>b</c1>c</c2>", "a(64)b(192)c(128)", "<c1>a<c2>b</c1>c</c2>"},
        {"<x>>y", "y(0)", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagged);
        TREshare s;
        s.TagText = c.tagged;
        s.TaggedToRuns();
        EXPECT_EQ(Styles(s.Runs), c.runs);
        s.RunsToTagged();
        EXPECT_EQ(s.TagText, c.back);
    }
}

TEST(REShare, InsertCharAtBothEndsAndPastTheOldLimit) {
    TREshare s;
    s.TagText = "<b>ab</b>";
    s.TaggedToRuns();
    EXPECT_TRUE(s.InsertChar(1, 'x', 2));              // takes a's bold and adds italic
    EXPECT_TRUE(s.InsertChar(s.RunCount() + 1, 'z', 4)); // at the end: nothing displaced
    EXPECT_FALSE(s.InsertChar(0, 'q', 0));
    EXPECT_FALSE(s.InsertChar(s.RunCount() + 2, 'q', 0));
    EXPECT_EQ(Styles(s.Runs), "x(3)a(1)b(1)z(4)");

    // Nothing is cut at 255 places.
    std::string longText = "<b>";
    for (int i = 0; i < 300; ++i) longText += static_cast<char>('a' + i % 26);
    longText += "</b>";
    s.TagText = longText;
    s.TaggedToRuns();
    ASSERT_EQ(s.RunCount(), 300);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(s.InsertChar(s.RunCount() + 1, '!', 0));
    EXPECT_EQ(s.RunCount(), 310);
    s.RunsToTagged();
    EXPECT_EQ(s.TagText, longText.substr(0, longText.size() - 4) + "</b>!!!!!!!!!!");
}

// Documents built by hand, as a user's edits leave them.
TEST(REShare, RichEditToCodesOnBuiltDocuments) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setForeground(QColor(0, 0, 0));
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat super = plain;
    super.setBaselineOffset(30);
    QTextCharFormat red = plain;
    red.setForeground(QColor(255, 0, 0));
    QTextCharFormat supAlign = plain;
    supAlign.setVerticalAlignment(QTextCharFormat::AlignSuperScript);

    c.insertText("one ", plain);
    c.insertText("two", bold);
    c.insertBlock();
    c.insertText("1", super);       // raised at the start of line 2
    c.insertText(" red", plain);
    c.insertText("word", red);
    c.insertText(QString("x") + QChar::LineSeparator + "y", plain);
    c.insertText("2", supAlign);

    TRichTextSink sink(&doc);
    EXPECT_EQ(TREshare::RichEditToCodes(sink),
              "one \x02two\x02\x14\r\n1\x14 red\x40word\x40x\r\ny\x14" "2\x14");

    // An empty document and a trailing empty paragraph give no CR LF at the end.
    QTextDocument empty;
    EXPECT_EQ(TREshare::RichEditToCodes(TRichTextSink(&empty)), "");
    QTextDocument trailing;
    QTextCursor t(&trailing);
    t.insertText("a", plain);
    t.insertBlock();
    EXPECT_EQ(TREshare::RichEditToCodes(TRichTextSink(&trailing)), "a");
}

class Codes : public vlk::test::TextFixture {};

// What the note formatter writes into a rich edit comes back as the note it
// was: toggles in place, CR LF between lines, red kept.
TEST_F(Codes, NotesWrittenByTheFormatterComeBack) {
    TWtextScope w;
    struct Case {
        std::string note, codes;
    };
    const Case cases[] = {
        {"In the beginning \x02was\x02 the Word", "In the beginning \x02was\x02 the Word"},
        {"three\r\nlines\r\nhere", "three\r\nlines\r\nhere"},
        // a change at a line's first character is written before its CR LF; red kept
        {"\x19" "logos\x19 first line\r\n\x14" "a\x14 second @red@ line",
         "\x19" "logos\x19 first line\x14\r\na\x14 second @red@ line"},
    };
    for (const Case& k : cases) {
        const std::string& note = k.note;
        SCOPED_TRACE(note);
        QTextDocument doc;
        QFont font("DejaVu Sans");
        font.setPixelSize(16);
        doc.setDefaultFont(font);
        QTextCursor cursor(&doc);
        std::string text = note;
        w->Text = &text;
        w->TextLength = static_cast<std::uint16_t>(text.size());
        w->FontRow = RowTranslation;
        w->BoxLeft = 0;
        w->BoxRight = 100000;
        w->BoxTop = 0;
        w->BoxBottom = 100000;
        w->WriteToRichEdit(cursor);
        EXPECT_EQ(TREshare::RichEditToCodes(TRichTextSink(&doc)), k.codes);
    }
}
