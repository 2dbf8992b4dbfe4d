/*
 * Opens addresses through a replaceable opener; just the pointer is kept, so an installed one must
 * live until it is replaced.
 */
#include "platform/qt/UrlOpener.h"

#include <QDesktopServices>

namespace vlk {

namespace {
UrlOpener desktopOpener;
UrlOpener* current = &desktopOpener;
} // namespace

UrlOpener::~UrlOpener() = default;

bool UrlOpener::Open(const QUrl& url) { return QDesktopServices::openUrl(url); }

UrlOpener& TheUrlOpener() { return *current; }

void SetUrlOpener(UrlOpener* o) { current = o ? o : &desktopOpener; }

} // namespace vlk
