/*
 * These tests pin down how the XML wrapper parses, navigates, edits and saves a document, and how
 * it converts decimal text. Each test parses a literal string first, since the nodes come from the
 * document. Lookups that find nothing yield null nodes or empty strings, so calls can be chained
 * without checks.
 */
#include "store/UXml.h"

#include <gtest/gtest.h>

using namespace vlk;

TEST(Xml, ChildrenCountCommentsAndPisButNotBlankText) {
    TXmlDocument d;
    ASSERT_TRUE(d.Parse("<?xml version=\"1.0\"?>\n<R>\n  <BOOKS>\n    <B a=\"1\"/>\n    <!-- gap -->\n"
                        "    <?pi x?>\n    text\n    <B a=\"2\"/>\n  </BOOKS>\n</R>"));
    TXmlNode books = d.FindFirst("BOOKS");
    ASSERT_TRUE(books);
    // The five are B, the comment, the pi, the text run and B; the whitespace-only runs between
    // them take no index.
    ASSERT_EQ(books.ChildCount(), 5);
    EXPECT_TRUE(books.Child(0).IsElement());
    EXPECT_FALSE(books.Child(1).IsElement());
    EXPECT_EQ(books.Child(1).AttributeCount(), 0);
    EXPECT_EQ(books.Child(2).Name(), "pi");
    EXPECT_EQ(books.Child(4).Attribute(0), "2");
    EXPECT_TRUE(books.Child(5).IsNull());
    EXPECT_TRUE(books.Child(-1).IsNull());
}

TEST(Xml, AttributesByPositionInDocumentOrder) {
    TXmlDocument d;
    // The names are deliberately out of alphabetical order, so a sorted attribute list would fail
    // the position checks.
    ASSERT_TRUE(d.Parse("<X><B z=\"first\" a=\"second\" m=\"G&amp;\xC3\xA9\xE2\x82\xAC\xE4\xB8\x80\"/></X>"));
    TXmlNode b = d.FindFirst("B");
    ASSERT_EQ(b.AttributeCount(), 3);
    EXPECT_EQ(b.Attribute(0), "first");
    EXPECT_EQ(b.AttributeName(1), "a");
    EXPECT_EQ(b.Attribute(1), "second");
    EXPECT_EQ(b.Attribute(3), "");
    EXPECT_EQ(b.Attribute("m"), "G&\xC3\xA9\xE2\x82\xAC\xE4\xB8\x80");
    // e-acute and the euro sign exist in cp1252; a CJK character does not.
    EXPECT_EQ(b.AttributeCp(2), "G&\xE9\x80?");
}

TEST(Xml, FindFirstInDocumentOrderAndFirstChildText) {
    TXmlDocument d;
    ASSERT_TRUE(d.Parse("\xEF\xBB\xBF<A><C><ONT>OT</ONT></C><ONT>NT</ONT><E><b>x<i>y</i></b>z</E><N/></A>"));
    // The search goes depth first: the ONT nested in C precedes its parent's sibling ONT.
    EXPECT_EQ(d.FindFirst("ONT").FirstChildText(), "OT");
    // The first child b contributes its nested text too, x plus y, while z lies outside b.
    EXPECT_EQ(d.FindFirst("E").FirstChildText(), "xy");
    EXPECT_EQ(d.FindFirst("N").FirstChildText(), "");
    EXPECT_TRUE(d.FindFirst("Missing").IsNull());
    EXPECT_EQ(d.FindFirst("Missing").ChildCount(), 0);
}

TEST(Xml, RejectsBrokenText) {
    TXmlDocument d;
    // One document is reused, so each failure must leave it empty yet able to parse again.
    for (const char* bad : {"", "   ", "<A><B></A>", "<A", "text only", "<A/><B/>"}) {
        EXPECT_FALSE(d.Parse(bad)) << bad;
        EXPECT_FALSE(d.Active());
        EXPECT_FALSE(d.ErrorText().empty());
        EXPECT_TRUE(d.FindFirst("A").IsNull());
    }
    EXPECT_TRUE(d.Parse("<A/>"));
    EXPECT_TRUE(d.Active());
}

TEST(Xml, WritesBackWhatItRead) {
    TXmlDocument d;
    ASSERT_TRUE(d.Parse("<H><desS>Greek &lt;NT&gt;</desS><!--c--><v b=\"2\" a=\"1\"/></H>"));
    std::string text = d.Save();
    EXPECT_EQ(text, "<H><desS>Greek &lt;NT&gt;</desS><!--c--><v b=\"2\" a=\"1\"/></H>");
    TXmlDocument again;
    ASSERT_TRUE(again.Parse(text));
    EXPECT_EQ(again.FindFirst("desS").FirstChildText(), "Greek <NT>");

    TXmlNode v = d.FindFirst("v");
    // Changing an existing attribute keeps its position 1; the new c goes to the end at position
    // 2.
    v.SetAttribute("a", "9");
    v.SetAttribute("c", "new");
    d.FindFirst("desS").SetText("plain");
    d.Root().Child(0).AppendElement("added").SetText("t");
    ASSERT_TRUE(again.Parse(d.Save("  ")));
    EXPECT_EQ(again.FindFirst("v").Attribute(1), "9");
    EXPECT_EQ(again.FindFirst("v").Attribute(2), "new");
    EXPECT_EQ(again.FindFirst("desS").FirstChildText(), "plain");
    EXPECT_EQ(again.FindFirst("added").FirstChildText(), "t");
}

TEST(Xml, Decimal) {
    long long v = 0;
    EXPECT_TRUE(XmlDecimal(" 42 ", v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(XmlDecimal("-3", v));
    EXPECT_EQ(v, -3);
    for (const char* bad : {"", "4x", "x", " ", "1.5"}) {
        EXPECT_FALSE(XmlDecimal(bad, v)) << bad;
        // The first pass starts with -3 left in v, which shows that failure resets the output to
        // 0.
        EXPECT_EQ(v, 0);
    }
}
