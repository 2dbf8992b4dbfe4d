// The ".exp" files of the visible sublinear lines over a range, and
// "exportWL.txt" of one line's word list.
#include "editing/ufExport.h"

#include "platform/core/Checked.h"
#include "platform/core/FileSet.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/UTxtDrw.h"
#include "store/UConvert.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "store/cIntLinFiles.h"

#include <algorithm>
#include <filesystem>

namespace vlk {

TExportReport::~TExportReport() = default;

namespace {

// Writing and recovery must pass this same set name with the same folder, or an interrupted export
// would not be recognised as the set to put back.
constexpr const char* kExportSet = "export";

// The ".exp" files of one export are one set: all new or all as they were,
// also after a kill (an unfinished set is put back before the next one). The
// failing path, or empty.
std::string WriteAllOrNone(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
    // The set holds bare file names because the folder goes to ReplaceFileSet separately; a
    // failing name gets the folder put back in front, so callers receive a full path they can
    // show.
    std::vector<TSetFile> set;
    for (const auto& [path, bytes] : files) set.push_back({std::filesystem::path(path).filename().string(), bytes});
    const std::string failed = ReplaceFileSet(folder, kExportSet, set);
    return failed.empty() ? failed : folder + failed;
}

// The file or folder that refused a save of path, else path itself.
std::string RefusingPlace(const std::string& path) {
    const std::string refused = SaveRefusedBy(path);
    return refused.empty() ? path : refused;
}

// Where an export's files went: "n files written to <folder>: a, b."
std::string FilesWrittenText(const std::string& folder, const std::vector<std::string>& names) {
    // An empty list would give "0 files written to" and a bare colon, so ExportInterlinear picks
    // another message before calling this with no names.
    std::string text = std::to_string(names.size()) + (names.size() == 1 ? " file" : " files") + " written to " +
                       folder + ":";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : " ") + names[i];
    return text + ".";
}

std::string InterruptedExportText(const std::string& folder) {
    return "An export into " + folder + " was interrupted; its files were put back as they were before it.";
}

// A folder level the export makes; reports the failure as the file operations do.
bool ForceDir(const std::string& folder) {
    if (ForceDirectories(folder)) return true;
    ShowError("Cannot create Directory " + folder);
    return false;
}

} // namespace

// The original and the rendering go in unchanged. An empty rendering still leaves its tab, so
// verse 1:1:3, word 2 without a rendering ends in the original, a tab and CR LF, and the record
// keeps six fields.
std::string ExpRecord(const TVerseRef& verse, int word, const std::string& original, const std::string& rendering) {
    std::string r = std::to_string(verse.BookNo);
    r += '\t';
    r += std::to_string(verse.Chapter);
    r += '\t';
    r += std::to_string(verse.Verse);
    r += '\t';
    r += std::to_string(word);
    r += '\t';
    r += original;
    r += '\t';
    r += rendering;
    r += "\r\n";
    return r;
}

// Works in three stages: check the names and the range, build every file's bytes in one walk over
// the verses, then replace the files as a set. A failure in the first two stages leaves existing
// ".exp" files untouched, though the folders may already have been made.
bool ExportInterlinear(const TInterlinearExportOptions& options, TExportReport& report) {
    if (!IntLin || !TxtDrw) return false;
    TintLin& t = *IntLin;
    const std::string exportDir = options.ProgramDir + "export/";
    if (!ForceDir(exportDir)) return false;
    // Names from data become folder and file names only when they are plain names.
    if (!intlin::PlainFileName(t.TextName)) {
        GetNotifier().Status("No export: the text name \"" + t.TextName + "\" is no plain folder name.");
        return false;
    }
    const std::string textDir = exportDir + t.TextName + "/";
    if (!ForceDir(textDir)) return false;
    TCalcpos* cp = t.Calcpos.get();
    // Both ends must be accepted before the walk, which starts from one and compares against the
    // other.
    if (!cp || !cp->SetRef(options.From) || !cp->SetRef(options.To)) {
        report.Line("Error: Book(s) not in range");
        return false;
    }
    report.Line("exporting...");

    // One output per chosen line, filled side by side during the single walk. The bytes stay in
    // memory so that an error half way has nothing on disk to undo.
    struct Out {
        int Line;
        std::string Path;
        std::string Bytes;
    };
    std::vector<Out> outs;
    for (int L = 1; L < t.Lines.Count(); ++L) {
        const Tsubl& line = t.Lines.Line(L);
        // A list that is given but empty chooses no line, unlike an unset one, which falls back to
        // visibility. Listed indexes outside the table are ignored, since the loop runs over the
        // table.
        const bool chosen = options.Lines ? std::find(options.Lines->begin(), options.Lines->end(), L) !=
                                                options.Lines->end()
                                          : line.Visible;
        if (!chosen) continue;
        const std::string stem = StripExtension(line.FileName);
        if (!intlin::PlainFileName(stem)) {
            GetNotifier().Status("Line " + std::to_string(L) + " not exported: \"" + stem + "\" is no plain file name.");
            continue;
        }
        outs.push_back({L, textDir + stem + ".exp", {}});
    }

    std::vector<TVerseCell> cells;
    // Positions count from 1. A start below that skips the loop, and the chosen files are then
    // written empty.
    std::int32_t pos = RefToPos(0, options.From);
    try {
        while (pos >= 1 && pos <= t.StreamLast) {
            const TVerseLayout v = TxtDrw->LayOutVerse(pos, cells);
            if (!v.Found) break;
            TVerseRef ref = v.Ref;
            // The end verse itself is still exported; the walk stops at the first verse beyond it.
            if (cp->RefGreater(ref, options.To)) break;
            int word = 0;
            for (const TVerseCell& c : cells) {
                if (c.Kind != ckWord) continue;
                // Counted before any rendering is looked up, so a word without one still uses up
                // its number: word, other cell, word gives 1 and 2.
                ++word;
                const std::int32_t e0 = t.SublinearEntry(0, c.Code, 0);
                const std::string& original = e0 >= 0 ? t.Entries[0][static_cast<std::size_t>(e0)].text : std::string();
                for (Out& o : outs) {
                    const std::uint8_t choice = c.Choice[static_cast<std::size_t>(o.Line)];
                    // Stays -1 when the word has no choice in this line. The record is written all
                    // the same, with an empty rendering, so all files of one export hold the same
                    // words in the same order.
                    std::int32_t e = -1;
                    if (choice != NoChoice) e = t.SublinearEntry(o.Line, c.Code, choice);
                    // A named empty string lets the rendering be bound by reference in both cases;
                    // a temporary here would cost a copy for each word and line.
                    static const std::string none;
                    const std::string& rendering =
                        e >= 0 ? t.Entries[o.Line][static_cast<std::size_t>(e)].text : none;
                    o.Bytes += ExpRecord(ref, word, original, rendering);
                }
            }
            // A layout that does not move forward would otherwise repeat the same verse for ever.
            if (v.NextPos <= pos) break;
            pos = v.NextPos;
        }
    } catch (const RangeError& e) {
        report.Line(std::string("Error: ") + e.what());
        return false;
    }

    std::vector<std::pair<std::string, std::string>> files;
    // The bytes are moved out, so only the paths and line numbers in outs are still meaningful
    // after this.
    for (Out& o : outs) files.emplace_back(o.Path, std::move(o.Bytes));
    // Must come before the new write, so that the state a failed write falls back to is a whole
    // earlier export and not a half-renamed one.
    const TSetRecovery recovered = RecoverFileSet(textDir, kExportSet);
    if (recovered == TSetRecovery::PutBack) report.Line(InterruptedExportText(textDir));
    const std::string failed = WriteAllOrNone(textDir, files);
    if (!failed.empty()) {
        report.Line("Error: cannot write " + RefusingPlace(failed));
        return false;
    }
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(std::filesystem::path(f.first).filename().string());
    report.Line(names.empty() ? "No file written: no sublinear line was chosen." : FilesWrittenText(textDir, names));
    report.Line("Ready.");
    return true;
}

void RecoverInterruptedExports(const std::string& programDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing export folder sets ec and the loop does not run. Each entry's own check uses a
    // separate error code, so one unreadable entry is passed over without ending the scan.
    for (fs::directory_iterator it(programDir + "export", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_directory(e)) continue;
        const std::string folder = WithTrailingSlash(it->path().string());
        const TSetRecovery r = RecoverFileSet(folder, kExportSet);
        if (r == TSetRecovery::PutBack) ShowMessage(InterruptedExportText(folder));
        if (r == TSetRecovery::Failed)
            ShowError("An export into " + folder + " was interrupted and its files could not be put back; "
                      "they may be partly new.");
    }
}

// Builds the whole list in memory and writes it once at the end, so a RangeError leaves an earlier
// exportWL.txt as it was.
bool ExportWordList(const std::string& programDir, int L, TExportReport& report) {
    if (!IntLin || L < 1 || L >= IntLin->Lines.Count()) return false;
    TintLin& t = *IntLin;
    report.Line("Output file : \"exportWL.txt\"");
    report.Line("exporting...");
    std::string bytes;
    TSubList S;
    S.line = L;
    try {
        // Every number gets a row, even one without texts, so the row gives the number: 0 is on
        // the first row, 5 on the sixth.
        for (std::int32_t w = 0; w <= max_wl; ++w) {
            bytes += t.GetSublinearText(0, w, 0);
            bytes += '\t';
            S.start = w;
            t.GetRenderings(S);
            // Each field is followed by a tab, the last one too: a main text with renderings a and
            // b gives main, tab, a, tab, b, tab, CR LF.
            for (int i = 0; i < S.count; ++i) {
                bytes += S.renderings[i].text;
                bytes += '\t';
            }
            bytes += "\r\n";
        }
    } catch (const RangeError& e) {
        report.Line(std::string("Error: ") + e.what());
        return false;
    }
    const std::string path = programDir + "exportWL.txt";
    if (!AtomicWriteFile(path, bytes)) {
        report.Line("Error: cannot write " + RefusingPlace(path));
        return false;
    }
    report.Line(FilesWrittenText(programDir, {"exportWL.txt"}));
    report.Line("Ready.");
    return true;
}

} // namespace vlk
