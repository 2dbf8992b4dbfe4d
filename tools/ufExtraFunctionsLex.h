#pragma once
// The Strong's lexicon tools of the "Extra Functions" form: the import of the
// Hebrew dictionary into the Strong's notes, the "+++" listing, the line-2
// fill from "KKW.txt" and the character-map test.
//
// What is easy to get wrong:
// - The import is a line-fed state machine. An entry is saved only when a
//   "$$T" line (or the end of the file) ends it; an entry cut off by the next
//   header is logged, never saved half-read.
// - Every header sets the expected number to its own number + 1, not only
//   after a jump, else every later entry would be logged as a jump.
// - Related numbers keep their text as scanned ("0123" loses one "0"), and
//   the renumbering replaces only exact matches of that text.
// - "KKW.txt" keys compare without regard to ASCII case and the first record
//   with a key wins, as a scan in file order would find it.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vlk {

// --- the import

// The note editor the import drives: the Strong's note form in the program,
// a recording stand-in in the tests. Texts are 8-bit (Windows-1252) lines.
class ILexNoteEditor {
public:
    virtual ~ILexNoteEditor() = default;
    // Opens the note editor, empty, for letter + n (any unsaved text is dropped).
    virtual void OpenEntry(char letter, std::int32_t n) = 0;
    virtual void AddLine(const std::string& line) = 0;
    // Saves the note being edited; false when it could not be stored.
    virtual bool SaveNote() = 0;
    virtual void LeaveEditMode() = 0;
    virtual void Log(const std::string& line) = 0;
    // Lets the windows repaint (no user input).
    virtual void ProcessMessages() {}
};

// One related number of the entry being imported.
struct TLexReference {
    std::string Number;  // as scanned, one leading "0" dropped
    char Letter = 'G';
    bool operator==(const TLexReference&) const = default;
};

// The last number of a line: from the last digit back to the blank before it,
// one leading "0" dropped. False for a line without a digit or without a blank
// before that number.
bool LastNumberOfLine(const std::string& line, std::string& number);

// Numbers after a blank or "(" and before one of " ),.:;" that equal a pair's
// number text get the letter of the first such pair in front.
std::string RenumberReferences(const std::string& text, const std::vector<TLexReference>& refs);

// Index (0-based) of the first ";" outside parentheses (which do not nest), or
// npos.
std::size_t FirstSemicolonOutsideParens(const std::string& body);

// A header line (after its one leading blank is removed): 7 characters, "\"
// then "0". The number is read from characters 2 to 6; ok false when they are
// not a decimal number.
bool IsLexHeader(const std::string& line);
std::int32_t LexHeaderNumber(const std::string& line, bool& ok);

class TLexImport {
public:
    static constexpr std::size_t MaxReferences = 21;

    explicit TLexImport(ILexNoteEditor& editor, char letter = 'H') : editor_(editor), letter_(letter) {}

    // One line of the file, without its line end. False once the import has
    // stopped (a header whose number cannot be read, a note that could not be
    // saved); further lines are then ignored.
    bool Feed(const std::string& line);
    // The end of the file: finishes an entry still open and leaves edit mode.
    void Finish();

    bool Stopped() const { return stopped_; }
    // Why the import stopped, for a message box; empty when it did not stop
    // or the editor has reported the reason itself (a failed save).
    const std::string& ErrorText() const { return error_; }
    std::int32_t SavedCount() const { return saved_; }

    // Whole file, lines split at LF with a CR before it dropped.
    static std::vector<std::string> SplitLines(const std::string& bytes);

private:
    void StartEntry(std::int32_t n);
    void TakeReferences(const std::string& line);
    void FinishEntry();
    void Stop(const std::string& text, bool reported);

    ILexNoteEditor& editor_;
    char letter_;
    int state_ = 0;
    std::int32_t expected_ = 1;
    std::int32_t count_ = 1;
    std::int32_t number_ = 0;
    std::int32_t lineNo_ = 0;
    std::string body_;
    std::vector<TLexReference> refs_;
    bool overflowLogged_ = false;
    bool stopped_ = false;
    std::string error_;
    std::int32_t saved_ = 0;
};

// --- "KKW.txt"

struct TKeyRecord {
    std::array<std::string, 4> Fields;  // an empty or missing field is "_"
};

class TKeyFileTable {
public:
    static constexpr std::size_t MaxRecords = 9001;

    // Reads the file's lines (CR LF or LF). Lines past the 9001st are not read
    // and fields past the fourth are ignored; each refusal goes to log.
    void Parse(const std::string& bytes, std::vector<std::string>& log);
    // The first record whose first field equals key without regard to ASCII
    // case, or nullptr.
    const TKeyRecord* Find(const std::string& key) const;
    std::size_t Count() const { return records_.size(); }

private:
    std::vector<TKeyRecord> records_;
    std::unordered_map<std::string, std::size_t> index_;  // lower-case key -> first record
};

// "via Wigram"'s key: the text after the first "." read as a 32-bit decimal
// integer and written back with at least two digits ("%2.2d"). False (out
// untouched) when there is no "." or the rest is not such a number.
bool NormaliseWigramKey(const std::string& t, std::string& out);

// --- "Test Map"

// The fixed sample the character-map test converts.
inline constexpr std::array<unsigned char, 11> TestMapSample = {0x62, 0xCC, 0xC0, 0x72, 0xC5, 0x61,
                                                               0x77, 0xD1, 0xC4, 0x69, 0x68};

} // namespace vlk
