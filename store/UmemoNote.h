#pragma once
// Strong's notes: one text per Strong's number, kept in block files of 50
// numbers in folders of 3000 numbers. Notes carry inline codes for green
// Strong's-number runs, bold and italic; loading turns them into formats of a
// rich-text control and saving turns the control's formats back into codes.
#include "platform/core/Checked.h"
#include "platform/core/RichSink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

class TmemoNote {
public:
    static constexpr std::uint32_t StrongColour = 0x008000; // green

    std::string DBDir;        // the notes folder
    std::string FolderPart;   // folder prefix + two digits + "/"
    std::string FileBase;     // file prefix + five digits
    std::string Key;          // the key line sought
    std::uint8_t Error = 0;   // 1 after a refused name or a failed save
    bool IsOpen = false;
    std::int32_t difVs = 0;
    bool IsKey = false;
    std::string CurLine;
    bool FileFound = false;
    std::int32_t NoteNo = 0;
    bool Found = false;
    FixedString<6> FolderPrefix;
    FixedString<3> FilePrefix;
    FixedString<3> Ext;
    IRichSink* RichEdit = nullptr; // not owned
    bool ShortKeys = false;

    // Sets FolderPart, FileBase and Key for number n. False (and Error 1) for a
    // negative n or prefixes that would leave the notes folder.
    bool BuildNames(std::int32_t n);
    std::string FolderPath() const;  // DBDir + folder, after BuildNames
    std::string FilePath() const;    // the block file, after BuildNames

    void OpenNote(std::int32_t n);
    bool NoteFileExists(std::int32_t n);
    void CloseNote();
    // Whether line is a key line; sets IsKey, difVs and, for a key, NoteNo.
    bool KeyCompare(const std::string& line, const std::string& key);

    void LoadNote(std::int32_t n);
    // False when the block file could not be written (Error 1).
    bool SaveNote(std::int32_t n);

    // One note line's codes turned into runs, and back. Exposed for the editors.
    static TRichLine DecodeLine(const std::string& line, std::uint32_t fontColour);
    static std::string EncodeLine(const TRichLine& runs);

private:
    std::vector<std::string> lines_; // the open block file
    std::size_t next_ = 0;
    bool ReadLine();                 // next line into CurLine; false at the end
    bool EnsureFolder();
};

extern TmemoNote MemoNote;

} // namespace vlk
