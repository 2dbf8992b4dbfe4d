/*
 * Generates the sample program folder from source tables: two original-language texts with their
 * sublinear word lists, an English translation, links between it and the Greek text, notes, help
 * pages and factory settings. GenerateSampleFolder runs the steps in order. Word records become an
 * OriginalText in memory, which is then saved as a code stream, word lists and choice files. The
 * link step needs the Greek OriginalText for its word positions and the translation already on
 * disk, because it reads the verse texts back through the program's own store. Input that fails a
 * check throws std::runtime_error, with a message that tells what was wrong.
 */
#include "sample/gen/SampleFolder.h"

#include "platform/core/DateTime.h"
#include "platform/core/IniStore.h"
#include "sample/writers/Notes.h"
#include "sample/writers/TextData.h"
#include "sample/writers/WordLists.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <tuple>

namespace fs = std::filesystem;

namespace vlk::sample {

namespace {

// Highest number a word form may get. It also keeps the number within the 16 bits it is cast to
// when it goes into the stream.
constexpr std::int32_t kMaxWordNumber = 63999;
// Limit in bytes of an encoded word or rendering, not of its UTF-8 source.
constexpr std::size_t kMaxEntryText = 255;
// Put before the first and after the last word of an italic run, inside the word's own text.
constexpr char kItalicToggle = 0x19;

// Returns a reference into the caller's table, not a copy: BookIndex subtracts the table's data
// pointer from its address to get the position. An unknown code throws, so callers have no empty
// result to handle.
const writers::BookInfo& FindBook(const std::vector<writers::BookInfo>& books, const std::string& code) {
    for (const writers::BookInfo& b : books)
        if (b.code == code) return b;
    throw std::runtime_error("book " + code + " is not in the book table");
}

// Converts the whole string or throws. The message gives the first obstacle as a code point,
// padded to four hex digits, and the text it stood in, with the caller's where in front to locate
// the record.
std::string Encode(const writers::TCharTable& table, const std::string& utf8, const std::string& where) {
    std::string out;
    char32_t bad = 0;
    if (!table.Encode(utf8, out, &bad)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(bad));
        throw std::runtime_error(where + ": no byte for " + hex + " in " + utf8);
    }
    return out;
}

std::string Where(const SourceWord& w) { return "record " + std::to_string(w.line) + " (" + w.word + ")"; }

// Gives keys such as "JHN 1:1". OriginalText::verses and the records of WriteTextLinks both use
// this form, so one string finds a verse in either map.
std::string RefText(const SourceRef& r) {
    return r.book + " " + std::to_string(r.chapter) + ":" + std::to_string(r.verse);
}

// Position of text in the ring, appended when new.
std::size_t RingIndex(std::vector<std::string>& ring, const std::string& text) {
    // Entries are only added at the end, so an index handed out earlier stays valid. The choices
    // collected so far hold such indexes; sorting or pruning a ring would make them point at other
    // renderings.
    auto it = std::find(ring.begin(), ring.end(), text);
    if (it != ring.end()) return static_cast<std::size_t>(it - ring.begin());
    ring.push_back(text);
    return ring.size() - 1;
}

// Header values of one sublinear word list. WriteOriginalText replaces some of them for the
// parsing line.
struct LineDescription {
    const char* id;
    const char* lng; // nullptr: the text's language
    const char* desS;
    const char* helpFP;
};

} // namespace

// Indexed by sublinear column, so the order has to agree with the rings and choices of
// OriginalText and with kLines in WriteOriginalText. The factory presets take their line names
// from here as well, which keeps them equal to the files written.
std::array<std::string, kSubColumns> SublinearFileNames(bool hebrew) {
    // "strong.wl" and "P_WHM.wl" are the names by which the program finds its
    // Strong's line and the line its morphology decoder reads.
    return {"gloss.wl", "strong.wl", "Lemma.wl", hebrew ? "P_WHM.wl" : "Parsing.wl", "transliteration.wl"};
}

// Goes once through the records in text order. Each distinct word form gets a number at its first
// occurrence; chapter marks, verse marks and word codes go into the stream; and each form gathers,
// per column, a ring of the renderings met so far. The rendering chosen for each occurrence is set
// aside and spread over the stream positions at the end, when the stream's length is known. The
// records of a book have to stand together, or the function throws.
OriginalText BuildOriginalText(const std::string& name, bool hebrew, const std::vector<SourceWord>& words,
                               const writers::TCharTable& table, const std::vector<writers::BookInfo>& allBooks) {
    OriginalText t;
    t.name = name;
    t.hebrew = hebrew;
    t.forms.push_back(""); // word 0: no position uses it
    // The rings get an unused slot 0 as well, so that one word number indexes forms and rings
    // alike.
    for (auto& r : t.rings) r.emplace_back();
    std::map<std::string, std::int32_t> numbers;
    std::map<std::string, int> bookNumbers;
    std::vector<int> chaptersPerBook;
    struct Choice {
        std::int32_t pos;
        std::array<std::uint8_t, kSubColumns> bytes;
    };
    std::vector<Choice> choices;
    choices.reserve(words.size());

    SourceRef last;
    for (const SourceWord& w : words) {
        const std::string where = Where(w);
        if (w.ref.book != last.book || w.ref.chapter != last.chapter) {
            // Books are numbered from 1 in order of appearance, so the first book is number 1 and
            // sits at index 0 of t.books. A known book is accepted when only its chapter changed,
            // but not when another book came between.
            auto [it, added] = bookNumbers.emplace(w.ref.book, static_cast<int>(bookNumbers.size()) + 1);
            if (added) {
                const writers::BookInfo& b = FindBook(allBooks, w.ref.book);
                // The "0" is a placeholder for the chapter count, which is filled in after the
                // loop.
                t.books.push_back({b.code, b.name, b.abbrev, "0", b.oldTestament ? "OT" : "NT"});
                chaptersPerBook.push_back(0);
            } else if (w.ref.book != last.book) {
                throw std::runtime_error(where + ": book " + w.ref.book + " comes back after another book");
            }
            ++chaptersPerBook[static_cast<std::size_t>(it->second - 1)];
            t.stream.Chapter(it->second, w.ref.chapter);
        }
        // The marker goes into the stream before the verse's first word, and its position is kept
        // because WriteTextLinks counts words from it. The records of a verse have to be
        // consecutive, since each change of reference writes another marker.
        if (!(w.ref == last)) t.verses[RefText(w.ref)].mark = t.stream.Verse(w.ref.verse);
        last = w.ref;

        // The proposed number is the present size of forms, so with slot 0 taken the first form
        // gets 1. For a form already known the proposal is dropped and its old number stands.
        // Forms are compared in their UTF-8 spelling, before encoding.
        auto [num, isNew] = numbers.emplace(w.word, static_cast<std::int32_t>(t.forms.size()));
        if (isNew) {
            if (num->second > kMaxWordNumber) throw std::runtime_error("more word forms than word numbers");
            t.forms.push_back(Encode(table, w.word, where));
            if (t.forms.back().size() > kMaxEntryText) throw std::runtime_error(where + ": word too long");
            for (auto& r : t.rings) r.emplace_back();
        }
        const std::int32_t wordNo = num->second;
        // The position is taken before Code() appends the word, so it is the one this word is
        // about to occupy.
        Choice c{t.stream.NextPosition(), {}};
        OriginalText::VerseWords& inVerse = t.verses[RefText(w.ref)];
        inVerse.positions.push_back(c.pos);
        inVerse.words.push_back(w.word);
        t.stream.Code(static_cast<std::uint16_t>(wordNo));

        for (int k = 0; k < kSubColumns; ++k) {
            const SourceField& f = w.fields[static_cast<std::size_t>(k)];
            std::vector<std::string>& ring = t.rings[static_cast<std::size_t>(k)][static_cast<std::size_t>(wordNo)];
            // A field without renderings keeps choice 0.
            std::size_t chosen = 0;
            // The field's marked index refers to the record's own list and is translated here to
            // an index into the ring; a negative one counts as 0. With a ring of "the", "a" and a
            // record offering "a", "an" with marked 1, "a" is found at 1, "an" is appended at 2,
            // and 2 becomes the choice.
            for (std::size_t i = 0; i < f.renderings.size(); ++i) {
                const std::string text =
                    k == kLemma ? Encode(table, f.renderings[i], where) : ToCp1252(f.renderings[i], where);
                if (text.size() > kMaxEntryText) throw std::runtime_error(where + ": rendering too long");
                const std::size_t at = RingIndex(ring, text);
                if (static_cast<int>(i) == std::max(f.marked, 0)) chosen = at;
            }
            // The ring holds what all earlier occurrences of the form brought as well, so a record
            // with few renderings can still be the one that exceeds the limit.
            if (ring.size() > static_cast<std::size_t>(MaxRenderings))
                throw std::runtime_error(where + ": too many renderings in one ring");
            // Every occurrence carries its rendering as chosen, as real word lists
            // do: search and export read the choice, not what the view falls back to.
            c.bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(chosen);
        }
        choices.push_back(c);
    }
    // Only now are the chapter counts final, so the placeholders are replaced.
    for (std::size_t b = 0; b < t.books.size(); ++b) t.books[b].chapters = std::to_string(chaptersPerBook[b]);

    // There is one byte per stream position and column, markers included. Positions that hold no
    // word keep NoChoice.
    const std::size_t positions = t.stream.codes.size();
    for (auto& ch : t.choices) ch.assign(positions, static_cast<std::uint8_t>(NoChoice));
    for (const Choice& c : choices)
        for (int k = 0; k < kSubColumns; ++k)
            t.choices[static_cast<std::size_t>(k)][static_cast<std::size_t>(c.pos)] = c.bytes[static_cast<std::size_t>(k)];
    return t;
}

// Saves the text in a folder of its own under dataDir: the stream, the main word list and, for
// each column, a word list with its choice file. The words and lemmas in t are encoded already, so
// table has to be the one BuildOriginalText was given; here it only goes into the list headers.
// The lists share one header and thus one creation time.
void WriteOriginalText(const OriginalText& t, const writers::TCharTable& table, const std::string& dataDir) {
    const std::string dir = (fs::path(dataDir) / t.name).string() + "/";
    fs::create_directories(dir);
    const std::string lang = t.hebrew ? "hebrew" : "greek";

    writers::GsSpec gs;
    gs.xml = writers::GsXml(t.books, {}, t.hebrew ? "OT" : "NT");
    gs.stream = t.stream.codes;
    gs.chapters = t.stream.chapters;
    writers::WriteGs(dir + t.name + ".gs", gs);

    TLineHeader header;
    header.Version = {1, 0, 0, 0};
    header.Created = DateTimeNow();

    writers::WordListHeader main;
    main.lng = lang;
    main.id = t.name;
    main.desS = t.hebrew ? "Hebrew Old Testament: Westminster Leningrad Codex"
                         : "Greek New Testament: Textus Receptus (Scrivener, 1894)";
    main.rights = "Public domain";
    main.remap = 1;
    main.rtl = t.hebrew;
    main.charTable = &table;
    main.charTableSample = t.hebrew ? "brawih brai alein" : "en arch hn o logos";
    main.charTableName = t.hebrew ? "Hebrew 8-bit" : "Greek 8-bit";
    std::vector<std::vector<std::string>> mainRings;
    mainRings.reserve(t.forms.size());
    // The empty form in slot 0 becomes a ring without entries, not one with an empty string. It
    // still takes its place, so a ring's index remains the word number.
    for (const std::string& f : t.forms) mainRings.push_back(f.empty() ? std::vector<std::string>{} : std::vector{f});
    writers::SaveWordList(dir, t.name + ".WL0", writers::WordListHeaderXml(main), writers::RingEntries(mainRings),
                          header);

    static constexpr std::array<LineDescription, kSubColumns> kLines = {{
        {"gloss", "english", "English word-for-word rendering", "DatabaseInfo/gloss.html"},
        {"strong", "english", "Strong's number", "DatabaseInfo/strong.html"},
        {"Lemma", nullptr, "Lemma (dictionary form)", "DatabaseInfo/lemma.html"},
        {"Parsing", "english", "Parsing", "DatabaseInfo/parsing.html"},
        {"translit", "english", "Transliteration", "DatabaseInfo/translit.html"},
    }};
    const auto names = SublinearFileNames(t.hebrew);
    for (int k = 0; k < kSubColumns; ++k) {
        const auto K = static_cast<std::size_t>(k);
        writers::WordListHeader h;
        h.lng = kLines[K].lng ? kLines[K].lng : lang;
        // The Hebrew parsing line differs from the table in id, description and help page. Its id
        // is the base of the file name that SublinearFileNames gives it.
        h.id = k == kParsing && t.hebrew ? "P_WHM" : kLines[K].id;
        h.desS = kLines[K].desS;
        if (k == kParsing) h.desS = t.hebrew ? "Morphology codes" : "Parsing (Robinson's codes)";
        // The page under the program folder's "help/" that the line's description links to.
        h.helpFP = k == kParsing && t.hebrew ? "DatabaseInfo/morphology.html" : kLines[K].helpFP;
        h.rights = "Public domain";
        // Lemmas are written in the text's own letters and were encoded with its table, so their
        // list carries the table and the reading direction. The other columns were converted to
        // Windows-1252 and need neither.
        if (k == kLemma) {
            h.remap = 1;
            h.rtl = t.hebrew;
            h.charTable = &table;
            h.charTableSample = main.charTableSample;
            h.charTableName = main.charTableName;
        }
        writers::SaveWordList(dir, names[K], writers::WordListHeaderXml(h), writers::RingEntries(t.rings[K]), header);
        // The list is indexed by word number, the choice file by stream position; the two belong
        // together through the shared name.
        writers::SaveChoiceFile(dir, names[K], t.choices[K]);
    }
}

// Splits at spaces and then peels punctuation off both ends of each piece as tokens of its own, in
// reading order. Braces mark italics and turn into toggle bytes on the word itself: "{was} God."
// gives "was" between two toggles, "God" and ".". In a run of several words only the first and the
// last carry a toggle. Punctuation inside a word stays there.
std::vector<std::string> SplitVerseWords(const std::string& text) {
    static const std::string kTrailing = ",;:.)}!?";
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(start, end - start);
        start = end + 1;
        bool open = false, close = false;
        while (!token.empty() && (token.front() == '(' || token.front() == '{')) {
            if (token.front() == '(') out.push_back("(");
            else open = true;
            token.erase(0, 1);
        }
        std::vector<std::string> after;
        // Marks come off from the back, so each goes in front of those already taken: "him.)"
        // loses ")" first and then ".", and after holds "." and ")".
        while (!token.empty() && kTrailing.find(token.back()) != std::string::npos) {
            if (token.back() == '}') close = true;
            else after.insert(after.begin(), std::string(1, token.back()));
            token.pop_back();
        }
        // Double spaces and pieces made of punctuation alone leave an empty token, which must not
        // be stored as a word.
        if (!token.empty()) {
            if (open) token.insert(token.begin(), kItalicToggle);
            if (close) token.push_back(kItalicToggle);
            out.push_back(std::move(token));
        }
        out.insert(out.end(), after.begin(), after.end());
    }
    return out;
}

// Follows the same book rules as BuildOriginalText: numbers from 1 in order of appearance, and an
// error when a book comes back after another. A change of book or chapter opens a new chapter
// before the verse is added. The text is converted to Windows-1252 first and split afterwards, so
// the builder receives encoded words.
writers::TranslationBuilder BuildTranslation(const std::vector<SourceVerse>& verses,
                                             const std::vector<writers::BookInfo>& allBooks) {
    writers::TranslationBuilder t;
    t.books.entry0 = {"King James Version (1769)", "KJV", "KJV", "", 'A'};
    std::map<std::string, int> bookNumbers;
    SourceRef last;
    for (const SourceVerse& v : verses) {
        const std::string where = "KJV " + v.ref.book + " " + std::to_string(v.ref.chapter) + ":" +
                                  std::to_string(v.ref.verse);
        if (v.ref.book != last.book || v.ref.chapter != last.chapter) {
            auto [it, added] = bookNumbers.emplace(v.ref.book, static_cast<int>(bookNumbers.size()) + 1);
            if (added) {
                const writers::BookInfo& b = FindBook(allBooks, v.ref.book);
                t.books.books.push_back({b.name, b.abbrev, b.code, "0", b.oldTestament ? 'A' : 'B'});
            } else if (v.ref.book != last.book) {
                throw std::runtime_error(where + ": book comes back after another book");
            }
            writers::BkBook& bk = t.books.books[static_cast<std::size_t>(it->second - 1)];
            // The count is kept as text and raised through a number: the "0" set above becomes "1"
            // with the book's first chapter.
            bk.chapters = std::to_string(std::stoi(bk.chapters) + 1);
            t.Chapter(it->second, v.ref.chapter);
        }
        last = v.ref;
        t.Verse(v.ref.verse, SplitVerseWords(ToCp1252(v.text, where)));
    }
    if (t.words.size() > static_cast<std::size_t>(kMaxWordNumber)) throw std::runtime_error("too many KJV words");
    return t;
}

namespace {

// The position in the book table serves as the canonical order when verses are sorted.
int BookIndex(const std::vector<writers::BookInfo>& books, const std::string& code) {
    return static_cast<int>(&FindBook(books, code) - books.data());
}

// Digits count too. The cast is needed because std::isalnum must not be given a negative value,
// which a byte above 127 would be where char is signed.
bool IsLetter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The 1-based start of the whole-word phrase in text at or after from (0-based).
std::size_t FindPhrase(const std::string& text, const std::string& phrase, std::size_t from, const std::string& where) {
    // A hit inside a longer word is passed over and the search goes on one character later. For
    // "he" in "the hen he" the hits at 1 and 4 are rejected, the one at 8 is taken, and 9 is
    // returned. The search throws when nothing is left, so the result needs no check.
    for (std::size_t at = text.find(phrase, from); at != std::string::npos; at = text.find(phrase, at + 1)) {
        const bool startsWord = at == 0 || !IsLetter(text[at - 1]);
        const std::size_t end = at + phrase.size();
        if (startsWord && (end == text.size() || !IsLetter(text[end]))) return at + 1;
    }
    throw std::runtime_error(where + ": \"" + phrase + "\" is not in the verse after the phrase before it");
}

// The verse texts of a translation folder as the program reads them.
class TranslationReader {
public:
    // Puts its own objects into slot 1 of the global CalcPos and WordGP tables and remembers the
    // old pointers, which come back when the reader is destroyed. While it lives, code that uses
    // slot 1 works on this translation. Copying is ruled out because the slots point at the
    // reader's own members.
    TranslationReader(const std::string& dir, const std::string& name) : oldCalcpos_(CalcPos[1]), oldText_(WordGP[1]) {
        calcpos_.Dir = dir;
        calcpos_.Name = name;
        if (calcpos_.Init() != 0) throw std::runtime_error("cannot read the translation in " + dir);
        text_.Dir = dir;
        text_.Name = name;
        text_.TextNo = 1;
        text_.Ref.BookCode = calcpos_.Books[1].Code;
        // The store's position conversions find a translation through these slots.
        CalcPos[1] = &calcpos_;
        WordGP[1] = &text_;
        if (!text_.init()) {
            // A destructor does not run for an object whose constructor throws, so the slots have
            // to be put back here; otherwise they would point at members that are gone. The throw
            // further up needs no such step, as it comes before the slots change.
            Restore();
            throw std::runtime_error("cannot read the translation text in " + dir);
        }
    }
    ~TranslationReader() { Restore(); }
    TranslationReader(const TranslationReader&) = delete;
    TranslationReader& operator=(const TranslationReader&) = delete;

    // Sets position and reference together before reading, so that both name the same verse.
    // RefToPos is asked for text 1, the slot the constructor filled. The chapter has to fit in 8
    // bits and the verse in 16.
    std::string VerseText(const SourceRef& r) {
        TVerseRef ref;
        ref.BookCode = r.book;
        ref.Chapter = static_cast<std::uint8_t>(r.chapter);
        ref.Verse = static_cast<std::int16_t>(r.verse);
        text_.Position = RefToPos(1, ref);
        text_.Ref = ref;
        text_.ReadVerseText();
        return text_.VerseText;
    }

private:
    void Restore() {
        CalcPos[1] = oldCalcpos_;
        WordGP[1] = oldText_;
    }
    TCalcpos* oldCalcpos_;
    TWordGP* oldText_;
    TCalcpos calcpos_;
    TWordGP text_;
};

} // namespace

// Writes the verse texts the links refer to, reads that file back for its index, and then turns
// each row of the link table into a span of English characters tied to a group of Greek words. The
// translation must already be written under programDir, and a linked verse must occur in greek
// too.
void WriteTextLinks(const std::string& srcDir, const std::string& programDir, const OriginalText& greek,
                    const std::vector<writers::BookInfo>& allBooks) {
    const fs::path src(srcDir);
    const std::string dir = (fs::path(programDir) / kTextDataDir).string() + "/";
    fs::create_directories(dir);
    const std::string dataName = std::string(kTranslation) + ".trn";

    // The translation's verses and the few more the link tables need (they
    // count their verses from Matthew 1:1), in canonical order.
    const std::vector<SourceVerse> inTranslation = ReadTranslation((src / "kjv.tsv").string());
    // The flag is true for a verse of the translation. It decides below where the text is taken
    // from and whether braces are accepted.
    std::vector<std::pair<SourceVerse, bool>> verses;
    for (const SourceVerse& v : inTranslation) verses.emplace_back(v, true);
    for (const SourceVerse& v : ReadTranslation((src / "kjv-textdata.tsv").string())) verses.emplace_back(v, false);
    // Books compare by their place in the book table, chapters and verses as numbers, so verse 10
    // follows 9 and not 1.
    auto order = [&](const SourceRef& r) { return std::tuple(BookIndex(allBooks, r.book), r.chapter, r.verse); };
    std::stable_sort(verses.begin(), verses.end(),
                     [&](const auto& a, const auto& b) { return order(a.first.ref) < order(b.first.ref); });
    // After sorting, equal references are neighbours, so comparing each verse with the one before
    // it finds a repeated one.
    for (std::size_t i = 1; i < verses.size(); ++i)
        if (verses[i].first.ref == verses[i - 1].first.ref)
            throw std::runtime_error("kjv-textdata.tsv: " + RefText(verses[i].first.ref) + " is in kjv.tsv already");

    std::map<std::string, std::string> records;
    std::vector<writers::TextDataVerse> data;
    {
        // The reader is confined to this block, so the global slots are restored before the link
        // tables are set up.
        TranslationReader kjv((fs::path(programDir) / (std::string(kTranslation) + ".t")).string() + "/", kTranslation);
        for (const auto& [v, translated] : verses) {
            const std::string where = "KJV text data " + RefText(v.ref);
            // A verse of the translation is the text the views show, so that
            // link spans count the characters the views count.
            std::string text = translated ? kjv.VerseText(v.ref) : ToCp1252(v.text, where);
            if (text.empty()) throw std::runtime_error(where + ": no text");
            // These verses do not pass through SplitVerseWords, which turns braces into toggles,
            // so braces would remain in the text as characters.
            if (!translated && text.find_first_of("{}") != std::string::npos)
                throw std::runtime_error(where + ": italics are for the translation's verses");
            // The copy for the phrase search has to be made before the text is moved into data.
            records[RefText(v.ref)] = text;
            data.push_back({v.ref.book, std::to_string(v.ref.chapter), std::to_string(v.ref.verse), std::move(text)});
        }
    }
    writers::WriteTextData(dir + dataName, data,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TD>\n <id>KJV</id>\n"
                           " <desS>King James Version (1769): verse texts for the text links</desS>\n"
                           " <rights>Public domain</rights>\n</TD>\n");

    // The file just written is opened again because the links find their verses through its index.
    // links keeps a pointer to td, so td is declared first and outlives it.
    TtxtData td;
    td.Dir = dir;
    td.FileName = dataName;
    if (!td.Open()) throw std::runtime_error("cannot read back " + dir + dataName);
    td.Load();
    TTxtLink links;
    links.Data = &td;
    links.Dir = dir;
    links.FileName = std::string(kTranslation) + "_" + greek.name + ".tlk";
    if (!links.InitEmpty()) throw std::runtime_error(dataName + ": no MAT 1:1 to count the link verses from");

    // Rows of a verse follow the English text; rows naming the same original
    // words are spans of one link.
    std::string verse;
    std::size_t from = 0;
    // Link numbers within the current verse, keyed by the list of original word numbers, such as
    // "3 4 ".
    std::map<std::string, std::int16_t> ids;
    for (const SourceLink& l : ReadTextLinks((src / "kjv-links.tsv").string())) {
        const std::string where = "kjv-links.tsv:" + std::to_string(l.line);
        const std::string key = RefText(l.ref);
        // A change of verse restarts both the phrase search and the link numbers, so the rows of
        // one verse have to stand together.
        if (key != verse) {
            verse = key;
            from = 0;
            ids.clear();
        }
        auto rec = records.find(key);
        auto words = greek.verses.find(key);
        if (rec == records.end() || words == greek.verses.end())
            throw std::runtime_error(where + ": " + key + " is not in both texts");
        std::string numbers;
        for (std::size_t i = 0; i < l.words.size(); ++i) {
            const int n = l.words[i];
            // Word numbers count from 1 within the verse. Each is checked against the Greek word
            // given beside it, so a row that no longer matches the word records stops the run
            // instead of linking another word.
            if (n < 1 || n > static_cast<int>(words->second.words.size()) ||
                words->second.words[static_cast<std::size_t>(n - 1)] != l.greek[i])
                throw std::runtime_error(where + ": word " + std::to_string(n) + " of " + key + " is not " + l.greek[i]);
            // The space keeps words 1 and 2, "1 2 ", apart from word 12, "12 ".
            numbers += std::to_string(n) + " ";
        }
        const std::string phrase = ToCp1252(l.kjv, where);
        const std::size_t start = FindPhrase(rec->second, phrase, from, where);
        // start counts from 1 and from counts from 0, hence the subtraction. A phrase of 4
        // characters found at start 5 moves from to 8, just behind it, so that a later row with
        // the same phrase meets the next occurrence.
        from = start - 1 + phrase.size();

        TLinkInfo info;
        info.Verse = LocateTxtKey(td.Index, {l.ref.book, std::to_string(l.ref.chapter), std::to_string(l.ref.verse)});
        // The proposed number is one more than the links the verse has so far. If the same words
        // were named before, the old number is returned and fresh is false, so this row adds a
        // second span to that link.
        const auto [id, fresh] = ids.emplace(numbers, static_cast<std::int16_t>(ids.size() + 1));
        if (!links.InsertA(info, {id->second, static_cast<std::int16_t>(start), static_cast<std::int16_t>(phrase.size())}))
            throw std::runtime_error(where + ": " + key + " lies outside the link tables");
        // The original words of a known link went in with its first row and must not be entered
        // twice.
        if (!fresh) continue;
        for (int n : l.words) {
            // Words count from the verse marker, as the views count them.
            const std::int32_t rel = words->second.positions[static_cast<std::size_t>(n - 1)] - words->second.mark;
            links.InsertB(info, {id->second, static_cast<std::int16_t>(rel)});
        }
    }
    if (!links.Save()) throw std::runtime_error("cannot write " + dir + links.FileName);
}

namespace {

// Line fonts per output target: the screen, then the two print presets (600 dpi).
// spacing: the pixels above and under the line, per target.
struct FactoryFont {
    const char* face;
    int height[3];
    // Applies where an entry gives only a face and heights; the Gentium Plus entries set their
    // own.
    int spacing[3] = {1, 10, 6};
};

void WriteFactoryPreset(const std::string& path, const std::string& text, bool hebrew) {
    IniStore ini;
    const std::array<std::string, kSubColumns> lines = SublinearFileNames(hebrew);
    ini.WriteString("OrgTxt", "1", text);
    ini.WriteInteger("WL", "max", kSubColumns);
    ini.WriteString("WL", "0Name", text + ".WL0");
    ini.WriteBool("WL", "0visible", true);
    for (int i = 0; i < kSubColumns; ++i) {
        ini.WriteString("WL", std::to_string(i + 1) + "Name", lines[static_cast<std::size_t>(i)]);
        ini.WriteBool("WL", std::to_string(i + 1) + "visible", true);
    }
    // Space above the first line, under the last, before the separator and
    // between word cells: screen pixels, then the print presets.
    const int dy[3][4] = {{4, 4, 6, 8}, {25, 25, 40, 50}, {16, 16, 26, 32}};
    // In the order of the columns of dy: "0_dyLine" gets 6 and "1_spcWdth" gets 50.
    const char* const keys[4] = {"_dyFirst", "_dyLast", "_dyLine", "_spcWdth"};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 4; ++k) ini.WriteInteger("WL", std::to_string(t) + keys[k], dy[t][k]);
    // The original line and the lemma line hold Greek or Hebrew letters: faces made
    // for them (fonts-sil-gentiumplus, fonts-sil-ezra) with room for accents and points.
    // Gentium Plus holds that room inside its own line height, so its lines on the
    // screen take no more: four word rows then still fit in half of a 1080-pixel
    // screen's panel area, which the factory layout's row count relies on.
    const FactoryFont original = hebrew ? FactoryFont{"Ezra SIL", {-22, -86, -56}}
                                        : FactoryFont{"Gentium Plus", {-18, -78, -52}, {0, 10, 6}};
    const FactoryFont lemma = hebrew ? FactoryFont{"Ezra SIL", {-16, -66, -44}}
                                     : FactoryFont{"Gentium Plus", {-13, -60, -40}, {0, 10, 6}};
    const FactoryFont sublinear{"DejaVu Sans", {-12, -55, -36}};
    for (int i = 0; i <= kSubColumns; ++i) {
        // A line's fonts stand in a section named after its word list file, the same name the WL
        // section records for that line.
        const std::string section = i == 0 ? text + ".WL0" : lines[static_cast<std::size_t>(i - 1)];
        const FactoryFont& f = i == 0 ? original : i - 1 == kLemma ? lemma : sublinear;
        for (int t = 0; t < 3; ++t) {
            const std::string p = std::to_string(t);
            ini.WriteString(section, p + "_FontName", f.face);
            ini.WriteInteger(section, p + "_Fontheight", f.height[t]);
            ini.WriteString(section, p + "_FontColor", i == 0 ? "0" : "8388608"); // black; navy
            ini.WriteInteger(section, p + "_WL_dyH", f.spacing[t]);
            ini.WriteInteger(section, p + "_WL_dyL", f.spacing[t]);
        }
    }
    ini.WriteBool("LineOption", "right2left", hebrew);
    if (!ini.SaveAs(path)) throw std::runtime_error("cannot write " + path);
}

} // namespace

// Default.ini is a folder here, and it receives the main settings and one preset for each text.
// The preset names NT and OT set in the misc section are the base names of the two .pre files
// written at the end.
void WriteFactoryFiles(const std::string& programDir) {
    const std::string dir = (fs::path(programDir) / "Default.ini").string() + "/";
    fs::create_directories(dir);
    IniStore vlk;
    vlk.WriteString("misc", "presetName", "NT");
    vlk.WriteString("misc", "presetNT", "NT");
    vlk.WriteString("misc", "presetOT", "OT");
    vlk.WriteBool("misc", "AutoPresetLoad", true);
    for (int i = 0; i <= 1; ++i) {
        vlk.WriteString("Passage", "bks" + std::to_string(i), "JHN");
        vlk.WriteInteger("Passage", "cr" + std::to_string(i), 1);
        vlk.WriteInteger("Passage", "vs" + std::to_string(i), 1);
    }
    // Full interlinear with the translation in the right margin.
    vlk.WriteInteger("PanelInt1", "TNcolCnt", 1);
    vlk.WriteInteger("PanelInt1", "nIntLayoutMode", 4);
    // Layout 1 gives the interlinear window most of the height: 700 pixels ask
    // for five rows of either preset's cells, which the row rule brings down to
    // what fits in about half of the panels' area; the concordant view and the
    // search results keep the rest between them.
    vlk.WriteInteger("PanelInt1", "SplitHeight", 700);
    // The first entry of each of the three groups is the sample translation, its name preceded by
    // "T".
    for (int g = 1; g <= 3; ++g) vlk.WriteString("DBname" + std::to_string(g), "1", std::string("T") + kTranslation);
    // The sample's Strong's notes show at once in the Strong's note window.
    vlk.WriteInteger("StrongNotes", "count", 1);
    // Drops the last two characters of the file name. A name with an extension longer than a dot
    // and one letter would need another count.
    vlk.WriteString("StrongNotes", "1", std::string(kStrongNotes).substr(0, std::string(kStrongNotes).size() - 2));
    if (!vlk.SaveAs(dir + "VLK.ini")) throw std::runtime_error("cannot write " + dir + "VLK.ini");
    WriteFactoryPreset(dir + "NT.pre", kGreekText, false);
    WriteFactoryPreset(dir + "OT.pre", kHebrewText, true);
}

// The book table and both character tables are loaded before anything is removed, so an exception
// thrown there leaves the earlier output in place. From the removal on, a failure leaves the
// folder incomplete until the next successful run.
void GenerateSampleFolder(const std::string& srcDir, const std::string& programDir) {
    const fs::path src(srcDir), out(programDir);
    const std::vector<writers::BookInfo> books = ReadBooks((src / "books.tsv").string());

    writers::TCharTable greek = writers::TCharTable::Load((src / "greek.chartable").string());
    // Both sigmas are stored as the plain one; the views show a word's last as final.
    greek.EncodeAs(U'\u03C2', 's');
    const writers::TCharTable hebrew = writers::TCharTable::Load((src / "hebrew.chartable").string());

    // Only what this generator writes is replaced; anything else in the folder stays.
    const fs::path data = out / "interlinear";
    // A path that does not exist is no error for remove_all, so a first run works the same way.
    // The help folder has to go because the copy at the end has no overwrite option and would fail
    // on files already present.
    for (const fs::path& p : {data / kGreekText, data / kHebrewText, out / (std::string(kTranslation) + ".t"),
                              out / kVerseNotes, out / kStrongNotes, out / "books.ini", out / "help",
                              out / kTextDataDir})
        fs::remove_all(p);
    fs::create_directories(data);

    const OriginalText nt = BuildOriginalText(kGreekText, false,
                                              ReadWordFile((src / "john1.tsv").string(), "greek"), greek, books);
    WriteOriginalText(nt, greek, data.string());
    const OriginalText ot = BuildOriginalText(kHebrewText, true,
                                              ReadWordFile((src / "genesis1.tsv").string(), "hebrew"), hebrew, books);
    WriteOriginalText(ot, hebrew, data.string());

    const fs::path trn = out / (std::string(kTranslation) + ".t");
    fs::create_directories(trn);
    // Has to come before WriteTextLinks, whose TranslationReader opens this folder.
    BuildTranslation(ReadTranslation((src / "kjv.tsv").string()), books).Write(trn.string() + "/", kTranslation);
    WriteTextLinks(srcDir, programDir, nt, books);

    writers::WriteBooksIni(out.string(), writers::BooksIniSections(books));

    std::vector<writers::VerseNote> verseNotes;
    std::vector<writers::StrongNote> strongNotes;
    // A note's key is read as a verse reference, and its lines are converted to Windows-1252 with
    // the key in any error message.
    for (const SourceNote& n : ReadNotes((src / "verse-notes.txt").string())) {
        const SourceRef r = ParseRef(n.key, "verse-notes.txt");
        writers::VerseNote v{r.book, r.chapter, r.verse, {}};
        for (const std::string& l : n.lines) v.lines.push_back(ToCp1252(l, "verse-notes.txt [" + n.key + "]"));
        verseNotes.push_back(std::move(v));
    }
    for (const SourceNote& n : ReadNotes((src / "strongs-notes.txt").string())) {
        // The key is a letter followed by a number: "G25" gives 'G' and 25. If no digits follow
        // the letter, std::stoi throws its own exception.
        if (n.key.size() < 2 || (n.key[0] != 'G' && n.key[0] != 'H'))
            throw std::runtime_error("strongs-notes.txt: not a Strong's number: " + n.key);
        writers::StrongNote s{n.key[0], std::stoi(n.key.substr(1)), {}};
        for (const std::string& l : n.lines) s.lines.push_back(ToCp1252(l, "strongs-notes.txt [" + n.key + "]"));
        strongNotes.push_back(std::move(s));
    }
    std::vector<std::string> codes;
    // The notes file gets its book table from the whole book list, not just from the books that
    // have notes.
    for (const writers::BookInfo& b : books) codes.push_back(b.code);
    writers::SaveVerseNotes((out / kVerseNotes).string(), writers::BookTableOf(codes), verseNotes);
    writers::SaveStrongNotes((out / kStrongNotes).string(), strongNotes);
    WriteFactoryFiles(programDir);
    // The help pages go into the program folder as they are.
    fs::copy(src / "help", out / "help", fs::copy_options::recursive);
}

} // namespace vlk::sample
