#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

class ClientEndpoint;
class OpenVPNConfigurationModel;

// The pipeline's view of the link to the VPN service. The link counts as up only after the service has
// greeted with exactly this application's version; commands are handed to the endpoint only while it
// is up, and the service's VPN notifications are relayed only then.
class DaemonConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)

public:
    // The name is appended to the service socket's path; the application passes an empty name.
    DaemonConnection(QString const& name, QObject* parent = nullptr);

    bool isConnected() const;

    void sendConnect(OpenVPNConfigurationModel const& configuration);
    void sendDisconnect();
    void sendLogout();
    void sendEnableVPNKillSwitch();
    void sendDisableVPNKillSwitch();

signals:
    void connectedChanged(bool connected);
    void vpnConnecting();
    void vpnConnected();
    void vpnDisconnecting();
    void vpnDisconnected();
    void applicationState(QString state);
    void applicationError(QString error);
    void vpnMessage(QString message);
    void vpnError(QString error, bool isAuth);
    void vpnStatistics(qulonglong recvDelta, qulonglong sentDelta);
    void vpnInformation(QString uid, QString serverIP);

public slots:
    void onDaemonDisconnected();
    void onDaemonUnavailable(QString error);
    void onReadyReceived(QString version);
    void onForbiddenReceived();

private:
    void setConnected(bool connected);
    // False (after reporting the refusal) while the link is down.
    bool canSend();

    ClientEndpoint* m_endpoint;
    bool m_connected = false;
    QList<QMetaObject::Connection> m_relays;
};
