// The online account: the sign-in kind chosen by its stored word, and optional parts that never make the
// account unreadable.
#include "ModelTestSupport.h"
#include "models/RecordClock.h"

#include <QVariantMap>

using namespace std::chrono_literals;

namespace {

QVariantMap const emailSignIn { { "email", "user@example.org" }, { "password", "secret" } };
QVariantMap const subscription { { "has_subscription", true }, { "subscription_name", "Premium" } };
QVariantMap const openvpn { { "openvpn_username", "vpnuser" } };
QVariantMap const ikev2 { { "ikev2_password", "vpnpass" } };

// Builds a full online map with all three optional parts present, so each case varies only the
// kind word and the sign-in map.
QVariantMap onlineMap(QVariant const& type, QVariant const& signIn)
{
    return { { "type", type }, { "account", signIn }, { "subscription", subscription }, { "openvpn", openvpn },
        { "ikev2", ikev2 } };
}

} // namespace

TEST(AccountOnlineModel, StoredMapsReadBack)
{
    auto const complete = onlineMap("email", emailSignIn);
    QVariantMap const bare { { "type", "email" }, { "account", emailSignIn } };
    // Each optional part is broken in a different way: an empty map, a map with a single empty
    // text, and text where a map belongs. The expected output is the bare map, so each unreadable
    // part is dropped and the account itself is still read.
    auto damagedParts = bare;
    damagedParts.insert("subscription", QVariantMap());
    damagedParts.insert("openvpn", QVariantMap { { "openvpn_key", "" } });
    damagedParts.insert("ikev2", QString("not a map"));

    // The kind word must name the same sign-in kind as the nested map and must match letter case.
    // An unreadable sign-in refuses the whole account, however complete the optional parts are.
    checkStoredCases<AccountOnlineModel>({
        { "complete", complete, complete },
        { "no optional parts", bare, bare },
        { "parts that do not read back are dropped", damagedParts, bare },
        { "sign-in refused despite valid parts", onlineMap("email", QVariantMap { { "email", "user@example.org" } }),
            std::nullopt },
        { "sign-in of another kind than the word", onlineMap("google", emailSignIn), std::nullopt },
        { "word in another letter case", onlineMap("Email", emailSignIn), std::nullopt },
        { "unknown word", onlineMap("facebook", emailSignIn), std::nullopt },
        { "no word", QVariantMap { { "account", emailSignIn } }, std::nullopt },
        { "not a map", QString("email"), std::nullopt },
    });
}

TEST(AccountOnlineModel, EverySignInKindRoundTripsUnderItsWord)
{
    // Optional parts built through their own create; they are passed to the online account's
    // create as std::optional values.
    auto const subscriptionPart = AccountSubscriptionModel::create(
        true, std::string("Premium"), referenceTime + 24h, std::nullopt, std::string("https://example.org/account"));
    auto const openvpnPart
        = AccountOpenVPNModel::create(std::string("u"), std::string("p"), std::nullopt, std::nullopt);
    auto const ikev2Part = AccountIKEv2Model::create(std::string("u"), std::nullopt);

    struct Case
    {
        char const* word;
        AccountOnlineModel::Interactive signIn;
    };
    // One row per kind word that the reading tests accept.
    Case const cases[] = {
        { "email", *AccountEmailInteractiveModel::create("user@example.org", "secret") },
        { "username", *AccountUsernameInteractiveModel::create("user", std::nullopt, "secret") },
        { "apple", *AccountAppleInteractiveModel::create("001.abc", "Ann", "eyJ.a") },
        { "google", *AccountGoogleInteractiveModel::create("Ann", "eyJ.g", "1//r") },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.word);
        auto const bare = *AccountOnlineModel::create(row.signIn, std::nullopt, std::nullopt, std::nullopt);
        EXPECT_EQ(bare.serialize().toMap().value("type").toString(), QString(row.word));
        // A bare account writes only the sign-in and its kind word; no optional part key appears
        // when that part is absent. QVariantMap lists its keys in sorted order, which is why
        // "account" comes before "type" here.
        EXPECT_EQ(bare.serialize().toMap().keys(), (QStringList { "account", "type" }));
        expectRoundTrip(bare);
        expectRoundTrip(*AccountOnlineModel::create(row.signIn, subscriptionPart, openvpnPart, ikev2Part));
    }
}

// The two subscriptions below differ only in the expiry snapshot taken at creation, and equality
// must ignore it. Any other difference makes the accounts unequal.
TEST(AccountOnlineModel, EqualityComparesEveryPartButTheExpirySnapshot)
{
    auto const signIn = *AccountEmailInteractiveModel::create("user@example.org", "secret");
    // The fixed clock lives only inside this lambda, so it governs just the create call, and the
    // snapshot is judged against the time passed in.
    auto subscriptionAt = [](TimePoint now) {
        RecordClock::FixedNow fixed(now);
        return AccountSubscriptionModel::create(true, std::nullopt, referenceTime, std::nullopt, std::nullopt);
    };
    auto const beforeExpiry
        = *AccountOnlineModel::create(signIn, subscriptionAt(referenceTime - 1h), std::nullopt, std::nullopt);
    auto const afterExpiry
        = *AccountOnlineModel::create(signIn, subscriptionAt(referenceTime + 1h), std::nullopt, std::nullopt);
    // Guards the premise: if the two snapshots did not actually differ, the equality check below
    // would prove nothing.
    ASSERT_NE(beforeExpiry.subscription->isExpired, afterExpiry.subscription->isExpired);
    EXPECT_TRUE(beforeExpiry == afterExpiry);

    auto const withoutSubscription = *AccountOnlineModel::create(signIn, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(beforeExpiry != withoutSubscription);

    // The same texts under another sign-in kind are another account.
    auto const byUsername = *AccountOnlineModel::create(
        *AccountUsernameInteractiveModel::create("user@example.org", std::nullopt, "secret"), std::nullopt,
        std::nullopt, std::nullopt);
    EXPECT_TRUE(withoutSubscription != byUsername);
}
