/*
 * Turns the key, wheel and activation events of the whole application into the program's commands.
 * TKeyFilter sees an event before its widget does, translates the key with VirtualKey and hands it
 * to HandleVirtualKey, where a result of 0 means the key is used up and the key itself means it
 * goes on. Main window keys pass through FormKeyDown; other windows take part once
 * RegisterKeyWindow has listed them. The key commands of the menus and the toolbar end in the same
 * handler. Views outside this code are reached through the functions of MainSeams, which may be
 * empty and are tested before a call.
 */
#include "shell/UKeys.h"

#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/Ufocus.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "store/cTxtLink.h"
#include "shell/UActions.h"
#include "shell/UDockHost.h"
#include "shell/UMainSeams.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>

namespace vlk {

// Cleared for each main window key on plane 0 and set for the four arrows, even while the key
// focus is off. An arrow is used up only when both this and the key focus are on.
bool ArrowHandled = false;
Qt::KeyboardModifiers LastInputModifiers;
QPointer<QWidget> LastActivatedTool;

namespace {

// The bool tells whether a key the handler used is also kept from the window. The QPointer turns
// null when its window is destroyed; such entries are dropped at the next register or unregister.
std::vector<std::pair<QPointer<QWidget>, bool>> keyWindows;

} // namespace

// ---------------------------------------------------------------------------
// Pure rules

int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // A result of 0 means the program has no use for the key. The keypad flag parts keys that
    // share a Qt code: the digit 0 becomes VK_NUMPAD0 or VK_0, and a keypad slash gives 0, so it
    // cannot toggle the key focus.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (qtKey) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_F1: return VK_F1;
    case Qt::Key_F3: return VK_F3;
    case Qt::Key_F7: return VK_F7;
    case Qt::Key_F8: return VK_F8;
    case Qt::Key_F10: return VK_F10;
    case Qt::Key_Slash: return keypad ? 0 : VK_OEM_2;
    case Qt::Key_Plus:
    // Plus and Equal count as one key, so on layouts that have both on the same key Ctrl zooms in
    // with or without Shift.
    case Qt::Key_Equal: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_0: return keypad ? VK_NUMPAD0 : VK_0;
    default: return 0;
    }
}

bool PreviewedFromTextInput(int vk) {
    // These keys type nothing, so they reach the program even from an edit field. Arrows, Delete,
    // Space and Escape pressed there stay with the field.
    return vk == VK_F1 || vk == VK_F3 || vk == VK_F7 || vk == VK_F8 || vk == VK_F10;
}

bool IsTextInput(const QWidget* w) {
    if (!w) return false;
    // Item-view editors are line edits, spin boxes or combo boxes as well.
    // A read-only text view takes no typing: its keys are the program's.
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    return false;
}

bool MainMenuKeysReach(const QWidget* activeWindow, const QWidget* main) {
    if (!activeWindow || !main || activeWindow == main) return true;
    // A panel floated out of the main window is still part of it.
    return qobject_cast<const DockPanel*>(activeWindow) && activeWindow->parentWidget() &&
           activeWindow->parentWidget()->window() == main;
}

// Finds where the next page starts; a Pos equal to currentPos means no move. The search goes back
// from the last row first, then forward. With currentPos 100, lastRowStart 180 and laidOutEnd 220,
// markers at 150 and 200 give 150, a marker at 200 alone gives 200, and no marker gives 180 with
// ByRow true.
TPageDownStep PageDownStep(const std::vector<std::uint16_t>& stream, std::int32_t streamLast,
                           std::int32_t currentPos, std::int32_t lastRowStart, std::int32_t laidOutEnd) {
    // The smaller of the stated and the real last index, so that no marker test reads past the
    // stream. An empty stream gives -1 and no move.
    const std::int32_t last = std::min<std::int32_t>(streamLast, static_cast<std::int32_t>(stream.size()) - 1);
    const auto marker = [&](std::int32_t p) { return p >= 0 && p <= last && stream[static_cast<std::size_t>(p)] >= 65000; };
    TPageDownStep step{currentPos, false};
    if (last < 0 || lastRowStart <= currentPos) return step;
    const std::int32_t from = std::min(lastRowStart, last);
    // Stops above currentPos, since a marker at currentPos would only give the same page again.
    for (std::int32_t p = from; p > currentPos; --p)
        if (marker(p)) return {p, false};
    // The last row begins inside the page's first verse: a later verse that
    // starts within the laid-out rows is the next page's start.
    for (std::int32_t p = from + 1; p < std::min(laidOutEnd, last + 1); ++p)
        if (marker(p)) return {p, false};
    if (lastRowStart <= last) return {lastRowStart, true};
    return step;
}

// Returns the whole notches collected in summed and leaves the rest for the next call. Starting
// from 0, deltas of 50, 50 and 50 give 0, 0 and 1 with 30 left; a single -150 gives -1 and leaves
// -30.
int TakeWheelSteps(int& summed, int delta) {
    summed += delta;
    const int steps = summed / 120;  // toward zero
    summed -= steps * 120;
    return steps;
}

void RegisterKeyWindow(QWidget* w, bool writeBack) {
    // Removing first keeps one entry per window, with the latest writeBack. A null w adds nothing
    // and only clears out dead entries.
    UnregisterKeyWindow(w);
    if (w) keyWindows.emplace_back(w, writeBack);
}

void UnregisterKeyWindow(QWidget* w) {
    keyWindows.erase(std::remove_if(keyWindows.begin(), keyWindows.end(),
                                    [w](const auto& k) { return k.first.isNull() || k.first == w; }),
                     keyWindows.end());
}

// ---------------------------------------------------------------------------
// The filter

TKeyFilter::TKeyFilter(TFrmVLKMain* main) : QObject(main), main_(main) {}

bool TKeyFilter::eventFilter(QObject* watched, QEvent* e) {
    static const QEvent* lastKey = nullptr;
    static int lastCode = 0;
    static QPointer<QWidget> lastReceiver;
    switch (e->type()) {
    case QEvent::KeyPress: {
        ReleaseMainMenuKeys();
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        // An ignored key goes on to the parents; it was previewed at its first receiver.
        const int code = static_cast<QKeyEvent*>(e)->key();
        // lastReceiver stays the first widget, because this return comes before it is set. Without
        // the test, a command run for a window with writeBack off would run again at each parent
        // the key climbs to.
        if (e == lastKey && code == lastCode && lastReceiver && (lastReceiver == w || w->isAncestorOf(lastReceiver)))
            return false;
        lastKey = e;
        lastCode = code;
        lastReceiver = w;
        LastInputModifiers = static_cast<QKeyEvent*>(e)->modifiers();
        return KeyPress(w, e);
    }
    case QEvent::ShortcutOverride:
        // Comes just before the key is matched against the shortcuts.
        HoldMainMenuKeys(static_cast<QKeyEvent*>(e));
        return false;
    case QEvent::Shortcut:
        ReleaseMainMenuKeys();
        return false;
    case QEvent::KeyRelease:
        // A later key event may lie at the same address, so after a release the stored one must
        // not be compared any more.
        lastKey = nullptr;
        return false;
    case QEvent::MouseButtonPress:
        LastInputModifiers = static_cast<QMouseEvent*>(e)->modifiers();
        return false;
    case QEvent::Wheel: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != main_ || AppInfo.StartingUp) return false;
        // A control that scrolls itself (the concordant view's grid, a list, a
        // scroll bar) keeps its wheel; the text views take it here.
        if (main_->KeepsOwnWheel(w)) return false;
        // A usual wheel notch is 120 units and finer devices send less, so wheelSum_ carries the
        // rest between events. The event is eaten even when it makes no full step yet; otherwise
        // the widget would scroll by it as well.
        const int steps = TakeWheelSteps(wheelSum_, static_cast<QWheelEvent*>(e)->angleDelta().y());
        if (steps != 0) main_->FormMouseWheel(steps);
        e->accept();
        return true;
    }
    case QEvent::WindowActivate: {
        auto* w = qobject_cast<QWidget*>(watched);
        // Leaving out the main window and popups keeps the last tool window remembered while the
        // user works in the main window. ShowToolWindow needs that to choose between raising and
        // closing.
        if (w && w->isWindow() && w != main_ && !(w->windowFlags() & Qt::Popup)) LastActivatedTool = w;
        return false;
    }
    default: return false;
    }
}

// Qt lets a tool window's parent keep its window shortcuts, so the main menu
// bar's Alt+letter would win over (or tie with) the form's own mnemonic. The
// bar counts as disabled while such a key is matched, and only then: it is
// enabled again as the key or its shortcut is delivered.
void TKeyFilter::HoldMainMenuKeys(const QKeyEvent* k) {
    // An earlier hold is ended first: with the bar still disabled by it, the isEnabled test below
    // would return and leave that hold in place.
    ReleaseMainMenuKeys();
    QMenuBar* bar = main_->MenuBar;
    if (!k->modifiers().testFlag(Qt::AltModifier) || !bar || !bar->isEnabled()) return;
    if (MainMenuKeysReach(QApplication::activeWindow(), main_)) return;
    bar->setEnabled(false);
    menuKeysHeld_ = true;
    // Should neither the key nor a shortcut be delivered.
    QTimer::singleShot(0, this, [this] { ReleaseMainMenuKeys(); });
}

void TKeyFilter::ReleaseMainMenuKeys() {
    // Only a bar disabled by HoldMainMenuKeys is enabled again; one that was disabled already is
    // not held and stays as it is.
    if (!menuKeysHeld_) return;
    menuKeysHeld_ = false;
    if (main_->MenuBar) main_->MenuBar->setEnabled(true);
}

bool TKeyFilter::KeyPress(QWidget* receiver, QEvent* e) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int vk = VirtualKey(k->key(), k->modifiers());
    if (vk == 0) return false;
    QWidget* win = receiver->window();
    if (win == main_) {
        if (IsTextInput(receiver) && !PreviewedFromTextInput(vk)) return false;
        // The translations window scrolls by these itself.
        if (MainSeams.TrnKeySink && receiver == MainSeams.TrnKeySink() &&
            (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT))
            return false;
        if (main_->FormKeyDown(vk, k->modifiers()) == 0) {
            e->accept();
            return true;
        }
        return false;
    }
    for (const auto& [w, writeBack] : keyWindows) {
        if (w != win) continue;
        if (vk == VK_F1) {
            // A window may name its own help page.
            const QString topic = w->property("helpTopic").toString();
            main_->ShowHelpTopic(topic.isEmpty() ? std::string("main.html") : topic.toStdString());
            e->accept();
            return true;
        }
        if (IsTextInput(receiver) && !PreviewedFromTextInput(vk)) return false;
        // The window itself is the sender, so Escape closes it and the keys of the key focus do
        // not apply. With writeBack off the command has run, but the window still receives the
        // key.
        const int r = main_->HandleVirtualKey(win, vk, k->modifiers(), true);
        if (writeBack && r == 0) {
            e->accept();
            return true;
        }
        return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The handler

// Commands that show a key in their captions act through the key handler, so
// no key has a second path: they get no shortcut of their own.
void TFrmVLKMain::BuildKeyCommands() {
    struct TKeyCommand {
        const char* Name;
        const char* Caption;
        int Key;
        int Menu;  // index into Menus
        bool Toolbar;
        int SearchPage;  // the search commands: -1 the page shown, 0 translation, 1 interlinear
    };
    static const TKeyCommand commands[] = {
        {"actSearch", "Search...    F3", VK_F3, 4, true, -1},
        {"actSearchInterlinear", "Interlinear", VK_F3, 4, false, 1},
        {"actSearchTranslation", "Translation", VK_F3, 4, false, 0},
        {"actMemo", "Memo    F7", VK_F7, 8, false, -1},
        {"actStrongNote", "Strong note    F8", VK_F8, 8, true, -1},
        {"actBookmark", "Add bookmark    F10", VK_F10, 3, true, -1},
    };
    for (const TKeyCommand& c : commands) {
        QAction* a = MakeAction(c.Name, QString::fromLatin1(c.Caption));
        const int key = c.Key;
        const int page = c.SearchPage;
        connect(a, &QAction::triggered, this, [this, key, page] {
            if (AppInfo.StartingUp) return;
            // The search commands set the form's page and mode and focus its input first.
            if (key == VK_F3) {
                if (page >= 0 && MainSeams.SearchSelectPage) MainSeams.SearchSelectPage(page == 1);
                if (MainSeams.SearchUpdateMode) MainSeams.SearchUpdateMode();
                if (MainSeams.SearchFocusInput) MainSeams.SearchFocusInput();
            }
            HandleVirtualKey(this, key, Qt::NoModifier, true);
        });
        Menus[static_cast<std::size_t>(c.Menu)]->addAction(a);
        if (c.Toolbar) TBXToolbar1->addAction(a);
    }
    // The functions of MainSeams may be set after this runs, so what shows is decided anew
    // whenever one of these menus opens. A toolbar button is the same action and changes with it.
    for (int m : {3, 4, 8}) connect(Menus[static_cast<std::size_t>(m)], &QMenu::aboutToShow, this, [this] { ShowKeyCommandsInUse(); });
    ShowKeyCommandsInUse();
}

// A key command shows once the window it reaches exists.
void TFrmVLKMain::ShowKeyCommandsInUse() {
    const bool search = static_cast<bool>(MainSeams.ShowSearchForm);
    Action("actSearch")->setVisible(search);
    // The search pages of the interlinear text stay hidden in the mode without it.
    for (const char* name : {"actSearchInterlinear", "actSearchTranslation"})
        Action(name)->setVisible(search && !Settings.NonInterlinearMode);
    Action("actMemo")->setVisible(static_cast<bool>(MainSeams.MemoWindow));
    Action("actStrongNote")->setVisible(static_cast<bool>(MainSeams.StrongNoteWindow));
    Action("actBookmark")->setVisible(static_cast<bool>(MainSeams.AddBookmarkEntry));
}

void TFrmVLKMain::InstallKeyFilter() {
    if (keyFilter_) return;
    keyFilter_ = new TKeyFilter(this);
    // On the application object the filter also sees the events of tool windows, not just those of
    // the main window.
    qApp->installEventFilter(keyFilter_);
}

void TFrmVLKMain::RemoveKeyFilter() {
    if (!keyFilter_) return;
    qApp->removeEventFilter(keyFilter_);
    delete keyFilter_;
    keyFilter_ = nullptr;
}

int TFrmVLKMain::FormKeyDown(int vk, Qt::KeyboardModifiers shift) {
    // Answered here because HandleVirtualKey has no case for F1; registered windows get their help
    // in TKeyFilter::KeyPress.
    if (vk == VK_F1) {
        ShowHelpTopic("main.html");
        return 0;
    }
    return HandleVirtualKey(this, vk, shift, true);
}

// For callers that hold a Qt key: the answer is 0 when the key was used, otherwise the Qt key as
// it came in, not its virtual code.
int TFrmVLKMain::HandleKey(QObject* sender, int key, Qt::KeyboardModifiers modifiers, bool keyDown) {
    const int vk = VirtualKey(key, modifiers);
    if (vk == 0) return key;
    // The interlinear window hands on its paint box's keys and its page steps.
    QObject* s = sender;
    // The sender decides which keys apply, and the page keys ask for IntLinWin itself. Without
    // this swap a Page Down from the paint box would match no case.
    if (IntLinWin && (sender == IntLinWin->PaintBox || sender == IntLinWin->ScrollBar)) s = IntLinWin;
    return HandleVirtualKey(s, vk, modifiers, keyDown) == 0 ? 0 : key;
}

// Works in two stages: first the page keys and the keys of the key focus, both for plane 0 only,
// then the commands that do not depend on the plane. A key on which the first stage does not
// return still passes through the second, and one that neither uses up comes back unchanged.
int TFrmVLKMain::HandleVirtualKey(QObject* sender, int key, Qt::KeyboardModifiers shift, bool keyDown) {
    if (!keyDown) return key;
    const bool fromMain = sender == this;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);

    // Page keys count only with the interlinear window as sender. Sent for the main window they
    // come back unused, so the filter lets them go on to the focused widget.
    if (sender == IntLinWin && Shared.Plane == 0 && (key == VK_PRIOR || key == VK_NEXT)) {
        PageKey(key == VK_NEXT);
        return 0;
    }

    if (fromMain && Shared.Plane == 0) {
        ArrowHandled = false;
        const bool on = Focus.KeyFocusOn != 0;
        // In right-to-left text the next word lies to the left. The arrows therefore swap their
        // steps, so that the frame still moves the way the arrow points.
        const bool rtl = IntLin && IntLin->Options.right2left;
        switch (key) {
        case VK_RIGHT:
            ArrowHandled = true;
            if (on) rtl ? StepFocusLeft() : StepFocusRight();
            break;
        case VK_LEFT:
            ArrowHandled = true;
            if (on) rtl ? StepFocusRight() : StepFocusLeft();
            break;
        case VK_UP:
        case VK_DOWN:
            ArrowHandled = true;
            if (on) MoveFocusVertically(key == VK_UP);
            break;
        case VK_RETURN:
            if (on) {
                // Enter stands in for a click on the framed word: the action's cell, line and row
                // and the click frame are filled from the key focus before the action chosen by
                // ClickMode runs.
                ActionCell = FocusCell;
                ActionLine = static_cast<std::uint8_t>(FocusLine);
                ActionRow = static_cast<std::uint8_t>(FocusRow);
                TFocusFrame& f = Focus.ClickFrame;
                f.WordPos = LayoutCells[0][std::clamp<std::int32_t>(FocusCell, 0, LayoutCellCount - 1)].WordPos;
                f.Plane = Shared.Plane;
                f.BitmapCanvas = &IntLinWin->PaintBox->Image();
                f.ScreenCanvas = IntLinWin->PaintBox;
                ActionCode = ClickActions[ClickMode];
                ExecuteAction();
            }
            break;
        case VK_DELETE:
            if (Shared.LinkMode) {
                if (ctrl) {
                    // Every link of the current verse of the translations window's column.
                    const int c = std::clamp(MainSeams.TrnFocusColumn ? MainSeams.TrnFocusColumn() : 1, 1, 10);
                    const TtrnNote& column = TrnNotes[2][c];
                    if (column.Kind == 'T')
                        if (TTxtLink* links = LinksOfSlot(column.TrnNo)) links->ClearVerseSpans();
                } else {
                    Shared.DeleteLink();
                }
                Shared.LinkChanged = 1;
                Shared.RepaintLinkedViews();
            }
            break;
        case VK_OEM_2:
            // The slash is used up even while the window is hidden, though nothing toggles then.
            if (IntLinWin->isVisible()) ToggleKeyFocus();
            return 0;
        default: break;
        }
        // With the key focus off an arrow goes on to the focused widget. Return and Delete leave
        // ArrowHandled false, so they come back as unused even after they acted.
        if (Focus.KeyFocusOn && ArrowHandled) return 0;
    }

    switch (key) {
    case VK_SPACE:
        if (fromMain) {
            Docks->SelectLayout(Settings.DpanelMode, true);
            return 0;
        }
        break;
    case VK_ADD:
    case VK_OEM_PLUS:
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
    case VK_0:
    case VK_NUMPAD0: {
        if (!ctrl) break;
        // Gives the new zoom, not the difference: from 4 the keys lead to 6, to 2, or with the
        // digit 0 back to 0.
        auto next = [key](int step) {
            if (key == VK_ADD || key == VK_OEM_PLUS) return step + 2;
            if (key == VK_SUBTRACT || key == VK_OEM_MINUS) return step - 2;
            return 0;
        };
        QWidget* f = QApplication::focusWidget();
        auto is = [f](const std::function<QWidget*()>& seam) { return f && seam && seam() == f; };
        // The focused widget picks the zoom. The interlinear text, the results and the
        // translations share ZoomStep, while the concordant view has a zoom of its own. With the
        // focus elsewhere the key comes back unused.
        if (f && (f == IntLinWin->PaintBox || is(MainSeams.ResultsGrid) || is(MainSeams.TrnPaintBox) ||
                  is(MainSeams.TrnKeySink))) {
            ApplyZoom(next(ZoomStep));
            return 0;
        }
        if (is(MainSeams.ConcViewGrid)) {
            if (MainSeams.ConcViewApplyZoom)
                MainSeams.ConcViewApplyZoom(next(MainSeams.ConcViewZoom ? MainSeams.ConcViewZoom() : 0));
            return 0;
        }
        break;
    }
    case VK_ESCAPE:
        if (!fromMain) {
            auto* w = qobject_cast<QWidget*>(sender);
            // Only a sender that is a window of its own is closed, and the main window never by
            // this key.
            if (w && w->isWindow()) w->close();
        } else {
            ForceForeground();
            if (MainSeams.RaiseRequester) MainSeams.RaiseRequester();
        }
        return 0;
    case VK_F3:
        // A form not yet visible gets its mode and input focus before ShowSearchForm, so it comes
        // up ready for typing. ShowSearchForm is called in both cases and has to come last.
        if (MainSeams.SearchFormVisible && MainSeams.SearchFormVisible()) {
            if (MainSeams.HideSearchText) MainSeams.HideSearchText();
        } else {
            if (MainSeams.SearchUpdateMode) MainSeams.SearchUpdateMode();
            if (MainSeams.SearchFocusInput) MainSeams.SearchFocusInput();
        }
        if (MainSeams.ShowSearchForm) MainSeams.ShowSearchForm();
        return 0;
    case VK_F7:
        ShowToolWindow(MainSeams.MemoWindow ? MainSeams.MemoWindow() : nullptr);
        return 0;
    case VK_F8:
        ShowToolWindow(MainSeams.StrongNoteWindow ? MainSeams.StrongNoteWindow() : nullptr);
        return 0;
    case VK_F10:
        BookmarkKey();
        return 0;
    default: break;
    }
    return key;
}

// Moves CurrentPos by about a page, then goes to the verse found there or, when one verse fills
// the page, only refreshes the window at the new row.
void TFrmVLKMain::PageKey(bool down) {
    if (!IntLin || AppInfo.StartingUp) return;
    std::int32_t pos = CurrentPos;
    bool byRow = false;
    if (down) {
        if (CurrentPos >= IntLin->StreamLast) return;
        // RowStarts[k] is where row k + 1 began; a single row pages to the row after it.
        const std::int32_t rows = std::min(RowCount, MaxRowStarts);
        if (rows < 1) return;
        // With 5 rows the last one began at RowStarts[4], and RowStarts[5] is where the laid-out
        // text ends. With a single row RowStarts[0] would be the page's own start and give no
        // move, so RowStarts[1] is taken.
        const std::int32_t lastRow = rows >= 2 ? RowStarts[rows - 1] : RowStarts[rows];
        const TPageDownStep step = PageDownStep(IntLin->Stream, IntLin->StreamLast, CurrentPos, lastRow, RowStarts[rows]);
        // With the text's end on the page there is nothing below to page to within a verse.
        if (step.Pos == CurrentPos || (step.ByRow && IntLinWin->TextEndShown)) return;
        pos = step.Pos;
        byRow = step.ByRow;
    } else {
        // Paging up is an estimate: half of LastCell[0] back, but not below 1. With LastCell[0] at
        // 120, position 500 leads to 440 and position 30 to 1; the verse that holds the position
        // is then shown.
        pos = std::max<std::int32_t>(1, CurrentPos - LastCell[0] / 2);
    }
    CurrentPos = pos;
    TVerseRef ref;
    PosToRefNoVerse(0, pos, ref);
    std::int32_t start = pos;
    IntLin->VerseStartBefore(start, ref);
    if (byRow) {
        // One verse fills the page: the page moves on by rows within it.
        CurrentRef = ref;
        IntLinWin->PassageRef = ref;
        IntLinWin->ResetScroll();
        IntLinWin->Refresh(2);
        return;
    }
    CurrentRef = ref;
    GotoPosition(CurrentRef, 3, true, true);
}

// Chooses a word first, whether the key focus is going on or off, and then flips it. The key frame
// and the hover frame take turns: the one that gives way is erased, so two words are not framed at
// once.
void TFrmVLKMain::ToggleKeyFocus() {
    tpaintboxX* box = IntLinWin->PaintBox;
    Focus.SetCanvases(&box->Image(), box);
    for (TFocusFrame* f : {&Focus.KeyFrame, &Focus.HoverFrame, &Focus.ClickFrame}) {
        f->BitmapCanvas = &box->Image();
        f->ScreenCanvas = box;
        f->Plane = 0;
    }
    box->setFocus(Qt::OtherFocusReason);
    int line = -1, cell = 0;
    if (Focus.HitTest(IntLinWin->Area.ViewPoint, 0, line, cell) && Shared.IsPointerCell(0, cell)) {
        Shared.CurCell = cell;
        Shared.CurLine = line;
    } else {
        Shared.CurCell = 1;
        Shared.CurLine = std::max(Shared.CurLine, 1);
    }
    ActionCode = ClickActions[ClickMode];
    FocusCell = Shared.CurCell;
    FocusRow = std::clamp(Shared.CurLine, 0, 20);
    // FocusRow counts the rows on screen, FocusLine is the line shown in that row. The clamp to 0
    // to 20 above comes first because the row is used as an index here.
    FocusLine = IntLin ? IntLin->Lines.Layout.VisibleLines[FocusRow].Line : 0;
    Focus.KeyFocusOn = Focus.KeyFocusOn ? 0 : 1;
    ArrowHandled = Focus.KeyFocusOn != 0;
    if (Focus.KeyFocusOn) {
        Focus.KeyFrame.WordPos = LayoutCells[0][std::clamp<std::int32_t>(FocusCell, 0, LayoutCellCount - 1)].WordPos;
        // Both frames start on the same word, so no older word is left over from the last time the
        // key focus was on.
        Focus.KeyFramePrev.WordPos = Focus.KeyFrame.WordPos;
        FocusStartPos = CurrentPos;
        Focus.EraseHover();
        Focus.HoverFrame.Enabled = 0;
        Focus.KeyFrame.Enabled = 1;
        Focus.KeyFrame.EraseFirst = 0;
        Focus.KeyFrame.DrawNow = 1;
    } else {
        Focus.HoverFrame.Enabled = 1;
        Focus.EraseKeyFrame();
        Focus.KeyFrame.DrawNow = 0;
    }
    Focus.TrackFocusRow();
}

void TFrmVLKMain::StepFocusRight() {
    // The frame is erased at its old word and disabled while the focus moves and the rows may
    // scroll; it is enabled again only at the end, when FocusCell is settled.
    Focus.EraseKeyFrame();
    Focus.KeyFrame.Enabled = 0;
    const bool left = Focus.StepRight() != 0;
    const TLayoutCell& c = LayoutCells[0][std::clamp<std::int32_t>(FocusCell, 0, LayoutCellCount - 1)];
    // Scrolls when the step ran out of the laid-out cells or the new cell is cut off at the
    // bottom. With Y at 380, a cell height of 40 and a box 410 high, 420 is past the edge, so a
    // row scrolls in.
    if (left || c.Y + Shared.CellHeight >= IntLinWin->PaintBox->height()) {
        // The row scrolls in; the frame follows its word when the rows are laid out again.
        Focus.EraseHover();
        if (!IntLinWin->TextEndShown) IntLinWin->LineDown(false);
    }
    Focus.KeyFrame.Enabled = 1;
    Focus.KeyFrame.EraseFirst = 0;
    Focus.KeyFrame.DrawNow = 1;
    Focus.TrackFocusRow();
}

void TFrmVLKMain::StepFocusLeft() {
    Focus.EraseKeyFrame();
    Focus.KeyFrame.Enabled = 0;
    const bool left = Focus.StepLeft() != 0;
    const TLayoutCell& c = LayoutCells[0][std::clamp<std::int32_t>(FocusCell, 0, LayoutCellCount - 1)];
    // The mirror of StepFocusRight: here a cell with a negative Y is cut off at the top, and a row
    // is scrolled in from above.
    if (left || c.Y < 0) {
        Focus.EraseHover();
        IntLinWin->LineUp(false);
    }
    if (left) {
        // Set after LineUp, so the start is CurrentPos as the scroll leaves it, with the focus on
        // cell 0.
        FocusStartPos = CurrentPos;
        FocusCell = 0;
    }
    Focus.KeyFrame.Enabled = 1;
    Focus.KeyFrame.EraseFirst = 0;
    Focus.KeyFrame.DrawNow = 1;
    Focus.TrackFocusRow();
}

void TFrmVLKMain::MoveFocusVertically(bool up) {
    if (up)
        Focus.MoveUp();
    else
        Focus.MoveDown();
    // Unlike the sideways steps, the old frame is erased after the move. This method scrolls only
    // on the way up, when the new cell lies above the box.
    Focus.EraseKeyFrame();
    if (up) {
        const TLayoutCell& c = LayoutCells[0][std::clamp<std::int32_t>(FocusCell, 0, LayoutCellCount - 1)];
        if (c.Y < 0) {
            Focus.EraseHover();
            int pos = 0;
            IntLinWin->ScrollBarScroll(scLineUp, pos);
        }
    }
    Focus.KeyFrame.EraseFirst = 0;
    Focus.KeyFrame.DrawNow = 1;
    Focus.TrackFocusRow();
}

// Chooses the verse to mark: the one at the top position of the interlinear text when its paint
// box has the focus, else the top verse of the translations, else CurrentRef as it is. CurrentRef
// and the chosen reference are set before the entry is added.
void TFrmVLKMain::BookmarkKey() {
    TVerseRef ref = CurrentRef;
    if (QApplication::focusWidget() == IntLinWin->PaintBox) {
        std::int32_t pos = CurrentPos;
        PosToRefNoVerse(0, pos, ref);
        if (IntLin) IntLin->VerseStartBefore(pos, ref);
    } else if (MainSeams.TrnTopRef) {
        ref = MainSeams.TrnTopRef();
    }
    CurrentRef = ref;
    if (MainSeams.SetChosenRef) MainSeams.SetChosenRef(ref);
    if (MainSeams.AddBookmarkEntry) MainSeams.AddBookmarkEntry(true);
}

void TFrmVLKMain::ShowToolWindow(QWidget* form) {
    if (!form) return;
    // Makes the key a switch. Pressed for the tool window activated last, it closes it; if another
    // tool was activated since, or the form is hidden or minimised, it brings the form up instead.
    const bool last = LastActivatedTool == form;
    if (form->isHidden() || !last || form->isMinimized()) {
        // Clears only the minimised flag, so a maximised form comes back maximised.
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        form->show();
        form->raise();
        form->activateWindow();
        // Noted at once, without waiting for the activation event, so the next press finds the
        // form as the last one and closes it.
        LastActivatedTool = form;
    } else {
        form->close();
    }
}

bool TFrmVLKMain::KeepsOwnWheel(const QWidget* w) const {
    const auto is = [](const std::function<QWidget*()>& seam, const QWidget* p) { return seam && seam() == p; };
    // The text views with their own scroll bars, and the results grid, take it here.
    for (const QWidget* p = w; p && p != this; p = p->parentWidget())
        if (p == IntLinWin || p == TrnNoteWin || is(MainSeams.ResultsGrid, p)) return false;
    // Has to follow the walk above: a scroll area inside one of those views would otherwise claim
    // the wheel. Both walks end at the main window, which is not tested itself.
    for (const QWidget* p = w; p && p != this; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QAbstractSlider*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

// Positive steps scroll up. The focused view scrolls, not the one under the pointer, with one call
// for each notch.
void TFrmVLKMain::FormMouseWheel(int steps) {
    if (steps == 0 || AppInfo.StartingUp) return;
    if (MainSeams.TrnClearScrolledApart) MainSeams.TrnClearScrolledApart();
    QWidget* f = QApplication::focusWidget();
    const bool up = steps > 0;
    const int n = std::abs(steps);
    auto is = [f](const std::function<QWidget*()>& seam) { return f && seam && seam() == f; };
    if (is(MainSeams.ResultsGrid)) {
        if (MainSeams.ResultsScrollLine)
            for (int i = 0; i < n; ++i) MainSeams.ResultsScrollLine(up ? -1 : 1);
        f->setFocus();
    } else if (f && f == IntLinWin->PaintBox) {
        for (int i = 0; i < n; ++i) {
            int pos = 0;
            IntLinWin->ScrollBarScroll(up ? scLineUp : scLineDown, pos);
        }
        // One closing scEndScroll follows the line steps, as at the end of a scroll bar drag.
        int pos = 0;
        IntLinWin->ScrollBarScroll(scEndScroll, pos);
    } else if (is(MainSeams.TrnPaintBox) || is(MainSeams.TrnKeySink)) {
        if (MainSeams.TrnScroll)
            for (int i = 0; i < n; ++i) MainSeams.TrnScroll(up ? 0 : 1);
    }
}

} // namespace vlk
