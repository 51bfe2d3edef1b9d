/*
 * Checks VPNModule over a fixture where the client talks to a scripted service. Availability needs
 * the link to be up and a configuration the module can connect to. Client status changes become
 * vpnNotification texts plus per-status signals carrying the configuration's display name.
 * Sign-out sends VPN_DISCONNECT only while connected, then VPN_LOGOUT. Client errors and the
 * invalid-account event are relayed. The module is built after the fixture with its client and
 * destroyed before it.
 */
#include "PipelineFixture.h"
#include "app/modules/VPNModule.h"

#include <QSignalSpy>

namespace {

class VPNModuleTest : public PipelineFixture
{
protected:
    void SetUp() override
    {
        PipelineFixture::SetUp();
        module = std::make_unique<VPNModule>(network, settings.get(), client.get());
    }

    void TearDown() override
    {
        module.reset();
        PipelineFixture::TearDown();
    }

    // Returns each notification's text in order, and checks along the way that every one's first
    // argument is true.
    QStringList notifications(const QSignalSpy& spy) const
    {
        QStringList texts;
        for (const QList<QVariant>& arguments : spy) {
            EXPECT_TRUE(arguments.at(0).toBool());
            texts.append(arguments.at(1).toString());
        }
        return texts;
    }

    std::unique_ptr<VPNModule> module;
};

TEST_F(VPNModuleTest, AvailableOnceTheLinkIsUpAndAConfigurationIsUsable)
{
    QSignalSpy available(module.get(), &VPNModule::isVPNAvailableChanged);
    QSignalSpy notification(module.get(), &VPNModule::vpnNotification);
    ASSERT_TRUE(service->waitForClient());
    // The first notification, "Not running", arrives once the client reaches the service.
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return notification.count() == 1; }));
    EXPECT_EQ(notifications(notification), QStringList({ "Not running" }));
    EXPECT_FALSE(module->getIsVPNAvailable());
    // Availability stays false here, so nothing is announced.
    EXPECT_EQ(available.count(), 0);

    storeConnectableSetup();
    // Storing a connectable setup makes the module available synchronously, with one change
    // signal.
    EXPECT_TRUE(module->getIsVPNAvailable());
    EXPECT_FALSE(module->getIsVPNConnected());
    EXPECT_EQ(available.count(), 1);

    // A selection that is not available still leaves the first configuration to connect to.
    settings->storeSettingsModel(SettingsModel::create("gone", std::nullopt, false, std::nullopt));
    // The selection names a configuration that does not exist, yet the module stays available and
    // emits nothing because the value did not change.
    EXPECT_TRUE(module->getIsVPNAvailable());
    EXPECT_EQ(available.count(), 1);

    settings->storeConfigurationListModel(std::nullopt);
    EXPECT_FALSE(module->getIsVPNAvailable());
    // With no configurations left the module becomes unavailable, giving the second change.
    EXPECT_EQ(available.count(), 2);
}

TEST_F(VPNModuleTest, AnnouncesEachStatusChangeOnceWithTheConfigurationName)
{
    storeConnectableSetup();
    QSignalSpy notification(module.get(), &VPNModule::vpnNotification);
    QSignalSpy connecting(module.get(), &VPNModule::vpnConnecting);
    QSignalSpy connected(module.get(), &VPNModule::vpnConnected);
    QSignalSpy disconnecting(module.get(), &VPNModule::vpnDisconnecting);
    QSignalSpy disconnected(module.get(), &VPNModule::vpnDisconnected);
    QSignalSpy isConnected(module.get(), &VPNModule::isVPNConnectedChanged);

    ASSERT_TRUE(connectThroughTheService());
    EXPECT_TRUE(module->getIsVPNConnected());
    module->disconnectFromVPN();
    ASSERT_TRUE(service->waitForCommand(QStringLiteral("VPN_DISCONNECT")));
    service->disconnected();
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Idle; }));

    // The initial idle status and the final one both read "Not running". The three in between name
    // the configuration as "Server cfg-1".
    EXPECT_EQ(notifications(notification),
        QStringList({ "Not running", "Connecting to Server cfg-1", "Connected to Server cfg-1",
            "Disconnecting from Server cfg-1", "Not running" }));
    ASSERT_EQ(connecting.count(), 1);
    EXPECT_EQ(connecting.at(0).at(0).toString(), QStringLiteral("Server cfg-1"));
    ASSERT_EQ(connected.count(), 1);
    EXPECT_EQ(connected.at(0).at(0).toString(), QStringLiteral("Server cfg-1"));
    EXPECT_EQ(disconnecting.count(), 1);
    // There are two disconnected signals, one per "Not running" notification, including the
    // initial one.
    EXPECT_EQ(disconnected.count(), 2);
    // The connected flag changes twice: once to true and once back to false.
    EXPECT_EQ(isConnected.count(), 2);
    EXPECT_FALSE(module->getIsVPNConnected());
}

TEST_F(VPNModuleTest, LinkDroppingWhileConnectedIsNotRunningAndBothFlagsChange)
{
    storeConnectableSetup();
    ASSERT_TRUE(connectThroughTheService());
    module->onUserLoggedIn();
    ASSERT_TRUE(module->getIsVPNAvailable());
    ASSERT_TRUE(module->getIsVPNConnected());

    QSignalSpy notification(module.get(), &VPNModule::vpnNotification);
    QSignalSpy disconnected(module.get(), &VPNModule::vpnDisconnected);
    QSignalSpy available(module.get(), &VPNModule::isVPNAvailableChanged);
    QSignalSpy isConnected(module.get(), &VPNModule::isVPNConnectedChanged);
    // Destroying the service drops the link, and the client goes to Unavailable.
    service.reset();
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Unavailable; }));

    // Losing the link while connected gives one "Not running", and flips availability and the
    // connected flag once each.
    EXPECT_EQ(notifications(notification), QStringList({ "Not running" }));
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_EQ(available.count(), 1);
    EXPECT_EQ(isConnected.count(), 1);
    EXPECT_FALSE(module->getIsVPNAvailable());
    EXPECT_FALSE(module->getIsVPNConnected());
}

TEST_F(VPNModuleTest, SignOutWhileConnectedDisconnectsThenLogsTheServiceOut)
{
    storeConnectableSetup();
    ASSERT_TRUE(connectThroughTheService());
    // Clears the commands recorded while connecting, so only those sent by sign-out are compared.
    service->commands.clear();

    module->onUserLoggedOut();
    ASSERT_TRUE(service->waitForCommand(QStringLiteral("VPN_LOGOUT")));
    // The disconnect is sent before the logout.
    EXPECT_EQ(service->commands, QStringList({ "VPN_DISCONNECT", "VPN_LOGOUT" }));
}

TEST_F(VPNModuleTest, SignOutWhileIdleOnlyLogsTheServiceOut)
{
    storeConnectableSetup();
    ASSERT_TRUE(service->waitForClient());
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Idle; }));

    module->onUserLoggedOut();
    ASSERT_TRUE(service->waitForCommand(QStringLiteral("VPN_LOGOUT")));
    // While idle, sign-out sends no disconnect.
    EXPECT_EQ(service->commands, QStringList({ "VPN_LOGOUT" }));
}

TEST_F(VPNModuleTest, RelaysErrorsAndTheForcedLogout)
{
    QSignalSpy error(module.get(), &VPNModule::vpnError);
    QSignalSpy custom(module.get(), &VPNModule::vpnCustomError);
    QSignalSpy forceLogout(module.get(), &VPNModule::forceLogout);

    module->connectToVPN();
    // With nothing stored, connectToVPN reports the missing configuration synchronously.
    ASSERT_EQ(error.count(), 1);
    EXPECT_EQ(error.at(0).at(0).toString(), QStringLiteral("There is no active VPN configuration"));

    emit client->showCustomError(QStringLiteral("Title"), QStringLiteral("Message"), { QStringLiteral("Open") },
        { QStringLiteral("https://example.invalid") });
    ASSERT_EQ(custom.count(), 1);
    // The custom error is relayed with its arguments in place, the third being the button labels.
    EXPECT_EQ(custom.at(0).at(2).toStringList(), QStringList({ "Open" }));
    emit client->accountIsInvalid();
    // The client's invalid-account event becomes one forceLogout.
    EXPECT_EQ(forceLogout.count(), 1);
}

TEST_F(VPNModuleTest, ConnectedTimeAndAddressAreNeverShown)
{
    // Connected time and address are disabled, and both read as empty strings.
    EXPECT_FALSE(module->getIsConnectedTimeEnabled());
    EXPECT_FALSE(module->getIsConnectedAddressEnabled());
    EXPECT_EQ(module->getConnectedTime(), QString());
    EXPECT_EQ(module->getConnectedAddress(), QString());
}

} // namespace
