/*
 * Builds, stores, reads back and compares one server configuration. create requires a non-empty
 * uid, name and country, shortens the name, and keeps at most maxTagCount tags, the first ones.
 * deserialize skips tags that fail to read and stops once the cap is reached. It then takes the
 * OpenVPN part if one reads, else the IKEv2 part, and otherwise gives no configuration. serialize
 * writes tags only when there are any, plus one protocol entry chosen by the variant's
 * alternative.
 */
#include "ConfigurationModel.h"

#include "ReadableText.h"
#include "RecordFields.h"

#include <LumatrelBuildSettings.h>
#include <QVariantList>
#include <algorithm>

// The cap comes from the build settings, so it is fixed for each build.
std::size_t const ConfigurationModel::maxTagCount = LUMATREL_CONFIGURATION_TAGS_MAX_COUNT;

ConfigurationModel::ConfigurationModel(std::string const& uid, std::string const& name, std::string const& country,
    ConfigurationFlags flags, std::vector<ConfigurationTagModel> const& tags, Protocol const& protocol)
    : uid(uid)
    , name(name)
    , country(country)
    , flags(flags)
    , tags(tags)
    , protocol(protocol)
{
}

std::optional<ConfigurationModel> ConfigurationModel::create(std::string const& uid, std::string const& name,
    std::string const& country, ConfigurationFlags flags, std::vector<ConfigurationTagModel> const& tags,
    Protocol const& protocol)
{
    if (uid.empty() || name.empty() || country.empty()) {
        return std::nullopt;
    }
    // Example: with a cap of 3 and 5 tags, the first 3 are kept; with 2 tags, both are kept.
    // Taking the min keeps the end iterator in range.
    std::vector<ConfigurationTagModel> const kept(
        tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(std::min(tags.size(), maxTagCount)));
    return ConfigurationModel(uid, ReadableText::shortText(name), country, flags, kept, protocol);
}

std::optional<ConfigurationModel> ConfigurationModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    auto const uid = RecordFields::readText(map, uidKey);
    auto const name = RecordFields::readText(map, nameKey);
    auto const country = RecordFields::readText(map, countryKey);

    // A damaged tag costs only that tag, not the configuration.
    std::vector<ConfigurationTagModel> tags;
    QVariantList const elements = map.value(QString::fromUtf8(tagsKey)).toList();
    for (auto const& element : elements) {
        if (auto tag = ConfigurationTagModel::deserialize(element)) {
            tags.push_back(*tag);
            // Stopping here saves reading the rest; create would cut the list to the same size
            // anyway.
            if (tags.size() == maxTagCount) {
                break;
            }
        }
    }
    // Unnamed bits survive the cast, as they do for the IKEv2 flags.
    auto const flags = static_cast<ConfigurationFlags>(RecordFields::readFlags(map, flagsKey));

    // A configuration holds one part; should both be stored, the OpenVPN one wins.
    if (auto openvpn = ConfigurationOpenVPNModel::deserialize(map.value(QString::fromUtf8(openvpnKey)))) {
        return create(uid, name, country, flags, tags, *openvpn);
    }
    if (auto ikev2 = ConfigurationIKEv2Model::deserialize(map.value(QString::fromUtf8(ikev2Key)))) {
        return create(uid, name, country, flags, tags, *ikev2);
    }
    return std::nullopt;
}

QVariant ConfigurationModel::serialize() const
{
    QVariantMap map;
    RecordFields::writeText(map, uidKey, uid);
    RecordFields::writeText(map, nameKey, name);
    RecordFields::writeText(map, countryKey, country);
    RecordFields::writeFlags(map, flagsKey, static_cast<int>(flags));
    // No tags means no entry; reading a missing entry gives an empty list through
    // QVariant::toList, so the round trip holds.
    if (!tags.empty()) {
        QVariantList list;
        for (auto const& tag : tags) {
            list.append(tag.serialize());
        }
        map.insert(QString::fromUtf8(tagsKey), list);
    }
    if (auto const* openvpn = std::get_if<ConfigurationOpenVPNModel>(&protocol)) {
        map.insert(QString::fromUtf8(openvpnKey), openvpn->serialize());
    } else if (auto const* ikev2 = std::get_if<ConfigurationIKEv2Model>(&protocol)) {
        map.insert(QString::fromUtf8(ikev2Key), ikev2->serialize());
    }
    return map;
}

bool operator==(ConfigurationModel const& left, ConfigurationModel const& right)
{
    // Tags compare element by element in order, and the protocol compares through the variant,
    // alternative and value both.
    return left.uid == right.uid && left.name == right.name && left.country == right.country
        && left.flags == right.flags && left.tags == right.tags && left.protocol == right.protocol;
}

bool operator!=(ConfigurationModel const& left, ConfigurationModel const& right)
{
    return !(left == right);
}
