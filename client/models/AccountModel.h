#pragma once

#include "AccountFreeModel.h"
#include "AccountLoginBasicModel.h"
#include "AccountOnlineModel.h"

#include <QVariant>
#include <optional>
#include <variant>

// The account the desktop application is signed in with; whether one is stored is what counts as being
// signed in.
class AccountModel
{
public:
    using Account = std::variant<AccountFreeModel, AccountLoginBasicModel, AccountOnlineModel>;

    static constexpr char const* accountTypeKey = "account_type";
    static constexpr char const* accountKey = "account";

    static constexpr char const* accountTypeFree = "free";
    static constexpr char const* accountTypeLogin = "login";
    static constexpr char const* accountTypeOnline = "online";

    explicit AccountModel(Account const& account);

    static std::optional<AccountModel> create(Account const& account);
    static std::optional<AccountModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    Account account;
};

bool operator==(AccountModel const& left, AccountModel const& right);
bool operator!=(AccountModel const& left, AccountModel const& right);
