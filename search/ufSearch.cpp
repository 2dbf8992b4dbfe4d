/*
 * Runs the search form: one page with a translation list and a query line, one with a grid of word
 * cells, a row for each loaded line and ten cell columns. UpdateSearchMode sets Block.Mode from
 * the open page (0 translation, 1 interlinear), and PrepareSearch follows it. PrepareSearch copies
 * the options into FrmSearchText->Query, points the engine at that query, fills its terms and
 * builds the word lists; StartSearch then runs it. CViewClick takes a path of its own for the
 * first word cell. Cells hold Unicode on screen and are turned into their line's 8-bit codes on
 * the way to the engine.
 */
#include "search/ufSearch.h"
#include "render/UFormPlace.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Fonts.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/ufDBinfo.h"
#include "search/CSrchResults.h"
#include "search/USearchHost.h"
#include "search/engine/cSearch.h"
#include "search/ufAssist.h"
#include "search/ufHistory.h"
#include "search/ufSrchText.h"
#include "store/UConvert.h"
#include "store/UWordGP.h"
#include "store/cIntLin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace vlk {

TFrmSearch* FrmSearch = nullptr;

namespace {

std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }
// A zoom of 0 or less counts as 1, so font sizes never collapse or turn negative.
double Zoom() { return ZoomFactor > 0 ? ZoomFactor : 1.0; }
int LoadedLines() { return IntLin ? IntLin->Lines.Count() : 0; }

// 8-bit codes through a line's character map (or Windows-1252) and back.
std::string ToLineBytes(int L, const std::u16string& text) {
    return ThroughLineMap(L, text, &TRenderTxt::WideToCharMap, Utf16ToCp1252);
}

std::u16string FromLineBytes(int L, const std::string& bytes) {
    return ThroughLineMap(L, bytes, &TRenderTxt::CharMapToWide, Cp1252ToUtf16);
}

// The same for words as they are shown: a word's last sigma in its final form,
// which stands for the byte the text stores. ToLineBytes stays raw, as
// SetSigmaPairs looks up the final sigma's own byte through it.
std::string ShownToLineBytes(int L, const std::u16string& text) {
    return ThroughLineMap(L, text, &TRenderTxt::ShownToCharMap, Utf16ToCp1252);
}

std::u16string LineBytesShown(int L, const std::string& bytes) {
    return ThroughLineMap(L, bytes, &TRenderTxt::CharMapToShown, Cp1252ToUtf16);
}


// The in-place editor reads right to left on a right-to-left line.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        if (IntLin && index.row() < IntLin->Lines.Count()) {
            const Tsubl& line = IntLin->Lines.Line(index.row());
            e->setLayoutDirection(line.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            // Face and size are computed as in paint, so the text keeps its look when the cell
            // opens for editing.
            QFont f(gfx::SubstituteFace(line.Fonts[0].Name));
            f.setPixelSize(std::max(1, Round(std::abs(line.Fonts[0].Height) * Zoom())));
            e->setFont(f);
        }
        return e;
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The name column is finished here, before the selection is looked at, so a name is never
        // drawn as selected.
        if (index.column() == 0) {
            p->fillRect(option.rect, QColor(0xFF, 0xFF, 0xE0));
            if (const auto* grid = qobject_cast<const QTableView*>(parent())) p->setFont(grid->horizontalHeader()->font());
            p->setPen(Qt::black);
            // SetRowHeights counts on this offset of 2 pixels; SetupWordCellGrid counts on the
            // margin of 5 at the right.
            p->drawText(option.rect.adjusted(0, 2, -5, 0), Qt::AlignRight | Qt::AlignTop, index.data().toString());
            return;
        }
        // The cell that Delete and typing change is marked as the program's
        // lists mark their selection, with or without the keyboard focus.
        if (option.state & QStyle::State_Selected) {
            p->fillRect(option.rect, gfx::ToQColor(Settings.Colors[clListHL]));
            p->setPen(QPen(gfx::ToQColor(Settings.Colors[clListHLpen]), 2));
            p->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        } else {
            p->fillRect(option.rect, QColor(0xEA, 0xEA, 0xEA));
        }
        // Tested only after the background is filled, so a row without a loaded line still gets
        // its ground.
        if (!IntLin || index.row() >= IntLin->Lines.Count()) return;
        const Tsubl& line = IntLin->Lines.Line(index.row());
        QFont f(gfx::SubstituteFace(line.Fonts[0].Name));
        f.setPixelSize(std::max(1, Round(std::abs(line.Fonts[0].Height) * Zoom())));
        p->setFont(f);
        p->setPen(QColor(0, 0, 0));
        // With complex script off, a right-to-left text is held in the order it is seen, so it is
        // drawn from the left like any other. InsertLetter and CellTermBytes follow the same rule.
        const bool rtl = line.RightToLeft && !AppInfo.NoComplexScript;
        p->drawText(option.rect.adjusted(2, 0, -2, 0), (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                    index.data().toString());
    }
};

} // namespace

// ---- pure parts

std::string TextToLineBytes(int line, const std::u16string& text) { return ToLineBytes(line, text); }
std::string ShownTextToLineBytes(int line, const std::u16string& text) { return ShownToLineBytes(line, text); }
std::u16string LineBytesToText(int line, const std::string& bytes) { return FromLineBytes(line, bytes); }

// Turns a cell's text into the term the engine gets: line bytes first, then tidied as 16-bit text,
// then narrowed again. Every loaded line goes through it in BuildCellQuery, so an empty cell must
// come out as an empty term.
std::string CellTermBytes(int line, const std::u16string& typed) {
    const std::string bytes = ShownToLineBytes(line, typed);
    // The tidying touches only ASCII: a Latin-1 widening keeps every byte.
    std::u16string wide;
    wide.reserve(bytes.size());
    // Through unsigned char, because a signed char 0xE1 would widen to 0xFFE1 and no longer be the
    // line's code during the tidying.
    for (char c : bytes) wide.push_back(static_cast<unsigned char>(c));
    NormalizeSearchWordB(wide, false);
    // Such a cell was typed in the order it is seen; the engine gets it turned round.
    if (AppInfo.NoComplexScript && IntLin && IntLin->Lines.Line(line).RightToLeft) ReverseUnlessNumericW(wide);
    std::string out;
    out.reserve(wide.size());
    for (char16_t c : wide) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

// Counts runs separated by blanks, where the pair \" switches quoting on and off and a quoted
// blank does not end a run. The text ab \"c d\" e therefore counts 3. The quote marks alone start
// no term, and a quote left open runs to the end.
int PatternTermCount(const std::string& pattern) {
    int count = 0;
    bool inTerm = false, quoting = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == '"') {
            quoting = !quoting;
            ++i;
            continue;
        }
        if (pattern[i] == ' ' && !quoting) {
            inTerm = false;
            continue;
        }
        if (!inTerm) ++count;
        inTerm = true;
    }
    return count;
}

// The backquote and the acute accent count as marks too; a character outside the set, such as "*",
// does not. For a translation query PrepareSearch turns punctuation skipping off when this is
// true.
bool QueryHasPunctuation(const std::u16string& query) {
    static const std::u16string marks = u"!\"'(),-.:;<>?[]`\u00B4";
    return query.find_first_of(marks) != std::u16string::npos;
}

// True only for a remapped line in which the final sigma (U+03C2) and the plain one (U+03C3) each
// give one byte, the two differ and neither is "?". On false, fin and plain are left untouched.
bool LineSigmaPair(int L, unsigned char& fin, unsigned char& plain) {
    if (!IntLin || !RenderTxt || L < 0 || L >= IntLin->Lines.Count() || IntLin->Lines.Line(L).Remap <= 0) return false;
    const std::string f = ToLineBytes(L, u"\u03C2"), p = ToLineBytes(L, u"\u03C3");
    if (f.size() != 1 || p.size() != 1 || f == "?" || p == "?" || f == p) return false;
    fin = static_cast<unsigned char>(f[0]);
    plain = static_cast<unsigned char>(p[0]);
    return true;
}

void SetSigmaPairs() {
    if (!SearchEngine || !IntLin || !RenderTxt) return;
    TSearchStr& m = SearchEngine->Matcher;
    // Cleared first, so no pair from a text loaded earlier stays on a line that has none now.
    m.ClearLetterPairs();
    for (int L = 0; L < IntLin->Lines.Count(); ++L) {
        unsigned char fin = 0, plain = 0;
        if (LineSigmaPair(L, fin, plain)) m.SetLetterPair(L, fin, plain);
    }
}

// ---- the form

TFrmSearch::TFrmSearch(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmSearch"));
    setWindowTitle(QStringLiteral("search query"));
    TBXToolbar1 = new QToolBar(QStringLiteral("Alphabet Bar"), this);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    PageControl1 = new QTabWidget(this);
    TabTranslation = new QWidget;
    TabInterlinear = new QWidget;
    PageControl1->addTab(TabTranslation, QStringLiteral("Translation"));
    PageControl1->addTab(TabInterlinear, QStringLiteral("Interlinear"));
    LBtranslations = new QListWidget(TabTranslation);
    LBtranslations->setObjectName(QStringLiteral("LBtranslations"));
    LBtranslations->setToolTip(QStringLiteral("select trn."));
    Edit1 = new QLineEdit(TabTranslation);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("enter search query :"));
    BtnHistory = new QToolButton(TabTranslation);
    BtnHistory->setObjectName(QStringLiteral("BtnHistory"));
    BtnHistory->setArrowType(Qt::DownArrow);
    StringGrid1 = new QTableWidget(TabInterlinear);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Column 0 holds the line names and columns 1 to 10 the word cells, so grid column c is
    // Terms[c - 1] in the query, while CellTextWidths is indexed by c itself.
    StringGrid1->setColumnCount(11);
    StringGrid1->verticalHeader()->hide();
    // Each row is as high as its own line's font asks (SetRowHeights); the
    // header's least height, taken from the grid's face, would hold the rows of
    // small lines at the original line's height.
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(50);
    StringGrid1->setItemDelegate(new CellDelegate(StringGrid1));
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewport is watched for mouse events, the grid for keys and the two pages for their
    // resizing; eventFilter tells them apart by the watched object.
    StringGrid1->viewport()->installEventFilter(this);
    StringGrid1->installEventFilter(this);
    TabTranslation->installEventFilter(this);
    TabInterlinear->installEventFilter(this);
    // Without tracking, moves would arrive only with a button held, and the hand cursor over the
    // names would not appear.
    StringGrid1->viewport()->setMouseTracking(true);
    // The header row keeps its own face: the grid's follows the text's
    // original line, in which a Hebrew text drew "WordCell #" clipped.
    QFont headFont(QStringLiteral("Arial"));
    headFont.setPixelSize(14);
    StringGrid1->horizontalHeader()->setFont(headFont);
    QStringList heads{QStringLiteral("WordCell #")};
    for (int c = 1; c <= 10; ++c) heads << QString::number(c);
    StringGrid1->setHorizontalHeaderLabels(heads);
    StringGrid1->setColumnWidth(0, 100);
    StringGrid1->setColumnWidth(1, 50);

    Bn_Next = new QPushButton(QStringLiteral("&Search"), this);
    Bn_Next->setObjectName(QStringLiteral("Bn_Next"));
    Bn_AdvSearch = new QPushButton(QStringLiteral("&Adv.Search"), this);
    Bn_AdvSearch->setObjectName(QStringLiteral("Bn_AdvSearch"));
    Bn_CView = new QPushButton(QStringLiteral("C.View"), this);
    Bn_CView->setObjectName(QStringLiteral("Bn_CView"));
    Bn_CView->setToolTip(QStringLiteral("Search first wordcell# and Show it in a concordant overview"));
    BBassist = new QPushButton(QStringLiteral("&Assist"), this);
    BBassist->setObjectName(QStringLiteral("BBassist"));
    BBassist->hide();
    BBswitch = new QPushButton(QStringLiteral("switch"), this);
    BBswitch->setObjectName(QStringLiteral("BBswitch"));
    CBcaseSens = new QCheckBox(QStringLiteral("CaseSens."), this);
    CBstyleSens = new QCheckBox(QStringLiteral("StyleSens."), this);
    CBstyleSens->hide();
    CB_SrchLogicMode = new QComboBox(this);
    CB_SrchLogicMode->addItems({QStringLiteral("no order"), QStringLiteral("in order"), QStringLiteral("phrase")});
    // Clamped so that a stored value outside 0 to 2 still selects an entry.
    CB_SrchLogicMode->setCurrentIndex(std::clamp(Settings.SrchLogicMode, 0, 2));

    connect(Bn_Next, &QPushButton::clicked, this, &TFrmSearch::SearchClick);
    connect(Bn_AdvSearch, &QPushButton::clicked, this, &TFrmSearch::AdvSearchClick);
    connect(Bn_CView, &QPushButton::clicked, this, &TFrmSearch::CViewClick);
    connect(BBswitch, &QPushButton::clicked, this, &TFrmSearch::SwitchClick);
    connect(BBassist, &QPushButton::clicked, this, &TFrmSearch::AssistClick);
    connect(BtnHistory, &QToolButton::pressed, this, &TFrmSearch::ShowHistoryDropDown);
    // activated comes only from the user's choice, so setting the index in code does not write the
    // setting back.
    connect(CB_SrchLogicMode, &QComboBox::activated, this, [](int i) { Settings.SrchLogicMode = i; });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        UpdateSearchMode();
        FocusInput();
    });
    // Keys move the selection as well as the mouse: either sets the text searched.
    connect(LBtranslations, &QListWidget::currentRowChanged, this, [this] { UpdateSearchMode(); });
    connect(LBtranslations, &QListWidget::itemClicked, this, [this] {
        UpdateSearchMode();
        FocusInput();
    });
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrmSearch::SearchClick);
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this] { PlaceCellEditor(); });
    // Moving to a cell widens its column to at least 50 and switches the alphabet bar and the
    // assistant button to the new row's line. The name column is passed over.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (row < 0 || col < 1) return;
        if (StringGrid1->columnWidth(col) < 50) StringGrid1->setColumnWidth(col, 50);
        ApplyLineToEditor(row);
    });
    // Enter in the cell editor commits the cell, then searches.
    connect(StringGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // The zero timer puts the search off until the grid has finished closing the
                // editor. Tab and Escape close with other hints and CommitCellEditor passes
                // NoHint, so none of these starts a search.
                if (hint == QAbstractItemDelegate::SubmitModelCache) QTimer::singleShot(0, this, &TFrmSearch::SearchClick);
            });

    const TFormBounds& b = FormBounds[14];
    // 700 by 300 stands in when either stored dimension is 0 or less.
    if (b.Width <= 0 || b.Height <= 0) resize(700, 300);
    PlaceForm(this, 14);
    SetupWordCellGrid();
    StringGrid1->setCurrentCell(0, 1);
    Bn_CView->setEnabled(static_cast<bool>(SearchLaterWindows.ConcordantSearchAndFill));
}

bool TFrmSearch::InterlinearPage() const { return PageControl1->currentWidget() == TabInterlinear; }

// With no current row this is 0, which is a valid line only if one is loaded; callers still
// compare it with the line count.
int TFrmSearch::CurrentLine() const { return std::max(0, StringGrid1->currentRow()); }

// Grid items are made on first use, so a missing one reads as an empty text.
QString TFrmSearch::CellText(int c, int line) const {
    const QTableWidgetItem* i = StringGrid1->item(line, c);
    return i ? i->text() : QString();
}

void TFrmSearch::SetCellText(int c, int line, const QString& text) {
    QTableWidgetItem* i = StringGrid1->item(line, c);
    if (!i) {
        i = new QTableWidgetItem;
        // The table takes ownership of the item. The text is set afterwards, which raises
        // itemChanged and so fits the column if the cell is the current one.
        StringGrid1->setItem(line, c, i);
    }
    i->setText(text);
}

// indexWidget also returns the editor a delegate has open on that index, and null when there is
// none.
QWidget* TFrmSearch::OpenCellEditor() const { return StringGrid1->indexWidget(StringGrid1->currentIndex()); }

// Ends an open editor by sending the delegate's own signals. The commit must come first, or the
// typed text would be lost with the editor; NoHint keeps the closing from starting another search.
void TFrmSearch::CommitCellEditor() {
    QWidget* editor = OpenCellEditor();
    if (!editor) return;
    QAbstractItemDelegate* d = StringGrid1->itemDelegate();
    emit d->commitData(editor);
    emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TFrmSearch::ClearCurrentCell() {
    const int c = StringGrid1->currentColumn(), L = StringGrid1->currentRow();
    if (c < 1 || L < 0 || L >= LoadedLines() || CellText(c, L).isEmpty()) return;
    SetCellText(c, L, QString());
    // The change above has already reached PlaceCellEditor, but that leaves the stored width alone
    // when the text is empty, so it is set to 0 here before the column is fitted.
    CellTextWidths[static_cast<std::size_t>(c)][static_cast<std::size_t>(L)] = 0;
    FitColumn(c, 0);
    // The selected column keeps the width a selection gives it.
    if (StringGrid1->columnWidth(c) < 50) StringGrid1->setColumnWidth(c, 50);
}

void TFrmSearch::ClearWordCells() {
    // Keeps itemChanged from measuring the current cell once for each text emptied.
    const QSignalBlocker block(StringGrid1);
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        for (int c = 1; c <= 10; ++c)
            if (QTableWidgetItem* i = StringGrid1->item(r, c)) i->setText(QString());
    CellTextWidths = {};
}

void TFrmSearch::SetupWordCellGrid() {
    // Emptied before the row count changes, because setRowCount keeps the items of the rows that
    // remain.
    ClearWordCells();
    SetLineContext(0);
    const int n = LoadedLines();
    const QSignalBlocker block(StringGrid1);
    StringGrid1->setRowCount(n);
    // The names' column holds the longest name whole ("transliteration").
    const QFontMetrics names(StringGrid1->horizontalHeader()->font());
    int nameWidth = 100;
    for (int L = 0; L < n; ++L) {
        // The line's Id, or its file name without the extension when the Id is empty.
        auto* name = new QTableWidgetItem(QString::fromStdString(IntLin->Lines.Line(L).Id.empty()
                                                                     ? StripExtension(IntLin->Lines.Line(L).FileName)
                                                                     : IntLin->Lines.Line(L).Id));
        // Enabled only, so a name can be neither selected nor edited.
        name->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setItem(L, 0, name);
        nameWidth = std::max(nameWidth, names.horizontalAdvance(name->text()) + 5 + 8);
    }
    StringGrid1->setColumnWidth(0, nameWidth);
    // The grid is rebuilt for the text loaded now: its face follows that
    // text's original line from the start, not only after a font command.
    ApplyTextFonts();
    SetRowHeights();
    FormResize();
}

void TFrmSearch::SetRowHeights() {
    // A row also holds its line's name whole, in the header face 2 pixels
    // below its top: a small line's row cut the "_" off "P_WHM".
    const int nameHeight = 2 + QFontMetrics(StringGrid1->horizontalHeader()->font()).height();
    for (int L = 0; L < LoadedLines(); ++L) {
        const int h = std::abs(IntLin->Lines.Line(L).Fonts[0].Height);
        // A height of 12 at zoom 1 gives 12 * 1.2 * 96 / 72 + 2 = 21.2, so 21 pixels. For a small
        // line, say height 6 with 11.6, the name's height wins.
        StringGrid1->setRowHeight(L, std::max(nameHeight, Round(h * Zoom() * 1.2 * 96.0 / 72.0 + 2)));
    }
}

void TFrmSearch::ApplyTextFonts() {
    if (!IntLin || LoadedLines() == 0) return;
    const Tsubl& line = IntLin->Lines.Line(0);
    QFont f(gfx::SubstituteFace(line.Fonts[0].Name));
    f.setPixelSize(std::max(1, Round(std::abs(line.Fonts[0].Height) * Zoom())));
    StringGrid1->setFont(f);
    Edit1->setFont(QFont(QStringLiteral("Arial")));
}

void TFrmSearch::resizeEvent(QResizeEvent*) { FormResize(); }

void TFrmSearch::FormResize() {
    const int bw = 100;
    TBXToolbar1->setGeometry(0, 0, width(), std::max(26, TBXToolbar1->sizeHint().height()));
    const int top = TBXToolbar1->geometry().bottom() + 3;
    // For a width of 700 the tabs span 586 pixels from x = 4 and the button column starts at x =
    // 594, which leaves 4 between them and 6 at the right.
    PageControl1->setGeometry(4, top, std::max(0, width() - bw - 14), std::max(0, height() - top - 2));
    const int x = width() - bw - 6;
    int y = top;
    // "&Assist" stands in the button column, not at the selected cell: over
    // the grid it hid the first cells of the rows next to it and took clicks
    // meant for them.
    for (QWidget* w : {static_cast<QWidget*>(Bn_Next), static_cast<QWidget*>(Bn_AdvSearch),
                       static_cast<QWidget*>(Bn_CView), static_cast<QWidget*>(BBswitch),
                       static_cast<QWidget*>(CBcaseSens), static_cast<QWidget*>(CB_SrchLogicMode),
                       static_cast<QWidget*>(BBassist)}) {
        // A hidden widget keeps its slot, so the column does not shift when the switch, C.View or
        // assistant button comes and goes.
        w->setGeometry(x, y, bw, 24);
        y += 28;
    }
    LayoutPages();
}

// The pages have their final size only once the tab widget has laid itself
// out: they are laid out again whenever they are resized.
void TFrmSearch::LayoutPages() {
    // Called from FormResize and again from eventFilter when a page gets its real size. The list
    // takes the left third of the page, and the query line and history button are placed from its
    // right edge.
    const QRect page = TabTranslation->rect();
    LBtranslations->setGeometry(4, 4, std::max(0, page.width() / 3), std::max(0, page.height() - 8));
    Edit1->setGeometry(LBtranslations->geometry().right() + 8, 4,
                       std::max(0, page.width() - LBtranslations->width() - 40), 24);
    BtnHistory->setGeometry(Edit1->geometry().right() + 1, 5, 20, 22);
    StringGrid1->setGeometry(TabInterlinear->rect().adjusted(2, 2, -2, -2));
}

// Stored widths of 40, 62 and 0 with a minimum of 0 give 62 + 25 = 87. An entirely empty column
// shrinks to 25, so callers widen the selected one again.
void TFrmSearch::FitColumn(int c, int minimum) {
    int widest = 0;
    for (int L = 0; L < LoadedLines(); ++L) widest = std::max<int>(widest, CellTextWidths[static_cast<std::size_t>(c)][static_cast<std::size_t>(L)]);
    StringGrid1->setColumnWidth(c, std::max(minimum, widest) + 25);
}

// Measures the current cell's text in its line's font and fits the column to it. It opens no
// editor, and an empty cell changes nothing.
void TFrmSearch::PlaceCellEditor() {
    const int c = StringGrid1->currentColumn(), L = StringGrid1->currentRow();
    if (c < 1 || L < 0 || L >= LoadedLines()) return;
    const QString text = CellText(c, L);
    if (!text.isEmpty()) {
        const Tsubl& line = IntLin->Lines.Line(L);
        QFont f(gfx::SubstituteFace(line.Fonts[0].Name));
        f.setPixelSize(std::max(1, Round(std::abs(line.Fonts[0].Height) * Zoom())));
        const int w = QFontMetrics(f).horizontalAdvance(text);
        // The widths are kept as 16-bit numbers, so a very long text is capped at 32767 instead of
        // wrapping to a negative width.
        CellTextWidths[static_cast<std::size_t>(c)][static_cast<std::size_t>(L)] = static_cast<std::int16_t>(std::min(w, 32767));
        FitColumn(c, 0);
    }
}

void TFrmSearch::ApplyLineToEditor(int row) {
    if (!IntLin || row < 0 || row >= LoadedLines()) return;
    SetLineContext(row);
    PlaceCellEditor();
}

// Makes one line the form's context: the assistant file name, whether its button shows, and the
// letters on the alphabet bar. A line that is not loaded changes nothing.
void TFrmSearch::SetLineContext(int line) {
    if (!IntLin || line < 0 || line >= LoadedLines()) return;
    // The assistant is offered on the interlinear page alone; the page test comes first, so the
    // host is not asked on the other page.
    const bool wizard = InterlinearPage() && SearchHost->LineHasWizard(line);
    const Tsubl& s = IntLin->Lines.Line(line);
    // Cut at the first dot: "abc.def.txt" gives "abc.wzd". A name without a dot is kept whole.
    // AssistClick uses the result later.
    WizardFile = s.FileName.substr(0, s.FileName.find('.')) + ".wzd";
    BBassist->setVisible(wizard);
    // The original-text line's table: the first line of type "ORG", else line 0.
    const Tsubl* org = &IntLin->Lines.Line(0);
    for (int L = 0; L < LoadedLines(); ++L)
        if (IntLin->Lines.Line(L).ListType == "ORG") {
            org = &IntLin->Lines.Line(L);
            break;
        }
    int count = s.CharTableCount;
    std::string text1 = s.CharTableText1;
    // A line without a letter table of its own borrows the original line's captions and count.
    if (count < 1) {
        count = org->CharTableCount;
        text1 = org->CharTableText1;
    }
    if (line == 0) BuildAlphabetBar(org->CharTableText1, text1, org->CharTableText2, count);
    else RelabelAlphabetBar(text1, count);
}

namespace {
// The letter groups of a table text (blank-separated).
std::vector<std::string> Groups(const std::string& s) {
    std::vector<std::string> g;
    std::string cur;
    for (char c : s) {
        // A run of blanks yields no empty group, so the k-th glyph, caption and hint belong
        // together only when none is missing before them.
        if (c == ' ') {
            if (!cur.empty()) g.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) g.push_back(cur);
    return g;
}
} // namespace

void TFrmSearch::BuildAlphabetBar(const std::string& glyphs, const std::string& captions, const std::string& hints,
                                  int count) {
    TBXToolbar1->clear();
    const std::vector<std::string> g = Groups(glyphs), c = Groups(captions), h = Groups(hints);
    // The table's count limits the bar, and so does the longest of the three texts: a count of 24
    // with 22, 20 and 0 groups makes 22 buttons. Where one text runs short, that part of the
    // button stays empty; a negative count makes none.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), std::max({g.size(), c.size(), h.size()}));
    QFont face(IntLin && LoadedLines() > 0 ? gfx::SubstituteFace(IntLin->Lines.Line(0).Fonts[0].Name) : QString());
    face.setPixelSize(14);
    // Each glyph is drawn whole: the pictures are as wide as the widest glyph
    // and as high as the face, and the bar shows them at that size.
    const QFontMetrics faceMetrics(face);
    // At least 15 wide; the 4 added below leaves room around the widest glyph.
    int glyphWidth = 15;
    for (std::size_t k = 0; k < n && k < g.size(); ++k)
        glyphWidth = std::max(glyphWidth, faceMetrics.horizontalAdvance(QString::fromStdU16String(LineBytesShown(0, g[k]))) + 4);
    const QSize glyphSize(glyphWidth, std::max(20, faceMetrics.height() + 2));
    TBXToolbar1->setIconSize(glyphSize);
    for (std::size_t k = 0; k < n; ++k) {
        auto* b = new QToolButton(TBXToolbar1);
        b->setProperty("Tag", static_cast<int>(k));
        const std::string glyph = k < g.size() ? g[k] : std::string();
        QPixmap pm(glyphSize);
        pm.fill(Qt::white);
        {
            // The painter lives in a block of its own so that it has finished with the pixmap
            // before the icon is made from it.
            QPainter p(&pm);
            p.setFont(face);
            p.drawText(pm.rect(), Qt::AlignCenter, QString::fromStdU16String(LineBytesShown(0, glyph)));
        }
        b->setIcon(QIcon(pm));
        b->setText(QString::fromStdString(k < c.size() ? c[k] : std::string()));
        // The raw bytes are kept beside the shown text because fromStdString reads its input as
        // UTF-8, which would alter a line's codes above 127. InsertLetter converts these bytes
        // itself.
        b->setProperty("Caption", QByteArray::fromStdString(k < c.size() ? c[k] : std::string()));
        b->setToolTip(QString::fromStdU16String(LineBytesShown(0, k < h.size() ? h[k] : std::string())));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Only the position is captured. The caption is looked up at the click, so a relabelled
        // button inserts its new letter.
        connect(b, &QToolButton::clicked, this, [this, k] { InsertLetter(static_cast<int>(k)); });
        TBXToolbar1->addWidget(b);
    }
}

void TFrmSearch::RelabelAlphabetBar(const std::string& captions, int count) {
    const std::vector<std::string> c = Groups(captions);
    int k = 0;
    for (QToolButton* b : TBXToolbar1->findChildren<QToolButton*>()) {
        const QVariant tag = b->property("Tag");
        // A toolbar has tool buttons of Qt's own, such as the one for overflow; they carry no Tag.
        if (!tag.isValid()) continue;
        k = tag.toInt();
        if (k < count && static_cast<std::size_t>(k) < c.size()) {
            b->setProperty("Caption", QByteArray::fromStdString(c[static_cast<std::size_t>(k)]));
            b->setText(QString::fromStdString(c[static_cast<std::size_t>(k)]));
        }
    }
}

// Adds the caption of button k to the text being entered: to the current word cell on the
// interlinear page, to the end of the query line on the other.
void TFrmSearch::InsertLetter(int k) {
    QByteArray caption;
    for (QToolButton* b : TBXToolbar1->findChildren<QToolButton*>())
        if (b->property("Tag").isValid() && b->property("Tag").toInt() == k) caption = b->property("Caption").toByteArray();
    const std::string s = caption.toStdString();
    if (InterlinearPage()) {
        StringGrid1->setFocus();
        // With the name column or nothing current, the letter goes into the first word cell.
        const int L = CurrentLine(), c = std::max(1, StringGrid1->currentColumn());
        if (L >= LoadedLines()) return;
        const Tsubl& line = IntLin->Lines.Line(L);
        // Inserted as the bar shows it, so a word's last sigma goes in final, as typed.
        const QString ins = QString::fromStdU16String(line.Remap == 1 ? LineBytesShown(L, s) : Cp1252ToUtf16(s));
        const QString old = CellText(c, L);
        // A cell held in seen order grows at its left end, so a right-to-left letter is put in
        // front: "b" added to "a" gives "ba", which CellTermBytes later turns round.
        SetCellText(c, L, AppInfo.NoComplexScript && line.RightToLeft ? ins + old : old + ins);
        PlaceCellEditor();
    } else {
        Edit1->setText(Edit1->text() + QString::fromStdU16String(Cp1252ToUtf16(s)));
    }
}

void TFrmSearch::UpdateSwitchButton() {
    const std::string& nt = Settings.ActiveNTPreset;
    const std::string& ot = Settings.ActiveOTPreset;
    // With the same preset active for both testaments there is nothing to switch to.
    if (nt == ot) {
        BBswitch->hide();
        return;
    }
    BBswitch->setText(SearchHost->ShownInNewTestament() ? QStringLiteral("switch to OT") : QStringLiteral("switch to NT"));
    BBswitch->show();
}

void TFrmSearch::UpdateSearchButtons() {
    const bool noTranslation = !InterlinearPage() && LBtranslations->count() == 0;
    Bn_Next->setEnabled(!noTranslation);
    Bn_AdvSearch->setEnabled(!noTranslation);
}

void TFrmSearch::UpdateSearchMode() {
    if (!InterlinearPage()) {
        const int sel = std::max(0, LBtranslations->currentRow());
        Block.Mode = 0;
        // Translations count from 1: the third row, currentRow 2, gives 3. With no row selected
        // the first is taken. The interlinear page uses 0.
        Block.TextNo = static_cast<std::uint8_t>(sel + 1);
        Block.FirstLine = static_cast<std::uint8_t>(sel + 1);
        BBswitch->hide();
        Bn_CView->hide();
        BBassist->hide();
    } else {
        Block.Mode = 1;
        Block.TextNo = 0;
        Block.FirstLine = 0;
        UpdateSwitchButton();
        Bn_CView->show();
        // Hidden first, because the next call reaches SetLineContext, which shows the button again
        // if the line has an assistant file.
        BBassist->hide();
        ApplyLineToEditor(CurrentLine());
    }
    Bn_CView->setEnabled(static_cast<bool>(SearchLaterWindows.ConcordantSearchAndFill));
    UpdateSearchButtons();
}

void TFrmSearch::FocusInput() {
    // While the form is hidden, showEvent takes care of the focus instead.
    if (!isVisible()) return;
    if (InterlinearPage()) StringGrid1->setFocus();
    else Edit1->setFocus();
}

// Fills the engine's query from the grid and returns whether the first cell column holds a word.
// The caller must have pointed SearchEngine->Query at the query to fill.
bool TFrmSearch::BuildCellQuery() {
    if (!SearchEngine || !SearchEngine->Query) return false;
    // A search started by its mnemonic leaves the cell editor open: what it
    // holds is part of the query.
    CommitCellEditor();
    tSrchQuery& q = *SearchEngine->Query;
    // Zero until the columns have been read, so a refusal on the way leaves a query that
    // StartSearch does not run.
    q.Words.CellCount = 0;
    const int n = LoadedLines();
    int cells = 0;
    for (int c = 1; c <= 10; ++c) {
        bool any = false;
        for (int L = 0; L < n; ++L) {
            const std::string t = CellTermBytes(L, CellText(c, L).toStdU16String());
            if (PatternTermCount(t) > kMaxTerms) {
                ShowMessage("A word cell can hold at most 50 terms.");
                q.Words.CellCount = 0;
                return false;
            }
            TSearch::MakeTerm(t, q.Words.Terms[c - 1][L]);
            any = any || !t.empty();
        }
        // The query is reused, so terms from a text with more lines are cleared beyond the lines
        // loaded now.
        for (int L = n; L < kQueryLines; ++L) q.Words.Terms[c - 1][L].Text.clear();
        // The query ends at the first empty column: with cells 1, 2 and 4 filled the count is 2,
        // and the loop below clears whatever an earlier search left from column 3 on.
        if (!any) break;
        cells = c;
    }
    for (int c = cells + 1; c <= 10; ++c)
        for (int L = 0; L < kQueryLines; ++L) q.Words.Terms[c - 1][L].Text.clear();
    q.Words.CellCount = static_cast<std::uint8_t>(cells);
    return cells > 0;
}

// Builds the word lists for the cells BuildCellQuery has filled. With ListOrigin 0 each cell gets
// a list in WordLists and a tab; with 1 only the first cell is used, its list goes into
// SelectedLists and no tab changes. Any other origin just reduces the query to one cell and marks
// its lines.
void TFrmSearch::ShowSearchWordLists() {
    if (!SearchEngine || !SearchEngine->Query || !IntLin) return;
    TSearch& e = *SearchEngine;
    tSrchQuery& q = *e.Query;
    const int o = e.ListOrigin;
    // Must precede the list building, where words are matched.
    SetSigmaPairs();
    if (o == 0) {
        // List 0 is neither sized nor freed here. With three cells, lists 1 and 2 get their full
        // capacity and those from 3 on are freed.
        for (int s = 1; s < kListsPerSet; ++s) {
            if (s < q.Words.CellCount) {
                e.WordLists.SetRecordCapacity(s, kListSlots);
                e.WordLists.SetCounterCapacity(s, kListSlots);
                e.WordLists.SetIndexCapacity(s, kIndexSlots);
            } else {
                e.WordLists.FreeList(s);
            }
        }
        if (FrmSearchText) {
            FrmSearchText->TabControl1->setCurrentIndex(0);
            // Starts at 1 at the least, so the first tab stays visible even for a query without
            // cells.
            for (int t = std::max<int>(q.Words.CellCount, 1); t < 10; ++t) FrmSearchText->TabControl1->setTabVisible(t, false);
        }
        e.WordLists.ClearLineFlags();
        q.ClearLineUsed();
        e.WordLists.ListCount = q.Words.CellCount;
    } else if (o == 1) {
        e.SelectedLists.ClearLineFlags();
        e.SelectedLists.ListCount = 1;
        q.Words.CellCount = 1;
        q.ClearLineUsed();
    } else {
        q.Words.CellCount = 1;
    }
    const int n = LoadedLines();
    for (int c = 1; c <= q.Words.CellCount; ++c) {
        if (o == 0) e.WordLists.At(c - 1).ClearLineFlags();
        bool any = false;
        for (int L = 0; L < n; ++L) {
            if (q.Words.Terms[c - 1][L].Text.empty()) continue;
            // The first line with a term names the cell: its text goes on the tab, and CViewClick
            // hands it on as FirstLine.
            if (!any) q.Words.CellFirstLine[c - 1] = static_cast<std::uint8_t>(L);
            any = true;
            q.LineUsed[L] = true;
            if (o == 0) {
                e.WordLists.LineFlags[L] = true;
                e.WordLists.At(c - 1).LineFlags[L] = true;
            } else if (o == 1) {
                e.SelectedLists.LineFlags[L] = true;
            }
        }
        if (!any) break;
        if (o == 0) {
            if (FrmSearchText) FrmSearchText->ClearResultGrid(c - 1);
            e.BuildSearchWordList(q, c - 1, e.WordLists);
            // Sorted before ShowList puts the list on the results form.
            e.WordLists.SortList(c - 1);
            if (FrmSearchText) {
                FrmSearchText->ShowList(c - 1, true);
                const int L0 = q.Words.CellFirstLine[c - 1];
                const std::u16string term = LineBytesShown(L0, TRenderTxt::StripTags(q.Words.Terms[c - 1][L0].Text));
                FrmSearchText->TabControl1->setTabText(
                    c - 1, QStringLiteral("[%1] ").arg(e.WordLists.At(c - 1).Count) + QString::fromStdU16String(term));
                FrmSearchText->TabControl1->setTabVisible(c - 1, true);
            }
        } else if (o == 1) {
            e.BuildSearchWordList(q, c - 1, e.SelectedLists);
            e.SelectedLists.SortList(0);
            // The index is rebuilt last, over the list in its sorted order.
            e.SelectedLists.ClearIndex(0);
            e.SelectedLists.BuildIndex(0);
        }
    }
}

// Splits the query line into one term per word. False means nothing to show; true lets
// PrepareSearch refresh the lists, even for a query without words.
bool TFrmSearch::BuildTranslationQuery() {
    if (!SearchEngine || !SearchEngine->Query) return false;
    tSrchQuery& q = *SearchEngine->Query;
    q.Words.CellCount = 0;
    if (Edit1->text().isEmpty()) return false;
    q.Words.QueryText = Edit1->text().toStdU16String();
    NormalizeSearchWord(q.Words.QueryText, true);
    // Both pages share one query, so terms from an earlier search must go before the words are
    // split in.
    TSearch::ClearQueryTerms(q);
    // The text can be empty after normalising. The count is then still 0: the lists are refreshed,
    // but StartSearch does not run.
    if (q.Words.QueryText.empty()) return true;
    if (!TSearch::SplitTranslationQuery(q.Words)) {
        ShowMessage("A translation query can hold at most 10 words.");
        q.Words.CellCount = 0;
        return false;
    }
    return true;
}

void TFrmSearch::ShowTranslationWordLists() {
    if (!SearchEngine || !SearchEngine->Query) return;
    TSearch& e = *SearchEngine;
    tSrchQuery& q = *e.Query;
    if (FrmSearchText) {
        for (int c = 1; c <= q.Words.CellCount; ++c)
            FrmSearchText->TabControl1->setTabText(c - 1, QString::fromStdU16String(Cp1252ToUtf16(q.Words.Terms[c - 1][0].Text)));
        FrmSearchText->TabControl1->setCurrentIndex(0);
    }
    // The same rule as for word cells: lists the query needs get full capacity, the rest are
    // freed, and list 0 is left alone.
    for (int s = 1; s < kListsPerSet; ++s) {
        if (s < q.Words.CellCount) {
            e.WordLists.SetRecordCapacity(s, kListSlots);
            e.WordLists.SetCounterCapacity(s, kListSlots);
            e.WordLists.SetIndexCapacity(s, kIndexSlots);
        } else {
            e.WordLists.FreeList(s);
        }
    }
    e.WordLists.ClearLineFlags();
    q.ClearLineUsed();
    // Runs at least once, so a query without words still replaces what the first list and its grid
    // held.
    for (int c = 1; c <= std::max<int>(q.Words.CellCount, 1); ++c) {
        if (FrmSearchText) FrmSearchText->ClearResultGrid(c - 1);
        e.WordLists.At(c - 1).Count = 0;
        e.DictionarySearch(q, c - 1, e.WordLists);
        // At the limit the list is kept and shown, with a message that it is incomplete.
        if (e.RecordCount >= MaxSearchRecords)
            ShowMessage("Words found >" + std::to_string(MaxSearchRecords) + " search is not completed");
        if (FrmSearchText) {
            FrmSearchText->ShowList(c - 1, true);
            FrmSearchText->TabControl1->setTabText(
                c - 1, QStringLiteral("[%1] ").arg(e.WordLists.At(c - 1).Count) +
                           QString::fromStdU16String(Cp1252ToUtf16(q.Words.Terms[c - 1][0].Text)));
            FrmSearchText->TabControl1->setTabVisible(c - 1, true);
        }
    }
    if (FrmSearchText)
        for (int t = std::max<int>(q.Words.CellCount, 1); t < 10; ++t) FrmSearchText->TabControl1->setTabVisible(t, false);
    e.WordLists.ListCount = q.Words.CellCount;
}

// Brings options, query and word lists into line with the form, without searching the text.
// Painting of the results form is off from here to the last line, so a return added in between
// would leave it frozen.
void TFrmSearch::PrepareSearch() {
    if (!SearchEngine || !FrmSearchText) return;
    FrmSearchText->setUpdatesEnabled(false);
    TSearch& e = *SearchEngine;
    // CViewClick leaves this at 1; it must be back at 0 before the lists are built.
    e.ListOrigin = 0;
    Block.CaseSensitive = CBcaseSens->isChecked();
    Block.StyleSensitive = CBstyleSens->isChecked();
    Block.SkipPunctuation = true;
    if (Block.Mode == 0 && QueryHasPunctuation(Edit1->text().toStdU16String())) Block.SkipPunctuation = false;
    // The options are copied and the engine pointed at the query before either Build method runs,
    // since those write through SearchEngine->Query.
    FrmSearchText->Query.QueryOptionBlock = Block;
    FrmSearchText->CBsrchmode->setEnabled(Block.Mode == 1);
    FrmSearchText->bbCview1->setEnabled(Block.Mode == 1 && static_cast<bool>(SearchLaterWindows.ConcordantSearchAndFill));
    e.Query = &FrmSearchText->Query;
    if (FrmSearchText->CB_allBooks1->isChecked()) FrmSearchText->SetWholeTextRange();
    FrmSearchText->ResetTabs();
    if (Block.Mode == 1) {
        FrmSearchText->CB_SRMode->show();
        // A translation search leaves this box without a choice (-1); the first entry is chosen
        // again for word cells.
        if (FrmSearchText->CB_SRMode->currentIndex() < 0) FrmSearchText->CB_SRMode->setCurrentIndex(0);
        if (BuildCellQuery()) ShowSearchWordLists();
    } else {
        AddToHistory();
        FrmSearchText->CB_SRMode->setCurrentIndex(-1);
        FrmSearchText->CB_SRMode->hide();
        if (BuildTranslationQuery()) ShowTranslationWordLists();
    }
    FrmSearchText->SetupResultGrids();
    FrmSearchText->PageControl1Change();
    FrmSearchText->setUpdatesEnabled(true);
}

// Runs the prepared query and returns false, with the form still open, when there is no word to
// search for. That covers empty input and a query refused with a message.
bool TFrmSearch::StartSearch() {
    if (!FrmSearchText || FrmSearchText->Query.Words.CellCount < 1) return false;
    hide();
    // Lets the hiding take effect on screen before the search starts, while clicks and keys wait
    // so that they cannot start another one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FrmSearchText->Query.QueryOptionBlock.QueryOrigin = 3;
    FrmSearchText->CBsrchmode->setChecked(false);
    FrmSearchText->RunSearch();
    FrmSearchText->hide();
    return true;
}

void TFrmSearch::SearchClick() {
    // Enter in the query line or the grid arrives here without the button, so its state is tested
    // again.
    if (!Bn_Next->isEnabled()) return;
    setUpdatesEnabled(false);
    PrepareSearch();
    setUpdatesEnabled(true);
    StartSearch();
}

// Opens the results form and prepares the lists there, but runs no search and leaves this form
// open. Showing it first lets it be painted before PrepareSearch stops its updates.
void TFrmSearch::AdvSearchClick() {
    if (!Bn_AdvSearch->isEnabled() || !FrmSearchText) return;
    FrmSearchText->show();
    FrmSearchText->Bn_SrchText->setFocus();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    SetPanelMode(3, 3);
    PrepareSearch();
}

void TFrmSearch::CViewClick() {
    if (!SearchLaterWindows.ConcordantSearchAndFill || !SearchEngine || !FrmSearchText) return;
    if (!SearchHost->DockSlotState(2)) SearchHost->RestoreDockPanel(2, 3);
    SearchHost->EnsureDockPanelShown(3);
    // Makes ShowSearchWordLists use the first word cell only and build its list in SelectedLists.
    SearchEngine->ListOrigin = 1;
    tSrchQuery& q = FrmSearchText->Query;
    // PrepareSearch is not called on this path, so the options are set here one by one instead of
    // being copied from Block.
    q.QueryOptionBlock.QueryOrigin = 3;
    q.QueryOptionBlock.TextNo = 0;
    q.QueryOptionBlock.Mode = 1;
    q.QueryOptionBlock.CaseSensitive = CBcaseSens->isChecked();
    q.QueryOptionBlock.StyleSensitive = CBstyleSens->isChecked();
    q.QueryOptionBlock.AllRenderings = false;
    SearchEngine->Query = &q;
    if (!BuildCellQuery()) {
        // List 0 still holds the last word's list: with no word there is nothing to show.
        ShowMessage("The first word cell is empty: type the word whose concordance the concordant view shows.");
        return;
    }
    ShowSearchWordLists();
    // Known only after ShowSearchWordLists has found the first line with a term, and needed before
    // the view is filled.
    q.QueryOptionBlock.FirstLine = q.Words.CellFirstLine[0];
    SetPanelMode(1, 3);
    SearchLaterWindows.ConcordantSearchAndFill(0);
    hide();
    FrmSearchText->hide();
}

void TFrmSearch::SwitchClick() {
    SearchHost->LoadPresetByName(SearchHost->ShownInNewTestament() ? Settings.ActiveOTPreset : Settings.ActiveNTPreset,
                                 true);
    // The caption names the testament to go to, so it is set anew after the preset has been
    // loaded.
    UpdateSwitchButton();
}

void TFrmSearch::AssistClick() {
    if (!FrmAssist || !IntLin) return;
    // The two parts are joined as they are, so TextDir has to end with its separator. The first
    // pick list is filled from the file just loaded.
    FrmAssist->LoadWizard(IntLin->TextDir + WizardFile);
    FrmAssist->FillFirstList();
    FrmAssist->show();
    FrmAssist->raise();
}

void TFrmSearch::FillTranslationList() {
    LBtranslations->clear();
    for (const std::string& name : SearchHost->TranslationNames())
        LBtranslations->addItem(QString::fromStdString(CutCharacters(name, 50)));
    if (LBtranslations->count() > 0) LBtranslations->setCurrentRow(0);
    UpdateSearchMode();
    // Comes after the list is filled, because reading the history looks up positions in it and
    // selects the newest entry's translation. Once there are entries, the stored ones are not read
    // again.
    if (History && History->Items.empty()) History->FillHistoryList();
}

void TFrmSearch::AddToHistory() {
    if (!History || Edit1->text().isEmpty()) return;
    THistSrchItem item;
    item.Code = "trn";
    const QListWidgetItem* sel = LBtranslations->currentItem();
    item.TrnName = CutCharacters(sel ? sel->text().toStdString() : std::string(), 50);
    // The text as typed; normalising happens later and only on the query's own copy.
    item.QueryText = Edit1->text().toStdString();
    item.TrnIndex = static_cast<std::uint8_t>(std::max(0, LBtranslations->currentRow()));
    // For a query already in the history the list stays as it is.
    if (AddHistoryItem(History->Items, item)) History->RefillList();
}

void TFrmSearch::ShowHistoryDropDown() {
    if (!History) return;
    const QPoint origin = Edit1->mapToGlobal(QPoint(0, Edit1->height()));
    const int width = BtnHistory->geometry().right() - Edit1->geometry().left();
    const int rows = static_cast<int>(History->Items.size());
    // Five entries need 5 * 16 + 6 = 86 pixels. A long history is cut at the bottom of the screen,
    // and 10 pixels is the least height.
    int bottom = origin.y() + rows * TfrmHistory::RowHeight + 6;
    if (const QScreen* s = QGuiApplication::screenAt(origin)) bottom = std::min(bottom, s->availableGeometry().bottom());
    History->setGeometry(origin.x(), origin.y(), std::max(width, 50), std::max(bottom - origin.y(), 10));
    if (!History->isVisible()) {
        History->show();
        History->raise();
        History->activateWindow();
        // The popup chooses on key releases that reach its list, so the list needs the focus.
        History->LBtrnHistory->setFocus();
    }
}

void TFrmSearch::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!InterlinearPage()) Edit1->setFocus();
}

// The assistant fills this form's cells: it goes with the form.
void TFrmSearch::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (FrmAssist && FrmAssist->isVisible()) FrmAssist->hide();
}

void TFrmSearch::closeEvent(QCloseEvent* e) {
    // The results form works on this form's query and closes with it.
    if (FrmSearchText) FrmSearchText->close();
    ViewHost->HideFocusFrame();
    QWidget::closeEvent(e);
}

void TFrmSearch::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        ViewHost->ShowHelpTopic("search.html");
        return;
    }
    // A result of 0 ends the key here; with any other it goes on to QWidget.
    if (ViewHost->HandleKey(this, e->key(), e->modifiers(), true) != 0) QWidget::keyPressEvent(e);
}

bool TFrmSearch::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == TabTranslation || watched == TabInterlinear) && event->type() == QEvent::Resize) LayoutPages();
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        LastGridKey = k->key();
        // With an editor open, Delete and Backspace belong to its text; without one they empty the
        // whole cell.
        const bool editing = OpenCellEditor() != nullptr;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // From an open cell editor the key only passes through here: the
            // delegate commits the cell later, and its closing runs the search
            // (searching now would hide the form under the editor, whose
            // late commit then names an editor the grid has already closed).
            if (!editing) SearchClick();
            return true;
        }
        // Handled here with true returned, so the grid does not open an editor for the key.
        if ((k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) && !editing) {
            ClearCurrentCell();
            return true;
        }
    }
    if (watched == StringGrid1->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            StringGrid1->viewport()->setCursor(StringGrid1->columnAt(p.x()) == 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (event->type() == QEvent::MouseButtonPress) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            const int row = StringGrid1->rowAt(p.y());
            if (StringGrid1->columnAt(p.x()) == 0 && row >= 0 && row < LoadedLines() && frmDBinfo) {
                const Tsubl& line = IntLin->Lines.Line(row);
                const QRect cell = StringGrid1->visualRect(StringGrid1->model()->index(row, 0));
                // The line's description opens at the top left of its name cell. The click is not
                // swallowed and still reaches the grid.
                frmDBinfo->ShowFor(line.desS, line.helpFP, StringGrid1->viewport()->mapToGlobal(cell.topLeft()));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vlk
