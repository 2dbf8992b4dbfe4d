#pragma once
// What the main window's keys, click actions, view options and layouts ask
// of windows that later features build (the search forms and results, the
// concordant view, the editors, the passage selector, the settings dialog,
// the translations window). Each call goes through its slot here and does
// nothing while the slot is empty; the feature that builds the window fills
// it, tests put recorders in. Answers of empty slots are the safe ones: not
// visible, nothing added, no focus.
#include "render/UViewHost.h"
#include "store/UTypes.h"

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace vlk {

// What the passage selector made of a passage typed elsewhere.
enum class TTypedPassage {
    Accepted,
    Refused,   // it is not read whole (a part the verse lacks, text after it), or the original text lacks it
    NotListed, // the selector's text lacks its book, chapter or verse: the passage road decides
};

struct TMainSeams {
    // --- search form, search-text window, results panel, concordant view
    std::function<bool()> SearchFormVisible;
    std::function<void()> ShowSearchForm;          // shown and brought to the front
    std::function<void()> HideSearchText;
    std::function<void()> SearchUpdateMode;        // mode follows the active tab
    std::function<void()> SearchFocusInput;
    std::function<void(bool interlinear)> SearchSelectPage;  // the form's page of a search command
    std::function<void()> SearchRefreshRowHeights; // with the search-text window's grids
    std::function<void(bool phrase)> SearchSetPhrase;
    // A fresh one-word query on the interlinear page for the word, its text
    // as the line shows it (ready for the word-cell grid).
    std::function<void(const TWordActionRec& word, const std::u16string& text)> SearchPrepareWord;
    // The engine's one-word query for the word, run with the results shown.
    std::function<void(const TWordActionRec& word)> RunWordSearch;
    std::function<void()> ResultsFillVerseList;
    std::function<void(double factor)> ResultsApplyZoom;
    std::function<QWidget*()> ResultsGrid;         // the grid the wheel and zoom keys look at
    std::function<void(int step)> ResultsScrollLine;  // -1 up, +1 down
    std::function<void()> ResultsRefresh;
    std::function<QWidget*()> ConcViewGrid;
    std::function<int()> ConcViewZoom;
    std::function<void(int step)> ConcViewApplyZoom;
    std::function<void(const TWordActionRec& word, const std::string& text, const std::uint8_t (&variants)[20])>
        ConcViewShowWord;
    std::function<void()> ConcViewSendSelection;
    std::function<void()> ConcViewClear;
    // Marks cleared, the Strong line's concordance of text, the Strong box := label.
    std::function<void(const std::string& text, const std::string& label)> ConcViewShowStrong;

    // --- editing
    std::function<void()> EditPrepare;             // the word editor for the shared selection
    std::function<void()> EditSetBatchIndex;       // the editor's batch index := -1
    std::function<QWidget*()> MemoWindow;          // F7
    std::function<QWidget*()> StrongNoteWindow;    // F8
    std::function<void(int line, std::int32_t entry, std::int32_t choice)> StrongNoteShowEntry;
    std::function<void(double factor)> StrongNoteApplyZoom;
    std::function<void()> HideEditingWindows;      // the word editor and the count-range tool
    // The information window of the editing tools: text shown at the point, or hidden with "".
    std::function<void(const std::string& text, QPoint at)> InfoShow;
    std::function<void()> InfoHide;
    // The range field of a tool form takes a passage: 23 print, 24 and 29 the
    // export form's first and second, 27 search text, 28 count range.
    std::function<void(int code, const TVerseRef& ref)> SetRangeRef;

    // --- passage selector and settings dialog
    std::function<TVerseRef()> ChosenRef;
    std::function<void(const TVerseRef& ref)> SetChosenRef;
    std::function<void(bool atTop)> AddBookmarkEntry;
    // A passage as a user types it, put into the selector's reference box and
    // accepted there as Enter accepts it; why: the reason when it is refused.
    std::function<TTypedPassage(const std::string& text, std::string& why)> AcceptTypedPassage;
    std::function<bool()> SettingsDialogVisible;
    std::function<void()> SettingsRepaintLineGrid;
    std::function<bool(const std::string& name)> AddSublinearByName;
    std::function<void(bool nonInterlinear)> SettingsShowTabs;
    std::function<void(bool nonInterlinear)> SearchShowTabs;
    std::function<void(bool nonInterlinear)> ExportShowTabs;

    // --- translations window
    std::function<QWidget*()> TrnKeySink;          // its key receiver
    std::function<QWidget*()> TrnPaintBox;
    std::function<void(int code)> TrnScroll;       // its scroll handler: 0 up, 1 down
    std::function<TVerseRef()> TrnTopRef;
    std::function<void()> TrnClearScrolledApart;
    std::function<void()> TrnRepaint;
    // Its current column (1..10).
    std::function<int()> TrnFocusColumn;
    // The window remembered from the last passage request of another program.
    std::function<void()> RaiseRequester;
};

extern TMainSeams MainSeams;

} // namespace vlk
