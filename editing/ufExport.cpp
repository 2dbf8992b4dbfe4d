// The Export/Import form: its four pages, the output area and "Save As". The
// pages read their controls into the option records of the export and import
// work and show what it reports.
#include "editing/ufExport.h"

#include "editing/FolderDialog.h"
#include "editing/ufCountRange.h"
#include "editing/ufedit.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/qt/RtfWriter.h"
#include "platform/qt/DialogServices.h"
#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "render/UViewHost.h"
#include "render/UViewTables.h"
#include "search/engine/cSearch.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vlk {

// Builds the four-page form, turns its controls into option records for the export and import
// work, and shows the results in RichEdit1. Reports arrive there through Screen, while the two
// text exports write straight into its document, which Button8Click saves in the format kept in
// lastFormat_. An import goes through InitImport, then steps either from a zero-interval timer or
// by hand, and ends in EndImport, which drops import_. The main windows are disabled from a
// successful InitImport until EndImport, so each way out of a prepared import has to reach
// EndImport.
TFrmExImport* FrmExImport = nullptr;

namespace {

// Does nothing without a ViewHost, so an import can be prepared and ended with no view windows
// present.
void MainWindowsEnabled(bool enabled) {
    if (ViewHost) ViewHost->SetMainWindowsEnabled(enabled);
}

QString Q(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool on) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setChecked(on);
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// The report pane's least width: some 60 characters (an error line with a
// file's path) and its scroll bar.
int ReportPaneWidth(int averageCharWidth) { return 60 * averageCharWidth + 24; }

} // namespace

// The report lines go to RichEdit1 as they come.
class TFrmExImport::Screen : public TExportReport {
public:
    explicit Screen(QTextEdit* edit) : edit_(edit) {}
    // Report text arrives in Windows-1252 and is converted here; append gives each call its own
    // paragraph, so an empty string shows as a blank line.
    void Line(const std::string& text) override { edit_->append(Q(text)); }

private:
    // Not owned: RichEdit1 is a child widget of the form, which deletes it after the form's own
    // members are gone.
    QTextEdit* edit_;
};

// The order matters: BuildUI creates RichEdit1, which Screen needs, and the lists that
// SetImportFolder and FillTrnNoteList fill at the end. The timer is only set up here;
// btn_ImportClick starts it.
TFrmExImport::TFrmExImport(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmExImport"));
    setWindowTitle(QStringLiteral("Export/Import"));
    setProperty("Tag", 12);
    FolderDialog1 = std::make_unique<TFolderDialog>();
    FolderDialog1->Owner = this;
    BuildUI();
    screen_ = std::make_unique<Screen>(RichEdit1);
    importTimer_ = new QTimer(this);
    // Zero makes the timer fire whenever the event loop has nothing else waiting, so the import
    // runs as fast as it can while clicks and repaints still get through.
    importTimer_->setInterval(0);
    connect(importTimer_, &QTimer::timeout, this, [this] { ImportTick(); });
    SetImportFolder(ProgramDir() + "export/");
    FillTrnNoteList();
    resize(900, 560);
}

TFrmExImport::~TFrmExImport() {
    // Clears the global only when it points at this very form, so destroying another instance
    // leaves the registered one in place.
    if (FrmExImport == this) FrmExImport = nullptr;
}

void TFrmExImport::BuildUI() {
    auto* row = new QHBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every page's caption shows: the pages are as wide as their tabs.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    TabSheet1 = BuildInterlinearPage();
    TabSheet2 = BuildTextPage();
    TabSheet4 = BuildSearchPage();
    TabSheet3 = BuildImportPage();
    // The order of these calls fixes the page numbers used by ShowPage and ShowTabs: 0
    // interlinear, 1 translation/note, 2 search results, 3 import. TabSheet4 therefore is page 2
    // and TabSheet3 is page 3.
    PageControl1->addTab(TabSheet1, QStringLiteral("Export Interlinear"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Export Translation/Note"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Export Search Results"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Import Interlinear"));
    row->addWidget(PageControl1);
    auto* right = new QVBoxLayout;
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wide enough to read a report line ("Error: cannot write" and the
    // file's name) beside the pages, at every size of the form.
    RichEdit1->setMinimumWidth(ReportPaneWidth(RichEdit1->fontMetrics().averageCharWidth()));
    right->addWidget(RichEdit1);
    Button8 = Button(this, "Button8", "Save As");
    right->addWidget(Button8);
    row->addLayout(right, 1);
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
}

QWidget* TFrmExImport::BuildInterlinearPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* v = new QVBoxLayout(page);
    LBInterlinear = new QListWidget(page);
    LBInterlinear->setObjectName(QStringLiteral("LBInterlinear"));
    v->addWidget(LBInterlinear);
    RangePanel1 = new TRangePanel(page);
    RangePanel1->setObjectName(QStringLiteral("RangePanel1"));
    RangePanel1->TextNo = 0;
    v->addWidget(RangePanel1);
    BitBtn1 = Button(page, "BitBtn1", "Export Text");
    BitBtn2 = Button(page, "BitBtn2", "Export WordList");
    Label11 = new QLabel(page);
    Label11->setObjectName(QStringLiteral("Label11"));
    v->addWidget(BitBtn1);
    v->addWidget(BitBtn2);
    v->addWidget(Label11);
    // Both start disabled because no line is selected yet; from here on RangePanel1TestValid
    // decides.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(RangePanel1, &TRangePanel::OnTestValid, this, [this] { RangePanel1TestValid(); });
    connect(RangePanel1, &TRangePanel::OnStaticTextMouseDown, this,
            [this](QLabel* field, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
                // The passage menu is opened with a line selected where there is one: without a
                // selection row 0 is taken first, which also runs RangePanel1TestValid through
                // currentRowChanged.
                if (!LBInterlinear->currentItem() && LBInterlinear->count() > 0) LBInterlinear->setCurrentRow(0);
                // 29 marks this panel as the target; SetRangeRef sends a reference carrying the
                // same code back to RangePanel1. The two places must stay in step, as must 24 for
                // RangePanel2.
                if (PopupPassageMenu) PopupPassageMenu(29, field->mapToGlobal(QPoint(x, y)));
            });
    connect(LBInterlinear, &QListWidget::currentRowChanged, this, [this] { RangePanel1TestValid(); });
    return page;
}

QWidget* TFrmExImport::BuildTextPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* v = new QVBoxLayout(page);
    LBTrnNote1 = new QListWidget(page);
    LBTrnNote1->setObjectName(QStringLiteral("LBTrnNote1"));
    v->addWidget(LBTrnNote1);
    RangePanel2 = new TRangePanel(page);
    RangePanel2->setObjectName(QStringLiteral("RangePanel2"));
    v->addWidget(RangePanel2);
    auto* formats = new QGroupBox(QStringLiteral("Text Format"), page);
    formats->setObjectName(QStringLiteral("RadioGroup1"));
    auto* fv = new QVBoxLayout(formats);
    const char* captions[] = {"Rich  Text", "HTML Text", "VLK_HTML text"};
    for (int i = 0; i < 3; ++i) {
        RadioGroup1[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(captions[i]), formats);
        fv->addWidget(RadioGroup1[static_cast<std::size_t>(i)]);
    }
    RadioGroup1[0]->setChecked(true);
    v->addWidget(formats);
    cbbk = Check(page, "cbbk", "bookname", false);
    cbcr = Check(page, "cbcr", "Chapter #", false);
    CBvs = Check(page, "CBvs", "Verse #", true);
    CheckBox5 = Check(page, "CheckBox5", "point -> new line", false);
    for (QCheckBox* c : {cbbk, cbcr, CBvs, CheckBox5}) v->addWidget(c);
    BBGo1 = Button(page, "BBGo1", "export Range");
    BBGo1->setEnabled(false);
    v->addWidget(BBGo1);
    connect(BBGo1, &QPushButton::clicked, this, [this] { BBGo1Click(); });
    connect(RangePanel2, &TRangePanel::OnTestValid, this, [this] { RangePanel2TestValid(); });
    connect(RangePanel2, &TRangePanel::OnStaticTextMouseDown, this,
            [this](QLabel* field, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
                if (PopupPassageMenu) PopupPassageMenu(24, field->mapToGlobal(QPoint(x, y)));
            });
    // Both signals lead to the same handler, one for a click on the row that is already current
    // and one for moves by keyboard or code. A click on a new row runs it twice, which is harmless
    // because it only recomputes the button's state.
    connect(LBTrnNote1, &QListWidget::itemClicked, this, [this] { LBTrnNote1Click(); });
    connect(LBTrnNote1, &QListWidget::currentRowChanged, this, [this] { LBTrnNote1Click(); });
    return page;
}

QWidget* TFrmExImport::BuildSearchPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto* v = new QVBoxLayout(page);
    LBtrnNote2 = new QListWidget(page);
    LBtrnNote2->setObjectName(QStringLiteral("LBtrnNote2"));
    v->addWidget(LBtrnNote2);
    auto* formats = new QGroupBox(QStringLiteral("Text Format"), page);
    formats->setObjectName(QStringLiteral("RadioGroup2"));
    auto* fv = new QVBoxLayout(formats);
    RadioGroup2[0] = new QRadioButton(QStringLiteral("Rich  Text"), formats);
    RadioGroup2[1] = new QRadioButton(QStringLiteral("HTML Text"), formats);
    RadioGroup2[0]->setChecked(true);
    for (QRadioButton* r : RadioGroup2) fv->addWidget(r);
    v->addWidget(formats);
    auto* refs = new QGroupBox(QStringLiteral("Reference Format"), page);
    refs->setObjectName(QStringLiteral("RadioGroup3"));
    auto* rv = new QVBoxLayout(refs);
    const char* captions[] = {"Reference only ", "Ref. and text no LB", "Ref. and text and LB"};
    for (int i = 0; i < 3; ++i) {
        RadioGroup3[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(captions[i]), refs);
        rv->addWidget(RadioGroup3[static_cast<std::size_t>(i)]);
    }
    RadioGroup3[2]->setChecked(true);
    v->addWidget(refs);
    BtnSR1 = Button(page, "BtnSR1", "export SearchResults");
    BtnSR1->setEnabled(false);
    v->addWidget(BtnSR1);
    connect(BtnSR1, &QPushButton::clicked, this, [this] { BtnSR1Click(); });
    connect(LBtrnNote2, &QListWidget::itemClicked, this, [this] { LBtrnNote2Click(); });
    connect(LBtrnNote2, &QListWidget::currentRowChanged, this, [this] { LBtrnNote2Click(); });
    return page;
}

QWidget* TFrmExImport::BuildImportPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* v = new QVBoxLayout(page);
    auto* files = new QHBoxLayout;
    FileListBox1 = new QListWidget(page);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    files->addWidget(FileListBox1);
    auto* fileButtons = new QVBoxLayout;
    Button1 = Button(page, "Button1", "refresh");
    Button2 = Button(page, "Button2", "...");
    fileButtons->addWidget(Button1);
    fileButtons->addWidget(Button2);
    fileButtons->addStretch();
    files->addLayout(fileButtons);
    v->addLayout(files);
    auto* offset = new QHBoxLayout;
    offset->addWidget(new QLabel(QStringLiteral("+ or - book #"), page));
    Edit1 = new QLineEdit(QStringLiteral("0"), page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    offset->addWidget(Edit1);
    v->addLayout(offset);
    CB_OrgTxtCheck = Check(page, "CB_OrgTxtCheck", "Org.Text Check", true);
    CB_reportempty = Check(page, "CB_reportempty", "report if 'empty'", true);
    CheckBox1 = Check(page, "CheckBox1", "q<->y conv.", false);
    CheckBox4 = Check(page, "CheckBox4", "x<->c", false);
    CheckBox7 = Check(page, "CheckBox7", "end v->s", false);
    CB_ssw1 = Check(page, "CB_ssw1", "Skip split word 1", false);
    CB_ssw2 = Check(page, "CB_ssw2", "Skip split word 2", false);
    CB_nextword = Check(page, "CB_nextword", "Next import if word not exist", false);
    cb_OldTags = Check(page, "cb_OldTags", "<old> Tags", false);
    for (QCheckBox* c : {CB_OrgTxtCheck, CB_reportempty, CheckBox1, CheckBox4, CheckBox7, CB_ssw1, CB_ssw2,
                         CB_nextword, cb_OldTags})
        v->addWidget(c);
    auto* labels = new QHBoxLayout;
    Label1 = new QLabel(page);
    Label2 = new QLabel(page);
    Label3 = new QLabel(page);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    for (QLabel* l : {Label1, Label2, Label3}) labels->addWidget(l);
    v->addLayout(labels);
    auto* buttons = new QHBoxLayout;
    btn_Import = Button(page, "btn_Import", "Import");
    btn_Import_Init = Button(page, "btn_Import_Init", "init");
    btn_Import_use = Button(page, "btn_Import_use", "&use");
    btn_Import_stop = Button(page, "btn_Import_stop", "stop");
    Button5 = Button(page, "Button5", "Break");
    for (QPushButton* b : {btn_Import, btn_Import_Init, btn_Import_use, btn_Import_stop, Button5}) buttons->addWidget(b);
    v->addLayout(buttons);
    auto* sort = new QHBoxLayout;
    btn_SortSubLists = Button(page, "btn_SortSubLists", "Sort sublists");
    Label14 = new QLabel(page);
    Label15 = new QLabel(page);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label15->setObjectName(QStringLiteral("Label15"));
    // The size is set last, once the layout holds all pages and the report pane.
    Label14->hide();
    Label15->hide();
    sort->addWidget(btn_SortSubLists);
    sort->addWidget(Label14);
    sort->addWidget(Label15);
    v->addLayout(sort);
    v->addStretch();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btn_Import, &QPushButton::clicked, this, [this] { btn_ImportClick(); });
    connect(btn_Import_Init, &QPushButton::clicked, this, [this] { btn_Import_InitClick(); });
    connect(btn_Import_use, &QPushButton::clicked, this, [this] { btn_Import_useClick(); });
    connect(btn_Import_stop, &QPushButton::clicked, this, [this] { btn_Import_stopClick(); });
    // On the press, not the click: the run is busy between its ticks.
    connect(Button5, &QPushButton::pressed, this, [this] { Button5MouseDown(); });
    connect(btn_SortSubLists, &QPushButton::clicked, this, [this] { btn_SortSubListsClick(); });
    return page;
}

// A page number outside the tabs, such as -1 or 4, leaves the current page as it is and still
// brings the form to the front.
void TFrmExImport::ShowPage(int page) {
    if (page >= 0 && page < PageControl1->count()) PageControl1->setCurrentIndex(page);
    show();
    raise();
    activateWindow();
}

void TFrmExImport::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The texts may have changed since the form was last shown.
    FillTrnNoteList();
}

// Escape closes the form as it closes the other tool forms; the fields pass
// it on when they do not use it.
void TFrmExImport::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Closing hides the form, so hideEvent runs and a prepared import is ended by Escape as
        // well.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmExImport::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Minimising is no closing.
    if (e->spontaneous()) return;
    // The import is ended before the refresh, so the main windows are enabled again by then.
    // Without this call, closing the form would leave them disabled while the stop button is out
    // of sight.
    FinishPreparedImport();
    if (ResetPassageTarget) ResetPassageTarget();
    if (RefreshInterlinear) RefreshInterlinear(2);
}

// Rebuilds the line list from items, keeping their order because the row number is later used as
// the line number by both exports. The selection is restored by row, not by name, and is lost when
// the new list is too short. The closing RangePanel1TestValid is needed since the same row may now
// carry another text or none.
void TFrmExImport::CopyCheckedLines(const std::vector<TExportLineItem>& items) {
    const int row = LBInterlinear->currentRow();
    LBInterlinear->clear();
    for (const TExportLineItem& item : items) {
        auto* it = new QListWidgetItem(QString::fromStdString(item.Name), LBInterlinear);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(item.Checked ? Qt::Checked : Qt::Unchecked);
    }
    if (row >= 0 && row < LBInterlinear->count()) LBInterlinear->setCurrentRow(row);
    RangePanel1TestValid();
}

// Fills both text lists from the table, which counts from 1: row 0 shows TrnNoteTable[1], row 4
// shows TrnNoteTable[5]. Separators and unknown kinds get a row too, because the exports pass on
// the bare row number and a skipped entry would shift all rows after it. Loading stops at
// TrnNoteTableSize even if the count is larger.
void TFrmExImport::FillTrnNoteList() {
    const int row1 = LBTrnNote1->currentRow();
    const int row2 = LBtrnNote2->currentRow();
    QStringList items;
    for (int i = 1; i <= std::min(TrnNoteTableCount, TrnNoteTableSize); ++i) {
        const TTrnNoteEntry& e = TrnNoteTable[i];
        const QString name = Q(e.Name);
        switch (e.Kind) {
        case 'T': items << QStringLiteral("T  ") + name; break;
        case 'N': items << QStringLiteral("N  ") + name; break;
        case '-': items << QStringLiteral("---------") + name; break;
        default: items << QStringLiteral("O  ") + name; break;
        }
    }
    for (QListWidget* l : {LBTrnNote1, LBtrnNote2}) {
        // Blocks currentRowChanged while the list is emptied and refilled, so the handlers do not
        // run on a half-filled list. The block ends with each pass of the loop, and the two
        // handler calls at the end bring the buttons up to date.
        QSignalBlocker block(l);
        l->clear();
        l->addItems(items);
    }
    if (row1 >= 0 && row1 < LBTrnNote1->count()) LBTrnNote1->setCurrentRow(row1);
    if (row2 >= 0 && row2 < LBtrnNote2->count()) LBtrnNote2->setCurrentRow(row2);
    // Runs on each show of the form, so an import that is still there when the form is shown again
    // goes on with a word offset of 0.
    if (import_) import_->WordOffset = 0;
    LBTrnNote1Click();
    LBtrnNote2Click();
}

// The way back from the passage menu: the code is the one the panel gave to PopupPassageMenu.
// Codes other than 29 and 24 are ignored.
void TFrmExImport::SetRangeRef(int code, const TVerseRef& ref) {
    if (code == 29) RangePanel1->SetRef(ref);
    else if (code == 24) RangePanel2->SetRef(ref);
}

// Only ever reveals the first two pages; with nonInterlinear true it changes nothing and hides
// nothing.
void TFrmExImport::ShowTabs(bool nonInterlinear) {
    if (nonInterlinear) return;
    PageControl1->setTabVisible(0, true);
    PageControl1->setTabVisible(1, true);
}

// ---- page state

namespace {

// A range counts only when the panel's text number is 0 to 10, that text has a position
// calculator, both fields are filled in and the end is not before the start. Equal references
// pass, so a single verse is a valid range.
bool RangeHolds(TRangePanel& p) {
    TCalcpos* cp = p.TextNo >= 0 && p.TextNo < 11 ? CalcPos[p.TextNo] : nullptr;
    if (!cp || p.StartField()->text().isEmpty() || p.EndField()->text().isEmpty()) return false;
    return cp->RefGreaterOrEqual(p.EndRef, p.StartRef);
}

} // namespace

void TFrmExImport::RangePanel1TestValid() {
    RangePanel1->RangeValid = RangeHolds(*RangePanel1);
    const QListWidgetItem* item = LBInterlinear->currentItem();
    const bool line = item && !item->text().isEmpty();
    // The text export needs a valid range and a named line; the word list export needs only the
    // line. With a line selected and an empty end field, BitBtn1 is off and BitBtn2 stays on.
    BitBtn1->setEnabled(RangePanel1->RangeValid && line);
    BitBtn2->setEnabled(line);
    Label11->setText(line ? QString() : QStringLiteral("No export allowed."));
}

void TFrmExImport::RangePanel2TestValid() {
    // RangeValid has to be stored before the call below, since LBTrnNote1Click reads it to set the
    // export button.
    RangePanel2->RangeValid = RangeHolds(*RangePanel2);
    LBTrnNote1Click();
}

void TFrmExImport::LBTrnNote1Click() {
    BBGo1->setEnabled(RangePanel2->RangeValid && LBTrnNote1->currentRow() >= 0);
}

// No range is tested here, because the search export works on the hits of the last search.
void TFrmExImport::LBtrnNote2Click() { BtnSR1->setEnabled(LBtrnNote2->currentRow() >= 0); }

// ---- the interlinear exports

void TFrmExImport::BitBtn1Click() {
    TInterlinearExportOptions o;
    o.ProgramDir = ProgramDir();
    o.From = RangePanel1->StartRef;
    o.To = RangePanel1->EndRef;
    // Item i of the line list is line i of the line table.
    o.Lines.emplace();
    // Starts at 1, so item 0 is never exported, whatever its check mark. With items 1 and 3 of
    // four checked, Lines becomes {1, 3}; with none checked it is present but empty, which is not
    // the same as never having been set.
    for (int i = 1; i < LBInterlinear->count(); ++i)
        if (LBInterlinear->item(i)->checkState() == Qt::Checked) o.Lines->push_back(i);
    ClearOutput(false);
    ExportInterlinear(o, *screen_);
    // The verse pass used plane 0: the window lays its passage out again.
    if (RefreshInterlinear) RefreshInterlinear(3);
}

void TFrmExImport::BitBtn2Click() {
    // The button is normally off without a named line; the test repeats that rule because the row
    // number is passed on as the line.
    const QListWidgetItem* item = LBInterlinear->currentItem();
    if (!item || item->text().isEmpty()) return;
    ExportWordList(ProgramDir(), LBInterlinear->currentRow(), *screen_);
}

// Empties the pane before a run; rich tells whether it takes formatted text from then on, which is
// the case for format 0 only.
void TFrmExImport::ClearOutput(bool rich) {
    RichEdit1->clear();
    RichEdit1->setAcceptRichText(rich);
    // clear() does not reset the current character format when the cursor already stands at the
    // start, so it is set back by hand; otherwise formatting of an earlier export could carry over
    // into the next output.
    RichEdit1->setCurrentCharFormat(QTextCharFormat());
}

// ---- the import

void TFrmExImport::SetImportFolder(const std::string& folder) {
    importFolder_ = WithTrailingSlash(folder);
    Button1Click();
}

// Refilling drops the selection, so a file has to be picked again before InitImport will start.
void TFrmExImport::Button1Click() {
    FileListBox1->clear();
    QDir d(QString::fromStdString(importFolder_));
    // The mask matches without regard to case ("*.EXP" too).
    for (const QString& n : d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (n.endsWith(QStringLiteral(".exp"), Qt::CaseInsensitive)) FileListBox1->addItem(n);
}

void TFrmExImport::Button2Click() {
    const std::string start = ProgramDir() + "export/";
    FolderDialog1->Directory = start;
    // Cancelling the dialog does not keep the folder in use: the list goes back to the export
    // folder under the program's directory.
    if (FolderDialog1->Execute()) SetImportFolder(FolderDialog1->Directory);
    else SetImportFolder(start);
}

// Takes a snapshot of the page. InitImport reads it once, so boxes changed while an import is
// prepared count only for the next one. The file name stays empty without a selection, and the
// book offset is handed over as typed, not as a number.
TImportOptions TFrmExImport::ReadImportOptions() const {
    TImportOptions o;
    o.Folder = importFolder_;
    if (const QListWidgetItem* item = FileListBox1->currentItem()) o.FileName = item->text().toStdString();
    o.BookOffset = Utf16ToCp1252(Edit1->text().toStdU16String());
    o.OrgTextCheck = CB_OrgTxtCheck->isChecked();
    o.ReportEmpty = CB_reportempty->isChecked();
    o.ConvertQY = CheckBox1->isChecked();
    o.ConvertXC = CheckBox4->isChecked();
    o.FinalVS = CheckBox7->isChecked();
    o.SkipSplit1 = CB_ssw1->isChecked();
    o.SkipSplit2 = CB_ssw2->isChecked();
    o.NextIfNotExist = CB_nextword->isChecked();
    o.OldTags = cb_OldTags->isChecked();
    return o;
}

bool TFrmExImport::ImportPrepared() const { return import_ && import_->Prepared(); }

// Refuses when an import is already prepared or no file is selected, and then leaves the output
// untouched. If Init fails, import_ is dropped again and the main windows are never disabled, so
// the caller has nothing to undo. After true, the import must be ended through EndImport.
bool TFrmExImport::InitImport() {
    if (ImportPrepared() || !FileListBox1->currentItem()) return false;
    ClearOutput(false);
    import_ = std::make_unique<TImport>(*screen_);
    if (!import_->Init(ReadImportOptions())) {
        import_.reset();
        return false;
    }
    // Nothing else edits line 1 or lays plane 0 out while the import is prepared.
    MainWindowsEnabled(false);
    return true;
}

void TFrmExImport::btn_Import_InitClick() { InitImport(); }

void TFrmExImport::btn_ImportClick() {
    // An import prepared with "init" is not taken over here, since InitImport returns false for
    // it; it goes on with "use" and ends with "stop".
    if (!InitImport()) return;
    import_->SetFirstRecord();
    screen_->Line("Input file : " + Utf16ToCp1252(FileListBox1->currentItem()->text().toStdU16String()));
    screen_->Line("importing...");
    // Cleared before the timer starts: "Break" can be pressed with no run going, and the flag left
    // from that would end this run on its first tick before any step.
    breakFlag_ = false;
    SetImportRunning(true);
    importTimer_->start();
}

// "stop" and "Break" are left out of the list, as they must work during a run.
void TFrmExImport::SetImportRunning(bool running) {
    for (QWidget* w : std::initializer_list<QWidget*>{btn_Import, btn_Import_Init, btn_Import_use, btn_SortSubLists,
                                                      Button1, Button2, Button8, BitBtn1, BitBtn2, BBGo1, BtnSR1})
        w->setEnabled(!running);
    if (!running) {
        // The loop above enabled the export buttons without looking at ranges or selections, so
        // the three tests have to follow it to switch off those that may not be used.
        RangePanel1TestValid();
        LBTrnNote1Click();
        LBtrnNote2Click();
    }
}

void TFrmExImport::ImportTick() {
    if (!import_) {
        importTimer_->stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // About 20 ms of work per tick; the events between ticks keep the form alive.
    while (!import_->Stopped() && !breakFlag_ && clock.elapsed() < 20) {
        import_->Step();
        ShowLabels();
    }
    if (import_->Stopped() || breakFlag_) {
        importTimer_->stop();
        // "stop" and "Break" both end up here and both go through EndImport, so records already
        // applied are finished in the same way; only the extra report line differs.
        const bool wasBreak = breakFlag_;
        EndImport();
        if (wasBreak) screen_->Line("BREAK!");
        screen_->Line("Ready.");
        SetImportRunning(false);
    }
}

// Needs import_, so callers must come here before EndImport. It shows the last record read, which
// need not be one that was applied.
void TFrmExImport::ShowLabels() {
    const TVerseRef r = import_->LastRead();
    Label1->setText(QString::number(r.BookNo));
    Label2->setText(QString::number(r.Chapter));
    Label3->setText(QString::number(r.Verse));
}

// Moves the view only if at least one record was applied; otherwise LastApplied would have no
// position to show.
void TFrmExImport::GotoLastApplied() {
    if (import_ && import_->HasApplied() && ViewHost) ViewHost->GotoPosition(import_->LastApplied(), 3, true, true);
}

// The single counterpart of InitImport. Finish comes first, while the main windows are still
// disabled, and the reset comes last, because GotoLastApplied still asks import_ for the position.
// A second call finds import_ null and does nothing.
void TFrmExImport::EndImport() {
    if (!import_) return;
    import_->Finish();
    MainWindowsEnabled(true);
    GotoLastApplied();
    import_.reset();
}

void TFrmExImport::btn_Import_useClick() {
    // Stepping by hand works only between "init" and "stop"; during a timed run the click is
    // ignored so that the two ways of stepping do not mix.
    if (!ImportPrepared() || importTimer_->isActive()) return;
    import_->Step();
    ShowLabels();
    GotoLastApplied();
    // The main windows stay disabled while the import is prepared; the move
    // above only shows where the last record went.
}

void TFrmExImport::btn_Import_stopClick() {
    if (!ImportPrepared()) return;
    if (importTimer_->isActive()) {
        // During a run the import is only marked as stopped. The next tick sees it, ends the
        // import, writes "Ready." and enables the buttons again.
        import_->Stop();
        return;
    }
    // Without a run SetImportRunning is not needed, since "init" alone did not disable the
    // buttons.
    EndImport();
}

void TFrmExImport::Button5MouseDown() { breakFlag_ = true; }

// Called when the form is hidden, for a run in progress as well as for an import that is merely
// prepared. The timer is stopped first so that no tick follows, and the buttons are enabled for
// the next time the form is shown.
void TFrmExImport::FinishPreparedImport() {
    if (!ImportPrepared()) return;
    importTimer_->stop();
    EndImport();
    SetImportRunning(false);
}

void TFrmExImport::btn_SortSubListsClick() {
    // The count-range tool's run on line 1, with this page's own log lines.
    const std::vector<std::string> intro = {"Do not interrupt Sort sublist.", "If you do, you have to",
                                            "import all over again.", "", "Begin"};
    // Holds a temporary editor only when none exists yet. It is declared outside the if so that it
    // lives until SortLine has returned; an existing frmEdit is used and not deleted.
    std::unique_ptr<TfrmEdit> own;
    TfrmEdit* editor = frmEdit;
    if (!editor) {
        own = std::make_unique<TfrmEdit>();
        editor = own.get();
    }
    TFrmCountRange::SortLine(*editor, 1, intro, [this](const std::string& l) { screen_->Line(l); }, Label14, Label15);
}

// ---- the text exports

void TFrmExImport::BBGo1Click() {
    TTextExportOptions o;
    // The zero-based list row, so 0 stands for TrnNoteTable[1]. LBTrnNote1Click keeps the button
    // off while no row is current.
    o.Entry = LBTrnNote1->currentRow();
    o.Format = RadioGroup1[1]->isChecked() ? 1 : RadioGroup1[2]->isChecked() ? 2 : 0;
    o.BookName = cbbk->isChecked();
    o.ChapterNo = cbcr->isChecked();
    o.VerseNo = CBvs->isChecked();
    o.PointNewLine = CheckBox5->isChecked();
    o.From = RangePanel2->StartRef;
    o.To = RangePanel2->EndRef;
    ClearOutput(o.Format == 0);
    // Remembered for Button8Click, which writes RTF for 0 and plain text with an .htm name for 1
    // and 2.
    lastFormat_ = o.Format;
    ExportTextRange(o, *RichEdit1->document());
}

void TFrmExImport::BtnSR1Click() {
    // Without hits it returns before ClearOutput, so the pane and lastFormat_ keep the previous
    // export.
    if (!SearchEngine || SearchEngine->HitCount <= 0) return;
    TTextExportOptions o;
    o.Entry = LBtrnNote2->currentRow();
    o.Format = RadioGroup2[1]->isChecked() ? 1 : 0;
    // This page has no such box of its own; the one on the translation/note page applies to both
    // exports.
    o.PointNewLine = CheckBox5->isChecked();
    o.RefFormat = RadioGroup3[0]->isChecked() ? 0 : RadioGroup3[1]->isChecked() ? 1 : 2;
    ClearOutput(o.Format == 0);
    lastFormat_ = o.Format;
    ExportSearchHits(o, *RichEdit1->document());
}

// ---- Save As

void TFrmExImport::Button8Click() {
    const bool rich = lastFormat_ == 0;
    const std::string caption = rich ? "Save As RichText" : "Save As HTML file";
    const std::string proposed = ProgramDir() + (rich ? "noname.rtf" : "noname.htm");
    const std::string filter = rich ? "Rich Text (*.rtf)" : "HTML (*.htm *.html)";
    std::string path = gfx::TheDialogs().AskSaveFileName(caption, proposed, filter, this);
    // An empty path means the dialog was cancelled; nothing is written.
    if (path.empty()) return;
    std::string bytes;
    if (rich) {
        bytes = WriteRtf(*RichEdit1->document());
    } else {
        // Plain text back to Windows-1252 with CR LF; what the code page lacks
        // becomes a character reference, so nothing is lost.
        const std::u16string text = RichEdit1->toPlainText().toStdU16String();
        for (char16_t c : text) {
            if (c == u'\n') bytes += "\r\n";
            else if (c == 0x2029 || c == 0x2028) bytes += "\r\n";
            else {
                const char b = Char16ToCp1252(c);
                // A '?' that was not one in the text marks a character the code page lacks. Hebrew
                // alef, U+05D0, becomes "&#1488;", while é stays one byte and a typed question
                // mark stays itself.
                if (b == '?' && c != u'?') bytes += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
                else bytes += b;
            }
        }
    }
    // A failed write is reported with the path, and the text stays in the pane, so saving can be
    // tried again elsewhere.
    if (!AtomicWriteFile(path, bytes)) ShowError("Write Error " + path);
}

} // namespace vlk
