/*
 * Declares the user-name sign-in record: a required user name and password, an optional e-mail,
 * and their map keys.
 */
#pragma once

#include <QVariant>
#include <optional>
#include <string>

// Sign-in to the account service by user name and password; the e-mail address is sent only when
// registering.
class AccountUsernameInteractiveModel
{
public:
    static constexpr char const* usernameKey = "username";
    static constexpr char const* emailKey = "email";
    static constexpr char const* passwordKey = "password";

    AccountUsernameInteractiveModel(
        std::string const& username, std::optional<std::string> const& email, std::string const& password);

    // Returns no record if user name or password is empty; the constructor checks nothing.
    static std::optional<AccountUsernameInteractiveModel> create(
        std::string const& username, std::optional<std::string> const& email, std::string const& password);
    static std::optional<AccountUsernameInteractiveModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string username;
    // create passes the address through presentText before storing it.
    std::optional<std::string> email;
    std::string password;
};

bool operator==(AccountUsernameInteractiveModel const& left, AccountUsernameInteractiveModel const& right);
bool operator!=(AccountUsernameInteractiveModel const& left, AccountUsernameInteractiveModel const& right);
