/*
 * Builds, stores, reads back and compares the IKEv2 part of a configuration. Only the address is
 * required; certificate, user name and password pass through presentText and may be absent. Flags
 * are read as an int and cast to ConfigurationIKEv2Flags unchanged, so bits with no enumerator
 * survive a round trip.
 */
#include "ConfigurationIKEv2Model.h"

#include "RecordFields.h"

ConfigurationIKEv2Model::ConfigurationIKEv2Model(std::string const& address,
    std::optional<std::string> const& certificate, std::optional<std::string> const& username,
    std::optional<std::string> const& password, ConfigurationIKEv2Flags flags)
    : address(address)
    , certificate(certificate)
    , username(username)
    , password(password)
    , flags(flags)
{
}

std::optional<ConfigurationIKEv2Model> ConfigurationIKEv2Model::create(std::string const& address,
    std::optional<std::string> const& certificate, std::optional<std::string> const& username,
    std::optional<std::string> const& password, ConfigurationIKEv2Flags flags)
{
    // An empty address refuses the whole part. ConfigurationModel::deserialize tries IKEv2 only
    // after the OpenVPN part failed, so it then returns no configuration.
    if (address.empty()) {
        return std::nullopt;
    }
    return ConfigurationIKEv2Model(address, RecordFields::presentText(certificate), RecordFields::presentText(username),
        RecordFields::presentText(password), flags);
}

std::optional<ConfigurationIKEv2Model> ConfigurationIKEv2Model::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    return create(RecordFields::readText(map, addressKey), RecordFields::readText(map, certificateKey),
        RecordFields::readText(map, usernameKey), RecordFields::readText(map, passwordKey),
        static_cast<ConfigurationIKEv2Flags>(RecordFields::readFlags(map, flagsKey)));
}

QVariant ConfigurationIKEv2Model::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, addressKey, address);
    RecordFields::writeOptionalText(map, certificateKey, certificate);
    RecordFields::writeOptionalText(map, usernameKey, username);
    RecordFields::writeOptionalText(map, passwordKey, password);
    // Flags go out as their raw int, the inverse of the cast in deserialize.
    RecordFields::writeFlags(map, flagsKey, static_cast<int>(flags));
    return map;
}

bool operator==(ConfigurationIKEv2Model const& left, ConfigurationIKEv2Model const& right)
{
    // Flags compare as the whole int, so unnamed bits count too.
    return left.address == right.address && left.certificate == right.certificate && left.username == right.username
        && left.password == right.password && left.flags == right.flags;
}

bool operator!=(ConfigurationIKEv2Model const& left, ConfigurationIKEv2Model const& right)
{
    return !(left == right);
}
