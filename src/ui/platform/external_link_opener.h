#pragma once

#include <QUrl>

#include <functional>

namespace tessavane {

// Hands a URL to the user's default browser; injectable so tests open nothing.
using ExternalLinkOpener = std::function<bool(const QUrl&)>;

// The desktop's opener (the default browser).
ExternalLinkOpener desktopLinkOpener();

// URLs from data are opened only when their scheme is http or https; true when the opener took the URL.
bool openExternalLink(const QUrl& url, const ExternalLinkOpener& opener);

} // namespace tessavane
