#pragma once
// The print dialog: the range of the original text to print, the print
// preset, which pages, the printer set-up, the preview and the PDF chapter
// batch, which writes every chapter of the text as its own PDF file
// ("mat5.pdf") into a folder the user chooses.
//
// What is easy to get wrong:
// - The batch runs one chapter per timer tick, so the program stays
//   responsive and "&Cancel " can stop it after the chapter in progress; the
//   windows hidden for it come back as they were on every way out.
// - "&Print" and "Pre&view" are ignored while a job runs, and follow the
//   range's validity otherwise.
// - N, the translation columns beside the rows, is the interlinear
//   window's, read when a job starts.
#include "editing/Uprint.h"

#include <QPrinter>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vlk {

class TRangePanel;

// The name of a chapter's PDF file without ".pdf": the book code and the
// chapter in lower case ("mat5"); empty when the code would be no plain
// file name (letters and digits only).
std::string PdfFileName(const std::string& bookCode, int chapter);

// The end of a range that runs to the end of the text: past the marker that
// closes the text, so its last word is laid out and "~" marks the end.
std::int32_t TextEndRange();

// One chapter of the batch: its range and file name.
struct TPdfChapter {
    std::int32_t First = 0;
    std::int32_t Last = 0;
    std::string Name;
};
// The chapters of the original text's chapter table that hold words and
// have a plain file name, in table order.
std::vector<TPdfChapter> PdfChapters();

class TFrmPrint : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPrint(QWidget* parent = nullptr);
    ~TFrmPrint() override;

    void RangePanel1TestValid();
    void CheckBox1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BBprintClick();
    void BBpreviewClick();
    void ApplyPrintPreset();
    void PrintRange();
    void Button1Click();
    // The caption: the printer's name, or its output file's name.
    void UpdateCaption();
    // True while the PDF batch runs.
    bool BatchRunning() const { return batchTimer_ != nullptr; }

    TRangePanel* RangePanel1 = nullptr;
    QRadioButton* PresetA = nullptr;
    QRadioButton* PresetB = nullptr;
    QRadioButton* PagesEven = nullptr;
    QRadioButton* PagesUneven = nullptr;
    QRadioButton* PagesBoth = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BBprint = nullptr;
    QPushButton* BBpreview = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* label4 = nullptr;

    // The set-up's printer; the PDF batch takes its page layout.
    QPrinter Printer{QPrinter::HighResolution};
    // The folder the last batch wrote to in this run.
    std::string LastPdfFolder;
    // The files the last batch wrote.
    int PdfFilesWritten = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void BuildUI();
    void InstallClient();
    int TranslationLines() const;
    void BatchStep();
    void EndBatch(const std::string& message);
    void SetButtonsEnabled(bool enabled);

    QTimer* batchTimer_ = nullptr;
    std::vector<TPdfChapter> batch_;
    std::size_t batchIndex_ = 0;
    std::string batchFolder_;
    bool cancelBatch_ = false;
};

extern TFrmPrint* FrmPrint;

} // namespace vlk
