/*
 * Runs the translations window: a header with column labels, a scroll bar, and an image into which
 * up to ten columns of translations or verse notes are painted side by side from TopRef down.
 * Paint sets the columns up afresh, lets them paint row by row, and leaves behind the cells that
 * the pointer handlers hit-test. Keys and scroll bar meet in ScrollBarScroll, pointer drags in
 * PaintBoxMouseMove; both move TopRef or PassageRef and hand the new place to ViewHost. VerseStep
 * stores the place it found in TrackPos, TrackVerse and TrackPart, which TrackTarget turns into a
 * reference, so the step must succeed first.
 */
#include "render/cTrnNoteWin.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Fonts.h"
#include "render/CIntLinWin.h"
#include "render/CLabelX.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/UWidgetColors.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cTrnNote.h"
#include "store/CBookRef.h"
#include "store/UConvert.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/Unotes.h"
#include "store/cCalcPos.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace vlk {

// Set to 1 by ShowFromTranslations before the passage is shown and put back to 0 by the closing
// code 8 of ScrollBarScroll.
std::uint8_t ScrolledApart = 0;

namespace {

// The window whose paint the shared view state's hook calls.
const TTrnNoteWin* paintHookOwner = nullptr;

// Bound to the second index of TrnNotes (1..10): the clamps on LineCount keep every column index
// inside that array, so the two must change together.
constexpr int MaxColumns = 10;
constexpr int ScrollBarWidth = 16;
constexpr TColor VerseNumberColour = 0x888888;

std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(c); }

// Verses compare by book number in translation 1. An empty book code (the
// button-down's "select again" mark) would count as book 1 there and must
// never equal a verse.
bool SameVerse(const TVerseRef& a, const TVerseRef& b) {
    if (a.BookCode.str().empty() || b.BookCode.str().empty()) return false;
    if (TCalcpos* cp = CalcPos[1]; cp && cp->BookCount > 0) return cp->RefEqual(a, b);
    // Used while translation 1 has no books to number by: the codes must then match as text. The
    // verse part takes no part in this comparison.
    return a.BookCode.str() == b.BookCode.str() && a.Chapter == b.Chapter && a.Verse == b.Verse;
}

// The painter and canvas of one paint into the image; every way out closes
// them and the shared objects forget the canvas.
class ImageCanvas {
public:
    explicit ImageCanvas(QImage& image) : painter_(&image), canvas_(&painter_) {}
    // The canvas ends before the painter it draws through. Each shared pointer is cleared only if
    // it still names this canvas, so that a canvas set by someone else in the meantime is left
    // alone.
    ~ImageCanvas() {
        canvas_.End();
        painter_.end();
        if (Shared.Area.Canvas == &canvas_) Shared.Area.Canvas = nullptr;
        if (RenderTxt && RenderTxt->canvas == &canvas_) RenderTxt->canvas = nullptr;
        if (Wtext && Wtext->TextCanvas == &canvas_) Wtext->TextCanvas = nullptr;
    }
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;
    gfx::Canvas* get() { return &canvas_; }

private:
    // Declared before canvas_ because members are built in this order and canvas_ takes the
    // painter's address.
    QPainter painter_;
    gfx::Canvas canvas_;
};

} // namespace

// ---------------------------------------------------------------------------
// Geometry

TTrnColumnGeometry TTrnColumnGeometry::Current() {
    return {TrnLayout[0][0], TrnLayout[1][0], TrnLayout[2][0], TrnLayout[3][0]};
}

// Takes the outer margins and one L1 + L2 gap per column off the width and shares out the rest.
// With w 640, L0 and L3 10, L1 + L2 10 and two columns this is (640 - 20 - 20) / 2 = 300. Three
// columns give 590 / 3 = 196, and the 2 pixels left over belong to no column. The result is at
// least 1, however narrow the window.
std::int32_t TTrnColumnGeometry::ColumnWidth(std::int32_t w, std::int32_t lineCount) const {
    const std::int32_t n = std::max(1, lineCount);
    return std::max(1, (w - L0 - L3 - (L1 + L2) * n) / n);
}

// Counts how many of the wanted columns have room at full width; the first is counted even when it
// has not. With column 1 ending at 310, a gap of 10, colWidth 300 and L3 10, a second column needs
// 630: it fits a page of 640 and is dropped on one of 620.
int TTrnColumnGeometry::FittingColumns(std::int32_t pageRight, std::int32_t colWidth, int lineCount) const {
    const int last = std::clamp(lineCount, 1, MaxColumns);
    int i = 1;
    for (; i < last; ++i) {
        const std::int32_t right = std::min(ColumnRight(i, colWidth), pageRight - L3);
        if (right + L1 + L2 + colWidth + L3 > pageRight) break;
    }
    return i;
}

std::string TrnLabelCaption(char kind, const std::string& name) {
    if (kind == 'N' || kind == 'V') return "  [" + name + "]";
    return "  " + name;
}

// ---------------------------------------------------------------------------
// The key receiver

TTrnKeySink::TTrnKeySink(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KeySink"));
    setFocusPolicy(Qt::StrongFocus);
}

// A result of 0 from HandleKey means that the key was used up there. What is left over is turned
// into the step codes of ScrollBarScroll.
void TTrnKeySink::keyPressEvent(QKeyEvent* e) {
    // The program's key handling sees every key first and may consume it.
    if (ViewHost->HandleKey(this, e->key(), e->modifiers(), true) == 0) {
        e->accept();
        return;
    }
    int code = -1;
    switch (e->key()) {
    case Qt::Key_Up: code = 0; break;
    case Qt::Key_Down: code = 1; break;
    case Qt::Key_PageUp: code = 2; break;
    case Qt::Key_PageDown: code = 3; break;
    default: break;
    }
    // An ignored key event goes on to the parent widget, so keys without a step code are not
    // swallowed here.
    if (code < 0 || !OnStep) {
        e->ignore();
        return;
    }
    e->accept();
    OnStep(code, e->modifiers());
}

void TTrnKeySink::keyReleaseEvent(QKeyEvent* e) {
    if (ViewHost->HandleKey(this, e->key(), e->modifiers(), false) == 0)
        e->accept();
    else
        e->ignore();
}

// ---------------------------------------------------------------------------
// Construction

TTrnNoteWin::TTrnNoteWin(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TrnNoteWin"));
    // Every pixel comes from the header or the paint box's image.
    setAttribute(Qt::WA_OpaquePaintEvent);

    HeaderPanel = new QWidget(this);
    HeaderPanel->setGeometry(0, 0, std::max(1, width()), 22);
    SetBackground(HeaderPanel, Settings.Color(clBgTNHdr));

    HeaderToolbar = new QToolBar(HeaderPanel);
    HeaderToolbar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: transparent; }"));
    const QFont courier(gfx::SubstituteFace("Courier New"));
    HeaderToolbar->setFont(courier);
    AddTrnItem = HeaderToolbar->addAction(QStringLiteral("+"));
    AddTrnItem->setToolTip(QStringLiteral("Add translation"));
    AddTrnItem->setFont(courier);
    RemoveTrnItem = HeaderToolbar->addAction(QStringLiteral("-"));
    RemoveTrnItem->setToolTip(QStringLiteral("Remove translation"));
    RemoveTrnItem->setFont(courier);
    HeaderToolbar->adjustSize();
    connect(AddTrnItem, &QAction::triggered, this, [this] { AddTrnClick(); });
    connect(RemoveTrnItem, &QAction::triggered, this, [this] { RemoveTrnClick(); });

    TitleLabel = new QLabel(HeaderPanel);
    TitleLabel->move(10, 4);
    QFont title(gfx::SubstituteFace(DefaultFontName));
    title.setPixelSize(gfx::PointsToPixels(9));
    TitleLabel->setFont(title);
    SetTextColour(TitleLabel, 0xFF0000);

    gfx::LogFontSpec labelSpec;
    labelSpec.Face = DefaultFontName;
    labelSpec.Height = 14;
    const QFont labelFont = gfx::MakeQFont(labelSpec);
    const TColor labelColour = BlendColor(0xFFFFFF, 0xFF0000, 0.5);
    // The labels are children of the window, not of the header, and are numbered from 1 like the
    // columns they name. They stay hidden until SetUpColumns places them.
    for (int i = 1; i <= MaxColumns; ++i) {
        auto* l = new tLabelX(this);
        l->setProperty("tag", i);
        l->hide();
        l->setAlignment(Qt::AlignCenter);
        l->setFont(labelFont);
        SetTextColour(l, labelColour);
        l->setGeometry(0, 5, 2, 15);
        TrnLabels[i] = l;
    }

    KeySink = new TTrnKeySink(this);
    // Lies just outside the left edge instead of being hidden, since a hidden widget cannot
    // receive the keyboard focus.
    KeySink->setGeometry(-2, 0, 1, 1);
    // A key press is a complete scroll action: the step is followed at once by the closing code 8.
    // The event's own modifiers are kept for Shift() only as long as the step runs.
    KeySink->OnStep = [this](int code, Qt::KeyboardModifiers modifiers) {
        keyModifiers_ = modifiers;
        int pos = 0;
        ScrollBarScroll(code, pos);
        ScrollBarScroll(8, pos);
        keyModifiers_ = {};
    };

    ScrollBar = new QScrollBar(Qt::Vertical, this);
    // The bar is relative: 0 is the rest position and the thumb's value is a number of steps back
    // or on from PassageRef, at most 50 either way.
    ScrollBar->setRange(-50, 50);
    ScrollBar->setValue(0);
    ScrollBar->setFocusPolicy(Qt::NoFocus);
    connect(ScrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        int code = -1;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = 0; break;
        case QAbstractSlider::SliderSingleStepAdd: code = 1; break;
        case QAbstractSlider::SliderPageStepSub: code = 2; break;
        case QAbstractSlider::SliderPageStepAdd: code = 3; break;
        case QAbstractSlider::SliderMove: code = 5; break;
        default: return;
        }
        int pos = ScrollBar->sliderPosition();
        ScrollBarScroll(code, pos);
        // While the thumb is dragged the action stays open; sliderReleased closes it. Closing it
        // here would jump to a new passage at every movement of the thumb.
        if (code == 5) return;
        ScrollBarScroll(8, pos);
        // Overrides the position the action was about to apply: the thumb
        // returns to the centre without a value change of its own.
        ScrollBar->setSliderPosition(pos);
    });
    // Setting the position to 0 can raise another SliderMove action, since the bar tracks by
    // default. It arrives in ScrollBarScroll as code 5 with pos 0 and is ignored there, so it
    // opens no new thumb move.
    connect(ScrollBar, &QAbstractSlider::sliderReleased, this, [this] {
        int pos = ScrollBar->sliderPosition();
        ScrollBarScroll(8, pos);
        ScrollBar->setSliderPosition(pos);
    });

    PaintBox = new tpaintboxX(this);
    PaintBox->setMouseTracking(true);
    PaintBox->installEventFilter(this);
    connect(PaintBox, &tpaintboxX::OnMouseEnter, this, [this] { PointerEnter(); });

    Modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    // The text links repaint this window when a link mark changed.
    Shared.Hooks.PaintTranslations = [this] { Paint(); };
    // Remembers which window installed the hook, which captures this; the destructor removes it
    // only when no later window has replaced it.
    paintHookOwner = this;
    MoveBusy = false;
    ButtonDown = false;
    Dragging = false;
    Area.Target = 0;
    FocusLine = 1;
    UpdateAddRemoveItems();
    // Has to come after the toolbar, the scroll bar and the paint box are created, as it reads and
    // places all three.
    Layout(true);
}

TTrnNoteWin::~TTrnNoteWin() {
    if (paintHookOwner == this) {
        Shared.Hooks.PaintTranslations = nullptr;
        paintHookOwner = nullptr;
    }
}

// Saved numbers are brought into range before use: a column count of 0 gives one column, 14 gives
// ten. Without relayout only the column width and the add and remove buttons are updated, and
// nothing is painted yet.
void TTrnNoteWin::ApplyStartSettings() {
    TopRef = Settings.StartPassage[1];
    PassageRef = TopRef;
    ScrolledApart = 0;
    const int n = std::clamp(Settings.DpanelMode, 1, DockLayoutCount);
    SetLineCount(std::clamp(Settings.DockLayouts[n].Panels[SlotTrn].ColCount, 1, MaxColumns), false);
}

// ---------------------------------------------------------------------------
// Layout

void TTrnNoteWin::ComputeColumnWidth() {
    // Measured from the paint box, so it has to run again whenever the box was resized or
    // LineCount changed.
    ColWidth = TTrnColumnGeometry::Current().ColumnWidth(PaintBox->width(), LineCount);
}

void TTrnNoteWin::SetLineCount(int count, bool relayout) {
    LineCount = std::clamp(count, 1, MaxColumns);
    ComputeColumnWidth();
    UpdateAddRemoveItems();
    if (relayout) {
        Layout(true);
        if (PaintReady) Paint();
    }
}

void TTrnNoteWin::UpdateAddRemoveItems() {
    RemoveTrnItem->setEnabled(LineCount >= 2);
    AddTrnItem->setEnabled(LineCount < MaxColumns);
}

// The scroll bar is placed first because the paint box ends where the bar begins: at a width of
// 600 the bar starts at 584 and the box is 584 wide. An unwanted bar is moved past the right edge,
// which gives its room to the box. Column width and image size follow from the box and come last.
void TTrnNoteWin::Layout(bool showScrollBar) {
    const int h = std::max(22, HeaderToolbar->sizeHint().height() + 2);
    HeaderPanel->setGeometry(0, 0, std::max(1, width()), h);
    ScrollBarShown = showScrollBar;
    ScrollBar->setGeometry(showScrollBar ? width() - ScrollBarWidth : width() + 1, h, ScrollBarWidth,
                           std::max(1, height() - h));
    ScrollBar->update();
    PaintBox->setGeometry(0, h, std::max(1, ScrollBar->x()), std::max(1, height() - h));
    const int tw = HeaderToolbar->sizeHint().width();
    HeaderToolbar->setGeometry(HeaderPanel->width() - tw, 1, tw, 22);
    ComputeColumnWidth();
    PaintBox->SyncImageSize();
}

void TTrnNoteWin::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Layout(true);
    if (PaintReady) Paint();
}

bool TTrnNoteWin::DockShown() const {
    // Asks the parent where there is one, so that nothing is painted while the panel that holds
    // this window is hidden.
    const QWidget* holder = parentWidget() ? parentWidget() : this;
    return holder->isVisible() && PaintBox->width() > 0 && PaintBox->height() > 0;
}

// ---------------------------------------------------------------------------
// Paint

void TTrnNoteWin::UpdateTitle() {
    // Makes TopRef's book current in CalcPos[1] and takes the abbreviation from it into TopRef.
    // Without books in translation 1 the abbreviation stays as it was.
    TCalcpos* cp = CalcPos[1];
    if (cp && cp->BookCount > 0) {
        cp->SetBks(TopRef.BookCode.str());
        TopRef.BookAbbrev = cp->Bka();
    }
    const std::string code = TopRef.BookCode.str();
    const std::string book = BookRef ? BookRef->BookName(code) : code;
    TitleLabel->setText(QString::fromStdString(book + " " + std::to_string(TopRef.Chapter)));
    TitleLabel->adjustSize();
}

// Brings the columns that fit into their state for one paint. It changes ShownCount, which the
// paint loop and ColumnAtX rely on; columns past it keep their old state and just lose their
// label.
void TTrnNoteWin::SetUpColumns(std::int32_t pageRight) {
    const TTrnColumnGeometry g = TTrnColumnGeometry::Current();
    ShownCount = g.FittingColumns(pageRight, ColWidth, LineCount);
    const int target = Area.Target;
    for (int i = 1; i <= ShownCount; ++i) {
        TtrnNote& col = TrnNotes[2][i];
        std::string name = col.ColName.str();
        // An EntryNo outside the table leaves the column with the kind and name it already has.
        // Inside the table, a kind other than 'N' or 'V' is treated as a translation.
        if (col.EntryNo >= 1 && col.EntryNo <= TrnNoteTableCount) {
            const TTrnNoteEntry& e = TrnNoteTable[col.EntryNo];
            col.Kind = e.Kind == 'N' || e.Kind == 'V' ? e.Kind : 'T';
            col.BlockSize = e.BlockSize;
            name = e.Name;
        }
        col.ColFont = col.Kind == 'T' ? TranslationFonts[target] : NoteFonts[target];
        col.RowGap = Round(col.ColFont.LineSpace * ZoomFactor);
        col.ColTop = col.ColFillTop = Area.PageRect.Top;
        col.ShowNumbers = 1;
        col.Ref = TopRef;
        col.ColName = name;
        col.ColName2 = name;
        col.ColBottom = PaintBox->height();
        col.ColRight = g.ColumnRight(i, ColWidth);
        // Taken before ColRight is cut to the page, so a column that reaches past the margin loses
        // width on its right and keeps its left edge.
        col.ColLeft = col.ColRight - ColWidth;
        col.ColIndent = 0;
        if (col.ColRight > pageRight - g.L3) col.ColRight = pageRight - g.L3;
        col.ColFillRight = col.ColRight + 3;
        col.ColFillLeft = i == 1 ? g.L0 + 3 : col.ColLeft + 3 - g.L1 - g.L2;
        col.StartColumn(0);
        col.FirstOfText = 1;
        // Compares with the columns to the left only, whose Kind this same loop has already
        // refreshed. With translations 2, 5, 2 the third column gets 0 and shows the text the
        // first one read; note columns keep 1.
        for (int u = 1; u < i; ++u) {
            const TtrnNote& earlier = TrnNotes[2][u];
            if (col.Kind == 'T' && earlier.Kind == 'T' && earlier.TrnNo == col.TrnNo) col.FirstOfText = 0;
        }
        col.ColBackColor = Settings.Color(clBgTN);

        tLabelX* l = TrnLabels[i];
        l->setText(QString::fromStdString(TrnLabelCaption(col.Kind, name)));
        std::string hint = name;
        if (col.Kind == 'T' && CalcPos[col.TrnNo] && CalcPos[col.TrnNo]->BookCount > 0)
            hint += "  " + CalcPos[col.TrnNo]->Books[0].BookName;
        l->setToolTip(QString::fromStdString(hint));
        l->adjustSize();
        // Over the middle of its column.
        l->move((col.ColLeft + col.ColRight) / 2 - l->width() / 2, 5);
        l->show();
        l->raise();
    }
    for (int i = ShownCount + 1; i <= MaxColumns; ++i) TrnLabels[i]->hide();
}

void TTrnNoteWin::Paint() {
    if (!DockShown()) return;
    SetBackground(HeaderPanel, Settings.Color(clBgTNHdr));
    if (!Wtext || !RenderTxt) return;
    ++PaintCount;
    PaintBox->SyncImageSize();
    // Created outside the try block, so that it is still open while the columns draw and is closed
    // after a caught error as well.
    ImageCanvas canvas(PaintBox->Image());
    gfx::Canvas& c = *canvas.get();
    try {
        Area.Target = 0;
        Area.PageRect = TRect{0, 2, PaintBox->width(), PaintBox->height()};
        Area.Canvas = &c;
        Shared.SetScales(Area);
        c.SetTextAlign(gfx::TA_BASELINE);
        const std::int32_t ascent = c.Ascent();
        const TColor background = Settings.Color(clBgTN);
        const std::int32_t pageRight = Area.PageRect.Right, pageBottom = Area.PageRect.Bottom;
        c.FillRect(gfx::Rect{0, 0, pageRight, 2}, G(background));
        c.FillRect(gfx::Rect{0, 2, 3, pageBottom}, G(background));
        // Copied only now that scales, page and canvas are set: the columns take their measures
        // from Shared.Area, not from this window's Area.
        Shared.Area = Area;

        ComputeColumnWidth();
        SetUpColumns(pageRight);
        UpdateTitle();

        RenderTxt->canvas = Area.Canvas;
        RenderTxt->textAlign = gfx::TA_BASELINE;
        RenderTxt->SelectFont(0, RowTranslation, 0);
        c.SetBrushClear();
        Wtext->TextCanvas = Area.Canvas;
        Wtext->BandColor = background;
        Wtext->GapColor = background;
        Wtext->KeepSuperColor = 0;
        Wtext->Ascent = ascent;

        const int n = ShownCount;
        const std::int32_t gap = Settings.TrnLayout[4][0];
        // The lowest point reached by the translation columns so far. Note columns do not move it,
        // so a window with nothing but notes leaves it at 2 and ends after a single pass.
        std::int32_t bottom = Area.PageRect.Top;
        // Every pass paints at least one cell of a translation or ends; a
        // damaged text cannot keep it going past the page.
        for (int pass = 0; pass < 10000; ++pass) {
            const std::int32_t before = bottom;
            for (int i = 1; i <= n; ++i) {
                TtrnNote& col = TrnNotes[2][i];
                // Column 1 has already painted in this pass when the later columns get their turn,
                // so a note column beside it follows the verse of the same row.
                if (col.Kind == 'N') col.Ref = TrnNotes[2][1].ShownRef;
                if (col.NextY < pageBottom) {
                    // The band marks the selected verse in the focused translation column alone.
                    // It is decided before the column paints, and the colour is set for every
                    // column because the previous one may have left the band's colour behind.
                    const bool band = col.Kind == 'T' && i == FocusLine && SameVerse(PassageRef, col.Ref);
                    Wtext->BandColor = band ? Settings.Color(clVsSelect) : background;
                    col.NumberColor = VerseNumberColour;
                    col.Paint();
                }
                if (col.Kind == 'T' && col.TextBottom > bottom) bottom = col.TextBottom;
            }
            for (int i = 1; i <= n; ++i) {
                TtrnNote& col = TrnNotes[2][i];
                // Starts the next row at a common height below the longest translation, so that
                // verses stay side by side. With gap 4 and bottom 120, a column at 90 moves to
                // 124, while a note that already reached 150 goes on at 154.
                col.NextY = std::max(col.NextY + gap, bottom + gap);
            }
            // No translation got any lower in this pass, so another pass would add nothing.
            if (bottom == before) break;
            if (bottom + gap < pageBottom)
                LastRef = TrnNotes[2][1].ShownRef;
            else
                break;
        }
        for (int i = 1; i <= n; ++i) {
            TrnNotes[2][i].FinishColumn();
            TrnNotes[2][i].FillBackground();
        }
        // What lies right of the last column.
        const std::int32_t right = TrnNotes[2][n].ColFillRight;
        if (right < pageRight) c.FillRect(gfx::Rect{right, 2, pageRight, pageBottom}, G(background));
    } catch (const RangeError&) {
        // A damaged text ends the paint where it stands; the window keeps working.
    }
    // The last column may have left the selection colour here, which later users of Wtext would
    // otherwise draw with.
    Wtext->BandColor = Settings.Color(clBgTN);
    // ImageCanvas clears the pointers in the shared objects but not this member, which would be
    // left pointing at a destroyed canvas.
    Area.Canvas = nullptr;
    PaintBox->update();
}

// ---------------------------------------------------------------------------
// Columns

void TTrnNoteWin::AddTrnClick() {
    LineCount = std::min(LineCount + 1, MaxColumns);
    QWidget* top = window();
    // Holds back screen updates of the whole main window while the panel changes its width, so
    // that the steps in between are not seen.
    top->setUpdatesEnabled(false);
    UpdateAddRemoveItems();
    FitDockWidth();
    top->setUpdatesEnabled(true);
    Paint();
}

void TTrnNoteWin::RemoveTrnClick() {
    if (LineCount <= 0) return;
    LineCount = std::max(LineCount - 1, 1);
    QWidget* top = window();
    top->setUpdatesEnabled(false);
    UpdateAddRemoveItems();
    FitDockWidth();
    top->setUpdatesEnabled(true);
    Paint();
}

void TTrnNoteWin::FitDockWidth() {
    // Resizing the panel can bring a resizeEvent, which paints only when PaintReady is set. With
    // it off that event just lays out, and the caller paints once at the end.
    PaintReady = false;
    const TTrnColumnGeometry g = TTrnColumnGeometry::Current();
    // Uses the column width from before the change, so existing columns keep their width and the
    // panel grows or shrinks by one column. Three columns of 300 with gaps of 10, margins of 10
    // and a bar of 16 ask for 966; in a main window of 900 the limit is 850 and the columns become
    // narrower.
    std::int32_t w = ScrollBar->width() + g.L0 + g.L3 + (g.L1 + g.L2 + ColWidth) * LineCount;
    w = std::min(w, ViewHost->MainClientWidth(this) - 50);
    ColWidth = g.ColumnWidth(PaintBox->width(), LineCount);
    ViewHost->SetDockPanelWidth(SlotTrn, w);
    PaintReady = true;
}

// Returns the column under x, or 0 for none. The gap left of a column counts as part of it: with
// ColLeft 330, L1 + L2 10 and ColRight 630 the column answers for 321 to 629. Raising x to 1 lets
// the leftmost pixel pass the strict comparison when the first column's area begins at 0.
int TTrnNoteWin::ColumnAtX(int x) const {
    const TTrnColumnGeometry g = TTrnColumnGeometry::Current();
    const int px = std::max(x, 1);
    for (int i = 1; i <= ShownCount; ++i) {
        const TtrnNote& col = TrnNotes[2][i];
        if (col.ColLeft - g.L1 - g.L2 < px && px < col.ColRight) return i;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Scrolling

bool TTrnNoteWin::Shift() const {
    // Shift counts if either the key event being handled carried it or the keyboard reports it
    // now; scroll bar actions have no event of their own to ask.
    return keyModifiers_.testFlag(Qt::ShiftModifier) || (Modifiers && Modifiers().testFlag(Qt::ShiftModifier));
}

// Looks for the verse s steps from r in the text of translation 1. The Track fields are written
// only on success, so after false they still hold an earlier place and must not be used.
bool TTrnNoteWin::VerseStep(const TVerseRef& r, int s) {
    TWordGP* gp = WordGP[1];
    if (!gp || !CalcPos[1]) return false;
    char part = ' ';
    std::int16_t verse = -1;
    const std::int32_t at = gp->FindVerseMarker(RefToPosTrans(1, r), s, false, part, verse);
    if (verse < 0) return false;
    TrackPos = at;
    TrackVerse = verse;
    TrackPart = part == 0 ? ' ' : part;
    return true;
}

TVerseRef TTrnNoteWin::TrackTarget() const {
    // Starts from a copy of PassageRef; book and chapter then come from TrackPos, verse and part
    // from the fields VerseStep filled.
    TVerseRef r = PassageRef;
    PosToRefNoVerse(1, TrackPos, r);
    r.Verse = TrackVerse;
    r.VersePart = TrackPart;
    return r;
}

// Goes to verse 1 of the neighbouring chapter and makes it both the selected verse and the top of
// the page. At the first or last chapter there is no step, but the place still moves to verse 1 of
// the chapter it is in.
void TTrnNoteWin::ChapterStep(int delta) {
    TCalcpos* cp = CalcPos[1];
    if (!cp || cp->BookCount <= 0) return;
    cp->SetBks(PassageRef.BookCode.str());
    cp->SetChapter(PassageRef.Chapter);
    if (delta < 0 && cp->BkCr() > 0) cp->SetBkCr(cp->BkCr() - 1);
    if (delta > 0 && cp->BkCr() < cp->LastChapter) cp->SetBkCr(cp->BkCr() + 1);
    PassageRef.BookCode = cp->Bks();
    PassageRef.BookAbbrev = cp->Bka();
    PassageRef.BookNo = static_cast<std::uint8_t>(std::clamp(cp->Bnr(), 0, 255));
    PassageRef.Chapter = cp->Chapter();
    PassageRef.Verse = 1;
    PassageRef.VersePart = ' ';
    TopRef = PassageRef;
}

// The flag and the shared position are set before ShowPassage, so that they already hold while the
// views are being updated.
void TTrnNoteWin::ShowFromTranslations() {
    ScrolledApart = 1;
    if (IntLinWin) IntLinWin->PassageRef = PassageRef;
    if (CalcPos[0]) CalcPos[0]->SetBks(PassageRef.BookCode.str());
    ViewHost->ShowPassage(3, false, true);
}

// Codes 0 and 1 step back and on, 2 and 3 page back and on, 5 reports the thumb at pos, and 8
// closes the action. A caller has to finish with 8: it carries out a pending thumb move, sets pos
// to 0 and clears ScrolledApart.
void TTrnNoteWin::ScrollBarScroll(int code, int& pos) {
    if (ViewHost->PresetLoadRunning()) return;
    switch (code) {
    case 0:
    case 1:
        if (Shift()) {
            ChapterStep(code == 0 ? -1 : 1);
        } else if (VerseStep(TopRef, code == 0 ? -1 : 1)) {
            // A plain step moves the top of the page only; PassageRef, the selected verse, stays
            // where it is.
            PosToRefNoVerse(1, TrackPos, TopRef);
            TopRef.Verse = TrackVerse;
            TopRef.VersePart = TrackPart;
        }
        ShowFromTranslations();
        KeySink->setFocus();
        break;
    case 2:
        if (VerseStep(PassageRef, -3)) PassageRef = TrackTarget();
        ViewHost->GotoPosition(PassageRef, 2, true, true);
        break;
    case 3: {
        // One verse before the last verse painted, so that a verse cut off at
        // the bottom is shown again whole. When that is the page's first verse
        // or one before it (a verse taller than the page, or one verse and the
        // one cut off below it) the page goes on to the verse after its first.
        const std::int32_t top = WordGP[1] && CalcPos[1] ? RefToPosTrans(1, TopRef) : 0;
        if (VerseStep(TrnNotes[2][1].ShownRef, -1) && TrackPos > top)
            PassageRef = TrackTarget();
        else if (VerseStep(TopRef, 1))
            PassageRef = TrackTarget();
        ViewHost->GotoPosition(PassageRef, 2, true, true);
        break;
    }
    case 5:
        // Steps are counted from PassageRef, which does not change until the thumb is released. A
        // thumb moved to 5 and then to 8 therefore aims 8 steps on, not 13. Until then only the
        // title shows the target.
        if (pos == 0 || !VerseStep(PassageRef, pos)) break;
        if (TCalcpos* cp = CalcPos[1]) {
            cp->SetPosition(TrackPos);
            const std::string book = BookRef ? BookRef->BookName(cp->Bks()) : cp->Bks();
            TitleLabel->setText(QString::fromStdString(book + " " + std::to_string(cp->Chapter()) + ":" +
                                                       std::to_string(TrackVerse)));
            TitleLabel->adjustSize();
        }
        TrackPending = true;
        break;
    case 8:
        // After the other codes nothing is pending, so for them this case only resets pos and
        // ScrolledApart.
        if (TrackPending) {
            PassageRef = TrackTarget();
            TrackPending = false;
            ViewHost->GotoPosition(PassageRef, 2, true, true);
        }
        pos = 0;
        ScrolledApart = 0;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Pointer

bool TTrnNoteWin::eventFilter(QObject* watched, QEvent* e) {
    if (watched != PaintBox) return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        PaintBoxMouseMove(p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        PaintBoxMouseDown(m->button(), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        PaintBoxMouseUp();
        // A release outside the box ends the drag like any other but is not a click.
        if (PaintBox->rect().contains(p)) PaintBoxClick();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // The old window saw a second button-down after the double click;
        // DblClickDone makes it only clear the flag.
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        PaintBoxDblClick();
        PaintBoxMouseDown(m->button(), p.x(), p.y());
        return true;
    }
    default:
        return QWidget::eventFilter(watched, e);
    }
}

void TTrnNoteWin::PaintBoxMouseMove(int x, int y) {
    if (AppInfo.StartingUp) return;
    Shared.PointerWindow = 2;
    Area.ViewPoint = TPoint{x, y};
    // Shared.Area has to carry the new pointer position before the highlight and the linked views
    // below are updated from it.
    Shared.Area = Area;
    Shared.OverTrnCell = 0;
    // The interlinear window's word state is its own: a word left there last
    // must not choose what the spans here highlight.
    Shared.OverWord = 0;
    // Selecting a verse paints and moves other views, which may lead back here; the flag keeps
    // such a nested call from starting a second selection or drag.
    if (!MoveBusy) {
        MoveBusy = true;
        CursorRequest = 0;
        if (Shared.Hooks.ClearHelpSlots) Shared.Hooks.ClearHelpSlots();
        Shared.TrnLine = ColumnAtX(x);
        const int line = Shared.TrnLine;
        if (line > 0 && x < Area.PageRect.Right) {
            TtrnNote& col = TrnNotes[Shared.PointerWindow][line];
            Shared.TrnCell = col.CellAt(x, y);
            if (Shared.TrnCell >= 0) {
                Shared.OverTrnCell = 1;
                if (Shared.LinkMode == 1) Shared.UpdateLinkHighlight();
            }
            if (Shared.Hooks.SetHelpSlot) {
                if (col.Kind == 'T') {
                    Shared.Hooks.SetHelpSlot(1, 2, 3);
                    Shared.Hooks.SetHelpSlot(2, 4, 4);
                } else {
                    Shared.Hooks.SetHelpSlot(1, 2, 5);
                    Shared.Hooks.SetHelpSlot(2, 4, 6);
                    Shared.Hooks.SetHelpSlot(3, 5, 7);
                }
            }
        }
        if (line > 0) {
            TtrnNote& col = TrnNotes[2][line];
            if (col.Kind == 'T') {
                // PaintBoxMouseDown calls this method itself, so a plain click already passes here
                // with ButtonDown set and selects its verse without any movement.
                if (ButtonDown && !Dragging) Dragging = true;
                if (Dragging) SelectVerseAtPointer();
            } else {
                DragLine = line;
                TtrnNote& note = TrnNotes[2][DragLine];
                if (ButtonDown && !Dragging) {
                    Dragging = true;
                    // Taken once when the drag begins: the scroll position to count from and an
                    // own copy of the note's text, which the repaints during the drag use instead
                    // of reading the note again.
                    DragScrollStart = note.ScrollLines;
                    note.Ref = TopRef;
                    note.ReadVerseNote();
                    DragNoteText = Notes[note.NotesNo].NoteText;
                }
                if (Dragging) {
                    const std::int32_t step = std::max(1, note.LineHeight());
                    const std::int32_t lines = (DragStartY - y) / step;
                    DragScrollPrev = note.ScrollLines;
                    note.ScrollLines = std::max(0, DragScrollStart + lines);
                    if (note.ScrollLines != DragScrollPrev) RepaintDraggedNote();
                }
            }
        }
        MoveBusy = false;
        ApplyCursor();
    }
    Shared.RepaintLinkedViews();
}

// Redraws just the dragged note into the existing image, without setting up or painting the other
// columns. It therefore depends on the geometry left by the last Paint.
void TTrnNoteWin::RepaintDraggedNote() {
    if (!Wtext || DragLine < 1 || DragLine > MaxColumns) return;
    TtrnNote& col = TrnNotes[2][DragLine];
    ImageCanvas canvas(PaintBox->Image());
    Area.Target = 0;
    Shared.Area.Target = 0;
    Shared.Area.Canvas = canvas.get();
    Wtext->KeepSuperColor = 0;
    Wtext->TextCanvas = canvas.get();
    // Stays in force until SetUpColumns works out the fill edge again at the next Paint; the
    // invalidated area below starts from it too.
    col.ColFillLeft = col.ColLeft;
    Wtext->Text = &DragNoteText;
    // The length field has 16 bits, so a longer text is cut at 65535 bytes instead of wrapping
    // round to a small number.
    Wtext->TextLength = static_cast<std::uint16_t>(std::min<std::size_t>(DragNoteText.size(), 65535));
    try {
        col.PaintNoteText();
    } catch (const RangeError&) {
    }
    Shared.Area.Canvas = nullptr;
    PaintBox->Invalidate(gfx::Rect{col.ColFillLeft - 1, col.ColTop, col.ColFillRight + TrnLayout[2][0] + 1,
                                   col.ColBottom});
}

void TTrnNoteWin::SelectVerseAtPointer() {
    const int line = Shared.TrnLine;
    if (line < 1 || line > MaxColumns) return;
    FocusLine = line;
    const int c = TrnNotes[2][FocusLine].CellAt(Area.ViewPoint.X, Area.ViewPoint.Y);
    if (c < 0) return;
    // Copied out before Paint, which restarts the columns and with them the list of cells that c
    // counts in.
    PassageRef = TrnNotes[2][FocusLine].Cells.Item(c).CellRef;
    // While the button is held, movement inside the same verse and column ends here, so that it
    // does not repaint and jump again for every pixel.
    if (SameVerse(PassageRef, LastClickRef) && FocusLine == LastClickLine) return;
    Paint();
    LastClickLine = FocusLine;
    LastClickRef = PassageRef;
    ViewHost->GotoPosition(PassageRef, 2, true, false);
}

void TTrnNoteWin::PaintBoxMouseDown(Qt::MouseButton button, int x, int y) {
    if (QWidget* holder = parentWidget()) holder->setFocus();
    Shared.TrnLine = ColumnAtX(x);
    const int line = Shared.TrnLine;
    if (line < 1 || line > MaxColumns) return;
    if (button == Qt::RightButton) {
        ColumnMenu(x, y);
        return;
    }
    if (button == Qt::LeftButton && !DblClickDone) {
        DragLine = line;
        // The drag state and its start height must be set before the call of PaintBoxMouseMove
        // below, which begins the drag from them.
        ButtonDown = true;
        DragStartY = y;
        if (IntLinWin) IntLinWin->ScrollOffset = 0;
        FocusLine = line;
        // Makes SameVerse fail for the next comparison, so that a new click on the verse clicked
        // last selects it again.
        LastClickRef.BookCode = "";
        PaintBoxMouseMove(x, y);
        // Comes after the selection and takes the focus back from the holder, so that the arrow
        // and page keys scroll this window.
        if (ScrollBarShown) KeySink->setFocus();
    }
    DblClickDone = false;
}

void TTrnNoteWin::ColumnMenu(int x, int y) {
    const int line = Shared.TrnLine;
    if (line < 1 || line > MaxColumns) return;
    Shared.PointerWindow = 2;
    // Keeps the clicked column for the menu, as TrnLine is overwritten by the next pointer
    // movement.
    Shared.LastTrnLine = line;
    if (Shared.Hooks.CheckTranslationMenu) Shared.Hooks.CheckTranslationMenu(&TrnNotes[2][line]);
    ViewHost->PopupContextMenu(TContextMenu::Translation, PaintBox->mapToGlobal(QPoint(x, y)));
}

void TTrnNoteWin::PaintBoxMouseUp() {
    ButtonDown = false;
    Dragging = false;
}

void TTrnNoteWin::PaintBoxClick() {
    ButtonDown = false;
    Dragging = false;
}

void TTrnNoteWin::PaintBoxDblClick() {
    if (Shared.TrnLine > 0) ViewHost->ShowVerseTextMemo(Area, 2, Shared.TrnLine);
    Dragging = false;
    ButtonDown = false;
    // Tells the button-down that eventFilter sends right after this call to leave the selection
    // and the drag state alone.
    DblClickDone = true;
}

void TTrnNoteWin::PointerEnter() {
    // Takes the focus only while the main window is active, so that merely passing over the window
    // does not draw the keys away from another one.
    if (ViewHost->MainWindowActive(this)) KeySink->setFocus();
}

void TTrnNoteWin::ApplyCursor() {
    // Each pointer move resets the request to 0, so the arrow returns unless something asked for
    // another cursor during that move.
    if (CursorRequest == 0)
        PaintBox->setCursor(Qt::ArrowCursor);
    else
        PaintBox->setCursor(gfx::ProgramCursor(CursorRequest));
}

} // namespace vlk
