#pragma once

#include <QVariant>
#include <optional>
#include <string>

// One button of a backend notification: its text and what it does ("close" or an address to open).
class NotificationActionModel
{
public:
    static constexpr char const* titleKey = "title";
    static constexpr char const* actionKey = "action";
    // The action that only dismisses the notification; every other action is an address.
    static std::string const actionClose;

    NotificationActionModel(std::string title, std::string action);

    static std::optional<NotificationActionModel> create(std::string const& title, std::string const& action);
    static std::optional<NotificationActionModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string title;
    std::string action;
};

bool operator==(NotificationActionModel const& left, NotificationActionModel const& right);
bool operator!=(NotificationActionModel const& left, NotificationActionModel const& right);
