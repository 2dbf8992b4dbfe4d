// The lexicon import's state machine with a recording note editor, and the
// small text rules of the lexicon tools.
#include "tools/ufExtraFunctionsLex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vlk;

namespace {

// Takes the place of the note window. An entry is opened, filled line by line and then saved;
// saving does not close it, only LeaveEditMode does.
struct RecordingEditor : ILexNoteEditor {
    std::map<std::string, std::vector<std::string>> saved;  // label -> lines
    std::vector<std::string> log;
    std::vector<std::string> editing;
    std::string label;
    bool open = false;
    int leaves = 0;
    bool failSave = false;

    // Labels carry no leading zeros: 'H' and 1 give "H1". Clearing drops the lines of an entry
    // that was never saved, so they cannot run into the next note.
    void OpenEntry(char letter, std::int32_t n) override {
        label = std::string(1, letter) + std::to_string(n);
        editing.clear();
        open = true;
    }
    void AddLine(const std::string& line) override {
        // Fails the test when the import adds a line before opening an entry or after leaving edit
        // mode.
        EXPECT_TRUE(open);
        editing.push_back(line);
    }
    bool SaveNote() override {
        // A refused save leaves the map as it was, so saved holds successful saves only.
        if (failSave) return false;
        saved[label] = editing;
        return true;
    }
    void LeaveEditMode() override {
        open = false;
        ++leaves;
    }
    void Log(const std::string& line) override { log.push_back(line); }
};

// Feeds until the import refuses a line. Finish runs in either case, because the last entry may
// have no "$$T" to end it.
void Import(RecordingEditor& e, const std::string& file) {
    TLexImport import(e);
    for (const std::string& line : TLexImport::SplitLines(file))
        if (!import.Feed(line)) break;
    import.Finish();
}

using Lines = std::vector<std::string>;

} // namespace

TEST(LexImport, EntriesWithJumpsMissingEndAndBothPhrases) {
    // Entry 1 plain, entry 2 without "$$T", entry 4 refers to 0123 twice over
    // one line with both phrases, entry 5 splits its body after the parentheses.
    const std::string file =
        " \\00001/\r\n"
        " 1 ab\r\n"
        " a father\r\n"
        "\r\n"
        " father, 2 times.\r\n"
        " $$T0000001\r\n"
        " \\00002/\r\n"
        " 2 ab\r\n"
        "\r\n"
        " unfinished\r\n"
        " \\00004/\r\n"
        " 4 gd\r\n"
        "\r\n"
        " a word, 123, like (x; 45); then 45, ending 123\r\n"
        " see HEBREW 0123\r\n"
        " see GREEK and see HEBREW for 45\r\n"
        " this line is passed over\r\n"
        " $$T0000004\r\n"
        " \\00005/\r\n"
        " 5 he\r\n"
        "\r\n"
        " (a; b); c 77\r\n"
        " see HEBREW 077.\r\n"
        " $$T0000005\r\n";
    RecordingEditor e;
    Import(e, file);
    // Two counts are kept. At header 4 the number after the last header would be 3, and at the end
    // of entry 4 the number after the last finished entry would be 2, since H2 was never finished.
    EXPECT_EQ(e.log, (Lines{"no $$T: H2", "3 <>2 4", "2 <> 4"}));
    // Counted instead of read with [], which would itself create an empty H2.
    ASSERT_EQ(e.saved.count("H2"), 0u);
    // A body without ";" outside parentheses goes whole into the place of the rest, and the first
    // part stays empty; hence the three empty lines before it.
    EXPECT_EQ(e.saved["H1"], (Lines{"H1 ab", "a father", "", "", "", "father, 2 times."}));
    // 0123 gives 123 with "H"; both phrases add 45 twice, "G" first, and the
    // first pair wins; the 123 that ends the body stays.
    EXPECT_EQ(e.saved["H4"], (Lines{"H4 gd", "", "a word, H123, like (x; G45);", "", "then G45, ending 123"}));
    // The ";" inside parentheses does not split; the rest starts two characters on.
    EXPECT_EQ(e.saved["H5"], (Lines{"H5 he", "", "(a; b);", "", "c 77"}));
    // Going from one entry to the next does not leave edit mode; it is left once, at the end.
    EXPECT_EQ(e.leaves, 1);
    EXPECT_FALSE(e.open);
}

TEST(LexImport, TheRestAfterTheSemicolonKeepsEveryCharacter) {
    // Only a blank right after the ";" is dropped; a text character there belongs to the rest.
    const struct { const char* body; Lines note; } cases[] = {
        {"a;b", {"H1 x", "", "a;", "", "b"}},
        {"a;bc", {"H1 x", "", "a;", "", "bc"}},
        {"a; bc", {"H1 x", "", "a;", "", "bc"}},
        {"a;  b", {"H1 x", "", "a;", "", " b"}},
        {"a;", {"H1 x", "", "a;", "", ""}},
    };
    // Each note has five lines: heading, blank, first part, blank, rest. With two blanks after the
    // ";" one remains in the rest, and a ";" at the very end still splits, leaving an empty rest.
    for (const auto& c : cases) {
        RecordingEditor e;
        Import(e, std::string("\\00001/\n1 x\n\n") + c.body + "\n$$T\n");
        EXPECT_EQ(e.saved["H1"], c.note) << c.body;
    }
}

TEST(LexImport, LastEntryWithoutEndMarkIsFinishedOnceAtTheEndOfTheFile) {
    RecordingEditor e;
    Import(e, "\\00001/\n1 x\n\nbody 5 text\nsee HEBREW 05\n");
    // The reference "05" loses its zero and matches the 5 in the body, although the "see" line
    // comes after it: the body is renumbered only when the entry ends.
    EXPECT_EQ(e.saved["H1"], (Lines{"H1 x", "", "", "", "body H5 text"}));
    EXPECT_TRUE(e.log.empty());
    // An entry "$$T" ended is not finished again at the end of the file.
    RecordingEditor f;
    Import(f, "\\00001/\n1 x\n\nbody\n$$T\n");
    EXPECT_EQ(f.saved["H1"].size(), 5u);
    EXPECT_TRUE(f.log.empty());
}

TEST(LexImport, MoreThan21ReferencesAreCutAndLogged) {
    std::string file = "\\00007/\n7 x\n\n";
    std::string body;
    // Builds 101 to 122, each with a blank before and a comma after, so that each could be
    // renumbered, the last one included.
    for (int i = 1; i <= 22; ++i) body += " " + std::to_string(100 + i) + ",";
    file += "refs" + body + "\n";
    for (int i = 1; i <= 22; ++i) file += "see GREEK " + std::to_string(100 + i) + "\n";
    file += "$$T\n";
    RecordingEditor e;
    Import(e, file);
    // The order shows when each line is logged: the first at the header, the second while the
    // "see" lines are read, the third when the entry ends.
    EXPECT_EQ(e.log, (Lines{"1 <>2 7", "more than 21 references: H7", "1 <> 7"}));
    // The body is the last line of the note. 121 is the 21st reference and gets its "G"; 122 is
    // the 22nd and stays a bare number.
    const std::string saved = e.saved["H7"].back();
    EXPECT_NE(saved.find(" G121,"), std::string::npos);
    EXPECT_NE(saved.find(" 122,"), std::string::npos);
    EXPECT_EQ(saved.find("G122"), std::string::npos);
}

TEST(LexImport, HeaderWithoutNumberStopsAndKeepsWhatWasSaved) {
    RecordingEditor e;
    TLexImport import(e);
    const Lines lines = {"\\00001/", "1 x", "", "b", "$$T", "\\0ab12x", "\\00003/"};
    bool ok = true;
    // Feed stands before "&& ok" on purpose: the other way round, the first false would skip the
    // remaining calls, and the test could not show that lines after the error are ignored.
    for (const std::string& l : lines) ok = import.Feed(l) && ok;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(import.Stopped());
    EXPECT_NE(import.ErrorText().find("line 6"), std::string::npos);
    EXPECT_EQ(e.log.back(), import.ErrorText());
    EXPECT_EQ(e.saved.size(), 1u);
    // Finish is not called in this test, so the stop itself must have left edit mode.
    EXPECT_FALSE(e.open);
    EXPECT_EQ(e.label, "H1");  // the header after the error was not read
}

TEST(LexImport, FailedSaveStops) {
    RecordingEditor e;
    e.failSave = true;
    TLexImport import(e);
    // The save is tried at "$$T", so that is the line that stops the import.
    for (const char* l : {"\\00001/", "1 x", "", "b", "$$T"}) import.Feed(l);
    EXPECT_TRUE(import.Stopped());
    EXPECT_TRUE(import.ErrorText().empty());  // the editor reported the failed save itself
    EXPECT_EQ(e.log, (Lines{"The note H1 could not be saved."}));
    EXPECT_FALSE(import.Feed("\\00002/"));
    EXPECT_EQ(import.SavedCount(), 0);
}

TEST(LexRules, LastNumberOfLine) {
    struct Case {
        const char* line;
        bool found;
        const char* number;
    } cases[] = {
        {"see GREEK 3056", true, "3056"},
        {"see HEBREW 0123", true, "123"},
        {"see HEBREW 00123.", true, "0123"},  // one "0" only
        {"see GREEK 5, 12.", true, "12"},
        {"see GREEK (1) x", true, "(1"},      // from the blank before, as scanned
        {"see GREEK", false, ""},
        {"0123;see-HEBREW", false, ""},       // no blank before the number
    };
    for (const Case& c : cases) {
        std::string n;
        EXPECT_EQ(LastNumberOfLine(c.line, n), c.found) << c.line;
        // The number is compared only when one was found; what n holds otherwise is left open.
        if (c.found) {
            EXPECT_EQ(n, c.number) << c.line;
        }
    }
}

TEST(LexRules, Renumbering) {
    // 45 is listed under both letters, and the first pair in the list decides, so it becomes G45.
    const std::vector<TLexReference> refs = {{"123", 'H'}, {"45", 'G'}, {"45", 'H'}};
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a 123, b", "a H123, b"},
        {"(123) (45;", "(H123) (G45;"},
        {"123 start", "123 start"},
        {"end 123", "end 123"},
        {"x 1234 y 12 z", "x 1234 y 12 z"},
        {"a123 b", "a123 b"},
        {"a 45: 45. 45x", "a G45: G45. 45x"},
        {"", ""},
    };
    // A number changes only as a whole and with a fitting character on both sides. At the very
    // start or end of the text one side is missing, so "123 start" and "end 123" stay, as do 1234
    // and 45x.
    for (const Case& c : cases) EXPECT_EQ(RenumberReferences(c.in, refs), c.out) << c.in;
}

TEST(LexRules, SemicolonOutsideParentheses) {
    EXPECT_EQ(FirstSemicolonOutsideParens("(a; b); c"), 6u);
    EXPECT_EQ(FirstSemicolonOutsideParens("a; (b; c)"), 1u);
    // The first ")" ends the parentheses however many were opened, so the ";" at index 4 already
    // counts as outside.
    EXPECT_EQ(FirstSemicolonOutsideParens("((a); b"), 4u);  // parentheses do not nest
    // An unclosed "(" hides each ";" after it.
    EXPECT_EQ(FirstSemicolonOutsideParens("(a; b"), std::string::npos);
}

TEST(LexRules, Headers) {
    bool ok = false;
    EXPECT_TRUE(IsLexHeader("\\08674/"));
    EXPECT_EQ(LexHeaderNumber("\\08674/", ok), 8674);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(IsLexHeader("\\08674"));
    EXPECT_FALSE(IsLexHeader("\\18674/"));
    EXPECT_FALSE(IsLexHeader("x08674/"));
    // Only ok tells that the number is unusable; the returned value is not looked at.
    LexHeaderNumber("\\0ab12x", ok);
    EXPECT_FALSE(ok);
    LexHeaderNumber("\\0 12 x", ok);
    EXPECT_FALSE(ok);
}

TEST(LexRules, WigramKeyNormalisation) {
    struct Case {
        const char* in;
        bool ok;
        const char* out;
    } cases[] = {
        {"book.5", true, "book.05"},     {"book.123", true, "book.123"}, {"Bk.007", true, "Bk.07"},
        {"a.0", true, "a.00"},           {"a.-5", true, "a.-05"},        {"book.x", false, ""},
        {"book", false, ""},             {"book.", false, ""},           {"a.b.3", false, ""},
        {"a.99999999999", false, ""},    {"a.5 ", false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        // The number is padded to at least two digits after any sign: 5 gives 05, 007 gives 07, -5
        // gives -05, and 123 stays. A second dot, a trailing blank or a number too large for an
        // int is refused.
        EXPECT_EQ(NormaliseWigramKey(c.in, out), c.ok) << c.in;
        // A refused key must leave the caller's string as it was, which the preset "untouched"
        // makes visible.
        EXPECT_EQ(out, c.ok ? c.out : "untouched") << c.in;
    }
}

TEST(LexRules, KeyFileTable) {
    std::vector<std::string> log;
    TKeyFileTable t;
    t.Parse("Gen.01\tx\tfirst\r\ngen.01\ty\tsecond\r\nExo.02\t\tthird\tfour\tfive\r\nlone\n", log);
    // The second "gen.01" is counted as a record although Find, which ignores case, returns the
    // first.
    EXPECT_EQ(t.Count(), 4u);
    ASSERT_NE(t.Find("GEN.01"), nullptr);
    EXPECT_EQ(t.Find("GEN.01")->Fields[2], "first");
    // An empty field is stored as "_", and so is one the line does not have, as "lone" shows
    // below.
    EXPECT_EQ(t.Find("exo.02")->Fields[1], "_");
    EXPECT_EQ(t.Find("exo.02")->Fields[3], "four");
    EXPECT_EQ(t.Find("LONE")->Fields[2], "_");
    // Find does not pad the number, so callers have to normalise a key before looking it up.
    EXPECT_EQ(t.Find("Gen.1"), nullptr);
    EXPECT_EQ(log, (Lines{"KKW.txt line 3: fields past the fourth ignored"}));

    std::string big;
    // Keys run from k0 to k9002. Records count from 0 and the last one kept is 9000, so 9001 fit
    // and k9001 and k9002 are the two lines reported.
    for (int i = 0; i < 9003; ++i) big += "k" + std::to_string(i) + "\tx\tr" + std::to_string(i) + "\n";
    log.clear();
    // Parsing again replaces the table: k9000 would not fit if the four earlier records were still
    // there.
    t.Parse(big, log);
    EXPECT_EQ(t.Count(), TKeyFileTable::MaxRecords);
    EXPECT_NE(t.Find("k9000"), nullptr);
    EXPECT_EQ(t.Find("k9001"), nullptr);
    EXPECT_EQ(log, (Lines{"KKW.txt: 2 lines past record 9000 not read"}));
}
