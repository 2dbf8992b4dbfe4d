#pragma once
// Note data: verse-note folders and Strong's-note folders written through the
// text store's own note writers, the plain note-file layout for callers that
// want exact bytes, and an in-memory rich-text control for the Strong's-note
// reader and writer.
#include "platform/core/RichSink.h"
#include "store/cCalcPos.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vlk::writers {

// A rich-text control kept as runs: Insert appends to the last line, NewLine
// starts a new one. Adjacent runs of equal format are merged, as a document would.
class MemoryRichSink : public IRichSink {
public:
    std::uint32_t Font = 0x000000;
    std::vector<TRichLine> Doc{TRichLine{}};

    std::uint32_t FontColour() const override { return Font; }
    void Insert(const std::string& text, std::uint32_t colour, bool bold, bool italic) override;
    void NewLine() override { Doc.emplace_back(); }
    std::vector<TRichLine> Lines() const override;
    // The plain text, lines joined by "\n".
    std::string PlainText() const;
    // Replaces the content by plain lines in the font colour.
    void SetPlainLines(const std::vector<std::string>& lines);
};

// A note entry: key text as written (so tests can write odd keys) and lines.
using NoteEntry = std::pair<std::string, std::vector<std::string>>;

// The lines of a notes file (key line, then the note's lines), CR LF terminated.
std::string NoteFileText(const std::vector<NoteEntry>& entries);
void WriteNoteFile(const std::string& path, const std::vector<NoteEntry>& entries);
// A chapter file of a verse-notes folder: notesDir/bookFolder/<5-digit chapter>.vs.
// Returns its path.
std::string WriteChapterNotes(const std::string& notesDir, const std::string& bookFolder, int chapter,
                              const std::vector<NoteEntry>& entries);

// A verse note: Windows-1252 lines without markup.
struct VerseNote {
    std::string bookCode;
    int chapter = 0;
    int verse = 0;
    std::vector<std::string> lines;
};

// Saves the notes into a verse-notes folder (one folder per book, one file per
// chapter) through the store's note writer; the codes must be books of
// bookTable. The writer's save log is removed again unless keepLog, as a
// shipped folder holds notes nobody has saved yet. Throws std::runtime_error
// when a note is refused or cannot be written.
void SaveVerseNotes(const std::string& folder, const TCalcpos& bookTable, const std::vector<VerseNote>& notes,
                    bool keepLog = false);

// A Strong's note: "G" or "H", the number and its lines in Windows-1252 with
// the inline codes of the notes.
struct StrongNote {
    char letter = 'G';
    std::int32_t number = 0;
    std::vector<std::string> lines;
};

// Saves the notes into a Strong's-notes folder (letter + two-digit folders,
// block files of 50 numbers with seven-digit keys) through the store's
// Strong's-note writer. Throws std::runtime_error on failure.
void SaveStrongNotes(const std::string& folder, const std::vector<StrongNote>& notes);

// A book table holding only codes, for SaveVerseNotes.
TCalcpos BookTableOf(const std::vector<std::string>& codes);

} // namespace vlk::writers
