#pragma once
// Whether a window shows its controls whole at its size: a button, check box,
// label or tool bar that lies outside the window's client area, or is
// narrower than its caption asks, is cut; so is a tab bar that scrolls.
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>

#include <string>

namespace vlk::test {

// One line per control cut, naming it; empty when all are whole.
inline std::string CutControls(const QWidget& form) {
    std::string cut;
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&form)) continue;
        const bool button = qobject_cast<const QAbstractButton*>(w) != nullptr;
        const bool bar = qobject_cast<const QToolBar*>(w) != nullptr || qobject_cast<const QTabBar*>(w) != nullptr;
        if (!button && !bar && !qobject_cast<const QLabel*>(w)) continue;
        // A tool bar's buttons are its own to lay out: the bar is checked.
        if (button && qobject_cast<const QToolBar*>(w->parentWidget())) continue;
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        const std::string name = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
        const QString caption = button ? static_cast<const QAbstractButton*>(w)->text() : QString();
        // A push button's caption with a little room; the style's least width
        // for buttons is no part of it. Others as they ask.
        const int needs = qobject_cast<const QPushButton*>(w)
                              ? w->fontMetrics().horizontalAdvance(QString(caption).remove(QLatin1Char('&'))) + 8
                              : w->sizeHint().width();
        if (!form.rect().contains(r))
            cut += name + " \"" + caption.toStdString() + "\" lies outside the window\n";
        else if (w->width() < needs)
            cut += name + " \"" + caption.toStdString() + "\" is narrower than it asks (" + std::to_string(w->width()) +
                   " < " + std::to_string(needs) + ")\n";
    }
    return cut;
}

} // namespace vlk::test
