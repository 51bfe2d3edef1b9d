/*
 * Reads the username and password from the "ikev2" object of a whole account reply and leaves it
 * to AccountIKEv2Model::create to judge them.
 */
#include "AccountIKEv2CredentialsResponse.h"

#include "AccountCredentialFields.h"

std::optional<AccountIKEv2Model> AccountIKEv2CredentialsResponse::parse(QVariant const& reply)
{
    QVariant const object = reply.toMap().value(QStringLiteral("ikev2"));
    // A missing key or a value that is not a map gives no credentials at all.
    if (object.userType() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    QVariantMap const fields = object.toMap();
    return AccountIKEv2Model::create(AccountCredentialFields::text(fields, QStringLiteral("username")),
        AccountCredentialFields::text(fields, QStringLiteral("password")));
}
