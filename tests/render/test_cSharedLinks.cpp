// Text links in the views, on a small fixture: Matthew 1:1-4 in the original
// (markers at 1, 6, 11 and 16), two translations with text data and empty link
// tables, the interlinear window's two translation lines (group 1, columns 1
// and 2) and the translations window's columns (group 2) built by hand with
// one run per cell (10 px a character), and the layout cells and verse starts
// of a render set by hand. Repaints of both views are counted through the hooks.
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/Ufocus.h"
#include "render/UTxtDrw.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "platform/core/Notifier.h"
#include "store/cTxtLink.h"
#include "tests/render/TextFixture.h"
#include "tests/support/TranslationFixture.h"
#include "tests/support/TxtDataFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::test;

namespace {

// Verse markers of MAT 1:1..4 and their words.
constexpr std::int32_t kMarker[5] = {0, 1, 6, 11, 16};
// Text-data verse items: kjv has GEN 1:1 first, web starts at MAT 1:1.
constexpr std::int32_t kKjv11 = 1, kKjv12 = 2, kWeb11 = 0, kWeb12 = 1;

class RecordingEditor : public TLinkEditorView {
public:
    void SetLabel(int n, const std::string& text) override { labels[static_cast<std::size_t>(n)] = text; }
    void ClearMemo() override { memo.clear(); }
    void AddMemoLine(const std::string& line) override { memo.push_back(line); }
    void AddMessage(const std::string& line) override { messages.push_back(line); }
    std::string labels[5];
    std::vector<std::string> memo, messages;
};

class Links : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        ResetShared(false);
        ResetTrnNotes();
        ClearLayoutCells();
        SetNotifier(&notes);
        SetLinkEditorView(&editor);

        TCalcpos& cp = *store->Calcpos;
        cp.Books[1].Code = "MAT";
        cp.BookCount = 1;
        cp.Chapters[0] = {1, 1, 4, 1};
        cp.Chapters[1] = {0, 0, 0, kChapterSentinel};
        cp.LastChapter = 0;
        store->Stream = {0, 65001, 0, 10, 11, 12, 65002, 0, 13, 14, 15, 65003, 0, 16, 17, 18, 65004, 0, 19, 20};
        store->StreamLast = static_cast<std::int32_t>(store->Stream.size()) - 1;
        store->Stream.push_back(65001);
        store->Stream.push_back(16384);

        TxtDataSpec kjv;
        kjv.verses = {{"GEN", "1", "1", "g"},
                      {"MAT", "1", "1", "the book of"},
                      {"MAT", "1", "2", "Abraham begat Isaac"},
                      {"MAT", "1", "3", "and Judas"},
                      {"MAT", "1", "4", "and Aram"}};
        TxtDataSpec web = kjv;
        web.verses.erase(web.verses.begin());
        WriteTxtData(dir.File("translations/kjv.dat"), kjv);
        WriteTxtData(dir.File("translations/web.dat"), web);
        set.SetFiles(dir.Path() + "translations/", "set", {"", "kjv.dat", "web.dat"});
        TextLinkSet = &set;
        set.OpenTextLinks(1);
        set.OpenTextLinks(2);
        ASSERT_NE(set.LinksAt(1), nullptr);
        ASSERT_NE(set.LinksAt(2), nullptr);
        kjv_ = set.LinksAt(1);
        web_ = set.LinksAt(2);

        for (int g = 1; g <= 2; ++g) {
            Column(g, 1, 1);
            Column(g, 2, 2);
        }
        Shared.Hooks.InterlinearLineCount = [this] { return lines; };
        Shared.Hooks.RefreshInterlinear = [this] { ++interRepaints; };
        Shared.Hooks.PaintTranslations = [this] { ++trnRepaints; };
        Shared.SetLinkMode(2);
        interRepaints = trnRepaints = 0;
        LayOut(1);
    }
    void TearDown() override {
        TextLinkSet = nullptr;
        SetLinkEditorView(nullptr);
        SetNotifier(nullptr);
        ResetShared(false);
        ResetTrnNotes();
        ClearLayoutCells();
    }

    void Column(int group, int line, int trnNo) {
        TtrnNote& c = TrnNotes[group][line];
        c.Kind = 'T';
        c.TrnNo = static_cast<std::uint8_t>(trnNo);
        c.Cells.Count = 0;
        c.Placed.clear();
    }
    // Cell `cell` of a column: one run of text at x 100, baseline 20.
    void Cell(int group, int line, int cell, const std::string& text, std::int32_t linkVerse) {
        TtrnNote& c = TrnNotes[group][line];
        c.Cells.Count = std::max(c.Cells.Count, cell);
        TCellVsItem& it = c.Cells.Item(cell);
        it.CellText = text;
        it.LinkVerse = linkVerse;
        it.CellLeft = 100;
        it.CellRight = 400;
        it.CellTop = 10;
        it.CellBottom = 30;
        it.CellAscent = 10;
        it.CellDescent = 4;
        it.FirstPlaced = static_cast<std::int32_t>(c.Placed.size());
        it.PlacedCount = 1;
        TPlacedRun run;
        run.X = 100;
        run.Baseline = 20;
        run.Width = static_cast<std::int32_t>(text.size()) * kAdvance;
        run.Start = 1;
        run.Length = static_cast<std::uint8_t>(text.size());
        c.Placed.push_back(run);
    }
    // The pointer on character ch (1-based) of a cell.
    void PointAt(int group, int line, int cell, int ch) {
        Shared.PointerWindow = group;
        Shared.TrnLine = line;
        Shared.TrnCell = cell;
        Shared.OverTrnCell = 1;
        Shared.OverWord = 0;
        Shared.Area.ViewPoint = {100 + (ch - 1) * kAdvance + kAdvance / 2, 18};
    }
    // A render from verse `first` on: a verse-start cell and word cells per verse.
    void LayOut(int first) {
        ClearLayoutCells();
        int c = 0, mark = 0;
        for (int v = first; v <= 4; ++v, ++mark) {
            LinkMarks[0][mark] = TLinkMark{"MAT", "1", std::to_string(v), kMarker[v]};
            TLayoutCell& start = LayoutCells[0][c++];
            start.Kind = ckVerseStart;
            start.WordPos = kMarker[v];
            const int words = v == 4 ? 2 : 3;
            for (int w = 0; w < words; ++w) {
                TLayoutCell& word = LayoutCells[0][c++];
                word.Kind = ckWord;
                word.WordPos = kMarker[v] + 2 + w;
                word.VerseIndex = mark;
            }
        }
        LastCell[0] = c;
    }
    int CellOf(std::int32_t pos) const {
        for (int c = 0; c < LastCell[0]; ++c)
            if (LayoutCells[0][c].WordPos == pos) return c;
        ADD_FAILURE() << "no cell holds " << pos;
        return 0;
    }
    void PointAtWord(std::int32_t pos) {
        Shared.PointerWindow = 1;
        Shared.Plane = 0;
        Shared.OverWord = 1;
        Shared.OverTrnCell = 0;
        Shared.CurCell = CellOf(pos);
    }
    static TLinkInfo V(std::int32_t item, std::int32_t firstWord = 0) { return TLinkInfo{kNoLinkId, item, firstWord}; }
    static std::vector<TLinkWord> Words(const TTxtLink& l, std::int32_t item) {
        const std::int32_t v = l.RelVerse(V(item));
        if (v < 0) return {};
        return {l.BEntries.begin() + l.BStarts[static_cast<std::size_t>(v)],
                l.BEntries.begin() + l.BStarts[static_cast<std::size_t>(v) + 1]};
    }
    static std::vector<TLinkSpan> Spans(const TTxtLink& l, std::int32_t item) {
        const std::int32_t v = l.RelVerse(V(item));
        if (v < 0) return {};
        return {l.AEntries.begin() + l.AStarts[static_cast<std::size_t>(v)],
                l.AEntries.begin() + l.AStarts[static_cast<std::size_t>(v) + 1]};
    }
    // MAT 1:1 of both: kjv link 1 "the" -> word 3, link 2 "book" -> word 4;
    // web link 7 "the" -> word 3, link 8 "book" -> word 5.
    void LinkFirstVerse() {
        ASSERT_TRUE(kjv_->InsertA(V(kKjv11), {1, 1, 3}));
        ASSERT_TRUE(kjv_->InsertA(V(kKjv11), {2, 5, 4}));
        ASSERT_TRUE(kjv_->InsertB(V(kKjv11), {1, 2}));
        ASSERT_TRUE(kjv_->InsertB(V(kKjv11), {2, 3}));
        ASSERT_TRUE(web_->InsertA(V(kWeb11), {7, 1, 3}));
        ASSERT_TRUE(web_->InsertA(V(kWeb11), {8, 5, 4}));
        ASSERT_TRUE(web_->InsertB(V(kWeb11), {7, 2}));
        ASSERT_TRUE(web_->InsertB(V(kWeb11), {8, 4}));
        FirstVerseCells();
    }
    void FirstVerseCells() {
        Column(1, 1, 1);
        Column(1, 2, 2);
        Cell(1, 1, 1, "the book of", kKjv11);
        Cell(1, 2, 1, "the book", kWeb11);
    }

    TempProgramDir dir;
    TTxtLinkSet set;
    TTxtLink* kjv_ = nullptr;
    TTxtLink* web_ = nullptr;
    RecordingNotifier notes;
    RecordingEditor editor;
    TTxtDrwScope drw;
    int lines = 2;
    int interRepaints = 0, trnRepaints = 0;
};

std::uint16_t Pattern(std::int16_t id) { return static_cast<std::uint16_t>(id); }

TEST_F(Links, PointerOnSpansMarksTheLinkInEveryTranslationAndRepaintsOnlyOnChange) {
    LinkFirstVerse();
    struct Step {
        int ch;                    // character of kjv's "the book of" under the pointer
        std::int16_t kjv, web;     // CurVerse ids after the move
        int repaints;              // of each view, in total
    };
    const Step steps[] = {
        {1, 1, 7, 1},                    // "the": web's link over the same original word
        {2, 1, 7, 1},                    // the same span: nothing repainted
        {5, 2, kNoLinkId, 2},            // "book": web links another word
        {10, kNoLinkId, kNoLinkId, 3},   // "of" belongs to no link
        {11, kNoLinkId, kNoLinkId, 3},   // still none: nothing repainted
        {1, 1, 7, 4},                    // back on "the"
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ch);
        PointAt(1, 1, 1, s.ch);
        CursorRequest = 0;
        Shared.UpdateLinkHighlight();
        EXPECT_EQ(kjv_->CurVerse.Id, s.kjv);
        EXPECT_EQ(web_->CurVerse.Id, s.web);
        EXPECT_EQ(interRepaints, s.repaints);
        EXPECT_EQ(trnRepaints, s.repaints);
        EXPECT_EQ(Shared.LinkChanged, 0);
        EXPECT_EQ(CursorRequest, s.kjv > 0 ? 3 : 0);
    }
    EXPECT_EQ(kjv_->SelSpan, (TLinkSpan{1, 1, 3}));
    EXPECT_EQ(editor.labels[1], "1");
    EXPECT_EQ(editor.labels[2], "1");
    EXPECT_EQ(editor.labels[3], "idInfoActT.id=1");
    EXPECT_EQ(editor.labels[4], "idInfoNewT.id=-1");

    // A second translation without link data for the verse gets 65535.
    Cell(1, 2, 1, "the book", -1);
    PointAt(1, 1, 1, 5);
    Shared.UpdateLinkHighlight();
    EXPECT_EQ(kjv_->CurVerse.Id, 2);
    EXPECT_EQ(Pattern(web_->CurVerse.Id), kNoLinkPattern);
    EXPECT_EQ(Pattern(Shared.MapLinkId(1, 2, 1)), kNoLinkPattern);
}

TEST_F(Links, PointerOutsideTheTextOrWithoutLinksClearsTheHighlight) {
    LinkFirstVerse();
    PointAt(1, 1, 1, 1);
    Shared.UpdateLinkHighlight();
    ASSERT_EQ(kjv_->CurVerse.Id, 1);
    struct Case {
        const char* what;
        void (*move)();
    };
    const Case cases[] = {
        {"past the text", [] { Shared.Area.ViewPoint.X = 100 + 30 * kAdvance; }},
        {"no link object", [] { TrnNotes[1][1].TrnNo = 3; }},
        {"a note column", [] { TrnNotes[1][1].Kind = 'N'; }},
        {"no cell", [] { Shared.TrnCell = 9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirstVerseCells();
        PointAt(1, 1, 1, 1);
        Shared.UpdateLinkHighlight();
        ASSERT_EQ(kjv_->CurVerse.Id, 1);
        ASSERT_EQ(web_->CurVerse.Id, 7);
        const int before = interRepaints;
        c.move();
        Shared.UpdateLinkHighlight();
        EXPECT_EQ(kjv_->CurVerse.Id, kNoLinkId);
        EXPECT_EQ(web_->CurVerse.Id, kNoLinkId);
        EXPECT_EQ(interRepaints, before + 1);
        EXPECT_EQ(Shared.LinkWindow, -1);
    }
}

// The translations window lays its cells out apart from the interlinear
// window's lines: each translation's verse comes from the cell under the
// pointer in the pointer's own window.
TEST_F(Links, TranslationsWindowTakesTheVerseOfItsOwnCell) {
    LinkFirstVerse();
    Column(1, 1, 1);
    Column(1, 2, 2);
    Cell(1, 1, 1, "and Aram", 4);
    Cell(1, 2, 1, "and Aram", 3);
    Cell(2, 1, 1, "g", 0);
    Cell(2, 1, 2, "the book of", kKjv11);
    Cell(2, 2, 1, "", -1);
    Cell(2, 2, 2, "the book", kWeb11);
    PointAt(2, 1, 2, 1);
    Shared.UpdateLinkHighlight();
    EXPECT_EQ(kjv_->CurVerse.Id, 1);
    EXPECT_EQ(kjv_->CurVerse.Verse, kKjv11);
    EXPECT_EQ(web_->CurVerse.Verse, kWeb11);
    EXPECT_EQ(web_->CurVerse.Id, 7);
    EXPECT_EQ(Shared.LinkWindow, 2);
}

// The pointer that leaves the interlinear window from a word and moves on in
// the translations window is led by the span under it there, not by that word.
TEST_F(Links, TranslationsWindowPointerIsNotLedByTheLastInterlinearWord) {
    LinkFirstVerse();
    Cell(2, 1, 1, "the book of", kKjv11);
    Cell(2, 2, 1, "the book", kWeb11);
    // Word 4 is kjv's link 2.
    PointAtWord(4);
    Shared.UpdateLinkHighlight();
    ASSERT_EQ(kjv_->CurVerse.Id, 2);
    TTrnNoteWin win;
    win.ShownCount = 2;
    TrnNotes[2][1].ColLeft = 100;
    TrnNotes[2][1].ColRight = 400;
    TrnNotes[2][2].ColLeft = 500;
    TrnNotes[2][2].ColRight = 800;
    win.Area.PageRect = {0, 0, 1000, 100};
    // On "the": kjv's link 1, web's link 7.
    win.PaintBoxMouseMove(100 + kAdvance / 2, 18);
    EXPECT_EQ(Shared.OverWord, 0);
    EXPECT_EQ(Shared.OverTrnCell, 1);
    EXPECT_EQ(kjv_->CurVerse.Id, 1);
    EXPECT_EQ(web_->CurVerse.Id, 7);
}

// The pointer going back and forth between a word of the interlinear window
// and a span of the translations window: each time it comes back to the span,
// the span's link is marked again, not the word's that was shown in between.
TEST_F(Links, ASpanShownBeforeAWordShowsItsOwnLinkAgain) {
    LinkFirstVerse();
    Cell(2, 1, 1, "the book of", kKjv11);
    Cell(2, 2, 1, "the book", kWeb11);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Word 4 is kjv's link 2 and in no link of web.
        PointAtWord(4);
        Shared.UpdateLinkHighlight();
        EXPECT_EQ(kjv_->CurVerse.Id, 2);
        EXPECT_FALSE(IsLinkId(web_->CurVerse.Id));
        // "the" of kjv in the translations window: kjv's link 1, web's link 7.
        const int before = trnRepaints;
        PointAt(2, 1, 1, 1);
        Shared.UpdateLinkHighlight();
        EXPECT_EQ(kjv_->CurVerse.Id, 1);
        EXPECT_EQ(web_->CurVerse.Id, 7);
        EXPECT_EQ(trnRepaints, before + 1);
        // Resting on the span repaints nothing more.
        PointAt(2, 1, 1, 2);
        Shared.UpdateLinkHighlight();
        EXPECT_EQ(trnRepaints, before + 1);
    }
}

TEST_F(Links, MapLinkIdLooksOnlyInsideTheStartsTables) {
    LinkFirstVerse();
    struct Case {
        std::int32_t from, to;  // CurVerse.Verse of kjv and web
        std::int16_t id, expected;
    };
    const Case cases[] = {
        {kKjv11, kWeb11, 1, 7},
        {kKjv11, kWeb11, 2, kNoLinkId},   // web links another word
        {kKjv11, kWeb11, 5, kNoLinkId},   // no such link
        {0, kWeb11, 1, kNoLinkId},        // GEN lies before the tables
        {99, kWeb11, 1, kNoLinkId},       // past the tables
        {-1, kWeb11, 1, kNoLinkId},
        {kKjv11, -1, 1, kNoLinkId},
        {kKjv11, 99, 1, kNoLinkId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " " << c.to << " " << c.id);
        kjv_->CurVerse.Verse = c.from;
        web_->CurVerse.Verse = c.to;
        EXPECT_EQ(Shared.MapLinkId(1, 2, c.id), c.expected);
    }
    EXPECT_EQ(Shared.MapLinkId(1, 5, 1), kNoLinkId);  // a slot without links
}

TEST_F(Links, WordTwoVersesAfterItsLinkCarriesAMarkerAndDeleteRemovesBoth) {
    // Link 3 of MAT 1:1 is being built; the user adds word 14 of MAT 1:3.
    kjv_->NewLink = {3, kKjv11, 0};
    PointAtWord(14);
    Shared.TrnLine = 1;
    Shared.AddWordToLink(false);
    EXPECT_EQ(kjv_->NewLink.FirstWord, kMarker[1]);
    EXPECT_EQ(Words(*kjv_, kKjv11), (std::vector<TLinkWord>{{3, 13}}));
    EXPECT_EQ(Words(*kjv_, kKjv11 + 2), (std::vector<TLinkWord>{{-102, 3}}));
    EXPECT_EQ(web_->BLast, -1);  // web builds no link

    // Pointing at the word looks it up two verses before its own.
    Shared.LinkFromInterlinear();
    EXPECT_EQ(kjv_->CurVerse, (TLinkInfo{3, kKjv11, kMarker[1]}));
    EXPECT_EQ(kjv_->SelWord, (TLinkWord{3, 13}));
    EXPECT_EQ(kjv_->CrossWord, (TLinkWord{-102, 3}));
    EXPECT_EQ(kjv_->CrossLink.Verse, kKjv11 + 2);
    EXPECT_EQ(editor.memo, (std::vector<std::string>{"idInfoActI.id=3", "idInfoNewI.id=3", "idInfoActI.id=-1",
                                                     "idInfoNewI.id=-1"}));
    FillCell = CellOf(14);
    std::string text = "w";
    TxtDrw->AddLinkTags(text);
    EXPECT_EQ(text, "<h3>w</h3>");

    Shared.DeleteLink();
    EXPECT_EQ(kjv_->BLast, -1);
    EXPECT_EQ(kjv_->CurVerse.Id, kNoLinkId);
    EXPECT_EQ(Shared.TrnLine, 1);  // the delete loop keeps the line under the pointer
}

TEST_F(Links, WordWithoutTheLinksVerseNearbyAddsNothingAndBeeps) {
    struct Case {
        const char* what;
        int firstShown;       // the render starts at this verse
        std::int32_t verse;   // kjv's verse item of the link being built
    };
    const Case cases[] = {
        {"the link's verse is not in the render", 2, kKjv11},
        {"the link's verse is not in the text data", 1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayOut(c.firstShown);
        notes.Clear();
        kjv_->NewLink = {3, c.verse, 0};
        PointAtWord(19);
        Shared.AddWordToLink(false);
        EXPECT_EQ(kjv_->BLast, -1);
        EXPECT_EQ(notes.beeps, 1);
    }
}

TEST_F(Links, CtrlClickOnAnUnlinkedWordStartsALinkThatResetEndsUnlessPaired) {
    PointAtWord(9);  // MAT 1:2
    Shared.LinkFromInterlinear();
    ASSERT_EQ(kjv_->CurVerse.Id, kNoLinkId);
    Shared.AddWordToLink(true);
    EXPECT_EQ(kjv_->NewLink, (TLinkInfo{1, kKjv12, kMarker[2]}));
    EXPECT_EQ(web_->NewLink, (TLinkInfo{1, kWeb12, kMarker[2]}));
    EXPECT_EQ(Words(*kjv_, kKjv12), (std::vector<TLinkWord>{{1, 3}}));
    EXPECT_EQ(Words(*web_, kWeb12), (std::vector<TLinkWord>{{1, 3}}));

    // The pointer crosses unlinked text on its way to the translation: the link stays.
    Shared.OverWord = 0;
    Shared.UpdateLinkHighlight();
    EXPECT_EQ(kjv_->NewLink.Id, 1);

    // A click on "begat" of kjv adds the span to the link.
    Cell(1, 1, 1, "Abraham begat Isaac", kKjv12);
    Cell(1, 2, 1, "Abraham begat Isaac", kWeb12);
    PointAt(1, 1, 1, 10);
    Shared.LinkFromTranslation();
    Shared.AddSpanToLink(false);
    EXPECT_EQ(Spans(*kjv_, kKjv12), (std::vector<TLinkSpan>{{1, 9, 5}}));

    // Words only web had go; kjv's link keeps both sides.
    Shared.ResetLinkMarks();
    EXPECT_EQ(Words(*kjv_, kKjv12), (std::vector<TLinkWord>{{1, 3}}));
    EXPECT_EQ(Spans(*kjv_, kKjv12).size(), 1u);
    EXPECT_TRUE(Words(*web_, kWeb12).empty());
    EXPECT_EQ(kjv_->NewLink.Id, 0);
    EXPECT_EQ(web_->NewLink.Id, 0);

    // A span added without a link being built is reported to the editor.
    PointAt(1, 1, 1, 1);
    Shared.LinkFromTranslation();
    Shared.AddSpanToLink(false);
    EXPECT_EQ(Spans(*kjv_, kKjv12).size(), 1u);
    EXPECT_EQ(editor.messages, (std::vector<std::string>{"(idInfoNew.nId=0"}));
}

TEST_F(Links, CtrlClickOnAnUnlinkedSpanGivesEachLineANewLinkInItsOwnVerse) {
    // An unpaired word of an earlier attempt in kjv's verse.
    ASSERT_TRUE(kjv_->InsertB(V(kKjv11), {4, 9}));
    Cell(1, 1, 1, "the book of", kKjv11);
    Cell(1, 2, 1, "the book", kWeb11);
    PointAt(1, 1, 1, 6);
    Shared.LinkFromTranslation();
    ASSERT_EQ(kjv_->CurVerse.Id, kNoLinkId);
    Shared.AddSpanToLink(true);
    EXPECT_TRUE(Words(*kjv_, kKjv11).empty());
    EXPECT_EQ(kjv_->NewLink.Id, 1);
    EXPECT_EQ(kjv_->NewLink.Verse, kKjv11);
    EXPECT_EQ(web_->NewLink.Id, 1);
    EXPECT_EQ(web_->NewLink.Verse, kWeb11);
    EXPECT_EQ(Spans(*kjv_, kKjv11), (std::vector<TLinkSpan>{{1, 5, 4}}));

    // Once both sides are linked, Ctrl on the span makes its link the one
    // being built in every line: web's link over the same original word.
    ASSERT_TRUE(kjv_->InsertB(V(kKjv11), {1, 3}));
    ASSERT_TRUE(web_->InsertA(V(kWeb11), {2, 1, 3}));
    ASSERT_TRUE(web_->InsertB(V(kWeb11), {2, 3}));
    Shared.LinkFromTranslation();
    ASSERT_EQ(kjv_->CurVerse.Id, 1);
    ASSERT_EQ(web_->CurVerse.Id, 2);
    Shared.AddSpanToLink(true);
    EXPECT_EQ(kjv_->NewLink.Id, 1);
    EXPECT_EQ(web_->NewLink.Id, 2);
    EXPECT_EQ(web_->NewLink.Verse, kWeb11);
}

TEST_F(Links, DeleteOnATranslationCellTakesThePointerWindowsColumn) {
    LinkFirstVerse();
    // The translations window shows web in its first column, kjv in its second.
    Column(2, 1, 2);
    Column(2, 2, 1);
    Cell(2, 1, 1, "the book", kWeb11);
    Cell(2, 2, 1, "the book of", kKjv11);
    PointAt(2, 1, 1, 6);
    Shared.UpdateLinkHighlight();
    ASSERT_EQ(web_->CurVerse.Id, 8);
    Shared.DeleteLink();
    EXPECT_EQ(Spans(*web_, kWeb11), (std::vector<TLinkSpan>{{7, 1, 3}}));
    EXPECT_EQ(Spans(*kjv_, kKjv11).size(), 2u);
    EXPECT_EQ(web_->CurVerse.Id, kNoLinkId);  // the highlight follows
}

TEST_F(Links, WordTagsShowTheLinkBeingBuiltTheOneUnderThePointerAndOthersWhileEditing) {
    LinkFirstVerse();
    FillCell = CellOf(3);  // kjv link 1, web link 7
    struct Case {
        const char* what;
        TLinkInfo kjvNew, kjvCur, webCur;
        int edit;
        int lines;
        const char* expected;
    };
    const TLinkInfo none{kNoLinkId, -1, 0};
    const Case cases[] = {
        {"building in kjv, web under the pointer", {1, kKjv11, 0}, none, {7, kWeb11, 0}, 0, 2, "<h1><h3>w</h3></h1>"},
        {"kjv under the pointer", none, {1, kKjv11, 0}, none, 0, 2, "<h1>w</h1>"},
        {"editing", none, none, none, 1, 2, "<h2><h2>w</h2></h2>"},
        {"viewing", none, none, none, 0, 2, "w"},
        {"the same id in another verse", {1, kKjv12, 0}, {1, kKjv12, 0}, none, 0, 2, "w"},
        {"one line", none, {1, kKjv11, 0}, {7, kWeb11, 0}, 0, 1, "<h1>w</h1>"},
        {"a third line of kjv marks once", none, {1, kKjv11, 0}, none, 0, 3, "<h1>w</h1>"},
    };
    Column(1, 3, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kjv_->NewLink = c.kjvNew;
        kjv_->CurVerse = c.kjvCur;
        web_->CurVerse = c.webCur;
        Shared.LinkEdit = c.edit;
        lines = c.lines;
        std::string text = "w";
        TxtDrw->AddLinkTags(text);
        EXPECT_EQ(text, c.expected);
    }
    // A word before the render's first verse start has no verse.
    LayoutCells[0][CellOf(3)].VerseIndex = -1;
    Shared.LinkEdit = 1;
    std::string text = "w";
    TxtDrw->AddLinkTags(text);
    EXPECT_EQ(text, "w");
}

// The translation side is marked as the words are: the span of the link
// being built, the span of the link under the pointer, and the others only
// while editing; a link of the same id in another verse is not that link.
TEST_F(Links, SpanMarksFollowTheLinkBeingBuiltTheOneUnderThePointerAndOthersWhileEditing) {
    ASSERT_TRUE(kjv_->InsertA(V(kKjv11), {1, 1, 3}));
    ASSERT_TRUE(kjv_->InsertA(V(kKjv11), {2, 5, 4}));
    ASSERT_TRUE(kjv_->InsertA(V(kKjv12), {1, 1, 7}));
    struct Case {
        const char* what;
        TLinkInfo building, pointed;
        int edit;
        std::int32_t verse;
        std::vector<TMarkedSpan> expected;
    };
    const TLinkInfo none{kNoLinkId, -1, 0};
    auto same = [](const TMarkedSpan& a, const TMarkedSpan& b) {
        return a.Start == b.Start && a.Length == b.Length && a.Bar == b.Bar && a.Recolour == b.Recolour;
    };
    const Case cases[] = {
        {"viewing", none, none, 0, kKjv11, {}},
        {"link 2 under the pointer", none, {2, kKjv11, 0}, 0, kKjv11, {{5, 4, BarH1, true}}},
        {"link 1 being built, editing", {1, kKjv11, 0}, none, 1, kKjv11, {{1, 3, BarH3, true}, {5, 4, BarH2, false}}},
        {"being built wins over under the pointer", {1, kKjv11, 0}, {1, kKjv11, 0}, 0, kKjv11, {{1, 3, BarH3, true}}},
        {"link 1 of the verse before", {1, kKjv11, 0}, {1, kKjv11, 0}, 0, kKjv12, {}},
        {"a verse outside the tables", none, none, 1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kjv_->NewLink = c.building;
        kjv_->CurVerse = c.pointed;
        Shared.LinkEdit = c.edit;
        const std::vector<TMarkedSpan> got = LinkSpanMarks(*kjv_, c.verse);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(same(got[i], c.expected[i])) << i;
    }
}

// The same text in the real interlinear window, driven by the pointer.
class LinksInWindow : public Links {
protected:
    void SetUp() override {
        Links::SetUp();
        ResetFocus();
        ResetIntLinWinGlobals();
        MarginFraction = DefaultMarginFraction();
        TViewOptions& o = store->Options;
        o.ShowNonEntries = true;
        TWl& w = store->Lines;
        w.SetLineCount(1);
        w.Line(0).Visible = true;
        w.Line(0).Fonts[0] = TslFont{"DejaVu Sans", -16, 0x000000, 1, 1};
        auto& e = store->Entries[0];
        e.assign(30, Twlistrec{});
        for (int k = 0; k < 30; ++k) {
            e[static_cast<std::size_t>(k)].next = k;
            e[static_cast<std::size_t>(k)].text = "w" + std::to_string(k);
        }
        w.Layout.spcWdth[0] = 10;
        w.Layout.dyLine[0] = 2;
        w.Layout.dyFirst[0] = 3;
        w.Layout.dyLast[0] = 1;
        r->canvas = nullptr;
        r->SetupViewFonts(0, 0, 1.0);
        kjvText.emplace(TinyTranslation(), 1);
        ASSERT_TRUE(kjvText->initialized);
        CurrentPos = 1;
        win.emplace();
        win->BuildUI();
        win->resize(616, 400);
        win->TrnLineCount = 2;
        win->LayoutMode = 4;
        win->SetLayout(false);
        win->show();
        QCoreApplication::processEvents();
        win->Refresh(3);
    }
    void TearDown() override {
        win.reset();
        kjvText.reset();
        ResetFocus();
        CurrentPos = 0;
        Links::TearDown();
    }
    QPoint WordPoint(std::int32_t pos) {
        const TLayoutCell& c = LayoutCells[0][CellOf(pos)];
        const TLineLayout& lay = store->Lines.Layout;
        return {c.X + c.Width / 2, c.Y + lay.dyLine[0] + (lay.VisibleLines[0].Top + lay.VisibleLines[1].Top) / 2};
    }
    // The colour the word's text was drawn in by the last render.
    TColor DrawnColour(std::int32_t word) {
        const QString text = QString::fromStdString("w" + std::to_string(word));
        TColor colour = 0xFFFFFFFF;
        for (const auto& run : log->Runs)
            if (run.Text == text) colour = static_cast<TColor>(run.Color);
        return colour;
    }
    void Click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseMove(win->PaintBox, p);
        QTest::mouseClick(win->PaintBox, Qt::LeftButton, m, p);
    }

    TWtextScope wtext;
    // kjv's words (text 1): MAT 1:1 "The book".
    std::optional<LoadedTranslation> kjvText;
    std::optional<TIntLinWin> win;
};

TEST_F(LinksInWindow, CtrlClickStartsALinkItsWordsShowAsBuiltAndAClickBesideEndsIt) {
    ASSERT_GT(LastCell[0], 0);
    // Word 9 (code 14, "w14") of MAT 1:2.
    const QPoint word = WordPoint(9);
    QTest::mouseMove(win->PaintBox, word);
    ASSERT_EQ(Shared.OverWord, 1);
    ASSERT_EQ(Shared.CurCell, CellOf(9));
    log->Runs.clear();
    Click(word, Qt::ControlModifier);
    EXPECT_EQ(Words(*kjv_, kKjv12), (std::vector<TLinkWord>{{1, 3}}));
    EXPECT_EQ(Words(*web_, kWeb12), (std::vector<TLinkWord>{{1, 3}}));
    // Repainted with the word marked as part of the link being built.
    EXPECT_EQ(DrawnColour(14), BarH3);
    EXPECT_NE(DrawnColour(13), BarH3);
    EXPECT_EQ(Shared.LinkChanged, 0);

    // A plain click on the next word of the verse adds it.
    Click(WordPoint(10));
    EXPECT_EQ(Words(*kjv_, kKjv12), (std::vector<TLinkWord>{{1, 3}, {1, 4}}));

    // A click beside the words ends the link: without a span its words go.
    const TLayoutCell& last = LayoutCells[0][CellOf(19)];
    log->Runs.clear();
    Click(QPoint(last.X + last.Width + 40, last.Y + 2));
    EXPECT_EQ(kjv_->BLast, -1);
    EXPECT_EQ(web_->BLast, -1);
    EXPECT_EQ(kjv_->NewLink.Id, 0);
    EXPECT_NE(DrawnColour(14), BarH3);
}

TEST_F(LinksInWindow, LinkModeOffAndOnRepaintsAndTheColumnsLearnTheirVerses) {
    const std::int64_t renders = win->RenderCount;
    Shared.SetLinkMode(0);
    EXPECT_EQ(win->RenderCount, renders + 1);
    EXPECT_EQ(Shared.LinkMode, 0);
    EXPECT_EQ(TrnNotes[1][1].Cells.Item(1).LinkVerse, -1);
    Shared.SetLinkMode(1);
    EXPECT_EQ(win->RenderCount, renders + 2);
    EXPECT_EQ(Shared.LinkEdit, 0);
    // The translation columns of the margin located their first verse.
    ASSERT_GE(TrnNotes[1][1].Cells.Count, 1);
    EXPECT_EQ(TrnNotes[1][1].Cells.Item(1).LinkVerse, kKjv11);
    EXPECT_EQ(TrnNotes[1][2].Cells.Item(1).LinkVerse, kWeb11);
    // Without link editing a click adds nothing.
    Click(WordPoint(9), Qt::ControlModifier);
    EXPECT_EQ(kjv_->BLast, -1);
}

// A mode switched in the link window while the pointer's last word was a
// linked one: pointing at that word again shows its link, though no pointer
// leave came between (the window does not take it for the word handled last).
TEST_F(LinksInWindow, AfterAModeChangeTheWordPointedAtBeforeShowsItsLink) {
    ASSERT_TRUE(kjv_->InsertA(V(kKjv12), {1, 1, 3}));
    ASSERT_TRUE(kjv_->InsertB(V(kKjv12), {1, 3}));  // word 9 of MAT 1:2, "w14"
    // A first move may only find the pointer inside the window; the next finds the word.
    const QPoint word = WordPoint(9);
    auto point = [&] {
        QTest::mouseMove(win->PaintBox, word + QPoint(1, 0));
        QTest::mouseMove(win->PaintBox, word);
    };
    Shared.SetLinkMode(0);
    point();
    ASSERT_EQ(Shared.CurCell, CellOf(9));
    Shared.SetLinkMode(1);
    log->Runs.clear();
    point();
    ASSERT_EQ(Shared.CurCell, CellOf(9));
    EXPECT_EQ(kjv_->CurVerse.Id, 1);
    EXPECT_EQ(DrawnColour(14), BarH1);
}

TEST_F(LinksInWindow, PointerOnASpanOfATranslationLineMarksItsWordsInTheRender) {
    // "book" of kjv's MAT 1:1 is link 1, over word 4 ("w11").
    const TtrnNote& column = TrnNotes[1][1];
    ASSERT_GE(column.Cells.Count, 1);
    const TCellVsItem& cell = column.Cells.Item(1);
    ASSERT_EQ(cell.LinkVerse, kKjv11);
    const std::size_t at = cell.CellText.find("book");
    ASSERT_NE(at, std::string::npos);
    const auto start = static_cast<std::int16_t>(at + 1);
    ASSERT_TRUE(kjv_->InsertA(V(kKjv11), {1, start, 4}));
    ASSERT_TRUE(kjv_->InsertB(V(kKjv11), {1, 3}));
    // Character `ch` (1-based) of the cell's text where it was drawn.
    auto pointOn = [&](std::int32_t ch) {
        for (int i = cell.FirstPlaced; i < cell.FirstPlaced + cell.PlacedCount; ++i) {
            const TPlacedRun& p = column.Placed[static_cast<std::size_t>(i)];
            if (p.Start <= ch && ch < p.Start + p.Length)
                return QPoint(p.X + (ch - p.Start) * kAdvance + kAdvance / 2, p.Baseline - 2);
        }
        ADD_FAILURE() << "character " << ch << " was not drawn";
        return QPoint();
    };
    log->Runs.clear();
    QTest::mouseMove(win->PaintBox, pointOn(start + 1));
    EXPECT_EQ(Shared.OverTrnCell, 1);
    EXPECT_EQ(Shared.TrnCharPos, start + 1);
    EXPECT_EQ(kjv_->CurVerse.Id, 1);
    EXPECT_EQ(DrawnColour(11), BarH1);
    EXPECT_NE(DrawnColour(10), BarH1);

    // "The" belongs to no link: the mark goes.
    log->Runs.clear();
    QTest::mouseMove(win->PaintBox, pointOn(1));
    EXPECT_EQ(kjv_->CurVerse.Id, kNoLinkId);
    EXPECT_NE(DrawnColour(11), BarH1);
}

} // namespace
