#pragma once
// Writers for note data: verse-note folders, Strong's note block files, and an
// in-memory rich-text control for the note loaders and savers.
#include "platform/core/RichSink.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vlk::test {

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

} // namespace vlk::test
