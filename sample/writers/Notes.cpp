/*
 * Fills note folders by driving the store's own writers, and keeps rich text in memory so that
 * Strong's notes can be saved without a screen control. SaveVerseNotes reuses one writer and sets
 * a new reference per note, while SaveStrongNotes decodes the lines of a note into a new sink and
 * gives it to a new writer. The plain note-file functions go past the store and build the layout
 * themselves. The sink's content ends in an open line, which is empty after a finished one and
 * which Lines then leaves out.
 */
#include "sample/writers/Notes.h"

#include "platform/core/Files.h"
#include "sample/writers/DataFiles.h"
#include "store/UmemoNote.h"
#include "store/Unotes.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vlk::writers {

void MemoryRichSink::Insert(const std::string& text, std::uint32_t colour, bool bold, bool italic) {
    // An empty run would make the line count as non-empty, and Lines would no longer drop it at
    // the end.
    if (text.empty()) return;
    // Doc must hold at least one line here; code that clears it has to append a line before the
    // next Insert.
    TRichLine& line = Doc.back();
    if (!line.empty() && line.back().Colour == colour && line.back().Bold == bold && line.back().Italic == italic)
        line.back().Text += text;
    else
        line.push_back({text, colour, bold, italic});
}

std::vector<TRichLine> MemoryRichSink::Lines() const {
    std::vector<TRichLine> out = Doc;
    // Drops one empty line at most, the open one. Blank lines that belong to the text and stand
    // before it are kept.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::string MemoryRichSink::PlainText() const {
    std::string s;
    for (std::size_t i = 0; i < Doc.size(); ++i) {
        // Separators stand between lines, and the open last line counts as one: SetPlainLines with
        // "a" and "b" gives "a\nb\n".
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
    // The open last line. With no input lines it is the sole one, so a later Insert still finds a
    // line to append to.
    Doc.emplace_back();
}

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
    // Padding by cutting: chapter 7 gives "000007", whose last five characters are "00007";
    // chapter 119 gives "00119".
    std::string ch = "00000" + std::to_string(chapter);
    const fs::path dir = fs::path(notesDir) / bookFolder;
    // Opening a file for writing does not create its folder, so this has to come first.
    fs::create_directories(dir);
    const std::string path = (dir / (ch.substr(ch.size() - 5) + ".vs")).string();
    WriteNoteFile(path, entries);
    return path;
}

TCalcpos BookTableOf(const std::vector<std::string>& codes) {
    if (codes.size() > static_cast<std::size_t>(kMaxBooks)) throw std::invalid_argument("at most 70 books");
    TCalcpos t;
    // Books are numbered from 1, so codes[0] goes to Books[1]. The size check above keeps the
    // index within the limit.
    for (std::size_t i = 0; i < codes.size(); ++i) t.Books[static_cast<int>(i) + 1].Code = codes[i];
    t.BookCount = static_cast<std::int32_t>(codes.size());
    return t;
}

void SaveVerseNotes(const std::string& folder, const TCalcpos& bookTable, const std::vector<VerseNote>& notes,
                    bool keepLog) {
    fs::create_directories(folder);
    const std::string log = JoinPath(folder, "log.txt");
    // Must be asked before the first save, since saving writes the log. A log that was there
    // before is kept, whatever keepLog says.
    const bool hadLog = fs::exists(log);
    Tnotes writer;
    writer.Kind = 'N';
    writer.DBDir = writer.DBDirW = folder;
    writer.BookTable = &bookTable;
    for (const VerseNote& n : notes) {
        // Starts from a blank reference so that nothing of the previous note's stays behind.
        writer.Ref = TVerseRef{};
        writer.Ref.BookCode = n.bookCode;
        writer.Ref.Chapter = static_cast<std::uint8_t>(n.chapter);
        writer.Ref.Verse = static_cast<std::int16_t>(n.verse);
        std::string text;
        for (std::size_t i = 0; i < n.lines.size(); ++i) text += (i ? "\r\n" : "") + n.lines[i];
        // The chapter was already cut to 8 bits above, where 256 becomes 0. Testing the original
        // number first refuses such a note before SaveNote can run with the wrong chapter.
        if (n.chapter < 1 || n.chapter > 255 || !writer.SaveNote(text))
            throw std::runtime_error("cannot save the verse note of " + n.bookCode + " " + std::to_string(n.chapter) +
                                     ":" + std::to_string(n.verse));
    }
    if (!keepLog && !hadLog) fs::remove(log);
}

void SaveStrongNotes(const std::string& folder, const std::vector<StrongNote>& notes) {
    fs::create_directories(folder);
    for (const StrongNote& n : notes) {
        MemoryRichSink sink;
        // A new sink starts with one empty line; left in place, it would put a blank line before
        // the note.
        sink.Doc.clear();
        for (const std::string& line : n.lines) sink.Doc.push_back(TmemoNote::DecodeLine(line, sink.Font));
        // Adds the open last line that Lines expects, so that a blank line ending the note itself
        // is not dropped in its place.
        sink.Doc.emplace_back();
        TmemoNote writer;
        writer.DBDir = folder;
        writer.FolderPrefix = std::string(1, n.letter);
        writer.FilePrefix = std::string(1, n.letter);
        writer.Ext = "txt";
        writer.ShortKeys = false;
        writer.RichEdit = &sink;
        if (!writer.SaveNote(n.number))
            throw std::runtime_error("cannot save the Strong's note " + std::string(1, n.letter) +
                                     std::to_string(n.number));
    }
}

} // namespace vlk::writers
