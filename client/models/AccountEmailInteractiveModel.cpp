/*
 * Builds, checks, stores and compares an e-mail sign-in record, refusing any record with an empty
 * address or password.
 */
#include "AccountEmailInteractiveModel.h"

#include "RecordFields.h"

AccountEmailInteractiveModel::AccountEmailInteractiveModel(std::string const& email, std::string const& password)
    : email(email)
    , password(password)
{
}

std::optional<AccountEmailInteractiveModel> AccountEmailInteractiveModel::create(
    std::string const& email, std::string const& password)
{
    // Either empty text is enough to refuse the record; the address is not checked for format.
    if (email.empty() || password.empty()) {
        return std::nullopt;
    }
    return AccountEmailInteractiveModel(email, password);
}

std::optional<AccountEmailInteractiveModel> AccountEmailInteractiveModel::deserialize(QVariant const& value)
{
    // Input that is not a map turns into an empty map, leaving create to judge the fields read
    // from it.
    auto const map = value.toMap();
    return create(RecordFields::readText(map, emailKey), RecordFields::readText(map, passwordKey));
}

QVariant AccountEmailInteractiveModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, emailKey, email);
    RecordFields::writeText(map, passwordKey, password);
    return map;
}

bool operator==(AccountEmailInteractiveModel const& left, AccountEmailInteractiveModel const& right)
{
    // Both fields are compared byte for byte, so the case of the address is not folded.
    return left.email == right.email && left.password == right.password;
}

bool operator!=(AccountEmailInteractiveModel const& left, AccountEmailInteractiveModel const& right)
{
    return !(left == right);
}
