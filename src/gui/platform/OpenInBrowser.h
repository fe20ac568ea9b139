#pragma once

#include <QUrl>

namespace Platform {

// Opens a URL in the default web browser; returns at once. False when the desktop could not
// hand it on (no browser, no handler for the URL).
bool OpenInBrowser(const QUrl &url);

} // namespace Platform
