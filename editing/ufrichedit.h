#pragma once
// The Memo window: a rich-text scratch window, always on top. The main window
// collects translation verses and note-database verses in it for copying,
// edits an own verse note in it (then "Save" shows), and puts the passage's
// interlinear rows in it. Copies carry RTF and plain text.
//
// A note is saved only when its text changed, compared line by line (the
// reader joins lines with CR, the conversion with CR LF), and never with a
// character the note's code page cannot hold. A failed save is reported and
// the window keeps its text.
//
// Also the information window of the gray-tag step: one line, on top, never
// activated, placed and hidden by its caller.
#include "store/UTypes.h"

#include <QLabel>
#include <QMainWindow>
#include <QTextCharFormat>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QToolBar;

namespace vlk {

class TRichEdit;

// What the main window sets before a note is put into the Memo.
extern std::uint8_t MemoColumn; // 1..10: Notes[MemoColumn] saves the note
extern TVerseRef MemoRef;

// The notes folder a note was read from: the save writes there, whatever the
// columns painted since did to the shared notes object.
struct TMemoNoteSource {
    std::string DBDir;
    char Kind = 'N';
    std::uint8_t BlockSize = 50;
};

class TfrmRichEdit : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int FormTag = 16;
    explicit TfrmRichEdit(QWidget* parent = nullptr);

    TRichEdit* RichEdit1 = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* actCopy = nullptr;       // "SelectionTo&Clipboard"
    QAction* actClear = nullptr;
    QAction* TBXsave = nullptr;       // tool bar "Save"
    QAction* mnuCopy = nullptr;
    QAction* mnuClear = nullptr;
    QAction* mnuSave = nullptr;       // menu "&Save"
    QAction* BoldButton = nullptr;
    QAction* ItalicButton = nullptr;
    QAction* UnderlineButton = nullptr;
    QAction* SuperscriptButton = nullptr;

    // The note as read (control bytes) and where it was read from; set by the
    // main window when it opens a note for editing.
    void SetKeptNote(const std::string& text, const TMemoNoteSource& source);
    const std::string& KeptNote() const { return keptNote_; }
    void SetSaveVisible(bool visible);
    bool SaveVisible() const;

    void Save1Click();
    void SetInterlinearRTF();
    void RichEdit1SelectionChange();
    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderlineButtonClick();
    void superscriptButtonClick();
    void CopySelection();
    void ClearText();
    // Puts the caret at the end of the text (what follows is appended).
    void CaretToEnd();

private:
    bool busy_ = false;
    std::string keptNote_;
    std::string shownCodes_; // the note as the window showed it, in control bytes
    TMemoNoteSource source_;
    void SetAttribute(const std::function<void(QTextCharFormat&)>& change);
};

extern TfrmRichEdit* frmRichEdit;

// One row of the interlinear window as the passage RTF writes it: per cell,
// left to right as on the screen, its stop (the x where its text begins) and
// per shown line its text in the letters the screen shows. A verse start
// holds its label in the first line.
struct TRtfRow {
    std::vector<std::int32_t> Stops;
    std::vector<std::vector<QString>> Texts;  // [shown line][cell]
};
// The rows of layout plane 0 as the last render left them.
std::vector<TRtfRow> InterlinearRtfRows();
// Tab positions (pixels at 20/15 of the screen's) of a row's stops, each moved
// right as far as the text before it needs (widths: each slot's widest text).
std::vector<double> RtfTabStops(const std::vector<std::int32_t>& stops, const std::vector<double>& widths);

// Whether two note texts hold the same lines (CR, LF or CR LF between lines).
bool SameNoteLines(const std::string& a, const std::string& b);

class TFrmInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInfo(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const;

private:
    QLabel* label_;
};

extern TFrmInfo* FrmInfo;

} // namespace vlk
