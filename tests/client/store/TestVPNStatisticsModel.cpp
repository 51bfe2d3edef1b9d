/*
 * Checks VPNStatisticsEntryModel, three counts whose zero values are left out of its map and which
 * is refused when all are zero. Also checks VPNStatisticsModel, which holds two optional entries,
 * needs at least one, and writes its second entry under the "date" key.
 */
#include "store/VPNStatisticsModel.h"

#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

TEST(VPNStatisticsModel, EntryLeavesOutZeroCounts)
{
    // Only the first count is non-zero, so "limit" is the only key written, and it still reads
    // back equal.
    auto const limitOnly = VPNStatisticsEntryModel::create(3600, 0, 0);
    ASSERT_TRUE(limitOnly);
    EXPECT_EQ(limitOnly->serialize().toMap().keys(), QStringList { "limit" });
    EXPECT_EQ(VPNStatisticsEntryModel::deserialize(limitOnly->serialize()), limitOnly);

    // Any one non-zero count makes an entry; all three zero do not.
    EXPECT_FALSE(VPNStatisticsEntryModel::create(0, 0, 0));
    EXPECT_TRUE(VPNStatisticsEntryModel::create(0, 5, 0));
    EXPECT_TRUE(VPNStatisticsEntryModel::create(10, 50, 7));
    EXPECT_FALSE(VPNStatisticsEntryModel::deserialize(QVariantMap()));
    // An unreadable usage value refuses the entry even though limit is present.
    EXPECT_FALSE(VPNStatisticsEntryModel::deserialize(QVariantMap { { "limit", 0 }, { "usage", "many" } }));
}

TEST(VPNStatisticsModel, DataEntryIsStoredUnderDate)
{
    // 1ull << 40 is 1099511627776, beyond 32 bits, so the round trip below shows the count
    // survives whole.
    auto const data = VPNStatisticsEntryModel::create(1ull << 40, 123, 456);
    auto const dataOnly = VPNStatisticsModel::create(std::nullopt, data);
    ASSERT_TRUE(dataOnly);
    auto const map = dataOnly->serialize().toMap();
    EXPECT_EQ(map.keys(), QStringList { "date" });
    EXPECT_EQ(VPNStatisticsModel::deserialize(map), dataOnly);

    // A "data" key is not read, and non-map values for "time" and "date" give no record either.
    EXPECT_FALSE(VPNStatisticsModel::deserialize(QVariantMap { { "data", data->serialize() } }));
    EXPECT_FALSE(VPNStatisticsModel::deserialize(QVariantMap { { "time", 5 }, { "date", "x" } }));
    EXPECT_FALSE(VPNStatisticsModel::create(std::nullopt, std::nullopt));
}

TEST(VPNStatisticsModel, EqualityComparesBothEntries)
{
    auto const time = VPNStatisticsEntryModel::create(3600, 60, 5);
    auto const data = VPNStatisticsEntryModel::create(1000, 0, 0);
    // Equality looks at the second entry too: the same first entry with and without it differs.
    EXPECT_NE(VPNStatisticsModel::create(time, data), VPNStatisticsModel::create(time, std::nullopt));
    EXPECT_EQ(VPNStatisticsModel::create(time, data), VPNStatisticsModel::create(time, data));
}
