/*
 * Runs the service's end of the local socket. The constructor listens on the socket path; if that
 * fails, it frees the path once and listens again. acceptNewConnection admits the first client as
 * m_stream and answers any other with a forbidden notification before closing it. The admitted
 * stream's closed and failed signals lead to releaseClient, and its received signal feeds
 * processMessage, which re-emits each command as a signal. The send methods address m_stream, so a
 * notification made while no client is admitted is only logged.
 */
#include "DaemonEndpoint.h"

#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "MessagesStream.h"
#include "OpenVPNConfigurationModel.h"
#include "PeerCredentials.h"
#include "ServiceProtocol.h"
#include "SocketPathReclaimer.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <poll.h>

namespace {
// An absent value becomes a default-constructed QString.
QString optionalText(std::optional<std::string> const& bytes)
{
    if (!bytes) {
        return QString();
    }
    return QString::fromStdString(*bytes);
}
} // namespace

DaemonEndpoint::DaemonEndpoint(QString const& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_server(new QLocalServer(this))
{
    // Any local user may connect; admission and refusal are decided per connection in
    // acceptNewConnection.
    m_server->setSocketOptions(QLocalServer::WorldAccessOption);
    // The handler is wired before listening, so the first connection already finds it.
    connect(m_server, &QLocalServer::newConnection, this, &DaemonEndpoint::acceptNewConnection);
    logDebug(QStringLiteral("Waiting for connections"));
    listen();
}

DaemonEndpoint::~DaemonEndpoint()
{
    // The client's stream (with its socket) is a child: it goes after every connection to this object
    // has been dropped, so the disconnect its abort reports reaches nobody.
    delete m_server;
}

void DaemonEndpoint::listen()
{
    QString const path = QStringLiteral(LUMATREL_DAEMON_SOCKET) + m_name;
    if (m_server->listen(path)) {
        return;
    }
    logDebug(QStringLiteral("Cannot listen on %1: %2").arg(path, m_server->errorString()));
    // A service that cannot listen looks healthy while nobody can reach it: free the path and try once more.
    QString taken;
    // When the path cannot be freed, the reason is logged only if reclaim named what occupies it.
    // The server then stays unlistening, which isListening() reports.
    if (!SocketPathReclaimer::reclaim(path, taken)) {
        if (!taken.isEmpty()) {
            logDebug(QStringLiteral("Cannot remove %1 from %2").arg(taken, path));
        }
        return;
    }
    logDebug(QStringLiteral("Freed %2 of %1").arg(taken, path));
    // The second failure is only logged; no further attempt is made.
    if (!m_server->listen(path)) {
        logDebug(QStringLiteral("Cannot listen on %1: %2").arg(path, m_server->errorString()));
    }
}

bool DaemonEndpoint::isListening() const
{
    return m_server->isListening();
}

void DaemonEndpoint::sendReady()
{
    // Sent when a client is admitted and again on each login command.
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationReady },
            { ServiceProtocol::notificationVersionKey, QStringLiteral(LUMATREL_VERSION) } });
}

void DaemonEndpoint::sendForbidden(MessagesStream* stream)
{
    // This takes an explicit stream because a refused client is never m_stream.
    sendNotification(stream, { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationForbidden } });
}

void DaemonEndpoint::sendVPNConnecting(QString const& uid)
{
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationVPNConnecting },
            { ServiceProtocol::notificationVPNUidKey, uid } });
}

void DaemonEndpoint::sendVPNConnected(QString const& uid)
{
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationVPNConnected },
            { ServiceProtocol::notificationVPNUidKey, uid } });
}

void DaemonEndpoint::sendVPNDisconnecting(QString const& uid)
{
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationVPNDisconnecting },
            { ServiceProtocol::notificationVPNUidKey, uid } });
}

void DaemonEndpoint::sendVPNDisconnected(QString const& uid)
{
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationVPNDisconnected },
            { ServiceProtocol::notificationVPNUidKey, uid } });
}

void DaemonEndpoint::sendVPNMessage(QString const& uid, QString const& message)
{
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationVPNMessage },
            { ServiceProtocol::notificationVPNUidKey, uid }, { ServiceProtocol::notificationMessageKey, message } });
}

void DaemonEndpoint::sendVPNError(QString const& uid, QString const& error, bool isAuthError)
{
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationVPNError },
            { ServiceProtocol::notificationVPNUidKey, uid }, { ServiceProtocol::notificationErrorKey, error },
            { ServiceProtocol::notificationIsAuthErrorKey, isAuthError } });
}

// The counts travel as qulonglong, the type ClientEndpoint's statistics signal carries.
void DaemonEndpoint::sendVPNStatistics(QString const& uid, quint64 receivedBytes, quint64 sentBytes)
{
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationVPNStatistics },
            { ServiceProtocol::notificationVPNUidKey, uid },
            { ServiceProtocol::notificationRecvDeltaKey, QVariant::fromValue<qulonglong>(receivedBytes) },
            { ServiceProtocol::notificationSentDeltaKey, QVariant::fromValue<qulonglong>(sentBytes) } });
}

void DaemonEndpoint::sendVPNInformation(QString const& uid, QString const& serverIPAddress)
{
    sendNotification(m_stream,
        { { ServiceProtocol::notificationTypeKey, ServiceProtocol::notificationVPNInformation },
            { ServiceProtocol::notificationVPNUidKey, uid },
            { ServiceProtocol::notificationServerIPKey, serverIPAddress } });
}

// Only the type word goes to the log, never the payload.
void DaemonEndpoint::sendNotification(MessagesStream* stream, QVariantMap const& message)
{
    QString const word = message.value(ServiceProtocol::notificationTypeKey).toString();
    if (!stream) {
        logDebug(QStringLiteral("Cannot send the notification %1").arg(word));
        return;
    }
    logDebug(QStringLiteral("Send %1").arg(word));
    stream->send(message);
}

void DaemonEndpoint::acceptNewConnection()
{
    // Null when no connection is pending.
    QLocalSocket* socket = m_server->nextPendingConnection();
    if (!socket) {
        return;
    }
    // The check only polls the current client's descriptor without blocking, so a live client is
    // left untouched here.
    if (m_stream && clientHasHungUp()) {
        // A client that closes and reconnects at once: the old end of file still waits in the event
        // queue behind this connection. That client is released as its close would release it, and
        // the newcomer is the client.
        cleanupConnection();
    }
    // A second live client is refused, and the admitted one keeps its link.
    if (m_stream) {
        logDebug(QStringLiteral("Another client already connected"));
        logPeer(socket);
        refuseConnection(socket);
        return;
    }
    logDebug(QStringLiteral("Client connected"));
    logPeer(socket);
    // The handlers are connected before Ready is sent, so an immediate reply or drop from the
    // client is not missed. clientConnected follows the greeting.
    m_stream = adoptSocket(socket);
    connect(m_stream, &MessagesStream::closed, this, &DaemonEndpoint::cleanupConnection);
    connect(m_stream, &MessagesStream::failed, this, &DaemonEndpoint::notifyAndCleanupConnection);
    connect(m_stream, &MessagesStream::received, this, &DaemonEndpoint::processMessage);
    sendReady();
    emit clientConnected();
}

MessagesStream* DaemonEndpoint::adoptSocket(QLocalSocket* socket)
{
    auto* stream = new MessagesStream(socket, this);
    // The server made the socket its child; it goes with its stream instead, so each client is
    // deleted in one piece, by one owner.
    socket->setParent(stream);
    return stream;
}

void DaemonEndpoint::refuseConnection(QLocalSocket* socket)
{
    MessagesStream* const stream = adoptSocket(socket);
    sendForbidden(stream);
    // The forbidden notification is pushed out before close. Deleting later keeps the stream alive
    // until control is back in the event loop.
    socket->flush();
    socket->close();
    stream->deleteLater();
}

void DaemonEndpoint::cleanupConnection()
{
    logDebug(QStringLiteral("Client disconnected"));
    emit clientDisconnected();
    releaseClient();
}

// Does the same as cleanupConnection, except that it logs the stream's error.
void DaemonEndpoint::notifyAndCleanupConnection(QString error)
{
    logDebug(QStringLiteral("Error when working with the socket: %1").arg(error));
    emit clientDisconnected();
    releaseClient();
}

void DaemonEndpoint::releaseClient()
{
    if (m_stream) {
        // A client released before its own end was processed must not end its successor later.
        m_stream->disconnect(this);
        // Later: this may run inside one of the stream's own signals. The socket goes with it.
        m_stream->deleteLater();
        // Cleared at once, not at deletion, so a connection arriving before the deferred delete is
        // admitted.
        m_stream = nullptr;
    }
}

void DaemonEndpoint::processMessage(QVariantMap message)
{
    QString const word = message.value(ServiceProtocol::commandTypeKey).toString();
    // A connect with an unreadable configuration is answered with a non-auth error carrying an
    // empty uid, and no connectReceived is emitted.
    if (word == ServiceProtocol::commandConnect) {
        auto const configuration
            = OpenVPNConfigurationModel::deserialize(message.value(ServiceProtocol::commandConfigurationKey));
        if (!configuration) {
            sendVPNError(QString(), tr("Configuration is invalid"), false);
            return;
        }
        QString const uid = QString::fromStdString(configuration->uid);
        // Only the uid is logged; the name, configuration and credentials are not.
        logDebug(QStringLiteral("%1('%2', ...) received").arg(word, LoggerManager::outsideValue(uid)));
        emit connectReceived(uid, QString::fromStdString(configuration->name),
            QString::fromStdString(configuration->configuration), optionalText(configuration->username),
            optionalText(configuration->password));
    } else if (word == ServiceProtocol::commandDisconnect) {
        logDebug(QStringLiteral("%1 received").arg(word));
        emit disconnectReceived();
    } else if (word == ServiceProtocol::commandLogin) {
        logDebug(QStringLiteral("%1 received").arg(word));
        sendReady();
    } else if (word == ServiceProtocol::commandLogout) {
        logDebug(QStringLiteral("%1 received").arg(word));
        emit logoutReceived();
    } else if (word == ServiceProtocol::commandEnableVPNKillSwitch) {
        // The kill switch receives this service's own process id and the client's. A missing or
        // non-numeric client id becomes 0 through toULongLong.
        quint64 const ownProcessID = static_cast<quint64>(QCoreApplication::applicationPid());
        quint64 const clientProcessID = message.value(ServiceProtocol::commandClientProcessIDKey).toULongLong();
        QList<QString> const domains = message.value(ServiceProtocol::commandDomainsListKey).toStringList();
        logDebug(QStringLiteral("%1(%2, %3, %4) received")
                     .arg(word, QString::number(ownProcessID), QString::number(clientProcessID),
                         LoggerManager::outsideValue(domains.join(QLatin1Char(',')))));
        // The list order is the service's id first, the client's second.
        emit enableVPNKillSwitchReceived({ ownProcessID, clientProcessID }, domains);
    } else if (word == ServiceProtocol::commandDisableVPNKillSwitch) {
        logDebug(QStringLiteral("%1 received").arg(word));
        emit disableVPNKillSwitchReceived();
    } else {
        // An unknown command is forwarded with its whole message so a receiver can inspect it.
        logDebug(QStringLiteral("Unknown command %1 received").arg(LoggerManager::outsideValue(word)));
        emit unknownReceived(word, message);
    }
}

bool DaemonEndpoint::clientHasHungUp() const
{
    QLocalSocket const* const socket = m_stream ? m_stream->socket() : nullptr;
    if (!socket) {
        return false;
    }
    // A zero timeout makes poll return at once. A socket without a descriptor gives -1, which the
    // check below rejects.
    pollfd descriptor = { static_cast<int>(socket->socketDescriptor()), POLLRDHUP, 0 };
    // POLLRDHUP reports that the peer closed its writing end; POLLHUP and POLLERR are reported
    // even though not requested. Readable data alone gives false.
    return descriptor.fd >= 0 && ::poll(&descriptor, 1, 0) == 1
        && (descriptor.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void DaemonEndpoint::logPeer(QLocalSocket* socket) const
{
    // When ofSocket gives no value, only that fact is logged.
    auto const peer = PeerCredentials::ofSocket(socket->socketDescriptor());
    if (!peer) {
        logDebug(QStringLiteral("The peer's credentials are unknown"));
        return;
    }
    logDebug(QStringLiteral("Peer uid %1, pid %2").arg(peer->uid).arg(peer->pid));
}

void DaemonEndpoint::logDebug(QString const& message) const
{
    // Without a logger instance the message is dropped.
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logDebug(QStringLiteral("DAEMON"), message);
    }
}
