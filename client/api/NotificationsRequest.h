#pragma once

#include "BaseRequest.h"
#include "store/NotificationModel.h"

#include <chrono>

// Fetches the notifications the account service publishes ("/notifications") and replaces the stored
// list with them, keeping what the user has already seen: a dismissed notification stays dismissed
// while the service keeps publishing it under the same id. The list reaches the interface through the
// store's change signal; `completed()` follows on a later turn of the event loop.
class NotificationsRequest : public BaseRequest
{
    Q_OBJECT

public:
    // "yyyy-MM-dd HH:mm:ss", UTC: the format of both dates of a notification.
    static QString const dateFormat;

    NotificationsRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

public slots:
    void onRequestSucceed(QVariantMap const& map) override;

private:
    // When the request was made, not when the reply came: the retrieved date of every notification.
    std::int64_t retrievedTime;
};
