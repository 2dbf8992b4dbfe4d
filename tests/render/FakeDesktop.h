#pragma once
// Fixed screens and a pointer the test moves; the widget under the pointer is
// the visible top-level window whose frame holds it (the offscreen platform
// does not answer that itself), unless a test names one.
#include "platform/qt/Desktop.h"
#include "render/UViewHost.h"

#include <QApplication>
#include <QWidget>

#include <vector>

namespace vlk::test {

class FakeDesktop : public gfx::Desktop {
public:
    struct Screen {
        QRect Rect;
        QRect Work;
    };
    // Two screens: (0,0,1920,1080) with a 40-px panel at the bottom, and
    // (1920,100,1280,900) with a 30-px panel at the top.
    FakeDesktop() : screens{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 100, 1280, 900}, {1920, 130, 1280, 870}}} {
        gfx::SetDesktop(this);
    }
    ~FakeDesktop() override { gfx::SetDesktop(nullptr); }

    QRect WorkArea(QPoint p) const override { return At(p).Work; }
    QRect ScreenRect(QPoint p) const override { return At(p).Rect; }
    QRect VirtualRect() const override {
        QRect r;
        for (const Screen& s : screens) r |= s.Rect;
        return r;
    }
    QPoint CursorPos() const override { return pointer; }
    QWidget* WidgetAt(QPoint p) const override {
        if (widgetAt) return widgetAt;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->frameGeometry().contains(p)) return w;
        return nullptr;
    }

    const Screen& At(QPoint p) const {
        for (const Screen& s : screens)
            if (s.Rect.contains(p)) return s;
        return screens.front();
    }

    std::vector<Screen> screens;
    QPoint pointer{5, 5};
    QWidget* widgetAt = nullptr;
};

// Records every call the views make of the main window.
class RecordingHost : public TViewHost {
public:
    RecordingHost() { SetViewHost(this); }
    ~RecordingHost() override { SetViewHost(nullptr); }
    void RunWordAction(const TWordActionRec& rec) override { runs.push_back(rec); }
    void SubListAction(const TWordActionRec& rec) override { subListActions.push_back(rec); }
    void PopupWordActionMenu(const TWordActionRec& rec, QPoint) override { menus.push_back(rec); }
    bool ShowAllCellViewChecked() const override { return allCellViewChecked; }
    void SetShowAllCellViewChecked(bool b) override { allCellViewChecked = b; }
    void ShowHelpTopic(const std::string& topic) override { helpTopics.push_back(topic); }
    void HideFocusFrame() override { ++focusFramesHidden; }

    std::vector<TWordActionRec> runs, subListActions, menus;
    std::vector<std::string> helpTopics;
    bool allCellViewChecked = false;
    int focusFramesHidden = 0;
};

} // namespace vlk::test
