/*
 * Builds the search windows and the results panel step by step, ties them to the main window in
 * both directions and takes the windows down again. The search windows reach the main window
 * through a host object; the main window reaches them through callbacks placed in MainSeams and in
 * its own function members. One object, forms, owns the host, the windows and the word list, while
 * the global pointers only refer to the windows, so the callbacks test those pointers when they
 * run. Step 15 has to come first because it creates forms; taking down clears the callbacks before
 * the windows go.
 */
#include "shell/USearchForms.h"

#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "render/UViewHost.h"
#include "search/CCView.h"
#include "search/CSrchResults.h"
#include "search/USearchHost.h"
#include "search/engine/cSearch.h"
#include "search/ufAssist.h"
#include "search/ufHistory.h"
#include "search/ufSearch.h"
#include "search/ufSrchText.h"
#include "search/ufchk.h"
#include "shell/ULoadTexts.h"
#include "shell/UMainSeams.h"
#include "shell/UMainSettings.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"
#include "shell/UDockHost.h"
#include "shell/Ufmain.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"
#include "store/UVerseRef.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>

#include <memory>

namespace vlk {

namespace {

// The main window as the search windows see it.
class TShellSearchHost : public TSearchHost {
public:
    void SetSearchListNavigation() override {
        if (FrmVLKMain) FrmVLKMain->SetSearchListNavigation();
    }
    void SetHistoryNavigation() override {
        if (FrmVLKMain) FrmVLKMain->SetHistoryNavigation();
    }
    void UpdateSearchListButtons() override {
        if (FrmVLKMain) FrmVLKMain->UpdateSearchListButtons();
    }
    void RestoreDockPanel(int slot, int mode) override {
        if (!FrmVLKMain || slot < 1 || slot > 4) return;
        if (DockPanel* p = FrmVLKMain->Docks->DockSlots[slot].Panel; p && !p->isVisible()) p->show();
        FrmVLKMain->Docks->RestoreDockPanel(slot, mode);
    }
    void EnsureDockPanelShown(int slot) override {
        if (FrmVLKMain) FrmVLKMain->Docks->EnsureDockPanelShown(slot);
    }
    bool DockSlotState(int slot) const override {
        if (!FrmVLKMain || slot < 1 || slot > 4) return false;
        const TDockSlot& s = FrmVLKMain->Docks->DockSlots[slot];
        // isVisible is also false while a parent window is hidden, so such a slot counts as not
        // open.
        return s.Panel && s.Panel->isVisible() && !s.Minimized;
    }
    // The interlinear window with its margin, the translations window and the
    // results page: every view that marks hits.
    void RefreshTextPanels() override {
        if (FrmVLKMain) FrmVLKMain->Docks->RefreshTextPanels();
    }
    void RefreshInterlinear(int mode) override {
        if (FrmVLKMain) FrmVLKMain->IntLinWin->Refresh(static_cast<std::uint8_t>(mode));
    }
    void LoadPresetByName(const std::string& name, bool setTranslations) override {
        if (FrmVLKMain && FrmVLKMain->LoadPresetByName && !name.empty())
            FrmVLKMain->LoadPresetByName(name, setTranslations);
    }
    void SetHitCountCaption(const std::string& text) override {
        if (FrmVLKMain) FrmVLKMain->DPanel_SR->SetCaption(QStringLiteral("search results   ") + QString::fromStdString(text));
    }
    void SetHitNumberLabel(const std::string& text) override {
        if (hitNumber) hitNumber->setText(QString::fromStdString(text));
    }
    void SetGotoHitEnabled(bool) override {}
    void BringMainToFront() override {
        if (FrmVLKMain) {
            FrmVLKMain->raise();
            FrmVLKMain->activateWindow();
        }
    }
    // The vlk:: prefix is needed: without it the name finds this member again and the call
    // recurses without end. A line at or past the table's end answers false before the lookup.
    bool LineHasWizard(int line) override { return IntLin && line < IntLin->Lines.Count() && vlk::LineHasWizard(line); }
    bool ShownInNewTestament() const override {
        if (!FrmVLKMain || !CalcPos[0]) return true;
        return InNewTestament(*CalcPos[0], FrmVLKMain->IntLinWin->PassageRef.BookCode.str());
    }
    std::vector<std::string> TranslationNames() const override {
        std::vector<std::string> names;
        // Names are counted from 1 but the result from 0, so translation 1 lands in element 0. At
        // most ten are given.
        for (int n = 1; n <= TranslationCount && n <= 10; ++n) names.push_back(vlk::TranslationNames[n]);
        return names;
    }
    bool ConcCheckChecked() const override { return check && check->isChecked(); }
    void ConcCheckClosed() override {
        // Unticking the action emits toggled, whose handler hides Frmchk; when it is already
        // unticked nothing is emitted, so closing cannot loop.
        if (check) check->setChecked(false);
    }
    std::vector<std::pair<std::string, std::string>> ReadSearchHistory() override {
        std::vector<std::pair<std::string, std::string>> stored;
        if (!SettingsStore.IsOpen()) return stored;
        // An absent key yields an empty value and still gets its entry, so an open store gives
        // kStoredHistoryEntries pairs, keyed "0", "1" and so on.
        for (int k = 0; k < kStoredHistoryEntries; ++k)
            stored.emplace_back(std::to_string(k), SettingsStore.Ini().ReadString("SearchHistory", std::to_string(k), ""));
        return stored;
    }
    void SetMainWindowsEnabled(bool enabled) override { vlk::SetMainWindowsEnabled(enabled); }
    // The passage menu at the pointer; the passage chosen goes to the range (code 27).
    void OpenRangeSelector(TRangePanel*, QPoint globalPos) override { ViewHost->PopupPassageMenu(27, globalPos); }
    // The passage selector serves the main view again once the window is gone
    // (unless another window took it meanwhile).
    void CloseRangeSelector() override {
        if (ClickActions[7] == 27) ViewHost->ResetPassageTarget();
    }

    // Neither pointer owns its object: the label belongs to the results panel's caption bar and
    // the action to the main window. Both stay null until step 17.
    QLabel* hitNumber = nullptr;
    QAction* check = nullptr;
};

// Members are destroyed in reverse order, so the host, declared first, outlives the windows that
// call it.
struct TSearchForms {
    TShellSearchHost host;
    std::unique_ptr<TfrmHistory> history;
    std::unique_ptr<TFrmSearch> search;
    std::unique_ptr<TFrmSearchText> searchText;
    std::unique_ptr<TFrmchk> check;
    std::unique_ptr<TFrmAssist> assist;
    // The one-record list of a word searched from the interlinear window.
    tWLresults wordList;
    // The handler that held SetRangeRef before FillMainSeams replaced it; codes other than 27 are
    // passed on to it, and ClearMainSeams puts it back.
    std::function<void(int, const TVerseRef&)> previousRangeRef;
};
std::unique_ptr<TSearchForms> forms;

void ShowSearchForm() {
    if (!FrmSearch) return;
    FrmSearch->show();
    FrmSearch->raise();
    FrmSearch->activateWindow();
    FrmSearch->FocusInput();
}

// The search engine's own query, kind 6: every occurrence of the word whose
// rendering on its line is the clicked one (any rendering on the original
// line), shown in the results panel.
void RunWordSearch(const TWordActionRec& word) {
    if (!SearchEngine || !IntLin || !forms || word.Line < 0 || word.Line >= IntLin->Lines.Count() || word.Line > 19 ||
        word.Word < 1 || word.Word > 65535)
        return;
    tSrchQuery& q = SearchEngine->OwnQuery;
    TQueryOptionBlock& o = q.QueryOptionBlock;
    // OwnQuery is reused by each word search, so its options are reset before the few needed are
    // set.
    o = TQueryOptionBlock{};
    o.Mode = 1;
    o.TextNo = 0;
    o.FirstLine = static_cast<std::uint8_t>(word.Line);
    o.SelectedCells = 1;
    o.QueryOrigin = 6;
    // From position 1 to the last one of the stream: the whole text, whatever range the user has
    // set elsewhere.
    q.StartPos = 1;
    q.EndPos = IntLin->StreamLast;
    TSearch::ClearQueryTerms(q);
    q.Words.CellCount = 1;
    q.Words.CellFirstLine[0] = static_cast<std::uint8_t>(word.Line);
    // The list lives in forms and not on the stack because the results panel keeps a pointer to it
    // after this function returns.
    tWLresults& lists = forms->wordList;
    // Storage is set up on the first search and used again afterwards, which is why flags, count
    // and record are all cleared below; otherwise the line flag of an earlier word would still be
    // set for this one.
    if (!lists.List(0)) {
        lists.SetRecordCapacity(0, 2);
        lists.SetIndexCapacity(0, kIndexSlots);
    }
    TSrchList& list = lists.At(0);
    lists.ClearLineFlags();
    list.ClearLineFlags();
    list.Count = 0;
    TSrchResultRec& rec = list.Append();
    rec = TSrchResultRec{};
    rec.Entry = static_cast<std::uint16_t>(word.Word);
    rec.RingSize.fill(255);
    list.AllRenderings = word.Line == 0;
    if (word.Line > 0) {
        rec.Rendering[static_cast<std::size_t>(word.Line)] = static_cast<std::uint8_t>(std::clamp(word.Choice, 0, 255));
        lists.LineFlags[static_cast<std::size_t>(word.Line)] = true;
        list.LineFlags[static_cast<std::size_t>(word.Line)] = true;
    }
    lists.ListCount = 1;
    lists.ClearIndex(0);
    lists.BuildIndex(0);
    if (TSrchResults* p = SearchResultsPanel) {
        p->QueryOptionBlock = o;
        p->ScannedLists = &lists;
    }
    SetPanelMode(0, 6);
    // The engine keeps this pointer after the run; it stays valid because OwnQuery belongs to the
    // engine itself.
    SearchEngine->Query = &q;
    SearchEngine->RunSearch(q, lists, false);
    IntLin->HitHighlight = true;
}

// The main window's keys, click actions, zoom and settings reach the search
// windows through its seams.
void FillMainSeams() {
    // To be called once per creation of the forms. A second call without ClearMainSeams would save
    // this function's own SetRangeRef handler as the previous one, and that handler would then
    // call itself for codes other than 27.
    TMainSeams& m = MainSeams;
    m.SearchFormVisible = [] { return FrmSearch && FrmSearch->isVisible(); };
    m.ShowSearchForm = [] { ShowSearchForm(); };
    m.HideSearchText = [] {
        if (FrmSearchText) FrmSearchText->hide();
    };
    m.SearchUpdateMode = [] {
        if (FrmSearch) FrmSearch->UpdateSearchMode();
    };
    m.SearchFocusInput = [] {
        if (FrmSearch) FrmSearch->FocusInput();
    };
    m.SearchSelectPage = [](bool interlinear) {
        if (FrmSearch)
            FrmSearch->PageControl1->setCurrentWidget(interlinear ? FrmSearch->TabInterlinear : FrmSearch->TabTranslation);
    };
    m.SearchRefreshRowHeights = [] {
        if (FrmSearch) FrmSearch->SetRowHeights();
        if (FrmSearchText) FrmSearchText->SetupResultGrids();
    };
    m.SearchSetPhrase = [](bool phrase) {
        // "Search +" asks for the words as a phrase; a plain search keeps the user's choice.
        if (FrmSearch && phrase) {
            FrmSearch->CB_SrchLogicMode->setCurrentIndex(2);
            Settings.SrchLogicMode = 2;
        }
    };
    m.SearchPrepareWord = [](const TWordActionRec& word, const std::u16string& text) {
        TFrmSearch* f = FrmSearch;
        if (!f || !IntLin || word.Line < 0 || word.Line >= IntLin->Lines.Count()) return;
        f->PageControl1->setCurrentWidget(f->TabInterlinear);
        f->UpdateSearchMode();
        f->FocusInput();
        // Old cell texts are cleared first so that the clicked word is the only one left in the
        // grid.
        f->ClearWordCells();
        f->SetCellText(1, word.Line, QString::fromStdU16String(text));
        f->StringGrid1->setCurrentCell(word.Line, 1);
        f->PlaceCellEditor();
    };
    m.RunWordSearch = [](const TWordActionRec& word) { RunWordSearch(word); };
    m.ResultsFillVerseList = [] {
        if (SearchResultsPanel) SearchResultsPanel->FillVerseList();
    };
    m.ResultsApplyZoom = [](double factor) {
        if (SearchResultsPanel) SearchResultsPanel->ApplyZoom(factor);
    };
    m.ResultsGrid = []() -> QWidget* { return SearchResultsPanel ? SearchResultsPanel->AdvStringGrid1 : nullptr; };
    m.ResultsScrollLine = [](int step) {
        // Only the sign of step counts: -5 becomes 0, while 0 and 5 become 1.
        if (SearchResultsPanel) SearchResultsPanel->ScrollBar1Scroll(step < 0 ? 0 : 1);
    };
    m.ResultsRefresh = [] {
        if (SearchResultsPanel) SearchResultsPanel->Refresh();
    };
    m.SearchShowTabs = [](bool nonInterlinear) {
        if (!FrmSearch) return;
        FrmSearch->PageControl1->setTabVisible(FrmSearch->PageControl1->indexOf(FrmSearch->TabInterlinear), !nonInterlinear);
        if (nonInterlinear) FrmSearch->PageControl1->setCurrentWidget(FrmSearch->TabTranslation);
    };
    // The passage chosen for the search-text window's range (click mode 7,
    // code 27) goes into its active field; other codes to whoever took them before.
    forms->previousRangeRef = m.SetRangeRef;
    m.SetRangeRef = [](int code, const TVerseRef& ref) {
        if (code != 27) {
            if (forms && forms->previousRangeRef) forms->previousRangeRef(code, ref);
            return;
        }
        if (FrmSearchText) FrmSearchText->RangePanel1->SetRef(ref);
    };
}

// Has to run while forms still exists, or the earlier SetRangeRef handler would be lost instead of
// restored.
void ClearMainSeams() {
    TMainSeams& m = MainSeams;
    // Only callbacks of one common type can share this loop; those with arguments or results are
    // emptied one by one below.
    for (auto* f : {&m.ShowSearchForm, &m.HideSearchText, &m.SearchUpdateMode, &m.SearchFocusInput,
                    &m.SearchRefreshRowHeights, &m.ResultsFillVerseList, &m.ResultsRefresh})
        *f = nullptr;
    m.SearchFormVisible = nullptr;
    m.SearchSelectPage = nullptr;
    m.SearchSetPhrase = nullptr;
    m.SearchPrepareWord = nullptr;
    m.RunWordSearch = nullptr;
    m.ResultsApplyZoom = nullptr;
    m.ResultsGrid = nullptr;
    m.ResultsScrollLine = nullptr;
    m.SearchShowTabs = nullptr;
    m.SetRangeRef = forms ? forms->previousRangeRef : nullptr;
}

void AddSearchActions() {
    TFrmVLKMain& m = *FrmVLKMain;
    QMenu* menu = m.Menus.size() > 4 ? m.Menus[4] : nullptr;
    if (!menu) return;
    auto* check = new QAction(QStringLiteral("Check"), &m);
    check->setObjectName(QStringLiteral("act_ShowConcCheck"));
    check->setCheckable(true);
    QObject::connect(check, &QAction::toggled, [](bool on) {
        if (!Frmchk) return;
        Frmchk->setVisible(on);
    });
    menu->addSeparator();
    menu->addAction(check);
    menu->menuAction()->setVisible(true);
    forms->host.check = check;
}

} // namespace

// Steps build on earlier ones: 16, 21 and 25 need forms from step 15, and 17 needs the main window
// as well. When that is missing the step returns without creating anything; other numbers do
// nothing.
void CreateSearchForms(int step) {
    switch (step) {
    case 15: {
        forms = std::make_unique<TSearchForms>();
        SetSearchHost(&forms->host);
        forms->history = std::make_unique<TfrmHistory>();
        forms->search = std::make_unique<TFrmSearch>();
        FrmSearch = forms->search.get();
        // A borrowed pointer: the history has to outlive the search form, which DestroySearchForms
        // ensures by its order.
        FrmSearch->History = forms->history.get();
        forms->history->TranslationList = [] {
            std::vector<std::string> names;
            for (int i = 0; FrmSearch && i < FrmSearch->LBtranslations->count(); ++i)
                names.push_back(FrmSearch->LBtranslations->item(i)->text().toStdString());
            return names;
        };
        forms->history->SelectTranslation = [](std::uint8_t index) {
            if (!FrmSearch || index >= FrmSearch->LBtranslations->count()) return;
            FrmSearch->LBtranslations->setCurrentRow(index);
            FrmSearch->UpdateSearchMode();
        };
        forms->history->Chosen = [](const THistSrchItem& item) {
            if (!FrmSearch) return;
            // With 4 translations listed, a stored index of 9 selects row -1, which is no
            // selection in Qt, rather than a wrong translation.
            if (item.TrnIndex < FrmSearch->LBtranslations->count()) FrmSearch->LBtranslations->setCurrentRow(item.TrnIndex);
            else FrmSearch->LBtranslations->setCurrentRow(-1);
            FrmSearch->UpdateSearchMode();
            FrmSearch->Edit1->setText(QString::fromStdString(item.QueryText));
        };
        SaveLayoutSeams.SearchHistory = [](std::vector<std::string>& values) {
            if (!FrmSearch || !FrmSearch->History) return false;
            values = StoredHistory(FrmSearch->History->Items);
            return true;
        };
        FrmSearch->FillTranslationList();
        AddMainWindow(FrmSearch);
        break;
    }
    case 16:
        if (!forms) return;
        forms->searchText = std::make_unique<TFrmSearchText>();
        FrmSearchText = forms->searchText.get();
        FrmSearchText->SearchForm = FrmSearch;
        FrmSearchText->SetSearchDefaults();
        AddMainWindow(FrmSearchText);
        break;
    case 17: {
        if (!forms || !FrmVLKMain) return;
        // Not kept in forms: the panel goes to the dock panel as its content, and
        // DestroySearchForms does not delete it.
        auto* panel = new TSrchResults;
        SearchResultsPanel = panel;
        FrmVLKMain->DPanel_SR->SetContent(panel);
        panel->InitCreate();
        panel->ApplySettings();
        auto* label = new QLabel(FrmVLKMain->DPanel_SR->CaptionBar);
        label->setObjectName(QStringLiteral("SRHitNumber"));
        label->setMinimumWidth(40);
        // Placed once from the width at this moment: a 400 pixel bar puts the label at x 280.
        // Nothing here moves it when the bar is resized.
        label->move(FrmVLKMain->DPanel_SR->CaptionBar->width() - 120, 2);
        forms->host.hitNumber = label;
        FrmVLKMain->RefreshResults = [] {
            if (SearchResultsPanel) SearchResultsPanel->Refresh();
        };
        FrmVLKMain->GotoCurrentHit = [] {
            TSrchResults* p = SearchResultsPanel;
            if (!p || !SearchEngine) return;
            // Moving the scroll bar may run handlers that change CurrentHit, so the number is
            // saved first and put back before going to the hit.
            const int hit = SearchEngine->CurrentHit;
            p->ScrollBarV1->setValue(hit);
            SearchEngine->CurrentHit = hit;
            p->GotoCurrentHit();
        };
        AddSearchActions();
        FillMainSeams();
        FrmVLKMain->ShowKeyCommandsInUse();
        break;
    }
    case 21:
        if (!forms) return;
        forms->check = std::make_unique<TFrmchk>();
        Frmchk = forms->check.get();
        break;
    case 25:
        if (!forms) return;
        forms->assist = std::make_unique<TFrmAssist>();
        FrmAssist = forms->assist.get();
        break;
    default:
        break;
    }
}

// Returns true only when results were thrown away. A mode 1 query in the search-text window has
// its tabs reset even if the text is unchanged, whereas results go only when the text changed and
// they came from a mode 1 query.
bool SearchFormsBeforeSettings(bool textChanged) {
    if (FrmSearchText && FrmSearchText->Query.QueryOptionBlock.Mode == 1) FrmSearchText->ResetTabs();
    TSrchResults* p = SearchResultsPanel;
    if (!textChanged || !p || p->QueryOptionBlock.Mode != 1) return false;
    p->ClearAll();
    if (FrmVLKMain) FrmVLKMain->HideEditingWindows();
    if (SearchEngine) SearchEngine->Query = nullptr;
    p->HasOwnQuery = false;
    return true;
}

void RefreshSearchForms() {
    if (FrmSearch) {
        FrmSearch->SetupWordCellGrid();
        FrmSearch->UpdateSearchMode();
    }
    if (Frmchk) Frmchk->FillLineCombo();
    if (SearchResultsPanel) SearchResultsPanel->ApplySettings();
    // Its line menu and column-to-line mapping describe the lines loaded now.
    if (ConcordantView) ConcordantView->ApplySettings();
}

void RefreshWordCellGrid() {
    if (FrmSearch) FrmSearch->SetupWordCellGrid();
}

void RepaintSearchResults() {
    if (SearchResultsPanel && SearchResultsPanel->isVisible())
        SearchResultsPanel->Repaint(SearchResultsPanel->ScrollBarV1->value());
}

// Works only while Check is ticked. A line outside the combo box leaves its choice unchanged, but
// the text is passed on all the same.
void LookupFollowsTyping(int line, const QString& text) {
    if (!Frmchk || !forms || !forms->host.ConcCheckChecked()) return;
    if (line >= 0 && line < Frmchk->ComboBox1->count()) Frmchk->ComboBox1->setCurrentIndex(line);
    Frmchk->Edit1->setText(text);
}

// The order matters. The worker stops first, then the callbacks go so that the main window cannot
// call into a dying form. Each window's global pointer is cleared before the window is deleted.
// The search form goes before the history it points to, and the host is withdrawn before forms,
// which contains it, is freed. A second call finds forms null and returns.
void DestroySearchForms() {
    if (!forms) return;
    if (Frmchk) Frmchk->StopWorker();
    SaveLayoutSeams.SearchHistory = nullptr;
    ClearMainSeams();
    if (FrmVLKMain) {
        FrmVLKMain->RefreshResults = nullptr;
        FrmVLKMain->GotoCurrentHit = nullptr;
    }
    FrmAssist = nullptr;
    forms->assist.reset();
    Frmchk = nullptr;
    forms->check.reset();
    FrmSearchText = nullptr;
    forms->searchText.reset();
    FrmSearch = nullptr;
    forms->search.reset();
    forms->history.reset();
    SetSearchHost(nullptr);
    forms.reset();
}

} // namespace vlk
