#pragma once

#include "BaseApplicationModule.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

class ConfigurationModel;
class QTimer;
class UpdateRequest;

// The configurations that the signed-in account may use and the selected one, as QML maps; the
// user's choice; and the update request that refreshes the list, the provider status and the
// upgrade flags at every sign-in, every 6 hours and on demand.
class ConfigurationsModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(QVariant configurations READ getConfigurations NOTIFY configurationsChanged)
    Q_PROPERTY(QVariant selected READ getSelected NOTIFY selectedChanged)

public:
    static constexpr int updateIntervalMs = 21600000;

    ConfigurationsModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    QVariant getConfigurations() const;
    QVariant getSelected() const;

    Q_INVOKABLE void doSelect(QString configurationUid);
    Q_INVOKABLE void doRefreshConfigurations();

    void onUserLoggedIn() override;
    void onUserLoggedOut() override;

    // The periodic update's timer, or null before the first update after a sign-in has ended.
    QTimer* getUpdateTimer() const { return updateTimer; }

signals:
    void configurationsChanged();
    void selectedChanged();
    void automaticUpdateAvailable();
    void manualUpdateAvailable(QString url);
    void forceAutomaticUpgrade();
    void forceManualUpgrade(QString url);
    void onRefreshingConfigurationsSucceed();
    void onRefreshingConfigurationsFailed(QString error);

public slots:
    void updateRequestFinished();

private:
    void updateConfigurations();
    void scheduleUpdatingConfigurations();
    void relayUpgrades(UpdateRequest* request);

    QTimer* updateTimer = nullptr;
};

// One configuration as the screens read it.
QVariantMap serializeConfiguration(const ConfigurationModel& configuration);
