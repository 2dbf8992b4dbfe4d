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

#include "editing/cREShare.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "store/UConvert.h"
#include "tools/correctionEdit.h"

#include <algorithm>

namespace vlk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::uint16_t ItalicBit = 1u << 1;
constexpr std::uint16_t LightBit = 1u << 3;
constexpr std::size_t MaxEntryText = 255;

// Why an entry text cannot be stored; empty when it can.
std::string EntryFault(const std::string& text) {
    if (text.size() > MaxEntryText) return "longer than 255 bytes";
    if (text.find_first_of("\t\r\n") != std::string::npos) return "holds TAB, CR or LF";
    return {};
}

int VariantsLookedAt(const std::vector<std::string>& sigla) {
    return static_cast<int>(std::min<std::size_t>(sigla.size(), 5));
}

bool Flagged(const TLayoutCell& cell, int v) { return cell.InVariant[static_cast<std::size_t>(v)] != 0; }

void DropFinalBlank(std::string& s) {
    if (!s.empty() && s.back() == ' ') s.pop_back();
}

bool ReportSaveFailure(TintLin& store, int L, std::vector<std::string>& log) {
    const std::string path = WithTrailingSlash(store.TextDir) + store.Lines.Line(L).FileName;
    log.push_back("error: " + path + " could not be written");
    ShowError("Write Error " + path);
    return false;
}

} // namespace

bool LineNamed(const TintLin& store, int L, std::string_view name, bool anyCase) {
    if (L < 0 || L >= store.Lines.Count()) return false;
    const std::string& file = store.Lines.Line(L).FileName;
    return anyCase ? EqualsNoCase(file, name) : file == name;
}

std::string StrongPlusG(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDigit(text[i]) && (i == 0 || !IsDigit(text[i - 1]))) out += 'G';
        out += text[i];
    }
    return out;
}

std::string StrongFirst0ToH(std::string_view text) {
    std::string out(text);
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
        const std::string t = StripTags(*line1);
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
        if (n > 1 && t[n - 2] == '/') {
            switch (t[n - 1]) {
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
        for (int v = 0; v < VariantsLookedAt(sigla); ++v)
            if (Flagged(cell, v)) s += Pending[static_cast<std::size_t>(v)];
    } else {
        for (int v = 0; v < VariantsLookedAt(sigla); ++v) s += Pending[static_cast<std::size_t>(v)];
        s += Outside;
    }
    DropFinalBlank(s);
    return s.empty() ? " " : s;
}

void TSignsGntV::Sign(const TLayoutCell& cell, const std::vector<std::string>& sigla) {
    if (cell.SignKind == 6) {
        bool any = false;
        for (int v = 0; v < VariantsLookedAt(sigla); ++v)
            if (Flagged(cell, v)) {
                Pending[static_cast<std::size_t>(v)] = "V" + sigla[static_cast<std::size_t>(v)] + "[] ";
                any = true;
            }
        if (!any) Outside = "[] ";
    } else if (cell.SignKind == 7) {
        for (int v = 0; v < VariantsLookedAt(sigla); ++v)
            if (Flagged(cell, v)) Pending[static_cast<std::size_t>(v)].clear();
        Outside.clear();
    }
}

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
            const std::int64_t current = style(r) == LightBit ? r - 1 : r;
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
    if (text.front() == 'h') text.erase(0, 1);
    options.translit = true;
    options.Hebrew = false;
    TranslitToFontLetters(text, options);
    return text;
}

std::optional<std::string> TextChange3(std::string_view line1, std::string_view line3) {
    if (line1.find("Dat") == std::string_view::npos || line3.empty()) return std::nullopt;
    if (line3.size() > 2 && line3.substr(0, 3) == "to-") return std::nullopt;
    return "to-" + std::string(line3);
}

std::string CheckDotsText(std::string_view a, std::string_view b) {
    return std::count(a.begin(), a.end(), MiddleDot) != std::count(b.begin(), b.end(), MiddleDot) ? "%%%" : "";
}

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

TKeyTable ParseKeyFile(std::string_view bytes, std::vector<std::string>& log) {
    TKeyTable table;
    std::int32_t last = -1;
    int lineNo = 0;
    for (const std::string& line : SplitTextLines(bytes)) {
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
        if (n > KeyTableMax) {
            log.push_back(where + "number " + std::to_string(n) + " above " + std::to_string(KeyTableMax));
            continue;
        }
        if (std::count(line.begin(), line.end(), '\t') > 4) log.push_back(where + "fields past the fourth ignored");
        if (n < last) log.push_back(where + "number " + std::to_string(n) + " below " + std::to_string(last));
        std::array<std::string, 4> rec;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string& v = f[k + 1];
            rec[k] = v.empty() || v == "\x85" ? "_" : v;
        }
        table.Records[static_cast<std::size_t>(n)] = rec;
        last = n;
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
    if (const auto& rec = keys.Records[static_cast<std::size_t>(n)]) out.Text = (*rec)[2];
    return out;
}

bool RunEntryTool(TintLin& store, int L, const std::function<std::string(const std::string&)>& convert,
                  std::vector<std::string>& log) {
    std::vector<Twlistrec>& entries = store.Entries[L];
    const std::int32_t count =
        std::min<std::int32_t>(store.Lines.Line(L).EntryCount, static_cast<std::int32_t>(entries.size()));
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(std::max(count, 1)));
    bool refused = false;
    for (std::int32_t i = 1; i < count; ++i) {
        texts.push_back(convert(entries[static_cast<std::size_t>(i)].text));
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
    old.reserve(texts.size());
    for (std::int32_t i = 1; i < count; ++i)
        old.push_back(std::exchange(entries[static_cast<std::size_t>(i)].text, std::move(texts[static_cast<std::size_t>(i - 1)])));
    if (store.SaveWordList(L)) return true;
    for (std::int32_t i = 1; i < count; ++i) entries[static_cast<std::size_t>(i)].text = std::move(old[static_cast<std::size_t>(i - 1)]);
    return ReportSaveFailure(store, L, log);
}

bool MakeTransliteration(TintLin& store, std::vector<std::string>& log) {
    log.push_back("begin");
    const std::int32_t count = store.Lines.Line(0).EntryCount;
    const std::vector<Twlistrec>& main = store.Entries[0];
    if (count < 1 || static_cast<std::size_t>(count) > main.size()) {
        log.push_back("the main word list is empty");
        return false;
    }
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

// The menu entries come with the position tools.
void AddWordListTools(TfrmExtraFunctions&) {}

} // namespace vlk
