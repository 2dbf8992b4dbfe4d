#pragma once
// The sublinear word editor: the renderings one word has in one sublinear
// line, listed in a grid, and the rendering typed or chosen for the one
// occurrence the user pointed at. OK stores the grid as the word's ring and
// the choice through the text store, which saves the word list and the
// choice file at once, and logs the change. The same object walks the whole
// text for the concordant view (ApplyToAllOccurrences) and serves the batch
// runs (sorting, import, maintenance tools) without messages or logs.
//
// What is easy to get wrong:
// - The dialog is not modal: clicks, the SubList and batch runs may change
//   the shared selection and EditMode while it is open. Prepare keeps its
//   own copy of the target (Session) and Apply stores to that copy only, and
//   stores nothing when the line is no longer the one prepared.
// - Rows: one per rendering, never skipped, then the empty new row. Rows is
//   the grid's model; the table widget only shows it.
// - Log lines follow a successful store only; a store the text store refuses
//   or cannot save is reported and the dialog stays open as typed.
// - A walk over all occurrences uses a cursor of its own: a caller may be in
//   the middle of a pass of the global one.
#include "render/UfSubList.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class QCheckBox;
class QEvent;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTableWidget;
class QFrame;

namespace vlk {

class TREdit;
class TREStyleBarShare;
class TUniHTMLabel;
class tREstyleBar;
struct TLineCodec;

// Up to 20 bytes and their count: the lines an occurrence is matched on, and
// the choices those lines must hold.
struct TByteList20 {
    std::array<std::uint8_t, 20> Items{};
    std::uint8_t Count = 0;
    TByteList20() = default;
    TByteList20(std::initializer_list<std::uint8_t> items);
};

// An occurrence found by the walk: its position and the choice its edited
// line held there.
struct TOccurrence {
    std::int32_t Pos = 0;
    std::uint8_t Choice = 0;
    bool operator==(const TOccurrence&) const = default;
};

// What a walk over all occurrences did: matching occurrences processed, those
// whose rendering the store refused (too long, no room in the ring), and
// whether the word list and the choice file were both saved (else Unsaved
// names the file or folder that refused, or the file not saved), and whether
// the walk's log lines (appended after the saves, and only after good ones)
// were written.
struct TApplyAllResult {
    std::int32_t Processed = 0;
    std::int32_t Refused = 0;
    bool Saved = true;
    bool Logged = true;
    std::string Unsaved;
};

// Every occurrence of wordNumber whose listed lines (entries with line 0 are
// passed over) hold the listed choices, in text order, as a cursor of its own
// delivers them over the whole text; Choice is read from line whether or not
// it is listed. The search engine's first list set gets the listed lines as
// its line flags and, when it holds a query, that query becomes an
// interlinear query of the original text.
std::vector<TOccurrence> CollectOccurrences(std::int32_t wordNumber, const TByteList20& lineList,
                                            const TByteList20& choiceList, int line);
// Mode 0: text becomes the occurrence's rendering (chosen when the ring holds
// it, else added), logged by the store ("SC"/"AC", "SI"/"AI" in batch mode).
// Mode 1: an occurrence without a choice gets the first rendering. Mode 2: no
// choice. Then the line's word list and choice file are saved. The store's
// automatic saves are off meanwhile and come back as they were; the shared
// selection and the store's edit target come back too.
TApplyAllResult ApplyAtOccurrences(const std::vector<TOccurrence>& occurrences, std::int32_t wordNumber, int line,
                                   const std::string& text, int mode);

// "Add/Edit" (modes 0 and 3), "Edit", "View", then three blanks and the stem.
std::string EditCaption(int mode, const std::string& fileName);
// Every ordered pair of different rows with the same text (not empty): both
// get "/" in front, so a pair ends with "//". True when any pair was found.
bool MarkDuplicates(std::vector<std::string>& texts);
// The editor's log entries for stored (before) and edited (after the store),
// kind TAB old TAB new: "FE" for each changed rendering other than the new
// choice, then "EE", "AE" or "SE" when the chosen text changed.
std::vector<std::string> EditLogEntries(const TSubList& stored, const TSubList& edited);
// Index of the first character of text the codec cannot hold; -1 when none.
int FirstUnholdable(const TLineCodec& codec, const QString& text);

// Where every word of the text stands, for a batch run over many words: the
// positions the cursor delivers (what the use counts count) and the positions
// of the plain stream (what renumbering after a sort rewrites), by word code.
// Built in one pass each; valid while the stream and the view options stay.
class TOccurrenceIndex {
public:
    void Build(const TintLin& t);
    // Counts of list's renderings and its occurrences, as the store's counting pass gives them.
    void Count(const TintLin& t, TSubList& list, std::int32_t& occurrences) const;
    // Every choice of list's word in its line renumbered through list.order, as the store does.
    void Remap(TintLin& t, const TSubList& list) const;

private:
    static void Fill(const std::vector<std::uint16_t>& words, const std::vector<std::int32_t>& positions,
                     std::vector<std::int32_t>& start, std::vector<std::int32_t>& flat);
    std::vector<std::int32_t> visibleStart_, visible_;
    std::vector<std::int32_t> plainStart_, plain_;
};

// Validate's results; Refused is ours: a text the store would refuse or
// spoil, answered with its message, the grid kept as typed.
enum TValidateResult : std::uint8_t { vrOk = 0, vrExistingRow = 1, vrEmptyRow = 2, vrDuplicates = 3, vrRefused = 4 };

// The target of one use of the dialog, copied at Prepare.
struct TEditSession {
    std::int32_t WordPos = 0;
    std::int32_t Cell = 0;
    std::int32_t Line = 0;
    std::int32_t WordCode = 0;
    std::int32_t Choice = 0;
    std::uint8_t Mode = 0;
    std::string TextDir;
    std::string FileName;
};

class TfrmEdit : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEdit(QWidget* parent = nullptr);
    ~TfrmEdit() override;

    // --- the core
    // Loads the renderings of the word in Shared's edit fields for EditMode,
    // lays the dialog out and shows it (batch runs: the lists only).
    void Prepare();
    // Rows, labels, caption and the edit line from EditList for the kept mode.
    void FillGrid(bool withCounts);
    // The grid filler other views may borrow: loads list (line, word and
    // choice preset), rows for mode into grid; the rows it filled.
    static TRenderingRows FillRenderingGrid(QTableWidget& grid, bool withCounts, TSubList& list, int mode);
    std::uint8_t Validate(const std::string& typedText);
    // True when the renderings were stored (results 0 and 1).
    bool Apply(std::uint8_t result, bool sortByUse);
    void WriteEditLog();
    TApplyAllResult ApplyToAllOccurrences(std::int32_t wordNumber, const TByteList20& lineList,
                                          const TByteList20& choiceList, int line, const std::string& text, int mode);
    std::vector<TOccurrence> CollectOccurrences(std::int32_t wordNumber, const TByteList20& lineList,
                                                const TByteList20& choiceList, int line) const;
    TApplyAllResult ApplyAtOccurrences(const std::vector<TOccurrence>& occurrences, std::int32_t wordNumber, int line,
                                       const std::string& text, int mode);

    // --- the dialog
    void OkClick();                 // BitBtn2Click
    void CountRangeClick();         // BitBtn3Click
    void Search1Click();
    void EditLineChanged();
    // A key in the formatted field; true when consumed.
    bool RichKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void StepGridRow(int key);
    // The row selected by a click (or a step); copies its text while GridClickGate is 1.
    void GridRowChosen(int row);
    void GridRightClick(int row, QPoint globalPos);
    void GridMouseMove();
    void SortToggled(bool on);
    void CloseEditor();             // the Sort option stored, then hidden

    TSubList EditList;
    TSubList StoredList;
    TRenderingList Rows;            // the grid's model
    std::vector<std::string> RowCounts;
    std::uint8_t ValidateResult = 0;
    std::int32_t OccurrenceCount = 0;
    std::int32_t UseTotal = 0;
    std::int32_t CountColumnWidth = 40;
    double EditFontSize = 0.0;
    std::int32_t EditRowHeight = 17;
    TEditSession Session;
    // Stores that failed in batch runs since the caller last cleared it.
    std::int32_t BatchFailures = 0;
    // Set by a batch caller for its run: counts and renumbering through it
    // instead of a pass over the whole text per word.
    const TOccurrenceIndex* BatchIndex = nullptr;

    tREstyleBar* REstyleBar1 = nullptr;
    TREdit* RichEdit = nullptr;
    TREStyleBarShare* StyleBarShare = nullptr;
    QFrame* Panel1 = nullptr;
    TUniHTMLabel* UniHTMLabel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Search1 = nullptr;
    QAction* Check1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class EditGridDelegate;
    void BuildUI();
    void ShowRows();
    void SelectGridRow(int row);
    void LayOut();
    // The width at which the style bar, the renderings and their counts show whole.
    int WholeWidth() const;
    void PaintCell(QPainter& p, int row, int col, const QRect& rect, bool selected);
    bool TargetStillLoaded() const;
    bool KeyOfTheWindow(QEvent* event);
    bool okDisabledByMenu_ = false;
    bool firstSized_ = false;  // the first showing took WholeWidth
};

// Created at start-up; null before.
extern TfrmEdit* frmEdit;
// 1 lets a grid click copy the row's text into the edit line.
extern std::uint8_t GridClickGate;
// The grid row under the pointer at the last right-click.
extern std::int32_t PopupRow;

} // namespace vlk
