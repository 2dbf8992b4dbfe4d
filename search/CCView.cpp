// The concordant view's scans, its fill from the row builder and the sending
// of rows and cells to the search results.
#include "search/CCView.h"

#include "render/CRangePanel.h"
#include "platform/core/Notifier.h"
#include "render/Csettings.h"
#include "render/cShared.h"
#include "search/CSrchResults.h"
#include "search/USearchHost.h"
#include "search/ufSearch.h"
#include "search/ufSrchText.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace vlk {

TCView* ConcordantView = nullptr;

namespace {

TCViewHost defaultCViewHost;

// The hourglass for a scope.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The abort dialog armed and the main windows disabled for a scan; both undone
// on every way out.
class TScanGuard {
public:
    // The destructor undoes these two steps, so a return or an exception in the middle of a scan
    // can't leave the main windows disabled.
    TScanGuard() {
        CViewHost->AbortStart(3000);
        ViewHost->SetMainWindowsEnabled(false);
    }
    ~TScanGuard() {
        CViewHost->AbortHide();
        ViewHost->SetMainWindowsEnabled(true);
    }
    TScanGuard(const TScanGuard&) = delete;
    TScanGuard& operator=(const TScanGuard&) = delete;
};

// Lets repaints and timers run before a long step. User input stays queued, so a click can't start
// another action from in here.
void ProcessPending() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Capped at kQueryLines because the per-line arrays of a query are indexed by these line numbers.
int LoadedLineCount() { return IntLin ? std::min(IntLin->Lines.Count(), kQueryLines) : 0; }

// Cell 0's match list of a one-cell query into the engine's second list set,
// sorted and indexed (the view's own lists, as the search form builds them
// for ListOrigin 1).
void BuildViewWordList(tSrchQuery& q, int literalLine) {
    TSearch& e = *SearchEngine;
    SetSigmaPairs();
    e.SelectedLists.ClearLineFlags();
    e.SelectedLists.ListCount = 1;
    q.Words.CellCount = 1;
    q.ClearLineUsed();
    const int n = LoadedLineCount();
    bool any = false;
    for (int L = 0; L < n; ++L) {
        if (q.Words.Terms[0][L].Text.empty()) continue;
        if (!any) q.Words.CellFirstLine[0] = static_cast<std::uint8_t>(L);
        any = true;
        q.LineUsed[L] = true;
        e.SelectedLists.LineFlags[L] = true;
    }
    if (!any) return;
    // The literal flag belongs to the engine's shared matcher, so it is set just for this build
    // and wiped right after it. A negative literalLine, as a refresh passes, leaves every line as
    // it is.
    if (literalLine >= 0 && literalLine < kMatcherLines) e.Matcher.LiteralLine[static_cast<std::size_t>(literalLine)] = true;
    e.BuildSearchWordList(q, 0, e.SelectedLists);
    e.Matcher.LiteralLine.fill(false);
    // The index is built after the sort, since it has to describe the records in their final
    // order.
    e.SelectedLists.SortList(0);
    e.SelectedLists.ClearIndex(0);
    e.SelectedLists.BuildIndex(0);
}

// The one-record list 0 of SelectedLists, ready for records.
TSrchList& PrepareSelectedLists() {
    TSearch& e = *SearchEngine;
    e.SelectedLists.ClearLineFlags();
    e.SelectedLists.ListCount = 1;
    if (!e.SelectedLists.List(0) || e.SelectedLists.List(0)->Recs.size() < 2) e.SelectedLists.SetRecordCapacity(0, 2);
    TSrchList& l = e.SelectedLists.At(0);
    l.Count = 0;
    l.AllRenderings = false;
    l.ClearLineFlags();
    return l;
}

// The caller has just written the records, so the old index is dropped and rebuilt before the
// search uses it. The results panel gets the query's options first and is filled once the search
// is over. Without a panel the search still runs.
void RunToResults(tSrchQuery& q) {
    TSearch& e = *SearchEngine;
    e.SelectedLists.ClearIndex(0);
    e.SelectedLists.BuildIndex(0);
    if (SearchResultsPanel) {
        SearchResultsPanel->QueryOptionBlock = q.QueryOptionBlock;
        SearchResultsPanel->Flash(true);
    }
    e.RunSearch(q, e.SelectedLists, false);
    SearchHost->SetSearchListNavigation();
    if (SearchResultsPanel) SearchResultsPanel->FillVerseList();
}

} // namespace

// ---- host

TCViewHost::~TCViewHost() = default;
void TCViewHost::SetDockCaption(const std::string&) {}
void TCViewHost::AbortStart(std::uint32_t) {}
bool TCViewHost::AbortCheck() { return false; }
void TCViewHost::AbortHide() {}
void TCViewHost::RunWordAction(int, const TWordActionRec&, QPoint) {}

TCViewHost* CViewHost = &defaultCViewHost;
// Null brings back the default host, whose members do nothing, so the calls through CViewHost need
// no null check.
void SetCViewHost(TCViewHost* host) { CViewHost = host ? host : &defaultCViewHost; }

TCViewStrongNote CViewStrongNote;

// ---- bits of the view's hit map

void TCView::SetViewHitBit(std::int32_t pos) {
    if (pos < 0) return;
    // Position 70 is bit 6 of word 2. A position that is negative or beyond the map is ignored;
    // the map doesn't grow here.
    const auto w = static_cast<std::size_t>(pos) / 32;
    if (w >= ViewHitMap.size()) return;
    ViewHitMap[w] |= 1u << (pos % 32);
}

bool TCView::TestViewHitBit(std::int32_t pos) const {
    if (pos < 0) return false;
    const auto w = static_cast<std::size_t>(pos) / 32;
    return w < ViewHitMap.size() && (ViewHitMap[w] >> (pos % 32)) & 1u;
}

void TCView::ClearViewHitMap() { std::fill(ViewHitMap.begin(), ViewHitMap.end(), 0u); }

// ---- captions and labels

void TCView::SetCaption(const std::string& text) {
    Caption = CaptionPrefix + text;
    CViewHost->SetDockCaption(Caption);
}

void TCView::ClearCountLabels() {
    for (QLabel* l : {SpTBXL_HitCount, SpTBXL_Items, SpTBXL_Groups})
        if (l) l->setText(QStringLiteral(" - "));
    // A figure's width follows its text.
    LayoutHeader();
}

void TCView::ShowLabels() {
    auto put = [](QLabel* l, std::int32_t n) {
        if (l) l->setText(QStringLiteral(" %1 ").arg(n));
    };
    put(SpTBXL_HitCount, Rows.HitTotal);
    put(SpTBXL_Items, Rows.Items);
    put(SpTBXL_Groups, Rows.Groups);
    LayoutHeader();
}

std::string TCView::LineName(int line) {
    if (!IntLin || line < 0 || line >= IntLin->Lines.Count()) return {};
    const std::string& f = IntLin->Lines.Line(line).FileName;
    return f.substr(0, f.find('.'));
}

// ---- cells

const TCViewCell* TCView::Cell(int row, int col) const {
    if (row < 1 || row > static_cast<int>(Rows.Shown.size()) || col < 0 || col >= kViewColumns) return nullptr;
    return &Rows.Shown[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
}

// Null stands for a row or column outside the grid and for a cell without an info record, such as
// those of a separator row. The pointer leads into Rows.Infos and is invalid once Rows is
// replaced.
const Twlinf* TCView::Info(int row, int col) const {
    const TCViewCell* c = Cell(row, col);
    if (!c || c->Info < 0 || c->Info >= static_cast<std::int32_t>(Rows.Infos.size())) return nullptr;
    return &Rows.Infos[static_cast<std::size_t>(c->Info)];
}

// Dropping const is sound because the record lives in this view's own Rows and this method isn't
// const itself.
Twlinf* TCView::MutableInfo(int row, int col) { return const_cast<Twlinf*>(Info(row, col)); }

// Changes just the shown text and tells the model about that one cell; the info record behind the
// cell keeps its rendering.
void TCView::SetCellText(int row, int col, const std::string& text) {
    if (!Cell(row, col)) return;
    Rows.Shown[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)].Text = text;
    if (Model) {
        const QModelIndex i = Model->index(row - 1, col);
        emit Model->dataChanged(i, i);
    }
}

// ---- columns

void TCView::NormalizeColumns() {
    ColumnLine[0] = -1;
    // A column whose line is no longer loaded shows nothing.
    for (int i = 1; i < kViewColumns; ++i)
        if (ColumnLine[static_cast<std::size_t>(i)] >= LoadedLineCount()) ColumnLine[static_cast<std::size_t>(i)] = -1;
    // The qualifier picks the free function, which this method's own name would otherwise hide. It
    // runs after unloaded lines were taken out, so the column record is built without them. The
    // loop below then stores each column's line by name in the settings, empty for an unused
    // column.
    ColumnRecord = vlk::NormalizeColumns(ColumnLine, WordInfoLine, CHES2LineNo, CompareLineA);
    for (int i = 1; i < kViewColumns; ++i) {
        const std::int32_t L = ColumnLine[static_cast<std::size_t>(i)];
        Settings.ConcView.CVcolWL[i] = L >= 0 ? LineName(L) : std::string();
    }
}

void TCView::ShowColumnTitles() {
    ClearCountLabels();
    if (Model) Model->TitlesChanged();
}

void TCView::ClearGrids() {
    if (Model) {
        Rows = TCViewRows{};
        Model->Reset();
    }
    // The counts and titles described the rows that went.
    ShowColumnTitles();
    // The drag state holds row numbers of the old grid, which mean nothing after the rows have
    // changed.
    Dragging = false;
    AnchorRow = PointerRow = -1;
}

// ---- scans

void TCView::ApplyRange(tSrchQuery& q) const {
    if (SearchEngine && SearchEngine->UseSearchRange && FrmSearchText && FrmSearchText->RangePanel1) {
        q.StartRef = FrmSearchText->RangePanel1->StartRef;
        q.EndRef = FrmSearchText->RangePanel1->EndRef;
        TSearch::SetWordRange(q);
    } else {
        q.StartPos = 1;
        q.EndPos = IntLin ? std::max<std::int32_t>(IntLin->StreamLast, 1) : 1;
    }
}

void TCView::ShowWord(int line, const std::string& text) {
    if (!SearchEngine || !IntLin) return;
    TSearch& e = *SearchEngine;
    e.ListOrigin = 1;
    Query = &OwnQuery;
    OwnQuery.QueryOptionBlock.QueryOrigin = 5;
    e.Query = &OwnQuery;
    TQueryOptionBlock& o = OwnQuery.QueryOptionBlock;
    o.TextNo = 0;
    o.Mode = 1;
    o.CaseSensitive = false;
    OwnQuery.Words.CellCount = 1;
    // Terms of the other lines are emptied so that the previous word's text can't add matches. A
    // line that isn't loaded gets no text either.
    for (int L = 0; L < kQueryLines; ++L) OwnQuery.Words.Terms[0][L].Text = L == line && L < LoadedLineCount() ? text : std::string();
    SetCaption("  (1/5)  Searching..");
    BuildViewWordList(OwnQuery, line);
    // Read after the list is built, because BuildViewWordList is what sets the cell's first line.
    o.FirstLine = OwnQuery.Words.CellFirstLine[0];
    o.AllRenderings = CB_AllRen && CB_AllRen->isChecked();
    PanelMode(1, 5);
    SearchAndFill(0);
}

// Scans the text for the cell's match list, groups the hits and fills the grid. The result is 1
// when there is no engine, no query or no hit, and 0 after a fill but also after a stop, so 0
// alone doesn't mean that new rows are shown.
int TCView::SearchAndFill(int cell) {
    if (!SearchEngine || !Query) return 1;
    TSearch& e = *SearchEngine;
    Query->CurrentCell = static_cast<std::uint8_t>(std::clamp(cell, 0, kMaxCells - 1));
    if (!FindReplaceMode && !SearchHost->DockSlotState(2)) SearchHost->RestoreDockPanel(2, 3);
    TConcordanceResult result;
    {
        TScanGuard guard;
        e.Query = Query;
        ProcessPending();
        SetCaption("  (1/5)  Searching...");
        NormalizeColumns();
        // The scan's own copy carries the range: a borrowed query keeps its own.
        tSrchQuery scan = *Query;
        ApplyRange(scan);
        ClearCountLabels();
        e.Aborted = false;
        TSearchHooks hooks;
        hooks.shouldAbort = [] { return CViewHost->AbortCheck(); };
        // Without a match list for the cell the scan is skipped and the result stays empty, which
        // leads to the branch for no hits.
        if (e.SelectedLists.List(Query->CurrentCell))
            e.CollectConcordance(scan, ColumnRecord, Query->CurrentCell, e.SelectedLists, result, hooks);
        e.Aborted = result.Aborted;
        // The scan wrote into a local result, so a stop leaves the groups, hit map and rows of the
        // last scan in place; the count labels are already cleared by then.
        if (e.Aborted) {
            SetCaption(" Action is stopped");
            return 0;
        }
        if (result.Groups.empty()) {
            SetCaption("");
            if (Grid) Grid->SelClear();
            Groups.clear();
            // The hit map is taken over even without groups, so that it belongs to this scan and
            // not to the one before.
            ViewHitMap = std::move(result.ViewHitMap);
            ClearGrids();
            ShowColumnTitles();
            return 1;
        }
        Groups = std::move(result.Groups);
        ViewHitMap = std::move(result.ViewHitMap);
        TWaitCursor wait;
        FillGrid();
    }
    if (Rows.TickRow >= 0 && Grid) {
        // TickRow counts from 0 while grid row 0 holds the titles, so row 4 of the builder is grid
        // row 5. Column 0 is avoided as the current one.
        const int col = std::max(1, Grid->CurrentColumn());
        MakeCurrentVisible(Rows.TickRow + 1, col);
    }
    return 0;
}

// Takes a copy of the hits the engine found last and shows them grouped. The view's later bit
// changes therefore act on its own map, and marks and view mode from an earlier word are dropped
// first.
void TCView::ShowFromBuffer() {
    if (!SearchEngine) return;
    TSearch::CopyHitMap(SearchEngine->HitMap, ViewHitMap);
    ClearMarkedRenderings();
    ViewMode = 0;
    RefreshFromBuffer();
}

// Regroups the hits already in the view's map instead of searching for the words again, then
// returns to the group that was current. It works with the engine's query, which can differ from
// the view's own pointer.
void TCView::RefreshFromBuffer() {
    if (!SearchEngine || !SearchEngine->Query || ViewHitMap.empty() || !IntLin) return;
    TSearch& e = *SearchEngine;
    const int col = Grid ? Grid->CurrentColumn() : -1;
    const int row = Grid ? Grid->CurrentRow() : -1;
    const Twlinf* current = Info(row, 0);
    // The position is copied out now because current points into Rows, which FillGrid replaces. It
    // also identifies the group after a new sort, when the row number may differ; 0 means there is
    // nothing to return to.
    const std::int32_t firstPos = current ? current->FirstPos : 0;
    ProcessPending();
    SetCaption("  (1/5)  Searching...");
    NormalizeColumns();
    tSrchQuery scan = *e.Query;
    ApplyRange(scan);
    ClearCountLabels();
    TConcordanceResult result;
    result.ViewHitMap = ViewHitMap;
    e.CollectConcordanceFromHits(scan, ColumnRecord, e.SelectedLists, result);
    Groups = std::move(result.Groups);
    {
        TWaitCursor wait;
        FillGrid();
    }
    if (firstPos != 0) {
        const int r = FindRowByFirstPos(firstPos);
        if (r >= 1) MakeCurrentVisible(r, std::max(col, 0));
    }
}

// Rebuilds the match list from the terms the query already holds and scans again, so a changed
// text or check box takes effect. No line is matched literally here, unlike in ShowWord.
void TCView::RefreshFromQuery() {
    if (!SearchEngine) return;
    TSearch& e = *SearchEngine;
    e.ListOrigin = 1;
    if (!Query) Query = &OwnQuery;
    e.Query = Query;
    Query->QueryOptionBlock.TextNo = 0;
    Query->QueryOptionBlock.Mode = 1;
    BuildViewWordList(*Query, -1);
    ClearMarkedRenderings();
    Query->QueryOptionBlock.AllRenderings = CB_AllRen && CB_AllRen->isChecked();
    SearchAndFill(Query->CurrentCell);
}

int TCView::FindRowByFirstPos(std::int32_t firstPos) const {
    // GridRowCount includes the title row, so the last valid grid row is one less. Separator rows
    // have no info and are passed over.
    for (int r = 1; r < GridRowCount(); ++r)
        if (const Twlinf* i = Info(r, 0); i && i->FirstPos == firstPos) return r;
    return -1;
}

void TCView::MakeCurrentVisible(int row, int col) {
    if (!Grid || !Model || row < 1 || row >= GridRowCount()) return;
    Grid->SetCurrent(row, col);
    Grid->scrollTo(Model->index(row - 1, std::clamp(col, 0, kViewColumns - 1)), QAbstractItemView::EnsureVisible);
}

// Builds the rows from Groups and the present columns and shows them, without a scan. Callers must
// have Groups and ColumnRecord up to date.
void TCView::FillGrid() {
    SetCaption("  (2/5)  FillGrid...");
    if (Grid) {
        // Painting is held back until the end, so the grid isn't drawn between the change of rows,
        // the model's reset and the new column widths.
        Grid->setUpdatesEnabled(false);
        Grid->SelClear();
    }
    TCViewRowInput in;
    in.Groups = &Groups;
    in.Columns = ColumnRecord;
    in.SortColumn = std::clamp(Settings.ConcView.SortColumn, 0, kViewColumns - 1);
    // The menu action decides once it exists; before that the stored setting does.
    in.AutoBlank = act_AutoBlanking ? act_AutoBlanking->isChecked() : Settings.ConcView.AutoBlanking;
    in.ViewMode = ViewMode;
    in.ChosenEntry = ChosenEntry;
    in.MarkedRenderings = MarkedRenderings;
    in.StrongLineNo = StrongLine;
    Rows = BuildConcordanceRows(in);
    SetCaption("  (3/5)  Sorting...");
    SetCaption("  (4/5)  Formatting...");
    // The reset has to follow the assignment to Rows, since the model shows what the view holds
    // there.
    if (Model) Model->Reset();
    Dragging = false;
    AnchorRow = PointerRow = -1;
    ShowLabels();
    if (!Rows.StrongText.empty() && Edit1) Edit1->setText(QString::fromLatin1(Rows.StrongText.c_str()));
    ApplyZoom();
    SetCaption("  (5/5)  AutoSizing...");
    if (Grid) {
        Grid->SelClear();
        Grid->setUpdatesEnabled(true);
        Grid->viewport()->update();
    }
    SetCaption("");
}

// ---- results

void TCView::ShowCellInResults(int row, int col) {
    const Twlinf* cell = Info(row, col);
    if (!cell || cell->Line < 0 || !SearchEngine || !IntLin) return;
    TSearch& e = *SearchEngine;
    tSrchQuery& q = e.OwnQuery;
    e.Query = &q;
    q.QueryOptionBlock.Mode = 1;
    q.QueryOptionBlock.TextNo = 0;
    q.QueryOptionBlock.FirstLine = static_cast<std::uint8_t>(cell->Line);
    q.QueryOptionBlock.AllRenderings = false;
    e.ListOrigin = 1;
    q.StartPos = 1;
    q.EndPos = std::max<std::int32_t>(IntLin->StreamLast, 1);
    TSrchList& l = PrepareSelectedLists();
    l.Count = 1;
    TSrchResultRec& rec = l.Rec(1);
    rec = TSrchResultRec{};
    for (int c = 0; c < kViewColumns; ++c) {
        const std::int32_t L = ColumnLine[static_cast<std::size_t>(c)];
        const Twlinf* i = Info(row, c);
        // Column 0 is skipped here because NormalizeColumns sets its line to -1. The entry number
        // is written anew for each column, so the last usable one decides it.
        if (L < 0 || !i || L >= kQueryLines) continue;
        e.SelectedLists.LineFlags[L] = true;
        l.LineFlags[L] = true;
        rec.Entry = static_cast<std::uint16_t>(i->Entry);
        rec.Rendering[static_cast<std::size_t>(L)] = static_cast<std::uint8_t>(i->Rendering);
    }
    RunToResults(q);
}

void TCView::SendSelectionToResults() {
    if (!Grid) return;
    ShowCellInResults(Grid->CurrentRow(), Grid->CurrentColumn());
}

void TCView::SendRowsToResults(bool allRows) {
    if (!SearchEngine || !IntLin) return;
    TSearch& e = *SearchEngine;
    // The rows first: more than a match list holds sends nothing.
    std::vector<int> taken;
    // Counting before anything is touched means that an empty or oversized selection leaves the
    // engine's query and lists as they were.
    for (int r = 1; r < GridRowCount(); ++r) {
        if (!Info(r, 0) && !Info(r, 1)) continue; // a separator
        if (allRows || (Grid && Grid->IsRowSelected(r))) taken.push_back(r);
    }
    if (taken.empty()) return;
    if (taken.size() > static_cast<std::size_t>(MaxSelectedRows)) {
        ShowMessage("Selection Count >" + std::to_string(MaxSelectedRows));
        return;
    }
    tSrchQuery& q = e.OwnQuery;
    e.Query = &q;
    q.QueryOptionBlock.Mode = 1;
    q.QueryOptionBlock.TextNo = 0;
    q.QueryOptionBlock.AllRenderings = false;
    q.QueryOptionBlock.QueryOrigin = allRows ? 0 : 1;
    e.ListOrigin = 0;
    q.StartPos = 1;
    q.EndPos = std::max<std::int32_t>(IntLin->StreamLast, 1);
    TSrchList& l = PrepareSelectedLists();
    // Records start at 1, so three rows need a capacity of four.
    if (l.Recs.size() < taken.size() + 1) e.SelectedLists.SetRecordCapacity(0, static_cast<std::int32_t>(taken.size()) + 1);
    std::int32_t k = 0;
    for (int r : taken) {
        bool opened = false;
        for (int c = 0; c < kViewColumns; ++c) {
            const std::int32_t L = ColumnLine[static_cast<std::size_t>(c)];
            const Twlinf* i = Info(r, c);
            if (L < 0 || !i || L >= kQueryLines) continue;
            // A record is opened at the row's first usable cell, so a row without one uses up no
            // number. Of three rows taken, with the second unusable, the records are 1 and 2 and k
            // ends at 2.
            if (!opened) {
                opened = true;
                l.Rec(++k) = TSrchResultRec{};
            }
            e.SelectedLists.LineFlags[L] = true;
            l.LineFlags[L] = true;
            l.Rec(k).Entry = static_cast<std::uint16_t>(i->Entry);
            l.Rec(k).Rendering[static_cast<std::size_t>(L)] = static_cast<std::uint8_t>(i->Rendering);
        }
    }
    if (k == 0) return;
    // The count comes from k and not from the rows taken, which may include some that gave no
    // record.
    l.Count = k;
    SetPanelMode(0, q.QueryOptionBlock.QueryOrigin);
    RunToResults(q);
}

} // namespace vlk
