// The bottom layer over a real service connection and a stand-in service in the test process: the
// commands it sends, its status machine and the texts each event produces.
#include "LayerTrace.h"
#include "LinkTestSupport.h"
#include "ServiceStandIn.h"
#include "store/SettingsManager.h"
#include "vpn/DaemonConnection.h"
#include "vpn/DaemonVPNLayer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace LinkTestSupport;

namespace {

// An OpenVPN configuration with an inline profile and "CA" as its CA text. The connect test
// expects the profile sent to the service to end with that CA in a ca block.
ConfigurationModel openVPN(std::string const& uid, std::string const& name)
{
    return ConfigurationModel(uid, name, "NL", ConfigurationFlags::None, {},
        ConfigurationOpenVPNModel("client\nremote vpn.example.invalid 1194\n", std::string("CA"), std::nullopt,
            std::nullopt, std::string("vpn-user"), std::string("vpn-pass"), ConfigurationOpenVPNFlags::None));
}

// An IKEv2 configuration, which this layer refuses.
ConfigurationModel ikev2()
{
    return ConfigurationModel("cfg-ikev2", "Tokyo", "JP", ConfigurationFlags::None, {},
        ConfigurationIKEv2Model("ikev2.example.invalid", std::nullopt, std::nullopt, std::nullopt, {}));
}

// The one account used for every connect.
AccountModel const account { AccountFreeModel() };

class DaemonVPNLayerTest : public ::testing::Test
{
protected:
    // Each test gets settings in a fresh temporary folder, a connection on its unique suffix and
    // the layer on both, all parented to owner. No service runs yet, so the layer starts in
    // Unknown.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = new SettingsManager(folder.filePath("Lumatrel.conf"), &owner);
        connection = new DaemonConnection(suffix, &owner);
        layer = new DaemonVPNLayer(connection, settings, &owner);
        trace = std::make_unique<LayerTrace>(layer);
    }

    // Starting the service lets the link come up, which moves the layer to Idle. The lines emitted
    // on the way are dropped.
    void startService()
    {
        service = std::make_unique<ServiceStandIn>(suffix);
        ASSERT_TRUE(waitFor([&] { return layer->getStatus() == BaseVPNLayer::Idle; }, 10000));
        trace->take();
    }

    // Connects and lets the stand-in confirm it; the trace and the commands start empty afterwards.
    void connectAndConfirm(std::string const& uid = "cfg-1", std::string const& name = "Amsterdam")
    {
        // Two commands are awaited: the connect and the kill switch command sent with it.
        layer->connectToVPN(account, openVPN(uid, name));
        ASSERT_TRUE(service->waitForCommands(2));
        service->endpoint->sendVPNConnected(QString::fromStdString(uid));
        ASSERT_TRUE(waitFor([&] { return layer->getStatus() == BaseVPNLayer::Connected; }));
        trace->take();
        service->take();
    }

    // Sends one notification for cfg-1 through the test endpoint using the given member function
    // pointer, then waits until the layer's status becomes the given one.
    void notify(void (DaemonEndpoint::*send)(QString const&), BaseVPNLayer::Status until)
    {
        (service->endpoint.get()->*send)(QStringLiteral("cfg-1"));
        ASSERT_TRUE(waitFor([&] { return layer->getStatus() == until; }));
    }

    QTemporaryDir folder;
    QString const suffix = uniqueSuffix();
    QObject owner;
    SettingsManager* settings = nullptr;
    DaemonConnection* connection = nullptr;
    DaemonVPNLayer* layer = nullptr;
    std::unique_ptr<LayerTrace> trace;
    std::unique_ptr<ServiceStandIn> service;
};

TEST_F(DaemonVPNLayerTest, WithoutTheServiceEveryCallIsRefused)
{
    // With no link the layer is Unknown, with an empty uid and name.
    EXPECT_EQ(layer->getStatus(), BaseVPNLayer::Unknown);
    EXPECT_EQ(layer->getUid(), QString());
    EXPECT_EQ(layer->getName(), QString());
    layer->connectToVPN(account, openVPN("cfg-1", "Amsterdam"));
    layer->disconnectFromVPN();
    // Both calls are refused during the call itself, one line each, and the status and name stay
    // unchanged.
    EXPECT_EQ(trace->take(),
        QStringList({ "error Cannot connect to the local service", "error Cannot connect to the local service" }));
    EXPECT_EQ(layer->getStatus(), BaseVPNLayer::Unknown);
    EXPECT_EQ(layer->getName(), QString());
}

TEST_F(DaemonVPNLayerTest, ConnectSendsTheRecordAndTheKillSwitchSetting)
{
    startService();
    layer->connectToVPN(account, openVPN("cfg-1", "Amsterdam"));
    // The message and the status are emitted during the call, message first.
    EXPECT_EQ(trace->take(), QStringList({ "message Connecting to Amsterdam", "status Connecting" }));
    ASSERT_TRUE(service->waitForCommands(2));
    EXPECT_EQ(service->take(),
        QStringList({ "VPN_CONNECT cfg-1 Amsterdam user=vpn-user password=vpn-pass", "VPN_DISABLE_KILL_SWITCH" }));
    // The profile sent is the configuration's text with the CA appended between ca tags.
    EXPECT_EQ(service->profiles.value(0), "client\nremote vpn.example.invalid 1194\n<ca>\nCA\n</ca>\n");
    EXPECT_EQ(layer->getUid(), "cfg-1");

    // Connecting, connected, and a second connect is refused without a command.
    service->endpoint->sendVPNConnected("cfg-1");
    ASSERT_TRUE(waitFor([&] { return layer->getStatus() == BaseVPNLayer::Connected; }));
    // A second connect while connected yields only an error. No command is sent, and the name
    // stays Amsterdam.
    layer->connectToVPN(account, openVPN("cfg-2", "Berlin"));
    EXPECT_EQ(trace->take(),
        QStringList({ "state Connected to Amsterdam", "status Connected", "error Already connected to VPN" }));
    EXPECT_EQ(layer->getName(), "Amsterdam");

    // The service's texts and figures pass up unchanged.
    service->endpoint->sendVPNMessage("cfg-1", "Handshake");
    service->endpoint->sendVPNError("cfg-1", "AUTH_FAILED", true);
    service->endpoint->sendVPNStatistics("cfg-1", 10, 20);
    ASSERT_TRUE(waitFor([&] { return trace->lines.size() == 3; }));
    // The service's message, auth error and statistics pass up unchanged, in order.
    EXPECT_EQ(trace->take(), QStringList({ "message Handshake", "vpnError AUTH_FAILED (auth)", "statistics 10 20" }));

    layer->disconnectFromVPN();
    EXPECT_EQ(trace->take(), QStringList({ "status Disconnecting" }));
    ASSERT_TRUE(service->waitForCommands(1));
    EXPECT_EQ(service->take(), QStringList({ "VPN_DISCONNECT" }));
    // The disconnecting notice changes nothing while the layer is already Disconnecting, so only
    // the disconnected text and Idle follow.
    notify(&DaemonEndpoint::sendVPNDisconnecting, BaseVPNLayer::Disconnecting);
    notify(&DaemonEndpoint::sendVPNDisconnected, BaseVPNLayer::Idle);
    EXPECT_EQ(trace->take(), QStringList({ "state Disconnected from Amsterdam", "status Idle" }));
}

TEST_F(DaemonVPNLayerTest, TheKillSwitchSettingChoosesTheCommand)
{
    startService();
    // With the kill switch stored as on, the connect is followed by the enable command.
    settings->storeSettingsModel(SettingsModel::create(std::nullopt, std::nullopt, true, std::nullopt));
    layer->connectToVPN(account, openVPN("cfg-1", "Amsterdam"));
    ASSERT_TRUE(service->waitForCommands(2));
    EXPECT_EQ(service->take(),
        QStringList({ "VPN_CONNECT cfg-1 Amsterdam user=vpn-user password=vpn-pass", "VPN_ENABLE_KILL_SWITCH" }));
}

TEST_F(DaemonVPNLayerTest, SettingChangesSendTheKillSwitchOnlyOnceARecordExists)
{
    startService();
    // A stored kill switch change sends nothing while the layer has no record of a connect yet.
    settings->storeSettingsModel(SettingsModel::create(std::string("cfg-1"), std::nullopt, true, std::nullopt));
    QTest::qWait(100);
    EXPECT_EQ(service->take(), QStringList());

    layer->connectToVPN(account, openVPN("cfg-1", "Amsterdam"));
    // A disconnected notice takes the layer from Connecting straight to Idle; the record of cfg-1
    // remains.
    notify(&DaemonEndpoint::sendVPNDisconnected, BaseVPNLayer::Idle);
    ASSERT_TRUE(service->waitForCommands(2));
    service->take();

    // Each change sends one command, also while idle; no settings at all means off.
    settings->storeSettingsModel(SettingsModel::create(std::string("cfg-2"), std::nullopt, true, std::nullopt));
    settings->storeSettingsModel(SettingsModel::create(std::string("cfg-2"), std::nullopt, false, std::nullopt));
    // Clearing the settings counts as off, so it sends the disable command again.
    settings->storeSettingsModel(std::nullopt);
    ASSERT_TRUE(service->waitForCommands(3));
    EXPECT_EQ(service->take(),
        QStringList({ "VPN_ENABLE_KILL_SWITCH", "VPN_DISABLE_KILL_SWITCH", "VPN_DISABLE_KILL_SWITCH" }));

    // Without the link the command is refused, which reports the link as down.
    service.reset();
    // After the link drops the layer is Unknown. The next setting change tries to send, and is
    // refused during the store call.
    ASSERT_TRUE(waitFor([&] { return layer->getStatus() == BaseVPNLayer::Unknown; }));
    trace->take();
    settings->storeSettingsModel(SettingsModel::create(std::string("cfg-3"), std::nullopt, true, std::nullopt));
    EXPECT_EQ(trace->take(), QStringList({ "error Cannot connect to the local service" }));
}

TEST_F(DaemonVPNLayerTest, AnIKEv2ConfigurationIsRefusedAndTheEarlierRecordStays)
{
    startService();
    layer->connectToVPN(account, openVPN("cfg-1", "Amsterdam"));
    notify(&DaemonEndpoint::sendVPNDisconnected, BaseVPNLayer::Idle);
    ASSERT_TRUE(service->waitForCommands(2));
    trace->take();
    service->take();

    // The IKEv2 connect is refused with an error: the status stays Idle, the uid stays cfg-1, and
    // no command is sent.
    layer->connectToVPN(account, ikev2());
    EXPECT_EQ(trace->take(), QStringList({ "error Configuration requires subscription" }));
    EXPECT_EQ(layer->getStatus(), BaseVPNLayer::Idle);
    EXPECT_EQ(layer->getUid(), "cfg-1");
    QTest::qWait(100);
    EXPECT_EQ(service->commands, QStringList());
}

TEST_F(DaemonVPNLayerTest, DisconnectWhileConnectingCancels)
{
    startService();
    layer->connectToVPN(account, openVPN("cfg-1", "Amsterdam"));
    trace->take();
    layer->disconnectFromVPN();
    // A disconnect during Connecting gives Cancelling. The service receives the connect, the kill
    // switch command and then the disconnect.
    EXPECT_EQ(trace->take(), QStringList({ "status Cancelling" }));
    ASSERT_TRUE(service->waitForCommands(3));
    EXPECT_EQ(service->take().last(), "VPN_DISCONNECT");

    // The disconnecting notice adds nothing while the layer is Cancelling; only the cancelled text
    // and Idle follow the final notice.
    service->endpoint->sendVPNDisconnecting("cfg-1");
    notify(&DaemonEndpoint::sendVPNDisconnected, BaseVPNLayer::Idle);
    EXPECT_EQ(trace->take(), QStringList({ "state Cancelled connecting to Amsterdam", "status Idle" }));
}

// A tunnel that comes up after the user asked to stop is not connected: the service's own disconnect
// notifications follow, and nothing may count it as connected meanwhile.
TEST_F(DaemonVPNLayerTest, ConnectedWhileStoppingChangesNothing)
{
    startService();
    layer->connectToVPN(account, openVPN("cfg-1", "Amsterdam"));
    layer->disconnectFromVPN();
    // The connected notice arrives after the stop and must not produce a Connected status or text.
    service->endpoint->sendVPNConnected("cfg-1");
    notify(&DaemonEndpoint::sendVPNDisconnected, BaseVPNLayer::Idle);
    EXPECT_EQ(trace->take(),
        QStringList({ "message Connecting to Amsterdam", "status Connecting", "status Cancelling",
            "state Cancelled connecting to Amsterdam", "status Idle" }));

    connectAndConfirm();
    layer->disconnectFromVPN();
    // The same late connected notice while Disconnecting is ignored too.
    service->endpoint->sendVPNConnected("cfg-1");
    notify(&DaemonEndpoint::sendVPNDisconnected, BaseVPNLayer::Idle);
    EXPECT_EQ(
        trace->take(), QStringList({ "status Disconnecting", "state Disconnected from Amsterdam", "status Idle" }));
}

TEST_F(DaemonVPNLayerTest, DisconnectingNoticeOnlyWhereItChangesSomething)
{
    startService();
    // Idle: nothing at all, and a disconnect is no command.
    layer->disconnectFromVPN();
    service->endpoint->sendVPNDisconnecting("cfg-1");
    QTest::qWait(100);
    EXPECT_EQ(trace->take(), QStringList());
    EXPECT_EQ(service->commands, QStringList());

    // Connected: the service announces the end on its own.
    connectAndConfirm();
    // The service's own disconnecting notice while connected yields a message and the
    // Disconnecting status.
    notify(&DaemonEndpoint::sendVPNDisconnecting, BaseVPNLayer::Disconnecting);
    EXPECT_EQ(trace->take(), QStringList({ "message Disconnecting from Amsterdam", "status Disconnecting" }));
    // A second disconnect while disconnecting still sends the command.
    layer->disconnectFromVPN();
    ASSERT_TRUE(service->waitForCommands(1));
    EXPECT_EQ(service->take(), QStringList({ "VPN_DISCONNECT" }));
}

TEST_F(DaemonVPNLayerTest, DisconnectedWhileIdleNamesTheLastRecord)
{
    startService();
    // With no earlier connect, a disconnected notice still emits the state text, with an empty
    // name.
    notify(&DaemonEndpoint::sendVPNDisconnected, BaseVPNLayer::Idle);
    ASSERT_TRUE(waitFor([&] { return !trace->lines.isEmpty(); }));
    EXPECT_EQ(trace->take(), QStringList({ "state Disconnected from " }));
}

TEST_F(DaemonVPNLayerTest, ALinkDropWhileConnectedIsUnknownAtOnce)
{
    startService();
    connectAndConfirm();
    // Dropping the link while connected makes the status Unknown first, before both error texts.
    service.reset();
    ASSERT_TRUE(waitFor([&] { return trace->lines.contains("error The local service closed the connection"); }));
    EXPECT_EQ(trace->take(),
        QStringList({ "status Unknown", "error Cannot connect to the local service",
            "error The local service closed the connection" }));
}

} // namespace
