/*
 * Runs the editing of renderings on real files in a temporary folder: reading a word's ring of
 * entries, counting and sorting, storing a changed ring, choosing a rendering at one text
 * position, and logging each edit. A word's renderings form a circle of entries linked by next,
 * and the choice byte at a text position says how many links to follow from the word's own entry.
 * Most tests build a RingFixture, set EditMode and EditTarget, make the edit, and then compare
 * entries, choices, log and files. EditMode, EditTarget and BatchMode are shared globals, so they
 * must be set before the call that depends on them.
 */
#include "store/cIntLin.h"

#include "store/UEditServices.h"
#include "tests/support/WordListFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>
#include <regex>
#include <stdexcept>

using namespace vlk;
using namespace vlk::test;

namespace {

// No choice made at this position; the word's first rendering is shown.
constexpr std::uint8_t N = 255;

// Main list of 5 words; the sublinear list gives word 2 the ring 2 -> 5 -> 2
// ("two", "two-b"); the stream holds word 2 at positions 2, 4 and 6.
struct RingFixture {
    WordListStore w;
    // The default choices show "two-b" at position 2 and "two" at position 4, and leave position 6
    // without a choice. The files must exist before LoadPendingLines reads them, and Apply then
    // makes the loaded lists the active ones.
    RingFixture(std::vector<std::uint8_t> choices = {N, N, 1, N, 0, N, N}) {
        ResetEditServices();
        WordListSpec main;
        main.entries = SelfLinked(5, "w");
        WriteWordList(w.Path("NT.WL0"), main);
        WordListSpec gloss;
        gloss.entries = SelfLinked(5);
        gloss.entries[2].text = "two";
        // The main list uses the entries 0 to 4, so the added rendering lands in entry 5, behind
        // the words' own entries.
        AddRing(gloss.entries, 2, {"two-b"});
        WriteWordList(w.Path("gloss.wl"), gloss);
        WriteChoiceFile(w.Path("gloss.wlx"), choices);
        w.SetStream({0, 1, 2, 3, 2, 4, 2});
        std::vector<std::string> report;
        EXPECT_TRUE(t().LoadPendingLines(true, report));
        EXPECT_TRUE(report.empty());
        w.Apply();
    }
    TintLin& t() { return w.t(); }
    TSubList Renderings(int start) {
        TSubList S;
        S.line = 1;
        S.start = start;
        t().GetRenderings(S);
        return S;
    }
    // Stores the choice as it is at the time of the call. After an edit at the same position it
    // has to be called again, or EditTarget keeps the old choice.
    void Target(std::int32_t pos, std::int32_t word) {
        EditTarget = {pos, 1, word, t().Choices[1][static_cast<std::size_t>(pos)]};
    }
};

// A closing CR LF gives no empty last line, and a last line without one is still returned.
std::vector<std::string> LogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string all = ReadFile(path);
    for (std::size_t p = 0; p < all.size();) {
        std::size_t e = all.find("\r\n", p);
        if (e == std::string::npos) e = all.size();
        lines.push_back(all.substr(p, e - p));
        p = e + 2;
    }
    return lines;
}

} // namespace

TEST(Renderings, SublinearTextFollowsTheRing) {
    RingFixture f;
    TintLin& t = f.t();
    EXPECT_EQ(t.GetSublinearText(1, 2, 255), "two");
    // GetSublinearText leaves this flag behind for the line it was asked about: false for word 2,
    // true again after word 3, whose entry links to itself.
    EXPECT_FALSE(PrimaryEntryPlain[1]); // word 2's entry has a successor
    EXPECT_TRUE(PrimaryEntryPlain[0]);
    EXPECT_EQ(t.GetSublinearText(1, 2, 1), "two-b");
    EXPECT_EQ(t.GetSublinearText(1, 2, 3), "two-b"); // beyond the ring: the last
    EXPECT_EQ(t.GetSublinearText(1, 3, 0), "t3");
    EXPECT_TRUE(PrimaryEntryPlain[1]);
    EXPECT_EQ(t.GetSublinearText(0, 4, 0), "w4");
    EXPECT_EQ(t.GetSublinearText(1, 99, 0), "");

    const TSubList one = f.Renderings(3);
    EXPECT_EQ(one.count, 1);
    const TSubList two = f.Renderings(2);
    ASSERT_EQ(two.count, 2);
    EXPECT_EQ(two.renderings[1].text, "two-b");
    EXPECT_EQ(two.links[0].next, 5);
    EXPECT_EQ(two.links[1].next, 2);
    EXPECT_EQ(two.links[2].next, 0); // the slot after the last is cleared
}

TEST(Renderings, SortByUseThenTextAndRemapChoices) {
    RingFixture f({N, N, 2, N, 0, N, 1});
    TintLin& t = f.t();
    TSubList S;
    S.line = 1;
    S.start = 2;
    S.count = 3;
    S.renderings[0] = {"b", 2, 0};
    S.renderings[1] = {"c", 5, 0};
    S.renderings[2] = {"A", 5, 0};
    S.chosen = 2;
    // Higher counts come first and equal counts go by text: the two with 5 uses become A, c and
    // then b follows with 2. The chosen entry is followed to its new place, so chosen goes from 2
    // to 0, while index keeps the place a rendering had before.
    t.SortRenderings(S);
    EXPECT_EQ(S.renderings[0].text, "A");
    EXPECT_EQ(S.renderings[1].text, "c");
    EXPECT_EQ(S.renderings[2].text, "b");
    EXPECT_EQ(S.order[0], 2);
    EXPECT_EQ(S.order[1], 1);
    EXPECT_EQ(S.order[2], 0);
    EXPECT_EQ(S.chosen, 0);
    EXPECT_EQ(S.renderings[0].index, 2);

    std::int32_t occ = 42;
    // Rewrites the choices of word 2 to the sorted order. Position 2 goes from 2 to 0, position 4
    // from 0 to 2, and position 6 keeps 1.
    t.CountOrRemapRenderings(false, true, S, occ);
    EXPECT_EQ(occ, 42); // the remap pass leaves it alone
    // Only word 2's choices move; 255 stays 255.
    t.Choices[1][0] = 2;
    EXPECT_EQ(t.Choices[1], (std::vector<std::uint8_t>{2, N, 0, N, 2, N, 1}));
}

TEST(Renderings, CountingPasses) {
    RingFixture f({N, N, N, 1, 1, N, 7});
    TintLin& t = f.t();
    // Word 2 stands at positions 2, 4 and 6 with the choices 255, 1 and 7. The choice 1 at
    // position 3 belongs to word 3 and must not be counted.
    TSubList S = f.Renderings(2);
    std::int32_t occ = -5;
    t.CountOrRemapRenderings(false, false, S, occ);
    EXPECT_EQ(occ, 3);
    EXPECT_EQ(S.renderings[0].count, 0);
    EXPECT_EQ(S.renderings[1].count, 2); // choice 7 shows the last rendering, so it counts there
    // With the first argument true, a position without a choice counts for the first rendering,
    // which is what it shows.
    t.CountOrRemapRenderings(true, false, S, occ);
    EXPECT_EQ(S.renderings[0].count, 1);

    t.CountEntryUse(1);
    ASSERT_EQ(t.UseCounts.size(), 6u);
    // Counts by entry instead of by word: positions 4 and 6 both show entry 5, and the other five
    // positions each show their word's own entry. The sum is 7, the length of the stream.
    EXPECT_EQ(t.UseCounts, (std::vector<std::int32_t>{0, 1, 1, 1, 1, 2}));
}

// Two running copies (two processes, each with the list as it was when they
// started) store renderings of different words into one word list, taking
// turns and then at the same moments: every edit of both is in the files and
// in the log at the end.
TEST(RingStore, TwoRunningCopiesAddUpTheirEdits) {
    constexpr int kRounds = 20;
    // Copy 0 edits words 1 to 20 and copy 1 words 21 to 40, so the copies share the files but no
    // word. Word 0 stays untouched.
    constexpr int kWords = 2 * kRounds + 1;
    ResetEditServices();
    WordListStore w;
    WordListSpec main;
    main.entries = SelfLinked(kWords, "w");
    WriteWordList(w.Path("NT.WL0"), main);
    WordListSpec gloss;
    gloss.entries = SelfLinked(kWords);
    WriteWordList(w.Path("gloss.wl"), gloss);
    std::vector<std::uint16_t> stream;
    for (int i = 0; i < kWords; ++i) stream.push_back(static_cast<std::uint16_t>(i));
    WriteChoiceFile(w.Path("gloss.wlx"), std::vector<std::uint8_t>(kWords, 0));
    w.SetStream(stream);
    std::vector<std::string> report;
    ASSERT_TRUE(w.t().LoadPendingLines(true, report));
    w.Apply();
    const auto text = [](int c, int r) { return "c" + std::to_string(c) + "r" + std::to_string(r); };

    // Through go the parent lets a copy start a round; through done the copy reports that its
    // round is finished.
    int go[2][2], done[2][2];
    pid_t copies[2];
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(::pipe(go[c]), 0);
        ASSERT_EQ(::pipe(done[c]), 0);
        // Forked after loading, so both copies begin with the same lists in memory and from then
        // on see nothing of each other's changes except through the files.
        copies[c] = ::fork();
        ASSERT_GE(copies[c], 0);
        if (copies[c] != 0) continue;
        TintLin& t = w.t();
        for (int r = 0; r < kRounds; ++r) {
            char signal = 0;
            // Blocks until the parent releases this round. The child leaves through _exit with a
            // different code for each failed step, and so runs neither the test framework nor the
            // destructors of the parent's fixture.
            if (::read(go[c][0], &signal, 1) != 1) ::_exit(3);
            const std::int32_t word = 1 + c * kRounds + r;
            {
                // Held from reading the ring to writing the log line, so the other copy cannot
                // come in between. The block ends before the done byte is sent, so the lock is
                // already free when the parent goes on.
                TTextFolderLock lock(t);
                TSubList S;
                S.line = 1;
                S.start = word;
                t.GetRenderings(S);
                TRenderingList list;
                for (int i = 0; i < S.count; ++i) list.Items.push_back(S.renderings[i].text);
                list.Items.push_back(text(c, r));
                // The new text follows the S.count existing ones, so this is its index.
                list.Selected = S.count;
                EditMode = 0;
                EditTarget = {word, 1, word, t.Choices[1][static_cast<std::size_t>(word)]};
                if (t.StoreRenderingChoice(list, false, S) < 0) ::_exit(4);
                if (!t.AppendEditLog(1, word, "", "AE\t\t" + text(c, r))) ::_exit(5);
            }
            if (::write(done[c][1], "d", 1) != 1) ::_exit(6);
        }
        ::_exit(0);
    }
    const auto release = [&](int c) { ASSERT_EQ(::write(go[c][1], "g", 1), 1); };
    const auto await = [&](int c) {
        char d = 0;
        ASSERT_EQ(::read(done[c][0], &d, 1), 1);
    };
    // In the first ten rounds one copy finishes before the other starts, and who goes first
    // alternates. In the last ten both are released before either is awaited, so they compete for
    // the lock.
    for (int r = 0; r < kRounds; ++r) {
        if (r < kRounds / 2) {  // taking turns
            release(r % 2);
            await(r % 2);
            release(1 - r % 2);
            await(1 - r % 2);
        } else {  // at the same moments
            release(0);
            release(1);
            await(0);
            await(1);
        }
    }
    for (int c = 0; c < 2; ++c) {
        int status = 0;
        ASSERT_EQ(::waitpid(copies[c], &status, 0), copies[c]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "copy " << c << " status " << status;
    }

    TintLin& t = w.t();
    // The parent's lists still date from before the fork; the edits of the copies reach it through
    // this load.
    ASSERT_TRUE(t.LoadPendingLines(true, report));
    w.Apply();
    const std::vector<std::string> log = LogLines(w.Path("gloss.log"));
    EXPECT_EQ(log.size(), static_cast<std::size_t>(2 * kRounds));
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < kRounds; ++r) {
            const std::int32_t word = 1 + c * kRounds + r;
            EXPECT_EQ(t.GetSublinearText(1, word, t.Choices[1][static_cast<std::size_t>(word)]), text(c, r));
            // The leading tab makes the match cover the whole last column. A count of 0 would mean
            // a lost log line, and 2 a repeated one.
            EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                    [&](const std::string& l) { return l.size() > 4 && l.ends_with("\t" + text(c, r)); }),
                      1)
                << text(c, r);
        }
}

TEST(RingStore, UnchangedListMarksLinksAndCountsTheEdit) {
    RingFixture f;
    TintLin& t = f.t();
    TSubList S = f.Renderings(2);
    const auto before = t.Entries[1];
    // Spoiled after the copy was taken, so the comparison below proves that the ring is written
    // again even though no text changed. The last entry of a ring carries no link flag.
    t.Entries[1][5].flags = 99; // rewritten whole
    EditMode = 2;               // view: the choice stays
    // The empty text at the end adds no entry, as the entry count of 6 shows. The edit is counted
    // all the same.
    const std::int32_t r = t.StoreRenderingChoice({{"two", "two-b", ""}, -1}, false, S);
    EXPECT_EQ(r, S.chosen);
    EXPECT_EQ(t.Entries[1], before);
    EXPECT_EQ(t.Entries[1][2].flags, EntryFlagLinked);
    EXPECT_EQ(t.Entries[1][5].flags, 0);
    EXPECT_EQ(t.Lines.Line(1).EditCnt, 1);
    EXPECT_EQ(t.Lines.Line(1).EntryCount, 6);
}

TEST(RingStore, AppendToTwoRingSavesAndReloads) {
    RingFixture f;
    TintLin& t = f.t();
    TSubList S = f.Renderings(2);
    EditMode = 0;
    f.Target(4, 2);
    const double changed = t.Lines.Line(1).Header.Changed;
    // The ring 2 -> 5 -> 2 becomes 2 -> 5 -> 6 -> 2. Entry 5 is no longer the last and gains the
    // link flag, and the new last entry leads back to the word.
    EXPECT_EQ(t.StoreRenderingChoice({{"two", "two-b", "two-c"}, 2}, false, S), 2);
    EXPECT_EQ(t.Lines.Line(1).EntryCount, 7);
    EXPECT_EQ(t.Entries[1][5].next, 6);
    EXPECT_EQ(t.Entries[1][5].flags, EntryFlagLinked);
    EXPECT_EQ(t.Entries[1][6].next, 2);
    EXPECT_EQ(t.Entries[1][6].text, "two-c");
    EXPECT_GT(t.Lines.Line(1).Header.Changed, changed);
    EXPECT_EQ(t.Choices[1][4], 2);

    // The edit is in the files: a fresh load shows it.
    std::vector<std::string> report;
    ASSERT_TRUE(t.LoadPendingLines(true, report));
    f.w.Apply();
    EXPECT_EQ(t.GetSublinearText(1, 2, t.Choices[1][4]), "two-c");
    EXPECT_EQ(t.GetSublinearText(1, 2, t.Choices[1][2]), "two-b");
}

TEST(RingStore, NewRingForAWordOfOneRendering) {
    RingFixture f;
    TintLin& t = f.t();
    TSubList S = f.Renderings(3);
    EditMode = 1; // edit only: the choice stays
    f.Target(3, 3);
    t.NoAutoSave = true;
    const std::string before = ReadFile(f.w.Path("gloss.wl"));
    // Returns the selected index even though this mode leaves the choice at 255. The two added
    // texts take entries 6 and 7, giving the ring 3 -> 6 -> 7 -> 3.
    EXPECT_EQ(t.StoreRenderingChoice({{"three", "drei", "tres"}, 1}, false, S), 1);
    EXPECT_EQ(ReadFile(f.w.Path("gloss.wl")), before); // the batch caller saves
    EXPECT_EQ(t.Choices[1][3], N);
    EXPECT_EQ(f.Renderings(3).count, 3);
    EXPECT_EQ(t.GetSublinearText(1, 3, 2), "tres");
    EXPECT_EQ(t.Entries[1][6].next, 7);
    EXPECT_EQ(t.Entries[1][7].next, 3);
}

// A sublinear list may hold fewer entries than the main list has words; the
// slots above its end still belong to those words.
TEST(RingStore, EditOnAListShorterThanTheMainListSurvivesReload) {
    WordListStore w;
    TintLin& t = w.t();
    ResetEditServices();
    WordListSpec main;
    main.entries = SelfLinked(8, "w");
    WriteWordList(w.Path("NT.WL0"), main);
    WordListSpec gloss;
    gloss.entries = SelfLinked(4);
    WriteWordList(w.Path("gloss.wl"), gloss);
    WriteChoiceFile(w.Path("gloss.wlx"), {N, 0, N, N, N, N});
    w.SetStream({0, 1, 2, 3, 4, 5});
    std::vector<std::string> report;
    ASSERT_TRUE(t.LoadPendingLines(true, report));
    w.Apply();
    TSubList S;
    S.line = 1;
    S.start = 1;
    t.GetRenderings(S);
    EditMode = 0;
    EditTarget = {1, 1, 1, 0};
    EXPECT_EQ(t.StoreRenderingChoice({{"t1", "one-b"}, 1}, false, S), 1);

    ASSERT_TRUE(t.LoadPendingLines(true, report));
    EXPECT_TRUE(report.empty());
    w.Apply();
    EXPECT_EQ(t.GetSublinearText(1, 1, t.Choices[1][1]), "one-b");
    // Had the new text been put right behind the four stored entries, it would now show up as the
    // text of word 4. Words 4 to 7 must still read as empty.
    for (std::int32_t word = 0; word < 8; ++word) {
        if (word == 1) continue;
        EXPECT_EQ(t.GetSublinearText(1, word, 0), word < 4 ? "t" + std::to_string(word) : "") << word;
    }
}

TEST(RingStore, RefusedListsChangeNothing) {
    RingFixture f;
    TintLin& t = f.t();
    const auto entries = t.Entries[1];
    const std::string file = ReadFile(f.w.Path("gloss.wl"));
    // The bad text stands second, behind a valid one, so the whole list has to be checked before
    // anything is written.
    for (const std::string& bad : {std::string("a\tb"), std::string("a\nb"), std::string("a\rb"), std::string(256, 'x')}) {
        TSubList S = f.Renderings(2);
        EXPECT_EQ(t.StoreRenderingChoice({{"two", bad}, 1}, false, S), -1);
    }
    TSubList S = f.Renderings(2);
    EXPECT_EQ(t.StoreRenderingChoice({std::vector<std::string>(255, "x"), 0}, false, S), -1);
    EXPECT_EQ(t.Entries[1], entries);
    EXPECT_EQ(t.Lines.Line(1).EditCnt, 0);
    EXPECT_EQ(ReadFile(f.w.Path("gloss.wl")), file);
}

// A list whose links do not belong to the word's ring (stale from another
// word) must not write into that other word's entries.
TEST(RingStore, StaleLinksDoNotReachOtherRings) {
    RingFixture f;
    TintLin& t = f.t();
    TSubList S = f.Renderings(2); // links 2 -> 5 -> 2
    S.start = 1;                  // now edited for word 1, whose ring is just itself
    t.NoAutoSave = true;
    // Following the stale links would put "uno" over "two-b" in entry 5. Word 1 gets the new entry
    // 6 instead.
    t.StoreRenderingChoice({{"one", "uno"}, -1}, false, S);
    EXPECT_EQ(t.Entries[1][5].text, "two-b");
    EXPECT_EQ(t.Entries[1][5].next, 2);
    EXPECT_EQ(t.Entries[1][1].next, 6);
    EXPECT_EQ(t.Entries[1][6].text, "uno");
}

TEST(SetCurrentRendering, ChoosesOrAppendsAndLogs) {
    RingFixture f;
    TintLin& t = f.t();
    const std::string log = f.w.Path("gloss.log");
    const std::string wordList = ReadFile(f.w.Path("gloss.wl"));

    f.Target(4, 2); // choice 0: "two"
    ASSERT_TRUE(t.SetCurrentRendering("two-b"));
    EXPECT_EQ(t.Choices[1][4], 1);
    f.Target(6, 2);
    ASSERT_TRUE(t.SetCurrentRendering("TWO")); // differs only in case: a new rendering
    EXPECT_EQ(t.Choices[1][6], 2);
    EXPECT_EQ(t.GetSublinearText(1, 2, 2), "TWO");
    BatchMode = 1;
    f.Target(2, 2);
    // This edit changes the choice but not EditTarget. The next one therefore logs "two-b" as its
    // old text again, from the choice Target stored.
    ASSERT_TRUE(t.SetCurrentRendering("two"));
    ASSERT_TRUE(t.SetCurrentRendering("zwei"));
    BatchMode = 0;

    const auto lines = LogLines(log);
    ASSERT_EQ(lines.size(), 4u);
    const std::regex stamp(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\t)");
    for (const auto& l : lines) EXPECT_TRUE(std::regex_search(l, stamp)) << l;
    EXPECT_EQ(lines[0].substr(20), "000004\t\tSC\ttwo\ttwo-b");
    EXPECT_EQ(lines[1].substr(20), "000006\t\tAC\t\tTWO");
    EXPECT_EQ(lines[2].substr(20), "000002\t\tSI\ttwo-b\ttwo");
    EXPECT_EQ(lines[3].substr(20), "000002\t\tAI\ttwo-b\tzwei");
    EXPECT_EQ(ReadFile(f.w.Path("gloss.wl")), wordList); // saving is the caller's
    // The two added renderings count as edits of the list; choosing an existing one does not.
    EXPECT_EQ(t.Lines.Line(1).EditCnt, 2);

    EXPECT_FALSE(t.SetCurrentRendering("tab\there"));
    EXPECT_EQ(LogLines(log).size(), 4u);
}

TEST(SetCurrentRendering, EmptyPrimaryEntryReceivesTheText) {
    RingFixture f;
    TintLin& t = f.t();
    t.Entries[1][3].text.clear();
    f.Target(3, 3); // choice 255: no previous rendering
    // The text fills the word's own empty entry, so no entry is added and the ring stays a single
    // one. The choice still moves from 255 to 0, and the log treats the text as added.
    ASSERT_TRUE(t.SetCurrentRendering("drei"));
    EXPECT_EQ(t.Entries[1][3].text, "drei");
    EXPECT_EQ(t.Entries[1][3].next, 3);
    EXPECT_EQ(t.Lines.Line(1).EntryCount, 6);
    EXPECT_EQ(t.Choices[1][3], 0);
    EXPECT_EQ(LogLines(f.w.Path("gloss.log"))[0].substr(20), "000003\t\tAC\t\tdrei");
}

// A batch holds its log lines and writes them in one append when it ends:
// the log must read as if each edit had been logged at once, the held lines
// must not reach the file before the end, and an exception must not lose them.
TEST(SetCurrentRendering, AHeldLogReadsAsTheEditsOneByOneOnEveryWayOut) {
    struct Edit {
        std::int32_t pos, word;
        const char* text;
        std::uint8_t batch;
    };
    const std::vector<Edit> edits = {
        {4, 2, "two-b", 0}, // chosen from the ring
        {6, 2, "drei", 0},  // added
        {2, 2, "two", 1},   // chosen, in a batch
        {3, 3, "t3", 1},    // the word's own text
        {1, 1, "uno", 1},   // added to another word
        {5, 4, "a\tb", 0},  // refused: no line
        {6, 2, "two", 0},   // the text added above is found again
    };
    // The first n edits; then a throw when asked.
    auto run = [&](RingFixture& f, std::size_t n, bool fail = false) {
        for (std::size_t i = 0; i < n; ++i) {
            f.Target(edits[i].pos, edits[i].word);
            BatchMode = edits[i].batch;
            f.t().SetCurrentRendering(edits[i].text);
        }
        BatchMode = 0;
        if (fail) throw std::runtime_error("the batch failed");
    };
    // Time stamps differ from run to run, so they are cut off before comparing.
    auto withoutStamps = [](const std::vector<std::string>& lines) {
        std::vector<std::string> v;
        for (const std::string& l : lines) v.push_back(l.substr(19));
        return v;
    };

    RingFixture single;
    run(single, edits.size());
    const std::vector<std::string> expected = withoutStamps(LogLines(single.w.Path("gloss.log")));
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(expected[1], "\t000006\t\tAC\t\tdrei"); // no choice there: no old text

    {
        RingFixture f;
        {
            // The hold writes in its destructor, so the file is checked for absence inside this
            // block and for content after it. The fixture is declared outside and outlives the
            // hold.
            TEditLogHold hold(f.t(), TEditLogHold::OnEnd::Write);
            run(f, edits.size());
            EXPECT_EQ(hold.Count(), 6u);
            EXPECT_FALSE(std::filesystem::exists(f.w.Path("gloss.log"))) << "nothing written before the end";
        }
        EXPECT_EQ(withoutStamps(LogLines(f.w.Path("gloss.log"))), expected);
        // The hold delays the log alone; entries and choices change at once, as without it.
        EXPECT_EQ(f.t().Entries[1], single.t().Entries[1]);
        EXPECT_EQ(f.t().Choices[1], single.t().Choices[1]);
    }
    {
        SCOPED_TRACE("an exception ends the batch after three edits");
        RingFixture f;
        try {
            // Must stand inside the try block: it is destroyed on the way to the handler, and that
            // is when the three lines are written.
            TEditLogHold hold(f.t(), TEditLogHold::OnEnd::Write);
            run(f, 3, true);
        } catch (const std::runtime_error&) {
        }
        BatchMode = 0;
        EXPECT_EQ(f.t().LogHold, nullptr);
        EXPECT_EQ(withoutStamps(LogLines(f.w.Path("gloss.log"))),
                  std::vector<std::string>(expected.begin(), expected.begin() + 3));
    }
    {
        SCOPED_TRACE("inside a hold that may be undone, the lines go to that hold");
        RingFixture f;
        {
            // Without OnEnd::Write the lines are dropped at the end unless Commit is called. The
            // inner hold hands its lines to this one instead of the file.
            TEditLogHold undoable(f.t());
            {
                TEditLogHold batch(f.t(), TEditLogHold::OnEnd::Write);
                run(f, edits.size());
            }
            EXPECT_EQ(undoable.Count(), 6u);
        }
        EXPECT_FALSE(std::filesystem::exists(f.w.Path("gloss.log"))) << "dropped with the outer hold";
        {
            TEditLogHold undoable(f.t());
            {
                TEditLogHold batch(f.t(), TEditLogHold::OnEnd::Write);
                run(f, 2);
            }
            EXPECT_TRUE(undoable.Commit());
        }
        EXPECT_EQ(withoutStamps(LogLines(f.w.Path("gloss.log"))).size(), 2u);
    }
}

TEST(Choices, SetChoiceRange) {
    RingFixture f;
    TintLin& t = f.t();
    const auto before = t.Choices[1];
    // A range whose start lies behind its end changes nothing. Otherwise both ends are included,
    // and an end past the text is cut to the last position.
    t.SetChoiceRange(5, 4, 1, false);
    EXPECT_EQ(t.Choices[1], before);
    t.SetChoiceRange(1, 3, 1, false);
    EXPECT_EQ(t.Choices[1], (std::vector<std::uint8_t>{N, 0, 0, 0, 0, N, N}));
    t.SetChoiceRange(3, 1000, 1, true);
    EXPECT_EQ(t.Choices[1], (std::vector<std::uint8_t>{N, 0, 0, N, N, N, N}));
}

TEST(Choices, ReadDamagedChoiceFiles) {
    RingFixture f;
    TintLin& t = f.t();
    const std::string path = f.w.Path("gloss.wlx");
    // Three nines, unlike the seven values a padded result has, so an untouched vector can be told
    // from a rewritten one.
    const std::vector<std::uint8_t> kept{9, 9, 9};
    struct Case {
        const char* what;
        ChunkFileSpec file;
        std::int32_t result;
        std::vector<std::uint8_t> choices;
    };
    ChunkFileSpec noChunk = ChoiceFileChunks({1, 2});
    noChunk.chunks[0].tag = 5101;
    ChunkFileSpec wideElements = ChoiceFileChunks({1, 2, 3, 4}, 2);
    ChunkFileSpec cut = ChoiceFileChunks({1, 2, 3});
    // Claims six values where three are stored. The three are taken over and the rest padded with
    // 255, yet the result still reports a fault.
    cut.chunks[0].count = 6;
    ChunkFileSpec wrongKind = ChoiceFileChunks({1});
    wrongKind.kind = kKindWordList;
    const std::vector<Case> cases = {
        {"short file padded", ChoiceFileChunks({1, 0}), 0, {1, 0, N, N, N, N, N}},
        {"no choice chunk", noChunk, 1, kept},
        {"elements of 2 bytes", wideElements, 1, kept},
        {"chunk cut off", cut, 1, {1, 2, 3, N, N, N, N}},
        {"wrong kind", wrongKind, 2, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.Choices[1] = kept;
        WriteChunkFile(path, c.file);
        // 0 means read, 1 a missing or unusable choice chunk, and 2 a file that is absent or of
        // the wrong kind.
        EXPECT_EQ(t.ReadChoiceFile(1), c.result);
        EXPECT_EQ(t.Choices[1], c.choices);
    }
    std::filesystem::remove(path);
    EXPECT_EQ(t.ReadChoiceFile(1), 2);
}

TEST(Choices, SaveAndCreateWriteTheExactBytes) {
    RingFixture f;
    TintLin& t = f.t();
    t.Choices[1] = {N, 3, 1, N, 0, N, 2};
    // A cancelled settings dialog left other pending names: the save goes to the active list.
    t.PendingLines.Line(1).FileName = "other.wl";
    ASSERT_TRUE(t.SaveChoiceFile(1));
    EXPECT_EQ(ReadFile(f.w.Path("gloss.wlx")), ChunkFileBytes(ChoiceFileChunks(t.Choices[1])));
    EXPECT_FALSE(std::filesystem::exists(f.w.Path("other.wlx")));
    // The new file gets one byte for each of the seven stream positions. A name with a slash is
    // refused.
    ASSERT_TRUE(t.CreateChoiceFile("fresh", 255));
    EXPECT_EQ(ReadFile(f.w.Path("fresh.wlx")), ChunkFileBytes(ChoiceFileChunks(std::vector<std::uint8_t>(7, N))));
    EXPECT_FALSE(t.CreateChoiceFile("a/b", 0));
}
