/*
 * Builds, stores, reads back and compares the subscription part of an online account. The
 * constructor derives isExpired from hasSubscription, the expiration date and the current time, so
 * every construction takes its own snapshot, including one made by deserialize. create shortens
 * the name with ReadableText::shortText and passes each text through presentText. It returns no
 * record when nothing at all is set. deserialize reads has_subscription as a bool, where a missing
 * entry reads false, and hands the rest to create.
 */
#include "AccountSubscriptionModel.h"

#include "ReadableText.h"
#include "RecordClock.h"
#include "RecordFields.h"

namespace {

// A subscription without an expiration date does not count as current. A date equal to the current whole
// second is still current.
bool computeIsExpired(bool hasSubscription, std::optional<AccountSubscriptionModel::TimePoint> const& expirationDate)
{
    if (!hasSubscription || !expirationDate) {
        return true;
    }
    // The clock is cut to whole seconds before comparing: an expiration of 12:00:00 against a now
    // of 12:00:00.7 cuts to 12:00:00, is not less, and the subscription stays current.
    auto const now = std::chrono::time_point_cast<std::chrono::seconds>(RecordClock::now());
    return *expirationDate < now;
}

} // namespace

AccountSubscriptionModel::AccountSubscriptionModel(bool hasSubscription,
    std::optional<std::string> const& subscriptionName, std::optional<TimePoint> const& expirationDate,
    std::optional<std::string> const& subscriptionUrl, std::optional<std::string> const& accountUrl)
    : hasSubscription(hasSubscription)
    , subscriptionName(subscriptionName)
    , expirationDate(expirationDate)
    , subscriptionUrl(subscriptionUrl)
    , isExpired(computeIsExpired(hasSubscription, expirationDate))
    , accountUrl(accountUrl)
{
}

std::optional<AccountSubscriptionModel> AccountSubscriptionModel::create(bool hasSubscription,
    std::optional<std::string> const& subscriptionName, std::optional<TimePoint> const& expirationDate,
    std::optional<std::string> const& subscriptionUrl, std::optional<std::string> const& accountUrl)
{
    auto name = RecordFields::presentText(subscriptionName);
    if (name) {
        // Only a present name is shortened; shortText never runs on an absent value.
        name = ReadableText::shortText(*name);
    }
    auto const subscribeAddress = RecordFields::presentText(subscriptionUrl);
    auto const accountAddress = RecordFields::presentText(accountUrl);
    // hasSubscription true with nothing else still makes a record, and that record counts as
    // expired because it has no date.
    if (!hasSubscription && !name && !expirationDate && !subscribeAddress && !accountAddress) {
        return std::nullopt;
    }
    return AccountSubscriptionModel(hasSubscription, name, expirationDate, subscribeAddress, accountAddress);
}

std::optional<AccountSubscriptionModel> AccountSubscriptionModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    return create(map.value(QString::fromUtf8(hasSubscriptionKey)).toBool(),
        RecordFields::readText(map, subscriptionNameKey), RecordFields::readTime(map, expirationDateKey),
        RecordFields::readText(map, subscriptionUrlKey), RecordFields::readText(map, accountUrlKey));
}

QVariant AccountSubscriptionModel::serialize() const
{
    QVariantMap map;
    map.insert(QString::fromUtf8(hasSubscriptionKey), hasSubscription);
    RecordFields::writeOptionalText(map, subscriptionNameKey, subscriptionName);
    // An absent date writes no entry at all.
    if (expirationDate) {
        RecordFields::writeTime(map, expirationDateKey, *expirationDate);
    }
    RecordFields::writeOptionalText(map, subscriptionUrlKey, subscriptionUrl);
    RecordFields::writeOptionalText(map, accountUrlKey, accountUrl);
    return map;
}

bool operator==(AccountSubscriptionModel const& left, AccountSubscriptionModel const& right)
{
    // isExpired is left out: it says when the record was built, not what the account service reported.
    return left.hasSubscription == right.hasSubscription && left.subscriptionName == right.subscriptionName
        && left.expirationDate == right.expirationDate && left.subscriptionUrl == right.subscriptionUrl
        && left.accountUrl == right.accountUrl;
}

bool operator!=(AccountSubscriptionModel const& left, AccountSubscriptionModel const& right)
{
    return !(left == right);
}
