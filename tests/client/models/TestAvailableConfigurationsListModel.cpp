// Which configurations each kind of account may use, and the lookups over the result.
#include "ModelTestSupport.h"
#include "models/AvailableConfigurationsListModel.h"
#include "models/RecordClock.h"

using namespace std::chrono_literals;

namespace {

std::vector<std::string> uids(std::optional<AvailableConfigurationsListModel> const& model)
{
    std::vector<std::string> result;
    if (model) {
        for (auto const& configuration : model->configurations) {
            result.push_back(configuration.uid);
        }
    }
    return result;
}

// Creates a subscribed record under a clock fixed at referenceTime, so whether it counts as
// expired depends only on expirationDate compared with that reference.
std::optional<AccountSubscriptionModel> subscriptionExpiring(TimePoint expirationDate)
{
    RecordClock::FixedNow now(referenceTime);
    return AccountSubscriptionModel::create(true, std::nullopt, expirationDate, std::nullopt, std::nullopt);
}

auto const member = ConfigurationFlags::ShowMember;
auto const subscriber = ConfigurationFlags::ShowSubscriber;

} // namespace

// Free and login-basic accounts see every configuration whatever its flags. An online account with
// a current subscription sees only configurations flagged ShowSubscriber. Any other online account
// sees only those flagged ShowMember. A configuration with neither flag is hidden from every
// online account.
TEST(AvailableConfigurationsListModel, AccountKindDecidesByFlags)
{
    // One configuration per audience; the Subscription bit alone decides nothing.
    std::vector<ConfigurationModel> const list { openVPNConfiguration("none"), openVPNConfiguration("member", member),
        openVPNConfiguration("subscriber", subscriber), openVPNConfiguration("both", member | subscriber),
        openVPNConfiguration("subscription-bit", ConfigurationFlags::Subscription) };

    struct Case
    {
        char const* description;
        AccountModel account;
        std::vector<std::string> available;
    };
    // Each expected list keeps the input order, so the filter keeps order as well as choosing
    // entries.
    Case const cases[] = {
        { "free", AccountModel(AccountFreeModel()), { "none", "member", "subscriber", "both", "subscription-bit" } },
        { "login-basic", AccountModel(*AccountLoginBasicModel::create("l", "p")),
            { "none", "member", "subscriber", "both", "subscription-bit" } },
        { "online without subscription", AccountModel(onlineAccount()), { "member", "both" } },
        { "online with current subscription", AccountModel(onlineAccount(subscriptionExpiring(referenceTime + 24h))),
            { "subscriber", "both" } },
        { "online with expired subscription", AccountModel(onlineAccount(subscriptionExpiring(referenceTime - 1s))),
            { "member", "both" } },
        { "online, subscription without expiry date",
            AccountModel(onlineAccount(AccountSubscriptionModel::create(
                true, std::string("Premium"), std::nullopt, std::nullopt, std::nullopt))),
            { "member", "both" } },
        { "online, no subscription but a future date",
            AccountModel(onlineAccount(AccountSubscriptionModel::create(
                false, std::nullopt, referenceTime + 24h, std::nullopt, std::nullopt))),
            { "member", "both" } },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(uids(AvailableConfigurationsListModel::create(row.account, list, true, false)), row.available);
    }
}

// A free account passes every audience check, so only the two protocol switches decide here. Each
// switch keeps or drops configurations of its protocol, and the survivors keep their list order.
TEST(AvailableConfigurationsListModel, ProtocolSwitchesFilterInOrder)
{
    std::vector<ConfigurationModel> const list { openVPNConfiguration("A"), ikev2Configuration("B", member),
        openVPNConfiguration("C", subscriber) };
    AccountModel const freeAccount(AccountFreeModel {});

    struct Case
    {
        bool allowOpenVPN;
        bool allowIKEv2;
        std::vector<std::string> available;
    };
    Case const cases[] = {
        { true, false, { "A", "C" } },
        { false, true, { "B" } },
        { true, true, { "A", "B", "C" } },
        { false, false, {} },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(::testing::Message() << "OpenVPN " << row.allowOpenVPN << ", IKEv2 " << row.allowIKEv2);
        auto const model
            = AvailableConfigurationsListModel::create(freeAccount, list, row.allowOpenVPN, row.allowIKEv2);
        EXPECT_EQ(model.has_value(), !row.available.empty()) << "a model never holds an empty list";
        EXPECT_EQ(uids(model), row.available);
        // A built model keeps the two switches and the account it was given, unchanged.
        if (model) {
            EXPECT_EQ(model->allowOpenVPN, row.allowOpenVPN);
            EXPECT_EQ(model->allowIKEv2, row.allowIKEv2);
            EXPECT_TRUE(model->account == freeAccount);
        }
    }
}

// A missing account or a missing list refuses the model, and so does an empty list.
TEST(AvailableConfigurationsListModel, NothingWithoutInputOrWhenNothingPasses)
{
    AccountModel const freeAccount(AccountFreeModel {});
    std::vector<ConfigurationModel> const list { openVPNConfiguration("A") };
    EXPECT_FALSE(AvailableConfigurationsListModel::create(std::nullopt, list, true, false));
    EXPECT_FALSE(AvailableConfigurationsListModel::create(freeAccount, std::nullopt, true, false));
    EXPECT_FALSE(AvailableConfigurationsListModel::create(freeAccount, std::vector<ConfigurationModel>(), true, false));

    // A model is also refused when the filter leaves nothing, here because a subscriber is shown
    // no members-only entry.
    AccountModel const subscriberAccount(onlineAccount(subscriptionExpiring(referenceTime + 24h)));
    std::vector<ConfigurationModel> const membersOnly { openVPNConfiguration("A", member),
        openVPNConfiguration("B", member) };
    EXPECT_FALSE(AvailableConfigurationsListModel::create(subscriberAccount, membersOnly, true, false));
}

// With IKEv2 switched off, the first entry is filtered out, so first() returns "A", the first
// entry that passes. Two entries share the uid "shared": the earlier one keeps the name the helper
// gave it and the later one is renamed. The expected name therefore shows that find() returns the
// earliest match.
TEST(AvailableConfigurationsListModel, FirstAndFindFollowTheListOrder)
{
    auto duplicate = openVPNConfiguration("shared");
    duplicate.name = "Later duplicate";
    std::vector<ConfigurationModel> const list { ikev2Configuration("ikev2"), openVPNConfiguration("A"),
        openVPNConfiguration("shared"), duplicate };
    auto const model = AvailableConfigurationsListModel::create(AccountModel(AccountFreeModel {}), list, true, false);
    ASSERT_TRUE(model);

    EXPECT_EQ(model->first()->uid, "A");
    EXPECT_EQ(model->find("shared")->name, "Server shared");
    EXPECT_FALSE(model->find("ikev2")) << "filtered out";
    EXPECT_FALSE(model->find("missing"));
    EXPECT_FALSE(model->find(""));
}

// Equality compares the account, the two switches and the filtered list in order: the same two
// configurations in reverse order make a different model.
TEST(AvailableConfigurationsListModel, EqualityComparesAccountListAndSwitches)
{
    std::vector<ConfigurationModel> const list { openVPNConfiguration("A"), openVPNConfiguration("B", member) };
    AccountModel const freeAccount(AccountFreeModel {});
    auto const model = *AvailableConfigurationsListModel::create(freeAccount, list, true, false);

    EXPECT_TRUE(model == *AvailableConfigurationsListModel::create(freeAccount, list, true, false));
    EXPECT_TRUE(model != *AvailableConfigurationsListModel::create(freeAccount, list, true, true));
    EXPECT_TRUE(model != *AvailableConfigurationsListModel::create(AccountModel(onlineAccount()), list, true, false));
    EXPECT_TRUE(model
        != *AvailableConfigurationsListModel::create(
            freeAccount, std::vector<ConfigurationModel> { list[1], list[0] }, true, false));
}
