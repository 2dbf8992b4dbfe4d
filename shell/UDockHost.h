#pragma once
// The main window's client area: four dock panels, each a 21 px caption bar
// over its content, held in splitters (interlinear window, concordant view
// and search results one above the other, the translations at the right).
// The panel layouts that size and arrange them build on the operations
// below; until they exist, selecting a layout applies only the interlinear
// window's entry of it and the other operations leave the panels as they are.
#include "platform/core/Checked.h"
#include "render/Csettings.h"

#include <QWidget>

class QLabel;
class QSplitter;
class QToolButton;

namespace vlk {

class DockPanel : public QWidget {
    Q_OBJECT
public:
    DockPanel(int tag, const QString& caption, QWidget* parent = nullptr);
    void SetCaption(const QString& caption);
    QString Caption() const;
    // The content fills the panel under the caption bar.
    void SetContent(QWidget* content);
    QWidget* Content() const { return content_; }

    static constexpr int CaptionHeight = 21;
    const int Tag;
    QWidget* CaptionBar = nullptr;
    QLabel* CaptionLabel = nullptr;
    // Carry the panel's tag for the layout commands, which show them.
    QToolButton* MinimizeButton = nullptr;
    QToolButton* MaximizeButton = nullptr;

private:
    QWidget* content_ = nullptr;
};

class TIntLinWin;

class DockHost : public QWidget {
    Q_OBJECT
public:
    explicit DockHost(QWidget* parent = nullptr);

    // DockSlots[1..4] := the interlinear, concordant view, search results and translations panels.
    void FillDockSlots();
    void SizeDockPanels(int slot, int mode, int height, bool lock);
    int CalcPanelHeight() const;
    // Applies layout n (1..5): the interlinear window's layout mode, its
    // translation lines and their share, then renders it.
    void SelectLayout(int n, bool lock);
    void CheckLayoutButtons();
    void ClampResultsPanelTops();
    void RefreshTextPanels();
    void EnsureDockPanelShown(int slot);
    // The translations panel (slot 4), docked at the right, takes this width.
    void SetDockWidth(int slot, int width);

    DockPanel* DPanel_Int = nullptr;
    DockPanel* DPanel_CV = nullptr;
    DockPanel* DPanel_SR = nullptr;
    DockPanel* DPanel_TN = nullptr;
    BoundedArray<DockPanel*, 1, 4> DockSlots{};
    QSplitter* ClientSplit = nullptr;  // the three panels of the client area
    QSplitter* SideSplit = nullptr;    // the client area and the right dock
    // The interlinear window the layouts arrange; set by the main window.
    TIntLinWin* IntLinWin = nullptr;
};

} // namespace vlk
