#include "UmemoNote.h"
#include "store/UTextLines.h"

#include "platform/core/Files.h"

#include <charconv>

namespace vlk {

TmemoNote MemoNote;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

bool HasSeparator(const std::string& s) {
    return s.find('/') != std::string::npos || s.find('\\') != std::string::npos;
}

} // namespace

bool TmemoNote::BuildNames(std::int32_t n) {
    if (n < 0 || HasSeparator(FolderPrefix) || HasSeparator(FilePrefix) || HasSeparator(Ext) ||
        FolderPrefix.str() == "." || FolderPrefix.str() == "..") {
        Error = 1;
        return false;
    }
    FolderPart = FolderPrefix.str() + Digits((n / 3000) * 3LL, 2) + "/";
    FileBase = FilePrefix.str() + Digits((n / 50) * 50LL, 5);
    Key = Digits(n, 5);
    if (!ShortKeys) Key = "00" + Key;
    return true;
}

std::string TmemoNote::FolderPath() const {
    return JoinPath(ToSlashes(DBDir), FolderPart.substr(0, FolderPart.size() - 1));
}

std::string TmemoNote::FilePath() const {
    // An empty extension gives a name without a trailing ".".
    std::string name = FileBase;
    if (!Ext.empty()) name += "." + Ext.str();
    return JoinPath(FolderPath(), name);
}

bool TmemoNote::EnsureFolder() {
    return ShortKeys || DirExistsNoCase(FolderPath()) || ForceDirectories(FolderPath());
}

void TmemoNote::OpenNote(std::int32_t n) {
    if (IsOpen) return;
    if (!BuildNames(n)) return;
    EnsureFolder();
    NoteNo = n;
    CurLine.clear();
    std::string text;
    FileFound = FileExistsNoCase(FilePath()) && ReadWholeFile(FilePath(), text);
    if (FileFound) {
        lines_ = SplitLines(text);
        next_ = 0;
        IsOpen = true;
    }
}

bool TmemoNote::NoteFileExists(std::int32_t n) {
    if (!BuildNames(n)) return false;
    EnsureFolder();
    return FileExistsNoCase(FilePath());
}

void TmemoNote::CloseNote() {
    lines_.clear();
    next_ = 0;
    IsOpen = false;
}

bool TmemoNote::ReadLine() {
    if (next_ >= lines_.size()) return false;
    CurLine = lines_[next_++];
    return true;
}

bool TmemoNote::KeyCompare(const std::string& line, const std::string& key) {
    IsKey = line.size() == key.size() && AllDigits(line) && AllDigits(key);
    difVs = 0;
    if (IsKey) {
        long long a = 0, b = 0;
        std::from_chars(line.data(), line.data() + line.size(), a);
        std::from_chars(key.data(), key.data() + key.size(), b);
        difVs = static_cast<std::int32_t>(a - b); // both at most seven digits
        NoteNo = static_cast<std::int32_t>(a);
    }
    return IsKey;
}

void TmemoNote::LoadNote(std::int32_t n) {
    OpenNote(n);
    Found = false;
    if (IsOpen) {
        bool atKey = false;
        while (ReadLine())
            if (KeyCompare(CurLine, Key) && difVs >= 0) { atKey = true; break; }
        if (atKey && difVs == 0) {
            Found = true;
            while (ReadLine()) {
                if (KeyCompare(CurLine, Key) && difVs > 0) break;
                if (!RichEdit) continue;
                for (const TRichRun& r : DecodeLine(CurLine, RichEdit->FontColour()))
                    RichEdit->Insert(r.Text, r.Colour, r.Bold, r.Italic);
                RichEdit->NewLine();
            }
        }
    }
    CloseNote();
}

bool TmemoNote::SaveNote(std::int32_t n) {
    if (!RichEdit || !BuildNames(n)) { Error = 1; return false; }
    std::vector<std::string> old;
    std::string text;
    if (FileExistsNoCase(FilePath()) && ReadWholeFile(FilePath(), text)) old = SplitLines(text);

    std::vector<std::string> out;
    std::size_t i = 0;
    bool stopped = false;
    for (; i < old.size(); ++i) {
        if (KeyCompare(old[i], Key) && difVs >= 0) { stopped = true; break; }
        out.push_back(old[i]);
    }
    const bool equal = stopped && difVs == 0;
    out.push_back(Key); // the equal key line itself, or a new one
    for (const TRichLine& line : RichEdit->Lines()) {
        std::string encoded = EncodeLine(line);
        // A line that reads back as a key line would end the note there.
        if (encoded.size() == Key.size() && AllDigits(encoded)) encoded.insert(0, 1, ' ');
        out.push_back(std::move(encoded));
    }
    if (equal) {
        ++i;
        while (i < old.size() && !(KeyCompare(old[i], Key) && difVs > 0)) ++i;
    }
    for (; i < old.size(); ++i) out.push_back(old[i]);

    std::string bytes;
    for (const std::string& l : out) bytes += l + "\r\n";
    if (!EnsureFolder() || !AtomicWriteFile(FilePath(), bytes)) { Error = 1; return false; }
    return true;
}

TRichLine TmemoNote::DecodeLine(const std::string& line, std::uint32_t fontColour) {
    // The blank appended as an end mark ends a number run at the end of the
    // line; it is never inserted into the text.
    const std::string s = line + ' ';
    const std::size_t n = line.size();
    TRichLine out;
    std::string pending;
    bool green = false, bold = false, italic = false;
    auto flush = [&] {
        if (pending.empty()) return;
        out.push_back({pending, green ? StrongColour : fontColour, bold, italic});
        pending.clear();
    };
    for (std::size_t i = 0; i < n;) {
        const char c = s[i], next = s[i + 1];
        if (c == '\\' && next == '\\') { flush(); green = !green; i += 2; continue; }
        if (c == '\\' && next == '@') { flush(); bold = !bold; i += 2; continue; }
        if (c == '(' && next == '\\') { flush(); italic = true; i += 2; continue; }
        if (c == '\\' && next == ')') { flush(); italic = false; i += 2; continue; }
        if ((c == 'G' || c == 'H') && IsDigit(next) && !green) { flush(); green = true; }
        pending += c;
        if (green && IsDigit(c) && !IsDigit(next)) { flush(); green = false; }
        ++i;
    }
    flush();
    return out;
}

// Writes the codes that make DecodeLine give these runs again. The decoder
// starts a green run by itself at "G"/"H" before a digit and ends a green run
// after a digit followed by a non-digit, so the encoder follows the decoder's
// green flag character by character and inserts a toggle only where that flag
// differs from the wanted format. Where an automatic start or end must be
// prevented, an empty bold pair ("\@\@") keeps the two characters apart.
std::string TmemoNote::EncodeLine(const TRichLine& runs) {
    struct Ch { char c; bool g, b, i; };
    std::vector<Ch> s;
    for (const TRichRun& r : runs)
        for (char c : r.Text) s.push_back({c, r.Colour == StrongColour, r.Bold, r.Italic});

    std::string out;
    bool bold = false, italic = false;
    // A literal "(" followed by a backslash would read as italic-on. Before
    // anything that starts with a backslash it gets a separator that starts
    // with "(" and leaves the italic flag as it is.
    auto keepParenthesis = [&](const std::string& next) {
        if (out.empty() || out.back() != '(' || next.empty() || next[0] != '\\') return;
        out += italic ? "(\\" : "(\\\\)";
    };
    // The format has no escape: a literal backslash followed by "\", "@" or
    // ")" would read as a code. The same neutral separator keeps them apart; a
    // backslash that ends a code needs none.
    bool literalBackslash = false;
    auto keepBackslash = [&](const std::string& next) {
        if (!literalBackslash || next.empty() || (next[0] != '\\' && next[0] != '@' && next[0] != ')')) return;
        out += italic ? "(\\" : "(\\\\)";
    };
    const std::size_t n = s.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Ch& cur = s[k];
        std::string closes, opens;
        if (italic && !cur.i) closes += "\\)";
        if (bold != cur.b) closes += "\\@";
        if (!italic && cur.i) opens += "(\\";
        const bool hasCodes = !closes.empty() || !opens.empty();

        // The decoder's green flag just before cur, given whether codes stand in between.
        auto greenBefore = [&](bool codes) {
            if (k == 0) return false;
            const Ch& p = s[k - 1];
            return p.g && !(IsDigit(p.c) && (codes || !IsDigit(cur.c)));
        };
        const bool autoStart = (cur.c == 'G' || cur.c == 'H') && k + 1 < n && IsDigit(s[k + 1].c) &&
                               s[k + 1].g && s[k + 1].b == cur.b && s[k + 1].i == cur.i;
        auto needToggle = [&](bool green) { return green != cur.g && !(cur.g && autoStart); };

        // A plain G or H before a digit would start a run: separate them.
        bool neutral = !hasCodes && k > 0 && !s[k - 1].g && (s[k - 1].c == 'G' || s[k - 1].c == 'H') &&
                       IsDigit(cur.c);
        bool toggle = needToggle(greenBefore(hasCodes || neutral));
        if (toggle && !hasCodes && !neutral) {
            // The toggle itself separates the two characters, which may end a run.
            toggle = needToggle(greenBefore(true));
            if (!toggle) neutral = true;
        }
        std::string codes = closes;
        if (neutral) codes += "\\@\\@";
        if (toggle) codes += "\\\\";
        codes += opens;
        const std::string next = codes.empty() ? std::string(1, cur.c) : codes;
        keepBackslash(next);
        keepParenthesis(next);
        out += codes;
        out += cur.c;
        literalBackslash = cur.c == '\\';
        bold = cur.b;
        italic = cur.i;
    }
    std::string ends;
    if (n > 0 && s[n - 1].g && !IsDigit(s[n - 1].c)) ends += "\\\\";
    if (bold) ends += "\\@";
    if (italic) ends += "\\)";
    keepBackslash(ends);
    keepParenthesis(ends);
    out += ends;
    return out;
}

} // namespace vlk
