// The VPN credentials of an online account: every field optional, at least one required.
#include "ModelTestSupport.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

QVariantMap const openvpn { { "openvpn_username", "u" }, { "openvpn_password", "p" },
    { "openvpn_certificate", "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n" },
    { "openvpn_key", "-----BEGIN PRIVATE KEY-----\nMIIE\n-----END PRIVATE KEY-----\n" } };

} // namespace

TEST(AccountCredentialsModels, OpenVPNCredentialsKeepOnlyPresentFields)
{
    QVariantMap const keyOnly { { "openvpn_key", openvpn.value("openvpn_key") } };
    checkStoredCases<AccountOpenVPNModel>({
        { "complete", openvpn, openvpn },
        { "key only", keyOnly, keyOnly },
        { "empty values are dropped", QVariantMap { { "openvpn_username", "" }, { "openvpn_key", "k" } },
            QVariantMap { { "openvpn_key", "k" } } },
        { "only empty values", QVariantMap { { "openvpn_username", "" }, { "openvpn_password", "" } }, std::nullopt },
        { "empty map", QVariantMap(), std::nullopt },
        { "list", QVariantList { openvpn }, std::nullopt },
        { "text", QString("u"), std::nullopt },
    });

    EXPECT_FALSE(AccountOpenVPNModel::create(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_FALSE(AccountOpenVPNModel::create(std::string(), std::string(), std::string(), std::string()));
    auto const created = AccountOpenVPNModel::create(std::nullopt, std::string(), std::nullopt, std::string("k"));
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->password);
    EXPECT_EQ(created->key, std::string("k"));
}

TEST(AccountCredentialsModels, IKEv2CredentialsKeepOnlyPresentFields)
{
    QVariantMap const passwordOnly { { "ikev2_password", "p" } };
    checkStoredCases<AccountIKEv2Model>({
        { "complete", QVariantMap { { "ikev2_username", "u" }, { "ikev2_password", "p" } },
            QVariantMap { { "ikev2_username", "u" }, { "ikev2_password", "p" } } },
        { "password only", passwordOnly, passwordOnly },
        { "OpenVPN keys are not IKEv2 keys", openvpn, std::nullopt },
        { "empty map", QVariantMap(), std::nullopt },
    });
    EXPECT_FALSE(AccountIKEv2Model::create(std::string(), std::nullopt));
}

TEST(AccountCredentialsModels, RoundTripAndEqualityByPresence)
{
    auto const full
        = *AccountOpenVPNModel::create(std::string("u"), std::string("p"), std::string("c"), std::string("k"));
    auto const noPassword
        = *AccountOpenVPNModel::create(std::string("u"), std::nullopt, std::string("c"), std::string("k"));
    expectRoundTrip(full);
    expectRoundTrip(noPassword);
    EXPECT_TRUE(full != noPassword);

    auto const ikev2 = *AccountIKEv2Model::create(std::string("u"), std::nullopt);
    expectRoundTrip(ikev2);
    EXPECT_TRUE(ikev2 != *AccountIKEv2Model::create(std::string("u"), std::string("p")));
    EXPECT_TRUE(ikev2 == *AccountIKEv2Model::create(std::string("u"), std::string()));
}
