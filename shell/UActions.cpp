/*
 * Turns clicks and menu picks into action codes and runs them. A row of ClickActionSets is applied
 * to the globals for its mode, ExecuteClickAction or ClickActionSetExecute takes the code for the
 * current ClickMode, and ExecuteAction carries it out on ActionCell and ActionLine. Search and
 * concordant view codes first open a cell pop-up there; the word picked comes back through
 * RunWordAction, which uses the remembered popupWordAction. Other windows are reached through
 * MainSeams, whose callbacks may be unset and are tested before each call.
 */
#include "shell/UActions.h"

#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/UTxtDrw.h"
#include "render/UfCellView.h"
#include "render/UfSubList.h"
#include "render/Ufocus.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "shell/UKeys.h"
#include "shell/UMainSeams.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "shell/ufAssistant.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <optional>

namespace vlk {

TMainSeams MainSeams;

std::uint8_t ActionCode = NoAction;
std::uint8_t PendingWordAction = 1;
BoundedArray<std::int32_t, 0, 7> ClickActionCursor{};
BoundedArray<std::uint8_t, 0, 7> ClickActionHelpSlot{};
TGrayTagStart GrayTagStart;

namespace {

// The word action a pick in the All Cell View runs, by the action that opened it.
std::int32_t popupWordAction = -1;

constexpr const char* kSetGray = "[Setting Non Edited Fields Tag Mode => make gray]";
constexpr const char* kResetGray = "[Resetting Non Edited Fields Tag Mode => make white]";

} // namespace

// Rows are referred to by position: BuildActionCommands lists the menu order as indexes, so moving
// a row changes what those indexes mean. A PendingWord of -1 leaves PendingWordAction as it was.
const TClickActionSet ClickActionSets[ClickActionSetCount] = {
    {"SetGndMemo", "Strong&Notes", 0, 1, 2, 10, 1, 1},
    {"SetGndSearch", "&Search", 0, 2, 6, 11, 2, 2},
    {"SetGndSearchPlus", "Search +", 0, 3, 7, 12, 3, 6},
    {"SetGndConcView", "Concordant View", 0, 5, 1, 14, 6, 7},
    {"SetGndWordList", "&WordList", 0, 4, 4, 13, 4, 3},
    {"SetIntSubList", "Interlinear &Edit", 1, 0, 5, 16, -1, 1},
    {"SetIntSearch", "&Search", 1, 2, 6, 15, -1, 2},
    {"SetIntSearchPlus", "Search +", 1, 3, 7, 12, -1, 4},
};

// Finds the row for a mode and its stored choice, giving -1 when none fits; SetClickActionSet then
// changes nothing.
int ClickActionSetFor(int mode, int stored) {
    for (int i = 0; i < ClickActionSetCount; ++i)
        if (ClickActionSets[i].Mode == mode && ClickActionSets[i].Stored == stored) return i;
    return -1;
}

void ApplyClickActionSet(int set) {
    if (set < 0 || set >= ClickActionSetCount) return;
    const TClickActionSet& s = ClickActionSets[set];
    ClickActions[s.Mode] = s.Action;
    ClickActionCursor[s.Mode] = s.Cursor;
    ClickActionHelpSlot[s.Mode] = s.HelpSlot;
    if (s.PendingWord >= 0) PendingWordAction = static_cast<std::uint8_t>(s.PendingWord);
    (s.Mode == 0 ? Gndmode : Intmode) = s.Stored;
}

void ResetActionGlobals() {
    ActionCode = NoAction;
    PendingWordAction = 1;
    ClickActionCursor.Fill(0);
    ClickActionHelpSlot.Fill(0);
    GrayTagStart = {};
    popupWordAction = -1;
}

// ---------------------------------------------------------------------------
// Menus

void TFrmVLKMain::BuildActionCommands() {
    PopupMenuGnd = new QMenu(this);
    PopupMenuGnd->setObjectName(QStringLiteral("PopupMenuGnd"));
    PopupMenuInt = new QMenu(this);
    PopupMenuInt->setObjectName(QStringLiteral("PopupMenuInt"));
    // Action groups are exclusive by default, so each mode keeps one checked entry. The same
    // QAction sits in the pop-up menu and the submenu, and its check mark shows in both.
    auto* gndGroup = new QActionGroup(this);
    auto* intGroup = new QActionGroup(this);
    QMenu* gndItems = MenuInterlinear->addMenu(QStringLiteral("Click on original word"));
    QMenu* intItems = MenuInterlinear->addMenu(QStringLiteral("Click on sublinear word"));
    // The original-text menu in its own order.
    for (int i : {3, 1, 2, 0, 4, 5, 6, 7}) {
        const TClickActionSet& s = ClickActionSets[i];
        QAction* a = MakeAction(s.Name, QString::fromLatin1(s.Caption), true);
        (s.Mode == 0 ? gndGroup : intGroup)->addAction(a);
        (s.Mode == 0 ? PopupMenuGnd : PopupMenuInt)->addAction(a);
        (s.Mode == 0 ? gndItems : intItems)->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { ClickActionSetExecute(i); });
    }
    Shared.Hooks.SetClickMode = [](int mode) {
        if (mode >= 0 && mode <= 7) ClickMode = static_cast<std::uint8_t>(mode);
    };
    // A mode outside 0 to 7 gets the default info, since the two arrays it would index have just
    // those eight places.
    Shared.Hooks.ClickAction = [](int mode) {
        TClickActionInfo info;
        if (mode < 0 || mode > 7) return info;
        info.Cursor = ClickActionCursor[mode];
        info.HelpSlot = ClickActionHelpSlot[mode];
        return info;
    };
}

void TFrmVLKMain::SetClickActionSet(int set) {
    ApplyClickActionSet(set);
    if (set < 0 || set >= ClickActionSetCount) return;
    // setChecked emits toggled but not triggered, so marking the entry does not run
    // ClickActionSetExecute again.
    if (QAction* a = Action(ClickActionSets[set].Name)) a->setChecked(true);
}

void TFrmVLKMain::ApplyClickModes() {
    SetClickActionSet(ClickActionSetFor(1, Intmode));
    SetClickActionSet(ClickActionSetFor(0, Gndmode));
}

void TFrmVLKMain::ClickActionSetExecute(int set) {
    SetClickActionSet(set);
    if (AppInfo.StartingUp) return;
    ActionCode = ClickActions[ClickMode];
    const TClickActionSet& s = ClickActionSets[set];
    // Search and the concordant view from the original-text menu over a word
    // picked in the All Cell View run that pick.
    if (s.Mode == 0 && (s.Action == 2 || s.Action == 5) && menuFromCellView_ && frmCellView &&
        frmCellView->isVisible()) {
        // Cleared first so that the next menu choice takes the ordinary way through ExecuteAction.
        menuFromCellView_ = false;
        RunWordActionCode(menuRec_, ActionCode);
        if (ShowAllCellViewChecked())
            frmCellView->FormSetbounds();
        else
            frmCellView->hide();
        if (FrmSubList) FrmSubList->hide();
        return;
    }
    menuFromCellView_ = false;
    ExecuteAction();
}

void TFrmVLKMain::PopupWordActionMenu(const TWordActionRec& rec, QPoint globalPos) {
    if (AppInfo.StartingUp) return;
    // popup returns at once, so the word is kept here until ClickActionSetExecute runs for the
    // chosen entry.
    menuRec_ = rec;
    menuFromCellView_ = true;
    (ClickMode == 0 ? PopupMenuGnd : PopupMenuInt)->popup(globalPos);
}

// ---------------------------------------------------------------------------
// The dispatcher

void TFrmVLKMain::ExecuteClickAction() {
    if (AppInfo.StartingUp) return;
    ActionCode = ClickActions[ClickMode];
    ExecuteAction();
}

void TFrmVLKMain::ExecuteAction() {
    if (AppInfo.StartingUp || ActionCode == NoAction) return;
    // The interlinear window may redraw again whatever the action did.
    struct GateBack {
        ~GateBack() { IntLinRefreshGate = 1; }
    } gate;
    const bool shift = LastInputModifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = LastInputModifiers.testFlag(Qt::ControlModifier);
    const int plane = std::clamp<int>(Shared.Plane, 0, LayoutPlaneCount - 1);
    switch (ActionCode) {
    case 0: {
        if (shift) {
            GrayTagStep(ctrl);
            break;
        }
        if (MainSeams.SettingsDialogVisible && MainSeams.SettingsDialogVisible()) break;
        if (MainSeams.EditSetBatchIndex) MainSeams.EditSetBatchIndex();
        if (!IntLin || ActionCell < 0 || ActionCell >= LastCell[plane] || ActionLine == 0 ||
            ActionLine >= IntLin->Lines.Count())
            break;
        const TLayoutCell& c = LayoutCells[plane][ActionCell];
        Shared.EditWordPos = c.WordPos;
        Shared.EditCell = ActionCell;
        Shared.EditLine = ActionLine;
        Shared.EditWordCode = c.Code;
        Shared.EditChoice = c.Choice[ActionLine];
        EditTarget = {c.WordPos, ActionLine, c.Code, c.Choice[ActionLine]};
        EditMode = 0;
        if (MainSeams.EditPrepare) MainSeams.EditPrepare();
        Focus.ClickFrame.Enabled = 1;
        Focus.DrawSelectionFrame();
        break;
    }
    case 1: {
        // With StrongLine 0 the callback gets a chance to add the line by name; the message
        // appears only when that fails or no callback is set. StrongLine is tested again below
        // because adding may change it and it then indexes Choice.
        if (StrongLine == 0 && !(MainSeams.AddSublinearByName && MainSeams.AddSublinearByName("Strong"))) {
            GetNotifier().MessageBox("Strong.wl could not be found.", "", MsgKind::Info);
            HideFocusFrame();
            break;
        }
        if (ActionCell < 0 || ActionCell >= LastCell[plane] || StrongLine < 0 || StrongLine > 19) break;
        const TLayoutCell& c = LayoutCells[plane][ActionCell];
        ShowWordStrongNote({StrongLine, c.Code, c.Choice[StrongLine]});
        Focus.ClickFrame.Enabled = 1;
        Focus.DrawSelectionFrame();
        break;
    }
    case 2:
    case 3:
    case 5:
        // The concordant view is remembered as 6, since the switch for picks in RunWordActionCode
        // has no case 5 and would drop the word.
        popupWordAction = ActionCode == 5 ? 6 : ActionCode;
        // Before any word was clicked (a menu choice right after start) the
        // action cell is no word: there is nothing to pick from.
        if (ActionCell < 0 || ActionCell >= LastCell[plane] || LayoutCells[plane][ActionCell].Kind != ckWord) break;
        ShowCellPopupAt(ActionCell, false);
        break;
    case 22:
        if (MainSeams.ChosenRef) GotoPosition(MainSeams.ChosenRef(), 2, true, true);
        break;
    case 23:
    case 24:
    case 27:
    case 28:
    case 29:
        if (MainSeams.ChosenRef && MainSeams.SetRangeRef) MainSeams.SetRangeRef(ActionCode, MainSeams.ChosenRef());
        break;
    default: break;
    }
}

// Works in two calls: the first remembers one end of a range, the second applies the change to the
// laid-out words between and clears the mark. The second call's set decides: true gives each of
// these words NoChoice, false turns only the NoChoice ones back to 0. The first call's set merely
// picks the message.
void TFrmVLKMain::GrayTagStep(bool set) {
    if (!IntLin) return;
    const int plane = std::clamp<int>(Shared.Plane, 0, LayoutPlaneCount - 1);
    const int line = ActionLine;
    // As the plain edit: never the original-text line, nothing past the loaded lines.
    if (line == 0 || line >= IntLin->Lines.Count() || line > 19 || ActionCell < 0 || ActionCell >= LastCell[plane])
        return;
    const TLayoutCell& clicked = LayoutCells[plane][ActionCell];
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    if (!GrayTagStart.Pending) {
        GrayTagStart = {true, clicked.WordPos, plane, line};
        if (MainSeams.InfoShow) MainSeams.InfoShow(set ? kSetGray : kResetGray, corner);
        return;
    }
    const TGrayTagStart start = GrayTagStart;
    // The mark is dropped before the range is tested, so a second click that fails the test leaves
    // no half-open range.
    GrayTagStart = {};
    // The ends may come in either order: clicks at 120 and then 115 give the range 115 to 120.
    const std::int32_t lo = std::min(start.WordPos, clicked.WordPos);
    const std::int32_t hi = std::max(start.WordPos, clicked.WordPos);
    bool startShown = false;
    for (int i = 0; i < LastCell[plane]; ++i)
        if (LayoutCells[plane][i].Kind == ckWord && LayoutCells[plane][i].WordPos == start.WordPos) startShown = true;
    // Only laid-out cells are changed, so the start word must still be among them, on the same
    // line and plane; otherwise just part of the range would be reached.
    if (start.Line == line && start.Plane == plane && startShown) {
        // The range's choices, their save and log lines under the text folder's
        // lock, over what other running copies saved; the log follows the file.
        std::optional<TTextFolderLock> folder(std::in_place, *IntLin);
        std::optional<TEditLogHold> held(std::in_place, *IntLin, TEditLogHold::OnEnd::Drop);
        std::vector<std::uint8_t>& choices = IntLin->Choices[line];
        for (int i = 0; i < LastCell[plane]; ++i) {
            const TLayoutCell& c = LayoutCells[plane][i];
            if (c.Kind != ckWord || c.WordPos < lo || c.WordPos > hi) continue;
            if (c.WordPos < 0 || static_cast<std::size_t>(c.WordPos) >= choices.size()) continue;
            std::uint8_t& choice = choices[static_cast<std::size_t>(c.WordPos)];
            if (!set && choice != NoChoice) continue;
            // Read before choice is overwritten, since choice refers straight into the array and
            // the log line needs the old rendering.
            const std::string former = IntLin->GetSublinearText(line, c.Code, choice);
            choice = set ? static_cast<std::uint8_t>(NoChoice) : 0;
            // Fields: "=", the former rendering, an empty one, the reference.
            IntLin->AppendEditLog(line, c.WordPos, "=", former + "\t\t" + IntLin->PosToRefText(c.WordPos));
        }
        const bool saved = IntLin->SaveChoiceFile(line);
        // The log is committed only once the choices are saved; after a failed save the hold ends
        // without Commit, so no lines are logged for changes that never reached the file.
        const bool logged = saved && held->Commit();
        held.reset();
        folder.reset();
        if (saved) {
            if (!logged)
                GetNotifier().MessageBox("The edit log " + StripExtension(IntLin->Lines.Line(line).FileName) +
                                             ".log could not be written: the choices are saved, but their log lines "
                                             "are missing.",
                                         "Error", MsgKind::Error);
        } else {
            GetNotifier().MessageBox(
                NotSavedText("The renderings", WithTrailingSlash(IntLin->TextDir) + IntLin->Lines.Line(line).FileName + "x"),
                "Error", MsgKind::Error);
        }
        if (MainSeams.InfoShow) MainSeams.InfoShow("Done.", corner);
    }
    if (MainSeams.InfoHide) MainSeams.InfoHide();
    IntLinWin->Refresh(2);
}

// ---------------------------------------------------------------------------
// Word actions

void TFrmVLKMain::RunWordAction(const TWordActionRec& rec) { RunWordActionCode(rec, NoAction); }

// An explicit code comes from the menu route and goes straight to the lower part, where 5 and 6
// both mean the concordant view. For a pick, codes 2 and 3 leave the switch and share the search
// steps below, while the others return inside it.
void TFrmVLKMain::RunWordActionCode(const TWordActionRec& rec, int code) {
    if (AppInfo.StartingUp) return;
    if (code == NoAction) {
        // A pick runs the action that opened the pop-up; a sublinear action set
        // leaves the pending word action to the original-text one.
        code = popupWordAction >= 0 ? popupWordAction : PendingWordAction;
        switch (code) {
        case 1: ShowWordStrongNote(rec); return;
        case 2:
        case 3: break;
        case 6: ShowWordInConcView(rec); return;
        case 7:
            if (MainSeams.ConcViewSendSelection) MainSeams.ConcViewSendSelection();
            return;
        default: return;
        }
    }
    if (code == 2 || code == 3) {
        // The form is shown and filled before its phrase mode is set and the focus given; 2 and 3
        // differ only in the flag passed to SearchSetPhrase.
        if (MainSeams.ShowSearchForm) MainSeams.ShowSearchForm();
        PrepareSearchForWord(rec);
        if (MainSeams.SearchSetPhrase) MainSeams.SearchSetPhrase(code == 3);
        if (MainSeams.SearchFocusInput) MainSeams.SearchFocusInput();
    } else if (code == 5 || code == 6) {
        ShowWordInConcView(rec);
    }
}

// Changes just the code; cursor, help slot and stored mode keep their values, unlike with
// ApplyClickActionSet.
void TFrmVLKMain::SetClickAction(int mode, int code) {
    if (mode < 0 || mode > 7) return;
    ClickActions[mode] = static_cast<std::uint8_t>(code);
}

void TFrmVLKMain::SubListAction(const TWordActionRec& rec) {
    if (AppInfo.StartingUp) return;
    // Goes by the action code last set, not by popupWordAction. A search here runs at once and
    // fills the verse list, whereas RunWordActionCode only prepares the search form.
    if (ActionCode == 2 || ActionCode == 3)
        SearchForWord(rec);
    else if (ActionCode == 5)
        ShowWordInConcView(rec);
}

void TFrmVLKMain::SearchForWord(const TWordActionRec& rec) {
    if (rec.Line < 0) return;
    if (MainSeams.RunWordSearch) MainSeams.RunWordSearch(rec);
    SetSearchListNavigation();
    if (MainSeams.ResultsFillVerseList) MainSeams.ResultsFillVerseList();
    IntLinWin->Refresh(2);
}

void TFrmVLKMain::ShowWordInConcView(const TWordActionRec& rec) {
    if (rec.Word < 1 || !IntLin) return;
    std::uint8_t variants[20] = {};
    const int plane = std::clamp<int>(Shared.Plane, 0, LayoutPlaneCount - 1);
    // The variants stay zero when no valid cell is active, and a line outside 0 to 19 gives an
    // empty text; the word is still handed on.
    if (Shared.IsCellIndexValid(plane, ActionCell)) Shared.GetCellLineVariants(plane, ActionCell, variants);
    const std::string text = rec.Line >= 0 && rec.Line <= 19 ? IntLin->GetSublinearText(rec.Line, rec.Word, rec.Choice) : "";
    if (MainSeams.ConcViewShowWord) MainSeams.ConcViewShowWord(rec, text, variants);
}

void TFrmVLKMain::ShowWordStrongNote(const TWordActionRec& rec) {
    QWidget* w = MainSeams.StrongNoteWindow ? MainSeams.StrongNoteWindow() : nullptr;
    if (w && w->isHidden()) {
        w->show();
        // Lets the newly shown window handle its pending show and layout events before it is asked
        // for the entry.
        QCoreApplication::processEvents();
    }
    if (MainSeams.StrongNoteShowEntry) MainSeams.StrongNoteShowEntry(rec.Line, rec.Word, rec.Choice);
}

void TFrmVLKMain::PrepareSearchForWord(const TWordActionRec& rec) {
    if (!IntLin || rec.Line < 0 || rec.Line > 19) return;
    ActionLine = static_cast<std::uint8_t>(rec.Line);
    std::string text = IntLin->GetSublinearText(rec.Line, rec.Word, rec.Choice);
    if (AppInfo.NoComplexScript && IntLin->Lines.Line(rec.Line).RightToLeft) ReverseUnlessNumeric(text);
    std::u16string wide;
    const TCharMapList& map = IntLin->CharMaps[rec.Line];
    if (map.size() == 256 && RenderTxt) {
        // RenderTxt is shared, so the line's map is swapped in for this one conversion and the
        // former one put back; leaving it would change how later text is converted.
        const TCharMapList* before = RenderTxt->charMap;
        RenderTxt->charMap = &map;
        wide = RenderTxt->CharMapToShown(text);
        RenderTxt->charMap = before;
    } else {
        // The unsigned type matters: byte 0xE1 becomes U+00E1, while a signed char would be
        // widened to 0xFFE1.
        for (unsigned char ch : text) wide.push_back(static_cast<char16_t>(ch));
    }
    if (MainSeams.SearchPrepareWord) MainSeams.SearchPrepareWord(rec, wide);
    QCoreApplication::processEvents();
}

void TFrmVLKMain::ShowCellPopupAt(int cell, bool keepCapture) {
    const int plane = std::clamp<int>(Shared.Plane, 0, LayoutPlaneCount - 1);
    if (!frmCellView || !IntLin || cell < 0 || cell >= LayoutCellCount) return;
    QWidget* box = plane == 0 ? static_cast<QWidget*>(IntLinWin->PaintBox) : Shared.InfoWindows[1];
    if (!box) return;
    const TLayoutCell& c = LayoutCells[plane][cell];
    const TLineLayout& rows = IntLin->Lines.Layout;
    // The pop-up is shifted from the cell's Y by the distance between the clicked row's top and
    // the line's LayoutTop: c.Y 200 with rowTop 36 and lineTop 20 opens at 216. The min calls cap
    // the row at 20 and the line at the last one loaded.
    const int rowTop = rows.VisibleLines[std::min<int>(ActionRow, 20)].Top;
    const int lineTop = IntLin->Lines.Line(std::min<int>(ActionLine, IntLin->Lines.Count() - 1)).LayoutTop;
    const QPoint at = box->mapToGlobal(QPoint(c.X, c.Y + rowTop - lineTop));
    if (ShowAllCellViewChecked()) frmCellView->savebounds();
    std::array<std::uint8_t, 20> choices{};
    if (c.WordPos > 0) {
        std::uint8_t v[20] = {};
        Shared.GetCellLineVariants(plane, cell, v);
        std::copy(std::begin(v), std::end(v), choices.begin());
    }
    // A widget still grabbing the mouse would receive the clicks meant for the pop-up, so the grab
    // ends first unless the caller asks to keep it.
    if (!keepCapture && QWidget::mouseGrabber()) QWidget::mouseGrabber()->releaseMouse();
    frmCellView->OpenPopup(at, c.Code, choices, Shared.CellHeight,
                           QString::fromLatin1(AssistantActionText(ClickActionHelpSlot[0])));
}

} // namespace vlk
