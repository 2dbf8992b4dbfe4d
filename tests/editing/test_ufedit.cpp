// The word editor's core on a small text: validating, storing and logging an
// edit, sorting by use, the walk over all occurrences and the batch protocol.
#include "tests/editing/EditFixture.h"

#include "editing/cREdit.h"
#include "editing/ufCountRange.h"
#include "search/engine/cSearch.h"
#include "store/cGndStream.h"
#include "tests/support/PlainUser.h"

#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include <unistd.h>

namespace vlk::test {
namespace {

namespace fs = std::filesystem;

// The whole text of the field is replaced, as if the old text had been selected before typing.
void Type(TfrmEdit& e, const std::string& text) { e.RichEdit->EditLine()->setText(QString::fromStdString(text)); }
void ClickRow(TfrmEdit& e, int row) { e.StringGrid1->setCurrentCell(row, 0); }

const std::string kEmptyRow = "Please type a new word or click one of the existing words or press cancel";
const std::string kDuplicates = "2 or more words are the same, please type an other word";

// "dd-mm-yyyy hh:nn:ss" TAB position TAB passage TAB entry.
bool LogLineIs(const std::string& line, std::int32_t pos, const std::string& entry, bool passage = true) {
    // The precision pads with zeros, so position 1 becomes "000001", the form in which the log
    // writes it.
    char p[16];
    std::snprintf(p, sizeof p, "%6.6d", static_cast<int>(pos));
    // The passage group stops at the next tab, and the last group takes the rest with its tabs, so
    // an entry such as "SE\ta\tc" is compared in one piece.
    const std::regex shape(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\t(\d{6})\t([^\t]*)\t(.*))");
    std::smatch m;
    if (!std::regex_match(line, m, shape)) return false;
    // With passage set the field must have some text, whatever it says; without it the field must
    // be empty, as in lines logged by the store.
    return m[1] == p && (passage ? !m[2].str().empty() : m[2].str().empty()) && m[3] == entry;
}

TEST(WordEditor, ValidateApplyAndTheLogAsOneTable) {
    struct Case {
        const char* name;
        // A step with a row and no text is a click alone. In the renaming case row 1 becomes "bb",
        // then the click on row 0 goes back to the chosen "a", so the text of b changes while
        // position 1 keeps choice 0.
        std::vector<std::pair<int, std::string>> steps;  // row clicked (-1 none), then text typed
        // 0 means that rows were changed or added, 1 that an existing text is taken, 2 that the
        // empty new row was left empty and 3 that two rows are equal. With 2 and 3 nothing is
        // stored and a message is shown.
        std::uint8_t result;
        std::vector<std::string> ring;
        std::uint8_t choice;  // at position 1 after the store
        std::vector<std::string> log;
        std::string message;
    } cases[] = {
        {"an existing text typed", {{-1, "c"}}, 1, {"a", "b", "c"}, 2, {"SE\ta\tc"}, ""},
        {"the current choice typed", {{-1, "a"}}, 1, {"a", "b", "c"}, 0, {}, ""},
        {"the empty new row", {{-1, ""}}, 2, {"a", "b", "c"}, 0, {}, kEmptyRow},
        {"two equal rows", {{1, "a"}}, 3, {"a", "b", "c"}, 0, {}, kDuplicates},
        {"renaming a row not chosen", {{1, "bb"}, {0, ""}}, 0, {"a", "bb", "c"}, 0, {"FE\tb\tbb"}, ""},
        {"the chosen row's text changed", {{0, "A2"}}, 0, {"A2", "b", "c"}, 0, {"EE\ta\tA2"}, ""},
        {"a new rendering added", {{-1, "new"}}, 0, {"a", "b", "c", "new"}, 3, {"AE\ta\tnew"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, since a stored edit would change the ring and the log
        // that the next case starts from.
        EditFixture f;
        f.Select(1, 1);
        f.editor->Prepare();
        ASSERT_EQ(f.editor->Rows.Items, (std::vector<std::string>{"a", "b", "c", ""}));
        for (const auto& [row, text] : c.steps) {
            if (row >= 0) ClickRow(*f.editor, row);
            // An empty text is typed only when no row is clicked. {-1, ""} therefore really clears
            // the field, while {0, ""} leaves the clicked row's text in it.
            if (!text.empty() || row < 0) Type(*f.editor, text);
        }
        const std::uint8_t r = f.editor->Validate(f.editor->RichEdit->TaggedText());
        EXPECT_EQ(r, c.result);
        if (c.result == 3) {
            // Validate marks both equal rows with "//" so that the user can see them. Apply then
            // puts the old texts back, so row 1 reads "b" again and the marks never reach the
            // ring.
            EXPECT_EQ(f.editor->Rows.Items, (std::vector<std::string>{"//a", "//a", "c", ""}));
        }
        f.editor->Apply(r, false);
        if (c.result == 3) {
            EXPECT_EQ(f.editor->Rows.Items, (std::vector<std::string>{"a", "b", "c", ""}));
        }
        const EditFixture::Stored s = f.ReadBack(1, 2);
        EXPECT_EQ(s.ring, c.ring);
        EXPECT_EQ(s.choices.at(1), c.choice);
        const std::vector<std::string> log = f.Log();
        ASSERT_EQ(log.size(), c.log.size());
        for (std::size_t i = 0; i < log.size(); ++i) EXPECT_TRUE(LogLineIs(log[i], 1, c.log[i])) << log[i];
        if (c.message.empty()) {
            EXPECT_TRUE(f.notes.messages.empty());
        } else {
            ASSERT_EQ(f.notes.messages.size(), 1u);
            EXPECT_EQ(f.notes.messages[0].text, c.message);
        }
    }
}

TEST(WordEditor, SortingByUseKeepsTheTextOfEveryChosenPosition) {
    EditFixture f;
    Settings.cntwrdOn = true;
    std::vector<std::string> before;
    // The texts are taken before any sort, with the position as index. Sorting renumbers the
    // choices, so the text and not the choice number is what must stay the same.
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(f.stream.size()); ++p) before.push_back(f.TextAt(1, p));
    // W by the editor as a user would: the current choice clicked, OK.
    f.Select(1, 1);
    f.editor->Prepare();
    // Position 1 has chosen a, positions 2 and 4 have c, and none has b, which gives the order c,
    // a, b. The count of 6 includes the occurrences without a choice.
    EXPECT_EQ(f.editor->Rows.Items, (std::vector<std::string>{"c", "a", "b", ""}));
    EXPECT_EQ(f.editor->RowCounts[0], "2");
    EXPECT_EQ(f.editor->OccurrenceCount, 6);
    // Row 1 is "a", the text position 1 already has. OK then stores the new order without changing
    // the rendering of that position.
    ClickRow(*f.editor, 1);
    f.editor->OkClick();
    // V by the batch protocol: its empty rendering has a row too, which
    // sorting puts last, where the store would drop it: V stays as it is.
    {
        TBatchScope batch;
        f.Select(1, 6, 2);
        f.editor->Prepare();
        EXPECT_EQ(f.editor->Rows.Items, (std::vector<std::string>{"x", "y", ""}));
        // The false result means nothing was stored, and the ring read back below still has its
        // empty rendering in the middle.
        EXPECT_FALSE(f.editor->Apply(f.editor->Validate(""), true));
    }
    EXPECT_EQ(f.ReadBack(1, 3).ring, (std::vector<std::string>{"x", "", "y"}));
    // V by a user: the empty rendering keeps its row before the new one.
    f.Select(1, 7);
    f.editor->Prepare();
    EXPECT_EQ(f.editor->Rows.Items, (std::vector<std::string>{"x", "y", "", ""}));
    // Row 1 is "y", the present text of position 7. Its rendering moves from index 2 to index 1,
    // so the choices that point to it have to move along.
    ClickRow(*f.editor, 1);
    f.editor->OkClick();
    EXPECT_EQ(f.ReadBack(1, 3).ring, (std::vector<std::string>{"x", "y", ""}));
    for (std::int32_t p = 1; p < static_cast<std::int32_t>(f.stream.size()); ++p) {
        const std::uint8_t k = f.t().Choices[1][static_cast<std::size_t>(p)];
        // Positions holding N are left out: they show whatever rendering is first, and the sort
        // has changed that.
        if (k != N) {
            EXPECT_EQ(f.TextAt(1, p), before[static_cast<std::size_t>(p)]) << "position " << p;
        }
    }
    // Without a choice a position shows the ring's new first rendering.
    EXPECT_EQ(f.TextAt(1, 3), "c");
    EXPECT_EQ(f.ReadBack(1, 2).ring, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(f.TextAt(1, 7), "y");
}

TEST(WordEditor, ApplyToAllOccurrences) {
    struct Case {
        const char* name;
        TByteList20 lines, choices;
        // Mode 0 stores the text. Mode 1 gives choice 0 to positions without one and leaves the
        // others, so N at position 3 becomes 0 while 2 stays. Mode 2 takes the choice away, so
        // position 1 goes from 0 to N. Modes 1 and 2 log nothing.
        int mode;
        std::string text;
        std::vector<std::uint8_t> line1;  // choices of positions 1..5 and 13 after
        std::int32_t processed;
        std::vector<std::string> kinds;
    } cases[] = {
        {"line 1 at choice 2 takes b", {1}, {2}, 0, "b", {0, 1, N, 1, N, N}, 2, {"SC", "SC"}},
        {"a line entry 0 matches everything", {0}, {}, 0, "new", {3, 3, 3, 3, 3, 3}, 6,
         {"AC", "SC", "SC", "SC", "SC", "SC"}},
        {"both lines must match", {1, 2}, {0, 0}, 0, "c", {2, 2, N, 2, N, N}, 1, {"SC"}},
        {"line 2 alone decides", {2}, {1}, 0, "a", {0, 0, N, 2, 0, N}, 2, {"SC", "SC"}},
        {"white", {0}, {}, 1, "", {0, 2, 0, 2, 0, 0}, 6, {}},
        {"gray", {2}, {0}, 2, "", {N, 2, N, 2, N, N}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        // Saving is switched on for the run, and the check after it makes sure the call leaves the
        // switch as it found it.
        f.t().NoAutoSave = false;
        const TApplyAllResult r = f.editor->ApplyToAllOccurrences(2, c.lines, c.choices, 1, c.text, c.mode);
        EXPECT_EQ(r.Processed, c.processed);
        EXPECT_EQ(r.Refused, 0);
        EXPECT_TRUE(r.Saved);
        EXPECT_FALSE(f.t().NoAutoSave);
        const EditFixture::Stored s = f.ReadBack(1, 2);
        const std::vector<std::uint8_t> got{s.choices[1], s.choices[2], s.choices[3],
                                            s.choices[4], s.choices[5], s.choices[13]};
        EXPECT_EQ(got, c.line1);
        const std::vector<std::string> log = f.Log();
        ASSERT_EQ(log.size(), c.kinds.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            // The two tabs before the kind are the empty passage of a line written by the store.
            EXPECT_NE(log[i].find("\t\t" + c.kinds[i] + "\t"), std::string::npos) << log[i];
            EXPECT_NE(log[i].find("\t" + c.text), std::string::npos) << log[i];
        }
        if (c.mode == 0 && c.processed == 6) {
            for (std::int32_t p : {1, 2, 3, 4, 5, 13}) EXPECT_EQ(f.ReadBack(1, 2, p).text, c.text);
        }
    }
}

// A word list that cannot be saved leaves its choice file old as well (new
// choices would point into the old list) and logs nothing; the log follows
// good saves, and an append that fails then is reported.
TEST(WordEditor, AFailedListSaveKeepsBothFilesOldAndAFailedLogIsReported) {
    // One edit from selection to store, without opening the log or the files itself. The blocks
    // below differ in what they obstruct before calling it.
    const auto storeNew = [](EditFixture& f) {
        f.Select(1, 1);
        f.editor->Prepare();
        Type(*f.editor, "new");
        f.editor->Apply(f.editor->Validate(f.editor->RichEdit->TaggedText()), false);
    };
    const auto blockList = [](EditFixture& f) {
        fs::remove(f.w.Path("gloss.wl"));
        // A folder with the list's name makes the write fail even for a user who may write
        // anything.
        fs::create_directory(f.w.Path("gloss.wl"));
    };
    {
        SCOPED_TRACE("store");
        EditFixture f;
        f.t().NoAutoSave = false;
        // The choice file is read before the failed save, as the comparison has to be with its
        // bytes from before.
        const std::string wlx = ReadFile(f.w.Path("gloss.wlx"));
        blockList(f);
        storeNew(f);
        EXPECT_EQ(ReadFile(f.w.Path("gloss.wlx")), wlx);
        EXPECT_FALSE(fs::exists(f.w.Path("gloss.log")));
        ASSERT_EQ(f.notes.messages.size(), 1u);
        EXPECT_EQ(f.notes.messages[0].text,
                  "The renderings could not be saved: the file " + f.w.Path("gloss.wl") + " may not be written.");
    }
    {
        SCOPED_TRACE("apply to all");
        EditFixture f;
        f.t().NoAutoSave = false;
        const std::string wlx = ReadFile(f.w.Path("gloss.wlx"));
        blockList(f);
        const TApplyAllResult r = f.editor->ApplyToAllOccurrences(2, {0}, {}, 1, "new", 0);
        EXPECT_FALSE(r.Saved);
        EXPECT_EQ(ReadFile(f.w.Path("gloss.wlx")), wlx);
        EXPECT_FALSE(fs::exists(f.w.Path("gloss.log")));
    }
    const std::string logFailed =
        "The edit log gloss.log could not be written: the renderings are saved, but their log lines are missing.";
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "log after apply to all" : "log after a store");
        EditFixture f;
        f.t().NoAutoSave = false;
        fs::create_directory(f.w.Path("gloss.log"));  // nothing can be appended there
        if (all) {
            const TApplyAllResult r = f.editor->ApplyToAllOccurrences(2, {0}, {}, 1, "new", 0);
            // Here the failed log comes back in the result, while a single store reports it as a
            // message. Saved stays true in both, because the files were written before the log.
            EXPECT_TRUE(r.Saved);
            EXPECT_FALSE(r.Logged);
        } else {
            storeNew(f);
            ASSERT_EQ(f.notes.messages.size(), 1u);
            EXPECT_EQ(f.notes.messages[0].text, logFailed);
        }
        EXPECT_EQ(f.ReadBack(1, 2, 1).text, "new");
    }
}

// The savers that replace a line's word list and its choice file, with one of
// the two read-only (the folder writable, the other file writable by anyone)
// or the text folder read-only (both files writable): each refuses before it
// changes anything, names the file or the folder that refused, and leaves
// both files byte for byte and the line in memory as they were.
TEST(WordEditor, ASaverFacingAReadOnlyListOrChoiceFileChangesNeither) {
    // Each run returns bits instead of using EXPECT, and the bits are joined with the memory check
    // into one number: 0 for a proper refusal, with the meaning of the others given at the check.
    struct Saver {
        const char* name;
        // The run's own report: 0 when it refused as it should. refused is
        // the path refused and kind "file" or "folder".
        std::function<int(EditFixture&, const std::string& refused, const std::string& kind)> run;
    };
    const auto messageIs = [](EditFixture& f, const std::string& text) {
        return f.notes.messages.size() == 1 && f.notes.messages[0].text == text;
    };
    const Saver savers[] = {
        {"word editor",
         [&](EditFixture& f, const std::string& refused, const std::string& kind) {
             f.Select(1, 1);
             f.editor->Prepare();
             Type(*f.editor, "new");
             f.editor->OkClick();
             // A refused store leaves the editor open, so a closed window counts as reported
             // saved.
             return (f.editor->isVisible() ? 0 : 1) |
                    (messageIs(f, "The renderings could not be saved: the " + kind + " " + refused +
                                      " may not be written.")
                         ? 0
                         : 2);
         }},
        {"apply to all",
         [&](EditFixture& f, const std::string& refused, const std::string&) {
             // The refusal shows in the result: nothing processed, and Unsaved holds the path that
             // could not be written.
             const TApplyAllResult r = f.editor->ApplyToAllOccurrences(2, {0}, {}, 1, "new", 0);
             return (r.Saved ? 1 : 0) | (r.Processed == 0 && r.Unsaved == refused ? 0 : 2);
         }},
        {"count-range sort",
         [&](EditFixture& f, const std::string& refused, const std::string& kind) {
             TFrmCountRange tool;
             // The global points to a local form for the length of this run, so it must be cleared
             // before the form goes out of scope.
             FrmCountRange = &tool;
             tool.SetWord(1, 2, 0);
             const bool sorted = tool.SortSubListClick();
             FrmCountRange = nullptr;
             return (sorted ? 1 : 0) |
                    (messageIs(f, "The " + kind + " " + refused + " may not be written; nothing was stored.") ? 0 : 2);
         }},
    };
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto anyone = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Reading and entering are allowed but not writing, so the files inside can be opened while
    // none can be created, renamed or deleted.
    const auto openFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const Saver& saver : savers) {
        // "" stands for the text folder.
        for (const char* file : {"gloss.wl", "gloss.wlx", ""}) {
            const bool folder = !*file;
            SCOPED_TRACE(std::string(saver.name) + ", " + (folder ? "the text folder" : file) + " read-only");
            EditFixture f;
            f.t().NoAutoSave = false;
            // In the folder case the name is empty and equals neither file, so both become
            // writable and the folder alone can refuse.
            for (const char* each : {"gloss.wl", "gloss.wlx"})
                fs::permissions(f.w.Path(each), std::string(each) == file ? readOnly : anyone);
            const std::string wl = ReadFile(f.w.Path("gloss.wl")), wlx = ReadFile(f.w.Path("gloss.wlx"));
            const std::string refused = folder ? f.w.TextDir() : f.w.Path(file);
            // A read-only text folder keeps its mode: the plain user is let in above it.
            if (folder) fs::permissions(f.w.TextDir(), openFolder);
            const fs::path open = folder ? fs::path(f.w.TextDir()).parent_path().parent_path() : fs::path(f.w.TextDir());
            const int shown = AsPlainUser(open.string(), [&] {
                // The copies are taken inside the run, right before the saver, and compared right
                // after it in the same place.
                const auto entries = f.t().Entries[1];
                const auto choices = f.t().Choices[1];
                const int bits = saver.run(f, refused, folder ? "folder" : "file");
                return bits | (f.t().Entries[1] == entries && f.t().Choices[1] == choices ? 0 : 4);
            });
            // The folder gets its owner rights back before the files are read and the fixture
            // removes them.
            fs::permissions(f.w.TextDir(), fs::perms::owner_all, fs::perm_options::add);
            EXPECT_EQ(shown, 0) << "1: reported as saved, 2: not the refusal expected, 4: the line changed in memory";
            EXPECT_EQ(ReadFile(f.w.Path("gloss.wl")), wl);
            EXPECT_EQ(ReadFile(f.w.Path("gloss.wlx")), wlx);
            EXPECT_FALSE(fs::exists(f.w.Path("gloss.log")));
            // A saver that writes a temporary copy first must not leave one behind when it
            // refuses.
            for (const char* copy : {"gloss.wlTmp", "gloss.wlxTmp"}) EXPECT_FALSE(fs::exists(f.w.Path(copy))) << copy;
        }
    }
}

TEST(WordEditor, ApplyToAllOccurrencesInBatchKeepsTheCallersSwitchesAndCountsAFullRing) {
    EditFixture f;
    {
        TBatchScope batch;  // the caller's own: NoAutoSave stays set afterwards
        const TApplyAllResult r = f.editor->ApplyToAllOccurrences(2, {1}, {0}, 1, "a", 0);
        EXPECT_EQ(r.Processed, 1);
        EXPECT_TRUE(f.t().NoAutoSave);
        EXPECT_EQ(BatchMode, 1);
        // The ring of word 5 is full, so its one occurrence counts as processed and as refused.
        // Position 9 keeps "r0", and the refusal adds no line to the log.
        const TApplyAllResult full = f.editor->ApplyToAllOccurrences(5, {0}, {}, 1, "zzz", 0);
        EXPECT_EQ(full.Processed, 1);
        EXPECT_EQ(full.Refused, 1);
        EXPECT_EQ(f.TextAt(1, 9), "r0");
    }
    const std::vector<std::string> log = f.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(LogLineIs(log[0], 1, "SI\ta\ta", false)) << log[0];
}

TEST(WordEditor, ApplyToAllOccurrencesLeavesTheGlobalCursorAndSetsTheEnginesLines) {
    EditFixture f;
    TSearch engine;
    RegisterSearchEngine(&engine);
    tSrchQuery query;
    query.QueryOptionBlock.Mode = 0;
    query.QueryOptionBlock.TextNo = 3;
    engine.Query = &query;
    TGndStream global;
    GndStream = &global;
    global.StartPos = 1;
    global.EndPos = f.t().StreamLast;
    global.Reset();
    // The global cursor is moved two words in, away from the start, so that a walk that used it or
    // reset it would show as a changed position.
    global.NextWord();
    global.NextWord();
    const std::int32_t at = global.WordPos;
    f.editor->ApplyToAllOccurrences(2, {1, 2}, {0, 0}, 1, "b", 0);
    EXPECT_EQ(global.WordPos, at);
    // The flags follow the lines passed in: 1 and 2 are set, 3 is not. The query's mode and text
    // number are overwritten as well, from 0 and 3 to 1 and 0.
    EXPECT_TRUE(engine.FirstResults().LineFlags[1]);
    EXPECT_TRUE(engine.FirstResults().LineFlags[2]);
    EXPECT_FALSE(engine.FirstResults().LineFlags[3]);
    EXPECT_EQ(query.QueryOptionBlock.Mode, 1);
    EXPECT_EQ(query.QueryOptionBlock.TextNo, 0);
    // The stream, the engine and its query are locals, so the globals must let go of them before
    // the test returns.
    GndStream = nullptr;
    RegisterSearchEngine(nullptr);
}

TEST(WordEditor, TheNewRowIsOfferedOnlyWhereTheRingHasRoom) {
    struct Case {
        std::int32_t pos;
        std::size_t rows;
        bool newRow;
    } cases[] = {{9, 254, false}, {8, 1, false}, {10, 254, true}, {1, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        EditFixture f;
        f.Select(1, c.pos);
        f.editor->Prepare();
        EXPECT_EQ(f.editor->Rows.Items.size(), c.rows);
        // The last row is empty when it is the new row. At position 8 it is empty as well, but
        // there it is the word's single rendering and not a new row.
        EXPECT_EQ(f.editor->Rows.Items.back().empty(), c.newRow || c.pos == 8);
        EXPECT_EQ(f.editor->Rows.Selected, static_cast<std::int32_t>(c.rows) - 1);
    }
}

TEST(WordEditor, BatchRunsShowNothingLogNothingAndLeaveDoubtfulWordsAlone) {
    EditFixture f;
    Settings.cntwrdOn = true;
    {
        TBatchScope batch;
        // One ring with two equal renderings and one with nothing but an empty one. Both would
        // bring up a message for a user; in a batch Apply just returns false.
        for (std::int32_t pos : {11, 8}) {  // [d, d] and a single empty rendering
            f.Select(1, pos, 2);
            f.editor->Prepare();
            const std::uint8_t r = f.editor->Validate("");
            EXPECT_FALSE(f.editor->Apply(r, true));
        }
        EXPECT_FALSE(f.editor->isVisible());
    }
    // The doubled ring is read back directly. Both "d" must still be there, as dropping one would
    // leave choices that point past it.
    TSubList S;
    S.line = 1;
    S.start = 7;
    f.t().GetRenderings(S);
    ASSERT_EQ(S.count, 2);
    EXPECT_EQ(S.renderings[0].text, "d");
    EXPECT_EQ(S.renderings[1].text, "d");
    EXPECT_TRUE(f.notes.messages.empty());
    EXPECT_FALSE(fs::exists(f.w.Path("gloss.log")));
}

TEST(WordEditor, TheEditLandsWherePreparedOrNowhere) {
    {
        SCOPED_TRACE("a click elsewhere and the SubList's mode before OK");
        EditFixture f;
        f.Select(1, 1);
        f.editor->Prepare();
        f.Select(2, 3, 2);
        Type(*f.editor, "b");
        f.editor->OkClick();
        EXPECT_EQ(f.ReadBack(1, 2).choices.at(1), 1);
        EXPECT_EQ(f.ReadBack(2, 2).choices.at(3), 0);
        ASSERT_EQ(f.Log().size(), 1u);
        EXPECT_TRUE(LogLineIs(f.Log()[0], 1, "SE\ta\tb"));
        EXPECT_EQ(f.host.calls.front(), "HideFocusFrame");
    }
    {
        SCOPED_TRACE("the line table changed while the dialog was open");
        EditFixture f;
        f.Select(1, 1);
        f.editor->Prepare();
        // Line number 1 is still valid but now belongs to another file. The editor has to compare
        // the name as well, or the rendering would go into the wrong list.
        f.t().Lines.Line(1).FileName = "second.wl";
        Type(*f.editor, "new");
        f.editor->OkClick();
        ASSERT_EQ(f.notes.messages.size(), 1u);
        EXPECT_EQ(f.notes.messages[0].text, "The line gloss is no longer loaded; nothing was stored.");
        // The name is put back so that both rings can be read and shown to be unchanged.
        f.t().Lines.Line(1).FileName = "gloss.wl";
        EXPECT_EQ(f.ReadBack(1, 2).ring, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(f.ReadBack(2, 2).ring, (std::vector<std::string>{"p", "q"}));
    }
    struct Refusal {
        QString typed;
        std::string message;
    } refusals[] = {
        {QString(256, QChar('x')), "The rendering is longer than 255 characters."},
        {QString::fromUtf8("λ"), "This line cannot hold the character λ."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        EditFixture f;
        f.Select(1, 1);
        f.editor->Prepare();
        f.editor->RichEdit->EditLine()->setText(r.typed);
        f.editor->OkClick();
        ASSERT_EQ(f.notes.messages.size(), 1u);
        EXPECT_EQ(f.notes.messages[0].text, r.message);
        EXPECT_EQ(f.ReadBack(1, 2).ring, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(f.editor->RichEdit->EditLine()->text(), r.typed) << "kept as typed";
    }
    // Root may write in spite of the folder's mode, so the refusal cannot be brought about when
    // the test runs as root.
    if (::geteuid() != 0) {
        SCOPED_TRACE("a text folder that cannot be written");
        EditFixture f;
        f.Select(1, 1);
        f.editor->Prepare();
        Type(*f.editor, "new");
        fs::permissions(f.w.TextDir(), fs::perms::owner_read | fs::perms::owner_exec);
        f.editor->OkClick();
        // The rights come back before the checks, so that a failed ASSERT does not leave a folder
        // the fixture cannot clear.
        fs::permissions(f.w.TextDir(), fs::perms::owner_all);
        ASSERT_EQ(f.notes.messages.size(), 1u);
        EXPECT_EQ(f.notes.messages[0].text,
                  "The renderings could not be saved: the folder " + f.w.TextDir() + " may not be written.");
        EXPECT_TRUE(f.editor->isVisible());
        EXPECT_EQ(f.editor->RichEdit->EditLine()->text(), QStringLiteral("new"));
        EXPECT_FALSE(fs::exists(f.w.Path("gloss.log")));
    }
}

TEST(WordEditor, PureRules) {
    // Modes 0 and 3 share one caption, and the file's extension is dropped from the name.
    EXPECT_EQ(EditCaption(0, "gloss.wl"), "Add/Edit   gloss");
    EXPECT_EQ(EditCaption(3, "gloss.wl"), "Add/Edit   gloss");
    EXPECT_EQ(EditCaption(1, "gloss.wl"), "Edit   gloss");
    EXPECT_EQ(EditCaption(2, "strong.wl"), "View   strong");
    std::vector<std::string> rows{"a", "b", "a", "", "", "c", "c", "c"};
    // The two "a" are found although "b" stands between them, so equal rows need not be
    // neighbours. The result tells whether any row was marked.
    EXPECT_TRUE(MarkDuplicates(rows));
    EXPECT_EQ(rows[0], "//a");
    EXPECT_EQ(rows[2], "//a");
    EXPECT_EQ(rows[1], "b");
    EXPECT_EQ(rows[3], "") << "empty rows are no duplicates";
    std::vector<std::string> single{"a", "b"};
    EXPECT_FALSE(MarkDuplicates(single));
}

} // namespace
} // namespace vlk::test
