/*
 * Checks SettingsModel's create, serialize and deserialize. Create makes no record only when every
 * input is missing or empty. Empty texts and the at(0) date are dropped rather than kept.
 * Serialize writes only the fields that are set, and deserialize reads back each record create can
 * make.
 */
#include "StoreTestSupport.h"
#include "store/SettingsModel.h"

#include <QVariantMap>
#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

// One row of the create table: the four inputs given to create, and whether a record must come
// out; name labels a failing row.
struct CreateCase
{
    char const* name;
    std::optional<std::string> selected;
    std::optional<std::string> connected;
    bool killSwitch;
    std::optional<TimePoint> date;
    bool expectRecord;
};

} // namespace

TEST(SettingsModel, CreateRefusesOnlyAnAllEmptyInput)
{
    // The first two rows differ only in form, nullopt against empty text and at(0); both must be
    // refused, while each single-field row must give a record.
    CreateCase const cases[] = {
        { "nothing", std::nullopt, std::nullopt, false, std::nullopt, false },
        { "empty texts and epoch", std::string(), std::string(), false, at(0), false },
        { "flag only", std::nullopt, std::nullopt, true, std::nullopt, true },
        { "selected only", std::string("uid-1"), std::nullopt, false, std::nullopt, true },
        { "connected only", std::nullopt, std::string("uid-2"), false, std::nullopt, true },
        { "date only", std::nullopt, std::nullopt, false, sampleTime(), true },
    };
    for (auto const& row : cases) {
        auto const model = SettingsModel::create(row.selected, row.connected, row.killSwitch, row.date);
        // Streams the row name so a failure shows which case broke.
        EXPECT_EQ(model.has_value(), row.expectRecord) << row.name;
    }
}

TEST(SettingsModel, CreateDropsEmptyTextsAndTheEpoch)
{
    // The record exists because of the connected identifier alone; the empty selected text and the
    // at(0) date leave their fields unset.
    auto const model = SettingsModel::create(std::string(), std::string("uid-2"), false, at(0));
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->selectedConfiguration);
    EXPECT_EQ(model->connectedConfiguration, std::string("uid-2"));
    EXPECT_FALSE(model->loggedInDate);
}

TEST(SettingsModel, SerializeWritesOnlyWhatIsSet)
{
    // Dereferences create's result unchecked, relying on the kill switch alone being enough for a
    // record, as the table above shows.
    auto const flagOnly = SettingsModel::create(std::nullopt, std::nullopt, true, std::nullopt)->serialize().toMap();
    EXPECT_EQ(flagOnly.keys(), QStringList { "vpn_kill_switch" });

    // A false kill switch writes no vpn_kill_switch key, and deserialize reads the missing key
    // back as false.
    auto const withoutFlag = SettingsModel::create("a", "b", false, sampleTime())->serialize().toMap();
    EXPECT_EQ(withoutFlag.keys(), (QStringList { "configuration", "connected_configuration", "logged_in_date" }));
    EXPECT_FALSE(SettingsModel::deserialize(withoutFlag)->vpnKillSwitch);
}

TEST(SettingsModel, RoundTripKeepsEveryRecordCreateCanMake)
{
    // One record per shape: non-ASCII selected text only, connected with the flag, and every field
    // set.
    std::optional<SettingsModel> const records[] = {
        SettingsModel::create("selected-é", std::nullopt, false, std::nullopt),
        SettingsModel::create(std::nullopt, "connected", true, std::nullopt),
        SettingsModel::create("selected", "connected", true, sampleTime()),
    };
    for (auto const& record : records) {
        ASSERT_TRUE(record);
        // Compares the optionals, so a refused deserialize also fails this equality.
        EXPECT_EQ(SettingsModel::deserialize(record->serialize()), record);
    }
}

TEST(SettingsModel, DeserializeReadsAnUnreadableDateAsNoDate)
{
    // logged_in_date holds text that is no readable time; the record is still made from
    // configuration.
    QVariantMap const map { { "configuration", "uid-1" }, { "logged_in_date", "yesterday" } };
    auto const model = SettingsModel::deserialize(map);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->selectedConfiguration, std::string("uid-1"));
    EXPECT_FALSE(model->loggedInDate);

    // A map with only a false flag carries nothing, and a non-map variant is refused, so neither
    // gives a record.
    EXPECT_FALSE(SettingsModel::deserialize(QVariantMap { { "vpn_kill_switch", false } }));
    EXPECT_FALSE(SettingsModel::deserialize(QVariant(QStringList { "configuration" })));
}
