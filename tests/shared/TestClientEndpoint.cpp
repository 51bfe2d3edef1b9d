/*
 * Tests ClientEndpoint against either a real DaemonEndpoint or a RawService that only speaks the
 * framing, each on a socket path made private by uniqueSuffix. Each test builds the endpoints,
 * watches their signals with QSignalSpy and runs the event loop through waitFor until the expected
 * count arrives. Log checks count lines in this program's shared log with countLogLines, so a test
 * either takes a count before acting or looks for text no other test writes. The last test forks a
 * listener running as another user and reads back, over a pipe, how many bytes the client sent it.
 */
#include "ClientEndpoint.h"
#include "DaemonEndpoint.h"
#include "LinkTestSupport.h"
#include "MessagesStream.h"
#include "OpenVPNConfigurationModel.h"

#include <QLocalServer>
#include <QPointer>
#include <QSignalSpy>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LinkTestSupport;

namespace {

// A service that speaks only the framing: it sends whatever map a test gives it and counts the
// links made to it, so the client can be fed notifications the real service never sends.
class RawService
{
public:
    // Every pending connection is taken in turn; each one replaces last and stream, so only the
    // newest link can be written to, and the assignment destroys the previous stream object.
    explicit RawService(QString const& path)
    {
        server.listen(path);
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = server.nextPendingConnection()) {
                ++links;
                last = socket;
                stream = std::make_unique<MessagesStream>(socket, nullptr);
            }
        });
    }

    QLocalServer server;
    QLocalSocket* last = nullptr;
    // Null until a client has linked; tests wait for it before they call send.
    std::unique_ptr<MessagesStream> stream;
    int links = 0;
};

class ClientEndpointTest : public ::testing::Test
{
protected:
    // The counter inside uniqueSuffix gives each test its own path, so one test's endpoint never
    // reaches another's.
    QString const suffix = uniqueSuffix();
};

TEST_F(ClientEndpointTest, RetriesUntilTheServiceAppears)
{
    ClientEndpoint client(suffix);
    QSignalSpy unavailable(&client, &ClientEndpoint::daemonUnavailable);
    QSignalSpy connected(&client, &ClientEndpoint::daemonConnected);
    QSignalSpy ready(&client, &ClientEndpoint::readyReceived);

    // No service listens yet, so the first attempt fails and reports a non-empty reason.
    ASSERT_TRUE(waitFor([&] { return unavailable.count() == 1; }));
    EXPECT_FALSE(unavailable.at(0).at(0).toString().isEmpty());
    // The service starts only after that failure, so the link can only come from a later retry.
    DaemonEndpoint service(suffix);

    // The next attempt comes 5 seconds after the failure, and it links.
    ASSERT_TRUE(waitFor([&] { return ready.count() == 1; }, 9000));
    EXPECT_EQ(ready.at(0).at(0).toString(), "2.21.0");
    // The successful retry adds one connect and no second unavailability.
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(unavailable.count(), 1);
}

TEST_F(ClientEndpointTest, CommandBeforeTheLinkIsDroppedAndLogged)
{
    DaemonEndpoint service(suffix);
    QSignalSpy commands(&service, &DaemonEndpoint::logoutReceived);
    // Taken before acting, because earlier tests write to the same log file.
    int const before = countLogLines("[CLIENT] Cannot send the command VPN_LOGIN");
    ClientEndpoint client(suffix);
    client.sendLogin();
    client.sendLogout();
    EXPECT_EQ(countLogLines("[CLIENT] Cannot send the command VPN_LOGIN"), before + 1);

    QSignalSpy ready(&client, &ClientEndpoint::readyReceived);
    ASSERT_TRUE(waitFor([&] { return ready.count() == 1; }));
    // A short extra wait gives any queued early command the chance to arrive before the counts are
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(ready.count(), 1); // the early login never reached the service
    EXPECT_EQ(commands.count(), 0);
}

TEST_F(ClientEndpointTest, EveryCommandReachesTheService)
{
    DaemonEndpoint service(suffix);
    QSignalSpy connects(&service, &DaemonEndpoint::connectReceived);
    QSignalSpy disconnects(&service, &DaemonEndpoint::disconnectReceived);
    QSignalSpy logouts(&service, &DaemonEndpoint::logoutReceived);
    QSignalSpy enables(&service, &DaemonEndpoint::enableVPNKillSwitchReceived);
    QSignalSpy disables(&service, &DaemonEndpoint::disableVPNKillSwitchReceived);
    ClientEndpoint client(suffix);
    QSignalSpy ready(&client, &ClientEndpoint::readyReceived);
    ASSERT_TRUE(waitFor([&] { return ready.count() == 1; }));

    client.sendConnect(OpenVPNConfigurationModel("u1", "Paris", "client\n", "alice", "secret"));
    // Absent credentials reach the service as null strings at positions 3 and 4 of the connect
    // signal.
    client.sendConnect(OpenVPNConfigurationModel("u2", "Tokyo", "client\n", std::nullopt, std::nullopt));
    client.sendDisconnect();
    client.sendLogin();
    client.sendLogout();
    client.sendEnableVPNKillSwitch();
    client.sendDisableVPNKillSwitch();
    // The service's last signal and the client's second greeting travel apart: wait for both.
    ASSERT_TRUE(waitFor([&] { return disables.count() == 1 && ready.count() == 2; }));

    ASSERT_EQ(connects.count(), 2);
    EXPECT_EQ(connects.at(0), (QVariantList { "u1", "Paris", "client\n", "alice", "secret" }));
    EXPECT_TRUE(connects.at(1).at(3).toString().isNull());
    EXPECT_TRUE(connects.at(1).at(4).toString().isNull());
    EXPECT_EQ(disconnects.count(), 1);
    EXPECT_EQ(ready.count(), 2);
    EXPECT_EQ(logouts.count(), 1);
    ASSERT_EQ(enables.count(), 1);
    // The kill switch request carries this process's id twice.
    EXPECT_EQ(enables.at(0).at(0).value<QList<quint64>>(), (QList<quint64> { quint64(getpid()), quint64(getpid()) }));
    // Eight backend addresses on two hosts: each host once.
    QStringList domains = enables.at(0).at(1).value<QList<QString>>();
    // Sorted because the order of the hosts is not part of what is checked.
    domains.sort();
    EXPECT_EQ(domains, (QStringList { "api.lumatrel.com", "service.lumatrel.com" }));
}

TEST_F(ClientEndpointTest, EveryNotificationReachesItsSignal)
{
    DaemonEndpoint service(suffix);
    ClientEndpoint client(suffix);
    QSignalSpy ready(&client, &ClientEndpoint::readyReceived);
    QSignalSpy connecting(&client, &ClientEndpoint::vpnConnectingReceived);
    QSignalSpy connected(&client, &ClientEndpoint::vpnConnectedReceived);
    QSignalSpy disconnecting(&client, &ClientEndpoint::vpnDisconnectingReceived);
    QSignalSpy disconnected(&client, &ClientEndpoint::vpnDisconnectedReceived);
    QSignalSpy messages(&client, &ClientEndpoint::vpnMessageReceived);
    QSignalSpy errors(&client, &ClientEndpoint::vpnErrorReceived);
    QSignalSpy statistics(&client, &ClientEndpoint::vpnStatisticsReceived);
    QSignalSpy information(&client, &ClientEndpoint::vpnInformationReceived);
    ASSERT_TRUE(waitFor([&] { return ready.count() == 1; }));

    // All notifications travel in order on one stream, so waiting for the last one, information,
    // covers the others.
    service.sendVPNConnecting("u1");
    service.sendVPNConnected("u1");
    service.sendVPNDisconnecting("u1");
    service.sendVPNDisconnected("u1");
    service.sendVPNMessage("u1", "Подключение…");
    service.sendVPNError("u1", "Auth failed", true);
    // Five billion does not fit in 32 bits; the test checks that the byte count arrives whole.
    service.sendVPNStatistics("u1", 5000000000ULL, 42);
    service.sendVPNInformation("u1", "10.8.0.1");
    ASSERT_TRUE(waitFor([&] { return information.count() == 1; }));

    EXPECT_EQ(connecting.count(), 1);
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(disconnecting.count(), 1);
    EXPECT_EQ(disconnected.count(), 1);
    // Message and error signals carry no uid, while the information signal keeps it.
    EXPECT_EQ(messages.takeFirst(), QVariantList { "Подключение…" });
    EXPECT_EQ(errors.takeFirst(), (QVariantList { "Auth failed", true }));
    EXPECT_EQ(statistics.takeFirst(), (QVariantList { 5000000000ULL, 42ULL }));
    EXPECT_EQ(information.takeFirst(), (QVariantList { "u1", "10.8.0.1" }));
    EXPECT_EQ(countLogLines("[CLIENT] VPN_CONNECTED('u1') received"), 1);
}

TEST_F(ClientEndpointTest, OddNotificationsFromTheService)
{
    RawService service(socketPath(suffix));
    ClientEndpoint client(suffix);
    QSignalSpy connected(&client, &ClientEndpoint::daemonConnected);
    QSignalSpy forbidden(&client, &ClientEndpoint::forbiddenReceived);
    QSignalSpy statistics(&client, &ClientEndpoint::vpnStatisticsReceived);
    QSignalSpy errors(&client, &ClientEndpoint::vpnErrorReceived);
    QSignalSpy unknowns(&client, &ClientEndpoint::unknownReceived);
    QSignalSpy ready(&client, &ClientEndpoint::readyReceived);
    // Waiting for stream as well ensures the service side holds the link before anything is sent.
    ASSERT_TRUE(waitFor([&] { return connected.count() == 1 && service.stream; }));

    QVariantMap const unknown { { "notification", "VPN_PAUSED" }, { "uid", "u1" }, { "extra", 3 } };
    // Statistics without a sent count, and an error without a fatal flag, check that missing
    // fields arrive as 0 and false.
    service.stream->send({ { "notification", "VPN_STATISTICS" }, { "recv_delta", 10 } });
    service.stream->send({ { "notification", "VPN_ERROR" }, { "error", "boom" } });
    service.stream->send(unknown);
    // Sent on an already established link, ready is expected to come out as an unknown
    // notification and not as a greeting.
    service.stream->send({ { "notification", "ready" }, { "version", "2.21.0" } });
    service.stream->send({ { "notification", "FORBIDDEN" } });
    ASSERT_TRUE(waitFor([&] { return forbidden.count() == 1; }));

    EXPECT_EQ(statistics.takeFirst(), (QVariantList { 10ULL, 0ULL }));
    EXPECT_EQ(errors.takeFirst(), (QVariantList { "boom", false }));
    ASSERT_EQ(unknowns.count(), 2);
    EXPECT_EQ(unknowns.at(0).at(0).toString(), "VPN_PAUSED");
    EXPECT_EQ(unknowns.at(0).at(1).toMap(), unknown);
    EXPECT_EQ(unknowns.at(1).at(0).toString(), "ready");
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(countLogLines("[CLIENT] Unknown notification VPN_PAUSED received"), 1);
}

// The link is one stream holding its socket, owned by the endpoint alone: the endpoint's end frees
// both at once, and the service sees the client go.
TEST_F(ClientEndpointTest, DestroyingTheEndpointFreesItsLinkAtOnce)
{
    DaemonEndpoint service(suffix);
    QSignalSpy gone(&service, &DaemonEndpoint::clientDisconnected);
    auto client = std::make_unique<ClientEndpoint>(suffix);
    QSignalSpy ready(client.get(), &ClientEndpoint::readyReceived);
    ASSERT_TRUE(waitFor([&] { return ready.count() == 1; }));
    // The link is looked up as a child object of the endpoint.
    auto* const link = client->findChild<MessagesStream*>();
    ASSERT_NE(link, nullptr);
    // QPointer turns null when its object is destroyed, so the checks after reset show that both
    // were freed during the reset itself and not later.
    QPointer<MessagesStream> const stream = link;
    QPointer<QLocalSocket> const socket = link->socket();
    ASSERT_FALSE(socket.isNull());

    client.reset();
    EXPECT_TRUE(stream.isNull());
    EXPECT_TRUE(socket.isNull());
    EXPECT_TRUE(waitFor([&] { return gone.count() == 1; }));
}

// A drop is reported as an error and as a disconnect; still only one new attempt may follow.
TEST_F(ClientEndpointTest, ADroppedLinkMakesOneNewAttemptFiveSecondsLater)
{
    auto service = std::make_unique<RawService>(socketPath(suffix));
    ClientEndpoint client(suffix);
    QSignalSpy connected(&client, &ClientEndpoint::daemonConnected);
    QSignalSpy unavailable(&client, &ClientEndpoint::daemonUnavailable);
    QSignalSpy disconnected(&client, &ClientEndpoint::daemonDisconnected);
    ASSERT_TRUE(waitFor([&] { return connected.count() == 1; }));

    int const attemptsBefore = countLogLines("[CLIENT] Connecting to the daemon");
    // Destroying the RawService destroys its server and the socket it holds.
    service.reset(); // closes the link and stops listening
    ASSERT_TRUE(waitFor([&] { return disconnected.count() == 1; }));
    // The drop raises one unavailability besides the disconnect.
    EXPECT_EQ(unavailable.count(), 1);

    QTest::qWait(8000); // well past the one attempt at 5 s, well before a second one at 10 s
    EXPECT_EQ(countLogLines("[CLIENT] Connecting to the daemon"), attemptsBefore + 1);
    EXPECT_EQ(unavailable.count(), 2);
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_EQ(connected.count(), 1);
    // Retries must not pile up sockets under the endpoint.
    EXPECT_TRUE(client.findChildren<QLocalSocket*>().size() <= 1);
}

// Listens on a path as an unprivileged user, the way a local user could squat the service's path,
// and reports how many bytes the client sent before it went away.
pid_t startSquatter(QByteArray const& path, int reportPipe)
{
    // The parent blocks on this pipe until the child is listening, so the client cannot try the
    // path before the squatter has bound it; if the child exits first, the read gets end of file
    // and the function returns -1.
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    pid_t const child = fork();
    if (child != 0) {
        close(ready[1]);
        char byte = 0;
        bool const listening = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        return listening ? child : -1;
    }
    // Only plain system calls from here on: this is a fork of a running Qt program.
    close(ready[0]);
    // The group is changed before the user, because once the user is no longer root setgid would
    // fail; afterwards the socket belongs to uid 65534, not to the root test.
    if (setgid(65534) != 0 || setuid(65534) != 0) {
        _exit(2);
    }
    int const listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The zero-initialized address and the size minus one keep sun_path terminated; a longer path
    // would be cut short.
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 4) != 0) {
        _exit(3);
    }
    if (write(ready[1], "1", 1) != 1) {
        _exit(4);
    }
    // Only one client is accepted; bytes are counted until end of file, a read error, or 3 seconds
    // without data.
    int const peer = accept(listener, nullptr, nullptr);
    long total = 0;
    char buffer[4096];
    pollfd watched { peer, POLLIN, 0 };
    while (poll(&watched, 1, 3000) > 0) {
        ssize_t const count = read(peer, buffer, sizeof(buffer));
        if (count <= 0) {
            break;
        }
        total += count;
    }
    // The path is removed so a later test can use it; the test removes it again in case the child
    // never got this far.
    unlink(path.constData());
    // The total goes back to the test through the second pipe as a long.
    if (write(reportPipe, &total, sizeof(total)) != sizeof(total)) {
        _exit(5);
    }
    _exit(0);
}

TEST_F(ClientEndpointTest, RefusesAServiceOfAnotherUser)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to start a listener as another user";
    }
    QByteArray const path = QFile::encodeName(socketPath(suffix));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t const squatter = startSquatter(path, report[1]);
    // The parent's copy of the write end is closed, so only the child can write the report.
    close(report[1]);
    ASSERT_GT(squatter, 0);

    {
        ClientEndpoint client(suffix);
        QSignalSpy connected(&client, &ClientEndpoint::daemonConnected);
        QSignalSpy unavailable(&client, &ClientEndpoint::daemonUnavailable);
        QSignalSpy disconnected(&client, &ClientEndpoint::daemonDisconnected);
        // The foreign owner is reported as unavailability, never as a connection.
        ASSERT_TRUE(waitFor([&] { return unavailable.count() == 1; }));
        client.sendConnect(OpenVPNConfigurationModel("u1", "Paris", "client\n", "alice", "secret"));
        QTest::qWait(100);
        EXPECT_EQ(connected.count(), 0);
        EXPECT_EQ(disconnected.count(), 0);
        // The connect is dropped and logged instead of being written to the foreign socket.
        EXPECT_EQ(countLogLines("[CLIENT] Cannot send the command VPN_CONNECT"), 1);
        EXPECT_EQ(
            countLogLines(
                QStringLiteral("[CLIENT] The daemon socket belongs to uid 65534 (pid %1), refusing it").arg(squatter)),
            1);
    }

    long received = -1;
    // This read blocks until the child, after 3 idle seconds or after the client closes, writes
    // its total.
    EXPECT_EQ(read(report[0], &received, sizeof(received)), static_cast<ssize_t>(sizeof(received)));
    close(report[0]);
    // Zero bytes means the client sent nothing at all to the squatter, not even after the connect.
    EXPECT_EQ(received, 0);
    int status = 0;
    EXPECT_EQ(waitpid(squatter, &status, 0), squatter);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Removes the path in case the child exited before its own unlink.
    unlink(path.constData());
}

} // namespace
