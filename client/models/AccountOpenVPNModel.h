#pragma once

#include <QVariant>
#include <optional>
#include <string>

// OpenVPN credentials that the account service issued to an online account.
class AccountOpenVPNModel
{
public:
    static char const* usernameKey;
    static char const* passwordKey;
    static char const* certificateKey;
    static char const* keyKey;

    AccountOpenVPNModel(std::optional<std::string> const& username, std::optional<std::string> const& password,
        std::optional<std::string> const& certificate, std::optional<std::string> const& key);

    static std::optional<AccountOpenVPNModel> create(std::optional<std::string> const& username,
        std::optional<std::string> const& password, std::optional<std::string> const& certificate,
        std::optional<std::string> const& key);
    static std::optional<AccountOpenVPNModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> certificate;
    std::optional<std::string> key;
};

bool operator==(AccountOpenVPNModel const& left, AccountOpenVPNModel const& right);
bool operator!=(AccountOpenVPNModel const& left, AccountOpenVPNModel const& right);
