#include "StoreFixture.h"
#include "StoreTestSupport.h"
#include "models/RecordClock.h"

#include <QFile>
#include <QSignalSpy>

using namespace StoreTestSupport;
using std::chrono::seconds;

namespace {

class SettingsManagerMigrationTest : public StoreFixture
{
protected:
    // The base SetUp runs first, then the time zone is set for every test of this fixture.
    void SetUp() override
    {
        StoreFixture::SetUp();
        useTimeZone("UTC");
    }

    // Writes through a raw QSettings, which writes its values to the file when destroyed at the
    // end of this call.
    void writeOld(QVariantMap const& values)
    {
        auto raw = openRaw();
        for (auto it = values.begin(); it != values.end(); ++it) {
            raw->setValue(it.key(), it.value());
        }
    }

    // Opens a fresh raw view each time, so the result reflects the file as it is now. `allKeys()`
    // lists keys as `group/key`, and General-group keys with no prefix.
    QStringList keysInFile() { return openRaw()->allKeys(); }

    // 2024-03-01T14:05:09 UTC, the time of sampleTime().
    QString const oldDate = QStringLiteral("2024-03-01T14:05:09.000");
    TimePoint const now = sampleTime();
    // Unlike the model tests, the clock sits exactly on the sample time, with no fraction.
    RecordClock::FixedNow fixedNow { now };
};

} // namespace

TEST_F(SettingsManagerMigrationTest, OlderFileIsTakenOverOnceWithNothingLost)
{
    // The file as an older version left it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand in the INI layout: `[General]` keys come back without a group prefix, as
    // `unrelated` below shows.
    file.write("[General]\n"
               "unrelated=kept\n"
               "\n"
               "[review]\n"
               "state=waitForSecondNotification\n"
               "nextNotification=2024-03-01T14:05:09.000\n"
               "\n"
               "[settings]\n"
               "configuration=cfg-1\n"
               "connected_configuration=cfg-2\n"
               "vpn_kill_switch=true\n"
               "logged_in_date=2024-03-01T14:05:09.000\n");
    file.close();
    auto const expectedSettings = SettingsModel::create("cfg-1", "cfg-2", true, sampleTime());
    auto const expectedReview = ReviewStateModel(ReviewStateModelWaitForSecondNotification(sampleTime()));
    {
        auto store = open();
        QSignalSpy settingsChanged(store.get(), &SettingsManager::settingsModelChanged);
        QSignalSpy reviewChanged(store.get(), &SettingsManager::reviewStateModelChanged);
        // Each slot is fetched twice. Only the first fetch takes over the older keys and fires the
        // slot's signal.
        EXPECT_EQ(store->fetchSettingsModel(), expectedSettings);
        EXPECT_EQ(store->fetchReviewStateModel(), expectedReview);
        EXPECT_EQ(store->fetchSettingsModel(), expectedSettings);
        EXPECT_EQ(store->fetchReviewStateModel(), expectedReview);
        EXPECT_EQ(settingsChanged.count(), 1) << "later fetches find no older keys";
        EXPECT_EQ(reviewChanged.count(), 1);
    }
    // The old groups are gone, the unrelated key is kept, and the two encrypted records are added.
    EXPECT_EQ(keysInFile(), (QStringList { "encrypted_review_state", "encrypted_settings", "unrelated" }));

    auto store = open();
    QSignalSpy settingsChanged(store.get(), &SettingsManager::settingsModelChanged);
    EXPECT_EQ(store->fetchSettingsModel(), expectedSettings);
    EXPECT_EQ(store->fetchReviewStateModel(), expectedReview);
    // A later run finds no older keys, so it fires no signal.
    EXPECT_EQ(settingsChanged.count(), 0);
}

TEST_F(SettingsManagerMigrationTest, OlderSettingsCases)
{
    struct Case
    {
        char const* name;
        QVariantMap old;
        std::optional<SettingsModel> expected;
    } const cases[] = {
        { "kill switch alone", { { "settings/vpn_kill_switch", true } },
            SettingsModel::create(std::nullopt, std::nullopt, true, std::nullopt) },
        { "kill switch off alone gives nothing", { { "settings/vpn_kill_switch", false } }, std::nullopt },
        { "unreadable date", { { "settings/configuration", "cfg-1" }, { "settings/logged_in_date", "monday" } },
            SettingsModel::create("cfg-1", std::nullopt, false, std::nullopt) },
        { "date alone", { { "settings/logged_in_date", oldDate } },
            SettingsModel::create(std::nullopt, std::nullopt, false, sampleTime()) },
    };
    for (auto const& row : cases) {
        openRaw()->clear();
        // An earlier encrypted record is replaced by the take-over, or removed when it gives nothing.
        open()->storeSettingsModel(SettingsModel::create("stale", std::nullopt, false, std::nullopt));
        writeOld(row.old);
        auto store = open();
        QSignalSpy changed(store.get(), &SettingsManager::settingsModelChanged);
        EXPECT_EQ(store->fetchSettingsModel(), row.expected) << row.name;
        // The signal fires once even when the take-over yields no record.
        EXPECT_EQ(changed.count(), 1) << row.name;
        EXPECT_EQ(store->hasKey("encrypted_settings"), row.expected.has_value()) << row.name;
        // The older keys are removed in every case, including those that were unreadable or
        // produced nothing.
        for (auto const& key : row.old.keys()) {
            EXPECT_FALSE(store->hasKey(key)) << row.name;
        }
    }
}

TEST_F(SettingsManagerMigrationTest, OlderReviewStateCases)
{
    auto const due = sampleTime();
    struct Case
    {
        char const* name;
        QVariantMap old;
        ReviewStateModel::State expected;
    } const cases[] = {
        { "done in any case", { { "review/state", "DoNe" }, { "review/nextNotification", oldDate } },
            ReviewStateModelDone() },
        { "second in any case",
            { { "review/state", "WAITFORSECONDNOTIFICATION" }, { "review/nextNotification", oldDate } },
            ReviewStateModelWaitForSecondNotification(due) },
        { "time alone", { { "review/nextNotification", oldDate } }, ReviewStateModelWaitForFirstNotification(due) },
        { "first with unreadable time",
            { { "review/state", "waitForFirstNotification" }, { "review/nextNotification", "later" } },
            ReviewStateModelWaitForFirstNotification(now + seconds(864000)) },
        { "unknown word", { { "review/state", "maybe" }, { "review/nextNotification", oldDate } },
            ReviewStateModelWaitForFirstNotification(due) },
    };
    for (auto const& row : cases) {
        openRaw()->clear();
        writeOld(row.old);
        {
            auto store = open();
            QSignalSpy changed(store.get(), &SettingsManager::reviewStateModelChanged);
            EXPECT_EQ(store->fetchReviewStateModel(), ReviewStateModel(row.expected)) << row.name;
            EXPECT_EQ(changed.count(), 1) << row.name;
            // A second fetch in the same run fires no further signal.
            store->fetchReviewStateModel();
            EXPECT_EQ(changed.count(), 1) << row.name;
        }
        // Only the encrypted record is left, and a fresh manager reads the same state from it.
        EXPECT_EQ(keysInFile(), QStringList { "encrypted_review_state" }) << row.name;
        EXPECT_EQ(open()->fetchReviewStateModel(), ReviewStateModel(row.expected)) << row.name;
    }
}

TEST_F(SettingsManagerMigrationTest, AReceiverThatFetchesAgainGetsTheNewRecord)
{
    writeOld({ { "settings/configuration", "cfg-1" } });
    auto store = open();
    std::optional<SettingsModel> seenInSignal;
    // The receiver fetches again while the signal is being delivered and must already get the new
    // record.
    QObject::connect(store.get(), &SettingsManager::settingsModelChanged, store.get(),
        [&] { seenInSignal = store->fetchSettingsModel(); });
    auto const fetched = store->fetchSettingsModel();
    EXPECT_EQ(seenInSignal, fetched);
    EXPECT_EQ(fetched, SettingsModel::create("cfg-1", std::nullopt, false, std::nullopt));
}

TEST_F(SettingsManagerMigrationTest, FailedEncryptionKeepsTheOlderKeysForTheNextRun)
{
    QVariantMap const old { { "settings/configuration", "cfg-1" }, { "settings/vpn_kill_switch", true },
        { "review/state", "done" } };
    writeOld(old);
    {
        // Encryption fails from the start, so the take-over cannot write its records.
        FailingEncryptionStore store(path);
        store.failing = true;
        QSignalSpy settingsChanged(&store, &SettingsManager::settingsModelChanged);
        QSignalSpy reviewChanged(&store, &SettingsManager::reviewStateModelChanged);
        // Both slots read as absent and fire no signal.
        EXPECT_FALSE(store.fetchSettingsModel().has_value());
        EXPECT_FALSE(store.fetchReviewStateModel().has_value());
        EXPECT_EQ(settingsChanged.count(), 0);
        EXPECT_EQ(reviewChanged.count(), 0);
    }
    // Every older key is still in the file for the next run.
    for (auto const& key : old.keys()) {
        EXPECT_TRUE(keysInFile().contains(key)) << qPrintable(key);
    }
    // A normal run then takes the keys over, and the older settings key is removed afterwards.
    auto store = open();
    EXPECT_EQ(store->fetchSettingsModel(), SettingsModel::create("cfg-1", std::nullopt, true, std::nullopt));
    EXPECT_EQ(store->fetchReviewStateModel(), ReviewStateModel(ReviewStateModelDone()));
    EXPECT_FALSE(keysInFile().contains("settings/configuration"));
}
