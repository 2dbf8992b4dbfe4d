#include "Unotes.h"
#include "store/UTextLines.h"

#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "store/cCalcPos.h"

#include <charconv>

namespace vlk {

BoundedArray<Tnotes, 1, 10> Notes;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first five characters form a key number.
bool FiveDigits(const std::string& s, std::int32_t& value) {
    if (s.size() < 5) return false;
    for (int i = 0; i < 5; ++i)
        if (!IsDigit(s[static_cast<std::size_t>(i)])) return false;
    std::from_chars(s.data(), s.data() + 5, value);
    return true;
}

// Note text from the editor: lines broken by CR LF, CR or LF; a final break ends
// the last line instead of starting an empty one.
std::vector<std::string> NoteLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    bool pending = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(cur);
    return lines;
}

} // namespace

std::string Tnotes::BookFolderOf(const std::string& code, std::string* tableCode) const {
    const TCalcpos* table = BookTable ? BookTable : CalcPos[0];
    if (!table || code.empty()) return {};
    const std::string sought = EqualsNoCase(code, "LUC") ? "LUK" : code;
    for (std::int32_t b = 1; b <= table->BookCount && b <= kMaxBooks; ++b) {
        const std::string& c = table->Books[b].Code.str();
        if (!c.empty() && EqualsNoCase(c, sought)) {
            if (tableCode) *tableCode = c;
            return c == "LUK" ? "LUC" : c;
        }
    }
    return {};
}

void Tnotes::OpenFile(const std::string& path) {
    std::string text;
    if (!FileExistsNoCase(path) || !ReadWholeFile(path, text)) return;
    lines_ = SplitLines(text);
    next_ = 0;
    CurLine.clear();
    open_ = true;
}

void Tnotes::SetOpen(bool value) {
    if (!value) {
        open_ = false;
        lines_.clear();
        next_ = 0;
        return;
    }
    if (open_ && RefRead.BookCode == Ref.BookCode && RefRead.Chapter == Ref.Chapter) return;
    SetOpen(false);
    BookFolder = BookFolderOf(Ref.BookCode);
    if (Kind == 'N') {
        // A code that is not a book of the table never becomes a folder name.
        if (BookFolder.empty()) { Error = 1; FileFound = false; return; }
        const std::string folder = JoinPath(ToSlashes(DBDir), BookFolder);
        if (!DirExistsNoCase(folder)) ForceDirectories(folder);
        FileName = Digits(Ref.Chapter, 5);
        const std::string path = JoinPath(folder, FileName + ".vs");
        FileFound = FileExistsNoCase(path);
        OpenFile(path);
    } else if (Kind == 'V') {
        const std::int32_t n = AbsVerse ? AbsVerse(Ref) : 0;
        if (n <= 0 || BlockSize == 0) return;
        FileName = Digits((n / 3000) * 3LL, 2) + "/V" + Digits(static_cast<long long>(n / BlockSize) * BlockSize, 5);
        Key = Digits(n, 5);
        OpenFile(ToSlashes(DBDir) + FileName);
    }
}

bool Tnotes::ReadLine() {
    if (next_ >= lines_.size()) return false;
    CurLine = lines_[next_++];
    return true;
}

bool Tnotes::KeyCompare(const std::string& line, const std::string& key) {
    IsKey = !line.empty() && !key.empty();
    if (Kind == 'N' && !(line.starts_with("00") && key.starts_with("00"))) IsKey = false;
    std::int32_t l = 0, k = 0;
    if (!FiveDigits(line, l) || !FiveDigits(key, k)) IsKey = false;
    // Each key line examined moves Ref's verse there: the column shows that verse next.
    if (IsKey && Kind == 'N') Ref.Verse = static_cast<std::int16_t>(l);
    difVs = IsKey ? l - k : 0;
    return IsKey;
}

void Tnotes::ReadNote() {
    NoteText.clear();
    Found = false;
    SavedVerse = Ref.Verse;
    if (!open_ || Ref.Verse < 1) { NoteLen = 0; return; }
    if (Kind == 'N') {
        Key = Digits(Ref.Verse, 5);
        RefRead = Ref;
    }
    KeyCompare(CurLine, Key);
    while (!(IsKey && difVs >= 0)) {
        if (!ReadLine()) break;
        KeyCompare(CurLine, Key);
    }
    if (IsKey && difVs == 0) {
        Found = true;
        while (ReadLine()) {
            if (KeyCompare(CurLine, Key)) {
                if (difVs > 0) break;
                continue;
            }
            NoteText += CurLine;
            NoteText += '\r';
        }
    }
    NoteLen = static_cast<std::int32_t>(NoteText.size()) - 1;
    if (NoteLen < 0) NoteLen = 0;
    NoteText.resize(static_cast<std::size_t>(NoteLen));
    if (Kind == 'V') ConvertMarkup();
    if (Found && NoteLen == 0) {
        NoteText = "\r";
        NoteLen = 1;
    }
}

void Tnotes::ConvertMarkup() {
    std::string out;
    out.reserve(NoteText.size() + 8);
    bool bold = false;
    for (std::size_t i = 0; i < NoteText.size(); ++i) {
        const char c = NoteText[i];
        const char next = i + 1 < NoteText.size() ? NoteText[i + 1] : '\0';
        if (c == '\\' && (next == '#' || next == '\\')) {
            out += '\x02';
            bold = !bold;
            ++i;
        } else if (c == '{' || c == '}') {
            out += '\x19';
        } else if (c == '\r' && bold) {
            out += "\r\x02";
            bold = false;
        } else {
            out += c;
        }
    }
    NoteText = std::move(out);
    NoteLen = static_cast<std::int32_t>(NoteText.size());
}

bool Tnotes::SaveNote(const std::string& text) {
    std::string code;
    BookFolder = BookFolderOf(Ref.BookCode, &code);
    // Keys of the chapter layout are "00" and three digits. Verses start at 1:
    // a note of verse 0 is never read, so it is refused rather than hidden.
    if (BookFolder.empty() || Ref.Verse < 1 || Ref.Verse > 999) { Error = 1; return false; }
    Key = Digits(Ref.Verse, 5);
    FileName = Digits(Ref.Chapter, 5);
    const std::string folder = JoinPath(ToSlashes(DBDirW), BookFolder);
    if (!DirExistsNoCase(folder) && !ForceDirectories(folder)) { Error = 1; return false; }
    const std::string path = JoinPath(folder, FileName + ".vs");

    std::vector<std::string> old;
    std::string bytes;
    if (FileExistsNoCase(path) && ReadWholeFile(path, bytes)) old = SplitLines(bytes);

    const char kind = Kind;
    const std::int16_t verse = Ref.Verse;
    Kind = 'N'; // the save's layout; KeyCompare must not move Ref meanwhile
    std::vector<std::string> out;
    std::size_t i = 0;
    bool stopped = false;
    for (; i < old.size(); ++i) {
        if (KeyCompare(old[i], Key) && difVs >= 0) { stopped = true; break; }
        out.push_back(old[i]);
    }
    const bool equal = stopped && difVs == 0;
    out.push_back(Key); // the equal key line itself, or the new one
    const std::vector<std::string> lines = NoteLines(text);
    std::string logged;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string line = lines[k];
        // A note line that reads back as a key line would cut the note there.
        std::int32_t dummy = 0;
        if (line.starts_with("00") && FiveDigits(line, dummy)) line.insert(0, 1, ' ');
        if (k) logged += "\r\n";
        logged += line;
        out.push_back(std::move(line));
    }
    if (equal) {
        ++i;
        while (i < old.size() && !(KeyCompare(old[i], Key) && difVs > 0)) ++i;
    }
    for (; i < old.size(); ++i) out.push_back(old[i]);
    Kind = kind;
    Ref.Verse = verse;

    bytes.clear();
    for (const std::string& l : out) bytes += l + "\r\n";
    if (!AtomicWriteFile(path, bytes)) { Error = 1; return false; }

    const std::string log = code + '\t' + std::to_string(Ref.Chapter) + '\t' + std::to_string(Ref.Verse) + '\t' +
                            FormatDateTime("yyyy-mm-dd hh:nn:ss", DateTimeNow()) + '\t' + logged + "\r\n";
    // The note is saved whatever happens to its record; the caller tells the
    // user when the record is missing (Error 2).
    if (!AppendToFile(JoinPath(ToSlashes(DBDirW), "log.txt"), log)) Error = 2;
    return true;
}

} // namespace vlk
