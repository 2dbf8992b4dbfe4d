#pragma once
// The correction-file viewer: any TAB-separated text file (typically a
// correction report of the import) in a grid of six columns; a click on a
// row moves the main window to the row's passage.
//
// What is easy to get wrong:
// - The grid grows in blocks of 100 rows counted with the never-filled first
//   row: 1..99 lines give 100 rows, 100..199 give 200. That first row is the
//   header here, so the widget holds one row less, numbered from 1.
// - Column 0 is a book number or a book code. A number the text has no book
//   for, or a chapter or verse that does not read or lies out of range, must
//   not move the view: taking it would leave the previous book current and
//   show another book's chapter.
// - Files are Windows-1252 bytes, read with CR LF or LF line ends.
#include "store/UTypes.h"

#include <QWidget>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vlk {

class TCalcpos;

inline constexpr int CorrectionColumns = 6;
inline constexpr int CorrectionRowBlock = 100;
using TCorrectionRow = std::array<std::string, CorrectionColumns>;

// The lines of a file's bytes: LF or CR LF ends a line; a last line without
// an end counts, an empty text after the last line end does not.
std::vector<std::string> SplitTextLines(std::string_view bytes);
// The fields of a line split at every TAB (the text after the last TAB
// included); fields past the sixth are dropped.
TCorrectionRow SplitCorrectionLine(std::string_view line);
// Rows of the grid for n lines, the unfilled first row counted.
int CorrectionGridRows(int lines);

// What a click on a row does.
struct TCorrectionClick {
    enum Kind { LabelOnly, NoPassage, Passage };
    Kind What = LabelOnly;
    TVerseRef Ref; // for Passage
};
// base gives the fields a row does not name (book abbreviation and number are
// taken from books); books' cursor moves.
TCorrectionClick ResolveCorrectionRow(const TCorrectionRow& row, TCalcpos& books, const TVerseRef& base);

class TFrmCorrectionEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCorrectionEdit(QWidget* parent = nullptr);
    ~TFrmCorrectionEdit() override;

    // "read cor. file": asks for a file in the program folder and loads it;
    // false when cancelled or unreadable (the grid then stays as it was).
    bool ReadCorFile();
    // The file into the grid; an unreadable one is reported.
    bool LoadFile(const std::string& path);
    // A click on data row `row` (1-based, as the vertical header numbers it).
    void ClickRow(int row);

    // Row r (1-based) as loaded; empty fields past the loaded lines.
    TCorrectionRow Row(int row) const;

    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* AdvStringGrid1 = nullptr;

private:
    std::vector<TCorrectionRow> rows_;
};

// Created at start-up; null before.
extern TFrmCorrectionEdit* FrmCorrectionEdit;

} // namespace vlk
