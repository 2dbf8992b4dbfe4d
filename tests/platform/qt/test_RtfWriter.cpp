// RTF of built documents, read back through the tests' tokenizer.
#include "platform/qt/RtfWriter.h"

#include "platform/qt/RichEdit.h"
#include "tests/support/RtfReader.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace vlk;
using vlk::test::ParseRtf;

// Looks at the raw bytes first and then at the parsed text, so a wrong escape cannot hide behind a
// lenient reader.
TEST(RtfWriter, TextIsEscapedAnd7Bit) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QString::fromUtf8("a\\b{c}d \xC3\xA9 \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82\tx"));
    // The separator is a line break inside the paragraph. The control character 0x01 is expected
    // to vanish from the output.
    c.insertText(QString(QChar::LineSeparator) + "y" + QChar(0x01));
    c.insertBlock();
    c.insertText(QString::fromUtf8("\xD7\xA9"));  // Hebrew shin
    const std::string rtf = WriteRtf(doc);

    // The unsigned type matters: as a signed char, a byte of 0x80 or more would be negative and
    // pass.
    for (unsigned char ch : rtf) EXPECT_LT(ch, 0x80);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0\\fcharset0 ", 0), 0u);
    // U+00E9 exists in code page 1252 and becomes a hex escape; lambda, U+03BB or 955, does not
    // and needs a Unicode escape with "?" as its fallback.
    EXPECT_NE(rtf.find("a\\\\b\\{c\\}d \\'e9 \\u955?"), std::string::npos);
    EXPECT_NE(rtf.find("\\viewkind4\\uc1\\pard"), std::string::npos);
    EXPECT_NE(rtf.find("\\u1513?"), std::string::npos);

    const auto parsed = ParseRtf(rtf);
    EXPECT_TRUE(parsed.Balanced);
    // The separator and both paragraph ends read back as newlines, hence the one at the very end.
    EXPECT_EQ(parsed.Text, u"a\\b{c}d \u00e9 \u03bb\u03cc\u03b3\u03bf\u03c2\tx\ny\n\u05e9\n");
    EXPECT_EQ(parsed.Fonts.size(), 1u);
}

// RTF counts sizes in half points: 12 points give fs24 and 10 give fs20. The 30 percent rise of
// the 10 point run is 3 points, so up6.
TEST(RtfWriter, RunFormatsBecomeControlWords) {
    QTextDocument doc;
    QFont f("DejaVu Sans");
    f.setPointSize(12);
    doc.setDefaultFont(f);
    QTextCursor c(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italicUnder;
    italicUnder.setFontItalic(true);
    italicUnder.setFontUnderline(true);
    QTextCharFormat raised;
    raised.setFontPointSize(10);
    raised.setBaselineOffset(30);
    QTextCharFormat coloured;
    coloured.setForeground(QColor(0xAA, 0x00, 0xAA));
    coloured.setBackground(QColor(0xF0, 0xF0, 0xF0));
    coloured.setFontFamilies({"DejaVu Serif"});

    c.insertText("p", plain);
    c.insertText("b", bold);
    c.insertText("i", italicUnder);
    c.insertText("s", raised);
    c.insertText("c", coloured);
    const auto parsed = ParseRtf(WriteRtf(doc));
    ASSERT_TRUE(parsed.Balanced);
    EXPECT_EQ(parsed.Fonts, (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif"}));
    // Colour numbers in the text start at 1, as entry 0 is the automatic colour; so cf1 is the
    // foreground and highlight2 the background.
    EXPECT_EQ(parsed.Colours, (std::vector<std::uint32_t>{0xAA00AA, 0xF0F0F0}));
    for (const char* w : {"fs24", "b", "b0", "i", "ul", "ulnone", "fs20", "up6", "cf1", "highlight2", "f1"})
        EXPECT_TRUE(parsed.Has(w)) << w;
    EXPECT_EQ(parsed.Text, u"pbisc\n");
}

TEST(RtfWriter, TabStopsAscendInTwipsAndRangesCut) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat bf;
    // The stops are given in descending order on purpose. At 15 twips a unit, 8 becomes 120 and 40
    // becomes 600, and the smaller must be written first.
    bf.setTabPositions({QTextOption::Tab(40, QTextOption::LeftTab), QTextOption::Tab(8, QTextOption::LeftTab)});
    c.setBlockFormat(bf);
    c.insertText("one\ttwo");
    c.insertBlock(QTextBlockFormat());
    c.insertText("three");
    const std::string all = WriteRtf(doc);
    EXPECT_NE(all.find("\\pard\\tx120\\tx600\\f0"), std::string::npos);

    // A range: from inside the first paragraph into the second.
    const auto part = ParseRtf(WriteRtf(doc, 4, 10));
    EXPECT_TRUE(part.Balanced);
    // The first paragraph fills positions 0 to 6 and its break is 7, so 4 to 10 covers "two", the
    // break and "th".
    EXPECT_EQ(part.Text, u"two\nth\n");
}

// Ctrl+C and the copy command put RTF and plain text on the clipboard.
TEST(RichEdit, CopiesCarryRtfAndPlainText) {
    TRichEdit edit;
    edit.show();
    QTextCursor c(edit.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("alpha ");
    c.insertText("beta", bold);
    c.insertBlock();
    c.insertText(QString::fromUtf8("\xCE\xB3"));
    for (int way = 0; way < 2; ++way) {
        // Cleared on each pass, so the key press cannot succeed on what the copy command left.
        QApplication::clipboard()->clear();
        edit.selectAll();
        if (way == 0) edit.copy();
        else QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->hasFormat("text/rtf"));
        // Plain text has no newline after the last paragraph, unlike the parsed RTF below.
        EXPECT_EQ(data->text(), QString::fromUtf8("alpha beta\n\xCE\xB3"));
        const QByteArray rtf = data->data("text/rtf");
        const auto parsed = ParseRtf(rtf.toStdString());
        EXPECT_TRUE(parsed.Balanced);
        EXPECT_TRUE(parsed.Has("b"));
        EXPECT_EQ(parsed.Text, u"alpha beta\n\u03b3\n");
    }
}
