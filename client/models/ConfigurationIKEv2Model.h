#pragma once

#include "ConfigurationIKEv2Flags.h"

#include <QVariant>
#include <optional>
#include <string>

// The IKEv2 part of a server configuration. Held, stored and compared; never offered for connecting.
class ConfigurationIKEv2Model
{
public:
    static char const* addressKey;
    static char const* certificateKey;
    static char const* usernameKey;
    static char const* passwordKey;
    static char const* flagsKey;

    ConfigurationIKEv2Model(std::string const& address, std::optional<std::string> const& certificate,
        std::optional<std::string> const& username, std::optional<std::string> const& password,
        ConfigurationIKEv2Flags flags);

    static std::optional<ConfigurationIKEv2Model> create(std::string const& address,
        std::optional<std::string> const& certificate, std::optional<std::string> const& username,
        std::optional<std::string> const& password, ConfigurationIKEv2Flags flags);
    static std::optional<ConfigurationIKEv2Model> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string address;
    std::optional<std::string> certificate;
    std::optional<std::string> username;
    std::optional<std::string> password;
    ConfigurationIKEv2Flags flags;
};

bool operator==(ConfigurationIKEv2Model const& left, ConfigurationIKEv2Model const& right);
bool operator!=(ConfigurationIKEv2Model const& left, ConfigurationIKEv2Model const& right);
