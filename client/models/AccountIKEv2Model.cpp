/*
 * Builds, stores and compares IKEv2 credentials in which the username or the password may be
 * absent, but not both.
 */
#include "AccountIKEv2Model.h"

#include "RecordFields.h"

AccountIKEv2Model::AccountIKEv2Model(
    std::optional<std::string> const& username, std::optional<std::string> const& password)
    : username(username)
    , password(password)
{
}

std::optional<AccountIKEv2Model> AccountIKEv2Model::create(
    std::optional<std::string> const& username, std::optional<std::string> const& password)
{
    // Both values pass through presentText before the check, and the model is refused only when
    // neither comes back present.
    AccountIKEv2Model model(RecordFields::presentText(username), RecordFields::presentText(password));
    if (!model.username && !model.password) {
        return std::nullopt;
    }
    return model;
}

std::optional<AccountIKEv2Model> AccountIKEv2Model::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // The values read here go through the same presentText filtering and refusal in create.
    return create(RecordFields::readText(map, usernameKey), RecordFields::readText(map, passwordKey));
}

QVariant AccountIKEv2Model::serialize() const
{
    QVariantMap map;
    RecordFields::writeOptionalText(map, usernameKey, username);
    RecordFields::writeOptionalText(map, passwordKey, password);
    return map;
}

bool operator==(AccountIKEv2Model const& left, AccountIKEv2Model const& right)
{
    // Compared as std::optional: absent equals absent, and a present value differs from an absent
    // one even when it is empty.
    return left.username == right.username && left.password == right.password;
}

bool operator!=(AccountIKEv2Model const& left, AccountIKEv2Model const& right)
{
    return !(left == right);
}
