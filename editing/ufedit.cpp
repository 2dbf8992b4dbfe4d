/*
 * Lets the user change the renderings of one original word in one interlinear line, or runs the
 * same steps unattended in batch mode. Prepare copies the target from the shared selection into
 * Session and reads its renderings into EditList; FillGrid turns them into the rows that the grid
 * and the edit line show. Typing flows back into those rows, and then Validate has to run before
 * Apply, which stores the rows, renumbers choices, writes the log and redraws the views. The free
 * functions collect the occurrences of a word and change them in one walk, with their own lock and
 * save. In batch runs an occurrence index, built once from the loaded text, replaces a pass over
 * the whole stream for each word.
 */
#include "editing/ufedit.h"
#include "render/UFormPlace.h"

#include "editing/cREStyleBarShare.h"
#include "editing/cREdit.h"
#include "editing/ufCountRange.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/RichEdit.h"
#include "render/CIntLinWin.h"
#include "render/Csettings.h"
#include "render/UHTMLabel.h"
#include "render/UViewHost.h"
#include "render/cREstyleBar.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "search/engine/cSearch.h"
#include "store/USearchHits.h"
#include "store/UConvert.h"
#include "store/cGndStream.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <optional>
#include <cmath>

namespace vlk {

TfrmEdit* frmEdit = nullptr;
// Zero while the program itself fills the grid or the edit line: GridRowChosen then ignores the
// grid's change signal. showEvent opens it again.
std::uint8_t GridClickGate = 1;
// The row under the last right click, -1 for a click below the rows. It has to be remembered
// because the menu's action runs after GridRightClick has returned.
std::int32_t PopupRow = 0;

namespace {

constexpr TColor kSelectedFill = 0xEFD3C6;
constexpr TColor kSelectedFrame = 0xC66931;
constexpr TColor kChoiceLine = 0x0000FF;
// Measured in bytes of the stored text, tags included, so a text with style tags reaches it with
// fewer visible letters.
constexpr std::size_t kMaxRendering = 255;

const char* const kEmptyRowMessage = "Please type a new word or click one of the existing words or press cancel";
const char* const kDuplicatesMessage = "2 or more words are the same, please type an other word";

// Silent in a batch run, where nobody is there to answer; such callers have to look at the
// returned result instead.
void Inform(const std::string& text) {
    if (!BatchMode) GetNotifier().MessageBox(text, "", MsgKind::Info);
}

bool HasTabOrLineBreak(const std::string& t) { return t.find_first_of("\t\r\n") != std::string::npos; }

// Sets a value for a scope and gives the old one back on every way out.
template <class T>
class TKeep {
public:
    // Given the variable's own value, as ApplyAtOccurrences does with the shared selection, the
    // constructor changes nothing and only the restoring at the end of the scope matters. The
    // variable has to outlive the keeper, which holds a reference to it.
    TKeep(T& v, T value) : v_(v), old_(v) { v_ = value; }
    ~TKeep() { v_ = old_; }
    TKeep(const TKeep&) = delete;
    TKeep& operator=(const TKeep&) = delete;

private:
    T& v_;
    T old_;
};

// The interlinear window may redraw again when the scope ends, however it ends.
// A caller that closed the gate itself keeps it closed.
struct TRefreshGateClosed {
    TKeep<std::uint8_t> gate{IntLinRefreshGate, 0};
};

} // namespace

// ---------------------------------------------------------------------------
// Pure parts

TByteList20::TByteList20(std::initializer_list<std::uint8_t> items) {
    // Items beyond the array's capacity are dropped without notice, so Count never points past the
    // array.
    for (std::uint8_t b : items) {
        if (Count >= Items.size()) break;
        Items[Count++] = b;
    }
}

std::string EditCaption(int mode, const std::string& fileName) {
    const char* caption = mode == 1 ? "Edit" : mode == 2 ? "View" : "Add/Edit";
    return std::string(caption) + "   " + StripExtension(fileName);
}

// Marks equal texts by putting slashes before them in place. The loops meet a pair in both orders,
// and the texts are still equal the second time, so two rows "a" both end as "//a". Empty texts
// never count as equal, which lets Validate clear a row before this check.
bool MarkDuplicates(std::vector<std::string>& texts) {
    bool found = false;
    const std::size_t n = texts.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j || texts[i].empty() || texts[i] != texts[j]) continue;
            texts[i] = "/" + texts[i];
            texts[j] = "/" + texts[j];
            found = true;
        }
    return found;
}

// Compares the two lists index by index, so both must be in the same order. A changed text that is
// not the chosen one gives "FE"; the chosen text gives one entry at most, by how it changed.
// Example: {"a","b"} with choice 0 becomes {"a","b","c"} with choice 2: the loop finds nothing,
// the choice moved and the count grew from 2 to 3, so the entry is "AE", "a", "c" with tabs
// between.
std::vector<std::string> EditLogEntries(const TSubList& stored, const TSubList& edited) {
    std::vector<std::string> entries;
    for (int i = 0; i < stored.count; ++i) {
        if (i == edited.chosen) continue;
        const std::string& before = stored.renderings[i].text;
        const std::string& after = edited.renderings[i].text;
        if (before != after) entries.push_back("FE\t" + before + "\t" + after);
    }
    // Gives an empty text when no valid choice exists, so a first choice is logged with an empty
    // "before" field.
    auto chosenText = [](const TSubList& s) {
        return s.chosen >= 0 && s.chosen < s.count && s.chosen < MaxRenderings ? s.renderings[s.chosen].text
                                                                                : std::string();
    };
    const std::string before = chosenText(stored);
    const std::string after = chosenText(edited);
    if (before != after) {
        const char* kind = stored.chosen == edited.chosen ? "EE" : edited.count > stored.count ? "AE" : "SE";
        entries.push_back(std::string(kind) + "\t" + before + "\t" + after);
    }
    return entries;
}

// Converts each UTF-16 unit to the line's bytes and back; the first one that does not return
// unchanged is reported. The result is an index into the given string, which OkClick uses to name
// the character, and -1 means that the whole text can be held.
int FirstUnholdable(const TLineCodec& codec, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString one = text.mid(i, 1);
        if (codec.ToWide(codec.ToBytes(one)) != one) return static_cast<int>(i);
    }
    return -1;
}

std::vector<TOccurrence> CollectOccurrences(std::int32_t wordNumber, const TByteList20& lineList,
                                            const TByteList20& choiceList, int line) {
    std::vector<TOccurrence> found;
    if (!IntLin || IntLin->StreamLast < 1) return found;
    TintLin& t = *IntLin;
    const int listed = std::min<int>(lineList.Count, 20);
    BoundedArray<bool, 0, 19> flags{};
    for (int k = 0; k < listed; ++k)
        if (lineList.Items[static_cast<std::size_t>(k)] <= 19) flags[lineList.Items[static_cast<std::size_t>(k)]] = true;
    // The line flags and the two query settings are written to the shared search objects and stay
    // there after the call.
    if (SearchHits) SearchHits->FirstResults().LineFlags = flags;
    if (SearchEngine && SearchEngine->Query) {
        SearchEngine->Query->QueryOptionBlock.Mode = 1;
        SearchEngine->Query->QueryOptionBlock.TextNo = 0;
    }
    // Lines outside 1..19 and positions past the end of a line's choices read as having no choice,
    // so short choice arrays need no special case in the walk.
    auto choiceAt = [&t](int L, std::int32_t pos) -> std::uint8_t {
        if (L < 1 || L > 19) return static_cast<std::uint8_t>(NoChoice);
        const std::vector<std::uint8_t>& ch = t.Choices[L];
        return pos >= 0 && static_cast<std::size_t>(pos) < ch.size() ? ch[static_cast<std::size_t>(pos)]
                                                                     : static_cast<std::uint8_t>(NoChoice);
    };
    // A cursor of its own: the global one may be in the middle of a caller's pass.
    TGndStream c;
    c.OwnFile.clear();
    c.ExclusionLast = -1;
    c.ExclusionOn = false;
    c.LineFlags = flags;
    c.StartPos = 1;
    c.EndPos = t.StreamLast;
    c.Reset();
    // The guard bounds the walk even if the cursor never reports its end: a stream of 100
    // positions gets at most 102 steps. It is counted in 64 bits so that adding 2 cannot overflow.
    for (std::int64_t guard = static_cast<std::int64_t>(t.StreamLast) + 2; !c.AtEnd && guard > 0; --guard) {
        const bool accepted = c.NextWord();
        if (c.VerseSeen) {
            c.ExclusionOn = false;
            c.VerseSeen = false;
        }
        if (!accepted || c.Word != wordNumber) continue;
        bool match = true;
        for (int k = 0; k < listed && match; ++k) {
            const int L = lineList.Items[static_cast<std::size_t>(k)];
            if (L == 0) continue;
            match = choiceAt(L, c.WordPos) == choiceList.Items[static_cast<std::size_t>(k)];
        }
        if (match) found.push_back({c.WordPos, choiceAt(line, c.WordPos)});
    }
    return found;
}

TApplyAllResult ApplyAtOccurrences(const std::vector<TOccurrence>& occurrences, std::int32_t wordNumber, int line,
                                   const std::string& text, int mode) {
    // Mode 0 gives the occurrences the text, mode 1 gives choice 0 to those that had none, and
    // mode 2 takes their choice away. Processed counts the positions inside the choice array;
    // Refused counts those that do not show the text after mode 0. An unusable line or a file that
    // may not be replaced returns before anything is changed.
    TApplyAllResult result;
    if (!IntLin || line < 1 || line > 19) {
        result.Saved = false;
        return result;
    }
    TintLin& t = *IntLin;
    // One append and one sync for the walk's log lines instead of one per
    // occurrence, and only after both files are saved: a kill before the saves
    // leaves no lines for edits that are not in the files.
    TEditLogHold log(t, TEditLogHold::OnEnd::Drop);
    // The walk, its saves and its log lines under the text folder's lock, after
    // loading what other running copies saved (the lock outlives the log's
    // commit); not inside a batch, whose unsaved edits a reload would drop.
    std::optional<TTextFolderLock> folder;
    if (!BatchMode) folder.emplace(t);
    // A file that may not be replaced refuses the walk before any choice changes.
    if (std::string refused = t.RefusedLineFile(line); !refused.empty()) {
        result.Saved = false;
        result.Unsaved = std::move(refused);
        return result;
    }
    {
        // Saving is held off during the walk, so the files are written once at its end and not per
        // occurrence. The inner block ends before SaveLineFiles, so that call already runs with
        // the caller's settings and selection restored.
        TKeep<bool> noSave(t.NoAutoSave, true);
        TKeep<TEditTarget> target(EditTarget, EditTarget);
        TKeep<std::int32_t> sLine(Shared.EditLine, Shared.EditLine), sPos(Shared.EditWordPos, Shared.EditWordPos),
            sWord(Shared.EditWordCode, Shared.EditWordCode), sChoice(Shared.EditChoice, Shared.EditChoice);
        std::vector<std::uint8_t>& ch = t.Choices[line];
        for (const TOccurrence& o : occurrences) {
            if (o.Pos < 0 || static_cast<std::size_t>(o.Pos) >= ch.size()) continue;
            // A reference into the line's choices, so after SetCurrentRendering it shows what the
            // store wrote there. That holds only as long as the store does not resize this array.
            std::uint8_t& choice = ch[static_cast<std::size_t>(o.Pos)];
            ++result.Processed;
            if (mode == 0) {
                Shared.EditLine = line;
                Shared.EditWordPos = o.Pos;
                Shared.EditWordCode = wordNumber;
                Shared.EditChoice = o.Choice;
                EditTarget = {o.Pos, line, wordNumber, o.Choice};
                t.SetCurrentRendering(text);
                // The store answers false also when only its log line failed:
                // what counts is whether the occurrence shows the text now.
                if (choice == NoChoice || t.GetSublinearText(line, wordNumber, choice) != text) ++result.Refused;
            } else if (mode == 1) {
                // Looks at the choice recorded when the occurrences were collected, not at the
                // present one. The list must therefore be fresh when it is applied.
                if (o.Choice == NoChoice) choice = 0;
            } else if (mode == 2) {
                choice = static_cast<std::uint8_t>(NoChoice);
            }
        }
    }
    result.Unsaved = t.SaveLineFiles(line);
    result.Saved = result.Unsaved.empty();
    if (result.Saved) result.Logged = log.Commit();
    return result;
}

// ---------------------------------------------------------------------------
// The occurrence index of batch runs

void TOccurrenceIndex::Fill(const std::vector<std::uint16_t>& words, const std::vector<std::int32_t>& positions,
                            std::vector<std::int32_t>& start, std::vector<std::int32_t>& flat) {
    // A counting sort: start[w] to start[w + 1] is the range of word w in flat. Example: words
    // {2,0,2} at positions {5,6,7} give the counts {0,1,0,2}, summed to the starts {0,1,1,3}, and
    // flat becomes {6,5,7}; word 2 owns flat[1] and flat[2], still in text order. Start has two
    // entries more than the highest word number, so that w + 1 is valid for that word too; a word
    // that does not occur has an empty range.
    std::uint16_t top = 0;
    for (std::uint16_t w : words) top = std::max(top, w);
    start.assign(static_cast<std::size_t>(top) + 2, 0);
    for (std::uint16_t w : words) ++start[static_cast<std::size_t>(w) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    flat.assign(positions.size(), 0);
    std::vector<std::int32_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < words.size(); ++i) flat[static_cast<std::size_t>(next[words[i]]++)] = positions[i];
}

// Builds two indexes. The visible one comes from the cursor and follows the text's options; Count
// uses it. The plain one takes the raw stream and serves Remap, because an occurrence that the
// options hide still stores a choice that must be renumbered. Both are snapshots and have to be
// built again when the stream or the options change.
void TOccurrenceIndex::Build(const TintLin& t) {
    std::vector<std::uint16_t> words;
    std::vector<std::int32_t> positions;
    if (t.StreamLast >= 1) {
        TGndStream c;
        c.StartPos = 1;
        c.EndPos = t.StreamLast;
        c.Reset(t.Stream, t.Options);
        for (std::int64_t guard = static_cast<std::int64_t>(t.StreamLast) + 2; !c.AtEnd && guard > 0; --guard)
            if (c.NextWord() && c.Word < 64000) {
                words.push_back(c.Word);
                positions.push_back(c.WordPos);
            }
    }
    Fill(words, positions, visibleStart_, visible_);
    words.clear();
    positions.clear();
    // Limited by the stream's real size as well as by its stated last position. An empty stream
    // gives -1 here, and the loop does not run; position 0 is never indexed.
    const std::int64_t last = std::min<std::int64_t>(t.StreamLast, static_cast<std::int64_t>(t.Stream.size()) - 1);
    for (std::int64_t p = 1; p <= last; ++p) {
        const std::uint16_t w = t.Stream[static_cast<std::size_t>(p)];
        if (w >= 64000) continue;
        words.push_back(w);
        positions.push_back(static_cast<std::int32_t>(p));
    }
    Fill(words, positions, plainStart_, plain_);
}

// Fills the list's counts without walking the text. Occurrences without a choice raise the total
// but no rendering's count, so the counts can add up to less than the total. The zeroing comes
// before the early return, so a word that is not in the index ends with clean zeros.
void TOccurrenceIndex::Count(const TintLin& t, TSubList& list, std::int32_t& occurrences) const {
    occurrences = 0;
    for (int i = 0; i < list.count; ++i) list.renderings[i].count = 0;
    const auto w = static_cast<std::size_t>(list.start);
    // The test for a negative start is needed beside the size test: -1 cast to size_t is the
    // largest value, and adding 1 wraps to 0, which would pass as a valid index.
    if (list.line < 1 || list.line > 19 || list.start < 0 || w + 1 >= visibleStart_.size()) return;
    const std::vector<std::uint8_t>& ch = t.Choices[list.line];
    for (std::int32_t i = visibleStart_[w]; i < visibleStart_[w + 1]; ++i) {
        ++occurrences;
        const auto p = static_cast<std::size_t>(visible_[static_cast<std::size_t>(i)]);
        std::int32_t k = p < ch.size() ? ch[p] : NoChoice;
        if (k == NoChoice || list.count == 0) continue;
        // A choice beyond the ring shows the last rendering, so it counts there.
        if (k >= list.count) k = list.count - 1;
        ++list.renderings[k].count;
    }
}

// Replaces each stored choice by its new number, with order indexed by the old one: for the order
// {2,0,1}, choice 0 becomes 2. It must run exactly once per reordering, since a second run would
// renumber the new numbers again. Occurrences without a choice are left alone.
void TOccurrenceIndex::Remap(TintLin& t, const TSubList& list) const {
    const auto w = static_cast<std::size_t>(list.start);
    if (list.line < 1 || list.line > 19 || list.start < 0 || w + 1 >= plainStart_.size()) return;
    std::vector<std::uint8_t>& ch = t.Choices[list.line];
    for (std::int32_t i = plainStart_[w]; i < plainStart_[w + 1]; ++i) {
        const auto p = static_cast<std::size_t>(plain_[static_cast<std::size_t>(i)]);
        if (p < ch.size() && ch[p] < NoChoice) ch[p] = list.order[ch[p]];
    }
}

// ---------------------------------------------------------------------------
// The grid's cells

class EditGridDelegate : public QStyledItemDelegate {
public:
    explicit EditGridDelegate(TfrmEdit* f) : QStyledItemDelegate(f), f_(f) {}
    // The base class is not called, so PaintCell has to draw the background and the selection as
    // well as the text.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        f_->PaintCell(*p, i.row(), i.column(), o.rect, (o.state & QStyle::State_Selected) != 0);
    }

private:
    TfrmEdit* f_;
};

// ---------------------------------------------------------------------------
// The form

TfrmEdit::TfrmEdit(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmEdit"));
    setProperty("Tag", 8);
    // Has to come before the program-wide filter is installed, because eventFilter reads the edit
    // line and the grid that are created here.
    BuildUI();
    // The window's own keys come before the program-wide key handling.
    qApp->installEventFilter(this);
}

TfrmEdit::~TfrmEdit() {
    qApp->removeEventFilter(this);
    if (frmEdit == this) frmEdit = nullptr;
}

void TfrmEdit::BuildUI() {
    CountColumnWidth = 40;
    const TFormBounds& b = FormBounds[8];
    // The default size is used only when no usable size is on record; PlaceForm comes afterwards.
    if (b.Width <= 0 || b.Height <= 0) resize(320, 260);
    PlaceForm(this, 8);

    REstyleBar1 = new tREstyleBar(this);
    REstyleBar1->setObjectName(QStringLiteral("REstyleBar1"));
    RichEdit = new TREdit(this);
    RichEdit->setObjectName(QStringLiteral("REdit"));
    if (IntLin) {
        const int L = std::clamp<int>(Shared.EditLine, 0, 19);
        RichEdit->SetFontColor(IntLin->Lines.Line(L).Fonts[0].Color);
    }
    RichEdit->TintColor = Settings.Color(clBgInt);
    connect(RichEdit, &TREdit::OnEditChange, this, &TfrmEdit::EditLineChanged);
    // RichKeyDown's answer decides whether the edit field still handles the key itself.
    connect(RichEdit, &TREdit::OnRichEditKeyDown, this, [this](int key, Qt::KeyboardModifiers m) {
        if (RichKeyDown(key, m)) RichEdit->KeyConsumed = true;
    });
    // Typing stops at 255 characters; a longer text set otherwise is never cut.
    RichEdit->EditLine()->installEventFilter(this);
    StyleBarShare = new TREStyleBarShare(this);
    StyleBarShare->Bar = REstyleBar1;
    StyleBarShare->BuildButtons();
    StyleBarShare->Bind(RichEdit);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    UniHTMLabel1 = new TUniHTMLabel(Panel1);
    UniHTMLabel1->setObjectName(QStringLiteral("UniHTMLabel1"));
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("items"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    CheckBox1 = new QCheckBox(QStringLiteral("Sort"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(Settings.cntwrdOn);
    BitBtn3 = new QPushButton(QStringLiteral("="), Panel1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // A square button: the style's least push-button width is far more than "=" needs.
    BitBtn3->setFixedWidth(BitBtn3->sizeHint().height());
    BitBtn3->setEnabled(CheckBox1->isChecked());
    Label4 = new QLabel(QStringLiteral("-"), Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(QStringLiteral("-"), Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn2->setEnabled(true);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(2);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Qt raises a row to the header's least section size, which depends on the style. With a least
    // size of 1 the rows get exactly EditRowHeight, on which Prepare's window height and
    // StepGridRow's page size are based.
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(200);
    StringGrid1->setItemDelegate(new EditGridDelegate(this));
    // Without tracking, Qt reports mouse moves only while a button is held, and the help hint in
    // GridMouseMove would not follow the pointer.
    StringGrid1->setMouseTracking(true);
    StringGrid1->viewport()->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Search1 = PopupMenu1->addAction(QStringLiteral("&Search"));
    Search1->setObjectName(QStringLiteral("Search1"));
    Check1 = PopupMenu1->addAction(QStringLiteral("&Check"));
    Check1->setObjectName(QStringLiteral("Check1"));

    connect(BitBtn2, &QPushButton::clicked, this, &TfrmEdit::OkClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmEdit::CountRangeClick);
    // The clicked signal comes from the user only. FillGrid can therefore set the box without
    // starting another load through SortToggled.
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmEdit::SortToggled);
    connect(Search1, &QAction::triggered, this, &TfrmEdit::Search1Click);
    // This signal also fires when the program moves the current cell, which is why GridRowChosen
    // asks GridClickGate.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { GridRowChosen(row); });
    LayOut();
}

// --- loading

void TfrmEdit::Prepare() {
    // With no text loaded or a line outside the loaded ones, it returns before touching Session,
    // and the earlier target and lists stay as they were.
    if (!IntLin) return;
    const int L = Shared.EditLine;
    if (L < 1 || L > 19 || L >= IntLin->Lines.Count()) return;
    TintLin& t = *IntLin;
    // The edit works on this copy from here on. The shared selection may move while the window is
    // open, and Apply writes these values back before it stores.
    Session = {Shared.EditWordPos, Shared.EditCell, L, Shared.EditWordCode, Shared.EditChoice, EditMode,
               t.TextDir, t.Lines.Line(L).FileName};
    okDisabledByMenu_ = false;
    const bool batch = BatchMode != 0;
    if (!batch) StringGrid1->hide();
    EditList = TSubList();
    EditList.line = L;
    EditList.start = Session.WordCode;
    EditList.chosen = Session.Choice;
    TRefreshGateClosed gate;
    // Without counting, the index has nothing to offer, so the ordinary load is used then even in
    // a batch.
    if (batch && BatchIndex && Settings.cntwrdOn) {
        t.GetRenderings(EditList);
        BatchIndex->Count(t, EditList, OccurrenceCount);
        t.SortRenderings(EditList);
    } else {
        LoadRenderingList(EditList, Settings.cntwrdOn, OccurrenceCount);
    }
    // The state before the edit. WriteEditLog compares it with EditList after the store to find
    // what changed.
    StoredList = EditList;
    if (batch) {
        // A batch run reads the lists only; the dialog would just flicker.
        FillGrid(Settings.cntwrdOn);
        return;
    }
    if (isMinimized()) showNormal();

    const double zoom = Settings.zoom;
    const TslFont& lf = t.Lines.Line(L).Fonts[0];
    const TslFont& f0 = t.Lines.Line(0).Fonts[0];
    EditFontSize = std::abs(lf.Height) * zoom;
    // A font height of 10 at zoom 1.5 gives a size of 15 and a row height of 1.4 * 15 + 4 = 25.
    EditRowHeight = static_cast<int>(RoundHalfEven(1.4 * EditFontSize + 4.0));
    RichEdit->SetLine(L);
    RichEdit->SetFontColor(lf.Color);
    RichEdit->TintColor = Settings.Color(clBgInt);
    const int size = static_cast<int>(RoundHalfEven(EditFontSize));
    RichEdit->RichEdit()->document()->setDefaultFont(gfx::MakeQFont({std::max(1, size), 400, false, false, lf.Name}));
    RichEdit->RichEdit()->setFixedHeight(EditRowHeight);
    RichEdit->EditLine()->setFont(gfx::MakeQFont({-std::max(1, size), 400, false, false, lf.Name}));
    RichEdit->EditLine()->setFixedHeight(EditRowHeight);
    RichEdit->Clear();
    // The original word at the size the text shows it (its characters that
    // high): as a cell height, a Hebrew face's tall line spacing drew it
    // about half as high.
    UniHTMLabel1->setFont(gfx::MakeQFont(
        {-std::max(1, static_cast<int>(RoundHalfEven(std::abs(f0.Height) * zoom))), 400, false, false, f0.Name}));
    QFont gf = gfx::MakeQFont({std::max(1, size), 400, false, false, lf.Name});
    StringGrid1->setFont(gf);

    FillGrid(Settings.cntwrdOn);
    StringGrid1->verticalHeader()->setDefaultSectionSize(EditRowHeight);
    for (int i = 0; i < StringGrid1->rowCount(); ++i) StringGrid1->setRowHeight(i, EditRowHeight);
    // Without a place of the user's the first showing is as wide as its
    // content asks: the default width cut the style bar and long renderings.
    if (!FormBoundsStored[8] && !firstSized_) {
        firstSized_ = true;
        resize(std::max(width(), WholeWidth()), height());
    }
    // Needed before the height is worked out, because the sum below reads the grid's top edge,
    // which is set there.
    LayOut();

    // As many rows as the screen holds below the window's top.
    const int step = EditRowHeight + 1;
    // Five rows of height 25 need 5 * 26 + 3 = 133 pixels. If that passes the bottom of the
    // screen, the height is cut to whole rows: 300 free pixels hold 11 steps of 26, so 286. One
    // row is kept even when there is no room.
    int gridHeight = StringGrid1->rowCount() * step + 3;
    const QRect screen = gfx::TheDesktop().VirtualRect();
    const int frame = frameGeometry().height() - height();
    const int top = geometry().top();
    if (top + gridHeight + StringGrid1->y() + frame > screen.height())
        gridHeight = std::max(step, ((screen.height() - frame - StringGrid1->y() - top) / step) * step);
    resize(width(), StringGrid1->y() + gridHeight + 3);
    StringGrid1->show();
    show();
    raise();
    activateWindow();
}

// Fills a grid handed in by the caller from the caller's list, without touching this form's rows
// or its session. The list is loaded anew, and the total of occurrences is not passed on.
TRenderingRows TfrmEdit::FillRenderingGrid(QTableWidget& grid, bool withCounts, TSubList& list, int mode) {
    std::int32_t occurrences = 0;
    LoadRenderingList(list, withCounts, occurrences);
    TRenderingRows rows = BuildRenderingRows(list, withCounts, mode);
    grid.setRowCount(static_cast<int>(rows.Texts.size()));
    for (int i = 0; i < grid.rowCount(); ++i) {
        const auto r = static_cast<std::size_t>(i);
        grid.setItem(i, 0, new QTableWidgetItem(QString::fromLatin1(rows.Texts[r].c_str())));
        auto* count = new QTableWidgetItem(QString::fromStdString(rows.Counts[r]));
        // The count column cannot be selected, so the selection stays in the text column.
        count->setFlags(count->flags() & ~Qt::ItemIsSelectable);
        grid.setItem(i, 1, count);
    }
    if (rows.Selected >= 0) grid.setCurrentCell(rows.Selected, 0);
    return rows;
}

// Works from EditList as it is and loads nothing. The first part sets the rows, their counts and
// the total, which is all a batch run needs; the rest updates the widgets.
void TfrmEdit::FillGrid(bool withCounts) {
    const int mode = Session.Mode;
    const TRenderingRows rows = BuildRenderingRows(EditList, withCounts, mode);
    Rows.Items = rows.Texts;
    Rows.Selected = rows.Selected;
    RowCounts = rows.Counts;
    UseTotal = rows.UseTotal;
    if (BatchMode) return;

    setWindowTitle(QString::fromStdString(EditCaption(mode, Session.FileName)));
    RichEdit->Clear();
    RichEdit->setVisible(mode != 2);
    REstyleBar1->setVisible(mode != 2);
    {
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(withCounts);
    }
    BitBtn3->setEnabled(CheckBox1->isChecked());
    BitBtn2->setEnabled(mode != 2 && !okDisabledByMenu_);
    Label1->setText(QString::number(EditList.count) + QStringLiteral(" "));
    Label4->setText(withCounts ? QString::number(UseTotal) : QStringLiteral("-"));
    Label5->setText(withCounts ? QString::number(OccurrenceCount) : QStringLiteral("-"));
    ShowRows();
    if (mode != 2 && !Rows.Items.empty()) {
        const TKeep<std::uint8_t> gate(GridClickGate, 0);
        RichEdit->EditLine()->setText(TLineCodec::OfLine(Session.Line).ToWide(Rows.Items.back()));
    }

    // The original word in the text's letters.
    if (IntLin) {
        TintLin& t = *IntLin;
        std::string word = t.GetSublinearText(0, Session.WordCode, 0);
        ShapeOriginalWord(word, t.Options);
        // The label shapes right-to-left text itself: reversed, a Hebrew word
        // read backwards. Only a program without that shaping reverses it.
        if (t.Lines.Line(0).RightToLeft && AppInfo.NoComplexScript) ReverseUnlessNumeric(word);
        QString shown;
        if (t.Lines.Line(0).Remap > 0 && RenderTxt) {
            const TCharMapList* old = RenderTxt->charMap;
            RenderTxt->charMap = &t.CharMaps[0];
            shown = QString::fromStdU16String(RenderTxt->CharMapToShown(word));
            RenderTxt->charMap = old;
        } else {
            shown = TLineCodec().ToWide(word);
        }
        // The label reads HTML; unescaped, a "<" or "&" in the word would be taken as markup.
        UniHTMLabel1->SetHTMLText(shown.toHtmlEscaped());
    }
}

void TfrmEdit::ShowRows() {
    // Changing the row count and the current cell fires the grid's change signal. With the gate
    // open, GridRowChosen would overwrite Rows.Selected in the middle of the refill.
    const TKeep<std::uint8_t> gate(GridClickGate, 0);
    const int n = static_cast<int>(Rows.Items.size());
    StringGrid1->clearSelection();
    StringGrid1->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        const auto r = static_cast<std::size_t>(i);
        // Each byte becomes one character here, without the line's codec. PaintCell draws from
        // Rows and not from these items.
        StringGrid1->setItem(i, 0, new QTableWidgetItem(QString::fromLatin1(Rows.Items[r].c_str())));
        auto* count = new QTableWidgetItem(QString::fromStdString(r < RowCounts.size() ? RowCounts[r] : std::string()));
        count->setFlags(count->flags() & ~Qt::ItemIsSelectable);
        StringGrid1->setItem(i, 1, count);
        StringGrid1->setRowHeight(i, EditRowHeight);
    }
    if (Rows.Selected >= 0 && Rows.Selected < n) StringGrid1->setCurrentCell(Rows.Selected, 0);
    StringGrid1->viewport()->update();
}

// --- checking and storing

std::uint8_t TfrmEdit::Validate(const std::string& typedText) {
    // The checks run from hard to soft. A text that cannot be stored returns at once; after that a
    // later finding replaces an earlier one, so duplicates win over an empty row. The rows may be
    // changed on the way, and Apply stores them in that changed state.
    ValidateResult = vrOk;
    std::vector<std::string>& rows = Rows.Items;
    // What the store would refuse, or what its log would not keep apart.
    for (const std::string& r : rows) {
        if (r.size() > kMaxRendering) {
            Inform("The rendering is longer than 255 characters.");
            return ValidateResult = vrRefused;
        }
        if (HasTabOrLineBreak(r)) {
            Inform("A rendering cannot hold a tab or a line break.");
            return ValidateResult = vrRefused;
        }
    }
    const int last = static_cast<int>(rows.size()) - 1;
    if (last >= 0 && Rows.Selected == last) {
        if (rows[static_cast<std::size_t>(last)].empty()) {
            ValidateResult = vrEmptyRow;
        } else if (Session.Mode == 0) {
            // SelectExistingRow: the typed text is one of the renderings.
            for (int r = 0; r <= last; ++r) {
                // Example in mode 0: the rows "a", "b" and a typed "a" in the last row become "a",
                // "b" and an empty row, with row 0 selected. Clearing the last row first keeps
                // MarkDuplicates from reporting the pair.
                if (r == Rows.Selected || rows[static_cast<std::size_t>(r)] != typedText) continue;
                const TKeep<std::uint8_t> gate(GridClickGate, 0);
                rows[static_cast<std::size_t>(last)].clear();
                Rows.Selected = r;
                if (!BatchMode) ShowRows();
                ValidateResult = vrExistingRow;
                break;
            }
        }
    }
    // An empty rendering as the last row with no new row after it (a batch
    // sort can put one there) would be dropped by the store, and the ring cut
    // short: such a word is left as it is.
    const bool newRow = BuildRenderingRows(EditList, false, Session.Mode).NewRow;
    if (!newRow && last >= 0 && rows[static_cast<std::size_t>(last)].empty()) ValidateResult = vrEmptyRow;
    if (MarkDuplicates(rows)) {
        ValidateResult = vrDuplicates;
        if (!BatchMode) ShowRows();
    }
    if (ValidateResult == vrEmptyRow) Inform(kEmptyRowMessage);
    if (ValidateResult == vrDuplicates) Inform(kDuplicatesMessage);
    return ValidateResult;
}

// Compares folder and file name and not just the line number, since another text or line file may
// have been loaded under the same number while the window was open.
bool TfrmEdit::TargetStillLoaded() const {
    if (!IntLin) return false;
    const TintLin& t = *IntLin;
    return t.TextDir == Session.TextDir && Session.Line >= 1 && Session.Line < t.Lines.Count() &&
           t.Lines.Line(Session.Line).FileName == Session.FileName;
}

bool TfrmEdit::Apply(std::uint8_t result, bool sortByUse) {
    // Relies on the order of the result values: those up to vrExistingRow may be stored, those
    // above it may not. A refused text stays in the rows for the user to shorten; the other
    // failures rebuild the rows from EditList.
    if (result > vrExistingRow) {
        if (result != vrRefused && !BatchMode) {
            const TKeep<std::uint8_t> gate(GridClickGate, 0);
            FillGrid(sortByUse);
        }
        return false;
    }
    if (!TargetStillLoaded()) {
        if (BatchMode)
            ++BatchFailures;
        else
            Inform("The line " + StripExtension(Session.FileName) + " is no longer loaded; nothing was stored.");
        return false;
    }
    // The prepared target, whatever the shared selection holds by now.
    Shared.EditWordPos = Session.WordPos;
    Shared.EditCell = Session.Cell;
    Shared.EditLine = Session.Line;
    Shared.EditWordCode = Session.WordCode;
    Shared.EditChoice = Session.Choice;
    EditTarget = {Session.WordPos, Session.Line, Session.WordCode, Session.Choice};
    EditMode = Session.Mode;
    TintLin& t = *IntLin;
    // Other running copies store into the same files: from the check through the
    // saves and the log lines the text folder is this copy's, and what they saved
    // meanwhile is loaded first, so that both edits stand. Not inside a batch: its
    // edits wait in memory for its own save, and a reload would drop them.
    std::optional<TTextFolderLock> folder;
    if (!BatchMode) folder.emplace(t);
    // A list or choice file that may not be replaced refuses the edit before
    // the ring changes (a batch saves once, at its end, and asks there).
    if (!BatchMode) {
        if (const std::string refused = t.RefusedLineFile(Session.Line); !refused.empty()) {
            GetNotifier().MessageBox(NotSavedText("The renderings", refused), "Error", MsgKind::Error);
            return false;
        }
    }
    // A batch run with an index renumbers through it; nothing chooses a row in mode 2.
    const bool indexed = BatchMode && BatchIndex && sortByUse && Session.Mode == 2;
    const std::int32_t stored = t.StoreRenderingChoice(Rows, sortByUse && !indexed, EditList);
    // Only after a successful store: the choices may be renumbered only when the list they point
    // into has really changed.
    if (stored >= 0 && indexed) BatchIndex->Remap(t, EditList);
    if (stored < 0) {
        if (BatchMode) {
            ++BatchFailures;
        } else {
            // The store does not say which of the pair failed: a refusal
            // since the check is named, else the list.
            const std::string refused = t.RefusedLineFile(Session.Line);
            GetNotifier().MessageBox(
                NotSavedText("The renderings",
                             refused.empty() ? WithTrailingSlash(Session.TextDir) + Session.FileName : refused),
                "Error", MsgKind::Error);
        }
        return false;
    }
    // A batch leaves here with the edit in memory: no log lines, no redraw, and the saving is left
    // to the end of the batch.
    if (BatchMode) return true;
    // The log lines are written while the folder is still locked; the lock is released before the
    // redraws, so other copies do not wait for the screen.
    WriteEditLog();
    folder.reset();
    {
        // Hiding and updating could each redraw the interlinear window. With its gate closed until
        // the block ends, it is left to the single Refresh after it.
        TRefreshGateClosed gate;
        hide();
        ViewHost->UpdateMainWindow();
        ViewHost->RepaintSearchResults();
    }
    if (TIntLinWin* w = ViewHost->InterlinearWindow()) w->Refresh(2);
    Settings.cntwrdOn = CheckBox1->isChecked();
    return true;
}

void TfrmEdit::WriteEditLog() {
    if (!IntLin || BatchMode) return;
    const std::string passage = IntLin->PosToRefText(Session.WordPos);
    bool logged = true;
    // The append stands before "&& logged", so one failed line does not keep the following ones
    // from being tried, while the failure is still remembered.
    for (const std::string& e : EditLogEntries(StoredList, EditList))
        logged = IntLin->AppendEditLog(Session.Line, Session.WordPos, passage, e) && logged;
    if (!logged)
        GetNotifier().MessageBox("The edit log " + StripExtension(Session.FileName) +
                                     ".log could not be written: the renderings are saved, but their log lines are "
                                     "missing.",
                                 "Error", MsgKind::Error);
}

TApplyAllResult TfrmEdit::ApplyToAllOccurrences(std::int32_t wordNumber, const TByteList20& lineList,
                                                const TByteList20& choiceList, int line, const std::string& text,
                                                int mode) {
    // The collecting is finished before the first change. Changing choices during the walk could
    // alter which later positions pass the filter.
    return ApplyAtOccurrences(CollectOccurrences(wordNumber, lineList, choiceList, line), wordNumber, line, text, mode);
}

std::vector<TOccurrence> TfrmEdit::CollectOccurrences(std::int32_t wordNumber, const TByteList20& lineList,
                                                      const TByteList20& choiceList, int line) const {
    // The namespace is needed here: an unqualified name would find this member again and recurse
    // without end.
    return vlk::CollectOccurrences(wordNumber, lineList, choiceList, line);
}

TApplyAllResult TfrmEdit::ApplyAtOccurrences(const std::vector<TOccurrence>& occurrences, std::int32_t wordNumber,
                                             int line, const std::string& text, int mode) {
    return vlk::ApplyAtOccurrences(occurrences, wordNumber, line, text, mode);
}

// --- the user's side

void TfrmEdit::OkClick() {
    // Tested here as well, so a direct call cannot store while the button is switched off.
    if (!BitBtn2->isEnabled()) return;
    const QString typed = RichEdit->EditLine()->text();
    const int bad = FirstUnholdable(TLineCodec::OfLine(Session.Line), typed);
    if (bad >= 0) {
        Inform("This line cannot hold the character " + typed.mid(bad, 1).toStdString() + ".");
        return;
    }
    // Validate runs first, as the argument, and leaves its corrected rows and selection for Apply.
    Apply(Validate(RichEdit->TaggedText()), Settings.cntwrdOn);
}

void TfrmEdit::EditLineChanged() {
    // Keeps the selected row equal to the edit line at each change, so Validate finds the typed
    // text already in the rows. The text is taken with its tags, while the lookup below gets the
    // plain text.
    const int sel = Rows.Selected;
    if (sel >= 0 && sel < static_cast<int>(Rows.Items.size())) {
        Rows.Items[static_cast<std::size_t>(sel)] = RichEdit->TaggedText();
        if (QTableWidgetItem* it = StringGrid1->item(sel, 0))
            it->setText(QString::fromLatin1(Rows.Items[static_cast<std::size_t>(sel)].c_str()));
        StringGrid1->viewport()->update();
    }
    ViewHost->LookupFollowsTyping(Session.Line, RichEdit->EditLine()->text());
}

void TfrmEdit::GridRowChosen(int row) {
    if (row < 0 || row >= static_cast<int>(Rows.Items.size())) return;
    if (!GridClickGate) return;
    // The selection has to be set before the edit line's text: the change reaches EditLineChanged,
    // which writes into the selected row and would otherwise overwrite the row just left.
    Rows.Selected = row;
    const TKeep<std::uint8_t> gate(GridClickGate, 0);
    RichEdit->EditLine()->setText(TLineCodec::OfLine(Session.Line).ToWide(Rows.Items[static_cast<std::size_t>(row)]));
}

void TfrmEdit::SelectGridRow(int row) {
    if (row < 0 || row >= StringGrid1->rowCount()) return;
    // Moving the current cell is what loads the row into the edit line, through the grid's signal
    // and GridRowChosen.
    StringGrid1->setCurrentCell(row, 0);
    StringGrid1->scrollToItem(StringGrid1->item(row, 0));
}

// The page keys stop at the ends, while the arrow keys wrap round: with 5 rows, Up from row 0 goes
// to row 4 and Down from row 4 to row 0. With nothing selected, it starts from row 0. A page is as
// many rows as the viewport holds, at least one.
void TfrmEdit::StepGridRow(int key) {
    const int n = StringGrid1->rowCount();
    if (n == 0) return;
    const int cur = std::max(0, Rows.Selected);
    const int page = std::max(1, StringGrid1->viewport()->height() / std::max(1, EditRowHeight + 1));
    int next = cur;
    if (key == Qt::Key_PageUp) next = std::max(0, cur - page);
    if (key == Qt::Key_PageDown) next = std::min(n - 1, cur + page);
    if (key == Qt::Key_Up) next = cur == 0 ? n - 1 : cur - 1;
    if (key == Qt::Key_Down) next = cur == n - 1 ? 0 : cur + 1;
    SelectGridRow(next);
}

// True means that the key is used up. The page keys move the row but are still passed on; Enter is
// used up even while OK is disabled.
bool TfrmEdit::RichKeyDown(int key, Qt::KeyboardModifiers) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        StepGridRow(key);
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
        StepGridRow(key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (BitBtn2->isEnabled()) BitBtn2->click();
        return true;
    default:
        return false;
    }
}

void TfrmEdit::GridRightClick(int row, QPoint globalPos) {
    // The flag keeps FillGrid from enabling OK again, for instance when the sorting is switched;
    // the next Prepare clears it.
    okDisabledByMenu_ = true;
    BitBtn2->setEnabled(false);
    PopupRow = row;
    PopupMenu1->popup(globalPos);
}

void TfrmEdit::Search1Click() {
    if (PopupRow < 0 || PopupRow >= MaxRenderings) return;
    // In a sorted list the row is not the choice number, so it is translated: if the first row
    // carries index 3, the search is for choice 3. Unsorted rows, and a row past the stored
    // renderings, are used as they are.
    const int choice = Settings.cntwrdOn && PopupRow < EditList.count ? EditList.renderings[PopupRow].index : PopupRow;
    ViewHost->SearchForWord({Session.Line, Session.WordCode, choice});
}

void TfrmEdit::GridMouseMove() {
    if (Shared.Hooks.ClearHelpSlots) Shared.Hooks.ClearHelpSlots();
    if (Shared.Hooks.SetHelpSlot) Shared.Hooks.SetHelpSlot(3, 4, 34);
}

void TfrmEdit::CountRangeClick() {
    if (!FrmCountRange) return;
    FrmCountRange->SetWord(Session.Line, Session.WordCode, Session.Choice);
    FrmCountRange->ShowOnTop();
}

void TfrmEdit::SortToggled(bool on) {
    Settings.cntwrdOn = on;
    BitBtn3->setEnabled(on);
    // The same word again, listed with or without its counts.
    EditList = TSubList();
    EditList.line = Session.Line;
    EditList.start = Session.WordCode;
    EditList.chosen = Session.Choice;
    LoadRenderingList(EditList, on, OccurrenceCount);
    // Replaced together with EditList, because the log compares the two by index and a different
    // order would look like changed texts. Reloading also drops what was typed but not stored.
    StoredList = EditList;
    FillGrid(on);
}

// Leaves without storing; the window is only hidden and can be prepared again.
void TfrmEdit::CloseEditor() {
    Settings.cntwrdOn = CheckBox1->isChecked();
    hide();
}

// --- drawing

void TfrmEdit::PaintCell(QPainter& p, int row, int col, const QRect& rect, bool selected) {
    gfx::Canvas canvas(&p);
    const gfx::TColor base = gfx::FromQColor(StringGrid1->palette().color(QPalette::Base));
    // Only the text column shows the selection; the count beside it keeps the plain background.
    const bool filled = selected && col == 0;
    canvas.SetBrush(filled ? kSelectedFill : base);
    canvas.SetPen(filled ? kSelectedFrame : base);
    const gfx::Rect R = gfx::Rect::FromQRect(rect);
    canvas.Rectangle(gfx::Rect{R.Left, R.Top, R.Right + 1, R.Bottom + 1});
    if (!RenderTxt || !IntLin || row < 0 || row >= static_cast<int>(Rows.Items.size())) return;
    const int L = std::clamp(Session.Line, 1, 19);
    const Tsubl& line = IntLin->Lines.Line(L);
    TRenderTxt& r = *RenderTxt;
    const double zoom = Settings.zoom;
    const int margin = static_cast<int>(RoundHalfEven(3 * zoom));
    // The renderer is shared and is about to point at a canvas that lives only in this call. The
    // old pointer must be back before the return, or the next drawing would use a dead object.
    gfx::Canvas* const old = r.canvas;
    const TCharMapList* const oldMap = r.charMap;
    r.canvas = &canvas;
    r.textAlign = TextAlignBaseline;
    r.colorTags = 1;
    r.clip = 1;
    r.noTruncate = 1;
    r.SetTextClr(0);
    r.SelectFont(0, L, 0);
    const int ascent = r.metrics.tmAscent;
    const int height = std::max(1, r.metrics.tmHeight);
    // The text is placed by its baseline: in a cell 25 high starting at 50, a font 17 high with an
    // ascent of 13 gives 50 + 4 + 13 = 67. A font taller than the cell starts at the cell's top.
    const int y = R.Top + std::max(0, (rect.height() - height) / 2) + ascent;
    int w = 0;
    const gfx::Rect clipR{R.Left + margin, R.Top, R.Right - margin, R.Bottom};
    if (col == 0) {
        r.charMapMode = line.Remap > 0 ? 1 : 0;
        r.charMap = &IntLin->CharMaps[L];
        r.rightToLeft = line.RightToLeft ? 1 : 0;
        r.ResetTagState();
        const std::string& text = Rows.Items[static_cast<std::size_t>(row)];
        if (line.RightToLeft) {
            // Measured first, so that the text ends at the right margin.
            const int width = r.TextWidthA(RenderTxt->StripTags(text));
            r.DrawAnsiText(R.Right - margin - width, y, clipR, text, w);
        } else {
            r.DrawAnsiText(R.Left + margin, y, clipR, text, w);
        }
    } else {
        // The counts are plain digits, so the line's character map and direction must not apply to
        // them.
        r.charMapMode = 0;
        r.rightToLeft = 0;
        r.ResetTagState();
        const std::string n = static_cast<std::size_t>(row) < RowCounts.size() ? RowCounts[static_cast<std::size_t>(row)]
                                                                                : std::string();
        const int width = r.TextWidthA(n);
        r.DrawAnsiText(R.Right - margin - width, y, clipR, n, w);
    }
    if (Session.Mode == 0 && row == EditList.chosen) {
        canvas.SetPen(kChoiceLine);
        canvas.MoveTo(R.Left, R.Bottom - 1);
        canvas.LineTo(R.Right, R.Bottom - 1);
    }
    r.canvas = old;
    r.charMap = oldMap;
}

// --- layout and window events

int TfrmEdit::WholeWidth() const {
    const QFontMetrics fm(StringGrid1->font());
    int widest = 0;
    for (const std::string& text : Rows.Items)
        widest = std::max(widest,
                          fm.horizontalAdvance(TLineCodec::OfLine(Session.Line).ToWide(TRenderTxt::StripTags(text))));
    const int zoom3 = static_cast<int>(RoundHalfEven(3 * Settings.zoom));
    const int countWidth = static_cast<int>(RoundHalfEven(CountColumnWidth * Settings.zoom));
    const int grid = widest + 2 * zoom3 + countWidth + StringGrid1->verticalScrollBar()->sizeHint().width() +
                     2 * StringGrid1->frameWidth() + 2;
    return std::max({minimumWidth(), REstyleBar1->sizeHint().width(), 2 * 3 + grid});
}

void TfrmEdit::LayOut() {
    const double zoom = Settings.zoom;
    const int gap = static_cast<int>(RoundHalfEven(3 * zoom));
    const int left = 3;
    int y = 0;
    REstyleBar1->setGeometry(0, 0, width(), REstyleBar1->sizeHint().height());
    // A child does not count as visible until its window is shown. The second test reserves the
    // style bar's height already in the layout made before the first showing.
    if (REstyleBar1->isVisible() || !isVisible()) y = REstyleBar1->height();
    const int fieldWidth = std::max(40, width() - 2 * left);
    const int fieldHeight = RichEdit->RichEdit()->height() + gap + RichEdit->EditLine()->height() + gap;
    if (!RichEdit->isHidden()) {
        RichEdit->setGeometry(left, y + 3, fieldWidth - BitBtn2->sizeHint().width() - gap, fieldHeight);
        BitBtn2->setGeometry(RichEdit->geometry().right() + gap, y + 3, BitBtn2->sizeHint().width(),
                             RichEdit->RichEdit()->height());
        y = RichEdit->geometry().bottom() + 1;
    }
    const int labelTop = static_cast<int>(RoundHalfEven(5 * zoom));
    // The stacked counts take the panel's last 60 pixels.
    const int countsLeft = fieldWidth - 60;
    Label5->move(countsLeft, labelTop);
    Label4->move(countsLeft, labelTop + Label5->sizeHint().height());
    const int f0 = IntLin ? std::abs(IntLin->Lines.Line(0).Fonts[0].Height) : 11;
    const int wordHeight = UniHTMLabel1->fontMetrics().height() + 4;
    // Also as high as the word: a face with tall line spacing is not cut.
    const int panelHeight = std::max({static_cast<int>(RoundHalfEven(f0 * zoom * 2.0)),
                                      Label4->y() + Label4->sizeHint().height() + labelTop, wordHeight + labelTop});
    Panel1->setGeometry(left, y + gap, fieldWidth, panelHeight);
    const std::initializer_list<QWidget*> row{Label1, Label2, CheckBox1, BitBtn3};
    int rowWidth = 0;
    // Each widget is brought to its natural size first, since the sum decides both the least
    // window width and the room left for the word.
    for (QWidget* w : row) {
        w->adjustSize();
        rowWidth += w->width() + 4;
    }
    // The word takes up to half the panel, but leaves the row after it room
    // before the counts; the window is never narrower than the row with the
    // word at its least.
    constexpr int wordLeft = 4, wordGap = 6, minWord = 40;
    // The fixed parts come to 6 + 4 + 40 + 6 + 60 = 116, so a row of 180 pixels needs a window of
    // at least 296.
    setMinimumWidth(2 * left + wordLeft + minWord + wordGap + rowWidth + 60);
    // In a window 400 wide the field is 394 and the counts begin at 334. Half the field would be
    // 197, but before the counts only 334 - 10 - 180 = 144 remain, so the word gets 144.
    const int wordWidth = std::max(minWord, std::min(fieldWidth / 2, countsLeft - wordLeft - wordGap - rowWidth));
    UniHTMLabel1->setGeometry(wordLeft, std::max(0, panelHeight - labelTop - wordHeight), wordWidth, wordHeight);
    int x = wordLeft + wordWidth + wordGap;
    for (QWidget* w : row) {
        w->move(x, (panelHeight - w->height()) / 2);
        x += w->width() + 4;
    }
    Label4->adjustSize();
    Label5->adjustSize();
    const int gridTop = Panel1->geometry().bottom() + 1 + 3;
    // One row stays visible however low the window is made.
    StringGrid1->setGeometry(left, gridTop, fieldWidth, std::max(EditRowHeight, height() - gridTop - 3));
    const int countWidth = static_cast<int>(RoundHalfEven(CountColumnWidth * zoom));
    StringGrid1->setColumnWidth(1, countWidth);
    StringGrid1->setColumnWidth(0, std::max(10, StringGrid1->viewport()->width() - countWidth - 2));
}

void TfrmEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TfrmEdit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Laid out again, because the visibility tests in LayOut can answer differently once the
    // window is on the screen.
    LayOut();
    if (RichEdit->isVisible()) RichEdit->RichEdit()->setFocus();
    GridClickGate = 1;
}

void TfrmEdit::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ViewHost->HideFocusFrame();
}

void TfrmEdit::closeEvent(QCloseEvent* event) {
    // Closing by the window's own button does not pass through CloseEditor, so the sort setting is
    // kept here as well.
    Settings.cntwrdOn = CheckBox1->isChecked();
    QWidget::closeEvent(event);
}

void TfrmEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) RichEdit->SyncOn = isActiveWindow();
    QWidget::changeEvent(event);
}

// Expects a key event, as the cast is not checked; eventFilter calls it for key presses only.
bool TfrmEdit::KeyOfTheWindow(QEvent* event) {
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F2:
        CloseEditor();
        return true;
    case Qt::Key_F1:
        ViewHost->ShowHelpTopic("InterlinearEdit.html");
        return true;
    default:
        return false;
    }
}

bool TfrmEdit::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        // The filter hears the key presses of the whole program, so keys are taken only from
        // visible widgets that belong to this window.
        auto* w = qobject_cast<QWidget*>(watched);
        // A key handled here is consumed, so it never comes back on its way up
        // to the parents.
        if (w && w->window() == this && isVisible() && w->isVisible() && KeyOfTheWindow(event)) return true;
        if (watched == RichEdit->EditLine()) {
            auto* k = static_cast<QKeyEvent*>(event);
            QLineEdit* e = RichEdit->EditLine();
            // Only printable keys are stopped, so deleting and moving still work at the limit.
            // With a selection the key replaces text, and is let through.
            if (!k->text().isEmpty() && k->text().at(0).isPrint() && !e->hasSelectedText() && e->text().size() >= 255)
                return true;
        }
        return false;
    }
    if (watched == StringGrid1->viewport()) {
        if (type == QEvent::MouseMove) {
            GridMouseMove();
        } else if (type == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            const QModelIndex i = StringGrid1->indexAt(m->position().toPoint());
            if (m->button() == Qt::RightButton) {
                // A click outside the rows is passed on as -1, which Search1Click ignores.
                GridRightClick(i.isValid() ? i.row() : -1, m->globalPosition().toPoint());
                return true;
            }
            // The counts cannot be selected: a click there chooses its row.
            if (i.isValid() && i.column() == 1) {
                SelectGridRow(i.row());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vlk
