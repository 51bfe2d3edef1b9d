#pragma once

#include "BaseApplicationModule.h"

#include <QString>
#include <chrono>
#include <optional>
#include <string>

class ClientImpl;
class ConfigurationsModule;
class ReviewRequest;

// The application's alerts: the review prompt, the prompt to rate a connection that lasted more
// than 30 minutes (at most once in 30 days per configuration) and the answer to it, the upgrade
// alerts relayed from the configurations module, running an upgrade, and quitting.
class AlertsModule : public BaseApplicationModule
{
    Q_OBJECT

public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr std::chrono::seconds minimumRatedConnection { 1800 };
    static constexpr std::chrono::seconds ratingPromptInterval { 2592000 };
    static constexpr int quitDelayMs = 250;

    AlertsModule(NetworkManager* networkManager, SettingsManager* settingsManager, ClientImpl* client,
        ConfigurationsModule* configurationsModule, QObject* parent = nullptr);

    Q_INVOKABLE void doReviewNow();
    Q_INVOKABLE void doReviewLater();
    Q_INVOKABLE void doReviewNever();
    Q_INVOKABLE void doVPNRatingResult(bool isGood, QString message);
    Q_INVOKABLE void doAutomaticUpgrade();
    Q_INVOKABLE void doManualUpgrade(QString url);
    Q_INVOKABLE void doQuitApplication();

    void onVPNConnected() override;
    void onVPNDisconnected() override;

    // The updater program: "uninstall" in the parent of the application's folder.
    static QString updaterPath();

signals:
    void showReviewAlert();
    void showVPNRatingAlert();
    void showVPNRatingSentAlert();
    void automaticUpdateAvailable();
    void manualUpdateAvailable(QString url);
    void forceAutomaticUpgrade();
    void forceManualUpgrade(QString url);

private:
    void checkForReview();
    void checkForVPNRating();
    void storeRating(const std::string& configurationID, const std::string& serverIP, TimePoint checkDate,
        std::optional<TimePoint> ratingDate, std::optional<bool> isGood, const std::string& message);
    void disconnectBeforeUpgrade();
    static void quitSoon();

    ClientImpl* client;
    ReviewRequest* reviewRequest;
    TimePoint connectedTime;
    QString configurationUid;
    QString serverAddress;
};
