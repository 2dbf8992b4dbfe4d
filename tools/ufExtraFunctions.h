#pragma once
// The maintenance tools form: a tool window of menus and buttons, each running
// one tool on the loaded text and its sublinear lines, and a log memo the
// tools write into. Besides the form, the unit holds what its tools share:
// the batch frame (a walk over the text one verse per page through the
// interlinear window's layout, writing renderings), the stream pass (a walk
// over every word without layout) and the report formats.
//
// The unit is split over several source files: ufExtraFunctions.cpp (the
// form), ufExtraFunctionsBatch.cpp (batch frame, stream pass),
// ufExtraFunctionsTools.cpp (tests, timings and exports), and one file per
// further group of tools. Each file adds its own menu entries and buttons
// through AddTool/AddButton from its Add...Tools function below.
//
// What is easy to get wrong:
// - A tool can take long and lets the windows repaint: while it runs every
//   menu entry and button is off, and only repaint events are processed
//   (ProcessMessages), so neither a second tool nor an edit under the batch's
//   no-save switch can start.
// - The batch switches (BatchMode, NoAutoSave) and the view options come back
//   on every way out of a walk, also after an error; what a walk wrote is
//   saved before it returns.
// - Reports are built in memory and written in one step at the end.
#include "render/UTxtDrw.h"
#include "search/engine/CSearchQuery.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QAction;

namespace vlk {

class TtxtData;

// "%3.0d" of the reports: right-aligned in at least three places, always at
// least one digit (0 gives "  0").
std::string Fmt3(std::int64_t n);
// "MAT 1:2", with the verse part after the verse when it is not blank.
std::string ToolRefText(const TVerseRef& r);

// A cell of the concordant view as HTML: the letters line shows of the bytes
// (ShownLineText; line < 0: Windows-1252), "<s>"/"</s>" as "<sup>"/"</sup>",
// "<b>", "<i>", "<u>" kept, other tags dropped, the text escaped; UTF-8.
std::string CViewCellHtml(const std::string& text, int line);
// "text.doc": an HTML table, the titles as its header row.
std::string GridHtml(const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows);

// Switches on every option that hides words (variants, categories, signs).
void ShowEveryWord(TViewOptions& o);
// For its scope the loaded text shows every word; the options come back.
class TEveryWordShown {
public:
    TEveryWordShown();
    ~TEveryWordShown();
    TEveryWordShown(const TEveryWordShown&) = delete;
    TEveryWordShown& operator=(const TEveryWordShown&) = delete;

private:
    TintLin* store_;
    TViewOptions saved_;
};

// Writes one line of a tool's log (Windows-1252 bytes).
using TToolLog = std::function<void(const std::string&)>;

// The page walk of the tools that write renderings word by word.
class TBatchFrame {
public:
    explicit TBatchFrame(TToolLog log);

    // Line L (1..19) holds the list name: exactly, or without regard to case.
    static bool LineIs(int L, std::string_view name, bool anyCase = false);

    // Walks the text one verse per page from bookCode 1:1 (a text without
    // that book starts at its first book) to the end of the text, calling
    // page once per verse. Switches on BatchMode and the no-save switch and
    // every option that hides words, and gives all of them back at the end.
    // Saves each line written (word list first, then its choice file). An
    // exception from page, or a verse longer than the page, ends the walk
    // with a log line; what was written so far is saved all the same.
    // True when the walk reached the end and every save succeeded.
    bool Walk(const std::string& bookCode, const std::function<void(TBatchFrame&)>& page);
    // The same walk from ref instead of a book's first verse; startPos, when
    // not 0, is the verse marker to start at (a split verse's part).
    bool WalkFrom(const TVerseRef& ref, std::int32_t startPos, const std::function<void(TBatchFrame&)>& page);

    // ---- inside page
    // The cells of the verse: cell 0 its marker cell, then its words and signs.
    int CellCount() const { return cellCount_; }
    const TLayoutCell& Cell(int i) const;
    const TVerseRef& Ref() const { return ref_; }
    std::int32_t MarkerPos() const { return markerPos_; }
    // Makes text the rendering of cell c's word on line L; nothing is stored
    // while the settings dialog is shown (the line is still saved at the end).
    // False when nothing was stored; a text the store refuses is logged and
    // counted.
    bool Write(int L, const TLayoutCell& c, const std::string& text);
    // Ends the walk after the current page (counts as reaching the end).
    void Stop() { stop_ = true; }

    // ---- after the walk
    int Pages() const { return pages_; }
    int Refused() const { return refused_; }
    const std::set<int>& WrittenLines() const { return written_; }

private:
    bool SaveWritten();

    TToolLog log_;
    int cellCount_ = 0;
    TVerseRef ref_;
    std::int32_t markerPos_ = 0;
    bool stop_ = false;
    int pages_ = 0;
    int refused_ = 0;
    std::set<int> written_;
};

// One word of a stream pass.
struct TStreamWord {
    std::int32_t Pos = 0;        // stream position
    std::uint16_t Code = 0;      // word code
    std::int32_t Variant = -1;   // 1..5 inside a variant, else -1
    std::int32_t Category = 0;
    TVerseRef Ref;               // book, chapter (of the marker) and verse
    std::int32_t MarkerPos = 0;  // the verse marker's position
    std::int32_t Index = 0;      // Pos - MarkerPos - 1
};

// Reads every word of the loaded text's stream in order, whatever the view
// options hide. where (when given) holds the reference of the word at hand.
void StreamPass(const std::function<void(const TStreamWord&)>& word, std::string* where = nullptr);

class TfrmExtraFunctions : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExtraFunctions(QWidget* parent = nullptr);
    ~TfrmExtraFunctions() override;

    // ---- the log
    void Log(const std::string& cp1252Line);
    void ClearLog();
    TToolLog Logger();

    // ---- entries. menu is one of the six captions; the object name of the
    // entry is its caption. The tool runs under RunTool.
    QMenu* Menu(const QString& caption) const;
    QAction* AddTool(const QString& menu, const QString& caption, std::function<void()> tool);
    QPushButton* AddButton(const QString& caption, std::function<void()> tool);

    // Runs tool unless one is running (false then): entries off meanwhile,
    // an exception logged as "error at " + the reference + ": " + what.
    bool RunTool(const std::function<void()>& tool);
    bool ToolRunning() const { return running_; }
    // Where the running tool is, for its error line.
    std::string ToolRef;
    // Repaints what is pending; takes no user input (see above).
    static void ProcessMessages();

    // The program folder, ending in "/".
    static std::string ProgramFolder();

    // ---- widgets
    QMenuBar* MainMenu = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* Image1 = nullptr;
    QImage Image;
    QWidget* ButtonPanel = nullptr;

    // ---- what the shell fills: the names of the selected lines (for the
    // edit-log viewer) and the correction-file viewer to show.
    std::function<std::vector<std::string>()> SelectedLineNames;

    // ---- tests, timings and exports (ufExtraFunctionsTools.cpp)
    void SearchNonEditedFields();
    void CVExportXls();
    void TxtBoxTest();
    void GetBCVFromPos();
    void TestTxtData();
    void NextVerse();
    void TestWLR();
    void ShowGSdata();
    void Button19Click();
    void RestoreTextWithLogFile();
    void SaveRegisterToDefaultIniFile();
    void TimingSearch();
    void TimingGntTxtViaWLSearch();
    void CheckDoubleWordsGntM();
    void ExportVerses();
    void MakeTextfileBKCR();

    // The text-data reader of "test txtdata"; absent until then.
    std::unique_ptr<TtxtData> TxtData;
    // The query of "Search Non Edited Fields" (the engine and the results
    // panel refer to it after the run).
    tSrchQuery NonEditedQuery;

private:
    QMenu* AddMenu(const QString& caption);
    void SetEntriesEnabled(bool on);

    std::vector<QMenu*> menus_;
    std::vector<QPushButton*> buttons_;
    bool running_ = false;
};

extern TfrmExtraFunctions* frmExtraFunctions;

// Each source file of the unit adds its entries to the form.
void AddFormTools(TfrmExtraFunctions& f);     // ufExtraFunctionsTools.cpp
void AddWordListTools(TfrmExtraFunctions& f); // ufExtraFunctionsWL.cpp
void AddLexiconTools(TfrmExtraFunctions& f);  // ufExtraFunctionsLex.cpp

// ---------------------------------------------------------------------------
// Word-list tools (ufExtraFunctionsWL.cpp): their text conversions, kept pure
// so that the menu handlers only gather input, call them and store the result.
// Texts are bytes of Windows-1252: "·" is 0xB7, "»" 0xBB.

inline constexpr char MiddleDot = '\xB7';
inline constexpr char RightGuillemet = '\xBB';

// True when line L exists and its list file is name (ASCII case ignored with anyCase).
bool LineNamed(const TintLin& store, int L, std::string_view name, bool anyCase);

// "Strong+G (NT)": "G" before the first digit of every run of digits. Run
// twice, it adds a second "G".
std::string StrongPlusG(std::string_view text);
// "Strong first 0->H (OT)": a "0" that begins a run of digits becomes "H",
// unless it is the text's last character.
std::string StrongFirst0ToH(std::string_view text);
// "WL change 1": italic runs become light.
std::string ItalicToLight(std::string_view tagged);
// "Remove end points TrnLit": texts longer than 3 lose the leftmost "·" at
// position 3 or later that has no "·" in the two places before it.
std::string RemoveEndPoint(std::string_view text);
// "Make Etymological Subl": entry i of line 4 from entry i of lines 1..3;
// null for a line whose list is shorter than i + 1.
std::string EtymologicalText(const std::string* line1, const std::string* line2, const std::string* line3);

// "Make Signs WHNA"/"WLC": categories 0-4 of the cell, the flagged variants'
// "V" + siglum put in front, last one first; "." when nothing is marked.
// sigla: the text's variants in order (at most five are looked at).
std::string SignsWhna(const TLayoutCell& cell, const std::vector<std::string>& sigla);

// "Make Signs GNT_V": the bracket texts pending per variant and outside any
// variant live for the whole run, across pages.
class TSignsGntV {
public:
    // The text for a word cell; " " when nothing is marked.
    std::string Word(const TLayoutCell& cell, const std::vector<std::string>& sigla) const;
    // A sign cell: an opening bracket (6) sets, a closing one (7) clears the
    // pending texts; other signs change nothing.
    void Sign(const TLayoutCell& cell, const std::vector<std::string>& sigla);

    std::array<std::string, 5> Pending;
    std::string Outside;
};

// "Text Change 1": where line 2 has "/" a "·" without style goes into line 1's
// runs, walking both backwards; light runs are stepped over. t1 is returned as
// read when it is empty, t2 is 2 characters or shorter or ends with "|".
std::string TextChange1(const std::string& t1, const std::string& t2);
// "Text Change 2": a leading "h" dropped, then the transliteration turned into
// font letters (transliteration on, Hebrew off, the other options as given).
std::string TextChange2(std::string text, TViewOptions options);
// "Text Change 3": "to-" + line 3 when line 1 holds "Dat" and line 3 is not
// empty and does not begin with "to-"; nothing to write otherwise.
std::optional<std::string> TextChange3(std::string_view line1, std::string_view line3);
// "Check Dots CHES": "%%%" when the two texts hold different numbers of "·".
std::string CheckDotsText(std::string_view a, std::string_view b);
// "Take Lemma from StrongLex": the lemma in the third line of the Strong's
// entry view: after its first blank up to the next blank (that blank not
// kept); empty without a second blank.
std::string LemmaFromEntryLine(std::string_view line);

// The key file "key2.txt": one record per Strong's number 0..9000, four fields,
// "_" for a field that is empty or a lone 0x85.
inline constexpr int KeyTableMax = 9000;
struct TKeyTable {
    std::vector<std::optional<std::array<std::string, 4>>> Records = std::vector<std::optional<std::array<std::string, 4>>>(KeyTableMax + 1);
    std::int32_t Limit = 0; // the highest number read
};
// Lines that cannot be taken, or only in part, are logged.
TKeyTable ParseKeyFile(std::string_view bytes, std::vector<std::string>& log);

// "via Strong" for one word: t is its line-1 rendering.
struct TViaStrong {
    enum Kind { Skip, NoNumber, OutOfRange, Write };
    Kind What = Skip;
    std::string Text; // for Write
};
TViaStrong ViaStrong(const std::string& t, const TKeyTable& keys);

// An entry tool on line L: every new text of entries 1..count-1 computed
// first; a text over 255 bytes or holding TAB, CR or LF is logged with its
// entry number and nothing changes. Then the list is saved; a failed save
// puts the old entries back and is reported. True when saved.
bool RunEntryTool(TintLin& store, int L, const std::function<std::string(const std::string&)>& convert,
                  std::vector<std::string>& log);
// "Make Transliteration": line 1 gets exactly the main list's entries, each
// its own ring, shaped with transliteration and Hebrew on; the options come back.
bool MakeTransliteration(TintLin& store, std::vector<std::string>& log);
// "Make Etymological Subl": line 4 from lines 1-3; refused while line 4 holds
// fewer entries than the main list.
bool MakeEtymological(TintLin& store, std::vector<std::string>& log);

} // namespace vlk
