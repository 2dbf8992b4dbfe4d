// The sample program folder as the program will meet it: every file loads
// through the store's own loaders, and a few facts of the texts survive the
// trip from the readable sources.
#include "platform/core/Cp1252.h"
#include "platform/core/IniStore.h"
#include "sample/writers/DataFiles.h"
#include "sample/writers/Notes.h"
#include "store/CBookRef.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/UmemoNote.h"
#include "store/Unotes.h"
#include "store/cIntLin.h"
#include "tests/support/SampleText.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace vlk;
using namespace vlk::test;

namespace {

const std::string kProgram = VLK_SAMPLE_DATA_DIR;

} // namespace

TEST(SampleData, GreekTextLoadsWholeWithJohnOneOne) {
    LoadedText t(kProgram, "TR", "Parsing.wl");
    ASSERT_EQ(t.gsFaults, 0);
    ASSERT_EQ(t.mainMissing, 0);
    EXPECT_EQ(t.lineMissing, std::vector<std::int32_t>(5, 0));

    const TCalcpos& cp = *t.s->Calcpos;
    ASSERT_EQ(cp.BookCount, 1);
    EXPECT_EQ(cp.Books[1].Code.str(), "JHN");
    EXPECT_EQ(cp.Books[1].Testament, 'B');
    EXPECT_EQ(cp.LastChapter, 0);
    EXPECT_EQ(cp.Chapters[0].Verses, 18);

    // John 1:1 has 17 words and 8 distinct Strong's numbers.
    const std::vector<std::int32_t> words = t.VerseWords(Ref("JHN", 1, 1));
    ASSERT_EQ(words.size(), 17u);
    std::set<std::string> strongs;
    for (std::int32_t p : words) strongs.insert(t.Shown(kStrong, p));
    EXPECT_EQ(strongs.size(), 8u);
    EXPECT_TRUE(strongs.contains("G3056"));

    const std::int32_t first = words[0];
    Twlistrec main;
    t.s->GetEntry(0, t.Word(first), main);
    EXPECT_EQ(t.Drawn(0, main.text), "Ἐν");
    EXPECT_EQ(t.Shown(kGloss, first), "In");
    EXPECT_EQ(t.Drawn(kLemma, t.Shown(kLemma, first)), "ἐν");
    EXPECT_EQ(t.Shown(kParsing, first), "PREP");
    EXPECT_EQ(t.Shown(kTranslit, first), "En");

    // λόγος (the fifth word) is stored with a plain sigma, its ring holds four glosses.
    const std::int32_t logos = words[4];
    t.s->GetEntry(0, t.Word(logos), main);
    EXPECT_EQ(main.text.back(), 's');
    EXPECT_EQ(t.Drawn(0, main.text), "λόγοσ");
    TSubList ring;
    ring.line = kGloss;
    ring.start = t.Word(logos);
    t.s->GetRenderings(ring);
    ASSERT_EQ(ring.count, 4);
    EXPECT_EQ(ring.renderings[3].text, "reason");

    // The word count of the whole passage.
    std::int32_t count = 0;
    for (std::int32_t p = 1; p <= t.s->StreamLast; ++p) {
        const std::uint16_t c = t.Word(p);
        if (c >= 65000) ++p; // the companion word
        else if (c < 64000) ++count;
    }
    EXPECT_EQ(count, 253);
}

TEST(SampleData, ChoicesFollowTheMarksOfTheSources) {
    LoadedText t(kProgram, "TR", "Parsing.wl");
    ASSERT_EQ(t.gsFaults, 0);
    // ἐγένετο: the ring's first rendering in 1:3, choices 1, 2, 3 set later.
    struct Case { int verse; std::uint8_t choice; const char* shown; };
    const Case cases[] = {{3, 0, "came into being"}, {10, 1, "was made"}, {14, 2, "became"}, {17, 3, "came"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verse);
        std::int32_t p = -1;
        for (std::int32_t w : t.VerseWords(Ref("JHN", 1, c.verse)))
            if (p < 0 && t.Drawn(0, t.s->Entries[0][t.Word(w)].text) == "ἐγένετο") p = w;
        ASSERT_GE(p, 0);
        EXPECT_EQ(t.Choice(kGloss, p), c.choice);
        EXPECT_EQ(t.Shown(kGloss, p), c.shown);
    }
    // "*was" on the first rendering of the ring still sets choice 0.
    const std::vector<std::int32_t> v1 = t.VerseWords(Ref("JHN", 1, 1));
    EXPECT_EQ(t.Choice(kGloss, v1[14]), 0);
    EXPECT_EQ(t.Choice(kGloss, v1[2]), 0);
    // Positions that hold no word are never chosen.
    EXPECT_EQ(t.Choice(kGloss, 0), NoChoice);
    EXPECT_EQ(t.Choice(kGloss, RefToPos(0, Ref("JHN", 1, 2))), NoChoice);
}

// Real word lists carry a chosen rendering at each occurrence; so does the
// sample, in every line of both texts.
TEST(SampleData, EveryWordCarriesAChoiceInEveryLine) {
    struct Text { const char* name; const char* parsing; };
    for (const Text& x : {Text{"TR", "Parsing.wl"}, Text{"WLC", "P_WHM.wl"}}) {
        SCOPED_TRACE(x.name);
        LoadedText t(kProgram, x.name, x.parsing);
        ASSERT_EQ(t.gsFaults, 0);
        int words = 0, unchosen = 0;
        for (std::int32_t p = 1; p <= t.s->StreamLast; ++p) {
            const std::uint16_t c = t.Word(p);
            if (c >= 65000) ++p; // the companion word
            if (c >= 64000) continue;
            ++words;
            for (int L = kGloss; L <= kTranslit; ++L) unchosen += t.Choice(L, p) == NoChoice;
        }
        EXPECT_GT(words, 50);
        EXPECT_EQ(unchosen, 0);
    }
    // So the factory presets need not show never-chosen fields: the option stays off.
    for (const char* preset : {"NT.pre", "OT.pre"})
        EXPECT_FALSE(IniStore(kProgram + "Default.ini/" + preset).ReadBool("LineOption", "ShowNonEntries", false))
            << preset;
}

// The help pages the program opens are in the folder, as is the page each
// line's description links to, and every link between the pages leads to a page.
TEST(SampleData, HelpPagesAndTheirLinksAreThere) {
    namespace fs = std::filesystem;
    const fs::path help = fs::path(kProgram) / "help";
    std::vector<std::string> topics = {"index.html", "main.html", "settings.html", "search.html",
                                       "InterlinearEdit.html", "StrongNotes.html", "DatabaseInfo/DataBaseInfo.html",
                                       "AddHebrewSupport/index.html"};
    for (auto [text, parsing] : {std::pair{"TR", "Parsing.wl"}, std::pair{"WLC", "P_WHM.wl"}}) {
        LoadedText t(kProgram, text, parsing);
        for (int L = kGloss; L <= kTranslit; ++L) {
            EXPECT_FALSE(t.s->Lines.Line(L).helpFP.empty()) << text << " line " << L;
            topics.push_back(t.s->Lines.Line(L).helpFP);
        }
    }
    for (const std::string& topic : topics) EXPECT_TRUE(fs::is_regular_file(help / topic)) << topic;

    const std::regex href(R"(href="([^"#]*)(#[^"]*)?")");
    int pages = 0, links = 0;
    for (const auto& e : fs::recursive_directory_iterator(help)) {
        if (e.path().extension() != ".html") continue;
        ++pages;
        const std::string html = writers::ReadFile(e.path().string());
        EXPECT_NE(html.find("<title>"), std::string::npos) << e.path();
        for (auto m = std::sregex_iterator(html.begin(), html.end(), href); m != std::sregex_iterator(); ++m) {
            const std::string target = (*m)[1];
            if (target.empty() || target.find(':') != std::string::npos) continue;
            ++links;
            EXPECT_TRUE(fs::is_regular_file(e.path().parent_path() / target)) << e.path() << " -> " << target;
        }
    }
    EXPECT_EQ(pages, 14);
    EXPECT_GT(links, 30);
}

TEST(SampleData, HebrewTextStartsWithBereshit) {
    LoadedText t(kProgram, "WLC", "P_WHM.wl");
    ASSERT_EQ(t.gsFaults, 0);
    ASSERT_EQ(t.mainMissing, 0);
    EXPECT_EQ(t.lineMissing, std::vector<std::int32_t>(5, 0));
    EXPECT_EQ(t.s->Lines.Line(0).lng, "hebrew");
    EXPECT_TRUE(t.s->Lines.Line(0).RightToLeft);
    EXPECT_EQ(t.s->Lines.Line(kParsing).SpecialId, 1); // the line the morphology decoder reads
    EXPECT_EQ(t.s->Calcpos->Books[1].Testament, 'A');

    const std::vector<std::int32_t> words = t.VerseWords(Ref("GEN", 1, 1));
    ASSERT_EQ(words.size(), 7u);
    const std::int32_t first = words[0];
    EXPECT_EQ(t.Shown(kStrong, first), "H7225");
    const std::string stored = t.s->Entries[0][t.Word(first)].text;
    EXPECT_EQ(stored, "b\xCC\xC0r\xC5" "aw\xD1\xC4ih");
    // Letter, shin or sin dot, dagesh, vowel: the order of the sources, not NFC.
    EXPECT_EQ(t.Drawn(0, stored), "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA");
    EXPECT_EQ(t.Drawn(kLemma, t.Shown(kLemma, first)), "\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA");
    EXPECT_EQ(t.Shown(kParsing, first), "Pp\xB7ncfsa");

    // "*one | first" on the last word of 1:5 sets choice 0.
    const std::vector<std::int32_t> v5 = t.VerseWords(Ref("GEN", 1, 5));
    ASSERT_FALSE(v5.empty());
    EXPECT_EQ(t.Choice(kGloss, v5.back()), 0);
    EXPECT_EQ(t.Shown(kGloss, v5.back()), "one");
}

TEST(SampleData, TranslationVersesReadAsPrinted) {
    test::InstalledTranslation kjv(kProgram + "KJV.t/", "KJV", 1);
    ASSERT_EQ(kjv.calcposErrors, 0);
    ASSERT_TRUE(kjv.initialized);
    EXPECT_EQ(kjv.calcpos.Books[0].BookName, "King James Version (1769)");
    EXPECT_EQ(kjv.VerseText(Ref("JHN", 1, 1)),
              "In the beginning was the Word, and the Word was with God, and the Word was God.");
    // Italics become toggle bytes on the words beside them; brackets join their words.
    EXPECT_EQ(kjv.VerseText(Ref("GEN", 1, 4)),
              "And God saw the light, that \x19it was\x19 good: and God divided the light from the darkness.");
    EXPECT_EQ(kjv.VerseText(Ref("JHN", 1, 14)),
              "And the Word was made flesh, and dwelt among us, (and we beheld his glory, the glory as of the only "
              "begotten of the Father,) full of grace and truth.");
    EXPECT_EQ(kjv.VerseText(Ref("JHN", 1, 18)).substr(0, 17), "No man hath seen ");
}

TEST(SampleData, BookNamesAndNotes) {
    TbookRef books;
    books.PrgDir = kProgram;
    books.Load();
    EXPECT_EQ(books.BKS1List.size(), 66u);
    EXPECT_EQ(books.BookName("jhn"), "John");
    EXPECT_EQ(TbookRef::ValueOf(books.BKAList, "Gn"), "GEN");

    TCalcpos table = writers::BookTableOf({"GEN", "JHN"});
    Tnotes notes;
    notes.Kind = 'N';
    notes.DBDir = kProgram + "Notes.N";
    notes.BookTable = &table;
    notes.Ref = Ref("JHN", 1, 14);
    notes.SetOpen(true);
    notes.ReadNote();
    EXPECT_TRUE(notes.Found);
    EXPECT_EQ(notes.NoteText.substr(0, 10), "eskenosen,");

    writers::MemoryRichSink sink;
    TmemoNote strong;
    strong.DBDir = kProgram + "Notes.S";
    strong.FolderPrefix = "G";
    strong.FilePrefix = "G";
    strong.Ext = "txt";
    strong.RichEdit = &sink;
    strong.LoadNote(3056);
    ASSERT_TRUE(strong.Found);
    const std::vector<TRichLine> lines = sink.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][0], (TRichRun{"logos", 0, true, false}));
    bool green = false;
    for (const TRichRun& r : lines[1]) green = green || (r.Text == "G3004" && r.Colour == TmemoNote::StrongColour);
    EXPECT_TRUE(green);
}
