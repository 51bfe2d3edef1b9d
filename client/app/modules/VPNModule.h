#pragma once

#include "BaseApplicationModule.h"
#include "vpn/ClientImpl.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

// The VPN for the screens: its status as signals and a status line, whether it can be used and
// whether it is in use, connect and disconnect, and the VPN part of sign-out. It wraps the client
// core and announces a status only when it differs from the one it announced last.
class VPNModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(bool isVPNAvailable READ getIsVPNAvailable NOTIFY isVPNAvailableChanged)
    Q_PROPERTY(bool isVPNConnected READ getIsVPNConnected NOTIFY isVPNConnectedChanged)
    Q_PROPERTY(bool isConnectedTimeEnabled READ getIsConnectedTimeEnabled)
    Q_PROPERTY(QString connectedTime READ getConnectedTime NOTIFY connectedTimeChanged)
    Q_PROPERTY(bool isConnectedAddressEnabled READ getIsConnectedAddressEnabled)
    Q_PROPERTY(QString connectedAddress READ getConnectedAddress NOTIFY connectedAddressChanged)

public:
    VPNModule(NetworkManager* networkManager, SettingsManager* settingsManager, ClientImpl* client,
        QObject* parent = nullptr);

    bool getIsVPNAvailable() const;
    bool getIsVPNConnected() const;
    bool getIsConnectedTimeEnabled() const;
    QString getConnectedTime() const;
    bool getIsConnectedAddressEnabled() const;
    QString getConnectedAddress() const;

    Q_INVOKABLE void connectToVPN();
    Q_INVOKABLE void disconnectFromVPN();

    void onUserLoggedIn() override;
    void onUserLoggedOut() override;

signals:
    void isVPNAvailableChanged();
    void isVPNConnectedChanged();
    void vpnConnecting(QString configuration);
    void vpnConnected(QString configuration);
    void vpnDisconnecting(QString configuration);
    void vpnDisconnected();
    void vpnNotification(bool important, QString notification);
    void vpnError(QString notification);
    void vpnCustomError(QString title, QString message, QStringList titles, QStringList actions);
    void connectedTimeChanged();
    void connectedAddressChanged();
    void forceLogout();

public slots:
    void onVPNStatusChanged();
    void onConfigurationChanged();
    void onConfigurationsListChanged();

private:
    static bool isAvailable(ClientImpl::Status status, const std::optional<std::string>& configuration);
    static bool isConnected(ClientImpl::Status status);

    ClientImpl* client;
    ClientImpl::Status lastStatus = ClientImpl::Unavailable;
    std::optional<std::string> currentConfiguration;
};
