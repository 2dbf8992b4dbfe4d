#include "store/UVerseRef.h"

#include "store/UChunks.h"
#include "store/UWordGP.h"
#include "store/cIntLin.h"
#include "tests/support/GsFixture.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

using namespace vlk;
using vlk::test::LoadedTranslation;
using vlk::test::TinyTranslation;
using vlk::test::TranslationBuilder;

namespace {

TVerseRef Ref(const char* code, int chapter, int verse, char part = ' ') {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    r.VersePart = part;
    return r;
}

std::string Show(const TVerseRef& r) {
    return r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse) +
           (r.VersePart == ' ' ? "" : std::string(1, r.VersePart));
}

// A versification from chapter records and the sample books, installed as CalcPos[n].
class TableScope {
public:
    TableScope(int n, const std::vector<TChapterRec>& recs, const vlk::test::BkSpec& books = vlk::test::SampleBooks())
        : n_(n), old_(CalcPos[n]) {
        const std::string gdi = vlk::test::GdiBytes(recs);
        TByteReader r(gdi);
        cp.ReadChapterTable(r, static_cast<std::int64_t>(recs.size()));
        cp.LoadBookText(vlk::test::BkText(books));
        CalcPos[n] = &cp;
    }
    ~TableScope() { CalcPos[n_] = old_; }
    TCalcpos cp;

private:
    int n_;
    TCalcpos* old_;
};

TChapterRec Rec(int book, int chapter, int verses, std::int32_t start) {
    TChapterRec r;
    r.Book = static_cast<std::uint8_t>(book);
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verses = static_cast<std::uint8_t>(verses);
    r.Start = start;
    return r;
}

// Sample books: 1 GEN, 2 EXO, 3 MAT, 4 MRK, 5 LUK, 6 JHN.
std::vector<TChapterRec> WholeBibleTable() {
    return {Rec(1, 1, 31, 1), Rec(1, 2, 25, 100), Rec(2, 1, 22, 200), Rec(3, 1, 25, 300),
            Rec(3, 2, 23, 400), Rec(4, 1, 45, 500), Rec(6, 1, 51, 600)};
}

} // namespace

TEST(VerseRef, PacksFifteenBytesAndBack) {
    TVerseRef r = Ref("JHN", 12, -2, 'b');
    r.BookAbbrev = "John";
    r.BookNo = 43;
    std::uint8_t b[15];
    PackVerseRef(r, b);
    const std::uint8_t want[15] = {4, 'J', 'o', 'h', 'n', 0, 3, 'J', 'H', 'N', 43, 12, 0xFE, 0xFF, 'b'};
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 15), std::vector<std::uint8_t>(want, want + 15));
    TVerseRef back;
    ASSERT_TRUE(UnpackVerseRef(b, back));
    EXPECT_EQ(back, r);
}

TEST(VerseRef, ParseRefAndParseRefDots) {
    TableScope books(1, WholeBibleTable());
    struct Case {
        bool dots;
        const char* text;
        bool ok;
        const char* want;
    };
    const Case cases[] = {
        {false, "jhn 3:16", true, "JHN 3:16"},
        {false, "JHN3:16", true, "JHN 3:16"},       // as another instance sends it
        {false, "JHN 3:16b", true, "JHN 3:16"},     // letter after the verse ignored
        {false, "JHN 3:", true, "JHN 3:1"},
        {false, "JHN 3:x", true, "JHN 3:1"},
        {false, "JHN", true, "MAT 1:1"},
        {false, "", true, "MAT 1:1"},
        {false, "JHN 3", true, "JHN 1:1"},          // no colon: the code only
        {false, "JHN:3", true, "JHN 1:1"},          // colon not after the fourth character
        {false, "luc 2:1", false, ""},              // stored as LUK in the tables
        {false, "LUK 2:1", true, "LUK 2:1"},
        {false, "XYZ 1:1", false, ""},              // not a book of any table
        {false, "../ 1:1", false, ""},
        {false, "JHN 256:1", false, ""},
        {false, "JHN 255:1", true, "JHN 255:1"},
        {false, "JHN 3:32768", false, ""},
        {false, "JHN 3:99999999999", false, ""},
        {false, "JHN x3:16", false, ""},
        {false, "JHN 3 :16", false, ""},
        {false, "JHN -3:16", false, ""},
        {true, "JHN.3:16", true, "JHN 3:16"},
        {true, "jhn.3:16", true, "JHN 3:16"},
        {true, "JHN 3:16", true, "MAT 1:1"},        // first "." not the fourth character
        {true, "JH.3:16", true, "MAT 1:1"},
        {true, "JHN.3", true, "JHN 1:1"},
        {true, "JHN.3:16b", false, ""},             // the whole rest must be the verse
        {true, "JHN.3:", false, ""},
        {true, "JHN.:16", false, ""},
        {true, "JHN.300:1", false, ""},
        {true, "JHN.3:-5", true, "JHN 3:-5"},
        {true, "XYZ.3:16", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TVerseRef r = Ref("EXO", 9, 9, 'c');
        r.BookAbbrev = "Ex";
        r.BookNo = 2;
        const TVerseRef before = r;
        const bool ok = c.dots ? ParseRefDots(c.text, r) : ParseRef(c.text, r);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r, before);
            continue;
        }
        EXPECT_EQ(Show(Ref(r.BookCode.str().c_str(), r.Chapter, r.Verse)), c.want);
        // The other fields stay.
        EXPECT_EQ(r.BookAbbrev.str(), "Ex");
        EXPECT_EQ(r.BookNo, 2);
        EXPECT_EQ(r.VersePart, 'c');
    }
}

TEST(VerseRef, ParseRefFieldsAndLeadingNumber) {
    TVerseRef r = Ref("EXO", 9, 9);
    ASSERT_TRUE(ParseRefFields(tbcvs{"mat", "", ""}, r));
    EXPECT_EQ(Show(r), "mat 1:1");
    ASSERT_TRUE(ParseRefFields(tbcvs{"JOHN", "21", "25"}, r));
    EXPECT_EQ(Show(r), "JOH 21:25");
    for (const tbcvs& bad : {tbcvs{"MAT", "x", "1"}, tbcvs{"MAT", "256", "1"}, tbcvs{"MAT", "1", "40000"}}) {
        SCOPED_TRACE(bad.Chapter + ":" + bad.Verse);
        EXPECT_FALSE(ParseRefFields(bad, r));
        EXPECT_EQ(Show(r), "JOH 21:25");
    }
    for (auto [text, want] : {std::pair{"16", 16}, std::pair{"16b", 16}, std::pair{"", 1}, std::pair{"b16", 1},
                              std::pair{"007", 7}, std::pair{"99999999999", 2147483647}})
        EXPECT_EQ(LeadingNumber(text), want) << text;
}

TEST(VerseRef, CopyRefAndRefTextLong) {
    TVerseRef r = Ref("LUC", 3, 4, 'a');
    r.BookAbbrev = "Luke";
    r.BookNo = 42;
    TVerseRef c = CopyRef(r);
    EXPECT_EQ(c.BookCode.str(), "LUK");
    c.BookCode = "LUC";
    EXPECT_EQ(c, r);
    EXPECT_EQ(CopyRef(Ref("MAT", 1, 1)), Ref("MAT", 1, 1));

    TableScope books(2, WholeBibleTable());
    EXPECT_EQ(RefTextLong(2, Ref("JHN", 12, 7)), "John  12:  7");
    EXPECT_EQ(RefTextLong(2, Ref("MAT", 1, 123)), "Matthew   1:123");
}

TEST(VerseRef, AbsVerseNumber) {
    TableScope t1(1, WholeBibleTable());
    struct Case { TVerseRef ref; std::int32_t want; };
    for (const Case& c : {Case{Ref("MAT", 1, 1), 1}, Case{Ref("mat", 1, 7), 7}, Case{Ref("MAT", 2, 1), 26},
                          Case{Ref("MRK", 1, 3), 25 + 23 + 3}, Case{Ref("JHN", 1, 1), 25 + 23 + 45 + 1},
                          Case{Ref("GEN", 1, 1), 7958}, Case{Ref("EXO", 1, 2), 7957 + 31 + 25 + 2},
                          Case{Ref("MAT", 3, 1), 0},   // chapter not in the table
                          Case{Ref("MAT", 1, 26), 0},  // past the chapter's 25 verses: not MAT 2:1's key
                          Case{Ref("MAT", 1, 0), 0},
                          Case{Ref("LUK", 1, 1), 0},   // book without chapters
                          Case{Ref("XYZ", 1, 1), 0}}) {
        SCOPED_TRACE(Show(c.ref));
        EXPECT_EQ(AbsVerseNumber(c.ref), c.want);
    }
    {
        // Translation 1 covers only the Old Testament: no keys that collide with the NT's.
        TableScope ot(1, {Rec(1, 1, 31, 1), Rec(1, 2, 25, 100)});
        EXPECT_EQ(AbsVerseNumber(Ref("GEN", 1, 1)), 0);
        EXPECT_EQ(AbsVerseNumber(Ref("GEN", 2, 1)), 0);
        // An installed reference versification is used whatever translation 1 is.
        TCalcpos& whole = t1.cp;
        AbsVerseVersification = &whole;
        EXPECT_EQ(AbsVerseNumber(Ref("GEN", 2, 1)), 7957 + 31 + 1);
        EXPECT_EQ(AbsVerseNumber(Ref("MAT", 2, 1)), 26);
        AbsVerseVersification = nullptr;
    }
}

TEST(VerseRef, TranslationRoundTripPassagePositionPassage) {
    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b, 3);
    ASSERT_TRUE(t.initialized);
    ASSERT_LT(t.text.GDLast, 2048);
    const char* codes[] = {"", "GEN", "EXO", "MAT"};
    for (const auto& [key, pos] : b.markers) {
        SCOPED_TRACE(key);
        int book = 0, chapter = 0, verse = 0;
        char part = 0;
        std::sscanf(key.c_str(), "%d:%d:%d%c", &book, &chapter, &verse, &part);
        const TVerseRef ref = Ref(codes[book], chapter, verse);
        // A split verse is found at its first part.
        const std::int32_t want = part == 'b' ? b.markers.at(key.substr(0, key.size() - 1) + "a") : pos;
        EXPECT_EQ(RefToPos(3, ref), want);
        EXPECT_EQ(RefToPosTrans(3, ref), want);
        for (std::int32_t p : {pos, pos + 1, pos + 2}) {
            const TVerseRef back = PosToRef(3, p);
            EXPECT_EQ(Show(back), Show(ref));
            EXPECT_EQ(back.VersePart, ' ');
        }
        const TVerseRef back = PosToRef(3, pos);
        EXPECT_EQ(back.BookAbbrev.str(), t.calcpos.Books[book].Abbrev.str());
        EXPECT_EQ(back.BookNo, book);
    }
    // A verse the chapter lacks: the chapter's first verse, not MAT 1:3.
    EXPECT_EQ(RefToPos(3, Ref("GEN", 2, 3)), b.markers.at("1:2:1"));
    // A chapter the table lacks: the search runs in the last chapter.
    EXPECT_EQ(RefToPos(3, Ref("MAT", 9, 2)), b.markers.at("3:2:2"));
    // A book the table lacks: book 1.
    EXPECT_EQ(RefToPos(3, Ref("XYZ", 2, 2)), b.markers.at("1:2:2"));
    // Before the first marker there is no verse.
    EXPECT_EQ(PosToRef(3, 0).Verse, -1);
    // Text slots that hold nothing.
    EXPECT_EQ(RefToPos(4, Ref("GEN", 1, 1)), 0);
    EXPECT_EQ(PosToRef(4, 5).Verse, -1);
}

TEST(VerseRef, OriginalTextRoundTripPassagePositionPassage) {
    // The word-number stream of a translation has the original text's marker
    // layout; used here as a text stream held in memory.
    const TranslationBuilder b = TinyTranslation();
    TIntLinScope store;
    store->Stream.assign(b.gd.begin(), b.gd.end());
    store->StreamLast = static_cast<std::int32_t>(b.gd.size()) - 1;
    store->Stream.push_back(65001);
    store->Stream.push_back(16384);
    const std::string gdi = vlk::test::GdiBytes(b.chapters);
    TByteReader r(gdi);
    ASSERT_TRUE(store->Calcpos->ReadChapterTable(r, static_cast<std::int64_t>(b.chapters.size())));
    store->Calcpos->LoadBookText(vlk::test::BkText(vlk::test::SampleBooks()));

    const char* codes[] = {"", "GEN", "EXO", "MAT"};
    for (const auto& [key, pos] : b.markers) {
        SCOPED_TRACE(key);
        int book = 0, chapter = 0, verse = 0;
        char part = 0;
        std::sscanf(key.c_str(), "%d:%d:%d%c", &book, &chapter, &verse, &part);
        const TVerseRef ref = Ref(codes[book], chapter, verse, part ? part : ' ');
        const std::int32_t want = part == 'b' ? b.markers.at(key.substr(0, key.size() - 1) + "a") : pos;
        EXPECT_EQ(RefToPos(0, ref), want);
        for (std::int32_t p : {pos, pos + 2}) EXPECT_EQ(Show(PosToRef(0, p)), Show(ref));
    }
    EXPECT_EQ(RefToPos(0, Ref("GEN", 2, 3)), b.markers.at("1:2:1"));
    EXPECT_EQ(RefToPos(0, Ref("MAT", 2, 7)), b.markers.at("3:2:1")); // last chapter, no such verse
    EXPECT_EQ(PosToRef(0, 0).Verse, -1);
    EXPECT_EQ(RefTextLong(0, Ref("MAT", 1, 2)), "Matthew   1:  2");
}

// The tiny text stream file written into dir and loaded; LoadGs's faults.
int LoadTinyText(const vlk::test::TempProgramDir& dir, TintLin& s) {
    s.DataDir = TintLin::DataDirFor(dir.Path());
    s.PendingTextName = "Tiny";
    s.PendingTextDir = s.DataDir + "Tiny/";
    vlk::test::WriteGs(dir.File("interlinear/Tiny/Tiny.gs"), vlk::test::TinyGs());
    return s.LoadGs();
}

TEST(VerseRef, OriginalTextFromAStreamFileRoundTrip) {
    vlk::test::TempProgramDir dir;
    TIntLinScope s;
    ASSERT_EQ(LoadTinyText(dir, *s), 0);
    ASSERT_EQ(s->StreamLast, vlk::test::kTinyStreamLast);

    struct Case { TVerseRef ref; std::int32_t marker; std::vector<std::int32_t> inside; };
    const Case cases[] = {
        {Ref("MAT", 1, 1), 1, {1, 2, 3, 5}},   {Ref("MAT", 1, 2), 6, {6, 9, 11}}, {Ref("MAT", 1, 3), 12, {15}},
        {Ref("MAT", 2, 1), 16, {16, 19}},      {Ref("MAT", 2, 2, 'a'), 20, {20, 23}},
        {Ref("MAT", 2, 2, 'b'), 24, {24, 26, 28}}, {Ref("MAT", 2, 3), 29, {31}},
        {Ref("MRK", 1, 1), 32, {32, 35}},      {Ref("MRK", 1, 2), 36, {36, 39, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.ref));
        // A split verse is found at its first part.
        EXPECT_EQ(RefToPos(0, c.ref), c.ref.VersePart == 'b' ? 20 : c.marker);
        for (std::int32_t p : c.inside) {
            const TVerseRef back = PosToRef(0, p);
            EXPECT_EQ(Show(back), Show(c.ref)) << p;
            EXPECT_EQ(back.BookNo, c.ref.BookCode.str() == "MAT" ? 1 : 2);
        }
    }
    EXPECT_EQ(RefToPos(0, Ref("MAT", 1, 4)), 1);  // verse 4 not in MAT 1: not MRK or the end
    EXPECT_EQ(RefToPos(0, Ref("mrk", 1, 2)), 36);
}

// A passage asked for by name is held only when its own verse is there: not
// the chapter's first verse, not the next chapter's or book's verse, not the
// last chapter of the table.
TEST(VerseRef, TextHoldsOnlyTheVersesItHas) {
    vlk::test::TempProgramDir dir;
    TIntLinScope s;
    ASSERT_EQ(LoadTinyText(dir, *s), 0);
    // MAT 1: 1 2 3; MAT 2: 1 2a 2b 3; MRK 1: 1 2 (the text's last verse).
    struct Case { TVerseRef ref; bool held; };
    const Case cases[] = {
        {Ref("MAT", 1, 1), true},  {Ref("MAT", 1, 3), true},  {Ref("MAT", 2, 2, 'b'), true}, {Ref("mrk", 1, 2), true},
        {Ref("MAT", 1, 4), false}, {Ref("MAT", 2, 4), false}, {Ref("MAT", 3, 1), false},      {Ref("MRK", 1, 3), false},
        {Ref("MRK", 2, 1), false}, {Ref("GEN", 1, 1), false}, {Ref("MAT", 1, 0), false},      {Ref("MAT", 1, -1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(TextHoldsVerse(*s, c.ref), c.held) << Show(c.ref);
}

// A range end on a verse or chapter the text lacks ends on the last verse
// before it in that chapter or book; a verse the text holds keeps RefToPos.
TEST(VerseRef, RangeEndOnAMissingVerseKeepsTheChapterBeforeIt) {
    vlk::test::TempProgramDir dir;
    TIntLinScope s;
    ASSERT_EQ(LoadTinyText(dir, *s), 0);
    // MAT 1: 1@1 2@6 3@12; MAT 2: 1@16 2a@20 2b@24 3@29; MRK 1: 1@32 2@36.
    struct Case { TVerseRef ref; std::int32_t end; };
    const Case cases[] = {
        {Ref("MAT", 1, 3), 12},  {Ref("MAT", 1, 4), 12},  {Ref("MAT", 1, 200), 12}, {Ref("MAT", 2, 2), 20},
        {Ref("MAT", 2, 9), 29},  {Ref("MAT", 7, 1), 29},  {Ref("MRK", 1, 5), 36},   {Ref("MRK", 2, 1), 36},
        {Ref("MAT", 1, 1), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RangeEndToPos(0, c.ref), c.end) << Show(c.ref);
    // A range start keeps the rule of going to a passage.
    EXPECT_EQ(RefToPos(0, Ref("MAT", 1, 4)), 1);

    const TranslationBuilder b = TinyTranslation();
    LoadedTranslation t(b, 3);
    ASSERT_TRUE(t.initialized);
    EXPECT_EQ(RangeEndToPos(3, Ref("GEN", 1, 9)), b.markers.at("1:1:3"));
    EXPECT_EQ(RangeEndToPos(3, Ref("GEN", 4, 1)), b.markers.at("1:2:2"));
    EXPECT_EQ(RangeEndToPos(3, Ref("MAT", 2, 27)), b.markers.at("3:2:2"));
    EXPECT_EQ(RangeEndToPos(3, Ref("MAT", 1, 3)), RefToPos(3, Ref("MAT", 1, 3)));
    EXPECT_EQ(RangeEndToPos(3, Ref("XYZ", 1, 3)), RefToPos(3, Ref("XYZ", 1, 3)));
}
