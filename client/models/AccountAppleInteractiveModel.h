/*
 * Apple sign-in record: three public text fields, plus the keys under which serialize and
 * deserialize place them in a map.
 */
#pragma once

#include <QVariant>
#include <optional>
#include <string>

// Sign-in with Apple: only the identity token is sent to the account service.
class AccountAppleInteractiveModel
{
public:
    // deserialize looks only under these names, so renaming a key leaves records stored under the
    // old name unreadable.
    static constexpr char const* idKey = "apple_id";
    static constexpr char const* nameKey = "apple_name";
    static constexpr char const* idTokenKey = "apple_id_token";

    // Accepts empty texts; only create makes the non-empty check.
    AccountAppleInteractiveModel(std::string const& id, std::string const& name, std::string const& idToken);

    static std::optional<AccountAppleInteractiveModel> create(
        std::string const& id, std::string const& name, std::string const& idToken);
    static std::optional<AccountAppleInteractiveModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string id;
    std::string name;
    std::string idToken;
};

bool operator==(AccountAppleInteractiveModel const& left, AccountAppleInteractiveModel const& right);
bool operator!=(AccountAppleInteractiveModel const& left, AccountAppleInteractiveModel const& right);
