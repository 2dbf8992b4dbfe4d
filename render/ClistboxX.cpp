/*
 * Replaces the item painting of a list with a callback, which is looked up at each paint and so
 * may be set after construction.
 */
#include "ClistboxX.h"

#include <QStyledItemDelegate>

namespace vlk {

namespace {

class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The list becomes the delegate's parent and deletes it, since setItemDelegate does not take
    // ownership.
    explicit OwnerDrawDelegate(tListboxX* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!list_->OnDrawItem) return;
        const QStyle::State state = option.state & ~QStyle::State_HasFocus;
        list_->OnDrawItem(painter, index.row(), option.rect, state);
    }

private:
    tListboxX* list_;
};

} // namespace

tListboxX::tListboxX(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new OwnerDrawDelegate(this));
    // The view may then measure one item and use its size for the rest.
    setUniformItemSizes(true);
}

void tListboxX::enterEvent(QEnterEvent* e) {
    QListWidget::enterEvent(e);
    emit OnMouseEnter();
}

void tListboxX::leaveEvent(QEvent* e) {
    QListWidget::leaveEvent(e);
    emit OnMouseLeave();
}

} // namespace vlk
