#pragma once
// The key path of the whole program: one event filter on the application
// object previews the keys of the main window's children for the main
// window's key handler (TFrmVLKMain::HandleVirtualKey), takes the wheel
// inside the main window, and passes the keys of registered tool windows.
// Keys are mapped to the handler's virtual-key codes by Qt key and keypad
// modifier, never by the character, so keyboard layouts other than US work.
//
// What is easy to get wrong:
// - A key the handler consumed (result 0) never reaches the focused child;
//   releases pass untouched.
// - Text inputs keep their keys: only F1, F3, F7, F8 and F10 are previewed
//   from them. The translations window's key receiver keeps its Up, Down,
//   Page Up and Page Down.
// - The wheel goes by the control with the input focus, one step per 120
//   units of summed angle delta, so touchpads do not scroll a row per event.
#include <QObject>
#include <QPointer>
#include <Qt>

#include <cstdint>
#include <vector>

class QKeyEvent;
class QWidget;

namespace vlk {

// The handler's virtual-key codes.
enum TVirtualKey : int {
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_DELETE = 46,
    VK_0 = 48,
    VK_NUMPAD0 = 96,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_F1 = 112,
    VK_F3 = 114,
    VK_F7 = 118,
    VK_F8 = 119,
    VK_F10 = 121,
    VK_OEM_PLUS = 187,
    VK_OEM_MINUS = 189,
    VK_OEM_2 = 191,
};

// The virtual-key code of a Qt key, 0 for a key outside the table.
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The keys text inputs hand to the main window.
bool PreviewedFromTextInput(int vk);
// Whether keys typed into w belong to w (line and text edits, spin boxes,
// editable combo boxes, item-view editors).
bool IsTextInput(const QWidget* w);
// The main window's menu keys (Alt with a menu's letter) belong to the window
// the user works in: the main window itself or one of its floating panels. A
// tool form owned by the main window keeps Alt+letter for its own buttons.
bool MainMenuKeysReach(const QWidget* activeWindow, const QWidget* main);
// Whole wheel steps in the summed delta (up positive); the rest stays summed.
int TakeWheelSteps(int& summed, int delta);

// Where Page Down takes the interlinear window. A page starts at a verse
// start, so the step goes to the verse start at or before the last laid-out
// row's first word; when that verse is the one the page starts with, to the
// next verse start the laid-out rows reach; when one verse fills the page
// and runs on past it, to the last row's first word within that verse
// (ByRow). Pos equal to currentPos: nothing to page to.
struct TPageDownStep {
    std::int32_t Pos = 0;
    bool ByRow = false;
};
// stream: the original text's codes up to streamLast; lastRowStart and
// laidOutEnd: where the last laid-out row begins and where the row after it
// would begin.
TPageDownStep PageDownStep(const std::vector<std::uint16_t>& stream, std::int32_t streamLast,
                           std::int32_t currentPos, std::int32_t lastRowStart, std::int32_t laidOutEnd);

// A key of the main window was one of the focus keys.
extern bool ArrowHandled;
// The modifiers of the last key press or mouse press the filter saw.
extern Qt::KeyboardModifiers LastInputModifiers;
// The tool window activated last (ShowToolWindow's toggle).
extern QPointer<QWidget> LastActivatedTool;

// A tool window whose keys go to the key handler with the window as sender;
// with writeBack a consumed key stops there, without it the key still
// reaches the window's own controls.
void RegisterKeyWindow(QWidget* w, bool writeBack);
void UnregisterKeyWindow(QWidget* w);

class TFrmVLKMain;

class TKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit TKeyFilter(TFrmVLKMain* main);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool KeyPress(QWidget* receiver, QEvent* e);
    void HoldMainMenuKeys(const QKeyEvent* k);
    void ReleaseMainMenuKeys();
    TFrmVLKMain* main_;
    bool menuKeysHeld_ = false;
    int wheelSum_ = 0;
};

} // namespace vlk
