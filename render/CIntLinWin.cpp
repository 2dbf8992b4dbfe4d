/*
 * Runs the window that shows a passage between its lines, with a header above, a paint box for the
 * rendered page and a scroll bar that springs back to its centre. Requests to redraw meet in
 * Refresh, which renders into the paint box's image or leaves it as it is; the paint event then
 * copies that image, rendering first when LastMode asks for it. Scrolling has two forms: a smooth
 * shift by rows inside the rendered page, and a step by verses that is first tracked in the title
 * and then handed to ViewHost. BuildUI must run before the other methods that touch the controls,
 * and ViewHost must be set before InitFromSettings. The refresh gate, the passage title and the
 * pending scroll target are globals, so they are shared by every window of this type.
 */
#include "render/CIntLinWin.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Clock.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Fonts.h"
#include "render/CLabelX.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewTables.h"
#include "render/UWidgetColors.h"
#include "render/Ufnt.h"
#include "render/Ufocus.h"
#include "render/cTrnNote.h"
#include "store/CBookRef.h"
#include "store/UConvert.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vlk {

std::int32_t ActionCell = 0;
std::uint8_t ActionLine = 0;
std::uint8_t ActionRow = 0;
TWordClick WordClick;
std::int32_t CursorRequest = 0;
BoundedArray<std::int32_t, 0, MaxRowStarts> RowStarts{};
std::int32_t RowCount = 0;
std::string PassageTitle;
// Set by TrackScroll when the title names a place the view has not gone to yet. The end-of-scroll
// code goes there if this is still set, so a step that has already gone there must clear it.
bool ScrollTargetPending = false;
// 1 means free, 0 means a refresh is running. Refresh closes it and RefreshExit opens it again.
std::uint8_t IntLinRefreshGate = 1;

// Puts the globals back to their starting values. The gate must come back as 1, because with 0
// Refresh would return before drawing.
void ResetIntLinWinGlobals() {
    ActionCell = 0;
    ActionLine = ActionRow = 0;
    WordClick = TWordClick{};
    CursorRequest = 0;
    RowStarts.Fill(0);
    RowCount = 0;
    PassageTitle.clear();
    ScrollTargetPending = false;
    IntLinRefreshGate = 1;
}

namespace {

// The window whose hooks the text links use: the one built last.
const TIntLinWin* linkHooksOwner = nullptr;

constexpr int ScrollBarWidth = 16;
// TrnLabels is filled from 1 to this number, so TrnLineCount must stay between 0 and it.
constexpr int MaxTrnLines = 10;
// Upper bound for the rows that LineDown may shift the page by before the passage itself moves on.
constexpr int MaxPendingRows = 10;
const char* const NoTextText = "No interlinear for this passage. Press space bar for only translations/notes";
// The entry at index i belongs to layout mode i + 1: BuildUI tags the menu items 1 to 4 and reads
// the caption at tag - 1.
const char* const LayoutCaptions[4] = {
    "1 interlinear line + Translation on Top",
    "2 interlinear lines + Translation on Top",
    "3 interlinear lines + Translation on Top",
    "Full interlinear + Translation in right margin",
};

// Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

// Label properties the header keeps between renders: the whole text (a label
// may show it shortened), whether the label is wanted, where it is centred.
const char* const FullText = "fullText";
const char* const Wanted = "wanted";
const char* const Centre = "centre";

// The passage title ends in a blank when the verse has no part letter, because TrackScroll appends
// the part character in either case. Measuring without it lets a title fit that needs no ellipsis.
QString WithoutTrailingBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// The size is set in pixels converted from points, so the header text follows the same conversion
// as other text that uses PointsToPixels.
QFont HeaderFont(double points) {
    QFont f(gfx::SubstituteFace(DefaultFontName));
    f.setPixelSize(gfx::PointsToPixels(points));
    return f;
}

// A line's name as the views show it: its word-list file without the extension.
std::string LineName(const Tsubl& line) {
    // The cut is made at the last dot, so "a.b.txt" gives "a.b"; a name without a dot is returned
    // whole.
    const std::string& f = line.FileName;
    const auto dot = f.rfind('.');
    return dot == std::string::npos ? f : f.substr(0, dot);
}

// Every way out of a refresh frees the guard and leaves a plain copy for the next paint.
struct RefreshExit {
    TIntLinWin& w;
    // Runs on normal return and when an exception leaves the render. Without it a failed render
    // would keep the gate at 0 and block later refreshes.
    ~RefreshExit() {
        IntLinRefreshGate = 1;
        w.Rendering = false;
        w.LastMode = 1;
    }
};

} // namespace

// Paints stay ignored after this, since PaintReady is set at the end of BuildUI, when the controls
// exist.
TIntLinWin::TIntLinWin(QWidget* parent) : QWidget(parent) {
    PaintAllowed = true;
    // The shared hooks hold one target, so a window built later takes them over from an earlier
    // one. They capture this, which is why the destructor has to clear them.
    InstallFocusHooks();
    // The text links repaint this window and mark words of its translation lines.
    Shared.Hooks.InterlinearLineCount = [this] { return TrnLineCount; };
    Shared.Hooks.RefreshInterlinear = [this] { Refresh(3); };
    linkHooksOwner = this;
}

TIntLinWin::~TIntLinWin() {
    // If a newer window has taken the hooks they are left alone, because clearing them would cut
    // off a window that is still alive.
    if (linkHooksOwner == this) {
        Shared.Hooks.InterlinearLineCount = nullptr;
        Shared.Hooks.RefreshInterlinear = nullptr;
        linkHooksOwner = nullptr;
    }
    if (ScrollTimer) ScrollTimer->stop();
    // The paint box is a child and is destroyed after this body, by the QWidget base. Shared
    // pointers to it have to go now, but only where they still name this window's box.
    if (Shared.InfoWindows[0] == PaintBox) Shared.InfoWindows[0] = nullptr;
    if (Focus.HoverFrame.ScreenCanvas == PaintBox) Focus.SetCanvases(nullptr, nullptr);
}

// Creates the controls, connects them and sets the starting state. The order matters at the end:
// ArrangeControls places the header, scroll bar, paint box and notice together, so they must exist
// by then.
void TIntLinWin::BuildUI() {
    // Every pixel of the window comes from the header or the paint box's image.
    setAttribute(Qt::WA_OpaquePaintEvent);

    HeaderPanel = new QWidget(this);
    HeaderPanel->setGeometry(0, 0, std::max(1, width()), 22);
    SetBackground(HeaderPanel, Settings.Color(clBgIntHdr));

    TitleLabel = new QLabel(HeaderPanel);
    TitleLabel->move(5, 0);
    TitleLabel->setFont(HeaderFont(9));
    SetTextColour(TitleLabel, 0xFF0000);

    const TColor labelColour = BlendColor(0xFFFFFF, 0xFF0000, 0.5);
    // Labels for the interlinear lines, numbered from 0, while the translation labels below are
    // numbered from 1. Both kinds start hidden with a dummy width; ArrangeHeader gives them their
    // real place.
    for (int i = 0; i <= 19; ++i) {
        auto* l = new tLabelX(HeaderPanel);
        l->setProperty("tag", i);
        l->hide();
        l->setGeometry(0, 5, 2, 15);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(HeaderFont(8));
        SetTextColour(l, labelColour);
        l->setAutoFillBackground(true);
        l->setCursor(gfx::ProgramCursor(gfx::Cursor_hand));
        LineLabels[i] = l;
    }
    for (int j = 1; j <= MaxTrnLines; ++j) {
        auto* l = new tLabelX(HeaderPanel);
        l->setProperty("tag", j);
        l->hide();
        l->setGeometry(0, 5, 2, 15);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(HeaderFont(8));
        SetTextColour(l, labelColour);
        TrnLabels[j] = l;
    }

    HeaderToolbar = new QToolBar(HeaderPanel);
    HeaderToolbar->move(0, 1);
    HeaderToolbar->setStyleSheet("QToolBar { border: 0px; background: transparent; }");
    AddTrnItem = HeaderToolbar->addAction("+");
    AddTrnItem->setToolTip("Add translation");
    RemoveTrnItem = HeaderToolbar->addAction("-");
    RemoveTrnItem->setToolTip("Remove translation");
    LayoutMenu = new QToolButton(HeaderToolbar);
    LayoutMenu->setText("L");
    LayoutMenu->setToolTip("switch translation position");
    LayoutMenu->setPopupMode(QToolButton::InstantPopup);
    layoutPopup_ = new QMenu(LayoutMenu);
    QFont courier(gfx::SubstituteFace("Courier New"));
    layoutPopup_->setFont(courier);
    layoutGroup_ = new QActionGroup(layoutPopup_);
    // With optional exclusion no item needs to be checked, as happens for a LayoutMode outside 1
    // to 4. A click on the checked item unchecks it, but triggered still fires and SetLayout
    // checks it again.
    layoutGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int tag = 1; tag <= 4; ++tag) {
        QAction* a = layoutPopup_->addAction(LayoutCaptions[tag - 1]);
        a->setCheckable(true);
        a->setData(tag);
        a->setFont(courier);
        layoutGroup_->addAction(a);
        LayoutItems[tag] = a;
        // This listens to triggered and not to toggled: SetLayout calls setChecked, which emits
        // toggled, and would otherwise start itself again.
        connect(a, &QAction::triggered, this, [this, tag] { LayoutItemClick(tag); });
    }
    LayoutMenu->setMenu(layoutPopup_);
    HeaderToolbar->addWidget(LayoutMenu);
    HeaderToolbar->adjustSize();
    connect(AddTrnItem, &QAction::triggered, this, [this] { AddTrnClick(); });
    connect(RemoveTrnItem, &QAction::triggered, this, [this] { RemoveTrnClick(); });

    ScrollBar = new QScrollBar(Qt::Vertical, this);
    // The value is a distance in verses from the current place and not a position in the text. The
    // thumb rests at 0 in the middle and goes back there after each completed scroll.
    ScrollBar->setRange(-50, 50);
    ScrollBar->setValue(0);
    ScrollBar->setFocusPolicy(Qt::NoFocus);
    connect(ScrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        TScrollCode code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
        case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
        case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
        default: return;  // the thumb: sliderMoved and sliderReleased
        }
        // Qt has already moved the slider position when this signal comes, but not yet the value.
        // The end-of-scroll call sets pos to 0, and writing that back undoes the step, so the
        // thumb stays in the middle.
        int pos = ScrollBar->sliderPosition();
        ScrollBarScroll(code, pos);
        ScrollBarScroll(scEndScroll, pos);
        ScrollBar->setSliderPosition(pos);
    });
    connect(ScrollBar, &QAbstractSlider::sliderMoved, this, [this](int value) {
        // During a drag the thumb stays under the pointer, so the local copy is not written back;
        // the release does that.
        int pos = value;
        ScrollBarScroll(scTrack, pos);
    });
    connect(ScrollBar, &QAbstractSlider::sliderReleased, this, [this] {
        int pos = ScrollBar->sliderPosition();
        ScrollBarScroll(scEndScroll, pos);
        ScrollBar->setSliderPosition(pos);
    });

    PaintBox = new tpaintboxX(this);
    PaintBox->setMouseTracking(true);
    PaintBox->setFocusPolicy(Qt::ClickFocus);
    PaintBox->installEventFilter(this);
    // The paint box calls this before it copies its image to the screen, so a render that is due
    // can still change what the copy shows.
    PaintBox->BeforeCopy = [this] { PaintEvent(); };
    connect(PaintBox, &tpaintboxX::OnMouseEnter, this, [this] { PointerEnter(); });
    connect(PaintBox, &tpaintboxX::OnMouseLeave, this, [this] { PointerLeave(); });
    Shared.InfoWindows[0] = PaintBox;

    NoTextNotice = new QLabel(QString::fromLatin1(NoTextText), this);
    NoTextNotice->setGeometry(HeaderPanel->geometry());
    NoTextNotice->setFont(HeaderFont(9));
    SetTextColour(NoTextNotice, 0x0000FF);
    SetBackground(NoTextNotice, 0xFFFFFF);
    NoTextNotice->hide();

    ScrollTimer = new QTimer(this);
    ScrollTimer->setInterval(10);
    connect(ScrollTimer, &QTimer::timeout, this, [this] { SmoothScrollFrame(); });

    TrackPos = 0;
    LastMode = 3;
    DraggingMargin = false;
    Area.Target = 0;
    SmoothScrolling = false;
    // From here on PaintEvent does its work; before this, a paint could have reached controls that
    // did not exist.
    PaintReady = true;
    LayoutKind = 1;
    LinesShown = 2;
    PendingRows = 0;
    ScrollOffset = 0;
    UpdateAddRemoveItems();
    ArrangeControls(true);
}

void TIntLinWin::InitFromSettings() {
    PassageRef = Settings.StartPassage[0];
    const TDockLayoutInt d = ViewHost->DockLayoutInt();
    // The stored count is limited because it is used as an index into the translation labels: a
    // stored 14 becomes 10.
    TrnLineCount = std::clamp(d.TNcolCnt, 0, MaxTrnLines);
    LayoutMode = d.nIntLayoutMode;
    UpdateAddRemoveItems();
    // During startup the layout fields and menu checks are set, but nothing is rendered and the
    // dock panels are not refitted.
    SetLayout(!AppInfo.StartingUp);
}

void TIntLinWin::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Qt can send a resize before BuildUI has made the paint box.
    if (!PaintBox) return;
    ArrangeControls(true);
    // The next paint must render for the new size; with mode 1 it would copy the picture made for
    // the old one.
    LastMode = 3;
}

// Places the controls for the present window size. Each step uses the result of an earlier one:
// the paint box ends where the scroll bar begins, and ArrangeHeader takes the toolbar's left edge
// as its right limit.
void TIntLinWin::ArrangeControls(bool showScrollBar) {
    if (!PaintBox) return;
    const int h = std::max(22, HeaderToolbar->sizeHint().height() + 2);
    ScrollBarShown = showScrollBar;
    // An unwanted scroll bar is moved past the right edge instead of being hidden. In a window 800
    // wide it stands at 784 when shown and at 801 when not, and the paint box takes that x as its
    // width.
    ScrollBar->setGeometry(showScrollBar ? width() - ScrollBarWidth : width() + 1, h, ScrollBarWidth,
                           std::max(1, height() - h));
    ScrollBar->update();
    PaintBox->setGeometry(0, h, std::max(1, ScrollBar->x()), std::max(1, height() - h));
    HeaderPanel->setGeometry(0, 0, std::max(1, width()), h);
    TitleLabel->move(10, 4);
    // The style centres the "L" in the whole button and draws the menu's arrow
    // in its right corner, over the label's foot at the hinted width. Half the
    // arrow's room more parts them and keeps the toolbar off the column labels
    // to its left.
    LayoutMenu->setMinimumWidth(LayoutMenu->sizeHint().width() +
                                LayoutMenu->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, LayoutMenu) / 2);
    const int tw = HeaderToolbar->sizeHint().width();
    HeaderToolbar->setGeometry(HeaderPanel->width() - tw, 1, tw, h - 1);
    ArrangeHeader();
    if (NoTextNotice->isVisible()) NoTextNotice->setGeometry(PaintBox->geometry());
    // The image gets the box's new size first, so that the focus frames are then given the canvas
    // in its final size.
    PaintBox->SyncImageSize();
    Focus.SetCanvases(&PaintBox->Image(), PaintBox);
}

void TIntLinWin::ShowNoTextNotice(bool show) {
    if (show) {
        Focus.ClickFrame.Enabled = 0;
        PaintBox->hide();
        // A hidden widget keeps its geometry, so the notice can take the place of the paint box
        // after that has been hidden.
        NoTextNotice->setGeometry(PaintBox->geometry());
        NoTextNotice->show();
    } else {
        NoTextNotice->hide();
        PaintBox->show();
    }
}

// Mode 1 copies the present image, modes 2 and 3 render with CellTextRebuild set, and mode 4
// renders without setting it. Mode 2 leaves CellTextRebuild at 1 afterwards, while the others
// clear it. An unlisted mode draws nothing but still resets the guard and LastMode.
void TIntLinWin::Refresh(std::uint8_t mode) {
    Area.Target = 0;
    // A call made while a render is running ends here. It returns before RefreshExit exists, so
    // the gate stays closed until the outer refresh is done.
    if (IntLinRefreshGate != 1) {
        LastMode = 1;
        return;
    }
    LastMode = mode;
    IntLinRefreshGate = 0;
    RefreshExit exit{*this};
    try {
        auto render = [this] {
            ++RenderCount;
            // Kind 0 is the full interlinear with translations in the margin; SetLayout uses 2,
            // and BuildUI starts with 1, for lines with the translation on top.
            if (LayoutKind <= 0) {
                RenderFullInterlinear();
            } else {
                RenderLinesWithTranslation();
            }
        };
        switch (mode) {
        case 1:
            if (!AppInfo.StartingUp) Blit();
            CellTextRebuild = 0;
            break;
        case 2:
        case 3:
            CellTextRebuild = 1;
            render();
            if (!AppInfo.StartingUp) Blit();
            // The picture has been rendered anew, so the hover frame counts as not drawn.
            Focus.HoverFrame.Drawn = 0;
            if (mode == 3) CellTextRebuild = 0;
            break;
        case 4:
            if (!inPaintEvent_) PaintBox->update();
            render();
            if (!AppInfo.StartingUp) Blit();
            CellTextRebuild = 0;
            break;
        default:
            break;
        }
    } catch (const RangeError&) {
        // A damaged text ends the render where it stands; the window keeps working.
    }
}

void TIntLinWin::Blit() {
    // Inside the paint event the copy follows the hook; an update from there would loop.
    if (PaintBox && !inPaintEvent_) PaintBox->update();
}

// After a normal refresh LastMode is 1, so the paint that follows adds no render. A resize sets it
// to 3, and then the render happens here, just before the copy.
void TIntLinWin::PaintEvent() {
    if (!PaintReady || !PaintAllowed) return;
    inPaintEvent_ = true;
    Refresh(LastMode);
    inPaintEvent_ = false;
}

// Fills the header labels from the lines and columns now in use and marks which are wanted.
// Showing, placing and shortening them is left to ArrangeHeader.
void TIntLinWin::UpdateHeader() {
    const int n = TrnLineCount;
    const int w = PaintBox->width();
    // Left edge of the translation margin. With a page 800 wide and a share of 0.4 it is 800 - 320
    // = 480; without translations the text takes the full width.
    MarginX = n > 0 ? w - Round(w * ShownMarginShare(w)) : w;
    TitleLabel->setProperty(FullText, QString::fromStdString(PassageTitle));
    int shown = 0;
    if (IntLin) {
        const TLineLayout& lay = IntLin->Lines.Layout;
        // There are 20 line labels, so visible lines beyond that get none.
        for (; shown < std::min<int>(lay.VisibleCount, 20); ++shown) {
            const Tsubl& line = IntLin->Lines.Line(lay.VisibleLines[shown].Line);
            tLabelX* l = LineLabels[shown];
            l->setText(QString::fromStdString(LineName(line)));
            l->setToolTip(QString::fromStdString(line.desS));
            l->setProperty(Wanted, true);
        }
    }
    for (int i = shown; i <= 19; ++i) LineLabels[i]->setProperty(Wanted, false);
    for (int j = 1; j <= MaxTrnLines; ++j) {
        tLabelX* l = TrnLabels[j];
        if (j > n) {
            l->setProperty(Wanted, false);
            continue;
        }
        const TtrnNote& col = TrnNotes[1][j];
        const std::string name = col.ColName;
        const bool translation = col.Kind == 'T';
        // Columns that are not translations show their name in brackets.
        l->setProperty(FullText, QString::fromStdString(translation ? name : "[" + name + "]"));
        std::string hint = name;
        // Both the null test and the book count are needed before the first book's name is read.
        if (translation && CalcPos[col.TrnNo] && CalcPos[col.TrnNo]->BookCount > 0)
            hint += "  " + CalcPos[col.TrnNo]->Books[0].BookName;
        l->setToolTip(QString::fromStdString(hint));
        // Translation names head columns in the right margin, so they are wanted in the full
        // layout alone.
        l->setProperty(Wanted, LayoutKind == 0);
        l->setProperty(Centre, (col.ColLeft + col.ColRight) / 2);
    }
    ArrangeHeader();
    SetBackground(HeaderPanel, Settings.Color(clBgIntHdr));
    HeaderPanel->update();
}

// Collects the label widths, lets PlanHeader work out the places and applies them. It reads the
// whole texts from the properties, because a label may still show a text shortened by the last
// call, and measuring that would keep it short after the window grows.
void TIntLinWin::ArrangeHeader() {
    if (!HeaderToolbar) return;
    const QString title = TitleLabel->property(FullText).toString();
    const QFontMetrics tm = TitleLabel->fontMetrics();
    THeaderInput in;
    in.Right = HeaderToolbar->x();
    in.TitleLeft = TitleLabel->x();
    TitleLabel->setText(title);
    in.TitleWidth = TitleLabel->sizeHint().width();
    // The label's own margins come on top of its text.
    in.TitleTextWidth = tm.horizontalAdvance(WithoutTrailingBlanks(title)) + in.TitleWidth - tm.horizontalAdvance(title);
    // These lists hold the wanted labels without gaps, in the same order as the widths given to
    // PlanHeader. Slot i of the plan therefore belongs to entry i here and not to the label with
    // tag i.
    std::vector<tLabelX*> lines, names;
    for (int i = 0; i <= 19; ++i) {
        tLabelX* l = LineLabels[i];
        if (!l->property(Wanted).toBool()) {
            l->hide();
            continue;
        }
        lines.push_back(l);
        in.LineWidths.push_back(l->sizeHint().width());
    }
    for (int j = 1; j <= MaxTrnLines; ++j) {
        tLabelX* l = TrnLabels[j];
        if (!l->property(Wanted).toBool()) {
            l->hide();
            continue;
        }
        names.push_back(l);
        const int tw = l->fontMetrics().horizontalAdvance(l->property(FullText).toString());
        // The name is centred over its column: centre 700 and width 80 ask for a left edge at 660,
        // which PlanHeader may still move.
        in.Translations.push_back({l->property(Centre).toInt() - tw / 2, tw});
    }
    const THeaderPlan plan = PlanHeader(in);
    // A shortened label ends in an ellipsis; its hint keeps the whole name.
    // Trailing blanks may be cut without an ellipsis.
    auto fit = [](QLabel* l, const QString& text, int width) {
        const QFontMetrics fm = l->fontMetrics();
        const QString shown = WithoutTrailingBlanks(text);
        l->setText(fm.horizontalAdvance(shown) <= width ? text : fm.elidedText(shown, Qt::ElideRight, width));
    };
    fit(TitleLabel, title, plan.Title.Width);
    TitleLabel->setGeometry(plan.Title.Left, TitleLabel->y(), plan.Title.Width, TitleLabel->sizeHint().height());
    TitleLabel->setVisible(plan.Title.Width > 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const THeaderSlot s = plan.Lines[i];
        lines[i]->setGeometry(s.Left, 5, s.Width, 15);
        lines[i]->setVisible(s.Width > 0);
    }
    for (std::size_t j = 0; j < names.size(); ++j) {
        const THeaderSlot s = plan.Translations[j];
        fit(names[j], names[j]->property(FullText).toString(), s.Width);
        names[j]->setGeometry(s.Left, 5, s.Width, 15);
        names[j]->setVisible(s.Width > 0);
    }
}

// Raises the stored share when the columns need more, but not above maxShare. With 3 columns of
// 100 and gaps of 20 on a page of 800, 320 / 800 = 0.4 replaces a stored 0.3. A stored share
// already larger, even above maxShare, is returned unchanged.
double MarginShare(double stored, int pageWidth, int n, int minColumn, int gaps, double maxShare) {
    if (n <= 0 || pageWidth <= 0) return stored;
    const double needed = (static_cast<double>(n) * minColumn + gaps) / pageWidth;
    return std::max(stored, std::min(needed, maxShare));
}

double TIntLinWin::ShownMarginShare(int pageWidth) const {
    const int n = TrnLineCount;
    // About a long word of the translation font: six times its height.
    const int minColumn = Round(6 * std::abs(TranslationFonts[0].Height) * ZoomFactor);
    // Two outer gaps and one between neighbouring columns, so n columns have n - 1 inner gaps.
    const int gaps = Wxa[6][0] + Wxa[4][0] + Wxa[5][0] * std::max(0, n - 1);
    return MarginShare(MarginFraction[0][0], pageWidth, n, minColumn, gaps);
}

// Works on numbers alone and touches no widget. Translation names are placed first, then the title
// is cut to what is left, and the line names share the space between. A slot of width 0 means that
// the label is hidden.
THeaderPlan PlanHeader(const THeaderInput& in) {
    constexpr int gap = 4, lineGap = 15, shortest = 12;
    THeaderPlan p;
    const int limit = in.Right - gap;
    // Translation names, from the right: each left of the toolbar and of the name after it.
    p.Translations = in.Translations;
    int right = limit;
    for (auto t = p.Translations.rbegin(); t != p.Translations.rend(); ++t) {
        if (t->Width <= 0) {
            *t = {};
            continue;
        }
        // With a limit of 796 and two names 80 wide that want 700 and 760, the last moves to 716
        // and the first, which must now end by 712, to 632.
        t->Left = std::min(t->Left, right - t->Width);
        right = t->Left - gap;
    }
    // None runs over the title's text: it is shortened, or dropped when too little is left.
    int floor = in.TitleLeft + in.TitleTextWidth + gap;
    for (THeaderSlot& t : p.Translations) {
        if (t.Width <= 0) continue;
        if (t.Left < floor) {
            const int end = t.Left + t.Width;
            // With the floor at 114, a name from 90 to 150 becomes 36 wide and starts at 114. One
            // ending at 120 would keep 6 pixels, fewer than the shortest allowed, and is dropped.
            t = end - floor < shortest ? THeaderSlot{} : THeaderSlot{floor, end - floor};
            // A dropped name leaves the floor where it was, so the next name can use the space.
            if (t.Width == 0) continue;
        }
        floor = t.Left + t.Width + gap;
    }
    int end = limit; // where the title and the line names must stop
    // Dropped names are skipped, so the first one still shown sets the limit; without one it
    // remains the toolbar's.
    for (const THeaderSlot& t : p.Translations)
        if (t.Width > 0) {
            end = t.Left - gap;
            break;
        }
    p.Title = {in.TitleLeft, std::clamp(end - in.TitleLeft, 0, in.TitleWidth)};

    // Line names: 150 pixels after the title where they fit, else closer to it.
    int total = 0;
    for (int w : in.LineWidths) total += w + lineGap;
    total -= in.LineWidths.empty() ? 0 : lineGap;
    // and keep the same distance from the translation names or the toolbar.
    end -= lineGap - gap;
    int x = in.TitleWidth + 150;
    // When the names do not fit at the wide distance, they are moved left until the last ends at
    // the limit. With end 400 and total 155 they start at 245, unless the title's text reaches
    // further.
    if (x + total > end) x = std::max(in.TitleLeft + std::min(p.Title.Width, in.TitleTextWidth) + lineGap, end - total);
    bool full = false;
    for (int w : in.LineWidths) {
        // Once one name does not fit, the later ones are dropped too, even narrower ones, so the
        // names shown are the first ones without a hole.
        full = full || x + w > end;
        p.Lines.push_back(full ? THeaderSlot{} : THeaderSlot{x, w});
        if (!full) x += w + lineGap;
    }
    // The title's trailing blanks give way to the first name.
    if (!p.Lines.empty() && p.Lines[0].Width > 0)
        p.Title.Width = std::min(p.Title.Width, p.Lines[0].Left - gap - in.TitleLeft);
    return p;
}

// Turns LayoutMode into the kind and line count that the renderers use. Modes 1 to 3 are also the
// number of lines; mode 4 leaves LinesShown alone, and another value changes neither field.
void TIntLinWin::SetLayout(bool redraw) {
    for (int i = 1; i <= 4; ++i) LayoutItems[i]->setChecked(false);
    if (LayoutMode >= 1 && LayoutMode <= 3) {
        LayoutKind = 2;
        LinesShown = LayoutMode;
        LayoutItems[LayoutMode]->setChecked(true);
    } else if (LayoutMode == 4) {
        LayoutKind = 0;
        LayoutItems[4]->setChecked(true);
    }
    if (redraw) {
        // The page is rendered in the new layout before the dock panels are fitted.
        Refresh(2);
        ViewHost->RefitDockPanels();
    }
}

void TIntLinWin::LayoutItemClick(int tag) {
    LayoutMode = tag;
    SetLayout(true);
}

void TIntLinWin::UpdateAddRemoveItems() {
    RemoveTrnItem->setEnabled(TrnLineCount > 0);
    AddTrnItem->setEnabled(TrnLineCount != MaxTrnLines);
}

// The margin takes the share its columns need at their present width, when
// that share is a sensible one.
void TIntLinWin::FractionTest() {
    const std::int32_t right = Area.PageRect.Right;
    if (right == 0) return;  // nothing rendered yet
    const int n = TrnLineCount;
    // Two columns of 150 with gaps of 10 need 10 + 300 + 10 + 10 = 330, which on a page of 800
    // stores 0.4125. Five such columns need 810, and the result is rejected, leaving the old
    // share.
    const double q = (Wxa[4][0] + TrnColWidth * n + Wxa[5][0] * (n - 1) + Wxa[6][0]) / static_cast<double>(right);
    if (q > 0.1 && q < 0.9) MarginFraction[Area.Target][0] = q;
}

void TIntLinWin::RefitUnlessFull() {
    if (Settings.DpanelMode != 5 && LayoutKind != 0) ViewHost->RefitDockPanels();
}

void TIntLinWin::AddTrnClick() {
    if (TrnLineCount < MaxTrnLines) ++TrnLineCount;
    UpdateAddRemoveItems();
    // The share is changed before the refresh, so that the render already uses it with the new
    // count.
    FractionTest();
    Refresh(2);
    RefitUnlessFull();
}

void TIntLinWin::RemoveTrnClick() {
    if (TrnLineCount <= 0) return;
    --TrnLineCount;
    UpdateAddRemoveItems();
    // With the last translation gone the old share is kept for the next one that is added.
    if (TrnLineCount > 0) FractionTest();
    Refresh(2);
    RefitUnlessFull();
}

// ---------------------------------------------------------------------------
// Scrolling

void TIntLinWin::ResetScroll() {
    ScrollOffset = 0;
    PendingRows = 0;
    if (ScrollTimer) ScrollTimer->stop();
    SmoothScrolling = false;
}

void TIntLinWin::SmoothScroll() {
    // Set ahead of the timer test, because ScrollBarScroll clears it before each step, also while
    // a scroll is running.
    SmoothScrolling = true;
    // A scroll already running follows the new PendingRows.
    if (ScrollTimer->isActive()) return;
    lastTicks_ = gfx::AppClock().Ticks();
    // The start is put 50 ticks back so that the first step is 50 / 10 = 5 and not 0. The first
    // frame is drawn at once instead of waiting for the timer.
    ScrollStartTicks = lastTicks_ - 50;
    ScrollTimer->start();
    SmoothScrollFrame();
}

// Moves the page one step towards its target of PendingRows rows. With rows of 40 and one pending,
// the first frame goes to 5; when the measured time reaches 150 ticks the step is 15, and the last
// step is cut so the offset ends at exactly 40.
void TIntLinWin::SmoothScrollFrame() {
    // The steps grow with the time since the scroll began: 5 px at first.
    const std::int32_t step = static_cast<std::int32_t>((lastTicks_ - ScrollStartTicks) / 10);
    const std::int32_t target = Shared.CellHeight * PendingRows;
    // The offset is compared with the target too: a LineUp that cancels a
    // LineDown in flight must still take the offset back.
    bool done = false;
    bool moved = true;
    if (ScrollOffset < target) {
        ScrollOffset += step;
        if (ScrollOffset >= target) {
            ScrollOffset = target;
            done = true;
        }
    } else if (ScrollOffset > target) {
        ScrollOffset -= step;
        if (ScrollOffset <= target) {
            ScrollOffset = target;
            done = true;
        }
    } else {
        done = true;
        moved = false;
    }
    if (moved) Refresh(3);
    // Read after the refresh, so the time a render takes makes the next step larger and a slow
    // page still arrives in reasonable time.
    lastTicks_ = gfx::AppClock().Ticks();
    if (done) {
        // PendingRows is not cleared: it tells how many rows the page now stands shifted, and
        // LineUp can take them back.
        ScrolledRows = PendingRows;
        SmoothScrolling = false;
        ScrollTimer->stop();
    }
}

namespace {

// Shift steps chapters in the original text's own versification: a
// translation may be missing or lack the passage's book.
void StepChapter(TVerseRef& ref, int delta) {
    TCalcpos* cp = CalcPos[0];
    if (!cp) return;
    cp->SetBks(ref.BookCode);
    cp->SetChapter(ref.Chapter);
    if (delta < 0 && cp->BkCr() > 0) cp->SetBkCr(cp->BkCr() - 1);
    if (delta > 0 && cp->BkCr() < cp->LastChapter) cp->SetBkCr(cp->BkCr() + 1);
    ref.BookCode = cp->Bks();
    ref.BookAbbrev = cp->Bka();
    // The book number is stored in one byte, so it is limited to 0 to 255 before the cast.
    ref.BookNo = static_cast<std::uint8_t>(std::clamp(cp->Bnr(), 0, 255));
    ref.Chapter = cp->Chapter();
    ref.Verse = 1;
    ref.VersePart = ' ';
}

} // namespace

// Rows shifted by LineDown are taken back first, even with Shift held. With none left, the view
// goes back a chapter with Shift, or else a verse.
void TIntLinWin::LineUp(bool shift) {
    if (PendingRows != 0) {
        --PendingRows;
        SmoothScroll();
    } else if (shift) {
        StepChapter(PassageRef, -1);
        ViewHost->GotoPosition(PassageRef, 2, true, true);
    } else {
        TrackScroll(-1);
        GoToTracked();
        // The move has been made; the end-of-scroll call that follows from the scroll bar or a key
        // would otherwise make it again.
        ScrollTargetPending = false;
    }
}

// Until the end of the text is in view this shifts the page by a row, with or without Shift. After
// that it moves the passage on by a chapter or a verse.
void TIntLinWin::LineDown(bool shift) {
    if (!TextEndShown) {
        if (PendingRows < MaxPendingRows) {
            // PendingRows of 0 means that a new shift begins, so the finished rows are counted
            // from 0 again.
            if (PendingRows == 0) ScrolledRows = 0;
            ++PendingRows;
            SmoothScroll();
        }
    } else if (shift) {
        StepChapter(PassageRef, 1);
        ViewHost->GotoPosition(PassageRef, 3, true, true);
    } else {
        // On the text's last verse there is none to move on to; going to the
        // verse's start again would scroll its end back out of sight.
        char part = ' ';
        std::int16_t verse = 0;
        if (IntLin && IntLin->StepVerses(CurrentPos, 1, false, part, verse) <= CurrentPos) return;
        TrackScroll(1);
        GoToTracked();
        ScrollTargetPending = false;
    }
}

// Finds the verse n steps from CurrentPos and shows it in the title without moving the view.
// CurrentPos stays as it is, so during a drag each thumb position is measured from the place where
// the drag began.
void TIntLinWin::TrackScroll(int n) {
    ResetScroll();
    if (!IntLin) return;
    char part = ' ';
    std::int16_t verse = 0;
    TrackStart = IntLin->StepVerses(CurrentPos, n, false, part, verse);
    // The part is appended to the title as a character, so a zero is replaced by a blank.
    TrackPart = part == 0 ? ' ' : part;
    TrackVerse = verse;
    std::string book;
    if (TCalcpos* cp = CalcPos[0]) {
        // GoToTracked reads book and chapter from this same object, so it must still stand at
        // TrackStart when that is called.
        cp->SetPosition(TrackStart);
        book = BookRef ? BookRef->BookName(cp->Bks()) : cp->Bks();
        PassageTitle = book + " " + std::to_string(cp->Chapter()) + ":" + std::to_string(TrackVerse) + TrackPart;
    }
    TitleLabel->setProperty(FullText, QString::fromStdString(PassageTitle));
    ArrangeHeader();
    ScrollTargetPending = true;
}

// Makes the tracked place the current one. It must follow TrackScroll, which leaves the verse, the
// part and the position of CalcPos[0] that are read here.
void TIntLinWin::GoToTracked() {
    ResetScroll();
    if (TCalcpos* cp = CalcPos[0]) {
        PassageRef.BookCode = cp->Bks();
        PassageRef.BookAbbrev = cp->Bka();
        PassageRef.Chapter = cp->Chapter();
    }
    PassageRef.Verse = TrackVerse;
    PassageRef.VersePart = TrackPart;
    CurrentPos = TrackStart;
    ViewHost->GotoPosition(PassageRef, 3, true, true);
}

// Entry point for the scroll bar, the arrow keys and the wheel. The position is also an output:
// the end of a scroll sets it to 0, and the scroll bar's callers write it back to the thumb.
void TIntLinWin::ScrollBarScroll(TScrollCode code, int& position) {
    if (ViewHost->PresetLoadRunning()) return;
    Shared.Plane = 0;
    SmoothScrolling = false;
    StopLayout = true;
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    switch (code) {
    case scLineUp: LineUp(shift); break;
    case scLineDown: LineDown(shift); break;
    case scPageUp:
        ViewHost->HandleKey(ScrollBar, Qt::Key_PageUp, Qt::NoModifier, true);
        ScrollTargetPending = false;
        break;
    case scPageDown:
        ViewHost->HandleKey(ScrollBar, Qt::Key_PageDown, Qt::NoModifier, true);
        ScrollTargetPending = false;
        break;
    case scTrack:
        // A repeated position is skipped. Dragging to 5 and back to 0 still tracks, because 0
        // differs from the last 5, and the title returns to the starting verse.
        if (position != TrackPos) {
            TrackPos = position;
            TrackScroll(position);
        }
        break;
    case scEndScroll:
        // A drag goes to its verse here, on release, while the line steps have gone there already.
        if (ScrollTargetPending) GoToTracked();
        position = 0;
        TrackPos = 0;
        ScrollTargetPending = false;
        break;
    default: break;
    }
    ScrollBar->update();
}

// ---------------------------------------------------------------------------
// Events of the paint box

bool TIntLinWin::eventFilter(QObject* watched, QEvent* e) {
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
        PaintBoxMouseDown(m->button(), m->modifiers(), p.x(), p.y());
        return false;  // the paint box still takes the focus
    }
    case QEvent::MouseButtonRelease:
        PaintBoxMouseUp();
        return true;
    case QEvent::MouseButtonDblClick:
        PaintBoxDblClick();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        const int back = ViewHost->HandleKey(PaintBox, k->key(), k->modifiers(), e->type() == QEvent::KeyPress);
        // HandleKey returns the key it leaves over. A key release does not step, so one press and
        // release moves once.
        if (e->type() == QEvent::KeyPress && (back == Qt::Key_Up || back == Qt::Key_Down)) {
            // Up and Down the key handler left (the keyboard focus is off) step as the
            // old hidden scroll bar that had the focus did: a verse back, a row on,
            // a chapter with Shift.
            int pos = 0;
            ScrollBarScroll(back == Qt::Key_Up ? scLineUp : scLineDown, pos);
            ScrollBarScroll(scEndScroll, pos);
            e->accept();
            return true;
        }
        // An unchanged key was not handled: it is ignored and passed on. Another return value
        // means that it was used up.
        if (back == k->key() && back != 0) {
            e->ignore();
            return false;
        }
        e->accept();
        return true;
    }
    case QEvent::Wheel: {
        // The old hidden scroll bar had the focus and took the wheel: a line a notch.
        const int notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / 120;
        for (int i = 0; i < std::abs(notches); ++i) {
            int pos = 0;
            ScrollBarScroll(notches > 0 ? scLineUp : scLineDown, pos);
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, e);
    }
}

// Shows the cursor asked for in CursorRequest: 0 is the plain arrow, the horizontal splitter has a
// Qt shape, and other numbers are looked up among the program's own cursors.
void TIntLinWin::ApplyCursor() {
    if (CursorRequest == 0) {
        PaintBox->setCursor(Qt::ArrowCursor);
    } else if (CursorRequest == gfx::Cursor_HSplit) {
        PaintBox->setCursor(Qt::SplitHCursor);
    } else {
        PaintBox->setCursor(gfx::ProgramCursor(CursorRequest));
    }
}

} // namespace vlk
