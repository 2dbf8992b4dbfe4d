// The interlinear window on its own, on the sample folder as start-up loads
// it: the Greek text with its five lines, the KJV as translation 1, the view
// fonts. The real widget is driven with QTest events on the offscreen platform.
#include "render/CIntLinWin.h"

#include "platform/qt/Clock.h"
#include "platform/qt/Colors.h"
#include "render/CLabelX.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/UfCellView.h"
#include "render/Ufnt.h"
#include "render/Ufocus.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "store/CBookRef.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tests/support/SampleText.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

using namespace vlk;

namespace {

// File and folder names are appended to both paths without a separator, so the two macros have to
// end in a slash.
const std::string kProgram = VLK_SAMPLE_DATA_DIR;
const QString kImages = QStringLiteral(VLK_TEST_IMAGES);

using test::Ref;

// Time stands still until a test raises `now`, so smooth scrolling advances only by the amounts a
// test chooses.
struct FakeClock : gfx::Clock {
    std::uint32_t Ticks() override { return now; }
    std::uint32_t now = 100000;
};

// What the window asked of the main window.
struct RecordingHost : TViewHost {
    struct Goto {
        TVerseRef ref;
        int mode;
    };
    // Records the request without moving anything. A position change seen after a call therefore
    // comes from the window itself. The two flags are not kept.
    void GotoPosition(const TVerseRef& ref, int mode, bool, bool) override { gotos.push_back({ref, mode}); }
    // Returning 0 marks the key as used up, returning the key itself gives it back to the window.
    // Down is the one key that acts here: it calls back into the window, so a test can follow a
    // key press through the host to the scroll it starts.
    int HandleKey(QObject*, int key, Qt::KeyboardModifiers m, bool down) override {
        log.push_back("key " + std::to_string(key) + (down ? " down" : " up"));
        if (down && key == Qt::Key_Down && window) {
            window->LineDown(m.testFlag(Qt::ShiftModifier));
            return 0;
        }
        return key;
    }
    void ExecuteClickAction() override { log.push_back("click action"); }
    void PopupContextMenu(TContextMenu which, QPoint) override { menus.push_back(which); }
    bool MainWindowActive(const QWidget*) const override { return true; }
    TDockLayoutInt DockLayoutInt() const override { return layout; }
    bool ShowAllCellViewChecked() const override { return cellView; }
    void RefitDockPanels() override { ++refits; }
    // Packs both numbers into one entry: group 1, column 1 becomes 1 * 100 + 1 = 101.
    void ShowVerseTextMemo(const TViewArea&, int group, int column) override {
        memos.push_back(group * 100 + column);
    }

    // Borrowed from the fixture, which sets it in Open. It stays null until then, which is why
    // HandleKey checks it.
    TIntLinWin* window = nullptr;
    // The number of translation lines comes first, the arrangement second.
    TDockLayoutInt layout{1, 4};
    bool cellView = false;
    std::vector<Goto> gotos;
    std::vector<std::string> log;
    std::vector<TContextMenu> menus;
    std::vector<int> memos;
    int refits = 0;
};

class IntLinWinTest : public ::testing::Test {
protected:
    // Puts the shared globals back to a known state before anything is loaded, because earlier
    // tests in the same process use the same ones. The host, the clock and the start position are
    // set last; the window itself is built later, in Open.
    IntLinWinTest() {
        ResetShared(false);
        ResetSettings();
        ResetFocus();
        ResetIntLinWinGlobals();
        ClearLayoutCells();
        TShared::SetZoomStep(0);
        AppInfo = Tapp{};
        MarginFraction = DefaultMarginFraction();
        ClearTrnNoteTable();
        LoadText();
        render.emplace();
        drw.emplace();
        wtext.emplace();
        ResetTrnNotes();
        ResetFontGlobals();
        TranslationFonts[0].Name = "DejaVu Sans";
        RenderTxt->SetupViewFonts(0, 0, 1.0);
        books.PrgDir = kProgram;
        books.Load();
        // The global is pointed at a member of this fixture, so the former pointer is kept for the
        // destructor to put back.
        oldBooks = BookRef;
        BookRef = &books;
        kjv.emplace(kProgram + "KJV.t/", "KJV", 1);
        TrnNoteTable[1] = {"KJV", 'T', 0};
        TrnNoteTableCount = 1;
        // All ten columns show the same translation. Tests can thus ask for up to ten translation
        // lines with only the KJV installed, and TwoColumnsOfOneTranslationReadOnce relies on the
        // repetition.
        for (int v = 1; v <= 10; ++v) {
            TrnNotes[1][v].EntryNo = 1;
            TrnNotes[1][v].TrnNo = 1;
        }
        gfx::SetAppClock(&clock);
        SetViewHost(&host);
        CurrentPos = RefToPos(0, Ref("JHN", 1, 1));
        LayoutEndPos = 0;
    }
    // The window goes first, while the host, clock, text and scopes it works with still exist. The
    // global pointers to the host, clock and book table are then cleared or restored before those
    // members die, which happens after this body. The scopes end in the reverse of the order in
    // which they were set up.
    ~IntLinWinTest() override {
        win.reset();
        SetViewHost(nullptr);
        gfx::SetAppClock(nullptr);
        BookRef = oldBooks;
        kjv.reset();
        wtext.reset();
        drw.reset();
        render.reset();
        ResetShared(false);
        ResetFocus();
        ClearLayoutCells();
        CurrentPos = 0;
    }

    // Kept apart from the constructor because the ASSERT macros return from the function they
    // stand in, which a constructor does not permit. A failed check ends this helper only, and the
    // constructor carries on after it.
    void LoadText() {
        TintLin& s = *text.s;
        ASSERT_EQ(text.gsFaults, 0);
        ASSERT_EQ(text.mainMissing, 0);
        const int lines = s.Lines.Count();
        ASSERT_EQ(lines, 6);
        for (int L = 0; L < lines; ++L) {
            // All six lines are made visible, so row k of a cell is also line k: 0 is the Greek, 1
            // the gloss.
            s.Lines.Line(L).Visible = true;
            TslFont& f = s.Lines.Line(L).Fonts[0];
            f.Name = "DejaVu Sans";
            f.Height = L == 0 ? -16 : -11;
        }
        TLineLayout& lay = s.Lines.Layout;
        lay.dyFirst[0] = 4;
        lay.dyLast[0] = 2;
        // This offset lies between a cell's Y and the top of its first row. CellPoint adds it, and
        // the scroll checks subtract it.
        lay.dyLine[0] = 3;
        lay.spcWdth[0] = 10;
        TViewOptions& o = s.Options;
        o.Justify = true;
        o.ShowNonEntries = true;
        o.toggles = true;
        o.TxtCmsShow = true;
        o.colorfill = true;
        for (int v = 1; v <= 5; ++v) o.VariantShown(v) = true;
    }

    // The window at 900 x 600 in arrangement `mode` with n translation lines, shown and painted once.
    TIntLinWin& Open(int mode = 4, int n = 1, QSize size = {900, 600}) {
        // The arrangement and line count reach the window through the host alone, so they must be
        // in place before InitFromSettings runs.
        host.layout = {n, mode};
        // Destroys the window of an earlier Open before building the new one, so a test that loops
        // over Open begins each round with fresh window state.
        win.emplace();
        host.window = &*win;
        win->BuildUI();
        win->resize(size);
        win->InitFromSettings();
        win->show();
        Settle();
        return *win;
    }
    void Settle() {
        // Events posted while others are handled may wait for a later pass, hence several rounds
        // instead of one.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    tpaintboxX& Box() { return *win->PaintBox; }
    void Grab(const QString& name) {
        // QImage and QPixmap saving does not create folders, so the folder is made first. The
        // pictures are for looking at; the result of the save does not decide a test.
        QDir().mkpath(kImages);
        win->grab().save(kImages + "intlinwin-" + name + ".png");
    }
    // Centre of a word cell's visible row k, in paint-box coordinates.
    QPoint CellPoint(int cell, int k) {
        // Row k runs from its own top to the top of row k + 1, so k + 1 must have an entry too.
        // For a cell at Y 100 with row tops 0 and 16, the point is at 100 + 3 + (0 + 16) / 2 =
        // 111.
        const TLayoutCell& c = LayoutCells[0][cell];
        const TLineLayout& lay = store->Lines.Layout;
        return {c.X + c.Width / 2, c.Y + lay.dyLine[0] + (lay.VisibleLines[k].Top + lay.VisibleLines[k + 1].Top) / 2};
    }
    // Searches from cell `from` up to but not including LastCell and gives -1 when no word is
    // found. Callers pass 1 to pass over cell 0, which is the verse start when the page begins
    // with a verse.
    int FirstWordCell(int from = 0) {
        for (int c = from; c < LastCell[0]; ++c)
            if (LayoutCells[0][c].Kind == ckWord) return c;
        return -1;
    }
    // Reads the paint box's own image, so a check sees what was last drawn there without causing
    // another paint.
    QColor Pixel(QPoint p) { return Box().Image().pixelColor(p); }
    static QColor Q(TColor c) { return gfx::ToQColor(static_cast<gfx::TColor>(c)); }

    // Members are built in this order and destroyed in reverse. `text` must stay above `store`,
    // which is a plain pointer taken from it and owns nothing.
    test::LoadedText text{kProgram, "TR", "Parsing.wl"};
    TintLin* store = text.s.get();
    std::optional<TRenderTxtScope> render;
    std::optional<TTxtDrwScope> drw;
    std::optional<TWtextScope> wtext;
    TbookRef books;
    TbookRef* oldBooks = nullptr;
    std::optional<test::InstalledTranslation> kjv;
    FakeClock clock;
    RecordingHost host;
    std::optional<TIntLinWin> win;
};

TEST_F(IntLinWinTest, ShowsThePassageInRowsWithTheKjvInTheMargin) {
    TIntLinWin& w = Open();
    EXPECT_EQ(w.LayoutKind, 0);
    EXPECT_TRUE(w.LayoutItems[4]->isChecked());
    ASSERT_GE(w.RenderCount, 1);
    ASSERT_GE(RowCount, 3);
    EXPECT_EQ(RowStarts[0], 1);
    // RowStarts[0] holds 1, not a text position, so the first comparison uses CurrentPos instead.
    // From there the entries must rise strictly, or a row would be empty or repeat words.
    for (int r = 1; r <= RowCount; ++r) EXPECT_GT(RowStarts[r], r == 1 ? CurrentPos : RowStarts[r - 1]) << r;
    EXPECT_EQ(PassageTitle.substr(0, 8), "John 1:1") << PassageTitle;
    EXPECT_EQ(w.TitleLabel->text().toStdString(), PassageTitle);
    // Cell 0 is the verse start of 1:1, its words follow.
    EXPECT_EQ(LayoutCells[0][0].Kind, ckVerseStart);
    EXPECT_EQ(LayoutCells[0][0].Verse, 1);
    // The margin: one column of the KJV right of MarginX.
    const TtrnNote& kjvCol = TrnNotes[1][1];
    // The widths cancel out: the margin line lies Wxa[4][0] to the left of the first column. With
    // a width of 884, a column at 670 and a gap of 4, this is 884 - (884 - 670 + 4) = 666.
    EXPECT_EQ(w.MarginX, w.PaintBox->width() - (w.PaintBox->width() - kjvCol.ColLeft + Wxa[4][0]));
    EXPECT_GE(kjvCol.ColLeft, w.MarginX);
    EXPECT_LE(w.Area.TextRect.Right, w.MarginX);
    // The KJV verses beside the rows in which they begin.
    ASSERT_GE(kjvCol.Cells.Count, 5);
    // Items count from 1, and here item i is verse i because the page starts at verse 1.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(kjvCol.Cells.Item(i).CellRef.Verse, i);
        EXPECT_GE(kjvCol.Cells.Item(i).CellLeft, kjvCol.ColLeft);
    }
    EXPECT_NE(kjvCol.Cells.Item(1).CellText.find("In the beginning"), std::string::npos);
    EXPECT_TRUE(w.TrnLabels[1]->isVisible());
    EXPECT_EQ(w.TrnLabels[1]->text(), "KJV");
    EXPECT_FALSE(w.TrnLabels[2]->isVisible());
    EXPECT_EQ(w.LineLabels[1]->text(), "gloss");
    EXPECT_TRUE(w.LineLabels[5]->isVisible());
    EXPECT_FALSE(w.LineLabels[6]->isVisible());
    Grab("full-1");
}

TEST_F(IntLinWinTest, EachArrangementRenders) {
    for (int mode : {1, 2, 3, 4, 7}) {
        TIntLinWin& w = Open(mode, 2);
        // Three kinds cover the arrangements: 4 is the full page, kind 0; 7 is kind 1; 1 to 3 are
        // kind 2, where the arrangement number is also the number of lines shown.
        EXPECT_EQ(w.LayoutKind, mode == 4 ? 0 : mode == 7 ? 1 : 2) << mode;
        if (mode <= 3) {
            EXPECT_EQ(w.LinesShown, mode);
        }
        EXPECT_GE(RowCount, 1) << mode;
        // The full page may report a needed height of 0, so 1 is added for arrangement 4 to let 0
        // pass. The others must report a real height.
        EXPECT_GT(w.NeededHeight + (mode == 4 ? 1 : 0), 0) << mode;
        // The options block is given back by the translation-on-top render.
        EXPECT_FALSE(store->Options.nvnl) << mode;
        Grab("arrangement-" + QString::number(mode));
    }
}

TEST_F(IntLinWinTest, ResizeRendersInTheNextPaintOnlyAndLaterPaintsCopy) {
    TIntLinWin& w = Open();
    const auto renders = w.RenderCount;
    Box().repaint();
    EXPECT_EQ(w.RenderCount, renders);
    w.resize(700, 500);
    // LastMode holds the render still owed: 3 after the resize, and 1 once the next paint has done
    // it. The render count must not move before that paint.
    EXPECT_EQ(w.LastMode, 3);
    Box().repaint();
    EXPECT_EQ(w.RenderCount, renders + 1);
    EXPECT_EQ(w.LastMode, 1);
    Box().repaint();
    EXPECT_EQ(w.RenderCount, renders + 1);
    EXPECT_EQ(Box().Image().width(), Box().width());
}

TEST_F(IntLinWinTest, RefreshDuringARefreshDoesNothing) {
    TIntLinWin& w = Open();
    int inner = 0;
    // The real hook is copied first, so the wrapper below can still return true metrics after its
    // side effect.
    auto metrics = Shared.Hooks.LineFontMetrics;
    Shared.Hooks.LineFontMetrics = [&](int row) {
        // Only the first call refreshes again. The hook runs in the middle of a render, so this is
        // a true nested call, and limiting it to one keeps a broken gate from recursing without
        // end.
        if (inner++ == 0) {
            const auto before = w.RenderCount;
            w.Refresh(3);
            EXPECT_EQ(w.RenderCount, before);
            EXPECT_EQ(w.LastMode, 1);
        }
        return metrics(row);
    };
    w.Refresh(3);
    EXPECT_GT(inner, 0);
    // 1 is the open gate and 0 the held one. The outer refresh must leave it open although the
    // inner one was turned away.
    EXPECT_EQ(IntLinRefreshGate, 1);
    EXPECT_FALSE(w.Rendering);
    EXPECT_EQ(w.LastMode, 1);
    // A caller holding the gate keeps the window still.
    IntLinRefreshGate = 0;
    const auto before = w.RenderCount;
    w.Refresh(2);
    EXPECT_EQ(w.RenderCount, before);
    // The gate is a global, so it is opened again before the test ends.
    IntLinRefreshGate = 1;
}

TEST_F(IntLinWinTest, RangeErrorEndsTheRenderAndRestoresTheOptions) {
    TIntLinWin& w = Open(1, 1);
    // A full copy, because the render in this arrangement changes the options block while it works
    // and has to give it back even when it is cut short.
    const TViewOptions before = store->Options;
    auto metrics = Shared.Hooks.LineFontMetrics;
    Shared.Hooks.LineFontMetrics = [&](int) -> TLineFontMetrics { throw RangeError("damaged"); };
    w.Refresh(3);
    // The genuine hook must return before the last refresh, which would otherwise end in the same
    // exception.
    Shared.Hooks.LineFontMetrics = metrics;
    EXPECT_EQ(store->Options, before);
    EXPECT_FALSE(w.Rendering);
    EXPECT_EQ(IntLinRefreshGate, 1);
    EXPECT_EQ(w.LastMode, 1);
    w.Refresh(3);  // and the window goes on
    EXPECT_EQ(store->Options, before);
}

TEST_F(IntLinWinTest, AddAndRemoveTranslationLines) {
    TIntLinWin& w = Open(4, 0);
    EXPECT_FALSE(w.RemoveTrnItem->isEnabled());
    EXPECT_TRUE(w.AddTrnItem->isEnabled());
    // Without translation lines the margin line sits at the right edge, so the text has the whole
    // width.
    EXPECT_EQ(w.MarginX, w.PaintBox->width());
    EXPECT_EQ(w.TrnColWidth, 0);
    EXPECT_FALSE(w.TrnLabels[1]->isVisible());

    // Sets nine lines directly and brings the menu items up to date by hand, so a single trigger
    // reaches the limit of ten.
    w.TrnLineCount = 9;
    w.UpdateAddRemoveItems();
    MarginFraction[0][0] = 0.5;
    w.Refresh(3);
    const double before = MarginFraction[0][0];
    w.AddTrnItem->trigger();
    EXPECT_EQ(w.TrnLineCount, 10);
    EXPECT_FALSE(w.AddTrnItem->isEnabled());
    EXPECT_TRUE(w.RemoveTrnItem->isEnabled());
    // q = (Wxa4 + 10 columns + 9 gaps + Wxa6) / width: within 0.1..0.9 it becomes the share.
    const double q = (Wxa[4][0] + 10 * w.TrnColWidth + 9 * Wxa[5][0] + Wxa[6][0]);
    EXPECT_NE(MarginFraction[0][0], before);
    EXPECT_GE(w.TrnColWidth, 1);
    (void)q;
    // Triggering a disabled QAction does nothing, so the count stays at ten.
    w.AddTrnItem->trigger();
    EXPECT_EQ(w.TrnLineCount, 10);
    w.TrnLineCount = 1;
    w.RemoveTrnItem->trigger();
    EXPECT_EQ(w.TrnLineCount, 0);
    EXPECT_FALSE(w.RemoveTrnItem->isEnabled());
    EXPECT_EQ(w.MarginX, w.PaintBox->width());
}

TEST_F(IntLinWinTest, NarrowWindowWithTenColumnsKeepsColumnsAPixelWide) {
    // A quarter of a page this narrow is only about 50 pixels, from which the gaps of ten columns
    // are still to be taken. The width must not fall to zero or below.
    TIntLinWin& w = Open(4, 10, {220, 300});
    EXPECT_GE(w.TrnColWidth, 1);
    EXPECT_GE(RowCount, 1);
}

// Fault: in a narrow window the margin's columns got narrower than the words,
// which were drawn cut and faded. A column keeps room for the longest word of
// John 1:1 while the interlinear text keeps at least 40% of the page; a wide
// window keeps the stored share.
TEST_F(IntLinWinTest, NarrowWindowKeepsTheMarginColumnsAsWideAsAWord) {
    QFont font(QString::fromLatin1(TranslationFonts[0].Name.str().c_str()));
    // The stored heights can be negative, while setPixelSize needs a value above zero.
    font.setPixelSize(std::abs(TranslationFonts[0].Height));
    int widest = 0;
    // Punctuation is measured together with its word, as the two are drawn without a break between
    // them.
    for (const char* word : {"In", "the", "beginning", "was", "Word,", "and", "with", "God,", "God."})
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(QString::fromLatin1(word)));
    struct Case {
        int width, columns;
        bool capped; // the page is too narrow: the text keeps its 40%
    };
    for (const Case& c : {Case{900, 1, false}, Case{420, 1, false}, Case{320, 1, false}, Case{420, 2, false},
                          Case{220, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " pixels, " + std::to_string(c.columns) + " columns");
        TIntLinWin& w = Open(4, c.columns, {c.width, 400});
        const int page = w.Area.PageRect.Right;
        const int gaps = Wxa[6][0] + Wxa[4][0] + Wxa[5][0] * (c.columns - 1);
        // Works out the column width that the stored share alone would give. With a page of 884, a
        // share of 0.25, gaps of 20 and one column it is 884 * 0.25 - 20 = 201.
        const int stored = static_cast<int>(std::lround((page * MarginFraction[0][0] - gaps) / c.columns));
        // Only the wide window is compared with the stored share, since in narrower ones the
        // column may be widened to hold a word.
        if (c.width == 900) {
            EXPECT_NEAR(w.TrnColWidth, stored, 1);
        }
        if (c.capped) {
            // The 2 pixels allow for rounding. On a page of 204 the line has to be at 79.6 or
            // further right, so 80 passes.
            EXPECT_GE(w.MarginX, page * 0.4 - 2);
        } else {
            EXPECT_GE(w.TrnColWidth, widest);
        }
        // The widening applies to the layout only. Writing it back would leave a widened margin
        // once the window is made large again.
        EXPECT_EQ(MarginFraction[0][0], 0.25) << "the stored share is the user's";
        Grab(QString("margin-%1-%2").arg(c.width).arg(c.columns));
    }
}

TEST_F(IntLinWinTest, HoverDrawsTheBarWithoutRendering) {
    TIntLinWin& w = Open();
    const int cell = FirstWordCell(1);
    ASSERT_GT(cell, 0);
    const auto renders = w.RenderCount;
    QTest::mouseMove(&Box(), CellPoint(cell, 1));
    QTest::mouseMove(&Box(), CellPoint(cell, 1) + QPoint(1, 0));
    EXPECT_EQ(HoverFrameCell, cell);
    EXPECT_EQ(HoverFrameRow, 1);
    ASSERT_TRUE(Focus.HoverFrame.Drawn);
    // Copied by value, because the next mouse move overwrites HoverFramePrev while the old place
    // is still needed for the checks below.
    const TRect bar = Focus.HoverFramePrev.Rect;
    EXPECT_EQ(Pixel({bar.Left + 2, bar.Bottom - 1}), Q(Settings.Color(clMoveFoc)));
    // The next sublinear row of the same cell moves the bar.
    QTest::mouseMove(&Box(), CellPoint(cell, 2));
    EXPECT_EQ(HoverFrameRow, 2);
    EXPECT_GT(Focus.HoverFramePrev.Rect.Bottom, bar.Bottom);
    // The old place must have lost the hover colour, which shows that the bar was moved and not
    // drawn a second time.
    EXPECT_NE(Pixel({bar.Left + 2, bar.Bottom - 1}), Q(Settings.Color(clMoveFoc)));
    EXPECT_EQ(w.RenderCount, renders);
    Grab("hover");
}

TEST_F(IntLinWinTest, ClickReachesTheHostWithTheCell) {
    Open();
    const int cell = FirstWordCell(1);
    QTest::mouseMove(&Box(), CellPoint(cell, 0));
    QTest::mouseClick(&Box(), Qt::LeftButton, Qt::NoModifier, CellPoint(cell, 0));
    EXPECT_EQ(ActionCell, cell);
    EXPECT_EQ(ActionRow, 0);
    EXPECT_EQ(WordClick.Cell, cell);
    EXPECT_EQ(WordClick.WordPos, LayoutCells[0][cell].WordPos);
    EXPECT_EQ(WordClick.Code, LayoutCells[0][cell].Code);
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back(), "click action");

    // With the keyboard frame on, Space goes to the key handler first.
    host.log.clear();
    Focus.KeyFocusOn = 1;
    QTest::mouseMove(&Box(), CellPoint(cell, 1));
    QTest::mouseClick(&Box(), Qt::LeftButton, Qt::NoModifier, CellPoint(cell, 1));
    ASSERT_GE(host.log.size(), 2u);
    // Only the first and last entries are compared, as other key entries such as the release may
    // lie between them.
    EXPECT_EQ(host.log[0], "key " + std::to_string(Qt::Key_Space) + " down");
    EXPECT_EQ(host.log.back(), "click action");
    EXPECT_EQ(ActionRow, 1);
    Focus.KeyFocusOn = 0;

    // In link mode without link editing a click runs no action.
    host.log.clear();
    Shared.LinkMode = 1;
    Shared.LinkEdit = 0;
    QTest::mouseMove(&Box(), CellPoint(cell, 0));
    QTest::mouseClick(&Box(), Qt::LeftButton, Qt::NoModifier, CellPoint(cell, 0));
    EXPECT_TRUE(host.log.empty());
    // LinkMode is shared state and is switched off again, so that no later click is held back by
    // it.
    Shared.LinkMode = 0;
}

TEST_F(IntLinWinTest, RightClickMenusByRegion) {
    TIntLinWin& w = Open();
    const int cell = FirstWordCell(1);
    const TtrnNote& kjvCol = TrnNotes[1][1];
    ASSERT_GE(kjvCol.Cells.Count, 1);
    const TCellVsItem& first = kjvCol.Cells.Item(1);
    struct Case {
        QPoint p;
        TContextMenu menu;
        const char* what;
    };
    // Each point is chosen by region: rows 0 and 2 of a word, 3 pixels from the left edge at the
    // height of that word, and the middle of the first KJV cell just below its top.
    const Case cases[] = {
        {CellPoint(cell, 0), TContextMenu::OriginalWord, "original-text row"},
        {CellPoint(cell, 2), TContextMenu::SublinearWord, "sublinear row"},
        {{3, CellPoint(cell, 0).y()}, TContextMenu::Margin, "left verse margin"},
        {{(first.CellLeft + first.CellRight) / 2, first.CellTop + 3}, TContextMenu::Translation, "translation line"},
    };
    for (const Case& c : cases) {
        host.menus.clear();
        QTest::mouseMove(&Box(), c.p);
        QTest::mouseClick(&Box(), Qt::RightButton, Qt::NoModifier, c.p);
        ASSERT_EQ(host.menus.size(), 1u) << c.what;
        EXPECT_EQ(host.menus[0], c.menu) << c.what;
    }
    // A double click on the translation line puts it into the memo.
    const QPoint line{(first.CellLeft + first.CellRight) / 2, first.CellTop + 3};
    QTest::mouseMove(&Box(), line);
    QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, line);
    ASSERT_FALSE(host.memos.empty());
    // 101 stands for group 1, column 1, as ShowVerseTextMemo packs them.
    EXPECT_EQ(host.memos.back(), 101);

    // Right to left: the verse margin is at the right end of the text.
    store->Options.right2left = true;
    w.Refresh(3);
    // MarginX still divides text and translations, so the verse margin is now found just left of
    // it, past the gap Wxa[3][0].
    const int x = w.MarginX - Wxa[3][0] - 2;
    host.menus.clear();
    QTest::mouseMove(&Box(), {x, 40});
    QTest::mouseClick(&Box(), Qt::RightButton, Qt::NoModifier, {x, 40});
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(host.menus[0], TContextMenu::Margin);
    EXPECT_EQ(w.Area.TextRect.Left, Wxa[6][0]);
}

TEST_F(IntLinWinTest, MarginDragIsClampedAndGated) {
    // 500 px of page: 30 px from the right edge is a share the drag allows.
    TIntLinWin& w = Open(4, 1, {516, 400});
    ASSERT_EQ(w.PaintBox->width(), 500);
    const int right = w.PaintBox->width();
    const int y = 50;
    QTest::mouseMove(&Box(), {w.MarginX, y});
    EXPECT_EQ(Box().cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(&Box(), Qt::LeftButton, Qt::NoModifier, {w.MarginX, y});
    EXPECT_TRUE(w.DraggingMargin);
    // 10 pixels from the edge would be a share of 10 / 500 = 0.02. The drag holds the distance at
    // 30 pixels, which gives 0.06.
    QTest::mouseMove(&Box(), {right - 10, y});
    EXPECT_DOUBLE_EQ(MarginFraction[0][0], 30.0 / right);
    // Beyond the left edge the share would be 520 / 500 = 1.04, so the upper limit of 0.95 takes
    // over.
    QTest::mouseMove(&Box(), {-20, y});
    EXPECT_DOUBLE_EQ(MarginFraction[0][0], 0.95);
    QTest::mouseRelease(&Box(), Qt::LeftButton, Qt::NoModifier, {-20, y});
    EXPECT_FALSE(w.DraggingMargin);

    // No translation line: no split cursor, no drag, no render.
    w.TrnLineCount = 0;
    w.Refresh(3);
    const auto renders = w.RenderCount;
    const double share = MarginFraction[0][0];
    // With no lines MarginX equals the box width, so 1 is taken off to keep the pointer inside the
    // box.
    QTest::mouseMove(&Box(), {w.MarginX - 1, y});
    EXPECT_NE(Box().cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(&Box(), Qt::LeftButton, Qt::NoModifier, {w.MarginX - 1, y});
    QTest::mouseMove(&Box(), {w.MarginX - 100, y});
    EXPECT_FALSE(w.DraggingMargin);
    EXPECT_EQ(w.RenderCount, renders);
    EXPECT_EQ(MarginFraction[0][0], share);
    QTest::mouseRelease(&Box(), Qt::LeftButton, Qt::NoModifier, {w.MarginX - 100, y});
}

TEST_F(IntLinWinTest, DownKeysScrollRowByRowOverClockFrames) {
    TIntLinWin& w = Open();
    Box().setFocus();
    const int h = Shared.CellHeight;
    // The first step is 5 pixels, so the row must be taller than that for the scroll to be still
    // running afterwards.
    ASSERT_GT(h, 5);
    QTest::keyClick(&Box(), Qt::Key_Down);
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), "key " + std::to_string(Qt::Key_Down) + " down"),
              host.log.end());
    EXPECT_EQ(w.PendingRows, 1);
    EXPECT_TRUE(w.SmoothScrolling);
    EXPECT_EQ(w.ScrollOffset, 5);  // the first step
    std::vector<int> offsets{w.ScrollOffset};
    // The limit of 100 frames ends the loop if the scroll never finishes, so the test fails
    // instead of hanging.
    while (w.SmoothScrolling && offsets.size() < 100) {
        clock.now += 10;
        w.SmoothScrollFrame();
        offsets.push_back(w.ScrollOffset);
    }
    EXPECT_FALSE(w.SmoothScrolling);
    EXPECT_EQ(w.ScrollOffset, h);
    EXPECT_EQ(w.ScrolledRows, 1);
    // Each frame has to move on from the one before: a repeated or smaller offset would show as a
    // stop or a jump back.
    for (std::size_t i = 1; i < offsets.size(); ++i) EXPECT_GT(offsets[i], offsets[i - 1]);
    EXPECT_FALSE(w.ScrollTimer->isActive());

    // A second key while a scroll runs changes the target of the same scroll.
    QTest::keyClick(&Box(), Qt::Key_Down);
    QTest::keyClick(&Box(), Qt::Key_Down);
    // PendingRows counts from the unscrolled page, not from what is left: the finished row plus
    // two new ones make 3, and the target is therefore 3 * h.
    EXPECT_EQ(w.PendingRows, 3);
    while (w.SmoothScrolling) {
        clock.now += 10;
        w.SmoothScrollFrame();
    }
    EXPECT_EQ(w.ScrollOffset, 3 * h);
    // Ten pending rows are the most.
    for (int i = 0; i < 12; ++i) w.LineDown(false);
    // Twelve more rows on top of 3 would be 15, and the limit holds the count at 10.
    EXPECT_EQ(w.PendingRows, 10);
    w.ResetScroll();
    EXPECT_FALSE(w.ScrollTimer->isActive());
    // A key the host gives back propagates.
    QTest::keyClick(&Box(), Qt::Key_A);
    Grab("scrolled");
}

TEST_F(IntLinWinTest, LineDownAtTheEndMovesAVerseOrAChapter) {
    TIntLinWin& w = Open();
    // Set by hand so that the line step takes the end-of-text path without first scrolling there.
    w.TextEndShown = true;
    w.LineDown(false);
    ASSERT_EQ(host.gotos.size(), 1u);
    EXPECT_EQ(host.gotos[0].mode, 3);
    EXPECT_EQ(host.gotos[0].ref.Verse, 2);
    EXPECT_EQ(host.gotos[0].ref.BookCode.str(), "JHN");
    // The recording host moves nothing, so this shows that the window changed CurrentPos itself.
    EXPECT_EQ(CurrentPos, RefToPos(0, Ref("JHN", 1, 2)));

    // Shift steps chapters in the original text's versification; the sample's
    // John has one chapter, so the step stays in it.
    w.LineDown(true);
    ASSERT_EQ(host.gotos.size(), 2u);
    EXPECT_EQ(host.gotos[1].ref.Chapter, 1);
    EXPECT_EQ(host.gotos[1].ref.Verse, 1);
    EXPECT_EQ(host.gotos[1].mode, 3);
    w.LineUp(true);
    ASSERT_EQ(host.gotos.size(), 3u);
    EXPECT_EQ(host.gotos[2].mode, 2);
}

TEST_F(IntLinWinTest, ScrollBarTrackRetitlesAndReleaseGoes) {
    TIntLinWin& w = Open();
    // The bar position is a distance in verses from CurrentPos: 3 from John 1:1 is 1:4. It is
    // passed by reference, and the release sets it back to 0 because the new verse is then the
    // starting point.
    int pos = 3;
    w.ScrollBarScroll(scTrack, pos);
    EXPECT_TRUE(ScrollTargetPending);
    EXPECT_EQ(PassageTitle, "John 1:4 ");
    EXPECT_EQ(w.TitleLabel->text(), "John 1:4 ");
    EXPECT_TRUE(host.gotos.empty());
    w.ScrollBarScroll(scEndScroll, pos);
    EXPECT_EQ(pos, 0);
    EXPECT_FALSE(ScrollTargetPending);
    ASSERT_EQ(host.gotos.size(), 1u);
    EXPECT_EQ(host.gotos[0].ref.Verse, 4);
    EXPECT_EQ(CurrentPos, RefToPos(0, Ref("JHN", 1, 4)));

    // No clamping: a track of 50 verses from 1:14 stops at the end of the stream.
    CurrentPos = RefToPos(0, Ref("JHN", 1, 14));
    pos = 50;
    w.ScrollBarScroll(scTrack, pos);
    // 14 + 50 would be verse 64, but the sample's John ends at 18.
    EXPECT_EQ(w.TrackVerse, 18);
    w.ScrollBarScroll(scEndScroll, pos);

    // Through the real scroll bar: a drag tracks, the release goes.
    host.gotos.clear();
    CurrentPos = RefToPos(0, Ref("JHN", 1, 1));
    // Qt reports slider movement as tracking while the slider is down and signals the release when
    // it is let go, so these calls stand in for a mouse drag.
    w.ScrollBar->setSliderDown(true);
    w.ScrollBar->setSliderPosition(2);
    EXPECT_EQ(PassageTitle, "John 1:3 ");
    w.ScrollBar->setSliderDown(false);
    ASSERT_EQ(host.gotos.size(), 1u);
    EXPECT_EQ(w.ScrollBar->value(), 0);
    // A line step of the bar is a line of the window.
    w.ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.PendingRows, 1);
    EXPECT_EQ(w.ScrollBar->value(), 0);
}

TEST_F(IntLinWinTest, KeyboardAndClickFramesAreDrawnAndErased) {
    TIntLinWin& w = Open();
    const int cell = FirstWordCell(1);
    const TColor bg = Settings.Color(clBgInt);
    // The keyboard frame follows its word through a render.
    Focus.KeyFocusOn = 1;
    // Enabled and DrawNow are set together with the cell and row before the refresh, so the render
    // finds a complete frame to draw.
    Focus.KeyFrame.Enabled = 1;
    Focus.KeyFrame.DrawNow = 1;
    FocusCell = cell;
    FocusRow = 0;
    w.Refresh(3);
    const TRect key = Focus.KeyFramePrev.Rect;
    EXPECT_EQ(key.Left, LayoutCells[0][cell].X - Tfocus::Tolerance());
    // The frame is half transparent, so its edge has the even mix of background and key colour.
    // The sample is taken 2 pixels below the corner.
    EXPECT_EQ(Pixel({key.Left, key.Top + 2}), Q(BlendColor(bg, Settings.Color(clKeyBFoc), 0.5)));
    // The click frame.
    ActionCell = cell;
    ActionRow = 1;
    Focus.ClickFrame.Enabled = 1;
    Focus.ClickFrame.DrawNow = 1;
    // Draws the click frame on the finished page, with no refresh in between.
    Focus.DrawSelectionFrame();
    const TRect click = Focus.ClickFramePrev.Rect;
    EXPECT_EQ(Pixel({click.Left, click.Top + 2}), Q(BlendColor(bg, Settings.Color(clMsdnFoc), 0.5)));
    Grab("frames");
    ViewHost->HideFocusFrame();  // through the host's default
    // Getting the plain background back proves that the frame was erased, not just marked as off.
    EXPECT_EQ(Pixel({click.Left, click.Top + 2}), Q(bg));
    Focus.KeyFrame.Enabled = 0;
    Focus.EraseKeyFrame();
    EXPECT_EQ(Pixel({key.Left, key.Top + 2}), Q(bg));
    Focus.KeyFocusOn = 0;
}

TEST_F(IntLinWinTest, PageStartingInsideAVerseTakesPointerOnCellZero) {
    TIntLinWin& w = Open();
    ASSERT_GE(RowCount, 2);
    CurrentPos = RowStarts[1];  // as the page keys continue from a row start
    w.Refresh(3);
    // The page now has no verse start in front, so index 0 is a real word. Code that takes cell 0
    // for no cell would lose it.
    ASSERT_EQ(LayoutCells[0][0].Kind, ckWord);
    QTest::mouseMove(&Box(), CellPoint(0, 0));
    QTest::mouseMove(&Box(), CellPoint(0, 0) + QPoint(1, 0));
    EXPECT_EQ(Shared.OverWord, 1);
    QTest::mouseClick(&Box(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 0));
    EXPECT_EQ(ActionCell, 0);
    EXPECT_EQ(WordClick.WordPos, LayoutCells[0][0].WordPos);
}

TEST_F(IntLinWinTest, EndOfTheStreamShowsTheTildeAndStops) {
    TIntLinWin& w = Open();
    // 1:18 is the last verse of the sample, so the layout runs out of text before it fills the
    // page.
    CurrentPos = RefToPos(0, Ref("JHN", 1, 18));
    w.Refresh(3);
    EXPECT_TRUE(w.TextEndShown);
    EXPECT_LT(RowCount, 10);
    EXPECT_TRUE(w.StopLayout);
    Grab("end-of-text");
}

TEST_F(IntLinWinTest, OnTopRendersNeedTheirHeightAndScrollWithinTheClip) {
    TIntLinWin& w = Open(2, 1);
    const int ch = Shared.CellHeight;
    // The height is the space above the text plus one cell height for each of the two lines shown:
    // with a top of 24 and a cell height of 60 it is 24 + 120 = 144.
    EXPECT_EQ(w.NeededHeight, w.Area.TextRect.Top + ch * 2);
    EXPECT_GT(w.Area.TextRect.Top, 2);
    // Rows first, the line under them.
    w.LayoutMode = 7;
    w.LayoutKind = 1;
    w.Refresh(3);
    // The rows now begin 2 pixels from the top, and the translation line below them makes the
    // needed height larger than their bottom edge.
    EXPECT_EQ(w.Area.TextRect.Bottom, 2 + ch * 2);
    EXPECT_GT(w.NeededHeight, w.Area.TextRect.Bottom);
    // No line at all.
    w.TrnLineCount = 0;
    w.Refresh(3);
    EXPECT_EQ(w.NeededHeight, ch * 2);
    // The rows on top scroll under the clipped text rectangle: 30 px above its top.
    w.TrnLineCount = 1;
    w.LayoutMode = 2;
    w.SetLayout(false);
    w.ScrollOffset = 30;
    w.Refresh(3);
    EXPECT_EQ(LayoutCells[0][FirstWordCell()].Y, w.Area.TextRect.Top - 30 - store->Lines.Layout.dyLine[0]);
    w.ScrollOffset = 0;
    // A scroll offset of 30 moves the full page's top to -28.
    w.LayoutMode = 4;
    w.SetLayout(false);
    w.ScrollOffset = 30;
    w.Refresh(3);
    // The unscrolled page starts at 2, so an offset of 30 gives 2 - 30 = -28.
    EXPECT_EQ(w.Area.PageRect.Top, -28);
    EXPECT_EQ(LayoutCells[0][FirstWordCell()].Y, -28 - store->Lines.Layout.dyLine[0]);
}

TEST_F(IntLinWinTest, TwoColumnsOfOneTranslationReadOnce) {
    TIntLinWin& w = Open(4, 2);
    // Both columns show translation 1. Just the first is marked as the first of its text, yet the
    // second must still get its cells.
    EXPECT_EQ(TrnNotes[1][1].FirstOfText, 1);
    EXPECT_EQ(TrnNotes[1][2].FirstOfText, 0);
    EXPECT_GE(TrnNotes[1][2].Cells.Count, 1);
    w.LayoutMode = 1;
    w.SetLayout(true);
    EXPECT_EQ(TrnNotes[1][2].FirstOfText, 0);
}

TEST_F(IntLinWinTest, MarginFractionReadAndWrite) {
    // The settings keep per mille; the row-0 shares are clamped on read.
    IniStore ini;
    TMarginFraction m = DefaultMarginFraction();
    // Four decimals do not survive the per-mille form: 0.3333 is stored as 333 and comes back as
    // 0.333.
    m[0][0] = 0.3333;
    m[1][0] = 0.4;
    WriteMarginFraction(ini, m);
    EXPECT_EQ(ini.ReadInteger("PanelInt", "ttline[0,0]", 0), 333);
    // These two lie outside the limits on purpose: 990 is 0.99 and is read as 0.95, while 10 is
    // 0.01 and is read as 0.05.
    ini.WriteInteger("PanelInt", "ttline[0,1]", 990);
    ini.WriteInteger("PanelInt", "ttline[0,2]", 10);
    TMarginFraction r{};
    ReadMarginFraction(ini, r);
    EXPECT_DOUBLE_EQ(r[0][0], 0.333);
    EXPECT_DOUBLE_EQ(r[0][1], 0.95);
    EXPECT_DOUBLE_EQ(r[0][2], 0.05);
    EXPECT_DOUBLE_EQ(r[1][0], 0.4);
}

TEST_F(IntLinWinTest, HoverFollowsInTheAllCellView) {
    Open();
    TfrmCellView view;
    // The global points at a local view, so it is set back to null at the end of the test, before
    // the view is destroyed.
    frmCellView = &view;
    host.cellView = true;
    const int cell = FirstWordCell(1);
    QTest::mouseMove(&Box(), CellPoint(cell, 0));
    QTest::mouseMove(&Box(), CellPoint(cell, 1));
    EXPECT_EQ(view.windowTitle().toStdString(), Shared.CellRefText(0, cell));
    EXPECT_EQ(view.LineText(1), "In");
    // Without the check the view is left alone.
    host.cellView = false;
    const int next = FirstWordCell(cell + 1);
    QTest::mouseMove(&Box(), CellPoint(next, 0));
    QTest::mouseMove(&Box(), CellPoint(next, 1));
    // The pointer is over another word by now, so the title of the earlier cell shows that the
    // view was not updated.
    EXPECT_EQ(view.windowTitle().toStdString(), Shared.CellRefText(0, cell));
    frmCellView = nullptr;
}

} // namespace
