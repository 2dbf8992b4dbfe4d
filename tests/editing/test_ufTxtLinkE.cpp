// The text-link editor on a small fixture: three translations with text data
// (MAT 1:1-2), the interlinear window's translation lines (group 1) and one
// verse of layout cells set by hand, a Strong line whose entries are the
// numbers. Questions go through a recording notifier.
#include "editing/ufTxtLinkE.h"

#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/UTxtDrw.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"
#include "tests/support/Fixture.h"
#include "tests/support/TxtDataFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

namespace {

// Positions count from 1, and 0 means not found. FindStrongTag gives the last character of the
// word before the k-th tag with that number; PlainTextPos turns this into the position in the text
// without tags. In the 746 row "In" ends at 2, its tag takes 11 characters and " the beginning"
// 14, which gives 27; without the tag it is 16.
TEST(TxtLinkPositions, TagsAndPlainPositions) {
    struct Row {
        const char* text;
        const char* number;
        int k;
        // The "_" is not counted in the plain text, so the b of "a_b" is at 3 in the tagged text
        // and at 2 in the plain one. The number must match whole: 30 is not found when 3056 is
        // asked for.
        int p, q;  // FindStrongTag, PlainTextPos of it
    } const rows[] = {
        {"In<s>1722</s> the beginning<s>746</s>", "1722", 1, 2, 2},
        {"In<s>1722</s> the beginning<s>746</s>", "746", 1, 27, 16},
        // Another tag and "_" between the word and its number.
        {"the Word</i>_<s>3056</s> was", "3056", 1, 8, 8},
        {"a_b<s>1</s> c", "1", 1, 3, 2},
        // A blank before the tag; a doubled blank counts once.
        {"and  God <s>2316</s> was", "2316", 1, 8, 7},
        {"word<s>3056</s> and word<s>3056</s>", "3056", 2, 24, 13},
        {"word<s>3056</s> and word<s>3056</s>", "3056", 3, 0, 0},
        {"word<s>30</s>", "3056", 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " / " + r.number + " / " + std::to_string(r.k));
        // The position found is passed on even when it is 0, so the table also holds PlainTextPos
        // to giving 0 for 0.
        const int p = FindStrongTag(r.text, r.number, r.k);
        EXPECT_EQ(p, r.p);
        EXPECT_EQ(PlainTextPos(r.text, p), r.q);
    }
    // Runs of blanks shrink to one, and the blanks before a comma and at the end go.
    EXPECT_EQ(TidyTaggedText("a  b    c , d  "), "a b c, d");
}

// Each result is the position just before a blank in the range, which is where a word ends. "one"
// ends at 3, "two" at 7, the closing tag at 18 and "three" at 24. The blank between x and y lies
// inside the l tags and gives nothing, and the end of "four" at 29 is not listed since no blank
// follows it.
TEST(TxtLinkPositions, SpansBetweenPassOverTheLTags) {
    //                  1234567890123456789012345678
    const std::string t = "one two <l>x y</l> three four";
    EXPECT_EQ(AddSpansBetween(t, 1, 29), (std::vector<std::int32_t>{3, 7, 18, 24}));
    EXPECT_EQ(AddSpansBetween(t, 5, 20), (std::vector<std::int32_t>{7, 18}));
}

// The word position of the verse marker in the layout. The words of the verse follow it, so word w
// has kMarker + w, that is 2 to 6 for the five words.
constexpr std::int32_t kMarker = 1;

// The form is tested through globals: Shared, TrnNotes, the layout cells, TextLinkSet, StrongLine
// and the notifier. A test that changes one of them relies on SetUp and TearDown to put it back,
// so a new global used here needs a line in both.
class LinkEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShared(false);
        ResetTrnNotes();
        ClearLayoutCells();
        SetNotifier(&notifier);
        TxtDataSpec kjv, web, tag;
        kjv.verses = {{"MAT", "1", "1", "In the beginning was the word and word"}, {"MAT", "1", "2", "x"}};
        // WEB has a Genesis verse before MAT 1:1, so the same Matthew verse is number 0 in KJV and
        // number 1 in WEB. Tests that mix up a verse number of the text with an index into the
        // link tables would pass on KJV and fail on WEB.
        web.verses = {{"GEN", "1", "1", "g"}, {"MAT", "1", "1", "In the beginning was the word and word"},
                      {"MAT", "1", "2", "y"}};
        tag.verses = {{"MAT", "1", "1", kTagged}, {"MAT", "1", "2", "z"}};
        WriteTxtData(dir.File("translations/KJV.trn"), kjv);
        WriteTxtData(dir.File("translations/WEB.trn"), web);
        WriteTxtData(dir.File("translations/TAG.trn"), tag);
        WriteTxtData(dir.File("translations/LUK.trn"), {{{"LUK", "1", "1", "l"}}});
        // Slot 0 has no name, and slots 1 to 4 hold the four texts. "TR" becomes part of the link
        // file names, as in KJV_TR.tlk.
        set.SetFiles(dir.Path() + "translations/", "TR", {"", "KJV.trn", "WEB.trn", "TAG.trn", "LUK.trn"});
        TextLinkSet = &set;
        form = std::make_unique<TfrmTxtLinkE>();
        form->FillTranslations();
        // The hook reads the member at each call, so a test can change lines after SetUp. Both
        // hooks capture this and must not be called once the fixture is gone.
        Shared.Hooks.InterlinearLineCount = [this] { return lines; };
        Shared.Hooks.RefreshInterlinear = [this] { ++repaints; };
    }
    void TearDown() override {
        // The form goes first, while the set and the notifier it may use are still reachable. The
        // two global pointers are cleared next, before the members they point to are destroyed.
        form.reset();
        TextLinkSet = nullptr;
        StrongLine = 0;
        SetNotifier(nullptr);
        ResetShared(false);
        ResetTrnNotes();
        ClearLayoutCells();
    }
    // The slot is looked up in the item data, not by row, since the nameless slot 0 makes row and
    // slot differ by one. A failed ASSERT ends this helper alone; the calling test runs on.
    void Select(int slot) {
        for (int i = 0; i < form->ComboBox1->count(); ++i)
            if (form->ComboBox1->itemData(i).toInt() == slot) form->ComboBox1->setCurrentIndex(i);
        ASSERT_EQ(form->SelectedSlot(), slot);
    }
    std::string LinkFile(int slot) const { return dir.Path() + "translations/" + set.LinkFileName(slot); }
    // The A entries of verse v run from AStarts[v] up to but not including AStarts[v + 1], so the
    // last verse needs the end entry of the table. RelVerse turns the text's verse number into
    // that index; a negative one means the tables do not cover the verse, and the list is empty.
    static std::vector<TLinkSpan> Spans(const TTxtLink& l, std::int32_t item) {
        const std::int32_t v = l.RelVerse({kNoLinkId, item, 0});
        if (v < 0) return {};
        return {l.AEntries.begin() + l.AStarts[static_cast<std::size_t>(v)],
                l.AEntries.begin() + l.AStarts[static_cast<std::size_t>(v) + 1]};
    }
    // The same lookup in the B tables, whose entries pair a link number with a word number.
    static std::vector<TLinkWord> Words(const TTxtLink& l, std::int32_t item) {
        const std::int32_t v = l.RelVerse({kNoLinkId, item, 0});
        if (v < 0) return {};
        return {l.BEntries.begin() + l.BStarts[static_cast<std::size_t>(v)],
                l.BEntries.begin() + l.BStarts[static_cast<std::size_t>(v) + 1]};
    }

    // The three-column set-up of "use Strong": column 1 the tagged TAG,
    // columns 2 and 3 KJV and WEB; one verse of five words, the last with a
    // one-letter Strong's text.
    void ThreeColumns() {
        for (int s = 1; s <= 3; ++s) set.OpenTextLinks(s);
        // Column and slot numbers differ: column 1 shows slot 3, column 2 slot 1 and column 3 slot
        // 2. The WEB column has verse 1 because of the Genesis verse before it.
        const struct {
            int trn;
            const char* text;
            std::int32_t verse;
        } cols[] = {{3, kTagged, 0}, {1, "In the beginning was the word and word", 0},
                    {2, "In the beginning was the word and word", 1}};
        for (int c = 1; c <= 3; ++c) {
            TtrnNote& col = TrnNotes[1][c];
            col.Kind = 'T';
            col.TrnNo = static_cast<std::uint8_t>(cols[c - 1].trn);
            col.Cells.Count = 1;
            col.Cells.Item(1).CellText = cols[c - 1].text;
            col.Cells.Item(1).LinkVerse = cols[c - 1].verse;
        }
        lines = 3;
        il->Lines.SetLineCount(2);
        il->Lines.Line(1).FileName = "strong.wl";
        StrongLine = 1;
        auto& e = il->Entries[1];
        // Entry 0 is left blank so that entry i belongs to word i. Words 3 and 4 share G3056, and
        // the lone "G" of word 5 carries no number to look for.
        e.assign(6, Twlistrec{});
        const char* numbers[] = {"", "G1722", "G746", "G3056", "G3056", "G"};
        for (int i = 1; i <= 5; ++i) e[static_cast<std::size_t>(i)] = {0, i, numbers[i]};
        // The link mark and the verse-start cell carry the same position, kMarker, which ties the
        // cell to MAT 1:1.
        LinkMarks[0][0] = TLinkMark{"MAT", "1", "1", kMarker};
        LayoutCells[0][0].Kind = ckVerseStart;
        LayoutCells[0][0].WordPos = kMarker;
        for (int w = 1; w <= 5; ++w) {
            TLayoutCell& c = LayoutCells[0][w];
            c.Kind = ckWord;
            c.WordPos = kMarker + w;
            c.Code = static_cast<std::uint16_t>(w);
            c.VerseIndex = 0;
            c.Choice.fill(255);
            c.Choice[1] = 0;
        }
        // A second verse start closes the verse after word 5. LastCell is one past this cell's
        // index, 6.
        LayoutCells[0][6].Kind = ckVerseStart;
        LastCell[0] = 7;
    }

    // Without its tags and doubled blanks the text reads "In the beginning was the word and word",
    // the same as KJV and WEB. The words before the tags therefore end at 2, 16, 29 and 38 in all
    // three.
    static constexpr const char* kTagged =
        "In<s>1722</s> the beginning<s>746</s> was the word<s>3056</s>  and  word<s>3056</s> ";
    TempProgramDir dir;
    TIntLinScope il;
    TTxtDrwScope drw;
    TTxtLinkSet set;
    RecordingNotifier notifier;
    std::unique_ptr<TfrmTxtLinkE> form;
    int lines = 0;
    int repaints = 0;
};

TEST_F(LinkEditor, ListsTheNamedSlotsAndInitSizesFromMatthew) {
    ASSERT_EQ(form->ComboBox1->count(), 4);
    EXPECT_EQ(form->ComboBox1->itemText(0), "KJV.trn");
    // Row 3 carries slot 4, as the nameless slot 0 gets no row.
    EXPECT_EQ(form->ComboBox1->itemData(3).toInt(), 4);

    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        Select(slot);
        form->Button1Click();
        const TTxtLink* l = set.LinksAt(slot);
        ASSERT_NE(l, nullptr);
        // The tables start at MAT 1:1, which is verse 0 in KJV and verse 1 in WEB. Both still have
        // three starts, because the Genesis verse is left out.
        EXPECT_EQ(l->FirstVerse, slot == 1 ? 0 : 1);
        EXPECT_EQ(l->AStarts.size(), 3u) << "MAT 1:1, 1:2 and the end entry";
        EXPECT_EQ(l->BStarts.size(), 3u);
        EXPECT_EQ(l->FileName, slot == 1 ? "KJV_TR.tlk" : "WEB_TR.tlk");
    }
    // A text without MAT 1:1 keeps what it had.
    Select(4);
    form->Button1Click();
    EXPECT_EQ(set.LinksAt(4), nullptr);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "The text links of \"LUK.trn\" cannot be started: its text data has no MAT 1:1.");
    // Both the file and the text data already held for slot 4 must go. With the data still in
    // memory the second click could give the "no MAT 1:1" message again.
    fs::remove(dir.Path() + "translations/LUK.trn");
    set.TxtData[4].reset();
    notifier.Clear();
    form->Button1Click();
    EXPECT_EQ(notifier.messages.at(0).text, "The text links of \"LUK.trn\" cannot be started: its text data cannot be read.");
}

TEST_F(LinkEditor, SaveThenLoadGivesTheSameTablesAndChangesAreOffered) {
    Select(1);
    form->Button1Click();
    TTxtLink* l = set.LinksAt(1);
    // An A entry is link, first character and length, so {1, 1, 2} ties link 1 to "In". A B entry
    // is link and word, here link 1 and word 3.
    ASSERT_TRUE(l->InsertA({kNoLinkId, 0, 0}, {1, 1, 2}));
    ASSERT_TRUE(l->InsertB({kNoLinkId, 0, 0}, {1, 3}));
    form->Save1Click();
    ASSERT_TRUE(FileExistsNoCase(LinkFile(1)));
    EXPECT_FALSE(l->Modified);
    // These are copies, because the load further down fills the tables anew and a reference would
    // be compared with itself.
    const auto savedA = l->AEntries;
    const auto savedStarts = l->AStarts;

    // A second change, then Load answered No: the saved links alone.
    ASSERT_TRUE(l->InsertA({kNoLinkId, 1, 0}, {2, 1, 1}));
    notifier.answer = MsgResult::No;
    form->Load1Click();
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "The text links in \"" + LinkFile(1) + "\" were changed. Save them?");
    // The links are fetched from the set again instead of through l, which may not point to the
    // set's object after a load.
    EXPECT_EQ(set.LinksAt(1)->AEntries, savedA);
    EXPECT_EQ(set.LinksAt(1)->AStarts, savedStarts);
    EXPECT_EQ(Words(*set.LinksAt(1), 0), (std::vector<TLinkWord>{{1, 3}}));

    // Yes when the holder renames its slots: the change is written first.
    ASSERT_TRUE(set.LinksAt(1)->InsertA({kNoLinkId, 1, 0}, {2, 1, 1}));
    notifier.Clear();
    notifier.answer = MsgResult::Yes;
    // The new suffix changes the link file's name, so the unsaved change has to be written under
    // the old name before the slots are renamed.
    set.SetFiles(dir.Path() + "translations/", "XX", {"", "KJV.trn"});
    ASSERT_EQ(notifier.messages.size(), 1u);
    TTxtLink check;
    check.Dir = dir.Path() + "translations/";
    check.FileName = "KJV_TR.tlk";
    // A second set with the old suffix reads KJV_TR.tlk from disk. Finding {2, 1, 1} there shows
    // that the change reached the file and not just the memory.
    TTxtLinkSet other;
    other.SetFiles(check.Dir, "TR", {"", "KJV.trn"});
    other.OpenTextLinks(1);
    ASSERT_NE(other.LinksAt(1), nullptr);
    EXPECT_EQ(Spans(*other.LinksAt(1), 1), (std::vector<TLinkSpan>{{2, 1, 1}}));
}

TEST_F(LinkEditor, LoadOfAMissingOrDamagedFileKeepsTheSet) {
    Select(1);
    form->Button1Click();
    TTxtLink* before = set.LinksAt(1);
    form->Load1Click();
    EXPECT_EQ(notifier.messages.at(0).text, "The text-link file \"" + LinkFile(1) + "\" does not exist.");
    WriteFile(LinkFile(1), "not a link file");
    notifier.Clear();
    form->Load1Click();
    EXPECT_EQ(notifier.messages.at(0).text, "The text-link file \"KJV_TR.tlk\" was not loaded: it is damaged.");
    // The same pointer shows that neither the missing nor the damaged file replaced the set in
    // memory. The refusal is remembered by file name, and this makes the next save ask.
    EXPECT_EQ(set.LinksAt(1), before);
    EXPECT_TRUE(set.WasRefused("KJV_TR.tlk"));

    // Saving over the damaged file asks first; No leaves it.
    notifier.Clear();
    notifier.answer = MsgResult::No;
    form->Save1Click();
    EXPECT_EQ(notifier.messages.at(0).text,
              "The text-link file \"" + LinkFile(1) + "\" was not loaded because it is damaged. Replace it?");
    std::string bytes;
    ReadWholeFile(LinkFile(1), bytes);
    EXPECT_EQ(bytes, "not a link file");
    // With Yes the file is replaced and the refusal is forgotten, so the load that follows reads
    // it and finds the three starts.
    notifier.answer = MsgResult::Yes;
    form->Save1Click();
    EXPECT_FALSE(set.WasRefused("KJV_TR.tlk"));
    form->Load1Click();
    EXPECT_EQ(set.LinksAt(1)->AStarts.size(), 3u);

    // A file that cannot be written is reported.
    fs::remove(LinkFile(1));
    // A folder that is not empty takes the file's name. It can be neither opened for writing nor
    // replaced by a file, so the save fails whoever runs the test.
    fs::create_directories(LinkFile(1) + "/x");
    notifier.Clear();
    form->Save1Click();
    EXPECT_EQ(notifier.messages.at(0).text, "The text-link file \"" + LinkFile(1) + "\" could not be written.");
}

TEST_F(LinkEditor, ModesAndTheLinkTextsOfTheViews) {
    // Column 1 shows slot 2, and with lines at 1 it is the one column in use. No links were opened
    // for it before the click.
    TrnNotes[1][1].Kind = 'T';
    TrnNotes[1][1].TrnNo = 2;
    lines = 1;
    QTest::mouseClick(form->RadioEdit, Qt::LeftButton);
    EXPECT_EQ(Shared.LinkMode, 1);
    EXPECT_EQ(Shared.LinkEdit, 1);
    EXPECT_NE(set.LinksAt(2), nullptr) << "the links of the 'T' columns are opened";
    QTest::mouseClick(form->RadioLink, Qt::LeftButton);
    EXPECT_EQ(Shared.LinkEdit, 0);
    QTest::mouseClick(form->RadioNormal, Qt::LeftButton);
    EXPECT_EQ(Shared.LinkMode, 0);
    LinkEditorView->SetLabel(3, "idInfoActT.id=4");
    EXPECT_EQ(form->Label3->text(), "idInfoActT.id=4");
    // With no new link started the span has nothing to join. The message reaches Memo1 through the
    // editor view, the same way as the label text above.
    set.LinksAt(2)->AddTransSpan("abc", 1);  // no new link: a message
    EXPECT_EQ(form->Memo1->toPlainText().toStdString(), "(idInfoNew.nId=-1");

    Select(2);
    // Verse 1 is WEB's MAT 1:1, the first verse of the tables, and the entry joins link 5 to word
    // 7. No A entry was added, so the A list shows END in its first row.
    set.LinksAt(2)->InsertB({kNoLinkId, 1, 0}, {5, 7});
    form->Button3Click();
    auto cell = [&](int r, int c) {
        // A cell that was never filled has no item, and it is read as empty text.
        const QTableWidgetItem* it = form->StringGrid1->item(r, c);
        return it ? it->text().toStdString() : std::string();
    };
    EXPECT_EQ(form->StringGrid1->rowCount(), 1000);
    EXPECT_EQ(cell(0, 0), "0");
    EXPECT_EQ(cell(0, 1), "5");
    EXPECT_EQ(cell(0, 2), "7");
    EXPECT_EQ(cell(1, 0), "END");
    EXPECT_EQ(cell(0, 3), "=0");
    EXPECT_EQ(cell(1, 3), "=2") << "the end entry names the row after the last";
    EXPECT_EQ(cell(0, 5), "END");
}

TEST_F(LinkEditor, UseStrongSaysWhatItMissesAndChangesNothing) {
    ThreeColumns();
    const std::string tail =
        ": column 1 the translation tagged with Strong's numbers, columns 2 and 3 the translations to link.";
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"the Strong line", [] { StrongLine = 0; }},
        {"three translation columns", [this] { lines = 2; }},
        {"a translation in column 2", [] { TrnNotes[1][2].Kind = 'N'; }},
        {"text links in column 3", [this] { set.TxtLinks[2].reset(); }},
        {"a known verse in column 2", [] { TrnNotes[1][2].Cells.Item(1).LinkVerse = -1; }},
    };
    for (const auto& [what, breakIt] : cases) {
        SCOPED_TRACE(what);
        // Setting up again undoes what the previous case broke, for instance by reopening the
        // links that were reset. Each case then misses exactly one thing, and the message must
        // name that one.
        ThreeColumns();
        breakIt();
        notifier.Clear();
        form->Button5Click();
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_EQ(notifier.messages[0].text, "use Strong needs " + what + tail);
        for (int s = 1; s <= 3; ++s) {
            if (const TTxtLink* l = set.LinksAt(s)) {
                // The two last indexes add up to -2 when both are -1, which means both tables are
                // still empty. One entry in either would raise the sum.
                EXPECT_EQ(l->ALast + l->BLast, -2);
            }
        }
    }
}

TEST_F(LinkEditor, UseStrongLinksByTheTaggedNumbers) {
    ThreeColumns();
    form->Button5Click();
    EXPECT_TRUE(notifier.messages.empty());
    // The ends of the four tagged words in the plain text, as worked out by PlainTextPos: In,
    // beginning, word and the second word.
    EXPECT_EQ(form->Memo1->toPlainText().toStdString(), "2\n16\n29\n38");
    const TTxtLink& kjv = *set.LinksAt(1);
    const TTxtLink& web = *set.LinksAt(2);
    // Column 2: only the numbers that occur once, each its word and its span.
    EXPECT_EQ(Words(kjv, 0), (std::vector<TLinkWord>{{1, 1}, {2, 2}}));
    // A column 2 span covers the tagged word alone: "beginning" starts at 8 and has 9 characters.
    // 3056 is tagged twice, so words 3 and 4 get no link here.
    EXPECT_EQ(Spans(kjv, 0), (std::vector<TLinkSpan>{{1, 1, 2}, {2, 8, 9}}));
    // Column 3: every word, the second 3056 at the second tag, and the
    // words since the previous tag.
    EXPECT_EQ(Words(web, 1), (std::vector<TLinkWord>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    // (Spans of one link a blank apart are one span.)
    EXPECT_EQ(Spans(web, 1), (std::vector<TLinkSpan>{{1, 1, 2}, {2, 4, 13}, {3, 18, 12}, {4, 31, 8}}));
    EXPECT_GE(repaints, 1);

    // Run again: the spans are there; the first of each number joins its link.
    form->Button5Click();
    // 3056 is listed once although it is tagged twice, and the words of WEB stay at four, so a
    // second run adds no double entries.
    EXPECT_EQ(form->Memo2->toPlainText().toStdString(), "1722\n746\n3056");
    EXPECT_EQ(Words(web, 1).size(), 4u);
}

} // namespace
