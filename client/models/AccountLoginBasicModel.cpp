/*
 * Builds, checks, stores and compares a login-name and password record, refusing the record when
 * either text is empty.
 */
#include "AccountLoginBasicModel.h"

#include "RecordFields.h"

AccountLoginBasicModel::AccountLoginBasicModel(std::string const& login, std::string const& password)
    : login(login)
    , password(password)
{
}

std::optional<AccountLoginBasicModel> AccountLoginBasicModel::create(
    std::string const& login, std::string const& password)
{
    // Either empty text refuses the whole record, so a login without a password is never built
    // through create.
    if (login.empty() || password.empty()) {
        return std::nullopt;
    }
    return AccountLoginBasicModel(login, password);
}

std::optional<AccountLoginBasicModel> AccountLoginBasicModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // A value that is not a map becomes an empty map, and create judges the two texts read from
    // it.
    return create(RecordFields::readText(map, loginKey), RecordFields::readText(map, passwordKey));
}

QVariant AccountLoginBasicModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, loginKey, login);
    RecordFields::writeText(map, passwordKey, password);
    return map;
}

bool operator==(AccountLoginBasicModel const& left, AccountLoginBasicModel const& right)
{
    // Both fields are compared exactly, so a changed password alone makes two records unequal.
    return left.login == right.login && left.password == right.password;
}

bool operator!=(AccountLoginBasicModel const& left, AccountLoginBasicModel const& right)
{
    return !(left == right);
}
