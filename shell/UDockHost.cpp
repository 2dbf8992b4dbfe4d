#include "shell/UDockHost.h"

#include "render/CIntLinWin.h"
#include "render/UViewTables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlk {

DockPanel::DockPanel(int tag, const QString& caption, QWidget* parent) : QWidget(parent), Tag(tag) {
    setObjectName(QStringLiteral("DockPanel%1").arg(tag));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    CaptionBar = new QWidget(this);
    CaptionBar->setFixedHeight(CaptionHeight);
    CaptionBar->setAutoFillBackground(true);
    QPalette pal = CaptionBar->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Mid));
    CaptionBar->setPalette(pal);
    auto* h = new QHBoxLayout(CaptionBar);
    h->setContentsMargins(4, 0, 2, 0);
    h->setSpacing(2);
    CaptionLabel = new QLabel(caption, CaptionBar);
    h->addWidget(CaptionLabel, 1);
    MinimizeButton = new QToolButton(CaptionBar);
    MinimizeButton->setText(QStringLiteral("_"));
    MinimizeButton->setProperty("tag", tag);
    MinimizeButton->hide();
    MaximizeButton = new QToolButton(CaptionBar);
    MaximizeButton->setText(QStringLiteral("\u25A1"));
    MaximizeButton->setProperty("tag", tag);
    MaximizeButton->hide();
    h->addWidget(MinimizeButton);
    h->addWidget(MaximizeButton);
    v->addWidget(CaptionBar);
}

void DockPanel::SetCaption(const QString& caption) { CaptionLabel->setText(caption); }
QString DockPanel::Caption() const { return CaptionLabel->text(); }

void DockPanel::SetContent(QWidget* content) {
    if (content_) layout()->removeWidget(content_);
    content_ = content;
    if (content_) {
        content_->setParent(this);
        static_cast<QVBoxLayout*>(layout())->addWidget(content_, 1);
    }
}

DockHost::DockHost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DockHost"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    SideSplit = new QSplitter(Qt::Horizontal, this);
    ClientSplit = new QSplitter(Qt::Vertical, SideSplit);
    DPanel_Int = new DockPanel(1, QStringLiteral("interlinear"));
    DPanel_CV = new DockPanel(2, QStringLiteral("concordant view"));
    DPanel_SR = new DockPanel(3, QStringLiteral("search results"));
    DPanel_TN = new DockPanel(4, QStringLiteral("translations"));
    ClientSplit->addWidget(DPanel_Int);
    ClientSplit->addWidget(DPanel_CV);
    ClientSplit->addWidget(DPanel_SR);
    SideSplit->addWidget(ClientSplit);
    SideSplit->addWidget(DPanel_TN);
    SideSplit->setStretchFactor(0, 1);
    SideSplit->setStretchFactor(1, 0);
    DPanel_TN->setMinimumWidth(50);
    DPanel_CV->hide();
    DPanel_SR->hide();
    lay->addWidget(SideSplit);
    // The translations panel's docked width as the window is first laid out.
    SideSplit->setSizes({1000, 308});
}

void DockHost::FillDockSlots() {
    DockSlots[1] = DPanel_Int;
    DockSlots[2] = DPanel_CV;
    DockSlots[3] = DPanel_SR;
    DockSlots[4] = DPanel_TN;
}

void DockHost::SizeDockPanels(int, int, int, bool) {}

int DockHost::CalcPanelHeight() const { return DPanel_Int ? DPanel_Int->height() : 0; }

void DockHost::SelectLayout(int n, bool) {
    if (!IntLinWin || n < 1 || n > DockLayoutCount) return;
    const TDockPanelLayout& p = Settings.DockLayouts[n].Panels[SlotInt];
    IntLinWin->LayoutMode = p.LayoutMode;
    IntLinWin->TrnLineCount = std::clamp(p.ColCount, 0, 10);
    // A layout that never stored its share keeps the one read with the settings.
    if (p.ttline > 0.0 && p.ttline < 1.0) MarginFraction[0][0] = p.ttline;
    IntLinWin->UpdateAddRemoveItems();
    IntLinWin->SetLayout(true);
}

void DockHost::CheckLayoutButtons() {}
void DockHost::ClampResultsPanelTops() {}
void DockHost::RefreshTextPanels() {}
void DockHost::EnsureDockPanelShown(int) {}

void DockHost::SetDockWidth(int slot, int width) {
    if (slot != 4 || width < 1) return;
    const QList<int> sizes = SideSplit->sizes();
    int total = 0;
    for (int s : sizes) total += s;
    if (total <= 0) total = SideSplit->width();
    SideSplit->setSizes({std::max(0, total - width), width});
}

} // namespace vlk
