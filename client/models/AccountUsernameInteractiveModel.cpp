/*
 * Builds, stores, reads back and compares the user-name sign-in. User name and password are
 * required and must be non-empty; the e-mail address is optional. deserialize reads the three
 * entries and lets create judge them.
 */
#include "AccountUsernameInteractiveModel.h"

#include "RecordFields.h"

AccountUsernameInteractiveModel::AccountUsernameInteractiveModel(
    std::string const& username, std::optional<std::string> const& email, std::string const& password)
    : username(username)
    , email(email)
    , password(password)
{
}

std::optional<AccountUsernameInteractiveModel> AccountUsernameInteractiveModel::create(
    std::string const& username, std::optional<std::string> const& email, std::string const& password)
{
    // Either one empty refuses the record; neither goes through presentText, so each is kept
    // exactly as given.
    if (username.empty() || password.empty()) {
        return std::nullopt;
    }
    return AccountUsernameInteractiveModel(username, RecordFields::presentText(email), password);
}

std::optional<AccountUsernameInteractiveModel> AccountUsernameInteractiveModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    return create(RecordFields::readText(map, usernameKey), RecordFields::readText(map, emailKey),
        RecordFields::readText(map, passwordKey));
}

QVariant AccountUsernameInteractiveModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, usernameKey, username);
    // Only the e-mail goes through writeOptionalText; user name and password always go through
    // writeText.
    RecordFields::writeOptionalText(map, emailKey, email);
    RecordFields::writeText(map, passwordKey, password);
    return map;
}

bool operator==(AccountUsernameInteractiveModel const& left, AccountUsernameInteractiveModel const& right)
{
    return left.username == right.username && left.email == right.email && left.password == right.password;
}

bool operator!=(AccountUsernameInteractiveModel const& left, AccountUsernameInteractiveModel const& right)
{
    return !(left == right);
}
