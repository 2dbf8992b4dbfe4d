/*
 * Turns the verse range picked in the dialog, or the chapters of the text one after another, into
 * stream positions and hands them to the shared Print1 together with a device. A single print or
 * preview runs within PrintRange; the PDF batch keeps its chapter list and index in members and
 * moves on by one entry per timer tick. batchTimer_ doubles as the running flag, so the other jobs
 * are refused while it is set. Print1 reports back through the callbacks from InstallClient, and
 * PreviewMode has to be set before a job begins.
 */
#include "editing/ufprint.h"
#include "render/UFormPlace.h"

#include "editing/ufpreview.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/qt/DialogServices.h"
#include "platform/qt/Fonts.h"
#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "render/UViewHost.h"
#include "store/UVerseRef.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vlk {

TFrmPrint* FrmPrint = nullptr;

namespace {

// The slot under which PlaceForm looks up this dialog's window bounds.
constexpr int kBoundsTag = 6;

// Works on a copy of the label's palette, so the colour roles other than the background stay as
// they are.
QPalette FieldColour(QLabel* f, const QColor& c) {
    QPalette p = f->palette();
    p.setColor(QPalette::Window, c);
    return p;
}

} // namespace

// Gives 0 without a text; with StreamLast at 1000 it gives 1002.
std::int32_t TextEndRange() { return IntLin ? IntLin->StreamLast + 2 : 0; }

// "Mat" and 5 give "mat5". One unsuitable character rejects the whole code instead of being
// dropped, since two codes could otherwise end up with the same file name.
std::string PdfFileName(const std::string& bookCode, int chapter) {
    std::string name;
    for (unsigned char c : bookCode) {
        // The character is unsigned because isalnum is undefined for negative values; the test
        // against 0x80 keeps out letters that only some locales accept.
        if (!std::isalnum(c) || c >= 0x80) return {};
        name.push_back(static_cast<char>(std::tolower(c)));
    }
    if (name.empty()) return {};
    return name + std::to_string(chapter);
}

std::vector<TPdfChapter> PdfChapters() {
    std::vector<TPdfChapter> out;
    TCalcpos* cp = CalcPos[0];
    if (!cp || !IntLin) return out;
    // The loop also reads the entry after the current one, so the cap keeps that read at index
    // kMaxChapters or below.
    const int last = std::min<int>(cp->LastChapter, kMaxChapters - 1);
    for (int i = 0; i <= last; ++i) {
        const TChapterRec& rec = cp->Chapters[i];
        const TChapterRec& next = cp->Chapters[i + 1];
        TPdfChapter ch;
        ch.First = rec.Start;
        // A chapter ends where the next one starts. The last one, or one followed by the sentinel,
        // runs to the end of the text instead, and no chapter reaches past that end.
        ch.Last = next.Start >= kChapterSentinel || i == last ? TextEndRange() : std::min(next.Start, TextEndRange());
        // The book number indexes Books below, so it has to be checked first.
        if (rec.Book < 1 || rec.Book > kMaxBooks) continue;
        ch.Name = PdfFileName(cp->Books[rec.Book].Code.str(), rec.Chapter);
        // A chapter without words writes nothing, nor does a code that is no file name.
        if (ch.Last <= ch.First || ch.Name.empty()) continue;
        out.push_back(ch);
    }
    return out;
}

TFrmPrint::TFrmPrint(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    BuildUI();
    PlaceForm(this, kBoundsTag);
    // setChecked does not emit clicked, so showing the option here does not write it back through
    // CheckBox1Click.
    if (IntLin) CheckBox1->setChecked(IntLin->Options.lineBreak);
    PdfBatchMode = 0;
    RangePanel1->SetFontname("Arial");
    InstallClient();
}

// The callbacks in Client capture this dialog, so they are removed before it goes; Print1 would
// otherwise call into a destroyed object.
TFrmPrint::~TFrmPrint() {
    if (Print1) Print1->Client = {};
    if (FrmPrint == this) FrmPrint = nullptr;
}

void TFrmPrint::BuildUI() {
    setWindowTitle(QStringLiteral("Print"));
    QFont f(gfx::SubstituteFace("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);
    auto* lay = new QVBoxLayout(this);
    RangePanel1 = new TRangePanel(this);
    RangePanel1->setTitle(QStringLiteral("Range"));
    RangePanel1->setMinimumSize(220, 64);
    lay->addWidget(RangePanel1);

    // Radio buttons exclude each other within one parent, so the preset and the pages each need
    // their own group box.
    auto* preset = new QGroupBox(QStringLiteral("Print preset"), this);
    auto* pl = new QHBoxLayout(preset);
    PresetA = new QRadioButton(QStringLiteral("A"), preset);
    PresetB = new QRadioButton(QStringLiteral("B"), preset);
    PresetA->setChecked(true);
    pl->addWidget(PresetA);
    pl->addWidget(PresetB);
    lay->addWidget(preset);

    auto* pages = new QGroupBox(QStringLiteral("Pages"), this);
    auto* gl = new QHBoxLayout(pages);
    PagesEven = new QRadioButton(QStringLiteral("Even"), pages);
    PagesUneven = new QRadioButton(QStringLiteral("Uneven"), pages);
    PagesBoth = new QRadioButton(QStringLiteral("Both"), pages);
    PagesBoth->setChecked(true);
    for (QRadioButton* r : {PagesEven, PagesUneven, PagesBoth}) gl->addWidget(r);
    lay->addWidget(pages);

    CheckBox1 = new QCheckBox(QStringLiteral("Stop end verse"), this);
    lay->addWidget(CheckBox1);

    auto* buttons = new QHBoxLayout;
    BBprint = new QPushButton(QStringLiteral("&Print"), this);
    BBpreview = new QPushButton(QStringLiteral("Pre&view"), this);
    SpeedButton2 = new QPushButton(QStringLiteral("&Setup"), this);
    BitBtn1 = new QPushButton(QStringLiteral("&Cancel "), this);
    Button1 = new QPushButton(QStringLiteral("Pdf"), this);
    // Both stay off until RangePanel1TestValid has seen a valid range.
    BBprint->setEnabled(false);
    BBpreview->setEnabled(false);
    for (QPushButton* b : {BBprint, BBpreview, SpeedButton2, BitBtn1, Button1}) buttons->addWidget(b);
    lay->addLayout(buttons);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    lay->addWidget(ProgressBar1);
    label4 = new QLabel(this);
    label4->setObjectName(QStringLiteral("label4"));
    lay->addWidget(label4);

    connect(RangePanel1, &TRangePanel::OnTestValid, this, [this] { RangePanel1TestValid(); });
    connect(RangePanel1, &TRangePanel::OnStaticTextMouseDown, this,
            [](QLabel* field, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
                ViewHost->PopupPassageMenu(23, field->mapToGlobal(QPoint(x, y)));
            });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BBprint, &QPushButton::clicked, this, [this] { BBprintClick(); });
    connect(BBpreview, &QPushButton::clicked, this, [this] { BBpreviewClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Connects the print engine to this dialog. The callbacks look up frmPreview when they are called,
// not here, so the preview window may be created later or be absent.
void TFrmPrint::InstallClient() {
    if (!Print1) return;
    TPrintClient& c = Print1->Client;
    c.Progress = [this](int percent) {
        // The batch's bar follows the chapters, not the pages of one.
        if (BatchRunning()) return;
        ProgressBar1->setValue(percent);
        ProgressBar1->repaint();
        if (frmPreview && frmPreview->isVisible()) frmPreview->SetProgress(percent);
    };
    c.PageShown = [this](int pageNo) {
        if (BatchRunning()) return;
        label4->setText(QString::number(pageNo));
        label4->repaint();
    };
    // 0 stands for even pages, 1 for uneven and 2 for both.
    c.PagesChoice = [this] { return PagesEven->isChecked() ? 0 : PagesUneven->isChecked() ? 1 : 2; };
    // Without a preview window the job still gets a page room, 800 by 1000.
    c.PlacePreview = [] { return frmPreview ? frmPreview->PlaceForJob() : QSize(800, 1000); };
    c.ShowPreviewPage = [] {
        if (frmPreview) frmPreview->ShowPage();
    };
    c.HideForms = [this] {
        if (frmPreview) frmPreview->hide();
        hide();
    };
}

void TFrmPrint::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The start field is the active one.
    RangePanel1->StartField()->setPalette(FieldColour(RangePanel1->StartField(), Qt::white));
    // The end field takes the panel's own background, so it does not look like the active one.
    RangePanel1->EndField()->setPalette(FieldColour(RangePanel1->EndField(), RangePanel1->palette().color(QPalette::Window)));
    UpdateCaption();
}

void TFrmPrint::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    ViewHost->ResetPassageTarget();
}

void TFrmPrint::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // This event comes when the window loses activation as well as when it gains it; only the gain
    // refreshes the caption.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) UpdateCaption();
}

void TFrmPrint::UpdateCaption() {
    QString name;
    if (Printer.outputFormat() == QPrinter::PdfFormat && !Printer.outputFileName().isEmpty())
        name = QFileInfo(Printer.outputFileName()).fileName();
    else
        name = Printer.printerName();
    if (name.isEmpty()) name = QStringLiteral("Print");
    setWindowTitle(name);
}

// Both fields must be filled before the references are compared, and the comparison uses the
// position table of the panel's own text. The result is kept in RangeValid, from which the click
// handlers restore their buttons after a job.
void TFrmPrint::RangePanel1TestValid() {
    bool valid = !RangePanel1->StartField()->text().isEmpty() && !RangePanel1->EndField()->text().isEmpty();
    if (valid) {
        TCalcpos* cp = CalcPos[RangePanel1->TextNo];
        valid = cp && cp->RefGreaterOrEqual(RangePanel1->EndRef, RangePanel1->StartRef);
    }
    RangePanel1->RangeValid = valid;
    BBprint->setEnabled(valid && !BatchRunning());
    BBpreview->setEnabled(valid && !BatchRunning());
}

void TFrmPrint::CheckBox1Click() {
    if (!IntLin) return;
    IntLin->Options.lineBreak = CheckBox1->isChecked();
    // The pending copy gets the same value, so taking over the pending options later does not undo
    // the click.
    IntLin->PendingOptions.lineBreak = CheckBox1->isChecked();
}

void TFrmPrint::SpeedButton2Click() {
    gfx::TheDialogs().PrintSetup(Printer, this);
    UpdateCaption();
}

// During a batch this only raises a flag, which BatchStep reads at its next tick; the chapter
// being written is finished first. Outside a batch it has Print1 restore the state from before
// printing.
void TFrmPrint::BitBtn1Click() {
    if (BatchRunning()) {
        cancelBatch_ = true;
        return;
    }
    if (Print1) Print1->RestoreAfterPrint();
}

void TFrmPrint::BBprintClick() {
    if (!Print1 || Print1->Busy || BatchRunning()) return;
    BBprint->setEnabled(false);
    // PrintRange reads this mode, so it is set before the call.
    PreviewMode = 0;
    PrintRange();
    BBprint->setEnabled(RangePanel1->RangeValid);
}

void TFrmPrint::BBpreviewClick() {
    if (!Print1 || Print1->Busy || BatchRunning()) return;
    BBpreview->setEnabled(false);
    PreviewMode = 1;
    PrintRange();
    BBpreview->setEnabled(RangePanel1->RangeValid);
}

void TFrmPrint::ApplyPrintPreset() {
    // Preset A is target 1 and preset B is target 2.
    if (Print1) Print1->Area.Target = PresetB->isChecked() ? 2 : 1;
}

// Gives 0 without an interlinear window and never more than 10.
int TFrmPrint::TranslationLines() const {
    const TIntLinWin* w = ViewHost->InterlinearWindow();
    return w ? std::clamp<int>(w->TrnLineCount, 0, 10) : 0;
}

// Runs one job from start to finish: range, preset, translation columns and device are all set on
// Print1 before BeginJob.
void TFrmPrint::PrintRange() {
    if (!Print1 || !IntLin) return;
    const TVerseRef start = RangePanel1->StartRef;
    const TVerseRef end = RangePanel1->EndRef;
    ViewHost->GotoPosition(start, 0, true, true);
    const std::int32_t endPos = RangeEndToPos(0, end);
    char part = ' ';
    std::int16_t verse = 0;
    std::int32_t last = IntLin->StepVerses(endPos, 1, true, part, verse);
    // When the step forward reaches the closing marker or does not get past endPos, the range runs
    // to the end of the text: with StreamLast at 1000, a result of 1000 becomes 1002.
    if (last >= IntLin->StreamLast || last <= endPos) last = TextEndRange();
    Print1->FirstPos = RefToPos(0, start);
    Print1->LastPos = last;
    ViewHost->HideMainWindows(false);
    ApplyPrintPreset();
    Print1->TrnLines = TranslationLines();
    Print1->Device = std::make_unique<gfx::PrinterDevice>(Printer);
    Print1->BeginJob();
    // The grid is filled between BeginJob and PrintPages, so it shows the values this job was
    // begun with before the first page appears.
    if (PreviewMode && frmPreview) frmPreview->FillLayoutGrid();
    Print1->PrintPages();
}

// ---- the PDF chapter batch

void TFrmPrint::SetButtonsEnabled(bool enabled) {
    for (QPushButton* b : {BBprint, BBpreview, SpeedButton2, Button1}) b->setEnabled(enabled);
    // Enabling all buttons ignores the range, so the check runs again and turns print and preview
    // off if it is not valid. The cancel button is not in the list above, which keeps it usable
    // during a batch.
    if (enabled) RangePanel1TestValid();
}

void TFrmPrint::Button1Click() {
    if (!Print1 || Print1->Busy || BatchRunning() || !IntLin) return;
    // Nothing is made before the user chose: the dialog makes a new folder itself.
    std::string start = LastPdfFolder;
    if (start.empty()) start = DirExistsNoCase(ProgramDir() + "pdf/") ? ProgramDir() + "pdf/" : ProgramDir();
    const std::string folder =
        gfx::TheDialogs().AskFolder(QStringLiteral("Folder for the PDF files"), start, gfx::FolderPlacement{}, false, this);
    if (folder.empty()) return;
    LastPdfFolder = folder;
    batchFolder_ = folder;
    // File names are appended directly to the folder, so it must end in a slash.
    if (batchFolder_.back() != '/') batchFolder_ += '/';
    batch_ = PdfChapters();
    batchIndex_ = 0;
    cancelBatch_ = false;
    PdfFilesWritten = 0;
    ViewHost->HideMainWindows(true);
    PdfBatchMode = 1;
    PreviewMode = 0;
    ApplyPrintPreset();
    // From here on BatchRunning() is true. With an interval of 0 a tick comes whenever the event
    // loop has no other events waiting, so clicks are handled between chapters.
    batchTimer_ = new QTimer(this);
    batchTimer_->setInterval(0);
    SetButtonsEnabled(false);
    ProgressBar1->setValue(0);
    connect(batchTimer_, &QTimer::timeout, this, [this] { BatchStep(); });
    batchTimer_->start();
}

void TFrmPrint::BatchStep() {
    if (cancelBatch_ || batchIndex_ >= batch_.size()) {
        EndBatch(std::to_string(PdfFilesWritten) + " PDF files written to " + LastPdfFolder + ".");
        return;
    }
    // The index moves on before the chapter is printed, so the progress below counts this chapter
    // as done.
    const TPdfChapter ch = batch_[batchIndex_++];
    const std::string file = ch.Name + ".pdf";
    label4->setText(QString::fromStdString(file));
    label4->repaint();
    Print1->FirstPos = ch.First;
    Print1->LastPos = ch.Last;
    Print1->TrnLines = TranslationLines();
    PreviewMode = 0;
    Print1->Device = std::make_unique<gfx::PdfDevice>(QString::fromStdString(batchFolder_ + file), Printer.pageLayout(), 600);
    Print1->BeginJob();
    const TJobResult r = Print1->PrintPages();
    // The device is released before the result is looked at, so it is gone on the failure path
    // too.
    Print1->Device.reset();
    if (r == TJobResult::DeviceFailed || r == TJobResult::Failed) {
        EndBatch("Cannot write " + batchFolder_ + file + ".");
        return;
    }
    // Other results that are no failure leave the count alone, and the batch goes on.
    if (r == TJobResult::Printed) ++PdfFilesWritten;
    // After the third of 8 chapters this is 300 / 8, so 37.
    ProgressBar1->setValue(static_cast<int>(batchIndex_ * 100 / std::max<std::size_t>(1, batch_.size())));
}

// The common way out for a finished, cancelled or failed batch.
void TFrmPrint::EndBatch(const std::string& message) {
    if (batchTimer_) {
        batchTimer_->stop();
        // This runs inside the timer's own timeout signal, so the timer must not be deleted on the
        // spot. Clearing the pointer ends BatchRunning(), which SetButtonsEnabled below depends
        // on.
        batchTimer_->deleteLater();
        batchTimer_ = nullptr;
    }
    PdfBatchMode = 0;
    batch_.clear();
    ViewHost->RestoreMainWindows();
    SetButtonsEnabled(true);
    // The message comes last, when the windows and buttons are already back.
    ShowMessage(message);
}

} // namespace vlk
