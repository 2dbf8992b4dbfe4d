/*
 * Arranges four panels in nested splitters and keeps their sizes, order and minimised or maximised
 * state in step with the stored layouts. A layout is applied in stages: panels are placed and
 * shown, side widths and split heights set, the order restored, and the stacks fitted. Button
 * clicks and fits all end in one sizing routine, which turns a dock into a table of tops, has it
 * recalculated and writes heights and flags back. DockSlots and the current layout number are
 * shared by nearly all steps, so both must be set first. Sizing asked for before the host has a
 * real size is put off until it is shown or resized.
 */
#include "shell/UDockHost.h"

#include "render/CIntLinWin.h"
#include "render/UViewTables.h"
#include "render/cShared.h"
#include "platform/core/Numeric.h"
#include "shell/UMainSettings.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"

#include <QEvent>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vlk {

namespace {

// The slots in panel order, for layouts and their entries.
constexpr int kSlots[] = {SlotInt, SlotCV, SlotSR, SlotTrn};
// A side dock leaves the client area at least this much.
constexpr int kClientReserve = 25;
// Lower limit for the width of both side docks, whichever panel they hold.
constexpr int kMinTrnWidth = 50;

// Image 1 is maximise and 2 is minimise; other numbers, such as the 3 used for an active state,
// give the restore icon.
QIcon ButtonIcon(const QWidget* w, int image) {
    switch (image) {
    case 1: return w->style()->standardIcon(QStyle::SP_TitleBarMaxButton);
    case 2: return w->style()->standardIcon(QStyle::SP_TitleBarMinButton);
    default: return w->style()->standardIcon(QStyle::SP_TitleBarNormalButton);
    }
}

} // namespace

// Remembers whether updates were on, so locks can nest: an inner lock finds them off and leaves
// them off, and only the outermost one turns them on again.
TUpdateLock::TUpdateLock(QWidget* w) : w_(w), was_(w && w->updatesEnabled()) {
    if (w_) w_->setUpdatesEnabled(false);
}
TUpdateLock::~TUpdateLock() {
    if (w_ && was_) w_->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------

DockPanel::DockPanel(int tag, const QString& caption, QWidget* parent) : QWidget(parent), Tag(tag) {
    setObjectName(QStringLiteral("DockPanel%1").arg(tag));
    // A collapsed panel can shrink to its caption bar but not below it, so its buttons stay
    // reachable.
    setMinimumHeight(CaptionHeight);
    // A panel whose view is not there yet still covers its place.
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    CaptionBar = new QWidget(this);
    CaptionBar->setFixedHeight(CaptionHeight);
    CaptionBar->setAutoFillBackground(true);
    QPalette pal = CaptionBar->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Mid));
    CaptionBar->setPalette(pal);
    CaptionBar->installEventFilter(this);
    auto* h = new QHBoxLayout(CaptionBar);
    h->setContentsMargins(4, 0, 2, 0);
    h->setSpacing(2);
    CaptionLabel = new QLabel(caption, CaptionBar);
    CaptionLabel->installEventFilter(this);
    h->addWidget(CaptionLabel, 1);
    MinimizeButton = new QToolButton(CaptionBar);
    MinimizeButton->setObjectName(QStringLiteral("MinimizeButton%1").arg(tag));
    MinimizeButton->setProperty("tag", tag);
    MinimizeButton->setAutoRaise(true);
    MinimizeButton->setFixedSize(CaptionHeight - 4, CaptionHeight - 4);
    MinimizeButton->setToolTip(QStringLiteral("Minimize"));
    MaximizeButton = new QToolButton(CaptionBar);
    MaximizeButton->setObjectName(QStringLiteral("MaximizeButton%1").arg(tag));
    MaximizeButton->setProperty("tag", tag);
    MaximizeButton->setAutoRaise(true);
    MaximizeButton->setFixedSize(CaptionHeight - 4, CaptionHeight - 4);
    MaximizeButton->setToolTip(QStringLiteral("Maximize"));
    h->addWidget(MinimizeButton);
    h->addWidget(MaximizeButton);
    v->addWidget(CaptionBar);
    // Until a view comes, an empty body keeps the caption bar at the top.
    v->addStretch(1);
    // These are the images for a panel that is neither minimised nor maximised, the same pair
    // UpdatePanelButtons picks for that state.
    SetButtonImages(2, 1);
}

void DockPanel::SetCaption(const QString& caption) { CaptionLabel->setText(caption); }
QString DockPanel::Caption() const { return CaptionLabel->text(); }

// The view before is only taken out of the layout, not deleted; it remains a child of the panel
// until someone else frees or moves it. Null brings the empty body back.
void DockPanel::SetContent(QWidget* content) {
    auto* v = static_cast<QVBoxLayout*>(layout());
    if (content_) v->removeWidget(content_);
    // Item 1 is the empty body or the view before.
    if (QLayoutItem* body = v->count() > 1 ? v->itemAt(1) : nullptr; body && body->spacerItem()) delete v->takeAt(1);
    content_ = content;
    if (content_) {
        content_->setParent(this);
        v->addWidget(content_, 1);
    } else {
        v->addStretch(1);
    }
}

void DockPanel::SetButtonImages(int minimizeImage, int maximizeImage) {
    MinimizeButton->setProperty("image", minimizeImage);
    MaximizeButton->setProperty("image", maximizeImage);
    MinimizeButton->setIcon(ButtonIcon(this, minimizeImage));
    MaximizeButton->setIcon(ButtonIcon(this, maximizeImage));
}

bool DockPanel::eventFilter(QObject* watched, QEvent* e) {
    // A double click is caught on the label as well as on the bar. Returning true ends its
    // delivery at the label, so it does not travel on to the bar and toggle the panel twice.
    if ((watched == CaptionBar || watched == CaptionLabel) && e->type() == QEvent::MouseButtonDblClick) {
        if (OnCaptionDoubleClick) OnCaptionDoubleClick();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------

DockHost::DockHost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DockHost"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    SideSplit = new QSplitter(Qt::Horizontal, this);
    SideSplit->setObjectName(QStringLiteral("SideSplit"));
    SideSplit->setChildrenCollapsible(false);
    for (int tag = 1; tag <= 5; ++tag) {
        auto* s = new QSplitter(Qt::Vertical);
        s->setObjectName(QStringLiteral("SpTBXMultiDock%1").arg(tag));
        s->setChildrenCollapsible(false);
        s->setAutoFillBackground(true);
        docks_[tag] = s;
    }
    // The order left to right is dock 4, dock 1, dock 2. The width methods rely on it: size index
    // 0 is dock 4, 1 the client dock and 2 is dock 2.
    SideSplit->addWidget(docks_[4]);
    SideSplit->addWidget(docks_[1]);
    SideSplit->addWidget(docks_[2]);
    // Only the middle dock stretches, so a change of the window width leaves the side docks at
    // their widths.
    SideSplit->setStretchFactor(0, 0);
    SideSplit->setStretchFactor(1, 1);
    SideSplit->setStretchFactor(2, 0);
    // The bottom dock and dock 5 stay hidden, as the form keeps them.
    docks_[3]->setParent(this);
    docks_[3]->hide();
    docks_[5]->setParent(this);
    docks_[5]->hide();
    ClientSplit = docks_[1];

    DPanel_Int = new DockPanel(1, QStringLiteral("interlinear"));
    DPanel_CV = new DockPanel(2, QStringLiteral("concordant view"));
    DPanel_SR = new DockPanel(3, QStringLiteral("search results"));
    DPanel_TN = new DockPanel(4, QStringLiteral("translations"));
    docks_[1]->addWidget(DPanel_Int);
    docks_[1]->addWidget(DPanel_CV);
    docks_[1]->addWidget(DPanel_SR);
    docks_[2]->addWidget(DPanel_TN);
    DPanel_TN->setMinimumWidth(kMinTrnWidth);
    DPanel_CV->hide();
    DPanel_SR->hide();
    DPanel_TN->hide();
    lay->addWidget(SideSplit);

    for (DockPanel* p : {DPanel_Int, DPanel_CV, DPanel_SR, DPanel_TN}) {
        // The tag of a panel is also its slot number, so it can index DockSlots and the entries of
        // a layout.
        const int slot = p->Tag;
        connect(p->MinimizeButton, &QToolButton::clicked, this, [this, slot] { MinimizeButtonClick(slot); });
        connect(p->MaximizeButton, &QToolButton::clicked, this, [this, slot] { MaximizeButtonClick(slot); });
    }
    // The translations panel undocks and docks again by a double click on its
    // caption; the concordant view floats the same way.
    for (DockPanel* p : {DPanel_TN, DPanel_CV}) p->OnCaptionDoubleClick = [this, p] { FloatPanel(p); };
    connect(SideSplit, &QSplitter::splitterMoved, this, [this] { LimitRightDock(); });
    UpdateDockVisibility();
}

// The constructor does not do this. It must run before the methods that take a slot number, since
// they reach the panels through DockSlots.
void DockHost::FillDockSlots() {
    DockSlots[1].Panel = DPanel_Int;
    DockSlots[2].Panel = DPanel_CV;
    DockSlots[3].Panel = DPanel_SR;
    DockSlots[4].Panel = DPanel_TN;
}

QSplitter* DockHost::DockByTag(int tag) const { return tag >= 1 && tag <= 5 ? docks_[tag] : nullptr; }

// A splitter is the direct parent of its widgets, so comparing parents is enough. 0 stands for a
// floating panel or a null pointer.
int DockHost::DockTagOf(const DockPanel* panel) const {
    if (!panel) return 0;
    for (int tag = 1; tag <= 5; ++tag)
        if (panel->parentWidget() == docks_[tag]) return tag;
    return 0;
}

std::vector<DockPanel*> DockHost::ShownPanels(QSplitter* dock) const {
    std::vector<DockPanel*> out;
    if (!dock) return out;
    for (int i = 0; i < dock->count(); ++i) {
        auto* p = qobject_cast<DockPanel*>(dock->widget(i));
        // isHidden tells whether the panel itself was hidden. isVisible would also be false while
        // the main window is not yet shown, and the docks would look empty at start-up.
        if (p && !p->isHidden()) out.push_back(p);
    }
    return out;
}

// Adds up the heights of the shown panels above; the splitter handles are not counted. With 200
// and 300 above it, a panel has top 500. A floating panel gives 0.
int DockHost::PanelTop(const DockPanel* panel) const {
    QSplitter* dock = DockByTag(DockTagOf(panel));
    if (!dock) return 0;
    const QList<int> sizes = dock->sizes();
    int top = 0;
    for (int i = 0; i < dock->count(); ++i) {
        if (dock->widget(i) == panel) return top;
        if (!dock->widget(i)->isHidden()) top += sizes.value(i);
    }
    return 0;
}

int DockHost::PanelHeight(const DockPanel* panel) const {
    QSplitter* dock = DockByTag(DockTagOf(panel));
    if (!dock) return panel ? panel->height() : 0;
    const int i = dock->indexOf(const_cast<DockPanel*>(panel));
    return i >= 0 ? dock->sizes().value(i) : 0;
}

void DockHost::PlacePanel(int slot, int tag) {
    DockPanel* p = DockSlots[slot].Panel;
    QSplitter* dock = DockByTag(tag);
    if (!p || !dock) return;
    // A panel already in the dock is left alone, because addWidget would move it to the end.
    if (p->parentWidget() != dock) {
        // Qt hides a widget when its parent changes, so the state is read before the move and set
        // again after it.
        const bool hidden = p->isHidden();
        dock->addWidget(p);
        p->setVisible(!hidden);
    }
}

// An empty side dock is hidden so that it takes no width. The client dock is not touched.
void DockHost::UpdateDockVisibility() {
    for (int tag : {2, 4}) docks_[tag]->setVisible(!ShownPanels(docks_[tag]).empty());
}

// Each side dock takes the stored width of its first shown panel in slot order. The right dock is
// served first and the left one gets what remains.
void DockHost::ApplySideWidths() {
    const TDockLayout& l = Settings.DockLayouts[std::clamp(Settings.DpanelMode, 1, DockLayoutCount)];
    int widths[6] = {};
    for (int slot : kSlots) {
        const int tag = DockTagOf(DockSlots[slot].Panel);
        if ((tag == 2 || tag == 4) && !DockSlots[slot].Panel->isHidden() && widths[tag] == 0)
            widths[tag] = std::max(l.Panels[slot].Width, kMinTrnWidth);
    }
    QList<int> sizes = SideSplit->sizes();
    int total = 0;
    for (int s : sizes) total += s;
    // Before the first layout pass the splitter sizes add up to zero; the width of the host stands
    // in for them.
    if (total <= 0) total = std::max(width(), 1);
    const int room = std::max(0, total - kClientReserve);
    // With a total of 1000 the room is 975. If the right dock wants 300 and the left 800, the
    // right gets 300, the left 675, and 25 remain for the middle.
    const int right = std::min(widths[2], room);
    const int left = std::min(widths[4], std::max(0, room - right));
    SideSplit->setSizes({left, std::max(total - left - right, 1), right});
}

void DockHost::SetDockWidth(int slot, int width) {
    if (slot < 1 || slot > 4 || width < 1) return;
    const int tag = DockTagOf(DockSlots[slot].Panel);
    if (tag != 2 && tag != 4) return;
    QList<int> sizes = SideSplit->sizes();
    if (sizes.size() < 3) return;
    const int total = sizes[0] + sizes[1] + sizes[2];
    const int side = tag == 2 ? 2 : 0;
    const int other = tag == 2 ? 0 : 2;
    // The upper limit is raised to the minimum width if needed, because std::clamp requires
    // ordered bounds. With a total of 1000 and 200 on the other side, a wish for 900 becomes 775.
    const int w = std::clamp(width, kMinTrnWidth, std::max(kMinTrnWidth, total - sizes[other] - kClientReserve));
    sizes[side] = w;
    sizes[1] = std::max(1, total - w - sizes[other]);
    SideSplit->setSizes(sizes);
}

// Runs while a side handle is dragged and gives any excess back to the middle dock. With sizes 0,
// 10 and 990 the limit is 975, so the result is 0, 25 and 975. setSizes does not emit
// splitterMoved, so this does not call itself.
void DockHost::LimitRightDock() {
    if (!docks_[2]->isVisible()) return;
    QList<int> sizes = SideSplit->sizes();
    if (sizes.size() < 3) return;
    const int total = sizes[0] + sizes[1] + sizes[2];
    const int limit = std::max(kMinTrnWidth, total - kClientReserve);
    if (sizes[2] > limit) {
        sizes[1] += sizes[2] - limit;
        sizes[2] = limit;
        SideSplit->setSizes(sizes);
    }
}

// Works as a toggle: a docked panel becomes a tool window in the same place on the screen, a
// floating one returns to its dock.
void DockHost::FloatPanel(DockPanel* p) {
    if (!p) return;
    const int slot = p->Tag;
    if (DockTagOf(p) != 0) {
        // The screen position has to be read before the parent changes, as it is derived from the
        // place in the dock.
        const QRect g(p->mapToGlobal(QPoint(0, 0)), p->size());
        p->setParent(window(), Qt::Tool);
        p->setGeometry(g);
        p->show();
        UpdateDockVisibility();
        return;
    }
    // Back into the dock its layout names.
    const TDockLayout& l = Settings.DockLayouts[std::clamp(Settings.DpanelMode, 1, DockLayoutCount)];
    // If the layout names no existing dock, translations go to dock 2 and other panels to dock 1.
    const int tag = DockByTag(l.Panels[slot].dockTag) ? l.Panels[slot].dockTag : (slot == SlotTrn ? 2 : 1);
    // Clearing the window flags makes it an ordinary child again; this also hides it, so it is
    // shown explicitly once it is in the dock.
    p->setWindowFlags(Qt::Widget);
    DockByTag(tag)->addWidget(p);
    p->show();
    UpdateDockVisibility();
    if (tag == 2 || tag == 4) ApplySideWidths();
    SizeDockPanels(SlotInt, dsRefit, CalcPanelHeight(), true);
}

// ---------------------------------------------------------------------------
// Layouts

void DockHost::SelectLayout(int n, bool lock) {
    if (n < 1 || n > DockLayoutCount) return;
    {
        // The lock ends with this block, so the final refresh of the text panels runs with updates
        // on again.
        std::optional<TUpdateLock> guard;
        if (lock) guard.emplace(window());
        if (TrnPaintEnabled) TrnPaintEnabled(false);
        // Set before the layout is applied, because ApplySideWidths and CalcPanelHeight read the
        // layout number from here and not from a parameter.
        Settings.DpanelMode = n;
        ApplyLayout(n);
        if (TrnSetLineCount) TrnSetLineCount(Settings.DockLayouts[n].Panels[SlotTrn].ColCount);
        ApplyDockPositions(n);
        // Refreshed before the fit, since FitDocks takes the height of the interlinear panel from
        // measures this window holds.
        if (IntLinWin) IntLinWin->Refresh(2);
        FitDocks();
    }
    if (TrnPaintEnabled) TrnPaintEnabled(true);
    RefreshTextPanels();
}

void DockHost::ApplyLayout(int n) {
    if (n < 1 || n > DockLayoutCount) return;
    const TDockLayout& l = Settings.DockLayouts[n];
    for (int slot : kSlots) {
        const TDockPanelLayout& e = l.Panels[slot];
        TDockSlot& s = DockSlots[slot];
        if (!s.Panel) continue;
        if (DockTagOf(s.Panel) == 0 && s.Panel->isWindow()) {
            // A floating panel docks again for the layout.
            s.Panel->setWindowFlags(Qt::Widget);
        }
        PlacePanel(slot, DockByTag(e.dockTag) ? e.dockTag : 1);
        s.Panel->setVisible(e.visible);
        // The flags are copied as stored. The collapsed heights that belong to them come later,
        // when SelectLayout calls FitDocks.
        s.Minimized = e.Minimized;
        s.Maximized = e.Maximized;
        s.RestoreTop = e.restoreTop;
        s.MaximizedMin = e.MaximizedMin;
        UpdatePanelButtons(slot);
    }
    UpdateDockVisibility();
    const TDockPanelLayout& pi = l.Panels[SlotInt];
    if (IntLinWin) {
        IntLinWin->LayoutMode = pi.LayoutMode;
        IntLinWin->SetLayout(false);
    }
    // Has to follow the placing and showing of the panels, because the widths depend on which dock
    // a panel is in and whether it is hidden.
    ApplySideWidths();
    // Split heights in the order of each dock.
    for (int tag = 1; tag <= 5; ++tag) {
        QSplitter* dock = docks_[tag];
        QList<int> sizes;
        for (int i = 0; i < dock->count(); ++i) {
            auto* p = qobject_cast<DockPanel*>(dock->widget(i));
            // A stored height below the minimum is raised to it, so a layout without a usable
            // height still leaves the caption bar visible.
            sizes.append(p ? std::max(MinPanelHeight, l.Panels[p->Tag].SplitHeight) : 0);
        }
        dock->setSizes(sizes);
    }
    // A layout that never stored its share keeps the one read with the settings.
    if (pi.ttline > 0.0 && pi.ttline < 1.0) MarginFraction[0][0] = pi.ttline;
    if (IntLinWin) {
        IntLinWin->TrnLineCount = std::clamp(pi.ColCount, 0, 10);
        IntLinWin->UpdateAddRemoveItems();
    }
    if (TrnSetLineCount) TrnSetLineCount(l.Panels[SlotTrn].ColCount);
    if (ResultsSetColCount) ResultsSetColCount(l.Panels[SlotSR].ColCount);
}

// Stored positions are tops in pixels, as SaveCurrentLayout writes them, and only their order
// counts. Positions 300, 0 and 300 for panels 1, 2 and 3 give the order 2, 1, 3.
void DockHost::ApplyDockPositions(int n) {
    if (n < 1 || n > DockLayoutCount) return;
    const TDockLayout& l = Settings.DockLayouts[n];
    for (int tag = 1; tag <= 5; ++tag) {
        QSplitter* dock = docks_[tag];
        std::vector<DockPanel*> panels;
        for (int i = 0; i < dock->count(); ++i)
            if (auto* p = qobject_cast<DockPanel*>(dock->widget(i))) panels.push_back(p);
        // Ascending position; ties keep slot order.
        std::stable_sort(panels.begin(), panels.end(), [](const DockPanel* a, const DockPanel* b) { return a->Tag < b->Tag; });
        std::stable_sort(panels.begin(), panels.end(), [&](const DockPanel* a, const DockPanel* b) {
            return l.Panels[a->Tag].DockPos < l.Panels[b->Tag].DockPos;
        });
        const QList<int> before = dock->sizes();
        QList<int> sizes;
        for (int i = 0; i < static_cast<int>(panels.size()); ++i) {
            sizes.append(before.value(dock->indexOf(panels[static_cast<std::size_t>(i)])));
            dock->insertWidget(i, panels[static_cast<std::size_t>(i)]);
        }
        dock->setSizes(sizes);
    }
}

void DockHost::SaveCurrentLayout() {
    const int n = Settings.DpanelMode;
    if (n < 1 || n > DockLayoutCount) return;
    TDockLayout& l = Settings.DockLayouts[n];
    for (int slot : kSlots) {
        const TDockSlot& s = DockSlots[slot];
        TDockPanelLayout& e = l.Panels[slot];
        if (!s.Panel) continue;
        const int tag = DockTagOf(s.Panel);
        // A floating panel keeps the dock it came from in the layout, which is where FloatPanel
        // returns it.
        if (tag != 0) e.dockTag = tag;
        // Sizes and flags are stored only for a panel shown in a dock. A hidden or floating one
        // keeps its last values, so it can come back as it was.
        if (tag != 0 && !s.Panel->isHidden()) {
            e.SplitHeight = PanelHeight(s.Panel);
            e.DockPos = PanelTop(s.Panel);
            e.Minimized = s.Minimized;
            e.Maximized = s.Maximized;
            e.MaximizedMin = s.MaximizedMin;
            e.restoreTop = s.RestoreTop;
            e.Width = s.Panel->width();
        }
        // Stored for floating panels too; one that is shown counts as visible and is docked when
        // the layout is next applied.
        e.visible = !s.Panel->isHidden();
    }
    if (IntLinWin) l.Panels[SlotInt].LayoutMode = IntLinWin->LayoutMode;
    KeepColumnCounts();
    l.Panels[SlotInt].ttline = MarginFraction[0][0];
}

// A count whose window or callback is not there keeps its stored value. Translations have at least
// one column, while the other two may have none.
void DockHost::KeepColumnCounts() {
    const int n = Settings.DpanelMode;
    if (n < 1 || n > DockLayoutCount) return;
    TDockLayout& l = Settings.DockLayouts[n];
    if (IntLinWin) l.Panels[SlotInt].ColCount = std::clamp(IntLinWin->TrnLineCount, 0, 10);
    if (TrnLineCount) l.Panels[SlotTrn].ColCount = std::clamp(TrnLineCount(), 1, 10);
    if (ResultsColCount) l.Panels[SlotSR].ColCount = std::clamp(ResultsColCount(), 0, 10);
}

void DockHost::ResetCurrentLayout() {
    const int n = Settings.DpanelMode;
    if (n < 1 || n > DockLayoutCount) return;
    // The built-in defaults go in first. If the store is already open they are the whole reset;
    // otherwise the stored factory entries are read over them.
    DefaultLayout(n, Settings.DockLayouts[n]);
    {
        // The store the start-up may still hold is left as it is.
        const bool held = SettingsStore.IsOpen();
        if (!held) {
            TSettingsStoreScope factory(true);
            ReadPanelLayout(SettingsStore.Ini(), n, Settings.DockLayouts[n]);
        }
    }
    SelectLayout(n, true);
}

void DockHost::CheckLayoutButtons(int n) {
    if (!CheckLayoutAction) return;
    // At most one button ends up checked; a number outside the range unchecks them all.
    for (int i = 1; i <= DockLayoutCount; ++i) CheckLayoutAction(i == n, i);
}

// ---------------------------------------------------------------------------
// Panel buttons

void DockHost::MinimizeButtonClick(int slot) {
    if (slot < 1 || slot > 4) return;
    const TDockSlot& s = DockSlots[slot];
    // A maximised panel ignores this button and has to be restored first.
    if (s.Maximized) return;
    if (!s.Minimized) {
        if (IntLinWin) IntLinWin->LastMode = 4;
        MinimizeDockPanel(slot);
    } else {
        RestoreDockPanel(slot, dsRestoreMin);
    }
}

void DockHost::MaximizeButtonClick(int slot) {
    if (slot < 1 || slot > 4) return;
    if (DockSlots[slot].Maximized) {
        RestoreDockPanel(slot, dsRestoreMax);
    } else {
        if (IntLinWin) IntLinWin->LastMode = 4;
        MaximizeDockPanel(slot);
    }
}

void DockHost::MinimizeDockPanel(int slot) {
    if (slot < 1 || slot > 4) return;
    const TDockSlot& s = DockSlots[slot];
    // The flag alone is not enough to stop here: a panel marked minimised that has since been
    // given more height is collapsed again.
    if (s.Minimized && PanelHeight(s.Panel) <= MinPanelHeight) return;
    SizeDockPanels(slot, dsMinimize, 0, true);
}

void DockHost::RestoreDockPanel(int slot, int mode) {
    if (slot < 1 || slot > 4) return;
    const TDockSlot& s = DockSlots[slot];
    if (s.Minimized || s.Maximized) SizeDockPanels(slot, mode, 0, true);
}

void DockHost::MaximizeDockPanel(int slot) {
    if (slot < 1 || slot > 4) return;
    // Comes before the early return, so navigation switches to the search list even if the panel
    // is already maximised.
    if (slot == SlotSR && SetSearchListNavigation) SetSearchListNavigation();
    if (DockSlots[slot].Maximized) return;
    // Another panel of the dock maximised first gives its restore tops back,
    // so they are not overwritten by collapsed ones.
    const int tag = DockTagOf(DockSlots[slot].Panel);
    for (int other = 1; other <= 4; ++other)
        if (other != slot && DockSlots[other].Maximized && DockTagOf(DockSlots[other].Panel) == tag)
            SizeDockPanels(other, dsRestoreMax, 0, true);
    SizeDockPanels(slot, dsMaximize, 0, true);
}

// A button whose state is active shows the restore image, since the next click on it undoes that
// state.
void DockHost::UpdatePanelButtons(int slot) {
    if (slot < 1 || slot > 4) return;
    const TDockSlot& s = DockSlots[slot];
    if (s.Panel) s.Panel->SetButtonImages(s.Minimized ? 3 : 2, s.Maximized ? 3 : 1);
}

// Opens up a panel that is minimised or maximised away from its normal size; it does not show a
// hidden one. Maximised is tested first and ends the call.
void DockHost::EnsureDockPanelShown(int slot) {
    if (slot < 1 || slot > 4) return;
    const TDockSlot& s = DockSlots[slot];
    if (!s.Panel) return;
    if (s.Maximized) {
        RestoreDockPanel(slot, dsRestoreMax);
        return;
    }
    const int n = std::clamp(Settings.DpanelMode, 1, DockLayoutCount);
    // A minimised panel is restored only if the layout stored more than the minimum height, for
    // otherwise there is no open height to go back to.
    if (s.Minimized && Settings.DockLayouts[n].Panels[slot].SplitHeight >= MinPanelHeight + 1)
        RestoreDockPanel(slot, dsRestoreMin);
}

// ---------------------------------------------------------------------------
// Stacking

void DockHost::SizeDockPanels(int slot, int mode, int height, bool lock) {
    if (slot < 1 || slot > 4 || sizing_) return;
    DockPanel* panel = DockSlots[slot].Panel;
    QSplitter* dock = DockByTag(DockTagOf(panel));
    if (!dock || panel->isHidden()) return;
    // Without a real size the sizing waits for the first one.
    if (!isVisible() || dock->height() <= 0) {
        // Only the need for a fit is remembered, not the slot or mode; SchedulePendingFit later
        // fits all docks from the stored flags.
        pendingFit_ = true;
        return;
    }
    TFlagScope<bool> sizing(sizing_, true);
    std::optional<TUpdateLock> guard;
    if (lock) guard.emplace(window());

    std::vector<TDockWorkEntry> t;
    const QList<int> sizes = dock->sizes();
    int top = 0;
    for (int i = 0; i < dock->count(); ++i) {
        auto* p = qobject_cast<DockPanel*>(dock->widget(i));
        if (!p || p->isHidden()) continue;
        const TDockSlot& s = DockSlots[p->Tag];
        // One row for each shown panel, top to bottom, with the height expressed as the distance
        // to the next row's top.
        t.push_back({top, s.RestoreTop, p->Tag, s.Minimized, s.Maximized, s.MaximizedMin});
        top += sizes.value(i);
    }
    // The closing row carries the total height, so the last panel has a lower edge. Panels of 200
    // and 300 give the tops 0, 200 and 500.
    t.push_back({top, 0, -1, false, false, false});
    // When the table reports no change, neither sizes nor flags are written.
    if (SizeDockTable(t, slot, mode, height)) {
        const std::vector<std::int32_t> heights = DockTableHeights(t);
        QList<int> out;
        std::size_t k = 0;
        for (int i = 0; i < dock->count(); ++i) {
            auto* p = qobject_cast<DockPanel*>(dock->widget(i));
            if (!p || p->isHidden()) {
                // Hidden widgets still need a place in the list, as setSizes matches by index. The
                // counter k runs over shown panels only and so stays in step with the table.
                out.append(0);
                continue;
            }
            out.append(heights.at(k));
            TDockSlot& s = DockSlots[p->Tag];
            const TDockWorkEntry& e = t.at(k);
            s.RestoreTop = e.RestoreTop;
            s.Minimized = e.Minimized;
            s.Maximized = e.Maximized;
            s.MaximizedMin = e.MaximizedMin;
            UpdatePanelButtons(p->Tag);
            ++k;
        }
        dock->setSizes(out);
    }
    // The lock is released before the refresh, which would otherwise run while updates are off.
    // Callers that pass no lock do their own refresh.
    guard.reset();
    if (lock) RefreshTextPanels();
}

int DockHost::RowsHeight(int rows) const {
    return RowsHeightFor(rows, Shared.CellHeight, ClientSplit ? ClientSplit->height() : 0);
}

// Turns the stored split height into one that holds whole text rows, so that no row is cut at the
// lower edge. A non-zero layout kind uses the height the window says it needs.
int DockHost::CalcPanelHeight() const {
    if (!IntLinWin) return DPanel_Int ? DPanel_Int->height() : 0;
    const int n = std::clamp(Settings.DpanelMode, 1, DockLayoutCount);
    const int s = Settings.DockLayouts[n].Panels[SlotInt].SplitHeight;
    const int header = IntLinWin->HeaderPanel ? IntLinWin->HeaderPanel->height() : 0;
    const int h0 = header + DockPanel::CaptionHeight;
    if (IntLinWin->LayoutKind != 0) return h0 + IntLinWin->NeededHeight;
    // At least 1, so the division below also holds before a cell height is known.
    const int row = std::max(1, Shared.CellHeight);
    // With a stored height of 300, 50 for header and caption and rows of 40, the quotient is 6.25
    // and 6 rows are kept.
    const int rows = static_cast<int>(RoundHalfEven(static_cast<double>(s - h0) / row));
    return h0 + std::max(0, IntLinWin->Area.TextRect.Top) + RowsHeight(rows) + 2;
}

void DockHost::ClampResultsPanelTops() {
    // Leaves at least one text row above the lower window edge. With a window of 800 and rows of
    // 60 the limit is 740, so a stored 900 becomes 740. This covers all layouts, not just the
    // current one.
    const int limit = window()->height() - Shared.CellHeight;
    for (int n = 1; n <= DockLayoutCount; ++n) {
        std::int32_t& top = Settings.DockLayouts[n].Panels[SlotSR].restoreTop;
        top = std::min(top, limit);
    }
}

void DockHost::RefreshTextPanels() {
    if (IntLinWin) IntLinWin->Refresh(2);
    if (TrnRelayout) TrnRelayout();
    if (ResultsRefresh) ResultsRefresh();
}

// The interlinear panel takes its height; the other docks keep their
// minimised panels at their caption bars.
void DockHost::FitDocks() {
    // No lock is taken here; SelectLayout already holds one when asked to, and it refreshes the
    // panels afterwards.
    SizeDockPanels(SlotInt, dsRefit, CalcPanelHeight(), false);
    const int intTag = DockTagOf(DPanel_Int);
    for (int tag = 1; tag <= 5; ++tag) {
        if (tag == intTag) continue;
        const std::vector<DockPanel*> shown = ShownPanels(docks_[tag]);
        // The top of the second panel equals the height of the first, so the refit starts from the
        // present split. A dock with a single panel has nothing to divide.
        if (shown.size() >= 2) SizeDockPanels(shown[0]->Tag, dsRefit, PanelTop(shown[1]), false);
    }
}

// A zero timer moves the fit behind the event being handled, when the new sizes are in place. The
// queued flag turns a burst of resize events into one fit.
void DockHost::SchedulePendingFit() {
    if (!pendingFit_ || fitQueued_) return;
    fitQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        fitQueued_ = false;
        // If the host is hidden again by then, the need stays noted and the next show or resize
        // event queues it anew.
        if (!pendingFit_ || !isVisible()) return;
        // Cleared before fitting, because SizeDockPanels sets it again if a dock still has no
        // height.
        pendingFit_ = false;
        ApplySideWidths();
        FitDocks();
    });
}

// Show and resize events both lead to the pending fit, as either may be the first to bring a
// usable size.
void DockHost::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    SchedulePendingFit();
}

void DockHost::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    SchedulePendingFit();
}

} // namespace vlk
