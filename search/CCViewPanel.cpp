// The concordant view's panel: the header with its figures, menus and Strong
// stepper, the column choice, the zoom, the settings of "fConcView", the
// cell hint and the word actions of the grid's pop-up.
#include "search/CCView.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "render/CButtonX.h"
#include "render/CHintWindowX.h"
#include "render/Csettings.h"
#include "render/UfInfo2.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "search/CSrchResults.h"
#include "search/USearchHost.h"
#include "search/ufSrchText.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <charconv>

namespace vlk {

namespace {

// Font size, title height and column widths are worked out in double and come back to whole pixels
// here, so they share one rounding rule.
std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }
QColor Q(TColor c) { return gfx::ToQColor(static_cast<gfx::TColor>(ColorToRGB(c))); }

// In points at zoom factor 1; users turn it into pixels with 96/72, so 9 gives 12. ApplySettings
// sets it back to 9.
int BaseFontSize = 9;

// Enter steps by 0, the arrows by one; the keys reach the box's own handling too.
class TStrongBoxKeys : public QObject {
public:
    // The view is the QObject parent and so owns the filter, which is why a plain reference back
    // to it is enough.
    explicit TStrongBoxKeys(TCView& view) : QObject(&view), view_(view) {}
    // Return and Enter end here with true. The arrows step the number and then still go to the
    // base filter. A step of 0 keeps the number but normalizes the typed text and shows its
    // concordance.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            view_.StepStrong(0);
            return true;
        }
        if (key == Qt::Key_Up) view_.StepStrong(1);
        if (key == Qt::Key_Down) view_.StepStrong(-1);
        return QObject::eventFilter(o, e);
    }

private:
    TCView& view_;
};

QLabel* HeaderLabel(QWidget* parent, const QString& text, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(QFont(QStringLiteral("Arial"), 9));
    return l;
}

// The handlers in BuildUI hang on "triggered", which setChecked does not emit. Code can therefore
// set a tick without running the action; where the effect is wanted too, the handler must be
// called as well.
QAction* MakeAction(QObject* parent, const char* name, const QString& caption, bool checkable) {
    auto* a = new QAction(caption, parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    return a;
}

} // namespace

// ---- pure rules

std::string NormalizeStrongBox(const std::string& text, std::int32_t& number) {
    // Accepts one letter G or H in either case followed by digits alone, and puts the number into
    // "number". Anything else comes back unchanged and leaves "number" as it was, so a caller
    // keeps its last good value. "g0025" becomes "G25" with 25.
    if (text.size() < 2) return text;
    const char c = text[0];
    if (c != 'G' && c != 'H' && c != 'g' && c != 'h') return text;
    std::int32_t n = 0;
    const char* first = text.data() + 1;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, n);
    // The whole rest must be used up: "G12a" stops at the "a" and is refused, as are "G-5" through
    // n < 0 and a number too large for 32 bits through ec.
    if (ec != std::errc() || ptr != last || n < 0) return text;
    number = n;
    // Printing the number again drops leading zeros, so equal numbers get equal text.
    return std::string(1, static_cast<char>(c == 'g' ? 'G' : c == 'h' ? 'H' : c)) + std::to_string(n);
}

// Opens a place at "column" by moving it and all to its right one step on; the entry in the last
// column falls off. Column 0, the count column, can't be moved. Inserting at 2 with the sort on 3
// puts the sort on 4, so it stays with its content.
void InsertViewColumn(std::array<std::int32_t, kViewColumns>& columnLine, int column, int& sortColumn) {
    if (column < 1 || column >= kViewColumns) return;
    // Equality counts too, because the column at the insertion point itself moves right. A sort on
    // the last column stays there.
    if (column <= sortColumn) sortColumn = std::min(sortColumn + 1, kViewColumns - 1);
    // Runs from the right, so each entry is copied before it is overwritten.
    for (int i = kViewColumns - 1; i > column; --i) columnLine[static_cast<std::size_t>(i)] = columnLine[static_cast<std::size_t>(i - 1)];
    columnLine[static_cast<std::size_t>(column)] = 0;
}

// Marks the place empty with -1 and moves nothing itself. The sort column is already counted as if
// the columns to the right had closed up: removing 2 with the sort on 4 gives 3. ColumnMenuClick
// calls NormalizeColumns straight after it.
void RemoveViewColumn(std::array<std::int32_t, kViewColumns>& columnLine, int column, int& sortColumn) {
    if (column < 1 || column >= kViewColumns) return;
    if (column < sortColumn) --sortColumn;
    columnLine[static_cast<std::size_t>(column)] = -1;
}

// Pixel font size times 1.5, rounded, then times 1.5 again. Size 9 at factor 1 gives 12, then 18,
// then 27. The inner rounding is part of the result, so the factors must not be merged into 2.25.
int CViewTitleHeight(int baseFontSize, double zoom) {
    return Round(Round(baseFontSize * zoom * 96.0 / 72.0 * 1.5) * 1.5);
}

// Starts from the least width (40 with a title, 15 without, 0 for the count column), widens to the
// largest measurement, caps at 250 and adds a margin; all but the measurements scale with the
// zoom. For {60, 100} at zoom 1 the plain mode gives 125. Mode 1 takes the middle of average 80
// and widest 100, plus 13: 103.
int AutoColumnWidth(const std::vector<int>& measured, bool hasTitle, bool countColumn, int colWMode, double zoom) {
    int w = countColumn ? 0 : hasTitle ? Round(40 * zoom) : Round(15 * zoom);
    long long sum = 0;
    for (int m : measured) {
        sum += m;
        w = std::max(w, m);
    }
    w = std::min(w, Round(250 * zoom));
    const int k = static_cast<int>(measured.size());
    // With nothing measured the average is the least width itself, which avoids dividing by zero
    // and keeps mode 1 meaningful for an empty column.
    const int avg = k > 0 ? static_cast<int>(sum / k) : w;
    if (colWMode == 1 && !countColumn) return (avg + w) / 2 + Round(13 * zoom);
    return w + Round(25 * zoom);
}

// ---- building

TCView::TCView(QWidget* parent) : QWidget(parent) { ColumnLine.fill(-1); }

// The grid is a child widget and still alive here, since Qt deletes children after this body. The
// slot and the hook are released only if they belong to this view's grid; the hook holds "this"
// and must not outlive it.
TCView::~TCView() {
    if (ConcordantView == this) ConcordantView = nullptr;
    if (Grid && Shared.InfoWindows[2] == Grid->viewport()) {
        Shared.InfoWindows[2] = nullptr;
        Shared.Hooks.ShowGridWordInfo = nullptr;
    }
}

// Makes all widgets and actions first and loads the settings near the end, because ApplySettings
// reaches into the grid, the menus, the stepper and the check box without testing for them.
void TCView::BuildUI() {
    setObjectName(QStringLiteral("ConcordantView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Model = new TCViewModel(*this);
    Grid = new TCViewGrid(*this, this);
    Grid->setObjectName(QStringLiteral("advstringgridX1"));
    Grid->setModel(Model);
    Grid->horizontalHeader()->setDefaultSectionSize(200);
    Grid->verticalHeader()->setDefaultSectionSize(21);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { TitleClick(col); });

    PnlHeader1 = new QWidget(this);
    PnlHeader1->setObjectName(QStringLiteral("PnlHeader1"));
    PnlHeader1->setAutoFillBackground(true);
    Label6 = HeaderLabel(PnlHeader1, QStringLiteral("hits"), "Label6");
    Label5 = HeaderLabel(PnlHeader1, QStringLiteral("items"), "Label5");
    Label1 = HeaderLabel(PnlHeader1, QStringLiteral("groups"), "Label1");
    SpTBXL_HitCount = HeaderLabel(PnlHeader1, QStringLiteral(" - "), "SpTBXL_HitCount");
    SpTBXL_Items = HeaderLabel(PnlHeader1, QStringLiteral(" - "), "SpTBXL_Items");
    SpTBXL_Groups = HeaderLabel(PnlHeader1, QStringLiteral(" - "), "SpTBXL_Groups");
    for (QLabel* l : {SpTBXL_HitCount, SpTBXL_Items, SpTBXL_Groups}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setAutoFillBackground(true);
        QPalette lp = l->palette();
        lp.setColor(QPalette::Window, Qt::white);
        lp.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(lp);
    }

    spTBXToolbar2 = new QToolBar(PnlHeader1);
    spTBXToolbar2->setObjectName(QStringLiteral("spTBXToolbar2"));
    spTBXitemCVtoSR = MakeAction(this, "spTBXitemCVtoSR", QStringLiteral("SR"), false);
    spTBXitemCVtoSR->setToolTip(QStringLiteral("Show Concordant View in Search Results"));
    spTBXToolbar2->addAction(spTBXitemCVtoSR);
    connect(spTBXitemCVtoSR, &QAction::triggered, this, [this] { SendRowsToResults(true); });

    CB_AllRen = new QCheckBox(QStringLiteral("All renderings"), PnlHeader1);
    CB_AllRen->setObjectName(QStringLiteral("CB_AllRen"));
    CB_AllRen->setToolTip(QStringLiteral("Show all renderings of main text word = search with main text only"));
    // "clicked" is not emitted by setChecked, so ApplySettings can restore the tick without
    // starting a new query.
    connect(CB_AllRen, &QCheckBox::clicked, this, [this] { AllRenderingsClick(); });

    act_ZoomIn = MakeAction(this, "act_ZoomIn", QStringLiteral("Zoom In    Ctrl +"), false);
    act_ZoomOut = MakeAction(this, "act_ZoomOut", QStringLiteral("Zoom Out  Ctrl -"), false);
    act_ZoomDefault = MakeAction(this, "act_ZoomDefault", QStringLiteral("Default"), false);
    act_AutoBlanking = MakeAction(this, "act_AutoBlanking", QStringLiteral("Auto blanking"), true);
    act_ShrinkColumnWidth = MakeAction(this, "act_ShrinkColumnWidth", QStringLiteral("Shrink column width"), true);
    act_AutoColWidth = MakeAction(this, "act_AutoColWidth", QStringLiteral("Auto Column Width"), true);
    act_ShowNonEditedFieldsCV =
        MakeAction(this, "act_ShowNonEditedFieldsCV", QStringLiteral("Show only non edited fields"), true);
    act_UseSearchRange = MakeAction(this, "act_UseSearchRange", QStringLiteral("Use search range"), true);
    act_StrongStepper = MakeAction(this, "act_StrongStepper", QStringLiteral("Strong stepper"), true);
    act_FindReplaceMode = MakeAction(this, "act_FindReplaceMode", QStringLiteral("find replace"), true);
    // Two steps change the factor by 2/16, or 0.125. No limit is tested here: ApplyZoom clamps the
    // step first, so presses past the end do not pile up.
    connect(act_ZoomIn, &QAction::triggered, this, [this] {
        ZoomStep += 2;
        ApplyZoom();
    });
    connect(act_ZoomOut, &QAction::triggered, this, [this] {
        ZoomStep -= 2;
        ApplyZoom();
    });
    connect(act_ZoomDefault, &QAction::triggered, this, [this] {
        ZoomStep = 0;
        ApplyZoom();
    });
    // The choice is stored even while the program starts up; only the clearing of the figures and
    // the refill are left out then.
    connect(act_AutoBlanking, &QAction::triggered, this, [this](bool on) {
        Settings.ConcView.AutoBlanking = on;
        if (AppInfo.StartingUp) return;
        ClearCountLabels();
        FillGrid();
    });
    // AutoSizeColumns returns at once when automatic widths are off, so the mode then waits for
    // the next measuring.
    connect(act_ShrinkColumnWidth, &QAction::triggered, this, [this](bool on) {
        Settings.ConcView.ColWMode = on ? 1 : 0;
        AutoSizeColumns();
    });
    // Switching it off leaves the columns at their present widths.
    connect(act_AutoColWidth, &QAction::triggered, this, [this](bool on) {
        Settings.ConcView.AutoColWidth = on;
        if (on) AutoSizeColumns();
    });
    connect(act_ShowNonEditedFieldsCV, &QAction::triggered, this, [this](bool on) {
        if (SearchEngine) SearchEngine->ShowNonEdited = on;
        RefreshFromBuffer();
    });
    // Sets the flag alone; the rows on show are not refreshed.
    connect(act_UseSearchRange, &QAction::triggered, this, [](bool on) {
        if (SearchEngine) SearchEngine->UseSearchRange = on;
    });
    connect(act_StrongStepper, &QAction::triggered, this, [this](bool on) {
        Settings.ConcView.StrongStep = on;
        LayoutHeader();
    });
    connect(act_FindReplaceMode, &QAction::triggered, this, [this] { SetFindReplaceMode(); });

    spTBXToolbar1 = new QToolBar(QStringLiteral("menu concordant view"), PnlHeader1);
    spTBXToolbar1->setObjectName(QStringLiteral("spTBXToolbar1"));
    MenuView = new QMenu(QStringLiteral("View"), this);
    MenuView->setObjectName(QStringLiteral("MenuView"));
    MenuZoom = MenuView->addMenu(QStringLiteral("Zoom"));
    MenuZoom->addActions({act_ZoomIn, act_ZoomOut, act_ZoomDefault});
    MenuView->addActions({act_AutoColWidth, act_ShrinkColumnWidth, act_AutoBlanking, act_ShowNonEditedFieldsCV});
    MenuTools = new QMenu(QStringLiteral("Tools"), this);
    MenuTools->setObjectName(QStringLiteral("MenuTools"));
    MenuTools->addActions({act_UseSearchRange, act_StrongStepper, act_FindReplaceMode});
    spTBXToolbar1->addAction(MenuView->menuAction());
    spTBXToolbar1->addAction(MenuTools->menuAction());
    ActRefresh = MakeAction(this, "ActRefresh", QStringLiteral("Refresh"), false);
    ActRefresh->setToolTip(QStringLiteral("Refresh"));
    spTBXToolbar1->addAction(ActRefresh);
    connect(ActRefresh, &QAction::triggered, this, [this] { RefreshFromBuffer(); });

    Edit1 = new QLineEdit(QStringLiteral("0"), PnlHeader1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Enter Strongs Number"));
    Edit1->setFont(QFont(QStringLiteral("Arial"), 9));
    Edit1->installEventFilter(new TStrongBoxKeys(*this));
    spTBXToolbar3 = new QToolBar(PnlHeader1);
    spTBXToolbar3->setObjectName(QStringLiteral("spTBXToolbar3"));
    spTBXitemDn = MakeAction(this, "spTBXitemDn", QStringLiteral("-"), false);
    spTBXitemDn->setToolTip(QStringLiteral("Down Strong number"));
    spTBXitemUp = MakeAction(this, "spTBXitemUp", QStringLiteral("+"), false);
    spTBXitemUp->setToolTip(QStringLiteral("Up Strong number"));
    spTBXitemSnote = MakeAction(this, "spTBXitemSnote", QStringLiteral("StrongNote"), false);
    spTBXitemSnote->setToolTip(QStringLiteral("Show Strong Note"));
    spTBXToolbar3->addActions({spTBXitemDn, spTBXitemUp, spTBXitemSnote});
    connect(spTBXitemDn, &QAction::triggered, this, [this] { StepStrong(-1); });
    connect(spTBXitemUp, &QAction::triggered, this, [this] { StepStrong(1); });
    connect(spTBXitemSnote, &QAction::triggered, this, [this] { ToggleStrongNote(); });
    BtnScan = new QPushButton(QStringLiteral("Scan"), PnlHeader1);
    BtnScan->setObjectName(QStringLiteral("BtnScan"));
    BtnScan->setCheckable(true);
    connect(BtnScan, &QPushButton::clicked, this, [this] { ScanClick(); });
    // While it runs, a scan tries one step every 100 ms; ScanClick starts it and Timer1Timer can
    // stop it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    TimerHint1 = new QTimer(this);
    TimerHint1->setInterval(500);
    TimerHint1->setSingleShot(true);
    // The hover cell is read when the half second is over, not when the timer was started, so the
    // hint belongs to the latest cell.
    connect(TimerHint1, &QTimer::timeout, this, [this] { ShowCellHint(HoverRow, HoverCol); });

    SpTBXPopupMenu1 = new QMenu(this);
    SpTBXPopupMenu1->setObjectName(QStringLiteral("SpTBXPopupMenu1"));
    connect(SpTBXPopupMenu1->addAction(QStringLiteral("&Search")), &QAction::triggered, this, [this] { StartWordAction(2); });
    connect(SpTBXPopupMenu1->addAction(QStringLiteral("Concordant View")), &QAction::triggered, this,
            [this] { StartWordAction(6); });
    connect(SpTBXPopupMenu1->addAction(QStringLiteral("StrongNote")), &QAction::triggered, this,
            [this] { StartWordAction(1); });
    // The doubled ampersand shows as a single one. This entry switches the mode on and never off;
    // as setChecked does not trigger the action, the mode function is called by hand.
    QAction* fr = SpTBXPopupMenu1->addAction(QStringLiteral("Find && Replace"));
    fr->setObjectName(QStringLiteral("pmFindReplace"));
    connect(fr, &QAction::triggered, this, [this] {
        act_FindReplaceMode->setChecked(true);
        SetFindReplaceMode();
    });
    pmSublin = new QMenu(this);
    pmSublin->setObjectName(QStringLiteral("pmSublin"));
    connect(pmSublin, &QMenu::triggered, this, [this](QAction* a) { ColumnMenuClick(a); });

    // Child of the grid and hidden at first. ShowColumnMenu takes the column it stands for from
    // ButtonColumn.
    ColumnButton = new tButtonX(Grid);
    ColumnButton->setObjectName(QStringLiteral("ColumnButton"));
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ColumnButton->resize(extent, extent);
    ColumnButton->DrawButton(tButtonX::StateNormal);
    ColumnButton->hide();
    connect(ColumnButton, &tButtonX::MouseUp, this, [this](QMouseEvent*) { ShowColumnMenu(); });

    // Below 1 means no column has the button, and ShowColumnMenu then opens nothing.
    ButtonColumn = -1;
    ApplySettings();
    CaptionPrefix = "concordant view";
    // The hover timer serves the grid through the third information slot.
    Shared.InfoWindows[2] = Grid->viewport();
    // The hook captures this view; the destructor clears it again.
    Shared.Hooks.ShowGridWordInfo = [this](TPoint screen) { return ShowGridWordInfo(screen); };
    HintWindow = new THintWindowX(Grid);
    HintWindow->HintColor = QColor(0xFF, 0xFF, 0xE1);
    SetFindReplaceMode();
    LayoutHeader();
}

// Brings the panel in line with the stored settings and can be run again: the column menu is
// emptied and rebuilt, the column choice starts from all empty, and the grids are cleared before
// columns, titles and zoom are set up anew.
void TCView::ApplySettings() {
    TConcViewSettings& cv = Settings.ConcView;
    pmSublin->clear();
    pmSublin->addAction(QStringLiteral("<-- Remove"))->setObjectName(QStringLiteral("pmSL00"));
    pmSublin->addAction(QStringLiteral("--> Insert"))->setObjectName(QStringLiteral("pmSL01"));
    ColumnLine.fill(-1);
    // A stored width of 0 or less means none was kept, and the column stays as it is.
    for (int i = 0; i < kViewColumns; ++i)
        if (cv.CVcolWidth[i] > 0) Grid->setColumnWidth(i, cv.CVcolWidth[i]);
    // Without a loaded text the menu has just the Remove and Insert entries and no column gets a
    // line.
    const int n = IntLin ? std::min(IntLin->Lines.Count(), kQueryLines) : 0;
    for (int L = 0; L < n; ++L) {
        const std::string name = LineName(L);
        QAction* a = pmSublin->addAction(QString::fromLatin1(name.c_str()));
        char tag[16];
        std::snprintf(tag, sizeof tag, "pmSL%2.2d", L + 2);
        a->setObjectName(QString::fromLatin1(tag));
        a->setCheckable(true);
        // Columns are stored by line name, not by number, so a choice still finds its line when
        // the text's lines are in another order. A name with no match leaves the column at -1, and
        // column 0 takes no line.
        for (int i = 1; i < kViewColumns; ++i)
            if (!name.empty() && cv.CVcolWL[i] == name) ColumnLine[static_cast<std::size_t>(i)] = L;
    }
    for (QAction* a : pmSublin->actions()) a->setCheckable(true);
    // These ticks only mirror the settings; the handlers wait for "triggered" and do not run here.
    act_AutoBlanking->setChecked(cv.AutoBlanking);
    act_AutoColWidth->setChecked(cv.AutoColWidth);
    act_ShrinkColumnWidth->setChecked(cv.ColWMode == 1);
    act_StrongStepper->setChecked(cv.StrongStep);
    CB_AllRen->setChecked(cv.AllRenderings);
    QPalette hp = PnlHeader1->palette();
    hp.setColor(QPalette::Window, Q(Settings.Color(clBgCVhdr)));
    PnlHeader1->setPalette(hp);
    QPalette gp = Grid->palette();
    gp.setColor(QPalette::Base, Q(Settings.Color(clBgCVtable)));
    Grid->setPalette(gp);
    BaseFontSize = 9;
    // Taken as stored; SetZoomStep, called from ApplyZoom, brings it into range.
    ZoomStep = cv.Zoom;
    ClearGrids();
    // The columns must be in order before the titles and the zoom, since ApplyZoom ends by
    // measuring each column and asks ColumnLine whether it has a title.
    NormalizeColumns();
    ShowColumnTitles();
    ApplyZoom();
    Dragging = false;
    Edit1->setText(IntLin && IntLin->Options.Hebrew ? QStringLiteral("H1") : QStringLiteral("G1"));
    // Reads the text just set, so StrongNumber becomes 1 along with it.
    NormalizeStrongBoxText();
    spTBXitemSnote->setEnabled(CViewStrongNote.Ready());
    LayoutHeader();
}

// The widths are kept as they stand on screen, zoom included; ApplySettings puts back those above
// 0.
void TCView::SaveColumnWidths() {
    if (!Grid) return;
    for (int i = 0; i < kViewColumns; ++i) Settings.ConcView.CVcolWidth[i] = Grid->columnWidth(i);
}

// Has kViewColumns entries even without a grid, then all 0.
std::vector<int> TCView::ColumnWidths() const {
    std::vector<int> w;
    for (int i = 0; i < kViewColumns; ++i) w.push_back(Grid ? Grid->columnWidth(i) : 0);
    return w;
}

// ---- layout

void TCView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayoutHeader();
}

void TCView::LayoutHeader() {
    // A resize can arrive while BuildUI is still at work. BtnScan is the last header widget made
    // there, so once it exists the others used below do too.
    if (!PnlHeader1 || !BtnScan) return;
    const bool stepper = act_StrongStepper->isChecked();
    spTBXToolbar3->setVisible(stepper);
    Edit1->setVisible(stepper);
    BtnScan->setVisible(stepper);
    const int menuH = spTBXToolbar1->sizeHint().height();
    const int h = std::max(22, menuH + 2);
    // Each figure is right-aligned 6 pixels before its word: one unit.
    struct TFigure {
        QLabel* figure;
        QLabel* word;
        int right;
    };
    const TFigure figures[] = {{SpTBXL_HitCount, Label6, 174}, {SpTBXL_Items, Label5, 244}, {SpTBXL_Groups, Label1, 314}};
    // The order is fixed and the positions below rely on it: 0 is the "SR" bar, 1 the check box, 2
    // to 4 the figures, 5 to 7 the stepper's box, bar and Scan button. Each pair is wished left
    // edge and width.
    std::vector<TCViewHeaderUnit> units{{0, 30}, {30, 120}};
    for (const TFigure& f : figures) {
        // The right edge is fixed and the figure grows to the left: 20 pixels wide with right edge
        // 174 starts at 154. At least 4 pixels are kept.
        const int fw = std::max(4, f.figure->sizeHint().width());
        units.push_back({f.right - fw, fw + 6 + f.word->sizeHint().width()});
    }
    const int stepperW = std::min(180, spTBXToolbar3->sizeHint().width());
    // Added only when the stepper is shown, so places 5 to 7 may be asked for under the same
    // condition alone.
    if (stepper) units.insert(units.end(), {{390, 65}, {455, stepperW}, {640, 50}});
    const int menuW = spTBXToolbar1->sizeHint().width();
    const TCViewHeaderPlan plan = PlanCViewHeader(width(), menuW, units);
    const int top = plan.Rows * h;
    PnlHeader1->setGeometry(0, 0, width(), top);
    spTBXToolbar1->setGeometry(plan.MenuLeft, 0, std::min(menuW, width()), h);
    auto at = [&](std::size_t i) { return QPoint(plan.Units[i].Left, plan.Units[i].Row * h); };
    spTBXToolbar2->setGeometry(QRect(at(0), QSize(30, h)));
    CB_AllRen->setGeometry(QRect(at(1) + QPoint(0, 2), QSize(120, h - 4)));
    for (std::size_t i = 0; i < 3; ++i) {
        const TFigure& f = figures[i];
        const QPoint p = at(2 + i);
        // Takes the figure's width back out of its unit, so it matches what the plan was made
        // with.
        const int fw = units[2 + i].Width - 6 - f.word->sizeHint().width();
        f.figure->setGeometry(p.x(), p.y() + 5, fw, std::max(h - 8, 12));
        f.word->setGeometry(QRect(p + QPoint(fw + 6, 4), f.word->sizeHint()));
    }
    if (stepper) {
        Edit1->setGeometry(QRect(at(5) + QPoint(0, 1), QSize(65, h - 2)));
        // A header narrower than the stepper cuts it; the tool bar's own arrow reaches the rest.
        spTBXToolbar3->setGeometry(QRect(at(6), QSize(std::min(stepperW, width()), h)));
        BtnScan->setGeometry(QRect(at(7) + QPoint(0, 1), QSize(50, h - 2)));
    }
    // The grid gets what the header leaves over; in a very low window that is height 0, not a
    // negative one.
    Grid->setGeometry(0, top + 1, width(), std::max(0, height() - (top + 1)));
}

// Keeps the wished places when every unit ends before the menu at the right. Otherwise it packs
// them from the left with gaps of 6 and wraps. Width 200, menu 100, unit widths 30, 120 and 65:
// the first row ends at 94, so 30 stands at 0 there, 120 goes to the second row at 0 and 65
// follows at 126.
TCViewHeaderPlan PlanCViewHeader(int width, int menuWidth, const std::vector<TCViewHeaderUnit>& units) {
    constexpr int gap = 6;
    TCViewHeaderPlan plan;
    plan.MenuLeft = std::max(0, width - menuWidth);
    // With a menu as wide as the panel this is negative, and all units move below the menu.
    const int firstEnd = plan.MenuLeft - gap;
    const bool wide = std::all_of(units.begin(), units.end(), [&](const TCViewHeaderUnit& u) { return u.Left + u.Width <= firstEnd; });
    if (wide) {
        for (const TCViewHeaderUnit& u : units) plan.Units.push_back({u.Left, 0});
        return plan;
    }
    int row = 0, x = 0;
    for (const TCViewHeaderUnit& u : units) {
        // Only the first row shares its space with the menu. A unit that does not fit there moves
        // down even if the row is still empty; on later rows it must not, or it would leave blank
        // rows behind.
        const int end = row == 0 ? firstEnd : width;
        // A unit wider than a whole row still starts one of its own.
        if (x + u.Width > end && (x > 0 || row == 0)) {
            ++row;
            x = 0;
        }
        plan.Units.push_back({x, row});
        x += u.Width + gap;
    }
    plan.Rows = row + 1;
    return plan;
}

// ---- columns

void TCView::ShowColumnMenu() {
    if (FrmInfo2) FrmInfo2->HideWordInfo();
    if (ButtonColumn < 1 || !pmSublin || !ColumnButton) return;
    // Remembers the column for ColumnMenuClick, so the choice reaches the column the menu was
    // opened for even if ButtonColumn changes meanwhile.
    MenuColumn = ButtonColumn;
    const QList<QAction*> items = pmSublin->actions();
    for (QAction* a : items) a->setChecked(false);
    const int at = ColumnLine[static_cast<std::size_t>(ButtonColumn)] + 2;
    if (at >= 0 && at < items.size()) items[at]->setChecked(true);
    pmSublin->popup(ColumnButton->mapToGlobal(QPoint(-2, ColumnButton->height())));
}

// Reads the command from the entry's object name, changes ColumnLine at the column remembered by
// ShowColumnMenu and then rebuilds the view. Entries with other names, or without a number, change
// nothing.
void TCView::ColumnMenuClick(QAction* item) {
    if (!item || MenuColumn < 1 || MenuColumn >= kViewColumns) return;
    const QString name = item->objectName();
    if (!name.startsWith(QStringLiteral("pmSL"))) return;
    bool ok = false;
    const int code = name.mid(4, 2).toInt(&ok);
    if (!ok) return;
    // A local copy, as both column functions may shift the sort column; it is stored back once for
    // all three cases.
    int sort = Settings.ConcView.SortColumn;
    if (code == 0) {
        RemoveViewColumn(ColumnLine, MenuColumn, sort);
    } else if (code == 1) {
        InsertViewColumn(ColumnLine, MenuColumn, sort);
    } else {
        ColumnLine[static_cast<std::size_t>(MenuColumn)] = code - 2;
    }
    Settings.ConcView.SortColumn = sort;
    // The arrangement is settled first, since titles and widths follow from it; the rows are
    // fetched last.
    NormalizeColumns();
    ShowColumnTitles();
    ApplyZoom();
    RefreshFromBuffer();
}

// A title click sorts by that column, but in find-and-replace mode it hands the column's line to
// the find fields and leaves the sort alone.
void TCView::TitleClick(int col) {
    if (FindReplaceMode) {
        if (PrepareFindFields) PrepareFindFields(std::max(ColumnLine[static_cast<std::size_t>(std::clamp(col, 0, kViewColumns - 1))], 0), false);
        return;
    }
    if (col < 0 || col >= kViewColumns) return;
    Settings.ConcView.SortColumn = col;
    RefreshFromBuffer();
    if (Grid) Grid->horizontalHeader()->viewport()->update();
}

// ---- zoom and widths

void TCView::SetZoomStep(int step) {
    step = std::clamp(step, kZoomMin, kZoomMax);
    ZoomStep = step;
    ZoomFactor = step / 16.0 + 1;
    Settings.ConcView.Zoom = step;
}

// Sets the factor first, then the renderer's fonts, the grid's font, the row height and the title
// height, and measures the columns last, because their widths depend on the fonts and the factor.
void TCView::ApplyZoom() {
    SetZoomStep(ZoomStep);
    if (RenderTxt) RenderTxt->SetupViewFonts(1, 0, ZoomFactor);
    // Lets waiting events such as repaints through but holds back keys and mouse, so no second
    // zoom step can begin in the middle.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!Grid) return;
    // Holds painting back until the end, so the half-changed sizes do not show; every path from
    // here must reach the line that turns it on again.
    Grid->setUpdatesEnabled(false);
    QFont f(QStringLiteral("Tahoma"));
    // Points to pixels: 9 at factor 1.5 gives 18. Qt refuses a pixel size of 0, hence the lower
    // bound.
    f.setPixelSize(std::max(1, Round(BaseFontSize * ZoomFactor * 96.0 / 72.0)));
    Grid->setFont(f);
    Grid->horizontalHeader()->setFont(f);
    int rowH = 3;
    if (RenderTxt && IntLin) {
        // Nothing is drawn on this tiny image; it only gives the renderer a canvas to select fonts
        // on. The old canvas is put back after the loop, since this one dies with the block.
        QImage img(4, 4, QImage::Format_RGB32);
        QPainter p(&img);
        gfx::Canvas canvas(&p);
        gfx::Canvas* old = RenderTxt->canvas;
        RenderTxt->canvas = &canvas;
        for (int i = 1; i <= ColumnRecord.Count; ++i) {
            // The loop counts from 1, the array from 0. A line number past the end of the loaded
            // text is skipped.
            const int L = ColumnRecord.Lines[static_cast<std::size_t>(i - 1)];
            if (L >= IntLin->Lines.Count()) continue;
            RenderTxt->SelectFont(1, L, 0);
            // The metrics are those of the font just selected; the tallest line among the columns
            // sets the height for all rows.
            rowH = std::max(rowH, RenderTxt->metrics.tmHeight);
        }
        RenderTxt->canvas = old;
    }
    Grid->verticalHeader()->setDefaultSectionSize(rowH);
    Grid->verticalHeader()->setMinimumSectionSize(std::min(rowH, 3));
    TitleHeight = CViewTitleHeight(BaseFontSize, ZoomFactor);
    Grid->horizontalHeader()->setFixedHeight(TitleHeight);
    AutoSizeColumns();
    Grid->setUpdatesEnabled(true);
}

// Measures the cells' texts with the shared renderer on a throwaway canvas and lets
// AutoColumnWidth turn the results into a width for each column. Does nothing when automatic
// widths are off.
void TCView::AutoSizeColumns() {
    if (!Settings.ConcView.AutoColWidth || !Grid || !RenderTxt || !IntLin) return;
    TRenderTxt& rt = *RenderTxt;
    QImage img(4, 4, QImage::Format_RGB32);
    QPainter p(&img);
    gfx::Canvas canvas(&p);
    gfx::Canvas* old = rt.canvas;
    rt.canvas = &canvas;
    rt.SetTextClr(0x000000);
    const int rows = GridRowCount();
    for (int c = 0; c < kViewColumns; ++c) {
        const bool titled = c >= 1 && ColumnLine[static_cast<std::size_t>(c)] >= 0;
        std::size_t longest = 0;
        std::vector<int> measured;
        // Grid row 0 is the title, so the data begins at 1.
        for (int r = 1; r < rows; ++r) {
            const TCViewCell* cell = Cell(r, c);
            if (!cell) continue;
            const std::size_t len = TRenderTxt::StripTags(cell->Text).size();
            // Measuring is costly, so only a text with more visible characters than any before it
            // is measured. Lengths 5, 3, 8, 8, 10 give three measurements, and the average in
            // AutoColumnWidth is taken over just those. Empty texts drop out here.
            if (len <= longest) continue;
            longest = len;
            const Twlinf* i = Info(r, c);
            if (!i || i->Line < 0 || i->Line >= IntLin->Lines.Count()) continue;
            // The count column takes its font from number 25, not from the line of its row.
            const int L = c == 0 ? 25 : i->Line;
            rt.SelectFont(1, L, 0);
            // The renderer keeps these settings from one text to the next, so the count column has
            // to switch off character map and direction that the line before may have left.
            if (c == 0) {
                rt.charMapMode = 0;
                rt.charMap = nullptr;
                rt.rightToLeft = 0;
            } else {
                const Tsubl& line = IntLin->Lines.Line(L);
                rt.charMapMode = line.Remap > 0 ? 1 : 0;
                rt.charMap = &IntLin->CharMaps[L];
                rt.rightToLeft = line.RightToLeft ? 1 : 0;
            }
            // Each text starts afresh, without tag state from the cell measured before.
            rt.ResetTagState();
            measured.push_back(rt.TextWidthA(cell->Text) + 6);
        }
        // Empty columns are set too: with no text and no title, plain mode at zoom 1 gives 15 + 25
        // = 40.
        Grid->setColumnWidth(c, AutoColumnWidth(measured, titled, c == 0, Settings.ConcView.ColWMode, ZoomFactor));
    }
    // The renderer is shared and must not keep a pointer to the local canvas.
    rt.canvas = old;
}

// ---- Strong stepper

void TCView::NormalizeStrongBoxText() {
    // If the text is no valid number, StrongNumber keeps its last value. The box is written only
    // on a real change, because setText moves the cursor to the end.
    if (!Edit1) return;
    const std::string text = Edit1->text().toStdString();
    const std::string out = NormalizeStrongBox(text, StrongNumber);
    if (out != text) Edit1->setText(QString::fromStdString(out));
}

// Steps from what stands in the box, not from the last number, so a freshly typed one counts. With
// 0 it just shows the concordance of the present number.
void TCView::StepStrong(int delta) {
    if (!Edit1) return;
    NormalizeStrongBoxText();
    std::string text = Edit1->text().toStdString();
    StrongNumber = StepStrongNumber(text, delta);
    Edit1->setText(QString::fromStdString(text));
    ShowStrongConcordance();
}

void TCView::ShowStrongConcordance() {
    if (!IntLin || !Edit1) return;
    // The label is built from the number and the text's options, so whatever was typed is replaced
    // by the form that is looked up.
    Edit1->setText(QString::fromStdString(StrongLabel(StrongNumber, IntLin->Options)));
    // Without a Strong line above 0 only the box changes and no word is looked up.
    if (StrongLine > 0) ShowWord(StrongLine, Edit1->text().toStdString());
}

void TCView::ScanClick() {
    // The timer decides, not the button, which has already flipped its own tick by the click;
    // setting the tick again keeps the two in step.
    if (Timer1->isActive()) {
        Timer1->stop();
        BtnScan->setChecked(false);
    } else {
        Timer1->start();
        BtnScan->setChecked(true);
    }
}

void TCView::Timer1Timer() {
    // processEvents below still delivers timer events, so a tick can arrive while a step is
    // running. It is dropped here, otherwise steps would nest.
    if (Stepping) return;
    TGuardScope<bool> guard(Stepping, true);
    // Done before the number is noted, so that "before" is the one in the box and the comparison
    // below sees this step alone.
    NormalizeStrongBoxText();
    const std::int32_t before = StrongNumber;
    StepStrong(1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // At the top of the numbers "+" changes nothing more: the scan ends itself.
    if (StrongNumber == before) {
        Timer1->stop();
        BtnScan->setChecked(false);
    }
}

// Asking again for the number on show closes the note; another number is looked up in the open
// note. A closed note is first shown empty and given time to paint, so the window appears before
// the lookup.
void TCView::ToggleStrongNote() {
    if (!CViewStrongNote.Ready() || !Edit1) return;
    const std::string text = Edit1->text().toStdString();
    if (CViewStrongNote.Visible() && CViewStrongNote.SearchText() == text) {
        CViewStrongNote.Hide();
        return;
    }
    if (!CViewStrongNote.Visible()) {
        CViewStrongNote.ShowEmptied();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Tested anew, as the note may not have opened or may have closed while events ran.
    if (CViewStrongNote.Visible()) CViewStrongNote.LookUp(text);
}

// ---- all renderings and the panel modes

void TCView::AllRenderingsClick() {
    // Without a query the tick is not stored either. Origins 2 and 4 are refreshed from the rows
    // in the buffer, all others run from the query again.
    if (!Query) return;
    Settings.ConcView.AllRenderings = CB_AllRen->isChecked();
    const int origin = Query->QueryOptionBlock.QueryOrigin;
    if (origin == 2 || origin == 4)
        RefreshFromBuffer();
    else
        RefreshFromQuery();
}

// Sets whether the "All renderings" box can be used and seen and whose choice it shows: this
// view's query, in state 2 the results panel's box, in state 6 the search engine's query. A
// missing source counts as not ticked. Signals are blocked, so this is not taken for a user's
// choice.
void TCView::PanelMode(int target, int state) {
    if (!CB_AllRen) return;
    const QSignalBlocker block(CB_AllRen);
    const bool viewAll = Query && Query->QueryOptionBlock.AllRenderings;
    if (target == 1) {
        switch (state) {
        case 2: {
            const bool results = SearchResultsPanel && SearchResultsPanel->CB_AllRen && SearchResultsPanel->CB_AllRen->isChecked();
            CB_AllRen->setEnabled(false);
            CB_AllRen->setVisible(false);
            CB_AllRen->setChecked(results);
            break;
        }
        case 3:
        case 5: CB_AllRen->setEnabled(true); CB_AllRen->setVisible(true); CB_AllRen->setChecked(viewAll); break;
        case 4: CB_AllRen->setEnabled(false); CB_AllRen->setVisible(false); CB_AllRen->setChecked(viewAll); break;
        case 6: {
            const bool engineAll = SearchEngine && SearchEngine->Query && SearchEngine->Query->QueryOptionBlock.AllRenderings;
            CB_AllRen->setEnabled(true);
            CB_AllRen->setVisible(true);
            CB_AllRen->setChecked(engineAll);
            break;
        }
        default: break;
        }
    } else if (target == 3 && state == 3) {
        // Only disables the box and leaves its tick and visibility; in this function it is enabled
        // again by target 1 with state 3, 5 or 6.
        if (Query && Query->QueryOptionBlock.QueryOrigin == 4) CB_AllRen->setEnabled(false);
    }
}

// ---- word actions

void TCView::StartWordAction(int code) {
    if (!Grid) return;
    int row = Grid->CurrentRow(), col = Grid->CurrentColumn();
    if (row < 1) return;
    if (code == 1) {
        col = -1;
        for (int c = 1; c < kViewColumns; ++c)
            if (StrongLine > 0 && ColumnLine[static_cast<std::size_t>(c)] == StrongLine) {
                col = c;
                break;
            }
        if (col < 0) return;
    }
    const Twlinf* i = Info(row, col);
    if (!i || i->Line < 0) return;
    // The model has no title row, so grid row 5 is model row 4. The lower left corner of the cell
    // goes along in screen coordinates.
    const QRect r = Grid->visualRect(Model->index(row - 1, col));
    const QPoint at = Grid->viewport()->mapToGlobal(r.bottomLeft());
    CViewHost->RunWordAction(code, TWordActionRec{i->Line, i->Entry, i->Rendering}, at);
}

// ---- the cell hint

void TCView::ShowCellHint(int row, int col) {
    if (TimerHint1) TimerHint1->stop();
    const Twlinf* i = Info(row, col);
    const TCViewCell* cell = Cell(row, col);
    if (!i || !cell || !i->Cut || !HintWindow || !Grid || !RenderTxt || !IntLin || i->Line < 0 ||
        i->Line >= IntLin->Lines.Count())
        return;
    TRenderTxt& rt = *RenderTxt;
    const Tsubl& line = IntLin->Lines.Line(i->Line);
    // The same font, character map and direction that AutoSizeColumns sets for a line are set
    // before the hint window is opened.
    rt.SelectFont(1, i->Line, 0);
    rt.charMapMode = line.Remap > 0 ? 1 : 0;
    rt.charMap = &IntLin->CharMaps[i->Line];
    rt.rightToLeft = line.RightToLeft ? 1 : 0;
    rt.SetTextClr(0x000000);
    QRect r = Grid->visualRect(Model->index(row - 1, col));
    r.moveTopLeft(Grid->viewport()->mapToGlobal(r.topLeft()));
    // Makes room for one more font height; abs is needed because a font height may be given as a
    // negative number.
    r.setBottom(r.bottom() + std::abs(line.Fonts[0].Height));
    // Latin-1 turns each byte into the character of the same code, so the text's codes, which
    // belong to its fonts, arrive unchanged.
    HintWindow->ActivateHint(r.adjusted(-6, -6, 6, 6), QStringLiteral("@") + QString::fromLatin1(cell->Text.c_str()));
}

void TCView::HideCellHint() {
    if (HintWindow && HintWindow->isVisible()) HintWindow->hide();
}

// ---- find-and-replace mode switch

void TCView::SetFindReplaceMode() {
    FindReplaceMode = act_FindReplaceMode && act_FindReplaceMode->isChecked();
    if (!Grid) return;
    Grid->SelClear();
    Dragging = false;
    if (!FindReplaceMode) {
        Grid->setSelectionMode(QAbstractItemView::MultiSelection);
        Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        SetCaption("");
        if (ShowFindDialog) ShowFindDialog(false);
    } else {
        Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        SetCaption(" -- Find & Replace mode");
        if (PrepareFindFields) PrepareFindFields(std::max(ColumnLine[static_cast<std::size_t>(Grid->CurrentColumn())], 0), true);
        if (ShowFindDialog) ShowFindDialog(true);
    }
    Grid->horizontalHeader()->viewport()->update();
}

// Finds the cell under a screen point and passes its word to the information hook. It answers
// false, with nothing shown, outside the cells, over a column with another line than WordInfoLine,
// or for a cell without data.
bool TCView::ShowGridWordInfo(TPoint screen) {
    if (!Grid || !Shared.Hooks.ShowWordInfo) return false;
    const QPoint local = Grid->viewport()->mapFromGlobal(QPoint(screen.X, screen.Y));
    const QModelIndex idx = Grid->indexAt(local);
    if (!idx.isValid()) return false;
    const int row = idx.row() + 1, col = idx.column();
    if (col < 0 || col >= kViewColumns || ColumnLine[static_cast<std::size_t>(col)] != WordInfoLine) return false;
    const Twlinf* i = Info(row, col);
    if (!i) return false;
    // The rectangle stays in viewport coordinates; the viewport's screen position is passed beside
    // it. QRect's right and bottom are the last pixels inside, hence the + 1: left 10 and width 50
    // give 59, passed as 60.
    const QRect r = Grid->visualRect(idx);
    const QPoint origin = Grid->viewport()->mapToGlobal(QPoint(0, 0));
    return Shared.Hooks.ShowWordInfo(WordInfoLine, static_cast<std::uint16_t>(i->Entry), static_cast<std::uint8_t>(i->Rendering),
                                     TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, TPoint{origin.x(), origin.y()});
}

} // namespace vlk
