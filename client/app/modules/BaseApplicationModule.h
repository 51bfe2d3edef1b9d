#pragma once

#include <QObject>
#include <QTimer>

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
    // Starts a repeating timer owned by this module that runs `update` every `intervalMs`, unless
    // `timer` already holds one: a periodic update starts once, after its first round has ended.
    template<typename Module> void startRepeating(QTimer*& timer, int intervalMs, void (Module::*update)())
    {
        if (timer) {
            return;
        }
        timer = new QTimer(this);
        timer->setSingleShot(false);
        timer->setInterval(intervalMs);
        connect(timer, &QTimer::timeout, static_cast<Module*>(this), update);
        timer->start();
    }

    NetworkManager* networkManager;
    SettingsManager* settingsManager;
};
