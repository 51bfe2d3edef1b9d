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

    static char const* accountTypeKey;
    static char const* accountKey;
    static char const* subscriptionKey;
    static char const* openvpnKey;
    static char const* ikev2Key;

    static char const* accountTypeEmail;
    static char const* accountTypeUsername;
    static char const* accountTypeApple;
    static char const* accountTypeGoogle;

    AccountOnlineModel(Interactive const& account, std::optional<AccountSubscriptionModel> const& subscription,
        std::optional<AccountOpenVPNModel> const& openvpn, std::optional<AccountIKEv2Model> const& ikev2);

    static std::optional<AccountOnlineModel> create(Interactive const& account,
        std::optional<AccountSubscriptionModel> const& subscription, std::optional<AccountOpenVPNModel> const& openvpn,
        std::optional<AccountIKEv2Model> const& ikev2);
    static std::optional<AccountOnlineModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    Interactive account;
    std::optional<AccountSubscriptionModel> subscription;
    std::optional<AccountOpenVPNModel> openvpn;
    std::optional<AccountIKEv2Model> ikev2;
};

bool operator==(AccountOnlineModel const& left, AccountOnlineModel const& right);
bool operator!=(AccountOnlineModel const& left, AccountOnlineModel const& right);
