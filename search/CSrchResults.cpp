/*
 * Shows the hits of a finished search as a verse list beside a painted page of hit blocks, and
 * takes the main text to the hit that becomes current. InitCreate builds the child widgets and has
 * to run before the panel is used; FillVerseList then takes in the engine's results. From there
 * the scroll bar's value is the index of the first hit on the page: a list row sets it, and its
 * change selects the matching row and repaints. Repaint records block bottoms, column width and
 * divider position, from which eventFilter later turns a mouse position into a block, a word or a
 * drag. ListFilled, gridLock_ and scrollGuard_ keep these mutual updates from setting each other
 * off.
 */
#include "search/CSrchResults.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Fonts.h"
#include "render/Csettings.h"
#include "render/CIntLinWin.h"
#include "render/UTxtDrw.h"
#include "render/UfCellView.h"
#include "render/UfInfo2.h"
#include "render/UViewHost.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/UViewTables.h"
#include "render/Ufocus.h"
#include "render/cTrnNote.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "search/USearchHost.h"
#include "search/engine/cSearch.h"
#include "search/ufSrchText.h"
#include "store/UConvert.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace vlk {

// InitCreate does not set this pointer. Users such as SetPanelMode must test it for null, and the
// destructor resets it.
TSrchResults* SearchResultsPanel = nullptr;

namespace {

constexpr int HeaderHeight = 22;
constexpr TColor RefTextColour = 0x800000;
// Tied to the 101 entries of VerseBottoms: slot 0 holds the page top and slots 1 to 100 the block
// bottoms. Raising it needs a larger array, as well as the bound of 100 in Refresh.
constexpr int MaxBlocks = 100;

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(ColorToRGB(c)); }
QColor Q(TColor c) { return gfx::ToQColor(G(c)); }
std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

// Returns a reference into the settings, so writing ColCount or ttline through it changes the
// stored layout of the current panel mode. The clamp lets an out-of-range DpanelMode still pick an
// existing layout.
TDockPanelLayout& ResultsLayout() { return Settings.DockLayouts[std::clamp(Settings.DpanelMode, 1, DockLayoutCount)].Panels[SlotSR]; }

// Cells drawn as boxes: selected and focused, selected, or the grid's colour.
class VerseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        p->save();
        // With a one pixel pen drawRect covers one pixel more to the right and below than the
        // rectangle's size, so the box is made smaller to stay inside the cell.
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        if (selected) {
            p->fillRect(r, Q(0xEFCAC0));
            p->setPen(Q(focused ? 0xC66931 : 0xFFE3D6));
            p->drawRect(r);
        } else {
            p->fillRect(option.rect, Q(Settings.Color(clSrchResRefList)));
        }
        p->setPen(Q(RefTextColour));
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        p->restore();
    }
};

// The layout engine's pass state, which the interlinear window shares.
class PassStateScope {
public:
    // Copies the shared state on construction and writes it back on destruction, so painting the
    // result page leaves the interlinear window's pass as it was, also when a RangeError ends the
    // painting early. Null TxtDrw or IntLin give placeholder values, which the destructor does not
    // write back while the pointer is null.
    PassStateScope()
        : start_(RenderStartPos), verse_(VerseStartPos), layout_(LayoutPos), end_(LayoutEndPos), plane_(Shared.Plane),
          area_(Shared.Area), hitFrom_(TxtDrw ? TxtDrw->HitFromPos : 0), stop_(TxtDrw ? TxtDrw->StopPos : 0),
          bottom_(TxtDrw ? TxtDrw->PageBottom : 0), options_(IntLin ? IntLin->Options : TViewOptions{}),
          rebuild_(CellTextRebuild) {}
    ~PassStateScope() {
        RenderStartPos = start_;
        VerseStartPos = verse_;
        LayoutPos = layout_;
        LayoutEndPos = end_;
        Shared.Plane = plane_;
        Shared.Area = area_;
        if (TxtDrw) {
            TxtDrw->HitFromPos = hitFrom_;
            TxtDrw->StopPos = stop_;
            TxtDrw->PageBottom = bottom_;
            TxtDrw->NoHitStyle = 0;
        }
        if (IntLin) IntLin->Options = options_;
        CellTextRebuild = rebuild_;
        // The canvases are not saved but set to null: they point at a canvas local to Repaint,
        // which is gone when this runs.
        if (RenderTxt) RenderTxt->canvas = nullptr;
        if (Wtext) Wtext->TextCanvas = nullptr;
    }

private:
    std::int32_t start_, verse_, layout_, end_;
    std::uint8_t plane_;
    TViewArea area_;
    std::int32_t hitFrom_, stop_, bottom_;
    TViewOptions options_;
    std::uint8_t rebuild_;
};

// The verse marker after pos, or the end of the stream.
std::int32_t NextVerseMarker(std::int32_t pos) {
    // Stream values from 65000 up count as markers. The scan starts after pos, since pos is itself
    // the marker of the hit's verse. With markers at 10 and 18, pos 10 gives 18; pos 18 with a
    // last index of 24 gives 25, one past the end.
    const TgsData& s = IntLin->Stream;
    // The smaller of the two ends counts, so a StreamLast beyond the vector cannot lead to a read
    // outside it.
    const auto last = std::min<std::int32_t>(IntLin->StreamLast, static_cast<std::int32_t>(s.size()) - 1);
    for (std::int32_t p = pos + 1; p <= last; ++p)
        if (s[static_cast<std::size_t>(p)] >= 65000) return p;
    return last + 1;
}

} // namespace

// ---- pure parts

std::vector<TVerseRow> BuildVerseRows(const std::vector<TSrchHit>& hits, std::int32_t hitCount,
                                      const std::function<std::string(std::uint32_t)>& reference) {
    // Joins runs of neighbouring hits in the same verse into one row. Hits at verse positions 5,
    // 5, 9 give two rows: the first with "*2" after its reference and FirstHit 0, the second with
    // FirstHit 2. A verse that comes up again after another one gets a second row, so FirstHit
    // rises from row to row, which RowOfHit relies on.
    std::vector<TVerseRow> rows;
    // A negative count becomes 0, and a count larger than the vector is cut to its size.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(hitCount, 0)), hits.size());
    std::size_t i = 0;
    while (i < n) {
        const std::uint32_t verse = hits[i].VersePos;
        std::size_t j = i + 1;
        while (j < n && hits[j].VersePos == verse) ++j;
        std::string text = reference(verse);
        if (j - i > 1) text += "*" + std::to_string(j - i);
        if (text.size() > 255) text.resize(255);
        rows.push_back({text, static_cast<std::int32_t>(i)});
        i = j;
    }
    return rows;
}

// Finds the last row that starts at or before the hit. With FirstHit values 0, 2, 3, hit 1 belongs
// to row 0, hit 2 to row 1 and hit 9 to row 2. An empty list also gives 0, so the result is not
// proof that the row exists.
int RowOfHit(const std::vector<TVerseRow>& rows, std::int32_t hit) {
    int row = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].FirstHit <= hit) row = static_cast<int>(r);
    return row;
}

namespace {

// A book as a reference names it: by the abbreviation of the first
// translation's versification, as the translations window names books;
// without one by the text's own abbreviation, else by its code.
std::string ReferenceBookName(const std::string& code, std::string abbrev) {
    // The lookup works on the shared CalcPos[1] object: SetBks selects the book there, and Found
    // and Bka answer for that selection, so they have to be read after it.
    if (TCalcpos* t = CalcPos[1]; t && t->BookCount > 0) {
        t->SetBks(code);
        if (t->Found) abbrev = t->Bka();
    }
    // Also catches a lookup that succeeded but returned an empty abbreviation.
    return abbrev.empty() ? code : abbrev;
}

} // namespace

// Chapter 3, verse 16 with part 'a' ends in "3:16a"; a part of blank or NUL adds nothing.
// WidestReference composes its samples in the same pattern, so a change of format here has to be
// made there too.
std::string VerseReferenceText(int textNo, std::uint32_t versePos) {
    const TVerseRef ref = PosToRef(textNo, static_cast<std::int32_t>(versePos));
    const std::string abbrev = ReferenceBookName(ref.BookCode.str(), ref.BookAbbrev.str());
    std::string text = abbrev + " " + std::to_string(ref.Chapter) + ":" + std::to_string(ref.Verse);
    if (ref.VersePart != ' ' && ref.VersePart != '\0') text += ref.VersePart;
    return text;
}

// The two counts are printed as handed in and are not derived from the rows, whose number can
// differ from the verse count.
std::string VerseListText(const std::vector<TVerseRow>& rows, std::int32_t verseCount, std::int32_t wordHitCount,
                          const std::string& textName) {
    std::string s = "Search Results " + std::to_string(verseCount) + " verses - " + std::to_string(wordHitCount) +
                    " found [" + textName + "]\n\n";
    for (const TVerseRow& r : rows) s += r.Text + "\n";
    return s;
}

// Entry 0 is the top of the first block and entry b the lower edge of block b, which no longer
// belongs to it; a negative entry ends the table. With {0, 40, 75, -1}, y 39 is block 1, y 40 is
// block 2 and y 75 gives 0, meaning no block.
int BlockAtY(const std::array<std::int32_t, 101>& bottoms, std::int32_t y) {
    if (bottoms[0] < 0 || y < bottoms[0]) return 0;
    for (std::size_t b = 1; b < bottoms.size(); ++b) {
        if (bottoms[b] < 0) return 0;
        if (y < bottoms[b]) return static_cast<int>(b);
    }
    return 0;
}

// Makes a deep copy, so sorting, re-indexing or scanning one set leaves the other alone. The loop
// covers the whole slot array and not just ListCount: a slot that is null in the source also frees
// the list the target had there.
void CopyListSet(const tWLresults& from, tWLresults& to) {
    to.LineFlags = from.LineFlags;
    to.ListCount = from.ListCount;
    for (std::size_t i = 0; i < from.Lists.size(); ++i)
        to.Lists[i] = from.Lists[i] ? std::make_unique<TSrchList>(*from.Lists[i]) : nullptr;
}


// ---- the model

int TVerseListModel::rowCount(const QModelIndex& parent) const {
    // An empty list still reports one row, for which data returns an empty text. Code that gets a
    // row number from the view must therefore check it against the rows themselves, as
    // GridRowSelected does.
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(rows_.size()));
}
int TVerseListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }
QVariant TVerseListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto r = static_cast<std::size_t>(index.row());
    return r < rows_.size() ? QString::fromStdString(rows_[r].Text) : QString();
}
// The model reset makes the view drop its current row and selection, so a caller that wants a row
// marked has to select it afterwards.
void TVerseListModel::SetRows(std::vector<TVerseRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// ---- the panel

TSrchResults::TSrchResults(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SearchResultsPanel"));
    setAutoFillBackground(true);
    // Flash(true) starts this timer, and its single timeout puts the header back to its normal
    // colour after 100 ms.
    FlashTimer.setInterval(100);
    FlashTimer.setSingleShot(true);
    connect(&FlashTimer, &QTimer::timeout, this, [this] { Flash(false); });
    VerseBottoms.fill(0);
    // Negative entries in the first two slots stand for a page without blocks: until the first
    // Repaint, BlockAtY answers 0 and Refresh counts no shown blocks.
    VerseBottoms[0] = VerseBottoms[1] = -1;
}

TSrchResults::~TSrchResults() {
    // Both globals are reset only if they still point at this panel, so a registration made by
    // another panel is left alone. The page widget is a child and is deleted after this body,
    // hence its slot has to be emptied here.
    if (SearchResultsPanel == this) SearchResultsPanel = nullptr;
    if (PaintBox1 && Shared.InfoWindows[1] == PaintBox1) Shared.InfoWindows[1] = nullptr;
}

// The order inside matters: the model is set on the grid before its selection model is connected,
// and the base sizes are set before ApplyZoom, which computes from them and lays the controls out.
void TSrchResults::InitCreate() {
    Header = new QWidget(this);
    Header->setAutoFillBackground(true);
    Label1 = new QLabel(Header);
    Label1->setStyleSheet(QStringLiteral("color: blue"));
    auto tool = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(Header);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        return b;
    };
    BtnPlus = tool("BtnPlus", QStringLiteral("+"), QStringLiteral("Add translation"));
    BtnMinus = tool("BtnMinus", QStringLiteral("-"), QStringLiteral("Remove translation"));
    for (QToolButton* b : {BtnPlus, BtnMinus}) b->setFont(QFont(QStringLiteral("Courier New")));
    BtnClear = tool("BtnClear", QStringLiteral("Clear"), QStringLiteral("Clear Search Results and close panel"));
    BtnCV = tool("BtnCV", QStringLiteral("CV"), QStringLiteral("Show Search Results in Concordant View"));
    CB_AllRen = new QCheckBox(QStringLiteral("All renderings"), Header);
    CB_AllRen->setObjectName(QStringLiteral("CB_AllRen"));
    CB_AllRen->setToolTip(QStringLiteral("Show all renderings of main text word = search with main text only"));
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(11);
    CB_AllRen->setFont(small);

    VerseModel = new TVerseListModel(this);
    AdvStringGrid1 = new QTableView(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setModel(VerseModel);
    AdvStringGrid1->setItemDelegate(new VerseDelegate(AdvStringGrid1));
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->horizontalHeader()->setStretchLastSection(true);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(18);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setShowGrid(true);
    AdvStringGrid1->setStyleSheet(QStringLiteral("QTableView { gridline-color: #C0C0C0; }"));
    AdvStringGrid1->setWordWrap(true);
    QFont gridFont(gfx::SubstituteFace(IntLin ? IntLin->Lines.Line(0).Fonts[0].Name : std::string("Arial")));
    gridFont.setPixelSize(14);
    AdvStringGrid1->setFont(gridFont);
    AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse and wheel events of a table arrive at its viewport, so the filter is installed there
    // and not on the table itself.
    AdvStringGrid1->viewport()->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    CopytoClipboard1 = PopupMenu1->addAction(QStringLiteral("verseList to clipboard"));
    GotoexportSearchResults1 = PopupMenu1->addAction(QStringLiteral("export search results"));
    connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The export callback may be set or removed after the menu was built, so its presence is
        // tested each time the menu opens.
        GotoexportSearchResults1->setEnabled(static_cast<bool>(SearchLaterWindows.ExportSearchResults));
        PopupMenu1->popup(AdvStringGrid1->viewport()->mapToGlobal(p));
    });
    connect(CopytoClipboard1, &QAction::triggered, this, &TSrchResults::CopyVerseList);
    connect(GotoexportSearchResults1, &QAction::triggered, this, [] {
        if (SearchLaterWindows.ExportSearchResults) SearchLaterWindows.ExportSearchResults();
    });

    ScrollBarV1 = new QScrollBar(Qt::Vertical, this);
    ScrollBarV1->setObjectName(QStringLiteral("ScrollBarV1"));
    ScrollBarV1->setRange(0, 0);
    PaintBox1 = new gfx::BitmapView(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    // Without tracking, Qt sends move events only while a button is held, and the hover bar and
    // the cursor shapes would not follow the pointer.
    PaintBox1->setMouseTracking(true);
    PaintBox1->installEventFilter(this);
    PaintBox1->OnResized = [this] { Refresh(); };
    // The hover timer and the cell pop-ups know the page by this slot (plane 1).
    Shared.InfoWindows[1] = PaintBox1;

    connect(BtnPlus, &QToolButton::clicked, this, [this] { AddTranslationLine(1); });
    connect(BtnMinus, &QToolButton::clicked, this, [this] { AddTranslationLine(-1); });
    connect(BtnClear, &QToolButton::clicked, this, &TSrchResults::ClearClick);
    connect(BtnCV, &QToolButton::clicked, this, &TSrchResults::CVClick);
    // Connected to clicked, which Qt does not emit for setChecked. SetPanelMode and ClearClick can
    // therefore change the check without running the search again.
    connect(CB_AllRen, &QCheckBox::clicked, this, &TSrchResults::AllRenderingsClick);
    connect(ScrollBarV1, &QScrollBar::valueChanged, this, &TSrchResults::ScrollBarChanged);
    // Has to follow setModel, since that call gives the view a new selection model and a
    // connection to the earlier one would be lost.
    connect(AdvStringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { GridRowSelected(cur.row()); });
    // Sizes at zoom 1. ApplyZoom multiplies these and not the present sizes, so repeated zooming
    // does not accumulate.
    baseFontHeight_ = 14;
    baseGridWidth_ = 101;
    BtnCV->setEnabled(static_cast<bool>(SearchLaterWindows.ConcordantShowFromBuffer));
    ApplyZoom(ZoomFactor > 0 ? ZoomFactor : 1.0);
    UpdateTranslationButtons();
}

// Needs the header and the grid from InitCreate. The stored line count is clamped to 0 to 10, the
// range that AddTranslationLine keeps and that the ten columns in Repaint can serve.
void TSrchResults::ApplySettings() {
    TranslationLines = std::clamp(ResultsLayout().ColCount, 0, 10);
    QPalette pal = AdvStringGrid1->palette();
    pal.setColor(QPalette::Base, Q(Settings.Color(clSrchResRefList)));
    AdvStringGrid1->setPalette(pal);
    // Called for its colour: switching the flash off paints the header in the background colour of
    // the settings.
    Flash(false);
    UpdateTranslationButtons();
}

// Switching on while a flash is running restarts the 100 ms; switching off stops the timer, so no
// late timeout follows.
void TSrchResults::Flash(bool on) {
    Flashing = on;
    QPalette pal = Header->palette();
    pal.setColor(QPalette::Window, on ? QColor(Qt::white) : Q(Settings.Color(clBgSrchResHdr)));
    Header->setPalette(pal);
    if (on) FlashTimer.start();
    else FlashTimer.stop();
}

void TSrchResults::LayoutControls() {
    // A resize event can arrive before InitCreate has built the controls.
    if (!Header) return;
    const int w = width(), h = height();
    Header->setGeometry(0, 0, w, HeaderHeight);
    int x = 2;
    // The buttons start at x 2, 26, 50 and 92, which leaves x at 116. In a panel 800 wide the
    // label then runs from 120 to 396 and the check box starts at 400. In a narrow panel the label
    // shrinks to nothing and the box stays directly after the buttons.
    for (QToolButton* b : {BtnPlus, BtnMinus, BtnClear, BtnCV}) {
        b->setGeometry(x, 1, b == BtnClear ? 40 : 22, HeaderHeight - 2);
        x += b->width() + 2;
    }
    Label1->setGeometry(x + 4, 1, std::max(0, w - 400 - x - 8), HeaderHeight - 2);
    CB_AllRen->setGeometry(std::max(x, w - 400), 1, 120, HeaderHeight - 2);
    // The grid keeps the width it has, as set by ApplyZoom, and the page takes whatever a resize
    // adds or removes. The base width serves only as a fallback for a grid of no width.
    const int gridW = AdvStringGrid1->width() > 0 ? AdvStringGrid1->width() : baseGridWidth_;
    AdvStringGrid1->setGeometry(0, HeaderHeight, gridW, std::max(0, h - HeaderHeight));
    const int sb = ScrollBarV1->sizeHint().width();
    ScrollBarV1->setGeometry(w - sb, HeaderHeight, sb, std::max(0, h - HeaderHeight));
    PaintBox1->setGeometry(gridW, HeaderHeight, std::max(0, w - gridW - sb), std::max(0, h - HeaderHeight));
}

void TSrchResults::resizeEvent(QResizeEvent*) { LayoutControls(); }

// At factor 2 the font becomes 28 px, the rows 31 px (14 * 1.1 * 2 = 30.8) and the grid 202 px
// wide. The grid has to be resized before LayoutControls, which reads its width to place the page.
void TSrchResults::ApplyZoom(double factor) {
    QFont f = AdvStringGrid1->font();
    f.setPixelSize(std::max(1, Round(baseFontHeight_ * factor)));
    AdvStringGrid1->setFont(f);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(std::max(1, Round(baseFontHeight_ * 1.1 * factor)));
    AdvStringGrid1->resize(Round(baseGridWidth_ * factor), AdvStringGrid1->height());
    LayoutControls();
}

void TSrchResults::UpdateTranslationButtons() {
    // The buttons do not exist before InitCreate.
    if (!BtnPlus) return;
    BtnMinus->setEnabled(TranslationLines > 0);
    BtnPlus->setEnabled(TranslationLines != 10);
}

// Keeps the panel's own copy of the query and its lists, so that AllRenderingsClick can run the
// search again after the search form or the concordant view has moved on.
void TSrchResults::SnapshotQuery() {
    if (!SearchEngine || !SearchEngine->Query) return;
    // After a run started by AllRenderingsClick the engine already points at OwnQuery. The
    // snapshot is then left as it is, since it is the source of that run.
    if (SearchEngine->Query != &OwnQuery) {
        OwnQuery = *SearchEngine->Query;
        // Lists named in ScannedLists take precedence over the engine's selected ones. The pointer
        // serves one fill and is cleared below, so that a later search does not pick up old lists.
        CopyListSet(ScannedLists ? *ScannedLists : SearchEngine->SelectedLists, OwnLists);
        // "All renderings" runs the snapshot again with index lookup, which steps
        // only over adjacent records of one word; the concordant view sends its
        // rows in its grid's order, so the snapshot is put in word order here.
        for (int i = 0; i < OwnLists.ListCount; ++i) {
            TSrchList* l = OwnLists.List(i);
            if (!l || l->Count < 1) continue;
            // The index table is brought to its full number of slots first, and the index is built
            // only after sorting, because it describes the order of the records.
            if (l->IndexMap.size() < static_cast<std::size_t>(kIndexSlots)) OwnLists.SetIndexCapacity(i, kIndexSlots);
            OwnLists.SortList(i);
            OwnLists.ClearIndex(i);
            OwnLists.BuildIndex(i);
        }
    }
    ScannedLists = nullptr;
    HasOwnQuery = true;
}

// Call this after each search, with the engine's hits, counts and query in place. It takes the
// snapshot, resets the scroll range, paints the page from the first hit, fills the list and then
// goes to that hit.
void TSrchResults::FillVerseList() {
    if (!SearchEngine) return;
    TSearch& e = *SearchEngine;
    {
        // While ListFilled is 0, ScrollBarChanged, GridRowSelected and GotoCurrentHit return at
        // once. The inner block ends before the final GotoCurrentHit, which needs the flag set
        // again.
        TGuardScope<std::uint8_t> filling(ListFilled, std::uint8_t{0});
        SnapshotQuery();
        gridLock_ = true;
        VerseModel->SetRows({});
        BtnCV->setVisible(QueryOptionBlock.Mode == 1);
        BtnCV->setEnabled(static_cast<bool>(SearchLaterWindows.ConcordantShowFromBuffer));
        {
            const QSignalBlocker block(ScrollBarV1);
            // One scroll step is one hit: 3 hits give the range 0 to 2. No hits and a single hit
            // both give 0 to 0, so whether there is a hit must be asked of HitCount.
            ScrollBarV1->setRange(0, std::max(0, e.HitCount - 1));
            ScrollBarV1->setValue(0);
        }
        e.CurrentHit = e.HitCount > 0 ? 0 : -1;
        SearchHost->RestoreDockPanel(3, 3);
        // Lets pending layout and resize events of the restored panel run, so the page has its
        // size before it is painted. User input is held back because the list is still empty and
        // the locks are set.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        SearchHost->SetHitCountCaption(HitCountCaption(e.WordHitCount, e.VerseCount, e.Query ? e.Query->Words.CellCount : 1,
                                                       e.Query ? e.Query->QueryOptionBlock.LogicMode : 0));
        Repaint(0);
        const int textNo = QueryOptionBlock.TextNo;
        // The text number is captured by value, so the references follow the query that was
        // current when the filling began.
        VerseModel->SetRows(BuildVerseRows(e.Hits, e.HitCount,
                                           [textNo](std::uint32_t p) { return VerseReferenceText(textNo, p); }));
        // Happens while gridLock_ is still set, so marking the first row does not move the scroll
        // bar.
        AdvStringGrid1->selectRow(0);
        gridLock_ = false;
        // Without a hit no passage is shown again: the views drop the last marks here.
        if (e.HitCount == 0) SearchHost->RefreshTextPanels();
    }
    AdvStringGrid1->viewport()->update();
    GotoCurrentHit();
}

void TSrchResults::Refresh() {
    if (AppInfo.StartingUp || !SearchEngine) return;
    // A hit made current by a click on a block of the page stays current when
    // the passage change it caused refreshes the panel; any other becomes the
    // scroll position.
    const int pos = ScrollBarV1->value();
    // Counts the blocks of the last painted page from VerseBottoms, so it has to happen before
    // Repaint resets the table. With position 10 and 4 blocks shown, a current hit of 12 stays,
    // while 14 lies below the page and becomes 10.
    int shown = 0;
    while (shown < 100 && VerseBottoms[static_cast<std::size_t>(shown + 1)] >= 0) ++shown;
    std::int32_t& cur = SearchEngine->CurrentHit;
    if (SearchEngine->HitCount > 0 && (cur < pos || cur >= pos + std::max(shown, 1))) cur = pos;
    Repaint(pos);
}

// Does nothing while the list is being filled or a preset is loading, so these do not move the
// main text. CurrentHit is checked against both the count and the vector, because the counts can
// be reset while the vector keeps its hits.
void TSrchResults::GotoCurrentHit() {
    if (!ListFilled || ViewHost->PresetLoadRunning() || !SearchEngine) return;
    TSearch& e = *SearchEngine;
    if (e.CurrentHit >= 0 && e.CurrentHit < e.HitCount && static_cast<std::size_t>(e.CurrentHit) < e.Hits.size()) {
        SearchHost->SetGotoHitEnabled(true);
        const TVerseRef ref = PosToRef(QueryOptionBlock.TextNo, static_cast<std::int32_t>(e.Hits[static_cast<std::size_t>(e.CurrentHit)].VersePos));
        // The passage change can lead back to Refresh, which is why that method leaves a current
        // hit alone that is already on the page.
        ViewHost->GotoPosition(ref, 2, true, true);
        SearchHost->UpdateSearchListButtons();
    } else {
        SearchHost->SetGotoHitEnabled(false);
    }
}

void TSrchResults::ClearHitCount() {
    // The hit records stay in the engine. This panel goes by HitCount, so at 0 it treats them as
    // absent.
    if (SearchEngine) SearchEngine->HitCount = SearchEngine->VerseCount = SearchEngine->WordHitCount = 0;
    SearchHost->SetHitCountCaption("");
    SearchHost->SetHitNumberLabel("");
}

// The counts have to be reset first, since the repaint at the end decides by HitCount whether it
// draws blocks.
void TSrchResults::EmptyResults() {
    ClearHitCount();
    VerseModel->SetRows({});
    Refresh();
}

void TSrchResults::ClearAll() {
    if (IntLin) IntLin->HitHighlight = false;
    if (FrmSearchText) FrmSearchText->ClearAllGrids();
    EmptyResults();
}

// Codes 0 and 1 move one hit back or ahead through the scroll bar, whose change signal does the
// remaining work and whose range stops the value at both ends. Code 8 makes the hit at the present
// position current and goes to its passage; other codes have no effect.
void TSrchResults::ScrollBar1Scroll(int code) {
    // Moving the bar or the passage can lead back into this method, and the counter makes such a
    // nested call return.
    if (scrollGuard_ > 0) return;
    ++scrollGuard_;
    if (code == 0) ScrollBarV1->setValue(ScrollBarV1->value() - 1);
    else if (code == 1) ScrollBarV1->setValue(ScrollBarV1->value() + 1);
    else if (code == 8 && SearchEngine) {
        SearchEngine->CurrentHit = ScrollBarV1->value();
        GotoCurrentHit();
    }
    --scrollGuard_;
}

// Reached whenever the bar's value changes, by the user or through GridRowSelected. The main text
// does not move here; GotoCurrentHit does that.
void TSrchResults::ScrollBarChanged(int pos) {
    if (!ListFilled) return;
    if (SearchEngine && SearchEngine->HitCount > 0) SearchEngine->CurrentHit = pos;
    const int row = RowOfHit(VerseModel->Rows(), pos);
    {
        // Without the lock, selecting the row would call GridRowSelected, which sets the bar to
        // the row's first hit. With rows starting at hits 0 and 3, position 4 would jump back to
        // 3, and the second hit of a verse could not be reached by scrolling.
        TGuardScope<bool> lock(gridLock_, true);
        AdvStringGrid1->selectRow(row);
    }
    Refresh();
}

// Only moves the bar; ScrollBarChanged then sets the current hit and repaints. The passage follows
// when the mouse button is released over the list, see eventFilter.
void TSrchResults::GridRowSelected(int row) {
    if (gridLock_ || !ListFilled || row < 0) return;
    const auto& rows = VerseModel->Rows();
    // Rejects the blank row that the model reports for an empty list.
    if (static_cast<std::size_t>(row) >= rows.size()) return;
    ScrollBarV1->setValue(rows[static_cast<std::size_t>(row)].FirstHit);
}

// Changes the number of translation lines within 0 to 10, stores it in the layout and fits the
// divider to the room the lines need.
void TSrchResults::AddTranslationLine(int delta) {
    TranslationLines = std::clamp(TranslationLines + delta, 0, 10);
    ResultsLayout().ColCount = TranslationLines;
    UpdateTranslationButtons();
    const int h = PaintBox1->height();
    if (h > 0) {
        const double lineHeight = std::abs(TranslationFonts[0].Height) * 1.5 * (ZoomFactor > 0 ? ZoomFactor : 1.0);
        // The share of the page height that the lines need. With 3 lines of 30 px, a Wya[0][0] of
        // 10 and a page of 400 px it is 100 / 400 = 0.25. A result of 0.1 or less, or 0.9 or more,
        // is dropped and the former divider position stays.
        const double share = (TranslationLines * lineHeight + Wya[0][0]) / h;
        if (share > 0.1 && share < 0.9) ResultsLayout().ttline = share;
    }
    Refresh();
}

void TSrchResults::ClearClick() {
    if (PaintBox1->height() <= 0) return;
    {
        // As in FillVerseList, the flag makes the list and passage handlers ignore the changes
        // made while clearing.
        TGuardScope<std::uint8_t> clearing(ListFilled, std::uint8_t{0});
        VerseModel->SetRows({});
        SearchHost->EnsureDockPanelShown(3);
        CB_AllRen->setChecked(false);
        const QSignalBlocker block(ScrollBarV1);
        ScrollBarV1->setPageStep(0);
        ScrollBarV1->setRange(0, 0);
        ScrollBarV1->setValue(0);
        if (SearchEngine) {
            SearchEngine->CurrentHit = -1;
            SearchEngine->ClearHitMap();
        }
        ClearHitCount();
        SearchHost->SetHistoryNavigation();
        // Comes after the hit map and the counts are cleared, so the text views redraw from the
        // emptied state.
        SearchHost->RefreshTextPanels();
    }
    // With HitCount at 0 this paints the bare background and empties the block table, so the old
    // blocks no longer react to clicks.
    Repaint(0);
}

// The panel is restored and its mode set before the callback runs. Without a callback nothing is
// opened.
void TSrchResults::CVClick() {
    if (PaintBox1->height() <= 0 || !SearchLaterWindows.ConcordantShowFromBuffer) return;
    SearchHost->RestoreDockPanel(2, 3);
    SetPanelMode(1, 2);
    SearchLaterWindows.ConcordantShowFromBuffer();
}

// Runs the panel's own snapshot again with the new state of the check box; the search form is not
// consulted. Without a snapshot there is nothing to repeat.
void TSrchResults::AllRenderingsClick() {
    if (!SearchEngine || !HasOwnQuery) return;
    const bool all = CB_AllRen->isChecked();
    OwnQuery.QueryOptionBlock.AllRenderings = all;
    // The lists carry their own copy of the flag, which has to agree with the query. In mode 0 it
    // stays on whatever the box says.
    for (int i = 0; i < OwnLists.ListCount; ++i)
        if (TSrchList* l = OwnLists.List(i)) l->AllRenderings = all || OwnQuery.QueryOptionBlock.Mode == 0;
    // Painting, references and hit tests read the global options, so these must match the repeated
    // query before the results are shown.
    QueryOptionBlock = OwnQuery.QueryOptionBlock;
    Flash(true);
    // Pointing the engine at OwnQuery is also the sign by which SnapshotQuery knows that it must
    // not overwrite the snapshot.
    SearchEngine->Query = &OwnQuery;
    // The scan reads its lists; the snapshot stays the panel's own.
    tWLresults lists;
    CopyListSet(OwnLists, lists);
    SearchEngine->RunSearch(OwnQuery, lists, true);
    SearchHost->SetSearchListNavigation();
    FillVerseList();
}

void TSrchResults::CopyVerseList() {
    std::string name;
    // Text 0 is the interlinear text; other numbers take their name from WordGP. A text that is
    // not loaded gives an empty name, and the list is copied all the same.
    if (QueryOptionBlock.TextNo == 0) name = IntLin ? IntLin->TextName : "";
    else if (WordGP[QueryOptionBlock.TextNo]) name = WordGP[QueryOptionBlock.TextNo]->Name;
    const std::int32_t verses = SearchEngine ? SearchEngine->VerseCount : 0;
    const std::int32_t found = SearchEngine ? SearchEngine->WordHitCount : 0;
    QGuiApplication::clipboard()->setText(QString::fromStdString(VerseListText(VerseModel->Rows(), verses, found, name)));
}

// Makes the hit of the clicked block current without moving the scroll bar. With the bar at 10,
// block 3 is hit 10 + 3 - 1 = 12. A click below the last block does nothing.
void TSrchResults::ReferenceClick(std::int32_t y) {
    if (ViewHost->PresetLoadRunning() || !SearchEngine) return;
    const int block = BlockAtY(VerseBottoms, y);
    if (block < 1) return;
    SearchEngine->CurrentHit = ScrollBarV1->value() + block - 1;
    GotoCurrentHit();
    SearchHost->BringMainToFront();
}

// The divider can be grabbed within 5 px on either side. A negative divider_ means that the page
// shows no translation lines.
bool TSrchResults::OverDivider(std::int32_t y) const { return divider_ >= 0 && std::abs(y - divider_) <= 5; }

// Describes the page in its own pixels with the origin at its top left corner, the same measure in
// which Repaint lays it out, so the pointer and the painted cells can be compared.
TViewArea TSrchResults::PointerArea(QPoint p) const {
    TViewArea area;
    area.Target = 0;
    area.LengthScale = 1.0;
    area.PageRect = {0, 0, PaintBox1->width(), PaintBox1->height()};
    area.ViewPoint = {p.x(), p.y()};
    return area;
}

// The word cell of plane 1 under p (above the divider), or -1.
int TSrchResults::WordCellAt(QPoint p, int& row) const {
    // A caller may use row only when the returned cell is not negative. Word cells are looked for
    // in mode 1 alone, to the right of the reference column.
    row = -1;
    if (QueryOptionBlock.Mode != 1 || !IntLin || p.x() < RefColumnWidth || (divider_ >= 0 && p.y() >= divider_)) return -1;
    // The hit test has to see the cells of this page, which are those of plane 1, so the shared
    // plane is switched for its duration.
    TGuardScope<std::uint8_t> plane(Shared.Plane, std::uint8_t{1});
    int cell = -1;
    if (!Focus.HitTest({p.x(), p.y()}, 1, row, cell) || row < 0 || !Shared.IsPointerCell(1, cell)) return -1;
    return cell;
}

void TSrchResults::ShowHoverFrame(int cell, int row) {
    TFocusFrame& h = Focus.HoverFrame;
    // A bar left in another view goes first, in that view's own background.
    if (h.Drawn && (h.BitmapCanvas != &PaintBox1->Image() || h.Plane != 1)) Focus.EraseHover();
    // Removes the bar if it lies on this page and forgets the cell, so that coming back to the
    // same word draws it anew.
    if (cell < 0) {
        if (h.Drawn && h.BitmapCanvas == &PaintBox1->Image()) Focus.EraseHover();
        hoverCell_ = -1;
        return;
    }
    // Mouse moves inside one word arrive constantly; the bar is redrawn only for a new cell or
    // after it was erased.
    if (cell == hoverCell_ && h.Drawn) return;
    hoverCell_ = cell;
    HoverFrameCell = cell;
    HoverFrameLine = IntLin->Lines.Layout.VisibleLines[std::clamp(row, 0, 20)].Line;
    HoverFrameRow = static_cast<std::uint8_t>(row);
    h.Plane = 1;
    h.Enabled = 1;
    h.BitmapCanvas = &PaintBox1->Image();
    h.ScreenCanvas = PaintBox1;
    h.EraseFirst = h.Drawn;
    h.DrawNow = 1;
    Focus.DrawHoverFrame();
}

// Handles the page's mouse and keys and the list's release and wheel. Returning true ends the
// event here, while false passes it on to the widget.
bool TSrchResults::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PaintBox1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            const QPoint p = m->position().toPoint();
            if (FrmInfo2) FrmInfo2->HideWordInfo();
            // Tested before the reference column, so a press close to the divider starts a drag at
            // the left edge as well.
            if (m->button() == Qt::LeftButton && OverDivider(p.y())) {
                draggingDivider_ = true;
                return true;
            }
            if (m->button() == Qt::LeftButton && p.x() < RefColumnWidth) {
                ReferenceClick(p.y());
                return true;
            }
            if (m->button() == Qt::RightButton) {
                Shared.PointerWindow = 3;
                // The answer is left in Shared.OverTrnCell and Shared.TrnLine, so it has to be
                // read before the next test. Translation lines are painted in mode 1 alone, hence
                // the count of 0 otherwise.
                Shared.TranslationHitTest(PointerArea(p), QueryOptionBlock.Mode == 1 ? TranslationLines : 0);
                if (Shared.OverTrnCell)
                    ViewHost->PopupContextMenu(TContextMenu::Translation, PaintBox1->mapToGlobal(p));
                return true;
            }
            int row = -1;
            const int cell = m->button() == Qt::LeftButton ? WordCellAt(p, row) : -1;
            if (cell >= 0) {
                // A word of a block acts as a click in the interlinear window does.
                const TLayoutCell& c = LayoutCells[1][cell];
                const TLineLayout& lay = IntLin->Lines.Layout;
                const int line = row < lay.VisibleCount ? lay.VisibleLines[row].Line : 0;
                // Starts from an empty record, so no field of an earlier click reaches the action.
                WordClick = TWordClick{};
                WordClick.Plane = 1;
                WordClick.Row = static_cast<std::uint8_t>(row);
                WordClick.WordPos = c.WordPos;
                WordClick.Cell = cell;
                WordClick.Line = line;
                WordClick.Code = c.Code;
                WordClick.Variant = c.Choice[static_cast<std::size_t>(std::clamp(line, 0, 19))];
                // The actions read the clicked cell from here, as after a click in the interlinear window.
                ActionCell = cell;
                ActionLine = static_cast<std::uint8_t>(std::clamp(line, 0, 19));
                ActionRow = static_cast<std::uint8_t>(row);
                Shared.Area.ViewPoint = {p.x(), p.y()};
                // The action has to work on this page's cells, so plane 1 stays selected until it
                // returns.
                TGuardScope<std::uint8_t> plane(Shared.Plane, std::uint8_t{1});
                ViewHost->ExecuteClickAction();
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            draggingDivider_ = false;
            return false;
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            const QPoint p = m->position().toPoint();
            if (m->button() != Qt::LeftButton) return true;
            // Qt delivers the second press of a quick pair as a double click and not as a press,
            // so the reference column has to answer here as well.
            if (p.x() < RefColumnWidth) {
                ReferenceClick(p.y());
                return true;
            }
            // The verse of a translation line under the pointer goes to the memo.
            Shared.PointerWindow = 3;
            Shared.TranslationHitTest(PointerArea(p), QueryOptionBlock.Mode == 1 ? TranslationLines : 0);
            if (Shared.OverTrnCell && Shared.TrnLine > 0) ViewHost->ShowVerseTextMemo(PointerArea(p), 3, Shared.TrnLine);
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            Shared.PointerWindow = 3;
            Shared.InfoWindows[1] = PaintBox1;
            const QPoint p = m->position().toPoint();
            // Where the hover timer looks for a resting pointer.
            Shared.Area.ViewPoint = {p.x(), p.y()};
            const QPoint origin = PaintBox1->mapToGlobal(QPoint(0, 0));
            Shared.Area.ScreenPoint = {origin.x(), origin.y()};
            if (draggingDivider_) {
                const int H = PaintBox1->height();
                if (H > 0) {
                    const int y = std::clamp(p.y(), 0, H - 30);
                    // The share of the page below the divider: at height 400 and y 300 it is 0.25,
                    // from which Repaint gets back to 300. The clamp leaves 30 px for the lines,
                    // the same minimum as there.
                    ResultsLayout().ttline = static_cast<double>(H - y) / H;
                    Refresh();
                }
                return true;
            }
            if (AppInfo.StartingUp) return false;
            Qt::CursorShape shape = Qt::ArrowCursor;
            if (p.x() < RefColumnWidth) shape = Qt::PointingHandCursor;
            else if (OverDivider(p.y())) shape = Qt::SizeVerCursor;
            PaintBox1->setCursor(shape);
            Shared.TranslationHitTest(PointerArea(p), QueryOptionBlock.Mode == 1 ? TranslationLines : 0);
            int row = -1;
            // A translation cell under the pointer takes precedence, and the hover bar on a word
            // is then removed.
            const int cell = Shared.OverTrnCell ? -1 : WordCellAt(p, row);
            if (cell >= 0) {
                TGuardScope<std::uint8_t> plane(Shared.Plane, std::uint8_t{1});
                Shared.SetInputContext(row);
                // hoverCell_ still holds the previous cell here, because ShowHoverFrame updates it
                // further down. The cell view is thus filled once per word and not at each move;
                // calling the two in the other order would stop it from updating.
                if (cell != hoverCell_ && ViewHost->ShowAllCellViewChecked() && frmCellView) {
                    const TLayoutCell& c = LayoutCells[1][cell];
                    frmCellView->ShowEntry(c.Code, c.Choice);
                    frmCellView->SetCaptionFromCell(1, cell);
                }
            }
            ShowHoverFrame(cell, row);
            return false;
        }
        case QEvent::Leave:
            ShowHoverFrame(-1, -1);
            return false;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            // A result of 0 means the key was dealt with and ends the event here; other results
            // let the page widget have it.
            return ViewHost->HandleKey(this, k->key(), k->modifiers(), true) == 0;
        }
        default:
            break;
        }
    }
    if (watched == AdvStringGrid1->viewport()) {
        // By the time of the release, the press has already changed the row and, through the
        // scroll bar, the current hit. A click on the row that is already selected also returns to
        // its passage.
        if (event->type() == QEvent::MouseButtonRelease) GotoCurrentHit();
        if (event->type() == QEvent::Wheel) {
            // Qt counts 120 units for one notch, and a positive value means away from the user. A
            // delta of 240 moves the list up by 8 scroll steps.
            const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
            AdvStringGrid1->verticalScrollBar()->setValue(AdvStringGrid1->verticalScrollBar()->value() - 4 * notches);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- painting the page

void TSrchResults::Repaint(std::int32_t firstHit) {
    if (!PaintBox1) return;
    PaintBox1->SyncImageSize();
    QImage& image = PaintBox1->Image();
    const bool twoLines = IntLin && IntLin->Lines.Count() == 2;
    // The wide margin applies in mode 0 and when the interlinear setup has two lines. It gives 60
    // px for the reference, which PaintReference then places at the bottom of the block.
    WideMargin = QueryOptionBlock.Mode == 0 || twoLines ? 1 : 0;
    RefColumnWidth = WideMargin ? 60 : 30;
    ReferenceLabels.clear();
    // A reference is one line: the narrow column takes the widest the text can need.
    if (!WideMargin && RenderTxt && IntLin) RefColumnWidth = std::max(RefColumnWidth, WidestReference() + 4);
    SrchLayout[0][0] = RefColumnWidth;
    const bool hits = SearchEngine && SearchEngine->HitCount > 0;
    // The label counts from one: scroll position 0 shows hit 1.
    SearchHost->SetHitNumberLabel(hits ? std::to_string(ScrollBarV1->value() + 1) : "");
    // The records of the former page are dropped before the early returns below, so a click on a
    // page left blank finds no block.
    VerseBottoms.fill(-1);
    divider_ = -1;
    // The page is painted whole: a hover bar on it and the cells of its
    // translation lines are gone.
    if (Focus.HoverFrame.BitmapCanvas == &image) Focus.HoverFrame.Drawn = 0;
    hoverCell_ = -1;
    for (int v = 1; v <= 10; ++v) TrnNotes[3][v].Cells.Count = 0;
    if (image.isNull()) return;
    image.fill(Q(Settings.Color(clBgSrchRes)));
    if (!hits || !IntLin || !TxtDrw || !RenderTxt) {
        PaintBox1->InvalidateAll();
        return;
    }
    try {
        // Declared ahead of the painter and the canvas, so it is destroyed after them and restores
        // the shared state once the drawing has ended.
        PassStateScope keep;
        // The page's cell texts are composed anew: the records of plane 1
        // describe its last render, made with the lines and choices of then.
        CellTextRebuild = 1;
        QPainter painter(&image);
        gfx::Canvas canvas(&painter);
        TViewArea area;
        area.Canvas = &canvas;
        area.Target = 0;
        area.LengthScale = 1.0;
        const std::int32_t W = image.width(), H = image.height();
        area.PageRect = {0, 0, W, H};
        area.TextRect = {RefColumnWidth + SrchLayout[1][0], 0, W - 4, H};
        Shared.Area = area;
        Shared.Plane = 1;
        RenderTxt->canvas = &canvas;
        RenderTxt->textAlign = gfx::TA_BASELINE;
        canvas.SetTextAlign(gfx::TA_BASELINE);
        if (Wtext) Wtext->TextCanvas = &canvas;
        IntLin->Options.LayoutSwitch4 = false;
        IntLin->Options.LayoutSwitch5 = true;
        IntLin->Options.LayoutSwitch12 = false;  // on, it measures without painting
        IntLin->Options.MarkSearchHits = true;
        // Set once per page and not per block, so that the cells of the blocks collect in plane 1
        // one after the other and WordCellAt can find a word in each of them.
        LastCell[1] = 0;
        TxtDrw->PageBottom = H;
        TxtDrw->NoHitStyle = 0;
        // Used for mode 0, where the text stands further in: a text area starting at 70 gives 84.
        const std::int32_t textLeft = WideMargin ? Round(area.TextRect.Left * 1.2) : area.TextRect.Left;
        std::int32_t y = 0;
        VerseBottoms[0] = 0;
        const std::int32_t count = SearchEngine->HitCount;
        // The translation lines take the page below the divider, which stays
        // at least 30 px above the bottom.
        const bool lines = QueryOptionBlock.Mode == 1 && TranslationLines > 0;
        // With height 400 and a share of 0.25 the divider lies at 300; a share of 0.02 would give
        // 392 and is held at 370. Without translation lines the blocks have the whole height.
        const std::int32_t divider =
            lines ? std::max(0, std::min(H - 30, H - Round(H * std::clamp(ResultsLayout().ttline, 0.0, 1.0)))) : H;
        if (lines) divider_ = divider;
        std::vector<std::int32_t> verses;
        int block = 0;
        // Ends at the last hit, when the block table is full or when the page is filled, whichever
        // comes first.
        for (std::int32_t h = std::max(0, firstHit); h < count && block < MaxBlocks && y < divider; ++h) {
            const std::int32_t top = y;
            textBaseline_ = -1;
            if (QueryOptionBlock.Mode == 0) PaintTranslationBlock(h, y, H, textLeft, area.TextRect.Right);
            else PaintInterlinearBlock(h, y, divider, area.TextRect.Left, area.TextRect.Right);
            // A block that drew nothing still takes one pixel, so its lower edge lies below its
            // top and the block number keeps matching the hit number.
            if (y <= top) y = top + 1;
            ++block;
            VerseBottoms[static_cast<std::size_t>(block)] = std::min(y, divider);
            // Follows the block's text because it needs the final height and the baseline that the
            // text left in textBaseline_.
            PaintReference(h, top, std::min(y, divider));
            verses.push_back(static_cast<std::int32_t>(SearchEngine->Hits[static_cast<std::size_t>(h)].VersePos));
        }
        if (block < MaxBlocks) VerseBottoms[static_cast<std::size_t>(block + 1)] = -1;
        // Comes last: a block's bottom row may reach below the divider, and the lines first fill
        // their area and so cover what hangs over.
        if (lines) PaintTranslationLines(verses, divider, H, 0, W);
        canvas.End();
    } catch (const RangeError&) {
        // A damaged text leaves the page as far as it got.
    }
    PaintBox1->InvalidateAll();
}

void TSrchResults::PaintInterlinearBlock(std::int32_t hit, std::int32_t& y, std::int32_t bottom,
                                         std::int32_t textLeft, std::int32_t textRight) {
    const TSrchHit& h = SearchEngine->Hits[static_cast<std::size_t>(hit)];
    // The cell height is a result of this call, so it has to be read afterwards. The minimum of 1
    // makes y advance with each row.
    Shared.ComputeLineLayout(IntLin->Lines.Count() - 1, Shared.Area);
    const std::int32_t rowHeight = std::max(1, Shared.CellHeight);
    // The layout begins at the verse marker itself, and the three positions have to agree before
    // the engine is reset.
    RenderStartPos = VerseStartPos = LayoutPos = static_cast<std::int32_t>(h.VersePos);
    const std::int32_t stop = NextVerseMarker(static_cast<std::int32_t>(h.VersePos));
    LayoutEndPos = stop;
    TxtDrw->StopPos = stop;
    TxtDrw->HitFromPos = static_cast<std::int32_t>(h.WordPos);
    TxtDrw->HitCellCount = 0;
    TxtDrw->ResetLayout();
    // The block starts at its verse start, which may be a book's first: the
    // page draws no book heading, so that verse start keeps its book flag to
    // itself instead of ending the row before the verse.
    IntLin->LayoutState[RptHold] = 1;
    if (CalcPos[0]) CalcPos[0]->SetPosition(RenderStartPos);
    // DrawText paints one row and advances LayoutPos. The loop ends at the next verse, at the end
    // of the text, at the page limit or when a row makes no progress; 50 rows are the upper bound.
    for (int rows = 0; rows < 50 && y < bottom; ++rows) {
        const std::int32_t before = LayoutPos;
        TxtDrw->DrawText(textLeft, textRight, y, false, true, true);
        y += rowHeight;
        if (LayoutPos == before || LayoutPos >= stop || TxtDrw->EndReached) break;
    }
    Shared.Area.Canvas->SetBrush(G(Settings.Color(clHorRule)));
    Shared.Area.Canvas->FillRect(gfx::Rect{textLeft, y, textRight, y + 1});
    y += 2;
}

// Below the divider, the verses of the blocks in the translation lines of
// group 3, one column per line side by side, each labelled with its text's
// name ("[" and "]" around a notes text), centred over it.
void TSrchResults::PaintTranslationLines(const std::vector<std::int32_t>& versePositions, std::int32_t top,
                                         std::int32_t bottom, std::int32_t left, std::int32_t right) {
    const int n = std::min(TranslationLines, 10);
    if (n < 1 || versePositions.empty() || right <= left) return;
    const double zoom = ZoomFactor > 0 ? ZoomFactor : 1.0;
    gfx::Canvas& c = *Shared.Area.Canvas;
    c.FillRect(gfx::Rect{left, top, right, bottom}, G(Settings.Color(clBgSrchRes)));
    c.SetBrush(G(Settings.Color(clHorRule)));
    c.FillRect(gfx::Rect{left, top, right, top + 1});
    // Whole pixels per column: 500 px for 3 lines give 166, and with left at 0 the second column's
    // text runs from 170 to 328. The remainder stays blank at the right.
    const std::int32_t width = (right - left) / n;
    for (int v = 1; v <= n; ++v) {
        TtrnNote& col = TrnNotes[3][v];
        // An entry number outside the table leaves its column blank. The other columns keep their
        // places, since these follow from v.
        if (col.EntryNo < 1 || col.EntryNo > TrnNoteTableCount) continue;
        const TTrnNoteEntry& e = TrnNoteTable[col.EntryNo];
        // Kinds other than 'N' and 'V' are treated as 'T', which also decides between translation
        // font and note font.
        col.Kind = e.Kind == 'N' || e.Kind == 'V' ? e.Kind : 'T';
        col.ColName = e.Name;
        col.BlockSize = e.BlockSize;
        col.ColFont = col.Kind == 'T' ? TranslationFonts[0] : NoteFonts[0];
        col.RowGap = Round(col.ColFont.LineSpace * zoom);
        const std::int32_t colLeft = left + (v - 1) * width + 4, colRight = left + v * width - 4;
        const std::string name = col.ColName.str();
        const std::string label = Shared.IsNoteColumn(&col) ? "[" + name + "]" : name;
        RenderTxt->canvas = Shared.Area.Canvas;
        RenderTxt->SetScratchFont("arial", 12, 1);
        RenderTxt->SelectScratchFont(1, 0);
        RenderTxt->SetTextClr(BlendColor(Settings.Color(clBgSrchRes), 0xFF0000, 0.5));
        const std::int32_t labelWidth = RenderTxt->TextWidthA(label);
        // In a column from 170 to 328 a label 58 px wide starts at 220. A label wider than the
        // column starts at its left edge.
        RenderTxt->TextOutAnsi(colLeft + std::max(0, (colRight - colLeft - labelWidth) / 2), top + 2 + RenderTxt->metrics.tmAscent,
                               label);
        std::int32_t y = top + 4 + RenderTxt->metrics.tmHeight;
        col.ShowNumbers = 1;
        col.ColLeft = colLeft;
        col.ColRight = colRight;
        col.ColFillLeft = 0;
        col.ColFillRight = 0;
        col.ColBottom = bottom;
        col.ColIndent = 0;
        col.ColBackColor = Settings.Color(clBgSrchRes);
        col.NumberColor = 0x888888;
        col.ColTop = y;
        col.ColFillTop = y;
        // Begins the column once for the whole run of verses, and FinishColumn closes it after the
        // last one. Only position, reference and source change in between.
        col.StartColumn(0);
        col.FirstOfText = 1;
        for (std::int32_t pos : versePositions) {
            if (y >= bottom) break;
            // In mode 1 the positions are places in the interlinear stream, hence text number 0.
            col.Ref = PosToRef(0, pos);
            col.OpenSource();
            // Nothing beside a verse the translation lacks.
            if (!col.HoldsOpenedVerse()) continue;
            col.ReadText = 1;
            col.DrawEnabled = 1;
            col.NextY = y;
            col.Paint();
            // Moves on by at least 1.2 font heights, also when the text ended higher. From y 100
            // with a 20 px font at zoom 1 and a text bottom of 118, the next verse starts at 126.
            y = std::max(y + Round(std::abs(col.ColFont.Height) * 1.2 * zoom), col.TextBottom) + 2;
        }
        col.FinishColumn();
    }
}

void TSrchResults::PaintTranslationBlock(std::int32_t hit, std::int32_t& y, std::int32_t bottom,
                                         std::int32_t textLeft, std::int32_t textRight) {
    const int t = QueryOptionBlock.TextNo;
    // Searchable translations have the numbers 1 to 10. On each early return y stays unchanged,
    // and Repaint then gives the block its one pixel.
    TWordGP* gp = t >= 1 && t <= 10 ? WordGP[t] : nullptr;
    if (!gp || !Wtext) return;
    const TSrchHit& h = SearchEngine->Hits[static_cast<std::size_t>(hit)];
    gp->Ref = PosToRef(t, static_cast<std::int32_t>(h.VersePos));
    if (!gp->SeekVerse()) return;
    // Its answer tells whether a verse follows; the text read is in VerseText.
    gp->ReadVerseText();
    if (!gp->VerseExist) return;
    const std::string text = gp->VerseText;
    Twtext& w = *Wtext;
    // The layout object takes a pointer to this local copy, so the string must live until
    // LayoutText has returned.
    w.Text = &text;
    // The length field has 16 bits, so longer texts are cut at 65535 bytes and do not wrap to a
    // small number.
    w.TextLength = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 65535));
    w.LineStarts = nullptr;
    // A font height of 16 gives lines of 24 px, split into 16 above and 8 below the baseline.
    // Small fonts still get 12 px.
    const std::int32_t lineHeight = std::max(12, Round(std::abs(TranslationFonts[0].Height) * 1.5));
    w.LineHeight = lineHeight;
    w.BoxLeft = textLeft;
    w.BoxRight = textRight;
    w.BoxTop = y + 4;
    w.BoxBottom = bottom;
    w.FillLeft = textLeft;
    w.FillRight = textRight;
    w.FillBottom = bottom;
    w.VisibleRect = {textLeft, y, textRight, bottom};
    w.FirstIndent = 0;
    w.Ascent = Round(std::abs(TranslationFonts[0].Height) * 1.0);
    w.Descent = lineHeight - w.Ascent;
    w.TextColor = TranslationFonts[0].Color;
    w.BandColor = w.GapColor = Settings.Color(clBgSrchRes);
    w.FontRow = 20;
    w.Variant = 0;
    w.NoDraw = 0;
    w.MeasureOnly = 0;
    w.FirstLine = 0;
    w.FirstRun = 1;
    w.Justify = 0;
    w.LayoutText();
    // LayoutText leaves the pen one line below the last line it drew.
    if (w.PenY - w.LineHeight > y) textBaseline_ = w.PenY - w.LineHeight;
    // The block takes at least one line height. With y at 0, a line height of 24, the pen at 64
    // and a descent of 8 it ends at 76, which includes 4 px of space below the text.
    y = std::max(y + lineHeight, w.PenY + w.Descent + 4);
}

void TSrchResults::PaintReference(std::int32_t hit, std::int32_t top, std::int32_t bottom) {
    gfx::Canvas& c = *Shared.Area.Canvas;
    c.FillRect(gfx::Rect{0, top, RefColumnWidth, bottom}, G(Settings.Color(clSrchResMargin)));
    const TSrchHit& h = SearchEngine->Hits[static_cast<std::size_t>(hit)];
    TRenderTxt& r = *RenderTxt;
    // WidestReference measures with the same font and settings; a change in one place has to be
    // made in the other, or the references no longer fit the narrow column.
    r.SelectFont(0, 24, 0);
    r.charMapMode = 0;
    r.rightToLeft = 0;
    r.SetTextClr(RefTextColour);
    r.ResetTagState();
    const std::string full = VerseReferenceText(QueryOptionBlock.TextNo, h.VersePos);
    int w = 0;
    const gfx::Rect clip{0, top, RefColumnWidth, bottom};
    // One line, right-aligned: beside a translation verse's last line, at the
    // bottom of a two-line block, else beside the block's first row.
    const int tw = r.TextWidthA(full);
    const int lh = std::max(10, r.metrics.tmHeight);
    // For a block from 100 to 160 and a text height of 18 the reference sits at 118 beside the
    // first row, or at 156 with the wide margin.
    std::int32_t baseline = top + lh;
    if (QueryOptionBlock.Mode == 0 && textBaseline_ > top) baseline = textBaseline_;
    else if (WideMargin) baseline = bottom - 4;
    // Right-aligned with 2 px to spare: in a column of 60 a text of 45 px starts at 13. A text too
    // wide for the column starts at 1 and is cut at the right by the clip rectangle.
    const std::int32_t left = std::max(1, RefColumnWidth - 2 - tw);
    r.DrawAnsiText(left, baseline, clip, full, w);
    ReferenceLabels.push_back({left, baseline, tw, QueryOptionBlock.Mode == 0 ? textBaseline_ : -1});
}

// Measures one made-up reference per book and not each verse. A book with 21 chapters whose
// longest has 71 verses is measured as "21:71", whether or not that verse exists. Returns 0 if the
// text has no chapter table.
std::int32_t TSrchResults::WidestReference() {
    TRenderTxt& r = *RenderTxt;
    r.SelectFont(0, 24, 0);
    r.charMapMode = 0;
    r.rightToLeft = 0;
    const int t = QueryOptionBlock.TextNo;
    TCalcpos* cp = t == 0 ? IntLin->Calcpos.get() : (t <= 10 ? CalcPos[t] : nullptr);
    if (!cp) return 0;
    // Per book its last chapter and its longest chapter, from the chapter table.
    std::array<std::int32_t, kMaxBooks> chapters{}, verses{};
    for (std::int32_t i = 0; i <= cp->LastChapter; ++i) {
        const TChapterRec& c = cp->Chapters[i];
        // Records with a book number outside the arrays are skipped, since the number is used as
        // an index.
        if (c.Book < 1 || c.Book >= kMaxBooks) continue;
        chapters[c.Book] = std::max<std::int32_t>(chapters[c.Book], c.Chapter);
        verses[c.Book] = std::max<std::int32_t>(verses[c.Book], c.Verses);
    }
    std::int32_t widest = 0;
    for (std::int32_t b = 1; b < kMaxBooks; ++b) {
        // Books without a chapter in this text cannot turn up in a reference.
        if (chapters[b] == 0) continue;
        // The books as VerseReferenceText names them.
        const std::string abbrev = ReferenceBookName(cp->Books[b].Code.str(),
                                                     b <= cp->BookCount ? cp->Books[b].Abbrev.str() : std::string());
        const std::string text = abbrev + " " + std::to_string(chapters[b]) + ":" + std::to_string(verses[b]);
        widest = std::max(widest, r.TextWidthA(text));
    }
    return widest;
}

// ---- panel modes

void SetPanelMode(int target, int state) {
    // Target 0 sets the check box of this panel, and other targets go to the concordant panel's
    // callback if there is one. States without a case here leave the box as it is, and states 5
    // and 6 enable it but keep its check.
    if (target == 0) {
        TSrchResults* p = SearchResultsPanel;
        // Covers both a panel that does not exist and one whose controls have not been built.
        if (!p || !p->CB_AllRen) return;
        // The box stays visible: every state sets its check or its availability,
        // which only mean something to a user who sees it, and its click re-runs
        // the results with all renderings.
        const bool queryAll = FrmSearchText && FrmSearchText->Query.QueryOptionBlock.AllRenderings;
        const QSignalBlocker block(p->CB_AllRen);
        switch (state) {
        case 0: p->CB_AllRen->setEnabled(false); p->CB_AllRen->setChecked(false); break;
        case 1: p->CB_AllRen->setEnabled(true); p->CB_AllRen->setChecked(false); break;
        case 3: p->CB_AllRen->setEnabled(true); p->CB_AllRen->setChecked(queryAll); break;
        case 4: p->CB_AllRen->setEnabled(false); p->CB_AllRen->setChecked(queryAll); break;
        case 5: case 6: p->CB_AllRen->setEnabled(true); break;
        default: break;
        }
        return;
    }
    if (SearchLaterWindows.ConcordantPanelMode) SearchLaterWindows.ConcordantPanelMode(target, state);
}

} // namespace vlk
