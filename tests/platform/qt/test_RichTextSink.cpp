#include "platform/qt/RichTextSink.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace vlk;

// Runs written into a text document come back as written: text bytes, colour,
// bold and italic, per line, with the last empty line after a break dropped.
TEST(RichTextSink, RunsComeBackPerLine) {
    QTextDocument doc;
    TRichTextSink sink(&doc);
    sink.SetFontColour(0x112233);
    EXPECT_TRUE(sink.Lines().empty());

    sink.Insert("word ", 0x112233, false, false);
    sink.Insert("G1234", 0x008000, false, false);
    sink.Insert(" b\xE9", 0x112233, true, false);  // 8-bit byte kept
    sink.Insert("\x80i", 0x112233, false, true);
    sink.NewLine();
    sink.NewLine();
    sink.Insert("H5", 0x008000, true, true);
    sink.NewLine();

    std::vector<TRichLine> expected = {
        {{"word ", 0x112233, false, false}, {"G1234", 0x008000, false, false},
         {" b\xE9", 0x112233, true, false}, {"\x80i", 0x112233, false, true}},
        {},
        {{"H5", 0x008000, true, true}}};
    EXPECT_EQ(sink.Lines(), expected);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("word G1234 b\xC3\xA9\xE2\x82\xACi\n\nH5\n"));

    // Plain text typed into the document takes the control's font colour.
    QTextDocument typed;
    typed.setPlainText("abc\ndef");
    TRichTextSink s2(&typed);
    s2.SetFontColour(0x0000FF);
    EXPECT_EQ(s2.Lines(), (std::vector<TRichLine>{{{"abc", 0x0000FF, false, false}}, {{"def", 0x0000FF, false, false}}}));
}
