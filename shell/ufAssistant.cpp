/*
 * Shows, in a small window that stays on top, what each mouse input and key does at the moment,
 * one row per slot. Other code fills the slots through two hooks in Shared; a 200 ms timer then
 * empties them when the pointer is over no view, lays the keyboard pairs over them while a key
 * receiver has the focus, and repaints only if something changed. The list draws straight from the
 * form's slots and texts. Showing and hiding the form starts and stops that timer and is mirrored
 * in Settings.helpform.
 */
#include "shell/ufAssistant.h"
#include "render/UFormPlace.h"

#include "platform/qt/Desktop.h"
#include "platform/qt/Fonts.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/Ufnt.h"
#include "render/cShared.h"
#include "shell/UKeys.h"
#include "shell/UMainSettings.h"
#include "shell/UStartUp.h"
#include "shell/UWidgetFormWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vlk {

TFrmHelp* FrmHelp = nullptr;

namespace {

// Spelled as the program has always shown them.
const char* const kActionTexts[39] = {"",
                                      "Move Splitter",
                                      "Line to Top",
                                      "Copy verse to memo.",
                                      "Chose translation or note.",
                                      "Edit Note.",
                                      "Chose translation or note.",
                                      "Scroll note.",
                                      "View Bookmarks",
                                      "Select Sublininear",
                                      "StrongNotes",
                                      "Search",
                                      "Search+",
                                      "WordList",
                                      "CView",
                                      "Sublinear# Search",
                                      "Sublinear Edit",
                                      "Show SubList",
                                      "Find Edit",
                                      "Interlinear PopupMenu",
                                      "SubTxt PopupMenu",
                                      "",
                                      "Reset Layout Mode",
                                      "Keyboard Mode Toggle",
                                      "Page Back",
                                      "Next Page",
                                      "Verse Back",
                                      "Next verse",
                                      "Chapter Back",
                                      "Next Chapter",
                                      "Goto Passage",
                                      "Verse List",
                                      "Show Verse",
                                      "Goto Passage",
                                      "SubList PopupMenu",
                                      "Preset #",
                                      "Sort Colomn",
                                      "rows to Search",
                                      "CView PopupMenu"};
// Indexed by a slot's Input, so its 16 entries must match the limit 0..15 in SetSlot and
// FillTexts. Entry 0 is blank: a slot with input 0 draws nothing in the left column.
const char* const kInputTexts[16] = {"",     "L Click", "L Dbl Click", "L Select", "R Click",   "Drag",
                                     "SpaceBar", "Shift",   "pageUp",      "pageDown", "UP",        "DOWN",
                                     "/",     "Shft UP", "Shft DOWN",   "1,2,3..."};

// The keyboard pairs of slots 5..11.
constexpr TActionSlot kKeyPairs[7] = {{6, 22}, {13, 28}, {14, 29}, {8, 24}, {9, 25}, {10, 26}, {11, 27}};

// The trailing notes give the bytes as blue, green, red, while QRgb is alpha, red, green, blue.
// $E0FFFF therefore becomes FF FF E0 after the alpha byte, with E0 as the blue part.
constexpr QRgb kRowFill = 0xFFFFFFE0;   // $E0FFFF
constexpr QRgb kListColour = 0xFFFFFFCE;  // $CEFFFF
constexpr QRgb kActionGreen = 0xFF008000; // $008000

class TAssistantList : public QWidget {
public:
    explicit TAssistantList(TFrmHelp* form) : QWidget(form), form_(form) {
        setObjectName(QStringLiteral("ListBox1"));
        // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
        // Its first fill also colours the area below the last row when the window is taller than
        // the rows.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgb(kListColour));
        QFont f(gfx::SubstituteFace(DefaultFontName));
        f.setPixelSize(11);  // 8 points at 96 dots per inch
        p.setFont(f);
        const int ascent = QFontMetrics(f).ascent();
        for (int i = 0; i < TFrmHelp::RowCount; ++i) {
            const QRect r(0, i * TFrmHelp::RowHeight, width(), TFrmHelp::RowHeight);
            p.fillRect(r, QColor::fromRgb(kRowFill));
            // Rows count from 0 and slots from 1: row 4 shows slot 5, the first one that
            // UpdateFromPointer gives to the keyboard.
            const TActionSlot& s = form_->ActionSlots[i + 1];
            p.setPen(Qt::black);
            p.drawText(r.left() + 5, r.top() + ascent, QString::fromStdString(form_->InputTexts[s.Input]));
            p.setPen(QColor::fromRgb(kActionGreen));
            p.drawText(r.left() + 70, r.top() + ascent, QString::fromStdString(form_->ActionTexts[s.Action]));
        }
    }

private:
    // Kept separately because setWidget on the scroll area gives the list a new parent, so
    // parentWidget() would not lead to the form.
    TFrmHelp* form_;
};

} // namespace

const char* AssistantActionText(int n) { return n >= 0 && n <= 38 ? kActionTexts[n] : ""; }
const char* AssistantInputText(int n) { return n >= 0 && n <= 15 ? kInputTexts[n] : ""; }

// Climbs from the widget to its window and returns the first one that carries the "assistantRole"
// property or is an item view. The window itself is still tested before the climb ends; null input
// gives null.
QWidget* AssistantViewAt(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->property("assistantRole").isValid() || qobject_cast<QAbstractItemView*>(w)) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

TFrmHelp::TFrmHelp(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("Assistant"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The list keeps the height of its rows; a window too short for them
    // scrolls them.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("AssistantScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, but its minimum height keeps it from shrinking below
    // its rows; that is what makes the vertical scroll bar appear.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1 = new TAssistantList(this);
    ListBox1->setMinimumHeight(RowCount * RowHeight);
    scroll->setWidget(ListBox1);
    lay->addWidget(scroll);
    TimerHelp = new QTimer(this);
    TimerHelp->setInterval(200);
    connect(TimerHelp, &QTimer::timeout, this, &TFrmHelp::TimerHelpTimer);
    Timer1 = new QTimer(this);
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &TFrmHelp::Timer1Timer);
    const TFormBounds& b = FormBounds[Tag];
    if (b.Width <= 0 || b.Height <= 0) resize(235, 250);
    PlaceForm(this, Tag);
    // Its first place (the default one) is tall enough for all its rows.
    if (!FormBoundsStored[Tag]) resize(width(), std::max(height(), RowCount * RowHeight));
    FillTexts();
    FrmHelp = this;
    // The hooks go through the global instead of capturing the form, so a call made while no form
    // exists does nothing.
    Shared.Hooks.SetHelpSlot = [](int slot, int input, int action) {
        if (FrmHelp) FrmHelp->SetSlot(slot, input, action);
    };
    Shared.Hooks.ClearHelpSlots = [] {
        if (FrmHelp) FrmHelp->ClearActions();
    };
    RegisterKeyWindow(this, false);
    RegisterFormWindow(Tag, new WidgetFormWindow(this));
}

TFrmHelp::~TFrmHelp() {
    UnregisterKeyWindow(this);
    // Only the form the global points to takes the hooks down; destroying another instance leaves
    // them working.
    if (FrmHelp == this) {
        FrmHelp = nullptr;
        Shared.Hooks.SetHelpSlot = nullptr;
        Shared.Hooks.ClearHelpSlots = nullptr;
    }
}

void TFrmHelp::FillTexts() {
    for (int i = 0; i <= 38; ++i) ActionTexts[i] = kActionTexts[i];
    for (int i = 0; i <= 15; ++i) InputTexts[i] = kInputTexts[i];
    // Forces a repaint at the next update even if the slots are unchanged, since the comparison
    // there does not look at the texts.
    paintedOnce_ = false;
}

void TFrmHelp::ClearActions() {
    if (AppInfo.StartingUp) return;
    ActionSlots.Fill({});
}

void TFrmHelp::SetSlot(int slot, int input, int action) {
    if (slot < 1 || slot > 15) return;
    // The clamp keeps both values valid as indexes for paintEvent: input 20 and action 50 are
    // stored as 15 and 38.
    ActionSlots[slot] = {static_cast<std::uint8_t>(std::clamp(input, 0, 15)),
                         static_cast<std::uint8_t>(std::clamp(action, 0, 38))};
}

// The order matters: clearing comes first, so the keyboard pairs survive it even when the pointer
// is over no view. Slot 5 then holds {6, 22}, drawn as "SpaceBar" and "Reset Layout Mode"; slots 5
// to 11 lose whatever a view had put there.
void TFrmHelp::UpdateFromPointer() {
    const gfx::Desktop& d = gfx::TheDesktop();
    if (!AssistantViewAt(d.WidgetAt(d.CursorPos()))) ClearActions();
    if (IsKeyReceiver && IsKeyReceiver(QApplication::focusWidget()))
        for (int i = 0; i < 7; ++i) ActionSlots[5 + i] = kKeyPairs[i];
    if (!paintedOnce_ || !(ActionSlots == painted_)) {
        painted_ = ActionSlots;
        paintedOnce_ = true;
        ++RepaintCount;
        ListBox1->repaint();
    }
}

void TFrmHelp::TimerHelpTimer() {
    if (AppInfo.StartingUp || !isVisible()) return;
    UpdateFromPointer();
}

void TFrmHelp::Timer1Timer() {
    // Stopping itself makes the repeating timer fire once per activation. The main window then
    // gets the activation back 250 ms after this one took it.
    Timer1->stop();
    if (AppInfo.StartingUp) return;
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (main && main->isVisible()) main->activateWindow();
}

void TFrmHelp::KeepOffTheViews() {
    if (!ViewAreas || !isVisible() || !WindowSystemPlacesFrames()) return;
    const QRect frame = FrameOf(this);
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    // The frame's centre can lie on no screen; the widget's own screen then sets the limits.
    if (!screen) screen = this->screen();
    const QPoint at = PlaceClearOf(frame, screen ? screen->availableGeometry() : QRect(), ViewAreas());
    if (at != frame.topLeft()) PlaceFrame(this, QRect(at, frame.size()));
}

void TFrmHelp::ShowAtStart() {
    // Must be set before show(), because showEvent reads it. It makes the form avoid the views
    // this once even if it has a stored place.
    keepOff_ = true;
    show();
}

void TFrmHelp::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // With a stored place, later showings leave the form where it is. The delayed second pass has
    // the form as its context, so it is dropped if the form is destroyed first.
    if (keepOff_ || !FormBoundsStored[Tag]) {
        keepOff_ = false;
        KeepOffTheViews();
        // Again once the window manager has framed it and the main window's
        // panels have their final sizes.
        QTimer::singleShot(400, this, [this] { KeepOffTheViews(); });
    }
    Settings.helpform = true;
    TimerHelp->start();
    if (OnVisibility) OnVisibility(true);
}

void TFrmHelp::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    Settings.helpform = false;
    TimerHelp->stop();
    if (OnVisibility) OnVisibility(false);
}

void TFrmHelp::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The event comes both when activation is gained and when it is lost; only a gain may start
    // the timer.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Timer1->start();
}

} // namespace vlk
