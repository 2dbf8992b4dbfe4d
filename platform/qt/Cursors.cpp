/*
 * Paints small arrow cursors with letter badges and hands out cursors by number. The painted ones
 * stay in a shared cache, while the hand, the splitter and the plain arrow come from Qt's own
 * shapes. Asking for a badge cursor fills the cache if needed, so an earlier load only moves the
 * painting forward.
 */
#include "Cursors.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <array>
#include <optional>

namespace gfx {

namespace {

// Badge letters of the cursors 1..8 (3 is the hand and has none).
constexpr std::array<const char*, 9> kBadges = {"", "C", "N", "", "W", "E", "S", "S+", "SE"};

QCursor BadgeCursor(const char* badge) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPolygon arrow({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    QFont f("DejaVu Sans");
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    const QRect box(12, 18, 19, 12);
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 255, 210));
    // A one-pixel outline reaches one pixel past the rectangle's size, so shrinking it keeps the
    // frame on columns 12..30 and rows 18..29.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.drawText(box, Qt::AlignCenter, QString::fromLatin1(badge));
    p.end();
    return QCursor(pm, 0, 0);
}

std::array<std::optional<QCursor>, 9>& Cache() {
    static std::array<std::optional<QCursor>, 9> cache;
    return cache;
}

} // namespace

void LoadProgramCursors() {
    for (int id = 1; id <= 8; ++id)
        if (id != Cursor_hand && !Cache()[static_cast<std::size_t>(id)])
            Cache()[static_cast<std::size_t>(id)] = BadgeCursor(kBadges[static_cast<std::size_t>(id)]);
}

QCursor ProgramCursor(int id) {
    if (id == Cursor_hand) return QCursor(Qt::PointingHandCursor);
    if (id == Cursor_HSplit) return QCursor(Qt::SplitHCursor);
    if (id >= 1 && id <= 8) {
        LoadProgramCursors();
        // The hand has returned above and the load fills the rest of 1..8, so this slot holds a
        // cursor.
        return *Cache()[static_cast<std::size_t>(id)];
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace gfx
