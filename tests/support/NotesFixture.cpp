/*
 * Keeps rich text in memory as lines of runs and writes note entries to files. The last line of
 * Doc is the open one: Insert adds to it, SetPlainLines leaves a fresh empty one, and Lines hides
 * it when empty.
 */
#include "NotesFixture.h"

#include "Fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vlk::test {

// Text of the same colour and style extends the last run, so equal neighbours compare as one run.
// Doc must hold a line already, and a line feed in text starts no new one.
void MemoryRichSink::Insert(const std::string& text, std::uint32_t colour, bool bold, bool italic) {
    if (text.empty()) return;
    TRichLine& line = Doc.back();
    if (!line.empty() && line.back().Colour == colour && line.back().Bold == bold && line.back().Italic == italic)
        line.back().Text += text;
    else
        line.push_back({text, colour, bold, italic});
}

std::vector<TRichLine> MemoryRichSink::Lines() const {
    std::vector<TRichLine> out = Doc;
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// Unlike Lines, this keeps the empty last line: after SetPlainLines with "a" and "b" it gives
// "a\nb\n".
std::string MemoryRichSink::PlainText() const {
    std::string s;
    for (std::size_t i = 0; i < Doc.size(); ++i) {
        if (i) s += '\n';
        for (const TRichRun& r : Doc[i]) s += r.Text;
    }
    return s;
}

void MemoryRichSink::SetPlainLines(const std::vector<std::string>& lines) {
    Doc.clear();
    for (const std::string& l : lines) {
        Doc.emplace_back();
        if (!l.empty()) Doc.back().push_back({l, Font, false, false});
    }
    Doc.emplace_back();
}

// Nothing but its key line sets an entry apart from the one before.
std::string NoteFileText(const std::vector<NoteEntry>& entries) {
    std::string s;
    for (const auto& [key, lines] : entries) {
        s += key + "\r\n";
        for (const std::string& l : lines) s += l + "\r\n";
    }
    return s;
}

void WriteNoteFile(const std::string& path, const std::vector<NoteEntry>& entries) {
    WriteFile(path, NoteFileText(entries));
}

std::string WriteChapterNotes(const std::string& notesDir, const std::string& bookFolder, int chapter,
                              const std::vector<NoteEntry>& entries) {
    // Keeps the last five digits: chapter 12 becomes "0000012", then "00012.vs". Above 99999,
    // leading digits would be lost.
    std::string ch = "00000" + std::to_string(chapter);
    const fs::path dir = fs::path(notesDir) / bookFolder;
    fs::create_directories(dir);
    const std::string path = (dir / (ch.substr(ch.size() - 5) + ".vs")).string();
    WriteNoteFile(path, entries);
    return path;
}

} // namespace vlk::test
