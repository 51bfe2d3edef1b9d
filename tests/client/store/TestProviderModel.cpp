/*
 * Tests the provider record: how its status is normalized and which status enables it, its two-key
 * serialized form, and the fixed identity values.
 */
#include "store/ProviderModel.h"

#include <QVariantMap>
#include <gtest/gtest.h>

TEST(ProviderModel, StatusIsLowerCasedAndOnlyEnabledEnables)
{
    struct Case
    {
        char const* status;
        char const* stored;
        bool enabled;
    } const cases[] = {
        { "enabled", "enabled", true },
        { "Enabled", "enabled", true },
        { "ENABLED", "enabled", true },
        { "disabled", "disabled", false },
        { " enabled", " enabled", false },
        { "enabled ", "enabled ", false },
        { "pending", "pending", false },
        { "ÉNABLED", "Énabled", false },
    };
    for (auto const& row : cases) {
        auto const model = ProviderModel::create("node-1", row.status);
        ASSERT_TRUE(model) << row.status;
        EXPECT_EQ(model->status, row.stored) << row.status;
        EXPECT_EQ(model->isEnabled, row.enabled) << row.status;
    }
    EXPECT_FALSE(ProviderModel::create("", "enabled"));
    // The status is neither trimmed nor required to be a known word; only an empty status is
    // refused.
    EXPECT_FALSE(ProviderModel::create("node-1", ""));
    EXPECT_EQ(ProviderModel::create("node-1", "Enabled"), ProviderModel::create("node-1", "enabled"));
}

TEST(ProviderModel, SerializesTwoKeysAndReadsCapitalsBack)
{
    auto const read = ProviderModel::deserialize(QVariantMap { { "node_id", "node-1" }, { "status", "ENABLED" } });
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEnabled);
    auto const map = read->serialize().toMap();
    // Reading ENABLED writes back lowercase, so the capitals are not kept in storage.
    EXPECT_EQ(map, (QVariantMap { { "node_id", "node-1" }, { "status", "enabled" } }));
    EXPECT_FALSE(ProviderModel::deserialize(QVariantMap { { "node_id", "node-1" } }));
}

TEST(ProviderModel, IdentityValues)
{
    EXPECT_EQ(ProviderModel::platform, "linux");
    EXPECT_EQ(ProviderModel::subplatform, "standalone");
    EXPECT_EQ(ProviderModel::version, "2.21.0");
    EXPECT_EQ(ProviderModel::providerID.size(), 20u);
    EXPECT_EQ(ProviderModel::deviceIDFromMachineID(QByteArray()),
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Only the lengths of the fixed identifiers are checked here, not their values.
    EXPECT_EQ(ProviderModel::deviceID.size(), 64u);
}
