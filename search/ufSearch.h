#pragma once
// The search form: a translation query on its "Translation" page, or per word
// cell and line what a word must match on its "Interlinear" page. It turns
// what was typed into the terms of the search-text window's query, has the
// engine build one match list per cell, and either runs the search at once
// ("&Search") or leaves the lists for the user to choose from ("&Adv.Search").
//
// What is easy to get wrong:
// - A cell's text goes back to the line's 8-bit codes through the line's
//   character map before it is tidied; the tidying only touches ASCII, so it
//   works on a Latin-1 widening of those bytes.
// - The first empty word cell ends the query: cells to its right are ignored.
// - A Greek line reads its final and plain sigma as one letter, so a typed ς
//   finds a word stored with either form.
// - Queries over the engine's limits are refused with a message.
#include "search/engine/CSearchQuery.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace vlk {

class TfrmHistory;

// A cell's typed text as the term the engine matches on line L: the line's
// 8-bit codes (through its character map, or Windows-1252), tidied, and
// reversed under NoComplexScript on a right-to-left line.
std::string CellTermBytes(int line, const std::u16string& typed);
// Text in a line's 8-bit codes (its character map, or Windows-1252) and back.
std::string TextToLineBytes(int line, const std::u16string& text);
std::u16string LineBytesToText(int line, const std::string& bytes);
// The same for a word as the views show it: a final sigma goes back to the
// byte the text stores.
std::string ShownTextToLineBytes(int line, const std::u16string& text);
// Terms of one pattern (blank-separated, quotes group) as the matcher counts them.
int PatternTermCount(const std::string& pattern);
// Whether a translation query needs punctuation kept (SkipPunctuation 0).
bool QueryHasPunctuation(const std::u16string& query);
// The final/plain sigma pair of every line whose character map holds both.
void SetSigmaPairs();
// Line L's pair as bytes; false where its map does not hold both.
bool LineSigmaPair(int L, unsigned char& fin, unsigned char& plain);

class TFrmSearch : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSearch(QWidget* parent = nullptr);

    void SetupWordCellGrid();
    void SetRowHeights();
    void ApplyTextFonts();
    void FormResize();
    void PlaceCellEditor();
    void UpdateSearchMode();
    void FocusInput();
    void ClearWordCells();
    bool BuildCellQuery();
    void ShowSearchWordLists();
    void PrepareSearch();
    void FillTranslationList();
    void AddToHistory();
    bool BuildTranslationQuery();
    void ShowTranslationWordLists();
    void UpdateSwitchButton();
    void SetLineContext(int line);
    void BuildAlphabetBar(const std::string& glyphs, const std::string& captions, const std::string& hints, int count);
    void RelabelAlphabetBar(const std::string& captions, int count);
    void InsertLetter(int k);
    void ApplyLineToEditor(int row);
    void FitColumn(int c, int minimum);
    void ShowHistoryDropDown();

    // Buttons.
    void SearchClick();
    void AdvSearchClick();
    void CViewClick();
    void SwitchClick();
    void AssistClick();

    // The typed text of word cell c (1..10) on line L.
    QString CellText(int c, int line) const;
    void SetCellText(int c, int line, const QString& text);
    bool InterlinearPage() const;

    TQueryOptionBlock Block;
    std::array<std::array<std::int16_t, 20>, 11> CellTextWidths{};
    int LastGridKey = 0;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabTranslation = nullptr;
    QWidget* TabInterlinear = nullptr;
    QListWidget* LBtranslations = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* BtnHistory = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Bn_Next = nullptr;
    QPushButton* Bn_AdvSearch = nullptr;
    QPushButton* Bn_CView = nullptr;
    QPushButton* BBassist = nullptr;
    QPushButton* BBswitch = nullptr;
    QCheckBox* CBcaseSens = nullptr;
    QCheckBox* CBstyleSens = nullptr;
    QComboBox* CB_SrchLogicMode = nullptr;
    QToolBar* TBXToolbar1 = nullptr;

    TfrmHistory* History = nullptr;

    // The character-table values of the line being edited.
    std::string WizardFile;  // the assistant file of the selected row's line

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void LayoutPages();

private:
    // The cell editor open on the current cell, or null.
    QWidget* OpenCellEditor() const;
    // What the open cell editor holds goes into its cell, and the editor closes.
    void CommitCellEditor();
    // Delete or Backspace on a selected cell (no editor open) empties it.
    void ClearCurrentCell();
    void UpdateSearchButtons();
    int CurrentLine() const;
    bool StartSearch();
};

extern TFrmSearch* FrmSearch;

} // namespace vlk
