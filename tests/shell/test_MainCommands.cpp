// The main window's keys, click actions, dock layouts, view options and the
// Assistant, driven through QTest events on the program started in-process on
// a copy of the sample folder. Windows of later features are recorders in
// their seams.
#include "platform/core/IniStore.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/UrlOpener.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UfCellView.h"
#include "render/Ufocus.h"
#include "render/cShared.h"
#include "render/cTrnNoteWin.h"
#include "shell/UActions.h"
#include "shell/UDockHost.h"
#include "shell/UKeys.h"
#include "shell/UMainSeams.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "shell/ufAssistant.h"
#include "shell/ufSelPas.h"
#include "store/UEditServices.h"
#include "platform/core/Files.h"
#include "store/UConvert.h"
#include "store/UVerseRef.h"
#include "platform/core/Files.h"
#include "store/cIntLin.h"
#include "tests/render/FakeDesktop.h"
#include "tests/render/GrabImage.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/StartedProgram.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace vlk {
namespace {

using test::StartedProgram;
using test::CellPoint;
using test::VerseAt;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Counts the key presses that reach a widget.
struct KeyCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Control && k != Qt::Key_Shift && k != Qt::Key_Alt) ++presses;
        return false;
    }
};

// What the seams were asked.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<TWordActionRec> words;
    std::vector<std::string> texts;
    // Over the seams the program filled itself (the translations window's).
    void Install() {
        MainSeams.ShowSearchForm = [this] { calls.push_back("ShowSearchForm"); };
        MainSeams.SearchFormVisible = [] { return false; };
        MainSeams.SearchUpdateMode = [this] { calls.push_back("SearchUpdateMode"); };
        MainSeams.SearchFocusInput = [this] { calls.push_back("SearchFocusInput"); };
        MainSeams.SearchPrepareWord = [this](const TWordActionRec& w, const std::u16string&) {
            calls.push_back("SearchPrepareWord");
            words.push_back(w);
        };
        MainSeams.SearchSetPhrase = [this](bool plus) { calls.push_back(plus ? "Phrase+" : "Phrase"); };
        MainSeams.ConcViewShowWord = [this](const TWordActionRec& w, const std::string& t, const std::uint8_t (&)[20]) {
            calls.push_back("ConcViewShowWord");
            words.push_back(w);
            texts.push_back(t);
        };
        MainSeams.ConcViewApplyZoom = [this](int) { calls.push_back("ConcViewApplyZoom"); };
        MainSeams.EditPrepare = [this] { calls.push_back("EditPrepare"); };
        MainSeams.StrongNoteShowEntry = [this](int line, std::int32_t entry, std::int32_t choice) {
            calls.push_back("StrongNoteShowEntry");
            words.push_back({line, entry, choice});
        };
        MainSeams.SetChosenRef = [this](const TVerseRef& r) {
            calls.push_back("SetChosenRef " + r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" +
                            std::to_string(r.Verse));
        };
        MainSeams.AddBookmarkEntry = [this](bool top) { calls.push_back(top ? "AddBookmarkTop" : "AddBookmark"); };
        MainSeams.InfoShow = [this](const std::string& t, QPoint) { calls.push_back("Info " + t); };
        MainSeams.InfoHide = [this] { calls.push_back("InfoHide"); };
    }
    bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

// Moves the keyboard to the interlinear paint box of the started window.
QWidget* FocusPaintBox(TFrmVLKMain& m) {
    m.activateWindow();
    m.IntLinWin->PaintBox->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return m.IntLinWin->PaintBox;
}


class RecordingOpener : public UrlOpener {
public:
    std::vector<std::string> opened;
    bool Open(const QUrl& url) override {
        opened.push_back(url.fileName().toStdString());
        return true;
    }
};

// Word cells of the last render, in memory order.
std::vector<int> WordCells() {
    std::vector<int> out;
    for (int i = 0; i < LastCell[0]; ++i)
        if (LayoutCells[0][i].Kind == ckWord) out.push_back(i);
    return out;
}

TEST(Keys, VirtualKeyTable) {
    struct {
        int Key;
        Qt::KeyboardModifiers Mods;
        int Vk;
    } const rows[] = {
        {Qt::Key_PageUp, Qt::NoModifier, 33},     {Qt::Key_PageDown, Qt::NoModifier, 34},
        {Qt::Key_Left, Qt::NoModifier, 37},       {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},      {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Return, Qt::NoModifier, 13},     {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Delete, Qt::NoModifier, 46},     {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Escape, Qt::NoModifier, 27},     {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F3, Qt::NoModifier, 114},        {Qt::Key_F7, Qt::NoModifier, 118},
        {Qt::Key_F8, Qt::NoModifier, 119},        {Qt::Key_F10, Qt::NoModifier, 121},
        {Qt::Key_Slash, Qt::NoModifier, 191},     {Qt::Key_Plus, Qt::ControlModifier, 187},
        {Qt::Key_Equal, Qt::ControlModifier, 187}, {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::ControlModifier, 189}, {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_0, Qt::ControlModifier, 48},     {Qt::Key_0, Qt::KeypadModifier, 96},
        {Qt::Key_A, Qt::NoModifier, 0},           {Qt::Key_F2, Qt::NoModifier, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Key);
        EXPECT_EQ(VirtualKey(r.Key, r.Mods), r.Vk);
    }
    for (int vk : {112, 114, 118, 119, 121}) EXPECT_TRUE(PreviewedFromTextInput(vk));
    for (int vk : {32, 33, 37, 38, 39, 40, 13, 46, 191, 187}) EXPECT_FALSE(PreviewedFromTextInput(vk));
}

TEST(Keys, WheelStepsAndZoomCaption) {
    int sum = 0;
    EXPECT_EQ(TakeWheelSteps(sum, 40), 0);
    EXPECT_EQ(TakeWheelSteps(sum, 40), 0);
    EXPECT_EQ(TakeWheelSteps(sum, 40), 1);  // three touchpad nudges make one step
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(TakeWheelSteps(sum, -360), -3);
    EXPECT_EQ(TakeWheelSteps(sum, -100), 0);
    EXPECT_EQ(TakeWheelSteps(sum, 100), 0);
    EXPECT_EQ(sum, 0);

    EXPECT_EQ(TFrmVLKMain::ZoomCaption("Velkor", 1.0), "Velkor  zoom : 1.00");
    EXPECT_EQ(TFrmVLKMain::ZoomCaption("Velkor", 1.125), "Velkor  zoom : 1.13");  // ties go up
    EXPECT_EQ(TFrmVLKMain::ZoomCaption("Velkor", 1.0625), "Velkor  zoom : 1.06");
    EXPECT_EQ(TFrmVLKMain::ZoomCaption("Velkor", 3.0), "Velkor  zoom : 3.00");
}

TEST(Keys, PageDownStepsToALaterVerseStart) {
    // Position:          0  1(v1) 2  3  4  5  6(v2) 7  8  9(v3) 10 11 12 13 14
    const std::vector<std::uint16_t> s{0, 65001, 1, 1, 1, 1, 65002, 1, 1, 65003, 1, 1, 1, 1, 1};
    const std::int32_t last = 14;
    struct {
        std::int32_t Current, LastRow, End;
        std::int32_t Pos;
        bool ByRow;
    } const rows[] = {
        {1, 7, 10, 6, false},   // the verse start at or before the last row
        {1, 4, 8, 6, false},    // the last row starts in the first verse: the next verse it reaches
        {1, 3, 5, 3, true},     // one verse fills the page: on by rows
        {3, 5, 6, 5, true},     // a page within a verse goes on within it
        {3, 5, 8, 6, false},    //   until a later verse comes into the rows
        {9, 12, 15, 12, true},  // the last verse
        {9, 9, 12, 9, false},   // nothing laid out past the page start: no step
        {9, 20, 25, 9, false},  // rows past the text: nothing to page to
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.Current) + " " + std::to_string(r.LastRow));
        const TPageDownStep step = PageDownStep(s, last, r.Current, r.LastRow, r.End);
        EXPECT_EQ(step.Pos, r.Pos);
        EXPECT_EQ(step.ByRow, r.ByRow);
    }
}

// Fault: with the window's bottom edge through the last row's last line,
// the row counted as shown (a cut of up to 10 pixels was let pass): at the
// text's end Page Down did nothing and the wheel stopped with that line cut,
// and a wheel step more went back to the last verse's start. At every zoom, from John 1:18, Page Down and the wheel
// now stop with the text's last row whole on the page, and stay there.
TEST(MainCommands, TheTextsEndComesWholeIntoViewAtEveryZoom) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        TIntLinWin& w = *m.IntLinWin;
        m.resize(1200, 1300);
        QApplication::processEvents();
        QWidget* box = FocusPaintBox(m);
        const TLineLayout& lay = IntLin->Lines.Layout;
        // The interlinear panel made so high that its paint box is h pixels.
        const auto boxHeight = [&](int h) {
            for (int i = 0; i < 4 && box->height() != h; ++i) {
                m.Docks->SizeDockPanels(SlotInt, dsRefit, m.Docks->PanelHeight(m.DPanel_Int) + h - box->height(), true);
                QApplication::processEvents();
            }
            ASSERT_EQ(box->height(), h);
        };
        const auto cellOf = [](std::int32_t pos) {
            for (int c : WordCells())
                if (LayoutCells[0][c].WordPos == pos) return c;
            return -1;
        };
        // The lines of the word's row lie inside the paint box.
        const auto whole = [&](std::int32_t pos) {
            const int c = cellOf(pos);
            if (c < 0) return false;
            const int y = LayoutCells[0][c].Y;
            return y + lay.VisibleLines[0].Top >= 0 && y + lay.VisibleLines[lay.VisibleCount].Top <= box->height();
        };
        // The smooth scroll runs on its timer (the wheel's end-of-scroll step clears its flag).
        const auto settle = [&] {
            for (int i = 0; i < 2000 && w.ScrollTimer->isActive(); ++i) QTest::qWait(5);
            ASSERT_FALSE(w.ScrollTimer->isActive());
        };
        const auto wheel = [&] {
            QWheelEvent ev(QPointF(10, 10), QPointF(box->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &ev);
            settle();
        };
        const auto state = [&] { return std::make_pair(CurrentPos, w.ScrollOffset); };
        for (const int zoom : {0, 6, 12}) {
            SCOPED_TRACE("zoom step " + std::to_string(zoom));
            m.ApplyZoom(zoom);
            // Rows set close, as a preset may set them: little room under the last line.
            IntLin->Lines.Layout.dyLast[0] = 0;
            IntLin->Lines.Layout.dyLine[0] = 1;
            // As high as the window lets it be.
            m.Docks->SizeDockPanels(SlotInt, dsRefit, 5000, true);
            QApplication::processEvents();
            // From the last verse, or the one before when the last fits one row:
            // the text's last word in a row below the first.
            TVerseRef start;
            std::int32_t last = -1;
            int lastY = 0;
            for (const int verse : {18, 17}) {
                start = VerseAt("JHN", 1, verse);
                m.GotoPosition(start, 3, true, true);
                ASSERT_TRUE(w.TextEndShown);
                const std::vector<int> words = WordCells();
                ASSERT_FALSE(words.empty());
                last = LayoutCells[0][words.back()].WordPos;
                lastY = LayoutCells[0][words.back()].Y;
                if (lastY - LayoutCells[0][words.front()].Y >= Shared.CellHeight) break;
            }
            // The edge through the lower part of that row's last line.
            const int k = lay.VisibleCount;
            boxHeight(lastY + (lay.VisibleLines[k - 1].Top + 3 * lay.VisibleLines[k].Top) / 4);
            m.GotoPosition(start, 3, true, true);
            ASSERT_GE(cellOf(last), 0);
            ASSERT_FALSE(whole(last));

            for (int i = 0; i < 10 && !whole(last); ++i) QTest::keyClick(box, Qt::Key_PageDown);
            EXPECT_TRUE(whole(last));
            EXPECT_TRUE(w.TextEndShown);
            auto at = state();
            QTest::keyClick(box, Qt::Key_PageDown);
            EXPECT_EQ(state(), at);
            EXPECT_TRUE(whole(last));
            test::SaveGrab(*box, ("text-end-page-down-zoom-" + std::to_string(zoom)).c_str());

            m.GotoPosition(start, 3, true, true);
            box->setFocus();
            for (int i = 0; i < 20 && !whole(last); ++i) {
                wheel();
            }
            EXPECT_TRUE(whole(last));
            // Further steps move on to the last verse at most and keep the end whole.
            for (int i = 0; i < 3; ++i) {
                wheel();
                EXPECT_TRUE(whole(last)) << "step " << i;
            }
            at = state();
            wheel();
            EXPECT_EQ(state(), at);
            test::SaveGrab(*box, ("text-end-wheel-zoom-" + std::to_string(zoom)).c_str());
        }
        m.ApplyZoom(0);
    });
    EXPECT_EQ(code, 0);
}

TEST(MainCommands, KeysOnTheStartedWindow) {
    StartedProgram p(kSample);
    RecordingOpener opener;
    SetUrlOpener(&opener);
    Recorder rec;
    const int code = p.Run([&] {
        rec.Install();
        TFrmVLKMain& m = *FrmVLKMain;
        QWidget* box = FocusPaintBox(m);
        ASSERT_EQ(QApplication::focusWidget(), box);
        KeyCounter reached;
        box->installEventFilter(&reached);

        // Page Down moves on from the first word of the last row; Page Up goes back, not before 1.
        const std::int32_t start = CurrentPos;
        QTest::keyClick(box, Qt::Key_PageDown);
        EXPECT_GT(CurrentPos, start);
        EXPECT_EQ(m.IntLinWin->PassageRef.BookCode.str(), "JHN");
        QTest::keyClick(box, Qt::Key_PageUp);
        QTest::keyClick(box, Qt::Key_PageUp);
        EXPECT_EQ(CurrentPos, 1);
        // A page that starts at the last row's first word lays out as many rows as
        // the first; a row ending where the last render ended does not end the page.
        m.GotoPosition(Settings.StartPassage[0], 3, true, true);
        const std::int32_t rowsShown = RowCount;
        ASSERT_GE(rowsShown, 2);
        CurrentPos = RowStarts[rowsShown - 1];
        m.IntLinWin->Refresh(2);
        EXPECT_EQ(RowCount, rowsShown);
        // At the last position Page Down does nothing.
        CurrentPos = IntLin->StreamLast;
        QTest::keyClick(box, Qt::Key_PageDown);
        EXPECT_EQ(CurrentPos, IntLin->StreamLast);
        m.GotoPosition(Settings.StartPassage[0], 3, true, true);

        // Arrows pass while the keyboard focus is off.
        reached.presses = 0;
        QTest::keyClick(box, Qt::Key_Right);
        EXPECT_EQ(reached.presses, 1);
        EXPECT_EQ(Focus.KeyFocusOn, 0);

        // "/" with the pointer over no cell starts at cell 1 and is consumed.
        m.IntLinWin->Area.ViewPoint = {-100, -100};
        reached.presses = 0;
        QTest::keyClick(box, Qt::Key_Slash);
        EXPECT_EQ(reached.presses, 0);
        EXPECT_EQ(Focus.KeyFocusOn, 1);
        EXPECT_EQ(FocusCell, 1);
        const std::vector<int> words = WordCells();
        ASSERT_GE(words.size(), 3u);

        // With the focus on, arrows step and are consumed; a right-to-left text steps back.
        QTest::keyClick(box, Qt::Key_Right);
        EXPECT_EQ(reached.presses, 0);
        const int afterRight = FocusCell;
        EXPECT_GT(afterRight, 1);
        IntLin->Options.right2left = true;
        QTest::keyClick(box, Qt::Key_Right);
        EXPECT_LT(FocusCell, afterRight);
        IntLin->Options.right2left = false;
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(reached.presses, 0);

        // A text input keeps its arrows and "/".
        auto* input = new QLineEdit(m.DPanel_CV);
        input->show();
        input->setFocus();
        const int before = FocusCell;
        QTest::keyClick(input, Qt::Key_Left);
        QTest::keyClick(input, Qt::Key_Slash);
        EXPECT_EQ(FocusCell, before);
        EXPECT_EQ(Focus.KeyFocusOn, 1);
        EXPECT_EQ(input->text(), "/");
        // ... but F3 is previewed from it.
        QTest::keyClick(input, Qt::Key_F3);
        EXPECT_TRUE(rec.Has("ShowSearchForm"));
        EXPECT_TRUE(rec.Has("SearchUpdateMode"));
        EXPECT_TRUE(rec.Has("SearchFocusInput"));
        delete input;
        box->setFocus();

        // Enter runs the click action of the mode on the focused word.
        ClickActions[ClickMode] = 0;  // sublinear edit
        FocusLine = 1;
        FocusRow = 1;
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(rec.Has("EditPrepare"));
        EXPECT_EQ(Shared.EditCell, FocusCell);

        // Delete works on links only in link mode, and the linked views repaint.
        auto renders = m.IntLinWin->RenderCount;
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(m.IntLinWin->RenderCount, renders);
        Shared.LinkMode = 1;
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_GT(m.IntLinWin->RenderCount, renders);
        renders = m.IntLinWin->RenderCount;
        QTest::keyClick(box, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_GT(m.IntLinWin->RenderCount, renders);
        Shared.LinkMode = 0;

        // "/" again switches the focus off; arrows pass again.
        QTest::keyClick(box, Qt::Key_Slash);
        EXPECT_EQ(Focus.KeyFocusOn, 0);
        reached.presses = 0;
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(reached.presses, 1);

        // Zoom keys, by key and keypad, never by character.
        struct {
            int Key;
            Qt::KeyboardModifiers Mods;
            int Step;
        } const zooms[] = {
            {Qt::Key_Plus, Qt::ControlModifier, 2},
            {Qt::Key_Equal, Qt::ControlModifier, 4},
            {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 6},
            {Qt::Key_Minus, Qt::ControlModifier, 4},
            {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 2},
            {Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, 0},
            {Qt::Key_Plus, Qt::ControlModifier, 2},
            {Qt::Key_0, Qt::ControlModifier, 0},
        };
        for (const auto& z : zooms) {
            reached.presses = 0;
            QTest::keyClick(box, static_cast<Qt::Key>(z.Key), z.Mods);
            EXPECT_EQ(ZoomStep, z.Step);
            EXPECT_EQ(reached.presses, 0);
        }
        QTest::keyClick(box, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(m.windowTitle(), "Velkor  zoom : 1.13");

        // The translations window's receiver zooms the main views, not the concordant view.
        auto* trn = new QWidget(m.DPanel_TN);
        trn->setFocusPolicy(Qt::StrongFocus);
        trn->show();
        MainSeams.TrnKeySink = [trn] { return trn; };
        trn->setFocus();
        QTest::keyClick(trn, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(ZoomStep, 4);
        EXPECT_FALSE(rec.Has("ConcViewApplyZoom"));

        // F10 in the translations window bookmarks its passage.
        TVerseRef top;
        top.BookCode = "JHN";
        top.Chapter = 1;
        top.Verse = 3;
        MainSeams.TrnTopRef = [top] { return top; };
        QTest::keyClick(trn, Qt::Key_F10);
        EXPECT_TRUE(rec.Has("SetChosenRef JHN 1:3"));
        EXPECT_TRUE(rec.Has("AddBookmarkTop"));
        // In the interlinear window, the verse at the top of the page.
        box->setFocus();
        rec.calls.clear();
        QTest::keyClick(box, Qt::Key_F10);
        EXPECT_TRUE(rec.Has("SetChosenRef JHN 1:1"));
        delete trn;
        MainSeams.TrnKeySink = nullptr;

        // F7 and F8 show their windows, a second press closes the one shown last.
        QWidget memo;
        MainSeams.MemoWindow = [&memo] { return &memo; };
        QTest::keyClick(box, Qt::Key_F7);
        EXPECT_TRUE(memo.isVisible());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F7);
        EXPECT_FALSE(memo.isVisible());
        QWidget note;
        MainSeams.StrongNoteWindow = [&note] { return &note; };
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F8);
        EXPECT_TRUE(note.isVisible());
        MainSeams.MemoWindow = nullptr;
        MainSeams.StrongNoteWindow = nullptr;

        // F1 opens the main help page.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
        ASSERT_FALSE(opener.opened.empty());
        EXPECT_EQ(opener.opened.back(), "main.html");

        // Space applies the layout again: a panel minimised by hand opens.
        m.DPanel_SR->MinimizeButton->click();
        EXPECT_EQ(m.Docks->PanelHeight(m.DPanel_SR), 21);
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_GT(m.Docks->PanelHeight(m.DPanel_SR), 21);

        // Esc from the main window is consumed.
        reached.presses = 0;
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(reached.presses, 0);

        // The wheel goes by the focused control, one row per 120 units summed, and
        // only once (the paint box's own wheel handling does not run as well).
        m.GotoPosition(Settings.StartPassage[0], 3, true, true);
        box->setFocus();
        m.IntLinWin->ScrollTimer->stop();
        m.IntLinWin->PendingRows = 0;
        auto wheel = [&](int dy) {
            QWheelEvent ev(QPointF(10, 10), QPointF(box->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, dy),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &ev);
        };
        wheel(-40);
        wheel(-40);
        EXPECT_EQ(m.IntLinWin->PendingRows, 0);
        wheel(-40);
        EXPECT_EQ(m.IntLinWin->PendingRows, 1);
        m.IntLinWin->ScrollTimer->stop();
        m.IntLinWin->PendingRows = 0;
        // A control that scrolls itself keeps its wheel: the concordant view's grid
        // gets it while the interlinear paint box has the focus.
        auto* grid = m.findChild<QAbstractScrollArea*>(QStringLiteral("advstringgridX1"));
        ASSERT_NE(grid, nullptr);
        struct WheelCounter : QObject {
            int wheels = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Wheel) ++wheels;
                return false;
            }
        } gridWheels;
        grid->viewport()->installEventFilter(&gridWheels);
        {
            QWheelEvent ev(QPointF(5, 5), QPointF(grid->viewport()->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &ev);
        }
        grid->viewport()->removeEventFilter(&gridWheels);
        EXPECT_EQ(gridWheels.wheels, 1);
        EXPECT_EQ(m.IntLinWin->PendingRows, 0);

        // With the keyboard focus off, Up and Down step as the Assistant says: a verse
        // back, a row on.
        ASSERT_EQ(Focus.KeyFocusOn, 0);
        m.GotoPosition(test::VerseAt("JHN", 1, 5), 3, true, true);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(m.IntLinWin->PassageRef.Verse, 4);
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(m.IntLinWin->PendingRows, 1);
        m.IntLinWin->ScrollTimer->stop();
        m.IntLinWin->PendingRows = 0;

        // Without interlinear text the keyboard goes to the translations window.
        m.IntLinWin->ShowNoTextNotice(true);
        m.FocusTextView();
        EXPECT_EQ(QApplication::focusWidget(), m.TrnNoteWin->KeySink);
        m.IntLinWin->ShowNoTextNotice(false);
        m.FocusTextView();
        EXPECT_EQ(QApplication::focusWidget(), m.IntLinWin->PaintBox);
        MainSeams = {};
    });
    SetUrlOpener(nullptr);
    EXPECT_EQ(code, 0);
}

// Right after start no word was clicked: a set that needs a pick opens no
// empty pop-up, and the next click on a word opens it.
TEST(MainCommands, ASetChosenBeforeAnyWordWasClickedWaitsForOne) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        QWidget* box = FocusPaintBox(m);
        const std::vector<int> cells = WordCells();
        ASSERT_FALSE(cells.empty());
        ASSERT_NE(LayoutCells[0][ActionCell].Kind, ckWord);
        for (const char* set : {"SetGndSearch", "SetGndConcView", "SetIntSearch"}) {
            SCOPED_TRACE(set);
            m.Action(set)->trigger();
            EXPECT_FALSE(frmCellView->isVisible());
        }
        QTest::mouseMove(box, CellPoint(cells[0], 0));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CellPoint(cells[0], 0));
        EXPECT_TRUE(frmCellView->isVisible());
        EXPECT_TRUE(frmCellView->PopupMode());
    });
    EXPECT_EQ(code, 0);
}

TEST(MainCommands, ClicksRunTheActionSets) {
    StartedProgram p(kSample);
    Recorder rec;
    const int code = p.Run([&] {
        rec.Install();
        TFrmVLKMain& m = *FrmVLKMain;
        QWidget* box = FocusPaintBox(m);
        const std::vector<int> cells = WordCells();
        ASSERT_GE(cells.size(), 2u);
        const int cell = cells[1];
        const TLayoutCell& c = LayoutCells[0][cell];
        const int line1 = IntLin->Lines.Layout.VisibleLines[1].Line;
        auto click = [&](int row) {
            QTest::mouseMove(box, CellPoint(cell, row));
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CellPoint(cell, row));
        };
        // A pick in the All Cell View, as its row click reports it.
        auto pick = [&](int line) {
            EXPECT_TRUE(frmCellView->isVisible());
            EXPECT_TRUE(frmCellView->PopupMode());
            ViewHost->RunWordAction({line, c.Code, c.Choice[static_cast<std::size_t>(line)]});
            frmCellView->hide();
        };

        m.Action("SetIntSubList")->trigger();
        click(1);
        EXPECT_TRUE(rec.Has("EditPrepare"));
        EXPECT_EQ(Shared.EditLine, line1);
        EXPECT_EQ(Shared.EditWordCode, c.Code);
        EXPECT_EQ(EditTarget.EditWordPos, c.WordPos);

        rec = {};
        rec.Install();
        m.Action("SetGndMemo")->trigger();
        click(0);
        if (StrongLine > 0) {
            ASSERT_TRUE(rec.Has("StrongNoteShowEntry"));
            EXPECT_EQ(rec.words.back(), (TWordActionRec{StrongLine, c.Code, c.Choice[static_cast<std::size_t>(StrongLine)]}));
        } else {
            ASSERT_FALSE(p.notes.messages.empty());
            EXPECT_EQ(p.notes.messages.back().text, "Strong.wl could not be found.");
        }
        // The Strong's note window takes the activation; a click on the main
        // window gives it back, which the offscreen platform does not do.
        auto reactivate = [&] {
            if (QWidget* w = MainSeams.StrongNoteWindow ? MainSeams.StrongNoteWindow() : nullptr) w->hide();
            m.activateWindow();
            QApplication::processEvents();
        };
        reactivate();

        struct {
            const char* Set;
            int Row;
            const char* Seam;
            const char* Phrase;
        } const viaPopup[] = {
            {"SetGndSearch", 0, "SearchPrepareWord", "Phrase"},
            {"SetGndSearchPlus", 0, "SearchPrepareWord", "Phrase+"},
            {"SetGndConcView", 0, "ConcViewShowWord", nullptr},
            // A sublinear set keeps the original-text pending action; the pick
            // still searches.
            {"SetIntSearch", 1, "SearchPrepareWord", "Phrase"},
        };
        for (const auto& v : viaPopup) {
            SCOPED_TRACE(v.Set);
            // Choosing a set from a menu runs it at once on the last word.
            m.Action("SetGndMemo")->trigger();
            reactivate();
            m.Action(v.Set)->trigger();
            frmCellView->hide();
            rec = {};
            rec.Install();
            click(v.Row);
            pick(line1);
            ASSERT_TRUE(rec.Has(v.Seam));
            EXPECT_EQ(rec.words.back(), (TWordActionRec{line1, c.Code, c.Choice[static_cast<std::size_t>(line1)]}));
            if (v.Phrase) {
                EXPECT_TRUE(rec.Has(v.Phrase));
            }
            EXPECT_FALSE(rec.Has("StrongNoteShowEntry"));
        }

        // The word list runs nothing.
        m.Action("SetGndWordList")->trigger();
        frmCellView->hide();
        rec = {};
        rec.Install();
        click(0);
        EXPECT_TRUE(rec.calls.empty());
        EXPECT_FALSE(frmCellView->isVisible());
        EXPECT_EQ(Gndmode, 3);
        EXPECT_EQ(Intmode, 2);
    });
    EXPECT_EQ(code, 0);
}

// ApplyClickModes takes the stored modes; values without a set leave the table.
// The All Cell View pop-up's caption names the text whose word it shows,
// also after another text took the place of the one it showed before.
TEST(MainCommands, TheCellPopupNamesTheTextItShows) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        TfrmCellView& v = *frmCellView;
        const auto open = [&] {
            QWidget* box = FocusPaintBox(m);
            m.Action("SetGndConcView")->trigger();
            v.hide();
            const std::vector<int> cells = WordCells();
            ASSERT_GE(cells.size(), 2u);
            QTest::mouseMove(box, CellPoint(cells[1], 0));
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CellPoint(cells[1], 0));
            ASSERT_TRUE(v.isVisible());
            ASSERT_TRUE(v.PopupMode());
        };
        const QPoint row0(20, (v.RowTop(0) + v.RowBottom(0)) / 2);
        open();
        EXPECT_EQ(v.CaptionText(), "TR");
        v.PointerMove(row0);
        EXPECT_EQ(v.CaptionText(), "TR");
        v.hide();

        // Genesis: its preset loads the Hebrew text.
        m.Action("actOT")->trigger();
        QLineEdit* typed = FrmSelPas->Edit1;
        typed->setFocus();
        typed->clear();
        QTest::keyClicks(typed, QStringLiteral("gen 1:1"));
        QTest::keyClick(typed, Qt::Key_Return);
        ASSERT_EQ(IntLin->TextName, "WLC");
        open();
        EXPECT_EQ(v.CaptionText(), "WLC");
        v.PointerMove(QPoint(20, (v.RowTop(0) + v.RowBottom(0)) / 2));
        EXPECT_EQ(v.CaptionText(), "WLC");
        test::SaveGrab(v, "cellview-popup-hebrew");
        v.hide();
    });
    EXPECT_EQ(code, 0);
}

TEST(ClickActions, StoredModesChooseTheirSets) {
    struct {
        int Gnd, Int;
        std::uint8_t Action0, Action1;
        std::int32_t Cursor0;
        std::uint8_t Slot0, Slot1, Pending;
    } const rows[] = {
        {1, 1, 1, 0, 2, 10, 16, 1},   {2, 2, 2, 2, 6, 11, 15, 2}, {3, 4, 4, 3, 4, 13, 12, 4},
        {6, 1, 3, 0, 7, 12, 16, 3},   {7, 2, 5, 2, 1, 14, 15, 6},
        {5, 3, 9, 9, 99, 99, 99, 9},  // neither 5 nor 3 names a set
        {0, 0, 9, 9, 99, 99, 99, 9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Gnd * 10 + r.Int);
        ClickActions.Fill(9);
        ClickActionCursor.Fill(99);
        ClickActionHelpSlot.Fill(99);
        PendingWordAction = 9;
        ApplyClickActionSet(ClickActionSetFor(1, r.Int));
        ApplyClickActionSet(ClickActionSetFor(0, r.Gnd));
        EXPECT_EQ(ClickActions[0], r.Action0);
        EXPECT_EQ(ClickActions[1], r.Action1);
        EXPECT_EQ(ClickActionCursor[0], r.Cursor0);
        EXPECT_EQ(ClickActionHelpSlot[0], r.Slot0);
        EXPECT_EQ(ClickActionHelpSlot[1], r.Slot1);
        EXPECT_EQ(PendingWordAction, r.Pending);
        EXPECT_EQ(ClickActions[7], 9) << "the passage selector's entry is its own";
    }
    ResetActionGlobals();
    SetStartClickActions();
    Gndmode = Intmode = 1;
}

// The editors below the shell reach the click table and the verse-note folder
// through the host: the main window is it once the program runs.
TEST(MainCommands, HostSetsClickActionsAndNamesTheVerseNoteFolder) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        ASSERT_EQ(ViewHost, static_cast<TViewHost*>(FrmVLKMain));
        ViewHost->SetClickAction(6, 21);
        EXPECT_EQ(ClickActions[6], 21);
        const auto before = ClickActions;
        ViewHost->SetClickAction(8, 5);
        ViewHost->SetClickAction(-1, 5);
        EXPECT_EQ(ClickActions, before) << "modes outside the table are passed over";
        ViewHost->SetClickAction(6, 20);
        EXPECT_FALSE(ViewHost->VerseNoteFolder().empty());
        EXPECT_EQ(ViewHost->VerseNoteFolder(), NoteDatabaseDir);
    });
    EXPECT_EQ(code, 0);
}

TEST(MainCommands, GrayTagRanges) {
    StartedProgram p(kSample);
    Recorder rec;
    const int code = p.Run([&] {
        rec.Install();
        TFrmVLKMain& m = *FrmVLKMain;
        QWidget* box = FocusPaintBox(m);
        m.Action("SetIntSubList")->trigger();
        const std::vector<int> cells = WordCells();
        ASSERT_GE(cells.size(), 4u);
        const int line = IntLin->Lines.Layout.VisibleLines[1].Line;
        const std::string stem = StripExtension(IntLin->Lines.Line(line).FileName);
        const std::string log = IntLin->TextDir + stem + ".log";
        const std::string wlx = IntLin->TextDir + IntLin->Lines.Line(line).FileName.substr(0, stem.size()) + ".wlx";
        auto shiftClick = [&](int cell, Qt::KeyboardModifiers extra) {
            QTest::mouseMove(box, CellPoint(cell, 1));
            QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier | extra, CellPoint(cell, 1));
        };
        auto choice = [&](int cell) { return IntLin->Choices[line].at(static_cast<std::size_t>(LayoutCells[0][cell].WordPos)); };
        const int a = cells[0], b = cells[3];
        // A word with a choice of its own inside the range, on disk too.
        IntLin->Choices[line].at(static_cast<std::size_t>(LayoutCells[0][cells[1]].WordPos)) = 0;
        ASSERT_TRUE(IntLin->SaveChoiceFile(line));
        const std::string wlxBefore = StartedProgram::Read(wlx);

        // Set over a reversed range: the later word first.
        shiftClick(b, Qt::ControlModifier);
        EXPECT_TRUE(rec.Has("Info [Setting Non Edited Fields Tag Mode => make gray]"));
        shiftClick(a, Qt::ControlModifier);
        for (int i = 0; i <= 3; ++i) EXPECT_EQ(choice(cells[static_cast<std::size_t>(i)]), 255) << i;
        EXPECT_TRUE(rec.Has("Info Done."));
        EXPECT_NE(StartedProgram::Read(wlx), wlxBefore) << "the choice file is saved";
        const std::string logText = StartedProgram::Read(log);
        const std::string ref = IntLin->PosToRefText(LayoutCells[0][a].WordPos);
        EXPECT_NE(logText.find("\t=\t"), std::string::npos);
        EXPECT_NE(logText.find("\t\t" + ref + "\r\n"), std::string::npos);

        // Reset touches only the gray words and logs only them.
        IntLin->Choices[line].at(static_cast<std::size_t>(LayoutCells[0][cells[2]].WordPos)) = 1;
        const auto lines = [](const std::string& t) { return std::count(t.begin(), t.end(), '\n'); };
        const auto logged = lines(StartedProgram::Read(log));
        // (Clicks alternate between the two words: two at one point make a double click.)
        shiftClick(b, Qt::NoModifier);
        EXPECT_TRUE(rec.Has("Info [Resetting Non Edited Fields Tag Mode => make white]"));
        shiftClick(a, Qt::NoModifier);
        EXPECT_EQ(choice(cells[0]), 0);
        EXPECT_EQ(choice(cells[1]), 0);
        EXPECT_EQ(choice(cells[2]), 1);
        EXPECT_EQ(choice(cells[3]), 0);
        EXPECT_EQ(lines(StartedProgram::Read(log)) - logged, 3);

        // A page between the two clicks drops the range.
        shiftClick(b, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_PageDown);
        rec.calls.clear();
        const std::vector<int> later = WordCells();
        ASSERT_FALSE(later.empty());
        const int firstPos = LayoutCells[0][later[0]].WordPos;
        IntLin->Choices[line].at(static_cast<std::size_t>(firstPos)) = 0;
        shiftClick(later[0], Qt::ControlModifier);
        EXPECT_EQ(IntLin->Choices[line].at(static_cast<std::size_t>(firstPos)), 0);
        EXPECT_FALSE(rec.Has("Info Done."));
        EXPECT_TRUE(rec.Has("InfoHide"));
        EXPECT_FALSE(GrayTagStart.Pending);

        // Guards: the original-text line is never tagged.
        m.GotoPosition(Settings.StartPassage[0], 3, true, true);
        QTest::mouseMove(box, CellPoint(a, 0));
        QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, CellPoint(a, 0));
        EXPECT_FALSE(GrayTagStart.Pending);
    });
    EXPECT_EQ(code, 0);
}

// Another running copy stored a rendering in the line after this copy loaded
// it: a gray range saves the choice file over what that copy saved, so the
// copy's rendering stays chosen, here and in the files.
TEST(MainCommands, GrayTagsKeepWhatAnotherCopyStored) {
    StartedProgram first(kSample);
    Recorder rec;
    std::int32_t other = 0;
    int line = 0;
    int code = first.Run([&] {
        rec.Install();
        TFrmVLKMain& m = *FrmVLKMain;
        QWidget* box = FocusPaintBox(m);
        m.Action("SetIntSubList")->trigger();
        const std::vector<int> cells = WordCells();
        ASSERT_GE(cells.size(), 6u);
        line = IntLin->Lines.Layout.VisibleLines[1].Line;
        other = LayoutCells[0][cells[5]].WordPos;
        ASSERT_TRUE(test::InAnotherCopy(*IntLin, [&](TintLin& t) { return test::StoreAt(t, line, other, "kept"); }));
        for (const int cell : {cells[3], cells[0]}) {
            QTest::mouseMove(box, CellPoint(cell, 1));
            QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, CellPoint(cell, 1));
        }
        EXPECT_TRUE(rec.Has("Info Done."));
        for (int i = 0; i <= 3; ++i)
            EXPECT_EQ(IntLin->Choices[line].at(static_cast<std::size_t>(LayoutCells[0][cells[static_cast<std::size_t>(i)]].WordPos)), 255) << i;
        m.close();
    });
    ASSERT_EQ(code, 0);
    StartedProgram again(first.dir);
    code = again.Run([&] {
        const auto at = static_cast<std::size_t>(other);
        EXPECT_EQ(IntLin->GetSublinearText(line, IntLin->Stream[at], IntLin->Choices[line].at(at)), "kept");
        FrmVLKMain->close();
    });
    EXPECT_EQ(code, 0);
}

// The text of an INI file without the lines of the given keys.
std::string Without(std::string text, const std::vector<std::string>& keys) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(at, nl - at);
        bool drop = false;
        for (const std::string& k : keys)
            if (EqualsNoCase(line.substr(0, std::min(line.size(), k.size() + 1)), k + "=")) drop = true;
        if (!drop) out += line + "\n";
        at = nl + 1;
    }
    return out;
}

TEST(MainCommands, PanelButtonsAndLayouts) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        DockHost& d = *m.Docks;
        auto H = [&](DockPanel* panel) { return d.PanelHeight(panel); };
        ASSERT_EQ(Settings.DpanelMode, 1);
        EXPECT_EQ(d.DockTagOf(m.DPanel_TN), 2);
        EXPECT_EQ(d.DockTagOf(m.DPanel_SR), 1);
        EXPECT_FALSE(m.DPanel_CV->isHidden());

        // Minimise keeps the caption bar; the button shows the restore image.
        m.DPanel_CV->MinimizeButton->click();
        EXPECT_EQ(H(m.DPanel_CV), 21);
        EXPECT_EQ(m.DPanel_CV->MinimizeButton->property("image").toInt(), 3);
        m.DPanel_CV->MinimizeButton->click();
        EXPECT_GT(H(m.DPanel_CV), 21);
        EXPECT_EQ(m.DPanel_CV->MinimizeButton->property("image").toInt(), 2);

        const std::vector<int> before{H(m.DPanel_Int), H(m.DPanel_CV), H(m.DPanel_SR)};
        // Maximising the results switches Back/Forward to the results list.
        m.DPanel_SR->MaximizeButton->click();
        test::SaveGrab(m, "main-results-maximised");
        EXPECT_EQ(H(m.DPanel_Int), 21);
        EXPECT_EQ(H(m.DPanel_CV), 21);
        EXPECT_TRUE(m.tb_SR_Back->isVisible());
        EXPECT_FALSE(m.tb_Back->isVisible());
        // Maximising another one first gives the tops back, so the restore finds them.
        m.DPanel_CV->MaximizeButton->click();
        EXPECT_EQ(H(m.DPanel_SR), 21);
        EXPECT_FALSE(d.DockSlots[SlotSR].Maximized);
        m.DPanel_CV->MaximizeButton->click();
        EXPECT_EQ((std::vector<int>{H(m.DPanel_Int), H(m.DPanel_CV), H(m.DPanel_SR)}), before);
        m.SetHistoryNavigation();

        struct {
            int N;
            bool Trn;        // translations shown
            int TrnDock;
            bool CvMin, SrMin;
            int Mode;
        } const layouts[] = {
            {2, true, 1, true, true, 2}, {3, false, 2, false, true, 2}, {4, false, 1, true, false, 2},
            {5, false, 1, true, true, 4}, {1, true, 2, false, false, 4},  // the sample keeps layout 1 full
        };
        for (const auto& l : layouts) {
            SCOPED_TRACE(l.N);
            m.Action(("actLayout" + std::to_string(l.N)).c_str())->trigger();
            EXPECT_EQ(Settings.DpanelMode, l.N);
            EXPECT_TRUE(m.Action(("actLayout" + std::to_string(l.N)).c_str())->isChecked());
            EXPECT_EQ(!m.DPanel_TN->isHidden(), l.Trn);
            EXPECT_EQ(d.DockTagOf(m.DPanel_TN), l.TrnDock);
            EXPECT_FALSE(m.DPanel_Int->isHidden());
            EXPECT_EQ(H(m.DPanel_CV) == 21, l.CvMin);
            EXPECT_EQ(H(m.DPanel_SR) == 21, l.SrMin);
            EXPECT_EQ(d.DockSlots[SlotCV].Minimized, l.CvMin);
            EXPECT_EQ(m.IntLinWin->LayoutMode, l.Mode);
            EXPECT_EQ(d.DockByTag(2)->isVisible(), l.Trn && l.TrnDock == 2);
            QTest::qWait(50);
            test::SaveGrab(m, ("main-layout" + std::to_string(l.N)).c_str());
        }

        // A double click on its caption undocks the translations panel, another docks it again.
        QTest::mouseDClick(static_cast<QWidget*>(m.DPanel_TN->CaptionLabel), Qt::LeftButton);
        EXPECT_TRUE(m.DPanel_TN->isWindow());
        EXPECT_EQ(d.DockTagOf(m.DPanel_TN), 0);
        EXPECT_FALSE(d.DockByTag(2)->isVisible());
        QTest::mouseDClick(static_cast<QWidget*>(m.DPanel_TN->CaptionLabel), Qt::LeftButton);
        EXPECT_FALSE(m.DPanel_TN->isWindow());
        EXPECT_EQ(d.DockTagOf(m.DPanel_TN), 2);
        EXPECT_TRUE(d.DockByTag(2)->isVisible());

        // "S" keeps the arrangement in the layout; it reaches the file at shut-down.
        m.DPanel_SR->MinimizeButton->click();
        m.Action("TBXItem83")->trigger();
        EXPECT_TRUE(Settings.DockLayouts[1].Panels[SlotSR].Minimized);
        EXPECT_EQ(Settings.DockLayouts[1].Panels[SlotSR].SplitHeight, 21);
    });
    ASSERT_EQ(code, 0);
    const IniStore ini(p.UserDir() + "VLK.ini");
    EXPECT_EQ(ini.ReadInteger("Misc", "DpanelMode", 0), 1);
    EXPECT_TRUE(ini.ReadBool("PanelSR1", "Minimized", false));
    for (const char* section : {"PanelInt", "PanelCV", "PanelSR", "PanelTrn"})
        for (int n = 1; n <= 5; ++n) EXPECT_NE(ini.ReadInteger(std::string(section) + std::to_string(n), "dockTag", 0), 0);

    // The next start reads the arrangement back; "R" brings the factory layout.
    const int again = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        EXPECT_EQ(m.Docks->PanelHeight(m.DPanel_SR), 21);
        EXPECT_TRUE(m.Docks->DockSlots[SlotSR].Minimized);
        m.Action("TBXItem82")->trigger();
        EXPECT_FALSE(Settings.DockLayouts[1].Panels[SlotSR].Minimized);
        EXPECT_GT(m.Docks->PanelHeight(m.DPanel_SR), 21);
    });
    EXPECT_EQ(again, 0);
}

TEST(MainCommands, ViewOptionsWriteTheActivePreset) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const std::string preset = p.UserDir() + Settings.ActivePreset + ".pre";
        ASSERT_TRUE(fs::exists(preset));
        TViewOptions& o = IntLin->Options;
        struct {
            const char* Action;
            const char* Key;
            bool TViewOptions::*Option;
        } const toggles[] = {
            {"act_CenterWords", "centerword", &TViewOptions::CenterWord},
            {"act_NextVerseNewLine", "nvnl", &TViewOptions::nvnl},
            {"act_Justify", "justify", &TViewOptions::Justify},
            {"act_TextCommentsShow", "TxtCmsShow", &TViewOptions::TxtCmsShow},
            {"act_HookSigns", "Toggles", &TViewOptions::toggles},
            {"act_VariantSigns", "Variantsigns", &TViewOptions::variantsigns},
            {"act_BkClrFill", "colorfill", &TViewOptions::colorfill},
            {"act_RightToLeft", "right2left", &TViewOptions::right2left},
            {"act_ShowNonEditedFields", "ShowNonEntries", &TViewOptions::ShowNonEntries},
            {"act_ShowCompleteFields", "ShowCompleteFields", &TViewOptions::ShowCompleteFields},
            {"Act_ShowWordsConnected", "ShowWordsConnect", &TViewOptions::ShowWordsConnect},
        };
        for (const auto& t : toggles) {
            SCOPED_TRACE(t.Action);
            const bool was = o.*(t.Option);
            const std::string text = StartedProgram::Read(preset);
            const auto renders = m.IntLinWin->RenderCount;
            m.Action(t.Action)->trigger();
            EXPECT_NE(o.*(t.Option), was);
            EXPECT_GT(m.IntLinWin->RenderCount, renders);
            EXPECT_EQ(IniStore(preset).ReadBool("LineOption", t.Key, was), !was);
            EXPECT_EQ(Without(StartedProgram::Read(preset), {t.Key}), Without(text, {t.Key}));
        }

        // "Up" and "Down" exclude each other; both keys are written.
        m.Action("act_BlankIfSameDn")->trigger();
        ASSERT_TRUE(o.BlankIfSameDn);
        m.Action("act_BlankIfSameUp")->trigger();
        EXPECT_FALSE(m.Action("act_BlankIfSameDn")->isChecked());
        EXPECT_TRUE(o.BlankIfSameUp);
        EXPECT_FALSE(o.BlankIfSameDn);
        EXPECT_TRUE(IniStore(preset).ReadBool("LineOption", "BlankIfSameUp", false));
        EXPECT_FALSE(IniStore(preset).ReadBool("LineOption", "BlankIfSameDn", true));

        // Show Variants: one of three.
        m.Action("SpTBXItem_VarVM2")->trigger();
        EXPECT_EQ(o.ShowVarMode, 2);
        EXPECT_FALSE(m.Action("SpTBXItem_VarHor")->isChecked());
        EXPECT_EQ(IniStore(preset).ReadInteger("LineOption", "ShowVarMode", 0), 2);

        // Search tags and the two memory flags write nothing until shut-down.
        const std::string text = StartedProgram::Read(preset);
        const std::string settings = StartedProgram::Read(p.UserDir() + "VLK.ini");
        const bool bold = o.ST_Bold;
        m.Action("act_STagBoldFont")->trigger();
        EXPECT_NE(o.ST_Bold, bold);
        const bool sync = Settings.Synchronize2VLK;
        m.Action("act_Synchronize2VLK")->trigger();
        EXPECT_NE(Settings.Synchronize2VLK, sync);
        EXPECT_EQ(StartedProgram::Read(preset), text);
        EXPECT_EQ(StartedProgram::Read(p.UserDir() + "VLK.ini"), settings);

        // Zoom clamps at both ends; the caption shows the factor.
        for (int i = 0; i < 17; ++i) m.Action("actFZplus1")->trigger();
        EXPECT_EQ(ZoomStep, 32);
        EXPECT_EQ(m.windowTitle(), "Velkor  zoom : 3.00");
        for (int i = 0; i < 17; ++i) m.Action("actFZmin1")->trigger();
        EXPECT_EQ(ZoomStep, 0);
        m.Action("actFZplus1")->trigger();
        m.Action("actFZplus1")->trigger();
        m.Action("actFZdefault")->trigger();
        EXPECT_EQ(ZoomStep, 0);
        m.Action("actFZplus1")->trigger();
        EXPECT_EQ(m.windowTitle(), "Velkor  zoom : 1.13");

        // Fonts: the Koine face already in use keeps its height; names compare without case.
        TslFont& f = IntLin->Lines.Line(0).Fonts[0];
        f.Name = "KOINE vlk";
        f.Height = -20;
        m.Action("Act_KoineFont")->trigger();
        EXPECT_EQ(f.Height, -20);
        EXPECT_FALSE(o.ModernGreek);
        EXPECT_FALSE(IniStore(preset).ReadBool("LineOption", "ModernGreek", true));
        m.Action("Act_ModernGreekFont")->trigger();
        EXPECT_EQ(f.Name, FontNames[5]);
        EXPECT_EQ(f.Height, -16);
        EXPECT_TRUE(o.ModernGreek);
        EXPECT_FALSE(m.Action("Act_KoineFont")->isChecked());
        EXPECT_TRUE(IniStore(preset).ReadBool("LineOption", "ModernGreek", false));
        m.Action("Act_KoineFont")->trigger();
        EXPECT_EQ(f.Name, FontNames[0]);
        EXPECT_EQ(f.Height, -13);

        // The mode without interlinear text hides the interlinear menus and tools.
        QAction* cellView = m.Action("act_ShowAllCellView");
        m.SetNonInterlinearMode(true);
        EXPECT_TRUE(Settings.NonInterlinearMode);
        EXPECT_FALSE(m.MenuInterlinear->menuAction()->isVisible());
        EXPECT_FALSE(m.Menus[8]->menuAction()->isVisible());
        EXPECT_FALSE(cellView->isEnabled());
        m.SetNonInterlinearMode(false);
        EXPECT_TRUE(m.MenuInterlinear->menuAction()->isVisible());
        EXPECT_TRUE(m.Menus[8]->menuAction()->isVisible());
        EXPECT_TRUE(m.Menus[5]->menuAction()->isVisible()) << "the Preset menu lists the sample's presets";
        EXPECT_TRUE(cellView->isEnabled());
    });
    ASSERT_EQ(code, 0);
    const IniStore ini(p.UserDir() + "VLK.ini");
    EXPECT_EQ(ini.ReadInteger("Misc", "ZoomIdx", -1), 2);
    EXPECT_EQ(ini.ReadBool("LineOption", "ST_Bold", false), IntLin ? IntLin->Options.ST_Bold : true);
}

// Every action the menu bar holds, submenus included.
QList<QAction*> MenuActions(const TFrmVLKMain& m) {
    QList<QAction*> out;
    std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
        for (QAction* a : menu->actions()) {
            out += a;
            if (a->menu()) walk(a->menu());
        }
    };
    for (const QMenu* menu : m.Menus) walk(menu);
    return out;
}

// The commands the view menu shows for the Greek faces: on a Hebrew text they
// are unavailable, and trying them leaves the Hebrew line's font and its
// preset as they were, also after the exit wrote the preset.
TEST(MainCommands, GreekFontCommandsStayOffForAHebrewText) {
    StartedProgram p(kSample);
    TslFont before;
    std::string section;
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const QList<QAction*> view = m.Menus[7]->actions();
        QAction* koine = nullptr;
        QAction* modern = nullptr;
        for (QAction* a : view) {
            if (a->text() == "Uncial Koine Greek font") koine = a;
            if (a->text() == "Modern Greek font (with end Sigma)") modern = a;
        }
        ASSERT_TRUE(koine && modern);
        EXPECT_EQ(koine->objectName(), "Act_KoineFont");
        EXPECT_TRUE(koine->isEnabled() && modern->isEnabled()) << "the sample starts on its Greek text";

        m.LoadPresetByName("OT", true);
        ASSERT_TRUE(IntLin->Options.Hebrew);
        EXPECT_FALSE(koine->isEnabled());
        EXPECT_FALSE(modern->isEnabled());
        before = IntLin->Lines.Line(0).Fonts[0];
        section = IntLin->Lines.Line(0).FileName;
        koine->trigger();
        modern->trigger();
        EXPECT_EQ(IntLin->Lines.Line(0).Fonts[0], before);
        EXPECT_FALSE(IntLin->Options.ModernGreek);

        // Back on the Greek text the commands work again.
        m.LoadPresetByName("NT", true);
        ASSERT_FALSE(IntLin->Options.Hebrew);
        EXPECT_TRUE(koine->isEnabled() && modern->isEnabled());
        m.LoadPresetByName("OT", true);
    });
    ASSERT_EQ(code, 0);
    const IniStore ot(p.UserDir() + "OT.pre");
    EXPECT_EQ(ot.ReadString(section, "0_FontName", ""), before.Name);
    EXPECT_EQ(ot.ReadInteger(section, "0_Fontheight", 0), before.Height);
    EXPECT_FALSE(ot.ReadBool("LineOption", "ModernGreek", true));
}

// The mode without interlinear text hides what only the interlinear text
// serves, found as the menus hold them: by caption, then by object name. Opening
// a menu or applying the settings does not bring them back.
TEST(MainCommands, NonInterlinearModeHidesTheInterlinearCommands) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const struct {
            const char* Caption;
            const char* Name;
        } hidden[] = {
            {"Translation", "actSearchTranslation"},
            {"Interlinear", "actSearchInterlinear"},
            {"Interlinear WordList or Text", "actExportInt"},
            {"Interlinear as .PNG image", "act_ExportIntAsPNG"},
            {"Print", "actPrint"},
        };
        auto find = [&](const char* caption) -> QAction* {
            for (QAction* a : MenuActions(m))
                if (a->text() == QLatin1String(caption)) return a;
            return nullptr;
        };
        for (const auto& h : hidden) {
            QAction* a = find(h.Caption);
            ASSERT_NE(a, nullptr) << h.Caption;
            EXPECT_EQ(a->objectName().toStdString(), h.Name);
            EXPECT_TRUE(a->isVisible()) << h.Caption;
        }
        const std::vector<QMenu*> submenus{m.Menus[5], m.Menus[6], m.Menus[8]};
        auto check = [&](bool shown, const char* when) {
            for (const auto& h : hidden) EXPECT_EQ(find(h.Caption)->isVisible(), shown) << h.Caption << " " << when;
            for (QMenu* sub : submenus)
                EXPECT_EQ(sub->menuAction()->isVisible(), shown) << sub->title().toStdString() << " " << when;
        };
        m.SetNonInterlinearMode(true);
        check(false, "on");
        for (QMenu* menu : m.Menus) emit menu->aboutToShow();
        check(false, "after opening the menus");
        m.SyncViewActions();
        check(false, "after the settings were applied");
        m.SetNonInterlinearMode(false);
        check(true, "off");
    });
    ASSERT_EQ(code, 0);
}

TEST(MainCommands, AssistantFollowsThePointer) {
    test::FakeDesktop desk;
    StartedProgram p(kSample);
    RecordingOpener opener;
    SetUrlOpener(&opener);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        ASSERT_NE(FrmHelp, nullptr);
        TFrmHelp& help = *FrmHelp;
        EXPECT_TRUE(help.isVisible());
        EXPECT_TRUE(m.Action("actShowAssistant")->isChecked());
        QWidget* box = FocusPaintBox(m);

        // Over no view the poll clears what the views wrote; the paint box's focus brings the key pairs.
        desk.pointer = {-4000, -4000};
        desk.widgetAt = nullptr;
        for (int slot = 1; slot <= 4; ++slot) help.SetSlot(slot, 1, 10 + slot);
        help.UpdateFromPointer();
        for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(help.ActionSlots[slot], TActionSlot{}) << slot;
        EXPECT_EQ(help.ActionSlots[5], (TActionSlot{6, 22}));
        EXPECT_EQ(help.ActionSlots[11], (TActionSlot{11, 27}));
        EXPECT_EQ(std::string(AssistantActionText(help.ActionSlots[9].Action)), "Next Page");
        help.SetSlot(1, 1, 16);
        test::SaveGrab(help, "assistant");

        // Over the interlinear window the slots stay as the window wrote them.
        desk.widgetAt = box;
        help.SetSlot(1, 1, 16);
        help.UpdateFromPointer();
        EXPECT_EQ(help.ActionSlots[1], (TActionSlot{1, 16}));

        // Any changed pair repaints, swapped actions too; nothing new, nothing painted.
        const int painted = help.RepaintCount;
        help.UpdateFromPointer();
        EXPECT_EQ(help.RepaintCount, painted);
        help.SetSlot(2, 1, 16);
        help.SetSlot(1, 1, 11);
        help.UpdateFromPointer();
        EXPECT_EQ(help.RepaintCount, painted + 1);
        std::swap(help.ActionSlots[1].Action, help.ActionSlots[2].Action);
        help.UpdateFromPointer();
        EXPECT_EQ(help.RepaintCount, painted + 2);

        // While the program starts, neither the poll nor a clear changes anything.
        {
            TFlagScope<std::uint8_t> starting(AppInfo.StartingUp, 1);
            desk.widgetAt = nullptr;
            const TActionSlots kept = help.ActionSlots;
            help.TimerHelpTimer();
            Shared.Hooks.ClearHelpSlots();
            EXPECT_EQ(help.ActionSlots, kept);
        }

        // F1 in the Assistant asks for the main page; other keys reach the key
        // handler and still the list: Esc closes the window.
        help.activateWindow();
        help.ListBox1->setFocus();
        KeyCounter reached;
        help.ListBox1->installEventFilter(&reached);
        QTest::keyClick(help.ListBox1, Qt::Key_F1);
        ASSERT_FALSE(opener.opened.empty());
        EXPECT_EQ(opener.opened.back(), "main.html");
        EXPECT_EQ(reached.presses, 0);
        QTest::keyClick(help.ListBox1, Qt::Key_Escape);
        EXPECT_EQ(reached.presses, 1);
        EXPECT_FALSE(help.isVisible());
        EXPECT_FALSE(Settings.helpform);
        EXPECT_FALSE(m.Action("actShowAssistant")->isChecked());
        m.Action("actShowAssistant")->trigger();
        EXPECT_TRUE(help.isVisible());
        m.Action("actShowAssistant")->trigger();
        EXPECT_FALSE(help.isVisible());
    });
    SetUrlOpener(nullptr);
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(IniStore(p.UserDir() + "VLK.ini").ReadBool("booleans", "helpform", true));
}

// The translations window's key receiver keeps its page and line keys, even
// while the interlinear keyboard focus is on; F10 there bookmarks its passage.
TEST(MainCommands, TranslationsWindowKeepsItsKeys) {
    StartedProgram p(kSample);
    Recorder rec;
    const int code = p.Run([&] {
        rec.Install();
        TFrmVLKMain& m = *FrmVLKMain;
        m.Action("actLayout1")->trigger();
        QWidget* box = FocusPaintBox(m);
        QTest::keyClick(box, Qt::Key_Slash);
        ASSERT_EQ(Focus.KeyFocusOn, 1);
        QWidget* sink = m.TrnNoteWin->KeySink;
        sink->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), sink);
        const std::int32_t pos = CurrentPos;
        const int focusCell = FocusCell;
        const TVerseRef top = m.TrnNoteWin->TopRef;
        QTest::keyClick(sink, Qt::Key_PageDown);
        EXPECT_FALSE(TPassageHistory::SameVerse(m.TrnNoteWin->TopRef, top)) << "the translations window paged";
        // The interlinear window did not take its own page step: it stayed or followed.
        EXPECT_TRUE(CurrentPos == pos || TPassageHistory::SameVerse(m.IntLinWin->PassageRef, m.TrnNoteWin->TopRef));
        const TVerseRef paged = m.TrnNoteWin->TopRef;
        QTest::keyClick(sink, Qt::Key_Up);
        EXPECT_FALSE(TPassageHistory::SameVerse(m.TrnNoteWin->TopRef, paged));
        EXPECT_EQ(FocusCell, focusCell);

        QTest::keyClick(sink, Qt::Key_F10);
        const TVerseRef r = m.TrnNoteWin->TopRef;
        EXPECT_TRUE(rec.Has("SetChosenRef " + r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" +
                            std::to_string(r.Verse)));
        MainSeams.ConcViewApplyZoom = [&](int) { rec.calls.push_back("ConcViewApplyZoom"); };
        const int step = ZoomStep;
        QTest::keyClick(sink, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(ZoomStep, std::min(step + 2, 32));
        EXPECT_FALSE(rec.Has("ConcViewApplyZoom"));
        QTest::keyClick(sink, Qt::Key_0, Qt::ControlModifier);
        MainSeams = {};
    });
    EXPECT_EQ(code, 0);
}
} // namespace
} // namespace vlk
