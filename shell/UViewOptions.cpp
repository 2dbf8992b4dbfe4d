// The "&View" menu of the main window: display options of the interlinear
// text (written at once into the active preset), the variant display, the
// search-tag marks (saved with the settings at shut-down), the Greek font of
// the original text, the zoom, and the mode without interlinear text.
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "platform/qt/Fonts.h"
#include "render/CIntLinWin.h"
#include "render/Csettings.h"
#include "render/Ufocus.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "shell/UMainSeams.h"
#include "shell/UPresets.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <cmath>
#include <cstdio>

namespace vlk {

namespace {

constexpr const char* kLineOption = "LineOption";

// A toggle: its action, caption, preset key and option; refresh 1 redraws
// only the interlinear window, 2 also refreshes the search form.
struct TViewToggle {
    // The object name of the action. ToggleViewOption finds its row by it, so it must be the same
    // in both places.
    const char* Name;
    const char* Caption;
    const char* Key;
    // A pointer to member, so that one handler can set the flag of whichever row was clicked in
    // IntLin->Options.
    bool TViewOptions::*Option;
    // 0 calls RefreshAfterSettings(false, false) and 2 passes true as its first argument; 1 goes
    // straight to IntLinWin->Refresh(2).
    int Refresh;
};

// The rows are added to the menu in this order. The Up row also opens the section "Blank if same",
// so a row placed after it would appear under that heading.
const TViewToggle kToggles[] = {
    {"act_CenterWords", "Center words", "centerword", &TViewOptions::CenterWord, 0},
    {"act_NextVerseNewLine", "Next verse new line", "nvnl", &TViewOptions::nvnl, 1},
    {"act_Justify", "Justify", "justify", &TViewOptions::Justify, 0},
    {"act_TextCommentsShow", "Show text comments", "TxtCmsShow", &TViewOptions::TxtCmsShow, 0},
    {"act_HookSigns", "Show hook signs", "Toggles", &TViewOptions::toggles, 0},
    {"act_VariantSigns", "Show variant signs", "Variantsigns", &TViewOptions::variantsigns, 0},
    {"act_BkClrFill", "Show background color", "colorfill", &TViewOptions::colorfill, 0},
    {"act_RightToLeft", "Right to left", "right2left", &TViewOptions::right2left, 2},
    {"act_ShowNonEditedFields", "Show non edited fields", "ShowNonEntries", &TViewOptions::ShowNonEntries, 0},
    {"act_ShowCompleteFields", "Show complete fields", "ShowCompleteFields", &TViewOptions::ShowCompleteFields, 0},
    {"Act_ShowWordsConnected", "Show <=> Words Connected", "ShowWordsConnect", &TViewOptions::ShowWordsConnect, 0},
    {"act_BlankIfSameUp", "Up", "BlankIfSameUp", &TViewOptions::BlankIfSameUp, 0},
    {"act_BlankIfSameDn", "Down", "BlankIfSameDn", &TViewOptions::BlankIfSameDn, 0},
};

// Has no preset key, unlike TViewToggle, because SearchTagExecute writes nothing to the preset.
struct TSearchTag {
    const char* Name;
    const char* Caption;
    bool TViewOptions::*Option;
};
const TSearchTag kSearchTags[] = {
    {"act_STagRedLine", "Red underline", &TViewOptions::ST_RedLine},
    {"act_STagBoldFont", "Bold font", &TViewOptions::ST_Bold},
    {"act_STagYellowBG", "Yellow background", &TViewOptions::ST_YellowBG},
};

// The index is the mode itself: it goes to ShowVariantsExecute and is stored as ShowVarMode. Names
// and captions must therefore keep the same order.
const char* const kVariantItems[3] = {"SpTBXItem_VarHor", "SpTBXItem_VarVM1", "SpTBXItem_VarVM2"};
const char* const kVariantCaptions[3] = {"Horizontal", "Vertical mode 1", "Vertical mode 2"};

// Hidden in the mode without interlinear text (actions, then submenus by object name).
const char* const kInterlinearOnlyActions[] = {"actSearchTranslation", "actSearchInterlinear", "actExportInt",
                                               "act_ExportIntAsPNG", "actPrint"};
// SetNonInterlinearMode switches these with setEnabled and does not change their visibility.
const char* const kInterlinearOnlyTools[] = {"act_ShowWordList", "actStrongNote", "act_ShowAllCellView"};

} // namespace

// Rounds once to whole hundredths and then prints both parts from that one number. A factor of
// 1.05 gives 105, printed as 105 / 100 and 105 % 100; the two-digit format keeps the zero, so the
// caption shows "1.05" and not "1.5".
std::string TFrmVLKMain::ZoomCaption(const std::string& fullName, double factor) {
    // Ties of the second decimal go up (1.125 shows "1.13").
    const auto hundredths = static_cast<long long>(std::floor(factor * 100.0 + 0.5));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return fullName + "  zoom : " + buf;
}

// Fills Menus[7] from the tables above and then adds the preferences to Menus[0]. The actions for
// the variants, the search tags, the modern Greek font and the first two preferences are only
// looked up by name here, so they must have been made before this runs.
void TFrmVLKMain::BuildViewCommands() {
    QMenu* view = Menus[7];
    for (const TViewToggle& t : kToggles) {
        QAction* a = Action(t.Name);
        if (!a) a = MakeAction(t.Name, QString(), true);
        a->setText(QString::fromLatin1(t.Caption));
        // Connected to triggered, which Qt sends for a user's click but not for setChecked.
        // ToggleViewOption can thus clear the other one of the Up and Down pair without being
        // called again for it.
        connect(a, &QAction::triggered, this, [this, a] { ToggleViewOption(a); });
        if (std::string(t.Name) == "act_BlankIfSameUp") view->addSection(QStringLiteral("Blank if same"));
        view->addAction(a);
    }
    view->addSeparator();
    QMenu* variants = view->addMenu(QStringLiteral("Show Variants"));
    variants->setObjectName(QStringLiteral("SpTBXSubmenuItem_ShowVariants"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        QAction* a = Action(kVariantItems[i]);
        a->setText(QString::fromLatin1(kVariantCaptions[i]));
        group->addAction(a);
        variants->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { ShowVariantsExecute(i); });
    }
    QMenu* tags = view->addMenu(QStringLiteral("Search tag"));
    for (const TSearchTag& t : kSearchTags) {
        QAction* a = Action(t.Name);
        a->setText(QString::fromLatin1(t.Caption));
        tags->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { SearchTagExecute(a); });
    }
    view->addSeparator();
    QAction* koine = MakeAction("Act_KoineFont", QStringLiteral("Uncial Koine Greek font"), true);
    connect(koine, &QAction::triggered, this, &TFrmVLKMain::actKoineFont1Click);
    QAction* modern = Action("Act_ModernGreekFont");
    modern->setText(QStringLiteral("Modern Greek font (with end Sigma)"));
    connect(modern, &QAction::triggered, this, &TFrmVLKMain::actModernGreekFont1Click);
    view->addAction(koine);
    view->addAction(modern);
    view->addSeparator();

    QAction* zin = MakeAction("actFZplus1", QStringLiteral("Zoom In     Ctrl +"));
    zin->setIconText(QStringLiteral("+1"));
    connect(zin, &QAction::triggered, this, &TFrmVLKMain::actFZplus1Click);
    QAction* zout = MakeAction("actFZmin1", QStringLiteral("Zoom Out   Ctrl -"));
    zout->setIconText(QStringLiteral("-1"));
    connect(zout, &QAction::triggered, this, &TFrmVLKMain::actFZmin1Click);
    QAction* zdef = MakeAction("actFZdefault", QStringLiteral("Default"));
    connect(zdef, &QAction::triggered, this, &TFrmVLKMain::actFZdefaultClick);
    QMenu* zoom = view->addMenu(QStringLiteral("Zoom"));
    zoom->addAction(zin);
    zoom->addAction(zout);
    zoom->addAction(zdef);
    view->addSeparator();

    QMenu* prefs = Menus[0]->addMenu(QStringLiteral("Preferences"));
    prefs->setObjectName(QStringLiteral("SpTBXSubmenuItem_Preferences"));
    for (const char* name : {"act_Synchronize2VLK", "act_FloatingCVbox"}) {
        QAction* a = Action(name);
        a->setText(QString::fromLatin1(name == std::string("act_Synchronize2VLK")
                                           ? "Synchronize second VLK"
                                           : "Floating chapter/verse box at passage selection"));
        prefs->addAction(a);
        // The captured name points to a string literal, so it stays valid after the loop has
        // ended.
        connect(a, &QAction::triggered, this, [a, name] {
            if (AppInfo.StartingUp) return;
            // Memory only; the settings are saved at shut-down.
            (name == std::string("act_Synchronize2VLK") ? Settings.Synchronize2VLK : Settings.FloatingCVbox) =
                a->isChecked();
        });
    }
    QAction* nonInt = MakeAction("actNonInterlinearMode", QStringLiteral("Non interlinear mode"), true);
    // The entry starts out of sight and appears only when other code makes the action visible.
    nonInt->setVisible(false);
    connect(nonInt, &QAction::triggered, this, &TFrmVLKMain::actNonInterlinearModeExecute);
    prefs->addAction(nonInt);
    // Move the exit command below the preferences.
    if (QAction* exit = Action("actExit")) {
        Menus[0]->removeAction(exit);
        Menus[0]->addSeparator();
        Menus[0]->addAction(exit);
    }
    // The hook keeps this, so it may be called only while the window exists.
    ApplyModernGreekFont = [this] { SelectModernGreekFont(); };
}

// Qt has already flipped the check mark when this is called, so isChecked gives the new state. The
// state goes into the options, then the views are refreshed, then the preset is written. During
// start-up, or for a name that is not in kToggles, nothing is changed or written.
void TFrmVLKMain::ToggleViewOption(QAction* action) {
    if (AppInfo.StartingUp || !IntLin || !action) return;
    const std::string name = action->objectName().toStdString();
    const TViewToggle* t = nullptr;
    for (const TViewToggle& k : kToggles)
        if (name == k.Name) t = &k;
    if (!t) return;
    TViewOptions& o = IntLin->Options;
    const bool up = name == "act_BlankIfSameUp";
    if (up || name == "act_BlankIfSameDn") {
        // The two exclude each other; both keys are written each time.
        QAction* other = Action(up ? "act_BlankIfSameDn" : "act_BlankIfSameUp");
        // Only checking one clears the other, so both may be off but a click never leaves both on.
        // If Up is set and the user checks Down, Up is cleared and the options become Up false and
        // Down true. They are read back from both actions for that reason.
        if (action->isChecked()) other->setChecked(false);
        o.BlankIfSameUp = Action("act_BlankIfSameUp")->isChecked();
        o.BlankIfSameDn = Action("act_BlankIfSameDn")->isChecked();
        RefreshAfterSettings(false, false);
        WritePresetBool(kLineOption, "BlankIfSameUp", o.BlankIfSameUp);
        WritePresetBool(kLineOption, "BlankIfSameDn", o.BlankIfSameDn);
        return;
    }
    // Stored before the refresh, so that the redraw works with the new value.
    o.*(t->Option) = action->isChecked();
    if (t->Refresh == 1)
        IntLinWin->Refresh(2);
    else
        RefreshAfterSettings(t->Refresh == 2, false);
    WritePresetBool(kLineOption, t->Key, o.*(t->Option));
}

// A mode outside 0 to 2 is ignored. The check marks are set here too, so that a call that does not
// come from a click also moves the mark to the right item.
void TFrmVLKMain::ShowVariantsExecute(int mode) {
    if (AppInfo.StartingUp || !IntLin || mode < 0 || mode > 2) return;
    for (int i = 0; i < 3; ++i) Action(kVariantItems[i])->setChecked(i == mode);
    IntLin->Options.ShowVarMode = mode;
    RefreshAfterSettings(false, false);
    WritePresetInteger(kLineOption, "ShowVarMode", mode);
}

// A name that is not in kSearchTags changes no option, but the refresh still runs.
void TFrmVLKMain::SearchTagExecute(QAction* action) {
    if (AppInfo.StartingUp || !IntLin || !action) return;
    const std::string name = action->objectName().toStdString();
    for (const TSearchTag& t : kSearchTags)
        if (name == t.Name) IntLin->Options.*(t.Option) = action->isChecked();
    // Kept in the main settings, written at shut-down.
    RefreshAfterSettings(false, false);
}

namespace {

// The original-text line takes a face and height; font set 0 is rebuilt when
// it changed. True when it changed.
bool SetOriginalFont(const std::string& face, int height, bool exact) {
    if (!IntLin || IntLin->Lines.Count() < 1) return false;
    TslFont& f = IntLin->Lines.Line(0).Fonts[0];
    // Only the face decides. A line that already has it keeps its own height, even when that
    // differs from the height passed in. With exact false, "Koine vlk" and "koine VLK" count as
    // the same face.
    const bool same = exact ? f.Name == face : EqualsNoCase(f.Name, face);
    if (same) return false;
    f.Name = face;
    f.Height = height;
    // Without a renderer the line still keeps the new face and height; only the rebuilding of the
    // fonts is left out.
    if (RenderTxt) RenderTxt->SetupViewFonts(0, 0, ZoomFactor);
    return true;
}

} // namespace

// Of the three font actions this one alone ends up checked. Options and font are set during
// start-up as well; what is left out then is the repainting and the writing to the preset. The
// preset receives the two flags here, not the face.
void TFrmVLKMain::actKoineFont1Click() {
    if (!IntLin) return;
    SetActionChecked("Act_KoineFont", true);
    SetActionChecked("Act_ModernGreekFont", false);
    SetActionChecked("Act_HebrewFont", false);
    IntLin->Options.translit = false;
    IntLin->Options.ModernGreek = false;
    // Names compare without regard to case, as for the Modern Greek face.
    SetOriginalFont(FontNames[0], -13, false);
    if (AppInfo.StartingUp) return;
    if (MainSeams.SettingsRepaintLineGrid) MainSeams.SettingsRepaintLineGrid();
    RefreshAfterSettings(true, true);
    WritePresetBool(kLineOption, "Translit", false);
    WritePresetBool(kLineOption, "ModernGreek", false);
}

void TFrmVLKMain::actModernGreekFont1Click() { SelectModernGreekFont(); }

// Shared by the menu command and the ApplyModernGreekFont hook, and the counterpart of
// actKoineFont1Click. The face comes from slot 5 of FontNames, so FillFontNames must have run
// before. Translit and ModernGreek are written as a pair, so that the preset does not keep a flag
// from the other font.
void TFrmVLKMain::SelectModernGreekFont() {
    if (!IntLin) return;
    SetActionChecked("Act_ModernGreekFont", true);
    SetActionChecked("Act_KoineFont", false);
    SetActionChecked("Act_HebrewFont", false);
    IntLin->Options.ModernGreek = true;
    SetOriginalFont(FontNames[5], -16, false);
    IntLin->Options.translit = false;
    if (AppInfo.StartingUp) return;
    if (MainSeams.SettingsRepaintLineGrid) MainSeams.SettingsRepaintLineGrid();
    RefreshAfterSettings(true, true);
    WritePresetBool(kLineOption, "ModernGreek", true);
    WritePresetBool(kLineOption, "Translit", false);
}

// The step moves by two: from 0, zooming in asks for 2 and zooming out for -2. Zero is the default
// size. ApplyZoom hands the step on to TShared::SetZoomStep as it is.
void TFrmVLKMain::actFZplus1Click() { ApplyZoom(ZoomStep + 2); }
void TFrmVLKMain::actFZmin1Click() { ApplyZoom(ZoomStep - 2); }
void TFrmVLKMain::actFZdefaultClick() { ApplyZoom(0); }

// The step must be set before the rest, because the fonts, the settings, the other windows and the
// caption all take ZoomFactor from then on. The focus frame is erased first, while the old sizes
// still hold. The fonts are rebuilt before the interlinear window is redrawn with them. Windows
// reached through MainSeams are passed over when their entry is empty.
void TFrmVLKMain::ApplyZoom(int step) {
    if (AppInfo.StartingUp) return;
    Focus.EraseFocusFrame();
    TShared::SetZoomStep(step);
    if (RenderTxt) RenderTxt->SetupViewFonts(0, 0, ZoomFactor);
    Settings.SetZoom(ZoomFactor);
    IntLinWin->ResetScroll();
    IntLinWin->Refresh(2);
    if (MainSeams.TrnRepaint) MainSeams.TrnRepaint();
    if (MainSeams.SearchRefreshRowHeights) MainSeams.SearchRefreshRowHeights();
    if (MainSeams.StrongNoteApplyZoom) MainSeams.StrongNoteApplyZoom(ZoomFactor);
    if (MainSeams.ResultsApplyZoom) MainSeams.ResultsApplyZoom(ZoomFactor);
    SetCaption(ZoomCaption(AppInfo.FullName, ZoomFactor));
    Docks->SizeDockPanels(1, 5, Docks->CalcPanelHeight(), true);
}

// StrongNoteWindow may be unset or may return null; in both cases there is nothing to hide.
void TFrmVLKMain::HideEditingWindows() {
    if (QWidget* w = MainSeams.StrongNoteWindow ? MainSeams.StrongNoteWindow() : nullptr) w->hide();
    if (MainSeams.HideEditingWindows) MainSeams.HideEditingWindows();
    if (MainSeams.ConcViewClear) MainSeams.ConcViewClear();
}

void TFrmVLKMain::actNonInterlinearModeExecute() {
    QAction* a = Action("actNonInterlinearMode");
    SetNonInterlinearMode(a->isChecked());
}

// Works in both directions: v is the visibility of everything that belongs to the interlinear
// text. The single actions must be switched before the submenus, because offers judges a submenu
// by the visibility its actions have at that moment. The check mark of actNonInterlinearMode is
// not set here.
void TFrmVLKMain::SetNonInterlinearMode(bool on) {
    Settings.NonInterlinearMode = on;
    const bool v = !on;
    for (const char* name : kInterlinearOnlyActions)
        if (QAction* a = Action(name)) a->setVisible(v);
    // Separators do not count. A menu that holds only separators and hidden actions gives false
    // and stays hidden even when the mode is switched off.
    auto offers = [](QMenu* m) {
        for (QAction* a : m->actions())
            if (a->isVisible() && !a->isSeparator()) return true;
        return false;
    };
    std::vector<QMenu*> menus{Menus[5], Menus[6], Menus[8]};
    // Found by the object name that BuildViewCommands gives it; before that has run, the search
    // returns null and the menu is left out.
    if (auto* prefs = findChild<QMenu*>(QStringLiteral("SpTBXSubmenuItem_Preferences"))) menus.push_back(prefs);
    // A submenu comes back only with something to offer.
    for (QMenu* m : menus) m->menuAction()->setVisible(v && offers(m));
    for (const char* name : kInterlinearOnlyTools)
        if (QAction* a = Action(name)) a->setEnabled(v);
    // Forms that do not exist yet are passed over.
    if (MainSeams.SearchShowTabs) MainSeams.SearchShowTabs(on);
    if (MainSeams.SettingsShowTabs) MainSeams.SettingsShowTabs(on);
    // Called only when the mode is switched off, so the value passed is false here. Switching it
    // on does not touch the export tabs from this place.
    if (!on && MainSeams.ExportShowTabs) MainSeams.ExportShowTabs(on);
}

} // namespace vlk
