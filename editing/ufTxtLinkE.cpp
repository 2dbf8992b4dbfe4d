/*
 * Runs a tool window for making, loading, saving and inspecting the text links of a translation.
 * The combo box entries carry slot numbers of TextLinkSet, so the buttons that work on one
 * translation need FillTranslations first and go through SelectedSlot. Init and Load build a new
 * link table aside and put it into its slot only after it is ready and the old one was offered for
 * saving. "use Strong" instead adds links to the tables of columns 2 and 3, finding word positions
 * with the free text functions. After a change to the links LinkChanged is set and the linked
 * views are repainted.
 */
#include "ufTxtLinkE.h"
#include "render/UFormPlace.h"

#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/UTxtDrw.h"
#include "render/UViewHost.h"
#include "render/cTrnNote.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vlk {

TfrmTxtLinkE* frmTxtLinkE = nullptr;

namespace {

// Button3Click lists at most this many entries per side. Columns 0 to 3 hold the B entries, 5 to 8
// the A entries, and 4 stays empty as a gap.
constexpr int kGridRows = 1000;
constexpr int kGridColumns = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The search goes on behind the inserted text, so a match formed by the replacement itself is not
// found: three blanks become two, not one. An empty "from" must not be passed, as it would match
// everywhere.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string LinkPath(const TTxtLink& l) { return JoinPath(l.Dir, l.FileName); }

// Rows outside the table are dropped here, so callers may pass verse starts and "END" rows beyond
// the grid. The table takes ownership of the new item.
void SetCell(QTableWidget* g, int row, int column, const std::string& text) {
    if (row < 0 || row >= g->rowCount()) return;
    g->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

// The column of group 1 and its first verse cell.
const TtrnNote& Column(int i) { return TrnNotes[1][i]; }
// Cells count from 1. The result is null for a column without cells and points into the column, so
// it holds only as long as those cells do.
const TCellVsItem* FirstVerseCell(int i) {
    const TtrnNote& c = Column(i);
    return c.Cells.Count >= 1 ? &c.Cells.Item(1) : nullptr;
}

// Without the hook there are no translations; a count from the hook is kept within 0 to 10.
int InterlinearTranslations() {
    return Shared.Hooks.InterlinearLineCount ? std::clamp(Shared.Hooks.InterlinearLineCount(), 0, 10) : 0;
}

} // namespace

// --- positions

std::string TidyTaggedText(std::string text) {
    // Two passes are needed because one only halves a run of blanks: four become two, then one.
    // The comma step comes after them, so that "a  , b" first turns into "a , b" and then into "a,
    // b".
    ReplaceAll(text, "  ", " ");
    ReplaceAll(text, "  ", " ");
    ReplaceAll(text, " ,", ",");
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Returns the 1-based position of the last character of the word before the k-th tag with this
// number, or 0 if there is no such tag or no word before it. In "In <s>12</s> a" the first tag of
// "12" gives 2, the "n". The closing tag is part of the search, so "12" does not match "123".
std::int32_t FindStrongTag(const std::string& text, const std::string& number, std::int32_t k) {
    if (k < 1 || number.empty()) return 0;
    const std::string tag = "<s>" + number + "</s>";
    std::size_t at = std::string::npos;
    for (std::size_t from = 0, n = 0; n < static_cast<std::size_t>(k); ++n) {
        at = text.find(tag, from);
        if (at == std::string::npos) return 0;
        from = at + tag.size();
    }
    // Back over the tags, digits, "_" and blanks that stand between the word and its tag.
    std::int64_t i = static_cast<std::int64_t>(at) - 1;
    while (i >= 0) {
        const char c = text[static_cast<std::size_t>(i)];
        // Jumps over a whole tag at once. In "God<s>1</s><s>2</s>" the search for "2" steps over
        // "</s>", the digit and "<s>" of the first number and ends at "d", position 3.
        if (c == '>') {
            const std::size_t open = text.rfind('<', static_cast<std::size_t>(i));
            if (open == std::string::npos) break;
            i = static_cast<std::int64_t>(open) - 1;
        } else if (IsDigit(c) || c == '_' || c == ' ') {
            --i;
        } else {
            break;
        }
    }
    return i >= 0 ? static_cast<std::int32_t>(i + 1) : 0;
}

// Turns a 1-based position in tagged text into the position in the same text without Strong tags,
// "_" and doubled blanks. In "In <s>12</s> a" the "a" at 14 becomes 4, as in "In a". Other tags
// are counted like text. A p of 0 or less gives 0, and one past the end counts the whole text.
std::int32_t PlainTextPos(const std::string& text, std::int32_t p) {
    std::int32_t q = 0;
    char last = 0;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(p, 0)), text.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '<' && i + 1 < text.size() && text[i + 1] == 's') {
            // The whole "<s>…</s>": on to the ">" of the closing tag.
            const std::size_t close = text.find("</s", i);
            const std::size_t end = close == std::string::npos ? std::string::npos : text.find('>', close);
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        if (c == '_') continue;
        // The last counted character survives a skipped tag, so blanks on both sides of a tag
        // count as one.
        if (c == ' ' && last == ' ') continue;
        ++q;
        last = c;
    }
    return q;
}

// Returns the 1-based positions from "from" up to but not including "to" whose next character is a
// blank, that is, the ends of words. "ab cd ef" with 1 and 8 gives 2 and 5. Blanks inside <l>…</l>
// are left out.
std::vector<std::int32_t> AddSpansBetween(const std::string& text, std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> out;
    bool inL = false;
    const auto size = static_cast<std::int32_t>(text.size());
    // Starts at 1 rather than at "from", so that an <l> opened earlier is known when the range
    // begins. The limit by size keeps text[pos] inside the string.
    for (std::int32_t pos = 1; pos < std::min(to, size); ++pos) {
        const std::size_t i = static_cast<std::size_t>(pos - 1);
        if (text.compare(i, 3, "<l>") == 0) inL = true;
        if (text.compare(i, 4, "</l>") == 0) inL = false;
        if (pos < from || inL) continue;
        if (text[static_cast<std::size_t>(pos)] == ' ') out.push_back(pos);
    }
    return out;
}

// --- the form

TfrmTxtLinkE::TfrmTxtLinkE(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmTxtLinkE"));
    setWindowTitle(QStringLiteral("Text links"));
    BuildUI();
    PlaceForm(this, FormTag, false);
    SetLinkEditorView(this);
    // The hook gives changed links a chance to be saved before the names change. It is set only if
    // TextLinkSet exists when the form is made, and the destructor takes it away again.
    if (TextLinkSet) TextLinkSet->BeforeNamesChange = [] { OfferAllChanged(); };
}

TfrmTxtLinkE::~TfrmTxtLinkE() {
    // The view is unregistered only if it is still this form, so a form registered later keeps its
    // place.
    if (LinkEditorView == this) SetLinkEditorView(nullptr);
    if (TextLinkSet) TextLinkSet->BeforeNamesChange = nullptr;
    if (frmTxtLinkE == this) frmTxtLinkE = nullptr;
}

void TfrmTxtLinkE::BuildUI() {
    auto* outer = new QVBoxLayout(this);
    MenuBar = new QMenuBar(this);
    QMenu* file = MenuBar->addMenu(QStringLiteral("File"));
    Load1 = file->addAction(QStringLiteral("Load"));
    Load1->setObjectName(QStringLiteral("Load1"));
    Save1 = file->addAction(QStringLiteral("Save"));
    Save1->setObjectName(QStringLiteral("Save1"));
    outer->setMenuBar(MenuBar);

    auto* row = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Button1 = new QPushButton(QStringLiteral("Init"), this);
    Button5 = new QPushButton(QStringLiteral("use Strong"), this);
    Button3 = new QPushButton(QStringLiteral("fill sg"), this);
    row->addWidget(ComboBox1, 1);
    row->addWidget(Button1);
    row->addWidget(Button5);
    row->addWidget(Button3);
    outer->addLayout(row);

    RadioGroup1 = new QGroupBox(this);
    auto* radios = new QHBoxLayout(RadioGroup1);
    RadioNormal = new QRadioButton(QStringLiteral("Normal"), RadioGroup1);
    RadioLink = new QRadioButton(QStringLiteral("TxtLink"), RadioGroup1);
    RadioEdit = new QRadioButton(QStringLiteral("TxtLink Edit"), RadioGroup1);
    RadioNormal->setChecked(true);
    radios->addWidget(RadioNormal);
    radios->addWidget(RadioLink);
    radios->addWidget(RadioEdit);
    outer->addWidget(RadioGroup1);

    auto* labels = new QHBoxLayout;
    for (QLabel** l : {&Label1, &Label2, &Label3, &Label4}) {
        *l = new QLabel(this);
        labels->addWidget(*l);
    }
    outer->addLayout(labels);

    StringGrid1 = new QTableWidget(kGridRows, kGridColumns, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    outer->addWidget(StringGrid1, 2);
    auto* memos = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    memos->addWidget(Memo1);
    memos->addWidget(Memo2);
    outer->addLayout(memos, 1);
    resize(560, 520);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    // clicked comes from the user and not from setChecked, so checking "Normal" above does not set
    // the link mode. The numbers 0, 1 and 2 are the modes handed to Shared.SetLinkMode.
    connect(RadioNormal, &QRadioButton::clicked, this, [this] { RadioGroup1Click(0); });
    connect(RadioLink, &QRadioButton::clicked, this, [this] { RadioGroup1Click(1); });
    connect(RadioEdit, &QRadioButton::clicked, this, [this] { RadioGroup1Click(2); });
    connect(Load1, &QAction::triggered, this, [this] { Load1Click(); });
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
}

// Slot 0 is not offered and empty names are skipped, so an entry's place in the box can differ
// from its slot. With names in slots 1 and 3 only, the second entry carries 3 as its data.
void TfrmTxtLinkE::FillTranslations() {
    ComboBox1->clear();
    if (!TextLinkSet) return;
    for (int i = 1; i < TextLinkSet->FileCount; ++i) {
        const std::string& name = TextLinkSet->FileNames[static_cast<std::size_t>(i)];
        if (!name.empty()) ComboBox1->addItem(QString::fromStdString(name), i);
    }
}

// The slot is checked against FileCount again because the set can have changed since the box was
// filled. Callers may use TextLinkSet unchecked once the result is not -1.
int TfrmTxtLinkE::SelectedSlot() const {
    if (!TextLinkSet || ComboBox1->currentIndex() < 0) return -1;
    const int slot = ComboBox1->currentData().toInt();
    return slot >= 1 && slot < TextLinkSet->FileCount ? slot : -1;
}

// A file that was refused at loading still holds the user's old links, so it is overwritten only
// after a Yes. The result is true only when the file was written.
bool TfrmTxtLinkE::SaveLinks(TTxtLink& links) {
    const std::string path = LinkPath(links);
    if (TextLinkSet && TextLinkSet->WasRefused(links.FileName) && FileExistsNoCase(path)) {
        const MsgResult r = GetNotifier().MessageBox(
            "The text-link file \"" + path + "\" was not loaded because it is damaged. Replace it?", "Text links",
            MsgKind::Confirm);
        if (r != MsgResult::Yes) return false;
    }
    if (!links.Save()) {
        ShowError("The text-link file \"" + path + "\" could not be written.");
        return false;
    }
    // The file now holds this table, so the refusal no longer applies and the next save does not
    // ask.
    if (TextLinkSet) std::erase(TextLinkSet->RefusedFiles, links.FileName);
    return true;
}

// True means the caller may go on: nothing was changed, the user declined, or the save worked.
// False means the user wanted to save and it did not happen, so the caller must keep the old
// table.
bool TfrmTxtLinkE::OfferToSave(TTxtLink* links) {
    if (!links || !links->Modified) return true;
    const MsgResult r = GetNotifier().MessageBox(
        "The text links in \"" + LinkPath(*links) + "\" were changed. Save them?", "Text links", MsgKind::Confirm);
    if (r != MsgResult::Yes) return true;
    return SaveLinks(*links);
}

void TfrmTxtLinkE::OfferAllChanged() {
    if (!TextLinkSet) return;
    // Each changed table gets its own question, and a failed save does not stop the others. Empty
    // slots pass as unchanged.
    for (int i = 0; i < TextLinkSet->FileCount; ++i) OfferToSave(TextLinkSet->LinksAt(i));
}

void TfrmTxtLinkE::Button1Click() {
    const int i = SelectedSlot();
    if (i < 0) return;
    const std::string& name = TextLinkSet->FileNames[static_cast<std::size_t>(i)];
    TtxtData* data = TextLinkSet->OpenTextData(i);
    auto fresh = std::make_unique<TTxtLink>();
    fresh->Index = i;
    fresh->Dir = TextLinkSet->Dir;
    fresh->FileName = TextLinkSet->LinkFileName(i);
    fresh->Data = data;
    fresh->EditorMessage = [](const std::string& line) { LinkEditorView->AddMessage(line); };
    // Tested before the user is asked about the old links, so a start that cannot work neither
    // asks anything nor touches the slot.
    if (!data || !fresh->InitEmpty()) {
        ShowError("The text links of \"" + name + "\" cannot be started: " +
                  (data ? "its text data has no MAT 1:1." : "its text data cannot be read."));
        return;
    }
    if (!OfferToSave(TextLinkSet->LinksAt(i))) return;
    // Replaces the old table, so a pointer taken from LinksAt(i) earlier must not be used after
    // this.
    TextLinkSet->TxtLinks[static_cast<std::size_t>(i)] = std::move(fresh);
    Shared.LinkChanged = 1;
    Shared.RepaintLinkedViews();
}

void TfrmTxtLinkE::RadioGroup1Click(int mode) { Shared.SetLinkMode(mode); }

void TfrmTxtLinkE::Button3Click() {
    const int i = SelectedSlot();
    TTxtLink* l = i >= 0 ? TextLinkSet->LinksAt(i) : nullptr;
    // The grid is emptied before the test for links, so an empty grid also tells that the chosen
    // slot has none.
    StringGrid1->setRowCount(kGridRows);
    StringGrid1->clearContents();
    if (!l) return;
    // Marks the row where each verse starts: if starts[2] is 12, row 12 gets "=2". When two verses
    // start at the same entry, the later number replaces the earlier one.
    auto verseStarts = [&](const std::vector<std::int32_t>& starts, int column) {
        for (std::size_t v = 0; v < starts.size(); ++v) SetCell(StringGrid1, starts[v], column, "=" + std::to_string(v));
    };
    // BLast and ALast are the indexes of the last entries, hence "<=", and "END" goes into the row
    // after them.
    for (std::int32_t r = 0; r <= l->BLast && r < kGridRows; ++r) {
        const TLinkWord& e = l->BEntries[static_cast<std::size_t>(r)];
        SetCell(StringGrid1, r, 0, std::to_string(r));
        SetCell(StringGrid1, r, 1, std::to_string(e.Id));
        SetCell(StringGrid1, r, 2, std::to_string(e.Word));
    }
    verseStarts(l->BStarts, 3);
    SetCell(StringGrid1, l->BLast + 1, 0, "END");
    for (std::int32_t r = 0; r <= l->ALast && r < kGridRows; ++r) {
        const TLinkSpan& e = l->AEntries[static_cast<std::size_t>(r)];
        SetCell(StringGrid1, r, 5, std::to_string(r));
        SetCell(StringGrid1, r, 6, std::to_string(e.Id));
        SetCell(StringGrid1, r, 7, std::to_string(e.Start));
    }
    verseStarts(l->AStarts, 8);
    SetCell(StringGrid1, l->ALast + 1, 5, "END");
}

// Names the first thing that "use Strong" lacks, worded to fit into the caller's message; an empty
// string means it can start. The order counts: the columns are read only after their number is
// known to be enough, and Button5Click uses the link tables of columns 2 and 3 without testing
// them again.
std::string TfrmTxtLinkE::UseStrongMissing() const {
    if (StrongLine < 1) return "the Strong line";
    if (InterlinearTranslations() < 3) return "three translation columns";
    for (int c = 1; c <= 3; ++c) {
        const TtrnNote& col = Column(c);
        const std::string n = std::to_string(c);
        if (col.Kind != 'T') return "a translation in column " + n;
        if (!TextLinkSet || !TextLinkSet->DataAt(col.TrnNo)) return "text data in column " + n;
        if (!TextLinkSet->LinksAt(col.TrnNo)) return "text links in column " + n;
    }
    for (int c = 2; c <= 3; ++c) {
        const TCellVsItem* cell = FirstVerseCell(c);
        if (!cell || cell->LinkVerse < 0) return "a known verse in column " + std::to_string(c);
    }
    return {};
}

// Links the words of one verse by their Strong numbers. For each word the matching tag is found in
// column 1, its position is converted to untagged text, and that position is used directly in
// column 2. This relies on column 2 having the wording of column 1 without the tags.
void TfrmTxtLinkE::Button5Click() {
    if (!IntLin) return;
    const std::string missing = UseStrongMissing();
    if (!missing.empty()) {
        ShowMessage("use Strong needs " + missing +
                    ": column 1 the translation tagged with Strong's numbers, columns 2 and 3 the translations to link.");
        return;
    }
    int strongT = -1;
    for (int L = 1; L < IntLin->Lines.Count(); ++L)
        if (EqualsNoCase(IntLin->Lines.Line(L).FileName, "strong_t.wl")) {
            strongT = L;
            break;
        }
    TTxtLink& l2 = *TextLinkSet->LinksAt(Column(2).TrnNo);
    TTxtLink& l3 = *TextLinkSet->LinksAt(Column(3).TrnNo);
    const std::int32_t verse2 = FirstVerseCell(2)->LinkVerse;
    const std::int32_t verse3 = FirstVerseCell(3)->LinkVerse;
    const std::string text1 = TidyTaggedText(FirstVerseCell(1)->CellText);
    const std::string& text2 = FirstVerseCell(2)->CellText;
    const std::string& text3 = FirstVerseCell(3)->CellText;

    // The first verse of plane 0: its word cells up to the next verse start.
    struct TWordCell {
        const TLayoutCell* Cell;
        std::string Strong;
    };
    std::vector<TWordCell> words;
    const std::int32_t last = std::min<std::int32_t>(LastCell[0], LayoutCellCount);
    for (std::int32_t i = 0; i < last; ++i) {
        const TLayoutCell& c = LayoutCells[0][i];
        if (c.Kind == ckVerseStart && !words.empty()) break;
        // A verse start in cell 0 opens the verse; one in a later cell ends it.
        if (c.Kind == ckVerseStart && i > 0) break;
        if (c.Kind != ckWord) continue;
        const std::uint8_t choice = c.Choice[static_cast<std::size_t>(StrongLine)];
        std::string text;
        try {
            // A choice of 255 names no entry of the Strong line, so entry 0 of strong_t.wl is
            // taken, or of the Strong line itself if that file is not among the lines.
            if (choice != 255) text = IntLin->GetSublinearText(StrongLine, c.Code, choice);
            else text = IntLin->GetSublinearText(strongT >= 1 ? strongT : StrongLine, c.Code, 0);
        } catch (const RangeError&) {
            // The word stays in the list with an empty text and is passed over below.
            text.clear();
        }
        words.push_back({&c, text});
    }

    std::int32_t previousTag = 1;  // untagged position just after the previous tag
    for (std::size_t w = 0; w < words.size(); ++w) {
        const TLayoutCell& c = *words[w].Cell;
        const std::string& strong = words[w].Strong;
        // The first character is cut off before the tag search, so a shorter text has no number to
        // look for.
        if (strong.size() <= 1) continue;
        // Counts how often this number occurs in the verse and which occurrence this word is. For
        // H1, H2, H1 the third word gets total 2 and k 2, so the second tag of "1" is looked up.
        int total = 0, k = 0;
        for (std::size_t o = 0; o < words.size(); ++o)
            if (words[o].Strong == strong) {
                ++total;
                if (o <= w) ++k;
            }
        const std::int32_t mark =
            c.VerseIndex >= 0 && c.VerseIndex < LinkMarkCount ? LinkMarks[0][c.VerseIndex].Position : -1;
        l2.NewLink.Verse = verse2;
        l2.NewLinkId(l2.NewLink);
        l2.NewLink.FirstWord = mark;
        // Only a number that occurs once in the verse gets a word and a span in column 2's table;
        // the same test guards the span below.
        if (total < 2) l2.AddIntWordNew(c.WordPos);

        const std::string number = strong.substr(1);
        const std::int32_t p = FindStrongTag(text1, number, k);
        const std::int32_t q = PlainTextPos(text1, p);
        AddMemoLine(std::to_string(q));
        // q is 0 when the tag was not found. Then no spans are added and previousTag stays, so the
        // next word found covers the longer stretch.
        if (q > 0 && static_cast<std::int32_t>(text2.size()) >= q) {
            const TLinkSpan span = l3.FindTransSpan(TLinkInfo{kNoLinkId, verse3, mark}, q);
            // Where column 3's table has no linked span at q, a new link is made. Otherwise the
            // word joins the link already there, but only at the first occurrence of its number.
            if (span.Id == kNoLinkId) {
                if (total < 2) l2.AddTransSpan(text2, q);
                l3.NewLink.Verse = verse3;
                l3.NewLinkId(l3.NewLink);
                l3.NewLink.FirstWord = mark;
                l3.AddIntWordNew(c.WordPos);
                l3.AddTransSpan(text2, q);
                if (InterlinearTranslations() > 2)
                    for (std::int32_t at : AddSpansBetween(text3, previousTag, q)) l3.AddTransSpan(text3, at);
            } else if (span.Id > 0 && k == 1) {
                Memo2->appendPlainText(QString::fromStdString(number));
                l3.NewLink.Id = span.Id;
                l3.NewLink.Verse = verse3;
                l3.NewLink.FirstWord = mark;
                l3.AddIntWordNew(c.WordPos);
            }
            // The next stretch begins behind this tag: after q = 5 it starts at 6. This is done
            // for an existing span too, so its words are not offered again.
            previousTag = q + 1;
        }
        // The new link in column 2's table can have a word but no span here, for example when the
        // tag was not found, so both tables are passed on before the next word starts.
        l2.PurgeUnpaired(l2.NewLink);
        l3.PurgeUnpaired(l3.NewLink);
    }
    Shared.ResetLinkMarks();
    Shared.LinkChanged = 1;
    Shared.RepaintLinkedViews();
    if (QWidget* main = parentWidget()) main->activateWindow();
}

void TfrmTxtLinkE::Load1Click() {
    const int i = SelectedSlot();
    if (i < 0) return;
    const std::string name = TextLinkSet->LinkFileName(i);
    const std::string path = JoinPath(TextLinkSet->Dir, name);
    if (!FileExistsNoCase(path)) {
        ShowError("The text-link file \"" + path + "\" does not exist.");
        return;
    }
    // Asked before loading, because saving can write the very file that is read below.
    if (!OfferToSave(TextLinkSet->LinksAt(i))) return;
    TtxtData* data = TextLinkSet->OpenTextData(i);
    auto fresh = std::make_unique<TTxtLink>();
    fresh->Index = i;
    fresh->Dir = TextLinkSet->Dir;
    fresh->FileName = name;
    fresh->Data = data;
    fresh->EditorMessage = [](const std::string& line) { LinkEditorView->AddMessage(line); };
    const TLinkLoad r = fresh->Load();
    if (r != TLinkLoad::Ok) {
        // Reported every time the user asks, not only the first.
        std::erase(TextLinkSet->RefusedFiles, name);
        // The file was there a moment ago, so a result of Missing is reported as Damaged. The slot
        // keeps its old table.
        TextLinkSet->Refuse(name, r == TLinkLoad::Missing ? TLinkLoad::Damaged : r);
        return;
    }
    // A good load lifts an earlier refusal, so SaveLinks will not ask before replacing the file.
    std::erase(TextLinkSet->RefusedFiles, name);
    TextLinkSet->TxtLinks[static_cast<std::size_t>(i)] = std::move(fresh);
    Shared.LinkChanged = 1;
    Shared.RepaintLinkedViews();
}

void TfrmTxtLinkE::Save1Click() {
    const int i = SelectedSlot();
    TTxtLink* l = i >= 0 ? TextLinkSet->LinksAt(i) : nullptr;
    if (!l) return;
    // Directory and name are taken anew from the set, so the links go to the file that belongs to
    // the slot now.
    l->Dir = TextLinkSet->Dir;
    l->FileName = TextLinkSet->LinkFileName(i);
    SaveLinks(*l);
}

// Labels count from 1 to 4; other numbers are ignored.
void TfrmTxtLinkE::SetLabel(int n, const std::string& text) {
    QLabel* labels[] = {Label1, Label2, Label3, Label4};
    if (n >= 1 && n <= 4) labels[n - 1]->setText(QString::fromStdString(text));
}

void TfrmTxtLinkE::ClearMemo() { Memo1->clear(); }
void TfrmTxtLinkE::AddMemoLine(const std::string& line) { Memo1->appendPlainText(QString::fromStdString(line)); }
void TfrmTxtLinkE::AddMessage(const std::string& line) { Memo1->appendPlainText(QString::fromStdString(line)); }

} // namespace vlk
