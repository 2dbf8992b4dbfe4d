/*
 * Checks the link tables that tie character spans of a translation's verses (A) to word offsets of
 * the original text (B). The fixture writes a small text data file and loads it before a link
 * object uses it, since verse item numbers and the table size come from that data. Tests then
 * either start from InitEmpty or write a chunk file and Load it, edit or query the tables, and
 * compare entries, starts and saved bytes. In both tables the entries of all verses lie in one
 * array, and a starts array with one extra end value marks where each verse begins. The holder
 * tests go through TTxtLinkSet, which builds file names from a translation and a set name and
 * reports refused files through the notifier.
 */
#include "store/cTxtLink.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Notifier.h"
#include "store/UConvert.h"
#include "tests/support/TxtDataFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace vlk;
using namespace vlk::test;

namespace {

// GEN 1:1 comes first, so MAT 1:1 is verse item 1 and GEN lies before the tables.
TxtDataSpec Texts() {
    TxtDataSpec s;
    // The order fixes the verse item numbers used throughout: GEN 1:1 is 0, MAT 1:1 to 1:3 are 1
    // to 3, MAT 2:1 is 4 and LUC 1:1 is 5. Adding or moving a verse shifts the expected starts of
    // almost every test.
    s.verses = {{"GEN", "1", "1", "g"},          {"MAT", "1", "1", "the <b>book</b> of"},
                {"MAT", "1", "2", "Abraham begat"}, {"MAT", "1", "3", "and Judas"},
                {"MAT", "2", "1", "now when"},     {"LUC", "1", "1", "forasmuch"}};
    return s;
}

// Flattens entries field by field: an A entry takes three values (id, start, length), a B entry
// two (id, word offset). Values must fit 16 bits, as the cast would silently change larger ones.
std::string I16s(std::initializer_list<int> v) {
    TByteWriter w;
    for (int x : v) w.I16(static_cast<std::int16_t>(x));
    return w.Take();
}
std::string I32s(std::initializer_list<int> v) {
    TByteWriter w;
    for (int x : v) w.I32(x);
    return w.Take();
}

// Installs the recorder for the life of one test. The destructor clears the global pointer before
// rec is destroyed, so no later notification reaches a dead object.
struct RecNotifier {
    RecordingNotifier rec;
    RecNotifier() { SetNotifier(&rec); }
    ~RecNotifier() { SetNotifier(nullptr); }
};

// link keeps a plain pointer to data, so data is declared first and thereby destroyed last.
struct TxtLinkTest : ::testing::Test {
    TempProgramDir dir;
    RecNotifier note;
    TtxtData data;
    TTxtLink link;

    // Leaves link pointing at a file that does not exist yet; each test creates it or calls
    // InitEmpty.
    void SetUp() override {
        WriteTxtData(dir.File("translations/kjv.dat"), Texts());
        data.Dir = dir.Path() + "translations/";
        data.FileName = "kjv.dat";
        ASSERT_TRUE(data.Open());
        ASSERT_EQ(data.Load(), 0);
        link.Dir = data.Dir;
        link.FileName = "kjv_set.tlk";
        link.Data = &data;
    }
    // firstWord matters only where absolute word numbers are turned into offsets: with 100, word
    // 101 is offset 1.
    TLinkInfo Verse(int item, int firstWord = 100) {
        TLinkInfo v;
        v.Verse = item;
        v.FirstWord = firstWord;
        return v;
    }
    // A valid file: MAT 1:1 has spans of links 1 and 2, MAT 1:2 one span and word.
    ChunkFileSpec ValidFile() {
        // Starts of 0, 2, 3, 3 give MAT 1:1 entries 0 and 1, MAT 1:2 entry 2 and MAT 1:3 none.
        // That covers three verses while the text data has five from MAT 1:1 on, so loading this
        // file also exercises short tables.
        ChunkFileSpec f;
        f.kind = kKindTextLink;
        f.chunks = {Chunk(1000, kChunkScrambled, 40, std::string(8, '\0') + I32s({1}) + std::string(28, '\0')),
                    Chunk(1100, kChunkScrambled, 1, "<x/>"),
                    Chunk(5100, kChunkPlain, 4, I32s({0, 2, 3, 3})),
                    Chunk(5110, kChunkPlain, 6, I16s({1, 1, 3, 2, 5, 4, 7, 1, 7})),
                    Chunk(5200, kChunkPlain, 4, I32s({0, 2, 3, 3})),
                    Chunk(5210, kChunkPlain, 4, I16s({1, 0, 2, 1, 7, 0}))};
        return f;
    }
};

} // namespace

TEST_F(TxtLinkTest, SaveLoadRoundTripAndExactBytes) {
    ASSERT_TRUE(link.InitEmpty());
    EXPECT_EQ(link.FirstVerse, 1);
    EXPECT_EQ(link.AStarts.size(), 6u); // five verses from MAT 1:1, plus one
    ASSERT_TRUE(link.InsertA(Verse(1), {1, 1, 3}));
    ASSERT_TRUE(link.InsertA(Verse(1), {2, 5, 4}));
    ASSERT_TRUE(link.InsertA(Verse(2), {7, 1, 7}));
    ASSERT_TRUE(link.InsertB(Verse(1), {1, 0}));
    ASSERT_TRUE(link.InsertB(Verse(1), {2, 1}));
    ASSERT_TRUE(link.InsertB(Verse(2), {7, 0}));
    EXPECT_TRUE(link.Modified);
    // Saving strips the indentation after tags, so the reloaded XML is compared with the stripped
    // form and not with this string.
    link.XmlSource = u"<x>\n  <y/>\n</x>";
    ASSERT_TRUE(link.Save());
    EXPECT_FALSE(link.Modified);

    TTxtLink back;
    back.Dir = link.Dir;
    back.FileName = link.FileName;
    back.Data = &data;
    ASSERT_EQ(back.Load(), TLinkLoad::Ok);
    EXPECT_EQ(back.AEntries, link.AEntries);
    EXPECT_EQ(back.BEntries, link.BEntries);
    EXPECT_EQ(back.AStarts, link.AStarts);
    EXPECT_EQ(back.BStarts, link.BStarts);
    EXPECT_EQ(back.ALast, 2);
    EXPECT_EQ(back.BLast, 2);
    EXPECT_EQ(back.XmlText, Utf16ToUtf8(StripIndentAfterTags(link.XmlSource)));
    EXPECT_EQ(back.XmlSource, Utf8ToUtf16(back.XmlText));

    // Byte for byte, with the save time taken from the file itself.
    const std::string bytes = ReadFile(dir.File("translations/kjv_set.tlk"));
    // The slice below ends at byte 24 + 24 + 16 = 64; a shorter file must stop the test here.
    ASSERT_GT(bytes.size(), 64u);
    // The first 24 bytes precede the data of the first chunk. The next 24 are its leading fields,
    // rebuilt below as 8 + 4 + 12 bytes, and the 16 after them hold the two times.
    std::string times = bytes.substr(24 + 24, 16);
    // The expected chunk is built from plain bytes, so the slice is turned back to plain form
    // first.
    ScrambleBytes(times.data(), times.size());
    EXPECT_EQ(times.substr(0, 8), times.substr(8, 8)); // created = saved
    ChunkFileSpec f;
    f.kind = kKindTextLink;
    f.chunks = {Chunk(1000, kChunkScrambled, 40, std::string(8, '\0') + I32s({1}) + std::string(12, '\0') + times),
                Chunk(1100, kChunkScrambled, 1, back.XmlText),
                Chunk(5100, kChunkPlain, 4, I32s({0, 2, 3, 3, 3, 3})),
                Chunk(5110, kChunkPlain, 6, I16s({1, 1, 3, 2, 5, 4, 7, 1, 7})),
                Chunk(5200, kChunkPlain, 4, I32s({0, 2, 3, 3, 3, 3})),
                Chunk(5210, kChunkPlain, 4, I16s({1, 0, 2, 1, 7, 0}))};
    // Comparing whole files also pins the chunk order and the headers, which a load and save
    // through the same class could not show.
    EXPECT_EQ(bytes, ChunkFileBytes(f));
}

TEST_F(TxtLinkTest, LookupsAndVerseBounds) {
    WriteChunkFile(dir.File("translations/kjv_set.tlk"), ValidFile());
    ASSERT_EQ(link.Load(), TLinkLoad::Ok);
    EXPECT_EQ(link.AStarts, (std::vector<std::int32_t>{0, 2, 3, 3, 3, 3})); // short tables padded
    // The span {1, 1, 3} answers for positions 1 to 4 and {2, 5, 4} for 5 to 9, which is why 10
    // finds nothing.
    EXPECT_EQ(link.FindTransSpan(Verse(1), 4).Id, 1); // Start + Len still counts
    EXPECT_EQ(link.FindTransSpan(Verse(1), 6).Id, 2);
    EXPECT_EQ(link.FindTransSpan(Verse(1), 10).Id, kNoLinkId);
    EXPECT_EQ(link.FindIntWordRel(Verse(1, 100), 101), 2);
    // The id in the argument plays no part; only the position counts. 5 + 2 = 7 lies within the
    // span from 5 to 9, so link 2 is returned.
    EXPECT_EQ(link.FindSpanCover(Verse(1), {0, 5, 2}), 2);
    // The range 3 to 7 touches both spans but neither holds it whole, and the answer is then 0.
    EXPECT_EQ(link.FindSpanCover(Verse(1), {0, 3, 4}), 0);
    EXPECT_EQ(link.FindWord(Verse(2), {0, 0}), 7);
    EXPECT_TRUE(link.HasIdA(Verse(2), 7));
    EXPECT_FALSE(link.HasIdB(Verse(2), 1));
    // GEN lies before MAT 1:1, and a verse past the tables is no verse either.
    for (int item : {0, 6, 1000, -1}) {
        EXPECT_EQ(link.FindTransSpan(Verse(item), 1).Id, kNoLinkId) << item;
        EXPECT_EQ(link.FindIntWord(Verse(item), 0), kNoLinkId) << item;
        EXPECT_FALSE(link.InsertA(Verse(item), {1, 1, 1})) << item;
    }
    // The refused inserts left the three loaded entries alone; ALast is the index of the last
    // entry, not a count.
    EXPECT_EQ(link.ALast, 2);
}

TEST_F(TxtLinkTest, EditsKeepVersesApart) {
    ASSERT_TRUE(link.InitEmpty());
    // Verse 1 stays empty, so its start and that of verse 2 are both 0. This is where an insert
    // could slip into the wrong verse.
    for (int s : {3, 5, 7}) link.InsertA(Verse(2), {1, static_cast<std::int16_t>(s), 1});
    // A start before all others of its verse takes the verse's first slot.
    link.InsertA(Verse(2), {2, 1, 1});
    EXPECT_EQ(link.AEntries[0].Start, 1);
    EXPECT_EQ(link.AStarts, (std::vector<std::int32_t>{0, 0, 4, 4, 4, 4}));
    // Five entries in the verse before push the four of verse 2 from index 0 to 5, so every later
    // start must grow by five as well.
    for (int s : {1, 3, 5, 7, 9}) link.InsertA(Verse(1), {4, static_cast<std::int16_t>(s), 1});
    EXPECT_EQ(link.AStarts, (std::vector<std::int32_t>{0, 5, 9, 9, 9, 9}));
    // ClearVerseSpans has no argument and works on CurVerse, which must be set first.
    link.CurVerse = Verse(1);
    link.ClearVerseSpans();
    EXPECT_EQ(link.AStarts, (std::vector<std::int32_t>{0, 0, 4, 4, 4, 4}));
    EXPECT_EQ(link.ALast, 3);
    EXPECT_EQ(link.AEntries[3].Start, 7); // the next verse's entries stay

    // New ids: the smallest free one, none when all 999 are taken.
    link.InsertB(Verse(3), {1, 0});
    link.InsertB(Verse(3), {2, 1});
    link.InsertA(Verse(3), {4, 1, 1});
    // Ids 1, 2 and 4 are in use across the two tables, so the gap at 3 is taken rather than 5.
    link.NewLinkId(Verse(3));
    EXPECT_EQ(link.NewLink.Id, 3);
    EXPECT_EQ(link.NewLink.Verse, 3);
    // Filling one table is enough to use up the ids; the entries may all share word offset 0.
    for (int id = 1; id <= 999; ++id) link.InsertB(Verse(4), {static_cast<std::int16_t>(id), 0});
    link.NewLinkId(Verse(4));
    EXPECT_EQ(link.NewLink.Id, kNoLinkId);

    // Unpaired entries go; markers and pairs stay.
    link.InsertA(Verse(3), {2, 5, 1});
    link.InsertB(Verse(3), {-101, 4});
    // Before the call A holds ids 4 and 2, B holds 1, 2 and -101. Only 2 is in both; 1 and 4 have
    // no partner and go, while -101 stays although A lacks it.
    link.PurgeUnpaired(Verse(3));
    // Tables are indexed by item minus FirstVerse, so verse 3 is at 2. Its first B entry was id 1
    // and is now id 2.
    EXPECT_EQ(link.BEntries[static_cast<std::size_t>(link.BStarts[2])].Id, 2);
    EXPECT_FALSE(link.HasIdB(Verse(3), 1));
    EXPECT_FALSE(link.HasIdA(Verse(3), 4));
    EXPECT_TRUE(link.HasIdB(Verse(3), -101));
}

// Positions count from 1, in bytes of the marked-up text, and both ends are inclusive. In the
// first case "<b>" fills 5 to 7, so the word runs from 8 to 11.
TEST(TxtLinkWordSpan, StopsAtDelimitersAndPassesMarkup) {
    struct Case {
        const char* text;
        int pos, first, last;
    } cases[] = {
        {"the <b>book</b> of", 9, 8, 11},  // the word next to "<b>" starts after it
        {"the <b>book</b> of", 11, 8, 11},
        {"wo<i>r</i>d here", 1, 1, 11},    // markup inside a word keeps it whole
        {"hello", 1, 1, 5},                 // text ends
        {"hello", 5, 1, 5},
        {"say! no", 2, 1, 3},               // "!" ends a word but does not start one
        {"a, b", 2, 2, 1},                  // on a delimiter: empty
        {"x\xB7y", 3, 3, 3},
    };
    for (const Case& c : cases) {
        const auto [f, l] = TTxtLink::WordSpan(c.text, c.pos);
        // An empty span is recognised only by first being greater than last; the exact pair is
        // left open.
        if (c.first > c.last) {
            EXPECT_GT(f, l) << c.text << " @" << c.pos;
        } else {
            EXPECT_EQ(f, c.first) << c.text << " @" << c.pos;
            EXPECT_EQ(l, c.last) << c.text << " @" << c.pos;
        }
    }
}

TEST_F(TxtLinkTest, AddSpanMergesOnlyAcrossOneBlank) {
    ASSERT_TRUE(link.InitEmpty());
    std::vector<std::string> messages;
    link.EditorMessage = [&](const std::string& m) { messages.push_back(m); };
    // No link has been started with NewLinkId, so the call only reports the missing id and adds
    // nothing.
    link.AddTransSpan("a b", 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"(idInfoNew.nId=-1"}));
    EXPECT_EQ(link.ALast, -1);

    const std::string blank = "Abraham begat Isaac";
    link.NewLinkId(Verse(2));
    link.AddTransSpan(blank, 1);
    // Position 10 is inside "begat" (9 to 13). Only the blank at 8 parts it from "Abraham" (1 to
    // 7), so the existing span grows to length 13 instead of a second entry being added.
    link.AddTransSpan(blank, 10);
    ASSERT_EQ(link.ALast, 0);
    EXPECT_EQ(link.AEntries[0], (TLinkSpan{1, 1, 13}));
    link.AddTransSpan(blank, 3); // already covered
    EXPECT_EQ(link.ALast, 0);

    const std::string comma = "Judas, and";
    link.NewLinkId(Verse(3));
    link.AddTransSpan(comma, 1);
    // "Judas" ends at 5 and "and" starts at 8. A comma and a blank lie between, so the spans stay
    // separate.
    link.AddTransSpan(comma, 8);
    EXPECT_EQ(link.AStarts[3] - link.AStarts[2], 2);

    link.NewLink.FirstWord = 100;
    // Words are given by absolute number and stored relative to FirstWord: 102 - 100 = 2. The
    // repeated call must not add a duplicate.
    link.AddIntWordNew(102);
    link.AddIntWordNew(102);
    link.AddIntWordNew(100 + 40000); // beyond 16 bits: not added
    EXPECT_EQ(link.BLast, 0);
    EXPECT_EQ(link.BEntries[0], (TLinkWord{1, 2}));
}

TEST_F(TxtLinkTest, DamagedFilesAreRefusedWholeAndOnce) {
    TTxtLinkSet set;
    set.SetFiles(data.Dir, "set", {"", "kjv.dat"});
    const std::string path = dir.File("translations/kjv_set.tlk");
    WriteChunkFile(path, ValidFile());
    set.OpenTextLinks(1);
    ASSERT_NE(set.LinksAt(1), nullptr);
    const std::string valid = ChunkFileBytes(ValidFile());

    // k indexes the chunks of ValidFile: 2 and 3 are the starts and entries of A, 4 and 5 those of
    // B. Each case thus differs from a loadable file in one place.
    auto withChunk = [&](std::size_t k, ChunkSpec c) {
        ChunkFileSpec f = ValidFile();
        f.chunks[k] = std::move(c);
        return ChunkFileBytes(f);
    };
    struct Case {
        std::string name, bytes;
    } cases[] = {
        {"wrong kind", [&] { auto f = ValidFile(); f.kind = kKindTextData; return ChunkFileBytes(f); }()},
        {"no chunks", [&] { auto f = ValidFile(); f.chunks.clear(); return ChunkFileBytes(f); }()},
        {"cut in header", valid.substr(0, 8)},
        {"cut in chunk header", valid.substr(0, 12 + 6)},
        {"cut in data", valid.substr(0, valid.size() - 3)},
        {"wrong size", withChunk(3, Chunk(5110, kChunkPlain, 4, I16s({1, 1, 2, 5, 7, 1})))},
        {"decreasing start", withChunk(2, Chunk(5100, kChunkPlain, 4, I32s({0, 2, 1, 3})))},
        {"last start not count", withChunk(2, Chunk(5100, kChunkPlain, 4, I32s({0, 2, 3, 2})))},
        {"negative first start", withChunk(4, Chunk(5200, kChunkPlain, 4, I32s({-1, 2, 3, 3})))},
        {"entries without starts", withChunk(2, Chunk(5100, kChunkPlain, 4, ""))},
    };
    // Each damaged file is loaded into an object that already holds good links. A failed Load must
    // keep the old entries, so nothing may be replaced until the whole file has passed, and it
    // must leave the file on disk untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.bytes);
        TTxtLink* before = set.LinksAt(1);
        const auto a = before->AEntries;
        EXPECT_EQ(before->Load(), TLinkLoad::Damaged);
        EXPECT_EQ(before->AEntries, a);
        EXPECT_EQ(before->ALast, 2);
        EXPECT_EQ(ReadFile(path), c.bytes);
    }

    // Through the holder: told once, naming the file; the slot takes nothing.
    WriteFile(path, valid.substr(0, 30));
    // Changing the set name makes slot 1 want kjv_other.tlk, so the object loaded from kjv_set.tlk
    // no longer fits. The second open meets the same refused file and must stay silent.
    set.SetName = "other";
    WriteFile(dir.File("translations/kjv_other.tlk"), valid.substr(0, 30));
    set.OpenTextLinks(1);
    set.OpenTextLinks(1);
    EXPECT_EQ(set.LinksAt(1), nullptr); // never keeps another file's links
    ASSERT_EQ(note.rec.messages.size(), 1u);
    EXPECT_EQ(note.rec.messages[0].text, "The text-link file \"kjv_other.tlk\" was not loaded: it is damaged.");
    EXPECT_TRUE(set.WasRefused("kjv_other.tlk"));
}

TEST_F(TxtLinkTest, NegativeGroupHeaderStandsAloneAndOddIdsLoad) {
    ChunkFileSpec f = ValidFile();
    // A group header announcing data it does not have, then an entry id of -110.
    f.chunks.insert(f.chunks.begin(), ChunkSpec{static_cast<std::uint16_t>(-2100), kChunkPlain, 1000, 100, "", std::nullopt});
    // The inserted header moved every chunk up by one, so the A entries are now at 4 instead of 3.
    f.chunks[4] = Chunk(5110, kChunkPlain, 6, I16s({1, 1, 3, -110, 5, 4, 7, 1, 7}));
    WriteChunkFile(dir.File("translations/kjv_set.tlk"), f);
    ASSERT_EQ(link.Load(), TLinkLoad::Ok);
    EXPECT_EQ(link.AEntries[1].Id, -110);
    EXPECT_EQ(link.FindTransSpan(Verse(1), 6).Id, kNoLinkId); // neither link nor marker
}

TEST_F(TxtLinkTest, RandomDamageNeverCrashes) {
    const std::string valid = ChunkFileBytes(ValidFile());
    // The fixed seed repeats the same damage in every run, so a failure can be reproduced.
    std::mt19937 rng(18);
    const std::string path = dir.File("translations/kjv_set.tlk");
    for (int round = 0; round < 400; ++round) {
        std::string b = valid;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<char>(rng());
        // About a third of the rounds also cut the file, to any length from 0 to one byte short.
        if (rng() % 3 == 0) b.resize(rng() % b.size());
        WriteFile(path, b);
        TTxtLink l;
        l.Dir = link.Dir;
        l.FileName = link.FileName;
        l.Data = &data;
        // Refusal is a fine outcome here. Files that still load are driven through lookups and
        // edits, with items -1 to 7 reaching past both ends of the valid range 1 to 5. There are
        // no expectations; the test passes by running to its end.
        if (l.Load() != TLinkLoad::Ok) continue;
        for (int v = -1; v < 8; ++v) {
            l.FindTransSpan(Verse(v), 3);
            l.FindIntWord(Verse(v), 1);
            l.NewLinkId(Verse(v));
            l.PurgeUnpaired(Verse(v));
            l.ClearVerseSpans();
        }
    }
}

TEST_F(TxtLinkTest, HolderDropsStaleObjects) {
    WriteChunkFile(dir.File("translations/kjv_set.tlk"), ValidFile());
    WriteTxtData(dir.File("translations/web.dat"), Texts());
    TTxtLinkSet set;
    set.SetFiles(data.Dir, "set", {"", "kjv.dat"});
    set.OpenTextLinks(0); // unnamed slot
    EXPECT_EQ(set.DataAt(0), nullptr);
    set.OpenTextLinks(1);
    ASSERT_NE(set.LinksAt(1), nullptr);
    EXPECT_EQ(set.LinksAt(1)->ALast, 2);

    // Another translation in the slot: the old links go although the new one has none.
    set.SetFiles(data.Dir, "set", {"", "web.dat"});
    // Both translations have the same verses, so leftover kjv links would look plausible. ALast of
    // -1 shows they are gone, and six starts show that empty tables were set up for the new text.
    set.OpenTextLinks(1);
    ASSERT_NE(set.LinksAt(1), nullptr);
    EXPECT_EQ(set.LinksAt(1)->FileName, "web_set.tlk");
    EXPECT_EQ(set.LinksAt(1)->ALast, -1);
    EXPECT_EQ(set.LinksAt(1)->AStarts.size(), 6u);

    // Another original text (set name): same translation, new file name.
    set.SetFiles(data.Dir, "set", {"", "kjv.dat"});
    set.OpenTextLinks(1);
    EXPECT_EQ(set.LinksAt(1)->ALast, 2);
    // Only the set name changes, so the holder has to compare the link file name too, not just the
    // translation.
    set.SetName = "ot";
    set.OpenTextLinks(1);
    EXPECT_EQ(set.LinksAt(1)->FileName, "kjv_ot.tlk");
    EXPECT_EQ(set.LinksAt(1)->ALast, -1);

    // Text data without MAT 1:1: the link file is refused with its own reason.
    TxtDataSpec noMat;
    // Link tables begin at MAT 1:1, so without that verse there is nothing to anchor even a valid
    // link file to.
    noMat.verses = {{"MRK", "1", "1", "x"}};
    WriteTxtData(dir.File("translations/mk.dat"), noMat);
    WriteChunkFile(dir.File("translations/mk_set.tlk"), ValidFile());
    set.SetName = "set";
    set.SetFiles(data.Dir, "set", {"", "mk.dat", "gone.dat"});
    set.OpenTextLinks(1);
    set.OpenTextLinks(2); // missing text data: silent
    EXPECT_EQ(set.LinksAt(1), nullptr);
    EXPECT_EQ(set.LinksAt(2), nullptr);
    // Slot 1 gives the only message; the absent text data of slot 2 adds none.
    ASSERT_EQ(note.rec.messages.size(), 1u);
    EXPECT_EQ(note.rec.messages[0].text,
              "The text-link file \"mk_set.tlk\" was not loaded: its text data has no MAT 1:1.");
}

TEST_F(TxtLinkTest, KeysForLukeAndExactVerses) {
    TVerseRef luke;
    luke.BookCode = "LUK";
    luke.Chapter = 1;
    luke.Verse = 1;
    // The reference says LUK but the text data spells the book LUC. The key has to carry the
    // spelling of the data to be found there.
    const tbcvs key = RefToTxtKey(data.Index, luke);
    EXPECT_EQ(key, (tbcvs{"LUC", "1", "1"}));
    EXPECT_EQ(LocateTxtKey(data.Index, key), 5);
    EXPECT_EQ(TxtKeyAt(data.Index, 5), key);
    // A missing verse does not fall back to its chapter's first verse.
    EXPECT_EQ(LocateTxtKey(data.Index, {"MAT", "1", "9"}), -1);
    // Missing chapters give -1 as well, and the next line shows that letter case in the book name
    // is ignored.
    EXPECT_EQ(LocateTxtKey(data.Index, {"MAT", "3", "1"}), -1);
    EXPECT_EQ(LocateTxtKey(data.Index, {"mat", "2", "1"}), 4);
}
