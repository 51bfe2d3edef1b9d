/*
 * Reads the four credential texts from the "openvpn" object of a whole account reply and leaves it
 * to AccountOpenVPNModel::create to decide whether they make a usable record.
 */
#include "AccountOpenVPNCredentialsResponse.h"

#include "AccountCredentialFields.h"

std::optional<AccountOpenVPNModel> AccountOpenVPNCredentialsResponse::parse(QVariant const& reply)
{
    QVariant const object = reply.toMap().value(QStringLiteral("openvpn"));
    // Only a QVariantMap counts, so an absent key, a list or a text under "openvpn" gives no
    // credentials.
    if (object.userType() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    QVariantMap const fields = object.toMap();
    return AccountOpenVPNModel::create(AccountCredentialFields::text(fields, QStringLiteral("username")),
        AccountCredentialFields::text(fields, QStringLiteral("password")),
        AccountCredentialFields::text(fields, QStringLiteral("clientcertificate")),
        AccountCredentialFields::text(fields, QStringLiteral("clientkey")));
}
