// The translations window on two small translations and a note column, drawn
// through recording text backends (10 px a character, 16 px high) into the
// paint box's image, with a recording main window behind the view host.
#include "render/cTrnNoteWin.h"

#include "platform/core/Files.h"
#include "render/CLabelX.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "store/UVerseRef.h"
#include "store/Unotes.h"
#include "tests/render/GrabImage.h"
#include "tests/support/NotesFixture.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::test;

namespace {

TVerseRef Ref(const char* book, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = book;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

std::string Text(const TVerseRef& r) {
    return r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse);
}

// GEN 1 with twelve short verses, GEN 2 with three, MAT 1 with two (books of
// the sample table: 1 GEN, 2 EXO, 3 MAT).
TranslationBuilder ShortVerses() {
    TranslationBuilder t;
    t.Chapter(1, 1);
    for (int v = 1; v <= 12; ++v) t.Verse(v, {"verse", std::to_string(v)});
    t.Chapter(1, 2);
    for (int v = 1; v <= 3; ++v) t.Verse(v, {"rest", std::to_string(v)});
    t.Chapter(3, 1);
    t.Verse(1, {"book"});
    t.Verse(2, {"begat"});
    return t;
}

// The same verses, each long enough to wrap over several lines in a column.
TranslationBuilder LongVerses() {
    TranslationBuilder t;
    t.Chapter(1, 1);
    for (int v = 1; v <= 12; ++v) {
        std::vector<std::string> words;
        for (int k = 0; k < 3 * (v % 3 + 1); ++k) words.push_back("word" + std::to_string(v));
        t.Verse(v, words);
    }
    t.Chapter(1, 2);
    for (int v = 1; v <= 3; ++v) t.Verse(v, {"other", std::to_string(v)});
    return t;
}

struct Goto {
    TVerseRef ref;
    int mode;
    bool show;
    bool setTranslations;
};

// The main window as the window sees it: the passage road sets the window's
// references and repaints it, as the real one does.
class Recorder : public TViewHost {
public:
    void GotoPosition(const TVerseRef& ref, int mode, bool show, bool setTranslations) override {
        gotos.push_back({ref, mode, show, setTranslations});
        if (setTranslations) {
            win->TopRef = ref;
            win->PassageRef = ref;
        }
        if (show) ShowPassage(mode, true, setTranslations);
    }
    void ShowPassage(int, bool, bool refreshTranslations) override {
        ++shows;
        if (refreshTranslations) win->Paint();
    }
    int HandleKey(QObject*, int key, Qt::KeyboardModifiers, bool) override { return consumeKeys ? 0 : key; }
    int MainClientWidth(const QWidget*) const override { return clientWidth; }
    void SetDockPanelWidth(int slot, int width) override {
        dockWidths.push_back({slot, width});
        win->resize(width, win->height());
    }
    void PopupContextMenu(TContextMenu which, QPoint) override { menus.push_back(which); }
    void ShowVerseTextMemo(const TViewArea&, int group, int column) override { memos.push_back({group, column}); }
    bool PresetLoadRunning() const override { return presetLoading; }

    TTrnNoteWin* win = nullptr;
    std::vector<Goto> gotos;
    int shows = 0;
    bool consumeKeys = false;
    bool presetLoading = false;
    int clientWidth = 2000;
    std::vector<std::pair<int, int>> dockWidths;
    std::vector<TContextMenu> menus;
    std::vector<std::pair<int, int>> memos;
};

class TrnWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetFontGlobals();
        SetFactoryItemHeights(ItemHeight);
        ResetShared(false);
        TShared::SetZoomStep(0);
        ResetTrnNotes();
        ResetTrnNoteGlobals();
        ScrolledApart = 0;
        TranslationFonts[0].Name = "DejaVu Sans";
        NoteFonts[0].Name = "DejaVu Sans";
        auto plain = std::make_unique<gfx::RecordingBackend>(10, 16);
        auto shaped = std::make_unique<gfx::RecordingBackend>(10, 16);
        render->SetBackends(std::move(plain), std::move(shaped));
        render->SetupViewFonts(0, 0, 1.0);
        ASSERT_TRUE(first.initialized);
        ASSERT_TRUE(second.initialized);

        ClearTrnNoteTable();
        TrnNoteTable[1] = {"Short", 'T', 0};
        TrnNoteTable[2] = {"Long", 'T', 0};
        TrnNoteTable[3] = {"Notes", 'N', 0};
        TrnNoteTableCount = 3;
        Column(1, 1, 1);
        Column(2, 2, 2);
        Column(3, 3, 1);
        WriteChapterNotes(ProgramDir() + "Notes.N", "GEN", 1,
                          {{"00002", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}}});
        Notes[3].BookTable = &first.calcpos;
        SetViewHost(&host);
    }
    void TearDown() override {
        win.reset();
        SetViewHost(nullptr);
        for (int n = 1; n <= 10; ++n) Notes[n] = Tnotes();
        ResetShared(false);
        ResetTrnNotes();
        ClearTrnNoteTable();
    }
    static void Column(int line, int entry, int text) {
        TtrnNote& c = TrnNotes[2][line];
        c.EntryNo = static_cast<std::uint8_t>(entry);
        c.TrnNo = static_cast<std::uint8_t>(text);
        c.Kind = TrnNoteTable[entry].Kind;
    }
    TTrnNoteWin& Open(int lines, int width = 600, int height = 300, const TVerseRef& at = Ref("GEN", 1, 1)) {
        win.emplace();
        host.win = &*win;
        win->resize(width, height);
        win->SetLineCount(lines, false);
        win->TopRef = win->PassageRef = at;
        win->show();
        QApplication::processEvents();
        win->PaintReady = true;
        win->Paint();
        return *win;
    }
    const TCellVsItem& Cell(int line, int i) { return TrnNotes[2][line].Cells.Item(i); }
    // The paint box point in the middle of cell i of a column.
    QPoint Middle(int line, int i) {
        const TCellVsItem& c = Cell(line, i);
        return {(c.CellLeft + c.CellRight) / 2, (c.CellTop + c.CellBottom) / 2};
    }
    int CellOf(int line, int verse) {
        const TtrnNote& c = TrnNotes[2][line];
        for (int i = 1; i <= c.Cells.Count; ++i)
            if (c.Cells.Item(i).CellRef.Verse == verse) return i;
        return -1;
    }
    QRgb Pixel(QPoint p) { return win->PaintBox->Image().pixel(p); }
    static QRgb Rgb(TColor c) { return gfx::ToQColor(static_cast<gfx::TColor>(c)).rgb(); }

    TIntLinScope store;
    TRenderTxtScope render;
    TWtextScope wtext;
    LoadedTranslation first{ShortVerses(), 1, "Short"};
    LoadedTranslation second{LongVerses(), 2, "Long"};
    Recorder host;
    std::optional<TTrnNoteWin> win;
};

} // namespace

TEST(TrnWindowGeometry, ColumnWidthsAndTheColumnsThatFit) {
    const TTrnColumnGeometry g{0, 20, 2, 7};
    struct Case {
        int width, lines, colWidth, fit;
    };
    for (const Case& c : {Case{292, 1, 263, 1}, Case{292, 2, 120, 2}, Case{292, 10, 6, 10},
                          // too narrow for one column of text: width 1, and fewer columns than asked fit
                          Case{60, 3, 1, 2}, Case{10, 1, 1, 1}, Case{10, 4, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.lines));
        const int w = g.ColumnWidth(c.width, c.lines);
        EXPECT_EQ(w, c.colWidth);
        EXPECT_EQ(g.FittingColumns(c.width, w, c.lines), c.fit);
    }
    EXPECT_EQ(TrnLabelCaption('T', "KJV"), "  KJV");
    EXPECT_EQ(TrnLabelCaption('N', "Notes"), "  [Notes]");
    EXPECT_EQ(TrnLabelCaption('V', "OLB"), "  [OLB]");
}

TEST_F(TrnWindow, FactoryGeometryAndLabels) {
    TTrnNoteWin& w = Open(2, 600);
    const TTrnColumnGeometry g = TTrnColumnGeometry::Current();
    EXPECT_EQ((std::vector<int>{g.L0, g.L1, g.L2, g.L3}), (std::vector<int>{0, 20, 2, 7}));
    EXPECT_EQ(w.PaintBox->width(), 600 - 16);
    EXPECT_EQ(w.ColWidth, (584 - 7 - 44) / 2);
    EXPECT_EQ(w.ShownCount, 2);
    EXPECT_EQ(w.TrnLabels[1]->text().toStdString(), "  Short");
    EXPECT_EQ(w.TrnLabels[2]->text().toStdString(), "  Long");
    EXPECT_TRUE(w.TrnLabels[1]->isVisible() && w.TrnLabels[2]->isVisible());
    EXPECT_FALSE(w.TrnLabels[3]->isVisible());
    EXPECT_EQ(w.TitleLabel->text().toStdString(), "GEN 1");
    SaveGrab(*win, "trnwin-two-columns");
}

TEST_F(TrnWindow, ColumnUnderThePointer) {
    TTrnNoteWin& w = Open(3, 600);
    const TtrnNote& c1 = TrnNotes[2][1];
    const TtrnNote& c2 = TrnNotes[2][2];
    const TtrnNote& c3 = TrnNotes[2][3];
    struct Case {
        int x, column;
    };
    for (const Case& c : {Case{-5, 1}, Case{0, 1}, Case{c1.ColLeft, 1}, Case{c1.ColRight - 1, 1},
                          // the next column's verse-number margin is its own
                          Case{c1.ColRight, 0}, Case{c1.ColRight + 1, 2}, Case{c2.ColLeft - 1, 2},
                          Case{c3.ColRight - 1, 3}, Case{c3.ColRight, 0}, Case{5000, 0}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(w.ColumnAtX(c.x), c.column);
    }
    // A window too narrow for all three: the third is neither set up nor found.
    TTrnNoteWin& narrow = Open(3, 16 + 60);
    EXPECT_EQ(narrow.ShownCount, 2);
    EXPECT_FALSE(narrow.TrnLabels[3]->isVisible());
    for (int x = 0; x < 200; ++x) EXPECT_LE(narrow.ColumnAtX(x), 2);
}

TEST_F(TrnWindow, AddAndRemoveColumns) {
    TTrnNoteWin& w = Open(1, 300);
    struct Case {
        int lines;
        bool add, remove;
    };
    for (const Case& c : {Case{1, true, false}, Case{2, true, true}, Case{9, true, true}, Case{10, false, true}}) {
        w.SetLineCount(c.lines, false);
        EXPECT_EQ(w.AddTrnItem->isEnabled(), c.add) << c.lines;
        EXPECT_EQ(w.RemoveTrnItem->isEnabled(), c.remove) << c.lines;
    }
    // "+" widens the dock by one column of the present width, within the main window.
    w.SetLineCount(1, true);
    const int colWidth = w.ColWidth;
    w.AddTrnItem->trigger();
    EXPECT_EQ(w.LineCount, 2);
    ASSERT_EQ(host.dockWidths.size(), 1u);
    EXPECT_EQ(host.dockWidths[0], std::make_pair(int{SlotTrn}, 16 + 0 + 7 + (22 + colWidth) * 2));
    EXPECT_TRUE(w.PaintReady);
    EXPECT_EQ(w.ShownCount, 2);
    host.clientWidth = 400;
    w.AddTrnItem->trigger();
    EXPECT_EQ(host.dockWidths.back().second, 350);
    // "-" at one column leaves one and stays disabled; "+" comes back after a removal at ten.
    w.SetLineCount(1, false);
    w.RemoveTrnItem->setEnabled(true);
    w.RemoveTrnItem->trigger();
    EXPECT_EQ(w.LineCount, 1);
    EXPECT_FALSE(w.RemoveTrnItem->isEnabled());
    w.SetLineCount(10, false);
    EXPECT_FALSE(w.AddTrnItem->isEnabled());
    w.RemoveTrnItem->trigger();
    EXPECT_EQ(w.LineCount, 9);
    EXPECT_TRUE(w.AddTrnItem->isEnabled());
}

TEST_F(TrnWindow, RowsLineUpAtTheTallestTranslation) {
    Open(3, 700, 500);
    const std::int32_t gap = Settings.TrnLayout[4][0];
    const TtrnNote& shortCol = TrnNotes[2][1];
    const TtrnNote& longCol = TrnNotes[2][2];
    ASSERT_GE(shortCol.Cells.Count, 3);
    ASSERT_GE(longCol.Cells.Count, 3);
    // Rows of chapter 1 (twelve verses).
    for (int i = 1; i + 1 <= std::min({shortCol.Cells.Count, longCol.Cells.Count, 12}); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shortCol.Cells.Item(i).CellRef.Verse, i);
        EXPECT_EQ(longCol.Cells.Item(i).CellRef.Verse, i);
        const std::int32_t tallest = std::max(shortCol.Cells.Item(i).CellBottom, longCol.Cells.Item(i).CellBottom);
        EXPECT_EQ(shortCol.Cells.Item(i + 1).CellTop, tallest + gap);
        EXPECT_EQ(longCol.Cells.Item(i + 1).CellTop, tallest + gap);
    }
    // The long verses decide: the short column's rows are taller than its text.
    EXPECT_GT(shortCol.Cells.Item(2).CellTop - shortCol.Cells.Item(1).CellBottom, gap);
    // The note of verse 2 stands beside verse 2 of column 1 and runs on below it.
    const TtrnNote& notes = TrnNotes[2][3];
    const int n2 = CellOf(3, 2);
    ASSERT_GT(n2, 0);
    EXPECT_EQ(notes.Cells.Item(n2).CellTop, shortCol.Cells.Item(CellOf(1, 2)).CellTop);
    EXPECT_GT(notes.Cells.Item(n2).CellBottom, shortCol.Cells.Item(CellOf(1, 3)).CellTop);
    EXPECT_EQ(win->TrnLabels[3]->text().toStdString(), "  [Notes]");
    SaveGrab(*win, "trnwin-rows");
}

TEST_F(TrnWindow, SelectedVerseBandOnlyInTheFocusColumn) {
    // Columns 1 and 3 show the same translation: only the first reads it.
    Column(3, 1, 1);
    TTrnNoteWin& w = Open(3, 700, 500);
    w.PassageRef = Ref("GEN", 1, 2);
    const QRgb band = Rgb(Settings.Color(clVsSelect));
    const QRgb plain = Rgb(Settings.Color(clBgTN));
    ASSERT_NE(band, plain);
    for (int focus : {1, 3}) {
        SCOPED_TRACE(focus);
        w.FocusLine = focus;
        w.Paint();
        ASSERT_EQ(TrnNotes[2][1].Cells.Count, TrnNotes[2][3].Cells.Count);
        for (int i = 1; i <= TrnNotes[2][1].Cells.Count; ++i)
            EXPECT_EQ(Cell(1, i).CellText, Cell(3, i).CellText) << i;
        for (int line : {1, 2, 3}) {
            for (int verse : {1, 2, 3}) {
                const int i = CellOf(line, verse);
                ASSERT_GT(i, 0);
                // Right of the text of a short verse, inside its band.
                const TCellVsItem& c = Cell(line, i);
                const QPoint p(c.CellRight - 2, c.CellTop + 2);
                const bool expected = line == focus && verse == 2;
                EXPECT_EQ(Pixel(p), expected ? band : plain) << "line " << line << " verse " << verse;
            }
        }
    }
}

TEST_F(TrnWindow, RepaintsForLinksButNeverWhileHidden) {
    TTrnNoteWin& w = Open(1);
    // A changed link mark repaints the window.
    const auto before = w.PaintCount;
    Shared.LinkChanged = 1;
    Shared.RepaintLinkedViews();
    EXPECT_EQ(w.PaintCount, before + 1);
    const auto painted = w.PaintCount;
    w.hide();
    w.Paint();
    w.resize(0, 0);
    w.Paint();
    EXPECT_EQ(w.PaintCount, painted);
}

TEST_F(TrnWindow, ThumbDragShowsTheTargetAndMovesAtTheEnd) {
    TTrnNoteWin& w = Open(1);
    QScrollBar& bar = *w.ScrollBar;
    bar.setSliderDown(true);
    for (int pos : {1, 2, 3}) {
        bar.setSliderPosition(pos);
        bar.triggerAction(QAbstractSlider::SliderMove);
    }
    EXPECT_EQ(w.TitleLabel->text().toStdString(), "GEN 1:4");
    EXPECT_TRUE(host.gotos.empty());
    bar.setSliderDown(false);  // released
    ASSERT_EQ(host.gotos.size(), 1u);
    EXPECT_EQ(Text(host.gotos[0].ref), "GEN 1:4");
    EXPECT_EQ(host.gotos[0].mode, 2);
    EXPECT_TRUE(host.gotos[0].show && host.gotos[0].setTranslations);
    EXPECT_EQ(bar.sliderPosition(), 0);
    EXPECT_EQ(Text(w.TopRef), "GEN 1:4");
    EXPECT_EQ(Cell(1, 1).CellRef.Verse, 4);
    EXPECT_EQ(w.TitleLabel->text().toStdString(), "GEN 1");

    // Across a chapter end, and back to where it was: the release alone moves nothing.
    bar.setSliderDown(true);
    bar.setSliderPosition(10);
    bar.triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(w.TitleLabel->text().toStdString(), "GEN 2:2");
    bar.setSliderPosition(0);
    bar.triggerAction(QAbstractSlider::SliderMove);
    bar.setSliderDown(false);
    EXPECT_EQ(host.gotos.size(), 2u);
    EXPECT_EQ(Text(host.gotos.back().ref), "GEN 2:2");
}

TEST_F(TrnWindow, ArrowAndPageSteps) {
    TTrnNoteWin& w = Open(1, 300, 120, Ref("GEN", 1, 3));
    const int last = TrnNotes[2][1].Cells.Count;
    ASSERT_GT(last, 1);
    const TVerseRef lastPainted = Cell(1, last).CellRef;
    ASSERT_LT(lastPainted.Verse, 12);
    w.KeySink->setFocus();

    // Down: the window alone scrolls a verse; the passage stays where it was.
    QTest::keyClick(w.KeySink, Qt::Key_Down);
    EXPECT_EQ(Text(w.TopRef), "GEN 1:4");
    EXPECT_EQ(Text(w.PassageRef), "GEN 1:3");
    EXPECT_EQ(host.shows, 1);
    EXPECT_TRUE(host.gotos.empty());
    EXPECT_EQ(Cell(1, 1).CellRef.Verse, 4);
    EXPECT_EQ(ScrolledApart, 0);  // the end of the sequence clears it

    // Page down starts one verse before the last verse painted.
    w.TopRef = w.PassageRef = Ref("GEN", 1, 3);
    w.Paint();
    QTest::keyClick(w.KeySink, Qt::Key_PageDown);
    ASSERT_EQ(host.gotos.size(), 1u);
    EXPECT_EQ(host.gotos[0].ref.Verse, lastPainted.Verse - 1);
    EXPECT_TRUE(host.gotos[0].setTranslations);
    EXPECT_EQ(w.TopRef.Verse, lastPainted.Verse - 1);

    // Page up goes three verses back from the passage.
    w.TopRef = w.PassageRef = Ref("GEN", 1, 9);
    QTest::keyClick(w.KeySink, Qt::Key_PageUp);
    EXPECT_EQ(Text(host.gotos.back().ref), "GEN 1:6");

    // Up at the first verse meets no marker: the references stay.
    w.TopRef = w.PassageRef = Ref("GEN", 1, 1);
    QTest::keyClick(w.KeySink, Qt::Key_Up);
    EXPECT_EQ(Text(w.TopRef), "GEN 1:1");
    EXPECT_EQ(Text(w.PassageRef), "GEN 1:1");

    // Keys the program's key handling takes never reach the window.
    host.consumeKeys = true;
    const auto gotos = host.gotos.size();
    QTest::keyClick(w.KeySink, Qt::Key_PageDown);
    EXPECT_EQ(host.gotos.size(), gotos);
    host.consumeKeys = false;

    // Nothing while a preset loads.
    host.presetLoading = true;
    QTest::keyClick(w.KeySink, Qt::Key_PageDown);
    EXPECT_EQ(host.gotos.size(), gotos);
}

// Fault: a page whose last verse painted was its first or second verse (a
// verse taller than the window, or one verse and the one cut off below it)
// stepped back to its top or before it, so Page Down stayed or went back.
TEST_F(TrnWindow, PageDownAlwaysGoesOn) {
    // A verse is one line here, 19 pixels with its gap; the paint box is the
    // window less its 27-pixel header.
    struct Case {
        int height;
        TVerseRef from;
        const char* to;
        const char* what;
    };
    for (const Case& c : {Case{38, Ref("GEN", 1, 3), "GEN 1:4", "the first verse cut off"},
                          Case{46, Ref("GEN", 1, 3), "GEN 1:4", "one whole verse and no room for another"},
                          Case{58, Ref("GEN", 1, 3), "GEN 1:4", "one whole verse and the next cut off"},
                          Case{74, Ref("GEN", 1, 3), "GEN 1:4", "two whole verses and the third cut off"},
                          Case{86, Ref("GEN", 1, 3), "GEN 1:4", "three whole verses"},
                          Case{38, Ref("GEN", 1, 12), "GEN 2:1", "into the next chapter"},
                          Case{38, Ref("MAT", 1, 2), "MAT 1:2", "the text's last verse stays"}}) {
        SCOPED_TRACE(c.what);
        TTrnNoteWin& w = Open(1, 300, c.height, c.from);
        w.KeySink->setFocus();
        QTest::keyClick(w.KeySink, Qt::Key_PageDown);
        EXPECT_EQ(Text(w.TopRef), c.to);
        EXPECT_EQ(Text(w.PassageRef), c.to);
    }
}

TEST_F(TrnWindow, ShiftStepsChaptersAndStopsAtTheEnds) {
    TTrnNoteWin& w = Open(1);
    w.Modifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
    struct Case {
        TVerseRef from;
        Qt::Key key;
        const char* to;
    };
    for (const Case& c : {Case{Ref("GEN", 1, 5), Qt::Key_Down, "GEN 2:1"}, Case{Ref("GEN", 2, 2), Qt::Key_Up, "GEN 1:1"},
                          Case{Ref("GEN", 1, 5), Qt::Key_Up, "GEN 1:1"},     // the first chapter stays
                          Case{Ref("GEN", 2, 3), Qt::Key_Down, "MAT 1:1"},   // across a book
                          Case{Ref("MAT", 1, 2), Qt::Key_Down, "MAT 1:1"}}) { // the last chapter stays
        SCOPED_TRACE(Text(c.from));
        w.TopRef = w.PassageRef = c.from;
        QTest::keyClick(w.KeySink, c.key);
        EXPECT_EQ(Text(w.PassageRef), c.to);
        EXPECT_EQ(Text(w.TopRef), c.to);
        EXPECT_EQ(Cell(1, 1).CellRef.Verse, 1);
    }
    // Shift held with the key itself counts as well.
    w.Modifiers = [] { return Qt::KeyboardModifiers(); };
    w.TopRef = w.PassageRef = Ref("GEN", 1, 5);
    QTest::keyClick(w.KeySink, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Text(w.PassageRef), "GEN 2:1");
}

TEST_F(TrnWindow, DraggingATranslationSelectsEachVerseOnce) {
    TTrnNoteWin& w = Open(2, 600, 400, Ref("GEN", 1, 1));
    QWidget* box = w.PaintBox;
    const QPoint v1 = Middle(1, 1);
    const QPoint v2 = Middle(1, 2);
    QTest::mousePress(box, Qt::LeftButton, {}, v1);
    ASSERT_EQ(host.gotos.size(), 1u);
    EXPECT_EQ(Text(host.gotos[0].ref), "GEN 1:1");
    EXPECT_EQ(host.gotos[0].mode, 2);
    EXPECT_FALSE(host.gotos[0].setTranslations);
    QTest::mouseMove(box, v1 + QPoint(3, 0));
    EXPECT_EQ(host.gotos.size(), 1u);
    QTest::mouseMove(box, v2);
    QTest::mouseMove(box, v2 + QPoint(3, 1));
    ASSERT_EQ(host.gotos.size(), 2u);
    EXPECT_EQ(Text(host.gotos[1].ref), "GEN 1:2");
    QTest::mouseRelease(box, Qt::LeftButton, {}, v2);
    QTest::mouseMove(box, Middle(1, 3));  // no button: no selection
    EXPECT_EQ(host.gotos.size(), 2u);
    // A new press on the same verse selects it again.
    QTest::mousePress(box, Qt::LeftButton, {}, Middle(1, 2));
    EXPECT_EQ(host.gotos.size(), 3u);
    QTest::mouseRelease(box, Qt::LeftButton, {}, Middle(1, 2));
    // The window kept its first verse and marks the selection in the pressed column.
    EXPECT_EQ(Text(w.TopRef), "GEN 1:1");
    EXPECT_EQ(Text(w.PassageRef), "GEN 1:2");
    // The same verse in the other column is another selection.
    QTest::mousePress(box, Qt::LeftButton, {}, Middle(2, CellOf(2, 2)));
    QTest::mouseMove(box, Middle(2, CellOf(2, 2)) + QPoint(1, 1));
    EXPECT_EQ(host.gotos.size(), 4u);
    EXPECT_EQ(w.FocusLine, 2);
    QTest::mouseRelease(box, Qt::LeftButton, {}, Middle(2, CellOf(2, 2)));
    // Below the last cell (the end of the text) nothing is selected.
    w.TopRef = w.PassageRef = Ref("MAT", 1, 1);
    w.Paint();
    ASSERT_LT(Cell(1, TrnNotes[2][1].Cells.Count).CellBottom, box->height() - 20);
    const auto before = host.gotos.size();
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(v1.x(), box->height() - 1));
    EXPECT_EQ(host.gotos.size(), before);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(v1.x(), box->height() - 1));
}

TEST_F(TrnWindow, DraggingANoteScrollsItLineByLine) {
    for (int zoomStep : {0, 8}) {
        SCOPED_TRACE(zoomStep);
        TShared::SetZoomStep(zoomStep);
        TTrnNoteWin& w = Open(3, 700, 400, Ref("GEN", 1, 2));
        const TtrnNote& note = TrnNotes[2][3];
        QWidget* box = w.PaintBox;
        const int step = note.RowGap + static_cast<int>(std::lround(std::abs(NoteFonts[0].Height) * ZoomFactor));
        const QPoint start(Middle(3, 1).x(), 150);
        QTest::mousePress(box, Qt::LeftButton, {}, start);
        EXPECT_EQ(note.ScrollLines, 0);
        QTest::mouseMove(box, start - QPoint(0, step - 1));
        EXPECT_EQ(note.ScrollLines, 0);
        QTest::mouseMove(box, start - QPoint(0, step));
        EXPECT_EQ(note.ScrollLines, 1);
        QTest::mouseMove(box, start - QPoint(0, 3 * step));
        EXPECT_EQ(note.ScrollLines, 3);
        // The note is drawn from its fourth line: the red mark shows lines above.
        EXPECT_EQ(Pixel(QPoint(note.ColRight + TrnLayout[2][0] - 1, note.ColTop)), Rgb(0x0000FF));
        QTest::mouseMove(box, start + QPoint(0, 5 * step));
        EXPECT_EQ(note.ScrollLines, 0);
        QTest::mouseRelease(box, Qt::LeftButton, {}, start);
        EXPECT_TRUE(host.gotos.empty());
        TrnNotes[2][3].ScrollLines = 0;
    }
    TShared::SetZoomStep(0);
}

TEST_F(TrnWindow, RightClickMenuAndDoubleClick) {
    TTrnNoteWin& w = Open(2);
    const TtrnNote* checked = nullptr;
    Shared.Hooks.CheckTranslationMenu = [&](const TtrnNote* c) { checked = c; };
    QTest::mouseClick(w.PaintBox, Qt::RightButton, {}, Middle(2, 1));
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(host.menus[0], TContextMenu::Translation);
    EXPECT_EQ(checked, &TrnNotes[2][2]);
    EXPECT_EQ(Shared.LastTrnLine, 2);
    EXPECT_EQ(Shared.PointerWindow, 2);
    EXPECT_TRUE(host.gotos.empty());

    // What the platform sends: a click, then the second press as a double click.
    QTest::mouseClick(w.PaintBox, Qt::LeftButton, {}, Middle(1, 2));
    QTest::mouseDClick(w.PaintBox, Qt::LeftButton, {}, Middle(1, 2));
    QTest::mouseRelease(w.PaintBox, Qt::LeftButton, {}, Middle(1, 2));
    ASSERT_EQ(host.memos.size(), 1u);
    EXPECT_EQ(host.memos[0], std::make_pair(2, 1));
    // The press of the double click selected the verse once; the second press only ends it.
    EXPECT_EQ(host.gotos.size(), 1u);
    EXPECT_FALSE(w.DblClickDone);
    EXPECT_FALSE(w.ButtonDown);
}
