/*
 * E-mail sign-in record, with its two storage keys and the create, deserialize and serialize calls
 * shared by the account records.
 */
#pragma once

#include <QVariant>
#include <optional>
#include <string>

// Sign-in to the account service by e-mail address and password.
class AccountEmailInteractiveModel
{
public:
    // The login record uses the same password key; only the type word stored with each record
    // tells the two apart.
    static constexpr char const* emailKey = "email";
    static constexpr char const* passwordKey = "password";

    // No check is made here; create refuses empty fields.
    AccountEmailInteractiveModel(std::string const& email, std::string const& password);

    static std::optional<AccountEmailInteractiveModel> create(std::string const& email, std::string const& password);
    static std::optional<AccountEmailInteractiveModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string email;
    std::string password;
};

bool operator==(AccountEmailInteractiveModel const& left, AccountEmailInteractiveModel const& right);
bool operator!=(AccountEmailInteractiveModel const& left, AccountEmailInteractiveModel const& right);
