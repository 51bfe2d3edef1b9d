/*
 * Builds, stores and reads one notification button. create is the checked path, and deserialize
 * sends stored texts back through it.
 */
#include "NotificationActionModel.h"

#include "models/ReadableText.h"

#include <QVariantMap>

std::string const NotificationActionModel::actionClose = "close";

NotificationActionModel::NotificationActionModel(std::string title, std::string action)
    : title(std::move(title))
    , action(std::move(action))
{
}

std::optional<NotificationActionModel> NotificationActionModel::create(
    std::string const& title, std::string const& action)
{
    // A button with no text or no action is refused, and this is how NotificationModel drops a
    // damaged button.
    if (title.empty() || action.empty()) {
        return std::nullopt;
    }
    // Only the title is shortened. The action, an address or actionClose, is kept whole.
    return NotificationActionModel(ReadableText::shortText(title), action);
}

std::optional<NotificationActionModel> NotificationActionModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    return create(map.value(titleKey).toString().toStdString(), map.value(actionKey).toString().toStdString());
}

QVariant NotificationActionModel::serialize() const
{
    QVariantMap map;
    map.insert(titleKey, QString::fromStdString(title));
    map.insert(actionKey, QString::fromStdString(action));
    return map;
}

bool operator==(NotificationActionModel const& left, NotificationActionModel const& right)
{
    // The same object returns at once; otherwise title and action decide.
    return &left == &right || (left.title == right.title && left.action == right.action);
}

bool operator!=(NotificationActionModel const& left, NotificationActionModel const& right)
{
    return !(left == right);
}
