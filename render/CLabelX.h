#pragma once
// A label that tells its owner when the pointer enters or leaves it.
#include <QLabel>

namespace vlk {

class tLabelX : public QLabel {
    Q_OBJECT
public:
    explicit tLabelX(QWidget* parent = nullptr);

signals:
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

} // namespace vlk
