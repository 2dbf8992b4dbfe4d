// The Strong's lexicon tools of the "Extra Functions" form (see the header).
#include "tools/ufExtraFunctionsLex.h"

#include "editing/UfSnote.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/UTxtDrw.h"
#include "render/cRenderTxt.h"
#include "store/UTextLines.h"
#include "store/cIntLin.h"
#include "tools/ufCGTadd.h"
#include "tools/ufExtraFunctions.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vlk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// A whole decimal number in 32 bits, with an optional sign.
bool ParseInt32(const std::string& s, std::int32_t& value) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An empty string or a lone sign is refused here, since strtoll would return 0 for either
    // without setting errno.
    if (i == s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!IsDigit(s[k])) return false;
    // strtoll leaves errno alone on success, so an old ERANGE would make a good number look too
    // large.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    // The value is read in 64 bits first: 2147483648 arrives intact and fails the range test,
    // while a number too long even for 64 bits is caught by ERANGE.
    if (errno == ERANGE || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

} // namespace

// --- pure parts

bool LastNumberOfLine(const std::string& line, std::string& number) {
    // Searches from the end of the line: "see HEBREW for 0430 (x)" ends its last number at the 0
    // of "0430", the blank before it marks the start, and one leading zero is dropped, giving
    // "430". Without a digit, or without a blank before it, the result is false and number is left
    // as it was.
    std::size_t last = line.size();
    while (last > 0 && !IsDigit(line[last - 1])) --last;
    if (last == 0) return false;
    const std::size_t blank = line.rfind(' ', last - 1);
    if (blank == std::string::npos) return false;
    number = line.substr(blank + 1, last - blank - 1);
    if (!number.empty() && number[0] == '0') number.erase(0, 1);
    return true;
}

// Puts the letter of a known reference before its number: with 430 listed as H, "from 430 (12)"
// becomes "from H430 (12)", as 12 is not in the list. The comparison is on text, so the numbers
// must be spelled as LastNumberOfLine returns them.
std::string RenumberReferences(const std::string& text, const std::vector<TLexReference>& refs) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsDigit(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        // The whole run of digits is taken at once, so 43 is never matched inside 430.
        std::size_t end = i;
        while (end < text.size() && IsDigit(text[end])) ++end;
        const std::string number = text.substr(i, end - i);
        // Both neighbours must exist and fit, so a number at the very start or end of the text
        // gets no letter.
        const bool before = i > 0 && (text[i - 1] == ' ' || text[i - 1] == '(');
        const bool after = end < text.size() && std::string(" ),.:;").find(text[end]) != std::string::npos;
        if (before && after) {
            for (const TLexReference& r : refs)
                if (r.Number == number) {
                    // The first match wins, so a number listed under both letters takes the one
                    // added first.
                    out.push_back(r.Letter);
                    break;
                }
        }
        out += number;
        i = end;
    }
    return out;
}

std::size_t FirstSemicolonOutsideParens(const std::string& body) {
    // A flag and not a depth: the first ")" closes the parentheses however many were opened.
    bool inParens = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '(') inParens = true;
        else if (c == ')') inParens = false;
        else if (c == ';' && !inParens) return i;
    }
    return std::string::npos;
}

bool IsLexHeader(const std::string& line) { return line.size() == 7 && line[0] == '\\' && line[1] == '0'; }

// Reads the five characters after the backslash, so "00430" gives 430. ok tells a real entry 0
// from a header without a number, as both return 0.
std::int32_t LexHeaderNumber(const std::string& line, bool& ok) {
    std::int32_t n = 0;
    ok = line.size() >= 6 && ParseInt32(line.substr(1, 5), n);
    return ok ? n : 0;
}

// --- the import

std::vector<std::string> TLexImport::SplitLines(const std::string& bytes) { return vlk::SplitLines(bytes); }

// Takes the file one line at a time. State 0 skips lines until a header; 1 takes the entry's first
// line, 2 the lines up to an empty one, 3 gathers the body, 4 only reads references, and 5
// finishes and saves. False means the import has stopped and further lines are ignored.
bool TLexImport::Feed(const std::string& raw) {
    if (stopped_) return false;
    ++lineNo_;
    // One leading blank is removed before the header test, which depends on the exact length and
    // on the backslash coming first.
    const std::string line = !raw.empty() && raw[0] == ' ' ? raw.substr(1) : raw;
    if (IsLexHeader(line)) {
        bool ok = false;
        const std::int32_t n = LexHeaderNumber(line, ok);
        if (!ok) {
            Stop("The header in line " + std::to_string(lineNo_) + " holds no entry number: " + line, false);
            return false;
        }
        StartEntry(n);
        return true;
    }
    // Checked ahead of the switch, so "$$T" ends an open entry from whatever state it is in. With
    // no entry open it is skipped like other text.
    if (state_ != 0 && Contains(line, "$$T")) state_ = 5;
    switch (state_) {
    case 1:
        editor_.AddLine(std::string(1, letter_) + line);
        state_ = 2;
        break;
    case 2:
        editor_.AddLine(line);
        // The empty line itself still goes into the note; the lines after it are held back in
        // body_, because their numbers can get letters only once the references are known.
        if (line.empty()) state_ = 3;
        break;
    case 3:
        if (Contains(line, "see GREEK") || Contains(line, "see HEBREW")) {
            // From the first reference line on, nothing more is added to the body until the next
            // header.
            state_ = 4;
            TakeReferences(line);
        } else if (!line.empty()) {
            // The file's line breaks become single blanks, so words on neighbouring lines do not
            // run together.
            if (!body_.empty()) body_ += ' ';
            body_ += line;
        }
        break;
    case 4:
        TakeReferences(line);
        break;
    case 5:
        FinishEntry();
        break;
    default:
        break;
    }
    return !stopped_;
}

void TLexImport::StartEntry(std::int32_t n) {
    // An entry that no "$$T" ended is not saved; say so rather than drop it unseen.
    if (state_ != 0) editor_.Log("no $$T: " + std::string(1, letter_) + std::to_string(number_));
    // A gap is logged but does not stop the import: with 13 expected, header 14 logs "13 <>2 14"
    // and 15 is expected next.
    if (n != expected_) editor_.Log(std::to_string(expected_) + " <>2 " + std::to_string(n));
    expected_ = n + 1;
    editor_.ProcessMessages();
    state_ = 1;
    // Set only after the message about an unfinished entry, which needs the previous number.
    number_ = n;
    body_.clear();
    refs_.clear();
    overflowLogged_ = false;
    editor_.OpenEntry(letter_, n);
}

void TLexImport::TakeReferences(const std::string& line) {
    std::string number;
    if (!LastNumberOfLine(line, number)) return;
    auto add = [&](char letter) {
        // References past the limit are dropped, with one log line per entry; StartEntry clears
        // the flag again.
        if (refs_.size() >= MaxReferences) {
            if (!overflowLogged_)
                editor_.Log("more than " + std::to_string(MaxReferences) + " references: " + std::string(1, letter_) +
                            std::to_string(number_));
            overflowLogged_ = true;
            return;
        }
        refs_.push_back({number, letter});
    };
    // A line naming both languages adds its number twice, G first, so RenumberReferences will use
    // G for it.
    if (Contains(line, "see GREEK")) add('G');
    if (Contains(line, "see HEBREW")) add('H');
}

// Writes the gathered body as three lines and saves the note. "a root; to go (x; y)" becomes "a
// root;", an empty line and "to go (x; y)".
void TLexImport::FinishEntry() {
    const std::size_t split = FirstSemicolonOutsideParens(body_);
    if (split == std::string::npos) {
        // Without a dividing semicolon two empty lines stand in for the first part and the gap, so
        // the main text is the third line either way.
        editor_.AddLine("");
        editor_.AddLine("");
        editor_.AddLine(RenumberReferences(body_, refs_));
    } else {
        editor_.AddLine(RenumberReferences(body_.substr(0, split + 1), refs_));
        editor_.AddLine("");
        // The rest starts after the ";" and the one blank that usually follows it; a character that is not a
        // blank belongs to the text.
        std::size_t rest = split + 1;
        if (rest < body_.size() && body_[rest] == ' ') ++rest;
        editor_.AddLine(RenumberReferences(body_.substr(rest), refs_));
    }
    editor_.ProcessMessages();
    // A failed save stops the whole import before any counter moves, so SavedCount covers only
    // notes that were stored.
    if (!editor_.SaveNote()) {
        Stop("The note " + std::string(1, letter_) + std::to_string(number_) + " could not be saved.", true);
        return;
    }
    ++saved_;
    editor_.ProcessMessages();
    // count_ is the number this save should have had. If it is 5 and entry 7 was saved, "5 <> 7"
    // is logged and counting goes on from 8, so one gap is reported once.
    if (count_ != number_) {
        editor_.Log(std::to_string(count_) + " <> " + std::to_string(number_));
        count_ = number_;
    }
    ++count_;
    // Marks the entry as closed; otherwise Finish would write and save it a second time.
    state_ = 0;
}

void TLexImport::Finish() {
    // Stop has already left the edit mode, so calling Finish after a failed Feed does nothing.
    if (stopped_) return;
    // Only an entry still open is finished: one that "$$T" ended is saved already.
    if (state_ != 0) {
        state_ = 5;
        FinishEntry();
        if (stopped_) return;
    }
    editor_.LeaveEditMode();
}

void TLexImport::Stop(const std::string& text, bool reported) {
    stopped_ = true;
    // With reported set, error_ stays untouched and the caller shows no message box of its own;
    // the text still goes to the log.
    if (!reported) error_ = text;
    editor_.Log(text);
    editor_.LeaveEditMode();
}

// --- "KKW.txt"

void TKeyFileTable::Parse(const std::string& bytes, std::vector<std::string>& log) {
    records_.clear();
    index_.clear();
    const std::vector<std::string> lines = TLexImport::SplitLines(bytes);
    const std::size_t taken = std::min(lines.size(), MaxRecords);
    for (std::size_t i = 0; i < taken; ++i) {
        TKeyRecord r;
        const std::string& line = lines[i];
        std::size_t start = 0;
        std::size_t field = 0;
        // "a", tab, "b" gives the fields "a", "b", "_", "_". An empty line becomes a record of
        // four "_", so record numbers stay in step with line numbers. A tab after the fourth field
        // already counts as a further field and is logged.
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            const std::string f = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (field < r.Fields.size()) {
                r.Fields[field] = f.empty() ? "_" : f;
            } else {
                log.push_back("KKW.txt line " + std::to_string(i + 1) + ": fields past the fourth ignored");
                break;
            }
            ++field;
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        for (std::size_t k = field; k < r.Fields.size(); ++k) r.Fields[k] = "_";
        // The size before push_back is the position the new record will get. The key has to be
        // read before the record is moved away.
        index_.emplace(ToLowerAscii(r.Fields[0]), records_.size());
        records_.push_back(std::move(r));
    }
    if (lines.size() > taken)
        log.push_back("KKW.txt: " + std::to_string(lines.size() - taken) + " lines past record " +
                      std::to_string(MaxRecords - 1) + " not read");
}

// Upper and lower case are treated alike because Parse lowers its keys the same way. The pointer
// leads into the table and must not be used after another Parse.
const TKeyRecord* TKeyFileTable::Find(const std::string& key) const {
    const auto it = index_.find(ToLowerAscii(key));
    return it == index_.end() ? nullptr : &records_[it->second];
}

// Pads the number after the first dot to at least two digits: "ab.5" becomes "ab.05", and "ab.123"
// stays. No dot, or anything but a whole number after it, as in "a.1.2", returns false and leaves
// out unchanged.
bool NormaliseWigramKey(const std::string& t, std::string& out) {
    const std::size_t dot = t.find('.');
    if (dot == std::string::npos) return false;
    std::int32_t n = 0;
    if (!ParseInt32(t.substr(dot + 1), n)) return false;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2.2d", n);
    out = t.substr(0, dot + 1) + buf;
    return true;
}

// ---------------------------------------------------------------------------
// The tools on the form

namespace {

// The import's note editor over the Strong's note window, driven as a user
// would: the number typed into its search box (the box's own reaction held
// back), the entry looked up, then the note editor opened on the own note.
class TSNoteLexEditor : public ILexNoteEditor {
public:
    TSNoteLexEditor(TFrmSNote& form, TfrmExtraFunctions& tools) : form_(form), tools_(tools) {}

    void OpenEntry(char letter, std::int32_t n) override {
        // An entry the import did not finish is not kept (it was logged).
        form_.Richedit2->document()->setModified(false);
        const QString label = QString(QChar(letter)) + QString::number(n);
        {
            // The block ends before LookupInput is called, so only the typing is silent and the
            // lookup runs once, on purpose.
            const QSignalBlocker hold(form_.Edit2);
            form_.Edit2->setText(label);
        }
        form_.LookupInput();
        form_.OpenNoteEditor(letter, n, "Strongs");
        // Starts the line count again, so that the next AddLine writes into the note's existing
        // first block.
        lines_ = 0;
    }
    void AddLine(const std::string& line) override {
        QTextCursor c(form_.Richedit2->document());
        c.movePosition(QTextCursor::End);
        // A block is inserted before each line but the first, so the note neither starts nor ends
        // with an extra one. An empty line still counts as a line.
        if (lines_++ > 0) c.insertBlock();
        c.insertText(FromCp1252(line));
    }
    bool SaveNote() override { return form_.SaveNote(); }
    void LeaveEditMode() override {
        // Clears the modified mark before leaving, so text left over from an unfinished entry no
        // longer counts as a change.
        form_.Richedit2->document()->setModified(false);
        form_.LeaveEditMode();
    }
    void Log(const std::string& line) override { tools_.Log(line); }
    void ProcessMessages() override { TfrmExtraFunctions::ProcessMessages(); }

private:
    static QString FromCp1252(const std::string& bytes) {
        const std::u16string w = Cp1252ToUtf16(bytes);
        return QString(reinterpret_cast<const QChar*>(w.data()), static_cast<qsizetype>(w.size()));
    }
    TFrmSNote& form_;
    TfrmExtraFunctions& tools_;
    int lines_ = 0;
};

bool ReadProgramFile(TfrmExtraFunctions& f, const std::string& name, std::string& bytes) {
    const std::string path = TfrmExtraFunctions::ProgramFolder() + name;
    if (ReadWholeFile(path, bytes)) return true;
    f.Log("file not found: " + path);
    return false;
}

TFrmSNote* StrongNoteWindow(TfrmExtraFunctions& f) {
    if (!FrmSNote) f.Log("no Strong's note window");
    return FrmSNote;
}

void MakeStrongsLexViaImport(TfrmExtraFunctions& f) {
    std::string bytes;
    // The file is read before the window is shown, so a missing file leaves only a log line.
    if (!ReadProgramFile(f, "strongshebrew.dat", bytes)) return;
    TFrmSNote* form = StrongNoteWindow(f);
    if (!form) return;
    form->show();
    // Declared before the import, which keeps a reference to it and so must be destroyed first.
    TSNoteLexEditor editor(*form, f);
    TLexImport import(editor, 'H');
    for (const std::string& line : TLexImport::SplitLines(bytes))
        if (!import.Feed(line)) break;
    import.Finish();
    if (!import.ErrorText().empty()) GetNotifier().MessageBox(import.ErrorText(), "Error", MsgKind::Error);
    f.Log("notes saved: " + std::to_string(import.SavedCount()));
}

// Looks up G1 to G6000 in the note window and logs the entries whose text contains "+++"; the loop
// itself deletes nothing.
void StrongLexRemove(TfrmExtraFunctions& f) {
    TFrmSNote* form = StrongNoteWindow(f);
    if (!form) return;
    form->show();
    // Repainting the window after each of 6000 lookups would take most of the
    // run; the windows are still repainted several times a second.
    QElapsedTimer sincePaint;
    sincePaint.start();
    for (int n = 1; n <= 6000; ++n) {
        {
            const QSignalBlocker hold(form->Edit2);
            form->Edit2->setText(QStringLiteral("G") + QString::number(n));
        }
        form->LookupInput();
        if (sincePaint.elapsed() >= 40) {
            TfrmExtraFunctions::ProcessMessages();
            sincePaint.restart();
        }
        if (form->Richedit1->toPlainText().contains(QStringLiteral("+++")))
            f.Log(Utf16ToCp1252(form->Edit2->text().toStdU16String()));
    }
}

void TestMap(TfrmExtraFunctions& f) {
    if (!IntLin || !RenderTxt || IntLin->Lines.Count() < 1) return;
    const std::string sample(TestMapSample.begin(), TestMapSample.end());
    // The views set the renderer's map before they draw; give it back all the same.
    const TCharMapList* old = RenderTxt->charMap;
    RenderTxt->charMap = &IntLin->CharMaps[0];
    const std::u16string wide = RenderTxt->CharMapToWide(sample);
    RenderTxt->charMap = old;
    f.ClearLog();
    // Logs one UTF-16 unit per line in decimal, so an "A" appears as 65.
    for (char16_t c : wide) f.Log(std::to_string(static_cast<unsigned>(c)));
}

void ViaWigram(TfrmExtraFunctions& f) {
    std::string bytes;
    if (!ReadProgramFile(f, "KKW.txt", bytes)) return;
    TKeyFileTable table;
    std::vector<std::string> refused;
    table.Parse(bytes, refused);
    for (const std::string& line : refused) f.Log(line);
    TBatchFrame frame(f.Logger());
    const bool done = frame.Walk("GEN", [&](TBatchFrame& b) {
        // Starts at 1 because cell 0 holds the verse marker.
        for (int i = 1; i < b.CellCount(); ++i) {
            const TLayoutCell& c = b.Cell(i);
            if (c.Kind != ckWord) continue;
            const std::string t = IntLin->GetSublinearText(1, c.Code, c.Choice.at(1));
            // These texts stand for no key and are passed over silently; other texts that do not
            // parse are logged as errors.
            if (t.empty() || t == "_" || t == "name") continue;
            std::string key;
            if (!NormaliseWigramKey(t, key)) {
                f.Log("error " + t);
                continue;
            }
            // The result of Write is not needed here, since the frame counts and logs refusals
            // itself.
            if (const TKeyRecord* r = table.Find(key)) b.Write(2, c, r->Fields[2]);
        }
    });
    // Logged only if the walk reached its end and the saves succeeded.
    if (done) f.Log("end");
}

} // namespace

// The actions hold the form by reference and run later, so the form has to outlive them.
void AddLexiconTools(TfrmExtraFunctions& f) {
    f.AddTool("Misc", "strong lex remove++++", [&f] { StrongLexRemove(f); });
    f.AddTool("Misc", "Make Strongs Lex via Import", [&f] { MakeStrongsLexViaImport(f); });
    f.AddTool("Misc", "Test Map", [&f] { TestMap(f); });
    f.AddTool("FillSubL", "via Wigram", [&f] { ViaWigram(f); });
    f.AddButton("variant txt edit/export", [&f] { ShowAlignmentTool(f); });
}

} // namespace vlk
