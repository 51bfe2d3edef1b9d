/*
 * Keeps the client's link to the daemon's local socket. It connects, checks that the peer runs as
 * root or as this user, then wraps the socket in a MessagesStream that carries commands out and
 * notifications in. Incoming maps are dispatched on their type, one signal per type, and the send
 * methods build command maps for sendCommand. m_socket and m_stream are null while no link exists,
 * m_stream is set only once the peer is accepted, and releaseLink clears both together. Every
 * failure, refusal or disconnect releases the link and restarts a single-shot timer that calls
 * connectToDaemon again.
 */
#include "ClientEndpoint.h"

#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "MessagesStream.h"
#include "OpenVPNConfigurationModel.h"
#include "PeerCredentials.h"
#include "ServiceProtocol.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

namespace {

// The backend addresses that must stay reachable while the kill switch blocks everything else.
QStringList backendAddresses()
{
    // Both bases come from build settings; only the hosts of these URLs are sent to the daemon.
    QString const api = QStringLiteral(LUMATREL_API_BASE_URL);
    QString const service = QStringLiteral(LUMATREL_SERVICE_BASE_URL);
    return { service + QStringLiteral("/provision"), service + QStringLiteral("/update"),
        service + QStringLiteral("/ipaddress"), api + QStringLiteral("/register"), api + QStringLiteral("/login"),
        api + QStringLiteral("/account"), api + QStringLiteral("/notifications"), api + QStringLiteral("/connect") };
}

} // namespace

ClientEndpoint::ClientEndpoint(QString const& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_reconnectTimer(new QTimer(this))
{
    // Single shot, so each drop starts exactly one later attempt; a firing while a socket exists
    // does nothing, because connectToDaemon returns early.
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, &ClientEndpoint::connectToDaemon);
    // The first attempt waits for the event loop, so the owner can connect its slots first.
    m_reconnectTimer->start(0);
}

// The link (the stream with its socket, or the socket alone while connecting) is a child: it goes
// after every connection to this object has been dropped, so the disconnect its close reports
// reaches nobody.
ClientEndpoint::~ClientEndpoint() = default;

void ClientEndpoint::connectToDaemon()
{
    // An attempt is already running or a link is up. releaseLink clears m_socket, and only then
    // can a new attempt start.
    if (m_socket) {
        return;
    }
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::connected, this, &ClientEndpoint::socketConnected);
    connect(m_socket, &QLocalSocket::disconnected, this, &ClientEndpoint::socketDisconnected);
    connect(m_socket, &QLocalSocket::errorOccurred, this, &ClientEndpoint::socketFailed);
    logDebug(QStringLiteral("Connecting to the daemon"));
    // The server name is the daemon socket prefix followed by this endpoint's name; the outcome
    // arrives through connected or errorOccurred.
    m_socket->connectToServer(QStringLiteral(LUMATREL_DAEMON_SOCKET) + m_name, QIODevice::ReadWrite);
}

void ClientEndpoint::socketConnected()
{
    // A socket that was already released can still deliver signals before its deferred deletion;
    // those signals are ignored.
    if (sender() != m_socket) {
        return;
    }
    if (!peerIsTrusted()) {
        QString const error = QStringLiteral("The daemon socket is held by another user");
        logDebug(QStringLiteral("Error when working with the daemon: %1").arg(error));
        // Unhooked first, so the abort below cannot also report a disconnect.
        m_socket->disconnect(this);
        m_socket->abort();
        releaseLink();
        emit daemonUnavailable(error);
        scheduleReconnect();
        return;
    }
    logDebug(QStringLiteral("Connected to the daemon"));
    // Only a trusted socket gets a stream, so sendCommand, which needs both pointers, refuses
    // commands until this point.
    m_stream = new MessagesStream(m_socket, this);
    // From now on the socket goes with its stream.
    m_socket->setParent(m_stream);
    connect(m_stream, &MessagesStream::received, this, &ClientEndpoint::messageReceived);
    // Emitted after the stream is hooked up, so a slot that sends a command at once finds the link
    // ready.
    emit daemonConnected();
}

bool ClientEndpoint::peerIsTrusted()
{
    auto const peer = PeerCredentials::ofSocket(m_socket->socketDescriptor());
    // Without credentials for the peer, the daemon is refused outright.
    if (!peer) {
        logDebug(QStringLiteral("The daemon's credentials are unknown"));
        return false;
    }
    // The installed service runs as root; a service started by this same user is a developer's or a test's.
    if (peer->uid == 0 || peer->uid == getuid()) {
        return true;
    }
    logDebug(QStringLiteral("The daemon socket belongs to uid %1 (pid %2), refusing it").arg(peer->uid).arg(peer->pid));
    return false;
}

void ClientEndpoint::socketDisconnected()
{
    logDebug(QStringLiteral("Disconnected from the daemon"));
    emit daemonDisconnected();
    // daemonDisconnected is emitted even for a released socket, but only the current link is
    // released, so a late signal cannot drop a newer link.
    if (sender() == m_socket) {
        releaseLink();
    }
    scheduleReconnect();
}

void ClientEndpoint::socketFailed()
{
    // The failing socket is taken from sender(). An error from a socket that was already released
    // is still reported, but it leaves the current link alone.
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    QString const error = socket ? socket->errorString() : QString();
    logDebug(QStringLiteral("Error when working with the daemon: %1").arg(error));
    emit daemonUnavailable(error);
    if (socket == m_socket) {
        releaseLink();
    }
    scheduleReconnect();
}

void ClientEndpoint::releaseLink()
{
    // Later: this runs inside the socket's own signals. The socket goes with its stream when it has one.
    QObject* const link = m_stream ? static_cast<QObject*>(m_stream) : m_socket;
    if (link) {
        link->deleteLater();
    }
    // Both pointers are cleared at once. This lets connectToDaemon create a new socket and makes
    // sendCommand refuse commands until the next link is up.
    m_stream = nullptr;
    m_socket = nullptr;
}

void ClientEndpoint::scheduleReconnect()
{
    // Restarting the one timer folds the error and the disconnect of one drop into one attempt.
    m_reconnectTimer->start(reconnectIntervalMs);
}

void ClientEndpoint::sendConnect(OpenVPNConfigurationModel const& configuration)
{
    // The configuration travels serialized under its own key.
    sendCommand({ { ServiceProtocol::commandTypeKey, ServiceProtocol::commandConnect },
        { ServiceProtocol::commandConfigurationKey, configuration.serialize() } });
}

void ClientEndpoint::sendDisconnect()
{
    sendCommand({ { ServiceProtocol::commandTypeKey, ServiceProtocol::commandDisconnect } });
}

void ClientEndpoint::sendLogin()
{
    sendCommand({ { ServiceProtocol::commandTypeKey, ServiceProtocol::commandLogin } });
}

void ClientEndpoint::sendLogout()
{
    sendCommand({ { ServiceProtocol::commandTypeKey, ServiceProtocol::commandLogout } });
}

void ClientEndpoint::sendEnableVPNKillSwitch()
{
    // A QSet collects the hosts, so addresses sharing a host are sent once, and a URL that does
    // not parse is skipped. The client's process id goes along with the list.
    QSet<QString> hosts;
    for (QString const& address : backendAddresses()) {
        QUrl const url(address);
        if (url.isValid()) {
            hosts.insert(url.host(QUrl::FullyDecoded));
        }
    }
    sendCommand({ { ServiceProtocol::commandTypeKey, ServiceProtocol::commandEnableVPNKillSwitch },
        { ServiceProtocol::commandClientProcessIDKey, QVariant::fromValue<qint64>(QCoreApplication::applicationPid()) },
        { ServiceProtocol::commandDomainsListKey, QStringList(hosts.values()) } });
}

void ClientEndpoint::sendDisableVPNKillSwitch()
{
    sendCommand({ { ServiceProtocol::commandTypeKey, ServiceProtocol::commandDisableVPNKillSwitch } });
}

void ClientEndpoint::sendCommand(QVariantMap const& message)
{
    QString const word = message.value(ServiceProtocol::commandTypeKey).toString();
    // Commands sent while connecting or between links are logged and dropped, not kept for later.
    if (!m_socket || !m_stream) {
        logDebug(QStringLiteral("Cannot send the command %1").arg(word));
        return;
    }
    logDebug(QStringLiteral("Send %1").arg(word));
    m_stream->send(message);
}

void ClientEndpoint::messageReceived(QVariantMap message)
{
    // The type decides which signal is emitted. Version and uid are read for every message but
    // used only by the branches that log or emit them.
    QString const word = message.value(ServiceProtocol::notificationTypeKey).toString();
    QString const version = message.value(ServiceProtocol::notificationVersionKey).toString();
    QString const uid = message.value(ServiceProtocol::notificationVPNUidKey).toString();
    QString const withUid = QStringLiteral("%1('%2') received");

    if (word == ServiceProtocol::notificationReady) {
        // The ready notification reuses the uid format to log the version.
        logDebug(withUid.arg(word, version));
        emit readyReceived(version);
    } else if (word == ServiceProtocol::notificationForbidden) {
        logDebug(QStringLiteral("%1 received").arg(word));
        emit forbiddenReceived();
    } else if (word == ServiceProtocol::notificationVPNConnecting) {
        logDebug(withUid.arg(word, uid));
        emit vpnConnectingReceived();
    } else if (word == ServiceProtocol::notificationVPNConnected) {
        logDebug(withUid.arg(word, uid));
        emit vpnConnectedReceived();
    } else if (word == ServiceProtocol::notificationVPNDisconnecting) {
        logDebug(withUid.arg(word, uid));
        emit vpnDisconnectingReceived();
    } else if (word == ServiceProtocol::notificationVPNDisconnected) {
        logDebug(withUid.arg(word, uid));
        emit vpnDisconnectedReceived();
    } else if (word == ServiceProtocol::notificationVPNMessage) {
        QString const text = message.value(ServiceProtocol::notificationMessageKey).toString();
        logDebug(QStringLiteral("%1('%2','%3') received").arg(word, uid, text));
        emit vpnMessageReceived(text);
    } else if (word == ServiceProtocol::notificationVPNError) {
        QString const error = message.value(ServiceProtocol::notificationErrorKey).toString();
        bool const isAuthError = message.value(ServiceProtocol::notificationIsAuthErrorKey).toBool();
        logDebug(QStringLiteral("%1('%2','%3') received").arg(word, uid, error));
        emit vpnErrorReceived(error, isAuthError);
    } else if (word == ServiceProtocol::notificationVPNStatistics) {
        // A missing delta reads as 0, since an invalid QVariant converts to 0.
        qulonglong const received = message.value(ServiceProtocol::notificationRecvDeltaKey).toULongLong();
        qulonglong const sent = message.value(ServiceProtocol::notificationSentDeltaKey).toULongLong();
        logDebug(QStringLiteral("%1(%2,%3) received").arg(word).arg(received).arg(sent));
        emit vpnStatisticsReceived(received, sent);
    } else if (word == ServiceProtocol::notificationVPNInformation) {
        QString const address = message.value(ServiceProtocol::notificationServerIPKey).toString();
        logDebug(QStringLiteral("%1(%2,%3) received").arg(word, uid, address));
        emit vpnInformationReceived(uid, address);
    } else {
        // An unrecognized type is passed on together with the whole map, so the owner can still
        // read it.
        logDebug(QStringLiteral("Unknown notification %1 received").arg(word));
        emit unknownReceived(word, message);
    }
}

void ClientEndpoint::logDebug(QString const& message) const
{
    // Without a logger instance, the message is dropped.
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logDebug(QStringLiteral("CLIENT"), message);
    }
}
