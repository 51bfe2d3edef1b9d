// The whole session chain as the service builds it (bridge, server-address finder, disconnect on
// error, sticky reconnect, filter, driver) over a scripted library client: what the client side
// hears, on the main thread, for a session, a failed start, and a reconnect after a drop.
#include "ChainRecorder.h"
#include "DisconnectOnErrorHandler.h"
#include "NotificationsFilterHandler.h"
#include "OpenVPNManager.h"
#include "QtDaemonHandler.h"
#include "ScriptedOpenVPNClient.h"
#include "ServerIPAddressHandler.h"
#include "StickyConnectHandler.h"

#include <QRegularExpression>
#include <QTest>
#include <future>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

std::string const profile = "client\ndev tun\nremote vpn.example.net 1194 udp\n";

class SessionChain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto bridge = std::make_shared<QtDaemonHandler>();
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnConnecting, &receiver, [this] { heard << "connecting"; });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnConnected, &receiver, [this] { heard << "connected"; });
        QObject::connect(
            bridge.get(), &QtDaemonHandler::vpnDisconnecting, &receiver, [this] { heard << "disconnecting"; });
        QObject::connect(
            bridge.get(), &QtDaemonHandler::vpnDisconnected, &receiver, [this] { heard << "disconnected"; });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnMessage, &receiver,
            [this](QString, VPNNotification code, QString) { heard << QStringLiteral("message %1").arg(int(code)); });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnError, &receiver,
            [this](QString, VPNNotification code, QString) { heard << QStringLiteral("error %1").arg(int(code)); });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnInformation, &receiver,
            [this](QString, QString ip) { heard << "address " + ip; });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnStatistics, &receiver,
            [this](QString, qulonglong received, qulonglong sent) {
                heard << QStringLiteral("traffic %1 %2").arg(received).arg(sent);
            });

        engine->registerHandler(bridge);
        engine->registerHandler(std::make_shared<ServerIPAddressHandler>(
            [bridge](std::string const& address) { bridge->handleVPNServerIP(address); }));
        engine->registerHandler(std::make_shared<DisconnectOnErrorHandler>());
        engine->registerHandler(std::make_shared<StickyConnectHandler>(1000ms));
        engine->registerHandler(std::make_shared<NotificationsFilterHandler>());
        driver = std::make_shared<OpenVPNHandler>(
            "Lumatrel", "2.21.0", "linux", nullptr, clients->factory(), 200ms, std::chrono::hours(1));
        engine->registerHandler(driver);
    }

    bool hear(QStringList const& expected)
    {
        bool const arrived = QTest::qWaitFor([&] { return heard.size() >= expected.size(); }, 20000);
        QTest::qWait(20); // anything that should not come would come now
        EXPECT_EQ(heard.join(", ").toStdString(), expected.join(", ").toStdString());
        return arrived;
    }

    // Waits until every walk queued so far, and what those walks raise, has run.
    void drain()
    {
        for (int round = 0; round < 4; ++round) {
            std::promise<void> reached;
            engine->executeCallback([&reached] { reached.set_value(); }, 0ms);
            reached.get_future().wait();
        }
    }

    void connect() { engine->connectToVPN("uid", "Office", "user", "secret", profile, OpenVPNHandlerIndex::First); }

    QObject receiver;
    QStringList heard;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ScriptedClients> clients = std::make_shared<ScriptedClients>();
    std::shared_ptr<OpenVPNManager> engine = std::make_shared<OpenVPNManager>(ManualClock::of(clock));
    std::shared_ptr<OpenVPNHandler> driver;
};

TEST_F(SessionChain, ASessionIsHeardOnceInEachState)
{
    clients->session = [](ScriptedOpenVPNClient& client) {
        client.event("RESOLVE", false, "vpn.example.net");
        client.log("Connecting to [vpn.example.net]:1194 (192.0.2.10) via UDPv4");
        client.event("CONNECTING");
        client.setStats(3000, 1000);
        return client.runUntilStopped(); // CONNECTING again, CONNECTED, DISCONNECTED once stopped
    };
    connect();
    ASSERT_TRUE(hear({ "connecting", "message 26", "address 192.0.2.10", "connected", "traffic 3000 1000" }));
    heard.clear();
    engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
    ASSERT_TRUE(hear({ "disconnecting", "disconnected" }));
}

TEST_F(SessionChain, AFailedStartEndsDisconnected)
{
    clients->session = [](ScriptedOpenVPNClient&) { return lumatrel::engine::Status { true, "cannot start" }; };
    connect();
    ASSERT_TRUE(hear({ "connecting", "error 9", "disconnected" }));
}

TEST_F(SessionChain, ABadProfileIsRefusedWithoutEndingTheSession)
{
    connect();
    ASSERT_TRUE(hear({ "connecting", "connected" }));
    engine->connectToVPN(
        "uid", "Office", "", "", "client\n" + std::string(600, 'x') + "\n", OpenVPNHandlerIndex::First);
    drain();
    QTest::qWait(50);
    // The filter keeps a second connect out; nothing but traffic follows.
    QStringList const states = heard.filter(QRegularExpression("^(?!traffic)"));
    EXPECT_EQ(states.join(", ").toStdString(), "connecting, connected");
    EXPECT_EQ(clients->stops, 0);
}

TEST_F(SessionChain, ADropAfterTheTunnelWasUpIsReconnected)
{
    std::promise<void> dropNow;
    auto drop = dropNow.get_future().share();
    clients->session = [drop](ScriptedOpenVPNClient& client) {
        client.event("CONNECTED");
        drop.wait();
        client.event("INACTIVE_TIMEOUT", true, "inactive");
        client.event("DISCONNECTED");
        return lumatrel::engine::Status {};
    };
    connect();
    ASSERT_TRUE(hear({ "connecting", "connected" }));

    clients->update([&] { clients->session = nullptr; }); // the repeat comes up normally
    dropNow.set_value();
    ASSERT_TRUE(clients->waitUntil([&] { return clients->destroyed == 1; }));
    drain();
    ASSERT_TRUE(hear({ "connecting", "connected", "message 41" })); // no error, no disconnected

    clock->advance(1000ms);
    ASSERT_TRUE(hear({ "connecting", "connected", "message 41", "message 25", "connecting", "connected" }));
}

} // namespace
