/*
 * Turns the definition table into tool bar actions stored under the index of their definition, so
 * Defs and Count must be filled before BuildButtons runs.
 */
#include "cREstyleBar.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

namespace vlk {

tREstyleBar::tREstyleBar(QWidget* parent) : QToolBar(parent) {
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
    setFloatable(false);
}

QAction* tREstyleBar::Button(int index) const {
    return index >= 0 && index < MaxButtons ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

void tREstyleBar::BuildButtons() {
    const int n = std::clamp(Count, 0, MaxButtons);
    for (int i = 0; i < n; ++i) {
        const TREButtonDef& d = Defs[static_cast<std::size_t>(i)];
        QAction* a = nullptr;
        // A divider is an empty fixed-width widget and takes up an index like a button does.
        if (d.Kind == KindDivider) {
            auto* gap = new QWidget(this);
            gap->setFixedWidth(DividerWidth);
            a = addWidget(gap);
        } else {
            a = addAction(QString::fromStdString(d.Caption));
            // Kinds other than check and divider become plain buttons.
            a->setCheckable(d.Kind == KindCheck);
        }
        buttons_[static_cast<std::size_t>(i)] = a;
    }
    built_ = n;
}

} // namespace vlk
