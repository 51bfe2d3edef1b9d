#pragma once

#include <QVariant>
#include <chrono>
#include <optional>
#include <string>

// The subscription state of an online account. isExpired is a snapshot of the clock taken when the record
// is constructed: it is never stored and never compared, and a record read back gets a fresh one.
class AccountSubscriptionModel
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr char const* hasSubscriptionKey = "has_subscription";
    static constexpr char const* subscriptionNameKey = "subscription_name";
    static constexpr char const* expirationDateKey = "expiration_date";
    static constexpr char const* subscriptionUrlKey = "subscription_url";
    static constexpr char const* accountUrlKey = "account_url";

    AccountSubscriptionModel(bool hasSubscription, std::optional<std::string> const& subscriptionName,
        std::optional<TimePoint> const& expirationDate, std::optional<std::string> const& subscriptionUrl,
        std::optional<std::string> const& accountUrl);

    static std::optional<AccountSubscriptionModel> create(bool hasSubscription,
        std::optional<std::string> const& subscriptionName, std::optional<TimePoint> const& expirationDate,
        std::optional<std::string> const& subscriptionUrl, std::optional<std::string> const& accountUrl);
    static std::optional<AccountSubscriptionModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    bool hasSubscription;
    std::optional<std::string> subscriptionName;
    std::optional<TimePoint> expirationDate;
    std::optional<std::string> subscriptionUrl;
    bool isExpired;
    std::optional<std::string> accountUrl;
};

bool operator==(AccountSubscriptionModel const& left, AccountSubscriptionModel const& right);
bool operator!=(AccountSubscriptionModel const& left, AccountSubscriptionModel const& right);
