/*
 * Declares the OpenVPN credential part, with four optional text fields and the map keys they are
 * saved under.
 */
#pragma once

#include <QVariant>
#include <optional>
#include <string>

// OpenVPN credentials that the account service issued to an online account.
class AccountOpenVPNModel
{
public:
    // Each key carries an openvpn_ prefix; deserialize reads each field under its own key and
    // serialize writes it there.
    static constexpr char const* usernameKey = "openvpn_username";
    static constexpr char const* passwordKey = "openvpn_password";
    static constexpr char const* certificateKey = "openvpn_certificate";
    static constexpr char const* keyKey = "openvpn_key";

    AccountOpenVPNModel(std::optional<std::string> const& username, std::optional<std::string> const& password,
        std::optional<std::string> const& certificate, std::optional<std::string> const& key);

    // Use this rather than the constructor: it returns no record when no field is present, while
    // the constructor checks nothing.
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
