// The server configuration and its tags: required texts, skipped damaged tags, the one protocol part and
// the stored form.
#include "ModelTestSupport.h"

#include <LumatrelBuildSettings.h>
#include <QVariantList>
#include <QVariantMap>

namespace {

// The OpenVPN map holds only the profile text it needs, and the IKEv2 map only an address.
QVariantMap const openvpn { { "configuration", "client\nremote vpn.example 1194\n" } };
QVariantMap const ikev2 { { "address", "vpn.example" } };
QVariantMap const red { { "name", "Fast" }, { "color", "#ff0000" } };
QVariantMap const blue { { "name", "P2P" }, { "color", "blue" } };

// Returns a fresh map on each call, so cases can change their own copy without affecting other
// rows.
QVariantMap configurationMap()
{
    return { { "uid", "de-1" }, { "name", "Frankfurt" }, { "country", "de" }, { "flags", 6 },
        { "tags", QVariantList { red, blue } }, { "openvpn", openvpn } };
}

// Tags t0, t1, ... as an earlier version stored them.
QVariantList storedTags(int count)
{
    QVariantList tags;
    // Each tag gets a distinct name, so a comparison can tell which tags were kept when the list
    // is cut short.
    for (int index = 0; index < count; ++index) {
        tags.append(QVariantMap { { "name", QStringLiteral("t%1").arg(index) }, { "color", "red" } });
    }
    return tags;
}

} // namespace

// A damaged tag is skipped and the others keep their order. A tags value that is not a list is
// dropped without refusing the configuration. Past the bound only the first tags are kept: given
// LUMATREL_CONFIGURATION_TAGS_MAX_COUNT + 1 tags t0 to tN, the last one, tN, is the one lost. An
// OpenVPN part is preferred over an IKEv2 part, and an OpenVPN part without a profile gives way to
// a valid IKEv2 part. Without any valid part, or with an empty uid, name or country, reading is
// refused.
TEST(ConfigurationModel, StoredMapsReadBack)
{
    auto const complete = configurationMap();
    auto const withIKEv2 = with(without(complete, "openvpn"), "ikev2", ikev2);
    checkStoredCases<ConfigurationModel>({
        { "complete", complete, complete },
        { "IKEv2 part", withIKEv2, withIKEv2 },
        { "damaged tag is skipped, order kept",
            with(complete, "tags", QVariantList { red, QVariantMap { { "name", "Broken" }, { "color", "" } }, blue }),
            complete },
        { "tags that are no list", with(complete, "tags", "Fast"), without(complete, "tags") },
        { "tags past the bound: the first are kept",
            with(complete, "tags", storedTags(LUMATREL_CONFIGURATION_TAGS_MAX_COUNT + 1)),
            with(complete, "tags", storedTags(LUMATREL_CONFIGURATION_TAGS_MAX_COUNT)) },
        { "both parts: the OpenVPN part wins", with(complete, "ikev2", ikev2), complete },
        { "OpenVPN part without profile falls back to IKEv2",
            with(with(complete, "openvpn", QVariantMap { { "ca_certificate", "ca" } }), "ikev2", ikev2), withIKEv2 },
        { "no valid part", with(complete, "openvpn", QVariantMap()), std::nullopt },
        { "no part", without(complete, "openvpn"), std::nullopt },
        { "empty uid", with(complete, "uid", ""), std::nullopt },
        { "no name", without(complete, "name"), std::nullopt },
        { "empty country", with(complete, "country", ""), std::nullopt },
        { "not a map", QVariantList { complete }, std::nullopt },
    });
}

// Hex colours with 3, 6, 8, 9 or 12 digits are accepted, and so are colour names such as
// "cornflowerblue" and "transparent". A 5-digit hex, non-hex digits, an unknown name and an empty
// string are refused. An empty tag name refuses the tag even with a valid colour.
TEST(ConfigurationModel, TagColourMustBeOneQtAccepts)
{
    struct Case
    {
        char const* color;
        bool accepted;
    };
    Case const cases[] = {
        { "#f00", true },
        { "#ff0000", true },
        { "#80ff0000", true },
        { "#fff000000", true },
        { "#fff000000fff", true },
        { "cornflowerblue", true },
        { "transparent", true },
        { "#12345", false },
        { "#gg0000", false },
        { "reddish", false },
        { "", false },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.color);
        EXPECT_EQ(ConfigurationTagModel::create("Tag", row.color).has_value(), row.accepted);
    }
    EXPECT_FALSE(ConfigurationTagModel::create("", "red"));
}

// create refuses an empty uid, name or country whatever the flags. No flags and no tags leave
// their keys out of the written map.
TEST(ConfigurationModel, CreateChecksOnlyTheTexts)
{
    auto const part = *ConfigurationOpenVPNModel::deserialize(openvpn);
    EXPECT_FALSE(ConfigurationModel::create("", "n", "de", ConfigurationFlags::None, {}, part));
    EXPECT_FALSE(ConfigurationModel::create("u", "", "de", ConfigurationFlags::None, {}, part));
    EXPECT_FALSE(ConfigurationModel::create("u", "n", "", ConfigurationFlags::ShowMember, {}, part));

    auto const bare = ConfigurationModel::create("u", "n", "de", ConfigurationFlags::None, {}, part);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->serialize().toMap(),
        (QVariantMap { { "uid", "u" }, { "name", "n" }, { "country", "de" }, { "openvpn", openvpn } }));
    expectRoundTrip(*bare);

    // A bit with no named flag must survive the round trip alongside a named one.
    auto const unnamedBits = static_cast<ConfigurationFlags>(0x1000) | ConfigurationFlags::IncludeClientPassword;
    expectRoundTrip(*ConfigurationModel::create("u", "n", "de", unnamedBits, {}, part));
}

// Equality compares tag order, which protocol part is held, and the flags.
TEST(ConfigurationModel, EqualityComparesTagOrderAndProtocolKind)
{
    auto const configuration = *ConfigurationModel::deserialize(configurationMap());
    EXPECT_TRUE(configuration == *ConfigurationModel::deserialize(configurationMap()));
    EXPECT_TRUE(configuration
        != *ConfigurationModel::deserialize(with(configurationMap(), "tags", QVariantList { blue, red })));
    EXPECT_TRUE(configuration
        != *ConfigurationModel::deserialize(with(without(configurationMap(), "openvpn"), "ikev2", ikev2)));
    EXPECT_TRUE(configuration != *ConfigurationModel::deserialize(with(configurationMap(), "flags", 2)));
}
