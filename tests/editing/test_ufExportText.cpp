// The export of a translation over a range and of the search hits' verses.
#include "editing/ufExport.h"

#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "search/engine/cSearch.h"
#include "store/UVerseRef.h"
#include "tests/support/TranslationFixture.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace vlk;
using namespace vlk::test;

namespace {

// Exports translation verses into a QTextDocument and compares the plain text with strings built
// from the same loaded translation. References made here feed either a range for ExportTextRange
// or hits for ExportSearchHits. TextExport supplies the global Wtext and the note table, which
// maps an export entry to a translation. The hit tests also register a local search engine, and
// must unregister it before it goes out of scope.
TVerseRef R(const char* code, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

// A search hit on the first word of a verse of translation 1.
TSrchHit HitInTranslation1(const TVerseRef& r) {
    TSrchHit h;
    // The position found is that of the verse itself; its first word lies one further on.
    h.VersePos = static_cast<std::uint32_t>(RefToPos(1, r));
    h.WordPos = h.VersePos + 1;
    h.Verse = static_cast<std::uint16_t>(r.Verse);
    return h;
}

class TextExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The exporter reaches the markup converter through this global, so it must be set before
        // any export and cleared before the member it points to is destroyed.
        Wtext = &wtext;
        ClearTrnNoteTable();
        TrnNoteTable[1] = {"Tiny", 'T', 0};
        TrnNoteTableCount = 1;
    }
    void TearDown() override {
        Wtext = nullptr;
        ClearTrnNoteTable();
    }
    std::string Run(TTextExportOptions o) {
        // Each run gets a new document. The HTML tags are ordinary characters in it, so
        // toPlainText returns them as written.
        QTextDocument doc;
        EXPECT_TRUE(ExportTextRange(o, doc));
        return doc.toPlainText().toStdString();
    }
    Twtext wtext;
};

TEST_F(TextExport, HtmlOverTwoChaptersAndVlkHtml) {
    LoadedTranslation tr(TinyTranslation(), 1);
    const std::string v2 = tr.VerseText(R("GEN", 1, 2)), v3 = tr.VerseText(R("GEN", 1, 3)),
                      w1 = tr.VerseText(R("GEN", 2, 1));
    ASSERT_FALSE(v2.empty());
    TTextExportOptions o;
    // Entry counts from 0 while the table counts from 1, so 0 means TrnNoteTable[1].
    o.Entry = 0;
    o.Format = 1;
    o.From = R("GEN", 1, 2);
    o.To = R("GEN", 2, 1);
    // Each chapter opens with its own heading and paragraph, even when the range starts at verse
    // 2. Every verse, the last of a chapter included, ends in a break before the paragraph closes.
    EXPECT_EQ(Run(o), "<p><span class=\"chapter\">1</span></p><p>\n2 " + wtext.MarkupToHtml(v2) + "<br>\n3 " +
                          wtext.MarkupToHtml(v3) + "<br>\n</p>\n<p><span class=\"chapter\">2</span></p><p>\n1 " +
                          wtext.MarkupToHtml(w1) + "<br>\n</p>");
    // VLK_HTML: no headings, no breaks; all three prefixes.
    o.Format = 2;
    o.BookName = o.ChapterNo = true;
    o.To = R("GEN", 1, 3);
    // Bka returns the abbreviation of the book last set, so SetBks has to come first.
    tr.calcpos.SetBks("GEN");
    const std::string abbr = tr.calcpos.Bka();
    EXPECT_EQ(Run(o), abbr + " 1:2 " + wtext.MarkupToTags(v2) + "\n" + abbr + " 1:3 " + wtext.MarkupToTags(v3));
}

TEST_F(TextExport, PointNewLineAndTheEndOfTheText) {
    LoadedTranslation tr(TinyTranslation(), 1);
    TTextExportOptions o;
    o.Entry = 0;
    o.Format = 1;
    o.PointNewLine = true;
    o.VerseNo = false;
    o.From = R("GEN", 2, 1);
    o.To = R("GEN", 2, 1);
    const std::string v = wtext.MarkupToHtml(tr.VerseText(R("GEN", 2, 1)));
    // The case depends on this verse ending in a point: with PointNewLine on, no break follows it
    // before the paragraph closes.
    ASSERT_EQ(v.back(), '.');
    EXPECT_EQ(Run(o), "<p><span class=\"chapter\">2</span></p><p>\n" + v + "\n</p>");
    // A range past the text's end ends with its last verse; the split verse comes once.
    o.PointNewLine = false;
    o.VerseNo = true;
    o.From = R("MAT", 1, 1);
    o.To = R("MAT", 9, 9);
    const std::string out = Run(o);
    EXPECT_NE(out.find("\n2 " + wtext.MarkupToHtml(tr.VerseText(R("MAT", 2, 2))) + "<br>\n</p>"), std::string::npos)
        << out;
    // The first "2 " at a line start must also be the last one before the heading of chapter 2. If
    // the parts of a split verse came out separately, the two positions would differ.
    EXPECT_EQ(out.find("\n2 "), out.rfind("\n2 ", out.find("chapter\">2")));
}

TEST_F(TextExport, ASecondTranslationWalksItsOwnVerses) {
    // Loaded as text 2 with no text 1 beside it, so the export has to find its verses in text 2's
    // own numbering.
    LoadedTranslation tr(TinyTranslation(), 2);
    TrnNoteTable[1] = {"Other", 'T', 0};
    TrnNoteTable[2] = {"Tiny", 'T', 0};
    TrnNoteTableCount = 2;
    TTextExportOptions o;
    o.Entry = 1;
    o.Format = 2;
    o.From = R("GEN", 1, 1);
    o.To = R("GEN", 1, 3);
    EXPECT_EQ(Run(o), "1 " + wtext.MarkupToTags(tr.VerseText(R("GEN", 1, 1))) + "\n2 " +
                          wtext.MarkupToTags(tr.VerseText(R("GEN", 1, 2))) + "\n3 " +
                          wtext.MarkupToTags(tr.VerseText(R("GEN", 1, 3))));
}

// Text 2 numbered otherwise than text 1: GEN 1 skips verse 3 and ends at
// verse 4 (text 1 has 1-3 and GEN 2), MAT has no chapter 2. A range or a hit
// given in text 1's numbering exports only the verses text 2 holds.
TEST_F(TextExport, OnlyVersesTheTextHoldsAreExported) {
    LoadedTranslation tiny(TinyTranslation(), 1);
    TranslationBuilder b;
    b.Chapter(1, 1);
    for (int v : {1, 2, 4}) b.Verse(v, {"gaps", std::to_string(v)});
    b.Chapter(1, 2);
    b.Verse(1, {"second", "1"});
    b.Chapter(3, 1);
    b.Verse(1, {"mat", "1"});
    LoadedTranslation gaps(b, 2);
    TrnNoteTable[1] = {"Tiny", 'T', 0};
    TrnNoteTable[2] = {"Gaps", 'T', 0};
    TrnNoteTableCount = 2;
    TTextExportOptions o;
    o.Entry = 1;
    o.Format = 2;
    struct Case {
        TVerseRef from, to;
        const char* expect;
    } ranges[] = {
        {R("GEN", 1, 3), R("GEN", 1, 4), "4 gaps 4"},
        {R("GEN", 1, 5), R("GEN", 1, 9), ""},  // not the chapter's verses from the second on
        {R("GEN", 1, 5), R("GEN", 2, 1), "1 second 1"},
    };
    // The lambda changes o itself and returns a copy, so each range replaces the one before. From
    // 1:3 to 1:4 only verse 4 exists; from 1:5 to 1:9 nothing does; from 1:5 to 2:1 only 2:1 is
    // left.
    for (const Case& c : ranges) EXPECT_EQ(Run([&] { o.From = c.from; o.To = c.to; return o; }()), c.expect);

    TSearch engine;
    RegisterSearchEngine(&engine);
    // Marks the hits as positions in text 1, although the verses are exported from text 2.
    engine.LastTextNo = 1;
    // GEN 1:3 and MAT 2:1 lie in text 1 only (MAT 2 is not text 2's last chapter's).
    engine.Hits = {HitInTranslation1(R("GEN", 1, 2)), HitInTranslation1(R("GEN", 1, 3)),
                   HitInTranslation1(R("MAT", 2, 1))};
    engine.HitCount = 3;
    o.Format = 1;
    o.RefFormat = 1;
    QTextDocument doc;
    ASSERT_TRUE(ExportSearchHits(o, doc));
    tiny.calcpos.SetBks("GEN");
    // Of the three hits only GEN 1:2 exists in text 2; the other two leave no reference and no
    // empty line.
    EXPECT_EQ(doc.toPlainText().toStdString(), tiny.calcpos.Bka() + " 1:2 gaps 2<br>");
    RegisterSearchEngine(nullptr);
}

TEST_F(TextExport, SearchHitsOncePerVerseWithTheirNumber) {
    LoadedTranslation tr(TinyTranslation(), 1);
    TSearch engine;
    RegisterSearchEngine(&engine);
    engine.LastTextNo = 1;
    engine.Hits = {HitInTranslation1(R("GEN", 1, 1)), HitInTranslation1(R("GEN", 1, 3)),
                   HitInTranslation1(R("GEN", 1, 3)), HitInTranslation1(R("GEN", 1, 3))};
    // HitCount is a separate field and must match the list. Three of the four hits share GEN 1:3,
    // so that verse appears once with *3, while the single hit in 1:1 shows no number.
    engine.HitCount = 4;
    tr.calcpos.SetBks("GEN");
    const std::string abbr = tr.calcpos.Bka();
    const std::string v1 = wtext.MarkupToHtml(tr.VerseText(R("GEN", 1, 1)));
    const std::string v3 = wtext.MarkupToHtml(tr.VerseText(R("GEN", 1, 3)));
    // Format 0 gives the reference alone, 1 puts the verse on the same line, and 2 sets a break
    // between reference and verse. The hit count stays with the reference in all three.
    struct Case {
        int refFormat;
        std::string expect;
    } cases[] = {
        {0, abbr + " 1:1 <br>\n" + abbr + " 1:3 *3<br>"},
        {1, abbr + " 1:1 " + v1 + "<br>\n" + abbr + " 1:3 *3" + v3 + "<br>"},
        {2, abbr + " 1:1 <br>" + v1 + "<br>\n" + abbr + " 1:3 *3<br>" + v3 + "<br>"},
    };
    for (const Case& c : cases) {
        TTextExportOptions o;
        o.Entry = 0;
        o.Format = 1;
        o.RefFormat = c.refFormat;
        QTextDocument doc;
        ASSERT_TRUE(ExportSearchHits(o, doc));
        EXPECT_EQ(doc.toPlainText().toStdString(), c.expect) << c.refFormat;
    }
    // The engine is a local object, so the global registration must end before the test returns.
    RegisterSearchEngine(nullptr);
}

} // namespace
