// The OpenVPN and IKEv2 parts of a configuration: required texts, dropped empty texts and flag sets that
// keep every bit.
#include "ModelTestSupport.h"

#include <QVariantMap>

namespace {

// Fully populated OpenVPN and IKEv2 maps; the flag values are plain integers, as they are stored.
QVariantMap const openvpn { { "configuration", "client\nremote vpn.example 1194\n" }, { "ca_certificate", "ca" },
    { "client_certificate", "cert" }, { "client_key", "key" }, { "username", "u" }, { "password", "p" },
    { "flags", 5 } };
QVariantMap const ikev2 { { "address", "vpn.example" }, { "certificate", "cert" }, { "username", "u" },
    { "password", "p" }, { "flags", 3 } };

} // namespace

// Flags of zero or non-numeric text leave "flags" out of the written map. Numeric text such as
// "12" reads as a number and is written back as the integer 12. Bits without a name are kept, so
// 16 | 2 reads and writes as 18. An empty optional text is dropped, but the profile is required.
TEST(ConfigurationProtocolModels, OpenVPNPartReadsBack)
{
    auto const noFlags = without(openvpn, "flags");
    checkStoredCases<ConfigurationOpenVPNModel>({
        { "complete", openvpn, openvpn },
        { "no flags", noFlags, noFlags },
        { "flags zero are not written", with(openvpn, "flags", 0), noFlags },
        { "flags as numeric text", with(openvpn, "flags", "12"), with(openvpn, "flags", 12) },
        { "flags as other text", with(openvpn, "flags", "all"), noFlags },
        { "unnamed bits are kept", with(openvpn, "flags", 16 | 2), with(openvpn, "flags", 18) },
        { "empty client key is dropped", with(openvpn, "client_key", ""), without(openvpn, "client_key") },
        { "empty profile", with(openvpn, "configuration", ""), std::nullopt },
        { "no profile", without(openvpn, "configuration"), std::nullopt },
        { "not a map", QString("client"), std::nullopt },
    });
}

// The address is the only required field. An OpenVPN map has no "address" key, so it is refused
// here rather than read as an IKEv2 part.
TEST(ConfigurationProtocolModels, IKEv2PartReadsBack)
{
    checkStoredCases<ConfigurationIKEv2Model>({
        { "complete", ikev2, ikev2 },
        { "only the address", QVariantMap { { "address", "vpn.example" } },
            QVariantMap { { "address", "vpn.example" } } },
        { "empty certificate is dropped", with(ikev2, "certificate", ""), without(ikev2, "certificate") },
        { "empty address", with(ikev2, "address", ""), std::nullopt },
        { "an OpenVPN part is no IKEv2 part", openvpn, std::nullopt },
    });
}

// create refuses an empty profile or an empty address. An empty client key is dropped just like an
// absent one, so it is not written. The two flags passed together are written as 6.
TEST(ConfigurationProtocolModels, CreateDropsEmptyTextsAndKeepsFlags)
{
    EXPECT_FALSE(ConfigurationOpenVPNModel::create("", std::string("ca"), std::string("c"), std::string("k"),
        std::string("u"), std::string("p"), ConfigurationOpenVPNFlags::IncludeAccountUsername));
    EXPECT_FALSE(ConfigurationIKEv2Model::create(
        "", std::string("c"), std::nullopt, std::nullopt, ConfigurationIKEv2Flags::None));

    auto const part = ConfigurationOpenVPNModel::create("client", std::nullopt, std::string("c"), std::string(),
        std::nullopt, std::nullopt,
        ConfigurationOpenVPNFlags::IncludeAccountClientKey | ConfigurationOpenVPNFlags::IncludeAccountUsername);
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->clientKey);
    EXPECT_EQ(part->serialize().toMap(),
        (QVariantMap { { "configuration", "client" }, { "client_certificate", "c" }, { "flags", 6 } }));
    expectRoundTrip(*part);
    expectRoundTrip(*ConfigurationIKEv2Model::create(
        "vpn.example", std::nullopt, std::string("u"), std::nullopt, ConfigurationIKEv2Flags::IncludeAccountPassword));
}

// A field being present or absent, and a different flag value, each make two parts unequal.
TEST(ConfigurationProtocolModels, EqualityComparesPresenceAndFlags)
{
    auto const part = *ConfigurationOpenVPNModel::deserialize(openvpn);
    EXPECT_TRUE(part == *ConfigurationOpenVPNModel::deserialize(openvpn));
    EXPECT_TRUE(part != *ConfigurationOpenVPNModel::deserialize(without(openvpn, "password")));
    EXPECT_TRUE(part != *ConfigurationOpenVPNModel::deserialize(with(openvpn, "flags", 4)));

    auto const ikev2Part = *ConfigurationIKEv2Model::deserialize(ikev2);
    EXPECT_TRUE(ikev2Part != *ConfigurationIKEv2Model::deserialize(without(ikev2, "username")));
    EXPECT_TRUE(ikev2Part != *ConfigurationIKEv2Model::deserialize(with(ikev2, "flags", 1)));
}
