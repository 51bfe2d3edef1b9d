/*
 * Declares the online-account record: exactly one of four sign-in kinds, held in a std::variant,
 * plus optional subscription, OpenVPN and IKEv2 parts. The string constants are the map keys and
 * account-type names that serialize and deserialize share. create and deserialize answer with an
 * empty optional where no record results. Other code, such as the available-configuration filter,
 * reads the subscription part directly to decide which configurations the account may use.
 */
#pragma once

#include "AccountAppleInteractiveModel.h"
#include "AccountEmailInteractiveModel.h"
#include "AccountGoogleInteractiveModel.h"
#include "AccountIKEv2Model.h"
#include "AccountOpenVPNModel.h"
#include "AccountSubscriptionModel.h"
#include "AccountUsernameInteractiveModel.h"

#include <QVariant>
#include <optional>
#include <variant>

// An account of the account service: how the user signs in, the subscription and the VPN credentials the
// service issued. A new record replaces the old one whenever a part changes.
class AccountOnlineModel
{
public:
    using Interactive = std::variant<AccountEmailInteractiveModel, AccountUsernameInteractiveModel,
        AccountAppleInteractiveModel, AccountGoogleInteractiveModel>;

    static constexpr char const* accountTypeKey = "type";
    static constexpr char const* accountKey = "account";
    static constexpr char const* subscriptionKey = "subscription";
    static constexpr char const* openvpnKey = "openvpn";
    static constexpr char const* ikev2Key = "ikev2";

    static constexpr char const* accountTypeEmail = "email";
    static constexpr char const* accountTypeUsername = "username";
    static constexpr char const* accountTypeApple = "apple";
    static constexpr char const* accountTypeGoogle = "google";

    AccountOnlineModel(Interactive const& account, std::optional<AccountSubscriptionModel> const& subscription,
        std::optional<AccountOpenVPNModel> const& openvpn, std::optional<AccountIKEv2Model> const& ikev2);

    static std::optional<AccountOnlineModel> create(Interactive const& account,
        std::optional<AccountSubscriptionModel> const& subscription, std::optional<AccountOpenVPNModel> const& openvpn,
        std::optional<AccountIKEv2Model> const& ikev2);
    static std::optional<AccountOnlineModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    Interactive account;
    // Absent and expired count the same when configurations are filtered: either one makes the
    // account a member rather than a subscriber.
    std::optional<AccountSubscriptionModel> subscription;
    std::optional<AccountOpenVPNModel> openvpn;
    std::optional<AccountIKEv2Model> ikev2;
};

// Declared as free functions, like the comparisons of the other records.
bool operator==(AccountOnlineModel const& left, AccountOnlineModel const& right);
bool operator!=(AccountOnlineModel const& left, AccountOnlineModel const& right);
