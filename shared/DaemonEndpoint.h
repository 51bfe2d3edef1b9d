#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QLocalServer;
class QLocalSocket;
class MessagesStream;

// The service's side of the service socket: admits one client at a time, greets it, turns its
// commands into signals and sends it notifications. Every local user may connect; each peer is
// identified by the kernel's credentials of its socket and logged.
class DaemonEndpoint : public QObject
{
    Q_OBJECT

public:
    // The name is appended to the socket path, so tests listen apart from an installed service.
    explicit DaemonEndpoint(QString const& name, QObject* parent = nullptr);
    ~DaemonEndpoint() override;

    // False when the socket path could not be listened on, even after freeing it.
    bool isListening() const;

    void sendReady();
    void sendForbidden(MessagesStream* stream);
    void sendVPNConnecting(QString const& uid);
    void sendVPNConnected(QString const& uid);
    void sendVPNDisconnecting(QString const& uid);
    void sendVPNDisconnected(QString const& uid);
    void sendVPNMessage(QString const& uid, QString const& message);
    void sendVPNError(QString const& uid, QString const& error, bool isAuthError);
    void sendVPNStatistics(QString const& uid, quint64 receivedBytes, quint64 sentBytes);
    void sendVPNInformation(QString const& uid, QString const& serverIPAddress);
    void sendNotification(MessagesStream* stream, QVariantMap const& message);

signals:
    void clientConnected();
    void clientDisconnected();
    void connectReceived(QString uid, QString name, QString configuration, QString username, QString password);
    void disconnectReceived();
    void logoutReceived();
    void unknownReceived(QString type, QVariantMap message);
    void enableVPNKillSwitchReceived(QList<quint64> processIDs, QList<QString> domains);
    void disableVPNKillSwitchReceived();

private slots:
    void acceptNewConnection();
    void cleanupConnection();
    void notifyAndCleanupConnection(QString error);
    void processMessage(QVariantMap message);

private:
    void listen();
    // A stream over a newly accepted socket: a child of this endpoint, with the socket its own child.
    MessagesStream* adoptSocket(QLocalSocket* socket);
    void refuseConnection(QLocalSocket* socket);
    void releaseClient();
    // The admitted client has closed its end, though the end has not been read yet.
    bool clientHasHungUp() const;
    void logDebug(QString const& message) const;
    void logPeer(QLocalSocket* socket) const;

    QString m_name;
    QLocalServer* m_server;
    // The admitted client, null while there is none. Owned as a child of this endpoint (the one
    // owner; releasing the client deletes it later), and it owns the client's socket in turn.
    MessagesStream* m_stream = nullptr;
};
