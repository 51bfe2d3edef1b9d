// A settings file written once with the build constants and committed. Reading it back catches any
// change of a key, a pass-phrase hint, the provider identifier, the authenticated data of the
// encryption or the record formats, each of which would make existing users' settings unreadable.

#include "SampleRecords.h"
#include "StoreFixture.h"

#include <QFile>

using namespace SampleRecords;

namespace {

QString goldenFile()
{
    return QStringLiteral(LUMATREL_TEST_SOURCE_DIR "/data/settings-golden.conf");
}

class SettingsManagerGoldenTest : public StoreFixture
{
protected:
    // Stored times are local time without a zone; the file was written in UTC.
    static void SetUpTestSuite() { StoreTestSupport::useTimeZone("UTC"); }
};

} // namespace

TEST_F(SettingsManagerGoldenTest, ReadsEverySlotOfTheCommittedFile)
{
    ASSERT_TRUE(QFile::copy(goldenFile(), path)) << qPrintable(goldenFile());
    auto store = open();
    EXPECT_EQ(store->fetchProviderModel(), provider());
    EXPECT_EQ(store->fetchNotificationListModel(), notifications());
    EXPECT_EQ(store->fetchVPNStatisticsModel(), statistics());
    EXPECT_EQ(store->fetchBannerModel(), banner());
    EXPECT_EQ(store->fetchAccountModel(), account());
    EXPECT_EQ(store->fetchReviewStateModel(), reviewState());
    EXPECT_EQ(store->fetchSettingsModel(), settings());
    EXPECT_EQ(store->fetchConfigurationListModel(), configurations());
    EXPECT_EQ(store->fetchVPNRatingsListModel(), ratings());
    EXPECT_EQ(store->fetchPlatformLinksListModel(), platformLinks());
    ASSERT_TRUE(store->fetchAvailableConfigurationsListModel());
    EXPECT_EQ(store->fetchAvailableConfigurationsListModel()->first(), openVPNConfiguration("cfg-openvpn"));
}

// Run on purpose only (--gtest_also_run_disabled_tests) when the stored format is meant to change.
TEST_F(SettingsManagerGoldenTest, DISABLED_WriteGoldenFile)
{
    {
        auto store = open();
        storeAll(*store);
    }
    QFile::remove(goldenFile());
    ASSERT_TRUE(QFile::copy(path, goldenFile()));
    QFile::setPermissions(goldenFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
