#include "AutoConnectVPNLayer.h"

#include "store/SettingsManager.h"

#include <algorithm>

AutoConnectVPNLayer::AutoConnectVPNLayer(SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent)
    : BaseVPNFilterLayer(parentLayer, parent)
    , m_settings(settings)
{
    // Connected after the base's relay, so the client core learns of a change before this layer acts on it.
    connect(parentLayer, &BaseVPNLayer::statusChanged, this, &AutoConnectVPNLayer::onStatusChanged);
    if (parentLayer->getStatus() == Idle) {
        onStatusChanged(Idle);
    }
}

void AutoConnectVPNLayer::onStatusChanged(BaseVPNLayer::Status status)
{
    if (status == Connected) {
        rememberConnectedConfiguration();
        m_autoConnectPending = false;
    } else if (status == Idle && m_autoConnectPending) {
        connectToRememberedConfiguration();
    }
}

void AutoConnectVPNLayer::rememberConnectedConfiguration()
{
    auto const settings = m_settings->fetchSettingsModel();
    std::string const uid = getUid().toStdString();
    m_settings->storeSettingsModel(SettingsModel::create(settings ? settings->selectedConfiguration : std::nullopt,
        uid.empty() ? std::nullopt : std::optional<std::string>(uid), settings && settings->vpnKillSwitch,
        settings ? settings->loggedInDate : std::nullopt));
}

void AutoConnectVPNLayer::connectToRememberedConfiguration()
{
    // Every early return keeps the attempt pending, so the next Idle tries again.
    auto const settings = m_settings->fetchSettingsModel();
    if (!settings || !settings->connectedConfiguration) {
        return;
    }
    auto const configurations = m_settings->fetchConfigurationListModel();
    if (!configurations) {
        return;
    }
    // The whole stored list, not only what the account may use: the remembered one was usable then.
    auto const found
        = std::find_if(configurations->begin(), configurations->end(), [&](ConfigurationModel const& configuration) {
              return configuration.uid == *settings->connectedConfiguration;
          });
    if (found == configurations->end()) {
        return;
    }
    auto const account = m_settings->fetchAccountModel();
    if (!account) {
        return;
    }
    m_autoConnectPending = false;
    BaseVPNFilterLayer::connectToVPN(*account, *found);
}

void AutoConnectVPNLayer::disconnectFromVPN()
{
    if (auto const settings = m_settings->fetchSettingsModel()) {
        m_settings->storeSettingsModel(SettingsModel::create(
            settings->selectedConfiguration, std::nullopt, settings->vpnKillSwitch, settings->loggedInDate));
    }
    m_autoConnectPending = false;
    BaseVPNFilterLayer::disconnectFromVPN();
}
