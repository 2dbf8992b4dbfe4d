// The count-range tool on the editor's small text: the sort of a whole line
// with its recovery copies, and white and gray over a passage range.
#include "tests/editing/EditFixture.h"

#include "editing/ufCountRange.h"
#include "render/CRangePanel.h"
#include "store/cCalcPos.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace vlk::test {
namespace {

namespace fs = std::filesystem;

// Runs the count-range tool against the editor's small text and checks the rings, the choices, the
// files on disk, the log and the messages it leaves. Each test builds its own CountRangeFixture,
// which creates the tool, publishes it in the global FrmCountRange and points it at a word before
// anything is clicked. SortSubListClick is the usual entry, and its results are read through
// TextAt, ReadBack, LogLines and the recorded messages. The runs also touch the globals
// Settings.cntwrdOn and BatchMode, so tests set or check these themselves.
struct CountRangeFixture : EditFixture {
    CountRangeFixture() {
        tool = std::make_unique<TFrmCountRange>();
        FrmCountRange = tool.get();
        tool->SetWord(1, 2, 0);
    }
    ~CountRangeFixture() {
        // The global is cleared before the tool is destroyed, so FrmCountRange never points at a
        // dead form.
        FrmCountRange = nullptr;
        tool.reset();
    }
    // Blank lines are kept, so the indexes used by the tests match the lines on screen. An empty
    // log gives one empty string, not an empty vector.
    std::vector<std::string> LogLines() const {
        return [&] {
            std::vector<std::string> v;
            for (const QString& l : tool->RichEdit1->toPlainText().split(QLatin1Char('\n'))) v.push_back(l.toStdString());
            return v;
        }();
    }
    std::unique_ptr<TFrmCountRange> tool;
};

TEST(CountRange, SortSubListOrdersEveryRingAndKeepsEveryChosenText) {
    CountRangeFixture f;
    // Switched off first, so that finding it on afterwards shows that the run itself set it.
    Settings.cntwrdOn = false;
    std::vector<std::string> before;
    // Recording starts at position 0 so that an index in "before" equals the stream position,
    // although the later comparison starts at 1.
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(f.stream.size()); ++p) before.push_back(f.TextAt(1, p));
    const std::string word1 = ReadFile(f.w.Path("gloss.wl"));
    ASSERT_EQ(max_wl, 11);
    EXPECT_TRUE(f.tool->SortSubListClick());
    EXPECT_TRUE(Settings.cntwrdOn) << "the run leaves the Sort option on";
    EXPECT_EQ(BatchMode, 0);
    EXPECT_FALSE(f.t().NoAutoSave);
    for (std::int32_t p = 1; p < static_cast<std::int32_t>(f.stream.size()); ++p) {
        if (f.t().Choices[1][static_cast<std::size_t>(p)] != N) {
            // Texts are compared, not numbers, because a sort renumbers the ring. When a, b, c
            // becomes c, a, b, a position that used "c" must go from choice 2 to choice 0 and
            // still read "c".
            EXPECT_EQ(f.TextAt(1, p), before[static_cast<std::size_t>(p)]) << "position " << p;
        }
    }
    EXPECT_EQ(f.ReadBack(1, 2).ring, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(f.ReadBack(1, 7).ring, (std::vector<std::string>{"d", "d"})) << "duplicates stay";
    EXPECT_EQ(f.ReadBack(1, 3).ring, (std::vector<std::string>{"x", "", "y"})) << "an empty last rendering stays";
    for (const char* copy : {"gloss.wlxTmp", "gloss.wlTmp"}) EXPECT_FALSE(fs::exists(f.w.Path(copy))) << copy;
    const std::vector<std::string> log = f.LogLines();
    ASSERT_GE(log.size(), 10u);
    // The log names each file and then its copy, first gloss.wlx and then gloss.wl. The end is
    // indexed from the back, so lines added in between do not break the test.
    EXPECT_EQ(log[0], "Do not interrupt Sort sublist.");
    EXPECT_EQ(log[2], "gloss.wlx");
    EXPECT_EQ(log[3], "must be restored by copying the gloss.wlxTmp");
    EXPECT_EQ(log[6], "must be restored by copying the gloss.wlTmp");
    EXPECT_EQ(log[log.size() - 2], "End.");
    EXPECT_EQ(log.back(), "OK.");
    EXPECT_TRUE(f.notes.messages.empty());
    EXPECT_FALSE(fs::exists(f.w.Path("gloss.log"))) << "batch runs write no log lines";
}

TEST(CountRange, WordsOneAndTheLastRegularWordAreNotVisitedAndFilesAreRewritten) {
    CountRangeFixture f;
    // Word 1 and word 11 (max_wl) get rings that a sort would reorder.
    TSubList S;
    S.line = 1;
    for (std::int32_t word : {1, 11}) {
        S.start = word;
        f.t().GetRenderings(S);
        TRenderingList rows{{"zz", "aa"}, -1};
        f.t().StoreRenderingChoice(rows, false, S);
    }
    // Taken after the rings are stored, so that writes made by StoreRenderingChoice are not
    // mistaken for the run's own.
    const auto mtime = fs::last_write_time(f.w.Path("gloss.wlx"));
    f.t().Choices[1][12] = 1;  // word 8: nothing to sort, but the file is written anyway
    EXPECT_TRUE(f.tool->SortSubListClick());
    EXPECT_EQ(f.ReadBack(1, 1).ring, (std::vector<std::string>{"zz", "aa"}));
    EXPECT_EQ(f.ReadBack(1, 11).ring, (std::vector<std::string>{"zz", "aa"}));
    EXPECT_EQ(f.ReadBack(1, 8).choices.at(12), 1);
    EXPECT_NE(fs::last_write_time(f.w.Path("gloss.wlx")), mtime);
}

TEST(CountRange, AFailedCopyStopsTheRunAndAFailedSaveKeepsTheCopies) {
    {
        SCOPED_TRACE("the word list cannot be copied");
        CountRangeFixture f;
        fs::create_directories(f.w.Path("gloss.wlTmp"));  // a folder where the copy should go
        // The entry inside makes the folder non-empty, so a plain fs::remove of the copy's name
        // cannot clear the obstacle.
        fs::create_directories(f.w.Path("gloss.wlTmp/keep"));
        const std::string list = ReadFile(f.w.Path("gloss.wl"));
        EXPECT_FALSE(f.tool->SortSubListClick());
        ASSERT_EQ(f.notes.messages.size(), 1u);
        EXPECT_EQ(f.notes.messages[0].text, "Write Error " + f.w.Path("gloss.wlTmp"));
        EXPECT_FALSE(fs::exists(f.w.Path("gloss.wlxTmp"))) << "the first copy is taken back";
        // The log is still empty because the failure comes before the opening lines are written,
        // and the ring below is still a, b, c.
        EXPECT_TRUE(f.tool->RichEdit1->toPlainText().isEmpty());
        EXPECT_EQ(ReadFile(f.w.Path("gloss.wl")), list);
        EXPECT_EQ(f.ReadBack(1, 2).ring, (std::vector<std::string>{"a", "b", "c"}));
    }
    {
        SCOPED_TRACE("the sorted list cannot be saved");
        CountRangeFixture f;
        // The files can be replaced, but word 1 (which the sort passes over)
        // holds a text no list file can hold: the save at the end fails.
        f.t().Entries[1][1].text = std::string(300, 'x');
        // Only the entry in memory was changed above, so these reads give the old contents that
        // must survive the failed save.
        const std::string list = ReadFile(f.w.Path("gloss.wl"));
        const std::string choices = ReadFile(f.w.Path("gloss.wlx"));
        EXPECT_FALSE(f.tool->SortSubListClick());
        const std::vector<std::string> log = f.LogLines();
        ASSERT_FALSE(log.empty());
        const std::string wl = f.w.Path("gloss.wl"), wlx = f.w.Path("gloss.wlx");
        const std::string said = "The sorted renderings could not be saved to " + wl + ". Restore the copies: " + wl +
                                 "Tmp to " + wl + " and " + wlx + "Tmp to " + wlx + ".";
        EXPECT_EQ(log.back(), said);
        ASSERT_EQ(f.notes.messages.size(), 1u);
        EXPECT_EQ(f.notes.messages[0].text, said);
        // Both copies have to stay, since the message just checked tells the user to restore from
        // them.
        EXPECT_TRUE(fs::exists(f.w.Path("gloss.wlxTmp")));
        EXPECT_TRUE(fs::exists(f.w.Path("gloss.wlTmp")));
        // The choices of the sorted list are not saved beside the old list.
        EXPECT_EQ(ReadFile(f.w.Path("gloss.wl")), list);
        EXPECT_EQ(ReadFile(f.w.Path("gloss.wlx")), choices);
    }
}

TEST(CountRange, AToolWhoseLineWasReplacedRefuses) {
    CountRangeFixture f;
    f.t().Lines.Line(1).FileName = "second.wl";
    EXPECT_FALSE(f.tool->SortSubListClick());
    EXPECT_FALSE(f.tool->MakeRange(true));
    // Two refused calls leave a single message between them.
    ASSERT_EQ(f.notes.messages.size(), 1u);
    EXPECT_EQ(f.notes.messages[0].text, "The line gloss is no longer loaded; nothing was stored.");
    EXPECT_FALSE(fs::exists(f.w.Path("second.wlxTmp")));
}

TEST(CountRange, PressOnTheRangeAsksForThePassageMenuAndHidingPutsTheTargetBack) {
    CountRangeFixture f;
    // The form must be visible first: Qt sends no hide event to a widget that was never shown, and
    // the last check depends on hiding.
    f.tool->show();
    QTest::mousePress(f.tool->RangePanel1->StartField(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(f.host.passageMenus.size(), 1u);
    EXPECT_EQ(f.host.passageMenus[0], 28);
    f.tool->hide();
    EXPECT_NE(std::find(f.host.calls.begin(), f.host.calls.end(), "ResetPassageTarget"), f.host.calls.end());
}

} // namespace
} // namespace vlk::test
