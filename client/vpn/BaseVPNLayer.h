#pragma once

#include <QObject>
#include <QString>

class AccountModel;
class ConfigurationModel;

// The interface of every layer of the VPN control chain. A connect travels down by virtual calls;
// status changes, texts for the user and traffic figures travel up as signals.
class BaseVPNLayer : public QObject
{
    Q_OBJECT

public:
    enum Status
    {
        Unknown = -1,
        Idle = 0,
        Connecting = 1,
        Connected = 2,
        Disconnecting = 3,
        Cancelling = 4,
    };
    Q_ENUM(Status)

    explicit BaseVPNLayer(QObject* parent = nullptr);

    virtual void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) = 0;
    virtual void disconnectFromVPN() = 0;
    // The sign-out notice; the bottom layer ends it.
    virtual void removeVPN() = 0;
    virtual QString getUid() const = 0;
    virtual QString getName() const = 0;
    virtual Status getStatus() const = 0;

signals:
    void statusChanged(BaseVPNLayer::Status status);
    void applicationState(QString state);
    void applicationError(QString error);
    void vpnMessage(QString message);
    void vpnError(QString error, bool isAuth);
    void vpnStatistics(qulonglong recvDelta, qulonglong sentDelta);
    void abortConnection();
};

Q_DECLARE_METATYPE(BaseVPNLayer::Status)
