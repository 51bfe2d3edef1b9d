#include "api/ConfigurationsListResponse.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The reply as the transport hands it on: Qt's JSON-to-variant rules, integral numbers included.
QVariant reply(QByteArray const& json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

QVariant fixture()
{
    QFile file(QStringLiteral(LUMATREL_TEST_SOURCE_DIR "/data/configurations.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return reply(file.readAll());
}

ConfigurationModel openvpn(std::string const& uid, std::string const& name, std::string const& country,
    ConfigurationFlags flags, std::vector<ConfigurationTagModel> const& tags, ConfigurationOpenVPNModel const& part)
{
    return *ConfigurationModel::create(uid, name, country, flags, tags, part);
}

ConfigurationModel ikev2(
    std::string const& uid, std::string const& name, std::string const& country, ConfigurationIKEv2Model const& part)
{
    return *ConfigurationModel::create(uid, name, country, ConfigurationFlags::None, {}, part);
}

} // namespace

// One reply holding every rule: the first valid item of an identifier wins at its own position,
// identifiers are case-sensitive, a rejected item does not take its identifier, a profile beats an
// address, switches count only as JSON true or the word true, dotted keys are paths, tags are unique.
TEST(ConfigurationsListResponseTest, FixtureKeepsTheFirstValidItemOfEachIdentifierInOrder)
{
    auto const parsed = ConfigurationsListResponse::parse(fixture());
    ASSERT_TRUE(parsed);

    std::vector<ConfigurationModel> const expected {
        openvpn("alpha", "Alpha", "de",
            ConfigurationFlags::Subscription | ConfigurationFlags::ShowMember
                | ConfigurationFlags::IncludeClientPassword,
            { *ConfigurationTagModel::create("Fast", "#00ff00"), *ConfigurationTagModel::create("Fast", "red") },
            *ConfigurationOpenVPNModel::create("client\nremote alpha.example 1194\n", std::nullopt, "CERT-A", "KEY-A",
                "user-a", "pass-a",
                ConfigurationOpenVPNFlags::IncludeAccountUsername
                    | ConfigurationOpenVPNFlags::IncludeAccountClientKey)),
        openvpn("ALPHA", "Alpha in capitals", "de", ConfigurationFlags::None, {},
            *ConfigurationOpenVPNModel::create(
                "client\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {})),
        ikev2("gamma", "Gamma", "se",
            *ConfigurationIKEv2Model::create("gamma.example", std::nullopt, "user-g", std::nullopt,
                ConfigurationIKEv2Flags::IncludeAccountUsername)),
        openvpn("beta", "Beta", "nl", ConfigurationFlags::ShowSubscriber, {},
            *ConfigurationOpenVPNModel::create(
                "client\nremote beta.example\n", "CA-B", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {})),
        ikev2("Eta", "Eta", "pl",
            *ConfigurationIKEv2Model::create("eta.example", std::nullopt, std::nullopt, "pass-e", {})),
    };

    ASSERT_EQ(parsed->size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(parsed->at(index), expected[index]) << "item " << index << ", uid " << expected[index].uid;
    }
}

TEST(ConfigurationsListResponseTest, OnlyAnArrayIsAList)
{
    struct Case
    {
        char const* name;
        QByteArray json;
        bool list;
    } const cases[] = {
        { "empty array", R"({"configurations": []})", true },
        { "array of bad items", R"({"configurations": [1, "x", {}]})", true },
        { "missing", R"({"status": "enabled"})", false },
        { "null", R"({"configurations": null})", false },
        { "object", R"({"configurations": {"configuration": "a"}})", false },
        { "string", R"({"configurations": "[]"})", false },
        { "number", R"({"configurations": 0})", false },
    };
    for (auto const& row : cases) {
        auto const parsed = ConfigurationsListResponse::parse(reply(row.json));
        EXPECT_EQ(parsed.has_value(), row.list) << row.name;
        if (parsed) {
            EXPECT_TRUE(parsed->empty()) << row.name;
        }
    }
    EXPECT_FALSE(ConfigurationsListResponse::parse(QVariant()));
    EXPECT_FALSE(ConfigurationsListResponse::parse(QVariantList { QVariantMap() }));
}
