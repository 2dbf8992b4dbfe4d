/*
 * Connects the concordant view to the rest of the program through a host object and a set of
 * function hooks. Creation installs the host, docks and builds the view, then fills the hooks; the
 * find dialog is joined in a later step that needs the view. The hooks look up the global view
 * pointer when they are called instead of capturing it, so they do nothing or give an empty answer
 * once it is null. Destruction empties the hooks before it frees the dialog and the host.
 */
#include "shell/UConcView.h"

#include "search/CCView.h"
#include "search/USearchHost.h"
#include "search/ufCVfindReplace.h"
#include "search/ufSrchText.h"
#include "shell/UDockHost.h"
#include "shell/UMainSeams.h"
#include "shell/UMainSettings.h"
#include "shell/UShutDown.h"
#include "shell/UfDialogAbort.h"
#include "shell/Ufmain.h"

#include <QAction>
#include <QProgressBar>
#include <QCheckBox>
#include <QMenu>

#include <memory>

namespace vlk {

namespace {

// Passes the view's requests on to the main window and the abort dialog. Each request tests that
// its target exists, since the view can outlast or precede them.
class TShellCViewHost : public TCViewHost {
public:
    void SetDockCaption(const std::string& text) override {
        if (!FrmVLKMain || !FrmVLKMain->DPanel_CV) return;
        FrmVLKMain->DPanel_CV->SetCaption(QString::fromStdString(text));
        if (FrmVLKMain->DPanel_CV->CaptionBar) FrmVLKMain->DPanel_CV->CaptionBar->repaint();
    }
    void AbortStart(std::uint32_t timeoutMs) override {
        if (FrmDialogAbort) FrmDialogAbort->Start(timeoutMs);
    }
    // Without the abort dialog the answer is false, so the work simply runs on.
    bool AbortCheck() override { return FrmDialogAbort && FrmDialogAbort->Check(); }
    void AbortHide() override {
        if (FrmDialogAbort) FrmDialogAbort->hide();
    }
    void RunWordAction(int code, const TWordActionRec& rec, QPoint) override {
        if (!FrmVLKMain) return;
        // Code 1 opens the note directly; the other codes share one dispatcher, which takes its
        // arguments in the opposite order.
        if (code == 1)
            FrmVLKMain->ShowWordStrongNote(rec);
        else
            FrmVLKMain->RunWordActionCode(rec, code);
    }
};

std::unique_ptr<TShellCViewHost> host;
std::unique_ptr<TfrmCVfindReplace> dialog;

} // namespace

// Without the main window or its dock panel nothing is created, and the hooks stay as they were.
void CreateConcordantView() {
    if (!FrmVLKMain || !FrmVLKMain->DPanel_CV) return;
    // The host is installed before the view is constructed, so the view has it from the start.
    host = std::make_unique<TShellCViewHost>();
    SetCViewHost(host.get());
    auto* view = new TCView;
    ConcordantView = view;
    FrmVLKMain->DPanel_CV->SetContent(view);
    view->BuildUI();

    SearchLaterWindows.ConcordantSearchAndFill = [](int cell) {
        TCView* v = ConcordantView;
        if (!v || !SearchEngine || !SearchEngine->Query) return;
        v->Query = SearchEngine->Query;
        v->ViewMode = 0;
        v->SearchAndFill(cell);
    };
    SearchLaterWindows.ConcordantShowFromBuffer = [] {
        TCView* v = ConcordantView;
        if (!v || !FrmSearchText) return;
        // This points at the search form's own query and does not copy it, so the origin set on
        // the next line changes the form's query too.
        v->Query = &FrmSearchText->Query;
        v->Query->QueryOptionBlock.QueryOrigin = 2;
        v->ShowFromBuffer();
    };
    SearchLaterWindows.ConcordantPanelMode = [](int target, int state) {
        if (ConcordantView) ConcordantView->PanelMode(target, state);
    };
    MainSeams.ConcViewGrid = []() -> QWidget* { return ConcordantView ? ConcordantView->Grid : nullptr; };
    MainSeams.ConcViewZoom = [] { return ConcordantView ? ConcordantView->ZoomStep : 0; };
    MainSeams.ConcViewApplyZoom = [](int step) {
        if (!ConcordantView) return;
        ConcordantView->ZoomStep = step;
        ConcordantView->ApplyZoom();
    };
    MainSeams.ConcViewShowWord = [](const TWordActionRec& word, const std::string& text,
                                    const std::uint8_t (&variants)[20]) {
        TCView* v = ConcordantView;
        if (!v) return;
        // The panel is brought back first, then the choice is stored in the view, and ShowWord
        // comes last because it works on that state.
        SearchHost->RestoreDockPanel(2, 3);
        v->ViewMode = 2;
        v->ChosenLine = word.Line;
        v->ChosenEntry = word.Word;
        v->ChosenRendering = word.Choice;
        for (int L = 0; L < 20; ++L) v->MarkedRenderings[static_cast<std::size_t>(L)] = variants[L];
        v->ShowWord(word.Line, text);
    };
    MainSeams.ConcViewSendSelection = [] {
        if (ConcordantView) ConcordantView->SendSelectionToResults();
    };
    MainSeams.ConcViewClear = [] {
        if (ConcordantView) ConcordantView->ClearGrids();
    };
    // False means there is no check box to read; the caller's value is then left untouched.
    SaveLayoutSeams.AllRenderings = [](bool& all) {
        if (!ConcordantView || !ConcordantView->CB_AllRen) return false;
        all = ConcordantView->CB_AllRen->isChecked();
        return true;
    };
    ShutDownSeams.SaveCVColumnWidths = [] {
        if (ConcordantView) ConcordantView->SaveColumnWidths();
    };
    // If the export menu is not found by its object name, the action is still connected and works
    // from wherever else it is offered.
    if (QAction* png = FrmVLKMain->Action("act_ExportCVAsPNG")) {
        if (QMenu* exportMenu = FrmVLKMain->findChild<QMenu*>(QStringLiteral("SpTBXSubmenuItem_Export")))
            exportMenu->addAction(png);
        // The main window is the context object, so Qt drops the connection when that window is
        // destroyed.
        QObject::connect(png, &QAction::triggered, FrmVLKMain, [] {
            TCView* v = ConcordantView;
            if (v && v->Grid && FrmVLKMain) FrmVLKMain->actExportCViewAsPNGExecute(*v->Grid, v->ColumnWidths(), v->LineColumns());
        });
    }
}

void CreateFindReplaceDialog() {
    if (!FrmVLKMain || !ConcordantView) return;
    // The unique pointer owns the dialog; the global pointer only refers to it and must be cleared
    // before the dialog is freed.
    dialog = std::make_unique<TfrmCVfindReplace>(FrmVLKMain);
    frmCVfindReplace = dialog.get();
    AddMainWindow(dialog.get());
    TCView* v = ConcordantView;
    // These three hooks live in the view and reach the dialog through the global pointer, so they
    // fall silent once that is null.
    v->PrepareFindFields = [](int line, bool clear) {
        if (frmCVfindReplace) frmCVfindReplace->PrepareFields(line, clear);
    };
    v->ShowFindDialog = [](bool show) {
        if (!frmCVfindReplace) return;
        if (show) {
            frmCVfindReplace->show();
            frmCVfindReplace->raise();
        } else {
            frmCVfindReplace->hide();
        }
    };
    v->FindProgress = [](int percent) {
        if (frmCVfindReplace) frmCVfindReplace->AdvProgressBar1->setValue(percent);
    };
}

// Cuts the links before the objects behind them go: first the view's hooks into the dialog, then
// the dialog, then the program's hooks into the view, and the host last.
void DestroyConcordantView() {
    if (ConcordantView) {
        ConcordantView->PrepareFindFields = nullptr;
        ConcordantView->ShowFindDialog = nullptr;
        ConcordantView->FindProgress = nullptr;
    }
    frmCVfindReplace = nullptr;
    dialog.reset();
    SearchLaterWindows.ConcordantSearchAndFill = nullptr;
    SearchLaterWindows.ConcordantShowFromBuffer = nullptr;
    SearchLaterWindows.ConcordantPanelMode = nullptr;
    MainSeams.ConcViewGrid = nullptr;
    MainSeams.ConcViewZoom = nullptr;
    MainSeams.ConcViewApplyZoom = nullptr;
    MainSeams.ConcViewShowWord = nullptr;
    MainSeams.ConcViewSendSelection = nullptr;
    MainSeams.ConcViewClear = nullptr;
    SaveLayoutSeams.AllRenderings = nullptr;
    ShutDownSeams.SaveCVColumnWidths = nullptr;
    // The registered pointer is cleared before the host is freed, so that it does not dangle.
    SetCViewHost(nullptr);
    host.reset();
    ConcordantView = nullptr; // the dock panel owns and frees the widget
}

} // namespace vlk
