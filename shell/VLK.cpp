// The program's main block: the whole start-up in one fixed order on the
// user-interface thread, the message loop, and the objects freed after it.
//
// What is easy to get wrong:
// - StartingUp holds from the first step until step 24; the event loop runs
//   only at steps 4, 13 and 23, where every handler returns at once.
// - Each step where a later feature creates its form has its own place below
//   (the CreateAt... functions), so that forms join in the right order.
// - A missing original text ends the program at once, without the exit
//   sequence, and leaves "StartUpMode" as it was read; a failure while
//   creating a form or object leaves it at 1, so the next start offers the
//   reset.
// - One object owns everything created here; the globals point into it and
//   are cleared when it goes, in the reverse order of creation.
#include "platform/core/Notifier.h"
#include "render/UFormPlace.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/DialogServices.h"
#include "platform/qt/SignalClose.h"
#include "render/CHintWindowX.h"
#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UfCellView.h"
#include "render/UfInfo2.h"
#include "render/UfSubList.h"
#include "render/ufDBinfo.h"
#include "render/UTxtBox.h"
#include "render/UTxtDrw.h"
#include "render/UWtext.h"
#include "render/Ufocus.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "search/USearchHost.h"
#include "search/engine/cSearch.h"
#include "search/ufSrchText.h"
#include "shell/UApplySettings.h"
#include "shell/UInstances.h"
#include "shell/ULoadTexts.h"
#include "shell/UMainSettings.h"
#include "shell/UWidgetFormWindow.h"
#include "shell/USettingsStore.h"
#include "shell/UShutDown.h"
#include "shell/UConcView.h"
#include "shell/USearchForms.h"
#include "shell/UStartUp.h"
#include "shell/UfDialogAbort.h"
#include "shell/UfHelpView.h"
#include "shell/UfLngMsg.h"
#include "shell/UActions.h"
#include "shell/UKeys.h"
#include "shell/UMainCommands.h"
#include "shell/UMainSeams.h"
#include "shell/Ufinput.h"
#include "shell/Ufmain.h"
#include "shell/UfmainBackup.h"
#include "shell/UfmainPrint.h"
#include "shell/ufAssistant.h"
#include "shell/ufSelPas.h"
#include "shell/ufSettings.h"
#include "shell/ufSplash.h"
#include "editing/Uprint.h"
#include "editing/cREShare.h"
#include "editing/ufBackup.h"
#include "editing/ufCountRange.h"
#include "editing/ufExport.h"
#include "editing/ufLogView.h"
#include "editing/ufedit.h"
#include "editing/ufpreview.h"
#include "editing/ufprint.h"
#include "editing/UfSnote.h"
#include "search/CCView.h"
#include "store/UEditServices.h"
#include "search/USearchHost.h"
#include "editing/ufTxtLinkE.h"
#include "editing/ufrichedit.h"
#include "tools/ufExtraFunctions.h"
#include "store/CBookRef.h"
#include "store/Cparsing.h"
#include "store/UWordGP.h"
#include "store/UmemoNote.h"
#include "store/Unotes.h"
#include "store/cCalcPos.h"
#include "store/cGndStream.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QProxyStyle>
#include <QTimer>

#include <array>
#include <exception>
#include <memory>
#include <optional>

namespace vlk {

namespace {

// Everything the main block creates, freed in reverse order of declaration.
struct TProgramObjects {
    std::unique_ptr<TFrmVLKsplash> splash;
    std::unique_ptr<TintLin> intLin;
    std::unique_ptr<TGndStream> gndStream;
    std::unique_ptr<TbookRef> bookRef;
    std::unique_ptr<TFrmVLKMain> main;
    // Step 7 and 10
    std::unique_ptr<TfrmSettings> settings;
    std::unique_ptr<TFrmInput> input;
    std::unique_ptr<TFrmSelPas> selPas;
    // CreateMainObjects
    std::unique_ptr<Twtext> wtext;
    std::unique_ptr<Ttxtbox> txtBox;
    std::unique_ptr<TTxtDrw> txtDrw;
    std::unique_ptr<TSearch> search;
    std::unique_ptr<TRenderTxt> renderTxt;
    std::unique_ptr<TREshare> reShare;
    std::array<std::unique_ptr<TCalcpos>, 11> calcPos;
    std::array<std::unique_ptr<TWordGP>, 11> wordGP;
    std::unique_ptr<TTxtLinkSet> textLinks;
    std::unique_ptr<TPrint1> print;
    // Step 12
    std::unique_ptr<TFrmPrint> printDialog;
    // Step 19
    std::unique_ptr<TFrmExImport> exImport;
    // Step 21
    std::unique_ptr<TfrmCellView> cellView;
    std::unique_ptr<TFrmSubList> subList;
    std::unique_ptr<TfrmEdit> edit;
    // Step 25 and after
    std::unique_ptr<TfrmDBinfo> dbInfo;
    std::unique_ptr<TFrmInfo2> info2;
    std::unique_ptr<TFrmDialogAbort> dialogAbort;
    std::unique_ptr<TFrmHelpView> helpView;
    std::unique_ptr<TFrmLngMsg> lngMsg;
    std::unique_ptr<TfrmRichEdit> richEdit;
    // Step 20
    std::unique_ptr<TFrmSNote> sNote;
    std::unique_ptr<TfrmTxtLinkE> txtLinkE;
    std::unique_ptr<TFrmInfo> info;
    std::unique_ptr<TfrmLogView> logView;
    std::unique_ptr<TFrmCountRange> countRange;
    std::unique_ptr<TfrmPreview> preview;
    std::unique_ptr<TfrmBackup> backup;

    ~TProgramObjects() {
        DestroyBackupManager(backup);
        DestroyPrintForms(preview, printDialog, print);
        // The windows go first (they reach the objects below), then the globals are cleared.
        lngMsg.reset();
        delete frmExtraFunctions;  // owned by the main window; clears the global
        DestroyConcordantView();
        MainSeams.EditPrepare = nullptr;
        MainSeams.HideEditingWindows = nullptr;
        MainSeams.SetRangeRef = nullptr;
        ShutDownSeams.CloseWordEditor = nullptr;
        FrmCountRange = nullptr;
        countRange.reset();
        frmLogView = nullptr;
        logView.reset();
        if (edit) UnregisterKeyWindow(edit.get());
        frmEdit = nullptr;
        edit.reset();
        DestroySearchForms();
        MainSeams.InfoShow = nullptr;
        MainSeams.InfoHide = nullptr;
        MainSeams.MemoWindow = nullptr;
        FrmInfo = nullptr;
        info.reset();
        if (richEdit) UnregisterKeyWindow(richEdit.get());
        frmRichEdit = nullptr;
        richEdit.reset();
        MainSeams.StrongNoteWindow = nullptr;
        MainSeams.StrongNoteShowEntry = nullptr;
        MainSeams.StrongNoteApplyZoom = nullptr;
        ShutDownSeams.OfferTextLinks = nullptr;
        ShutDownSeams.SaveTextLinks = nullptr;
        frmTxtLinkE = nullptr;
        txtLinkE.reset();
        CViewStrongNote = {};
        MainSeams.ConcViewShowStrong = nullptr;
        if (sNote) UnregisterKeyWindow(sNote.get());
        FrmSNote = nullptr;
        sNote.reset();
        FrmHelpView = nullptr;
        helpView.reset();
        FrmDialogAbort = nullptr;
        dialogAbort.reset();
        FrmInfo2 = nullptr;
        info2.reset();
        frmDBinfo = nullptr;
        dbInfo.reset();
        FrmSubList = nullptr;
        subList.reset();
        frmCellView = nullptr;
        cellView.reset();
        SearchLaterWindows.ExportSearchResults = nullptr;
        MainSeams.ExportShowTabs = nullptr;
        FrmExImport = nullptr;
        exImport.reset();
        RemoveMainWindows();
        UnregisterFormWindows();
        SaveLayoutSeams.Bookmarks = nullptr;
        MainSeams.ChosenRef = nullptr;
        MainSeams.SetChosenRef = nullptr;
        MainSeams.AddBookmarkEntry = nullptr;
        MainSeams.SettingsDialogVisible = nullptr;
        MainSeams.SettingsRepaintLineGrid = nullptr;
        MainSeams.AddSublinearByName = nullptr;
        MainSeams.SettingsShowTabs = nullptr;
        if (selPas) UnregisterKeyWindow(selPas.get());
        SaveLayoutSeams.StrongFolders = nullptr;
        gfx::SetNameBox(nullptr);
        FrmSelPas = nullptr;
        selPas.reset();
        FrmInput = nullptr;
        input.reset();
        frmSettings = nullptr;
        settings.reset();
        main.reset();
        FrmVLKMain = nullptr;
        SetLoadLog(nullptr);
        TextLinkSet = nullptr;
        textLinks.reset();
        for (int n = 10; n >= 1; --n) {
            WordGP[n] = nullptr;
            CalcPos[n] = nullptr;
        }
        REShare = nullptr;
        RenderTxt = nullptr;
        RegisterSearchEngine(nullptr);
        TxtDrw = nullptr;
        TxtBox = nullptr;
        Wtext = nullptr;
        CalcPos[0] = nullptr;
        BookRef = nullptr;
        GndStream = nullptr;
        IntLin = nullptr;
        FrmVLKsplash = nullptr;
    }
};

// Hints come after a second's rest, the next one at once within half a second.
class THintDelayStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 1000;
        if (hint == SH_ToolTip_FallAsleepDelay) return 500;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

void Progress(TProgramObjects& o, int percent) { o.splash->SetProgress(percent); }

void CreateMainObjects(TProgramObjects& o) {
    o.wtext = std::make_unique<Twtext>();
    Wtext = o.wtext.get();
    o.txtBox = std::make_unique<Ttxtbox>();
    TxtBox = o.txtBox.get();
    o.txtDrw = std::make_unique<TTxtDrw>();
    TxtDrw = o.txtDrw.get();
    o.search = std::make_unique<TSearch>();
    RegisterSearchEngine(o.search.get());
    Parsing = Tparsing();
    ResetFocus();
    // Keyboard focus off, its frame and the click frame enabled.
    Focus.KeyFocusOn = 0;
    Focus.KeyFrame.Enabled = 1;
    Focus.ClickFrame.Enabled = 1;
    o.renderTxt = std::make_unique<TRenderTxt>();
    RenderTxt = o.renderTxt.get();
    o.reShare = std::make_unique<TREshare>();
    REShare = o.reShare.get();
    // Every hint of the program goes through the program's hint window.
    if (!dynamic_cast<THintDelayStyle*>(QApplication::style())) QApplication::setStyle(new THintDelayStyle);
    InstallHintWindow();
    if (THintWindowX* w = AppHintWindow()) w->HintColor = QColor(0xFF, 0xFF, 0xE0);
    CalcPos[0] = IntLin->Calcpos.get();
    for (int n = 1; n <= 10; ++n) {
        o.calcPos[static_cast<std::size_t>(n)] = std::make_unique<TCalcpos>();
        CalcPos[n] = o.calcPos[static_cast<std::size_t>(n)].get();
    }
    for (int n = 1; n <= 10; ++n) {
        o.wordGP[static_cast<std::size_t>(n)] = std::make_unique<TWordGP>();
        WordGP[n] = o.wordGP[static_cast<std::size_t>(n)].get();
        WordGP[n]->TextNo = static_cast<std::uint8_t>(n);
        Notes[n] = Tnotes();
    }
    o.textLinks = std::make_unique<TTxtLinkSet>();
    TextLinkSet = o.textLinks.get();
    ResetTrnNotes();
    ScrolledApart = 0;
    MemoNote = TmemoNote();
    CreatePrintEngine(o.print);
}

// Places where later features create their forms, in the main block's order.
// The settings dialog and its preset list; false when there is no text at all.
bool CreateAtStep7(TProgramObjects& o) {
    o.settings = std::make_unique<TfrmSettings>(o.main.get());
    frmSettings = o.settings.get();
    RegisterFormWindow(7, new WidgetFormWindow(o.settings.get()));
    AddMainWindow(o.settings.get());
    o.input = std::make_unique<TFrmInput>(o.main.get());
    FrmInput = o.input.get();
    gfx::SetNameBox(AskNameWithBox);
    o.settings->BuildPresetList();
    return o.settings->LBorgtexts->count() > 0;
}
// The passage selector.
void CreateAtStep10(TProgramObjects& o) {
    o.selPas = std::make_unique<TFrmSelPas>(o.main.get());
    SelectorTextNo = TranslationCount >= 1 ? 1 : 0;
    RegisterFormWindow(3, new WidgetFormWindow(o.selPas.get()));
    CountShowings(o.selPas.get(), 3);
    // The selector hands its choice to the click-action dispatcher; its keys go to the key handler first.
    o.selPas->ExecuteAction = [] {
        if (!FrmVLKMain) return;
        ActionCode = ClickActions[7];
        FrmVLKMain->ExecuteAction();
    };
    RegisterKeyWindow(o.selPas.get(), true);
    TFrmSelPas* sel = o.selPas.get();
    TfrmSettings* dlg = o.settings.get();
    MainSeams.ChosenRef = [sel] { return sel->ChosenRef; };
    MainSeams.SetChosenRef = [sel](const TVerseRef& r) { sel->ChosenRef = r; };
    MainSeams.AddBookmarkEntry = [sel](bool atTop) { sel->AddBookmarkEntry(atTop); };
    MainSeams.AcceptTypedPassage = [sel](const std::string& text, std::string& why) {
        return sel->AcceptTypedReference(text, &why);
    };
    // Only a passage that is to be shown needs the original text; range ends
    // find their own way round a verse it lacks.
    sel->MissingPassage = [](const TVerseRef& ref) {
        return FrmVLKMain && ClickActions[7] == 22 ? FrmVLKMain->MissingPassageText(ref) : std::string();
    };
    MainSeams.SettingsDialogVisible = [dlg] { return dlg->isVisible(); };
    MainSeams.SettingsRepaintLineGrid = [dlg] { dlg->StringGrid1->viewport()->update(); };
    MainSeams.AddSublinearByName = [](const std::string& name) {
        AddSublinearByName(name);
        return true;
    };
    MainSeams.SettingsShowTabs = [dlg](bool nonInterlinear) {
        dlg->Tabs->setTabVisible(0, !nonInterlinear);
        dlg->Tabs->setTabVisible(1, !nonInterlinear);
    };
    new TMainDialogCommands(*o.main, *o.selPas, *o.settings);
    o.main->LoadPresetByName = [](const std::string& name, bool setTranslations) {
        LoadPresetByName(name, setTranslations);
    };
}
// The print dialog; the settings dialog's line lists.
void CreateAtStep12(TProgramObjects& o) {
    CreatePrintDialog(*o.main, o.printDialog);
    o.settings->SelectTextInList();
    o.settings->SelectMainText();
    o.settings->FillSelectedLines();
    o.settings->UpdateLineActions();
}
void CreateAtStep15() {}  // the search history drop-down and the search form
void CreateAtStep16() {}  // the search-text window
void CreateAtStep17() {}  // the search-results panel
void CreateAtStep18() { CreateConcordantView(); }
// The export/import form, its line list from the settings dialog, and the
// passage ranges, tabs and results-panel item that reach it.
void CreateAtStep19(TProgramObjects& o) {
    // No parent: disabling the main windows during an import must leave this form usable.
    o.exImport = std::make_unique<TFrmExImport>();
    FrmExImport = o.exImport.get();
    PlaceForm(FrmExImport, 12);
    RegisterFormWindow(12, new WidgetFormWindow(FrmExImport));
    FrmExImport->PopupPassageMenu = [](int code, QPoint at) {
        if (!FrmVLKMain || AppInfo.StartingUp) return;
        auto* menu = FrmVLKMain->findChild<QMenu*>(QStringLiteral("pmPassage"));
        if (!menu) return;
        ClickActions[7] = static_cast<std::uint8_t>(code);
        menu->popup(at);
    };
    FrmExImport->ResetPassageTarget = [] {
        if (ClickActions[7] == 24 || ClickActions[7] == 29) ClickActions[7] = 22;
    };
    FrmExImport->RefreshInterlinear = [](int mode) {
        if (FrmVLKMain && FrmVLKMain->IntLinWin) FrmVLKMain->IntLinWin->Refresh(mode);
    };
    o.settings->CopyCheckedLines();
    MainSeams.ExportShowTabs = [](bool nonInterlinear) {
        if (FrmExImport) FrmExImport->ShowTabs(nonInterlinear);
    };
    // The other tools' ranges keep going where they went.
    MainSeams.SetRangeRef = [others = MainSeams.SetRangeRef](int code, const TVerseRef& ref) {
        if ((code == 29 || code == 24) && FrmExImport) FrmExImport->SetRangeRef(code, ref);
        else if (others) others(code, ref);
    };
    SearchLaterWindows.ExportSearchResults = [] {
        if (FrmExImport) FrmExImport->ShowPage(2);
    };
}
// The Strong's note form and its folder menu.
void CreateAtStep20(TProgramObjects& o) {
    o.sNote = std::make_unique<TFrmSNote>(o.main.get());
    FrmSNote = o.sNote.get();
    BuildStrongFolderMenu();
    RegisterKeyWindow(FrmSNote, true);
    AddMainWindow(FrmSNote);
    TFrmSNote* form = FrmSNote;
    MainSeams.StrongNoteWindow = [form]() -> QWidget* { return form; };
    MainSeams.StrongNoteShowEntry = [form](int, std::int32_t entry, std::int32_t choice) {
        form->WordEntry = entry;
        form->StrongChoice = static_cast<std::uint8_t>(choice);
        form->ShowWordEntry();
    };
    MainSeams.StrongNoteApplyZoom = [form](double factor) { form->ApplyZoom(factor); };
    // The concordant view's "StrongNote" and the form's "CV".
    CViewStrongNote.Visible = [form] { return form->isVisible(); };
    CViewStrongNote.SearchText = [form] { return form->Edit2->text().toStdString(); };
    CViewStrongNote.Hide = [form] { form->hide(); };
    CViewStrongNote.ShowEmptied = [form] {
        form->Richedit1->clear();
        form->show();
        QCoreApplication::processEvents();
    };
    CViewStrongNote.LookUp = [form](const std::string& text) {
        const std::uint8_t gate = IntLinRefreshGate;
        IntLinRefreshGate = 0;
        form->Edit2->setText(QString::fromStdString(text));
        IntLinRefreshGate = gate;
        form->LookupInput();
    };
    if (ConcordantView && ConcordantView->spTBXitemSnote) ConcordantView->spTBXitemSnote->setEnabled(true);
    MainSeams.ConcViewShowStrong = [](const std::string& text, const std::string& label) {
        TCView* v = ConcordantView;
        if (!v) return;
        SearchHost->RestoreDockPanel(2, 3);
        v->ClearMarkedRenderings();
        v->ShowWord(StrongLine, text);
        if (v->Edit1) v->Edit1->setText(QString::fromStdString(label));
    };
}
// The word editor and the word lookup join here.
void CreateAtStep21(TProgramObjects& o) {
    o.cellView = std::make_unique<TfrmCellView>();
    frmCellView = o.cellView.get();
    o.subList = std::make_unique<TFrmSubList>();
    FrmSubList = o.subList.get();
    o.edit = std::make_unique<TfrmEdit>(o.main.get());
    frmEdit = o.edit.get();
    RegisterKeyWindow(frmEdit, true);
    AddMainWindow(frmEdit);
    MainSeams.EditPrepare = [] {
        if (frmEdit) frmEdit->Prepare();
    };
    // The word editor opens the first time beside the word it edits.
    SetFirstPlaceNear(frmEdit, [] { return Shared.CellOnScreen(Shared.Plane, Shared.EditCell); });
    ShutDownSeams.CloseWordEditor = [] {
        if (frmEdit) frmEdit->CloseEditor();
    };
}
// The bookmarks and the tool windows' states.
void CreateAtStep22(TProgramObjects& o) {
    if (o.edit) o.edit->hide();
    o.selPas->LoadBookmarks();
    SaveLayoutSeams.Bookmarks = [sel = o.selPas.get()](std::vector<TVerseRef>& marks) {
        marks = sel->BookmarkRefs();
        return true;
    };
    SaveLayoutSeams.StrongFolders = [dlg = o.settings.get()](std::vector<std::pair<std::string, bool>>& folders) {
        folders = dlg->StrongFolderTicks();
        return true;
    };
}
// The window states saved at the last shut-down: the passage selector's
// state, the search-text window and the settings dialog shown when they were.
// Shown once the main window is, so they come up in front of it.
void RestoreToolWindowStates(TProgramObjects& o) {
    switch (WinStateMap[FormStatus[3] & 3]) {
    case TWinState::Minimized: o.selPas->setWindowState(Qt::WindowMinimized); break;
    case TWinState::Maximized: o.selPas->setWindowState(Qt::WindowMaximized); break;
    case TWinState::Normal: break;
    }
    if (FormStatus[4] != 0 && FrmSearchText) FrmSearchText->show();
    if (FormStatus[7] != 0) o.settings->show();
}
// The further forms of the other features join here in their order.
void CreateAtStep25(TProgramObjects& o) {
    o.dbInfo = std::make_unique<TfrmDBinfo>();
    frmDBinfo = o.dbInfo.get();
    o.info2 = std::make_unique<TFrmInfo2>();
    FrmInfo2 = o.info2.get();
    o.dialogAbort = std::make_unique<TFrmDialogAbort>();
    FrmDialogAbort = o.dialogAbort.get();
    o.helpView = std::make_unique<TFrmHelpView>(o.main.get());
    FrmHelpView = o.helpView.get();
    KeepFrameOnScreen(FrmHelpView, true);
    // The main window owns the Assistant.
    TFrmHelp* help = CreateAssistant(o.main.get());
    if (Settings.helpform) help->ShowAtStart();
    // The Memo, owned with the main window's forms and hidden until asked for.
    o.richEdit = std::make_unique<TfrmRichEdit>(o.main.get());
    frmRichEdit = o.richEdit.get();
    AddMainWindow(frmRichEdit);
    RegisterFormWindow(TfrmRichEdit::FormTag, new WidgetFormWindow(frmRichEdit));
    // F7 shows and hides it, also from inside it.
    RegisterKeyWindow(frmRichEdit, true);
    MainSeams.MemoWindow = [] { return static_cast<QWidget*>(frmRichEdit); };
    o.info = std::make_unique<TFrmInfo>(o.main.get());
    FrmInfo = o.info.get();
    CreateFindReplaceDialog();
    // The edit-log viewer and the count-range tool.
    o.logView = std::make_unique<TfrmLogView>(o.main.get());
    frmLogView = o.logView.get();
    // Its first place is beside the main window, narrower where only so it fits there.
    KeepFrameOnScreen(frmLogView, true, TfrmLogView::NarrowestFirstWidth);
    AddMainWindow(frmLogView);
    o.countRange = std::make_unique<TFrmCountRange>(o.main.get());
    FrmCountRange = o.countRange.get();
    AddMainWindow(FrmCountRange);
    MainSeams.HideEditingWindows = [] {
        if (frmEdit) frmEdit->hide();
        if (FrmCountRange) FrmCountRange->hide();
    };
    // The count range takes code 28; the other range fields keep what was there.
    MainSeams.SetRangeRef = [other = MainSeams.SetRangeRef](int code, const TVerseRef& ref) {
        if (code == 28) {
            if (FrmCountRange) FrmCountRange->RangePanel1->SetRef(ref);
        } else if (other) {
            other(code, ref);
        }
    };
    auto selectedLines = [dlg = o.settings.get()] {
        std::vector<std::string> names;
        for (int i = 0; i < dlg->CLBselected->count(); ++i)
            names.push_back(dlg->CLBselected->item(i)->text().toStdString());  // names without extension
        return names;
    };
    AddLogViewCommand(*o.main, selectedLines);
    MainSeams.InfoShow = [](const std::string& text, QPoint at) {
        FrmInfo->SetText(QString::fromStdString(text));
        FrmInfo->move(at);
        FrmInfo->show();
    };
    MainSeams.InfoHide = [] { FrmInfo->hide(); };
    CreatePrintPreview(*o.main, o.preview);
    o.main->ShowKeyCommandsInUse();
    // The text-link editor and its command in the Extra menu.
    o.txtLinkE = std::make_unique<TfrmTxtLinkE>(o.main.get());
    frmTxtLinkE = o.txtLinkE.get();
    AddMainWindow(frmTxtLinkE);
    if (QMenu* extra = o.main->SpTBXSubmenuItem_Extra) {
        QAction* a = extra->addAction(QStringLiteral("Translation Linking"));
        a->setObjectName(QStringLiteral("actTranslationLinking"));
        QObject::connect(a, &QAction::triggered, frmTxtLinkE, [] {
            if (AppInfo.StartingUp || !frmTxtLinkE) return;
            frmTxtLinkE->FillTranslations();
            frmTxtLinkE->show();
            frmTxtLinkE->raise();
        });
    }
    ShutDownSeams.OfferTextLinks = [] { TfrmTxtLinkE::OfferAllChanged(); };
    ShutDownSeams.SaveTextLinks = [] {
        for (int i = 0; TextLinkSet && i < TextLinkSet->FileCount; ++i)
            if (TTxtLink* links = TextLinkSet->LinksAt(i); links && links->Modified) TfrmTxtLinkE::SaveLinks(*links);
    };
    // The maintenance tools and "test" in the Extra menu.
    CreateExtraFunctions(*o.main, selectedLines);
    CreateBackupManager(*o.main, o.backup);
}

void ShowLanguageNotice(TProgramObjects& o) {
    if (AppInfo.NoComplexScript && ReadSkipLngMsg() < 1) o.lngMsg = std::make_unique<TFrmLngMsg>(o.main.get());
}

// The window closes as the user would close it, but nothing asks: while the
// start-up or a preset load runs, the close waits for them.
void CloseWhenIdle() {
    // A signal can arrive before the main window exists (the instance slot is
    // taken first, and events run at step 4): it waits for the window too,
    // and for the event loop that the exit ends.
    if (!FrmVLKMain && !AppInfo.StartingUp) return;
    if (!FrmVLKMain || AppInfo.StartingUp || PresetLoadRunning || !ShutDownSeams.Terminate) {
        QTimer::singleShot(50, [] { CloseWhenIdle(); });
        return;
    }
    FrmVLKMain->close();
}

// The session ends the program. An exit already under way waits on one of
// its questions (the backup offer): that question is closed and the exit
// goes on without asking more.
void CloseForSession() {
    SetSessionEnding();
    if (!ShutDownRunning()) {
        CloseWhenIdle();
        return;
    }
    // Innermost first; one that will not close yet (an upload ending) is left to finish.
    for (int i = 0; i < 8; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) break;
        modal->close();
        if (QApplication::activeModalWidget() == modal) break;
    }
}

} // namespace

int RunProgram() {
    TProgramObjects o;
    QApplication::setQuitOnLastWindowClosed(false);
    // Menus open at once; this process only, nothing to restore.
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    TSignalClose closeOnSignal([] { CloseForSession(); });

    // 1
    std::optional<TFlagScope<std::uint8_t>> startingUp;
    startingUp.emplace(AppInfo.StartingUp, std::uint8_t{1});
    DebugLogOn = false;
    AppInfo.FullName = "Velkor";
    AppInfo.ShortName = "VLK";
    AppInfo.NoticeLine = "Velkor";
    AppInfo.ApplyingSettings = 0;
    AppInfo.Closing = 0;
    SetSessionEnding(false);
    // The upload's credentials are asked for once per run and live only in memory.
    AppInfo.FtpUser.clear();
    AppInfo.FtpPassword.clear();
    // 2
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        bool done = false;
        void Restore() {
            if (!done) QApplication::restoreOverrideCursor();
            done = true;
        }
        ~CursorBack() { Restore(); }
    } cursorBack;
    WinStateMap = {TWinState::Normal, TWinState::Minimized, TWinState::Normal, TWinState::Maximized};

    int readStartUpMode = -1;
    try {
        // 3
        o.splash = std::make_unique<TFrmVLKsplash>();
        FrmVLKsplash = o.splash.get();
        o.splash->StartTiming();
        o.splash->setWindowOpacity(0.0);
        o.splash->show();
        o.splash->repaint();
        o.splash->setWindowOpacity(1.0);
        SetLoadLog(o.splash.get());

        // 4
        QGuiApplication::setApplicationDisplayName(QString::fromStdString(AppInfo.ShortName));
        QGuiApplication::setApplicationDisplayName(QString::fromStdString(NumberInstance()));
        QCoreApplication::processEvents();

        // 5
        o.intLin = std::make_unique<TintLin>();
        IntLin = o.intLin.get();
        CalcPos[0] = IntLin->Calcpos.get();
        o.gndStream = std::make_unique<TGndStream>();
        GndStream = o.gndStream.get();
        o.bookRef = std::make_unique<TbookRef>();
        BookRef = o.bookRef.get();
        // The default places and the clamp follow the screens of the window
        // system the program runs on (a first start writes the default places).
        if (WindowSystemPlacesFrames() && !QGuiApplication::screens().isEmpty()) DesktopRects = DesktopRectsFromScreens();
        if (InitProgram() != TInitResult::Ok) {
            ShowError("The settings folder cannot be created. Program will terminate.");
            InstanceSlot().Release();
            return 1;
        }
        readStartUpMode = AppInfo.StartUpMode;
        Progress(o, 12);

        // 6
        KeepWindowsUnhidden();
        o.main = std::make_unique<TFrmVLKMain>();
        o.main->Docks->FillDockSlots();
        ReadSettings(SettingsStore.Ini());
        // 7
        if (!CreateAtStep7(o)) {
            ClosePresetStore();
            CloseSettingsStore();
            WriteStartUpMode(readStartUpMode);
            InstanceSlot().Release();
            return 1;
        }
        Progress(o, 25);

        // 8
        LoadActivePreset();
        // An export or import that a kill stopped half way is put back before anything reads its files.
        RecoverInterruptedExports(ProgramFolder);
        if (!LoadOriginalText()) {
            ClosePresetStore();
            CloseSettingsStore();
            WriteStartUpMode(readStartUpMode);
            InstanceSlot().Release();
            return 1;
        }
        FindTranslations();
        o.main->RestoreBounds();
        ReadRangesAndFonts(SettingsStore.Ini());
        o.main->IntLinWin->InitFromSettings();
        o.main->TrnNoteWin->ApplyStartSettings();

        // 9
        CreateMainObjects(o);
        Shared.InfoWindows[0] = o.main->IntLinWin->PaintBox;
        // 10
        CreateAtStep10(o);
        Progress(o, 37);

        // 11
        SetupTranslations();
        UpdateStatusCaption();
        ApplyPendingSettings();
        SearchEngine->ResizeHitMap(true);

        // 12
        CreateAtStep12(o);
        ShowStartPassage();
        QGuiApplication::setApplicationDisplayName(QString::fromStdString(SetReadyTitle()));

        // 13
        o.main->SyncViewActions();
        o.main->BuildTranslationMenu();
        QCoreApplication::processEvents();
        AssignTranslationColumns();
        ClampTranslationColumns();

        // 14
        if (Settings.NonInterlinearMode) o.main->Action("actNonInterlinearMode")->trigger();
        o.main->setEnabled(false);

        // 15 - 22
        CreateAtStep15();
        CreateSearchForms(15);
        Progress(o, 50);
        CreateAtStep16();
        CreateSearchForms(16);
        CreateAtStep17();
        CreateSearchForms(17);
        Progress(o, 63);
        CreateAtStep18();
        Progress(o, 75);
        CreateAtStep19(o);
        CreateAtStep20(o);
        Progress(o, 87);
        CreateAtStep21(o);
        CreateSearchForms(21);
        CreateAtStep22(o);
        Progress(o, 100);

        // 23
        CheckComplexScript();
        o.main->FirstDisplay();
        RestoreToolWindowStates(o);
        QCoreApplication::processEvents();

        // 24
        startingUp.reset();
        ClosePresetStore();
        CloseSettingsStore();
        o.splash->StartFade();

        // 25
        CreateAtStep25(o);
        CreateSearchForms(25);

        // 26
        cursorBack.Restore();
        gfx::LoadProgramCursors();

        // 27
        o.main->PendingHistoryRef = Settings.StartPassage[0];
        o.main->TimerAddHistory->start();
        o.main->setEnabled(true);
        o.main->FocusTextView();
    } catch (const std::exception& e) {
        // The next start finds "StartUpMode" 1 and offers the reset.
        ShowError(std::string("Start-up failed: ") + e.what());
        InstanceSlot().Release();
        return 1;
    }

    // 28
    WriteStartUpMode(2);
    // 29
    ShowLanguageNotice(o);

    ShutDownSeams.Terminate = [] { QCoreApplication::quit(); };
    // 30
    const int code = QApplication::exec();
    ShutDownSeams.Terminate = nullptr;
    InstanceSlot().Release();
    return code;
}

} // namespace vlk
