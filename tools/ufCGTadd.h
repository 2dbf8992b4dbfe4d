#pragma once
// The variant text alignment tool: lines up a plain variant text (a ".cgt"
// file, Windows-1252) with the loaded text word by word, marks on line 1 the
// words the variant text lacks, stops at the first unexplained difference
// with that stretch selected, and exports the text with its variant and
// bracket marks as "GNT_M.txt".
//
// What is easy to get wrong:
// - Text positions are 0-based here (the text view's); names ending in
//   "Index" say so.
// - Parentheses in the variant text switch the matcher into a mode where
//   every character counts; the mode is part of the reading position and goes
//   back with it when a word is set back.
// - The separator line that loading appends is never saved into the file.
// - The export's bracket state lives across lines: a word's "_..." rendering
//   may close a bracket whose sign cell follows it.
#include "store/UTypes.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vlk {

class TBatchFrame;
class TfrmExtraFunctions;

// --- alignment ("Next")

// The line "Load text" appends after the variant text.
inline const std::string CgtSeparator = " " + std::string(56, '-');

// The word is absent from the variant text by its signs on line 2.
bool CgtSignsAbsent(const std::string& signs);
// The key's letters that are compared: without "_", "^", "=", blanks and A, B, S, T.
std::string CgtKeyLetters(const std::string& key);

// Where the matcher reads the variant text.
struct TCgtReader {
    std::size_t Index = 0;   // next character, 0-based
    bool InParens = false;   // inside "(" ... ")": every character is compared
};

// Reads text from r against letters; each compared character consumes one
// letter. Outside parentheses line ends, blanks, digits and ":" are passed
// over; "(" and ")" switch the mode and are compared themselves. True when
// every letter was consumed and equal; a text that ends first does not match.
bool CgtMatchKey(const std::string& text, TCgtReader& r, const std::string& letters);

enum class TCgtAction {
    Keep,              // matched: go on
    MarkAbsentNoMatch, // "_" on line 1, "Signs + NO match", reader back to the word's start
    MarkAbsentMatch,   // "_" on line 1, "Signs + match ", reader back
    MarkSkipVariant,   // "_" on line 1, "skip variant", reader back
    Stop               // an unexplained difference: select it and stop
};
TCgtAction CgtDecide(bool absent, bool variantWord, bool match, bool keyHasBlank);
// The log message of a marking action ("" for Keep and Stop).
const char* CgtActionMessage(TCgtAction a);

// --- export

// The concatenated sigla of the variants flagged in the cell, in variant order.
std::string CgtPlainTag(const std::array<std::uint8_t, 10>& inVariant, const std::vector<std::string>& sigla);
// "K" before the first letter that is not "A", or appended when all are "A".
std::string CgtKTag(const std::string& plainTag);

// One layout cell as the export sees it.
struct TCgtCell {
    std::uint8_t Kind = 0;       // 1 word, 2 verse start, 3 sign
    std::uint8_t SignKind = 0;   // signs: 6 "[", 7 "]", 8 "[[", 9 "]]"
    std::string PlainTag;
    bool Cat3 = false, Cat5 = false, Cat6 = false;
    std::string T0;              // words: main-list text
    std::string T1;              // words: line-1 rendering
};

struct TCgtExportState {
    bool BracketOpen = false;
    bool ClosedByWord = false;   // the word before closed the open bracket
};

// Appends the marks and words of one cell to line; next is the cell after it
// (nullptr at the end), for the bracket a word's rendering closes.
void CgtExportCell(const TCgtCell& cell, const TCgtCell* next, TCgtExportState& state, std::string& line,
                   std::vector<std::string>& log);

// --- the ".cgt" file

// The file's lines (CR LF or LF; a final line end starts no line).
std::vector<std::string> CgtFileLines(const std::string& bytes);
// The view's lines back as file bytes: the separator dropped when it is still
// the last line, every line ended with CR LF.
std::string CgtFileBytes(std::vector<std::string> viewLines);

// --- the form

class TFrmCGTadd : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCGTadd(QWidget* parent = nullptr);
    ~TFrmCGTadd() override;

    QListWidget* FileListBox1 = nullptr;  // the program folder's "*.cgt" files
    QPlainTextEdit* RichEdit1 = nullptr;  // the variant text
    QPlainTextEdit* Memo1 = nullptr;      // the log
    QPushButton* LoadTextButton = nullptr;
    QPushButton* InitButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* EndButton = nullptr;

    // --- state kept between clicks
    std::string Name;       // the file loaded
    std::string BookCode;   // its first three characters
    std::string Text;       // the variant text (Windows-1252)
    TCgtReader Reader;      // where the next word is read
    TCgtReader PageStart;   // the reader at the start of the last page walked
    TVerseRef Ref;          // the form's own reference
    std::int32_t PageMarker = 0;  // the verse marker of that page; 0: from Ref

    void FillFileList();
    void LoadTextClick();
    void InitClick();
    void NextClick();
    void Button5Click();
    void ExportClick();
    void EndClick();

    void Log(const std::string& cp1252Line);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildUI();
    // Runs one button's work with the buttons off; an error is logged.
    void Run(const std::function<void()>& work);
    std::string ViewText() const;
    void Select(std::size_t fromIndex, std::size_t toIndex);
    void AlignPage(TBatchFrame& b, bool& stopped);
    bool running_ = false;
};

extern TFrmCGTadd* FrmCGTadd;

// The maintenance form's "variant txt edit/export": creates the alignment
// tool on first use, hides the maintenance form and shows the tool.
void ShowAlignmentTool(TfrmExtraFunctions& tools);

} // namespace vlk
