/*
 * Checks VPNStatisticsModule's static formatters and its limit readers. formatTime drops leftover
 * seconds and prints hours and minutes. formatData steps through powers of 1024 up to TB with two
 * decimals. The readers build "used / limit" text from the stored statistics, and emit their
 * change signals only when a record for that limit is stored.
 */
#include "ModuleFixture.h"
#include "app/modules/VPNStatisticsModule.h"

#include <QSignalSpy>

namespace {

TEST(VPNStatisticsModuleFormatTest, TimeInWholeHoursAndMinutes)
{
    // Leftover seconds are dropped: 122 * 60 + 5 = 7325 s gives 2 hours 2 minutes. Under an hour,
    // minutes are shown even when zero. On whole hours, zero minutes are left out. Units are not
    // made singular.
    const struct
    {
        unsigned long seconds;
        const char* text;
    } rows[] = {
        { 0, "0 minutes" },
        { 59, "0 minutes" },
        { 60, "1 minutes" },
        { 60 * 60 - 1, "59 minutes" },
        { 60 * 60, "1 hours" },
        { 61 * 60, "1 hours 1 minutes" },
        { 122 * 60 + 5, "2 hours 2 minutes" },
        { 1000 * 60 * 60, "1000 hours" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(VPNStatisticsModule::formatTime(row.seconds), QString::fromUtf8(row.text)) << row.seconds;
    }
}

TEST(VPNStatisticsModuleFormatTest, DataInPowersOf1024WithTwoDecimals)
{
    // Units step by 1024, with kB = 1024 bytes.
    const unsigned long kB = 1024;
    const unsigned long MB = kB * kB;
    const unsigned long GB = MB * kB;
    const unsigned long TB = GB * kB;
    const struct
    {
        unsigned long bytes;
        const char* text;
    } rows[] = {
        { 0, "0.00 B" },
        { 1, "1.00 B" },
        { 1023, "1023.00 B" },
        { kB, "1.00 kB" },
        { kB + 512, "1.50 kB" },
        { MB - 1, "1024.00 kB" },
        { MB, "1.00 MB" },
        // An exact power of 1024 reaches its unit (a floating-point logarithm falls short here).
        { GB, "1.00 GB" },
        { GB - 1, "1024.00 MB" },
        { 3 * GB + GB / 4, "3.25 GB" },
        { TB, "1.00 TB" },
        { 5 * TB, "5.00 TB" },
        { 2048 * TB, "2048.00 TB" },
        { ~0ul, "16777216.00 TB" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(VPNStatisticsModule::formatData(row.bytes), QString::fromUtf8(row.text)) << row.bytes;
    }
}

class VPNStatisticsModuleTest : public ModuleFixture
{
};

TEST_F(VPNStatisticsModuleTest, LimitsReadUsedAmountAgainstTheLimit)
{
    VPNStatisticsModule module(nullptr, settings.get());
    EXPECT_FALSE(module.getIsTimeLimitEnabled());
    EXPECT_FALSE(module.getIsDataLimitEnabled());
    EXPECT_EQ(module.getTimeLimit(), QString());
    EXPECT_EQ(module.getDataLimit(), QString());

    QSignalSpy time(&module, &VPNStatisticsModule::timeLimitChanged);
    QSignalSpy data(&module, &VPNStatisticsModule::dataLimitChanged);
    // The time entry reads as limit, then two used amounts that are summed: 30 + 10 minutes
    // against 10 hours gives "40 minutes / 10 hours".
    settings->storeVPNStatisticsModel(
        VPNStatisticsModel::create(VPNStatisticsEntryModel::create(10 * 60 * 60, 30 * 60, 10 * 60), std::nullopt));
    EXPECT_EQ(time.count(), 1);
    // Only the time limit was stored, so only its signal fires.
    EXPECT_EQ(data.count(), 0);
    EXPECT_TRUE(module.getIsTimeLimitEnabled());
    EXPECT_FALSE(module.getIsDataLimitEnabled());
    EXPECT_EQ(module.getTimeLimit(), QStringLiteral("40 minutes / 10 hours"));
    EXPECT_EQ(module.getDataLimit(), QString());

    settings->storeVPNStatisticsModel(VPNStatisticsModel::create(
        std::nullopt, VPNStatisticsEntryModel::create(1024ull * 1024 * 1024, 512 * 1024, 512 * 1024)));
    EXPECT_EQ(time.count(), 1);
    EXPECT_EQ(data.count(), 1);
    EXPECT_EQ(module.getDataLimit(), QStringLiteral("1.00 MB / 1.00 GB"));

    // Removing the record announces nothing; the readers fall back when asked.
    settings->storeVPNStatisticsModel(std::nullopt);
    EXPECT_EQ(time.count(), 1);
    EXPECT_EQ(data.count(), 1);
    EXPECT_FALSE(module.getIsDataLimitEnabled());
    EXPECT_EQ(module.getDataLimit(), QString());
}

} // namespace
