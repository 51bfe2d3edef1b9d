#include "NotificationsRequest.h"

#include "BackendUrls.h"
#include "ReplyDate.h"
#include "store/RecordTime.h"
#include "store/SettingsManager.h"

#include <QVariantList>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// All or nothing: one action without a title or an action drops the whole notification.
std::optional<std::vector<NotificationActionModel>> parseActions(QVariant const& value)
{
    std::vector<NotificationActionModel> actions;
    for (auto const& element : value.toList()) {
        auto const item = element.toMap();
        auto action = NotificationActionModel::create(item.value(QStringLiteral("title")).toString().toStdString(),
            item.value(QStringLiteral("action")).toString().toStdString());
        if (!action) {
            return std::nullopt;
        }
        actions.push_back(std::move(*action));
    }
    return actions;
}

// What the user has seen, by id, read once: the first stored notification of an id decides, as a
// search of the stored list from its start would. One look-up per received notification keeps the
// merge linear in the two list sizes.
std::unordered_map<std::string, bool> seenById(std::optional<std::vector<NotificationModel>> const& stored)
{
    std::unordered_map<std::string, bool> seen;
    if (stored) {
        seen.reserve(stored->size());
        for (auto const& notification : *stored) {
            seen.emplace(notification.uid, notification.wasShown);
        }
    }
    return seen;
}

bool wasShown(std::unordered_map<std::string, bool> const& seen, std::string const& uid)
{
    auto const found = seen.find(uid);
    return found != seen.end() && found->second;
}

} // namespace

QString const NotificationsRequest::dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

NotificationsRequest::NotificationsRequest(
    NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseRequest(networkManager, settingsManager, BackendUrls::api(QStringLiteral("/notifications")),
        QStringLiteral("Notifications"), parent)
    , retrievedTime(std::chrono::duration_cast<std::chrono::seconds>(RecordTime::now().time_since_epoch()).count())
{
}

void NotificationsRequest::onRequestSucceed(QVariantMap const& map)
{
    auto const seen = seenById(settingsManager->fetchNotificationListModel());
    auto const retrieved = NotificationModel::TimePoint(std::chrono::seconds(retrievedTime));

    std::vector<NotificationModel> notifications;
    // Only a stored notification takes its id, so a broken first element does not hide a good later one.
    std::unordered_set<std::string> taken;
    auto const elements = map.value(QStringLiteral("notifications"));
    if (elements.userType() == QMetaType::QVariantList) {
        for (auto const& element : elements.toList()) {
            auto const item = element.toMap();
            auto const uid = item.value(QStringLiteral("notification")).toString().toStdString();
            if (taken.count(uid) > 0) {
                continue;
            }
            auto const expiration = ReplyDate::parse(item.value(QStringLiteral("expiration")).toString());
            auto const published = ReplyDate::parse(item.value(QStringLiteral("published")).toString());
            auto const title = item.value(QStringLiteral("title")).toString().toStdString();
            auto const message = item.value(QStringLiteral("message")).toString().toStdString();
            auto const actions = parseActions(item.value(QStringLiteral("actions")));
            if (!actions) {
                continue;
            }
            auto notification = NotificationModel::create(
                uid, wasShown(seen, uid), retrieved, published, expiration, title, message, *actions);
            if (notification) {
                taken.insert(uid);
                notifications.push_back(std::move(*notification));
            }
        }
    }

    // The list is replaced as a whole: what the reply no longer carries is forgotten, was_shown included.
    settingsManager->storeNotificationListModel(notifications);
    requestSucceed();
}
