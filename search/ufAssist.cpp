/*
 * Builds a search query from choices in up to seven lists and hands it to the search form.
 * LoadWizard opens the assistant file and sizes the window, and FillFirstList, which needs that
 * file, shows the items and selects the first. Choosing an item binds further lists to numbered
 * slots and starts the query anew; a choice in one of those lists fills its slot, and the query is
 * put together again in slot order. OkClick passes on the text of the query field, so changes
 * typed there by hand count until the next choice rewrites it.
 */
#include "search/ufAssist.h"
#include "render/UFormPlace.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/UViewHost.h"
#include "search/ufHistory.h"
#include "search/ufSearch.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace vlk {

TFrmAssist* FrmAssist = nullptr;

namespace {

// Assistant files are 8-bit text in the program's code page, as its other text files.
QString FromFile(const std::string& bytes) { return QString::fromStdU16String(Cp1252ToUtf16(bytes)); }

// The whole key must be a number from 0 to 10, the index range of the eleven picks: "3" passes,
// while "3a", "11", "-1" and an empty key fail. On failure slot keeps its old value.
bool SlotKey(const std::string& key, int& slot) {
    int v = -1;
    const char* end = key.data() + key.size();
    const auto r = std::from_chars(key.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end || v < 0 || v > 10) return false;
    slot = v;
    return true;
}

// Replaces the whole content of a list; no rows and an empty title blank it. The row count is set
// before the items because setItem needs an existing row, and the table then owns the items.
void SetRows(QTableWidget* list, const std::string& title, const std::vector<std::string>& rows) {
    list->clearContents();
    list->setRowCount(static_cast<int>(rows.size()));
    list->setHorizontalHeaderLabels({FromFile(title)});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto* i = new QTableWidgetItem(FromFile(rows[r]));
        i->setToolTip(QStringLiteral("@") + i->text());
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        list->setItem(static_cast<int>(r), 0, i);
    }
}

} // namespace

// The order follows the slots, not the order of the clicks. Picks "a" in slot 0 and "b" in slot 3
// give "a b " with the closing space kept; empty slots add nothing.
std::string ComposeQuery(const std::array<std::string, 11>& picks) {
    std::string s;
    for (const std::string& p : picks)
        if (!p.empty()) s += p + " ";
    return s;
}

TFrmAssist::TFrmAssist(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmAssist"));
    setWindowTitle(QStringLiteral("Assist search query"));
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(5, 5, 400, 24);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setGeometry(410, 5, 60, 24);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmAssist::OkClick);
    // Enter accepts the query (keyPressEvent, which the query field's Enter
    // reaches too); the button shows it.
    BtnOK->setDefault(true);
    for (int k = 0; k < 7; ++k) {
        auto* l = new QTableWidget(0, 1, this);
        l->setObjectName(QStringLiteral("AsgList%1").arg(k + 1));
        l->verticalHeader()->hide();
        l->verticalHeader()->setDefaultSectionSize(RowHeight);
        l->horizontalHeader()->setFixedHeight(RowHeight);
        l->horizontalHeader()->setStretchLastSection(true);
        l->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #E0FFE0; color: blue; font-weight: bold; }"));
        l->setStyleSheet(QStringLiteral("QTableWidget { background: #EAEAEA; }"));
        l->setFont(QFont(QStringLiteral("Tahoma")));
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setSelectionBehavior(QAbstractItemView::SelectRows);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        const int left = k == 0 ? 5 : 5 + 120 * k;
        l->setGeometry(left, ListsTop, k == 0 ? 119 : 121, 300);
        // The table counts rows from 0, the two click handlers from 1. List 0 holds the items and
        // has its own handler; the others pass their number k on.
        connect(l, &QTableWidget::cellClicked, this, [this, k](int row, int) {
            if (k == 0) AsgList1ClickCell(row + 1);
            else AsgListXClickCell(k, row + 1);
        });
        Lists[static_cast<std::size_t>(k)] = l;
    }
    PlaceForm(this, 23, false);
}

// Speaks up once per section of a file, however often its item is clicked. Empty keys are tested
// first, so a section without skipped lines is not marked as reported. LoadWizard clears the marks
// when it opens another file.
void TFrmAssist::Report(const std::string& section, const std::vector<std::string>& keys) {
    if (keys.empty() || !reported_.insert(section).second) return;
    std::string list;
    for (const std::string& k : keys) list += (list.empty() ? "" : ", ") + k;
    ShowMessage("Assistant file " + std::filesystem::path(WizardFile).filename().string() + ": lines skipped in [" +
                section + "]: " + list);
}

void TFrmAssist::LoadWizard(const std::string& path) {
    // The picks are dropped even when the same file is already loaded and the rest is left as it
    // is.
    Picks = {};
    const std::string resolved = ResolvePath(path);
    if (Wizard && resolved == WizardFile) return;
    Lists[0]->setUpdatesEnabled(false);
    Lists[0]->setRowCount(0);
    FirstKeys.clear();
    WizardFile = resolved;
    reported_.clear();
    Wizard = std::make_unique<IniStore>();
    // A message appears only for a file that exists but fails to load; a missing one passes
    // silently, and the code goes on with the store as it is.
    if (!Wizard->Load(resolved) && FileExistsNoCase(resolved))
        ShowMessage("Assistant file " + std::filesystem::path(resolved).filename().string() + " cannot be read.");
    FirstTitle = Wizard->ReadString("wizard", "1", "");
    Titles[0] = FirstTitle;
    Lists[0]->setHorizontalHeaderLabels({FromFile(FirstTitle)});
    // Cols counts the lists beside the first, of which there are six, so it may be 0 to 6. Values
    // outside the limits are pulled to the nearest one.
    Rows = std::clamp<int>(Wizard->ReadInt32("wizard", "rows", 1), 1, 50);
    Cols = std::clamp<int>(Wizard->ReadInt32("wizard", "cols", 1), 0, 6);
    HelpPage = Wizard->ReadString("wizard", "help", "");
    // A file that does not say opens with its lists whole, not at one row
    // and one further list: as many rows as the longest list and its
    // header, as many further lists as an item binds.
    const bool rowsGiven = Wizard->ValueExists("wizard", "rows"), colsGiven = Wizard->ValueExists("wizard", "cols");
    if (!rowsGiven || !colsGiven) {
        const auto items = Wizard->ReadSectionValues(FirstTitle);
        std::size_t longest = items.size();
        int lists = 1;
        for (const auto& [item, code] : items) {
            int j = 0;
            for (const auto& [key, title] : Wizard->ReadSectionValues(item)) {
                int slot = 0;
                // Accepts the same keys as AsgList1ClickCell, so the window is sized for the lists
                // a click will really fill. The two tests must stay alike.
                if (j >= 6 || !SlotKey(key, slot)) continue;
                ++j;
                longest = std::max(longest, Wizard->ReadSectionValues(title).size());
            }
            lists = std::max(lists, j);
        }
        // The added row is the header: a longest list of 9 entries gives 10 rows, unless
        // MaxFirstRows is lower.
        if (!rowsGiven) Rows = static_cast<int>(std::min<std::size_t>(longest + 1, MaxFirstRows));
        if (!colsGiven) Cols = lists;
    }
    Lists[0]->setUpdatesEnabled(true);
    // Left edge of the second list. With Cols 2 the width becomes 120 * 2 + 2 + 125 = 367. The
    // resize also leads to resizeEvent, which fits the query field, the button and the list
    // heights.
    const int secondLeft = 5 + 120;
    // Rows rows of the lists, the header one of them, and the margin below them.
    resize((119 + 1) * Cols + 2 + secondLeft, RowHeight * Rows + 2 + ListsTop + ListsBottomMargin);
}

void TFrmAssist::FillFirstList() {
    if (!Wizard) return;
    FirstKeys.clear();
    for (const auto& [key, value] : Wizard->ReadSectionValues(FirstTitle)) FirstKeys.push_back(key);
    SetRows(Lists[0], FirstTitle, FirstKeys);
    if (!FirstKeys.empty()) {
        // Selecting a row in code does not emit cellClicked, so the handler is called directly to
        // fill the further lists.
        Lists[0]->selectRow(0);
        AsgList1ClickCell(1);
    }
}

void TFrmAssist::AsgList1ClickCell(int row) {
    // The row's own key, not its displayed text read back: the file's bytes need not be UTF-8.
    if (!Wizard || row < 1 || row > static_cast<int>(FirstKeys.size())) return;
    const std::string item = FirstKeys[static_cast<std::size_t>(row - 1)];
    // All six lists are emptied first, as the new item may bind fewer than the last one. Slot -1
    // marks a list as unbound, and AsgListXClickCell ignores clicks there.
    for (int k = 1; k <= 6; ++k) {
        SetRows(Lists[static_cast<std::size_t>(k)], "", {});
        Titles[static_cast<std::size_t>(k)].clear();
        Slots[static_cast<std::size_t>(k)] = -1;
    }
    std::vector<std::string> skipped;
    int j = 0;
    for (const auto& [key, title] : Wizard->ReadSectionValues(item)) {
        int slot = 0;
        // Lists are filled without gaps: keys "2", "x" and "5" bind list 1 to slot 2 and list 2 to
        // slot 5, and "x" is reported. A valid seventh key is reported too, as no list is left for
        // it.
        if (j >= 6 || !SlotKey(key, slot)) {
            skipped.push_back(key);
            continue;
        }
        ++j;
        Titles[static_cast<std::size_t>(j)] = title;
        Slots[static_cast<std::size_t>(j)] = slot;
        std::vector<std::string> rows;
        for (const auto& [label, code] : Wizard->ReadSectionValues(title)) rows.push_back(label);
        SetRows(Lists[static_cast<std::size_t>(j)], title, rows);
    }
    Report(item, skipped);
    // A new item voids the choices made for the previous one. Its own code goes to slot 0, cut by
    // CutCharacters with a limit of 50.
    Picks = {};
    Picks[0] = CutCharacters(Wizard->ReadString(FirstTitle, item, ""), 50);
    Edit1->setText(FromFile(Picks[0]));
}

void TFrmAssist::AsgListXClickCell(int k, int row) {
    if (!Wizard || k < 1 || k > 6) return;
    const int slot = Slots[static_cast<std::size_t>(k)];
    const auto values = Wizard->ReadSectionValues(Titles[static_cast<std::size_t>(k)]);
    if (slot < 0 || row < 1 || row > static_cast<int>(values.size())) return;
    // The row finds its code by position, as the labels were listed from this same section in the
    // same order. A second click in a list replaces its earlier pick, and so does a click in
    // another list bound to the same slot.
    Picks[static_cast<std::size_t>(slot)] = CutCharacters(values[static_cast<std::size_t>(row - 1)].second, 50);
    Edit1->setText(FromFile(ComposeQuery()));
}

void TFrmAssist::OkClick() {
    if (FrmSearch) {
        if (FrmSearch->InterlinearPage()) {
            // A table without a current cell gives -1 for both; the limits then choose column 1
            // and row 0. Column 0 is never written.
            const int c = std::max(1, FrmSearch->StringGrid1->currentColumn());
            const int L = std::max(0, FrmSearch->StringGrid1->currentRow());
            FrmSearch->SetCellText(c, L, Edit1->text());
            FrmSearch->PlaceCellEditor();
        } else {
            FrmSearch->Edit1->setText(Edit1->text());
        }
    }
    // The window is hidden, not destroyed, so the loaded file and the picks remain for the next
    // use. This happens even without a search form to receive the text.
    hide();
}

// The window takes the width of its lists: the OK button keeps to its right
// edge and the query field takes the rest of the row.
void TFrmAssist::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int buttonWidth = 60;
    // At a width of 367 the button starts at 302 and the field is 292 wide. The lower limit of 50
    // leaves the field 40 wide in a very narrow window.
    const int buttonLeft = std::max(5 + 40 + 5, width() - 5 - buttonWidth);
    BtnOK->setGeometry(buttonLeft, 5, buttonWidth, 24);
    Edit1->setGeometry(5, 5, buttonLeft - 5 - 5, 24);
    // The lists reach down to the margin above the window's bottom.
    for (QTableWidget* l : Lists) l->resize(l->width(), std::max(RowHeight, height() - ListsTop - ListsBottomMargin));
}

void TFrmAssist::keyPressEvent(QKeyEvent* e) {
    // F1 opens the help page named in the assistant file and is not passed on to the base class.
    if (e->key() == Qt::Key_F1) {
        ViewHost->ShowHelpTopic(HelpPage);
        return;
    }
    // Enter accepts the composed query wherever the focus is (the lists too).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        OkClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace vlk
