#pragma once

#include "BaseApplicationModule.h"

#include <QString>

// The account's time and data limits as "used / limit" texts, read from the stored statistics on
// every call.
class VPNStatisticsModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(bool isTimeLimitEnabled READ getIsTimeLimitEnabled)
    Q_PROPERTY(QString timeLimit READ getTimeLimit NOTIFY timeLimitChanged)
    Q_PROPERTY(bool isDataLimitEnabled READ getIsDataLimitEnabled)
    Q_PROPERTY(QString dataLimit READ getDataLimit NOTIFY dataLimitChanged)

public:
    VPNStatisticsModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    bool getIsTimeLimitEnabled() const;
    QString getTimeLimit() const;
    bool getIsDataLimitEnabled() const;
    QString getDataLimit() const;

    // Whole hours and minutes; leftover seconds are dropped.
    static QString formatTime(unsigned long seconds);
    // Two decimals in the largest power-of-1024 unit that the amount reaches, up to terabytes.
    static QString formatData(unsigned long bytes);

signals:
    void timeLimitChanged();
    void dataLimitChanged();

public slots:
    void vpnStatisticsChanged();
};
