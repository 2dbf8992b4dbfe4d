#include "UfCellView.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/Fonts.h"
#include "render/Csettings.h"
#include "render/UFormPlace.h"
#include "render/UfSubList.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/USearchHits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vlk {

TfrmCellView* frmCellView = nullptr;

namespace {

constexpr int kCaptionBar = 19;
constexpr int kSubListTrigger = 40;
constexpr TColor kGrey = 0x808080;
constexpr TColor kCaptionFill = 0xEAEAEA;
constexpr TColor kCaptionText = 0x0793EF;
constexpr TColor kFrame = 0xC0C0C0;

TColor Resolved(TColor c) { return static_cast<TColor>(gfx::ResolveColor(static_cast<gfx::TColor>(ResolveSysColor(c)))); }

constexpr Qt::WindowFlags kPopupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
constexpr Qt::WindowFlags kFollowFlags = Qt::Tool | Qt::WindowStaysOnTopHint;

// The small arrow at the right end of rows with a counter: black on white, so
// that multiplying it onto the row leaves the row's colour around it.
const QImage& Arrow() {
    static const QImage img = [] {
        QImage a(4, 7, QImage::Format_RGB32);
        a.fill(Qt::white);
        for (int x = 0; x < 4; ++x)
            for (int y = x; y < 7 - x; ++y) a.setPixelColor(x, y, Qt::black);
        return a;
    }();
    return img;
}

} // namespace

TfrmCellView::TfrmCellView(QWidget* parent) : QWidget(parent, kPopupFlags) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setWindowTitle("All Cell View");
    resize(207, 227);
    Timer2.setInterval(100);
    connect(&Timer2, &QTimer::timeout, this, &TfrmCellView::LeaveTick);
}

TFrmSubList* TfrmCellView::Sub() const { return SubList ? SubList : FrmSubList; }

int TfrmCellView::LineCount() const { return IntLin ? std::min(IntLin->Lines.Count(), 20) : 0; }

int TfrmCellView::RowTop(int L) const { return IntLin->Lines.Line(L).LayoutTop + TopOffset; }
int TfrmCellView::RowBottom(int L) const { return IntLin->Lines.Line(L + 1).LayoutTop + TopOffset; }

int TfrmCellView::TextInset() const {
    return leftMargin_ + secondMargin_ + static_cast<int>(RoundHalfEven(5 * Settings.zoom));
}

QString TfrmCellView::CounterText(int choice, int ringSize) {
    if (ringSize < 2) return QString();
    if (choice == NoChoice) return QString("-/%1").arg(ringSize);
    return QString("%1/%2").arg(choice + 1).arg(ringSize);
}

void TfrmCellView::ShowEntry(std::int32_t word, const std::array<std::uint8_t, 20>& choices) {
    if (!IntLin || word > max_wl) return;
    widest_ = 70;
    word_ = word;
    choicesCopy_ = choices;
    const int n = LineCount();
    if (word >= 1 && word < 65000 && n > 0) {
        TRenderTxt* r = RenderTxt;
        for (int L = 0; L < n; ++L) {
            const auto l = static_cast<std::size_t>(L);
            choices_[l] = L == 0 ? 0 : choices[l];
            texts_[l] = IntLin->GetSublinearText(L, word, choices_[l]);
            // A broken ring shows no counter and no message: this runs on every pointer move.
            std::int32_t entry = word, mainEntry = 0;
            std::uint8_t ring = 0, steps = 0;
            ringSizes_[l] = SearchHits && SearchHits->WalkRenderingRing(L, entry, ring, steps, mainEntry) ? ring : 0;
            if (r) {
                const Tsubl& line = IntLin->Lines.Line(L);
                gfx::Canvas* const old = r->canvas;
                r->canvas = nullptr;
                r->SelectFont(0, L, 0);
                r->charMapMode = line.Remap > 0 ? 1 : 0;
                r->charMap = &IntLin->CharMaps[L];
                r->rightToLeft = line.RightToLeft ? 1 : 0;
                r->clip = 0;
                r->colorTags = 1;
                r->ResetTagState();
                int w = 0;
                r->DrawAnsiText(0, 0, gfx::Rect{0, 0, 100000, 1000}, texts_[l], w);
                widest_ = std::max(widest_, w);
                r->canvas = old;
            }
        }
    }
    if (popupMode_) {
        clientWidth_ = widest_ + static_cast<int>(RoundHalfEven(60 * Settings.zoom));
        resize(clientWidth_, height());
    }
    update();
}

int TfrmCellView::LineAtY(int y) const {
    for (int L = 0; L < LineCount(); ++L)
        if (RowTop(L) <= y && y < RowBottom(L)) return L;
    return -1;
}

QString TfrmCellView::CaptionText() const {
    // Read from the lines loaded now, so that it never names a text shown before.
    if (LineCount() < 1) return QString();
    const int L = highlighted_ >= 0 && highlighted_ < LineCount() ? highlighted_ : 0;
    return QString::fromStdString(StripExtension(IntLin->Lines.Line(L).FileName));
}

void TfrmCellView::ResetState() {
    clickArmed_ = false;
    pressedHere_ = false;
    lineEntered_ = false;
    clientWidth_ = width();
    highlighted_ = -1;
}

void TfrmCellView::SetCaptionFromCell(int plane, int cell) {
    setWindowTitle(QString::fromStdString(Shared.CellRefText(plane, cell)));
    update(0, 0, width(), kCaptionBar + 1);
}

// A place is the frame's corner and the client size, as every form keeps it.
void TfrmCellView::savebounds() { FormBounds[Tag] = PlaceOf(this); }

void TfrmCellView::FormSetbounds() {
    const TFormBounds& b = FormBounds[Tag];
    if (b.Width > 0 && b.Height > 0) {
        resize(b.Width, b.Height);
        move(b.Left, b.Top);
    }
    clientWidth_ = width();
    if (popupMode_) update();
}

void TfrmCellView::SetFollowMode(bool checked) {
    ViewHost->SetShowAllCellViewChecked(checked);
    popupMode_ = 0;
    // New window flags hide the window; it is shown again below as checked.
    setWindowFlags(kFollowFlags);
    setAttribute(Qt::WA_ShowWithoutActivating);
    FormSetbounds();
    ResetState();
    setWindowTitle("All Cell View");
    // Without a place of the user's it opens beside its word, the one last
    // under the pointer, not in the default corner far from the text.
    if (checked && !HoldsUsersPlace(Tag)) PlaceFirstBeside(this, Shared.CellOnScreen(Shared.Plane, Shared.CurCell));
    setVisible(checked);
    if (checked) FormShown[Tag] = true;
}

void TfrmCellView::OpenPopup(QPoint pointer, std::int32_t word, const std::array<std::uint8_t, 20>& choices,
                             int cellHeight, const QString& actionName) {
    if (!ViewHost->ShowAllCellViewChecked() && windowFlags() != kPopupFlags) {
        setWindowFlags(kPopupFlags);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    // Pop-up mode first: the follow bounds must not take the pop-up's place and size.
    popupMode_ = 1;
    setGeometry(pointer.x() - TextInset(), pointer.y() - TopOffset + 1, width(), cellHeight + TopOffset);
    ResetState();
    setWindowTitle(actionName);
    ShowEntry(word, choices);
    show();
    raise();
    grabMouse();
    // Shown without activation, the window clicked in keeps the keyboard focus:
    // the pop-up draws the keys to itself while it is open, as a menu does.
    grabKeyboard();
}

void TfrmCellView::ReleaseKeys() {
    if (QWidget::keyboardGrabber() == this) releaseKeyboard();
}

void TfrmCellView::Highlight(int L) {
    if (L < 0 || L >= LineCount() || L == highlighted_) return;
    RepaintRow(highlighted_);
    RepaintRow(L);
    highlighted_ = L;
    update(0, 0, width(), kCaptionBar + 1);
}

void TfrmCellView::FillRec(int L) {
    rec_ = {L, word_, L >= 0 && L < 20 ? choices_[static_cast<std::size_t>(L)] : 0};
}

void TfrmCellView::RepaintRow(int L) {
    if (L < 0 || L >= LineCount()) return;
    update(0, RowTop(L), width(), RowBottom(L) - RowTop(L) + 1);
}

void TfrmCellView::PointerMove(QPoint local) {
    const int x = local.x();
    if (popupMode_) Timer2.start();
    hoverLine_ = LineAtY(local.y());
    if (x < clientWidth_ && hoverLine_ >= 0 && hoverLine_ != highlighted_) {
        Highlight(hoverLine_);
        lastX_ = 0;
        if (lineEntered_) clickArmed_ = true;
        lineEntered_ = true;
    }
    const int trigger = clientWidth_ - kSubListTrigger;
    if (popupMode_ && lastX_ < trigger && x >= trigger && highlighted_ > 0 && Sub()) {
        if (ringSizes_[static_cast<std::size_t>(highlighted_)] >= 2) {
            FillRec(highlighted_);
            Sub()->Fill(rec_);
            const QRect g = geometry(), f = frameGeometry();
            const int offset = IntLin->Lines.Line(highlighted_).LayoutTop;
            const int sx = f.left() + f.width() - 1 - (f.width() - g.width()) / 2;
            const int sy = f.top() + (f.height() - g.height()) + (offset < f.height() ? offset : 0);
            // Its hiding hands the keys back while this pop-up is still open.
            Sub()->installEventFilter(this);
            Sub()->Place(sx, sy);
            releaseMouse();
            ReleaseKeys();
        } else {
            Sub()->hide();
        }
    }
    lastX_ = x;
}

void TfrmCellView::EndPopup() {
    ReleaseKeys();
    if (ViewHost->ShowAllCellViewChecked()) FormSetbounds();
    else hide();
    // Ended before the SubList hides, so that its hiding hands the keys back to nobody.
    popupMode_ = 0;
    if (Sub()) Sub()->hide();
}

void TfrmCellView::Click() {
    if (!isVisible() || !clickArmed_) return;
    if (highlighted_ >= 0) {
        FillRec(highlighted_);
        ViewHost->RunWordAction(rec_);
    }
    EndPopup();
}

void TfrmCellView::LeaveTick() {
    if (!popupMode_) return;
    const QPoint p = gfx::TheDesktop().CursorPos();
    if (frameGeometry().contains(p)) return;
    if (Sub() && Sub()->isVisible() && Sub()->frameGeometry().contains(p)) return;
    // An open menu (the word-action menu) keeps the pop-up.
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
    EndPopup();
}

void TfrmCellView::mouseMoveEvent(QMouseEvent* e) { PointerMove(e->position().toPoint()); }

void TfrmCellView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pressedHere_ = isVisible();
    if (!isVisible() || !clickArmed_ || highlighted_ < 0) return;
    FillRec(highlighted_);
    if (e->button() == Qt::RightButton) ViewHost->PopupWordActionMenu(rec_, e->globalPosition().toPoint());
}

void TfrmCellView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // A whole click on a highlighted row picks it, as in any list.
        if (pressedHere_ && highlighted_ >= 0) clickArmed_ = true;
        pressedHere_ = false;
        Click();
    }
    clickArmed_ = true;
}

bool TfrmCellView::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Hide && watched == Sub() && popupMode_ && isVisible()) grabKeyboard();
    return QWidget::eventFilter(watched, e);
}

bool TfrmCellView::PassKeyToMenu(QKeyEvent* e) {
    // The grab would keep the keys from a menu opened over the pop-up (the
    // word-action menu of a right click): they are the menu's while it is open.
    QWidget* menu = QApplication::activePopupWidget();
    if (!menu || menu == this) return false;
    QApplication::sendEvent(menu->focusWidget() ? menu->focusWidget() : menu, e);
    return true;
}

void TfrmCellView::keyReleaseEvent(QKeyEvent* e) {
    if (!PassKeyToMenu(e)) QWidget::keyReleaseEvent(e);
}

void TfrmCellView::keyPressEvent(QKeyEvent* e) {
    if (PassKeyToMenu(e)) return;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && isVisible() && highlighted_ >= 0) {
        clickArmed_ = true;
        Click();
        return;
    }
    if (popupMode_ && isVisible()) {
        switch (e->key()) {
        case Qt::Key_Down:
            Highlight(highlighted_ < 0 ? 0 : std::min(highlighted_ + 1, LineCount() - 1));
            return;
        case Qt::Key_Up:
            Highlight(std::max(highlighted_ - 1, 0));
            return;
        case Qt::Key_Escape:
            EndPopup();
            return;
        default: break;
        }
    }
    QWidget::keyPressEvent(e);
}

void TfrmCellView::hideEvent(QHideEvent*) {
    ViewHost->HideFocusFrame();
    if (QWidget::mouseGrabber() == this) releaseMouse();
    ReleaseKeys();
    Timer2.stop();
    popupMode_ = 0;
}

void TfrmCellView::closeEvent(QCloseEvent* e) {
    ViewHost->SetShowAllCellViewChecked(false);
    popupMode_ = 0;
    e->accept();
}

void TfrmCellView::resizeEvent(QResizeEvent*) {
    if (ViewHost->ShowAllCellViewChecked() && !popupMode_) savebounds();
    clientWidth_ = width();
}

// Moved by the user, the follow window keeps its new place.
void TfrmCellView::moveEvent(QMoveEvent*) {
    if (ViewHost->ShowAllCellViewChecked() && !popupMode_ && isVisible()) savebounds();
}

void TfrmCellView::PaintCaption(QPainter& p) {
    gfx::Canvas c(&p);
    QFont f(gfx::SubstituteFace("arial"));
    f.setPixelSize(14);
    f.setBold(true);
    c.SetFont(f);
    c.FillRect(gfx::Rect{1, 1, clientWidth_ - 1, kCaptionBar + 1}, kCaptionFill);
    const QString prefix = windowTitle() + " : ";
    c.SetTextAlign(gfx::TA_TOP | gfx::TA_LEFT);
    c.SetTextColor(kGrey);
    c.TextOut(5, 1, prefix);
    c.SetTextColor(static_cast<gfx::TColor>(kCaptionText));
    c.TextOut(c.TextWidth(prefix) + static_cast<int>(RoundHalfEven(5 * Settings.zoom)), 1, CaptionText());
}

void TfrmCellView::PaintLineRow(QPainter& p, int L, bool highlighted) {
    const auto l = static_cast<std::size_t>(L);
    const Tsubl& line = IntLin->Lines.Line(L);
    const int k = L == 0 ? 0 : choices_[l];
    TColor fill = Resolved(Settings.Color(highlighted ? clListHL : clListBg));
    const TColor frame = Resolved(Settings.Color(highlighted ? clListHLpen : clListBg));
    if (k == NoChoice) fill = BlendColor(fill, BlendColor(fill, kGrey, 0.4), 0.5);
    gfx::Canvas c(&p);
    c.SetBrush(static_cast<gfx::TColor>(fill));
    c.SetPen(static_cast<gfx::TColor>(frame));
    const gfx::Rect row{1, RowTop(L), clientWidth_ - 1, RowBottom(L)};
    c.Rectangle(row);

    if (!RenderTxt) return;
    TRenderTxt& r = *RenderTxt;
    gfx::Canvas* const old = r.canvas;
    r.canvas = &c;
    r.textAlign = TextAlignBaseline;
    r.colorTags = 1;
    r.charMapMode = line.Remap > 0 ? 1 : 0;
    r.charMap = &IntLin->CharMaps[L];
    r.rightToLeft = line.RightToLeft ? 1 : 0;
    r.clip = 1;
    r.SetTextClr(line.Fonts[0].Color);
    r.SelectFont(0, L, 0);
    const int baseline = line.LayoutBaseline + TopOffset;
    int w = 0;
    int x = TextInset();
    if (line.RightToLeft) {
        r.canvas = nullptr;
        r.SelectFont(0, L, 0);
        r.ResetTagState();
        r.DrawAnsiText(0, 0, row, texts_[l], w);
        r.canvas = &c;
        r.SelectFont(0, L, 0);
        x += w;
    }
    r.ResetTagState();
    r.DrawAnsiText(x, baseline, row, texts_[l], w);

    const QString counter = CounterText(k, ringSizes_[l]);
    if (!counter.isEmpty()) {
        r.SelectFont(0, RowDefault, 0);
        r.charMapMode = 0;
        r.rightToLeft = 0;
        r.SetTextClr(kGrey);
        const std::string s = counter.toStdString();
        const int cw = r.TextWidthA(s);
        r.ResetTagState();
        r.DrawAnsiText(clientWidth_ - 15 - cw, baseline, row, s, w);
        if (popupMode_) {
            p.save();
            p.setCompositionMode(QPainter::CompositionMode_Multiply);
            const int ay = static_cast<int>(RoundHalfEven((row.Top + row.Bottom - Arrow().height()) / 2.0));
            p.drawImage(clientWidth_ - 6 - leftMargin_, ay, Arrow());
            p.restore();
        }
    }
    r.canvas = old;
}

void TfrmCellView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    gfx::Canvas c(&p);
    c.FillRect(gfx::Rect{0, 0, width(), height()}, static_cast<gfx::TColor>(Resolved(Settings.Color(clListBg))));
    c.SetBrushClear();
    c.SetPen(static_cast<gfx::TColor>(kFrame));
    c.Rectangle(gfx::Rect{0, 0, width(), height()});
    PaintCaption(p);
    if (!IntLin || word_ < 1 || word_ >= 65000) return;
    for (int L = 0; L < LineCount(); ++L) PaintLineRow(p, L, L == highlighted_);
}

} // namespace vlk
