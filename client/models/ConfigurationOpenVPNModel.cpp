/*
 * Holds the OpenVPN part of a server configuration and moves it to and from a QVariantMap. create
 * is the checked way in, and deserialize reads every field through RecordFields and then goes
 * through create, so a stored record passes the same checks as a new one. serialize leaves out
 * absent texts and a zero flag set, which read back as empty texts and 0.
 */
#include "ConfigurationOpenVPNModel.h"

#include "RecordFields.h"

ConfigurationOpenVPNModel::ConfigurationOpenVPNModel(std::string const& configuration,
    std::optional<std::string> const& caCertificate, std::optional<std::string> const& clientCertificate,
    std::optional<std::string> const& clientKey, std::optional<std::string> const& username,
    std::optional<std::string> const& password, ConfigurationOpenVPNFlags flags)
    : configuration(configuration)
    , caCertificate(caCertificate)
    , clientCertificate(clientCertificate)
    , clientKey(clientKey)
    , username(username)
    , password(password)
    , flags(flags)
{
}

std::optional<ConfigurationOpenVPNModel> ConfigurationOpenVPNModel::create(std::string const& configuration,
    std::optional<std::string> const& caCertificate, std::optional<std::string> const& clientCertificate,
    std::optional<std::string> const& clientKey, std::optional<std::string> const& username,
    std::optional<std::string> const& password, ConfigurationOpenVPNFlags flags)
{
    // Without profile text there is nothing to connect with, so the whole part is refused. A
    // stored record missing the configuration key reads as empty text and ends here too.
    if (configuration.empty()) {
        return std::nullopt;
    }
    // presentText turns an empty optional into an absent one, so a username of "" and no username
    // at all give equal models.
    return ConfigurationOpenVPNModel(configuration, RecordFields::presentText(caCertificate),
        RecordFields::presentText(clientCertificate), RecordFields::presentText(clientKey),
        RecordFields::presentText(username), RecordFields::presentText(password), flags);
}

std::optional<ConfigurationOpenVPNModel> ConfigurationOpenVPNModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // A missing flags key reads as 0, None. The int is cast as it is, so bits outside the four
    // named flags are kept.
    return create(RecordFields::readText(map, configurationKey), RecordFields::readText(map, caCertificateKey),
        RecordFields::readText(map, clientCertificateKey), RecordFields::readText(map, clientKeyKey),
        RecordFields::readText(map, usernameKey), RecordFields::readText(map, passwordKey),
        static_cast<ConfigurationOpenVPNFlags>(RecordFields::readFlags(map, flagsKey)));
}

QVariant ConfigurationOpenVPNModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, configurationKey, configuration);
    RecordFields::writeOptionalText(map, caCertificateKey, caCertificate);
    RecordFields::writeOptionalText(map, clientCertificateKey, clientCertificate);
    RecordFields::writeOptionalText(map, clientKeyKey, clientKey);
    RecordFields::writeOptionalText(map, usernameKey, username);
    RecordFields::writeOptionalText(map, passwordKey, password);
    RecordFields::writeFlags(map, flagsKey, static_cast<int>(flags));
    return map;
}

bool operator==(ConfigurationOpenVPNModel const& left, ConfigurationOpenVPNModel const& right)
{
    return left.configuration == right.configuration && left.caCertificate == right.caCertificate
        && left.clientCertificate == right.clientCertificate && left.clientKey == right.clientKey
        && left.username == right.username && left.password == right.password && left.flags == right.flags;
}

bool operator!=(ConfigurationOpenVPNModel const& left, ConfigurationOpenVPNModel const& right)
{
    return !(left == right);
}
