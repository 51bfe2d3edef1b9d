#pragma once

#include <QVariant>
#include <optional>
#include <string>

// An account known only by a login name and a password, which a connect may use as VPN credentials.
class AccountLoginBasicModel
{
public:
    static constexpr char const* loginKey = "login";
    static constexpr char const* passwordKey = "password";

    AccountLoginBasicModel(std::string const& login, std::string const& password);

    static std::optional<AccountLoginBasicModel> create(std::string const& login, std::string const& password);
    static std::optional<AccountLoginBasicModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string login;
    std::string password;
};

bool operator==(AccountLoginBasicModel const& left, AccountLoginBasicModel const& right);
bool operator!=(AccountLoginBasicModel const& left, AccountLoginBasicModel const& right);
