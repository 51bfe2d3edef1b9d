/*
 * Reads the stored platform links for the home screen and asks the backend for fresh ones at each
 * sign-in. Both getters fetch from the store on each call, and the store's change signal is
 * relayed as platformLinksChanged.
 */
#include "PlatformLinksModule.h"

#include "api/IconImage.h"
#include "api/PlatformLinksRequest.h"
#include "store/SettingsManager.h"

#include <QVariantList>
#include <QVariantMap>

PlatformLinksModule::PlatformLinksModule(
    NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
{
    connect(settingsManager, &SettingsManager::platformLinksListModelChanged, this,
        &PlatformLinksModule::platformLinksChanged);
}

bool PlatformLinksModule::getShowPlatformLinks() const
{
    const auto links = settingsManager->fetchPlatformLinksListModel();
    // An empty list and no stored list both hide the bar.
    return links && !links->platformLinks.empty();
}

QVariant PlatformLinksModule::getPlatformLinks() const
{
    QVariantList list;
    if (const auto links = settingsManager->fetchPlatformLinksListModel()) {
        for (const PlatformLinkModel& link : links->platformLinks) {
            QVariantMap map;
            map.insert(QStringLiteral("name"), QString::fromStdString(link.name));
            map.insert(QStringLiteral("click_url"), QString::fromStdString(link.clickUrl));
            // A downloaded icon is shown only while its file passes the icon checks; one built into
            // the program is its own.
            QString path = link.iconFile ? QString::fromStdString(*link.iconFile) : QString();
            bool const builtIn = path.startsWith(QLatin1Char(':'));
            if (!path.isEmpty() && (builtIn || IconImage::mayShow(path))) {
                if (builtIn) {
                    path.remove(0, 1);
                }
                map.insert(QStringLiteral("icon_file"), QStringLiteral("file:///") + path);
            }
            list.append(map);
        }
    }
    return list;
}

void PlatformLinksModule::onUserLoggedIn()
{
    refreshPlatformLinks();
}

void PlatformLinksModule::refreshPlatformLinks()
{
    // Emits first so the screens re-read the links already stored. No signal of the request is
    // connected here; any links it stores reach the screens through the store's change signal
    // connected in the constructor.
    emit platformLinksChanged();
    auto* request = new PlatformLinksRequest(networkManager, settingsManager, this);
    request->execute();
}
