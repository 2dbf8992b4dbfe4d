/*
 * Edits a pending copy of the program's settings in a dialog and puts it into effect on OK. The
 * list widgets and the pending line records describe the same lines, row for row, so each change
 * to the list is followed by a step that carries it into the records. Applying first saves the
 * preset in effect, then makes the pending copies current, writes the chosen preset and loads its
 * text; when the load fails, the earlier state is put back. The preset menu and the switch by
 * preset name run through the same dialog object, also while it is hidden. Showing the dialog
 * starts by reverting the pending copies, which is why Cancel merely hides it.
 */
#include "shell/ufSettings.h"
#include "render/UFormPlace.h"

#include "editing/ufExport.h"
#include "editing/UfSnote.h"

#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/DialogServices.h"
#include "render/CIntLinWin.h"
#include "render/Csettings.h"
#include "render/UfSubList.h"
#include "render/Ufocus.h"
#include "search/engine/cSearch.h"
#include "shell/UApplySettings.h"
#include "shell/ULoadTexts.h"
#include "shell/UMainSettings.h"
#include "shell/UPresets.h"
#include "shell/USearchForms.h"
#include "shell/USettingsStore.h"
#include "shell/UShutDown.h"
#include "editing/ufCountRange.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/UConvert.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace vlk {

// Set at the end of the constructor, when all lists are filled, and null again after the
// destructor. The free functions that load a preset or add a line test it first and do nothing
// without a dialog.
TfrmSettings* frmSettings = nullptr;

namespace fs = std::filesystem;

namespace {

// Names that differ only in letter case are ordered by their exact bytes, so sorting has one fixed
// result: "ABC" comes before "abc", since 'A' is 65 and 'a' is 97.
bool LessNoCase(const std::string& a, const std::string& b) {
    const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
    return la != lb ? la < lb : a < b;
}

// The part before the first dot, so "notes.wl" and "notes.wl0" both give "notes". Without a dot,
// find returns npos and the whole name comes back.
std::string StemOf(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

// Names of the automatic switch already told missing or damaged; cleared when settings are applied.
std::set<std::string> toldPresets;

// The preset menu's actions, one per name; the main window owns them.
QList<QAction*> PresetActions() {
    // Found by the property BuildPresetMenu puts on each action, not by looking in the menu, so
    // they are still found after the menu has been cleared. The order is that of the window's
    // children; CheckActivePresetItem needs the menu's order and reads the menu itself.
    QList<QAction*> r;
    if (!FrmVLKMain) return r;
    for (QAction* a : FrmVLKMain->findChildren<QAction*>())
        if (a->property("vlkPreset").toBool()) r.push_back(a);
    return r;
}

// Both conversions go through UTF-8, so the names held as std::string in this dialog are UTF-8
// bytes.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The colour grid's cells are drawn without the selection, focus and hover
// shading of the style: a swatch shows its own colour, also the one clicked.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The option comes in const, so the state flags are cleared on a copy and the base class
        // paints from that; the cell's background brush is left as it is.
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        QStyledItemDelegate::paint(p, plain, index);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Logic

int ActivePresetIndex(const std::vector<std::string>& names, const std::string& active) {
    // Two passes, because an exact match further down must win over a match that ignores case.
    // With {"default", "Default"} and active "Default" the result is 1, not 0; with active
    // "DEFAULT" the first pass finds nothing and the second gives 0. No match at all gives -1.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == active) return static_cast<int>(i);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsNoCase(names[i], active)) return static_cast<int>(i);
    return -1;
}

// The tests run from cheap to costly and the first that fails decides. An empty file passes them
// all and is Ok, which AddPreset and BuildPresetList need, as they create presets as empty files.
TPresetState PresetFileState(const std::string& name) {
    // The name becomes part of a path, so it is tested before the path is built.
    if (!IsSafePresetName(name)) return TPresetState::Missing;
    const std::string path = UserPresetPath(name);
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return TPresetState::Missing;
    // Something stands under the name but cannot be read as a preset, a folder for example. That
    // is Damaged rather than Missing, so callers that create or overwrite the file only for a
    // missing one leave it alone.
    if (!fs::is_regular_file(st)) return TPresetState::Damaged;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return TPresetState::Damaged;
    // A preset is read as ini text, and a zero byte has no place in that; one anywhere in the file
    // marks the whole of it as damaged.
    if (bytes.find('\0') != std::string::npos) return TPresetState::Damaged;
    return TPresetState::Ok;
}

std::string PresetStateMessage(const std::string& name, TPresetState state) {
    switch (state) {
    case TPresetState::Missing: return name + ".pre could not be found.";
    case TPresetState::Damaged: return name + ".pre is damaged and was not loaded.";
    case TPresetState::Ok: break;
    }
    return {};
}

// Reads the preset's own file, apart from the shared PresetStore, so any preset can be asked about
// without disturbing the open one. def comes back for a file that is not Ok as well as for a
// preset that names no text.
std::string PresetTextName(const std::string& name, const std::string& def) {
    if (PresetFileState(name) != TPresetState::Ok) return def;
    const IniStore ini(UserPresetPath(name));
    return ini.ReadString("OrgTxt", "1", def);
}

// A text counts as present when its main word list exists in a folder of the same name: "abc"
// needs "abc/abc.wl0" below DataDir. The name goes into a path, so it passes the same test as a
// preset name.
bool MainTextExists(const std::string& text) {
    if (text.empty() || !IntLin || !IsSafePresetName(text)) return false;
    return FileExistsNoCase(IntLin->DataDir + text + "/" + text + ".wl0");
}

// The result can be read as two bits: 1 for the New Testament, 2 for the Old, 3 for both. 0 means
// the coverage is not one of the three known words; TakeAutoPreset then assigns nothing. An empty
// text name gives 3 before the coverage is looked at.
int TestamentOfCoverage(const std::string& textName, const std::string& coverage) {
    if (textName.empty()) return 3;
    if (coverage == "NT") return 1;
    if (coverage == "OT") return 2;
    if (coverage == "ALL") return 3;
    return 0;
}

// Without IntLin the coverage cannot be read and is passed as "", so a named text gives 0 and an
// empty name still gives 3.
int TextTestament(const std::string& textName) {
    if (textName.empty() || !IntLin) return TestamentOfCoverage(textName, "");
    return TestamentOfCoverage(textName, IntLin->ReadTextCoverage(textName));
}

// The error code keeps a folder that cannot be opened from throwing; the loop then has nothing to
// run over and the list is empty.
std::vector<std::string> WordListNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ResolvePath(folder), ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string file = e.path().filename().string();
        // Compares the last three characters, so "notes.WL" gives "notes", while "abc.wl0" and
        // "abc.wlx" end in "wl0" and "wlx" and are left out. The length test drops a file called
        // just ".wl", whose name would be empty.
        if (file.size() > 3 && EqualsNoCase(file.substr(file.size() - 3), ".wl")) names.push_back(file.substr(0, file.size() - 3));
    }
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

// Returns false with items untouched when the list is full, the name is empty or the name is
// already there in any letter case. Callers stop on false, so list and line records stay in step.
bool InsertLine(TLineItems& items, const std::string& name, bool checked, int target) {
    if (static_cast<int>(items.size()) >= MaxSelectedLines || name.empty()) return false;
    // Two line records over one list would save over each other's edits.
    if (std::any_of(items.begin(), items.end(), [&](const TLineItem& i) { return EqualsNoCase(i.Name, name); }))
        return false;
    if (target < 0 || target > static_cast<int>(items.size())) target = static_cast<int>(items.size());
    // Row 0 belongs to the main word list, so an insertion there moves to row 1: {main, a} with
    // target 0 becomes {main, new, a}. Only an empty list takes its first item at 0.
    if (target == 0) target = items.empty() ? 0 : 1;
    items.insert(items.begin() + target, {name, checked});
    return true;
}

// Row 0 neither moves nor gives up its place. target is the row the item has afterwards: in {main,
// a, b, c}, from 1 to 3 first erases to {main, b, c} and then inserts at 3, giving {main, b, c,
// a}. A target outside the list means the last row.
bool MoveLine(TLineItems& items, int from, int target) {
    const int n = static_cast<int>(items.size());
    if (from <= 0 || from >= n) return false;
    if (target < 0 || target >= n) target = n - 1;
    if (target == 0 || target == from) return false;
    // Copied before the erase, which shifts the later items and would leave a reference pointing
    // at another line.
    const TLineItem item = items[static_cast<std::size_t>(from)];
    items.erase(items.begin() + from);
    items.insert(items.begin() + target, item);
    return true;
}

// A negative index means the last line. Row 0 is refused, so a list holding just the main line
// stays as it is and the result is false.
bool RemoveLine(TLineItems& items, int index) {
    if (index < 0) index = static_cast<int>(items.size()) - 1;
    if (index <= 0 || index >= static_cast<int>(items.size())) return false;
    items.erase(items.begin() + index);
    return true;
}

// When no line is ticked, the main line is; an empty list has no line to tick and is left alone.
void EnsureOneCheckedIn(TLineItems& items) {
    if (items.empty()) return;
    if (std::none_of(items.begin(), items.end(), [](const TLineItem& i) { return i.Checked; })) items[0].Checked = true;
}

// ---------------------------------------------------------------------------
// The dialog

TfrmSettings::TfrmSettings(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(false);
    BuildUI();
    resize(572, 447);
    PlaceForm(this, 7, false);
    // Main Text: the text folders of the data folder.
    if (IntLin) {
        // This is where the Main Text list gets its rows. FormShow and SelectPreset only choose
        // among them, so a text folder added while the dialog object exists does not appear by
        // reopening the window.
        for (const std::string& t : TextList()) {
            LBorgtexts->addItem(Q(t));
            if (EqualsNoCase(t, IntLin->TextName)) LBorgtexts->setCurrentRow(LBorgtexts->count() - 1);
        }
    }
    SetColorHeaders();
    FillNoteLists();
    frmSettings = this;
}

TfrmSettings::~TfrmSettings() {
    // Clears the pointer only if it still names this object, so destroying an older dialog cannot
    // cut off a newer one.
    if (frmSettings == this) frmSettings = nullptr;
}

// Has to run before the constructor's resize: resizeEvent places the tabs and both buttons without
// testing their pointers.
void TfrmSettings::BuildUI() {
    Tabs = new QTabWidget(this);
    Tabs->setGeometry(4, 4, 564, 404);

    auto* tab1 = new QWidget;
    Tabs->addTab(tab1, QStringLiteral("Interlinear texts"));
    auto label = [&](const char* text, int x, int y, int w) {
        auto* l = new QLabel(QString::fromLatin1(text), tab1);
        l->setGeometry(x, y, w, 16);
    };
    label("Presets", 8, 4, 130);
    LBpreset = new QListWidget(tab1);
    LBpreset->setObjectName(QStringLiteral("LBpreset"));
    LBpreset->setGeometry(8, 22, 130, 150);
    CBautoload = new QCheckBox(QStringLiteral("Auto Preset Change"), tab1);
    CBautoload->setObjectName(QStringLiteral("CBautoload"));
    CBautoload->setGeometry(8, 176, 150, 20);
    label("OT", 8, 200, 24);
    CBpresetOT = new QComboBox(tab1);
    CBpresetOT->setObjectName(QStringLiteral("CBpresetOT"));
    CBpresetOT->setGeometry(34, 198, 104, 22);
    label("NT", 8, 226, 24);
    CBpresetNT = new QComboBox(tab1);
    CBpresetNT->setObjectName(QStringLiteral("CBpresetNT"));
    CBpresetNT->setGeometry(34, 224, 104, 22);

    label("Main Text", 146, 4, 120);
    LBorgtexts = new QListWidget(tab1);
    LBorgtexts->setObjectName(QStringLiteral("LBorgtexts"));
    LBorgtexts->setGeometry(146, 22, 120, 150);
    label("Selected Lines", 274, 4, 135);
    CLBselected = new QListWidget(tab1);
    CLBselected->setObjectName(QStringLiteral("CLBselected"));
    CLBselected->setGeometry(274, 22, 135, 250);
    label("Available SubLin.", 417, 4, 135);
    ListBox4 = new QListWidget(tab1);
    ListBox4->setObjectName(QStringLiteral("ListBox4"));
    ListBox4->setGeometry(417, 22, 135, 250);
    TntRichEdit1 = new QTextEdit(tab1);
    TntRichEdit1->setObjectName(QStringLiteral("TntRichEdit1"));
    TntRichEdit1->setReadOnly(true);
    TntRichEdit1->setGeometry(146, 280, 406, 90);
    // A list receives the mouse through its viewport but keys through the list itself. Dragging
    // therefore needs a filter on both viewports, and the Delete key one on the selected-lines
    // list.
    for (QListWidget* l : {CLBselected, ListBox4}) l->viewport()->installEventFilter(this);
    CLBselected->installEventFilter(this);

    auto* tab2 = new QWidget;
    Tabs->addTab(tab2, QStringLiteral("Fonts"));
    BuildFontsTab(tab2);
    auto* tab3 = new QWidget;
    Tabs->addTab(tab3, QStringLiteral("Colors"));
    StringGrid3 = new QTableWidget(tab3);
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    StringGrid3->setGeometry(4, 4, 550, 366);
    StringGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid3->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid3->setItemDelegate(new SwatchDelegate(StringGrid3));
    StringGrid3->viewport()->setCursor(gfx::ProgramCursor(gfx::Cursor_hand));
    // Turning the wheel over the colours does nothing.
    StringGrid3->viewport()->installEventFilter(this);

    auto* tab4 = new QWidget;
    Tabs->addTab(tab4, QStringLiteral("Comments/Notes"));
    BuildNotesTab(tab4);

    BtnSettingsOK = new QPushButton(QStringLiteral("OK"), this);
    BtnSettingsOK->setObjectName(QStringLiteral("BtnSettingsOK"));
    BitBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    // Pop-up menus.
    auto* newSub = new QAction(QStringLiteral("&New Sublinear"), ListBox4);
    newSub->setObjectName(QStringLiteral("NewSublinear1"));
    auto* newSubNone = new QAction(QStringLiteral("New Sublinear with non edited field tags"), ListBox4);
    newSubNone->setObjectName(QStringLiteral("NewSublinear2"));
    ListBox4->addAction(newSub);
    ListBox4->addAction(newSubNone);
    ListBox4->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* add = new QAction(QStringLiteral("&Add"), LBpreset);
    add->setObjectName(QStringLiteral("PresetAdd"));
    auto* rename = new QAction(QStringLiteral("&Rename"), LBpreset);
    rename->setObjectName(QStringLiteral("PresetRename"));
    rename->setEnabled(false);
    auto* del = new QAction(QStringLiteral("&Delete"), LBpreset);
    del->setObjectName(QStringLiteral("PresetDelete"));
    LBpreset->addAction(add);
    LBpreset->addAction(rename);
    LBpreset->addAction(del);
    LBpreset->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Both entries take the same path and differ only in the byte handed on to CreateChoiceFile.
    connect(newSub, &QAction::triggered, this, [this] { NewSublinear(0); });
    connect(newSubNone, &QAction::triggered, this, [this] { NewSublinear(255); });
    connect(add, &QAction::triggered, this, &TfrmSettings::AddPreset);
    connect(del, &QAction::triggered, this, &TfrmSettings::DeletePreset);
    // itemClicked comes from the user's mouse and not from setCurrentRow, so code that selects a
    // row must call SelectPreset or SelectMainText itself, as AddPreset and DeletePreset do.
    connect(LBpreset, &QListWidget::itemClicked, this, [this] { SelectPreset(false); });
    // The first click of the pair has already run SelectPreset. If that found no usable text, OK
    // is disabled and the double click must not get round it.
    connect(LBpreset, &QListWidget::itemDoubleClicked, this, [this] {
        if (!BtnSettingsOK->isEnabled()) return;
        BtnSettingsOK->setFocus();
        OKClick();
    });
    connect(LBorgtexts, &QListWidget::itemClicked, this, [this] { SelectMainText(); });
    connect(ListBox4, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        AddAvailableLine(S(it->text()), true);
        TakeSelectedLines();
    });
    connect(ListBox4, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ShowDescription(S(it->text()) + ".wl"); });
    // Row 0 takes its file name from the line record, because the main list ends in ".wl0"; the
    // other rows are the shown name plus ".wl".
    connect(CLBselected, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        const int row = CLBselected->row(it);
        if (IntLin && row >= 0 && row < IntLin->PendingLines.Count())
            ShowDescription(row == 0 ? IntLin->PendingLines.Line(0).FileName : S(it->text()) + ".wl");
    });
    // Filling the list also sends itemChanged. Without the flag an unticked first row would start
    // EnsureOneChecked, which clears and rebuilds the list in the middle of being filled.
    connect(CLBselected, &QListWidget::itemChanged, this, [this] {
        if (!filling_) EnsureOneChecked();
    });
    connect(CBautoload, &QCheckBox::clicked, this, [](bool on) { Settings.PendingAutoPresetLoad = on; });
    // Clearing and refilling the box changes its text too; unguarded, that would overwrite the
    // pending name with an empty one before it could be selected again.
    connect(CBpresetNT, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!filling_) Settings.PendingNTPreset = S(t);
    });
    connect(CBpresetOT, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!filling_) Settings.PendingOTPreset = S(t);
    });
    connect(StringGrid3, &QTableWidget::cellClicked, this, &TfrmSettings::ColorCellClicked);
    connect(BtnSettingsOK, &QPushButton::clicked, this, &TfrmSettings::OKClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSettings::CancelClick);
}

// The corner just outside the list's frame, in screen coordinates, where the prompt for a name is
// placed.
QPoint TfrmSettings::ListOrigin(QListWidget* list) const {
    return list->viewport()->mapToGlobal(QPoint(0, 0)) - QPoint(2, 2);
}

void TfrmSettings::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The buttons sit 5 pixels above the lower edge. At 572 by 447, y is 447 - 5 - 28 = 414, OK
    // covers x 392 to 472, Cancel 480 to 560, and the tabs get 564 by 406, ending above the
    // buttons.
    const int y = height() - 5 - 28;
    BtnSettingsOK->setGeometry(width() - 180, y, 80, 28);
    BitBtn1->setGeometry(width() - 92, y, 80, 28);
    Tabs->resize(width() - 8, y - 8);
}

void TfrmSettings::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic("settings.html");
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmSettings::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TfrmSettings::hideEvent(QHideEvent* e) {
    // ApplySettings also hides the dialog, but with ApplyingSettings set and after keeping the
    // ticks, so the reset below is for Cancel and for closing the window.
    QDialog::hideEvent(e);
    // Ticks left unapplied would reach the note window's menu and the exit's save.
    if (!AppInfo.ApplyingSettings) CheckStrongNoteFolders();
}

// The revert comes first because everything after it reads the pending copies. SelectMainText
// comes before FillSelectedLines, since a changed text would reset the line records that the
// latter shows.
void TfrmSettings::FormShow() {
    if (!IntLin) return;
    // Starts from what is in effect: a cancelled edit never reaches a later OK.
    RevertPendingSettings();
    SelectTextInList();
    SelectMainText();
    FillSelectedLines();
    {
        const QSignalBlocker block(LBpreset);
        SelectPresetByName(Settings.PendingPreset);
    }
    CBautoload->setChecked(Settings.PendingAutoPresetLoad);
    FillAutoPresetCombos();
    FillColorNames();
    RefreshFontGrids();
    CheckStrongNoteFolders();
    SetOkEnabled();
}

void TfrmSettings::SetOkEnabled() { BtnSettingsOK->setEnabled(MainTextValid); }

// --- first tab

bool TfrmSettings::SelectTextInList() {
    // Letter case is ignored. When nothing matches, the current row stays where it was and the
    // caller gets false.
    for (int i = 0; i < LBorgtexts->count(); ++i) {
        if (EqualsNoCase(S(LBorgtexts->item(i)->text()), IntLin->PendingTextName)) {
            LBorgtexts->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void TfrmSettings::SelectMainText() {
    QListWidgetItem* it = LBorgtexts->currentItem();
    if (!it || !IntLin) return;
    TintLin& il = *IntLin;
    const std::string name = S(it->text());
    if (name.empty()) return;
    // Must be worked out before the pending name is overwritten. It decides whether the chosen
    // lines survive: choosing the same text again only refreshes the lists.
    const bool changed = name != il.PendingTextName;
    il.PendingTextName = name;
    MainTextValid = MainTextExists(name);
    SetOkEnabled();
    // The folder is derived from the pending name, so it is set after it; the word lists below are
    // then read from the new folder.
    il.PendingTextDir = il.PendingTextFolder();
    ListBox4->clear();
    if (changed) {
        // The sublinear lines of the previous text are dropped.
        SetSelectedItems({{name, true}}, 0);
        il.PendingLines.Line(0).FileName = name + ".wl0";
        il.PendingLines.Line(0).Visible = true;
        il.PendingLines.SetLineCount(1);
    }
    // The available lists are read from disk on each call. NewSublinear relies on this to make a
    // freshly created line appear.
    for (const std::string& n : WordListNames(il.PendingTextDir)) ListBox4->addItem(Q(n));
    RefreshFontGrids();
}

// A row's number here is also the number of its line record. A tick the user sets lives only in
// the widget until TakeSelectedLines or TakeVisibleFlags copies it over.
TLineItems TfrmSettings::SelectedItems() const {
    TLineItems items;
    for (int i = 0; i < CLBselected->count(); ++i)
        items.push_back({S(CLBselected->item(i)->text()), CLBselected->item(i)->checkState() == Qt::Checked});
    return items;
}

// Rebuilds the whole list, so the old current row is lost. Callers that want to keep it pass
// currentRow() as the argument, which is read before the clear; -1 or a row past the end selects
// nothing.
void TfrmSettings::SetSelectedItems(const TLineItems& items, int selection) {
    const TFlagScope<bool> filling(filling_, true);
    CLBselected->clear();
    for (const TLineItem& i : items) {
        auto* it = new QListWidgetItem(Q(i.Name), CLBselected);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(i.Checked ? Qt::Checked : Qt::Unchecked);
    }
    if (selection >= 0 && selection < CLBselected->count()) CLBselected->setCurrentRow(selection);
}

// The opposite direction to TakeSelectedLines: the line records fill the list, with the extension
// cut off.
void TfrmSettings::FillSelectedLines() {
    const TWl& w = IntLin->PendingLines;
    TLineItems items;
    for (int L = 0; L < w.Count(); ++L) items.push_back({StemOf(w.Line(L).FileName), w.Line(L).Visible});
    SetSelectedItems(items, -1);
}

// The new line goes to the end, so only record n - 1 is written and the records before it keep all
// their fields. A name InsertLine refuses changes neither list nor records.
void TfrmSettings::AddAvailableLine(const std::string& name, bool visible) {
    TLineItems items = SelectedItems();
    if (!InsertLine(items, name, visible, -1)) return;
    SetSelectedItems(items, CLBselected->currentRow());
    TWl& w = IntLin->PendingLines;
    const int n = static_cast<int>(items.size());
    w.SetLineCount(n);
    w.Line(n - 1).Visible = visible;
    w.Line(n - 1).FileName = name + ".wl";
    RefreshFontGrids();
}

void TfrmSettings::RemoveSelectedLine() {
    TLineItems items = SelectedItems();
    int index = CLBselected->currentRow();
    // Resolved here, although RemoveLine knows the same rule, because the row is needed again for
    // the selection. Removing row 1 of {main, a, b} selects b, now at 1; removing row 2 leaves two
    // rows, so nothing is selected.
    if (index < 0) index = static_cast<int>(items.size()) - 1;
    if (!RemoveLine(items, index)) return;
    SetSelectedItems(items, index < static_cast<int>(items.size()) ? index : -1);
    TakeSelectedLines();
}

void TfrmSettings::TakeSelectedLines() {
    TLineItems items = SelectedItems();
    TWl& w = IntLin->PendingLines;
    w.SetLineCount(static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Record 0 keeps its name, since the main list ends in ".wl0" and not ".wl".
        if (i >= 1) w.Line(static_cast<int>(i)).FileName = items[i].Name + ".wl";
        w.Line(static_cast<int>(i)).Visible = items[i].Checked;
    }
    if (!items.empty() && std::none_of(items.begin(), items.end(), [](const TLineItem& i) { return i.Checked; })) {
        items[0].Checked = true;
        w.Line(0).Visible = true;
        SetSelectedItems(items, CLBselected->currentRow());
    }
    // After a move or removal, record i may carry another list's name while its remaining fields
    // are those of the list that stood there before. The line fonts are therefore read again from
    // the preset, if its file is usable.
    if (PresetFileState(Settings.PendingPreset) == TPresetState::Ok) {
        TPresetStoreScope store(Settings.PendingPreset, false);
        if (store.IsOpen()) ReadLineFonts(PresetStore.Ini());
    }
    RefreshFontGrids();
}

void TfrmSettings::EnsureOneChecked() {
    TLineItems items = SelectedItems();
    const TLineItems before = items;
    EnsureOneCheckedIn(items);
    // Rebuilds only when a tick had to be added. An ordinary change of a tick leaves the list as
    // it is.
    if (items != before) SetSelectedItems(items, CLBselected->currentRow());
}

// Matches ticks to records by position, so it needs the list and the records in the same order.
// ApplySettings calls it because a plain click on a check box does not reach the records by
// itself.
void TfrmSettings::TakeVisibleFlags() {
    const TLineItems items = SelectedItems();
    TWl& w = IntLin->PendingLines;
    for (std::size_t i = 0; i < items.size() && static_cast<int>(i) < w.Count(); ++i)
        w.Line(static_cast<int>(i)).Visible = items[i].Checked;
}

// The export form's line list takes these items and check marks.
void TfrmSettings::CopyCheckedLines() {
    if (!FrmExImport) return;
    std::vector<TExportLineItem> lines;
    for (const TLineItem& item : SelectedItems()) lines.push_back({item.Name, item.Checked});
    FrmExImport->CopyCheckedLines(lines);
}

void TfrmSettings::DropFromAvailable(int availableRow, int target) {
    if (availableRow < 0 || availableRow >= ListBox4->count()) return;
    TLineItems items = SelectedItems();
    // A drop on the main line is refused outright, whereas InsertLine alone would place the line
    // at row 1. A target of -1, from a drop below the last row, appends.
    if (target == 0) return;
    if (!InsertLine(items, S(ListBox4->item(availableRow)->text()), true, target)) return;
    SetSelectedItems(items, -1);
    ListBox4->clearSelection();
    TakeSelectedLines();
}

void TfrmSettings::DropReorder(int from, int target) {
    TLineItems items = SelectedItems();
    // MoveLine would resolve a negative target itself, but the real row is needed here to select
    // the moved line afterwards.
    if (target < 0) target = static_cast<int>(items.size()) - 1;
    if (!MoveLine(items, from, target)) return;
    SetSelectedItems(items, target);
    TakeSelectedLines();
}

// Implements dragging between the two lists by hand: a left press on a row records where it began,
// a move far enough turns it into a drag, and the release decides between adding, reordering and
// removing. Events not used here go on to the base class.
bool TfrmSettings::eventFilter(QObject* o, QEvent* e) {
    if (o == StringGrid3->viewport() && e->type() == QEvent::Wheel) return true;
    if (o == CLBselected && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        RemoveSelectedLine();
        return true;
    }
    QListWidget* list = o == CLBselected->viewport() ? CLBselected : o == ListBox4->viewport() ? ListBox4 : nullptr;
    if (!list) return QDialog::eventFilter(o, e);
    // Viewports also see paint, hover and style events: only mouse events are read as such.
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(o, e);
    auto* m = static_cast<QMouseEvent*>(e);
    switch (type) {
    case QEvent::MouseButtonPress: {
        const QModelIndex idx = list->indexAt(m->position().toPoint());
        if (m->button() == Qt::RightButton && list == ListBox4 && idx.isValid()) {
            ListBox4->setCurrentRow(idx.row());
            ShowDescription(S(ListBox4->item(idx.row())->text()) + ".wl");
        }
        // Each press starts afresh, so a drag whose release never arrived cannot carry over.
        pressList_ = nullptr;
        dragging_ = false;
        if (m->button() != Qt::LeftButton || !idx.isValid()) break;
        // The first selected line is the main word list: it is never dragged.
        if (list == CLBselected && idx.row() == 0) break;
        pressList_ = list;
        pressRow_ = idx.row();
        pressAt_ = m->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove:
        // The distance is the sum of both directions, so 6 pixels across and 4 down, 10 in all,
        // start the drag. Anything shorter stays a click and still selects the row.
        if (pressList_ && (m->buttons() & Qt::LeftButton) &&
            (m->globalPosition().toPoint() - pressAt_).manhattanLength() >= 10)
            dragging_ = true;
        // Moves are swallowed during a drag so that the list does not change its own selection
        // under the pointer.
        if (dragging_) return true;
        break;
    case QEvent::MouseButtonRelease: {
        if (!dragging_ || !pressList_) {
            pressList_ = nullptr;
            break;
        }
        QListWidget* from = pressList_;
        pressList_ = nullptr;
        dragging_ = false;
        // The release is delivered to the viewport where the press began, even with the pointer
        // over the other list. The position therefore goes through screen coordinates and is
        // tested against both.
        const QPoint g = m->globalPosition().toPoint();
        const QPoint inSel = CLBselected->viewport()->mapFromGlobal(g);
        const QPoint inAvail = ListBox4->viewport()->mapFromGlobal(g);
        if (CLBselected->viewport()->rect().contains(inSel)) {
            const QModelIndex at = CLBselected->indexAt(inSel);
            if (from == ListBox4)
                DropFromAvailable(pressRow_, at.isValid() ? at.row() : -1);
            else
                DropReorder(pressRow_, at.isValid() ? at.row() : -1);
        } else if (from == CLBselected && ListBox4->viewport()->rect().contains(inAvail)) {
            // Dropping a selected line on the available list removes it. RemoveSelectedLine works
            // on the current row, so the dragged row is made current first.
            CLBselected->setCurrentRow(pressRow_);
            RemoveSelectedLine();
        }
        // The list does not see this release, so the end of a drag is not taken as a click on a
        // row.
        return true;
    }
    default: break;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmSettings::ShowDescription(const std::string& fileName) {
    TntRichEdit1->clear();
    if (!IntLin) return;
    TintLin& il = *IntLin;
    // Index -1 is used as a spare record: the header of any word list can be loaded there and
    // shown without touching the selected lines.
    il.PendingLines.Line(-1).FileName = fileName;
    il.LoadWordListHeader(-1);
    const Tsubl& s = il.PendingLines.Line(-1);
    const auto& v = s.Header.Version;
    TntRichEdit1->setPlainText(Q(s.Id + "\n" + s.desS + "\nVersion: " + VersionToText(v[0], v[1], v[2], v[3]) + "\n" +
                                 s.rights));
}

// Creates the pair of files a line needs, the ".wlx" first. If the second cannot be written both
// are removed, so no half pair remains. A write failure is reported to the user; a name already
// taken or a text that is not the loaded one just gives false.
bool TfrmSettings::CreateSublinear(const std::string& name, std::uint8_t choice) {
    TintLin& il = *IntLin;
    // The new files take their sizes from the text in effect.
    if (!EqualsNoCase(il.PendingTextName, il.TextName) || il.StreamLast < 0) return false;
    if (FileExistsNoCase(il.PendingTextDir + name + ".wl")) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back when the function is left, by whichever return.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const std::string wlx = il.PendingTextDir + name + ".wlx";
    const std::string wl = il.PendingTextDir + name + ".wl";
    if (!il.CreateChoiceFile(name, choice)) {
        std::error_code ec;
        fs::remove(wlx, ec);
        ShowMessage("Write Error " + wlx);
        return false;
    }
    if (!il.CreateWordListFile(name, "")) {
        std::error_code ec;
        fs::remove(wl, ec);
        fs::remove(wlx, ec);
        ShowMessage("Write Error " + wl);
        return false;
    }
    return true;
}

void TfrmSettings::NewSublinear(std::uint8_t choice) {
    // The new files take their sizes from the text in effect; another main
    // text chosen in the dialog is not loaded yet.
    if (IntLin && !EqualsNoCase(IntLin->PendingTextName, IntLin->TextName)) {
        ShowMessage("A new sublinear line is made for the main text in effect, \"" + IntLin->TextName +
                        "\". Apply \"" + IntLin->PendingTextName + "\" with OK first, then make the line.",
                    "Name Sublinear");
        return;
    }
    std::string name;
    if (!gfx::TheDialogs().AskName(QStringLiteral("Name Sublinear"), ListOrigin(ListBox4), name)) return;
    // The text has not changed, so this call keeps the selected lines and only reads the available
    // ones again, now with the new file.
    if (CreateSublinear(name, choice)) SelectMainText();
}

void TfrmSettings::UpdateLineActions() {
    if (!FrmVLKMain || !IntLin) return;
    // The menu shows the lines in effect, not the pending ones, so edits in the open dialog do not
    // appear in it before they are applied.
    const TWl& w = IntLin->Lines;
    bool any = false;
    for (int i = 0; i < MaxLines; ++i) {
        QAction* a = FrmVLKMain->LineActions[static_cast<std::size_t>(i)];
        if (!a) continue;
        if (i < w.Count()) {
            const Tsubl& s = w.Line(i);
            a->setText(Q(s.Id.empty() ? StemOf(s.FileName) : s.Id));
            a->setToolTip(Q(s.desS));
            a->setCheckable(true);
            a->setChecked(s.Visible);
            a->setData(i);
            a->setVisible(true);
            a->setEnabled(true);
            // This runs again after each apply while the actions live on, so the property makes
            // sure the signal is connected once. Two connections would switch a line twice per
            // click, leaving it unchanged. The slot keeps the position i, which stays valid
            // whichever word list stands there.
            if (!a->property("vlkSwitch").toBool()) {
                a->setProperty("vlkSwitch", true);
                connect(a, &QAction::triggered, this, [this, i] { LineSwitch(i); });
            }
            any = true;
        } else {
            a->setVisible(false);
        }
    }
    if (any && FrmVLKMain->MenuInterlinear) FrmVLKMain->MenuInterlinear->menuAction()->setVisible(true);
}

// Takes effect at once, without OK: the line record in effect, the menu tick and the dialog's own
// item are changed together and the window is refreshed.
void TfrmSettings::LineSwitch(int i) {
    if (!IntLin || !FrmVLKMain || i < 0 || i >= IntLin->Lines.Count()) return;
    TWl& w = IntLin->Lines;
    Tsubl& s = w.Line(i);
    s.Visible = !s.Visible;
    FrmVLKMain->LineActions[static_cast<std::size_t>(i)]->setChecked(s.Visible);
    // The dialog's item of that line, by name: its rows may be in another order while open.
    TLineItems items = SelectedItems();
    for (TLineItem& item : items)
        if (EqualsNoCase(item.Name, StemOf(s.FileName))) item.Checked = s.Visible;
    bool anyVisible = false;
    for (int L = 0; L < w.Count(); ++L) anyVisible = anyVisible || w.Line(L).Visible;
    // The last visible line cannot be switched off.
    if (!anyVisible) {
        w.Line(0).Visible = true;
        FrmVLKMain->LineActions[0]->setChecked(true);
        for (TLineItem& item : items)
            if (EqualsNoCase(item.Name, StemOf(w.Line(0).FileName))) item.Checked = true;
    }
    EnsureOneCheckedIn(items);
    SetSelectedItems(items, CLBselected->currentRow());
    FrmVLKMain->RefreshAfterSettings(false, false);
}

// --- presets

std::string TfrmSettings::PresetMainText(const std::string& name) {
    // Gives the text the preset would load, or "" when its file is unusable or the text is not on
    // disk. A preset that names no text borrows the pending one, so the answer depends on
    // PendingTextName at the time of the call.
    if (!IntLin) return {};
    if (PresetFileState(name) != TPresetState::Ok && IsSafePresetName(name)) return {};
    const std::string text = PresetTextName(name, IntLin->PendingTextName);
    return MainTextExists(text) ? text : std::string();
}

// The default is "", so a preset that names no text, or whose file is not usable, counts as
// covering both testaments (3).
int TfrmSettings::PresetTestament(const std::string& name) { return TextTestament(PresetTextName(name, "")); }

std::vector<std::string> TfrmSettings::PresetNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < LBpreset->count(); ++i) names.push_back(S(LBpreset->item(i)->text()));
    return names;
}

bool TfrmSettings::SelectPresetByName(const std::string& name) {
    for (int i = 0; i < LBpreset->count(); ++i) {
        if (EqualsNoCase(S(LBpreset->item(i)->text()), name)) {
            LBpreset->setCurrentRow(i);
            return true;
        }
    }
    // An unknown name also takes away the current row. Callers that go on after false have to
    // select a row themselves.
    LBpreset->setCurrentRow(-1);
    return false;
}

void TfrmSettings::BuildPresetList() {
    TintLin& il = *IntLin;
    const std::vector<std::string> names = PresetList();
    // Comes before the loop because it settles how presets are listed. If the pending preset leads
    // to a text, each name is listed; if not, only those that lead to a text of their own are, and
    // the text found last becomes the pending one.
    il.PendingTextName = PresetMainText(Settings.PendingPreset);
    const bool haveText = !il.PendingTextName.empty();
    LBpreset->clear();
    for (const std::string& name : names) {
        if (haveText) {
            auto* it = new QListWidgetItem(Q(name), LBpreset);
            it->setData(Qt::UserRole, PresetTestament(name) & 127);
            // Case-distinct files: the first one met is the selection.
            if (EqualsNoCase(name, Settings.PendingPreset) && LBpreset->currentRow() < 0)
                LBpreset->setCurrentRow(LBpreset->count() - 1);
        } else if (const std::string text = PresetMainText(name); !text.empty()) {
            il.PendingTextName = text;
            auto* it = new QListWidgetItem(Q(name), LBpreset);
            it->setData(Qt::UserRole, PresetTestament(name) & 127);
        }
    }
    const bool noneAdded = LBpreset->count() == 0;
    if (noneAdded && LBorgtexts->count() == 0) {
        // Nothing could ever be shown: the start-up ends after this message.
        ShowError("No interlinear text found!");
        return;
    }
    if (noneAdded) {
        LBpreset->addItem(QStringLiteral("Default"));
        LBpreset->setCurrentRow(0);
        Settings.PendingPreset = "Default";
        // Its file exists from now on, as one the user added.
        if (PresetFileState("Default") == TPresetState::Missing) AtomicWriteFile(UserPresetPath("Default"), "");
        // Row 0 exists here: the case of no presets and no texts has already returned.
        LBorgtexts->setCurrentRow(0);
        il.PendingTextName = S(LBorgtexts->item(0)->text());
        SelectMainText();
        ShowError("No presets found!");
    }
    BuildPresetMenu(PresetNames());
    CBautoload->setChecked(Settings.PendingAutoPresetLoad);
    FillAutoPresetCombos();
}

void TfrmSettings::FillAutoPresetCombos() {
    const TFlagScope<bool> filling(filling_, true);
    const std::vector<std::string> names = PresetNames();
    // Both boxes are filled before either pending name is looked at, and they start without a
    // selection, so an empty pending name shows as an empty box.
    for (QComboBox* box : {CBpresetNT, CBpresetOT}) {
        box->clear();
        for (const std::string& n : names) box->addItem(Q(n));
        box->setCurrentIndex(-1);
    }
    auto fill = [&](QComboBox* box, std::string& pending) {
        // The name takes the preset list's spelling: the testament switch
        // compares it exactly with the preset in effect, which has that spelling.
        for (int i = 0; i < box->count(); ++i)
            if (EqualsNoCase(S(box->itemText(i)), pending)) {
                box->setCurrentIndex(i);
                pending = S(box->itemText(i));
            }
        // A pending name whose preset no longer leads to a text is replaced by the first preset in
        // the list. An empty name stays empty, meaning no preset for that testament.
        if (!pending.empty() && PresetMainText(pending).empty() && !names.empty()) {
            pending = names.front();
            box->setCurrentIndex(0);
        }
    };
    fill(CBpresetNT, Settings.PendingNTPreset);
    fill(CBpresetOT, Settings.PendingOTPreset);
}

// Reads the current row's preset into the pending copies and shows it; nothing is in effect until
// ApplySettings. When the preset leads to no text, the lists are emptied and OK is disabled, while
// PendingPreset still names the row.
void TfrmSettings::SelectPreset(bool withWindowOptions) {
    QListWidgetItem* it = LBpreset->currentItem();
    if (!it || !IntLin) return;
    TintLin& il = *IntLin;
    Settings.PendingPreset = S(it->text());
    const TPresetState state = PresetFileState(Settings.PendingPreset);
    if (state != TPresetState::Ok) ShowMessage(PresetStateMessage(Settings.PendingPreset, state));
    const std::string text = state == TPresetState::Ok ? PresetMainText(Settings.PendingPreset) : std::string();
    QAction* del = findChild<QAction*>(QStringLiteral("PresetDelete"));
    // Deleting the preset in effect would be undone by the next save.
    if (del) del->setEnabled(!EqualsNoCase(Settings.PendingPreset, Settings.ActivePreset));
    if (!text.empty()) {
        // Set before the lists are touched. SelectMainText further down then finds the name
        // unchanged and keeps the lines read from the preset; otherwise it would cut them back to
        // the main line.
        il.PendingTextName = text;
        il.PendingTextDir = il.PendingTextFolder();
        {
            // If the store already holds this preset it is used as it is and left open. Otherwise
            // the open one is closed first, and the scope opens the chosen one for this block.
            std::optional<TPresetStoreScope> store;
            if (!PresetStore.IsOpen() || PresetStore.Name() != Settings.PendingPreset) {
                if (PresetStore.IsOpen()) ClosePresetStore();
                store.emplace(Settings.PendingPreset, false);
            }
            if (PresetStore.IsOpen()) ReadPreset(PresetStore.Ini(), withWindowOptions);
        }
        // A preset without lines still shows its main list.
        if (il.PendingLines.Line(0).FileName.empty()) il.PendingLines.Line(0).FileName = text + ".wl0";
        // With no sublinear lines the main line is the only one that can be seen, so it is shown
        // whatever the preset says.
        il.PendingLines.Line(0).Visible = il.PendingLines.Line(0).Visible || il.PendingLines.Count() <= 1;
        LoadSublinearLines(false);
        SelectTextInList();
        SelectMainText();
        FillSelectedLines();
        MainTextValid = true;
    } else {
        LBorgtexts->setCurrentRow(-1);
        LBorgtexts->clearSelection();
        CLBselected->clear();
        ListBox4->clear();
        il.PendingTextName.clear();
        MainTextValid = false;
    }
    SetOkEnabled();
}

void TfrmSettings::AddPreset() {
    std::string name;
    // False means the user gave no name; nothing has been changed by then.
    if (!gfx::TheDialogs().AskName(QStringLiteral("New PreSet"), ListOrigin(LBpreset), name)) return;
    // A name already listed is chosen, never emptied.
    if (SelectPresetByName(name)) {
        SelectPreset(false);
        return;
    }
    if (!IsSafePresetName(name)) return;
    if (!AtomicWriteFile(UserPresetPath(name), "")) {
        ShowMessage("Write Error " + UserPresetPath(name));
        return;
    }
    auto* it = new QListWidgetItem(Q(name), LBpreset);
    it->setData(Qt::UserRole, 0);
    LBpreset->setCurrentItem(it);
    // The new file is empty, so this reads no text name and falls back on the pending one. The
    // first main text is chosen right after, so a new preset starts from that text with the main
    // line alone, unless it was already the pending text.
    SelectPreset(false);
    if (LBorgtexts->count() > 0) {
        LBorgtexts->setCurrentRow(0);
        SelectMainText();
    }
    // Known only now that the text is chosen; the item was added with 0 as a placeholder.
    it->setData(Qt::UserRole, TextTestament(IntLin->PendingTextName) & 127);
    // Its file exists from now on, whether the dialog ends with OK or Cancel.
    BuildPresetMenu(PresetNames());
    FillAutoPresetCombos();
}

void TfrmSettings::DeletePreset() {
    int index = LBpreset->currentRow();
    if (index < 0) index = LBpreset->count() - 1;
    // The last remaining preset is never deleted, so row 0 exists for the selection afterwards.
    // The preset in effect is refused too, since the next save would write its file again.
    if (LBpreset->count() > 1 && index >= 0) {
        const std::string name = S(LBpreset->item(index)->text());
        if (EqualsNoCase(name, Settings.ActivePreset)) return;
        if (IsSafePresetName(name)) {
            std::error_code ec;
            // A file that stays (the user was told) stays listed, as it stays on disk.
            if ((fs::exists(UserPresetPath(name), ec) || fs::is_symlink(UserPresetPath(name), ec)) &&
                !DeleteFileChecked(UserPresetPath(name)))
                return;
        }
        // The file is gone at once, so no name in effect may still point at it:
        // Cancel would otherwise leave the testament switch loading a missing preset.
        for (std::string* n : {&Settings.PendingNTPreset, &Settings.PendingOTPreset, &Settings.ActiveNTPreset,
                               &Settings.ActiveOTPreset})
            if (EqualsNoCase(*n, name)) n->clear();
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete LBpreset->takeItem(index);
        LBpreset->setCurrentRow(0);
        SelectPreset(false);
        BuildPresetMenu(PresetNames());
    }
    FillAutoPresetCombos();
}

// Testament 3 sets both names, 1 the New and 2 the Old Testament's, and 0 neither. The boxes are
// refilled afterwards because they do not follow the pending names by themselves.
void TfrmSettings::TakeAutoPreset(const std::string& name, int testament) {
    if (testament == 1 || testament == 3) Settings.PendingNTPreset = name;
    if (testament == 2 || testament == 3) Settings.PendingOTPreset = name;
    FillAutoPresetCombos();
}

namespace {

// What apply puts back when the new text cannot be loaded.
struct TAppliedState {
    // Values, not references: ApplyPendingSettings overwrites the originals right after the
    // snapshot is taken.
    std::string TextName, TextDir, Preset, NT, OT;
    bool AutoLoad = true;
    TWl Lines;
    TViewOptions Options;
};

} // namespace

// The order matters throughout: save the old preset, collect the dialog's edits, take the
// snapshot, make the pending copies current, save the new preset, load the text. False means there
// was nothing to apply to, or the new text could not be loaded; the windows and menus are
// refreshed in the latter case as well.
bool TfrmSettings::ApplySettings(bool) {
    if (!IntLin || !FrmVLKMain) return false;
    TintLin& il = *IntLin;
    TIntLinWin* win = FrmVLKMain->IntLinWin;
    // Holds for the whole function, so the window is not painted while its text and lines are
    // being exchanged.
    const TFlagScope<bool> noPaint(win->PaintReady, false);
    const TFlagScope<std::uint8_t> applying(AppInfo.ApplyingSettings, std::uint8_t{1});
    toldPresets.clear();
    // Compared before ApplyPendingSettings makes the two names equal.
    const bool changed = il.PendingTextName != il.TextName;
    for (TFocusFrame* f : {&Focus.ClickFrame, &Focus.HoverFrame}) {
        f->Enabled = 0;
        f->Drawn = 0;
        f->DrawNow = 0;
    }
    // Interlinear results of another main text go, with the windows that edit them.
    const bool resultsDropped = SearchFormsBeforeSettings(changed);
    // The preset in effect keeps its last state.
    {
        // ActivePreset still names the old preset here. If its file is damaged it is not written
        // over; the store is just closed.
        TPresetStoreScope store(Settings.ActivePreset, false);
        if (store.IsOpen() && PresetFileState(Settings.ActivePreset) != TPresetState::Damaged)
            WritePreset(PresetStore.Ini(), true);
        else if (store.IsOpen())
            ClosePresetStore();
    }
    WriteSettings(false);
    il.WriteEditInfo();
    // The font grid, line ticks and note folders hold edits that so far exist only in the widgets.
    // They must be collected before ApplyPendingSettings passes the pending copies on.
    TakeFontGrid();
    TakeVisibleFlags();
    KeepStrongNoteFolders(StrongFolderTicks());
    il.ReadEditInfo();

    const TAppliedState before{il.TextName, il.TextDir, Settings.ActivePreset, Settings.ActiveNTPreset,
                               Settings.ActiveOTPreset, Settings.AutoPresetLoad, il.Lines, il.Options};
    // Taken before the load, so that the reader is brought back to the same passage afterwards.
    const TVerseRef passage = win->PassageRef;
    ApplyPendingSettings();
    BuildPresetMenu(PresetNames());
    {
        // ActivePreset now names the chosen preset, so this second write stores the new state in
        // that file, from which it is read again below.
        TPresetStoreScope store(Settings.ActivePreset, false);
        if (store.IsOpen()) WritePreset(PresetStore.Ini(), false);
    }
    WriteSettings(false);
    if (SearchEngine) SearchEngine->ResizeHitMap(resultsDropped);

    bool ok = false;
    try {
        TPresetStoreScope store(Settings.ActivePreset, false);
        if (store.IsOpen()) ReadPreset(PresetStore.Ini(), true);
        ok = LoadOriginalText();
        if (!ok) {
            // The old text stays: its copies are put back and reloaded.
            il.PendingTextName = before.TextName;
            il.PendingTextDir = before.TextDir;
            il.PendingLines = before.Lines;
            il.PendingOptions = before.Options;
            Settings.PendingPreset = before.Preset;
            Settings.PendingNTPreset = before.NT;
            Settings.PendingOTPreset = before.OT;
            Settings.PendingAutoPresetLoad = before.AutoLoad;
            LoadOriginalText();
        }
        UpdateStatusCaption();
        ApplyPendingSettings();
        Settings.StartPassage[0] = passage;
        ShowStartPassage();
        FindTranslations();
        SetupTranslations();
    } catch (const std::exception& e) {
        // An exception is reported but does not leave the function, so the steps below still close
        // the dialog and rebuild the menus.
        ShowError(std::string("The settings could not be applied: ") + e.what());
        ok = false;
    }
    RefreshSearchForms();
    if (FrmSubList) FrmSubList->ApplyColors();
    // ApplyingSettings is still set at this point, which keeps hideEvent from resetting the note
    // folder ticks.
    hide();
    CopyCheckedLines();
    FrmVLKMain->SyncViewActions();
    FrmVLKMain->BuildTranslationMenu();
    BuildPresetMenu(PresetNames());
    UpdateLineActions();
    ResetCountRange();
    BuildStrongFolderMenu();
    if (FrmSNote) FrmSNote->ResetView();
    return ok;
}

void TfrmSettings::OKClick() {
    // The result is not needed: after a failed load the earlier text is back, and the passage is
    // shown from it by the same calls.
    ApplySettings(true);
    if (!FrmVLKMain) return;
    FrmVLKMain->SwitchTestamentPreset(true);
    FrmVLKMain->ShowPassage(3, true, true);
    FrmVLKMain->RefitDockPanels();
}

// Nothing is undone here. The pending copies may stay edited until FormShow or LoadPresetByName
// reverts them.
void TfrmSettings::CancelClick() { hide(); }

// --- colours

void TfrmSettings::SetColorHeaders() {
    StringGrid3->setColumnCount(3);
    StringGrid3->setRowCount(ColorCount);
    StringGrid3->setHorizontalHeaderLabels({QStringLiteral("Object Name"), QStringLiteral("Color"), QStringLiteral("Default")});
    StringGrid3->setColumnWidth(0, 300);
    StringGrid3->setColumnWidth(1, 100);
    StringGrid3->setColumnWidth(2, 50);
    StringGrid3->verticalHeader()->hide();
}

// May be called again at any time: setItem deletes the cell's earlier item, so each new choice of
// colour simply refills the grid.
void TfrmSettings::FillColorNames() {
    for (int i = 0; i < ColorCount; ++i) {
        auto* name = new QTableWidgetItem(Q(Settings.ColorNames[i]));
        auto* c = new QTableWidgetItem;
        c->setBackground(gfx::ToQColor(Settings.EditColors[i]));
        auto* d = new QTableWidgetItem;
        d->setBackground(gfx::ToQColor(Settings.DefaultColors[i]));
        StringGrid3->setItem(i, 0, name);
        StringGrid3->setItem(i, 1, c);
        StringGrid3->setItem(i, 2, d);
    }
}

// The colour column opens the chooser, the default column copies the default back, and a click on
// the name does nothing. Only EditColors changes.
void TfrmSettings::ColorCellClicked(int row, int column) {
    if (row < 0 || row >= ColorCount) return;
    if (column == 1) {
        // A copy, used both as the chooser's starting colour and for its answer, so a cancelled
        // choice leaves EditColors as it was.
        std::uint32_t c = Settings.EditColors[row];
        if (!gfx::TheDialogs().ChooseColor(c, this)) return;
        Settings.EditColors[row] = c;
    } else if (column == 2) {
        Settings.EditColors[row] = Settings.DefaultColors[row];
    } else {
        return;
    }
    FillColorNames();
}

// ---------------------------------------------------------------------------
// The preset menu and loading a preset by name

void BuildPresetMenu(const std::vector<std::string>& names) {
    if (!FrmVLKMain || FrmVLKMain->Menus.size() < 6) return;
    QMenu* menu = FrmVLKMain->Menus[5];
    menu->clear();
    // clear() deletes only actions the menu owns. These belong to the main window and would pile
    // up with each rebuild.
    for (QAction* a : PresetActions()) delete a;
    for (std::size_t i = 0; i < names.size(); ++i) {
        QString caption = Q(names[i]);
        // A single '&' marks a shortcut letter in a menu, so "A&B" is written "A&&B" to be shown
        // as it is. The unchanged name is kept in the action's data, from which it is read back.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* a = new QAction(caption, FrmVLKMain);
        a->setObjectName(Q("preset_" + names[i]));
        a->setData(Q(names[i]));
        a->setCheckable(true);
        // The name is handed over as a string of its own, because loading the preset rebuilds this
        // menu and deletes the action.
        QObject::connect(a, &QAction::triggered, FrmVLKMain, [a] { preSetClick(S(a->data().toString())); });
        a->setProperty("vlkPreset", true);
        menu->addAction(a);
    }
    menu->menuAction()->setVisible(!names.empty() && !Settings.NonInterlinearMode);
    CheckActivePresetItem();
}

void CheckActivePresetItem() {
    if (!FrmVLKMain || FrmVLKMain->Menus.size() < 6) return;
    // In the menu's order: of two names equal but for case, the first shown is ticked.
    QList<QAction*> actions;
    for (QAction* a : FrmVLKMain->Menus[5]->actions())
        if (a->property("vlkPreset").toBool()) actions.push_back(a);
    std::vector<std::string> names;
    for (QAction* a : actions) names.push_back(S(a->data().toString()));
    const int active = ActivePresetIndex(names, Settings.ActivePreset);
    // At most one item ends up ticked, and none when the active preset is not listed. setChecked
    // does not send triggered, so no preset is loaded by it.
    for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == active);
}

void preSetClick(const std::string& caption) {
    // Events still waiting, such as the repaint after the menu closes, are handled before the load
    // keeps the event loop busy.
    QCoreApplication::processEvents();
    // A choice from the menu is answered every time, not once like the automatic switch.
    toldPresets.erase(ToLowerAscii(caption));
    LoadPresetByName(caption, true);
    // The click flipped the item's own tick; a load that did not happen (a
    // missing file, a load already running) must not leave it there.
    CheckActivePresetItem();
}

void LoadPresetByName(const std::string& name, bool setTranslations) {
    // A call that arrives while another load is running returns at once, without showing a
    // passage.
    if (!frmSettings || !FrmVLKMain || vlk::PresetLoadRunning || name.empty()) return;
    // A preset that is not loaded still leaves the passage asked for on the screen.
    const TPresetState state = PresetFileState(name);
    if (state != TPresetState::Ok) {
        // insert reports true only for a name not yet in the set, so the message appears once per
        // preset, in whatever letter case it is asked for. ApplySettings empties the set.
        if (toldPresets.insert(ToLowerAscii(name)).second) ShowMessage(PresetStateMessage(name, state));
        FrmVLKMain->ShowPassage(2, true, setTranslations);
        return;
    }
    const std::vector<std::string> names = frmSettings->PresetNames();
    // The file is there but the dialog does not list it, so there is no row to select; the passage
    // is shown with the preset in effect.
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsNoCase(n, name); })) {
        FrmVLKMain->ShowPassage(2, true, setTranslations);
        return;
    }
    {
        const TFlagScope<bool> running(vlk::PresetLoadRunning, true);
        FrmVLKMain->DPanel_Int->SetCaption(QStringLiteral("interlinear loading..."));
        // repaint draws at once. An ordinary update would wait for the event loop, which gets no
        // turn before the load is over.
        FrmVLKMain->DPanel_Int->repaint();
        FrmVLKMain->HideEditingWindows();
        Focus.EraseFocusFrame();
        Focus.KeyFocusOn = 0;
        // Start from the copies in effect: an edit left in the dialog is not applied here.
        RevertPendingSettings();
        frmSettings->SelectPresetByName(name);
        const std::string chosen = name;
        // Done before ApplySettings, so the preset is also recorded as the automatic choice for
        // the testaments its text covers. A text of unknown coverage leaves both names as they
        // were.
        frmSettings->TakeAutoPreset(chosen, frmSettings->PresetTestament(chosen));
        frmSettings->SelectPreset(false);
        for (QAction* a : PresetActions()) a->setChecked(S(a->data().toString()) == name);
        frmSettings->ApplySettings(true);
        FrmVLKMain->IntLinWin->ShowNoTextNotice(false);
        FrmVLKMain->ShowPassage(2, true, setTranslations);
        FrmVLKMain->RefitDockPanels();
    }
    // Stands outside the block so that PresetLoadRunning has been reset; a passage replayed while
    // it was still set could not load a preset of its own.
    FrmVLKMain->ReplayPendingGoto();
}

void AddSublinearByName(const std::string& name) {
    if (!frmSettings || !FrmVLKMain) return;
    // A name that is refused, as a duplicate or because the list is full, adds nothing, yet the
    // settings are applied and the passage shown just the same.
    frmSettings->AddAvailableLine(name, true);
    {
        const TFlagScope<std::uint8_t> applying(AppInfo.ApplyingSettings, std::uint8_t{1});
        frmSettings->ApplySettings(true);
    }
    FrmVLKMain->ShowPassage(3, true, true);
}

} // namespace vlk
