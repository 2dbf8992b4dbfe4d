// The word-list tools of the maintenance form: their text conversions and the
// entry tools, which rewrite one line's entry texts directly.
//
// What is easy to get wrong:
// - Entry 0 of a list is never rewritten; choices are never touched by an
//   entry tool.
// - An entry tool is all or nothing: every new text is checked before the
//   first one is stored, and a failed save puts the old entries back, so
//   memory and file agree.
// - "Make Transliteration" cuts line 1 to the main list's size: every entry
//   becomes its own ring, else rings would point past the list.
#include "tools/ufExtraFunctions.h"

#include "editing/UfSnote.h"
#include "editing/cREShare.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/CIntLinWin.h"
#include "render/UViewHost.h"
#include "render/UViewTables.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/UWordGP.h"
#include "store/Unotes.h"
#include "tools/correctionEdit.h"

#include <QAction>
#include <QStringList>
#include <QTextEdit>

#include <algorithm>

namespace vlk {

namespace {

// A plain range test: bytes above 0x7F in the 8-bit texts are no digits, and no locale or sign of
// char plays a part.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// In the style bits of a run italic has the value 2 and light the value 8.
constexpr std::uint16_t ItalicBit = 1u << 1;
constexpr std::uint16_t LightBit = 1u << 3;
constexpr std::size_t MaxEntryText = 255;

// Why an entry text cannot be stored; empty when it can.
std::string EntryFault(const std::string& text) {
    // The limit counts bytes, tags included, and 255 itself still fits. The length is tested
    // first, so a text with both faults is reported for its length.
    if (text.size() > MaxEntryText) return "longer than 255 bytes";
    if (text.find_first_of("\t\r\n") != std::string::npos) return "holds TAB, CR or LF";
    return {};
}

// Caps the variant loops of the sign tools at five: three sigla give 3, eight give 5, and without
// sigla the loops do not run at all.
int VariantsLookedAt(const std::vector<std::string>& sigla) {
    return static_cast<int>(std::min<std::size_t>(sigla.size(), 5));
}

bool Flagged(const TLayoutCell& cell, int v) { return cell.InVariant[static_cast<std::size_t>(v)] != 0; }

// Takes off one blank and no more. That is enough because the sign builders end each mark with
// exactly one.
void DropFinalBlank(std::string& s) {
    if (!s.empty() && s.back() == ' ') s.pop_back();
}

// Returns false in every case, so a tool can end with its result directly. The tools put their old
// entries back before they call it.
bool ReportSaveFailure(TintLin& store, int L, std::vector<std::string>& log) {
    const std::string path = WithTrailingSlash(store.TextDir) + store.Lines.Line(L).FileName;
    log.push_back("error: " + path + " could not be written");
    ShowError("Write Error " + path);
    return false;
}

} // namespace

// A line number outside the loaded lines is an ordinary "no", so callers can ask about a line
// without checking first that it exists.
bool LineNamed(const TintLin& store, int L, std::string_view name, bool anyCase) {
    if (L < 0 || L >= store.Lines.Count()) return false;
    const std::string& file = store.Lines.Line(L).FileName;
    return anyCase ? EqualsNoCase(file, name) : file == name;
}

std::string StrongPlusG(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The letter goes in front of the first digit of each run of digits, found by looking at
        // the character before it: "12 345" becomes "G12 G345".
        if (IsDigit(text[i]) && (i == 0 || !IsDigit(text[i - 1]))) out += 'G';
        out += text[i];
    }
    return out;
}

// Replaces the "0" at the start of a run of digits, so the length stays the same: "0123 045"
// becomes "H123 H45". The last character is not looked at, since a zero there has no digit behind
// it.
std::string StrongFirst0ToH(std::string_view text) {
    std::string out(text);
    // The test reads text and not out. In "001" the second zero still sees a digit before it and
    // stays, which gives "H01"; read from out it would see the new "H" and be replaced too.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '0' && (i == 0 || !IsDigit(text[i - 1]))) out[i] = 'H';
    return out;
}

std::string ItalicToLight(std::string_view tagged) {
    if (tagged.empty()) return {};
    TStyleRuns runs = TaggedTextToRuns(tagged);
    for (StyleRun& r : runs)
        if (r.Style & ItalicBit) r.Style = static_cast<std::uint16_t>((r.Style & ~ItalicBit) | LightBit);
    return RunsToTaggedText(runs);
}

// Removes at most one middle dot, and that dot must have two other characters directly before it.
// With "." for the dot, "a.bc.d" becomes "a.bcd": the first dot has one character before it, the
// second has "bc". Texts of up to 3 bytes are returned as they are.
std::string RemoveEndPoint(std::string_view text) {
    const std::size_t n = text.size();
    if (n <= 3) return std::string(text);
    // 1-based position i from 3 up: the lowest qualifying one is the one removed.
    for (std::size_t i = 3; i <= n; ++i) {
        if (text[i - 1] == MiddleDot && text[i - 2] != MiddleDot && text[i - 3] != MiddleDot) {
            std::string out(text);
            out.erase(i - 1, 1);
            return out;
        }
    }
    return std::string(text);
}

std::string EtymologicalText(const std::string* line1, const std::string* line2, const std::string* line3) {
    if (line3 && line3->find(RightGuillemet) != std::string::npos)
        return line3->size() < 2 ? std::string(1, RightGuillemet) : std::string("AND\xB7\xBB");
    std::string r;
    if (line1) {
        // Tags are removed first, else the character before a dot could be the ">" of a tag and
        // the letter would be missed.
        const std::string t = StripTags(*line1);
        // Starts at 1 because the letter before the dot decides; a dot at the very beginning has
        // none. Letters not listed add nothing.
        for (std::size_t j = 1; j < t.size(); ++j) {
            if (t[j] != MiddleDot) continue;
            switch (t[j - 1]) {
            case 'b': r += "IN\xB7"; break;
            case 'u': r += "AND\xB7"; break;
            case 'e': r += "THE\xB7"; break;
            case 'l': r += "TO\xB7"; break;
            case 'm': r += "FROM\xB7"; break;
            case 'k': r += "AS\xB7"; break;
            default: break;
            }
        }
    }
    if (line2) {
        const std::string& t = *line2;
        const std::size_t n = t.size();
        // A slash in the last place but one marks a one-letter ending, a slash one place earlier a
        // two-letter ending. At most one of the two blocks adds text, because no two-letter ending
        // in the second list contains a slash.
        if (n > 1 && t[n - 2] == '/') {
            switch (t[n - 1]) {
            // In these literals the letter after \xB7 must not be a hex digit, or it would become
            // part of the escape. A gloss that begins with a to f needs the literal split in two.
            case 'u': r += "\xB7of-HIM"; break;
            case 'e': r += "\xB7of-HER"; break;
            case 'n': r += "\xB7of-THEM <i>f</i>"; break;
            case 'm': r += "\xB7of-THEM"; break;
            case 'i': r += "\xB7of-ME"; break;
            case 'k': r += "\xB7of-YOU"; break;
            default: break;
            }
        }
        if (n > 2 && t[n - 3] == '/') {
            const std::string_view last2 = std::string_view(t).substr(n - 2);
            if (last2 == "en") r += "\xB7of-THEM <i>f</i>";
            else if (last2 == "em") r += "\xB7of-THEM";
            else if (last2 == "km") r += "\xB7of-YE";
            else if (last2 == "kn") r += "\xB7of-YE <i>f</i>";
            else if (last2 == "nu") r += "\xB7of-US";
        }
    }
    return r;
}

// The marks of the first five switches are joined in table order, then each flagged variant is put
// in front of what is there, so the later variant stands first: variants A and B with the first
// switch set give "VB VA h1". A word without any mark gets ".".
std::string SignsWhna(const TLayoutCell& cell, const std::vector<std::string>& sigla) {
    static constexpr const char* CategoryMarks[] = {"h1 ", "cv ", "[] ", "[[ ", "R "};
    std::string s;
    for (std::size_t c = 0; c < 5; ++c)
        if (cell.CellSwitches[c]) s += CategoryMarks[c];
    for (int v = 0; v < VariantsLookedAt(sigla); ++v)
        if (Flagged(cell, v)) s = "V" + sigla[static_cast<std::size_t>(v)] + " " + s;
    DropFinalBlank(s);
    return s.empty() ? "." : s;
}

// Joins the variants of the word, its switch marks and the brackets that are open at this point.
// It does not change the state: a bracket opened by Sign applies to word after word until a
// closing sign clears it. A word without marks gets a single blank.
std::string TSignsGntV::Word(const TLayoutCell& cell, const std::vector<std::string>& sigla) const {
    std::string s;
    bool any = false;
    for (int v = 0; v < VariantsLookedAt(sigla); ++v)
        if (Flagged(cell, v)) {
            s += "V" + sigla[static_cast<std::size_t>(v)] + " ";
            any = true;
        }
    if (cell.CellSwitches[3]) s += "TC ";
    if (cell.CellSwitches[5]) s += "TR ";
    if (cell.CellSwitches[6]) s += "TS ";
    if (any) {
        // A word that belongs to variants shows the brackets of those variants alone; a word in
        // none shows the brackets of all variants looked at and the one opened outside them.
        for (int v = 0; v < VariantsLookedAt(sigla); ++v)
            if (Flagged(cell, v)) s += Pending[static_cast<std::size_t>(v)];
    } else {
        for (int v = 0; v < VariantsLookedAt(sigla); ++v) s += Pending[static_cast<std::size_t>(v)];
        s += Outside;
    }
    DropFinalBlank(s);
    return s.empty() ? " " : s;
}

// Keeps the open brackets between words: kind 6 opens, kind 7 closes, other kinds change nothing.
// After an opening sign flagged for variant A, the next word of A reads "VA VA[]". The cells must
// therefore arrive in text order.
void TSignsGntV::Sign(const TLayoutCell& cell, const std::vector<std::string>& sigla) {
    if (cell.SignKind == 6) {
        bool any = false;
        for (int v = 0; v < VariantsLookedAt(sigla); ++v)
            if (Flagged(cell, v)) {
                Pending[static_cast<std::size_t>(v)] = "V" + sigla[static_cast<std::size_t>(v)] + "[] ";
                any = true;
            }
        // An opening sign that belongs to none of the variants looked at is kept apart, since it
        // has no slot in Pending.
        if (!any) Outside = "[] ";
    } else if (cell.SignKind == 7) {
        for (int v = 0; v < VariantsLookedAt(sigla); ++v)
            if (Flagged(cell, v)) Pending[static_cast<std::size_t>(v)].clear();
        // A closing sign ends the outside bracket whether or not it is flagged for a variant.
        Outside.clear();
    }
}

// Copies the divisions of t2 into t1 by walking both from the end, one character of t2 for one of
// t1, light characters not counted. At a "/" in t2 a middle dot is inserted behind the matching
// character of t1. With "." for the dot, "abcd" and "ab/d" give "abc.d". A t2 of up to 2 bytes, or
// one that ends in "|", leaves t1 alone.
std::string TextChange1(const std::string& t1, const std::string& t2) {
    const std::int64_t n = static_cast<std::int64_t>(t2.size());
    if (t1.empty() || n <= 2 || t2.back() == '|') return t1;
    TStyleRuns runs = TaggedTextToRuns(t1);
    const std::int64_t R = static_cast<std::int64_t>(runs.size());
    // Runs and positions 1-based, as the walk is told.
    auto style = [&](std::int64_t r) { return runs[static_cast<std::size_t>(r - 1)].Style; };
    if (R > 1) {
        std::int64_t j = n;
        std::int64_t r = R;
        for (;;) {
            while (style(r) == LightBit && r - 1 >= 2) --r;
            // The skip above stops at run 2 at the latest, so run 2 may still be light; run 1 is
            // taken then. As r is at least 2 here, current never falls below 1. Only a style that
            // is exactly light counts as light; light with another bit does not.
            const std::int64_t current = style(r) == LightBit ? r - 1 : r;
            // The second half of the test avoids a double dot where t1 already has one. An
            // insertion lands behind current, so the positions still to be visited, all of them
            // lower, do not move.
            if (t2[static_cast<std::size_t>(j - 1)] == '/' && runs[static_cast<std::size_t>(current - 1)].Ch != MiddleDot)
                runs.insert(runs.begin() + current, StyleRun{MiddleDot, 0});
            --j;
            r = current - 1;
            if (j < 1 || r < 2) break;
        }
    }
    return RunsToTaggedText(runs);
}

std::string TextChange2(std::string text, TViewOptions options) {
    if (text.empty()) return text;
    // The check for an empty text above has to come first, as front() needs a character. One
    // leading "h" is removed, not a whole run of them.
    if (text.front() == 'h') text.erase(0, 1);
    // options is a copy, so these two switches apply to this conversion and the caller's view
    // options stay as they are.
    options.translit = true;
    options.Hebrew = false;
    TranslitToFontLetters(text, options);
    return text;
}

std::optional<std::string> TextChange3(std::string_view line1, std::string_view line3) {
    if (line1.find("Dat") == std::string_view::npos || line3.empty()) return std::nullopt;
    // A text that already has the prefix is left alone, so a second run does not turn "to-house"
    // into "to-to-house".
    if (line3.size() > 2 && line3.substr(0, 3) == "to-") return std::nullopt;
    return "to-" + std::string(line3);
}

// Compares the number of middle dots and not their places: two dots against one gives "%%%", one
// against one gives an empty text even if they stand elsewhere.
std::string CheckDotsText(std::string_view a, std::string_view b) {
    return std::count(a.begin(), a.end(), MiddleDot) != std::count(b.begin(), b.end(), MiddleDot) ? "%%%" : "";
}

// Returns the second word of the line, which must have another word behind it: "G12 logos noun"
// gives "logos", while "G12 logos" gives nothing, because trimming leaves no second blank. Two
// blanks in a row after the first word also give an empty text, and the caller skips that.
std::string LemmaFromEntryLine(std::string_view line) {
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.remove_prefix(1);
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.remove_suffix(1);
    const std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos) return {};
    // The blank that ends the lemma stays out: a rendering with a trailing
    // blank looks like, but never equals, the same word without it.
    return std::string(line.substr(first + 1, second - first - 1));
}

// Fills a table that is indexed by Strong's number, so a later line with the same number replaces
// the earlier one. Lines without a usable number are logged and skipped; the other complaints are
// logged but the line is still taken.
TKeyTable ParseKeyFile(std::string_view bytes, std::vector<std::string>& log) {
    TKeyTable table;
    std::int32_t last = -1;
    int lineNo = 0;
    for (const std::string& line : SplitTextLines(bytes)) {
        // Counted before empty lines are skipped, so the number in a message is the line's place
        // in the file.
        ++lineNo;
        if (line.empty()) continue;
        const std::string where = "key2.txt line " + std::to_string(lineNo) + ": ";
        const TCorrectionRow f = SplitCorrectionLine(line); // the key and four fields
        std::int32_t pos1 = 1;
        char letter = 'G';
        const std::int32_t n = NextStrongNumber(pos1, f[0], letter);
        if (n < 0) {
            log.push_back(where + "no Strong's number in " + f[0]);
            continue;
        }
        // Has to stand before the record is stored, because n is the index into the table.
        if (n > KeyTableMax) {
            log.push_back(where + "number " + std::to_string(n) + " above " + std::to_string(KeyTableMax));
            continue;
        }
        // A key and four fields need four TABs; a fifth one means that there is more text than the
        // table takes.
        if (std::count(line.begin(), line.end(), '\t') > 4) log.push_back(where + "fields past the fourth ignored");
        // A falling number is a hint at a misplaced line and no reason to drop it: 12 after 15 is
        // logged and stored, and the next line is compared with 12.
        if (n < last) log.push_back(where + "number " + std::to_string(n) + " below " + std::to_string(last));
        std::array<std::string, 4> rec;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string& v = f[k + 1];
            // A field that is empty or holds nothing but the byte 0x85 is stored as "_", so no
            // stored field is ever empty.
            rec[k] = v.empty() || v == "\x85" ? "_" : v;
        }
        table.Records[static_cast<std::size_t>(n)] = rec;
        last = n;
        // The highest number stored; ViaStrong refuses anything above it. Lines need not be in
        // order, hence the max.
        table.Limit = std::max(table.Limit, n);
    }
    return table;
}

TViaStrong ViaStrong(const std::string& t, const TKeyTable& keys) {
    TViaStrong out;
    if (t.empty() || t == "_") return out;
    std::int32_t pos1 = 1;
    char letter = 'G';
    const std::int32_t n = NextStrongNumber(pos1, t, letter);
    if (n < 0) {
        out.What = TViaStrong::NoNumber;
        return out;
    }
    if (n < 1 || n > keys.Limit) {
        out.What = TViaStrong::OutOfRange;
        return out;
    }
    out.What = TViaStrong::Write;
    // A number inside the range can lack a record. With records for 1 and 5 the limit is 5, and
    // number 3 still asks for a write, with the text left as constructed.
    if (const auto& rec = keys.Records[static_cast<std::size_t>(n)]) out.Text = (*rec)[2];
    return out;
}

// Works in three steps: convert all texts into a list of their own, exchange them with the
// entries, save. The list starts with entry 1, so texts[i - 1] belongs to entry i, and old follows
// the same rule.
bool RunEntryTool(TintLin& store, int L, const std::function<std::string(const std::string&)>& convert,
                  std::vector<std::string>& log) {
    // The whole tool and its save under the text folder's lock, on the lists as
    // other running copies left them.
    TTextFolderLock folder(store);
    // Taken after the lock, so that the reference and the count describe the lists as they are
    // while it is held.
    std::vector<Twlistrec>& entries = store.Entries[L];
    // The smaller of the stated count and the real size, so that a count above the size cannot
    // lead past the vector.
    const std::int32_t count =
        std::min<std::int32_t>(store.Lines.Line(L).EntryCount, static_cast<std::int32_t>(entries.size()));
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(std::max(count, 1)));
    bool refused = false;
    for (std::int32_t i = 1; i < count; ++i) {
        texts.push_back(convert(entries[static_cast<std::size_t>(i)].text));
        if (const std::string fault = EntryFault(texts.back()); !fault.empty()) {
            log.push_back("entry " + std::to_string(i) + ": " + fault);
            // The loop goes on after a fault, so one run lists each entry that has to be
            // corrected.
            refused = true;
        }
    }
    if (refused) {
        log.push_back("nothing changed");
        return false;
    }
    std::vector<std::string> old;
    old.reserve(texts.size());
    // The new texts must be in the store before the save, because SaveWordList is told the line
    // number and nothing else. The exchange keeps the old texts for the case that it fails.
    for (std::int32_t i = 1; i < count; ++i)
        old.push_back(std::exchange(entries[static_cast<std::size_t>(i)].text, std::move(texts[static_cast<std::size_t>(i - 1)])));
    if (store.SaveWordList(L)) return true;
    for (std::int32_t i = 1; i < count; ++i) entries[static_cast<std::size_t>(i)].text = std::move(old[static_cast<std::size_t>(i - 1)]);
    return ReportSaveFailure(store, L, log);
}

bool MakeTransliteration(TintLin& store, std::vector<std::string>& log) {
    TTextFolderLock folder(store);
    log.push_back("begin");
    const std::int32_t count = store.Lines.Line(0).EntryCount;
    const std::vector<Twlistrec>& main = store.Entries[0];
    // Also covers a stated count above the real size, since the loop below reads main up to count.
    if (count < 1 || static_cast<std::size_t>(count) > main.size()) {
        log.push_back("the main word list is empty");
        return false;
    }
    // A copy, because the two switches set here are meant for the shaping and not for the view.
    TViewOptions shaping = store.Options;
    shaping.translit = true;
    shaping.Hebrew = true;
    std::vector<Twlistrec> made(static_cast<std::size_t>(count));
    const std::vector<Twlistrec>& before = store.Entries[1];
    // Entry 0 keeps its text but is its own ring, like every other entry.
    if (!before.empty()) made[0].text = before[0].text;
    bool refused = false;
    for (std::int32_t i = 0; i < count; ++i) {
        Twlistrec& e = made[static_cast<std::size_t>(i)];
        // An entry whose next is its own index forms a ring of one; the links of the old list are
        // not carried over.
        e.next = i;
        e.flags = 0;
        if (i == 0) continue;
        e.text = main[static_cast<std::size_t>(i)].text;
        ShapeOriginalWord(e.text, shaping);
        if (const std::string fault = EntryFault(e.text); !fault.empty()) {
            log.push_back("entry " + std::to_string(i) + ": " + fault);
            refused = true;
        }
    }
    if (refused) {
        log.push_back("nothing changed");
        return false;
    }
    Tsubl& line = store.Lines.Line(1);
    // Entries and line data change together and must go back together: if the save fails with one
    // of them restored and the other not, count and list would disagree.
    const Tsubl oldLine = line;
    std::vector<Twlistrec> oldEntries = std::exchange(store.Entries[1], std::move(made));
    line.EntryCount = count;
    line.Capacity = count;
    if (!store.SaveWordList(1)) {
        store.Entries[1] = std::move(oldEntries);
        line = oldLine;
        return ReportSaveFailure(store, 1, log);
    }
    log.push_back("end");
    return true;
}

bool MakeEtymological(TintLin& store, std::vector<std::string>& log) {
    TTextFolderLock folder(store);
    const std::int32_t count = store.Lines.Line(0).EntryCount;
    std::vector<Twlistrec>& target = store.Entries[4];
    const std::int32_t targetCount =
        std::min<std::int32_t>(store.Lines.Line(4).EntryCount, static_cast<std::int32_t>(target.size()));
    if (targetCount < count) {
        log.push_back("line 4 holds " + std::to_string(targetCount) + " entries, the main list " +
                      std::to_string(count) + ": nothing changed");
        return false;
    }
    auto entryOf = [&](int L, std::int32_t i) -> const std::string* {
        const std::vector<Twlistrec>& e = store.Entries[L];
        const std::int32_t n = std::min<std::int32_t>(store.Lines.Line(L).EntryCount, static_cast<std::int32_t>(e.size()));
        // Source lists may be shorter than the main list; the null pointer tells EtymologicalText
        // to leave that part out.
        return i < n ? &e[static_cast<std::size_t>(i)].text : nullptr;
    };
    std::vector<std::string> texts;
    bool refused = false;
    for (std::int32_t i = 1; i < count; ++i) {
        texts.push_back(EtymologicalText(entryOf(1, i), entryOf(2, i), entryOf(3, i)));
        if (const std::string fault = EntryFault(texts.back()); !fault.empty()) {
            log.push_back("entry " + std::to_string(i) + ": " + fault);
            refused = true;
        }
    }
    if (refused) {
        log.push_back("nothing changed");
        return false;
    }
    std::vector<std::string> old;
    for (std::int32_t i = 1; i < count; ++i)
        old.push_back(std::exchange(target[static_cast<std::size_t>(i)].text, std::move(texts[static_cast<std::size_t>(i - 1)])));
    if (store.SaveWordList(4)) return true;
    for (std::int32_t i = 1; i < count; ++i) target[static_cast<std::size_t>(i)].text = std::move(old[static_cast<std::size_t>(i - 1)]);
    return ReportSaveFailure(store, 4, log);
}

// ---------------------------------------------------------------------------
// The menu entries.

namespace {

// The order of Variants is kept, because the sign tools use one index for the siglum and for the
// cell's InVariant flag. IntLin must be loaded; the callers make sure of that with LinesAre.
std::vector<std::string> Sigla() {
    std::vector<std::string> s;
    for (const TvariantInfo& v : IntLin->Variants) s.push_back(v.Siglum);
    return s;
}

// The word's rendering on line L for the choice it has there.
std::string Rendering(int L, const TLayoutCell& c) {
    return IntLin->GetSublinearText(L, c.Code, c.Choice.at(static_cast<std::size_t>(L)));
}
std::string Rendering(int L, const TStreamWord& w) {
    // For a word of the stream the choice is looked up by its position, without a laid-out cell.
    // The at() throws if the line has no choice for that position.
    return IntLin->GetSublinearText(L, w.Code, IntLin->Choices[L].at(static_cast<std::size_t>(w.Pos)));
}
std::uint8_t ChoiceAt(int L, const TStreamWord& w) { return IntLin->Choices[L].at(static_cast<std::size_t>(w.Pos)); }

std::string RefText(const TVerseRef& r) {
    return r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse);
}

// Line names exactly, or without regard to case: {line, name}.
bool LinesAre(std::initializer_list<std::pair<int, const char*>> lines, bool anyCase = false) {
    // Guards the tools against running on the wrong lists: each pair must match, and without a
    // loaded text the answer is no.
    if (!IntLin) return false;
    for (const auto& [L, name] : lines)
        if (!TBatchFrame::LineIs(L, name, anyCase)) return false;
    return true;
}

void EntryTool(TfrmExtraFunctions& f, const char* line1, bool anyCase,
               const std::function<std::string(const std::string&)>& convert) {
    if (!LinesAre({{1, line1}}, anyCase)) return;
    std::vector<std::string> log;
    const bool ok = RunEntryTool(*IntLin, 1, convert, log);
    for (const std::string& l : log) f.Log(l);
    if (ok) f.Log("end");
}

// The page walk from book over every word cell (every cell with allCells).
// The verse's cells are copied first: a repaint between cells may lay the
// window out anew.
void CellWalk(TfrmExtraFunctions& f, const std::string& book, bool allCells, bool messagesPerCell,
              const std::function<void(TBatchFrame&, const TLayoutCell&)>& each) {
    TBatchFrame frame(f.Logger());
    std::vector<TLayoutCell> cells;
    const bool ok = frame.Walk(book, [&](TBatchFrame& b) {
        // One vector serves the whole walk, so the cells of the verse before have to go first.
        cells.clear();
        for (int i = 0; i < b.CellCount(); ++i) cells.push_back(b.Cell(i));
        for (const TLayoutCell& c : cells) {
            // Done before the kind is tested, so cells that are skipped also give the windows a
            // chance to repaint.
            if (messagesPerCell) TfrmExtraFunctions::ProcessMessages();
            if (allCells || c.Kind == ckWord) each(b, c);
        }
    });
    if (ok) f.Log("end");
}

// NoAutoSave alone (a stream tool writes without the batch's log kinds).
class NoAutoSaveScope {
public:
    // The old value is remembered and not assumed to be false, so a scope inside another one
    // leaves the switch on when it ends.
    NoAutoSaveScope() : old_(IntLin->NoAutoSave) { IntLin->NoAutoSave = true; }
    ~NoAutoSaveScope() { IntLin->NoAutoSave = old_; }
    NoAutoSaveScope(const NoAutoSaveScope&) = delete;
    NoAutoSaveScope& operator=(const NoAutoSaveScope&) = delete;

private:
    bool old_;
};

bool SaveLine(int L) {
    // The return value is the text that names what failed; empty means that the line was saved.
    const std::string failed = IntLin->SaveLineFiles(L);
    if (!failed.empty()) ShowError(NotSavedText("The renderings", failed));
    return failed.empty();
}

// Reports a failure and returns false instead of throwing, so the callers can leave out their
// closing "end".
bool WriteReport(TfrmExtraFunctions& f, const std::string& path, const std::string& bytes) {
    if (AtomicWriteFile(path, bytes)) return true;
    f.Log("could not write " + path);
    ShowError("Could not write " + path);
    return false;
}

// Serves two menu entries that differ in the book the walk starts from.
void MakeSignsWhna(TfrmExtraFunctions& f, const char* book) {
    if (!LinesAre({{1, "Signs.wl"}})) return;
    const std::vector<std::string> sigla = Sigla();
    CellWalk(f, book, false, true, [&](TBatchFrame& b, const TLayoutCell& c) { b.Write(1, c, SignsWhna(c, sigla)); });
}

void MakeSignsGntV(TfrmExtraFunctions& f) {
    if (!LinesAre({{1, "Signs.wl"}})) {
        f.Log("Wrong file name");
        return;
    }
    const std::vector<std::string> sigla = Sigla();
    // Lives outside the walk, so a bracket opened in one verse is still open in the next. The walk
    // is asked for all cells, not just words, because the sign cells are what change this state.
    TSignsGntV signs;
    CellWalk(f, "MAT", true, true, [&](TBatchFrame& b, const TLayoutCell& c) {
        if (c.Kind == ckWord)
            b.Write(1, c, signs.Word(c, sigla));
        else if (c.Kind == ckSign)
            signs.Sign(c, sigla);
    });
}

void ViaStrongTool(TfrmExtraFunctions& f) {
    const std::string path = TfrmExtraFunctions::ProgramFolder() + "key2.txt";
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        f.Log("file not found: " + path);
        return;
    }
    std::vector<std::string> log;
    const TKeyTable keys = ParseKeyFile(bytes, log);
    for (const std::string& l : log) f.Log(l);
    CellWalk(f, "GEN", false, false, [&](TBatchFrame& b, const TLayoutCell& c) {
        const std::string t = Rendering(1, c);
        const TViaStrong v = ViaStrong(t, keys);
        switch (v.What) {
        case TViaStrong::Skip: break;
        case TViaStrong::NoNumber: f.Log(t); break;
        case TViaStrong::OutOfRange: f.Log(RefText(b.Ref()) + "  " + t + "  o.o.range"); break;
        case TViaStrong::Write: b.Write(2, c, v.Text); break;
        }
    });
}

void TakeLemmaFromStrongLex(TfrmExtraFunctions& f) {
    if (!LinesAre({{1, "strong.wl"}, {2, "LemmaStrong.wl"}})) return;
    if (!FrmSNote) {
        f.Log("no Strong's note window");
        return;
    }
    TBatchFrame frame(f.Logger());
    const bool ok = frame.Walk("MAT", [&](TBatchFrame& b) {
        for (int i = 0; i < b.CellCount(); ++i) {
            if (b.Cell(i).Kind != ckWord) continue;
            // A copy and not a reference: the action below runs between this point and the write
            // and may lay the window out anew.
            const TLayoutCell c = b.Cell(i);
            Shared.Plane = 0;
            ActionCell = i;
            // Shared.Plane and ActionCell tell the action which cell is meant, so both come first.
            // The window is read directly afterwards, which means that the action must have filled
            // it by the time it returns.
            ViewHost->ExecuteAction(1);
            const QStringList lines = FrmSNote->Richedit1->toPlainText().split(QLatin1Char('\n'));
            if (lines.size() < 3) continue;
            const std::string lemma = LemmaFromEntryLine(Utf16ToCp1252(lines[2].toStdU16String()));
            if (!lemma.empty()) b.Write(2, c, lemma);
        }
    });
    if (ok) f.Log("end");
}

void CheckDotsChes(TfrmExtraFunctions& f) {
    if (!LinesAre({{1, "r_etym1.wl"}, {2, "ches.wl"}, {3, "check_ches.wl"}}, true)) return;
    f.Log("begin");
    // While the settings dialog is open the pass still runs but stores nothing.
    const bool store = !ViewHost->SettingsDialogShown();
    int refused = 0;
    bool saved = false;
    // The pass and its save under the text folder's lock (see TBatchFrame::WalkFrom).
    TTextFolderLock folder(*IntLin);
    {
        NoAutoSaveScope noSave;
        try {
            StreamPass([&](const TStreamWord& w) {
                if (ChoiceAt(1, w) == NoChoice || ChoiceAt(2, w) == NoChoice) return;
                const std::string text = CheckDotsText(Rendering(1, w), Rendering(2, w));
                if (!store) return;
                // SetCurrentRendering receives the text alone; place, line and word code reach it
                // through EditTarget, which must be set anew for each word.
                EditTarget = {w.Pos, 3, w.Code, 0};
                if (!IntLin->SetCurrentRendering(text)) ++refused;
            }, &f.ToolRef);
        } catch (...) {
            // With autosave off, the renderings set before the exception are in memory only; they
            // are saved before it is passed on.
            SaveLine(3);
            throw;
        }
    }
    saved = SaveLine(3);
    if (refused) f.Log("refused: " + std::to_string(refused));
    if (saved) f.Log("end");
}

void CompareSublinears(TfrmExtraFunctions& f) {
    if (!IntLin || IntLin->Lines.Count() < 3) {
        f.Log("lines 1 and 2 are not loaded");
        return;
    }
    f.Log("begin");
    std::string report;
    int n = 0;
    StreamPass([&](const TStreamWord& w) {
        // Words without a choice on either line are unfinished and not differences, so they stay
        // out of the report.
        if (ChoiceAt(1, w) == NoChoice || ChoiceAt(2, w) == NoChoice) return;
        const std::string t1 = Rendering(1, w);
        const std::string t2 = Rendering(2, w);
        if (t1 == t2) return;
        report += "no match @ " + w.Ref.BookAbbrev.str() + " " + Fmt3(w.Ref.Chapter) + ":" + Fmt3(w.Ref.Verse) +
                  "." + Fmt3(w.Index) + "\t" + t1 + "\t" + t2 + "\t\r\n";
        ++n;
    }, &f.ToolRef);
    const std::string path = TfrmExtraFunctions::ProgramFolder() + "compare.txt";
    if (!WriteReport(f, path, report)) return;
    f.Log(std::to_string(n) + " differences found see:");
    f.Log(path);
    f.Log("end");
}

void ExportLemma(TfrmExtraFunctions& f) {
    if (!LinesAre({{1, "Lemma.wl"}})) return;
    std::string out;
    TBatchFrame frame(f.Logger());
    const bool ok = frame.Walk("MAT", [&](TBatchFrame& b) {
        for (int i = 0; i < b.CellCount(); ++i) {
            // A reference is enough here, unlike in the tools that write: the loop only reads.
            const TLayoutCell& c = b.Cell(i);
            if (c.Kind != ckWord) continue;
            out += IntLin->GetSublinearText(0, c.Code, 0) + "\t" + Rendering(1, c) + "\r\n";
        }
    });
    // A walk that did not finish writes nothing, so an earlier export is not replaced by a partial
    // one.
    if (!ok) return;
    if (WriteReport(f, TfrmExtraFunctions::ProgramFolder() + "LemmaExport.txt", out)) f.Log("end");
}

// The folder of notes text 1: the first notes text of the program's own kind.
std::string NotesText1Folder() {
    for (int i = 1; i <= std::min(TrnNoteTableCount, TrnNoteTableSize); ++i)
        if (TrnNoteTable[i].Kind == 'N') return NoteFolderOf('N', TrnNoteTable[i].Name);
    return {};
}

// Copies translation 3 from MAT 1:1 on into the notes of text 1, verse by verse, until the
// translation reports no further verse. A failed save stops the transfer, and the notes stored up
// to then remain.
void TransferTrnToNote(TfrmExtraFunctions& f) {
    TWordGP* trn = WordGP[3];
    if (!trn || !trn->GDOpen) {
        f.Log("translation 3 is not loaded");
        return;
    }
    const std::string folder = NotesText1Folder();
    if (folder.empty()) {
        f.Log("notes text 1 is not loaded");
        return;
    }
    Tnotes& notes = Notes[1];
    // The notes are closed before folder and kind change, so that the open state does not belong
    // to the old folder.
    notes.SetOpen(false);
    notes.DBDir = folder;
    notes.Kind = 'N';
    f.Log("begin");
    notes.DBDirW = notes.DBDir;
    // Starts from the translation's own reference so that its other fields keep their values;
    // book, chapter and verse are replaced.
    TVerseRef start = trn->Ref;
    start.BookCode = "MAT";
    start.Chapter = 1;
    start.Verse = 1;
    trn->Ref = start;
    if (!trn->SeekVerse()) {
        f.Log("translation 3 has no MAT 1:1");
        return;
    }
    int count = 0;
    TVerseRef last;
    std::string text;
    for (;;) {
        const bool notOnMarker = trn->ReadVerseText();
        if (notOnMarker || !trn->VerseExist) break;
        // Notes are kept per verse: the parts of a split verse (2a, 2b) go into
        // one note, one after the other, instead of the last replacing the rest.
        const TVerseRef& ref = trn->RefRead;
        // The test on count keeps the first verse from being compared with last while that is
        // still unset.
        const bool samePlace = count > 0 && ref.BookCode == last.BookCode && ref.Chapter == last.Chapter &&
                               ref.Verse == last.Verse;
        // For parts "x" and "y" of one verse the note is saved first as "x" and then again as "x
        // y", under the same reference.
        text = samePlace ? text + " " + trn->VerseText : trn->VerseText;
        last = ref;
        notes.Ref = ref;
        f.ToolRef = RefText(notes.Ref);
        if (!notes.SaveNote(text)) {
            f.Log("error at " + f.ToolRef + ": the note could not be saved");
            return;
        }
        ++count;
    }
    f.Log(std::to_string(count) + " notes");
    f.Log("end");
}

} // namespace

// Enters the tools in the menu groups. The callbacks hold a reference to the form, which must
// outlive them. The line names are checked at the click and not here, because the loaded text can
// differ by then.
void AddWordListTools(TfrmExtraFunctions& f) {
    f.AddTool("Main", "Correction Edit", [] {
        if (!FrmCorrectionEdit) return;
        FrmCorrectionEdit->show();
        FrmCorrectionEdit->raise();
    });
    f.AddTool("Main", "Compare Sublinears 1-2", [&f] { CompareSublinears(f); });

    f.AddTool("ChangeSubL", "Text Change 1", [&f] {
        if (!LinesAre({{1, "R_lit_old.wl"}, {2, "WTTM_lit.wl"}, {3, "R_lit.wl"}})) return;
        CellWalk(f, "GEN", false, false,
                 [](TBatchFrame& b, const TLayoutCell& c) { b.Write(3, c, TextChange1(Rendering(1, c), Rendering(2, c))); });
    });
    f.AddTool("ChangeSubL", "Text Change 2", [&f] {
        if (!LinesAre({{1, "Lemma_t.wl"}, {2, "Lemma.wl"}})) return;
        CellWalk(f, "MAT", false, false, [](TBatchFrame& b, const TLayoutCell& c) {
            // The options are read for each word and passed by value, so the changes TextChange2
            // makes to them do not reach the store.
            b.Write(2, c, TextChange2(Rendering(1, c), IntLin->Options));
        });
    });
    f.AddTool("ChangeSubL", "Text Change 3", [&f] {
        if (!LinesAre({{1, "Parsing.wl"}, {2, "CGTS.wl"}, {3, "CGTS2.wl"}})) return;
        CellWalk(f, "MAT", false, false, [](TBatchFrame& b, const TLayoutCell& c) {
            if (const auto t = TextChange3(Rendering(1, c), Rendering(3, c))) b.Write(3, c, *t);
        });
    });
    f.AddTool("ChangeSubL", "WL change 1", [&f] { EntryTool(f, "CHES.wl", false, ItalicToLight); });
    f.AddTool("ChangeSubL", "Remove end points TrnLit", [&f] { EntryTool(f, "trlt_1.wl", true, RemoveEndPoint); });

    f.AddTool("Make", "Make Signs WHNA", [&f] { MakeSignsWhna(f, "MAT"); });
    f.AddTool("Make", "Make Signs GNT_V", [&f] { MakeSignsGntV(f); });
    f.AddTool("Make", "Make Signs WLC", [&f] { MakeSignsWhna(f, "GEN"); });
    f.AddTool("Make", "Make Transliteration", [&f] {
        if (!LinesAre({{1, "transliteration.wl"}}, true)) return;
        std::vector<std::string> log;
        // Writes its own "end" into the log, so the result is not needed here; MakeEtymological
        // below does not, and its caller adds the word.
        MakeTransliteration(*IntLin, log);
        for (const std::string& l : log) f.Log(l);
    });
    f.AddTool("Make", "Make Etymological Subl", [&f] {
        if (!LinesAre({{1, "R_lit.wl"}, {2, "WTTM_lit.wl"}, {3, "CHES.wl"}, {4, "R_etym1.wl"}})) return;
        std::vector<std::string> log;
        const bool ok = MakeEtymological(*IntLin, log);
        for (const std::string& l : log) f.Log(l);
        if (ok) f.Log("end");
    });

    f.AddTool("FillSubL", "via Strong", [&f] { ViaStrongTool(f); });

    f.AddTool("Strong", "Strong+G (NT)", [&f] { EntryTool(f, "strong.wl", true, StrongPlusG); });
    f.AddTool("Strong", "Strong first 0->H (OT)", [&f] { EntryTool(f, "strong.wl", true, StrongFirst0ToH); });

    f.AddTool("Misc", "Take Lemma from StrongLex", [&f] { TakeLemmaFromStrongLex(f); });
    f.AddTool("Misc", "Transfer Trn to Note", [&f] { TransferTrnToNote(f); });
    f.AddTool("Misc", "Check Dots CHES", [&f] { CheckDotsChes(f); });
    f.AddTool("Misc", "Export Lemma", [&f] { ExportLemma(f); });
}

} // namespace vlk
