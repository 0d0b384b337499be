#pragma once

// Handing a web address, a file or a folder to the desktop: the user's browser, viewer or file
// manager. One seam, so that tests see what would open instead of starting programs.

#include <QUrl>
#include <functional>

namespace kv::core {

using UrlOpener = std::function<bool(const QUrl&)>;

// Opens `url` through the desktop: its launcher (xdg-open) or QDesktopServices. False when
// nothing could open it, also when the launcher started and then found no program for it.
bool OpenUrl(const QUrl& url);

// Replaces the opener (nullptr: the desktop's) and returns the previous one.
UrlOpener SetUrlOpener(UrlOpener opener);

}  // namespace kv::core
