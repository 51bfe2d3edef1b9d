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

    static char const* accountTypeKey;
    static char const* accountKey;

    static char const* accountTypeFree;
    static char const* accountTypeLogin;
    static char const* accountTypeOnline;

    explicit AccountModel(Account const& account);

    static std::optional<AccountModel> create(Account const& account);
    static std::optional<AccountModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    Account account;
};

bool operator==(AccountModel const& left, AccountModel const& right);
bool operator!=(AccountModel const& left, AccountModel const& right);
