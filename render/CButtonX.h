#pragma once
// A flat drop-down arrow button with a hot state: the style's combo-box arrow
// drawn into the button's picture in state 2 (normal), 3 (hot) or 4 (pressed).
// Owners draw state 2 once after creating it.
#include <QPixmap>
#include <QWidget>

namespace vlk {

class tButtonX : public QWidget {
    Q_OBJECT
public:
    static constexpr int StateNormal = 2;
    static constexpr int StateHot = 3;
    static constexpr int StatePressed = 4;

    explicit tButtonX(QWidget* parent = nullptr);

    void DrawButton(int state);
    int State() const { return state_; }
    const QPixmap& Picture() const { return picture_; }

signals:
    void OnMouseEnter();
    void OnMouseLeave();
    void MouseDown(QMouseEvent* e);
    void MouseUp(QMouseEvent* e);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int state_ = StateNormal;
    QPixmap picture_;
};

} // namespace vlk
