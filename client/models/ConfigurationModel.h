#pragma once

#include "ConfigurationFlags.h"
#include "ConfigurationIKEv2Model.h"
#include "ConfigurationOpenVPNModel.h"
#include "ConfigurationTagModel.h"

#include <QVariant>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One VPN server configuration of the backend's list, with exactly one protocol part.
class ConfigurationModel
{
public:
    using Protocol = std::variant<ConfigurationOpenVPNModel, ConfigurationIKEv2Model>;

    static char const* uidKey;
    static char const* nameKey;
    static char const* countryKey;
    static char const* flagsKey;
    static char const* tagsKey;
    static char const* openvpnKey;
    static char const* ikev2Key;

    ConfigurationModel(std::string const& uid, std::string const& name, std::string const& country,
        ConfigurationFlags flags, std::vector<ConfigurationTagModel> const& tags, Protocol const& protocol);

    static std::optional<ConfigurationModel> create(std::string const& uid, std::string const& name,
        std::string const& country, ConfigurationFlags flags, std::vector<ConfigurationTagModel> const& tags,
        Protocol const& protocol);
    static std::optional<ConfigurationModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string uid;
    std::string name;
    std::string country;
    ConfigurationFlags flags;
    std::vector<ConfigurationTagModel> tags;
    Protocol protocol;
};

bool operator==(ConfigurationModel const& left, ConfigurationModel const& right);
bool operator!=(ConfigurationModel const& left, ConfigurationModel const& right);
