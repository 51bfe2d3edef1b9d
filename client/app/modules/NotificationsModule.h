#pragma once

#include "BaseApplicationModule.h"

#include <QString>
#include <QStringList>

class QTimer;

// The backend's notifications for the screens: fetched at sign-in and then every hour; the first
// one neither shown nor hidden is offered whenever the stored list changes or the interface asks,
// and the next one as soon as the user has answered it.
class NotificationsModule : public BaseApplicationModule
{
    Q_OBJECT

public:
    static constexpr int updateIntervalMs = 3600000;

    NotificationsModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    Q_INVOKABLE void doCheckForNotifications();
    // Marks the notification with this uid as shown.
    Q_INVOKABLE void doHideNotification(QString notification);

    void onUserLoggedIn() override;
    void onUserLoggedOut() override;

    // The hourly fetch's timer, or null before the first fetch after a sign-in has ended.
    QTimer* getUpdateTimer() const { return updateTimer; }

signals:
    void notificationAvailable(QString uid, QString title, QString message, QStringList buttons, QStringList actions);

private slots:
    void onNotificationListModelChanged();
    void notificationsRequestFinished();

private:
    void updateNotifications();
    void scheduleUpdatingNotifications();

    QTimer* updateTimer = nullptr;
};
