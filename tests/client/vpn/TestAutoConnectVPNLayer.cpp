// The auto-connect layer: remembers the connected configuration in the user's settings and
// reconnects to it once after a start.
#include "LayerTrace.h"
#include "RecordingVPNLayer.h"
#include "store/SettingsManager.h"
#include "vpn/AutoConnectVPNLayer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

ConfigurationModel configuration(std::string const& uid)
{
    return ConfigurationModel(uid, "Name " + uid, "NL", ConfigurationFlags::ShowMember, {},
        ConfigurationOpenVPNModel(
            "client\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}));
}

AccountModel const account { AccountLoginBasicModel("login", "password") };

using TimePoint = SettingsModel::TimePoint;
TimePoint const signInDate = TimePoint(std::chrono::seconds(1772366400));

class AutoConnectTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // A fresh run of the application over the same settings file.
    void start(BaseVPNLayer::Status initial = BaseVPNLayer::Unknown)
    {
        // Replacing the owner deletes the previous run's settings manager and layers, its Qt
        // children, before the new manager below opens the same settings file, so each start reads
        // only what earlier runs stored.
        owner = std::make_unique<QObject>();
        settings = new SettingsManager(folder.filePath("Lumatrel.conf"), owner.get());
        bottom = new RecordingVPNLayer(owner.get());
        // Set before the layer is built, so the layer finds this status already in place; an
        // initial Idle makes it connect at once.
        bottom->status = initial;
        layer = new AutoConnectVPNLayer(settings, bottom, owner.get());
    }

    void storeRemembered(std::optional<std::string> const& remembered)
    {
        // Stores a complete model so tests can compare the whole model afterwards and see that
        // only the remembered uid changed; for example, a later disconnect should leave this same
        // model with the remembered uid set to nullopt.
        settings->storeSettingsModel(SettingsModel::create(std::string("selected"), remembered, true, signInDate));
    }

    QTemporaryDir folder;
    std::unique_ptr<QObject> owner;
    SettingsManager* settings = nullptr;
    RecordingVPNLayer* bottom = nullptr;
    AutoConnectVPNLayer* layer = nullptr;
};

TEST_F(AutoConnectTest, ReconnectsOnceWhenTheLinkIsReady)
{
    // The first run only writes the settings that the second run reads.
    start();
    settings->storeAccountModel(account);
    settings->storeConfigurationListModel(std::vector { configuration("cfg-1"), configuration("cfg-2") });
    storeRemembered(std::string("cfg-2"));

    start();
    // Unknown is not ready, so the remembered configuration is not connected yet.
    EXPECT_EQ(bottom->calls, QStringList());
    bottom->setStatus(BaseVPNLayer::Idle);
    // The first Idle connects the remembered uid with the stored account.
    EXPECT_EQ(bottom->calls, QStringList({ "connect cfg-2" }));
    ASSERT_EQ(bottom->accounts.size(), 1u);
    EXPECT_EQ(bottom->accounts[0], account);
    EXPECT_EQ(layer->getUid(), "cfg-2");

    // The attempt failed below: later idles start nothing.
    bottom->setStatus(BaseVPNLayer::Connecting);
    // The one attempt is spent, so Idle after Connecting or after Unknown starts nothing more.
    bottom->setStatus(BaseVPNLayer::Idle);
    bottom->setStatus(BaseVPNLayer::Unknown);
    bottom->setStatus(BaseVPNLayer::Idle);
    EXPECT_EQ(bottom->calls, QStringList({ "connect cfg-2" }));
}

TEST_F(AutoConnectTest, ALinkAlreadyUpAtConstructionConnectsAtOnce)
{
    start();
    settings->storeAccountModel(account);
    settings->storeConfigurationListModel(std::vector { configuration("cfg-1") });
    storeRemembered(std::string("cfg-1"));

    // With the link already Idle at construction, the connect happens without any status change.
    start(BaseVPNLayer::Idle);
    EXPECT_EQ(bottom->calls, QStringList({ "connect cfg-1" }));
}

TEST_F(AutoConnectTest, AMissingPieceKeepsTheAttemptForTheNextIdle)
{
    start();
    settings->storeConfigurationListModel(std::vector { configuration("cfg-1") });
    storeRemembered(std::string("cfg-1"));

    start();
    // No account yet.
    bottom->setStatus(BaseVPNLayer::Idle);
    EXPECT_EQ(bottom->calls, QStringList());

    settings->storeAccountModel(account);
    // Going through Unknown to a fresh Idle lets the kept attempt run now that the account is
    // stored.
    bottom->setStatus(BaseVPNLayer::Unknown);
    bottom->setStatus(BaseVPNLayer::Idle);
    EXPECT_EQ(bottom->calls, QStringList({ "connect cfg-1" }));
}

TEST_F(AutoConnectTest, NothingToReconnectTo)
{
    // Nothing remembered, a uid not in the stored list, no list at all.
    for (auto const& remembered : { std::optional<std::string>(), std::optional<std::string>("cfg-9") }) {
        start();
        settings->storeAccountModel(account);
        settings->storeConfigurationListModel(std::vector { configuration("cfg-1") });
        storeRemembered(remembered);
        start();
        bottom->setStatus(BaseVPNLayer::Idle);
        EXPECT_EQ(bottom->calls, QStringList());
    }
    start();
    // Here the list itself is absent, while the remembered uid is otherwise valid.
    settings->storeConfigurationListModel(std::nullopt);
    storeRemembered(std::string("cfg-1"));
    start();
    bottom->setStatus(BaseVPNLayer::Idle);
    EXPECT_EQ(bottom->calls, QStringList());
}

TEST_F(AutoConnectTest, ConnectedRemembersTheConfigurationAndKeepsTheSelection)
{
    start();
    // Other fields are stored too, so the check below shows that the selection, the flag and the
    // date survive.
    storeRemembered(std::nullopt);
    bottom->setStatus(BaseVPNLayer::Idle);
    layer->connectToVPN(account, configuration("cfg-7"));
    // The trace starts after the connect, so it records only what Connected brings up.
    LayerTrace trace(layer);
    bottom->setStatus(BaseVPNLayer::Connected);
    EXPECT_EQ(trace.take(), QStringList({ "status Connected" }));
    // Only the remembered uid changes, from nullopt to cfg-7, and "selected" stays.
    EXPECT_EQ(settings->fetchSettingsModel(),
        SettingsModel::create(std::string("selected"), std::string("cfg-7"), true, signInDate));

    // Without any stored settings, only the remembered uid is written.
    start();
    settings->storeSettingsModel(std::nullopt);
    layer->connectToVPN(account, configuration("cfg-8"));
    bottom->setStatus(BaseVPNLayer::Connected);
    // With nothing stored, the model is built from defaults: no selection, false, no date, and the
    // remembered uid.
    EXPECT_EQ(
        settings->fetchSettingsModel(), SettingsModel::create(std::nullopt, std::string("cfg-8"), false, std::nullopt));
    // Connected ends the one automatic attempt of this run.
    settings->storeAccountModel(account);
    settings->storeConfigurationListModel(std::vector { configuration("cfg-8") });
    // Everything an automatic connect needs is now present, yet the only call is still the manual
    // connect above.
    bottom->setStatus(BaseVPNLayer::Idle);
    EXPECT_EQ(bottom->calls, QStringList({ "connect cfg-8" }));
}

TEST_F(AutoConnectTest, TheUsersDisconnectForgetsBeforeItPassesDown)
{
    start();
    settings->storeAccountModel(account);
    settings->storeConfigurationListModel(std::vector { configuration("cfg-1") });
    storeRemembered(std::string("cfg-1"));

    std::optional<SettingsModel> whenPassedDown;
    // The snapshot is taken when the call reaches the layer below, which shows the order of the
    // two steps.
    bottom->onDisconnect = [&] { whenPassedDown = settings->fetchSettingsModel(); };
    layer->disconnectFromVPN();
    EXPECT_EQ(bottom->calls, QStringList({ "disconnect" }));
    // The remembered uid is already cleared at that moment, while the other fields are unchanged.
    EXPECT_EQ(whenPassedDown, SettingsModel::create(std::string("selected"), std::nullopt, true, signInDate));

    start();
    // The next run finds nothing remembered and stays quiet.
    bottom->setStatus(BaseVPNLayer::Idle);
    EXPECT_EQ(bottom->calls, QStringList());
}

TEST_F(AutoConnectTest, ADisconnectWithoutSettingsStoresNothing)
{
    start();
    QSignalSpy changed(settings, &SettingsManager::settingsModelChanged);
    layer->disconnectFromVPN();
    // With no settings stored, the disconnect writes no model and emits no change signal, but it
    // is still passed down.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(bottom->calls, QStringList({ "disconnect" }));
    EXPECT_FALSE(settings->fetchSettingsModel());
}

} // namespace
