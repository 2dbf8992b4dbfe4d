/*
 * Walks a morphology code letter by letter and appends marked-up description lines to OutList.
 * Decode splits the code into parts, and DecodePart picks a branch by the first letter and writes
 * the heading. Words collect in detail_ until DetailLine or SuffixLines turns them into a line.
 * The group methods advance pos_ as they take letters, and what is left of a part goes to
 * SuffixLines. This working state lives in the object, so one instance can run only one decode at
 * a time.
 */
#include "Cparsing.h"

#include <cstring>

namespace vlk {

Tparsing Parsing;

namespace {

constexpr char kPartSeparator = '\xB7';
constexpr const char* kIndent = "<ms>    </ms>";

// Each word starts with a space, so words can be appended to detail_ one after another without a
// separator.
struct Entry {
    char letter;
    const char* word;
};

const Entry kParticles[] = {
    {'a', " article"},      {'c', " conjunction"},   {'d', " adverb"},
    {'g', " interrogative"}, {'i', " interjection"},  {'n', " negative"},
    {'o', " object marker"}, {'p', " preposition"},   {'r', " relative"},
};

// Letters are case-sensitive: 'P' is pual but 'p' is piel. Many letters mean something else in the
// Aramaic table, where 'P' is polel.
const Entry kHebrewStems[] = {
    {'H', " hofal"},    {'P', " pual"},      {'Q', " qal pass"},  {'a', " palel"},
    {'b', " pealal"},   {'c', " pilel"},     {'d', " pilpel"},    {'e', " polel"},
    {'f', " polal"},    {'g', " polpal"},    {'h', " hifil"},     {'i', " pulal"},
    {'k', " poel"},     {'l', " poal"},      {'m', " tifil"},     {'n', " nifal"},
    {'p', " piel"},     {'q', " qal"},       {'s', " hishtafel"}, {'t', " hitpael"},
    {'u', " potpaal"},  {'v', " hitpolel"},  {'w', " hitpalpel"}, {'x', " nitpael"},
};

const Entry kAramaicStems[] = {
    {'A', " afel"},    {'B', " hafel"},     {'D', " hofal"},     {'F', " hitpeel"},
    {'G', " hitpolel"}, {'H', " hishtafel"}, {'I', " ishtafel"},  {'K', " itpaal"},
    {'L', " itpeel"},  {'M', " pael"},      {'N', " peal"},      {'O', " peil"},
    {'P', " polel"},   {'Q', " safal"},     {'R', " shafel"},    {'S', " hitpaal"},
    {'V', " itpoel"},
};

const Entry kVerbForms[] = {
    {'P', " participle"}, {'a', " infinitive absolute"}, {'c', " infinitive construct"},
    {'i', " imperfect"},  {'p', " perfect"},             {'s', " passive participle"},
    {'v', " imperative"}, {'w', " waw-consecutive"},
};

template <std::size_t N>
const char* Lookup(const Entry (&table)[N], char letter) {
    // At gives 0 past the end of the part, so a code that is too short finds no word here.
    if (letter == 0) return nullptr;
    for (const Entry& e : table)
        if (e.letter == letter) return e.word;
    return nullptr;
}

} // namespace

char Tparsing::At(std::size_t pos1) const {
    return (pos1 >= 1 && pos1 <= part_.size()) ? part_[pos1 - 1] : '\0';
}

void Tparsing::AddLine(const std::string& line) {
    // With no OutList the line is dropped and decoding goes on.
    if (OutList) OutList->push_back(line);
}

// Ends the current line and clears detail_ so the next group starts a new one. An empty detail_
// gives no line, so callers need not check whether anything was found.
void Tparsing::DetailLine() {
    if (!detail_.empty()) AddLine(kIndent + detail_);
    detail_.clear();
}

// Takes the letter at the current position when it is `letter`.
bool Tparsing::Take(char letter, const char* word) {
    if (At(pos_) != letter) return false;
    detail_ += word;
    ++pos_;
    return true;
}

void Tparsing::Decode(std::string_view code) {
    std::size_t start = 0;
    // An empty code gives no parts. A separator at the very end gives one last empty part, which
    // DecodePart passes over without writing a line.
    while (start <= code.size() && !code.empty()) {
        std::size_t end = code.find(kPartSeparator, start);
        if (end == std::string_view::npos) end = code.size();
        DecodePart(code.substr(start, end - start));
        start = end + 1;
    }
}

void Tparsing::DecodePart(std::string_view part) {
    part_.assign(part);
    detail_.clear();
    pos_ = 1;
    aramaic_ = !part_.empty() && part_.back() == '%';
    // The mark is removed before decoding so that it is not met as a letter after the last group.
    if (aramaic_) part_.pop_back();

    switch (At(1)) {
    case 'x':
        AddLine("<c1>Paragraph</c1>");
        break;
    case 'P':
        AddLine("<c1>Particle</c1>");
        if (const char* w = Lookup(kParticles, At(2))) detail_ += w;
        DetailLine();
        pos_ = 3;
        SuffixLines();
        break;
    case 'p':
        AddLine("<c1>Pronoun</c1>");
        // Pronoun letters are read from fixed places, so an unknown letter is skipped without
        // shifting the rest: "pi1cs" gives " independent 1st person common singular".
        if (At(2) == 'i') detail_ += " independent";
        switch (At(3)) {
        case '1': detail_ += " 1st person"; break;
        case '2': detail_ += " 2nd person"; break;
        case '3': detail_ += " 3rd person"; break;
        case 'i': detail_ += " interrogative"; break;
        default: break;
        }
        switch (At(4)) {
        case 'c': detail_ += " common"; break;
        case 'f': detail_ += " feminine"; break;
        case 'm': detail_ += " masculine"; break;
        default: break;
        }
        switch (At(5)) {
        case 'p': detail_ += " plural"; break;
        case 's': detail_ += " singular"; break;
        default: break;
        }
        DetailLine();
        pos_ = 6;
        SuffixLines();
        break;
    case 'n':
        AddLine("<c1>Noun</c1>");
        if (At(2) == 'c' || At(2) == 'g') {
            detail_ += At(2) == 'c' ? " common" : " gentilic";
            DetailLine();
            pos_ = 3;
            GenderNumberState();
            DetailLine();
            // Suffixes start at the sixth letter however many letters GenderNumberState took.
            // "ncmsc3ms" gives " common", " masculine singular construct" and then " 3rd person
            // masculine singular", each on its own line.
            pos_ = 6;
            SuffixLines();
        } else if (At(2) == 'p') {
            detail_ += " proper name";
            DetailLine();
            pos_ = 3;
            // Proper names have no gender, number or state letters here; after an optional 'i' the
            // suffixes follow at once.
            if (At(3) == 'i') {
                detail_ += " interrogative";
                pos_ = 4;
            }
            DetailLine();
            SuffixLines();
        }
        break;
    case 'a':
        AddLine("<c1>Adjective</c1>");
        pos_ = 2;
        GenderNumberState();
        DetailLine();
        pos_ = 5;
        SuffixLines();
        break;
    case 'u':
        // Any other second letter writes no heading, but the letters after it are still decoded.
        if (At(2) == 'c') AddLine("<c1>cardinal</c1>");
        else if (At(2) == 'o') AddLine("<c1>ordinal</c1>");
        pos_ = 3;
        GenderNumberState();
        DetailLine();
        pos_ = 6;
        SuffixLines();
        break;
    case 'v': {
        AddLine("<c1>Verb</c1>");
        const char* stem = aramaic_ ? Lookup(kAramaicStems, At(2)) : Lookup(kHebrewStems, At(2));
        if (stem) detail_ += stem;
        pos_ = 3;
        if (const char* form = Lookup(kVerbForms, At(3))) {
            detail_ += form;
            pos_ = 4;
        }
        DetailLine();
        // pos_ is not set to a fixed place afterwards, because the two kinds of verb differ. In
        // "vqPmsa" this takes "msa" for the participle; in "vqp3ms" it takes nothing at '3', and
        // SuffixLines reads the person, gender and number.
        GenderNumberState();
        DetailLine();
        SuffixLines();
        break;
    }
    default:
        break;
    }
}

void Tparsing::GenderNumberState() {
    // Each statement takes at most one letter, since || stops at the first match, and each slot
    // may be absent. The order settles the letter 'd': in "mda" it means dual, in "msd"
    // determined.
    Take('b', " both") || Take('f', " feminine") || Take('m', " masculine");
    Take('d', " dual") || Take('p', " plural") || Take('s', " singular");
    Take('a', " absolute") || Take('c', " construct") || Take('d', " determined");
}

void Tparsing::PersonGenderNumber() {
    Take('1', " 1st person") || Take('2', " 2nd person") || Take('3', " 3rd person");
    Take('c', " common") || Take('f', " feminine") || Take('m', " masculine");
    Take('p', " plural") || Take('s', " singular");
}

void Tparsing::VerbExtras() {
    Take('a', " apocopated") || Take('d', " directional <i>he</i>") ||
        Take('e', " energic <i>nun</i>") || Take('h', " paragogic <i>he</i>") ||
        Take('n', " paragogic <i>nun</i>");
    // "{1}" is followed by two letters, one for the kind and one for its scope: "{1}Jt" adds "
    // jussive in form & meaning". All five places are passed over even when a letter is unknown or
    // absent.
    if (At(pos_) == '{' && At(pos_ + 1) == '1' && At(pos_ + 2) == '}') {
        switch (At(pos_ + 3)) {
        case 'C': detail_ += " cohortative"; break;
        case 'J': detail_ += " jussive"; break;
        default: break;
        }
        switch (At(pos_ + 4)) {
        case 'f': detail_ += " in form only"; break;
        case 'm': detail_ += " in meaning only"; break;
        case 't': detail_ += " in form & meaning"; break;
        default: break;
        }
        pos_ += 5;
    } else if (At(pos_) == '{' && At(pos_ + 1) == '2' && At(pos_ + 2) == '}') {
        detail_ += " consecutive perfect";
        pos_ += 3;
    }
}

// Each round writes one line, so several suffixes in a row give several lines. If pos_ is already
// past the end of a short part, nothing is written.
void Tparsing::SuffixLines() {
    while (pos_ <= part_.size()) {
        std::string head = kIndent;
        if (At(pos_) == 'X') {
            head = "<ms>  <c1>X</c1></ms>";
            ++pos_;
        }
        detail_.clear();
        // Noted after the X has been passed, so an X alone does not count as progress; an X
        // followed by nothing known writes no line.
        const std::size_t before = pos_;
        PersonGenderNumber();
        VerbExtras();
        if (!detail_.empty()) AddLine(head + detail_);
        detail_.clear();
        // A letter no rule takes ends the part; otherwise this would loop.
        if (pos_ == before) break;
    }
}

} // namespace vlk
