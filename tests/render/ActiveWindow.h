#pragma once
// A plain window holding the activation and the focus, as the main window does
// while a pop-up shown without activation is open; it counts the key presses
// that still reach it.
#include <QEvent>
#include <QTest>
#include <QWidget>

namespace vlk::test {

class TActiveWindow : public QWidget {
public:
    int KeysReceived = 0;

    TActiveWindow() {
        setFocusPolicy(Qt::StrongFocus);
        resize(300, 200);
        show();
        activateWindow();
        setFocus();
    }
    void Key(Qt::Key k) { QTest::keyClick(windowHandle(), k); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++KeysReceived;
        return QWidget::event(e);
    }
};

} // namespace vlk::test
