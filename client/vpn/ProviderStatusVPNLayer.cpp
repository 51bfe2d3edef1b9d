/*
 * Lets a connect through only while the stored provider model is present and enabled. It also
 * watches that model, so a provider lost or disabled while the status is not Idle reports the
 * error and asks for the connection to be aborted.
 */
#include "ProviderStatusVPNLayer.h"

#include "store/SettingsManager.h"

ProviderStatusVPNLayer::ProviderStatusVPNLayer(SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent)
    : BaseVPNFilterLayer(parentLayer, parent)
    , m_settings(settings)
{
    connect(m_settings, &SettingsManager::providerModelChanged, this, &ProviderStatusVPNLayer::onProviderChanged);
}

bool ProviderStatusVPNLayer::isProviderEnabled() const
{
    auto const provider = m_settings->fetchProviderModel();
    // A missing provider model counts as disabled.
    return provider && provider->isEnabled;
}

void ProviderStatusVPNLayer::connectToVPN(AccountModel const& account, ConfigurationModel const& configuration)
{
    if (!isProviderEnabled()) {
        emit applicationError(tr("Not authorized to connect to VPN service"));
        return;
    }
    BaseVPNFilterLayer::connectToVPN(account, configuration);
}

void ProviderStatusVPNLayer::onProviderChanged()
{
    // Unknown is not Idle, so a provider turned off while the link is down also emits
    // abortConnection.
    if (isProviderEnabled() || getStatus() == Idle) {
        return;
    }
    emit applicationError(tr("Not authorized to connect to VPN service"));
    emit abortConnection();
}
