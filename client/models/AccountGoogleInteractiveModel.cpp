/*
 * Builds, checks, stores and compares a Google sign-in record made of a name, an identity token
 * and a refresh token.
 */
#include "AccountGoogleInteractiveModel.h"

#include "RecordFields.h"

AccountGoogleInteractiveModel::AccountGoogleInteractiveModel(
    std::string const& name, std::string const& idToken, std::string const& refreshToken)
    : name(name)
    , idToken(idToken)
    , refreshToken(refreshToken)
{
}

std::optional<AccountGoogleInteractiveModel> AccountGoogleInteractiveModel::create(
    std::string const& name, std::string const& idToken, std::string const& refreshToken)
{
    // All three texts are required, so a record without a refresh token is refused rather than
    // stored.
    if (name.empty() || idToken.empty() || refreshToken.empty()) {
        return std::nullopt;
    }
    return AccountGoogleInteractiveModel(name, idToken, refreshToken);
}

std::optional<AccountGoogleInteractiveModel> AccountGoogleInteractiveModel::deserialize(QVariant const& value)
{
    // A value that is not a map becomes an empty map, and create then judges the three texts read
    // from it.
    auto const map = value.toMap();
    return create(RecordFields::readText(map, nameKey), RecordFields::readText(map, idTokenKey),
        RecordFields::readText(map, refreshTokenKey));
}

QVariant AccountGoogleInteractiveModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, nameKey, name);
    RecordFields::writeText(map, idTokenKey, idToken);
    RecordFields::writeText(map, refreshTokenKey, refreshToken);
    return map;
}

bool operator==(AccountGoogleInteractiveModel const& left, AccountGoogleInteractiveModel const& right)
{
    // A newer identity token alone is enough to make two records unequal.
    return left.name == right.name && left.idToken == right.idToken && left.refreshToken == right.refreshToken;
}

bool operator!=(AccountGoogleInteractiveModel const& left, AccountGoogleInteractiveModel const& right)
{
    return !(left == right);
}
