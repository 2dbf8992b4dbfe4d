// The settings dialog's "Fonts" and "Comments/Notes" tabs: line, translation
// and note fonts with their spacings per output target, and the note folders.
//
// What is easy to get wrong:
// - Filling the font grid writes nothing back; only a confirmed font dialog
//   changes a font, and typed cells are taken over before the target changes
//   (and when the settings are applied), so no typed value is lost.
// - Sizes are shown in points at 96 pixels per inch, as fonts are laid out.
#include "shell/ufSettings.h"

#include "editing/UfSnote.h"

#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Colors.h"
#include "platform/qt/DialogServices.h"
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "shell/UApplySettings.h"
#include "shell/UMainSettings.h"
#include "shell/UPresets.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/UConvert.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vlk {

namespace fs = std::filesystem;

namespace {

// Both caps count over the two scans of ScanNoteFolders together. Own folders are entered first,
// so foreign databases get the places that are left.
constexpr int kMaxVerseNoteFolders = 31;
constexpr int kMaxStrongNoteFolders = 21;
const QColor kHeaderFill(0xEA, 0xEA, 0xEA);

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Names that differ in case alone are ordered by their raw bytes, so "Mine.N" comes before
// "mine.N" on each run. Equal results here would let std::sort place them in either order.
bool LessNoCase(const std::string& a, const std::string& b) {
    const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
    return la != lb ? la < lb : a < b;
}

// Directory iteration gives no fixed order, so the names are sorted before they are returned.
// ScanNoteFolders depends on this, since it reads meaning from the first and second file. A folder
// that cannot be opened yields an empty list.
std::vector<std::string> Entries(const std::string& dir, bool folders) {
    std::vector<std::string> r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        // An entry whose type cannot be read counts as neither folder nor file and is skipped,
        // because the error-code overloads return false then.
        if (folders ? !e.is_directory(ec) : !e.is_regular_file(ec)) continue;
        r.push_back(e.path().filename().string());
    }
    std::sort(r.begin(), r.end(), LessNoCase);
    return r;
}

// "?000??.*": six characters, "000" in the middle, then an extension.
bool IsBlockFile(const std::string& f) {
    // The first dot must stand at index 6, which also keeps the compare in range for short names.
    // "G00012.x" passes; "G0012.x" fails because its dot is at 5.
    const std::size_t dot = f.find('.');
    return dot == 6 && f.compare(1, 3, "000") == 0;
}

// The line's example drawn by the renderer in the line's own font.
class FontExampleDelegate : public QStyledItemDelegate {
public:
    // The dialog is made the parent because a table view does not take ownership of a delegate set
    // for a column.
    explicit FontExampleDelegate(TfrmSettings* d) : QStyledItemDelegate(d) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int L = index.row();
        // The two rows after the lines, Translation and Notes, have no entry in PendingLines. They
        // take the standard painting, which uses the text, font and colour that FillFontGrids put
        // into the item.
        if (index.column() != 3 || !IntLin || !RenderTxt || L >= IntLin->PendingLines.Count()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const Tsubl& line = IntLin->PendingLines.Line(L);
        const TslFont& f = line.Fonts[std::clamp(frmSettings ? frmSettings->FontTarget : 0, 0, 2)];
        // Drawn into an image of the cell: the sample never spills into its neighbours.
        const QRect q = option.rect;
        QImage img(q.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background must be filled before the sample is
        // drawn.
        img.fill(Qt::white);
        {
            // The inner block ends this painter before the finished image is copied into the cell.
            QPainter ip(&img);
            gfx::Canvas canvas(&ip);
            TRenderTxt& r = *RenderTxt;
            // The renderer is a shared object, so its canvas, direction and character map are kept
            // here and put back after the sample is drawn. The canvas matters most: it is local to
            // this block, and the renderer would otherwise hold a pointer to a destroyed object.
            gfx::Canvas* oldCanvas = r.canvas;
            const std::uint8_t oldRtl = r.rightToLeft;
            const TCharMapList* oldMap = r.charMap;
            r.canvas = &canvas;
            r.SetTextClr(f.Color);
            r.SetScratchFont(f.Name, f.Height, 0);
            r.SelectScratchFont(0, 0);
            r.rightToLeft = line.RightToLeft ? 1 : 0;
            r.ResetTagState();
            const std::string sample = FontExampleText(line.CharTableText1);
            std::u16string text;
            if (line.Remap > 0) {
                // Character maps run parallel to the pending lines, so the row number selects
                // both.
                r.charMap = &IntLin->PendingCharMaps[L];
                text = r.CharMapToShown(sample);
            } else {
                // Without a remap each byte becomes one UTF-16 unit, which fits the plain ASCII
                // letters of the Latin sample.
                text = std::u16string(sample.begin(), sample.end());
            }
            const gfx::Rect rect{0, 0, q.width(), q.height()};
            int width = 0;
            // The renderer draws at the baseline: below the top margin by the font's height, inside the cell.
            const int baseline = std::min(q.height() - 3, 3 + std::abs(f.Height));
            // In a cell 30 pixels high, a font height of -16 gives baseline 19, while -40 would
            // give 43 and is held at 27. Right-to-left lines start 5 pixels inside the right edge,
            // the others 5 pixels inside the left.
            r.DrawLine(line.RightToLeft ? q.width() - 5 : 5, baseline, rect, text, width);
            r.canvas = oldCanvas;
            r.rightToLeft = oldRtl;
            r.charMap = oldMap;
        }
        p->drawImage(q.topLeft(), img);
    }
};

} // namespace

std::string FontExampleText(const std::string& charTableText1) {
    return charTableText1.empty() ? std::string(LatinFontSample) : charTableText1;
}

TNoteFolders ScanNoteFolders(const std::string& programFolder, const std::string& noteDatabaseFolder) {
    TNoteFolders r;
    // Once a list is full, further folders are dropped without a message.
    auto add = [](std::vector<TNoteFolder>& list, std::size_t cap, TNoteFolder f) {
        if (list.size() < cap) list.push_back(std::move(f));
    };
    for (const std::string& d : Entries(programFolder, true)) {
        // At least one character must stand before the extension, so "A.N" is accepted and a
        // folder named just ".N" is passed over. The size test also keeps the index of the dot
        // from running below zero.
        if (d.size() < 3 || d[d.size() - 2] != '.') continue;
        const char ext = static_cast<char>(std::toupper(static_cast<unsigned char>(d.back())));
        // The stored name loses its extension: "Mine.n" becomes "Mine" with kind 'N'. Block size 0
        // marks that no block size was read, as own folders have none.
        if (ext == 'N') add(r.Verse, kMaxVerseNoteFolders, {d.substr(0, d.size() - 2), 'N', 0});
        if (ext == 'S') add(r.Strong, kMaxStrongNoteFolders, {d.substr(0, d.size() - 2), 'S', 0});
    }
    // Without a note-database folder the result still holds the program's own folders.
    if (noteDatabaseFolder.empty() || !DirExistsNoCase(noteDatabaseFolder)) return r;
    const std::string base = WithTrailingSlash(ResolvePath(noteDatabaseFolder));
    for (const std::string& d : Entries(base, true)) {
        // The size test comes first so that the suffix compare and the look at the second
        // character stay in range. "AB00" goes on as database "AB"; "A00" and "X100" are left out
        // by the digit test that follows.
        if (d.size() <= 2 || d.compare(d.size() - 2, 2, "00") != 0) continue;
        if (std::isdigit(static_cast<unsigned char>(d[1]))) continue;
        std::vector<std::string> files;
        for (const std::string& f : Entries(base + d, false))
            if (IsBlockFile(f)) files.push_back(f);
        // A folder with a fitting name but no block file is not taken as a database.
        if (files.empty()) continue;
        // The files are sorted, so this is the letter of the lowest block file. It alone decides
        // the kind for the whole folder, whatever letters the later files have.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(files[0][0])));
        const std::string name = d.substr(0, d.size() - 2);
        if (c == 'G' || c == 'H') {
            add(r.Strong, kMaxStrongNoteFolders, {name, c, 0});
        } else if (c != 'T') {
            int size = 0;
            if (files.size() >= 2) {
                // IsBlockFile has assured six characters before the dot, so five can be taken
                // here, and five digits cannot overflow std::stoi. A second file "C00025.x" gives
                // 25; "C000AB.x" is not all digits, leaves 0 and so ends as 50.
                const std::string digits = files[1].substr(1, 5);
                if (std::all_of(digits.begin(), digits.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
                    size = std::stoi(digits);
            }
            // A block size that is no number above 0 would divide by nothing later.
            add(r.Verse, kMaxVerseNoteFolders, {name, c, size > 0 && size <= 255 ? size : 50});
        }
    }
    return r;
}

// ---------------------------------------------------------------------------

void TfrmSettings::BuildFontsTab(QWidget* tab) {
    TabControl1 = new QTabBar(tab);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // The order of the tabs is the output target: RefreshFontGrids takes the tab index as
    // FontTarget, which then indexes the fonts and spacings of each line. Moving a tab would show
    // and store values under another target.
    for (const char* t : {"Screen", "Print preset A", "Print preset B"}) TabControl1->addTab(QString::fromLatin1(t));
    TabControl1->setGeometry(4, 4, 400, 26);
    StringGrid1 = new QTableWidget(tab);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(4, 32, 550, 220);
    StringGrid1->setColumnCount(6);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Text "), QStringLiteral("font name"), QStringLiteral("font height"),
                                            QStringLiteral("font example"), QStringLiteral("UpSpc"), QStringLiteral("DwnSpc")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 110);
    StringGrid1->setColumnWidth(1, 100);
    StringGrid1->setColumnWidth(2, 70);
    StringGrid1->setColumnWidth(3, 160);
    StringGrid1->setColumnWidth(4, 50);
    StringGrid1->setColumnWidth(5, 50);
    // Column 3 holds no text for the lines; the delegate draws their sample from the pending line
    // itself.
    StringGrid1->setItemDelegateForColumn(3, new FontExampleDelegate(this));
    StringGrid1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    StringGrid2 = new QTableWidget(4, 2, tab);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setGeometry(4, 258, 250, 110);
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->setColumnWidth(0, 140);
    // FillFontGrids and TakeFontGrid address these rows by number, so a new order here has to be
    // repeated in both.
    const char* labels[] = {"Int Top VSpace", "int Bottom VSpace", "int Vs# Height", "int Space Width"};
    for (int r = 0; r < 4; ++r) {
        auto* it = new QTableWidgetItem(QString::fromLatin1(labels[r]));
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(kHeaderFill);
        StringGrid2->setItem(r, 0, it);
    }
    BitBtn4 = new QPushButton(QStringLiteral("Reset fonts"), tab);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setToolTip(QStringLiteral("Reset font settings to default"));
    BitBtn4->setGeometry(270, 258, 110, 28);

    // A click is reported before the current tab changes, so TakeFontGrid still stores the typed
    // values under the old FontTarget. Both connections are made after the grids exist, because
    // adding the first tab already changes the current index.
    connect(TabControl1, &QTabBar::tabBarClicked, this, [this](int) { TakeFontGrid(); });
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int) { RefreshFontGrids(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TfrmSettings::FontCellClicked);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmSettings::ResetFonts);
}

// FontTarget changes here before the refill overwrites the cells. Typed values that should survive
// must therefore be taken with TakeFontGrid beforehand.
void TfrmSettings::RefreshFontGrids() {
    if (!TabControl1) return;
    FontTarget = std::max(0, TabControl1->currentIndex());
    FillFontGrids(FontTarget);
}

void TfrmSettings::FillFontGrids(int t) {
    if (!IntLin || t < 0 || t > 2) return;
    const TWl& w = IntLin->PendingLines;
    const QString values[] = {QString::number(w.Layout.dyFirst[t]), QString::number(w.Layout.dyLast[t]),
                              QString::number(ItemHeightEdit[2][t]), QString::number(w.Layout.spcWdth[t])};
    for (int r = 0; r < 4; ++r) StringGrid2->setItem(r, 1, new QTableWidgetItem(values[r]));

    const int n = w.Count();
    StringGrid1->clearContents();
    // The rows are the lines in order, then Translation, then Notes: with 3 lines they are rows 3
    // and 4. TakeFontGrid and FontCellClicked count on the same layout.
    StringGrid1->setRowCount(n + 2);
    auto cell = [&](int row, int col, const QString& text, bool editable) {
        auto* it = new QTableWidgetItem(text);
        it->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (col == 0) it->setBackground(kHeaderFill);
        StringGrid1->setItem(row, col, it);
    };
    for (int L = 0; L < n; ++L) {
        const Tsubl& s = w.Line(L);
        const TslFont& f = s.Fonts[t];
        // A line without an Id is labelled with its file name up to the first dot, or with the
        // whole name when it has no dot.
        cell(L, 0, Q("int  " + (s.Id.empty() ? s.FileName.substr(0, s.FileName.find('.')) : s.Id)), false);
        cell(L, 1, Q(f.Name), false);
        // The points are for display. This cell cannot be edited and TakeFontGrid does not read
        // it, so rounding in the shown size does not reach the stored height.
        cell(L, 2, QString::number(gfx::PointsFromHeight(f.Height)), false);
        cell(L, 3, QString(), false);
        cell(L, 4, QString::number(f.dyH), true);
        cell(L, 5, QString::number(f.dyL), true);
    }
    const TTrnFont& tr = TranslationFontsEdit[t];
    const TTrnFont& no = NoteFontsEdit[t];
    int row = n;
    for (const auto& [label, f] : {std::pair<const char*, const TTrnFont*>{"tn  Translation", &tr}, {"tn  Notes", &no}}) {
        cell(row, 0, QString::fromLatin1(label), false);
        cell(row, 1, Q(f->Name.str()), false);
        cell(row, 2, QString::number(gfx::PointsFromHeight(f->Height)), false);
        cell(row, 3, Q(LatinFontSample), false);
        QFont font(Q(f->Name.str()));
        // Heights may be negative, and Qt refuses a pixel size of 0 or less, hence the absolute
        // value with a floor of 1.
        font.setPixelSize(std::max(1, std::abs(f->Height)));
        StringGrid1->item(row, 3)->setFont(font);
        StringGrid1->item(row, 3)->setForeground(gfx::ToQColor(f->Color));
        // Translation and notes have a single spacing, LineSpace, shown in the last column; the
        // cell before it stays empty and locked.
        cell(row, 4, QString(), false);
        cell(row, 5, QString::number(f->LineSpace), true);
        ++row;
    }
    FontEditRow = -1;
}

// Copies the typed spacings of both grids into the pending copies, under FontTarget and not under
// the tab now selected. Font names, heights and colours are left alone, as FontCellClicked stores
// those itself.
void TfrmSettings::TakeFontGrid() {
    if (!IntLin) return;
    const int t = FontTarget;
    TWl& w = IntLin->PendingLines;
    const int n = w.Count();
    auto value = [](QTableWidget* g, int row, int col) {
        const QTableWidgetItem* it = g->item(row, col);
        // A cell without an item counts as 0.
        return it ? StrValueB(S(it->text())) : 0;
    };
    // A different row count means the grid was filled for another set of lines, or not yet. Taking
    // it would put spacings on the wrong lines, so nothing is stored, not even from the small
    // grid.
    if (StringGrid1->rowCount() != n + 2) return;
    for (int L = 0; L < n; ++L) {
        w.Line(L).Fonts[t].dyH = value(StringGrid1, L, 4);
        w.Line(L).Fonts[t].dyL = value(StringGrid1, L, 5);
    }
    TranslationFontsEdit[t].LineSpace = value(StringGrid1, n, 5);
    NoteFontsEdit[t].LineSpace = value(StringGrid1, n + 1, 5);
    w.Layout.dyFirst[t] = value(StringGrid2, 0, 1);
    w.Layout.dyLast[t] = value(StringGrid2, 1, 1);
    ItemHeightEdit[2][t] = value(StringGrid2, 2, 1);
    w.Layout.spcWdth[t] = value(StringGrid2, 3, 1);
}

void TfrmSettings::FontCellClicked(int row, int column) {
    // Columns 4 and 5 are the spacings, which are typed in place and open no font dialog.
    if (!IntLin || column > 3 || row < 0) return;
    TWl& w = IntLin->PendingLines;
    const int n = w.Count();
    const int t = FontTarget;
    gfx::FontChoice choice;
    if (row < n) {
        const TslFont& f = w.Line(row).Fonts[t];
        choice = {f.Name, f.Height, static_cast<std::uint32_t>(f.Color), false, false};
    } else if (row == n || row == n + 1) {
        const TTrnFont& f = row == n ? TranslationFontsEdit[t] : NoteFontsEdit[t];
        choice = {f.Name.str(), f.Height, static_cast<std::uint32_t>(f.Color), false, false};
    } else {
        return;
    }
    FontEditRow = row;
    // Typed spacings survive the refill below.
    TakeFontGrid();
    // A cancelled dialog leaves the font and the grid as they were, though the spacings typed
    // before the click are already stored.
    if (!gfx::TheDialogs().ChooseFont(choice, this)) return;
    if (row < n) {
        TslFont& f = w.Line(row).Fonts[t];
        f.Name = choice.Name;
        f.Height = choice.Height;
        f.Color = choice.Color;
    } else {
        TTrnFont& f = row == n ? TranslationFontsEdit[t] : NoteFontsEdit[t];
        f.Name = choice.Name;
        f.Height = choice.Height;
        f.Color = choice.Color;
    }
    FillFontGrids(t);
}

void TfrmSettings::ResetFonts() {
    const std::string& name = Settings.PendingPreset;
    // The name is checked before a path is built from it, and the factory file must exist before
    // anything is opened.
    if (!IsSafePresetName(name) || !FileExistsNoCase(FactoryPresetPath(name))) {
        ShowMessage("Default.ini/" + name + ".pre could not be found.");
        return;
    }
    {
        // The inner block closes the preset store before the grids are refilled. If it does not
        // open, no layout is read and the refill shows the pending values again. Spacings typed
        // but not yet taken are lost in that refill.
        TPresetStoreScope store(name, true);
        if (store.IsOpen()) ReadLineLayout(PresetStore.Ini());
    }
    RefreshFontGrids();
}

// ---------------------------------------------------------------------------

void TfrmSettings::BuildNotesTab(QWidget* tab) {
    auto label = [&](const char* text, int x) {
        auto* l = new QWidget(tab);
        l->setGeometry(x, 4, 1, 1);
        auto* cap = new QPushButton(QString::fromLatin1(text), tab);
        cap->setFlat(true);
        cap->setEnabled(false);
        cap->setGeometry(x, 2, 200, 18);
    };
    label("Verse-Notes", 8);
    label("Strong-Notes", 280);
    LBnotes = new QListWidget(tab);
    LBnotes->setObjectName(QStringLiteral("LBnotes"));
    LBnotes->setGeometry(8, 22, 260, 340);
    CheckListBox1 = new QListWidget(tab);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(280, 22, 260, 340);
    auto* newVerse = new QAction(QStringLiteral("&New Verse Note"), LBnotes);
    newVerse->setObjectName(QStringLiteral("NewVerseNote"));
    LBnotes->addAction(newVerse);
    // With this policy Qt builds the context menu from the actions added to the list, so no menu
    // is created by hand.
    LBnotes->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* newStrong = new QAction(QStringLiteral("&New Strong Note"), CheckListBox1);
    newStrong->setObjectName(QStringLiteral("NewStrongNote"));
    CheckListBox1->addAction(newStrong);
    CheckListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(newVerse, &QAction::triggered, this, [this] { NewNoteFolder(false); });
    connect(newStrong, &QAction::triggered, this, [this] { NewNoteFolder(true); });
}

void TfrmSettings::FillNoteLists() {
    // Ticks survive a refill.
    std::vector<std::pair<std::string, bool>> ticks;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        ticks.emplace_back(S(CheckListBox1->item(i)->text()), CheckListBox1->item(i)->checkState() == Qt::Checked);
    // The scan result is kept because the list items carry just a name; StrongNoteFolders looks up
    // the kind letter in it later.
    NoteKinds = ScanNoteFolders(ProgramFolder, PendingNoteDatabaseDir);
    LBnotes->clear();
    CheckListBox1->clear();
    for (const TNoteFolder& f : NoteKinds.Verse) LBnotes->addItem(Q(f.Name));
    for (const TNoteFolder& f : NoteKinds.Strong) {
        // Passing the list to the constructor already inserts the item.
        auto* it = new QListWidgetItem(Q(f.Name), CheckListBox1);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        for (const auto& [name, on] : ticks)
            if (name == f.Name && on) it->setCheckState(Qt::Checked);
    }
    // No ticks were collected when the list was empty before, as on the first fill. The ticks then
    // come from the settings. Otherwise the user's ticks win, and a folder that is new in the list
    // starts unticked.
    if (ticks.empty()) CheckStrongNoteFolders();
}

std::vector<std::pair<std::string, bool>> TfrmSettings::StrongFolderTicks() const {
    std::vector<std::pair<std::string, bool>> r;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        r.emplace_back(S(CheckListBox1->item(i)->text()), CheckListBox1->item(i)->checkState() == Qt::Checked);
    return r;
}

std::vector<TStrongNoteFolder> TfrmSettings::StrongNoteFolders() const {
    std::vector<TStrongNoteFolder> r;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const std::string name = S(CheckListBox1->item(i)->text());
        // This letter stays when the listed name is not found in the last scan.
        char kind = 'S';
        for (const TNoteFolder& f : NoteKinds.Strong)
            if (f.Name == name) kind = f.Kind;
        r.push_back({name, kind, CheckListBox1->item(i)->checkState() == Qt::Checked});
    }
    return r;
}

void TfrmSettings::SetStrongNoteFolderTicked(int index, bool ticked) {
    if (index < 0 || index >= CheckListBox1->count()) return;
    QListWidgetItem* it = CheckListBox1->item(index);
    it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    KeepStrongNoteTick(S(it->text()), ticked);
}

// A tick that acts at once is kept at once, without the other ticks of an open dialog.
void TfrmSettings::KeepStrongNoteTick(const std::string& name, bool ticked) {
    // The list is rebuilt from the settings, not from the dialog: entries equal to name without
    // regard to case are left out, then name is appended if ticked. From GREEK and HEBREW,
    // unticking "greek" leaves HEBREW. The slots count from 1, and the clamp keeps a wrong count
    // from reading outside them.
    std::vector<std::pair<std::string, bool>> kept;
    for (int k = 1; k <= std::clamp(Settings.StrongNoteCount, 0, 10); ++k)
        if (!EqualsNoCase(Settings.StrongNoteFolders[k], name)) kept.emplace_back(Settings.StrongNoteFolders[k], true);
    if (ticked) kept.emplace_back(name, true);
    KeepStrongNoteFolders(kept);
}

void BuildStrongFolderMenu() {
    if (!frmSettings) return;
    QListWidget* list = frmSettings->CheckListBox1;
    // With no text engine this is false, so GREEK is the one that gets ticked.
    const bool hebrew = IntLin && IntLin->Options.Hebrew;
    for (int i = 0; i < list->count(); ++i) {
        const QString name = list->item(i)->text();
        const bool greek = name == QStringLiteral("GREEK");
        if (name != QStringLiteral("HEBREW") && !greek) continue;
        // For a Hebrew text GREEK gives true != true, unticked, and HEBREW gives false != true,
        // ticked; for other texts it is the reverse. Folders with different names keep their
        // ticks.
        const bool ticked = greek != hebrew;
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        frmSettings->KeepStrongNoteTick(S(name), ticked);
    }
    // The menu is built last so that it sees the ticks just set.
    if (FrmSNote) FrmSNote->BuildFolderMenu();
}

void TfrmSettings::CheckStrongNoteFolders() {
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem* it = CheckListBox1->item(i);
        bool named = false;
        for (int k = 1; k <= std::clamp(Settings.StrongNoteCount, 0, 10); ++k)
            named = named || EqualsNoCase(Settings.StrongNoteFolders[k], S(it->text()));
        // Folders not named in the settings are unticked as well, so this replaces the ticks of
        // the whole list.
        it->setCheckState(named ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmSettings::NewNoteFolder(bool strong) {
    QListWidget* list = strong ? CheckListBox1 : LBnotes;
    std::string name;
    const QPoint at = list->viewport()->mapToGlobal(QPoint(0, 0)) - QPoint(2, 2);
    if (!gfx::TheDialogs().AskName(strong ? QStringLiteral("StrongNote") : QStringLiteral("VerseNote"), at, name)) return;
    // The readers and the shipped folders spell the extension in capitals.
    const std::string folder = ProgramFolder + name + (strong ? ".S" : ".N");
    std::error_code ec;
    // The empty name is tested first, since it would otherwise create a folder called ".N" or
    // ".S". create_directory also returns false when the folder already exists, so a duplicate
    // name gives the same warning.
    if (name.empty() || !fs::create_directory(folder, ec)) GetNotifier().MessageBox("Cannot create directory", "", MsgKind::Warning);
    // The list is refilled even after a failure, and it must come before the menu, because
    // BuildStrongFolderMenu works on the items of this list.
    FillNoteLists();
    // The Strong's note window's folder menu lists the new folder at once.
    if (strong) BuildStrongFolderMenu();
    if (!strong && FrmVLKMain) {
        FrmVLKMain->BuildTranslationMenu();
        ClampTranslationColumns();
    }
}

} // namespace vlk
