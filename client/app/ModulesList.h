#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BaseApplicationModule;
class ClientImpl;
class SettingsManager;

// The modules in registration order under their QML names, and the fan-out of the program's life
// events to them: starting events (start, sign-in, VPN connected) first-registered first, ending
// events last-registered first, so a later module can rely on the earlier ones both ways. Sign-in
// state is not reported before this installation's registration with the backend is stored.
class ModulesList : public QObject
{
    Q_OBJECT

public:
    enum Direction
    {
        Forward = 0,
        Reverse = 1
    };

    ModulesList(SettingsManager* settingsManager, ClientImpl* client, QObject* parent = nullptr);

    void registerModule(const std::string& name, BaseApplicationModule* module);
    void enumModules(Direction direction,
        const std::function<void(const std::string& name, BaseApplicationModule* module)>& function);

    void onApplicationStarted();
    void onApplicationFinished();

public slots:
    void onProviderChanged();
    void onAccountChanged();
    void onVPNConnected();
    void onVPNDisconnected();

private:
    void forEachModule(Direction direction, const std::function<void(BaseApplicationModule* module)>& function);

    std::vector<std::pair<std::string, BaseApplicationModule*>> modules;
    SettingsManager* settingsManager;
    ClientImpl* client;
    std::optional<bool> loggedIn;

    QMetaObject::Connection providerConnection;
    QMetaObject::Connection accountConnection;
    QMetaObject::Connection vpnConnectedConnection;
    QMetaObject::Connection vpnDisconnectedConnection;
};
