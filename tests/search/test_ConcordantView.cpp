// The concordant view on the program started on the sample: a word's
// occurrences shown, regrouped by a chosen column, sorted by a title click,
// zoomed, and sent to the search results; plus the panel's pure rules.
#include "render/CButtonX.h"
#include "render/CHintWindowX.h"
#include "render/UfInfo2.h"
#include "render/UfSubList.h"
#include "render/cREstyleBar.h"
#include "render/cShared.h"
#include "search/CCView.h"
#include "search/CSrchResults.h"
#include "search/engine/cSearch.h"
#include "shell/UMainSeams.h"
#include "shell/UDockHost.h"
#include "platform/core/Files.h"
#include "store/UEditServices.h"
#include "platform/qt/Canvas.h"
#include "shell/ufSettings.h"
#include "store/cIntLin.h"
#include "tests/render/FakeDesktop.h"
#include "tests/render/GrabImage.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/SampleText.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/WholeWidgets.h"
#include "sample/writers/WordLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace vlk {
namespace {

using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

// ---- pure rules

TEST(CViewRules, ColumnInsertsAndRemovesMoveTheSortColumn) {
    using Cols = std::array<std::int32_t, kViewColumns>;
    auto cols = [](std::initializer_list<int> lines) {
        Cols c;
        c.fill(-1);
        int i = 1;
        for (int L : lines) c[static_cast<std::size_t>(i++)] = L;
        return c;
    };
    struct Case { Cols before; bool insert; int column, sortBefore, sortAfter; Cols after; };
    Cols full;
    for (int i = 0; i < kViewColumns; ++i) full[static_cast<std::size_t>(i)] = i == 0 ? -1 : i % 7;
    Cols fullInserted = full;
    for (int i = 20; i > 3; --i) fullInserted[static_cast<std::size_t>(i)] = full[static_cast<std::size_t>(i - 1)];
    fullInserted[3] = 0;
    const Case cases[] = {
        {cols({0, 2, 3}), true, 1, 2, 3, cols({0, 0, 2, 3})},    // before the sort column
        {cols({0, 2, 3}), true, 2, 2, 3, cols({0, 0, 2, 3})},    // at it
        {cols({0, 2, 3}), true, 3, 2, 2, cols({0, 2, 0, 3})},    // after it
        {cols({0, 2, 3}), false, 1, 2, 1, cols({-1, 2, 3})},     // removed before it
        {cols({0, 2, 3}), false, 2, 2, 2, cols({0, -1, 3})},     // the sort column itself
        {cols({0, 2, 3}), false, 3, 2, 2, cols({0, 2, -1})},
        {full, true, 3, 5, 6, fullInserted},                     // a full set drops column 20's line
        {full, true, 20, 20, 20, [&] { Cols c = full; c[20] = 0; return c; }()},  // kept at 20
    };
    for (const Case& c : cases) {
        Cols lines = c.before;
        int sort = c.sortBefore;
        if (c.insert) InsertViewColumn(lines, c.column, sort);
        else RemoveViewColumn(lines, c.column, sort);
        EXPECT_EQ(lines, c.after) << c.insert << " " << c.column;
        EXPECT_EQ(sort, c.sortAfter) << c.insert << " " << c.column;
        EXPECT_EQ(lines[0], -1);
    }
}

TEST(CViewRules, StrongBoxTitleHeightAndWidths) {
    struct Box { const char* in; const char* out; std::int32_t number; };
    for (const Box& b : {Box{"g12", "G12", 12}, Box{"H0007", "H7", 7}, Box{"x12", "x12", 5}, Box{"G", "G", 5},
                         Box{"G12a", "G12a", 5}, Box{"", "", 5}}) {
        std::int32_t n = 5;
        EXPECT_EQ(NormalizeStrongBox(b.in, n), b.out) << b.in;
        EXPECT_EQ(n, b.number) << b.in;
    }
    EXPECT_EQ(CViewTitleHeight(9, 1.0), 27);
    EXPECT_EQ(CViewTitleHeight(9, 0.5), 14);
    // Short texts and one long one: mode 0 takes the widest, capped; mode 1 lies between average and widest.
    const std::vector<int> measured{20, 22, 400};
    EXPECT_EQ(AutoColumnWidth(measured, true, false, 0, 1.0), 250 + 25);
    EXPECT_EQ(AutoColumnWidth({20, 30}, true, false, 0, 1.0), 40 + 25);  // the title's minimum
    EXPECT_EQ(AutoColumnWidth({20, 30}, false, false, 0, 1.0), 30 + 25);
    EXPECT_EQ(AutoColumnWidth(measured, true, false, 1, 1.0), (147 + 250) / 2 + 13);
    EXPECT_EQ(AutoColumnWidth({}, false, true, 0, 2.0), 50);
}

TEST(CViewRules, DragSelectionFollowsThePointer) {
    struct Case { std::set<int> before; int anchor, pointer, row; std::set<int> after; };
    const Case cases[] = {
        {{5}, 5, 5, 8, {5, 6, 7, 8}},          // down from the anchor
        {{5, 6, 7, 8}, 5, 8, 6, {5, 6}},       // back up towards it
        {{5}, 5, 5, 2, {2, 3, 4, 5}},          // up from the anchor
        {{2, 3, 4, 5}, 5, 2, 7, {5, 6, 7}},    // a jump across the anchor
        {{1, 5, 6}, 5, 6, 9, {1, 5, 6, 7, 8, 9}},  // rows selected before the drag stay
        {{5, 6}, 5, 6, 6, {5, 6}},             // no move
    };
    for (const Case& c : cases) {
        std::set<int> s = c.before;
        ExtendRowSelection(s, c.anchor, c.pointer, c.row);
        EXPECT_EQ(s, c.after) << c.anchor << " " << c.pointer << " " << c.row;
    }
}

// ---- the view on the sample

int LineNamed(const std::string& name) {
    for (int L = 0; L < IntLin->Lines.Count(); ++L)
        if (TCView::LineName(L) == name) return L;
    return -1;
}

std::int32_t EntryOf(int line, const char* utf8) {
    bool found = false;
    const std::int32_t e = SearchEngine->FindEntryByText(line, TextToLineBytes(line, QString::fromUtf8(utf8).toStdU16String()), found);
    return found ? e : -1;
}

std::string Label(QLabel* l) { return l->text().toStdString(); }

// Every word of the sample carries a chosen rendering. A list being worked
// through also has words that never got one: John 1:3's two ἐγένετο lose
// their gloss choice in the program folder's copy.
void UnchooseGlossOfJohn13(const std::string& programDir) {
    std::vector<std::uint8_t> choices;
    {
        test::LoadedText t(programDir, "TR", "Parsing.wl");
        ASSERT_EQ(t.gsFaults, 0);
        choices = t.s->Choices[test::kGloss];
        int cleared = 0;
        for (std::int32_t w : t.VerseWords(test::Ref("JHN", 1, 3)))
            if (t.Drawn(0, t.s->Entries[0][t.Word(w)].text) == "ἐγένετο") {
                choices[static_cast<std::size_t>(w)] = NoChoice;
                ++cleared;
            }
        ASSERT_EQ(cleared, 2);
    }
    writers::SaveChoiceFile(programDir + "interlinear/TR/", "gloss.wl", std::move(choices));
}

// The rendering texts of a column over the data rows (separators left out).
std::vector<std::string> ColumnTexts(const TCView& v, int col) {
    std::vector<std::string> out;
    for (int r = 1; r < v.GridRowCount(); ++r)
        if (v.Info(r, col)) out.push_back(v.Cell(r, col)->Text);
    return out;
}

void ClickCell(TCView& v, int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QRect r = v.Grid->visualRect(v.Model->index(row - 1, col));
    QTest::mouseClick(v.Grid->viewport(), Qt::LeftButton, mods, r.center());
    test::Settle(5);
}

TEST(ConcordantView, WordShownRegroupedSortedZoomedAndSent) {
    StartedProgram p(kSample);
    UnchooseGlossOfJohn13(p.dir.Path());
    p.Run([&] {
        test::LargeMainWindow();
        ASSERT_NE(ConcordantView, nullptr);
        TCView& v = *ConcordantView;
        EXPECT_EQ(FrmVLKMain->DPanel_CV->Caption().toStdString(), "concordant view");
        EXPECT_TRUE(v.spTBXitemSnote->isEnabled());  // the Strong's note window exists
        const std::int32_t word = EntryOf(0, "ἐγένετο");
        ASSERT_GT(word, 0);

        // The word action of the main text's word: one row of 5, ticked and current.
        TWordActionRec rec{0, word, 0};
        FrmVLKMain->ShowWordInConcView(rec);
        test::Settle();
        EXPECT_EQ(v.ColumnRecord.Count, 1);
        EXPECT_EQ(Label(v.SpTBXL_HitCount), " 5 ");
        EXPECT_EQ(Label(v.SpTBXL_Items), " 1 ");
        EXPECT_EQ(Label(v.SpTBXL_Groups), " 1 ");
        ASSERT_NE(v.Info(1, 0), nullptr);
        EXPECT_EQ(v.Info(1, 0)->Count, 5);
        EXPECT_EQ(v.Info(1, 0)->Tick, 1);
        EXPECT_EQ(v.Grid->CurrentRow(), 1);
        EXPECT_EQ(FrmVLKMain->DPanel_CV->Caption().toStdString(), "concordant view");

        // The title drop-down of column 2 chooses "gloss": the rows regroup. The
        // word action marks the clicked word's renderings (1:3's first).
        const int gloss = LineNamed("gloss");
        ASSERT_GT(gloss, 0);
        v.MarkedRenderings[static_cast<std::size_t>(gloss)] = IntLin->Choices[gloss][static_cast<std::size_t>(v.Groups[0].FirstPos)];
        v.MenuColumn = v.ButtonColumn = 2;
        QAction* item = v.pmSublin->findChild<QAction*>(QStringLiteral("pmSL%1").arg(gloss + 2, 2, 10, QChar('0')));
        ASSERT_NE(item, nullptr);
        item->trigger();
        test::Settle();
        EXPECT_EQ(v.ColumnRecord.Count, 2);
        EXPECT_EQ(Settings.ConcView.CVcolWL[2], "gloss");
        EXPECT_EQ(Label(v.SpTBXL_HitCount), " 5 ");
        EXPECT_EQ(Label(v.SpTBXL_Items), " 4 ");
        const std::vector<std::string> glosses = ColumnTexts(v, 2);
        ASSERT_EQ(glosses.size(), 4u);
        // The row of John 1:3's two occurrences (its first rendering) is ticked and current.
        const int cur = v.Grid->CurrentRow();
        ASSERT_NE(v.Info(cur, 0), nullptr);
        EXPECT_EQ(v.Info(cur, 0)->Tick, 1);
        EXPECT_EQ(v.Info(cur, 0)->Count, 2);
        EXPECT_EQ(v.Cell(cur, 2)->Text, "came into being");

        // A click on the gloss title sorts by it: the texts ascend.
        const int sortBefore = Settings.ConcView.SortColumn;
        v.Grid->horizontalHeader()->sectionClicked(2);
        test::Settle();
        EXPECT_EQ(Settings.ConcView.SortColumn, 2);
        std::vector<std::string> sorted = ColumnTexts(v, 2);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end())) << sortBefore;
        EXPECT_EQ(Label(v.SpTBXL_Groups), " 4 ");

        // Ctrl+"+" with the grid focused zooms the view, not the main views.
        const double mainZoom = ZoomFactor;
        FrmVLKMain->activateWindow();
        ASSERT_TRUE(v.Grid->isVisible());
        v.Grid->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), v.Grid);
        QTest::keyClick(v.Grid, Qt::Key_Plus, Qt::ControlModifier);
        test::Settle();
        EXPECT_EQ(v.ZoomStep, 2);
        EXPECT_EQ(ZoomFactor, mainZoom);

        // A plain click on a row lists its verses; "SR" lists all five occurrences.
        int row = -1;
        for (int r = 1; r < v.GridRowCount(); ++r)
            if (v.Info(r, 2) && v.Cell(r, 2)->Text == "came into being") row = r;
        ASSERT_GT(row, 0);
        ClickCell(v, row, 2);
        EXPECT_EQ(v.Grid->SelectedRows(), std::vector<int>{row});
        EXPECT_EQ(SearchEngine->WordHitCount, 2);
        EXPECT_EQ(SearchEngine->VerseCount, 1);
        v.spTBXitemCVtoSR->trigger();
        test::Settle();
        EXPECT_EQ(SearchEngine->WordHitCount, 5);
        EXPECT_EQ(SearchEngine->VerseCount, 4);

        // The Strong stepper: "g1096" and Enter show the Strong line's concordance.
        v.act_StrongStepper->trigger();
        test::Settle();
        EXPECT_TRUE(v.Edit1->isVisible());
        v.Edit1->setText(QStringLiteral("g1096"));
        QTest::keyClick(v.Edit1, Qt::Key_Return);
        test::Settle();
        EXPECT_EQ(v.Edit1->text().toStdString(), "G1096");
        EXPECT_EQ(v.Query->Words.Terms[0][StrongLine].Text, "G1096");
        EXPECT_EQ(Label(v.SpTBXL_HitCount), " 9 ");  // every G1096 of the sample's John 1

        QDir().mkpath(QCoreApplication::applicationDirPath() + "/../../test-output");
        v.grab().save(QCoreApplication::applicationDirPath() + "/../../test-output/concordant-view.png");

        // Drawing probes: a cell without a chosen rendering is tinted; a text wider
        // than its cell is marked cut, and its hint shows the whole text.
        v.Grid->SelClear();
        v.Grid->SetCurrent(1, 0);
        int grey = -1, plain = -1;
        for (int r = 1; r < v.GridRowCount(); ++r)
            if (const Twlinf* i = v.Info(r, 2)) (i->Rendering == 255 ? grey : plain) = r;
        ASSERT_GT(grey, 0);
        ASSERT_GT(plain, 0);
        const QImage img = v.Grid->viewport()->grab().toImage();
        auto fillAt = [&](int r) { return img.pixel(v.Grid->visualRect(v.Model->index(r - 1, 2)).topRight() + QPoint(-2, 2)); };
        EXPECT_NE(fillAt(grey), fillAt(plain));
        EXPECT_EQ(QColor(fillAt(grey)).red(), QColor(fillAt(grey)).green());  // a grey, not a colour
        v.Grid->setColumnWidth(2, 30);
        // Only a drawn cell is marked: the row comes into view first.
        v.Grid->scrollTo(v.Model->index(plain - 1, 2));
        v.Grid->viewport()->grab();
        EXPECT_EQ(v.Info(plain, 2)->Cut, 1);
        v.ShowCellHint(plain, 2);
        EXPECT_TRUE(v.HintWindow->isVisible());
        v.HideCellHint();
        EXPECT_FALSE(v.HintWindow->isVisible());
        v.AutoSizeColumns();

        // "Scan" steps up one number a tick and stops by itself at the top.
        v.Edit1->setText(QStringLiteral("G9998"));
        QTest::mouseClick(v.BtnScan, Qt::LeftButton);
        EXPECT_TRUE(v.Timer1->isActive());
        v.Timer1->stop();  // the ticks by hand
        v.Timer1->start();
        v.Timer1Timer();
        EXPECT_EQ(v.Edit1->text().toStdString(), "G9999");
        EXPECT_TRUE(v.Timer1->isActive());
        v.Timer1Timer();
        EXPECT_EQ(v.StrongNumber, 9999);
        EXPECT_FALSE(v.Timer1->isActive());
        EXPECT_FALSE(v.BtnScan->isChecked());

        // "CV" of the results panel reaches the view with the panel's hits.
        v.ViewMode = 2;
        SearchResultsPanel->BtnCV->click();
        test::Settle();
        EXPECT_EQ(v.ViewMode, 0);
        EXPECT_EQ(Label(v.SpTBXL_HitCount), " 5 ");

        // "C.View" of the search form: the concordance of the typed word.
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἐγένετο"), false);
        ASSERT_TRUE(FrmSearch->Bn_CView->isEnabled());
        QTest::mouseClick(FrmSearch->Bn_CView, Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(v.Query->QueryOptionBlock.QueryOrigin, 3);
        EXPECT_EQ(Label(v.SpTBXL_HitCount), " 5 ");
        EXPECT_FALSE(FrmSearch->isVisible());
    });
}

// Clearing the rows clears the counts and titles that described them; the
// word-information pop-up shows over a cell of the morphology line's column.
TEST(ConcordantView, ClearedRowsTakeTheirCountsAndTheGridInformsOnHover) {
    StartedProgram p(kSample);
    test::FakeDesktop desktop;
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        const std::int32_t word = EntryOf(0, "ἐγένετο");
        ASSERT_GT(word, 0);
        FrmVLKMain->ShowWordInConcView(TWordActionRec{0, word, 0});
        test::Settle();
        ASSERT_EQ(Label(v.SpTBXL_HitCount), " 5 ");

        // Resting on the word's cell of the column of the information line.
        int col = -1;
        for (int c = 0; c < kViewColumns && col < 0; ++c)
            if (v.ColumnLine[static_cast<std::size_t>(c)] >= 0 && v.Info(1, c)) col = c;
        ASSERT_GE(col, 0);
        const std::int32_t oldInfoLine = WordInfoLine;
        WordInfoLine = v.ColumnLine[static_cast<std::size_t>(col)];
        ASSERT_NE(FrmInfo2, nullptr);
        FrmInfo2->HideWordInfo();
        const QRect cell = v.Grid->visualRect(v.Model->index(0, col));
        desktop.pointer = v.Grid->viewport()->mapToGlobal(cell.center());
        desktop.widgetAt = v.Grid->viewport();
        Shared.HoverInfoStep();
        EXPECT_TRUE(Shared.HoverInfoStep());
        EXPECT_TRUE(FrmInfo2->isVisible());
        EXPECT_EQ(FrmInfo2->x(), v.Grid->viewport()->mapToGlobal(cell.topLeft()).x());
        FrmInfo2->HideWordInfo();
        // Another column's line shows nothing.
        WordInfoLine = oldInfoLine == WordInfoLine ? WordInfoLine + 1 : oldInfoLine;
        Shared.HoverInfoStep();
        EXPECT_FALSE(Shared.HoverInfoStep());
        WordInfoLine = oldInfoLine;
        desktop.widgetAt = nullptr;

        // The editing windows go, and with them the rows and their counts.
        FrmVLKMain->HideEditingWindows();
        EXPECT_EQ(v.Info(1, 0), nullptr);
        EXPECT_EQ(Label(v.SpTBXL_HitCount), " - ");
        EXPECT_EQ(Label(v.SpTBXL_Items), " - ");
        EXPECT_EQ(Label(v.SpTBXL_Groups), " - ");
    });
}

// "C.View" with no word in the first cell shows nothing and says why; the
// form stays open for the word.
TEST(ConcordantView, SearchFormsCViewWithoutAWordSaysWhy) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἐγένετο"), false);
        QTest::mouseClick(FrmSearch->Bn_CView, Qt::LeftButton);
        test::Settle();
        ASSERT_EQ(Label(v.SpTBXL_HitCount), " 5 ");
        v.ClearGrids();
        test::OpenSearchForm(true);
        FrmSearch->ClearWordCells();
        p.notes.Clear();
        QTest::mouseClick(FrmSearch->Bn_CView, Qt::LeftButton);
        test::Settle();
        ASSERT_EQ(p.notes.messages.size(), 1u);
        EXPECT_NE(p.notes.messages[0].text.find("first word cell is empty"), std::string::npos);
        EXPECT_EQ(v.Info(1, 0), nullptr);
        EXPECT_EQ(Label(v.SpTBXL_HitCount), " - ");
        EXPECT_TRUE(FrmSearch->isVisible());
    });
}

// The view sends its rows in its grid's order, where one word's renderings
// need not lie together; "All renderings" off and on again runs what was sent
// and finds every occurrence it sent.
TEST(ConcordantView, RowsSentInTheGridsOrderAreAllFoundAgain) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        // Every form of G1096, its gloss beside it, sorted by the gloss.
        v.act_StrongStepper->trigger();
        test::Settle();
        v.Edit1->setText(QStringLiteral("G1096"));
        QTest::keyClick(v.Edit1, Qt::Key_Return);
        test::Settle();
        ASSERT_EQ(Label(v.SpTBXL_HitCount), " 9 ");
        const int gloss = LineNamed("gloss");
        ASSERT_GT(gloss, 0);
        v.MenuColumn = v.ButtonColumn = 2;
        QAction* item = v.pmSublin->findChild<QAction*>(QStringLiteral("pmSL%1").arg(gloss + 2, 2, 10, QChar('0')));
        ASSERT_NE(item, nullptr);
        item->trigger();
        test::Settle();
        v.Grid->horizontalHeader()->sectionClicked(2);
        test::Settle();
        ASSERT_EQ(Settings.ConcView.SortColumn, 2);
        v.spTBXitemCVtoSR->trigger();
        test::Settle();
        const std::int32_t sent = SearchEngine->WordHitCount;
        EXPECT_EQ(sent, 9);
        // The rows went in grid order: some word's records are apart.
        const TSrchList& l = SearchEngine->SelectedLists.At(0);
        bool apart = false;
        for (std::int32_t a = 1; a <= l.Count; ++a)
            for (std::int32_t b = a + 2; b <= l.Count; ++b)
                if (l.Rec(a).Entry == l.Rec(b).Entry && l.Rec(a + 1).Entry != l.Rec(a).Entry) apart = true;
        ASSERT_TRUE(apart);

        TSrchResults& panel = *SearchResultsPanel;
        panel.CB_AllRen->setChecked(true);
        panel.AllRenderingsClick();
        EXPECT_GE(SearchEngine->WordHitCount, sent);
        panel.CB_AllRen->setChecked(false);
        panel.AllRenderingsClick();
        EXPECT_EQ(SearchEngine->WordHitCount, sent);
    });
}

// Settings OK rebuilds the view's line menu from the lines now loaded, and
// the SubList pop-up takes the new colours.
TEST(ConcordantView, SettingsOkRefreshesTheViewAndTheSubList) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        const int linesBefore = IntLin->Lines.Count();
        ASSERT_EQ(v.pmSublin->actions().size(), linesBefore + 2);
        TfrmSettings& d = *frmSettings;
        d.show();
        d.CLBselected->setCurrentRow(4);
        QTest::keyClick(d.CLBselected, Qt::Key_Delete);
        Settings.EditColors[clListBg] = 0x00336699;
        d.BtnSettingsOK->click();
        test::Settle();
        ASSERT_EQ(IntLin->Lines.Count(), linesBefore - 1);
        EXPECT_EQ(v.pmSublin->actions().size(), linesBefore + 1);
        for (int c = 0; c < kViewColumns; ++c) EXPECT_LT(v.ColumnLine[static_cast<std::size_t>(c)], IntLin->Lines.Count());
        ASSERT_NE(FrmSubList, nullptr);
        EXPECT_EQ(FrmSubList->palette().color(QPalette::Base), gfx::ToQColor(0x00336699));
    });
}

} // namespace
} // namespace vlk

namespace vlk {
namespace {

// The main window's part of a scan as the view asks for it.
class RecordingCViewHost : public TCViewHost {
public:
    std::vector<std::string> calls;
    bool stop = false;
    void SetDockCaption(const std::string& text) override { captions.push_back(text); }
    void AbortStart(std::uint32_t ms) override { calls.push_back("start " + std::to_string(ms)); }
    bool AbortCheck() override { return stop; }
    void AbortHide() override { calls.push_back("hide"); }
    std::vector<std::string> captions;
};

TEST(ConcordantView, LookedUpTextIsOneLiteralTermAndEveryScanEndsItsGuards) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        RecordingCViewHost host;
        SetCViewHost(&host);
        const int gloss = LineNamed("gloss");
        ASSERT_GT(gloss, 0);

        // "came into being" is the rendering, not three words: every row's word
        // has it in its ring, and words whose renderings merely hold "came" are out.
        v.ShowWord(gloss, "came into being");
        test::Settle();
        EXPECT_EQ(host.calls, (std::vector<std::string>{"start 3000", "hide"}));
        EXPECT_TRUE(FrmVLKMain->isEnabled());
        ASSERT_GT(v.Rows.Items, 0);
        for (const TCViewGroup& g : v.Groups) {
            bool has = false;
            for (int k = 0; k < 8 && !has; ++k) has = IntLin->GetSublinearText(gloss, g.Entry, k) == "came into being";
            EXPECT_TRUE(has) << g.Entry;
        }
        const std::int32_t came = EntryOf(0, "ἦλθεν");  // "came" only
        ASSERT_GT(came, 0);
        for (const TCViewGroup& g : v.Groups) EXPECT_NE(g.Entry, came);
        EXPECT_EQ(host.captions.back(), "concordant view");
        const int items = v.Rows.Items;

        // "*" is a byte of the text: nothing is found, the grids are emptied
        // with their titles, and the guards end as after a fill.
        host.calls.clear();
        v.ShowWord(gloss, "came*");
        EXPECT_EQ(v.SearchAndFill(0), 1);
        EXPECT_EQ(v.Rows.Items, 0);
        EXPECT_EQ(v.GridRowCount(), 1);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"start 3000", "hide", "start 3000", "hide"}));
        EXPECT_TRUE(FrmVLKMain->isEnabled());
        EXPECT_GT(items, 0);
        SetCViewHost(nullptr);
    });
}

} // namespace
} // namespace vlk

#include "editing/cREdit.h"
#include "platform/qt/RichEdit.h"
#include "render/CIntLinWin.h"
#include "search/ufCVfindReplace.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>

namespace vlk {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().string()] = StartedProgram::Read(e.path().string());
    return out;
}

int RowWithText(const TCView& v, int col, const std::string& text) {
    for (int r = 1; r < v.GridRowCount(); ++r)
        if (v.Info(r, col) && v.Cell(r, col)->Text == text) return r;
    return -1;
}

void SetField(TREdit* f, const char* text) {
    f->EditLine()->setFocus();
    f->EditLine()->selectAll();
    QTest::keyClicks(f->EditLine(), QString::fromUtf8(text));
}

// The ἐγένετο view with the gloss column, after the word action on 1:3's first.
int ShowWithGloss(TCView& v) {
    const std::int32_t word = EntryOf(0, "ἐγένετο");
    FrmVLKMain->ShowWordInConcView(TWordActionRec{0, word, 0});
    test::Settle();
    const int gloss = LineNamed("gloss");
    v.MenuColumn = v.ButtonColumn = 2;
    v.pmSublin->findChild<QAction*>(QStringLiteral("pmSL%1").arg(gloss + 2, 2, 10, QChar('0')))->trigger();
    test::Settle();
    return gloss;
}

// The grid pop-up's "Find && Replace" on the gloss column: the dialog in its mode.
TfrmCVfindReplace& OpenFindReplace(TCView& v) {
    v.Grid->SetCurrent(1, 2);
    v.SpTBXPopupMenu1->findChild<QAction*>(QStringLiteral("pmFindReplace"))->trigger();
    test::Settle();
    return *frmCVfindReplace;
}

TEST(ConcordantViewFindReplace, PreviewThenReplaceEveryOccurrenceOfTheSelectedRows) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        const int gloss = ShowWithGloss(v);
        ASSERT_EQ(v.Rows.Items, 4);
        const std::string textDir = WithTrailingSlash(IntLin->TextDir);
        const std::map<std::string, std::string> before = Snapshot(p.dir.Path());
        const std::string wordList = textDir + IntLin->Lines.Line(gloss).FileName;

        // The grid pop-up's "Find && Replace" opens the dialog in its mode.
        TfrmCVfindReplace& d = OpenFindReplace(v);
        ASSERT_TRUE(d.isVisible());
        EXPECT_TRUE(v.FindReplaceMode);
        EXPECT_EQ(FrmVLKMain->DPanel_CV->Caption().toStdString(), "concordant view -- Find & Replace mode");
        d.cbWWM->click();
        ASSERT_TRUE(d.cbWWM->isChecked());

        // Three gloss cells by click and Ctrl-click.
        const int a = RowWithText(v, 2, "came into being"), b = RowWithText(v, 2, "came"),
                  c = RowWithText(v, 2, "became");
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        ASSERT_GT(c, 0);
        ClickCell(v, a, 2);
        ClickCell(v, b, 2, Qt::ControlModifier);
        ClickCell(v, c, 2, Qt::ControlModifier);
        EXPECT_TRUE(v.Grid->IsCellSelected(a, 2) && v.Grid->IsCellSelected(b, 2) && v.Grid->IsCellSelected(c, 2));
        SetField(d.FindField, "came");
        SetField(d.ReplaceField, "arrived");

        // The preview marks both rows and leaves "became" (a whole word only) and every file alone.
        QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(v.Cell(a, 2)->Text, "<hl>arrived</hl> into being");
        EXPECT_EQ(v.Cell(b, 2)->Text, "<hl>arrived</hl>");
        EXPECT_EQ(v.Cell(c, 2)->Text, "became");
        EXPECT_EQ(d.AdvProgressBar1->value(), 100);
        EXPECT_EQ(Snapshot(p.dir.Path()), before);

        // The change: every occurrence of the two rows, in the whole text.
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        test::Settle();
        std::vector<std::string> texts = ColumnTexts(v, 2);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"arrived", "arrived into being", "became", "was made"}));
        const int a2 = RowWithText(v, 2, "arrived into being");
        ASSERT_GT(a2, 0);
        EXPECT_EQ(v.Info(a2, 0)->Count, 2);
        EXPECT_EQ(v.Info(RowWithText(v, 2, "arrived"), 0)->Count, 1);
        const std::string log = StartedProgram::Read(textDir + "gloss.log");
        EXPECT_NE(log.find("AC\tcame into being\tarrived into being"), std::string::npos) << log;
        EXPECT_NE(log.find("SC\tcame into being\tarrived into being"), std::string::npos) << log;
        EXPECT_NE(log.find("AC\tcame\tarrived"), std::string::npos) << log;
        // Only the gloss line's list, choices and log changed.
        const std::map<std::string, std::string> after = Snapshot(p.dir.Path());
        for (const auto& [path, bytes] : before) {
            const std::string name = fs::path(path).filename().string();
            if (name == "gloss.wl" || name == "gloss.wlx" || name == "gloss.log") continue;
            EXPECT_EQ(after.at(path), bytes) << path;
        }
        EXPECT_NE(after.at(wordList), before.at(wordList));

        // The regression of targets collected first: rows "x" and "(x" with "Insert before" "("
        // give "(x" and "((x", each once.
        v.Grid->SelClear();
        const int r1 = RowWithText(v, 2, "arrived"), r2 = RowWithText(v, 2, "arrived into being");
        ClickCell(v, r1, 2);
        SetField(d.ReplaceField, "x");
        QTest::mouseClick(d.BitBtn5, Qt::LeftButton);
        test::Settle();
        ClickCell(v, RowWithText(v, 2, "arrived into being"), 2);
        SetField(d.ReplaceField, "(x");
        QTest::mouseClick(d.BitBtn5, Qt::LeftButton);
        test::Settle();
        (void)r2;
        ClickCell(v, RowWithText(v, 2, "x"), 2);
        ClickCell(v, RowWithText(v, 2, "(x"), 2, Qt::ControlModifier);
        SetField(d.ReplaceField, "(");
        QTest::mouseClick(d.BitBtn8, Qt::LeftButton);
        test::Settle();
        texts = ColumnTexts(v, 2);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"((x", "(x", "became", "was made"}));
        EXPECT_EQ(v.Info(RowWithText(v, 2, "((x"), 0)->Count, 2);
        EXPECT_EQ(v.Info(RowWithText(v, 2, "(x"), 0)->Count, 1);

        // A character the line cannot hold is refused before anything changes.
        ClickCell(v, RowWithText(v, 2, "(x"), 2);
        d.ReplaceField->EditLine()->setText(QString::fromUtf8("λ"));
        const std::string listBefore = StartedProgram::Read(wordList);
        QTest::mouseClick(d.BitBtn5, Qt::LeftButton);
        ASSERT_FALSE(p.notes.messages.empty());
        EXPECT_EQ(p.notes.messages.back().text, "This line cannot hold the character λ.");
        EXPECT_EQ(StartedProgram::Read(wordList), listBefore);

        // The main-text column is not edited.
        ClickCell(v, 1, 1);
        QTest::mouseClick(d.BitBtn6, Qt::LeftButton);
        ASSERT_FALSE(p.notes.messages.empty());
        EXPECT_EQ(p.notes.messages.back().text, "The main text cannot be changed here.");

        QDir().mkpath(QCoreApplication::applicationDirPath() + "/../../test-output");
        d.grab().save(QCoreApplication::applicationDirPath() + "/../../test-output/cv-find-replace.png");

        // The dialog's close ends the mode.
        d.close();
        test::Settle();
        EXPECT_FALSE(v.FindReplaceMode);
        EXPECT_FALSE(v.act_FindReplaceMode->isChecked());
        EXPECT_EQ(FrmVLKMain->DPanel_CV->Caption().toStdString(), "concordant view");
    });
}

// Another running copy renamed a rendering after this copy's grid was filled:
// a replace on that row builds its text from the rendering as that copy saved
// it, instead of putting the old text back at the row's occurrences.
// Fault: the dialog opened at its place's first size, 200 pixels high, with
// its lower buttons cut off and the end of its style bar folded away.
TEST(ConcordantViewFindReplace, TheDialogOpensWithEveryButtonWhole) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        ShowWithGloss(v);
        v.Grid->SetCurrent(1, 2);
        v.SpTBXPopupMenu1->findChild<QAction*>(QStringLiteral("pmFindReplace"))->trigger();
        test::Settle();
        TfrmCVfindReplace& d = *frmCVfindReplace;
        ASSERT_TRUE(d.isVisible());
        test::SaveGrab(d, "find-replace-first-size");
        EXPECT_EQ(test::CutControls(d), "");
        EXPECT_GE(d.REstyleBar1->width(), d.REstyleBar1->sizeHint().width()) << "the style bar is folded";
    });
}

TEST(ConcordantViewFindReplace, AReplaceTakesTheRenderingAnotherCopySaved) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        ShowWithGloss(v);
        const int row = RowWithText(v, 2, "came");
        ASSERT_GT(row, 0);
        const Twlinf info = *v.Info(row, 2);
        ASSERT_TRUE(test::InAnotherCopy(*IntLin, [&](TintLin& t) {
            std::int32_t at = info.Entry;
            for (int k = 0; k < info.Rendering; ++k) at = t.Entries[info.Line].at(static_cast<std::size_t>(at)).next;
            t.Entries[info.Line].at(static_cast<std::size_t>(at)).text = "arrived";
            return t.SaveWordList(info.Line);
        }));
        TfrmCVfindReplace& d = OpenFindReplace(v);
        ClickCell(v, row, 2);
        SetField(d.ReplaceField, "(");
        QTest::mouseClick(d.BitBtn8, Qt::LeftButton);
        test::Settle();
        const std::vector<std::string> texts = ColumnTexts(v, 2);
        const auto has = [&](const char* t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
        std::string all;
        for (const std::string& t : texts) all += "|" + t;
        EXPECT_TRUE(has("(arrived")) << all;
        EXPECT_FALSE(has("(came")) << all;
        d.close();
        test::Settle();
    });
}

// A replace whose word list or choice file may not be replaced (a folder
// stands in its place, which refuses as a read-only file does) is refused
// before anything changes, and the message names that file.
TEST(ConcordantViewFindReplace, ARefusedSaveNamesTheFileThatRefusedIt) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        ShowWithGloss(v);
        TfrmCVfindReplace& d = OpenFindReplace(v);
        const std::string textDir = WithTrailingSlash(IntLin->TextDir);
        for (const char* name : {"gloss.wl", "gloss.wlx"}) {
            SCOPED_TRACE(name);
            const std::string path = textDir + name;
            const std::string bytes = StartedProgram::Read(path);
            fs::remove(path);
            fs::create_directory(path);
            std::map<std::string, std::string> before = Snapshot(p.dir.Path());
            before.erase(textDir + ".edit.lock");
            const int row = RowWithText(v, 2, "came");
            ASSERT_GT(row, 0);
            ClickCell(v, row, 2);
            SetField(d.ReplaceField, "arrived");
            p.notes.Clear();
            QTest::mouseClick(d.BitBtn5, Qt::LeftButton);
            test::Settle();
            ASSERT_EQ(p.notes.messages.size(), 1u);
            EXPECT_EQ(p.notes.messages[0].text,
                      "The renderings could not be saved: the file " + path + " may not be written.");
            // Every file as it was (the text folder's lock file aside, made by the first save's lock).
            std::map<std::string, std::string> after = Snapshot(p.dir.Path());
            after.erase(textDir + ".edit.lock");
            EXPECT_EQ(after, before);
            EXPECT_GT(RowWithText(v, 2, "came"), 0);
            EXPECT_LT(RowWithText(v, 2, "arrived"), 0);
            fs::remove(path);
            ASSERT_TRUE(AtomicWriteFile(path, bytes));
        }
        d.close();
        test::Settle();
    });
}

// Keys typed while the main text's column was current show in its Greek
// letters ("THIS" as ΤΗΙΣ); on a gloss cell the same keys are the Latin text
// the gloss line takes, and a replace stores "THIS" there. Back on the Greek
// column they are Greek again; a letter no key of the gloss line stays as typed.
TEST(ConcordantViewFindReplace, TheTextsFollowTheColumnTheyWillBeWrittenTo) {
    StartedProgram p(kSample);
    p.Run([&] {
        test::LargeMainWindow();
        TCView& v = *ConcordantView;
        ShowWithGloss(v);
        TfrmCVfindReplace& d = OpenFindReplace(v);
        ClickCell(v, 1, 1);
        ASSERT_EQ(v.Grid->CurrentColumn(), 1);
        d.ReplaceField->RichEdit()->setFocus();
        QTest::keyClicks(d.ReplaceField->RichEdit(), QStringLiteral("THIS"));
        SetField(d.FindField, "came");
        EXPECT_EQ(d.ReplaceField->EditLine()->text(), QString::fromUtf8("ΤΗΙΣ"));

        const int row = RowWithText(v, 2, "came");
        ASSERT_GT(row, 0);
        ClickCell(v, row, 2);
        EXPECT_EQ(d.ReplaceField->EditLine()->text(), QStringLiteral("THIS"));
        EXPECT_EQ(d.ReplaceField->RichEdit()->toPlainText(), QStringLiteral("THIS"));
        EXPECT_EQ(d.FindField->EditLine()->text(), QStringLiteral("came"));
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/../../test-output");
        d.grab().save(QCoreApplication::applicationDirPath() + "/../../test-output/cv-find-replace-gloss.png");
        p.notes.Clear();
        QTest::mouseClick(d.BitBtn5, Qt::LeftButton);
        test::Settle();
        EXPECT_TRUE(p.notes.messages.empty()) << p.notes.messages.front().text;
        EXPECT_GT(RowWithText(v, 2, "THIS"), 0);
        EXPECT_LT(RowWithText(v, 2, "came"), 0);

        ClickCell(v, 1, 1);
        EXPECT_EQ(d.ReplaceField->EditLine()->text(), QString::fromUtf8("ΤΗΙΣ"));
        EXPECT_EQ(d.ReplaceField->TaggedText(), "THIS");
        d.grab().save(QCoreApplication::applicationDirPath() + "/../../test-output/cv-find-replace-greek.png");

        // A letter the gloss line cannot hold, typed on a gloss cell, is no
        // key of it: it stays as typed on the Greek column, which can hold it.
        ClickCell(v, RowWithText(v, 2, "THIS"), 2);
        d.ReplaceField->EditLine()->setText(QString::fromUtf8("λ"));
        ClickCell(v, 1, 1);
        EXPECT_EQ(d.ReplaceField->EditLine()->text(), QString::fromUtf8("λ"));
        d.close();
        test::Settle();
    });
}

} // namespace
} // namespace vlk

namespace vlk {
namespace {

TEST(CViewRules, FindReplaceTextsTakeEveryMatchAsOneTerm) {
    struct Case {
        const char* subject; const char* find; const char* replace; int mode; bool whole, caseSens, style;
        bool matched; const char* display; const char* next;
    };
    const Case cases[] = {
        // Both places, the found text marked; then the replacement.
        {"the word of the word", "word", "X", 0, true, true, true, true, "the <hl>word</hl> of the <hl>word</hl>", "the word of the word"},
        {"the word of the word", "word", "X", 1, true, true, true, true, "the <hl>X</hl> of the <hl>X</hl>", "the X of the X"},
        // A blank is part of the term.
        {"the word of the Lord", "of the", "by", 2, true, true, true, true, "the word <hl>by</hl> Lord", "the word by Lord"},
        {"the word of a Lord", "of the", "by", 2, true, true, true, false, "", ""},
        // Whole words only when asked.
        {"became", "came", "x", 1, true, true, true, false, "", ""},
        {"became", "came", "x", 1, false, true, true, true, "be<hl>x</hl>", "bex"},
        // Letter case.
        {"Came", "came", "x", 1, true, true, true, false, "", ""},
        {"Came", "came", "x", 1, true, false, true, true, "<hl>x</hl>", "x"},
        // Markup: passed over by a plain term, compared when the term carries it.
        {"<b>came</b> in", "came", "X", 1, true, true, true, true, "<b><hl>X</hl></b> in", "<b>X</b> in"},
        {"<b>came</b> in", "<b>came</b>", "X", 1, true, true, true, true, "<hl>X</hl> in", "X in"},
        {"<b>came</b> in", "<b>came</b>", "X", 1, true, true, false, true, "<b><hl>X</hl></b> in", "<b>X</b> in"},
        {"came in", "<i>came</i>", "X", 1, true, true, true, false, "", ""},
    };
    TSearchStr m;
    for (const Case& c : cases) {
        const TFindReplaceTexts t = BuildFindReplaceTexts(m, 1, c.subject, c.find, c.replace, c.mode, c.whole, c.caseSens, c.style);
        SCOPED_TRACE(std::string(c.subject) + " / " + c.find);
        EXPECT_EQ(t.Matched, c.matched);
        if (!c.matched) continue;
        EXPECT_EQ(t.Display, c.display);
        EXPECT_EQ(t.Next, c.next);
    }
}

} // namespace
} // namespace vlk
