#pragma once
// Export and import of the interlinear lines, and the export of translations,
// notes and search results, with the form that drives them.
//
// The work is done by functions and classes that take an options record and a
// report sink and hold no widget; the form only reads its controls into the
// records and shows the report. Texts in the files and reports are bytes in
// Windows-1252, lines ended by CR LF.
//
// Easy to get wrong: an ".exp" record's word number counts word cells only,
// across all parts of a verse, on both sides; an import changes line 1 in
// memory only until it finishes, and then saves both files or puts everything
// back; the verse pass overwrites plane 0, so the interlinear window must be
// refreshed after an export and kept still during an import.
#include "store/UTypes.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextDocument;
class QTextEdit;
class QTimer;

namespace vlk {

class TRangePanel;
class TFolderDialog;
struct TVerseCell;

// Where the exports and the import write their status and report lines.
class TExportReport {
public:
    virtual ~TExportReport();
    virtual void Line(const std::string& text) = 0;
};

// A report kept in memory.
class TReportLines : public TExportReport {
public:
    void Line(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// ---- export of the interlinear lines and of one word list ----

struct TInterlinearExportOptions {
    std::string ProgramDir; // ends in "/"
    TVerseRef From;
    TVerseRef To;
    // The lines to write (line-table indexes), as ticked in the form's line
    // list; unset, the visible lines. Line 0 never gets a file.
    std::optional<std::vector<int>> Lines;
};

// One ".exp" file per chosen sublinear line under
// <program>/export/<text name>/, all replaced or none. True when written.
bool ExportInterlinear(const TInterlinearExportOptions& options, TExportReport& report);
// An export that a kill stopped half way through its renames is put back as
// it was before it, and the user is told (start-up does this for every text
// folder under <program>/export/; the next export of a text does it too).
void RecoverInterruptedExports(const std::string& programDir);
// <program>/exportWL.txt: every word number's main text and its renderings in
// line L. Nothing happens for L < 1.
bool ExportWordList(const std::string& programDir, int L, TExportReport& report);

// The record of one word cell: "b\tc\tv\tw\toriginal\trendering\r\n".
std::string ExpRecord(const TVerseRef& verse, int word, const std::string& original, const std::string& rendering);

// ---- import ----

struct TImportOptions {
    std::string Folder;          // of the input, ends in "/"
    std::string FileName;        // the ".exp" file in it
    std::string BookOffset = "0";
    bool OrgTextCheck = true;
    // "report if 'empty'": ticked, an empty rendering is reported ("[leeg]"),
    // as the caption reads.
    bool ReportEmpty = true;
    bool ConvertQY = false;
    bool ConvertXC = false;
    bool FinalVS = false;
    bool SkipSplit1 = false;
    bool SkipSplit2 = false;
    bool NextIfNotExist = false;
    bool OldTags = false;
};

struct TImportSummary {
    int Records = 0;
    int Stored = 0;
    int NewRenderings = 0;
    int Unchanged = 0;
    int NotMatching = 0;
    int Empty = 0;
    int NoWordCell = 0;
    int Skipped = 0;
};

// The letter conversions of an original word.
std::string ConvertLetters(const std::string& text, bool qy, bool xc, bool finalVS);
// Trailing blanks go; a text of one blank keeps it.
std::string TrimTrailingBlanks(std::string text);

// An import that a kill stopped between its two saves (its marker still in
// textDir): the pair in import-backup/ goes back over the word list and its
// choice file, and the user is told. Opening a text calls this first.
void RecoverInterruptedImport(const std::string& textDir);

// One import into line 1: Init reads and checks everything, Step applies one
// record, Finish commits what was applied (or, after a failure, puts it all
// back). Line 1 changes in memory only until Finish.
class TImport {
public:
    // screen: the form's report lines (columns); the report file is written by Finish.
    explicit TImport(TExportReport& screen);
    ~TImport();
    TImport(const TImport&) = delete;
    TImport& operator=(const TImport&) = delete;

    // "init": false, with the message shown, when the input is refused.
    bool Init(const TImportOptions& options);
    // "Import" starts with this: the first record moves the correction file on to it.
    void SetFirstRecord() { firstRecord_ = true; }
    bool Prepared() const { return prepared_; }
    // One step; false once the import has come to its end (stop set).
    bool Step();
    bool Stopped() const { return stop_; }
    void Stop() { stop_ = true; }
    // Ends the import: commits, or undoes after a failure. False when undone.
    bool Finish();

    const TImportSummary& Summary() const { return summary_; }
    // The reference of the record just read (labels) and the verse of the last
    // record applied (the main window goes there).
    TVerseRef LastRead() const { return lastRead_; }
    bool HasApplied() const { return hasApplied_; }
    TVerseRef LastApplied() const { return lastApplied_; }
    // The word offset; the text list's refill resets it.
    std::int32_t WordOffset = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    TExportReport& screen_;
    TImportSummary summary_;
    bool prepared_ = false;
    bool stop_ = false;
    bool firstRecord_ = false;
    bool hasApplied_ = false;
    TVerseRef lastRead_;
    TVerseRef lastApplied_;
};

// ---- export of translations, notes and search results ----

struct TTextExportOptions {
    int Entry = -1;   // item of the text list: translation-table entry Entry + 1
    int Format = 0;   // 0 Rich Text, 1 HTML, 2 VLK_HTML (the search export: 0 or 1)
    bool BookName = false;
    bool ChapterNo = false;
    bool VerseNo = true;
    bool PointNewLine = false;
    int RefFormat = 2; // search export: 0 reference only, 1 with text, 2 with text on its own line
    TVerseRef From;
    TVerseRef To;
};

// The verses of the range in the chosen text, into doc: formatted runs for
// Rich Text, else one line per paragraph. False when the entry gives no text.
bool ExportTextRange(const TTextExportOptions& options, QTextDocument& doc);
// The verses of the search engine's hits, each once with its number of hits.
bool ExportSearchHits(const TTextExportOptions& options, QTextDocument& doc);

// ---- the form ----

// The lines of the settings dialog's line list with their check marks.
struct TExportLineItem {
    std::string Name;
    bool Checked = false;
};

class TFrmExImport : public QWidget {
    Q_OBJECT
public:
    explicit TFrmExImport(QWidget* parent = nullptr);
    ~TFrmExImport() override;

    // Shows the form on page 0..3 ("Export Interlinear", "Export
    // Translation/Note", "Export Search Results", "Import Interlinear").
    void ShowPage(int page);
    // The line list and its check marks, as the settings dialog holds them.
    void CopyCheckedLines(const std::vector<TExportLineItem>& items);
    // The translation and notes texts of the translation table, in both lists.
    void FillTrnNoteList();
    // A passage from the passage menu: code 29 the interlinear range, 24 the text range.
    void SetRangeRef(int code, const TVerseRef& ref);
    // The non-interlinear mode going off shows the interlinear pages again.
    void ShowTabs(bool nonInterlinear);
    // A prepared import ends as "stop" ends it (closing, shut-down).
    void FinishPreparedImport();
    bool ImportPrepared() const;

    // The folder the import's file list shows.
    std::string ImportFolder() const { return importFolder_; }
    void SetImportFolder(const std::string& folder);

    // --- controls, by their names
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* Button8 = nullptr;
    // Export Interlinear
    QListWidget* LBInterlinear = nullptr;
    TRangePanel* RangePanel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* Label11 = nullptr;
    // Export Translation/Note
    QListWidget* LBTrnNote1 = nullptr;
    TRangePanel* RangePanel2 = nullptr;
    std::array<QRadioButton*, 3> RadioGroup1{};
    QCheckBox* cbbk = nullptr;
    QCheckBox* cbcr = nullptr;
    QCheckBox* CBvs = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QPushButton* BBGo1 = nullptr;
    // Export Search Results
    QListWidget* LBtrnNote2 = nullptr;
    std::array<QRadioButton*, 2> RadioGroup2{};
    std::array<QRadioButton*, 3> RadioGroup3{};
    QPushButton* BtnSR1 = nullptr;
    // Import Interlinear
    QListWidget* FileListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CB_OrgTxtCheck = nullptr;
    QCheckBox* CB_reportempty = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CB_ssw1 = nullptr;
    QCheckBox* CB_ssw2 = nullptr;
    QCheckBox* CB_nextword = nullptr;
    QCheckBox* cb_OldTags = nullptr;
    QPushButton* btn_Import = nullptr;
    QPushButton* btn_Import_Init = nullptr;
    QPushButton* btn_Import_use = nullptr;
    QPushButton* btn_Import_stop = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* btn_SortSubLists = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    std::unique_ptr<TFolderDialog> FolderDialog1;

    // What the form asks of the main window; the shell fills them. The
    // passage menu at a point for a range (code 29 or 24), the passage
    // selector back to the main view, and a redraw of the interlinear window.
    std::function<void(int code, QPoint globalPos)> PopupPassageMenu;
    std::function<void()> ResetPassageTarget;
    std::function<void(int mode)> RefreshInterlinear;

    // Handlers.
    void BitBtn1Click();
    void BitBtn2Click();
    void BBGo1Click();
    void BtnSR1Click();
    void Button8Click();
    void Button1Click();
    void Button2Click();
    void btn_ImportClick();
    void btn_Import_InitClick();
    void btn_Import_useClick();
    void btn_Import_stopClick();
    void Button5MouseDown();
    void btn_SortSubListsClick();
    void RangePanel1TestValid();
    void RangePanel2TestValid();
    void LBTrnNote1Click();
    void LBtrnNote2Click();

protected:
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Screen;
    void BuildUI();
    QWidget* BuildInterlinearPage();
    QWidget* BuildTextPage();
    QWidget* BuildSearchPage();
    QWidget* BuildImportPage();
    TImportOptions ReadImportOptions() const;
    bool InitImport();
    void ImportTick();
    void EndImport();
    void SetImportRunning(bool running);
    void ShowLabels();
    void GotoLastApplied();
    void ClearOutput(bool rich);

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<TImport> import_;
    QTimer* importTimer_ = nullptr;
    bool breakFlag_ = false;
    std::string importFolder_;
    // The format of the last export: 0 Rich Text, 1 HTML, 2 VLK_HTML.
    int lastFormat_ = 0;
};

// The form of the program; null until the start-up creates it.
extern TFrmExImport* FrmExImport;

} // namespace vlk
