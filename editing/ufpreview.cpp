/*
 * Shows the pages of a print job in a window beside a grid of layout lengths, lets the user edit
 * those lengths, and marks the chosen one on the page. LayoutValues gathers one output target's
 * lengths by row, FillLayoutGrid puts them in the cells and keeps them in jobValues_, and
 * ReadLayoutGrid parses the cells and writes them back to the shared settings. LayoutSpan turns a
 * row into a stretch of the page, which ShowLayoutSpan scales and draws on a copy of the page
 * image. Pages, geometry and target come from Print1. The grid must be filled before it is read,
 * since a missing cell counts as a bad number.
 */
#include "editing/ufpreview.h"
#include "render/UFormPlace.h"

#include "editing/Uprint.h"
#include "editing/ufprint.h"
#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Desktop.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/UViewTables.h"
#include "store/cIntLin.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace vlk {

TfrmPreview* frmPreview = nullptr;

namespace {

constexpr int kBoundsTag = 15;
// Row numbers after X0 to X6 (0 to 6) and Y0 to Y3 (7 to 10). The same number indexes the grid,
// TLayoutValues and the cases of LayoutSpan, so a row can only be moved in all of them together.
constexpr int kRowSep = 11, kRowUpper = 12, kRowUnder = 13, kRowSeparator = 14;

std::int32_t Rnd(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

// Accepts a whole number with blanks around it, negative ones included. Empty text, "12.5" and a
// number too large for int all give nullopt, so the caller can tell a bad cell from a typed 0.
std::optional<std::int32_t> ParseInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

} // namespace

std::string LayoutRowName(int row) {
    if (row >= 0 && row <= 6) return "X" + std::to_string(row);
    if (row >= 7 && row <= 10) return "Y" + std::to_string(row - 7);
    switch (row) {
    case kRowSep: return "dY separator line";
    case kRowUpper: return "dY upper space";
    case kRowUnder: return "dY under space";
    case kRowSeparator: return "X separator in promile";
    default: return {};
    }
}

// Lengths are unscaled here; LayoutSpan applies the print scale. Without IntLin the three dY rows
// stay 0. The target is checked first because it indexes every table below.
TLayoutValues LayoutValues(int target) {
    CheckIndex(target, 0, 2, "output target");
    TLayoutValues v{};
    for (int r = 0; r <= 6; ++r) v[static_cast<std::size_t>(r)] = Wxa[r][target];
    for (int r = 0; r <= 3; ++r) v[static_cast<std::size_t>(7 + r)] = Wya[r][target];
    if (IntLin) {
        const TLineLayout& lay = IntLin->Lines.Layout;
        v[kRowSep] = lay.dyLine[target];
        v[kRowUpper] = lay.dyFirst[target];
        v[kRowUnder] = lay.dyLast[target];
    }
    // The fraction is shown in whole thousandths: 0.25 becomes 250, and ReadLayoutGrid divides by
    // 1000 again.
    v[kRowSeparator] = Rnd(MarginFraction[target][0] * 1000.0);
    return v;
}

// Gives the start and end of a row's length in page units, offsets included. An unknown row, or
// row 5 with fewer than two columns, gives a span that is not Valid. Lengths are scaled and
// rounded one by one: with PrintScale 2 and Page.Left 100, a row 1 value of 10 runs from ox + 100
// to ox + 120.
TLayoutSpan LayoutSpan(int row, const TPageGeometry& g, const TLayoutValues& v, std::int32_t rowHeight) {
    const double ps = g.PrintScale;
    const std::int32_t ox = g.M.OffsetX, oy = g.M.OffsetY;
    auto len = [&](int r) { return Rnd(v[static_cast<std::size_t>(r)] * ps); };
    auto h = [](std::int32_t a, std::int32_t b) { return TLayoutSpan{true, true, a, b}; };
    auto vert = [](std::int32_t a, std::int32_t b) { return TLayoutSpan{true, false, a, b}; };
    const std::int32_t left = ox + g.Page.Left;
    const std::int32_t trn = ox + g.TrnLeft;
    switch (row) {
    case 0: return h(ox, left);
    case 1: return h(left, left + len(1));
    case 2: return h(left + len(1), left + len(1) + len(2));
    case 3: return h(trn - len(3), trn);
    case 4: return h(trn, trn + len(4));
    case 5:
        if (g.ColCount < 2) return {};
        return h(ox + g.ColRight(1), ox + g.ColRight(1) + len(5));
    case 6: return h(ox + g.Page.Right, ox + g.Page.Right + len(6));
    case 7: return vert(oy, oy + g.Page.Top);
    case 8: return vert(oy + g.Page.Top, oy + g.Page.Top + len(8));
    case 9: return vert(oy + g.Page.Top + len(8), oy + g.Page.Top + len(8) + len(9));
    case 10: return vert(oy + g.Page.Bottom, oy + g.Page.Bottom + len(10));
    default: break;
    }
    // The last rows are measured on the first two text rows below the three top lengths. With b =
    // 100, row height 40, scale 1 and dY values 2, 3 and 4, the separator is 140 to 142, the upper
    // space 142 to 145, and the under space, measured back from the second row's end, 178 to 182.
    const std::int32_t b = oy + Rnd((v[7] + v[8] + v[9]) * ps);
    const std::int32_t r = rowHeight;
    const std::int32_t sep = len(kRowSep);
    switch (row) {
    case kRowSep: return vert(b + r, b + r + sep);
    case kRowUpper: return vert(b + r + sep, b + r + sep + len(kRowUpper));
    case kRowUnder: return vert(b + 2 * r + sep - len(kRowUnder), b + 2 * r + sep);
    case kRowSeparator: {
        // The translation area as the engine places it.
        const double f = v[kRowSeparator] / 1000.0;
        // The value is the share of Page.Right taken at the right side: 250 with Page.Right 800
        // marks 600 to 800, plus the offset.
        return h(ox + Rnd(g.Page.Right * (1.0 - f)), ox + g.Page.Right);
    }
    default: return {};
    }
}

// On top as the print dialog it is opened from is, or it would open behind it.
TfrmPreview::TfrmPreview(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    BuildUI();
    // Each job places the preview itself.
    PlaceForm(this, kBoundsTag, true, false);
}

TfrmPreview::~TfrmPreview() {
    // Cleared only when it points here, so destroying another preview leaves the global one in
    // place.
    if (frmPreview == this) frmPreview = nullptr;
}

void TfrmPreview::BuildUI() {
    setWindowTitle(QStringLiteral("Print Preview"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    ToolBar1 = new QToolBar(this);
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setText(QStringLiteral("&Start"));
    ToolButton2 = new QToolButton(ToolBar1);
    ToolButton2->setText(QStringLiteral("&Next Pg"));
    ToolBar1->addWidget(ToolButton1);
    ToolBar1->addWidget(ToolButton2);
    ProgressBar1 = new QProgressBar(ToolBar1);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setMaximumWidth(200);
    ToolBar1->addWidget(ProgressBar1);
    ToolBar1->adjustSize();
    // Taken from the size hint since the bar has no final geometry yet; the grid and the image
    // both start at this height.
    contentTop_ = ToolBar1->sizeHint().height();

    StringGrid1 = new QTableWidget(LayoutGridRows, 2, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    StringGrid1->hide();
    StringGrid1->installEventFilter(this);
    Image1 = new QLabel(this);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->hide();

    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int, int) { StringGrid1Click(); });
    // Enter in a cell's editor commits the cell and closes the editor with this hint.
    connect(StringGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) StringGrid1KeyPress(Qt::Key_Return);
            });
}

void TfrmPreview::LayoutContent() {
    ToolBar1->setGeometry(0, 0, width(), contentTop_);
    // A child counts as visible only once its window is shown, so this must run after show() for
    // the image to be moved clear of the grid.
    const int gridW = StringGrid1->isVisible() ? StringGrid1->width() : 0;
    StringGrid1->move(0, contentTop_);
    Image1->move(gridW + 5, contentTop_);
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* e) {
    if (watched == StringGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys of a cell being edited go to its editor, not here.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            StringGrid1KeyPress(Qt::Key_Return);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Places and shows the window for a job and returns the room left for the page, at least 1 by 1.
// On a 1920 wide desktop the frame is 1024 wide at most; on one of 1024 or less it takes the work
// area's width.
QSize TfrmPreview::PlaceForJob() {
    gfx::Desktop& d = gfx::TheDesktop();
    const QRect virt = d.VirtualRect();
    const QRect work = d.WorkArea(virt.topLeft());
    const int w = virt.width() > 1024 ? 1024 : work.width();
    QRect r(work.left(), work.top(), w, virt.height());
    // Kept within the work area.
    r = r.intersected(work);
    if (r.isEmpty()) r = QRect(0, 0, 1024, 768);
    // The frame goes on the work area; the page fits the client area left inside it.
    PlaceFrame(this, r);
    show();
    // A preview asked for from the print dialog comes up in front of it.
    raise();
    activateWindow();
    LayoutContent();
    // QRect's right() is the last column inside, hence the 1; the 5 is the gap LayoutContent
    // leaves before the image.
    const int gridRight = StringGrid1->isVisible() ? StringGrid1->geometry().right() + 1 + 5 : 5;
    return QSize(std::max(1, width() - gridRight), std::max(1, height() - contentTop_));
}

void TfrmPreview::FillLayoutGrid() {
    const int t = Print1 ? Print1->LastTarget : 1;
    StringGrid1->setColumnWidth(0, 110);
    StringGrid1->setColumnWidth(1, 70);
    StringGrid1->setFixedWidth(110 + 70 + 2 * StringGrid1->frameWidth());
    // Kept as the baseline that ReadLayoutGrid compares the cells with and LayoutSpan measures
    // from.
    jobValues_ = LayoutValues(t);
    StringGrid1->setRowCount(LayoutGridRows);
    for (int r = 0; r < LayoutGridRows; ++r) {
        auto* name = new QTableWidgetItem(QString::fromStdString(LayoutRowName(r)));
        // Leaves out the editable flag, so only the value column can be typed in.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        StringGrid1->setItem(r, 0, name);
        StringGrid1->setItem(r, 1, new QTableWidgetItem(QString::number(jobValues_[static_cast<std::size_t>(r)])));
    }
    const int rowH = StringGrid1->verticalHeader()->defaultSectionSize();
    StringGrid1->setFixedHeight(16 * rowH - 3);
    StringGrid1->show();
    LayoutContent();
}

// Returns false with nothing stored when there is no Print1 or a cell is bad. On success the
// settings are written even if unchanged; changed tells whether they differ from jobValues_, which
// stays as it is until the grid is filled again.
bool TfrmPreview::ReadLayoutGrid(bool& changed) {
    changed = false;
    if (!Print1) return false;
    const int t = Print1->LastTarget;
    TLayoutValues v{};
    // Every cell first: a bad one leaves every setting as it was.
    for (int r = 0; r < LayoutGridRows; ++r) {
        const QTableWidgetItem* item = StringGrid1->item(r, 1);
        const QString text = item ? item->text() : QString();
        const std::optional<std::int32_t> n = ParseInt(text);
        if (!n) {
            ShowMessage("'" + text.toStdString() + "' is not a valid integer value");
            return false;
        }
        v[static_cast<std::size_t>(r)] = *n;
    }
    changed = v != jobValues_;
    for (int r = 0; r <= 6; ++r) Settings.Wxa[r][t] = v[static_cast<std::size_t>(r)];
    for (int r = 0; r <= 3; ++r) Settings.Wya[r][t] = v[static_cast<std::size_t>(7 + r)];
    Settings.ApplyZoom(t, 1.0);
    if (IntLin) {
        // Both the current and the pending lines get the values, so the two layouts agree for this
        // target.
        for (TLineLayout* lay : {&IntLin->Lines.Layout, &IntLin->PendingLines.Layout}) {
            lay->dyLine[t] = v[kRowSep];
            lay->dyFirst[t] = v[kRowUpper];
            lay->dyLast[t] = v[kRowUnder];
        }
    }
    MarginFraction[t][0] = v[kRowSeparator] / 1000.0;
    return true;
}

void TfrmPreview::ToolButton1Click() {
    if (!Print1) return;
    bool changed = false;
    // The cells must be stored before PrintPages is called; a bad cell stops the start.
    if (!ReadLayoutGrid(changed)) return;
    PreviewMode = 1;
    Print1->PrintPages();
}

void TfrmPreview::ToolButton2Click() {
    if (Print1) Print1->PreviewNextPage();
}

void TfrmPreview::StringGrid1Click() { ShowLayoutSpan(); }

void TfrmPreview::StringGrid1KeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    ToolButton1Click();
    ShowLayoutSpan();
}

void TfrmPreview::ShowLayoutSpan() {
    if (!Print1) return;
    bool changed = false;
    if (!ReadLayoutGrid(changed)) return;
    // New sizes take effect only in a job begun with them.
    if (changed && FrmPrint) FrmPrint->BBpreviewClick();
    const int row = StringGrid1->currentRow();
    // A deep copy, so the red marks never reach Print1's own image and each click starts from an
    // unmarked page.
    Shown = Print1->PreviewImage.copy();
    ShownSpan = {};
    const TLayoutSpan span = LayoutSpan(row, Print1->Geo, jobValues_, Print1->RowHeight);
    if (span.Valid && !Shown.isNull()) {
        // Page units become image pixels: with a scale of 0.5, a span from 200 to 300 is drawn
        // from 100 to 150.
        const double s = Print1->Area.LengthScale;
        ShownSpan = TLayoutSpan{true, span.Horizontal, Rnd(span.A * s), Rnd(span.B * s)};
        DrawSpan(Shown, ShownSpan);
    }
    Image1->setPixmap(QPixmap::fromImage(Shown));
    Image1->resize(Shown.size());
    Image1->show();
}

// Marks the span with a tick at each end and arrows pointing inwards from outside, so even a span
// of length 0 stays readable. For a = 50 the tick is at 50, the arrowhead widens from 49 to 44,
// and its shaft runs from 40 to 50. The cross position is fixed around pixel 100.
void TfrmPreview::DrawSpan(QImage& image, const TLayoutSpan& span) {
    QPainter p(&image);
    p.setPen(QColor(0xFF, 0x00, 0x00));
    // Drawn across; a vertical line is the same figure with x and y exchanged.
    auto line = [&](int x1, int y1, int x2, int y2) {
        if (span.Horizontal) p.drawLine(x1, y1, x2, y2);
        else p.drawLine(y1, x1, y2, x2);
    };
    const int a = span.A, b = span.B;
    line(a, 75, a, 125);
    line(b, 75, b, 125);
    for (int k = 0; k <= 5; ++k) {
        line(a - k - 1, 100 - k, a - k - 1, 101 + k);
        line(b + k + 1, 100 - k, b + k + 1, 101 + k);
    }
    line(a - 10, 100, a, 100);
    line(b, 100, b + 10, 100);
}

// Shows the page without marks and forgets the last span; with no Print1 the image becomes empty.
void TfrmPreview::ShowPage() {
    Shown = Print1 ? Print1->PreviewImage : QImage();
    ShownSpan = {};
    Image1->setPixmap(QPixmap::fromImage(Shown));
    Image1->resize(Shown.size());
    Image1->show();
    LayoutContent();
}

void TfrmPreview::SetProgress(int percent) {
    ProgressBar1->setValue(percent);
    // Paints at once instead of waiting for the event loop, which a running job may be holding up.
    ProgressBar1->repaint();
}

void TfrmPreview::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (Print1) Print1->RestoreAfterPrint();
}

} // namespace vlk
