/*
 * Turns the "configurations" array of an update reply into configuration models. Each element's
 * "settings" map feeds both an OpenVPN part and an IKEv2 part. The OpenVPN part wins when both
 * build, and tags and item flags are read beside them. ConfigurationModel::create has the last
 * word. Elements that fail at any step are skipped, and only the first accepted element of each
 * identifier is kept.
 */
#include "ConfigurationsListResponse.h"

#include "RepeatedPairs.h"
#include "ReplyPathReaders.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <string>
#include <unordered_set>

namespace {

// Both Qt map types count as objects; a settings hash is converted to a QVariantMap before use.
bool isMap(QVariant const& value)
{
    return value.userType() == QMetaType::QVariantMap || value.userType() == QMetaType::QVariantHash;
}

bool isList(QVariant const& value)
{
    return value.userType() == QMetaType::QVariantList;
}

// Sets bit only when on is true; a false reading leaves flags as they were, so every flag starts
// cleared.
template<typename Flags> void setIf(Flags& flags, bool on, Flags bit)
{
    if (on) {
        flags |= bit;
    }
}

// Each "include.account.openvpn" switch becomes one flag; the texts are passed as read, and
// ConfigurationOpenVPNModel::create alone decides whether they form a part.
std::optional<ConfigurationOpenVPNModel> parseOpenVPNPart(QVariant const& settings)
{
    auto flags = ConfigurationOpenVPNFlags::None;
    setIf(flags, getBoolItem(settings, QStringLiteral("include.account.openvpn.clientcertificate")),
        ConfigurationOpenVPNFlags::IncludeAccountClientCertificate);
    setIf(flags, getBoolItem(settings, QStringLiteral("include.account.openvpn.clientkey")),
        ConfigurationOpenVPNFlags::IncludeAccountClientKey);
    setIf(flags, getBoolItem(settings, QStringLiteral("include.account.openvpn.username")),
        ConfigurationOpenVPNFlags::IncludeAccountUsername);
    setIf(flags, getBoolItem(settings, QStringLiteral("include.account.openvpn.password")),
        ConfigurationOpenVPNFlags::IncludeAccountPassword);
    return ConfigurationOpenVPNModel::create(getStringItem(settings, QStringLiteral("configuration")),
        getStringItem(settings, QStringLiteral("cacertificate")),
        getStringItem(settings, QStringLiteral("clientcertificate")),
        getStringItem(settings, QStringLiteral("clientkey")), getStringItem(settings, QStringLiteral("username")),
        getStringItem(settings, QStringLiteral("password")), flags);
}

// Uses the same scheme as the OpenVPN part with the two IKEv2 switches; the shared "username" and
// "password" are read a second time here.
std::optional<ConfigurationIKEv2Model> parseIKEv2Part(QVariant const& settings)
{
    auto flags = ConfigurationIKEv2Flags::None;
    setIf(flags, getBoolItem(settings, QStringLiteral("include.account.ikev2.username")),
        ConfigurationIKEv2Flags::IncludeAccountUsername);
    setIf(flags, getBoolItem(settings, QStringLiteral("include.account.ikev2.password")),
        ConfigurationIKEv2Flags::IncludeAccountPassword);
    return ConfigurationIKEv2Model::create(getStringItem(settings, QStringLiteral("address")),
        getStringItem(settings, QStringLiteral("certificate")), getStringItem(settings, QStringLiteral("username")),
        getStringItem(settings, QStringLiteral("password")), flags);
}

std::vector<ConfigurationTagModel> parseTags(QVariant const& item)
{
    std::vector<ConfigurationTagModel> tags;
    RepeatedPairs seen;
    // A missing "tags" key or a value that is not a list means no tags, not a rejected
    // configuration.
    auto const value = getItem(item, QStringLiteral("tags"));
    if (!isList(value)) {
        return tags;
    }
    // Read through a const list: a list that is not would copy all its tags before the first.
    QVariantList const elements = value.toList();
    for (auto const& element : elements) {
        auto const tag = ConfigurationTagModel::create(
            getStringItem(element, QStringLiteral("text")), getStringItem(element, QStringLiteral("color")));
        if (!tag) {
            continue;
        }
        // The pair checked is the name and colour as create() stored them, not the raw "text" and
        // "color" values.
        if (seen.isFirst(tag->name, tag->color)) {
            tags.push_back(*tag);
            // The configuration keeps no more; the rest of a list of a hundred thousand is not read.
            if (tags.size() == ConfigurationModel::maxTagCount) {
                // The bound counts kept tags, not elements read, so skipped or repeated tags do
                // not use it up.
                break;
            }
        }
    }
    return tags;
}

// The last two keys are dotted paths read from the item itself, not from the settings variant
// given to the parts.
ConfigurationFlags parseItemFlags(QVariant const& item)
{
    auto flags = ConfigurationFlags::None;
    setIf(flags, getBoolItem(item, QStringLiteral("subscription")), ConfigurationFlags::Subscription);
    setIf(flags, getBoolItem(item, QStringLiteral("showmember")), ConfigurationFlags::ShowMember);
    setIf(flags, getBoolItem(item, QStringLiteral("showsubscriber")), ConfigurationFlags::ShowSubscriber);
    setIf(flags, getBoolItem(item, QStringLiteral("settings.include.client.username")),
        ConfigurationFlags::IncludeClientUsername);
    setIf(flags, getBoolItem(item, QStringLiteral("settings.include.client.password")),
        ConfigurationFlags::IncludeClientPassword);
    return flags;
}

std::optional<ConfigurationModel> parseConfigurationModel(QVariant const& item)
{
    auto const uid = getStringItem(item, QStringLiteral("configuration"));
    auto const name = getStringItem(item, QStringLiteral("name"));
    auto const country = getStringItem(item, QStringLiteral("country"));

    auto const settingsValue = getItem(item, QStringLiteral("settings"));
    // A missing or non-map settings value becomes an empty map, so both parts are still attempted,
    // from empty settings.
    QVariant const settings = isMap(settingsValue) ? QVariant(settingsValue.toMap()) : QVariant(QVariantMap());

    // The shared "username" and "password" feed both parts; the part not chosen is discarded.
    auto const openvpn = parseOpenVPNPart(settings);
    auto const ikev2 = parseIKEv2Part(settings);
    // An item with neither part is dropped before its tags and flags are read.
    if (!openvpn && !ikev2) {
        return std::nullopt;
    }
    auto const tags = parseTags(item);
    auto const flags = parseItemFlags(item);
    // When both parts build, OpenVPN is chosen and the IKEv2 part is discarded.
    ConfigurationModel::Protocol const protocol
        = openvpn ? ConfigurationModel::Protocol(*openvpn) : ConfigurationModel::Protocol(*ikev2);
    // ConfigurationModel::create may still return nothing, and the item is then skipped like any
    // other failure.
    return ConfigurationModel::create(uid, name, country, flags, tags, protocol);
}

} // namespace

std::optional<std::vector<ConfigurationModel>> ConfigurationsListResponse::parse(QVariant const& reply)
{
    // A reply that is not a map, or has no list under the key, gives nothing, because toMap of a
    // non-map is empty.
    auto const list = reply.toMap().value(QStringLiteral("configurations"));
    if (!isList(list)) {
        return std::nullopt;
    }
    std::vector<ConfigurationModel> configurations;
    // Only accepted items take their identifier, so a rejected first item does not hide a valid later one.
    std::unordered_set<std::string> accepted;
    for (auto const& element : list.toList()) {
        auto configuration = parseConfigurationModel(element);
        // With A1 and A2 both valid and both having uid "a", only A1 is kept: the second member of
        // insert's result is false for A2.
        if (!configuration || !accepted.insert(configuration->uid).second) {
            continue;
        }
        configurations.push_back(std::move(*configuration));
    }
    return configurations;
}
