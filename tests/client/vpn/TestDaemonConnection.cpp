// The service connection over a real client endpoint: the version gate, the guarded commands, the
// relays that exist only while the link is up, and the texts every link event becomes.
#include "ClientEndpoint.h"
#include "LinkTestSupport.h"
#include "OpenVPNConfigurationModel.h"
#include "QtTestPrinters.h"
#include "RawLinkService.h"
#include "ServiceProtocol.h"
#include "ServiceStandIn.h"
#include "vpn/DaemonConnection.h"

#include <gtest/gtest.h>
#include <memory>

using namespace LinkTestSupport;

namespace {

// Every signal of the connection, one line each, in the order of emission.
class ConnectionTrace
{
public:
    // Every lambda uses the trace's own context object as receiver, so these connections end when
    // the trace is destroyed, even though the connection object lives on under the test's owner.
    explicit ConnectionTrace(DaemonConnection* connection)
    {
        // The flag prints as 1 or 0, giving "connected 1" when the link comes up.
        QObject::connect(connection, &DaemonConnection::connectedChanged, &context,
            [this](bool up) { lines << QStringLiteral("connected %1").arg(up); });
        QObject::connect(connection, &DaemonConnection::applicationState, &context,
            [this](QString text) { lines << "state " + text; });
        QObject::connect(connection, &DaemonConnection::applicationError, &context,
            [this](QString text) { lines << "error " + text; });
        QObject::connect(connection, &DaemonConnection::vpnConnecting, &context, [this] { lines << "vpnConnecting"; });
        QObject::connect(connection, &DaemonConnection::vpnConnected, &context, [this] { lines << "vpnConnected"; });
        QObject::connect(
            connection, &DaemonConnection::vpnDisconnecting, &context, [this] { lines << "vpnDisconnecting"; });
        QObject::connect(
            connection, &DaemonConnection::vpnDisconnected, &context, [this] { lines << "vpnDisconnected"; });
        QObject::connect(
            connection, &DaemonConnection::vpnMessage, &context, [this](QString text) { lines << "message " + text; });
        // The auth flag also prints as 1 or 0, e.g. "vpnError AUTH_FAILED 1".
        QObject::connect(connection, &DaemonConnection::vpnError, &context,
            [this](QString text, bool isAuth) { lines << QStringLiteral("vpnError %1 %2").arg(text).arg(isAuth); });
        QObject::connect(
            connection, &DaemonConnection::vpnStatistics, &context, [this](qulonglong received, qulonglong sent) {
                lines << QStringLiteral("statistics %1 %2").arg(received).arg(sent);
            });
        QObject::connect(connection, &DaemonConnection::vpnInformation, &context,
            [this](QString uid, QString address) { lines << QStringLiteral("information %1 %2").arg(uid, address); });
    }

    // Returns everything collected so far and clears the list, so each check sees only what was
    // emitted since the previous take.
    QStringList take()
    {
        QStringList taken = lines;
        lines.clear();
        return taken;
    }

    // Polls until this exact line has been recorded or the timeout passes. The lines stay in
    // place, so a following take still returns this line and everything before it.
    bool waitForLine(QString const& line, int timeoutMs = 5000)
    {
        return waitFor([&] { return lines.contains(line); }, timeoutMs);
    }

    QStringList lines;

private:
    QObject context;
};

// One OpenVPN record with a username and password; the test service shows its connect as
// "VPN_CONNECT uid-1 Amsterdam user=u password=p".
OpenVPNConfigurationModel record()
{
    return *OpenVPNConfigurationModel::create("uid-1", "Amsterdam", "client\n", std::string("u"), std::string("p"));
}

// Issues all five commands in a fixed order. The tests compare the result against five service
// commands, or five refusal lines, in this same order.
void sendEveryCommand(DaemonConnection& connection)
{
    connection.sendConnect(record());
    connection.sendDisconnect();
    connection.sendLogout();
    connection.sendEnableVPNKillSwitch();
    connection.sendDisableVPNKillSwitch();
}

// The text each refused command and each failed link attempt produces.
QString const cannotConnect = QStringLiteral("error Cannot connect to the local service");

// The suffix is unique per test, so connections and services of different tests never meet. The
// owner parents each connection and destroys it with the fixture.
class DaemonConnectionTest : public ::testing::Test
{
protected:
    QString const suffix = uniqueSuffix();
    QObject owner;
};

// Version 2.21.0 is accepted. The greeting yields two state texts before the flag changes, and the
// commands sent afterwards emit no signal locally.
TEST_F(DaemonConnectionTest, AcceptsTheOwnVersionAndForwardsCommands)
{
    ServiceStandIn service(suffix);
    auto* connection = new DaemonConnection(suffix, &owner);
    ConnectionTrace trace(connection);
    EXPECT_FALSE(connection->isConnected());

    ASSERT_TRUE(trace.waitForLine("connected 1"));
    EXPECT_EQ(
        trace.take(), QStringList({ "state Connected to the daemon", "state Protocol version 2.21.0", "connected 1" }));
    EXPECT_TRUE(connection->isConnected());
    // The endpoint belongs to the connection's parent, not to the connection.
    EXPECT_EQ(owner.findChildren<ClientEndpoint*>().size(), 1);

    // All five commands reach the service in the order they were sent.
    sendEveryCommand(*connection);
    ASSERT_TRUE(service.waitForCommands(5));
    EXPECT_EQ(service.take(),
        QStringList({ "VPN_CONNECT uid-1 Amsterdam user=u password=p", "VPN_DISCONNECT", "VPN_LOGOUT",
            "VPN_ENABLE_KILL_SWITCH", "VPN_DISABLE_KILL_SWITCH" }));
    EXPECT_EQ(trace.take(), QStringList());
}

TEST_F(DaemonConnectionTest, RelaysTheNotificationsOnlyWhileTheLinkIsUp)
{
    // The raw service lets the test send protocol messages by hand, including greetings with any
    // version and notifications before any greeting.
    RawLinkService service(suffix);
    auto* connection = new DaemonConnection(suffix, &owner);
    ConnectionTrace trace(connection);
    ASSERT_TRUE(service.waitForClient());

    // Before an accepted greeting nothing is relayed; the greeting itself is.
    service.send(ServiceProtocol::notificationVPNConnected, { { "uid", "uid-1" } });
    service.send(ServiceProtocol::notificationVPNMessage, { { "uid", "uid-1" }, { "message", "early" } });
    service.sendReady("2.21.0");
    ASSERT_TRUE(trace.waitForLine("connected 1"));
    EXPECT_EQ(
        trace.take(), QStringList({ "state Connected to the daemon", "state Protocol version 2.21.0", "connected 1" }));

    service.send(ServiceProtocol::notificationVPNConnecting, { { "uid", "uid-1" } });
    service.send(ServiceProtocol::notificationVPNConnected, { { "uid", "uid-1" } });
    // Non-ASCII message text passes through unchanged.
    service.send(ServiceProtocol::notificationVPNMessage, { { "uid", "uid-1" }, { "message", "Привет" } });
    service.send(ServiceProtocol::notificationVPNError,
        { { "uid", "uid-1" }, { "error", "AUTH_FAILED" }, { "is_auth_error", true } });
    service.send(ServiceProtocol::notificationVPNStatistics,
        { { "uid", "uid-1" }, { "recv_delta", QVariant::fromValue<qulonglong>(1ull << 40) }, { "sent_delta", 5 } });
    service.send(
        ServiceProtocol::notificationVPNInformation, { { "uid", "uid-1" }, { "server_ip_address", "10.0.0.1" } });
    service.send(ServiceProtocol::notificationVPNDisconnecting, { { "uid", "uid-1" } });
    service.send(ServiceProtocol::notificationVPNDisconnected, { { "uid", "uid-1" } });
    ASSERT_TRUE(trace.waitForLine("vpnDisconnected"));
    EXPECT_EQ(trace.take(),
        QStringList({ "vpnConnecting", "vpnConnected", QString::fromUtf8("message Привет"), "vpnError AUTH_FAILED 1",
            "statistics 1099511627776 5", "information uid-1 10.0.0.1", "vpnDisconnecting", "vpnDisconnected" }));

    // A greeting with another version takes the link down again, and the relays with it.
    service.sendReady("2.22.0");
    // An unsupported greeting drops the flag to 0 before its error text. The notification sent
    // while the link is down yields nothing, and a new 2.21.0 greeting restores the link.
    ASSERT_TRUE(trace.waitForLine("error Unsupported the protocol version"));
    service.send(ServiceProtocol::notificationVPNConnected, { { "uid", "uid-1" } });
    service.sendReady("2.21.0");
    ASSERT_TRUE(trace.waitForLine("connected 1"));
    EXPECT_EQ(trace.take(),
        QStringList({ "state Connected to the daemon", "state Protocol version 2.22.0", "connected 0",
            "error Unsupported the protocol version", "state Connected to the daemon", "state Protocol version 2.21.0",
            "connected 1" }));

    // A repeated greeting while up changes nothing but its two texts.
    service.sendReady("2.21.0");
    // Exactly two lines are awaited, because the flag is already up and no "connected" line
    // follows.
    ASSERT_TRUE(waitFor([&] { return trace.lines.size() == 2; }));
    EXPECT_EQ(trace.take(), QStringList({ "state Connected to the daemon", "state Protocol version 2.21.0" }));
}

// Runs with each version text that must be refused.
class WrongVersion : public DaemonConnectionTest, public ::testing::WithParamInterface<char const*>
{
};

TEST_P(WrongVersion, RefusesTheLinkAndEveryCommand)
{
    RawLinkService service(suffix);
    auto* connection = new DaemonConnection(suffix, &owner);
    ConnectionTrace trace(connection);
    ASSERT_TRUE(service.waitForClient());

    // The version text is taken from the parameter.
    QString const version = QString::fromUtf8(GetParam());
    service.sendReady(version);
    ASSERT_TRUE(trace.waitForLine("error Unsupported the protocol version"));
    EXPECT_EQ(trace.take(),
        QStringList({ "state Connected to the daemon", "state Protocol version " + version,
            "error Unsupported the protocol version" }));
    EXPECT_FALSE(connection->isConnected());

    // The socket stays open, but nothing goes through it.
    sendEveryCommand(*connection);
    // One refusal line per command, all emitted during the calls themselves.
    EXPECT_EQ(trace.take(), QStringList({ cannotConnect, cannotConnect, cannotConnect, cannotConnect, cannotConnect }));
    service.send(ServiceProtocol::notificationVPNConnected, { { "uid", "uid-1" } });
    QTest::qWait(100);
    // Nothing reached the service, and the notification sent after the refusal was not relayed
    // either.
    EXPECT_EQ(service.commands, QStringList());
    EXPECT_EQ(trace.take(), QStringList());
}

// Each value differs from the accepted 2.21.0 only slightly: another patch number, fewer or more
// parts, a trailing space, or nothing at all.
INSTANTIATE_TEST_SUITE_P(Versions, WrongVersion, ::testing::Values("2.21.1", "2.21", "2.21.0 ", "", "2.21.0.0"));

TEST_F(DaemonConnectionTest, CommandsWithoutALinkAreRefusedOnceEach)
{
    // No service exists, so the connection's own first link attempt fails.
    auto* connection = new DaemonConnection(suffix, &owner);
    ConnectionTrace trace(connection);
    // The first attempt finds no service.
    ASSERT_TRUE(trace.waitForLine(cannotConnect));
    EXPECT_EQ(trace.take(), QStringList({ cannotConnect }));

    // The refusal is emitted during the call, so a take right after it already sees the line.
    connection->sendConnect(record());
    EXPECT_EQ(trace.take(), QStringList({ cannotConnect }));
    // Nothing was queued: a service that appears now receives nothing.
    ServiceStandIn service(suffix);
    // The 10 s wait leaves room for the connection's own retry to find the new service.
    ASSERT_TRUE(trace.waitForLine("connected 1", 10000));
    QTest::qWait(100);
    EXPECT_EQ(service.commands, QStringList());
}

TEST_F(DaemonConnectionTest, ADroppedLinkIsReportedAndRetried)
{
    auto service = std::make_unique<ServiceStandIn>(suffix);
    auto* connection = new DaemonConnection(suffix, &owner);
    ConnectionTrace trace(connection);
    ASSERT_TRUE(trace.waitForLine("connected 1"));
    trace.take();

    // The endpoint reports a close by the service as an error first and then as the close, so the
    // two together give the flag's change and both texts.
    service.reset();
    ASSERT_TRUE(trace.waitForLine("error The local service closed the connection"));
    // The order is the flag going to 0, then the connect error, then the close text.
    EXPECT_EQ(
        trace.take(), QStringList({ "connected 0", cannotConnect, "error The local service closed the connection" }));
    EXPECT_FALSE(connection->isConnected());

    // Every failed retry repeats the error, without a change of the flag.
    ASSERT_TRUE(trace.waitForLine(cannotConnect, 10000));
    EXPECT_EQ(trace.take(), QStringList({ cannotConnect }));

    ServiceStandIn again(suffix);
    ASSERT_TRUE(trace.waitForLine("connected 1", 10000));
}

// The service accepts one client only. The second connection gets a refusal text first and a close
// text last, and its flag never rises.
TEST_F(DaemonConnectionTest, ASecondClientIsRefusedByTheService)
{
    ServiceStandIn service(suffix);
    QObject firstOwner;
    auto* first = new DaemonConnection(suffix, &firstOwner);
    ConnectionTrace firstTrace(first);
    ASSERT_TRUE(firstTrace.waitForLine("connected 1"));

    auto* second = new DaemonConnection(suffix, &owner);
    ConnectionTrace trace(second);
    ASSERT_TRUE(trace.waitForLine("error The local service closed the connection"));
    QStringList const lines = trace.take();
    EXPECT_EQ(lines.first(), "error The local service refused the connection");
    EXPECT_EQ(lines.last(), "error The local service closed the connection");
    EXPECT_FALSE(lines.contains("connected 1"));
    EXPECT_FALSE(second->isConnected());
}

} // namespace
