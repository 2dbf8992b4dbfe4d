#include "shell/USearchForms.h"

#include "render/CIntLinWin.h"
#include "render/UViewHost.h"
#include "search/CSrchResults.h"
#include "search/USearchHost.h"
#include "search/engine/cSearch.h"
#include "search/ufAssist.h"
#include "search/ufHistory.h"
#include "search/ufSearch.h"
#include "search/ufSrchText.h"
#include "search/ufchk.h"
#include "shell/ULoadTexts.h"
#include "shell/UMainSettings.h"
#include "shell/USettingsStore.h"
#include "shell/Ufmain.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QMenu>
#include <QScrollBar>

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
        return s.Panel && s.Panel->isVisible() && !s.Minimized;
    }
    void RefreshTextPanels() override {
        if (FrmVLKMain) FrmVLKMain->IntLinWin->Refresh(2);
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
    bool LineHasWizard(int line) override { return IntLin && line < IntLin->Lines.Count() && vlk::LineHasWizard(line); }
    bool ShownInNewTestament() const override {
        if (!FrmVLKMain || !CalcPos[0]) return true;
        return InNewTestament(*CalcPos[0], FrmVLKMain->IntLinWin->PassageRef.BookCode.str());
    }
    std::vector<std::string> TranslationNames() const override {
        std::vector<std::string> names;
        for (int n = 1; n <= TranslationCount && n <= 10; ++n) names.push_back(vlk::TranslationNames[n]);
        return names;
    }
    bool ConcCheckChecked() const override { return check && check->isChecked(); }
    void ConcCheckClosed() override {
        if (check) check->setChecked(false);
    }
    std::vector<std::pair<std::string, std::string>> ReadSearchHistory() override {
        std::vector<std::pair<std::string, std::string>> stored;
        if (!SettingsStore.IsOpen()) return stored;
        for (int k = 0; k < kStoredHistoryEntries; ++k)
            stored.emplace_back(std::to_string(k), SettingsStore.Ini().ReadString("SearchHistory", std::to_string(k), ""));
        return stored;
    }
    void SetMainWindowsEnabled(bool enabled) override { vlk::SetMainWindowsEnabled(enabled); }

    QLabel* hitNumber = nullptr;
    QAction* check = nullptr;
};

struct TSearchForms {
    TShellSearchHost host;
    std::unique_ptr<TfrmHistory> history;
    std::unique_ptr<TFrmSearch> search;
    std::unique_ptr<TFrmSearchText> searchText;
    std::unique_ptr<TFrmchk> check;
    std::unique_ptr<TFrmAssist> assist;
};
std::unique_ptr<TSearchForms> forms;

void ShowSearchForm(bool interlinear) {
    if (!FrmSearch) return;
    FrmSearch->PageControl1->setCurrentWidget(interlinear ? FrmSearch->TabInterlinear : FrmSearch->TabTranslation);
    FrmSearch->UpdateSearchMode();
    FrmSearch->show();
    FrmSearch->raise();
    FrmSearch->activateWindow();
    FrmSearch->FocusInput();
}

void AddSearchActions() {
    TFrmVLKMain& m = *FrmVLKMain;
    QMenu* menu = m.Menus.size() > 4 ? m.Menus[4] : nullptr;
    if (!menu) return;
    auto* trn = new QAction(QStringLiteral("Translation"), &m);
    trn->setObjectName(QStringLiteral("actStdSearch"));
    QObject::connect(trn, &QAction::triggered, [] { ShowSearchForm(false); });
    auto* adv = new QAction(QStringLiteral("Interlinear"), &m);
    adv->setObjectName(QStringLiteral("actAdvSearch"));
    QObject::connect(adv, &QAction::triggered, [] { ShowSearchForm(true); });
    auto* check = new QAction(QStringLiteral("Check"), &m);
    check->setObjectName(QStringLiteral("act_ShowConcCheck"));
    check->setCheckable(true);
    QObject::connect(check, &QAction::toggled, [](bool on) {
        if (!Frmchk) return;
        Frmchk->setVisible(on);
    });
    menu->addAction(trn);
    menu->addAction(adv);
    menu->addSeparator();
    menu->addAction(check);
    menu->menuAction()->setVisible(true);
    forms->host.check = check;
}

} // namespace

void CreateSearchForms(int step) {
    switch (step) {
    case 15: {
        forms = std::make_unique<TSearchForms>();
        SetSearchHost(&forms->host);
        forms->history = std::make_unique<TfrmHistory>();
        forms->search = std::make_unique<TFrmSearch>();
        FrmSearch = forms->search.get();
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
        auto* panel = new TSrchResults;
        SearchResultsPanel = panel;
        FrmVLKMain->DPanel_SR->SetContent(panel);
        panel->InitCreate();
        panel->ApplySettings();
        auto* label = new QLabel(FrmVLKMain->DPanel_SR->CaptionBar);
        label->setObjectName(QStringLiteral("SRHitNumber"));
        label->setMinimumWidth(40);
        label->move(FrmVLKMain->DPanel_SR->CaptionBar->width() - 120, 2);
        forms->host.hitNumber = label;
        FrmVLKMain->RefreshResults = [] {
            if (SearchResultsPanel) SearchResultsPanel->Refresh();
        };
        FrmVLKMain->GotoCurrentHit = [] {
            TSrchResults* p = SearchResultsPanel;
            if (!p || !SearchEngine) return;
            const int hit = SearchEngine->CurrentHit;
            p->ScrollBarV1->setValue(hit);
            SearchEngine->CurrentHit = hit;
            p->GotoCurrentHit();
        };
        AddSearchActions();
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

void RefreshSearchForms() {
    if (FrmSearch) {
        FrmSearch->SetupWordCellGrid();
        FrmSearch->UpdateSearchMode();
    }
    if (FrmSearchText) FrmSearchText->ResetTabs();
    if (Frmchk) Frmchk->FillLineCombo();
    if (SearchResultsPanel) SearchResultsPanel->ApplySettings();
}

void DestroySearchForms() {
    if (!forms) return;
    if (Frmchk) Frmchk->StopWorker();
    SaveLayoutSeams.SearchHistory = nullptr;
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
