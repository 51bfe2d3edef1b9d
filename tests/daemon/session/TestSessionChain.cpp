// The whole session chain as the service builds it (bridge, server-address finder, disconnect on
// error, sticky reconnect, filter, driver) over a scripted library client: what the client side
// hears, on the main thread, for a session, a failed start, and a reconnect after a drop.
#include "ChainRecorder.h"
#include "ScriptedOpenVPNClient.h"
#include "ServiceChain.h"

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
    bool hear(QStringList const& expected)
    {
        bool const arrived = chain.waitToHearCount(expected.size());
        QTest::qWait(20); // anything that should not come would come now
        EXPECT_EQ(chain.said(), expected.join(", ").toStdString());
        return arrived;
    }

    void connect() { chain.connect(profile); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ScriptedClients> clients = std::make_shared<ScriptedClients>();
    ServiceChain chain { clients->factory(), ManualClock::of(clock), 200ms };
    QStringList& heard = chain.heard;
    std::shared_ptr<OpenVPNManager>& engine = chain.engine;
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
    ASSERT_TRUE(hear({ "connecting", ServiceChain::message(VPNNotification::Resolving), "address 192.0.2.10",
        "connected", "traffic 3000 1000" }));
    heard.clear();
    engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
    ASSERT_TRUE(hear({ "disconnecting", "disconnected" }));
}

TEST_F(SessionChain, AFailedStartEndsDisconnected)
{
    clients->session = [](ScriptedOpenVPNClient&) { return lumatrel::engine::Status { true, "cannot start" }; };
    connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.contains("disconnected"); }, 20000)) << chain.said();
    chain.drain();
    QTest::qWait(20);
    // Whether the filter announces disconnecting depends on whether the disconnect command that
    // the error causes runs before or after the driver's own end of the session.
    QStringList states = heard;
    states.removeAll("disconnecting");
    EXPECT_EQ(states.join(", ").toStdString(), "connecting, error 9, disconnected");
    EXPECT_LE(heard.count("disconnecting"), 1);
}

TEST_F(SessionChain, ABadProfileIsRefusedWithoutEndingTheSession)
{
    connect();
    ASSERT_TRUE(hear({ "connecting", "connected" }));
    engine->connectToVPN(
        "uid", "Office", "", "", "client\n" + std::string(600, 'x') + "\n", OpenVPNHandlerIndex::First);
    chain.drain();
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
    chain.drain();
    ASSERT_TRUE(hear({ "connecting", "connected",
        ServiceChain::message(VPNNotification::InactivityTimeout) })); // no error, no disconnected

    clock->advance(1000ms);
    ASSERT_TRUE(hear({ "connecting", "connected", ServiceChain::message(VPNNotification::InactivityTimeout),
        ServiceChain::message(VPNNotification::Reconnecting), "connecting", "connected" }));
}

} // namespace
