/*
 * Tests SettingsManager, which keeps each model as compact JSON, encrypts it under a per-slot hint
 * and stores it Base64-encoded under its own key in a settings file. `allSlots()` turns every
 * model's fetch, store and signal into a uniform `Slot`, so one test body can loop over all of
 * them. StoreFixture supplies `path`, `open()` for a manager on that file and `openRaw()` for a
 * plain QSettings on the same file. Tests tamper with the file through the raw view and reopen the
 * manager to see what it reads. Covered areas include file mode, restart survival, damaged values,
 * per-run caching, signal order, the derived available-configurations list and the behaviour when
 * encryption fails.
 */
#include "Crypto.h"
#include "SampleRecords.h"
#include "StoreFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStringList>
#include <functional>
#include <sys/stat.h>

namespace {

// One stored slot, driven through its own fetch, store and signal.
struct Slot
{
    // Used only to label failure messages.
    QString name;
    QString key;
    // Pass-phrase hint the slot's value is encrypted under.
    QString hint;
    std::function<void(SettingsManager&)> storeSample;
    // Stores `std::nullopt`, which is expected to remove the key.
    std::function<void(SettingsManager&)> storeNothing;
    std::function<bool(SettingsManager&)> holdsSample;
    std::function<bool(SettingsManager&)> isEmpty;
    // Name of the change signal the slot's store must fire.
    QString signal;
};

template<typename Model>
Slot slot(QString const& name, char const* key, char const* hint, Model const& sample,
    std::optional<Model> (SettingsManager::*fetch)(), void (SettingsManager::*store)(std::optional<Model> const&),
    QString const& signal)
{
    // Captures the sample and both member pointers by value, so the returned Slot does not depend
    // on this call's arguments.
    return Slot { name, key, hint, [=](SettingsManager& s) { (s.*store)(sample); },
        [=](SettingsManager& s) { (s.*store)(std::nullopt); },
        [=](SettingsManager& s) { return (s.*fetch)() == sample; },
        [=](SettingsManager& s) { return !(s.*fetch)().has_value(); }, signal };
}

std::vector<Slot> allSlots()
{
    using namespace SampleRecords;
    using S = SettingsManager;
    return {
        slot("provider", S::_providerModelKey, S::_providerModelCryptoHint, provider(), &S::fetchProviderModel,
            &S::storeProviderModel, "providerModelChanged"),
        slot("notifications", S::_notificationsModelKey, S::_notificationsModelCryptoHint, notifications(),
            &S::fetchNotificationListModel, &S::storeNotificationListModel, "notificationListModelChanged"),
        slot("statistics", S::_vpnStatisticsModelKey, S::_vpnStatisticsModelCryptoHint, statistics(),
            &S::fetchVPNStatisticsModel, &S::storeVPNStatisticsModel, "vpnStatisticsModelChanged"),
        slot("banner", S::_bannerModelKey, S::_bannerModelCryptoHint, banner(), &S::fetchBannerModel,
            &S::storeBannerModel, "bannerModelChanged"),
        slot("account", S::_accountModelKey, S::_accountModelCryptoHint, account(), &S::fetchAccountModel,
            &S::storeAccountModel, "accountModelChanged"),
        slot("review state", S::_reviewStateModelKey, S::_reviewStateModelCryptoHint, reviewState(),
            &S::fetchReviewStateModel, &S::storeReviewStateModel, "reviewStateModelChanged"),
        slot("settings", S::_settingsModelKey, S::_settingsModelCryptoHint, settings(), &S::fetchSettingsModel,
            &S::storeSettingsModel, "settingsModelChanged"),
        slot("configurations", S::_configurationsModelKey, S::_configurationsModelCryptoHint, configurations(),
            &S::fetchConfigurationListModel, &S::storeConfigurationListModel, "configurationListModelChanged"),
        slot("ratings", S::_vpnRatingsListModelKey, S::_vpnRatingsListModelCryptoHint, ratings(),
            &S::fetchVPNRatingsListModel, &S::storeVPNRatingsListModel, "vpnRatingsListModelChanged"),
        slot("platform links", S::_platformLinksListModelKey, S::_platformLinksListModelCryptoHint, platformLinks(),
            &S::fetchPlatformLinksListModel, &S::storePlatformLinksListModel, "platformLinksListModelChanged"),
    };
}

// Expected order of signal declaration. `availableConfigurationsListModelChanged` has no slot of
// its own because its model is derived from the account and configuration slots.
QStringList const signalOrder {
    "providerModelChanged",
    "notificationListModelChanged",
    "vpnStatisticsModelChanged",
    "accountModelChanged",
    "bannerModelChanged",
    "reviewStateModelChanged",
    "settingsModelChanged",
    "configurationListModelChanged",
    "availableConfigurationsListModelChanged",
    "vpnRatingsListModelChanged",
    "platformLinksListModelChanged",
};

// Reads the signals SettingsManager itself declares, in the order the meta-object holds them.
QStringList declaredSignals()
{
    QStringList names;
    auto const& meta = SettingsManager::staticMetaObject;
    // Starting at `methodOffset()` skips methods inherited from base classes such as QObject.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal) {
            names << QString::fromLatin1(meta.method(i).name());
        }
    }
    return names;
}

// Appends the name of every change signal of the store to the log, in firing order.
void logSignals(SettingsManager& store, QStringList& log)
{
    using S = SettingsManager;
    // Pairs each member pointer with its name. `connect` needs the pointer and the log needs the
    // text.
    std::pair<void (S::*)(), char const*> const signalList[] = {
        { &S::providerModelChanged, "providerModelChanged" },
        { &S::notificationListModelChanged, "notificationListModelChanged" },
        { &S::vpnStatisticsModelChanged, "vpnStatisticsModelChanged" },
        { &S::accountModelChanged, "accountModelChanged" },
        { &S::bannerModelChanged, "bannerModelChanged" },
        { &S::reviewStateModelChanged, "reviewStateModelChanged" },
        { &S::settingsModelChanged, "settingsModelChanged" },
        { &S::configurationListModelChanged, "configurationListModelChanged" },
        { &S::availableConfigurationsListModelChanged, "availableConfigurationsListModelChanged" },
        { &S::vpnRatingsListModelChanged, "vpnRatingsListModelChanged" },
        { &S::platformLinksListModelChanged, "platformLinksListModelChanged" },
    };
    for (auto const& [signal, name] : signalList) {
        // The store is also the context object, so the connections end with it. `log` must outlive
        // those connections.
        QObject::connect(&store, signal, &store, [&log, name = QString::fromLatin1(name)] { log << name; });
    }
}

// Returns the permission bits of `path`. EXPECT rather than ASSERT is used because ASSERT can only
// be used in a void function. On a failed `stat` the zeroed struct gives 0.
unsigned fileMode(QString const& path)
{
    struct stat status
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // 07777 keeps permission, setuid, setgid and sticky bits and drops the file-type bits.
    return status.st_mode & 07777;
}

// The stored bytes of a key: Base64 of the envelope.
QByteArray envelopeOf(QSettings& raw, QString const& key)
{
    return QByteArray::fromBase64(raw.value(key).toByteArray());
}

// ASSERT_TRUE here returns only from this helper on failure, not from the calling test.
void writeEncrypted(QSettings& raw, QString const& key, QString const& hint, QByteArray const& text)
{
    QByteArray envelope;
    // Encrypts the given text exactly as passed, so tests can store a well-formed envelope around
    // any content, including invalid JSON.
    ASSERT_TRUE(Crypto::encrypt(hint, QString::fromUtf8(text), envelope));
    raw.setValue(key, envelope.toBase64());
}

class SettingsManagerTest : public StoreFixture
{
};

} // namespace

TEST_F(SettingsManagerTest, OpensTheGivenFileOwnerOnly)
{
    // The fixture's file must not be the user's real settings file.
    EXPECT_NE(path, usersOwnFile());
    {
        auto store = open();
        // The mode is already 0600 right after opening, before anything is written.
        EXPECT_EQ(fileMode(path), 0600u);
        SampleRecords::storeAll(*store);
    }
    // Rewritten through a temporary copy, the file keeps its mode.
    EXPECT_EQ(fileMode(path), 0600u);

    // Loosen the mode to 0644. The next open must tighten it back.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // The returned manager is destroyed at the end of this statement, which is enough for the
    // check below.
    open();
    EXPECT_EQ(fileMode(path), 0600u);
}

TEST_F(SettingsManagerTest, EverySlotSurvivesARestart)
{
    // The inner block destroys the first manager, so the second `open()` reads the file anew
    // instead of reusing anything kept in memory.
    for (auto const& slot : allSlots()) {
        {
            auto store = open();
            EXPECT_TRUE(slot.isEmpty(*store)) << qPrintable(slot.name);
            slot.storeSample(*store);
            EXPECT_TRUE(slot.holdsSample(*store)) << qPrintable(slot.name);
        }
        auto store = open();
        EXPECT_TRUE(slot.holdsSample(*store)) << qPrintable(slot.name);
        slot.storeNothing(*store);
        EXPECT_TRUE(slot.isEmpty(*store)) << qPrintable(slot.name);
        // Storing nothing removes the key instead of writing an empty value.
        EXPECT_FALSE(store->hasKey(slot.key)) << qPrintable(slot.name);
    }
}

TEST_F(SettingsManagerTest, ValueIsCompactJsonEncryptedUnderTheSlotsHint)
{
    open()->storeProviderModel(SampleRecords::provider());
    auto raw = openRaw();
    // Only the one slot is written, under an `encrypted_` key name.
    EXPECT_EQ(raw->allKeys(), QStringList { "encrypted_provider" });
    QString text;
    ASSERT_TRUE(Crypto::decrypt(
        QString::fromUtf8(SettingsManager::_providerModelCryptoHint), envelopeOf(*raw, "encrypted_provider"), text));
    EXPECT_EQ(text, R"({"node_id":"node-4711","status":"enabled"})");
    // Pins the exact hint text, including how it ends with the provider identifier.
    EXPECT_EQ(QString::fromUtf8(SettingsManager::_vpnRatingsListModelCryptoHint),
        QStringLiteral("VPNRatingsListListModel:linux:") + QString::fromStdString(ProviderModel::providerID));
}

TEST_F(SettingsManagerTest, DamagedValueReadsAbsentAndNothingElseIsLost)
{
    auto const everySlot = allSlots();
    for (auto const& damaged : everySlot) {
        // Each round rewrites every slot first, so the damage from the previous round does not
        // carry over.
        SampleRecords::storeAll(*open());
        {
            auto raw = openRaw();
            auto envelope = envelopeOf(*raw, damaged.key);
            // Flips the lowest bit of the middle byte of the decoded envelope and writes it back
            // Base64-encoded.
            envelope[envelope.size() / 2] = static_cast<char>(envelope[envelope.size() / 2] ^ 0x01);
            raw->setValue(damaged.key, envelope.toBase64());
        }
        auto store = open();
        for (auto const& slot : everySlot) {
            if (slot.key == damaged.key) {
                EXPECT_TRUE(slot.isEmpty(*store)) << qPrintable(slot.name);
                // The unreadable value is left in the file, not deleted on read.
                EXPECT_TRUE(store->hasKey(slot.key)) << "the damaged value stays until overwritten";
            } else {
                EXPECT_TRUE(slot.holdsSample(*store)) << qPrintable(slot.name + " after damage to " + damaged.name);
            }
        }
    }
}

TEST_F(SettingsManagerTest, UnreadableValuesOfEveryKindReadAsAbsent)
{
    auto const settingsKey = QString::fromUtf8(SettingsManager::_settingsModelKey);
    auto const settingsHint = QString::fromUtf8(SettingsManager::_settingsModelCryptoHint);
    SampleRecords::storeAll(*open());
    // A valid encrypted value from another key, reused below to check that values cannot be moved
    // between keys.
    auto const accountValue = openRaw()->value(SettingsManager::_accountModelKey);
    // `sound` holds the intact stored text of the settings key, which the truncation case cuts to
    // half its length.
    auto const sound = openRaw()->value(settingsKey).toByteArray();

    struct Case
    {
        char const* name;
        std::function<void(QSettings&)> damage;
    } const cases[] = {
        { "truncated", [&](QSettings& raw) { raw.setValue(settingsKey, sound.left(sound.size() / 2)); } },
        { "not Base64 of an envelope", [&](QSettings& raw) { raw.setValue(settingsKey, QByteArray("%%%")); } },
        { "moved from another key", [&](QSettings& raw) { raw.setValue(settingsKey, accountValue); } },
        { "not JSON", [&](QSettings& raw) { writeEncrypted(raw, settingsKey, settingsHint, "{\"configuration\":"); } },
        { "array instead of object",
            [&](QSettings& raw) { writeEncrypted(raw, settingsKey, settingsHint, R"([{"configuration":"x"}])"); } },
        { "rejected record", [&](QSettings& raw) { writeEncrypted(raw, settingsKey, settingsHint, "{}"); } },
    };
    for (auto const& row : cases) {
        // Every case overwrites the same key, so damages do not stack. The account value must
        // still read as stored after each one.
        row.damage(*openRaw());
        auto store = open();
        EXPECT_FALSE(store->fetchSettingsModel()) << row.name;
        EXPECT_EQ(store->fetchAccountModel(), SampleRecords::account()) << row.name;
    }
}

TEST_F(SettingsManagerTest, RecordVectorKeepsReadableElementsInOrder)
{
    auto const key = QString::fromUtf8(SettingsManager::_notificationsModelKey);
    auto const hint = QString::fromUtf8(SettingsManager::_notificationsModelCryptoHint);
    auto const samples = SampleRecords::notifications();
    auto json = [](NotificationModel const& model) {
        return QJsonDocument::fromVariant(model.serialize()).toJson(QJsonDocument::Compact);
    };
    auto const good1 = json(samples[0]);
    auto const good2 = json(samples[1]);

    // A broken element between two good ones is skipped, and the good ones keep their order.
    writeEncrypted(*openRaw(), key, hint, "[" + good1 + R"(,{"uid":"broken"},)" + good2 + "]");
    EXPECT_EQ(open()->fetchNotificationListModel(), samples);

    // When no element is readable, or the array is empty, the result is absent, not an empty
    // vector.
    writeEncrypted(*openRaw(), key, hint, R"([{"uid":"broken"},7])");
    EXPECT_FALSE(open()->fetchNotificationListModel());
    writeEncrypted(*openRaw(), key, hint, "[]");
    EXPECT_FALSE(open()->fetchNotificationListModel());

    auto store = open();
    // Storing an empty vector removes the key.
    store->storeNotificationListModel(std::vector<NotificationModel>());
    EXPECT_FALSE(store->hasKey(key)) << "an empty vector is never written as an empty array";
    EXPECT_FALSE(store->fetchNotificationListModel());
}

TEST_F(SettingsManagerTest, FetchDecryptsOncePerRun)
{
    auto store = open();
    store->storeAccountModel(SampleRecords::account());
    EXPECT_EQ(store->fetchAccountModel(), SampleRecords::account());

    // The key is removed behind the manager's back through a separate raw view of the file.
    openRaw()->remove(SettingsManager::_accountModelKey);
    // After its first fetch, a slot answers from memory.
    EXPECT_EQ(store->fetchAccountModel(), SampleRecords::account()) << "a loaded slot answers from its cache";

    store->storeBannerModel(SampleRecords::banner());
    // A fetch right after a store returns the stored value, without an earlier fetch.
    EXPECT_EQ(store->fetchBannerModel(), SampleRecords::banner()) << "a store before the first fetch";
}

TEST_F(SettingsManagerTest, SignalsAreDeclaredAndFiredInSlotOrder)
{
    EXPECT_EQ(declaredSignals(), signalOrder);

    auto store = open();
    QStringList log;
    logSignals(*store, log);
    for (auto const& slot : allSlots()) {
        // Both storing the sample and storing nothing must fire the slot's signal exactly once.
        // The account and configuration slots additionally fire the derived signal after their
        // own.
        for (bool nothing : { false, true }) {
            log.clear();
            nothing ? slot.storeNothing(*store) : slot.storeSample(*store);
            QStringList expected { slot.signal };
            if (slot.name == "account" || slot.name == "configurations") {
                expected << "availableConfigurationsListModelChanged";
            }
            EXPECT_EQ(log, expected) << qPrintable(slot.name);
        }
    }
}

TEST_F(SettingsManagerTest, AvailableConfigurationsFollowAccountAndListInSignalOrder)
{
    auto store = open();
    // The derived list is absent until both an account and a configuration list are stored.
    EXPECT_FALSE(store->fetchAvailableConfigurationsListModel());
    store->storeConfigurationListModel(SampleRecords::configurations());
    EXPECT_FALSE(store->fetchAvailableConfigurationsListModel()) << "no account yet";

    std::optional<AvailableConfigurationsListModel> duringAccountSignal;
    std::optional<AvailableConfigurationsListModel> duringDerivedSignal;
    // Each receiver records what a fetch returns while its signal is being delivered.
    auto const first = QObject::connect(store.get(), &SettingsManager::accountModelChanged, store.get(),
        [&] { duringAccountSignal = store->fetchAvailableConfigurationsListModel(); });
    auto const second = QObject::connect(store.get(), &SettingsManager::availableConfigurationsListModelChanged,
        store.get(), [&] { duringDerivedSignal = store->fetchAvailableConfigurationsListModel(); });
    store->storeAccountModel(SampleRecords::account());
    // The derived value is recomputed only after `accountModelChanged` has been delivered, and
    // before its own signal fires.
    EXPECT_FALSE(duringAccountSignal) << "a receiver of the first signal still sees the old derived value";
    ASSERT_TRUE(duringDerivedSignal);
    // From the sample configurations, only the OpenVPN one remains in the derived list.
    EXPECT_EQ(duringDerivedSignal->configurations,
        std::vector<ConfigurationModel> { SampleRecords::openVPNConfiguration("cfg-openvpn") })
        << "IKEv2 configurations are never offered";
    // Disconnect so the stores below do not write into optionals that are no longer checked.
    QObject::disconnect(first);
    QObject::disconnect(second);

    // An empty configuration list, or removing the account, makes the derived list absent again.
    store->storeConfigurationListModel(std::vector<ConfigurationModel>());
    EXPECT_FALSE(store->fetchAvailableConfigurationsListModel());
    store->storeConfigurationListModel(SampleRecords::configurations());
    EXPECT_TRUE(store->fetchAvailableConfigurationsListModel());
    store->storeAccountModel(std::nullopt);
    EXPECT_FALSE(store->fetchAvailableConfigurationsListModel());
}

TEST_F(SettingsManagerTest, RawAccessorsAndPrefixRemoval)
{
    auto store = open();
    store->setString("settings/configuration", "a");
    store->setString("settings/connected_configuration", "b");
    store->setString("settings/configuration/child", "c");
    store->setBool("flag", true);
    store->setInt("number", 42);
    QDateTime const date(QDate(2024, 3, 1), QTime(14, 5, 9));
    store->setDateTime("date", date);

    EXPECT_TRUE(store->getBool("flag"));
    EXPECT_EQ(store->getInt("number"), 42);
    EXPECT_EQ(store->getDateTime("date"), date);
    EXPECT_FALSE(store->getDateTime("missing").isValid());
    EXPECT_FALSE(store->getVariant("missing").isValid());

    // Removal covers the key and the keys under it. A sibling whose name only resembles it is
    // kept.
    store->removeKeys("settings/configuration");
    EXPECT_FALSE(store->hasKey("settings/configuration"));
    EXPECT_FALSE(store->hasKey("settings/configuration/child"));
    EXPECT_EQ(store->getString("settings/connected_configuration"), "b");
}

// Every store is announced, a failed one too: listeners re-read the slot and find the kept record.
TEST_F(SettingsManagerTest, FailedEncryptionKeepsTheStoredRecordAndStillAnnouncesTheStore)
{
    using namespace SampleRecords;
    // Encryption succeeds until `failing` is set, so the setup stores below write normally.
    FailingEncryptionStore store(path);
    store.storeAccountModel(account());
    store.storeConfigurationListModel(configurations());
    auto const available = store.fetchAvailableConfigurationsListModel();
    ASSERT_TRUE(available.has_value());
    // Raw stored bytes, compared later to show the failed store left them untouched.
    QByteArray const storedValue = store.getByteArray(SettingsManager::_configurationsModelKey);

    QStringList fired;
    logSignals(store, fired);
    store.failing = true;
    store.storeConfigurationListModel(std::vector<ConfigurationModel> { openVPNConfiguration("other") });
    store.storeSettingsModel(settings());

    // Failed stores still fire their signals, including the derived one, in the usual order.
    EXPECT_EQ(fired,
        (QStringList {
            "configurationListModelChanged", "availableConfigurationsListModelChanged", "settingsModelChanged" }));
    EXPECT_EQ(store.getByteArray(SettingsManager::_configurationsModelKey), storedValue);
    // The cached record stays the old one, so listeners that fetch again see what is still on
    // disk.
    EXPECT_EQ(store.fetchConfigurationListModel(), configurations());
    EXPECT_EQ(store.fetchAvailableConfigurationsListModel(), available);
    // The settings slot had never been stored, so the failed store leaves it absent.
    EXPECT_FALSE(store.hasKey(SettingsManager::_settingsModelKey));
    EXPECT_FALSE(store.fetchSettingsModel().has_value());
    // Removing needs no encryption and still works.
    fired.clear();
    store.storeAccountModel(std::nullopt);
    EXPECT_EQ(fired.first(), QStringLiteral("accountModelChanged"));
    // Fresh managers show that the removal reached the file while the configuration list did not
    // change.
    EXPECT_FALSE(open()->fetchAccountModel().has_value());
    EXPECT_EQ(open()->fetchConfigurationListModel(), configurations());
}
