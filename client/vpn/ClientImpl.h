#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class BaseVPNLayer;
class DaemonConnection;
class EventsListModel;
class NetworkManager;
class SettingsManager;

// The facade through which the desktop application controls the VPN: builds the service connection
// and the chain of layers, picks the configuration and account of a connect, turns the chain's status
// into its own signals, writes every text of the chain to the log and the event list, decides which
// errors the user sees, and adds the reported traffic and connected time to the stored statistics.
class ClientImpl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString configurationName READ getConfigurationName)
    Q_PROPERTY(Status status READ getStatus NOTIFY statusChanged)

public:
    // The layers' status by value; without an accepted service link it is Unavailable.
    enum Status
    {
        Unavailable = -1,
        Idle = 0,
        Connecting = 1,
        Connected = 2,
        Disconnecting = 3,
        Cancelling = 4,
    };
    Q_ENUM(Status)

    // The name is appended to the service socket's path; the application passes an empty name.
    ClientImpl(QString const& name, NetworkManager* network, SettingsManager* settings, EventsListModel* events,
        QObject* parent = nullptr);

    void connectToVPN();
    void logout();
    Status getStatus() const;
    QString getConfigurationName() const;

signals:
    void accountIsInvalid();
    void statusChanged(ClientImpl::Status status, QString name);
    void vpnConnected(QString name);
    void vpnDisconnected(QString name);
    void errorOccurred(QString error, bool isAuthError);
    void vpnInformation(QString uid, QString serverIP);
    void showCustomError(QString title, QString message, QStringList titles, QStringList actions);

public slots:
    void disconnectFromVPN();
    void onStatusChanged();
    void onApplicationState(QString state);
    void onApplicationError(QString error);
    void onVPNMessage(QString message);
    void onVPNError(QString error, bool isAuth);
    void onVPNStatistics(qulonglong recvDelta, qulonglong sentDelta);
    void onShowCustomError(QString title, QString message, QStringList titles, QStringList actions);

protected:
    // The clock of the connected time; a seam for tests.
    virtual QDateTime currentTime() const;

private:
    DaemonConnection* m_connection;
    BaseVPNLayer* m_topLayer = nullptr;
    EventsListModel* m_events;
    NetworkManager* m_network;
    SettingsManager* m_settings;
    bool m_errorReported = false;
    bool m_wasConnected = false;
    QDateTime m_statisticsMark;
};

Q_DECLARE_METATYPE(ClientImpl::Status)
