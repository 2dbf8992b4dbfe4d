#pragma once
// The main window's client area: four dock panels, each a 21 px caption bar
// (caption, minimise and maximise buttons) over its view, stacked in the
// vertical splitters of five docks: 4 left, 1 client and 2 right side by side,
// 3 (bottom) and 5 kept hidden. The five dock layouts of the settings place,
// show, minimise and size the panels; SizeDockPanels does the stacking
// through the pure work table of UDockLayouts.h.
//
// What is easy to get wrong:
// - A panel's top is the sum of the splitter sizes before it, so a minimised
//   panel is exactly its caption bar; the splitter's handles are not counted.
// - Before the host is first laid out the splitters have no real height: a
//   sizing asked for then is done again at the first real size.
// - Updates are locked through a scope object, so no early return can leave
//   the window frozen.
#include "platform/core/Checked.h"
#include "render/Csettings.h"
#include "shell/UDockLayouts.h"

#include <QWidget>

#include <functional>
#include <vector>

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
    // Image 1 maximise, 2 minimise, 3 restore (the title-bar icons of the style).
    void SetButtonImages(int minimizeImage, int maximizeImage);

    static constexpr int CaptionHeight = MinPanelHeight;
    const int Tag;
    QWidget* CaptionBar = nullptr;
    QLabel* CaptionLabel = nullptr;
    // Carry the panel's tag.
    QToolButton* MinimizeButton = nullptr;
    QToolButton* MaximizeButton = nullptr;
    // A double click on the caption bar (undocking where the host allows it).
    std::function<void()> OnCaptionDoubleClick;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* content_ = nullptr;
};

class TIntLinWin;

// One panel slot and its stacking state.
struct TDockSlot {
    DockPanel* Panel = nullptr;
    std::int32_t RestoreTop = 0;
    bool Minimized = false;
    bool Maximized = false;
    bool MaximizedMin = false;
};

// Sets the updates of a window off for a scope.
class TUpdateLock {
public:
    explicit TUpdateLock(QWidget* w);
    ~TUpdateLock();
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    QWidget* w_;
    bool was_;
};

class DockHost : public QWidget {
    Q_OBJECT
public:
    explicit DockHost(QWidget* parent = nullptr);

    // DockSlots[1..4] := the interlinear, concordant view, search results and translations panels.
    void FillDockSlots();
    // The dock of a tag (1..5), null for any other tag; the tag of a panel's dock, 0 when none.
    QSplitter* DockByTag(int tag) const;
    int DockTagOf(const DockPanel* panel) const;

    void SelectLayout(int n, bool lock);
    void ApplyLayout(int n);
    void ApplyDockPositions(int n);
    // "S": the arrangement on screen into the current layout (memory only).
    void SaveCurrentLayout();
    // The columns the three views show now into the current layout, as "S"
    // keeps them; the exit keeps them so, with the texts the columns show.
    void KeepColumnCounts();
    // "R": factory values, then the factory file's, then the layout anew.
    void ResetCurrentLayout();
    void CheckLayoutButtons(int n);
    void CheckLayoutButtons() { CheckLayoutButtons(Settings.DpanelMode); }

    // The panel buttons (tag = slot).
    void MinimizeButtonClick(int slot);
    void MaximizeButtonClick(int slot);
    void MinimizeDockPanel(int slot);
    void RestoreDockPanel(int slot, int mode);
    void MaximizeDockPanel(int slot);
    void UpdatePanelButtons(int slot);
    // A maximised slot, or one minimised with room to open into, is restored.
    void EnsureDockPanelShown(int slot);

    void SizeDockPanels(int slot, int mode, int height, bool lock);
    int CalcPanelHeight() const;
    int RowsHeight(int rows) const;
    void ClampResultsPanelTops();
    void RefreshTextPanels();

    // A panel docked at a side (slot 1..4) takes this width, the client keeping its reserve.
    void SetDockWidth(int slot, int width);
    // The splitter sizes of a panel's dock (tests and the layout saver).
    int PanelTop(const DockPanel* panel) const;
    int PanelHeight(const DockPanel* panel) const;

    DockPanel* DPanel_Int = nullptr;
    DockPanel* DPanel_CV = nullptr;
    DockPanel* DPanel_SR = nullptr;
    DockPanel* DPanel_TN = nullptr;
    BoundedArray<TDockSlot, 1, 4> DockSlots{};
    QSplitter* SideSplit = nullptr;  // docks 4, 1 and 2 side by side
    QSplitter* ClientSplit = nullptr;  // dock 1
    // The interlinear window the layouts arrange; set by the main window.
    TIntLinWin* IntLinWin = nullptr;

    // What the main window and later views give the layouts; an empty one is passed over.
    std::function<void()> SetSearchListNavigation;
    std::function<void(bool checked, int n)> CheckLayoutAction;
    std::function<void(int columns)> TrnSetLineCount;  // translations window
    std::function<int()> TrnLineCount;
    std::function<void(bool on)> TrnPaintEnabled;
    std::function<void()> TrnRelayout;                  // re-lays its columns and repaints
    std::function<void(int columns)> ResultsSetColCount;  // search results
    std::function<int()> ResultsColCount;
    std::function<void()> ResultsRefresh;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FitDocks();
    void SchedulePendingFit();
    void PlacePanel(int slot, int tag);
    void UpdateDockVisibility();
    void ApplySideWidths();
    void LimitRightDock();
    void FloatPanel(DockPanel* panel);
    std::vector<DockPanel*> ShownPanels(QSplitter* dock) const;

    BoundedArray<QSplitter*, 1, 5> docks_{};
    bool pendingFit_ = false;
    bool sizing_ = false;
    bool fitQueued_ = false;
};

} // namespace vlk
