// The settings dialog's logic without its window: moves of the selected
// lines, testaments of texts and the state of preset files.
#include "platform/core/Files.h"
#include "shell/USettingsStore.h"
#include "shell/ufSettings.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vlk {
namespace {

namespace fs = std::filesystem;

// Each item starts checked, so a test about check marks clears the ones it needs cleared.
TLineItems Lines(std::initializer_list<const char*> names) {
    TLineItems items;
    for (const char* n : names) items.push_back({n, true});
    return items;
}

// Drops the check marks, so a comparison with the result covers spelling and order alone.
std::vector<std::string> Names(const TLineItems& items) {
    std::vector<std::string> r;
    for (const TLineItem& i : items) r.push_back(i.Name);
    return r;
}

// Each case starts again from TR, a, b. A target of -1 and one beyond the end both append, and 0
// gives the same list as 1 because place 0 belongs to the main line. A refused name, whether empty
// or a duplicate, must leave the list exactly as it was.
TEST(SettingsLogic, InsertNeverBeforeTheMainLineTwiceOrPastTwenty) {
    const struct {
        const char* name;
        int target;
        bool done;
        std::vector<std::string> result;
    } cases[] = {
        {"c", -1, true, {"TR", "a", "b", "c"}},
        {"c", 99, true, {"TR", "a", "b", "c"}},
        {"c", 1, true, {"TR", "c", "a", "b"}},
        {"c", 0, true, {"TR", "c", "a", "b"}},  // a drop over the main line goes after it
        {"A", 2, false, {"TR", "a", "b"}},      // already selected, in any letter case
        {"", 1, false, {"TR", "a", "b"}},
    };
    for (const auto& c : cases) {
        TLineItems items = Lines({"TR", "a", "b"});
        EXPECT_EQ(InsertLine(items, c.name, true, c.target), c.done) << c.name << c.target;
        EXPECT_EQ(Names(items), c.result) << c.name << c.target;
    }
    // One line plus MaxSelectedLines - 1 insertions must give 20, so this also fixes the value of
    // the constant. The name l20 is not in the list yet, which means only the cap can refuse it,
    // not the check for duplicates.
    TLineItems full = Lines({"TR"});
    for (int i = 1; i < MaxSelectedLines; ++i) ASSERT_TRUE(InsertLine(full, "l" + std::to_string(i), true, -1));
    EXPECT_EQ(full.size(), 20u);
    EXPECT_FALSE(InsertLine(full, "l20", true, -1));
    EXPECT_EQ(full.size(), 20u);
}

TEST(SettingsLogic, TheMainLineNeitherMovesNorGoes) {
    const struct {
        int from, target;
        bool done;
        std::vector<std::string> result;
    } moves[] = {
        {2, 1, true, {"TR", "b", "a", "c"}},
        {1, -1, true, {"TR", "b", "c", "a"}},  // no item under the pointer: the last place
        {3, 0, false, {"TR", "a", "b", "c"}},  // never over the main line
        {0, 2, false, {"TR", "a", "b", "c"}},  // the main line is not dragged
        {2, 2, false, {"TR", "a", "b", "c"}},
    };
    for (const auto& m : moves) {
        TLineItems items = Lines({"TR", "a", "b", "c"});
        // Unchecks b, the one line the loop below expects unchecked wherever the move has put it.
        // A move that swapped names but left the marks in place would fail here: after 2>1 the
        // cleared mark has to be at index 1.
        items[2].Checked = false;
        EXPECT_EQ(MoveLine(items, m.from, m.target), m.done) << m.from << ">" << m.target;
        EXPECT_EQ(Names(items), m.result) << m.from << ">" << m.target;
        // The check mark travels with its line.
        for (const TLineItem& i : items) EXPECT_EQ(i.Checked, i.Name != "b") << i.Name;
    }
    // An index of -1 means the last line: with TR and a it removes a. Once TR is the last line as
    // well as the main one, the same call is refused.
    TLineItems items = Lines({"TR", "a"});
    EXPECT_FALSE(RemoveLine(items, 0));
    EXPECT_TRUE(RemoveLine(items, -1));
    EXPECT_EQ(Names(items), (std::vector<std::string>{"TR"}));
    EXPECT_FALSE(RemoveLine(items, -1));

    // With nothing checked the main line gets the mark. With a checked already, the list is left
    // alone and TR stays unchecked.
    TLineItems none = {{"TR", false}, {"a", false}};
    EnsureOneCheckedIn(none);
    EXPECT_TRUE(none[0].Checked);
    EXPECT_FALSE(none[1].Checked);
    TLineItems one = {{"TR", false}, {"a", true}};
    EnsureOneCheckedIn(one);
    EXPECT_FALSE(one[0].Checked);
}

// The results combine as bits: 1 for NT, 2 for OT, and 3 for both. The comparison is
// case-sensitive, so "nt" gives 0. An empty coverage counts as both only when the name is empty
// too; with a name it gives 0.
TEST(SettingsLogic, TestamentOfACoverage) {
    EXPECT_EQ(TestamentOfCoverage("TR", "NT"), 1);
    EXPECT_EQ(TestamentOfCoverage("WLC", "OT"), 2);
    EXPECT_EQ(TestamentOfCoverage("Both", "ALL"), 3);
    EXPECT_EQ(TestamentOfCoverage("", ""), 3);
    EXPECT_EQ(TestamentOfCoverage("Odd", "nt"), 0);
    EXPECT_EQ(TestamentOfCoverage("None", ""), 0);
}

// The list holds two spellings of one name, with the lower-case one first. A single search that
// ignored case would return 0 for "NT", so the exact match has to be tried over the whole list
// before the loose one.
TEST(SettingsLogic, OnePresetItemTickedForThePresetInUse) {
    const std::vector<std::string> names{"nt", "NT", "OT"};
    const struct {
        const char* active;
        int index;
    } cases[] = {
        {"NT", 1},       // the spelling in use wins over a file differing in case only
        {"Nt", 0},       // else the first equal without regard to case
        {"ot", 2},
        {"Study", -1},   // deleted: nothing ticked
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ActivePresetIndex(names, c.active), c.index) << c.active;
}

TEST(SettingsLogic, PresetFilesMissingDamagedOrSound) {
    test::TempProgramDir dir;
    const std::string user = SettingsDir();
    fs::create_directories(user);
    std::ofstream(user + "Sound.pre") << "[OrgTxt]\n1=TR\n";
    std::ofstream(user + "Empty.pre");
    // The length is given because a string built from the bare literal would end at the zero byte.
    // The 15 bytes are 9 for the section line, then 1=T, the zero, R and the line end.
    std::ofstream(user + "Nul.pre", std::ios::binary) << std::string("[OrgTxt]\n1=T\0R\n", 15);
    // A folder under the preset's name is there but cannot be read as a file, so it counts as
    // damaged and not as missing. An empty file, in contrast, is sound.
    fs::create_directories(user + "Folder.pre");
    const struct {
        const char* name;
        TPresetState state;
    } cases[] = {{"Sound", TPresetState::Ok},       {"Empty", TPresetState::Ok},
                 {"Nul", TPresetState::Damaged},    {"Folder", TPresetState::Damaged},
                 {"Gone", TPresetState::Missing},   {"../Sound", TPresetState::Missing}};
    for (const auto& c : cases) EXPECT_EQ(PresetFileState(c.name), c.state) << c.name;
    EXPECT_EQ(PresetStateMessage("Nul", TPresetState::Damaged), "Nul.pre is damaged and was not loaded.");
    EXPECT_EQ(PresetStateMessage("Gone", TPresetState::Missing), "Gone.pre could not be found.");
    // Reading a preset's text creates nothing.
    EXPECT_EQ(PresetTextName("Sound", "x"), "TR");
    // A missing preset gives back the caller's default, and the next check makes sure that asking
    // did not leave a new file behind.
    EXPECT_EQ(PresetTextName("Gone", "x"), "x");
    EXPECT_FALSE(fs::exists(user + "Gone.pre"));
}

} // namespace
} // namespace vlk
