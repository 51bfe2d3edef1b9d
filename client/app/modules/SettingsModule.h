#pragma once

#include "BaseApplicationModule.h"

// The user's VPN kill-switch flag in the stored settings. The switch is not offered in this build,
// but the flag can still be set and cleared.
class SettingsModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(bool isVPNKillSwitchAvailable READ getIsVPNKillSwitchAvailable CONSTANT)
    Q_PROPERTY(bool isVPNKillSwitchEnabled READ getIsVPNKillSwitchEnabled)

public:
    SettingsModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    bool getIsVPNKillSwitchAvailable() const;
    bool getIsVPNKillSwitchEnabled() const;

    Q_INVOKABLE void doEnableVPNKillSwitch();
    Q_INVOKABLE void doDisableVPNKillSwitch();

signals:
    void vpnKillSwitchChanged();

private:
    void storeVPNKillSwitch(bool enabled);
};
