#pragma once
// The count-range tool ("Count-Range"): works on the sublinear line of the
// word open in the word editor. "Sort SubList" orders the rendering ring of
// every word of that line by use, through the editor's batch protocol, with
// recovery copies of both files; "Make White" and "Make Gray (force)" set the
// choices of a passage range of that line.
//
// What is easy to get wrong:
// - The sort rewrites the choices of the whole line in memory and saves once
//   at the end: the copies are made first (both, or nothing starts) and
//   removed only after both saves succeeded, so an interrupted or failed run
//   can be undone from them.
// - The tool remembers the line's file name with its number: a line table
//   changed since (settings applied) makes it refuse, never touch another line.
// - The run processes no events: nothing can re-enter it.
#include "store/UTypes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vlk {

class TRangePanel;
class TfrmEdit;

class TFrmCountRange : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCountRange(QWidget* parent = nullptr);

    // The editor's "=": the line, word and choice of its word (only the line is used).
    void SetWord(int line, std::int32_t word, std::int32_t choice);
    // Shown, on top of the other windows from now on.
    void ShowOnTop();
    // The range := the whole original text.
    void ResetRange();
    void RangeTestValid();

    // "Sort SubList" on the tool's line with the tool's own log lines.
    bool SortSubListClick();
    // The sort of one line through editor: the lines introLines go to the log
    // first. True when both files were saved (the copies are gone then).
    bool SortSubList(TfrmEdit& editor, int line, const std::vector<std::string>& introLines);
    // The same run for any window: its log lines go to log, total shows
    // max_wl and progress the word reached while it runs (both hidden after).
    static bool SortLine(TfrmEdit& editor, int line, const std::vector<std::string>& introLines,
                         const std::function<void(const std::string&)>& log, QLabel* total, QLabel* progress);
    // The log lines of the tool's own run for a word list name.
    static std::vector<std::string> SortIntroLines(const std::string& name);
    // "Make White" (gray false) and "Make Gray (force)" (gray true) over the range.
    bool MakeRange(bool gray);

    void AddLog(const std::string& line);

    int Line = 0;
    std::int32_t WordNumber = 0;
    std::int32_t Choice = 0;
    std::string LineFile; // the line's word-list file name when SetWord was called
    std::string LineDir;  // and the text folder

    TRangePanel* RangePanel1 = nullptr;
    QPushButton* BtnResetNEF = nullptr;
    QPushButton* BtnSetNEF = nullptr;
    QPushButton* BtnSortSubList = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool LineStillLoaded() const;
};

// Created at start-up; null before.
extern TFrmCountRange* FrmCountRange;
// After a settings change: the tool's range := the whole original text, when the tool exists.
void ResetCountRange();

} // namespace vlk
