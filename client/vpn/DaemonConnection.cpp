#include "DaemonConnection.h"

#include "ClientEndpoint.h"
#include "LumatrelBuildSettings.h"

DaemonConnection::DaemonConnection(QString const& name, QObject* parent)
    // The endpoint belongs to this object's parent, which frees both; without a parent it would be freed by
    // nobody and keep retrying for ever, so it then belongs to this object.
    : QObject(parent)
    , m_endpoint(new ClientEndpoint(name, parent ? parent : this))
{
    connect(m_endpoint, &ClientEndpoint::daemonDisconnected, this, &DaemonConnection::onDaemonDisconnected);
    connect(m_endpoint, &ClientEndpoint::daemonUnavailable, this, &DaemonConnection::onDaemonUnavailable);
    connect(m_endpoint, &ClientEndpoint::readyReceived, this, &DaemonConnection::onReadyReceived);
    connect(m_endpoint, &ClientEndpoint::forbiddenReceived, this, &DaemonConnection::onForbiddenReceived);
}

bool DaemonConnection::isConnected() const
{
    return m_connected;
}

bool DaemonConnection::canSend()
{
    if (!m_connected) {
        emit applicationError(tr("Cannot connect to the local service"));
    }
    return m_connected;
}

void DaemonConnection::sendConnect(OpenVPNConfigurationModel const& configuration)
{
    if (canSend()) {
        m_endpoint->sendConnect(configuration);
    }
}

void DaemonConnection::sendDisconnect()
{
    if (canSend()) {
        m_endpoint->sendDisconnect();
    }
}

void DaemonConnection::sendLogout()
{
    if (canSend()) {
        m_endpoint->sendLogout();
    }
}

void DaemonConnection::sendEnableVPNKillSwitch()
{
    if (canSend()) {
        m_endpoint->sendEnableVPNKillSwitch();
    }
}

void DaemonConnection::sendDisableVPNKillSwitch()
{
    if (canSend()) {
        m_endpoint->sendDisableVPNKillSwitch();
    }
}

void DaemonConnection::setConnected(bool connected)
{
    if (connected == m_connected) {
        return;
    }
    m_connected = connected;
    if (connected) {
        // Notifications count only on an accepted link, so they are wired up only while it lasts.
        m_relays = {
            connect(m_endpoint, &ClientEndpoint::vpnConnectingReceived, this, &DaemonConnection::vpnConnecting),
            connect(m_endpoint, &ClientEndpoint::vpnConnectedReceived, this, &DaemonConnection::vpnConnected),
            connect(m_endpoint, &ClientEndpoint::vpnDisconnectingReceived, this, &DaemonConnection::vpnDisconnecting),
            connect(m_endpoint, &ClientEndpoint::vpnDisconnectedReceived, this, &DaemonConnection::vpnDisconnected),
            connect(m_endpoint, &ClientEndpoint::vpnMessageReceived, this, &DaemonConnection::vpnMessage),
            connect(m_endpoint, &ClientEndpoint::vpnErrorReceived, this, &DaemonConnection::vpnError),
            connect(m_endpoint, &ClientEndpoint::vpnStatisticsReceived, this, &DaemonConnection::vpnStatistics),
            connect(m_endpoint, &ClientEndpoint::vpnInformationReceived, this, &DaemonConnection::vpnInformation),
        };
    } else {
        for (QMetaObject::Connection const& relay : qAsConst(m_relays)) {
            disconnect(relay);
        }
        m_relays.clear();
    }
    emit connectedChanged(connected);
}

void DaemonConnection::onReadyReceived(QString version)
{
    emit applicationState(tr("Connected to the daemon"));
    emit applicationState(tr("Protocol version %1").arg(version));
    // Exactly this build's version: the two programs are installed together and speak one protocol.
    if (version == QStringLiteral(LUMATREL_VERSION)) {
        setConnected(true);
        return;
    }
    setConnected(false);
    emit applicationError(tr("Unsupported the protocol version"));
}

void DaemonConnection::onForbiddenReceived()
{
    setConnected(false);
    emit applicationError(tr("The local service refused the connection"));
}

void DaemonConnection::onDaemonDisconnected()
{
    setConnected(false);
    emit applicationError(tr("The local service closed the connection"));
}

void DaemonConnection::onDaemonUnavailable(QString /*error*/)
{
    setConnected(false);
    // The socket's own text is for the log (the endpoint writes it there), not for the user.
    emit applicationError(tr("Cannot connect to the local service"));
}
