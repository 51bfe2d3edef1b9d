/*
 * Keeps the stored notification list in step with the backend and offers notifications to the
 * screen one at a time. A sign-in fetches at once, the first fetch to end starts the repeating
 * timer, and sign-out deletes that timer. Each change of the stored list, and each explicit check,
 * emits notificationAvailable for the first entry that is neither shown nor hidden. Hiding stores
 * the list again with that entry marked, so later offers skip it.
 */
#include "NotificationsModule.h"

#include "api/NotificationsRequest.h"
#include "store/SettingsManager.h"

#include <QTimer>

NotificationsModule::NotificationsModule(
    NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
{
    connect(settingsManager, &SettingsManager::notificationListModelChanged, this,
        &NotificationsModule::onNotificationListModelChanged);
}

void NotificationsModule::onUserLoggedIn()
{
    updateNotifications();
}

void NotificationsModule::onUserLoggedOut()
{
    delete updateTimer;
    updateTimer = nullptr;
}

void NotificationsModule::updateNotifications()
{
    // Completion and failure both lead to scheduling, so hourly polling starts even after a failed
    // first fetch.
    auto* request = new NotificationsRequest(networkManager, settingsManager, this);
    connect(request, &NotificationsRequest::completed, this, &NotificationsModule::notificationsRequestFinished);
    connect(request, &NotificationsRequest::failed, this, &NotificationsModule::notificationsRequestFinished);
    request->execute();
}

void NotificationsModule::notificationsRequestFinished()
{
    scheduleUpdatingNotifications();
}

void NotificationsModule::scheduleUpdatingNotifications()
{
    // Only the first finish after a sign-in creates the timer. Its first tick comes one interval
    // after that finish.
    startRepeating(updateTimer, updateIntervalMs, &NotificationsModule::updateNotifications);
}

void NotificationsModule::doCheckForNotifications()
{
    // Offers the current first unanswered notification again; calling it twice before the user
    // answers emits the same one twice.
    onNotificationListModelChanged();
}

void NotificationsModule::onNotificationListModelChanged()
{
    const auto notifications = settingsManager->fetchNotificationListModel();
    if (!notifications) {
        return;
    }
    for (const NotificationModel& notification : *notifications) {
        // Entries already shown or hidden are skipped. Only the first remaining entry is emitted
        // before returning, so each call emits at most one signal.
        if (notification.wasShown || notification.hidden) {
            continue;
        }
        QStringList buttons;
        QStringList actions;
        // buttons and actions are parallel lists: buttons[i] is the title for actions[i].
        for (const NotificationActionModel& action : notification.actions) {
            buttons.append(QString::fromStdString(action.title));
            actions.append(QString::fromStdString(action.action));
        }
        emit notificationAvailable(QString::fromStdString(notification.uid), QString::fromStdString(notification.title),
            QString::fromStdString(notification.message), buttons, actions);
        return;
    }
}

void NotificationsModule::doHideNotification(QString notification)
{
    const auto notifications = settingsManager->fetchNotificationListModel();
    if (!notifications) {
        return;
    }
    const std::string uid = notification.toStdString();
    std::vector<NotificationModel> updated;
    updated.reserve(notifications->size());
    for (const NotificationModel& entry : *notifications) {
        std::optional<NotificationModel> shown;
        if (entry.uid == uid) {
            // Rebuilds the matching entry through create with true as its second argument,
            // carrying over its uid, dates, title, message and actions. Other entries are copied
            // as they are and the order is kept. An unknown uid stores the list unchanged.
            shown = NotificationModel::create(entry.uid, true, entry.retrievedDate, entry.publishedDate,
                entry.expirationDate, entry.title, entry.message, entry.actions);
        }
        updated.push_back(shown ? *shown : entry);
    }
    settingsManager->storeNotificationListModel(updated);
}
