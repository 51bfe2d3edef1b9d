/*
 * Checks ConfigurationsListResponse::parse on replies decoded the way the transport decodes them.
 * A fixture file combines every per-item rule into one reply. A table shows that only an array
 * under "configurations" counts as a list. Generated tag lists test the tag bound. The openvpn and
 * ikev2 helpers build the expected models by dereferencing create results. Each parsed list is
 * compared with them item by item.
 */
#include "api/ConfigurationsListResponse.h"

#include <LumatrelBuildSettings.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <ostream>

// Failed comparisons print the tags instead of raw bytes.
void PrintTo(ConfigurationTagModel const& tag, std::ostream* stream)
{
    *stream << '(' << tag.name << ", " << tag.color << ')';
}

namespace {

// The reply as the transport hands it on: Qt's JSON-to-variant rules, integral numbers included.
QVariant reply(QByteArray const& json)
{
    // A document that is not an object, or is not valid JSON, gives an empty map here, not an
    // error.
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

QVariant fixture()
{
    // The fixture path is built by joining the source-directory macro with the literal at compile
    // time.
    QFile file(QStringLiteral(LUMATREL_TEST_SOURCE_DIR "/data/configurations.json"));
    // EXPECT is used rather than ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value. A failed open reads no bytes and yields an empty map.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return reply(file.readAll());
}

ConfigurationModel openvpn(std::string const& uid, std::string const& name, std::string const& country,
    ConfigurationFlags flags, std::vector<ConfigurationTagModel> const& tags, ConfigurationOpenVPNModel const& part)
{
    // Dereferences the created model, so every argument passed in must be accepted by create.
    return *ConfigurationModel::create(uid, name, country, flags, tags, part);
}

ConfigurationModel ikev2(
    std::string const& uid, std::string const& name, std::string const& country, ConfigurationIKEv2Model const& part)
{
    // IKEv2 items in the fixture carry no flags and no tags, so only the connection part varies.
    return *ConfigurationModel::create(uid, name, country, ConfigurationFlags::None, {}, part);
}

// A configuration whose tags are count distinct ones, each given times times in a row and followed
// by one whose colour is no colour.
QVariant taggedConfiguration(int count, int times)
{
    QByteArray tags;
    for (int index = 0; index < count; ++index) {
        for (int time = 0; time < times; ++time) {
            // Each valid tag is named tN with colour #00ff00; with times above one, the repeats
            // are exact duplicates.
            tags += R"({"text": "t)" + QByteArray::number(index) + R"(", "color": "#00ff00"},)";
        }
        // "greenish" is not accepted as a colour, so this tag is dropped and must not use up a
        // slot.
        tags += R"({"text": "no colour", "color": "greenish"},)";
    }
    // Removes the trailing comma; as with the error list, count must be above zero.
    tags.chop(1);
    return reply(R"({"configurations": [{"configuration": "c-1", "name": "Tagged", "country": "nl",
        "settings": {"configuration": "client\n"}, "tags": [)"
        + tags + "]}]}");
}

std::vector<ConfigurationTagModel> firstTags(int count)
{
    std::vector<ConfigurationTagModel> tags;
    for (int index = 0; index < count; ++index) {
        // This is the expected result: the first count distinct valid tags, in order.
        tags.push_back(*ConfigurationTagModel::create("t" + std::to_string(index), "#00ff00"));
    }
    return tags;
}

} // namespace

// One reply holding every rule: the first valid item of an identifier wins at its own position,
// identifiers are case-sensitive, a rejected item does not take its identifier, a profile beats an
// address, switches count only as JSON true or the word true, dotted keys are paths, tags are unique.
TEST(ConfigurationsListResponseTest, FixtureKeepsTheFirstValidItemOfEachIdentifierInOrder)
{
    // parse returns an optional value, and it must hold a list for a reply that has a
    // configurations array.
    auto const parsed = ConfigurationsListResponse::parse(fixture());
    ASSERT_TRUE(parsed);

    // Items follow the position of each identifier's first valid item, not the order the
    // identifiers first appear. Alpha keeps two "Fast" tags because their colours differ, and
    // ALPHA stays separate from alpha.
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
        // Comparing item by item puts the index and uid in the failure message.
        EXPECT_EQ(parsed->at(index), expected[index]) << "item " << index << ", uid " << expected[index].uid;
    }
}

TEST(ConfigurationsListResponseTest, OnlyAnArrayIsAList)
{
    struct Case
    {
        char const* name;
        QByteArray json;
        // list says whether parse should return a value at all; when it does, the list must be
        // empty.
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
    // A null variant, or a top-level list instead of a map, returns no value.
    EXPECT_FALSE(ConfigurationsListResponse::parse(QVariant()));
    EXPECT_FALSE(ConfigurationsListResponse::parse(QVariantList { QVariantMap() }));
}

TEST(ConfigurationsListResponseTest, KeepsTheFirstTagsUpToTheBound)
{
    int const bound = LUMATREL_CONFIGURATION_TAGS_MAX_COUNT;
    struct Case
    {
        char const* name;
        QVariant reply;
        std::vector<ConfigurationTagModel> expected;
    } const cases[] = {
        { "at the bound", taggedConfiguration(bound, 1), firstTags(bound) },
        { "one past the bound", taggedConfiguration(bound + 1, 1), firstTags(bound) },
        // Repeats and tags without a colour do not count against the bound.
        { "repeated, between bad tags", taggedConfiguration(bound + 8, 3), firstTags(bound) },
    };
    for (auto const& row : cases) {
        // SCOPED_TRACE labels every failure inside the loop with the case name.
        SCOPED_TRACE(row.name);
        auto const parsed = ConfigurationsListResponse::parse(row.reply);
        ASSERT_TRUE(parsed);
        // Each generated reply holds exactly one configuration, so only its tags are compared.
        ASSERT_EQ(parsed->size(), 1u);
        EXPECT_EQ(parsed->front().tags, row.expected);
    }
}
