/*
 * Writes a complete small program folder for tests and reads single lists back out of it. One
 * generated stream underlies the rest: it is written as the text itself, gives each list's choices
 * their length and is rebuilt when a list is read back, so one longVerse value has to run through
 * all of these calls. WriteToolsProgram ties the writers together and ends with the factory
 * settings and preset. ReadToolsLine loads a list through the store, and Rendering then resolves a
 * word from the copied entries and choices.
 */
#include "tests/support/ToolsFixture.h"

#include "platform/core/IniStore.h"
#include "sample/writers/Notes.h"
#include "sample/writers/TextStream.h"
#include "sample/writers/WordLists.h"
#include "store/cIntLin.h"
#include "tests/support/TranslationFixture.h"
#include "tests/support/TxtDataFixture.h"

#include <filesystem>
#include <stdexcept>

namespace vlk::test {

namespace {

// Bases to which the variant or category number is added: kCat + 5 is 64115. Both lie above 64000,
// so the verse helper doesn't count these codes as words.
constexpr std::uint16_t kVar = 64400, kCat = 64110;

} // namespace

ToolsStream ToolsFixtureStream(int longVerse) {
    writers::TStreamBuilder b;
    ToolsStream s;
    auto verse = [&](const char* book, int chapter, int v, std::vector<std::uint16_t> codes) {
        ToolsStream::Verse rec{book, chapter, v, b.Verse(v), {}};
        for (std::uint16_t c : codes) {
            // The position is taken before Code writes the word, so it names the word itself.
            // Codes from 64000 up enter the stream but not words: MAT 1:2 has six codes and four
            // word positions.
            if (c < 64000) rec.words.push_back(b.NextPosition());
            b.Code(c);
        }
        s.verses.push_back(rec);
    };
    b.Chapter(1, 1);
    verse("GEN", 1, 1, {1, 2, 3});
    verse("GEN", 1, 2, {4, kCat + 5, 5});
    verse("GEN", 1, 3, {6});
    b.Chapter(1, 2);
    verse("GEN", 2, 1, {1, kCat + 6, 7});
    b.Chapter(2, 1);
    verse("MAT", 1, 1, {10, 11, 12});
    verse("MAT", 1, 2, {13, kVar + 1, 14, kVar + 2, 14, 15});
    verse("MAT", 1, 3, {64010, kVar + 1, 16, 64011, 17, kCat + 0, 18, kCat + 1, 19});
    b.Chapter(2, 2);
    verse("MAT", 2, 1, {20, kCat + 2, 64012, 21, 64013, kCat + 3, 22});
    verse("MAT", 2, 2, {kCat + 4, 10, 23});
    if (longVerse > 0) {
        std::vector<std::uint16_t> words;
        // The remainder keeps the codes within 1..23: i = 22 gives 23, i = 23 starts again at 1,
        // and the unused code 0 never appears.
        for (int i = 0; i < longVerse; ++i) words.push_back(static_cast<std::uint16_t>(1 + i % (kToolsWords - 1)));
        verse("MAT", 2, 3, words);
    }
    s.codes = b.codes;
    s.chapters = b.chapters;
    return s;
}

ToolsList DefaultToolsList(const std::string& name, const std::string& stem, int longVerse) {
    ToolsList l;
    l.name = name;
    // Ring 0 stays empty, so a ring's index equals its word code.
    l.rings.resize(kToolsWords);
    for (int w = 1; w < kToolsWords; ++w) l.rings[static_cast<std::size_t>(w)] = {stem + std::to_string(w)};
    const ToolsStream s = ToolsFixtureStream(longVerse);
    // Choices are indexed by stream position, so markers and signs need a byte too. They keep
    // NoChoice, while word positions get 0, the first rendering of their ring.
    l.choices.assign(s.codes.size(), static_cast<std::uint8_t>(NoChoice));
    for (const ToolsStream::Verse& v : s.verses)
        for (std::int32_t p : v.words) l.choices[static_cast<std::size_t>(p)] = 0;
    return l;
}

std::vector<ToolsList> DefaultToolsLists(int longVerse) {
    std::vector<ToolsList> lists;
    for (const auto& [name, stem] : std::vector<std::pair<std::string, std::string>>{
             {"gloss.wl", "g"}, {"strong.wl", "G"}, {"Lemma.wl", "lem"}, {"CHES.wl", "ches"},
             {"R_lit.wl", "rlit"}, {"WTTM_lit.wl", "wttm"}, {"R_etym1.wl", "ety"}, {"Signs.wl", ""}})
        lists.push_back(DefaultToolsList(name, stem, longVerse));
    // A second rendering in a few rings, one of them chosen somewhere.
    lists[0].rings[14].push_back("g14b");
    lists[1].rings[10].push_back("G10b");
    return lists;
}

std::string ToolsTextDir(const TempProgramDir& dir) { return dir.MakeDir(std::string("interlinear/") + kToolsText); }

void WriteToolsList(const TempProgramDir& dir, const ToolsList& list) {
    writers::WordListHeader h;
    h.lng = "english";
    // The id is the name up to its first dot, "gloss" for "gloss.wl". Without a dot, find returns
    // npos and substr keeps the whole name.
    h.id = list.name.substr(0, list.name.find('.'));
    h.desS = list.name;
    TLineHeader header;
    header.Version = {1, 0, 0, 0};
    // A fixed creation value instead of the clock keeps the header the same from run to run.
    header.Created = 44000.0;
    const std::string text = ToolsTextDir(dir);
    writers::SaveWordList(text, list.name, writers::WordListHeaderXml(h), writers::RingEntries(list.rings), header);
    writers::SaveChoiceFile(text, list.name, list.choices);
}

void WriteToolsFactoryFiles(const TempProgramDir& dir, const std::vector<std::string>& lines) {
    // "Default.ini" is a folder here; both files of this function go into it.
    const std::string defaults = dir.MakeDir("Default.ini") + "/";
    IniStore vlk;
    // All three keys name "NT" because NT.pre, saved at the end, is the one preset written here.
    vlk.WriteString("misc", "presetName", "NT");
    vlk.WriteString("misc", "presetNT", "NT");
    vlk.WriteString("misc", "presetOT", "NT");
    vlk.WriteBool("misc", "AutoPresetLoad", false);
    for (int i = 0; i <= 1; ++i) {
        vlk.WriteString("Passage", "bks" + std::to_string(i), "MAT");
        vlk.WriteInteger("Passage", "cr" + std::to_string(i), 1);
        vlk.WriteInteger("Passage", "vs" + std::to_string(i), 1);
    }
    vlk.WriteInteger("PanelInt1", "TNcolCnt", 0);
    vlk.WriteInteger("PanelInt1", "nIntLayoutMode", 4);
    vlk.WriteString("DBname1", "1", "TKJV");
    if (!vlk.SaveAs(defaults + "VLK.ini")) throw std::runtime_error("cannot write VLK.ini");

    IniStore pre;
    pre.WriteString("OrgTxt", "1", kToolsText);
    // "max" counts the sublinear lines without the main list, which takes number 0. With two lines
    // it is 2 and the keys run from 0Name to 2Name.
    pre.WriteInteger("WL", "max", static_cast<int>(lines.size()));
    const std::string main = std::string(kToolsText) + ".WL0";
    pre.WriteString("WL", "0Name", main);
    pre.WriteBool("WL", "0visible", true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        pre.WriteString("WL", std::to_string(i + 1) + "Name", lines[i]);
        pre.WriteBool("WL", std::to_string(i + 1) + "visible", true);
    }
    // One pass more than there are lines: i = 0 is the main list and i = 1 is lines[0]. Sections
    // are named after the list file, so these values must use the same names as the keys above.
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        const std::string section = i == 0 ? main : lines[i - 1];
        pre.WriteString(section, "0_FontName", "DejaVu Sans");
        pre.WriteInteger(section, "0_Fontheight", i == 0 ? -16 : -12);
        pre.WriteInteger(section, "0_WL_dyH", 1);
        pre.WriteInteger(section, "0_WL_dyL", 1);
    }
    // What a user may well have: variant 2, categories and signs hidden.
    pre.WriteBool("LineOption", "variantBool2", false);
    pre.WriteBool("LineOption", "toggles", false);
    pre.WriteBool("LineOption", "TxtCmsShow", false);
    pre.WriteBool("LineOption", "ShowNonEntries", true);
    if (!pre.SaveAs(defaults + "NT.pre")) throw std::runtime_error("cannot write NT.pre");
}

ToolsLineOnDisk ReadToolsLine(const TempProgramDir& dir, const std::string& name, int longVerse) {
    // The store lives as long as this scope, so whatever the caller needs must be copied into out
    // before returning.
    TIntLinScope store;
    TintLin& t = *store;
    t.DataDir = TintLin::DataDirFor(dir.Path());
    t.PendingTextName = t.TextName = kToolsText;
    t.PendingTextDir = t.TextDir = ToolsTextDir(dir);
    t.PendingLines.SetLineCount(2);
    t.PendingLines.Line(0).FileName = std::string(kToolsText) + ".WL0";
    t.PendingLines.Line(1).FileName = name;
    t.Lines = t.PendingLines;
    // The stream must be the one the choice file was written for, since choices hold one byte per
    // position. A different longVerse would give a different length.
    const ToolsStream s = ToolsFixtureStream(longVerse);
    t.Stream = s.codes;
    t.StreamLast = static_cast<std::int32_t>(s.codes.size()) - 1;
    ToolsLineOnDisk out;
    out.listFaults = t.LoadWordList(1);
    out.choiceFaults = t.ReadChoiceFile(1);
    // Lines is copied from PendingLines again after loading, because EntryCount and the entries
    // are read through the current lines below.
    t.Lines = t.PendingLines;
    const int n = t.Lines.Line(1).EntryCount;
    for (int i = 0; i < n; ++i) {
        Twlistrec r;
        t.GetEntry(1, i, r);
        out.entries.push_back(r);
    }
    out.choices = t.Choices[1];
    return out;
}

std::string ToolsLineOnDisk::Rendering(std::int32_t pos, std::uint16_t word) const {
    // The word code doubles as the index of its ring's first entry, so it is checked against
    // entries just as pos is against choices. Out of range gives "?" instead of a failed test run.
    if (pos < 0 || static_cast<std::size_t>(pos) >= choices.size() || word >= entries.size()) return "?";
    int k = choices[static_cast<std::size_t>(pos)];
    // A position without a choice shows the first rendering, as choice 0 does.
    if (k == NoChoice) k = 0;
    std::int32_t e = word;
    // The choice is the number of links to follow: 0 stays on the word's own entry, 1 takes the
    // entry its next names. A link that leaves the list ends the walk with "?".
    for (int i = 0; i < k; ++i) {
        e = entries[static_cast<std::size_t>(e)].next;
        if (e < 0 || static_cast<std::size_t>(e) >= entries.size()) return "?";
    }
    return entries[static_cast<std::size_t>(e)].text;
}

void WriteToolsProgram(const TempProgramDir& dir, ToolsProgramOptions o) {
    // An empty list set means the defaults, so a folder with no sublinear lists can't be asked
    // for. The options come by value, which lets them be filled in here.
    if (o.lists.empty()) o.lists = DefaultToolsLists(o.longVerse);
    const BkSpec books = SampleBooks();
    std::vector<writers::BookInfo> info;
    // The sample books' code LUC is written as LUK, the code the notes below use as well. stoi
    // throws if a chapter count doesn't start with a number.
    for (const BkBook& b : books.books)
        info.push_back({b.code == "LUC" ? "LUK" : b.code, b.name, b.name, b.abbrev, std::stoi(b.chapters),
                        b.testament == 'A', {}, {}});
    writers::WriteBooksIni(dir.Path(), writers::BooksIniSections(info));

    // The text: stream, main list, lines.
    const ToolsStream s = ToolsFixtureStream(o.longVerse);
    writers::GsSpec gs;
    // The order matters: GEN and MAT are books 1 and 2 of the Chapter calls in ToolsFixtureStream,
    // and TR and NA28 are variants 1 and 2.
    gs.xml = writers::GsXml({{"GEN", "Genesis", "Gen", "2", "OT"}, {"MAT", "Matthew", "Mat", "2", "NT"}},
                            {{"TR", "Textus Receptus"}, {"NA28", "Nestle-Aland 28"}}, "ALL");
    gs.stream = s.codes;
    gs.chapters = s.chapters;
    const std::string text = ToolsTextDir(dir);
    writers::WriteGs(text + kToolsText + ".gs", gs);
    writers::WordListHeader mh;
    mh.lng = "greek";
    mh.id = kToolsText;
    mh.desS = "Tools fixture text";
    // Same layout as the sublinear lists: ring 0 is empty and word 5 reads "w5", so one word code
    // finds its entry in each list.
    std::vector<std::vector<std::string>> mainRings(kToolsWords);
    for (int w = 1; w < kToolsWords; ++w) mainRings[static_cast<std::size_t>(w)] = {"w" + std::to_string(w)};
    TLineHeader header;
    header.Version = {1, 0, 0, 0};
    header.Created = 44000.0;
    writers::SaveWordList(text, std::string(kToolsText) + ".WL0", writers::WordListHeaderXml(mh),
                          writers::RingEntries(mainRings), header);
    // Writing a list doesn't show it. By default eight lists reach the folder, while presetLines
    // names just two of them.
    for (const ToolsList& l : o.lists) WriteToolsList(dir, l);

    // Three translations of Genesis 1-2 and Matthew 1-2.
    const TranslationBuilder t = TinyTranslation();
    // The three folders hold the same text and differ only in name.
    for (const char* name : {"KJV", "ASV", "WEB"}) t.WriteFolder(dir, name);

    // Notes.
    writers::SaveVerseNotes(dir.MakeDir("Notes.N"), writers::BookTableOf({"GEN", "EXO", "MAT", "MRK", "LUK", "JHN"}),
                            {{"MAT", 1, 2, {"A note on Matthew 1:2."}}, {"GEN", 1, 1, {"In the beginning."}}});
    writers::SaveStrongNotes(dir.MakeDir("Notes.S"),
                             {{'G', 10, {"G10", "biblos book", "a written book"}}, {'H', 1, {"H1", "ab father"}}});

    // The key file of the Strong's fill: key, TAB, up to four fields.
    WriteFile(dir.File("key2.txt"), "H1\tfather\t_\tab\tx\r\nH2\tson\tbn\t\x85\ty\r\nH7\tday\tyom\t_\t_\r\n");

    // A text-data file with Romans 1:31 to 2:1.
    TxtDataSpec td;
    td.verses = {{"ROM", "1", "31", "without understanding"}, {"ROM", "1", "32", "who knowing the judgment"},
                 {"ROM", "2", "1", "therefore thou art inexcusable"}};
    WriteTxtData(dir.File("translations/CLV.trn"), td);

    WriteToolsFactoryFiles(dir, o.presetLines);
}

} // namespace vlk::test
