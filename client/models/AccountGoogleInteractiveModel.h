/*
 * Google sign-in record: a name and two tokens as public text fields, the keys that serialize and
 * deserialize use for them, and the shared create, deserialize and serialize calls.
 */
#pragma once

#include <QVariant>
#include <optional>
#include <string>

// Sign-in with Google: only the identity token is sent to the account service.
class AccountGoogleInteractiveModel
{
public:
    // The google_ prefix keeps these keys apart from the Apple record's apple_ keys and the e-mail
    // record's plain keys.
    static constexpr char const* nameKey = "google_name";
    static constexpr char const* idTokenKey = "google_id_token";
    static constexpr char const* refreshTokenKey = "google_refresh_token";

    // Takes the texts as given; the non-empty check is in create.
    AccountGoogleInteractiveModel(std::string const& name, std::string const& idToken, std::string const& refreshToken);

    static std::optional<AccountGoogleInteractiveModel> create(
        std::string const& name, std::string const& idToken, std::string const& refreshToken);
    static std::optional<AccountGoogleInteractiveModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string name;
    std::string idToken;
    std::string refreshToken;
};

bool operator==(AccountGoogleInteractiveModel const& left, AccountGoogleInteractiveModel const& right);
bool operator!=(AccountGoogleInteractiveModel const& left, AccountGoogleInteractiveModel const& right);
