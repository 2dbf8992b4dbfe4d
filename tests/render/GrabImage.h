#pragma once
// Widget pictures for a person to look at: build/test-images/<name>.png.
// Never compared by the tests.
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QWidget>

namespace vlk::test {

inline void SaveGrab(QWidget& w, const char* name) {
    QDir dir(QCoreApplication::applicationDirPath() + "/../../test-images");
    dir.mkpath(".");
    w.grab().save(dir.filePath(QString::fromLatin1(name) + ".png"));
}

// Sends what the platform sends when the pointer crosses a widget's edge; the
// offscreen platform does not synthesise these from moves alone.
inline void SendEnter(QWidget& w, QPointF local = {1, 1}) {
    QEnterEvent e(local, w.mapToGlobal(local), w.mapToGlobal(local));
    QCoreApplication::sendEvent(&w, &e);
}
inline void SendLeave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &e);
}

} // namespace vlk::test
