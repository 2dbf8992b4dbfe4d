#pragma once
// An owner-drawn list: every item is drawn by OnDrawItem, never with a focus
// frame; without OnDrawItem the items stay empty (no default fill or text).
#include <QListWidget>
#include <QStyle>

#include <functional>

namespace vlk {

class tListboxX : public QListWidget {
    Q_OBJECT
public:
    explicit tListboxX(QWidget* parent = nullptr);

    // (painter, item index, item rectangle, state without State_HasFocus).
    std::function<void(QPainter*, int, const QRect&, QStyle::State)> OnDrawItem;

signals:
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

} // namespace vlk
