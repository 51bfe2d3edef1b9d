/*
 * Builds, checks, stores and compares an Apple sign-in record of three texts kept under fixed map
 * keys.
 */
#include "AccountAppleInteractiveModel.h"

#include "RecordFields.h"

AccountAppleInteractiveModel::AccountAppleInteractiveModel(
    std::string const& id, std::string const& name, std::string const& idToken)
    : id(id)
    , name(name)
    , idToken(idToken)
{
}

std::optional<AccountAppleInteractiveModel> AccountAppleInteractiveModel::create(
    std::string const& id, std::string const& name, std::string const& idToken)
{
    // A record missing any one of the three texts is refused as a whole rather than kept
    // half-filled.
    if (id.empty() || name.empty() || idToken.empty()) {
        return std::nullopt;
    }
    return AccountAppleInteractiveModel(id, name, idToken);
}

std::optional<AccountAppleInteractiveModel> AccountAppleInteractiveModel::deserialize(QVariant const& value)
{
    // A value that is not a map converts to an empty map, so every field is read from a missing
    // key and create decides whether the result stands.
    auto const map = value.toMap();
    return create(RecordFields::readText(map, idKey), RecordFields::readText(map, nameKey),
        RecordFields::readText(map, idTokenKey));
}

QVariant AccountAppleInteractiveModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, idKey, id);
    RecordFields::writeText(map, nameKey, name);
    RecordFields::writeText(map, idTokenKey, idToken);
    return map;
}

bool operator==(AccountAppleInteractiveModel const& left, AccountAppleInteractiveModel const& right)
{
    // All three fields take part, so two records with the same id but a new token are unequal.
    return left.id == right.id && left.name == right.name && left.idToken == right.idToken;
}

bool operator!=(AccountAppleInteractiveModel const& left, AccountAppleInteractiveModel const& right)
{
    return !(left == right);
}
