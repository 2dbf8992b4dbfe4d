// The panel on the sample's Greek lemma line: its entries' bytes go through
// the line's character map into characters and come back unchanged.
#include "editing/cREdit.h"

#include "platform/qt/RichEdit.h"
#include "render/cRenderTxt.h"
#include "tests/support/SampleText.h"

#include <QLineEdit>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace vlk;

TEST(PanelOnSample, LemmaBytesRoundTripThroughTheCharacterMap) {
    test::LoadedText text(VLK_SAMPLE_DATA_DIR, "TR", "Parsing.wl");
    ASSERT_EQ(text.mainMissing, 0);
    ASSERT_GT(IntLin->Lines.Line(test::kLemma).Remap, 0);
    TRenderTxtScope renderer;
    TREdit panel;
    panel.SetLine(test::kLemma);
    panel.Clear();  // synchronised from here on
    int mapped = 0;
    for (const std::int32_t pos : text.VerseWords(test::Ref("JHN", 1, 1))) {
        const std::string lemma = text.Shown(test::kLemma, pos);
        SCOPED_TRACE(lemma);
        ASSERT_FALSE(lemma.empty());
        const std::string tagged = "<b>" + lemma.substr(0, 1) + "</b>" + lemma.substr(1);
        panel.EditLine()->setText(TLineCodec::OfLine(test::kLemma).ToWide(tagged));
        const QString shown = panel.RichEdit()->toPlainText();
        for (const QChar c : shown) mapped += c.unicode() >= 0x370 ? 1 : 0;  // Greek, not the bytes
        EXPECT_EQ(shown.size(), static_cast<qsizetype>(lemma.size()));
        EXPECT_EQ(panel.TaggedText(), tagged);
        // And back from the rich edit's own reading.
        panel.RichEditToRuns();
        panel.RunsToTagged();
        EXPECT_EQ(panel.TagText, tagged);
    }
    EXPECT_GT(mapped, 0);
}
