/*
 * Turns the VPN client's status and errors, and the settings' chosen and available configurations,
 * into signals and properties for the screens. The constructor forwards client errors and account
 * rejection as this module's own signals. onVPNStatusChanged keeps lastStatus and
 * onConfigurationChanged keeps currentConfiguration. The availability and connection properties
 * are recomputed from those two fields, and each sends a change signal only when its answer flips.
 * Sign-in replays both handlers, and sign-out disconnects a busy tunnel before the client logs
 * out.
 */
#include "VPNModule.h"

#include "store/SettingsManager.h"

VPNModule::VPNModule(
    NetworkManager* networkManager, SettingsManager* settingsManager, ClientImpl* client, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
    , client(client)
{
    connect(client, &ClientImpl::statusChanged, this, &VPNModule::onVPNStatusChanged);
    // The client's boolean argument is dropped; only the message text reaches vpnError.
    connect(client, &ClientImpl::errorOccurred, this, [this](QString error, bool) { emit vpnError(error); });
    connect(client, &ClientImpl::showCustomError, this, &VPNModule::vpnCustomError);
    connect(client, &ClientImpl::accountIsInvalid, this, &VPNModule::forceLogout);
    connect(settingsManager, &SettingsManager::settingsModelChanged, this, &VPNModule::onConfigurationChanged);
    connect(settingsManager, &SettingsManager::availableConfigurationsListModelChanged, this,
        &VPNModule::onConfigurationsListChanged);
}

// The VPN is usable only when the client is not Unavailable and a configuration uid has been
// picked, so Idle with no configuration still counts as unavailable.
bool VPNModule::isAvailable(ClientImpl::Status status, const std::optional<std::string>& configuration)
{
    return status != ClientImpl::Unavailable && configuration.has_value();
}

bool VPNModule::isConnected(ClientImpl::Status status)
{
    // Every transitional state counts as connected, so a cancel or disconnect in progress keeps
    // the connected property true until the client reaches Idle or Unavailable.
    return status == ClientImpl::Connecting || status == ClientImpl::Connected || status == ClientImpl::Disconnecting
        || status == ClientImpl::Cancelling;
}

bool VPNModule::getIsVPNAvailable() const
{
    return isAvailable(lastStatus, currentConfiguration);
}

bool VPNModule::getIsVPNConnected() const
{
    return isConnected(lastStatus);
}

bool VPNModule::getIsConnectedTimeEnabled() const
{
    return false;
}

QString VPNModule::getConnectedTime() const
{
    return QString();
}

bool VPNModule::getIsConnectedAddressEnabled() const
{
    return false;
}

QString VPNModule::getConnectedAddress() const
{
    return QString();
}

void VPNModule::connectToVPN()
{
    client->connectToVPN();
}

void VPNModule::disconnectFromVPN()
{
    client->disconnectFromVPN();
}

void VPNModule::onVPNStatusChanged()
{
    const ClientImpl::Status status = client->getStatus();
    // Repeated reports of the same status produce no notification. lastStatus starts as
    // Unavailable, so a client whose first report is Unavailable stays silent.
    if (status == lastStatus) {
        return;
    }
    const QString name = client->getConfigurationName();
    switch (status) {
    case ClientImpl::Connecting:
        emit vpnNotification(true, tr("Connecting to %1").arg(name));
        emit vpnConnecting(name);
        break;
    case ClientImpl::Connected:
        emit vpnNotification(true, tr("Connected to %1").arg(name));
        emit vpnConnected(name);
        break;
    case ClientImpl::Disconnecting:
    case ClientImpl::Cancelling:
        emit vpnNotification(true, tr("Disconnecting from %1").arg(name));
        emit vpnDisconnecting(name);
        break;
    case ClientImpl::Unavailable:
    case ClientImpl::Idle:
        emit vpnNotification(true, tr("Not running"));
        emit vpnDisconnected();
        break;
    }

    // Both answers are sampled before lastStatus is overwritten and compared after, so each
    // property signal fires only on a real flip. For example, Connecting to Connected changes
    // neither answer and sends neither signal.
    const bool wasAvailable = getIsVPNAvailable();
    const bool wasConnected = getIsVPNConnected();
    lastStatus = status;
    if (wasAvailable != getIsVPNAvailable()) {
        emit isVPNAvailableChanged();
    }
    if (wasConnected != getIsVPNConnected()) {
        emit isVPNConnectedChanged();
    }
}

void VPNModule::onConfigurationChanged()
{
    const bool wasAvailable = getIsVPNAvailable();

    std::string wanted;
    if (const auto settings = settingsManager->fetchSettingsModel(); settings && settings->selectedConfiguration) {
        wanted = *settings->selectedConfiguration;
    }
    // The old choice is cleared first, so a missing list, or one that yields no entry, leaves no
    // configuration and the module becomes unavailable.
    currentConfiguration.reset();
    if (const auto available = settingsManager->fetchAvailableConfigurationsListModel()) {
        // When find gives nothing for the wanted uid, the list's first entry is taken instead.
        auto configuration = available->find(wanted);
        if (!configuration) {
            configuration = available->first();
        }
        if (configuration) {
            currentConfiguration = configuration->uid;
        }
    }

    if (wasAvailable != getIsVPNAvailable()) {
        emit isVPNAvailableChanged();
    }
}

void VPNModule::onConfigurationsListChanged()
{
    onConfigurationChanged();
}

void VPNModule::onUserLoggedIn()
{
    // Replays both handlers so the screens get the client's current state after sign-in; the
    // status handler still returns early when the status equals lastStatus.
    onVPNStatusChanged();
    onConfigurationChanged();
}

void VPNModule::onUserLoggedOut()
{
    const ClientImpl::Status status = client->getStatus();
    // Only a tunnel in an active state is told to disconnect, but logout is requested in every
    // case.
    if (status != ClientImpl::Unavailable && status != ClientImpl::Idle) {
        client->disconnectFromVPN();
    }
    client->logout();
}
