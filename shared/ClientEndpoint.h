#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class QLocalSocket;
class QTimer;
class MessagesStream;
class OpenVPNConfigurationModel;

// The desktop application's side of the service socket: keeps a link to the service (retrying every
// 5 seconds while it is absent), sends the commands and turns the notifications into signals.
// It talks only to a service run by root or by this same user, so a squatter on the /tmp path never
// receives a profile or a password.
class ClientEndpoint : public QObject
{
    Q_OBJECT

public:
    static constexpr int reconnectIntervalMs = 5000;

    // The name is appended to the socket path, so tests reach their own service, never an installed one.
    explicit ClientEndpoint(QString const& name, QObject* parent = nullptr);
    ~ClientEndpoint() override;

    void connectToDaemon();

    void sendConnect(OpenVPNConfigurationModel const& configuration);
    void sendDisconnect();
    void sendLogin();
    void sendLogout();
    void sendEnableVPNKillSwitch();
    void sendDisableVPNKillSwitch();
    void sendCommand(QVariantMap const& message);

signals:
    void daemonConnected();
    void daemonDisconnected();
    void daemonUnavailable(QString error);
    void readyReceived(QString version);
    void forbiddenReceived();
    void vpnConnectingReceived();
    void vpnConnectedReceived();
    void vpnDisconnectingReceived();
    void vpnDisconnectedReceived();
    void vpnMessageReceived(QString message);
    void vpnErrorReceived(QString error, bool isAuthError);
    void vpnStatisticsReceived(qulonglong recvDelta, qulonglong sentDelta);
    void vpnInformationReceived(QString configurationID, QString serverIPAddress);
    void unknownReceived(QString type, QVariantMap message);

private slots:
    void socketConnected();
    void socketDisconnected();
    void socketFailed();
    void messageReceived(QVariantMap message);

private:
    bool peerIsTrusted();
    void releaseLink();
    void scheduleReconnect();
    void logDebug(QString const& message) const;

    QString m_name;
    // The link, null while there is none. The socket is this endpoint's child until the service is
    // trusted; then the stream is, and the socket is the stream's: either way one owner deletes it.
    QLocalSocket* m_socket = nullptr;
    MessagesStream* m_stream = nullptr;
    // One timer, so an error and a disconnect reported for the same drop still make one new attempt.
    QTimer* m_reconnectTimer;
};
