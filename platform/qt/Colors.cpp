#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace gfx {

namespace {

// Windows system colour indexes and the palette role that plays the same part.
QColor SystemColor(unsigned index) {
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0:  return pal.color(QPalette::Button);                         // scroll bar
    case 1:  return pal.color(QPalette::Window);                         // desktop
    case 2:  return pal.color(QPalette::Active, QPalette::Highlight);    // active caption
    case 3:  return pal.color(QPalette::Inactive, QPalette::Highlight);  // inactive caption
    case 4:  return pal.color(QPalette::Window);                         // menu
    case 5:  return pal.color(QPalette::Base);                           // window
    case 6:  return pal.color(QPalette::Shadow);                         // window frame
    case 7:  return pal.color(QPalette::WindowText);                     // menu text
    case 8:  return pal.color(QPalette::Text);                           // window text
    case 9:  return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 10: return pal.color(QPalette::Window);                         // active border
    case 11: return pal.color(QPalette::Window);                         // inactive border
    case 12: return pal.color(QPalette::Dark);                           // app workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);                         // button face
    case 16: return pal.color(QPalette::Mid);                            // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);       // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return pal.color(QPalette::Light);                          // button highlight
    case 21: return pal.color(QPalette::Shadow);                         // 3D dark shadow
    case 22: return pal.color(QPalette::Midlight);                       // 3D light
    case 23: return pal.color(QPalette::ToolTipText);                    // info text
    case 24: return pal.color(QPalette::ToolTipBase);                    // info background
    case 26: return pal.color(QPalette::Link);                           // hot light
    case 27: return pal.color(QPalette::Active, QPalette::Highlight);    // gradient captions
    case 28: return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 29: return pal.color(QPalette::Highlight);                      // menu highlight
    case 30: return pal.color(QPalette::Window);                         // menu bar
    default: return pal.color(QPalette::Window);
    }
}

} // namespace

TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
           (static_cast<TColor>(c.blue()) << 16);
}

TColor ResolveColor(TColor c) {
    if (IsSysColor(c)) return FromQColor(SystemColor(c & 0xFFu));
    return c & 0x00FFFFFFu;
}

QColor ToQColor(TColor c) {
    const TColor v = ResolveColor(c);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

} // namespace gfx
