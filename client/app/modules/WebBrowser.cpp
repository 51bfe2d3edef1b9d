/*
 * Opens only absolute http or https addresses that have a host, passing them to the desktop's URL
 * handler, and builds product site addresses from a base address set at build time.
 */
#include "WebBrowser.h"

#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"

#include <QDesktopServices>
#include <QUrl>

bool WebBrowser::isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    return url.isValid() && !url.isRelative() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool WebBrowser::open(const QString& address)
{
    if (!isWebAddress(address)) {
        // The address itself may carry a token; its scheme says enough.
        if (LoggerManager* logger = LoggerManager::instance()) {
            logger->logApplicationError(QStringLiteral("Not opening an address that is not a web page (scheme \"%1\")")
                                            .arg(QUrl(address, QUrl::TolerantMode).scheme()));
        }
        return false;
    }
    // The result of openUrl is not consulted, so true means only that the address passed the
    // check.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
    return true;
}

QString WebBrowser::sitePage(const QString& path)
{
    // Plain concatenation with no separator added, so an empty path returns the base address as it
    // is.
    return QStringLiteral(LUMATREL_WEB_SITE_URL) + path;
}
