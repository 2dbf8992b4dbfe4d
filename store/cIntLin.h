#pragma once
// The text store of the original text: the one object that holds the word
// stream, the line table of the word lists, their entries, the rendering choices,
// the character maps and the view options, and the records they are made of.
//
// What the settings dialog edits (text name and folder, line table, view
// options) is held twice: loading and the dialog fill the pending copy, applying
// makes it active. Entries, Choices and CharMaps exist once.
#include "platform/core/Checked.h"
#include "store/UChunks.h"
#include "store/UXml.h"
#include "store/cCalcPos.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vlk {

class IniStore;
struct TRenderingList;

using TColor = std::int32_t; // 0x00BBGGRR; top bit set = system colour

// ---------------------------------------------------------------------------
// Markup tags of the 8-bit and wide texts. Tag k stands for bit k of a 16-bit
// style set.
inline constexpr std::array<std::string_view, 15> MarkupOpenTags = {
    "b", "i", "u", "l", "s", "g", "c1", "c2", "c3", "ms", "hl", "h1", "h2", "h3", "A"};
inline constexpr std::array<std::string_view, 15> MarkupCloseTags = {
    "/b", "/i", "/u", "/l", "/s", "/g", "/c1", "/c2", "/c3", "/ms", "/hl", "/h1", "/h2", "/h3", "/A"};
// Index of an open tag name (case counts, as in the tables), or -1.
int MarkupTagIndex(std::string_view tag);

// Element i is 1 << i.
extern const BoundedArray<std::int32_t, 0, 31> BitMask;

// ---------------------------------------------------------------------------
// View options. The old program kept them as a 41-byte block addressed by
// offset; here each byte has a name, and FlagAt() gives offset access for the
// code that thinks in offsets. Never written raw: the preset and settings keys
// below map each stored field explicitly.
struct TViewOptions {
    bool translit = false;          // 0
    bool ModernGreek = false;       // 1
    bool Hebrew = false;            // 2  set at load from the main list's "lng"
    bool nvnl = false;              // 3  next verse on a new line
    bool LayoutSwitch4 = false;     // 4  the preset reader sets it; the views set it per output
    bool LayoutSwitch5 = false;     // 5
    bool Justify = false;           // 6
    bool CenterWord = false;        // 7
    bool MarkSearchHits = false;    // 8  run time only
    // offsets 9 and 10 are not used
    bool lineBreak = false;         // 11 (settings store)
    bool LayoutSwitch12 = false;    // 12
    bool right2left = false;        // 13
    bool Switch14 = false;          // 14 cleared by the preset reader
    bool colorfill = false;         // 15
    bool cUnderline = false;        // 16
    bool ShowNonEntries = false;    // 17
    bool ShowCompleteFields = false;// 18
    std::array<bool, 5> variantBool{}; // 19..23, variants 1..5 (see VariantShown)
    bool TxtCmsShow = false;        // 24
    bool TxtCmsSrch = false;        // 25
    bool toggles = false;           // 26
    bool variantsigns = false;      // 27
    std::int32_t ShowVarMode = 0;   // 28..31: 0 horizontal, 1 and 2 vertical modes
    bool BlankIfSameUp = false;     // 32
    bool BlankIfSameDn = false;     // 33
    bool ST_RedLine = false;        // 34 (settings store)
    bool ST_Bold = false;           // 35 (settings store)
    bool ST_YellowBG = false;       // 36 (settings store)
    bool LayoutSwitch37 = false;    // 37
    bool LayoutSwitch38 = false;    // 38 saved and restored by the renderers
    bool LayoutSwitch39 = false;    // 39
    bool ShowWordsConnect = false;  // 40

    static constexpr int BlockSize = 41;
    static constexpr int ShowVarModeOffset = 28;

    // Variant v = 1..5; RangeError otherwise.
    bool& VariantShown(int v);
    bool VariantShown(int v) const;
    // The flag at a byte offset of the old block; RangeError for 9, 10, 28..31
    // and offsets outside 0..40.
    bool& FlagAt(int offset);
    bool FlagAt(int offset) const;

    bool operator==(const TViewOptions&) const = default;
};

enum class TOptionStore : std::uint8_t { Preset, Settings };

// One stored view option: its key in section "LineOption", the byte offset it
// occupies, its default and the store that keeps it.
struct TViewOptionKey {
    std::string_view Key;
    int Offset;
    std::int32_t Default; // 0/1 for flags
    TOptionStore Store;
};

inline constexpr std::string_view LineOptionSection = "LineOption";
// Every stored option, in offset order.
extern const std::vector<TViewOptionKey> ViewOptionKeys;

// Options with every stored key at its default and the run-time bytes clear.
TViewOptions DefaultViewOptions();

// Preset keys: reading also sets offset 4 and clears offset 14, as loading a
// preset always did. A value stored out of range for ShowVarMode keeps the default.
void ReadViewOptions(const IniStore& preset, TViewOptions& o);
void WriteViewOptions(IniStore& preset, const TViewOptions& o);
// The four options the settings store keeps under the same section name.
void ReadViewOptionSettings(const IniStore& settings, TViewOptions& o);
void WriteViewOptionSettings(IniStore& settings, const TViewOptions& o);

// ---------------------------------------------------------------------------
// Line records.

// A line's font for one output target (0 screen, 1 and 2 the print targets).
struct TslFont {
    std::string Name = "Arial";
    std::int32_t Height = -11;
    TColor Color = 0;
    std::int32_t dyH = 1; // space above the line
    std::int32_t dyL = 1; // space below the line
    bool operator==(const TslFont&) const = default;
};

// Preset keys of a line's font: section = the line's FileName, keys made of the
// target number and "_FontName", "_Fontheight", "_FontColor", "_WL_dyH", "_WL_dyL".
// Missing keys give "Arial", -11, 1 and 1; a missing colour keeps the one in effect.
void ReadLineFont(const IniStore& preset, const std::string& section, int target, TslFont& f);
void WriteLineFont(IniStore& preset, const std::string& section, int target, const TslFont& f);

// The 40-byte line header of a word list: 8 zero bytes, version a.b.c.d, the
// creation and last-change date-times.
struct TLineHeader {
    std::array<std::uint8_t, 8> Reserved{}; // zero in every file; kept as read
    std::array<std::int32_t, 4> Version{};
    double Created = 0.0;
    double Changed = 0.0;

    static constexpr std::size_t PackedSize = 40;
    bool operator==(const TLineHeader&) const = default;
};
void PackLineHeader(const TLineHeader& h, std::uint8_t out[40]);
void UnpackLineHeader(const std::uint8_t in[40], TLineHeader& h);

// One line of the line table (line 0 the main word list, 1..19 sublinear lists).
struct Tsubl {
    TLineHeader Header;
    std::int32_t Capacity = 0;   // entries Entries[L] holds before it grows
    std::int32_t EntryCount = 0;
    std::string FileName;        // with extension; also the line's preset section
    bool Visible = false;
    std::int32_t Remap = 0;
    bool RightToLeft = false;
    BoundedArray<TslFont, 0, 2> Fonts;
    std::int32_t EditCnt = 0;
    double lastLB = 0.0;         // last local backup
    double lastUB = 0.0;         // last upload
    std::string ListType;
    std::int32_t CharTableCount = 0;
    std::string CharTableText1;
    std::string SpareText;       // cleared with the header fields, never filled
    std::string CharTableText2;
    std::string Id;
    std::string desS;
    std::string helpFP;
    std::string rights;
    std::string lng;
    std::string XmlText;         // the XML header as read, UTF-8
    std::int32_t SpecialId = 0;  // 1 when Id is "P_WHM" (any case)
    // Own top and baseline of the line in the row of all lines; written by the
    // line layout of the views.
    std::int32_t LayoutTop = 0;
    std::int32_t LayoutBaseline = 0;

    bool operator==(const Tsubl&) const = default;
};

// One entry of the list of visible lines of the line layout.
struct TVisibleLine {
    std::uint8_t Line = 0;
    std::int32_t Top = 0;
    std::int32_t Baseline = 0;
    bool operator==(const TVisibleLine&) const = default;
};

// The vertical layout of one interlinear row, computed and read by the views;
// the store only holds it with the line table.
struct TLineLayout {
    BoundedArray<TVisibleLine, 0, 20> VisibleLines;
    std::uint8_t VisibleCount = 0;
    // Per output target 0..2.
    BoundedArray<std::int32_t, 0, 2> dyLine;
    BoundedArray<std::int32_t, 0, 2> dyFirst;
    BoundedArray<std::int32_t, 0, 2> dyLast;
    BoundedArray<std::int32_t, 0, 2> spcWdth; // space between word cells
    BoundedArray<std::int32_t, 0, 2> RowHeight;
    BoundedArray<std::int32_t, 0, 2> RowHeightAll;
    bool operator==(const TLineLayout&) const = default;
};

inline constexpr int MaxLines = 20; // main line + 19 sublinear lines

// The line table. Record 0 is scratch (line -1, used when a header is read for
// browsing), record L+1 is line L, record 21 belongs to no line.
struct TWl {
    BoundedArray<Tsubl, 0, 21> line;
    TLineLayout Layout;
    std::uint8_t LineCount = 0; // lines in use including the main line

    // Line L = -1..20 (20 only for the layout's end mark).
    Tsubl& Line(int L) { return line[L + 1]; }
    const Tsubl& Line(int L) const { return line[L + 1]; }
    // LineCount, but never more than the table holds.
    int Count() const { return LineCount > MaxLines ? MaxLines : LineCount; }
    // Sets the count; RangeError above 20.
    void SetLineCount(int n);

    bool operator==(const TWl&) const = default;
};

// Line numbers of the sublinear lines in use: 1 .. Count()-1; empty with one line or none.
inline std::vector<int> SublinearLines(const TWl& w) {
    std::vector<int> lines;
    for (int k = 1; k < w.Count(); ++k) lines.push_back(k);
    return lines;
}

// ---------------------------------------------------------------------------
// Word-list entries and rendering lists.

inline constexpr std::uint8_t EntryFlagLinked = 32; // bit 5: written with a successor

struct Twlistrec {
    std::uint8_t flags = 0;
    std::int32_t next = 0; // next entry of the same word's rendering ring
    std::string text;      // at most 255 bytes when saved
    bool operator==(const Twlistrec&) const = default;
};

// One rendering of a TSubList.
struct Twcs {
    std::string text;
    std::uint16_t count = 0; // use count
    std::uint8_t index = 0;  // index before sorting
    bool operator==(const Twcs&) const = default;
};

struct TSubLink {
    std::int32_t next = 0;
    std::uint8_t flags = 0;
    bool operator==(const TSubLink&) const = default;
};

inline constexpr std::int32_t NoChoice = 255;     // a field never edited
inline constexpr int MaxRenderings = 254;         // renderings of one ring

// The renderings of one word in one line, between the store and the editor.
struct TSubList {
    std::int32_t line = 0;
    std::int32_t start = 0;          // word number = index of the primary entry
    std::int32_t chosen = NoChoice;
    std::uint8_t count = 0;          // at most 254
    BoundedArray<Twcs, 0, 254> renderings;
    BoundedArray<TSubLink, 0, 254> links;
    BoundedArray<std::uint8_t, 0, 254> order; // index before sorting -> place after
    bool operator==(const TSubList&) const = default;
};

// Character map element: only the second value (the mapped character) is used.
struct TCharMapElem {
    std::uint16_t v0 = 0;
    std::uint16_t to = 0;
    std::uint16_t v2 = 0;
    bool operator==(const TCharMapElem&) const = default;
};
using TCharMapList = std::vector<TCharMapElem>; // 256 elements when built

using TgsData = std::vector<std::uint16_t>; // a word stream

struct TvariantInfo {
    std::string Siglum;
    std::string Description;
    std::string Extra; // not filled by the store
    bool operator==(const TvariantInfo&) const = default;
};

// ---------------------------------------------------------------------------

class TEditLogHold;

class TintLin {
public:
    TintLin();
    ~TintLin();
    TintLin(const TintLin&) = delete;
    TintLin& operator=(const TintLin&) = delete;

    // The data folder for a program folder: <program>/interlinear/.
    static std::string DataDirFor(const std::string& programDir);
    // DataDir + PendingTextName + "/".
    std::string PendingTextFolder() const;

    // Pending copies over the active ones (start-up, OK of the settings dialog):
    // text folder and name, CurrentPos, line table, view options.
    void ApplyPending();
    // Active copies over the pending ones (showing the settings dialog).
    void CopyActiveToPending();

    // ---- text stream file (cIntLinGs.cpp) ----
    // Loads PendingTextDir + PendingTextName + ".gs": books, variants and the
    // coverage from its XML, the word stream and the chapter index. Returns the
    // number of faults, 0 when the text loaded; a file that cannot be read, a
    // wrong kind or version, XML that does not parse or lacks "BOOKS" or
    // "VARIANTS", or a table past its capacity each refuse the file.
    int LoadGs();
    // The "ONT" text ("NT", "OT", "ALL") of DataDir + name + "/" + name + ".gs";
    // "" when there is no such file or it is not a text stream file.
    std::string ReadTextCoverage(const std::string& name);

    // ---- verse navigation (cIntLinNav.cpp); positions index Stream ----
    // First verse marker at or after pos whose verse equals ref.Verse (only the
    // verse is compared); StreamLast when there is none.
    std::int32_t FindVerseMarker(std::int32_t pos, const TVerseRef& ref) const;
    // Moves pos back to the nearest verse marker at or before it (at most 1000
    // back, not below 1) and sets ref's verse and part from it; without one, pos
    // ends one before the window and ref.Verse is -1.
    void VerseStartBefore(std::int32_t& pos, TVerseRef& ref) const;
    // Walks |count| verse markers forward or back from pos (a marker at pos does
    // not count; at most 9999 positions examined). Returns the position of the
    // marker reached; verse -1 and part ' ' when none was met.
    std::int32_t StepVerses(std::int32_t pos, std::int32_t count, bool clamp, char& part,
                            std::int16_t& verse) const;
    // Verse of pos and the number of the word at pos within it, counting the
    // words the cursor delivers from the start of that verse.
    void PosToVerseWord(std::int32_t pos, std::uint8_t& verse, std::uint16_t& word) const;
    // "MAT 1:1.3": book code, chapter, verse and word within the verse.
    std::string PosToRefText(std::int32_t pos) const;

    std::unique_ptr<TCalcpos> Calcpos; // also CalcPos[0]
    std::string DataDir;
    std::string PendingTextDir;
    std::string TextDir;
    std::string TextName;
    std::string PendingTextName;
    TViewOptions Options;
    TViewOptions PendingOptions;
    std::array<std::uint8_t, 8> LayoutState{}; // the layout pass's report bytes
    std::vector<TvariantInfo> Variants;
    bool NoAutoSave = false;
    TWl Lines;
    TWl PendingLines;
    TXmlDocument Xml;                                // parser of ".gs" and word-list headers
    bool HitHighlight = false;                       // views mark the search engine's hits
    TgsData Stream;                                  // codes, then the two sentinels
    BoundedArray<std::vector<std::uint8_t>, 1, 20> Choices; // per sublinear line, one byte per position
    std::int32_t StreamLast = -1;                   // index of the last code proper
    BoundedArray<std::vector<Twlistrec>, 0, 19> Entries;
    std::vector<std::int32_t> UseCounts;
    std::vector<std::int32_t> EntryLengths;
    TChunkHeader ChunkHeader;
    std::unique_ptr<IniStore> EditInfoStore;         // held while edit information is read or written
    std::u16string CharFrom;
    std::u16string CharTo;
    BoundedArray<TCharMapList, -1, 19> CharMaps;

    // ---- word-list files (cIntLinWL.cpp); L = -1..19, loaders use PendingLines ----
    // Missing parts: 5 for a bad file header, else 4 less one for each of the
    // chunks 1000, 1100, 4020 and 4030 read, plus 1 when the texts are shorter
    // than announced or ring links had to be cut. Every load clears the line's
    // entries and character map first, so nothing of the list before survives.
    std::int32_t LoadWordList(int L);
    // Line and XML header only (L = -1 while the settings dialog browses); the
    // character map goes to PendingCharMaps, never to the one on display.
    void LoadWordListHeader(int L);
    // Remap and RightToLeft := 0, then the XML header again (map as above).
    void LoadWordListInfo(int L);
    // Choice file, then word list: bit 0 = choice file incomplete, bit 1 = list incomplete.
    std::int32_t LoadLine(int L);
    // Writes Entries[L] with Lines.Line(L) to TextDir + that record's FileName.
    // False, and the file left as it was, when the list cannot be written.
    bool SaveWordList(int L);
    // Line L's word list, then its choice file (a choice file saved beside the
    // old list would point into it). Both files are checked before the first
    // save, so that one that may not be replaced leaves both as they were. ""
    // when both are saved, else the path of the file (or of the folder, ending
    // in "/") that refused, or of the file not saved.
    std::string SaveLineFiles(int L);
    // The path of line L's word list or choice file that a save would refuse
    // to replace, or of their folder when it takes no new file
    // (FirstReplaceRefused), or "": savers ask before they change anything.
    std::string RefusedLineFile(int L) const;
    // An empty list name + ".wl" in the pending folder: one self-linked empty
    // entry per entry of the active main list.
    bool CreateWordListFile(const std::string& name, const std::string& xmlText);
    // Loads the pending lines (full: main list and every sublinear line; else the
    // header information only), finds the special lines and reads the edit
    // information. Problems are appended to report; false when the main list is
    // missing or incomplete, which ends the load.
    bool LoadPendingLines(bool full, std::vector<std::string>& report);
    // Character maps built from pending headers become the ones on display.
    void ApplyPendingCharMaps();
    BoundedArray<TCharMapList, -1, 19> PendingCharMaps;

    // ---- renderings and choices (cIntLinRender.cpp) ----
    void GetEntry(int L, std::int32_t n, Twlistrec& rec) const; // RangeError outside the list
    void SetEntryText(int L, std::int32_t n, const std::string& text);
    void ClearEntries();
    // Rendering k (255 = 0) along the ring of word w; the last one when the ring is shorter.
    std::string GetSublinearText(int L, std::int32_t w, std::int32_t k);
    // The entry GetSublinearText reads its text from (with the same side effect on
    // PrimaryEntryPlain), or -1 where it returns an empty text. Lets a caller that
    // reads many texts keep its own buffers instead of taking a copy each time.
    std::int32_t SublinearEntry(int L, std::int32_t w, std::int32_t k);
    void GetRenderings(TSubList& S) const;
    void SortRenderings(TSubList& S) const;
    // Count (remap false) or renumber the word's choices through S.order (remap true).
    void CountOrRemapRenderings(bool countNoneAs0, bool remap, TSubList& S, std::int32_t& occurrences);
    void CountEntryUse(int L);
    // Stores the editor's list as S's ring, sets the choice and saves (unless
    // NoAutoSave). Returns S.chosen; -1 when the list is refused (too many
    // items, a text over 255 bytes or holding TAB, CR or LF) or a save failed.
    std::int32_t StoreRenderingChoice(const TRenderingList& list, bool remap, TSubList& S);
    // Chooses or appends text for the edit target and logs it; saves nothing.
    bool SetCurrentRendering(const std::string& text);
    void SetChoiceRange(std::int32_t from, std::int32_t to, int L, bool none);
    bool CreateChoiceFile(const std::string& name, std::uint8_t value);
    bool SaveChoiceFile(int L);
    // 2 bad or missing file, 1 no usable 5100 chunk, 0 complete.
    std::int32_t ReadChoiceFile(int L);

    // ---- other running copies on the text folder (cIntLinWL.cpp) ----
    // What this store last read or wrote of line L's word list and choice file
    // (a size of -1: nothing known, the line is never reloaded).
    struct TFileStamp {
        std::int64_t Mtime = 0, Size = -1, Inode = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    std::array<TFileStamp, 20> ListStamps{}, ChoiceStamps{};
    static TFileStamp FileStampOf(const std::string& path);
    // Lines whose files another copy saved since this store read or wrote
    // them are loaded again (entries and choices). The lines reloaded.
    std::vector<int> ReloadChangedLines();
    // Held by TTextFolderLock.
    int FolderLockDepth = 0;
    int FolderLockFd = -1;

    // ---- edit log and edit information (cIntLinLog.cpp) ----
    bool AppendEditLog(int L, std::int32_t position, const std::string& text1, const std::string& text2);
    // While set, AppendEditLog queues its lines there (see TEditLogHold).
    TEditLogHold* LogHold = nullptr;
    bool WriteEditInfo();
    // The edit information file of the lines in effect and, in text, what
    // WriteEditInfo writes there; "" when there is none to write.
    std::string EditInfoFile(std::string& text) const;
    void ReadEditInfo();
};

// Every store of a word list, its choice file and its log in the text folder
// happens under this lock, which all running copies honour (an advisory lock
// on the file ".edit.lock" in the text folder). The outermost scope, once it
// holds the lock, loads again the lines that another copy saved meanwhile, so
// that the edits of several copies add up; the caller refreshes its views when
// Reloaded is not empty. Scopes nest (a batch holds it for the whole batch).
class TTextFolderLock {
public:
    explicit TTextFolderLock(TintLin& store);
    // The lock alone, on a folder whose files no store of this copy has loaded
    // yet (the open of a text): nothing is reloaded. Where the text store in use
    // already holds the lock of this folder, this scope takes nothing.
    explicit TTextFolderLock(const std::string& textDir);
    ~TTextFolderLock();
    TTextFolderLock(const TTextFolderLock&) = delete;
    TTextFolderLock& operator=(const TTextFolderLock&) = delete;
    std::vector<int> Reloaded;

private:
    TintLin* store_ = nullptr;
    int fd_ = -1;  // the folder-only scope's own descriptor
};

// While one lives on a store, AppendEditLog queues its lines in memory and
// Commit appends them, one write (and one sync) per log file. What becomes of
// lines still held when the hold ends: a batch that may still be undone drops
// them (Drop); a batch whose edits stand in memory as they are made writes
// them, also when it ends by an exception (Write). A hold inside another hands
// its lines to the outer one, which decides for them.
class TEditLogHold {
public:
    enum class OnEnd { Drop, Write };
    explicit TEditLogHold(TintLin& store, OnEnd onEnd = OnEnd::Drop);
    ~TEditLogHold();
    TEditLogHold(const TEditLogHold&) = delete;
    TEditLogHold& operator=(const TEditLogHold&) = delete;
    // False when a log file could not be appended (the others still are).
    bool Commit();
    std::size_t Count() const { return count_; }

private:
    friend class TintLin;
    // The held bytes of the log at path, in the order their lines came.
    std::string& FileBytes(const std::string& path);
    TintLin& store_;
    TEditLogHold* previous_;
    OnEnd onEnd_;
    std::vector<std::pair<std::string, std::string>> files_; // log path, its held lines
    std::size_t count_ = 0;
};

// The text store in use. The application object owns it; tests install their own.
extern TintLin* IntLin;
// Largest last stream index of the texts loaded so far (original text and
// translations); MaxTextWords is the same value under its other name.
extern std::int32_t MaxStreamLast;
extern std::int32_t& MaxTextWords;
// Highest entry number that is a word's own entry in the main word list
// (entry count - 1); entries above it are added renderings.
extern std::int32_t max_wl;
// Stream position of the first word shown, and its pending copy.
extern std::int32_t CurrentPos;
extern std::int32_t PendingCurrentPos;
// Per line: the primary entry of the word last looked up has bit 5 clear.
extern BoundedArray<bool, 0, 19> PrimaryEntryPlain;

// Resets the globals above (IntLin excepted) to their start-up values.
void ResetTextStoreGlobals();

// Creates a text store and installs it as IntLin, and its versification as
// CalcPos[0], for its lifetime; the ones installed before come back when it ends.
class TIntLinScope {
public:
    TIntLinScope();
    ~TIntLinScope();
    TIntLinScope(const TIntLinScope&) = delete;
    TIntLinScope& operator=(const TIntLinScope&) = delete;
    TintLin& operator*() { return *own_; }
    TintLin* operator->() { return own_.get(); }
    TintLin* get() { return own_.get(); }

private:
    std::unique_ptr<TintLin> own_;
    TintLin* previous_ = nullptr;
    TCalcpos* previousCalcpos_ = nullptr;
};

} // namespace vlk
