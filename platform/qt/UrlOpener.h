#pragma once
// Opens help pages and web addresses in the user's browser. Tests install a
// recorder in place of the desktop.
#include <QUrl>

namespace vlk {

class UrlOpener {
public:
    virtual ~UrlOpener();
    // False when nothing could open it.
    virtual bool Open(const QUrl& url);
};

// The opener in use; never null.
UrlOpener& TheUrlOpener();
// Installs o (not owned) or, with nullptr, the one that asks the desktop.
void SetUrlOpener(UrlOpener* o);

} // namespace vlk
