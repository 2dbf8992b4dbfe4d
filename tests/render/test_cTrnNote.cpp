/*
 * Checks one text column at a time: its cells, verse numbers, hit tests and the mark on scrolled
 * notes, drawn through a recording canvas. The fixture fills a slot of the global TrnNotes table
 * and starts it. Paint then adds cells as the column goes on, and FinishColumn closes the sequence
 * before the finished cells are counted. Shared, Notes and the TrnNotes table are globals, so
 * set-up resets column state and points them at objects the fixture owns.
 */
#include "render/cTrnNote.h"

#include "store/Unotes.h"
#include "tests/render/TextFixture.h"
#include "tests/support/NotesFixture.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::test;

namespace {

// The casts narrow the plain ints: a chapter must fit 8 unsigned bits and a verse 16 signed bits,
// or the value wraps.
TVerseRef Ref(const char* book, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = book;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

class Columns : public TextFixture {
protected:
    explicit Columns(const TranslationBuilder& t = TinyTranslation()) : tr(t) {}

    // The base set-up runs first because the lines below use its canvas. A failed load stops the
    // test here, before its body runs.
    void SetUp() override {
        TextFixture::SetUp();
        ResetTrnNotes();
        ResetTrnNoteGlobals();
        w->TextCanvas = &canvas;
        Shared.Area.Canvas = &canvas;
        Notes[1] = Tnotes();
        // Notes[1] is a global that now points into tr, a member of this fixture, so TearDown has
        // to replace it before tr is destroyed.
        Notes[1].BookTable = &tr.calcpos;
        ASSERT_TRUE(tr.initialized);
    }
    void TearDown() override {
        // Finishing a column also closes its notes file, so the whole table is finished before
        // Notes[1] is replaced.
        for (int g = 1; g <= 3; ++g)
            for (int l = 1; l <= 10; ++l) TrnNotes[g][l].FinishColumn();
        Notes[1] = Tnotes();
    }
    // A column of 200 px at x 1000, started at ref.
    TtrnNote& Column(int line, char kind, const TVerseRef& ref, int width = 200) {
        // The slot is global and returned by reference: a second call with the same line restarts
        // the same object and invalidates what was read from it.
        TtrnNote& c = TrnNotes[2][line];
        c.Kind = kind;
        c.TrnNo = 1;
        c.ColName = "Notes";
        c.ColLeft = 1000;
        c.ColRight = 1000 + width;
        c.ColFillLeft = 990;
        c.ColFillRight = 1000 + width;
        c.ColTop = 10;
        c.ColFillTop = 10;
        c.ColBottom = 5000;
        c.RowGap = 2;
        c.NumberColor = 0x888888;
        c.ShowNumbers = 1;
        c.FirstOfText = line == 1;
        c.Ref = ref;
        // Starting comes last, after the geometry and reference are in place, since it prepares
        // the first cell. Tests may still change ColIndent, ScrollLines or Ref before painting.
        c.StartColumn(0);
        return c;
    }
    std::string Text(const TtrnNote& c, int cell) { return c.Cells.Item(cell).CellText; }

    LoadedTranslation tr;
    TWtextScope w;
};

} // namespace

TEST_F(Columns, OnlyTheFirstColumnOfATranslationReadsIt) {
    TtrnNote& first = Column(1, 'T', Ref("GEN", 1, 1));
    TtrnNote& second = Column(2, 'T', Ref("GEN", 1, 1));
    for (int v = 1; v <= 3; ++v) {
        // The reading column paints ahead of the repeating one in every round, so both stand at
        // the same verse.
        first.Paint();
        second.Paint();
    }
    first.FinishColumn();
    second.FinishColumn();
    ASSERT_EQ(first.Cells.Count, 3);
    ASSERT_EQ(second.Cells.Count, 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first.Cells.Item(i).CellRef.Verse, i);
        EXPECT_EQ(second.Cells.Item(i).CellRef.Verse, i);
        EXPECT_EQ(Text(second, i), Text(first, i));
        EXPECT_EQ(first.Cells.Item(i).LinkVerse, -1);
    }
    EXPECT_EQ(Text(first, 1), "In the beginning, God");
    // Each cell starts where the one before ended.
    EXPECT_EQ(first.Cells.Item(1).CellTop, 10);
    // The RowGap of 2 is not added between cells when a column is painted on its own: the second
    // top equals the first bottom exactly.
    EXPECT_EQ(first.Cells.Item(2).CellTop, first.Cells.Item(1).CellBottom);
    EXPECT_GT(first.Cells.Item(2).CellBottom, first.Cells.Item(2).CellTop);
}

TEST_F(Columns, NoteColumnKeepsItsFirstCellAndSkipsVersesWithoutNotes) {
    // Verse 2 alone gets a note. The file name is the column's ColName with the extension N, and
    // the file has to exist before the column paints.
    WriteChapterNotes(tr.program.Path() + "Notes.N", "GEN", 1, {{"00002", {"second", "verse"}}});
    TtrnNote& c = Column(1, 'N', Ref("GEN", 1, 1));
    for (int v = 1; v <= 3; ++v) {
        // The loop moves the note column's verse itself. Verse 1 leaves the blank first cell,
        // verse 2 adds its note and verse 3 adds nothing, hence two cells.
        c.Ref.Verse = static_cast<std::int16_t>(v);
        c.Paint();
    }
    c.FinishColumn();
    ASSERT_EQ(c.Cells.Count, 2);
    EXPECT_EQ(c.Cells.Item(1).CellRef.Verse, 1);
    EXPECT_EQ(Text(c, 1), " ");
    EXPECT_EQ(c.Cells.Item(2).CellRef.Verse, 2);
    EXPECT_EQ(Text(c, 2), "second\rverse");
    EXPECT_FALSE(Notes[1].Open());  // finishing closes the notes file

    // A column that painted nothing still records its prepared first cell.
    TtrnNote& empty = Column(2, 'T', Ref("GEN", 1, 1));
    empty.FinishColumn();
    EXPECT_EQ(empty.Cells.Count, 1);
    EXPECT_EQ(empty.Cells.Item(1).CellRef, Ref("GEN", 1, 1));
}

TEST_F(Columns, VerseNumbersStandInsideOrLeftOfTheColumn) {
    for (int indent : {0, 30}) {
        SCOPED_TRACE(indent);
        TtrnNote& c = Column(1, 'T', Ref("GEN", 1, 2));
        c.ColIndent = indent;
        // Clearing the log leaves just this pass's runs; the number is drawn after the text and is
        // therefore the last one.
        log->Runs.clear();
        c.Paint();
        ASSERT_FALSE(log->Runs.empty());
        const auto& number = log->Runs.back();
        EXPECT_EQ(number.Text.toStdString(), "2");
        EXPECT_EQ(number.Y, 10);
        EXPECT_EQ(number.Color, 0x888888);
        // With indent 30 the number takes the column's left edge, 1000, and the text starts at
        // 1030. With indent 0 it moves left by the margin plus one advance, enough for the single
        // digit.
        EXPECT_EQ(number.X, indent > 0 ? 1000 : 1000 - TrnLayout[2][0] - kAdvance);
        // the text's first run starts at the indent
        EXPECT_EQ(c.Placed.front().X, 1000 + indent);
    }
}

TEST_F(Columns, HitTestsFindCellsAndTheCharacterDrawn) {
    TtrnNote& c = Column(1, 'T', Ref("GEN", 1, 1), 120);
    c.Paint();
    c.Paint();
    c.FinishColumn();
    const TCellVsItem& one = c.Cells.Item(1);
    const TCellVsItem& two = c.Cells.Item(2);

    // Cells, widened by half the row gap and by the left slack.
    const int g = Settings.TrnLayout[4][0] / 2;
    const int s = Settings.TrnLayout[1][0];
    EXPECT_EQ(c.CellAt(1050, one.CellBottom), 1);  // in the gap: the upper cell first
    EXPECT_EQ(c.CellAt(1050, two.CellBottom + g - 1), 2);
    EXPECT_EQ(c.CellAt(1000 - s + 1, one.CellTop), 1);
    // The left slack is exclusive: 1000 - s misses while one pixel further right hits. The lower
    // limit and the right edge, 1120, are exclusive too.
    EXPECT_EQ(c.CellAt(1000 - s, one.CellTop), -1);
    EXPECT_EQ(c.CellAt(1050, two.CellBottom + g), -1);
    EXPECT_EQ(c.CellAt(1120, one.CellTop + 5), -1);

    // The shared view state finds the column and the cell through the hooks.
    Shared.PointerWindow = 2;
    TViewArea area;
    area.ViewPoint = TPoint{1050, two.CellTop + 3};
    Shared.TranslationHitTest(area, 2);
    EXPECT_EQ(Shared.OverTrnCell, 1);
    EXPECT_EQ(Shared.TrnLine, 1);
    EXPECT_EQ(Shared.TrnCell, 2);

    // "In the beginning, God" in 120 px: three lines, the first justified.
    Shared.TrnCell = 1;
    std::set<int> baselines;
    // Placed holds the runs of all cells in one list; a cell owns the stretch of PlacedCount runs
    // from FirstPlaced.
    for (int i = one.FirstPlaced; i < one.FirstPlaced + one.PlacedCount; ++i) {
        const TPlacedRun& p = c.Placed[static_cast<std::size_t>(i)];
        baselines.insert(p.Baseline);
        for (int k = 0; k < p.Length; ++k) {
            // Probes the middle of a character, two pixels above the baseline. The answer counts
            // from the start of the cell's text, so the third character of a run gives p.Start +
            // 2.
            const int at = c.CharIndexAt(p.X + k * kAdvance + kAdvance / 2, p.Baseline - 2);
            EXPECT_EQ(at, p.Start + k) << "run at " << p.X << "," << p.Baseline;
        }
    }
    EXPECT_EQ(baselines.size(), 3u);
    const TPlacedRun& in = c.Placed[0];
    const TPlacedRun& the = c.Placed[1];
    EXPECT_EQ(the.X + the.Width, 1120);  // justified to the right edge
    // The space stretched by justification belongs to no character, so its midpoint gives -1.
    EXPECT_EQ(c.CharIndexAt((in.X + in.Width + the.X) / 2, in.Baseline), -1);
    EXPECT_EQ(c.CharIndexAt(1010, one.CellBottom + 40), -1);
    // The character search works on the cell named by Shared.TrnCell; the column has two, so 5
    // must give -1.
    Shared.TrnCell = 5;
    EXPECT_EQ(c.CharIndexAt(in.X + 1, in.Baseline), -1);
}

TEST_F(Columns, ScrolledNoteShowsTheRedMark) {
    for (int scrolled : {0, 1}) {
        SCOPED_TRACE(scrolled);
        TtrnNote& c = Column(1, 'N', Ref("GEN", 1, 1));
        c.ScrollLines = scrolled;
        const std::string note = "first\rsecond";
        // Text is a borrowed pointer to a string local to this round, so painting has to happen
        // before the round ends. The length is passed separately in 16 bits.
        w->Text = &note;
        w->TextLength = static_cast<std::uint16_t>(note.size());
        canvas.Ops.clear();
        log->Runs.clear();
        c.PaintNoteText();
        std::vector<gfx::RecordingCanvas::Op> marks;
        for (const auto& op : canvas.Ops)
            if (op.Kind == "polygon") marks.push_back(op);
        ASSERT_EQ(marks.size(), 1u);
        // The triangle is drawn in both cases. Without scrolling it takes the background colour,
        // which wipes out a red mark left from before.
        EXPECT_EQ(marks[0].Color, static_cast<gfx::TColor>(scrolled ? TextRed : Settings.Color(clBgTN)));
        const int r = 1200 + TrnLayout[2][0];
        EXPECT_EQ(marks[0].Points, (std::vector<QPoint>{{r, 10}, {r, 15}, {r - 5, 10}}));
        // Scrolling by one line skips "first" altogether, leaving one run instead of two.
        ASSERT_EQ(log->Runs.size(), scrolled ? 1u : 2u);
        EXPECT_EQ(log->Runs.front().Text.toStdString(), scrolled ? "second" : "first");
    }
}

namespace {

TranslationBuilder LongChapter() {
    TranslationBuilder t;
    t.Chapter(1, 1);
    for (int v = 1; v <= 120; ++v) t.Verse(v, {"v" + std::to_string(v)});
    return t;
}

class LongColumn : public Columns {
protected:
    // Hands the base a different text to load; the rest of the fixture is unchanged.
    LongColumn() : Columns(LongChapter()) {}
};

} // namespace

TEST_F(LongColumn, EveryVerseOfAStartBecomesACell) {
    TtrnNote& c = Column(1, 'T', Ref("GEN", 1, 1));
    for (int v = 1; v <= 120; ++v) c.Paint();
    c.FinishColumn();
    ASSERT_EQ(c.Cells.Count, 120);
    EXPECT_EQ(c.Cells.Item(120).CellRef.Verse, 120);
    EXPECT_EQ(Text(c, 120), "v120");
    // The end is known after exactly 120 paints for 120 verses, with no extra paint needed to
    // discover it.
    EXPECT_EQ(c.AtEnd, 1);
}

// A column opened at a verse the translation lacks shows the next verse it
// holds under that verse's own reference, or nothing when none follows; a
// view that shows one verse per opening learns that the verse is lacking.
TEST_F(Columns, AVerseTheTranslationLacksIsNeverShownUnderItsReference) {
    struct Case {
        TVerseRef asked;
        bool held;
        const char* shown; // "BOOK c:v" of the cell, then its text; "" for the blank first cell
    };
    // Expected texts come straight from the translation, not through a column, so they check the
    // column independently.
    const std::string gen21 = tr.VerseText(Ref("GEN", 2, 1)), mat11 = tr.VerseText(Ref("MAT", 1, 1)),
                      gen12 = tr.VerseText(Ref("GEN", 1, 2));
    const Case cases[] = {
        {Ref("GEN", 1, 2), true, "GEN 1:2"},
        {Ref("GEN", 1, 5), false, "GEN 2:1"},  // past the chapter's end: not its first verse
        {Ref("EXO", 1, 1), false, "MAT 1:1"},  // a book without chapters
        {Ref("MAT", 3, 1), false, ""},         // a chapter it lacks: not its last chapter's verse 1
        {Ref("XYZ", 1, 1), false, ""},         // a book it lacks
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asked.BookCode.str() + " " + std::to_string(k.asked.Chapter) + ":" +
                     std::to_string(k.asked.Verse));
        TtrnNote& c = Column(1, 'T', k.asked);
        // Asked between starting and painting, while the column still stands where it was opened.
        EXPECT_EQ(c.HoldsOpenedVerse(), k.held);
        c.Paint();
        ASSERT_EQ(c.CellIndex, 1);
        const TCellVsItem& cell = c.Cells.Item(1);
        const std::string ref = cell.CellRef.BookCode.str() + " " + std::to_string(cell.CellRef.Chapter) + ":" +
                                std::to_string(cell.CellRef.Verse);
        // An empty string marks the cases where nothing follows: the prepared cell stays blank and
        // the column is at its end, so the reference is not compared.
        if (*k.shown == 0) {
            EXPECT_EQ(cell.CellText, " ");
            EXPECT_EQ(c.AtEnd, 1);
            continue;
        }
        EXPECT_EQ(ref, k.shown);
        // Picks the text by the reference found. An unexpected reference falls through to GEN 1:2,
        // but the check above has already failed by then.
        const std::string text = ref == "GEN 2:1" ? gen21 : ref == "MAT 1:1" ? mat11 : gen12;
        EXPECT_EQ(cell.CellText, text);
    }
}
