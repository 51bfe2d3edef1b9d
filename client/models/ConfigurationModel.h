#pragma once

#include "ConfigurationFlags.h"
#include "ConfigurationIKEv2Model.h"
#include "ConfigurationOpenVPNModel.h"
#include "ConfigurationTagModel.h"

#include <QVariant>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One VPN server configuration of the backend's list, with exactly one protocol part.
class ConfigurationModel
{
public:
    using Protocol = std::variant<ConfigurationOpenVPNModel, ConfigurationIKEv2Model>;

    static constexpr char const* uidKey = "uid";
    static constexpr char const* nameKey = "name";
    static constexpr char const* countryKey = "country";
    static constexpr char const* flagsKey = "flags";
    static constexpr char const* tagsKey = "tags";
    static constexpr char const* openvpnKey = "openvpn";
    static constexpr char const* ikev2Key = "ikev2";
    // No configuration needs more tags than this; past it, the first ones are kept, whether they come
    // from a reply or from a list that an earlier version stored.
    static std::size_t const maxTagCount;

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
