/*
 * Tests the OpenVPN profile record: creating it, turning it into a variant map, a round trip
 * through compact JSON, reading it back from various variants, and equality. Creation is checked
 * through a parameter table whose rows name their own test cases. Reading back is checked through
 * a local table whose expected value is an optional record, so a rejected input must equal
 * nullopt.
 */
#include "OpenVPNConfigurationModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Text = std::optional<std::string>;

// One row of the creation table: the inputs, whether a record should result, and the credentials
// it should hold once empty strings are dropped.
struct CreateCase
{
    // Becomes the test case's name suffix through the generator below.
    const char* label;
    std::string uid, name, configuration;
    Text username, password;
    bool valid;
    Text expectedUsername, expectedPassword;
};

class OpenVPNConfigurationModelCreate : public ::testing::TestWithParam<CreateCase>
{
};

TEST_P(OpenVPNConfigurationModelCreate, ValidatesRequiredFieldsAndDropsEmptyCredentials)
{
    CreateCase const& row = GetParam();
    auto const record
        = OpenVPNConfigurationModel::create(row.uid, row.name, row.configuration, row.username, row.password);
    // ASSERT stops the test when presence differs, so the field checks only run on a record the
    // row expects.
    ASSERT_EQ(record.has_value(), row.valid);
    if (record) {
        EXPECT_EQ(record->uid, row.uid);
        EXPECT_EQ(record->name, row.name);
        EXPECT_EQ(record->configuration, row.configuration);
        // For "empty credentials" both inputs are "" and both expectations are nullopt. For
        // "password only" the username stays nullopt and "pw" is kept.
        EXPECT_EQ(record->username, row.expectedUsername);
        EXPECT_EQ(record->password, row.expectedPassword);
    }
}

// Invalid rows leave the expected credentials as {}, which is nullopt; they are never read because
// no record results.
INSTANTIATE_TEST_SUITE_P(Table, OpenVPNConfigurationModelCreate,
    ::testing::Values(CreateCase { "full", "u1", "Paris", "client\n", "alice", "secret", true, "alice", "secret" },
        CreateCase {
            "no credentials", "u1", "Paris", "client\n", std::nullopt, std::nullopt, true, std::nullopt, std::nullopt },
        CreateCase { "empty credentials", "u1", "Paris", "client\n", "", "", true, std::nullopt, std::nullopt },
        CreateCase { "password only", "u1", "Paris", "client\n", std::nullopt, "pw", true, std::nullopt, "pw" },
        CreateCase { "empty uid", "", "Paris", "client\n", "a", "b", false, {}, {} },
        CreateCase { "empty name", "u1", "", "client\n", "a", "b", false, {}, {} },
        CreateCase { "empty profile", "u1", "Paris", "", "a", "b", false, {}, {} }),
    [](auto const& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "no
        // credentials" becomes "no_credentials".
        std::string name = info.param.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(OpenVPNConfigurationModel, SerializesOnlyPresentCredentials)
{
    auto const bare = OpenVPNConfigurationModel::create("u1", "Paris", "client\n", std::nullopt, std::nullopt);
    ASSERT_TRUE(bare);
    QVariantMap const map = bare->serialize().toMap();
    // QVariantMap keys come out sorted, hence the alphabetical list. Absent credentials must not
    // appear as keys at all.
    EXPECT_EQ(map.keys(), (QStringList { "configuration", "name", "uid" }));
    EXPECT_EQ(map.value("uid").toString(), "u1");
    EXPECT_EQ(map.value("configuration").toString(), "client\n");

    auto const full = OpenVPNConfigurationModel::create("u1", "Paris", "client\n", "alice", "secret");
    ASSERT_TRUE(full);
    QVariantMap const fullMap = full->serialize().toMap();
    EXPECT_EQ(fullMap.value("username").toString(), "alice");
    EXPECT_EQ(fullMap.value("password").toString(), "secret");
}

// The record travels as JSON on the wire, so it must survive that trip too, non-ASCII text included.
TEST(OpenVPNConfigurationModel, RoundTripsThroughTheWireForm)
{
    std::vector<OpenVPNConfigurationModel> const records {
        OpenVPNConfigurationModel("u1", "Paris", "client\nremote 10.0.0.1 1194\n", std::nullopt, std::nullopt),
        OpenVPNConfigurationModel("u2", "Москва ✓", "client\n<ca>\n-----\n</ca>\n", "пользователь", "пароль\"\\"),
        OpenVPNConfigurationModel("u3", "Tokyo", "client\n", "bob", std::nullopt),
    };
    for (auto const& record : records) {
        // Serialize, build a JSON object, write compact text, parse it again and return to a
        // variant map, as on the wire. Cyrillic, a check mark, quotes and backslashes exercise
        // JSON escaping.
        QVariantMap const wire = QJsonDocument::fromJson(
            QJsonDocument(QJsonObject::fromVariantMap(record.serialize().toMap())).toJson(QJsonDocument::Compact))
                                     .object()
                                     .toVariantMap();
        auto const readBack = OpenVPNConfigurationModel::deserialize(wire);
        ASSERT_TRUE(readBack) << record.uid;
        // Compares with operator==, which is itself tested below. Record "u3" shows that a
        // username without a password survives.
        EXPECT_EQ(*readBack, record) << record.uid;
    }
}

TEST(OpenVPNConfigurationModel, DeserializeTable)
{
    QVariantMap const good { { "uid", "u1" }, { "name", "Paris" }, { "configuration", "client\n" } };
    QVariantMap withExtra = good;
    withExtra.insert("port", 1194);
    QVariantMap withEmptyCredentials = good;
    withEmptyCredentials.insert("username", "");
    withEmptyCredentials.insert("password", "");
    QVariantMap withoutName = good;
    withoutName.remove("name");
    QVariantMap withNumberUid = good;
    // insert replaces the existing "uid" string with an integer; the table expects it read back as
    // "42".
    withNumberUid.insert("uid", 42);

    struct Row
    {
        const char* label;
        QVariant value;
        // nullopt means deserialize must reject the value.
        std::optional<OpenVPNConfigurationModel> expected;
    };
    OpenVPNConfigurationModel const plain("u1", "Paris", "client\n", std::nullopt, std::nullopt);
    std::vector<Row> const rows {
        { "good", good, plain },
        { "extra key ignored", withExtra, plain },
        { "empty credentials read as absent", withEmptyCredentials, plain },
        { "number read as its digits", withNumberUid,
            OpenVPNConfigurationModel("42", "Paris", "client\n", std::nullopt, std::nullopt) },
        { "missing name", withoutName, std::nullopt },
        { "invalid variant", QVariant(), std::nullopt },
        { "text instead of map", QString("uid=u1"), std::nullopt },
        { "list instead of map", QVariantList { good }, std::nullopt },
    };
    for (Row const& row : rows) {
        // Comparing optionals checks success and the record's contents in one expectation. The
        // label names the failing row.
        EXPECT_EQ(OpenVPNConfigurationModel::deserialize(row.value), row.expected) << row.label;
    }
}

TEST(OpenVPNConfigurationModel, EqualityComparesEveryFieldAndPresence)
{
    OpenVPNConfigurationModel const base("u1", "Paris", "client\n", "alice", "secret");
    EXPECT_TRUE(base == base);
    EXPECT_EQ(base, OpenVPNConfigurationModel("u1", "Paris", "client\n", "alice", "secret"));

    // Each entry differs from base in exactly one field: uid, the name or username by letter case
    // only, the missing trailing newline, or a credential that is absent or "" instead of set.
    std::vector<OpenVPNConfigurationModel> const different {
        { "u2", "Paris", "client\n", "alice", "secret" },
        { "u1", "paris", "client\n", "alice", "secret" },
        { "u1", "Paris", "client", "alice", "secret" },
        { "u1", "Paris", "client\n", "Alice", "secret" },
        { "u1", "Paris", "client\n", std::nullopt, "secret" },
        { "u1", "Paris", "client\n", "alice", std::nullopt },
        { "u1", "Paris", "client\n", "alice", "" },
    };
    for (auto const& other : different) {
        EXPECT_NE(base, other);
        // Checks operator== directly as well, since EXPECT_NE goes through operator!=.
        EXPECT_FALSE(base == other);
    }
}

} // namespace
