#pragma once
// Whether a label shows all of its text: wrapped at its width (when it wraps),
// no line wider and the lines no higher than the label.
#include <QFontMetrics>
#include <QLabel>

namespace vlk::test {

inline bool ShowsWholeText(const QLabel& l) {
    const int flags = l.wordWrap() ? Qt::TextWordWrap : 0;
    const QRect need = QFontMetrics(l.font()).boundingRect(QRect(0, 0, l.width(), 10000), flags, l.text());
    return need.width() <= l.width() && need.height() <= l.height();
}

} // namespace vlk::test
