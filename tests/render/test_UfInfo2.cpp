/*
 * Exercises two pop-up windows, the one listing a word's decoded morphology and the hint window,
 * on a faked desktop with a loaded text. The word-info tests either pass a cell rectangle and
 * screen origin to ShowWordInfo directly, or fill the shared layout and hook state and drive the
 * window by ticks. Their expected lines come from running the same code through the shared Parsing
 * object. The hint tests set the shared RenderTxt, activate a hint and then compare the state it
 * painted with. Since much of this state is global, fixtures and tests have to put it back for
 * whatever runs next.
 */
#include "render/CHintWindowX.h"
#include "render/UTxtDrw.h"
#include "render/UfInfo2.h"
#include "store/Cparsing.h"
#include "tests/render/FakeDesktop.h"
#include "tests/render/GrabImage.h"
#include "tests/render/PopupText.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace vlk;
using test::PopupText;

namespace {

// Parsing is shared and writes into whatever list OutList points to. The pointer is taken back
// before returning, because it would otherwise outlive the local vector.
std::vector<std::string> Decoded(const std::string& code) {
    std::vector<std::string> out;
    Parsing.OutList = &out;
    Parsing.Decode(code);
    Parsing.OutList = nullptr;
    return out;
}

class WordInfo : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShared(false);
        ASSERT_TRUE(text.loaded);
        // The expected lines are decoded from the text of WordInfoLine, so that line must be the
        // parsing line or the comparisons mean nothing.
        ASSERT_EQ(WordInfoLine, test::kParsing);
        words = text.FirstVerseWords();
        // The tests use word indexes 1 and 2, so fewer than three words would read past the end of
        // the list.
        ASSERT_GE(words.size(), 3u);
    }
    void TearDown() override { ResetShared(false); }
    std::uint16_t Word(int i) { return text.Word(words[static_cast<std::size_t>(i)]); }
    std::string Code(int i) { return text.s->GetSublinearText(WordInfoLine, Word(i), 0); }

    PopupText text{true};
    test::FakeDesktop desktop;
    std::vector<std::int32_t> words;
};

} // namespace

TEST_F(WordInfo, ShowsTheDecodedMorphologyBesideTheCell) {
    TFrmInfo2 f;
    const std::string code = Code(1);
    ASSERT_FALSE(code.empty());
    EXPECT_TRUE(f.ShowWordInfo(WordInfoLine, Word(1), 0, TRect{10, 20, 60, 50}, TPoint{100, 200}));
    EXPECT_EQ(f.Items(), Decoded(code));
    ASSERT_FALSE(f.Items().empty());
    EXPECT_TRUE(f.isVisible());
    // The window's corner is the origin plus the cell's left and bottom: 100 + 10 and 200 + 50.
    EXPECT_EQ(f.pos(), QPoint(110, 250));
    // Each item takes 13 pixels and the frame 5 in total, so three items would make 44.
    EXPECT_EQ(f.height(), static_cast<int>(f.Items().size()) * (12 + 1) + 5);
    EXPECT_GT(f.width(), 10);
    test::SaveGrab(f, "controls-wordinfo");
}

TEST_F(WordInfo, PlacementKeepsToTheScreenUnderTheCell) {
    TFrmInfo2 f;
    const TRect cell{0, 0, 50, 30};
    // Near the bottom of the first screen: above the cell.
    f.ShowWordInfo(WordInfoLine, Word(1), 0, cell, TPoint{500, 1070});
    // Below the cell the window would start at 1100; instead its lower edge meets the cell's top
    // at 1070.
    EXPECT_EQ(f.y(), 1070 - f.height());
    // Near its right edge: shifted left.
    f.ShowWordInfo(WordInfoLine, Word(1), 0, cell, TPoint{1900, 300});
    EXPECT_EQ(f.x(), 1920 - f.width());
    // On the second screen (1920, 100, 1280 x 900): its own edges count, not the primary's.
    f.ShowWordInfo(WordInfoLine, Word(1), 0, cell, TPoint{2500, 300});
    EXPECT_EQ(f.pos(), QPoint(2500, 330));
    f.ShowWordInfo(WordInfoLine, Word(1), 0, cell, TPoint{3190, 985});
    // This screen ends at x 3200 and y 1000. Starting under the cell means y 1015, so the window
    // is both shifted left and flipped above 985.
    EXPECT_EQ(f.x(), 3200 - f.width());
    EXPECT_EQ(f.y(), 985 - f.height());
    EXPECT_GE(f.x(), 1920);
}

TEST_F(WordInfo, RepeatIsSkippedOnlyForTheSameCellAndWord) {
    TFrmInfo2 f;
    const TRect cell{10, 20, 60, 50};
    f.ShowWordInfo(WordInfoLine, Word(1), 0, cell, TPoint{100, 100});
    // A copy, taken before the entry is emptied: a second decode would then yield no items and
    // differ from it.
    const auto first = f.Items();
    // The list changes under the pointer; the same cell and word do not decode again.
    text.s->SetEntryText(WordInfoLine, Word(1), "");
    f.ShowWordInfo(WordInfoLine, Word(1), 0, cell, TPoint{100, 100});
    EXPECT_EQ(f.Items(), first);
    // The same cell with another word (a passage change) does.
    f.ShowWordInfo(WordInfoLine, Word(2), 0, cell, TPoint{100, 100});
    EXPECT_EQ(f.Items(), Decoded(Code(2)));
    // A code that decodes to nothing gives the bare frame.
    f.ShowWordInfo(WordInfoLine, Word(1), 0, TRect{70, 20, 90, 50}, TPoint{100, 100});
    // Word 1 had its text emptied above, so there are no rows and the height is 0 * 13 + 5.
    EXPECT_TRUE(f.Items().empty());
    EXPECT_EQ(f.height(), 5);
}

TEST_F(WordInfo, TimerShowsThroughTheSharedPollAndHidesWhenThePointerLeaves) {
    TFrmInfo2 f;
    QWidget view;
    Shared.InfoWindows[0] = &view;
    desktop.widgetAt = &view;
    ClearLayoutCells();
    LayoutCells[0][1].X = 10;
    LayoutCells[0][1].Width = 40;
    LayoutCells[0][1].Code = Word(1);
    LayoutCells[0][1].Kind = ckWord;
    // Cell 1 is the one the HitTest hook reports, so it must lie within the view's filled range.
    LastCell[0] = 1;
    Shared.Hooks.PointerInsideView = [] { return true; };
    Shared.Hooks.HitTest = [](TPoint, int) { return TCellHit{1, 0}; };
    desktop.pointer = QPoint(300, 300);
    // It takes two ticks at an unchanged position for the pointer to count as resting, hence the
    // pairs here and after the move to 400.
    f.InfoTick();
    f.InfoTick();  // resting
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Items(), Decoded(Code(1)));
    // The pointer leaves the view and rests: the hide timer runs.
    desktop.widgetAt = nullptr;
    desktop.pointer = QPoint(400, 300);
    f.InfoTick();
    f.InfoTick();
    EXPECT_TRUE(f.TimerHide.isActive());
    // The tick is called by hand, so the test doesn't wait for the timer.
    f.HideTick();
    EXPECT_FALSE(f.isVisible());
    // The cell table is global and would otherwise carry this word into the next test.
    ClearLayoutCells();
}

// ---- the hint window

namespace {

class Hints : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(text.loaded); }
    PopupText text{true};
    test::FakeDesktop desktop;
};

} // namespace

TEST_F(Hints, PlainHintsUseArialFifteenAndRawHintsKeepTheProvidersState) {
    THintWindowX w;
    EXPECT_EQ(w.Indent(), 0);
    // A raw hint first: the indent stays 0.
    RenderTxt->SelectFont(0, test::kLemma, 0);
    RenderTxt->charMapMode = 1;
    RenderTxt->charMap = &text.s->CharMaps[test::kLemma];
    RenderTxt->rightToLeft = 1;
    RenderTxt->SetTextClr(0x0000FF);
    // The leading @ makes the hint raw. Painting comes later, so the renderer's state has to be
    // captured during this call.
    w.ActivateHint(QRect(100, 100, 0, 0), "@abc");
    EXPECT_EQ(w.Indent(), 0);
    // Another view renders before the hint paints.
    RenderTxt->SelectFont(2, 0, 0);
    RenderTxt->charMapMode = 0;
    RenderTxt->rightToLeft = 0;
    RenderTxt->SetTextClr(0);
    w.grab();
    const THintWindowX::TState want{0, static_cast<std::uint8_t>(test::kLemma), 0, 1, &text.s->CharMaps[test::kLemma], 1,
                                    0x0000FF};
    EXPECT_EQ(w.LastPaintState(), want);
    test::SaveGrab(w, "controls-hint-raw");

    w.ActivateHint(QRect(100, 100, 0, 0), "<b>plain</b> hint");
    EXPECT_FALSE(w.Raw());
    const gfx::FontSlot* slot = RenderTxt->fonts[2].Slot(0, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Font.family(), "DejaVu Sans");
    // The fifteen is the full pixel height, ascent plus descent.
    EXPECT_EQ(slot->Ascent + slot->Descent, 15);
    const int indent = QFontMetrics(slot->Font).averageCharWidth();
    EXPECT_EQ(w.Indent(), indent);
    w.grab();
    EXPECT_EQ(w.LastPaintState().CharMapMode, 0);
    EXPECT_EQ(w.LastPaintState().RightToLeft, 0);
    EXPECT_EQ(w.LastPaintState().FontSet, 2);
    test::SaveGrab(w, "controls-hint-plain");
    w.ActivateHint(QRect(100, 100, 0, 0), "@raw");
    EXPECT_EQ(w.Indent(), indent);  // a raw hint keeps the last plain indent
}

TEST_F(Hints, WindowStaysInsideTheVirtualRectangle) {
    THintWindowX w;
    w.ActivateHint(QRect(3190, 1075, 0, 0), "a hint near the corner");
    // The limit is the rectangle around both screens, so a hint may lie on the second one; on the
    // left it stops at 0.
    const QRect vr = desktop.VirtualRect();
    EXPECT_LE(w.geometry().right(), vr.right());
    EXPECT_LE(w.geometry().bottom(), vr.bottom());
    w.ActivateHint(QRect(-50, 10, 0, 0), "left");
    EXPECT_EQ(w.x(), 0);
    w.ActivateHint(QRect(10, 10, 0, 0), "");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Hints, FilterShowsProvidersAndToolTipsAndHidesOnKeys) {
    InstallHintWindow();
    QLabel plain("x");
    plain.setToolTip("tool tip");
    plain.show();
    QLabel provided("y");
    SetHintProvider(&provided, [](QPoint, QPoint& at) {
        // The provider gets the hint position by reference and can move it before the window is
        // placed.
        at += QPoint(5, 0);
        return QString("from provider");
    });
    provided.show();
    QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), plain.mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack and
    // the result be checked on the next line.
    QCoreApplication::sendEvent(&plain, &e);
    ASSERT_TRUE(AppHintWindow()->isVisible());
    EXPECT_EQ(AppHintWindow()->Caption(), u"tool tip");
    QTest::keyClick(&plain, Qt::Key_A);
    EXPECT_FALSE(AppHintWindow()->isVisible());
    // Asks for the hint directly, without a tooltip event; the text then comes from the provider
    // set above.
    EXPECT_TRUE(ShowHintFor(&provided, QPoint(1, 1)));
    EXPECT_EQ(AppHintWindow()->Caption(), u"from provider");
    test::SendLeave(provided);
    EXPECT_FALSE(AppHintWindow()->isVisible());
}
