/*
 * Keeps the pipeline's status in step with the service link and the service's VPN notifications. A
 * link that comes up sets Idle and one that drops sets Unknown. connectToVPN moves Idle to
 * Connecting and sends the connect record; disconnectFromVPN moves to Cancelling or Disconnecting
 * and sends the disconnect. The service's connected, disconnecting and disconnected notifications
 * then advance the status, while its state, error, message and statistics signals pass straight
 * through. The record of the last connect stays held, so the name, the uid and later kill-switch
 * commands refer to it.
 */
#include "DaemonVPNLayer.h"

#include "DaemonConnection.h"
#include "OpenVPNConfigurationModel.h"
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"
#include "store/SettingsManager.h"

DaemonVPNLayer::DaemonVPNLayer(DaemonConnection* connection, SettingsManager* settings, QObject* parent)
    : BaseVPNLayer(parent)
    , m_connection(connection)
    , m_settings(settings)
{
    // The one connectedChanged signal is split here into the two link slots, so a greeting sets
    // Idle and a lost link sets Unknown.
    connect(m_connection, &DaemonConnection::connectedChanged, this, [this](bool connected) {
        if (connected) {
            onDaemonConnected();
        } else {
            onDaemonDisconnected();
        }
    });
    connect(m_connection, &DaemonConnection::applicationError, this, &DaemonVPNLayer::onApplicationError);
    connect(m_connection, &DaemonConnection::applicationState, this, &BaseVPNLayer::applicationState);
    connect(m_connection, &DaemonConnection::vpnConnected, this, &DaemonVPNLayer::onVPNConnected);
    connect(m_connection, &DaemonConnection::vpnDisconnecting, this, &DaemonVPNLayer::onVPNDisconnecting);
    connect(m_connection, &DaemonConnection::vpnDisconnected, this, &DaemonVPNLayer::onVPNDisconnected);
    connect(m_connection, &DaemonConnection::vpnError, this, &BaseVPNLayer::vpnError);
    connect(m_connection, &DaemonConnection::vpnMessage, this, &BaseVPNLayer::vpnMessage);
    connect(m_connection, &DaemonConnection::vpnStatistics, this, &BaseVPNLayer::vpnStatistics);
    // Any change of the settings model sends the kill-switch command again, once a connect has
    // stored a record.
    connect(m_settings, &SettingsManager::settingsModelChanged, this, &DaemonVPNLayer::onVPNKillSwitchChanged);
}

DaemonVPNLayer::~DaemonVPNLayer() = default;

void DaemonVPNLayer::connectToVPN(AccountModel const& account, ConfigurationModel const& configuration)
{
    // Only Idle may start a connect: Unknown means the link is down, and every other status means
    // a tunnel is in use or being torn down.
    if (m_status == Unknown) {
        emit applicationError(tr("Cannot connect to the local service"));
        return;
    }
    if (m_status != Idle) {
        emit applicationError(tr("Already connected to VPN"));
        return;
    }
    // An empty result is reported and leaves the status at Idle.
    auto record = OpenVPNConfigurationModel::create(configuration, account);
    if (!record) {
        emit applicationError(tr("Configuration requires subscription"));
        return;
    }
    // Kept after the call, because getName, getUid and onVPNKillSwitchChanged read it while the
    // notifications arrive.
    m_record = std::make_unique<OpenVPNConfigurationModel>(*record);
    emit vpnMessage(tr("Connecting to %1").arg(getName()));
    setStatus(Connecting);
    m_connection->sendConnect(*m_record);
    // Runs after the record is set, so the early return for a missing record never applies here;
    // the kill-switch command follows the connect command.
    onVPNKillSwitchChanged();
}

void DaemonVPNLayer::disconnectFromVPN()
{
    // Example: disconnect during Connecting gives Cancelling, and a second disconnect gives
    // Disconnecting. Every status but Unknown and Idle sends the command, including a repeated
    // request.
    switch (m_status) {
    case Unknown:
        emit applicationError(tr("Cannot connect to the local service"));
        return;
    case Idle:
        return;
    case Connecting:
        setStatus(Cancelling);
        break;
    case Connected:
    case Disconnecting:
    case Cancelling:
        setStatus(Disconnecting);
        break;
    }
    m_connection->sendDisconnect();
}

void DaemonVPNLayer::removeVPN() { }

QString DaemonVPNLayer::getUid() const
{
    return m_record ? QString::fromStdString(m_record->uid) : QString();
}

QString DaemonVPNLayer::getName() const
{
    return m_record ? QString::fromStdString(m_record->name) : QString();
}

BaseVPNLayer::Status DaemonVPNLayer::getStatus() const
{
    return m_status;
}

void DaemonVPNLayer::setStatus(Status status)
{
    // A repeated status emits nothing, so listeners see only real changes.
    if (status == m_status) {
        return;
    }
    m_status = status;
    emit statusChanged(status);
}

void DaemonVPNLayer::onVPNKillSwitchChanged()
{
    // Before the first connect the service has nothing to protect.
    if (!m_record) {
        return;
    }
    // A missing settings model counts as the kill switch being off.
    auto const settings = m_settings->fetchSettingsModel();
    if (settings && settings->vpnKillSwitch) {
        m_connection->sendEnableVPNKillSwitch();
    } else {
        m_connection->sendDisableVPNKillSwitch();
    }
}

void DaemonVPNLayer::onDaemonConnected()
{
    setStatus(Idle);
}

void DaemonVPNLayer::onDaemonDisconnected()
{
    setStatus(Unknown);
}

void DaemonVPNLayer::onApplicationError(QString error)
{
    // Falling back to Idle while the link is up lets the user retry at once after a failed
    // connect.
    setStatus(m_connection->isConnected() ? Idle : Unknown);
    emit applicationError(error);
}

void DaemonVPNLayer::onVPNConnected()
{
    // The user already asked to stop: the service's own disconnect notifications follow, and a
    // tunnel being torn down must not count as connected (nor be remembered for the next start).
    if (m_status == Cancelling || m_status == Disconnecting) {
        return;
    }
    emit applicationState(tr("Connected to %1").arg(getName()));
    setStatus(Connected);
}

void DaemonVPNLayer::onVPNDisconnecting()
{
    // Idle is ignored too, so a late notification cannot move an idle pipeline into Disconnecting.
    if (m_status == Cancelling || m_status == Disconnecting || m_status == Idle) {
        return;
    }
    emit vpnMessage(tr("Disconnecting from %1").arg(getName()));
    setStatus(Disconnecting);
}

void DaemonVPNLayer::onVPNDisconnected()
{
    // Cancelling is only reached when a disconnect came during Connecting, so only such a session
    // is reported as a cancelled connect.
    if (m_status == Cancelling) {
        emit applicationState(tr("Cancelled connecting to %1").arg(getName()));
    } else {
        emit applicationState(tr("Disconnected from %1").arg(getName()));
    }
    setStatus(Idle);
}
