// The import of an ".exp" file into line 1 with the hand-made correction file
// "correction_in.txt", and its report.
//
// Everything is read and checked by Init before anything changes, the files
// the finish will replace included (one that may not be replaced refuses the
// import). From then on line 1 changes in memory only, on a snapshot, with its
// edit-log lines held back; Finish asks the files again, saves both (after
// copying them into "import-backup/", with a marker standing while the two
// saves run) and then appends the log, or puts the snapshot back, and the
// files too where a save failed half way.
#include "editing/ufExport.h"

#include "platform/core/Checked.h"
#include "platform/core/FileSet.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/UTxtDrw.h"
#include "store/UTextLines.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "store/cIntLinFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>

#include <unistd.h>

namespace vlk {

namespace {

// The marker that stands in the text folder while an import saves its pair,
// and the sets that write the pair whole.
constexpr const char* kImportMarker = ".import.pending";
constexpr const char* kImportSet = "import";
constexpr const char* kImportBackupSet = "backup";

// Import edits are batch edits: the log says so, and nothing saves on its own.
// (The word editor's batch scope takes this over once it is on hand.)
class ImportBatch {
public:
    ImportBatch() : batch_(BatchMode), noAutoSave_(IntLin ? IntLin->NoAutoSave : false) {
        BatchMode = 1;
        if (IntLin) IntLin->NoAutoSave = true;
    }
    ~ImportBatch() {
        BatchMode = batch_;
        if (IntLin) IntLin->NoAutoSave = noAutoSave_;
    }
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

private:
    std::uint8_t batch_;
    bool noAutoSave_;
};

using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

struct Ref4 {
    std::int32_t Book = 0, Chapter = 0, Verse = 0, Word = 0;
    Key K() const { return {Book, Chapter, Verse, Word}; }
};

struct Record {
    Ref4 Ref;
    std::string Original;
    std::string Rendering;
};

struct Correction {
    Ref4 Ref;
    std::string Payload;
    std::optional<Ref4> Redirect; // a digit payload
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return f;
}

bool ReadInt(const std::string& s, std::int64_t& v) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

// Fields 1..4 of a record or correction line, the book offset added; the fault, or empty.
std::string ReadRef(const std::vector<std::string>& f, std::size_t first, std::int64_t offset, Ref4& out) {
    static const char* const names[] = {"book", "chapter", "verse", "word"};
    std::int64_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!ReadInt(f[first + static_cast<std::size_t>(i)], v[i]))
            return std::string("the ") + names[i] + " is not a whole number";
    v[0] += offset;
    const TCalcpos* cp = IntLin ? IntLin->Calcpos.get() : nullptr;
    const std::int64_t books = cp ? std::clamp(cp->BookCount, 0, kMaxBooks) : 0;
    if (v[0] < 1 || v[0] > books) return "book " + std::to_string(v[0]) + " is not a book of the text";
    if (v[1] < 0 || v[1] > 255) return "chapter " + std::to_string(v[1]) + " is out of range";
    if (v[2] < std::numeric_limits<std::int16_t>::min() || v[2] > std::numeric_limits<std::int16_t>::max())
        return "verse " + std::to_string(v[2]) + " is out of range";
    if (v[3] < 1 || v[3] > std::numeric_limits<std::int32_t>::max() / 2)
        return "word " + std::to_string(v[3]) + " is out of range";
    out = {static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]), static_cast<std::int32_t>(v[2]),
           static_cast<std::int32_t>(v[3])};
    return {};
}

std::string CheckText(const std::string& s, const char* what) {
    if (s.size() > 255) return std::string("the ") + what + " is longer than 255 bytes";
    if (s.find('\0') != std::string::npos || s.find('\r') != std::string::npos)
        return std::string("the ") + what + " holds a control character";
    return {};
}

std::string RefText(const Ref4& r) {
    return std::to_string(r.Book) + "\t" + std::to_string(r.Chapter) + "\t" + std::to_string(r.Verse) + "\t" +
           std::to_string(r.Word);
}

std::string PadLeft(const std::string& s, std::size_t n) { return s.size() >= n ? s : std::string(n - s.size(), ' ') + s; }
std::string PadRight(const std::string& s, std::size_t n) { return s.size() >= n ? s : s + std::string(n - s.size(), ' '); }

// The screen's columns: book left in 6, the others right in 4.
std::string RefColumns(const Ref4& r) {
    return PadRight(std::to_string(r.Book), 6) + PadLeft(std::to_string(r.Chapter), 4) +
           PadLeft(std::to_string(r.Verse), 4) + PadLeft(std::to_string(r.Word), 4);
}

bool EqualNoCaseAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

struct ImportFailure {
    std::string Reason;
};

// The files the finish replaces: line 1's pair, its copies in import-backup/
// and the marker. The path of the first that may not be replaced, or of the
// folder that takes no new file (ending in "/"), or "".
std::string RefusedImportFile(const TintLin& t) {
    const std::string dir = WithTrailingSlash(t.TextDir);
    const std::string wl = t.Lines.Line(1).FileName;
    return FirstReplaceRefused({dir + wl, dir + wl + "x", dir + "import-backup/" + wl,
                                dir + "import-backup/" + wl + "x", dir + kImportMarker});
}

// Why a put-back of path (a file of the pair or the marker) failed: the
// file or folder that refuses it, else the path itself.
std::string PutBackRefusal(const std::string& path) {
    const std::string refused = SaveRefusedBy(path);
    return refused.empty() ? path + " could not be written" : "the " + RefusedText(refused);
}

} // namespace

std::string ConvertLetters(const std::string& text, bool qy, bool xc, bool finalVS) {
    std::string s = text;
    for (char& c : s) {
        if (qy && c == 'q') c = 'y';
        else if (qy && c == 'y') c = 'q';
        else if (xc && c == 'x') c = 'c';
        else if (xc && c == 'c') c = 'x';
    }
    if (finalVS && !s.empty() && s.back() == 'v') s.back() = 's';
    return s;
}

std::string TrimTrailingBlanks(std::string text) {
    if (text == " ") return text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

struct TImport::Impl {
    TImportOptions Opt;
    std::int64_t Offset = 0;
    std::vector<Record> Records;
    std::size_t NextRecord = 0;
    bool CorrectionPresent = false;
    std::vector<Correction> Corrections;
    std::size_t NextCorrection = 0;
    bool Pending = false;
    bool CorrectionAtEnd = false;
    bool Force = false, Skip = false;
    int PendingShift = 0, Shift = 0;
    std::int32_t MismatchCount = 0;
    std::int32_t NextPosition = 0;
    bool HaveVerse = false;
    Ref4 LastVerse;
    std::vector<TVerseCell> Cells;
    std::int32_t VerseStart = 0;
    Record Cur;
    std::vector<std::string> ReportFile;
    // The snapshot of line 1 and the held log lines.
    Tsubl Line1;
    std::vector<Twlistrec> Entries1;
    std::vector<std::uint8_t> Choices1;
    std::unique_ptr<TEditLogHold> Hold;
    // The renderings stored, in their order: applied again at the finish over
    // what another running copy saved meanwhile.
    struct Stored {
        std::int32_t Pos, Code;
        std::string Text;
    };
    std::vector<Stored> Applied;
    bool Changed = false;
    std::optional<std::string> Failure;

    std::string InputPath() const { return Opt.Folder + Opt.FileName; }
    std::string ReportPath() const { return Opt.Folder + "correction_" + Opt.FileName + ".txt"; }
};

TImport::TImport(TExportReport& screen) : screen_(screen) {}
TImport::~TImport() = default;

bool TImport::Init(const TImportOptions& options) {
    prepared_ = false;
    stop_ = false;
    hasApplied_ = false;
    summary_ = {};
    std::int64_t offset = 0;
    if (!ReadInt(options.BookOffset, offset) || offset < INT32_MIN || offset > INT32_MAX) {
        ShowError("'" + options.BookOffset + "' is not a valid integer value");
        return false;
    }
    if (!IntLin || IntLin->Lines.Count() < 2 || options.FileName.empty()) return false;
    // Refused before the run rather than undone after it.
    if (const std::string refused = RefusedImportFile(*IntLin); !refused.empty()) {
        ShowError("The import of " + options.FileName + " was refused: the " + RefusedText(refused) +
                  ". Nothing was imported.");
        return false;
    }
    auto d = std::make_unique<Impl>();
    d->Opt = options;
    d->Offset = offset;
    const auto refuse = [&](const std::string& file, std::size_t line, const std::string& fault) {
        ShowError(file + ", line " + std::to_string(line) + ": " + fault + ". Nothing was imported.");
        return false;
    };
    std::string bytes;
    if (!ReadWholeFile(d->InputPath(), bytes)) {
        ShowError("Open Error " + d->InputPath());
        return false;
    }
    const std::vector<std::string> lines = SplitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string> f = SplitTabs(lines[i]);
        if (f.size() < 5) return refuse(options.FileName, i + 1, "fewer than five fields");
        Record r;
        if (std::string fault = ReadRef(f, 0, offset, r.Ref); !fault.empty())
            return refuse(options.FileName, i + 1, fault);
        r.Original = f[4];
        if (f.size() > 5) r.Rendering = f[5];
        for (const auto& [text, what] : {std::pair{&r.Original, "original word"}, std::pair{&r.Rendering, "rendering"}})
            if (std::string fault = CheckText(*text, what); !fault.empty()) return refuse(options.FileName, i + 1, fault);
        d->Records.push_back(std::move(r));
    }
    const std::string corrPath = options.Folder + "correction_in.txt";
    if (FileExistsNoCase(corrPath)) {
        std::string cbytes;
        if (!ReadWholeFile(corrPath, cbytes)) {
            ShowError("Open Error " + corrPath);
            return false;
        }
        d->CorrectionPresent = true;
        const std::vector<std::string> clines = SplitLines(cbytes);
        for (std::size_t i = 0; i < clines.size(); ++i) {
            if (clines[i].empty()) continue;
            const std::vector<std::string> f = SplitTabs(clines[i]);
            if (f.size() < 4) return refuse("correction_in.txt", i + 1, "fewer than four fields");
            Correction c;
            if (std::string fault = ReadRef(f, 0, offset, c.Ref); !fault.empty())
                return refuse("correction_in.txt", i + 1, fault);
            // The payload is everything after the fourth field's TAB.
            std::size_t at = 0;
            for (int k = 0; k < 4 && at != std::string::npos; ++k) {
                at = clines[i].find('\t', at);
                if (at != std::string::npos) ++at;
            }
            if (at != std::string::npos) c.Payload = clines[i].substr(at);
            if (std::string fault = CheckText(c.Payload, "correction"); !fault.empty())
                return refuse("correction_in.txt", i + 1, fault);
            if (!c.Payload.empty() && c.Payload[0] >= '0' && c.Payload[0] <= '9') {
                if (f.size() < 8) return refuse("correction_in.txt", i + 1, "the new reference has fewer than four fields");
                Ref4 to;
                if (std::string fault = ReadRef(f, 4, offset, to); !fault.empty())
                    return refuse("correction_in.txt", i + 1, "new reference: " + fault);
                c.Redirect = to;
            }
            if (!d->Corrections.empty() && c.Ref.K() < d->Corrections.back().Ref.K())
                return refuse("correction_in.txt", i + 1, "the references are not in ascending order");
            d->Corrections.push_back(std::move(c));
        }
    }
    d->LastVerse = {};
    d->HaveVerse = false;
    d->NextPosition = 0;
    // From here on line 1 changes in memory only.
    TintLin& t = *IntLin;
    d->Line1 = t.Lines.Line(1);
    d->Entries1 = t.Entries[1];
    d->Choices1 = t.Choices[1];
    d->Hold = std::make_unique<TEditLogHold>(t);
    d_ = std::move(d);
    WordOffset = 0;
    prepared_ = true;
    return true;
}

bool TImport::Step() {
    if (!prepared_ || stop_) return false;
    Impl& d = *d_;
    const auto report = [&](const Ref4& r, const std::string& screenText, const std::string& fileText) {
        screen_.Line(screenText);
        d.ReportFile.push_back(RefText(r) + fileText);
    };
    try {
        ImportBatch batch;
        // Read records until one is not skipped.
        for (;;) {
            if (d.NextRecord >= d.Records.size()) {
                stop_ = true;
                return false;
            }
            d.Cur = d.Records[d.NextRecord++];
            ++summary_.Records;
            Record& r = d.Cur;
            if (d.Opt.OldTags) r.Rendering = BracketsToItalicTags(r.Rendering);
            if (firstRecord_ && d.CorrectionPresent) {
                while (d.NextCorrection < d.Corrections.size() && d.Corrections[d.NextCorrection].Ref.K() < r.Ref.K())
                    ++d.NextCorrection;
                d.Pending = d.NextCorrection < d.Corrections.size();
                d.CorrectionAtEnd = !d.Pending;
            }
            firstRecord_ = false;
            d.Force = d.Skip = false;
            if (d.CorrectionPresent) {
                if (!d.Pending) {
                    d.Pending = d.NextCorrection < d.Corrections.size();
                    d.CorrectionAtEnd = !d.Pending;
                }
                if (d.Pending) {
                    const Correction& c = d.Corrections[d.NextCorrection];
                    if (r.Ref.K() > c.Ref.K()) {
                        const std::string text = std::to_string(r.Ref.Book) + " " + std::to_string(r.Ref.Chapter) + " " +
                                                 std::to_string(r.Ref.Verse) + " " + std::to_string(r.Ref.Word) +
                                                 "   lost track of correction file.";
                        screen_.Line(text);
                        d.ReportFile.push_back(RefText(r.Ref) + "   lost track of correction file.");
                        stop_ = true;
                        return false;
                    }
                    if (r.Ref.K() == c.Ref.K()) {
                        const char mark = c.Payload.empty() ? '\0' : c.Payload[0];
                        if (mark == 'F') d.Force = true;
                        else if (mark == '-') d.Skip = true;
                        else if (mark == 'S') {
                            d.Skip = true;
                            d.PendingShift = 1;
                        } else if (c.Redirect) {
                            r.Ref = *c.Redirect;
                        }
                        d.Pending = false;
                        ++d.NextCorrection;
                    }
                }
            }
            lastRead_ = {};
            lastRead_.BookNo = static_cast<std::uint8_t>(r.Ref.Book);
            lastRead_.Chapter = static_cast<std::uint8_t>(r.Ref.Chapter);
            lastRead_.Verse = static_cast<std::int16_t>(r.Ref.Verse);
            if (!d.Skip) break;
            ++summary_.Skipped;
        }

        Record& r = d.Cur;
        TintLin& t = *IntLin;
        // A new verse: its cells from the verse pass.
        if (!d.HaveVerse || r.Ref.Book != d.LastVerse.Book || r.Ref.Chapter != d.LastVerse.Chapter ||
            r.Ref.Verse != d.LastVerse.Verse) {
            d.HaveVerse = true;
            d.LastVerse = r.Ref;
            TVerseRef ref;
            TCalcpos& cp = *t.Calcpos;
            ref.BookCode = cp.Books[r.Ref.Book].Code.str();
            ref.BookNo = static_cast<std::uint8_t>(r.Ref.Book);
            ref.Chapter = static_cast<std::uint8_t>(r.Ref.Chapter);
            ref.Verse = static_cast<std::int16_t>(r.Ref.Verse);
            d.Cells.clear();
            const std::int32_t pos = RefToPos(0, ref);
            d.VerseStart = pos;
            const TVerseLayout v = TxtDrw ? TxtDrw->LayOutVerse(pos, d.Cells) : TVerseLayout{};
            // A verse the text lacks has no cells: RefToPos gave another one.
            if (!v.Found || v.Ref.BookNo != ref.BookNo || v.Ref.Chapter != ref.Chapter || v.Ref.Verse != ref.Verse)
                d.Cells.clear();
            WordOffset = 0;
            d.MismatchCount = 0;
            d.Shift = d.PendingShift;
            d.PendingShift = 0;
            lastApplied_ = ref;
        }
        hasApplied_ = true;

        // The n-th word cell of the verse (n >= 1), with its split neighbours.
        const auto findWordCell = [&](std::int32_t n, bool& splitNeighbour) -> const TVerseCell* {
            splitNeighbour = false;
            std::int32_t k = 0;
            for (std::size_t i = 0; i < d.Cells.size(); ++i) {
                if (d.Cells[i].Kind != ckWord || ++k != n) continue;
                const auto split = [&](std::size_t j) {
                    return j < d.Cells.size() && d.Cells[j].Kind == ckWord &&
                           (d.Cells[j].SignKind == 13 || d.Cells[j].SignKind == 14);
                };
                splitNeighbour = (i > 0 && split(i - 1)) || split(i + 1);
                return &d.Cells[i];
            }
            return nullptr;
        };

        bool split = false;
        const auto storeWord = [&](std::string M, std::string R) {
            const std::int32_t n = r.Ref.Word + WordOffset + d.Shift;
            bool neighbour = false;
            const TVerseCell* cell = n >= 1 ? findWordCell(n, neighbour) : nullptr;
            const std::string cols = RefColumns(r.Ref);
            if (d.Shift != 0)
                report(r.Ref, cols + "  [Correction Skip=" + std::to_string(d.Shift) + "]",
                       "\t[Correction Skip=" + std::to_string(d.Shift) + "]");
            const std::int32_t pos = cell ? cell->WordPos : 0;
            const std::int32_t code = cell ? cell->Code : 0;
            if (cell && !split) {
                const std::int32_t dist = pos - d.NextPosition;
                if (dist > 0)
                    report(r.Ref, cols + "  [Skip " + std::to_string(dist) + "]", "\t[Skip " + std::to_string(dist) + "]");
            }
            if (cell) d.NextPosition = pos + 1;
            if (!cell || code >= 64000 || pos < 1 || pos > t.StreamLast) {
                screen_.Line(RefText(r.Ref) + "  ???  wlindex=" + std::to_string(code) + "  posBegScrn=" +
                             std::to_string(d.VerseStart) + "  twd=" + std::to_string(r.Ref.Word + WordOffset) +
                             "  maxGCI=" + std::to_string(t.StreamLast));
                d.ReportFile.push_back(RefText(r.Ref) + "\t???");
                ++summary_.NoWordCell;
                return;
            }
            const std::string current = t.GetSublinearText(0, code, 0);
            if (d.Opt.ConvertQY || d.Opt.ConvertXC || d.Opt.FinalVS)
                M = ConvertLetters(M, d.Opt.ConvertQY, d.Opt.ConvertXC, d.Opt.FinalVS);
            M = TrimTrailingBlanks(M);
            R = TrimTrailingBlanks(R);
            if (d.Opt.OrgTextCheck && !d.Force && !EqualNoCaseAscii(M, current)) {
                if (d.Opt.NextIfNotExist) {
                    --WordOffset;
                    ++d.MismatchCount;
                }
                const std::string text = "[" + std::to_string(d.MismatchCount) + "]  " + M + "  " + current;
                report(r.Ref, cols + "  " + text, "\t" + text);
                ++summary_.NotMatching;
                return;
            }
            if (!R.empty()) {
                const std::uint8_t choice = t.Choices[1].at(static_cast<std::size_t>(pos));
                const std::string now = choice == NoChoice ? std::string() : TrimTrailingBlanks(t.GetSublinearText(1, code, choice));
                if (choice != NoChoice && now == R) {
                    ++summary_.Unchanged;
                } else {
                    TSubList S;
                    S.line = 1;
                    S.start = code;
                    t.GetRenderings(S);
                    bool present = false;
                    for (int i = 0; i < S.count && !present; ++i) present = S.renderings[i].text == R;
                    EditTarget.EditWordPos = pos;
                    EditTarget.EditLine = 1;
                    EditTarget.EditWordCode = code;
                    EditTarget.EditChoice = choice;
                    EditMode = 0;
                    if (!t.SetCurrentRendering(R))
                        throw ImportFailure{"line 1 could not store \"" + R + "\" for word " + std::to_string(code)};
                    d.Changed = true;
                    d.Applied.push_back({pos, code, R});
                    ++summary_.Stored;
                    if (!present) ++summary_.NewRenderings;
                }
                if (split) {
                    report(r.Ref, cols + "   [--]  " + M + "  " + current, "\t[--]  " + M + "  " + current);
                    split = false;
                }
                d.MismatchCount = 0;
            } else {
                ++summary_.Empty;
                if (d.Opt.ReportEmpty) report(r.Ref, cols + "  [leeg]", "\t[leeg]");
            }
        };

        bool store = true;
        std::string M = r.Original;
        if (d.Opt.SkipSplit1) {
            if (!M.empty() && M[0] == '-') {
                M.erase(0, 1);
            } else {
                const auto hyphens = static_cast<std::int32_t>(std::count(M.begin(), M.end(), '-'));
                if (hyphens >= 1) store = false;
                if (hyphens > 1) {
                    WordOffset += hyphens;
                    ++summary_.Skipped;
                } else if (hyphens == 1) {
                    const std::size_t h = M.find('-');
                    split = true;
                    storeWord(M.substr(0, h), r.Rendering + "-");
                    ++WordOffset;
                    split = true;
                    storeWord(M.substr(h + 1), "-" + r.Rendering);
                }
            }
        }
        if (store && d.Opt.SkipSplit2) {
            bool neighbour = false;
            const std::int32_t n = r.Ref.Word + WordOffset + d.Shift;
            if (n >= 1 && findWordCell(n, neighbour) && neighbour) {
                store = false;
                ++WordOffset;
                ++summary_.Skipped;
            }
        }
        if (store) storeWord(M, r.Rendering);
    } catch (const ImportFailure& f) {
        d.Failure = f.Reason;
        stop_ = true;
        return false;
    } catch (const std::exception& e) {
        // A damaged table met on the way: the import fails and is undone.
        d.Failure = e.what();
        stop_ = true;
        return false;
    }
    return !stop_;
}

bool TImport::Finish() {
    if (!prepared_) return true;
    prepared_ = false;
    stop_ = true;
    Impl& d = *d_;
    TintLin& t = *IntLin;
    const std::string wl = t.Lines.Line(1).FileName;
    const std::string wlx = wl + "x";
    const std::string textDir = WithTrailingSlash(t.TextDir);
    const auto undo = [&](const std::string& reason) {
        t.Lines.Line(1) = d.Line1;
        t.Entries[1] = d.Entries1;
        t.Choices[1] = d.Choices1;
        d.Hold.reset();
        return reason;
    };
    std::optional<std::string> failure = d.Failure;
    bool logFailed = false, merged = false;
    // A failed save whose put-back failed too: the marker stays for the next open.
    bool leftChanged = false;
    // The saves, the marker and the log happen under the text folder's lock,
    // which every running copy honours. It is taken only now, not at Init: the
    // import runs at the user's pace and would keep the other copies from
    // storing for as long. What another copy saved of the word list since Init
    // is loaded by the lock, and this import's renderings are stored again over
    // it, so that the edits of both stand.
    std::optional<TTextFolderLock> folder;
    if (!failure && d.Changed) {
        folder.emplace(t);
        const auto& reloaded = folder->Reloaded;
        const bool known = t.ListStamps[1].Size >= 0 || t.ChoiceStamps[1].Size >= 0;
        if (std::find(reloaded.begin(), reloaded.end(), 1) != reloaded.end()) {
            merged = true;
            // An undo from here on puts back the files as the other copy left them.
            d.Line1 = t.Lines.Line(1);
            d.Entries1 = t.Entries[1];
            d.Choices1 = t.Choices[1];
            // The lines held for the edits on the list as it was go; the edits log again.
            d.Hold.reset();
            d.Hold = std::make_unique<TEditLogHold>(t);
            ImportBatch batch;
            for (const Impl::Stored& a : d.Applied) {
                const std::uint8_t choice = t.Choices[1].at(static_cast<std::size_t>(a.Pos));
                if (choice != NoChoice && TrimTrailingBlanks(t.GetSublinearText(1, a.Code, choice)) == a.Text) continue;
                EditTarget = {a.Pos, 1, a.Code, choice};
                EditMode = 0;
                if (!t.SetCurrentRendering(a.Text)) {
                    failure = undo("line 1 could not store \"" + a.Text + "\" for word " + std::to_string(a.Code) +
                                   " over the edits another running copy saved");
                    break;
                }
            }
        } else if (known && (TintLin::FileStampOf(textDir + wl) != t.ListStamps[1] ||
                             TintLin::FileStampOf(textDir + wlx) != t.ChoiceStamps[1])) {
            // Changed by another copy but not readable whole: saving would drop its edits.
            failure = undo(wl + " was changed by another running copy and could not be read again");
        }
    }
    if (failure) {
        undo(*failure);
    } else if (d.Changed) {
        // The files as they were go beside the text first, as one pair; then a
        // marker names the import while its two saves run, so that a kill
        // between them is undone at the next open of the text.
        const std::string backup = textDir + "import-backup/";
        std::vector<TSetFile> before{{wl, {}}, {wlx, {}}};
        // Every file replaced from here on is asked first (it may have been
        // made read-only since Init): a refusal leaves all of them as they were.
        if (const std::string refused = RefusedImportFile(t); !refused.empty()) {
            failure = undo("the " + RefusedText(refused));
        } else if (!ReadWholeFile(textDir + wl, before[0].Bytes)) {
            failure = undo(textDir + wl + " could not be read");
        } else if (!ReadWholeFile(textDir + wlx, before[1].Bytes)) {
            failure = undo(textDir + wlx + " could not be read");
        } else if (!ForceDirectories(backup)) {
            failure = undo("the folder " + backup + " could not be made");
        } else if (const std::string copy = ReplaceFileSet(backup, kImportBackupSet, before); !copy.empty()) {
            failure = undo("the copy " + backup + copy + " could not be written");
        } else if (!AtomicWriteFile(textDir + kImportMarker, wl + "\r\n")) {
            failure = undo("the marker " + textDir + kImportMarker + " could not be written");
        } else {
            std::string unsaved;
            {
                ImportBatch batch;
                unsaved = t.SaveLineFiles(1);
            }
            if (unsaved.empty()) {
                ::unlink((textDir + kImportMarker).c_str());
                // The log follows the files: its lines name edits that are saved.
                if (!d.Hold->Commit()) logFailed = true;
            } else {
                // The list saved before a choice file that failed goes back; a
                // file that was not replaced is left out of the put-back.
                std::string now;
                const bool listChanged = !ReadWholeFile(textDir + wl, now) || now != before[0].Bytes;
                const std::string refused = SaveRefusedBy(unsaved);
                std::string reason = refused.empty() ? unsaved.substr(unsaved.find_last_of('/') + 1) + " could not be saved"
                                                     : "the " + RefusedText(refused);
                if (const std::string back = ReplaceFileSet(textDir, kImportSet, before); back.empty()) {
                    ::unlink((textDir + kImportMarker).c_str());
                    if (listChanged) reason += ", and " + wl + " was put back as it was";
                } else {
                    leftChanged = true;
                    reason += ", and " + wl + " could not be put back as it was (" + PutBackRefusal(textDir + back) + ")";
                }
                failure = undo(reason);
            }
        }
    }
    d.Hold.reset();
    folder.reset();
    const TImportSummary& s = summary_;
    const std::string summary = "Summary: " + std::to_string(s.Records) + " records, " + std::to_string(s.Stored) +
                                " stored (" + std::to_string(s.NewRenderings) + " new renderings), " +
                                std::to_string(s.Unchanged) + " unchanged, " + std::to_string(s.NotMatching) +
                                " not matching, " + std::to_string(s.Empty) + " empty, " +
                                std::to_string(s.NoWordCell) + " without word cell, " + std::to_string(s.Skipped) +
                                " skipped.";
    // What the files are now: as before, this import's, or (after a failed
    // put-back) neither, until the next open of the text puts them back.
    const std::string leftText = "The files as they were before are in import-backup/; the next open of the text "
                                 "puts them back.";
    std::vector<std::string> tail{summary};
    if (leftChanged) tail.push_back(leftText);
    else if (failure || !d.Changed) tail.push_back("Nothing was changed.");
    else tail.push_back("Saved " + wl + " and " + wlx + "; the files as they were before are in import-backup/.");
    if (merged && !failure)
        tail.push_back("Another running copy had saved " + wl + " during the import: its edits were loaded and "
                       "this import's renderings stored with them.");
    const std::string undone = leftChanged ? " failed: " : " was undone: ";
    if (failure) tail.push_back("The import" + undone + *failure + ".");
    const std::string logText = "The edit log " + StripExtension(wl) + ".log could not be written: the import is saved, "
                                "but its log lines are missing.";
    if (logFailed) tail.push_back(logText);
    for (const std::string& line : tail) {
        screen_.Line(line);
        d.ReportFile.push_back(line);
    }
    std::string bytes;
    for (const std::string& line : d.ReportFile) bytes += line + "\r\n";
    if (!AtomicWriteFile(d.ReportPath(), bytes)) ShowError("Write Error " + d.ReportPath());
    if (failure)
        ShowError("The import of " + d.Opt.FileName + undone + *failure + ". " +
                  (leftChanged ? leftText : std::string("Nothing was changed.")));
    if (logFailed) ShowError(logText);
    return !failure;
}

void RecoverInterruptedImport(const std::string& textDir) {
    const std::string dir = WithTrailingSlash(textDir);
    // Sets a kill left half way: the backup pair itself, or a put-back after a failed save.
    RecoverFileSet(dir + "import-backup/", kImportBackupSet);
    RecoverFileSet(dir, kImportSet);
    std::string marker;
    if (!FileExistsNoCase(dir + kImportMarker)) return;
    // Another running copy's import stands its marker while it saves the pair
    // under the text folder's lock: once that lock is this copy's, a marker
    // still standing was left by a copy that stopped.
    TTextFolderLock folder(dir);
    if (!ReadWholeFile(dir + kImportMarker, marker)) return;
    std::string wl = marker.substr(0, marker.find_first_of("\r\n"));
    std::vector<TSetFile> pair{{wl, {}}, {wl + "x", {}}};
    const bool named = intlin::PlainFileName(wl);
    // What kept the pair from being put back, named for the user.
    std::string why;
    if (!named) {
        why = "the marker " + dir + kImportMarker + " names no word list";
    } else if (!ReadWholeFile(dir + "import-backup/" + pair[0].Name, pair[0].Bytes)) {
        why = dir + "import-backup/" + pair[0].Name + " could not be read";
    } else if (!ReadWholeFile(dir + "import-backup/" + pair[1].Name, pair[1].Bytes)) {
        why = dir + "import-backup/" + pair[1].Name + " could not be read";
    } else if (const std::string failed = ReplaceFileSet(dir, kImportSet, pair); !failed.empty()) {
        why = PutBackRefusal(dir + failed);
    } else if (::unlink((dir + kImportMarker).c_str()) != 0) {
        why = PutBackRefusal(dir + kImportMarker);
    } else {
        ShowMessage("An import into " + dir + wl + " was interrupted; " + wl + " and " + wl +
                    "x were put back as they were before it (from import-backup/).");
        return;
    }
    ShowError("An import into " + dir + (named ? wl : std::string("this text")) +
              " was interrupted and its files could not be put back (" + why +
              "); the files as they were before it are in import-backup/.");
}

} // namespace vlk
