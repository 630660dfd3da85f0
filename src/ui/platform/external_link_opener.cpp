/*
 * Checks a URL before passing it to the caller's opener, so the check holds for a substituted
 * opener too.
 */
#include "ui/platform/external_link_opener.h"

#include <QDesktopServices>

namespace tessavane {

ExternalLinkOpener desktopLinkOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool openExternalLink(const QUrl& url, const ExternalLinkOpener& opener)
{
    const QString scheme = url.scheme().toLower();
    // A file: or mailto: URL returns false without reaching the opener.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !opener) {
        return false;
    }
    return opener(url);
}

} // namespace tessavane
