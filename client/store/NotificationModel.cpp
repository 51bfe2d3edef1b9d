/*
 * Builds, stores and reads one backend notification with its buttons. create refuses a record
 * missing its uid, title, message, buttons or a date, and it shortens the title and message.
 * deserialize parses the three dates, rebuilds the buttons one by one and then goes through
 * create. The constructor derives hidden from wasShown and from the retrieval time compared with
 * expiry plus a minute of grace. serialize leaves hidden out, so it is worked out again on every
 * read.
 */
#include "NotificationModel.h"

#include "RecordTime.h"
#include "models/ReadableText.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// A notification stays visible for this long past its expiry, measured against the time its list was fetched.
constexpr std::chrono::seconds expiryGrace { 60 };

} // namespace

NotificationModel::NotificationModel(std::string uid, bool wasShown, TimePoint retrievedDate, TimePoint publishedDate,
    TimePoint expirationDate, std::string title, std::string message, std::vector<NotificationActionModel> actions)
    : uid(std::move(uid))
    , wasShown(wasShown)
    , retrievedDate(retrievedDate)
    , publishedDate(publishedDate)
    , expirationDate(expirationDate)
    , title(std::move(title))
    , message(std::move(message))
    , actions(std::move(actions))
    , hidden(wasShown || retrievedDate > expirationDate + expiryGrace)
{
}

std::optional<NotificationModel> NotificationModel::create(std::string const& uid, bool wasShown,
    TimePoint const& retrievedDate, TimePoint const& publishedDate, TimePoint const& expirationDate,
    std::string const& title, std::string const& message, std::vector<NotificationActionModel> const& actions)
{
    // Every check must pass. An empty actions list, such as one left after deserialize dropped
    // each damaged button, refuses the whole notification.
    if (uid.empty() || RecordTime::isEpoch(retrievedDate) || RecordTime::isEpoch(publishedDate)
        || RecordTime::isEpoch(expirationDate) || title.empty() || message.empty() || actions.empty()) {
        return std::nullopt;
    }
    return NotificationModel(uid, wasShown, retrievedDate, publishedDate, expirationDate,
        ReadableText::shortText(title), ReadableText::longText(message), actions);
}

std::optional<NotificationModel> NotificationModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    auto const retrievedDate = RecordTime::fromText(map.value(retrievedDateKey).toString());
    auto const publishedDate = RecordTime::fromText(map.value(publishedDateKey).toString());
    auto const expirationDate = RecordTime::fromText(map.value(expirationDateKey).toString());
    // A date that does not parse drops the whole notification, not just that field.
    if (!retrievedDate || !publishedDate || !expirationDate) {
        return std::nullopt;
    }
    // A damaged button is dropped; the notification survives as long as one button remains.
    std::vector<NotificationActionModel> actions;
    for (auto const& element : map.value(actionsKey).toList()) {
        if (auto action = NotificationActionModel::deserialize(element)) {
            actions.push_back(std::move(*action));
        }
    }
    // A missing was_shown key reads as false, so such a notification shows again unless it is past
    // its grace minute.
    return create(map.value(uidKey).toString().toStdString(), map.value(wasShownKey).toBool(), *retrievedDate,
        *publishedDate, *expirationDate, map.value(titleKey).toString().toStdString(),
        map.value(messageKey).toString().toStdString(), actions);
}

QVariant NotificationModel::serialize() const
{
    QVariantList actionList;
    // Buttons are written in order, and deserialize keeps that order for the buttons that survive.
    for (auto const& action : actions) {
        actionList.append(action.serialize());
    }
    QVariantMap map;
    map.insert(uidKey, QString::fromStdString(uid));
    map.insert(wasShownKey, wasShown);
    map.insert(retrievedDateKey, RecordTime::toText(retrievedDate));
    map.insert(publishedDateKey, RecordTime::toText(publishedDate));
    map.insert(expirationDateKey, RecordTime::toText(expirationDate));
    map.insert(titleKey, QString::fromStdString(title));
    map.insert(messageKey, QString::fromStdString(message));
    map.insert(actionsKey, actionList);
    return map;
}

bool operator==(NotificationModel const& left, NotificationModel const& right)
{
    return &left == &right
        || (left.uid == right.uid && left.wasShown == right.wasShown && left.retrievedDate == right.retrievedDate
            && left.publishedDate == right.publishedDate && left.expirationDate == right.expirationDate
            && left.title == right.title && left.message == right.message && left.actions == right.actions);
}

bool operator!=(NotificationModel const& left, NotificationModel const& right)
{
    return !(left == right);
}
