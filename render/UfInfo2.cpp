/*
 * Decodes a word's code into description lines and shows them in a frameless pop-up by the word's
 * cell that does not take the focus. The constructor registers the form's entry points as hooks in
 * the shared view state, and callers come in through those. ShowWordInfo fills items_ and sends
 * each item through DrawItem without a painter to find the widest line; the list later calls the
 * same method to paint. paintSwitch_ tells the two passes apart, so measured and painted text
 * share one set of font settings. One timer drives the hover step, the other is a delayed hide.
 */
#include "UfInfo2.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Desktop.h"
#include "render/Csettings.h"
#include "render/cRenderTxt.h"
#include "store/Cparsing.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <QEvent>
#include <QPainter>

namespace vlk {

TFrmInfo2* FrmInfo2 = nullptr;

namespace {
constexpr TColor kSelectedFill = 0xEFD3C6;
constexpr TColor kSelectedFrame = 0xC66931;
constexpr gfx::TColor clInfoBk = gfx::SysColorFlag | 24;
} // namespace

TFrmInfo2::TFrmInfo2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ListBox1(new tListboxX(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(185, 245);
    ListBox1->setGeometry(rect());
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = ListBox1->palette();
    pal.setColor(QPalette::Base, gfx::ToQColor(clInfoBk));
    ListBox1->setPalette(pal);
    ListBox1->setMouseTracking(true);
    ListBox1->viewport()->installEventFilter(this);
    ListBox1->OnDrawItem = [this](QPainter* p, int index, const QRect& r, QStyle::State s) {
        DrawItem(p, index, r, s & QStyle::State_Selected);
    };

    // TimerHide is only set up here. The RestartHideTimer hook starts it, and each start begins
    // the 200 ms anew.
    TimerHide.setInterval(200);
    connect(&TimerHide, &QTimer::timeout, this, &TFrmInfo2::HideTick);
    TimerInfo2.setInterval(200);
    connect(&TimerInfo2, &QTimer::timeout, this, &TFrmInfo2::InfoTick);
    TimerInfo2.start();

    // Two of these lambdas capture this, so the hooks must not outlive the form; the destructor
    // clears all five.
    TSharedHooks& h = Shared.Hooks;
    h.ShowWordInfo = [this](int line, std::uint16_t code, std::uint8_t choice, TRect rect, TPoint origin) {
        return ShowWordInfo(line, code, choice, rect, origin);
    };
    h.RestartHideTimer = [this] { TimerHide.start(); };
    h.WordInfoLine = [] { return WordInfoLine; };
    h.CursorPos = [] {
        const QPoint p = gfx::TheDesktop().CursorPos();
        return TPoint{p.x(), p.y()};
    };
    h.WindowAt = [](TPoint p) { return gfx::TheDesktop().WidgetAt(QPoint(p.X, p.Y)); };
}

TFrmInfo2::~TFrmInfo2() {
    TSharedHooks& h = Shared.Hooks;
    h.ShowWordInfo = nullptr;
    h.RestartHideTimer = nullptr;
    h.WordInfoLine = nullptr;
    h.CursorPos = nullptr;
    h.WindowAt = nullptr;
}

// The cell is relative to origin, which is in screen coordinates. Returns true when the pop-up
// shows the word, false when no line table is loaded.
bool TFrmInfo2::ShowWordInfo(int line, std::uint16_t code, std::uint8_t choice, TRect cell, TPoint origin) {
    const Word w{line, code, choice};
    // The cell on the screen: a view that moved under a resting pointer shows again.
    const TRect screenCell{origin.X + cell.Left, origin.Y + cell.Top, origin.X + cell.Right, origin.Y + cell.Bottom};
    // Visibility is part of the test, so a hidden pop-up opens again even for the same word and
    // cell.
    if (isVisible() && screenCell == lastCell_ && w == shownWord_) return true;
    if (!IntLin) return false;
    word_ = w;
    origin_ = origin;
    cell_ = cell;
    text_ = IntLin->GetSublinearText(line, code, choice);
    lastCell_ = screenCell;
    shownWord_ = w;

    // Painting stays off until the list has its items and final size, so no half-filled list
    // appears.
    ListBox1->setUpdatesEnabled(false);
    ListBox1->clear();
    // The row height is rounded half to even: zoom 1.125 gives 13.5, which becomes 14.
    itemHeight_ = static_cast<int>(RoundHalfEven(12 * Settings.zoom));
    paintSwitch_ = 0;
    items_.clear();
    // Decode delivers its lines through this pointer. It is set back to null at once, so a later
    // Decode does not write into items_.
    Parsing.OutList = &items_;
    Parsing.Decode(text_);
    Parsing.OutList = nullptr;
    for (const std::string& s : items_) {
        auto* item = new QListWidgetItem(QString::fromStdString(s), ListBox1);
        item->setSizeHint(QSize(0, itemHeight_));
    }
    widest_ = 0;
    // Measuring pass: it needs items_ filled and paintSwitch_ at 0, and leaves the largest text
    // width in widest_.
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) DrawItem(nullptr, i, QRect(), false);
    paintSwitch_ = 1;

    const int width = widest_ + 10;
    // Four items of height 12 give 4 * 13 + 5 = 57 pixels.
    const int height = static_cast<int>(items_.size()) * (itemHeight_ + 1) + 5;
    int x = origin.X + cell.Left;
    int y = origin.Y + cell.Bottom;
    // The screen under the cell, whichever it is.
    const QRect screen = gfx::TheDesktop().ScreenRect(QPoint(origin.X + cell.Left, origin.Y + cell.Top));
    // Slides left to fit: on a screen from 0 to 1920, x 1850 with width 120 becomes 1800.
    if (x + width > screen.left() + screen.width()) x = screen.left() + screen.width() - width;
    // Moves above the cell instead of sliding up, which would cover the word itself.
    if (y + height > screen.top() + screen.height()) y = origin.Y + cell.Top - height;
    setGeometry(x, y, width, height);
    ListBox1->setGeometry(0, 0, width, height);
    ListBox1->setSpacing(0);
    ListBox1->show();
    show();
    raise();
    ListBox1->setUpdatesEnabled(true);
    return true;
}

void TFrmInfo2::HideWordInfo() {
    if (isVisible()) hide();
}

// The timer never stops, so ticks with no table, no hovered line or a line without a SpecialId end
// here early.
void TFrmInfo2::InfoTick() {
    if (!IntLin || WordInfoLine < 0 || WordInfoLine > 19) return;
    if (IntLin->Lines.Line(WordInfoLine).SpecialId > 0) Shared.HoverInfoStep();
}

// Works as a single shot. InfoHidden is read when the delay ends, so a change made during the 200
// ms still counts.
void TFrmInfo2::HideTick() {
    TimerHide.stop();
    if (Shared.InfoHidden) HideWordInfo();
}

bool TFrmInfo2::eventFilter(QObject* watched, QEvent* e) {
    // The pointer never rests on the list: moving over it hides it.
    if (watched == ListBox1->viewport() && e->type() == QEvent::MouseMove) HideWordInfo();
    return QWidget::eventFilter(watched, e);
}

// A null painter means measure only. The renderer is shared, so its canvas is swapped in here and
// put back at the end; the early return comes before the swap.
void TFrmInfo2::DrawItem(QPainter* painter, int index, const QRect& rect, bool selected) {
    if (!RenderTxt || index < 0 || index >= static_cast<int>(items_.size())) return;
    TRenderTxt& r = *RenderTxt;
    gfx::Canvas canvas(painter);
    gfx::Canvas* const oldCanvas = r.canvas;
    r.canvas = painter ? &canvas : nullptr;
    const gfx::Rect R = gfx::Rect::FromQRect(rect);
    if (paintSwitch_ && painter) {
        canvas.SetTextColor(0);
        const gfx::TColor fill = selected ? kSelectedFill : gfx::FromQColor(ListBox1->palette().color(QPalette::Base));
        const gfx::TColor frame = selected ? kSelectedFrame : fill;
        canvas.SetBrush(fill);
        canvas.SetPen(frame);
        canvas.Rectangle(R);
    }
    const std::string& text = items_[static_cast<std::size_t>(index)];
    if (!text.empty()) {
        r.textAlign = TextAlignBaseline;
        r.SetTextClr(0);
        // The same expression as the row height in ShowWordInfo; change both together or the text
        // no longer fits its row.
        r.SetScratchFont("MS Reference Sans Serif", static_cast<int>(RoundHalfEven(12 * Settings.zoom)), 0);
        r.SelectScratchFont(0, 0);
        r.colorTags = static_cast<std::uint8_t>(paintSwitch_);
        r.charMapMode = 0;
        r.rightToLeft = 0;
        r.clip = 1;
        r.noTruncate = 1;
        r.ResetTagState();
        int width = 0;
        const int x = R.Left + 3;
        // The baseline sits 30 percent of the row height above the bottom: 4 pixels for a row of
        // 12.
        const int y = R.Bottom - static_cast<int>(RoundHalfEven(itemHeight_ * 0.3));
        r.DrawAnsiText(x, y, R, text, width);
        if (!paintSwitch_) widest_ = std::max(widest_, width);
    }
    r.canvas = oldCanvas;
}

} // namespace vlk
