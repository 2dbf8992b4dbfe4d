#pragma once
// A raised panel that tells its owner when the pointer enters or leaves it.
// Owners show it lowered or raised through SetLowered (the scroll strips of
// the SubList pop-up do).
#include <QFrame>

namespace vlk {

class tpanelX : public QFrame {
    Q_OBJECT
public:
    explicit tpanelX(QWidget* parent = nullptr);
    void SetLowered(bool lowered);
    bool Lowered() const { return frameShadow() == QFrame::Sunken; }

signals:
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

} // namespace vlk
