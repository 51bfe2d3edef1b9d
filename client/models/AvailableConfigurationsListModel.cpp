/*
 * Filters the stored configurations down to those the signed-in account may use and the enabled
 * protocols allow, keeping their order. create applies two checks to each configuration.
 * configurationAvailable looks at the account kind and its subscription. protocolAllowed looks at
 * the configuration's protocol alternative. An empty result gives no model, and first and find
 * then look only within the kept list.
 */
#include "AvailableConfigurationsListModel.h"

namespace {

// Free and login-basic accounts may use every configuration. An online account counts as a subscriber
// only with a subscription that was current when the account record was built; otherwise as a member.
bool configurationAvailable(AccountModel const& account, ConfigurationModel const& configuration)
{
    auto const* online = std::get_if<AccountOnlineModel>(&account.account);
    if (!online) {
        return true;
    }
    // Example: a present subscription with isExpired false needs ShowSubscriber; an expired or
    // absent one needs ShowMember. hasFlag requires every bit of audience, which here is a single
    // bit.
    bool const subscriber = online->subscription && !online->subscription->isExpired;
    auto const audience = subscriber ? ConfigurationFlags::ShowSubscriber : ConfigurationFlags::ShowMember;
    return hasFlag(configuration.flags, audience);
}

bool protocolAllowed(ConfigurationModel const& configuration, bool allowOpenVPN, bool allowIKEv2)
{
    // Anything that is not OpenVPN falls to the IKEv2 switch, the only other Protocol alternative.
    if (std::holds_alternative<ConfigurationOpenVPNModel>(configuration.protocol)) {
        return allowOpenVPN;
    }
    return allowIKEv2;
}

} // namespace

AvailableConfigurationsListModel::AvailableConfigurationsListModel(AccountModel const& account,
    std::vector<ConfigurationModel> const& configurations, bool allowOpenVPN, bool allowIKEv2)
    : account(account)
    , configurations(configurations)
    , allowOpenVPN(allowOpenVPN)
    , allowIKEv2(allowIKEv2)
{
}

std::optional<AvailableConfigurationsListModel> AvailableConfigurationsListModel::create(
    std::optional<AccountModel> const& account, std::optional<std::vector<ConfigurationModel>> const& configurations,
    bool allowOpenVPN, bool allowIKEv2)
{
    if (!account || !configurations) {
        return std::nullopt;
    }
    std::vector<ConfigurationModel> available;
    for (auto const& configuration : *configurations) {
        if (configurationAvailable(*account, configuration)
            && protocolAllowed(configuration, allowOpenVPN, allowIKEv2)) {
            available.push_back(configuration);
        }
    }
    // Nothing to offer is reported as no model, so a reader never meets a model with an empty list.
    if (available.empty()) {
        return std::nullopt;
    }
    return AvailableConfigurationsListModel(*account, available, allowOpenVPN, allowIKEv2);
}

std::optional<ConfigurationModel> AvailableConfigurationsListModel::first() const
{
    if (configurations.empty()) {
        return std::nullopt;
    }
    return configurations.front();
}

// A linear scan that returns the first match, so with duplicate uids a later one is never found.
std::optional<ConfigurationModel> AvailableConfigurationsListModel::find(std::string const& uid) const
{
    for (auto const& configuration : configurations) {
        if (configuration.uid == uid) {
            return configuration;
        }
    }
    return std::nullopt;
}

bool operator==(AvailableConfigurationsListModel const& left, AvailableConfigurationsListModel const& right)
{
    // The two switches take part in equality, so two models with the same list but different
    // switches differ.
    return left.account == right.account && left.configurations == right.configurations
        && left.allowOpenVPN == right.allowOpenVPN && left.allowIKEv2 == right.allowIKEv2;
}

bool operator!=(AvailableConfigurationsListModel const& left, AvailableConfigurationsListModel const& right)
{
    return !(left == right);
}
