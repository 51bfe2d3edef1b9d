/*
 * Builds, stores, reads back and compares the OpenVPN credential part of an online account. create
 * runs every field through RecordFields::presentText and refuses a record in which none of the
 * four is left. deserialize feeds the map's text entries into create, so a stored map passes the
 * same check as fresh input. serialize writes each field through writeOptionalText under the keys
 * declared in the header.
 */
#include "AccountOpenVPNModel.h"

#include "RecordFields.h"

AccountOpenVPNModel::AccountOpenVPNModel(std::optional<std::string> const& username,
    std::optional<std::string> const& password, std::optional<std::string> const& certificate,
    std::optional<std::string> const& key)
    : username(username)
    , password(password)
    , certificate(certificate)
    , key(key)
{
}

std::optional<AccountOpenVPNModel> AccountOpenVPNModel::create(std::optional<std::string> const& username,
    std::optional<std::string> const& password, std::optional<std::string> const& certificate,
    std::optional<std::string> const& key)
{
    AccountOpenVPNModel model(RecordFields::presentText(username), RecordFields::presentText(password),
        RecordFields::presentText(certificate), RecordFields::presentText(key));
    // All four absent means there is nothing to keep; a single field, say just a certificate, is
    // enough for a record.
    if (!model.username && !model.password && !model.certificate && !model.key) {
        return std::nullopt;
    }
    return model;
}

std::optional<AccountOpenVPNModel> AccountOpenVPNModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    return create(RecordFields::readText(map, usernameKey), RecordFields::readText(map, passwordKey),
        RecordFields::readText(map, certificateKey), RecordFields::readText(map, keyKey));
}

QVariant AccountOpenVPNModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeOptionalText(map, usernameKey, username);
    RecordFields::writeOptionalText(map, passwordKey, password);
    RecordFields::writeOptionalText(map, certificateKey, certificate);
    RecordFields::writeOptionalText(map, keyKey, key);
    return map;
}

bool operator==(AccountOpenVPNModel const& left, AccountOpenVPNModel const& right)
{
    // Compares every field; two absent values count as equal, as std::optional defines.
    return left.username == right.username && left.password == right.password && left.certificate == right.certificate
        && left.key == right.key;
}

bool operator!=(AccountOpenVPNModel const& left, AccountOpenVPNModel const& right)
{
    return !(left == right);
}
