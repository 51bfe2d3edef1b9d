#pragma once

#include "BaseApplicationModule.h"

// This installation's registration with the backend: whether it exists and is enabled, and the
// request that makes it.
class ProviderModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(bool isRegistered READ getIsRegistered)
    Q_PROPERTY(bool isEnabled READ getIsEnabled)

public:
    ProviderModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    bool getIsRegistered() const;
    bool getIsEnabled() const;

    Q_INVOKABLE void doRegister();

signals:
    void registrationSucceed();
    void registrationFailed(QString error);
};
