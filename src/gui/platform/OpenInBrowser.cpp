/*
 * Hands a URL to the desktop's default handler and passes its result on.
 */
#include "gui/platform/OpenInBrowser.h"

#include <QDesktopServices>

namespace Platform {

bool OpenInBrowser(const QUrl &url) {
    return QDesktopServices::openUrl(url);
}

} // namespace Platform
