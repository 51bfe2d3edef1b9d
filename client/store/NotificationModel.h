#pragma once

#include "NotificationActionModel.h"

#include <QVariant>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// One notification published by the backend, with its buttons. `hidden` follows from the other
// fields when the record is built and is never stored: a notification is hidden once the user
// dismissed it, or when the list carrying it was fetched more than a minute after it expired.
class NotificationModel
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr char const* uidKey = "uid";
    static constexpr char const* wasShownKey = "was_shown";
    static constexpr char const* retrievedDateKey = "retrieved_date";
    static constexpr char const* publishedDateKey = "published_date";
    static constexpr char const* expirationDateKey = "expiration_date";
    static constexpr char const* titleKey = "title";
    static constexpr char const* messageKey = "message";
    static constexpr char const* actionsKey = "actions";

    NotificationModel(std::string uid, bool wasShown, TimePoint retrievedDate, TimePoint publishedDate,
        TimePoint expirationDate, std::string title, std::string message, std::vector<NotificationActionModel> actions);

    static std::optional<NotificationModel> create(std::string const& uid, bool wasShown,
        TimePoint const& retrievedDate, TimePoint const& publishedDate, TimePoint const& expirationDate,
        std::string const& title, std::string const& message, std::vector<NotificationActionModel> const& actions);
    static std::optional<NotificationModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string uid;
    bool wasShown;
    TimePoint retrievedDate;
    TimePoint publishedDate;
    TimePoint expirationDate;
    std::string title;
    std::string message;
    std::vector<NotificationActionModel> actions;
    bool hidden;
};

// Ignores `hidden`, which follows from the compared fields.
bool operator==(NotificationModel const& left, NotificationModel const& right);
bool operator!=(NotificationModel const& left, NotificationModel const& right);
