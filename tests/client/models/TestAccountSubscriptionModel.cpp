// The subscription record: which input carries information, the stored form, and the expiry snapshot
// taken from the clock when a record is built.
#include "ModelTestSupport.h"
#include "models/RecordClock.h"

#include <QVariantList>
#include <QVariantMap>

using namespace std::chrono_literals;

namespace {

// Shorthand for an absent text field.
std::optional<std::string> const none;

// Wraps a literal as a present optional, so a test can pass an empty string as distinct from an
// absent one.
std::optional<std::string> text(char const* value)
{
    return std::string(value);
}

} // namespace

// The clock is fixed at referenceTime plus an offset while each record is built, and the expiry
// snapshot is taken then. A record with no subscription, or one with no date, counts as expired
// whatever the date is. A date equal to the current whole second is not yet expired. For example,
// at +999 ms the current second is still referenceTime, so a date of referenceTime is not expired.
// At +1001 ms the current second is one later, so that same date is past and the record is
// expired.
TEST(AccountSubscriptionModel, ExpiryIsJudgedAgainstTheCurrentWholeSecond)
{
    struct Case
    {
        char const* description;
        bool hasSubscription;
        std::optional<TimePoint> expirationDate;
        std::chrono::milliseconds nowAfterReference;
        bool expired;
    };
    Case const cases[] = {
        { "no subscription, date ahead", false, referenceTime + 24h, 0ms, true },
        { "subscription without a date", true, std::nullopt, 0ms, true },
        { "one day ahead", true, referenceTime + 24h, 0ms, false },
        { "one second past", true, referenceTime - 1s, 0ms, true },
        { "the current second", true, referenceTime, 0ms, false },
        { "the current second, clock inside it", true, referenceTime, 999ms, false },
        { "the second before, clock just past it", true, referenceTime, 1001ms, true },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.description);
        RecordClock::FixedNow now(referenceTime + row.nowAfterReference);
        auto const subscription
            = AccountSubscriptionModel::create(row.hasSubscription, none, row.expirationDate, none, none);
        ASSERT_TRUE(subscription);
        EXPECT_EQ(subscription->isExpired, row.expired);
    }
}

// create refuses a record that carries nothing: a false flag and no date, with empty texts
// counting as absent. A true flag on its own is enough. An empty name is dropped rather than
// stored, so only the flag is written.
TEST(AccountSubscriptionModel, CreateNeedsSomeInformation)
{
    EXPECT_FALSE(AccountSubscriptionModel::create(false, none, std::nullopt, none, none));
    EXPECT_FALSE(AccountSubscriptionModel::create(false, text(""), std::nullopt, text(""), text("")));

    auto const onlyFlag = AccountSubscriptionModel::create(true, text(""), std::nullopt, none, none);
    ASSERT_TRUE(onlyFlag);
    EXPECT_FALSE(onlyFlag->subscriptionName);
    EXPECT_EQ(onlyFlag->serialize().toMap(), (QVariantMap { { "has_subscription", true } }));

    // A date alone also makes a record, but without the flag it still counts as expired.
    auto const onlyDate = AccountSubscriptionModel::create(false, none, referenceTime, none, none);
    ASSERT_TRUE(onlyDate);
    EXPECT_FALSE(onlyDate->hasSubscription);
    EXPECT_TRUE(onlyDate->isExpired);
}

// An unreadable date is dropped, not refused. An address alone reads back with "has_subscription"
// written as false. A stored "is_expired" key is never read: a map holding only that key is as
// empty as no map at all.
TEST(AccountSubscriptionModel, StoredMapsReadBack)
{
    QVariantMap const complete { { "has_subscription", true }, { "subscription_name", "Premium" },
        { "expiration_date", "2026-03-02T12:00:00.000" }, { "subscription_url", "https://example.org/subscribe" },
        { "account_url", "https://example.org/account" } };
    QVariantMap withBadDate = complete;
    withBadDate.insert("expiration_date", "next Tuesday");
    QVariantMap withoutDate = complete;
    withoutDate.remove("expiration_date");

    // The clock is fixed for the whole table, so any expiry worked out while reading depends on
    // referenceTime and not on the real clock.
    RecordClock::FixedNow now(referenceTime);
    checkStoredCases<AccountSubscriptionModel>({
        { "complete", complete, complete },
        { "flag only", QVariantMap { { "has_subscription", true } }, QVariantMap { { "has_subscription", true } } },
        { "unreadable date is left out", withBadDate, withoutDate },
        { "account address only", QVariantMap { { "account_url", "https://example.org/account" } },
            QVariantMap { { "has_subscription", false }, { "account_url", "https://example.org/account" } } },
        { "no subscription, empty address", QVariantMap { { "has_subscription", false }, { "account_url", "" } },
            std::nullopt },
        { "a stored expiry flag is not read", QVariantMap { { "is_expired", false } }, std::nullopt },
        { "empty map", QVariantMap(), std::nullopt },
        { "list", QVariantList { complete }, std::nullopt },
        { "text", QString("Premium"), std::nullopt },
    });

    // With only the flag set there is no date, so the record reads back expired and every optional
    // field stays absent.
    auto const bareFlag = AccountSubscriptionModel::deserialize(QVariantMap { { "has_subscription", true } });
    ASSERT_TRUE(bareFlag);
    EXPECT_TRUE(bareFlag->isExpired);
    EXPECT_FALSE(
        bareFlag->subscriptionName || bareFlag->expirationDate || bareFlag->subscriptionUrl || bareFlag->accountUrl);
}

TEST(AccountSubscriptionModel, ExpiryIsRecomputedOnReadingAndIgnoredByEquality)
{
    std::optional<AccountSubscriptionModel> current;
    {
        RecordClock::FixedNow now(referenceTime);
        current = AccountSubscriptionModel::create(true, text("Premium"), referenceTime + 1h, none, none);
    }
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->isExpired);

    RecordClock::FixedNow later(referenceTime + 2h);
    auto const copy = *current;
    EXPECT_FALSE(copy.isExpired) << "a copy carries the snapshot, it does not look at the clock again";

    // The expiry snapshot is not written: only the three given fields are stored, listed in the
    // sorted order of QVariantMap keys.
    auto const stored = current->serialize().toMap();
    EXPECT_EQ(stored.keys(), (QStringList { "expiration_date", "has_subscription", "subscription_name" }));
    // Reading again at referenceTime plus two hours recomputes the snapshot, and the record is now
    // past its date. The records still compare equal because equality ignores the snapshot.
    auto const readAgain = AccountSubscriptionModel::deserialize(stored);
    ASSERT_TRUE(readAgain);
    EXPECT_TRUE(readAgain->isExpired);
    EXPECT_TRUE(*readAgain == *current);
}
