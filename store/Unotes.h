#pragma once
// Verse notes: plain text files of entries keyed by five-digit keys, either
// one file per chapter in one folder per book (kind 'N', keyed by verse) or
// one file per block of absolute verse numbers (kind 'V', with bold and
// italic markup). Saves rewrite the chapter file whole and are logged.
#include "platform/core/Checked.h"
#include "store/UTypes.h"
#include "store/UVerseRef.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vlk {

class TCalcpos;

class Tnotes {
public:
    std::string DBDir;      // read from; kind 'V': root + notes name, no "/" at the end
    std::string DBDirW;     // written to; "log.txt" lies there
    std::string BookFolder; // the book code, "LUC" for "LUK"
    std::string FileName;   // kind 'N': five-digit chapter; kind 'V': block file relative to DBDir
    // 1 after a refused book code or a failed save; 2 when the note was saved
    // but its record could not be added to "log.txt".
    std::uint8_t Error = 0;
    std::int32_t difVs = 0;
    bool IsKey = false;
    std::string Key;
    std::string NoteText;
    std::int32_t NoteLen = 0;
    std::string CurLine;
    TVerseRef Ref;
    TVerseRef RefRead;
    bool FileFound = false;
    std::int16_t SavedVerse = 0;
    bool Found = false;
    char Kind = 'N';
    std::uint8_t BlockSize = 50;

    // The book table that book codes must belong to before they become folder
    // names; CalcPos[0] when not set. With no table every code is refused.
    const TCalcpos* BookTable = nullptr;
    // The absolute verse number of a reference (kind 'V'); when cleared,
    // kind 'V' opens no file.
    std::function<std::int32_t(const TVerseRef&)> AbsVerse = [](const TVerseRef& r) { return AbsVerseNumber(r); };

    bool Open() const { return open_; }
    // true: open the notes file of Ref (kept when it is already open for the
    // same book and chapter); false: close it. A missing file leaves it closed.
    void SetOpen(bool value);
    void ReadNote();
    // Writes text as the note of Ref's verse in the kind-'N' layout under
    // DBDirW, replacing or inserting its entry, and logs the save. The old file
    // is replaced in one step, so a failed save leaves it whole.
    bool SaveNote(const std::string& text);
    bool KeyCompare(const std::string& line, const std::string& key);

    // The book code's folder name, or empty when the code is not in the book table.
    std::string BookFolderOf(const std::string& code, std::string* tableCode = nullptr) const;

private:
    bool open_ = false;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool ReadLine();
    void OpenFile(const std::string& path);
    void ConvertMarkup();
};

extern BoundedArray<Tnotes, 1, 10> Notes;

} // namespace vlk
