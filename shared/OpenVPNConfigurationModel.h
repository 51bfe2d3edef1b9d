#pragma once

#include <QVariant>
#include <optional>
#include <string>

class AccountModel;
class ConfigurationModel;

// The payload of a connect command: the profile to run and the credentials to answer it with.
class OpenVPNConfigurationModel
{
public:
    static char const* uidKey;
    static char const* nameKey;
    static char const* configurationKey;
    static char const* usernameKey;
    static char const* passwordKey;

    OpenVPNConfigurationModel(std::string const& uid, std::string const& name, std::string const& configuration,
        std::optional<std::string> const& username, std::optional<std::string> const& password);

    // Refuses a record without uid, name or profile; an empty user name or password becomes absent.
    static std::optional<OpenVPNConfigurationModel> create(std::string const& uid, std::string const& name,
        std::string const& configuration, std::optional<std::string> const& username,
        std::optional<std::string> const& password);
    // The record for connecting with this account to this configuration: the profile with every
    // certificate and key inline, and the credentials the configuration's flags choose. Nothing for an
    // IKEv2 configuration. Defined by the desktop application's VPN pipeline, which owns the account and
    // configuration records; the service never builds a record this way.
    static std::optional<OpenVPNConfigurationModel> create(
        ConfigurationModel const& configuration, AccountModel const& account);
    static std::optional<OpenVPNConfigurationModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string uid;
    std::string name;
    std::string configuration;
    std::optional<std::string> username;
    std::optional<std::string> password;
};

bool operator==(OpenVPNConfigurationModel const& left, OpenVPNConfigurationModel const& right);
bool operator!=(OpenVPNConfigurationModel const& left, OpenVPNConfigurationModel const& right);
