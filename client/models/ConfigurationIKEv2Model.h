/*
 * Declares the IKEv2 part: a required address, an optional certificate and credentials, a flag
 * set, and the map key of each.
 */
#pragma once

#include "ConfigurationIKEv2Flags.h"

#include <QVariant>
#include <optional>
#include <string>

// The IKEv2 part of a server configuration. Held, stored and compared; never offered for connecting.
class ConfigurationIKEv2Model
{
public:
    // Plain names with no prefix: they live in this part's own map, which sits under
    // ConfigurationModel's ikev2 entry.
    static constexpr char const* addressKey = "address";
    static constexpr char const* certificateKey = "certificate";
    static constexpr char const* usernameKey = "username";
    static constexpr char const* passwordKey = "password";
    static constexpr char const* flagsKey = "flags";

    ConfigurationIKEv2Model(std::string const& address, std::optional<std::string> const& certificate,
        std::optional<std::string> const& username, std::optional<std::string> const& password,
        ConfigurationIKEv2Flags flags);

    // Refuses only an empty address.
    static std::optional<ConfigurationIKEv2Model> create(std::string const& address,
        std::optional<std::string> const& certificate, std::optional<std::string> const& username,
        std::optional<std::string> const& password, ConfigurationIKEv2Flags flags);
    static std::optional<ConfigurationIKEv2Model> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string address;
    std::optional<std::string> certificate;
    std::optional<std::string> username;
    std::optional<std::string> password;
    // Bits with no enumerator are kept as read.
    ConfigurationIKEv2Flags flags;
};

bool operator==(ConfigurationIKEv2Model const& left, ConfigurationIKEv2Model const& right);
bool operator!=(ConfigurationIKEv2Model const& left, ConfigurationIKEv2Model const& right);
