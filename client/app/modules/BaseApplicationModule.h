#pragma once

#include <QObject>

class NetworkManager;
class SettingsManager;

// The base of every module the interface sees: the shared network manager and settings store,
// and the life events that ModulesList fans out (starting events first-registered first, ending
// events last-registered first).
class BaseApplicationModule : public QObject
{
    Q_OBJECT

public:
    BaseApplicationModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    virtual void onApplicationStarted();
    virtual void onApplicationFinished();
    virtual void onUserLoggedIn();
    virtual void onUserLoggedOut();
    virtual void onVPNConnected();
    virtual void onVPNDisconnected();

protected:
    NetworkManager* networkManager;
    SettingsManager* settingsManager;
};
