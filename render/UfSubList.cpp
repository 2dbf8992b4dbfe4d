/*
 * Loads the renderings of one word, turns them into rows and runs the pop-up in which one is
 * picked. Fill has to come before Place: it loads list_ and the base row height, then Place sizes
 * and shows the window and takes the keyboard. The table supplies rows, selection and scrolling,
 * while a delegate sends cell painting to PaintCell, which reads list_ directly. Mouse, keys and
 * the scroll timer all move the grid's one selection, and Pick hands the chosen rendering to the
 * view host. hideEvent stops both timers and gives the keyboard back, however the window was
 * closed.
 */
#include "UfSubList.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/Fonts.h"
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "store/UConvert.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace vlk {

TFrmSubList* FrmSubList = nullptr;

namespace {
constexpr int kWidth = 300;
constexpr int kMargin = 3;
// Height reserved above and below the grid, even while the strips are hidden; Place adds it twice
// to the window height.
constexpr int kStrip = 15;
constexpr TColor kSelectedFill = 0xEFD3C6;
constexpr TColor kSelectedFrame = 0xC66931;

gfx::TColor Resolved(TColor c) { return gfx::ResolveColor(static_cast<gfx::TColor>(ResolveSysColor(c))); }
} // namespace

// Replaces the table's own item drawing with the form's PaintCell. Only column 0 may look
// selected, so a count never gets the frame.
class SubListDelegate : public QStyledItemDelegate {
public:
    explicit SubListDelegate(TFrmSubList* f) : QStyledItemDelegate(f), f_(f) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        f_->PaintCell(*p, i.row(), i.column(), o.rect, (o.state & QStyle::State_Selected) && i.column() == 0);
    }

private:
    TFrmSubList* f_;
};

// The caller sets the list's line, start and chosen preset first. With no line table the list
// comes back with a count of 0, and occurrences is 0 unless counts were asked for and taken.
void LoadRenderingList(TSubList& list, bool withCounts, std::int32_t& occurrences) {
    occurrences = 0;
    if (!IntLin) {
        list.count = 0;
        return;
    }
    IntLin->GetRenderings(list);
    if (!withCounts) return;
    // Counting has to come before sorting, because the sort goes by the use counts.
    IntLin->CountOrRemapRenderings(false, false, list, occurrences);
    IntLin->SortRenderings(list);
}

// Renderings used 7, 2 and 1 times give, with counts in mode 0, four rows, UseTotal 10 and
// Selected 3, the new row. In mode 2 they give three rows and Selected -1.
TRenderingRows BuildRenderingRows(const TSubList& list, bool withCounts, int mode) {
    TRenderingRows rows;
    for (int i = 0; i < list.count; ++i) {
        const Twcs& w = list.renderings[i];
        rows.Texts.push_back(w.text);
        rows.Counts.push_back(withCounts ? std::to_string(w.count) : std::string());
        if (withCounts) rows.UseTotal += w.count;
    }
    // A lone empty rendering already provides an empty row, so a second one is not added.
    const bool singleEmpty = list.count == 1 && list.renderings[0].text.empty();
    const bool room = static_cast<int>(rows.Texts.size()) < MaxRenderings;
    if ((mode == 0 || mode == 3) && room && !singleEmpty) {
        rows.Texts.emplace_back();
        rows.Counts.emplace_back();
        rows.NewRow = true;
    }
    // Runs after the new row was added, so that row is the one selected when there is one.
    if (mode == 0 && !rows.Texts.empty()) rows.Selected = static_cast<std::int32_t>(rows.Texts.size()) - 1;
    return rows;
}

TFrmSubList::TFrmSubList(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Grid(new QTableWidget(this)),
      TopStrip(new tpanelX(this)), BottomStrip(new tpanelX(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f(gfx::SubstituteFace("Arial"));
    setFont(f);
    Grid->setColumnCount(2);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setShowGrid(false);
    Grid->setFrameShape(QFrame::NoFrame);
    // The grid takes no focus, so keys arrive at the form's keyPressEvent and do not move the
    // table's own cursor.
    Grid->setFocusPolicy(Qt::NoFocus);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without this the style's minimum section size could keep rows higher than Place sets them.
    Grid->verticalHeader()->setMinimumSectionSize(1);
    Grid->setItemDelegate(new SubListDelegate(this));
    // Tracking delivers moves with no button down, which the selection under the pointer depends
    // on.
    Grid->setMouseTracking(true);
    Grid->viewport()->installEventFilter(this);
    for (tpanelX* s : {TopStrip, BottomStrip}) {
        s->installEventFilter(this);
        s->hide();
    }
    // Neither timer starts here: entering a strip starts Timer1, moving over the grid starts
    // Timer2.
    Timer1.setInterval(25);
    connect(&Timer1, &QTimer::timeout, this, &TFrmSubList::ScrollTick);
    Timer2.setInterval(100);
    connect(&Timer2, &QTimer::timeout, this, &TFrmSubList::LeaveTick);
    ApplyColors();
}

// PaintCell reads its unselected background from the Base colour of the grid's palette, so the
// grid needs the palette as well as the form.
void TFrmSubList::ApplyColors() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, gfx::ToQColor(Resolved(Settings.Color(clListBg))));
    pal.setColor(QPalette::Base, gfx::ToQColor(Resolved(Settings.Color(clListBg))));
    pal.setColor(QPalette::Highlight, gfx::ToQColor(Resolved(Settings.Color(clListHL))));
    setPalette(pal);
    Grid->setPalette(pal);
    update();
}

void TFrmSubList::Fill(const TWordActionRec& rec) {
    rec_ = rec;
    rec_.Line = std::max(1, rec.Line);  // the SubList shows sublinear lines only
    const int L = rec_.Line;
    if (!IntLin || L > 19) return;
    const Tsubl& line = IntLin->Lines.Line(L);
    setWindowTitle(QString::fromStdString("SubList of " + StripExtension(line.FileName)));
    // Hidden while the rows change; Place shows the grid again.
    Grid->hide();
    // Font heights may be negative, hence the absolute value. A height of -16 gives 22.4, so 22; a
    // height of -10 gives 14, which is raised to 17.
    rowHeightBase_ = std::max(17, static_cast<int>(RoundHalfEven(std::abs(line.Fonts[0].Height) * 1.4)));
    list_ = TSubList();
    list_.line = L;
    list_.start = rec_.Word;
    list_.chosen = rec_.Choice;
    std::int32_t occurrences = 0;
    LoadRenderingList(list_, true, occurrences);
    // Mode 2 adds no new row, so row numbers equal indexes into list_.renderings. Pick and
    // PaintCell rely on that.
    const TRenderingRows rows = BuildRenderingRows(list_, true, 2);
    Grid->clearSelection();
    Grid->setRowCount(static_cast<int>(rows.Texts.size()));
    for (int i = 0; i < Grid->rowCount(); ++i) {
        const auto r = static_cast<std::size_t>(i);
        Grid->setItem(i, 0, new QTableWidgetItem(QString::fromLatin1(rows.Texts[r].c_str())));
        auto* count = new QTableWidgetItem(QString::fromStdString(rows.Counts[r]));
        // Counts cannot be selected, which keeps the selection in column 0.
        count->setFlags(count->flags() & ~Qt::ItemIsSelectable);
        Grid->setItem(i, 1, count);
    }
}

// Needs a preceding Fill, whose line, row count and base height it uses. The point may move to
// keep the window on the work area.
void TFrmSubList::Place(int x, int y) {
    const int L = rec_.Line;
    if (!IntLin || L > 19) return;
    const double zoom = Settings.zoom;
    int rowHeight = static_cast<int>(RoundHalfEven(rowHeightBase_ * zoom));
    const TslFont& lf = IntLin->Lines.Line(L).Fonts[0];
    QFont gf(gfx::SubstituteFace(lf.Name));
    gf.setPixelSize(std::max(1, static_cast<int>(RoundHalfEven(std::abs(lf.Height) * zoom))));
    Grid->setFont(gf);
    // Rows as high as the line is in the interlinear row of all lines.
    const int own = IntLin->Lines.Line(L + 1).LayoutTop - IntLin->Lines.Line(L).LayoutTop + 1;
    // Equal tops make own 1, and then the zoomed base height stays. Tops of 40 and 58 give rows of
    // 19.
    if (own > 1) rowHeight = own;
    Grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    for (int i = 0; i < Grid->rowCount(); ++i) Grid->setRowHeight(i, rowHeight);

    const QRect wa = gfx::TheDesktop().WorkArea(QPoint(x, y));
    // Five rows of 20 need 100 + 30 = 130 pixels. A list taller than the work area is cut to it
    // and scrolls.
    int height = std::min(Grid->rowCount() * rowHeight + 2 * kStrip, wa.height());
    if (y + height > wa.top() + wa.height()) y = wa.top() + wa.height() - height;
    if (x + kWidth > wa.left() + wa.width()) x = wa.left() + wa.width() - kWidth;
    // Row heights must be final by now, since resizeEvent compares their total with the grid's
    // height to decide on the strips.
    setGeometry(x, y, kWidth, height);
    show();
    raise();
    Grid->show();
    // Shown without activation, like the All Cell View it opens from: the keys
    // typed while it is open are drawn to it, as a menu does.
    grabKeyboard();
}

int TFrmSubList::SelectedRow() const {
    const auto sel = Grid->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

// Rows outside the grid are ignored, so callers may pass a row of an empty grid.
void TFrmSubList::SelectRow(int row) {
    if (row < 0 || row >= Grid->rowCount()) return;
    Grid->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect);
    Grid->scrollToItem(Grid->item(row, 0));
}

// Does nothing when hidden or without a valid row, so Enter with no selection leaves the list
// open.
void TFrmSubList::Pick(int row) {
    if (!isVisible() || row < 0 || row >= list_.count) return;
    // Rows are sorted by use, so the row number is not the rendering's place in the ring; its
    // stored index is passed instead.
    const TWordActionRec pick{list_.line, list_.start, list_.renderings[row].index};
    ViewHost->SubListAction(pick);
    hide();
}

void TFrmSubList::keyPressEvent(QKeyEvent* e) {
    if (!isVisible()) return QWidget::keyPressEvent(e);
    const int row = SelectedRow();
    switch (e->key()) {
    case Qt::Key_Down:
        // With nothing selected Down goes to the first row, and so does Up, as -2 is raised to 0.
        // Neither wraps at the ends.
        SelectRow(row < 0 ? 0 : std::min(row + 1, Grid->rowCount() - 1));
        return;
    case Qt::Key_Up:
        SelectRow(std::max(row - 1, 0));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Pick(row);
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void TFrmSubList::resizeEvent(QResizeEvent*) {
    const int cw = width(), ch = height();
    Grid->setGeometry(kMargin, kStrip, cw - 2 * kMargin, ch - 2 * kStrip);
    Grid->setColumnWidth(1, 50);
    // Column 0 gets what the 50 pixel count column and 16 pixels for the scroll bar leave: 294 -
    // 66 = 228 at the usual width.
    Grid->setColumnWidth(0, std::max(0, Grid->width() - 50 - 16));
    TopStrip->setGeometry(kMargin, 1, cw - 2 * kMargin, kStrip - 1);
    BottomStrip->setGeometry(kMargin, ch - kStrip, cw - 2 * kMargin, kStrip - 1);
    const bool more = Grid->verticalHeader()->length() > Grid->height();
    TopStrip->setVisible(more);
    BottomStrip->setVisible(more);
}

void TFrmSubList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    gfx::Canvas c(&p);
    c.SetBrush(Resolved(Settings.Color(clListBg)));
    c.SetPen(Resolved(Settings.Color(clListHLpen)));
    c.Rectangle(gfx::Rect{0, 0, width(), height()});
}

// Draws with the shared renderer, so each column sets the font, character map mode and direction
// it needs, and the old canvas is put back at the end.
void TFrmSubList::PaintCell(QPainter& p, int row, int col, const QRect& rect, bool selected) {
    if (!RenderTxt || !IntLin || row >= list_.count) return;
    TRenderTxt& r = *RenderTxt;
    const int L = rec_.Line;
    const Tsubl& line = IntLin->Lines.Line(L);
    gfx::Canvas canvas(&p);
    const gfx::TColor grid = gfx::FromQColor(Grid->palette().color(QPalette::Base));
    canvas.SetBrush(selected ? kSelectedFill : grid);
    canvas.SetPen(selected ? kSelectedFrame : grid);
    const gfx::Rect R = gfx::Rect::FromQRect(rect);
    canvas.Rectangle(gfx::Rect{R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1});

    gfx::Canvas* const old = r.canvas;
    r.canvas = &canvas;
    r.textAlign = TextAlignBaseline;
    r.colorTags = 1;
    r.clip = 1;
    r.noTruncate = 1;
    r.SetTextClr(line.Fonts[0].Color);
    // The baseline keeps its distance from the top of the interlinear line: top 40 and baseline 54
    // put it 14 pixels below the cell's top.
    const int y = R.Top + (line.LayoutBaseline - line.LayoutTop);
    const gfx::Rect clipR{R.Left + 5, R.Top, R.Right, R.Bottom};
    int w = 0;
    if (col == 0) {
        r.SelectFont(0, L, 0);
        r.charMapMode = line.Remap > 0 ? 1 : 0;
        r.charMap = &IntLin->CharMaps[L];
        r.rightToLeft = line.RightToLeft ? 1 : 0;
        r.ResetTagState();
        // Right-to-left text starts from the right edge, other text from the left, both 5 pixels
        // in.
        const int x = line.RightToLeft ? R.Right - 5 : R.Left + 5;
        r.DrawAnsiText(x, y, clipR, list_.renderings[row].text, w);
    } else {
        r.SelectFont(0, RowMono, 0);
        r.charMapMode = 0;
        r.rightToLeft = 0;
        r.ResetTagState();
        const std::string n = std::to_string(list_.renderings[row].count);
        // The count is measured in the font just selected, so that its right end lands 5 pixels
        // from the cell's edge.
        const int width = r.TextWidthA(n);
        r.DrawAnsiText(R.Right - 5 - width, y, clipR, n, w);
    }
    r.canvas = old;
}

void TFrmSubList::ScrollTick() {
    const int row = SelectedRow();
    const int next = scrollDir_ == 0 ? row - 1 : row + 1;
    // The inner max keeps the upper bound at 0 for an empty grid, as clamp requires; SelectRow
    // then rejects row 0.
    SelectRow(std::clamp(next, 0, std::max(0, Grid->rowCount() - 1)));
}

// Timer2 first starts on a move over the grid, so the pop-up stays open until the pointer has been
// inside. The pointer's position is polled instead of waiting for a leave event.
void TFrmSubList::LeaveTick() {
    if (frameGeometry().contains(gfx::TheDesktop().CursorPos())) return;
    Timer2.stop();
    if (QWidget::mouseGrabber() == this || QWidget::mouseGrabber() == Grid) releaseMouse();
    hide();
}

// Closing by pick, Escape or the leave timer ends here, so the keyboard grab cannot outlast the
// visible window.
void TFrmSubList::hideEvent(QHideEvent*) {
    Timer1.stop();
    Timer2.stop();
    if (QWidget::keyboardGrabber() == this) releaseKeyboard();
}

bool TFrmSubList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Grid->viewport()) {
        if (e->type() == QEvent::MouseMove) {
            // Each move restarts the 100 ms, so the leave check runs only after the moves pause.
            Timer2.start();
            const QModelIndex i = Grid->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (i.isValid()) SelectRow(i.row());
            // Moves, presses and releases on the grid are swallowed, so the table's own mouse
            // selection does not interfere. The pick happens on release.
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            const QModelIndex i = Grid->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (i.isValid()) Pick(i.row());
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress) return true;
    }
    if (watched == TopStrip || watched == BottomStrip) {
        auto* strip = static_cast<tpanelX*>(watched);
        if (e->type() == QEvent::Enter) {
            // The direction is set before the timer starts; the first step follows 25 ms later,
            // and leaving the strip stops it.
            scrollDir_ = strip == TopStrip ? 0 : 1;
            Timer1.start();
            strip->SetLowered(true);
        } else if (e->type() == QEvent::Leave) {
            Timer1.stop();
            strip->SetLowered(false);
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace vlk
