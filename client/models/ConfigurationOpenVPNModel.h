/*
 * Declares the OpenVPN part of a server configuration: one required profile text, five optional
 * texts and a flag set, with the map keys used to store it and equality over all seven fields.
 */
#pragma once

#include "ConfigurationOpenVPNFlags.h"

#include <QVariant>
#include <optional>
#include <string>

// The OpenVPN part of a server configuration: the profile text and the items the profile assembly embeds
// or sends, unless the flags take them from the account.
class ConfigurationOpenVPNModel
{
public:
    // Keys of the stored map. Renaming one makes records stored under the old key read back
    // without that field; for configurationKey, they do not read back at all.
    static constexpr char const* configurationKey = "configuration";
    static constexpr char const* caCertificateKey = "ca_certificate";
    static constexpr char const* clientCertificateKey = "client_certificate";
    static constexpr char const* clientKeyKey = "client_key";
    static constexpr char const* usernameKey = "username";
    static constexpr char const* passwordKey = "password";
    static constexpr char const* flagsKey = "flags";

    // Keeps its arguments as given, without create's checks or its step that turns empty texts
    // into absent ones.
    ConfigurationOpenVPNModel(std::string const& configuration, std::optional<std::string> const& caCertificate,
        std::optional<std::string> const& clientCertificate, std::optional<std::string> const& clientKey,
        std::optional<std::string> const& username, std::optional<std::string> const& password,
        ConfigurationOpenVPNFlags flags);

    static std::optional<ConfigurationOpenVPNModel> create(std::string const& configuration,
        std::optional<std::string> const& caCertificate, std::optional<std::string> const& clientCertificate,
        std::optional<std::string> const& clientKey, std::optional<std::string> const& username,
        std::optional<std::string> const& password, ConfigurationOpenVPNFlags flags);
    static std::optional<ConfigurationOpenVPNModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string configuration;
    // Absent and empty differ here and in operator==, so values meant to compare equal should come
    // through create.
    std::optional<std::string> caCertificate;
    std::optional<std::string> clientCertificate;
    std::optional<std::string> clientKey;
    std::optional<std::string> username;
    std::optional<std::string> password;
    ConfigurationOpenVPNFlags flags;
};

bool operator==(ConfigurationOpenVPNModel const& left, ConfigurationOpenVPNModel const& right);
bool operator!=(ConfigurationOpenVPNModel const& left, ConfigurationOpenVPNModel const& right);
